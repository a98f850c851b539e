// The early stop of the stage-3 step for the languages of the frame-track back end.
#include "lang/tracks/frame_track.h"
#include "lang/tracks/prosody_step.h"
#include "pipeline/engine_context.h"

namespace tracks {

namespace {

constexpr int64_t kEarlyFramesAhead = 33;

}  // namespace

bool FewFramesAhead(vlmr::EngineContext& ctx) {
  const TrackState& back = StateOf(ctx);
  const int64_t ahead = static_cast<int64_t>(back.writtenFrame) - ctx.frameRing.readCounter - back.lead;
  return ahead < kEarlyFramesAhead;
}

}  // namespace tracks

// Helpers of the back-end tests: a context on the test language, nodes put straight into the
// stage-4 span as stage 3 would hand them on, and the frame converter run by hand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lang/tracks/frame_track.h"
#include "support/pipeline_runner.h"
#include "test_language.h"

namespace tracks::test {

class TrackContext {
 public:
  explicit TrackContext(Variant v, uint16_t sampleRate = 11025);
  explicit TrackContext(const vlmr::LanguageModule& module, uint16_t sampleRate = 11025);

  vlmr::EngineContext& ctx() { return engine_.ctx(); }
  vlmr::test::TestEngine& engine() { return engine_; }
  TrackState& state() { return StateOf(engine_.ctx()); }
  vlmr::FrameRing& ring() { return engine_.ctx().frameRing; }
  vlmr::StageCursor& cursor() { return engine_.ctx().Cursor(vlmr::STAGE_4); }

  // Nodes appended at the end of the stage-4 span.
  vlmr::SegmentNode* Segment(uint8_t symbol, uint32_t frames, uint8_t second = 60, uint32_t marks = 0);
  vlmr::SegmentNode* Command(uint8_t letter, uint32_t value = 0);
  vlmr::SegmentNode* Phonetic(uint8_t symbol);
  vlmr::SegmentNode* FrameCommand(uint8_t letter, uint32_t value, int row = 0, uint8_t second = 0);

  // One step of stage 4.
  int32_t Step();
  // Steps stage 4 until it reports something other than "more" (at most `limit` steps).
  int32_t StepUntilSettled(int limit = 100);
  // Runs the frame converter and renderer (without audio) until no frame is ready, playback
  // reaches the hold mark, or `limit` frames; returns the frames rendered. (The converter takes
  // one frame ahead of the renderer.)
  int Play(int limit = 10000);

  // Symbols of the Segment and FrameCommand nodes of the stage-4 span, in order (blank '_').
  std::string Span();

 private:
  vlmr::SegmentNode* Append(vlmr::NodeKind kind, uint8_t symbol);
  vlmr::test::TestEngine engine_;
};

}  // namespace tracks::test

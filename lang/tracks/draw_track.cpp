// Drawing one track's TrackTransition into its ring, and the shared voiceless-onset step.
#include <algorithm>
#include <cstring>

#include "lang/tracks/arith.h"
#include "lang/tracks/frame_track.h"
#include "pipeline/engine_context.h"
#include "pipeline/errors.h"

namespace tracks {

using namespace vlmr;

// Shape is a set of bits: 1 blends the frames before trackEnd, 2 blends those from it on toward
// the start value, 4 steps to the end target and holds it, and 4 with 2 glides there from the
// start value. Only the ring is written; trackStart and trackEnd are left as they are.
void DrawTrack(EngineContext& ctx, int track) {
  if (track < 0 || track >= TRACKS) return;
  TrackState& S = StateOf(ctx);
  const TrackLanguage& lang = LanguageOf(ctx);
  const TrackTransition& t = S.transitions[track];
  uint8_t* ring = ctx.frameRing.tracks[track];

  int32_t shape = t.shape;
  int32_t backwardTCon = t.backwardTCon;
  if (lang.shapeOneBlendsBackward && shape == 1 && backwardTCon > MAX_TCON) ReportPipelineError(ERR_BACKWARD_TCON);
  backwardTCon = std::min(backwardTCon, MAX_TCON);
  const int32_t forwardTCon = std::min(t.forwardTCon, MAX_TCON);
  const uint8_t back = TrackUnitToByte(track, std::max(t.backwardTarget, 0));
  const uint8_t start = TrackUnitToByte(track, std::max(t.startValue, 0));
  const uint8_t end = TrackUnitToByte(track, t.endTarget);
  if (lang.reportBandwidthTargets && track >= P_B1 && track <= P_B3 && end < 1) {
    ReportPipelineError(ERR_BANDWIDTH_TARGET);
  }

  const int32_t frame = S.trackEnd[track];
  const int32_t before = S.trackEnd[track] - S.trackStart[track];
  // With no earlier frames to blend, the backward bit is dropped: 7 becomes 6, and 1 becomes 0,
  // which draws nothing.
  if ((shape & 1) != 0 && before <= 0) shape &= ~1;

  switch (shape) {
    case 1:
      if (lang.shapeOneBlendsBackward) BlendBackward(ctx, ring, frame, backwardTCon, before, back);
      break;
    case 3:
      BlendBackward(ctx, ring, frame, backwardTCon, before, back);
      [[fallthrough]];
    case 2:
      BlendForward(ctx, ring, frame, forwardTCon, t.frameCount, start);
      break;
    case 5:
      BlendBackward(ctx, ring, frame, backwardTCon, before, back);
      [[fallthrough]];
    case 4:
      Extend(ctx, ring, frame, 0, t.frameCount, 0, end);
      break;
    case 7:
      BlendBackward(ctx, ring, frame, backwardTCon, before, back);
      [[fallthrough]];
    case 6:
      Extend(ctx, ring, frame, forwardTCon, t.frameCount, start, end);
      break;
    default:
      break;
  }
}

namespace {

bool SymbolIn(const char* list, uint8_t symbol) {
  return list != nullptr && symbol != 0 && std::strchr(list, symbol) != nullptr;
}

}  // namespace

// Lets aspiration and voicing change L frames early, inside frames already written. It has to run
// before those tracks are drawn, since DrawTrack reads the trackEnd and frameCount changed here.
void ShapeVoicelessOnset(EngineContext& ctx) {
  TrackState& S = StateOf(ctx);
  const TrackLanguage& lang = LanguageOf(ctx);
  FrameRing& ring = ctx.frameRing;
  const SegmentNode* previous = PreviousSegment(ctx);
  const SegmentNode* current = CurrentSegment(ctx);
  if (current == nullptr) return;
  const int32_t L = S.rules.onsetFrames;

  if (L > S.trackEnd[P_AH]) return;
  S.trackEnd[P_AH] -= L;
  const int32_t e = S.trackEnd[P_AH];

  const bool afterStop = HasFeature(ctx, previous, lang.stop);
  const bool quick = afterStop && SymbolIn(lang.onsetQuickSymbols, current->symbol);
  // Curve 1 of the default table has no second weight, so a quick onset leaves the frames before e
  // alone; curve 3 bends up to two of them toward the aspiration level.
  AddTrackBump(ctx, ring.tracks[P_AH], P_AH, e, quick ? 1 : 3, e - S.trackStart[P_AH],
               S.rules.aspirationTarget - ring.tracks[P_AH][e & (RING_FRAMES - 1)]);

  // Keeps the track's end in place: trackEnd 40 and 10 frames with L 4 become 36 and 14, both
  // ending at 50.
  S.transitions[P_AH].frameCount += L;
  S.currentValue[P_AH] = S.rules.aspirationTarget;
  if (quick) {
    S.transitions[P_AH].forwardTCon = SymbolIn(lang.onsetStrongStops, previous->symbol) ? 6 : 5;
  } else {
    S.transitions[P_AH].forwardTCon = 3;
  }

  if (HasFeature(ctx, previous, lang.voiced)) {
    // With the default curve 6 the frame nearest e rises by about 35 (50 x 178 / 256), and the
    // rise fades out over five frames.
    AddTrackBump(ctx, ring.tracks[P_B1], P_B1, e, 6, e - S.trackStart[P_B1], 50);
  }
  if (IsBlank(current)) AddTrackBump(ctx, ring.tracks[P_AV], P_AV, e, 10, e - S.trackStart[P_AV], -4);
  if (HasFeature(ctx, current, lang.closure)) S.transitions[P_AH].shape = 5;
  if (S.trackEnd[P_AV] >= L) {
    S.trackEnd[P_AV] -= L;
    S.transitions[P_AV].frameCount += L;
  }
}

}  // namespace tracks

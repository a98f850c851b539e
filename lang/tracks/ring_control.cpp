// The back end's frame-ring accounting: resets, FrameRingControl, and the per-segment
// bookkeeping of where each track's frames start and end.
#include <algorithm>
#include <cstring>

#include "lang/tracks/frame_track.h"
#include "lang/tracks/tables.h"
#include "pipeline/engine_context.h"
#include "pipeline/errors.h"

namespace tracks {

using namespace vlmr;

namespace {

constexpr int32_t RESET_WRITTEN = 12;
constexpr int32_t RESET_TRACK_START = 10;
// Voicing moves by at most this many 1 dB steps from one sounding frame to the next. The rules
// draw many segments as plain fills, so that the voicing level of a vowel and of the nasal,
// lateral or voice bar beside it would meet in one frame, a step of 11-15 dB that is heard as
// roughness; spread over three or four frames it joins as in natural speech. A frame that follows
// silence keeps its level: an onset after a pause or a closure stays crisp.
constexpr int32_t kVoicingSlew = 4;
// The limit holds between frames of full voicing (vowels, nasals, laterals, voice bars); a weak
// voicing level (a murmur under a closure or a fricative) keeps its own steps, so that no run of
// quiet frames grows out of a slow climb.
constexpr int32_t kFullVoicing = 40;

const uint8_t* DefaultsOf(const EngineContext& ctx) {
  const TrackLanguage* lang = ctx.lang != nullptr ? ctx.lang->frameTracks : nullptr;
  return (lang != nullptr && lang->trackDefaults != nullptr) ? lang->trackDefaults : TrackDefaults;
}

inline int At(int32_t frame) { return frame & (RING_FRAMES - 1); }

bool Sounds(const FrameRing& ring, int32_t frame) {
  const int i = At(frame);
  return (ring.tracks[P_AV][i] | ring.tracks[P_AF][i] | ring.tracks[P_AH][i]) != 0;
}

// Limits the voicing step from the frame just played to the frame about to be played: from a
// voiced frame by the slew, and after a noise frame (a burst, a fricative, aspiration) the voicing
// sets in a slew's step under its level. A frame is limited once, however often it is offered.
void LimitVoicingStep(FrameRing& ring, TrackState& S) {
  const int32_t frame = ring.readCounter;
  if (frame <= 0 || S.voicingLimited == frame) return;
  S.voicingLimited = frame;
  uint8_t& av = ring.tracks[P_AV][At(frame)];
  if (av == 0 || !Sounds(ring, frame - 1)) return;
  const int32_t before = ring.tracks[P_AV][At(frame - 1)];
  if (before == 0) {
    av = static_cast<uint8_t>(std::max<int32_t>(av - kVoicingSlew, 1));
    return;
  }
  if (before < kFullVoicing || av < kFullVoicing) return;
  av = static_cast<uint8_t>(std::clamp<int32_t>(av, before - kVoicingSlew, before + kVoicingSlew));
}

}  // namespace

TrackState& StateOf(EngineContext& ctx) { return ctx.backEndStorage.As<TrackState>(); }

const TrackLanguage& LanguageOf(const EngineContext& ctx) {
  static constexpr TrackLanguage kNone{};
  const TrackLanguage* lang = ctx.lang != nullptr ? ctx.lang->frameTracks : nullptr;
  return lang != nullptr ? *lang : kNone;
}

bool SymbolHasFeature(const EngineContext& ctx, uint8_t symbol, FeatureCode feature) {
  const LanguageModule* lang = ctx.lang;
  if (lang == nullptr || lang->PhoneticFeatureTable == nullptr || feature == 0) return false;
  const int plane = feature >> 8;
  if (plane >= lang->phoneticFeaturePlanes) return false;
  return (lang->PhoneticFeatureTable[plane * 128 + (symbol & 127)] & (feature & 255)) != 0;
}

bool HasFeature(const EngineContext& ctx, const SegmentNode* node, FeatureCode feature) {
  return node != nullptr && node->Kind() == NodeKind::Segment && SymbolHasFeature(ctx, node->symbol, feature);
}

bool IsBlank(const SegmentNode* node) {
  return node != nullptr && node->Kind() == NodeKind::Segment && node->symbol == ' ';
}

bool IsPause(const SegmentNode* node, int stress) { return IsBlank(node) && node->Stress() == stress; }

void ReleaseHold(EngineContext& ctx) {
  TrackState& S = StateOf(ctx);
  ctx.frameRing.endFrame = NO_HOLD;
  ctx.frameRing.drained = 0;
  if (S.holdState == 4) S.holdState = 5;
}

SegmentNode* PreviousSegment(EngineContext& ctx) { return ctx.Cursor(STAGE_4).boundary; }
SegmentNode* CurrentSegment(EngineContext& ctx) { return ctx.Cursor(STAGE_4).scan; }
SegmentNode* NextSegment(EngineContext& ctx) { return ctx.Cursor(STAGE_4).firstMasked; }

int32_t TrackByteToUnit(int track, int32_t byte) {
  switch (track) {
    case P_F1: return byte * 4;
    case P_F2: return byte * 8 + 500;
    case P_F3:
    case P_F4: return byte * 16;
    case P_B1:
    case P_B2:
    case P_B3:
    case P_F0: return byte * 2;
    case P_FN: return byte * 4 + 192;
    default: return byte;
  }
}

uint8_t TrackUnitToByte(int track, int32_t unit) {
  int32_t b;
  switch (track) {
    case P_F1: b = unit >> 2; break;
    case P_F2: b = (unit - 500) >> 3; break;
    case P_F3:
    case P_F4: b = unit >> 4; break;
    case P_B1:
    case P_B2:
    case P_B3:
    case P_F0: b = unit >> 1; break;
    case P_FN: b = (unit - 192) >> 2; break;
    default: b = unit; break;
  }
  // Held at the byte's limits: a wrapped value would jump to the other end of the track.
  return static_cast<uint8_t>(std::clamp(b, 0, 255));
}

void ResetFrameRings(EngineContext& ctx) {
  TrackState& S = StateOf(ctx);
  FrameRing& ring = ctx.frameRing;
  const TrackLanguage& lang = LanguageOf(ctx);
  const uint8_t* defaults = DefaultsOf(ctx);
  const int32_t prefill = std::clamp(lang.prefillFrames > 0 ? lang.prefillFrames : RESET_WRITTEN, 0, RING_FRAMES);
  for (int k = 0; k < TRACKS; ++k) {
    S.trackStart[k] = RESET_TRACK_START;
    S.trackEnd[k] = RESET_WRITTEN;
    std::memset(ring.tracks[k], defaults[k], static_cast<size_t>(prefill));
  }
  ring.readCounter = 0;
  ring.framesNeeded = 0;
  S.highFrame = S.writtenFrame = RESET_WRITTEN;
  ring.playedSegments = 0;
  ring.segmentEnd = FrameMarkBits{};
  ring.tone = ToneFrameBits{};
  ring.endFrame = lang.initialHoldMark;
  ring.drained = 0;
  S.lastMark = S.earlierMark = RESET_WRITTEN - 1;
  S.voicingLimited = -1;
}

bool FrameRingControl(EngineContext& ctx, int op, int32_t n) {
  TrackState& S = StateOf(ctx);
  FrameRing& ring = ctx.frameRing;
  switch (op) {
    case RING_HAS_ROOM:
      return static_cast<int64_t>(S.secondLead) - ring.readCounter + S.highFrame + n < RING_FRAMES;
    case RING_COMMIT:
      if (ring.readCounter <= FRAME_REBASE) return true;
      for (int k = 0; k < TRACKS; ++k) {
        S.trackEnd[k] -= FRAME_REBASE;
        S.trackStart[k] -= FRAME_REBASE;
      }
      ring.readCounter -= FRAME_REBASE;
      if (ring.endFrame != NO_HOLD) ring.endFrame -= FRAME_REBASE;
      S.writtenFrame -= FRAME_REBASE;
      S.highFrame -= FRAME_REBASE;
      S.lastMark -= FRAME_REBASE;
      S.earlierMark -= FRAME_REBASE;
      S.voicingLimited -= FRAME_REBASE;
      return true;
    case RING_FRAME_READY:
      if (ring.readCounter + S.lead >= S.writtenFrame) return false;
      LimitVoicingStep(ring, S);
      return true;
    case RING_TAKE_FRAME:
      ring.readCounter += 1;
      return true;
    default:
      ReportPipelineError(ERR_FRAME_RING_OP);
      return false;
  }
}

void ResetTrackState(EngineContext& ctx) {
  TrackState& S = StateOf(ctx);
  S.thirdLead = 4;
  S.secondLead = 3;
  S.lead = 2;
  S.lookAheadState = AHEAD_SEGMENT;
  S.afterCommandFrames = 0;
  S.newCommand = 1;
  S.holdState = 1;
  S.leadInFreed = 0;
  S.nodesLacking = 0;
  ctx.Cursor(STAGE_4).kindMask = STAGE4_KIND_MASK;
  S.lastVoicedF0 = 0;
  // The `g` frame: the context's neutral frame, as the `l` command changes it.
  std::memcpy(ctx.trackNeutral, ctx.neutralFrame, TRACKS);
  ResetTrackTimes(ctx);
}

void ResetTrackTimes(EngineContext& ctx) {
  TrackState& S = StateOf(ctx);
  const uint8_t* defaults = DefaultsOf(ctx);
  S.rules = RuleValues{};
  for (int k = 0; k < TRACKS; ++k) {
    S.trackStart[k] = S.writtenFrame - S.lead;
    S.trackEnd[k] = S.writtenFrame;
    S.currentValue[k] = TrackByteToUnit(k, defaults[k]);
  }
  S.highFrame = S.writtenFrame;
  S.pitchUnset = 1;
}

void AdvanceTrackTimes(EngineContext& ctx) {
  TrackState& S = StateOf(ctx);
  FrameRing& ring = ctx.frameRing;
  int32_t lo = 4096;
  int32_t hi = -1;
  for (int k = 0; k < TRACKS; ++k) {
    // A track's end never moves back, and a segment never takes more than the ring.
    S.trackEnd[k] += std::clamp(S.transitions[k].frameCount, 0, RING_FRAMES);
    lo = std::min(lo, S.trackEnd[k]);
    hi = std::max(hi, S.trackEnd[k]);
  }
  // Each segment's mark lands after the previous one's and on a frame not yet played, so that
  // no end-of-segment count is lost: a segment that ends too early holds every track's last
  // value on for the frames it needs.
  const int32_t firstFreeMark = std::max(S.lastMark + 1, ring.readCounter);
  if (lo - 1 < firstFreeMark) {
    const int32_t need = firstFreeMark + 1;
    for (int k = 0; k < TRACKS; ++k) {
      uint8_t* r = ring.tracks[k];
      const uint8_t last = r[At(S.trackEnd[k] - 1)];
      for (int32_t f = S.trackEnd[k]; f < need; ++f) r[At(f)] = last;
      S.trackEnd[k] = std::max(S.trackEnd[k], need);
    }
    lo = need;
    hi = std::max(hi, need);
  }
  for (int k = 0; k < TRACKS; ++k) {
    S.currentValue[k] = TrackByteToUnit(k, ring.tracks[k][At(S.trackEnd[k] - 1)]);
    S.trackStart[k] = std::max(S.trackStart[k], S.trackEnd[k] - S.lead);
  }
  ring.segmentEnd.Set(lo - 1);
  S.earlierMark = S.lastMark;
  S.lastMark = lo - 1;
  S.highFrame = hi;
  S.writtenFrame = lo;
}

}  // namespace tracks

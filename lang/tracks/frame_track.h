// The frame-track back end: stage 4 of the German, Italian and Spanish engines. Segments and
// frame commands become the 22 parameter tracks of the frame ring, each segment's movement per
// track described by a TrackTransition and drawn along weight curves.
//
// The ring's hold flag, read frame, hold mark, played-segment count and room request are the
// shared FrameRing's drained, readCounter, endFrame, playedSegments and framesNeeded; the
// last-frame-of-segment and tone bits are its segmentEnd and tone. Everything else (the write
// counters, the transitions, the driver and rule state) is the TrackState in the context's
// back-end storage.
#pragma once

#include <cstdint>

#include "lang/tracks/track_language.h"
#include "pipeline/frame_ring.h"
#include "pipeline/node_pool.h"

namespace vlmr {
struct EngineContext;
}

namespace tracks {

inline constexpr int TRACKS = vlmr::TRACK_COUNT;
inline constexpr int RING_FRAMES = vlmr::RING_FRAMES;
inline constexpr int32_t FRAME_REBASE = 2048;
inline constexpr int32_t NO_HOLD = -1;

// Error codes of the back end.
inline constexpr int ERR_FRAME_RING_OP = 33;
inline constexpr int ERR_BANDWIDTH_TARGET = 48;
inline constexpr int ERR_BACKWARD_TCON = 934;

// Stress of the pauses the back end inserts.
inline constexpr int LEAD_IN_PAUSE = 1;
inline constexpr int BOUNDARY_PAUSE = 2;
inline constexpr int END_PAUSE = 3;

// What FindNextSegment found after the current segment.
inline constexpr int32_t AHEAD_SEGMENT = 0;
inline constexpr int32_t AHEAD_CLAUSE = 1;     // a `C` command
inline constexpr int32_t AHEAD_END = 2;        // an `x`, or an `i` while a reset is requested
inline constexpr int32_t AHEAD_COMMAND = 3;    // a frame command
inline constexpr int32_t AHEAD_NOTHING = 4;    // ten nodes without a segment

// One track's movement over the current segment (values in track units).
struct TrackTransition {
  int32_t shape;          // 2-7 (1 in the Spanish build); bit 0: blend backward first
  int32_t backwardTCon;
  int32_t forwardTCon;
  int32_t frameCount;
  int32_t backwardTarget;
  int32_t startValue;
  int32_t endTarget;
};

// Values of the language's per-phoneme rules; ResetTrackTimes clears them.
struct RuleValues {
  int32_t previousClass;
  int32_t currentClass;
  int32_t onsetFrames;
  int32_t burstFrames;
  int32_t fricationOverlap;
  int32_t glideWeight;
  int32_t glideFrames;
  int32_t releaseCount;
  int32_t f0Lengthening;
  int32_t voicingLevel;
  int32_t aspirationTarget;
  int32_t fricationLevel;
  int32_t aspirationFrames;
  int32_t locusWeight[TRACKS];  // Q15; 32766: all the way to the new target
  int32_t glideTarget[3];       // F1-F3 of a diphthong's second element
  int32_t nextTarget[6];        // F1-F3, B1-B3 of the next segment
  int32_t language[16];         // further values of one language's rules
};

struct TrackState {
  // Write side of the frame ring.
  int32_t writtenFrame;  // lowest trackEnd: every track is written below it
  int32_t highFrame;     // highest trackEnd
  int32_t trackStart[TRACKS];  // first frame a backward blend of the next segment may change
  int32_t trackEnd[TRACKS];    // first frame not yet written
  TrackTransition transitions[TRACKS];
  int32_t lastMark;      // frame of the newest segment mark
  int32_t earlierMark;   // frame of the mark before it
  int32_t voicingLimited;  // the last frame whose voicing step was limited before it played

  // Driver.
  int32_t lead;        // look-ahead frames kept written but unplayed
  int32_t secondLead;  // extra room kept for the next segment
  int32_t thirdLead;   // read by the language rules
  int32_t lookAheadState;
  int32_t holdState;
  uint8_t newCommand;
  uint8_t afterCommandFrames;
  uint8_t firstCommandWrite;
  uint8_t commandSymbol;
  uint8_t leadInFreed;   // a lead-in pause was freed in this step
  uint8_t nodesLacking;  // a pause could not be allocated in this step
  int32_t lastVoicedF0;
  uint8_t pitchUnset;    // no segment drawn since the track times were reset
  int32_t currentValue[TRACKS];  // unit value of each track's last written frame
  uint8_t commandFrame[TRACKS];
  int32_t tonePitch;
  int32_t commandFramesLeft;

  RuleValues rules;
};

TrackState& StateOf(vlmr::EngineContext& ctx);
const TrackLanguage& LanguageOf(const vlmr::EngineContext& ctx);

// Whether a symbol has the feature in the language's PhoneticFeatureTable.
bool SymbolHasFeature(const vlmr::EngineContext& ctx, uint8_t symbol, FeatureCode feature);
// Whether a node is a Segment whose symbol has the feature.
bool HasFeature(const vlmr::EngineContext& ctx, const vlmr::SegmentNode* node, FeatureCode feature);
bool IsBlank(const vlmr::SegmentNode* node);
bool IsPause(const vlmr::SegmentNode* node, int stress);

// Playback no longer waits at a hold mark (a hold state of 4 becomes 5).
void ReleaseHold(vlmr::EngineContext& ctx);

// Stage-4 segments: the cursor's boundary, scan and firstMasked.
vlmr::SegmentNode* PreviousSegment(vlmr::EngineContext& ctx);
vlmr::SegmentNode* CurrentSegment(vlmr::EngineContext& ctx);
vlmr::SegmentNode* NextSegment(vlmr::EngineContext& ctx);

// Frame ring and resets.
void ResetFrameRings(vlmr::EngineContext& ctx);
bool FrameRingControl(vlmr::EngineContext& ctx, int op, int32_t n);
void ResetTrackState(vlmr::EngineContext& ctx);
void ResetTrackTimes(vlmr::EngineContext& ctx);
void AdvanceTrackTimes(vlmr::EngineContext& ctx);
int32_t TrackByteToUnit(int track, int32_t byte);
// Track units to a ring byte, held at 0 and 255.
uint8_t TrackUnitToByte(int track, int32_t unit);

// Driver.
int32_t RunSynthesisByRule(vlmr::EngineContext& ctx);
vlmr::SegmentNode* FindNextSegment(vlmr::EngineContext& ctx);
vlmr::SegmentNode* InsertBoundarySegments(vlmr::EngineContext& ctx, vlmr::SegmentNode* after, int kind);

// Frame commands.
int32_t EmitCommandFrames(vlmr::EngineContext& ctx);
int32_t WriteCommandFrames(vlmr::EngineContext& ctx, uint8_t symbol, int32_t n, int32_t room, bool first);

// Shared set-up step of the per-phoneme rules.
void PrepareTransitions(vlmr::EngineContext& ctx);

// Drawing.
void DrawTrack(vlmr::EngineContext& ctx, int track);
void ShapeVoicelessOnset(vlmr::EngineContext& ctx);

}  // namespace tracks

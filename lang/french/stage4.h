// French stage 4 (synthesis by rule): turns the timed phoneme segments of the prosody stage and
// the frame commands into 22 parameter tracks in the frame ring, one byte per track and frame.
//
// The ring's read counter, hold flag, hold mark, played-segment count and frame need are the
// shared FrameRing's readCounter, drained, endFrame, playedSegments and framesNeeded; everything
// else of the French ring and of stage 4 lives in the context's back-end storage (Stage4).
#pragma once

#include <cstdint>

#include "pipeline/frame_ring.h"
#include "pipeline/node_pool.h"

namespace vlmr {
struct EngineContext;
}

namespace fr {

inline constexpr int TRACKS = vlmr::TRACK_COUNT;
inline constexpr int RING_FRAMES = vlmr::RING_FRAMES;
inline constexpr int RING_LEAD = 12;         // frames the writer keeps ahead of the converter
inline constexpr int RING_FORWARD_CAP = 20;  // most frames a forward transition takes
inline constexpr int RESET_WRITTEN = 22;     // frames of rest values written by a reset
inline constexpr int NEED_MARGIN = 15;       // room asked for beyond a segment's own frames
inline constexpr int COMMAND_FRAMES_PER_RUN = 128;
inline constexpr int BOUNDARY_FRAMES = RING_LEAD + 10;  // the realised boundary pause
inline constexpr int INSERTED_BLANK_FRAMES = 4;
inline constexpr int REBASE_AT = 2049;
// SegmentNode::extra of a pause segment that the prosody stage made for a comma it inserted itself
// to break a long phrase: the phrase goes on after it (every other segment has 0).
inline constexpr uint32_t PAUSE_INSIDE_PHRASE = 0x42524b31;
inline constexpr int REBASE_BY = 2048;
// The most frames one segment may take: the converter can free at most RING_FRAMES - RING_LEAD
// frames, and a segment needs NEED_MARGIN frames beyond its own.
inline constexpr int MAX_SEGMENT_FRAMES = RING_FRAMES - RING_LEAD - NEED_MARGIN;

// Track shapes (ParamTrack::Shape).
enum TrackShape : uint8_t {
  SHAPE_PLAIN = 0,
  SHAPE_OFF = 1,
  SHAPE_TARGET_AND_TAIL = 2,
  SHAPE_PULSE = 3,
  SHAPE_OFF_CARRY = 4,
  SHAPE_EARLY_CARRY = 5,
  SHAPE_BUMP = 6,
  SHAPE_FLAP = 7,
};

// How the main part of a segment is drawn (ParamTrack::SubShape).
enum TrackSubShape : uint8_t {
  SUB_HOLD = 0,
  SUB_BLEND_HOLD = 1,
  SUB_TRANSITION = 2,
  SUB_BLEND_TRANSITION = 3,
  SUB_RAW = 4,
  SUB_TONE = 5,
};

// Shaping record of one track for the current segment.
struct ParamTrack {
  uint8_t Shape;
  uint8_t SubShape;
  uint8_t ForwardFrames;   // frames of the transition toward the target
  uint8_t BackwardFrames;  // frames of the blend into the previous segment
  int32_t LocusWeight;     // Q15 weight of the target against the previous value
  int32_t StartValue;      // track units: where the forward transition starts
  int32_t BackTarget;      // track units: what the previous segment's last frames blend toward
  uint8_t DelayFrames;     // frames before the track moves, or frames carried past the segment
  uint8_t EarlyFrames;     // frames drawn before the segment's start, or frames of a bump
  int32_t BumpAmount;      // track units added at the segment's start, fading backward
};

// Stage-4 states.
enum Stage4State : int32_t {
  S4_FIND = 0,          // find the next two segments of the current one, or write a command
  S4_WAIT_NEXT = 1,     // waiting for the next segment
  S4_WAIT_AFTER = 2,    // waiting for the one after it
  S4_READY = 3,         // ready to realise the current segment
  S4_STOPPED = 4,       // behind an end-of-text or notification mark, until the next reset
  S4_COMMAND = 5,       // still writing a frame command's frames
};

// Entries of Stage4::NasalLoci, set by the nasal rule.
enum NasalLocus : int {
  NL_F2 = 0,
  NL_F3 = 1,
  NL_F2_AFTER_FRONT = 2,
  NL_F3_AFTER_FRONT = 3,
  NL_F2_AFTER_R = 4,
  NL_F2_WEIGHT = 5,
  NASAL_LOCI = 6,
};

struct Stage4 {
  // French frame-ring counters.
  int32_t TrackEnd[TRACKS];  // first frame a later backward blend may change, per track
  int32_t Lead;
  int32_t ForwardCap;
  int32_t Written;           // next frame to write: the first frame of the segment being drawn
  int32_t Room;              // frames that may still be written without touching unread frames
  int32_t Available;         // frames written and not yet taken by the converter
  uint32_t CommittedTotal;   // frames committed since the last reset, from 10
  ParamTrack Track[TRACKS];

  // Targets and carried values, in track units.
  int32_t Target[TRACKS];
  int32_t Previous[TRACKS];
  int32_t Saved[TRACKS];
  int32_t F1K, F2K, F3K;     // the segment's own formant targets, kept aside for the rules
  int32_t NasalLoci[NASAL_LOCI];

  // Frame commands.
  uint8_t CommandFrame[TRACKS];
  int32_t ToneF0;
  int32_t FrameCommandLeft;

  int32_t State;
  int32_t CurrentClass;
  int32_t PreviousClass;
  // The stage-4 cursor's settings as the current segment is shaped.
  int32_t attenuation;
  int32_t voice;

  // The current segment, the two before it and the two after it. The one before the previous is
  // also the hand-on boundary of the stage.
  vlmr::SegmentNode* current;
  vlmr::SegmentNode* previous;
  vlmr::SegmentNode* beforePrevious;
  vlmr::SegmentNode* next;
  vlmr::SegmentNode* afterNext;
};

Stage4& Stage4Of(vlmr::EngineContext& ctx);

// Frames committed since the last reset (counts from 10).
uint32_t CommittedFrameCount(vlmr::EngineContext& ctx);

// Ring operations: 1 room for the next segment, 2 commit n frames, 3 a frame is ready for the
// converter, 4 the converter takes one frame. Other operations report error 33.
bool FrameRingControl(vlmr::EngineContext& ctx, int op, int32_t n);
void SetFrameNeed(vlmr::EngineContext& ctx, int32_t n);

void ResetFrameRings(vlmr::EngineContext& ctx);
void ResetTrackState(vlmr::EngineContext& ctx);

// One step of stage 4: 0 nothing left to do, 1 no room for the next segment, 2 go on.
int32_t RunSynthesisByRule(vlmr::EngineContext& ctx);

vlmr::SegmentNode* FindNextSegment(vlmr::EngineContext& ctx, vlmr::SegmentNode* node);
vlmr::SegmentNode* InsertBoundarySegments(vlmr::EngineContext& ctx, vlmr::SegmentNode* node, bool after);
// Writes the frames of the current frame command; returns the frames still to write.
int32_t WriteCommandFrames(vlmr::EngineContext& ctx, uint8_t symbol, int32_t count, int32_t room, bool first);

void LoadPhonemeTargets(vlmr::EngineContext& ctx);
void DispatchPhonemeRule(vlmr::EngineContext& ctx);
void RealiseTracks(vlmr::EngineContext& ctx, int32_t frames);

// Track units and ring bytes.
int32_t TrackByteToUnit(int track, int32_t byte);
// Unit to ring-byte scale without limits (may be negative or above 255).
int32_t TrackUnitToScale(int track, int32_t unit);
// Unit to ring byte: below the track's offset gives 0, above 255 wraps.
uint8_t TrackUnitToByte(int track, int32_t unit);

// Drawing on one track's ring (frame numbers modulo 256).
void FillMarkedFrames(vlmr::EngineContext& ctx, int track, int32_t start, int32_t count, int32_t value);
void DrawCurvedTransition(vlmr::EngineContext& ctx, int track, int32_t start, int32_t count, int32_t frames,
                          int32_t from, int32_t to);
void DrawBackwardTransition(vlmr::EngineContext& ctx, int track, int32_t start, int32_t frames, int32_t target);
void AddFadingBump(vlmr::EngineContext& ctx, int track, int32_t at, int32_t frames, int32_t amount);
void ApplyFlapModulation(vlmr::EngineContext& ctx, int track, int32_t start, int32_t count);

}  // namespace fr

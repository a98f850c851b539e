// Helpers of the German target-rule tests: a context whose stage 4 is the frame-track back end
// with the German description, hand-built Segments placed as the previous, current and next
// segment, and the rings read relative to where the current segment starts.
#pragma once

#include <cstdint>

#include "lang/tracks/frame_track.h"
#include "pipeline/engine_context.h"
#include "support/pipeline_runner.h"

namespace de::test {

// The leads of normal and of fast rates.
enum class Leads { Slow, Fast };
inline constexpr Leads kLeads[] = {Leads::Slow, Leads::Fast};

const vlmr::LanguageModule& GermanTrackModule();

class GermanTrackContext {
 public:
  explicit GermanTrackContext(Leads leads);
  // The same context for another frame-track language: `module` names its back-end description
  // and feature table; Run() calls that description's rules.
  GermanTrackContext(Leads leads, const vlmr::LanguageModule& module);

  vlmr::EngineContext& ctx() { return engine_.ctx(); }
  tracks::TrackState& state() { return tracks::StateOf(engine_.ctx()); }
  tracks::TrackTransition& T(int track) { return state().transitions[track]; }
  tracks::RuleValues& rules() { return state().rules; }
  vlmr::StageCursor& cursor() { return engine_.ctx().Cursor(vlmr::STAGE_4); }

  // A Segment appended at the end of the node list (not yet placed).
  vlmr::SegmentNode* Segment(uint8_t symbol, uint32_t frames, uint8_t second = 60, uint32_t marks = 0);
  // A node appended at the end of the stage-4 span, as stage 3 hands it on.
  vlmr::SegmentNode* AppendToSpan(vlmr::NodeKind kind, uint8_t symbol, uint32_t value, uint8_t second = 0);
  // Runs the frame converter and renderer until no frame is ready or playback waits; returns the
  // frames rendered.
  int Play(int limit = 10000);

  // Makes the three nodes the stage-4 previous, current and next segments (any may be NULL).
  void Place(vlmr::SegmentNode* prev, vlmr::SegmentNode* cur, vlmr::SegmentNode* next);
  // Builds and places three Segments (blank for ' '); the current one gets `frames` and `marks`.
  void Triple(uint8_t prev, uint8_t cur, uint8_t next, uint32_t frames = 20, uint32_t marks = 0);

  // Runs the language's rules on the placed segments, remembering where each track started.
  void Run();
  // Runs the rules and then the back end's bookkeeping, as the driver does after each segment.
  void RunAndAdvance();

  // Ring byte of a track at `offset` frames from where the current segment started in it.
  uint8_t Ring(int track, int32_t offset) const;
  void SetRing(int track, int32_t offset, int32_t n, uint8_t value);
  int32_t SegmentStart(int track) const { return segmentStart_[track]; }

 private:
  vlmr::test::TestEngine engine_;
  int32_t segmentStart_[vlmr::TRACK_COUNT]{};
};

}  // namespace de::test

// The stage-3 node step shared by the languages' prosody stages: walks the stage-3 cursor through
// the group that the language's cutter has closed, one node per call, and says what the stage is
// to do with the node now current. The language supplies its state fields and the few rules in
// which the stages differ.
#pragma once

#include <cstdint>

namespace vlmr {

struct EngineContext;

// Results of the step.
inline constexpr int PROSODY_STEP_GROUP_DONE = 1;  // the group is finished; the cursor is past it
inline constexpr int PROSODY_STEP_COMMAND = 2;     // the current node is not phonetic (or none)
inline constexpr int PROSODY_STEP_PHONETIC = 3;    // the current node is a Phonetic node
inline constexpr int PROSODY_STEP_STOP = 4;        // end the run: stage 4 is to take what is ready

// The language's stage-3 state fields the step reads and writes.
struct ProsodyStepFields {
  int32_t& groupEnd;       // how the group ends; the step sets it to the "in progress" value
  int32_t& savedGroupEnd;  // the group end while the group is stepped through
  int32_t& stepState;      // 1 first node not yet taken, 2 walking, 3 the group's last node is current
  int32_t& stepCountdown;  // steps left before the early stop may end the run
  uint8_t& commaCutMode;   // commas close groups: no comma release
};

// What differs between the languages.
struct ProsodyStepRules {
  int32_t groupInProgress;  // the group-end value of a group being stepped through
  // Comma release: at a comma met while walking (not in comma-cut mode) the run stops and the
  // nodes before the comma go on to stage 4; the Segments before it whose symbol this accepts
  // lose their stress. Null when the language has no comma release.
  bool (*commaReleaseClears)(uint8_t symbol);
  // Early stop: true when stage 4 has so few frames in hand that the run should end as soon as
  // the step countdown has run out.
  bool (*stopEarly)(EngineContext& ctx);
};

// One step; returns a PROSODY_STEP_ result.
int NextProsodyStep(EngineContext& ctx, const ProsodyStepFields& fields, const ProsodyStepRules& rules);

}  // namespace vlmr

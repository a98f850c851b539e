// Italian prosody stage (stage 3): cuts the Phonetic nodes into prosodic groups, inserts comma
// breaks into long word groups and pause marks at slow rates, and turns every phoneme into a
// Segment with its duration in frames and its F0, with pauses at punctuation.
#pragma once

#include <cstdint>

#include "lang/italian/prosody_state.h"
#include "lang/tracks/track_language.h"
#include "pipeline/prosody_step.h"

namespace vlmr {
struct EngineContext;
struct SegmentNode;
}  // namespace vlmr

namespace it {

// How the group in progress ends (ScanPhrase).
enum GroupEnd : int32_t {
  GROUP_OPEN = 0,          // no cut yet
  GROUP_AT_COMMAND = 1,    // a `C` command
  GROUP_IN_PROGRESS = 2,
  GROUP_SENTENCE_END = 3,  // `.` `?` `!` `:`
  GROUP_SIZE_LIMIT = 4,
  GROUP_COMMA = 5,         // `,` or `^` in comma-cut mode
};

// Results of NextProsodyStep.
inline constexpr int STEP_GROUP_DONE = vlmr::PROSODY_STEP_GROUP_DONE;
inline constexpr int STEP_COMMAND = vlmr::PROSODY_STEP_COMMAND;
inline constexpr int STEP_PHONETIC = vlmr::PROSODY_STEP_PHONETIC;
inline constexpr int STEP_STOP = vlmr::PROSODY_STEP_STOP;

inline constexpr int32_t kMaxGroupNodes = 270;
inline constexpr int32_t kPhonemeBudget = 200;
inline constexpr int32_t kStartPhonemeBudget = 50;
inline constexpr int32_t kLead = 12;
inline constexpr int32_t kFastLead = 2;
inline constexpr int32_t kFastRate = 19;
inline constexpr int32_t kSlowRate = 9;

// Pause length by rate level 0-19, in frames per 100 of weight.
inline constexpr int32_t PauseRateTable[20] = {1350, 1100, 830, 665, 595, 467, 416, 380, 320, 256,
                                               196,  162,  143, 134, 125, 115, 100, 80,  45,  30};
// Slow-rate pause marks: bit (counter mod 16) by rate level 0-9.
inline constexpr uint16_t SlowRateMasks[10] = {0xBF7F, 0xBDE7, 0xBDAB, 0xADCB, 0xAC6B,
                                               0xAC6A, 0xAC4A, 0x2C4A, 0x284A, 0x2842};

// The hooks of the shared segment step (tracks::ProsodyForNode), for the Italian description.
extern const tracks::ProsodyHooks ItalianProsodyHooks;

bool RunProsodyStage(vlmr::EngineContext& ctx);
void ResetProsodyStage(vlmr::EngineContext& ctx);
int NextProsodyStep(vlmr::EngineContext& ctx);
int32_t ScanPhrase(vlmr::EngineContext& ctx);
void BreakLongPhrases(vlmr::EngineContext& ctx);
// Side 0: the node before an inserted comma (a `p` release after a stop or nasal); side 1: the
// node after the boundary (flag 0x40 on a vowel letter).
void MarkBreakNeighbour(vlmr::EngineContext& ctx, vlmr::SegmentNode* node, int side);
void ProsodyForSegment(vlmr::EngineContext& ctx);
void InsertPunctuationPause(vlmr::EngineContext& ctx);

// The collection of the phoneme symbols while ctx.collectPhonemes is set (set by the shell).
void SetPhonemeSink(vlmr::EngineContext& ctx, PhoneticSink* sink);

// The process-wide counter of slow-rate pause marks: its value before this call.
uint32_t NextRateCount();

}  // namespace it

// French prosody stage (stage 3): cuts the Phonetic node stream into prosodic groups, marks
// accent groups and inserts comma breaks into long word groups, inserts release and pause
// segments, sets the pitch contour of each group and turns every phoneme into a Segment node
// carrying its duration in frames and its F0 target.
#pragma once

#include <cstdint>

#include "lang/french/alphabet.h"
#include "lang/french/duration.h"
#include "pipeline/node_pool.h"
#include "pipeline/prosody_step.h"

namespace vlmr {
struct EngineContext;
}

namespace fr {

// Pause lengths in frames (before weighting) by rate index 0-19.
inline constexpr uint32_t PauseRateTable[20] = {1350, 1100, 830, 665, 595, 467, 416, 380, 320, 256,
                                                196,  162,  143, 134, 125, 115, 100, 80,  45,  30};

// Longest pause segment handed to stage 4. A longer pause is emitted as several segments so that
// each one fits in the frame ring whatever it holds.
inline constexpr int32_t kPausePieceFrames = 128;

// Flags on word-boundary nodes.
inline constexpr uint32_t kAccentGroupStart = 0x20;  // the boundary opens an accent group
inline constexpr uint32_t kNoCommaHere = 0x40;       // never insert a comma before it
inline constexpr uint32_t kCommaInserted = 0x80;     // a comma break was inserted before it

// How the current prosodic group ends (GroupEnd).
enum GroupEndState : int32_t {
  GROUP_SCANNING = 0,
  GROUP_AT_COMMAND = 1,
  GROUP_IN_PROGRESS = 2,
  GROUP_SENTENCE_END = 3,
  GROUP_SIZE_LIMIT = 4,
  GROUP_COMMA = 5,
};

// Results of NextProsodyStep.
inline constexpr int STEP_GROUP_DONE = vlmr::PROSODY_STEP_GROUP_DONE;
inline constexpr int STEP_COMMAND = vlmr::PROSODY_STEP_COMMAND;
inline constexpr int STEP_PHONETIC = vlmr::PROSODY_STEP_PHONETIC;
inline constexpr int STEP_STOP = vlmr::PROSODY_STEP_STOP;

inline constexpr int kWordGroups = 15;

// The window around the current node.
struct SegmentContext {
  vlmr::SegmentNode* node;
  vlmr::SegmentNode* l1;
  vlmr::SegmentNode* l2;
  vlmr::SegmentNode* l3;
  vlmr::SegmentNode* r1;
  vlmr::SegmentNode* r2;
  vlmr::SegmentNode* r3;
  uint8_t symbol;
  uint8_t L1, L2, L3;  // symbols, 0 where there is no node
  uint8_t R1, R2, R3;
  uint8_t WordStart;  // L1 is '%' or '&'
  uint8_t IsPhoneme;
};

// Pitch contour of the current group (Hz; counts in vowels).
struct PhraseIntonation {
  int32_t Base;
  int32_t Range;
  int32_t Baseline;
  int32_t Accent;
  int32_t Step;
  int32_t Rise;
  int32_t VowelF0;
  int32_t ConsonantF0;
  int32_t PhraseVowels;
  int32_t PhraseVowelsLeft;
  int32_t VowelsBefore;
  int32_t WordVowels;
  int32_t WordVowelsLeft;
  uint8_t QuestionStart;
  uint8_t LastGroupReached;
  uint8_t GroupMarked;
  uint8_t BreakBefore;
  uint8_t OneWordBefore;
  uint8_t IsLastGroup;
  uint8_t PastWordEnd;
  vlmr::SegmentNode* PreviousSegment;
};

// Stage-3 state, kept in ctx.prosodyStorage. The node pointers of the stage-3 cursor are used as:
// boundary = hand-on boundary, scan = current node, firstMasked = group end.
struct ProsodyState {
  int32_t GroupEnd;
  int32_t SavedGroupEnd;
  int32_t StepState;
  int32_t StepCountdown;
  int32_t PhonemeBudget;
  uint8_t CommaCutMode;
  uint8_t QuestionFlag;
  uint8_t SentenceFirstClass;
  uint8_t WordGroupPending;

  // Group counters.
  int32_t NodeCount;
  int32_t GroupPhonemes;
  int32_t WordPhonemes;
  int32_t WordVowels;
  int32_t SentenceVowels;
  vlmr::SegmentNode* LastCutPoint;
  int32_t WordGroupCount;
  vlmr::SegmentNode* WordGroupStart[kWordGroups];
  int32_t WordGroupWords[kWordGroups];

  // Phoneme collection: after a cut by size, the scan of the next group passes again over nodes
  // already collected; nothing is collected until this node has been passed.
  vlmr::SegmentNode* CollectResume;

  SegmentContext Seg;
  PhraseIntonation Phrase;
  DurationState Dur;
  DurationTables Tables;

  // Receives the collected phoneme symbols while ctx.collectPhonemes is set (the synchronous runs
  // point it at their output buffer). Kept across resets.
  PhoneticSink* PhonemeSink;
};

ProsodyState& GetProsodyState(vlmr::EngineContext& ctx);

// Where the collected phonemes of ctx go (NULL: nowhere). Survives ResetProsodyStage.
void SetPhonemeSink(vlmr::EngineContext& ctx, PhoneticSink* sink);

bool RunProsodyStage(vlmr::EngineContext& ctx);
void ResetProsodyStage(vlmr::EngineContext& ctx);

int NextProsodyStep(vlmr::EngineContext& ctx);
int32_t CutProsodicGroup(vlmr::EngineContext& ctx);
void BreakLongPhrases(vlmr::EngineContext& ctx);
void BeginPhraseIntonation(vlmr::EngineContext& ctx, bool question);
void ProsodyForNode(vlmr::EngineContext& ctx);
void ProsodyForSegment(vlmr::EngineContext& ctx);
void SetSegmentContext(vlmr::EngineContext& ctx);
void InsertReleaseSegments(vlmr::EngineContext& ctx);
void AssignSegmentPitch(vlmr::EngineContext& ctx);
void MakePauseSegments(vlmr::EngineContext& ctx);
void InsertPunctuationPause(vlmr::EngineContext& ctx);

int CountConsonantRun(vlmr::EngineContext& ctx);
int CountWordSyllables(vlmr::EngineContext& ctx);
int CountVowelsToBreak(vlmr::EngineContext& ctx, vlmr::SegmentNode* node);
bool IsLastAccentGroup(vlmr::EngineContext& ctx);
bool HasVoicelessOnset(vlmr::EngineContext& ctx);
bool FollowsOneWordGroup(vlmr::EngineContext& ctx);

}  // namespace fr

// Italian stage-3 state shared by the prosody stage, the intonation machine and the duration
// rules: the window around the current node and the duration model of the current segment.
#pragma once

#include <cstdint>

namespace vlmr {
struct EngineContext;
struct SegmentNode;
}  // namespace vlmr

namespace it {

class PhoneticSink;

// The window around the current node. After the segment's context is set, l1 and r1 are the
// previous Segment and the next phoneme for the duration rules.
struct SegmentContext {
  vlmr::SegmentNode* node;
  vlmr::SegmentNode* l1;
  vlmr::SegmentNode* r1;
  uint8_t symbol;
  uint8_t l1Symbol;  // 0 where there is no node
  uint8_t r1Symbol;
  bool affricateOnset;
  bool fricative;
  bool nasal;
  bool phoneme;
  bool sonorant;
  bool stopOrNasal;
  bool vowel;
  bool vowelLetter;
  bool vowelOrGlide;
  bool stressed;  // flag 0x20
  bool l1Vowel;
  bool r1Vowel;
  bool l1VowelOrGlide;
  bool r1VowelOrGlide;
};

// The duration model of the current segment.
inline constexpr int kDurationSlots = 4;
struct DurationModel {
  int32_t inherentMs;
  int32_t minimumMs;
  int32_t percent;  // the running product, from 100
  int32_t slots[kDurationSlots];
  int32_t slotCount;
  bool fixed;             // a fixed frame count was set
  bool noClusterFactor;   // the cluster rules are skipped
  bool clitic;            // unstressed after `%` or `=`
};

// Vowel classes by the consonant that follows (VowelContextFactor's index).
inline constexpr int32_t kVowelContextDefault = 4;

// The declination line and the contour machine.
inline constexpr int kDeclinationSegments = 20;
struct IntonationState {
  int32_t pitch;  // Hz
  int32_t contourState;
  int32_t position;
  int32_t positionStep;
  int32_t segmentIndex;  // 0: the group's last segment
  int32_t segmentTop[kDeclinationSegments];  // tenths of a semitone above the base pitch
  int32_t segmentSlope[kDeclinationSegments];
  int32_t nextTop;
  int32_t accentRange;  // tenths of a semitone
  int32_t peakShift;
  int32_t glideSteps;
  int32_t glideStep;       // Hz per phoneme
  int32_t glideRemainder;  // Hz still to spread
  uint8_t inParenthesis;
  uint8_t oneWord;
};

inline constexpr int kWordGroups = 16;
inline constexpr int kJoinQueue = 8;

struct ProsodyState {
  // Group cutting and stepping.
  int32_t groupEnd;
  int32_t savedGroupEnd;
  int32_t stepState;  // 1 first node not yet taken, 2 walking, 3 the group's last node is current
  int32_t stepCountdown;
  uint8_t commaCutMode;
  uint8_t slowRate;
  int32_t phonemeBudget;
  int32_t nodes;
  int32_t phonemes;
  int32_t wordPhonemes;
  int32_t wordEmphasised;
  int32_t sentenceEmphasised;
  vlmr::SegmentNode* lastCutPoint;
  int32_t wordGroupCount;
  vlmr::SegmentNode* wordGroupStart[kWordGroups];
  int32_t wordGroupWords[kWordGroups];
  uint8_t wordGroupPending;
  // Accent groups: how each coming word joins the next (entry 0: the current boundary's).
  int32_t joinQueue[kJoinQueue];
  uint8_t previousWordClass;

  // Phoneme collection for the speech API's phoneme runs: after a cut the next scan passes
  // again over nodes already collected; nothing is collected until this node has been passed.
  vlmr::SegmentNode* collectResume;
  // Receives the collected phonemes while ctx.collectPhonemes is set. Kept across resets.
  PhoneticSink* phonemeSink;

  SegmentContext seg;
  IntonationState tone;
  // Sentence type.
  uint8_t questionWord;   // a question with a question word
  uint8_t yesNoQuestion;
  uint8_t exclamation;
  int32_t sentenceFirstClass;  // -1 until the sentence's first group is laid out
  DurationModel dur;
  int32_t sentenceStart;  // 1 until the sentence's first vowel is timed
  uint8_t wordFinalVowel;
  uint8_t phraseFinalVowel;
  int32_t vowelContextClass;
};

ProsodyState& GetProsodyState(vlmr::EngineContext& ctx);

// Fills the window of the stage-3 current node (the cursor's scan).
void SetSegmentContext(vlmr::EngineContext& ctx);
// Makes the previous Segment and the next phoneme the window's neighbours (the duration rules
// read these).
void UseSegmentNeighbours(vlmr::EngineContext& ctx);

}  // namespace it

// German prosody stage (stage 3): cuts the Phonetic nodes into phrases, places minor breaks by
// word class, and turns every phoneme into a Segment with its duration in frames and its F0,
// inserting pauses at punctuation.
#pragma once

#include <cstdint>

#include "lang/german/alphabet.h"
#include "lang/german/word_stage.h"
#include "lang/tracks/track_language.h"
#include "pipeline/node_pool.h"
#include "pipeline/prosody_step.h"

namespace vlmr {
struct EngineContext;
}

namespace de {

// How the current phrase ends.
enum PhraseType : int32_t {
  PHRASE_RUNNING = 0,
  PHRASE_AT_COMMAND = 1,   // a `C` command
  PHRASE_CONTINUE = 2,     // the phrase is being stepped through
  PHRASE_SENTENCE_END = 3, // `.` `?` `!`
  PHRASE_CUT = 4,          // cut by a limit
  PHRASE_COMMA = 5,        // `,` in comma-pause mode
};

// Results of NextProsodyStep.
inline constexpr int STEP_PHRASE_DONE = vlmr::PROSODY_STEP_GROUP_DONE;
inline constexpr int STEP_COMMAND = vlmr::PROSODY_STEP_COMMAND;
inline constexpr int STEP_PHONETIC = vlmr::PROSODY_STEP_PHONETIC;
inline constexpr int STEP_STOP = vlmr::PROSODY_STEP_STOP;

inline constexpr int kSubPhrases = 15;
inline constexpr int32_t kMaxPhraseSymbols = 240;
inline constexpr int32_t kVowelBudget = 180;
inline constexpr int32_t kStartVowelBudget = 300;
inline constexpr int32_t kLead = 12;
inline constexpr int32_t kMaxPauseFrames = 100;
inline constexpr uint8_t kPauseF0Byte = 50;

// Intonation state bits.
inline constexpr uint32_t TONE_STATEMENT = 1;
inline constexpr uint32_t TONE_FALL = 2;
inline constexpr uint32_t TONE_RISE = 4;
inline constexpr uint32_t TONE_QUESTION = 8;
inline constexpr uint32_t TONE_EMPHASIS = 16;
inline constexpr uint32_t TONE_RISE_STARTED = 32;

// Pitch movement shape by voiced node (48 beyond the table).
inline constexpr int32_t F0ShapeTable[10] = {0, 10, 20, 28, 32, 36, 39, 42, 45, 48};
// Short pauses of slow speech: bit (counter mod 16) of the rate level's pattern, levels 0-8.
inline constexpr uint16_t SlowPausePatterns[9] = {0xBF7F, 0xBDE7, 0xBDAB, 0xADCB, 0xAC6B,
                                                  0xAC6A, 0xAC4A, 0x2C4A, 0x284A};

// Consonant manner codes of the neighbours.
enum Manner : int32_t {
  MANNER_OTHER = 0,
  MANNER_VOICELESS_FRICATIVE = 1,
  MANNER_VOICELESS_STOP = 2,
  MANNER_VOICED_FRICATIVE = 3,  // or a voiced affricate
  MANNER_VOICED_STOP = 4,
  MANNER_NASAL = 5,
};

// The window around the current node.
struct SegmentContext {
  vlmr::SegmentNode* node;
  vlmr::SegmentNode* prev;  // previous Phonetic or Segment node (`[` skipped)
  vlmr::SegmentNode* next;  // next Phonetic node (`[` skipped)
  uint8_t symbol;
  uint8_t prevSymbol;  // 0 where there is no node
  uint8_t nextSymbol;
  bool affricate;
  bool fricative;
  bool nasal;
  bool phoneme;
  bool sonorant;
  bool closure;
  bool accented;  // mark 0x20
  bool vowel;
  bool nucleus;
};

// Stage-3 state, kept in ctx.prosodyStorage. The stage-3 cursor's boundary is the hand-on
// boundary, its scan the current node and its firstMasked the phrase end.
struct ProsodyState {
  int32_t phraseType;
  int32_t savedPhraseType;
  int32_t stepState;  // 1 first node not yet taken, 2 walking, 3 the phrase's last node is current
  int32_t stepCountdown;
  int32_t vowelBudget;
  uint8_t commaPauseMode;
  uint8_t slowSpeech;

  // Phrase counters (the cut) and the word being scanned.
  int32_t symbols;
  int32_t vowels;
  int32_t stressed;
  int32_t wordVowels;
  int32_t wordStressed;
  vlmr::SegmentNode* lastWordEnd;
  int32_t subPhraseCount;
  uint8_t subPhrasePending;
  vlmr::SegmentNode* subPhraseFirst[kSubPhrases];
  int32_t subPhraseWords[kSubPhrases];
  int32_t phraseWords;
  int32_t slowPauseCounter;

  // Stepping through the phrase.
  int32_t phonemesSoFar;
  int32_t vowelsSoFar;
  int32_t segmentNumber;
  SegmentContext seg;
  vlmr::SegmentNode* prevSegment;  // nearest earlier Segment
  vlmr::SegmentNode* nextPhoneme;  // nearest later phoneme
  int32_t prevManner;
  int32_t nextManner;
  // Syllable position of the current vowel or `L`, and the word's flags.
  uint8_t wordInitial;
  uint8_t phraseFinal;
  uint8_t wordFinal;
  uint8_t morphemeFinal;
  uint8_t longWord;
  int32_t wordVowelCount;

  // Duration model of the current node: inherent and minimum (ms) and the percentage so far.
  int32_t inherentMs;
  int32_t minimumMs;
  int32_t percent;
  uint8_t modelled;  // the factors apply (inherent differs from minimum)

  // Intonation.
  uint32_t tone;
  int32_t divisor;
  int32_t step;
  int32_t counter;
  int32_t total;
  vlmr::SegmentNode* riseAccent;  // the accented vowel of a rise begun on its onset consonant
  int32_t riseLift;               // and the lift it takes

  // Phoneme collection: after a cut by a limit the next scan passes again over nodes already
  // collected; nothing is collected until this node has been passed.
  vlmr::SegmentNode* collectResume;
  // Receives the collected phonemes while ctx.collectPhonemes is set. Kept across resets.
  PhoneticSink* phonemeSink;
};

ProsodyState& GetProsodyState(vlmr::EngineContext& ctx);
void SetPhonemeSink(vlmr::EngineContext& ctx, PhoneticSink* sink);

// The hooks of the shared segment step (tracks::ProsodyForNode), for the German description.
extern const tracks::ProsodyHooks GermanProsodyHooks;

bool RunProsodyStage(vlmr::EngineContext& ctx);
void ResetProsodyStage(vlmr::EngineContext& ctx);
int NextProsodyStep(vlmr::EngineContext& ctx);
int32_t CutPhrase(vlmr::EngineContext& ctx);
void BreakLongPhrases(vlmr::EngineContext& ctx, int32_t type);
void SetSegmentContext(vlmr::EngineContext& ctx);
void ProsodyForSegment(vlmr::EngineContext& ctx);
void AssignPitchTargets(vlmr::EngineContext& ctx);
void InsertPunctuationPause(vlmr::EngineContext& ctx);
// Inserts a minor break (a Phonetic `]`) before the word boundary `node`, unless the phonetic
// node before it is punctuation or a break already. True when one was inserted.
bool InsertMinorBreak(vlmr::EngineContext& ctx, vlmr::SegmentNode* node);
// Nodes with the feature `want` among the phonetic nodes after `node`, up to `limit` of them and
// stopping at the first with the feature `stop` (codes as tracks::HasFeature takes them).
int32_t CountBefore(vlmr::EngineContext& ctx, vlmr::SegmentNode* node, int32_t want, int32_t stop, int32_t limit);

// FindNextPhonetic and FindPrevPhonetic (`[` skipped) are the word stage's (word_stage.h).

}  // namespace de

// The Spanish prosody stage (stage 3): the Phonetic nodes of the word stage become Segment nodes.
// It works unit by unit: a unit is collected up to a phrase mark (`,` `.` `?`), a `C` command or
// the phrase limit, its stress markers are applied, and then its nodes are converted one by one
// with a window of context: each phoneme gets its final symbol (allophones, diphthongs), a
// duration in 10 ms frames (the node's value) and a pitch (the second byte, F0 / 2), and
// punctuation gets pause segments in front of it.
//
// Public interface, for the engine binding:
//  - LanguageModule::RunProsodyStage = es::RunProsodyStage,
//    LanguageModule::ResetProsodyStage = es::ResetProsodyStage;
//  - LanguageModule::wordStage = &es::ProsodyOverrideLimits(): the limits that the core's
//    ApplyProsodyOverrides reads (an explicit pause is held to 50 frames, a pause without pitch
//    gets 50); the Spanish word stage has its own driver, so no other field is read;
//  - TrackLanguage::prosody = &es::SpanishProsodyHooks: the neighbour walks that the shared
//    ScanForFeature follows (the next phonetic node stops at a `C` command);
//  - the phoneme collection of a synchronous `Phoneme` run: es::SetPhonemeSink(ctx, sink) and
//    es::GetProsodyState(ctx).phonemeSink, as in the German engine. While ctx.collectPhonemes is
//    set, every Phonetic node converted hands its symbol to the sink, a vowel of stress 2 or 3
//    followed by `1` and one of stress 1 by `2`. The sink survives ResetProsodyStage.
#pragma once

#include <cstdint>

#include "lang/spanish/alphabet.h"
#include "lang/tracks/track_language.h"
#include "pipeline/word_stage.h"

namespace vlmr {
struct EngineContext;
struct SegmentNode;
}  // namespace vlmr

namespace es {

inline constexpr int32_t kPhraseLimit = 20;      // phonemes after which a unit is cut
inline constexpr int32_t kWordThreshold = 5;     // words before an automatic `,`
inline constexpr int32_t kDefaultRateValue = 13;  // the last `r`/`v` value after a reset
inline constexpr int32_t kSlowRateValue = 9;     // minor breaks below this `r`/`v` value
inline constexpr int32_t kNonPhoneticRun = 14;   // more non-Phonetic nodes in a row force a unit end
inline constexpr int32_t kMaxRateLevel = 25;

// The context of the current node.
struct SegmentWindow {
  vlmr::SegmentNode* node;
  vlmr::SegmentNode* prevSegment;  // nearest Segment before the node
  vlmr::SegmentNode* prev;         // nearest Phonetic or Segment node before it
  vlmr::SegmentNode* next;         // nearest Phonetic node after it
  vlmr::SegmentNode* following;    // the Phonetic node after that
  uint8_t symbol;
  uint8_t prevSegmentSymbol;  // 0 where there is no node
  uint8_t prevSymbol;
  uint8_t nextSymbol;
  uint8_t followingSymbol;
  // Features of the current symbol.
  bool boundary;
  bool punctuation;
  bool nasal;
  bool phoneme;
  bool sonorant;
  bool closure;
  bool vowel;
  bool nucleus;
  bool prevPunctuation;
  bool nextPunctuation;
  bool marked;  // the node's mark 0x20 (stressed syllable)
};

struct ProsodyState {
  // Unit collection.
  vlmr::SegmentNode* collected;  // last node taken into the unit (NULL: none yet)
  vlmr::SegmentNode* unitEnd;    // the node that ends the unit, once it is ready
  vlmr::SegmentNode* afterQ;     // the phoneme after a `Q` marker: it gets mark 0x40
  int32_t phonemeCount;
  int32_t phraseLimit;
  int32_t wordThreshold;
  int32_t lastRateValue;  // argument of the last `r` or `v` command seen
  int32_t words;          // words since the last break
  int32_t nonPhonetic;    // non-Phonetic nodes in a row
  uint8_t newUnit;        // ResetPhraseState is due
  uint8_t unitReady;
  uint8_t unitAtMark;     // the unit ended at a phrase mark or a `C` command
  uint8_t markNext;       // a `Q` marker was passed: mark the next phoneme
  uint8_t emphasis;       // the unit holds a stress of level 3
  uint8_t lastBoundary;   // symbol of the last word boundary collected
  uint8_t lastBoundaryClass;

  // Pitch.
  int32_t accentStep;
  int32_t baseOffset;
  int32_t stressedCount;

  SegmentWindow win;

  // Receives the symbols of a `Phoneme` run while ctx.collectPhonemes is set. Kept across resets.
  PhoneticSink* phonemeSink;
};

ProsodyState& GetProsodyState(vlmr::EngineContext& ctx);
void SetPhonemeSink(vlmr::EngineContext& ctx, PhoneticSink* sink);

// Language-module operations.
bool RunProsodyStage(vlmr::EngineContext& ctx);
void ResetProsodyStage(vlmr::EngineContext& ctx);

// The limits of explicit prosody in the Spanish build (see above).
const vlmr::WordStageOps& ProsodyOverrideLimits();
// The stage-3 hooks of the frame-track back end (see above).
extern const tracks::ProsodyHooks SpanishProsodyHooks;

// ---------------------------------------------------------------------------------------------
// The steps of the stage, each on the stage-3 cursor's current node (its scan) unless a node is
// named.

// Clears the unit state; accent step 20, base offset 50.
void ResetPhraseState(vlmr::EngineContext& ctx);
// The next node the unit takes (a Phonetic node or a `C` command), after the collection rules
// for the nodes passed on the way; NULL when the span holds nothing more yet.
vlmr::SegmentNode* CollectPhrase(vlmr::EngineContext& ctx);
// Takes the next node into the unit; false when there is none yet.
bool FillPhraseWindow(vlmr::EngineContext& ctx);
// A stress marker `"` `1` `2`: deleted, giving the vowel before it stress 3, 2 or 1; without a
// node before it, it becomes a blank. Returns the vowel stressed, or NULL.
vlmr::SegmentNode* ApplyStressMarks(vlmr::EngineContext& ctx, vlmr::SegmentNode* marker);
void MarkStressedSyllable(vlmr::EngineContext& ctx, vlmr::SegmentNode* vowel);
void SetSegmentContext(vlmr::EngineContext& ctx);
void ApplyAllophoneRules(vlmr::EngineContext& ctx);
// Equal vowels meeting merge; a boundary between two equal N or L goes. True when it changed
// anything.
bool MergeVowelPair(vlmr::EngineContext& ctx);
void PhonemeProsody(vlmr::EngineContext& ctx);
void MarkAfterQ(vlmr::EngineContext& ctx);
void AssignPitch(vlmr::EngineContext& ctx);
void AssignDuration(vlmr::EngineContext& ctx);
// Vowel nuclei of the node's word before it (direction 0) or after it (direction 1).
int32_t CountSyllables(vlmr::EngineContext& ctx, vlmr::SegmentNode* node, int direction);
void MergeGeminate(vlmr::EngineContext& ctx);
void InsertPunctuationPause(vlmr::EngineContext& ctx);
// Moves the current node on; false when the step ends (the unit is done and handed on).
bool AdvanceProsodyNode(vlmr::EngineContext& ctx);
// Applies and passes the Command nodes at the current node up to a Phonetic node or a `C`.
void SkipToPhonetic(vlmr::EngineContext& ctx);

// The Spanish neighbour walks: the next Phonetic node within the span, none beyond a `C`
// command; the previous Phonetic or Segment node within the span.
vlmr::SegmentNode* FindNextPhonetic(vlmr::EngineContext& ctx, vlmr::SegmentNode* node);
vlmr::SegmentNode* FindPrevPhonetic(vlmr::EngineContext& ctx, vlmr::SegmentNode* node);

// The process-wide counter of the minor-break boundaries (its value now).
uint32_t MinorBreakCount();

}  // namespace es

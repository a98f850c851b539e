// Stage 2, the shared word-stage driver: walks the stage-2 span word by word and hands each word
// to the language's PhonetiseWord, keeping one word in hand until the word after it is known, so
// that FinishWord can settle the junction between the two. Also the segment navigation helpers
// of stage 3, the capture and re-application of explicit prosody written by stage 1, the
// phonetic-feature codes, and the user-lexicon hook that every word stage calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pipeline/node_pool.h"

namespace vlmr {

struct EngineContext;
struct LanguageModule;

// ---------------------------------------------------------------------------------------------
// Phonetic feature codes. A language's PhoneticFeatureTable holds planes of 128 bytes, indexed by
// the 7-bit symbol. A feature is named by a 16-bit code: high byte the plane, low byte a bit mask;
// a symbol has the feature when its byte in that plane ANDed with the mask is not 0.

using FeatureCode = uint16_t;

inline constexpr uint16_t FeatureCodeOf(int plane, uint8_t mask) {
  return static_cast<uint16_t>((plane << 8) | mask);
}
inline constexpr int FeaturePlane(FeatureCode code) { return code >> 8; }
inline constexpr uint8_t FeatureMask(FeatureCode code) { return static_cast<uint8_t>(code & 0xFF); }

// Break punctuation (sentence and phrase ends, closing brackets): the same code in every module.
inline constexpr FeatureCode FEATURE_BREAK_PUNCTUATION = 0x0140;

// True when `symbol` has the feature `code` in the language's table. Symbols of 128 and above,
// planes the language does not have and a missing table give false.
bool HasFeature(const LanguageModule& lang, uint8_t symbol, FeatureCode code);
bool HasFeature(const EngineContext& ctx, uint8_t symbol, FeatureCode code);

// ---------------------------------------------------------------------------------------------
// Operations and per-build switches of a language's word stage.

struct WordStageOps {
  // Phonetises the word at the stage-2 cursor's current node (firstMasked) and records it as the
  // current word of the word window. False: the word is malformed, or there is no node.
  bool (*PhonetiseWord)(EngineContext& ctx);
  // Finishes the previous word now that the current one is known; returns the node at which the
  // next word's span starts (everything before it goes on to stage 3).
  SegmentNode* (*FinishWord)(EngineContext& ctx);

  // Per-build limits of the explicit prosody of ApplyProsodyOverrides.
  int32_t pauseDurationMax;  // longest explicit pause in frames: 255 (Spanish 50, German 100)
  int32_t relativeF0Min;     // relative F0 result, in 2 Hz units: 25 (German 50)
  int32_t relativeF0Max;     // 100 (German 200)
  bool blankDefaultF0;       // Spanish build: a pause whose second byte is 0 gets 50 first
  bool trackOlderWord;       // German build: one more previous-word field in the window
};

// The limits of the French and Italian builds.
inline constexpr int32_t PAUSE_DURATION_MAX = 255;
inline constexpr int32_t RELATIVE_F0_MIN = 25;
inline constexpr int32_t RELATIVE_F0_MAX = 100;
// Relative durations are held to this range of frames.
inline constexpr int32_t RELATIVE_DURATION_MIN = 2;
inline constexpr int32_t RELATIVE_DURATION_MAX = 60;

// ---------------------------------------------------------------------------------------------
// Shared word-stage state. It sits at the start of the context's word-stage storage block; a
// language's own word-stage state is a struct whose first member is a WordStageShared.

// Flags of ProsodyOverride::flags.
inline constexpr uint8_t OVERRIDE_DURATION = 0x01;  // a duration is given
inline constexpr uint8_t OVERRIDE_F0 = 0x02;        // an F0 value is given
inline constexpr uint8_t OVERRIDE_RELATIVE = 0x04;  // the values are relative

struct ProsodyOverride {
  SegmentNode* node;  // the captured node
  int32_t duration;   // frames (signed)
  int32_t f0;         // 2 Hz units, like the second byte (signed)
  uint8_t symbol;
  uint8_t flags;
  uint8_t previousFlags;
};

struct WordStageShared {
  // The word window.
  SegmentNode* prevBoundary;   // previous word: boundary node
  SegmentNode* prevLast;       //   and last node
  SegmentNode* olderLast;      // German build: the last node of the word before the previous one
  SegmentNode* curBoundary;    // current word: boundary node (`&` or `%` before it)
  SegmentNode* curFirst;       //   first letter (or phoneme) node
  SegmentNode* curLast;        //   last node
  SegmentNode* lookahead;      // where ScanWordLookahead has got to (NULL: the span's start)
  int32_t lookaheadCount;      // non-word nodes passed since the last word
  int32_t skimCounter;         // words counted in skim mode
  uint8_t liaison;             // the previous word lets a latent consonant sound
  uint8_t schwaState;          // 1 after an open syllable at the end of a word
  uint8_t lastSymbol;          // symbol of the last node before the next word (FinishWord)
  uint8_t emphasis;            // a `~` followed the current word's boundary
  uint8_t deemphasis;          // a backquote followed it
  uint8_t fromUserLexicon;     // the current word was replaced by the user lexicon

  // Explicit prosody captured by stage 3 (cleared by the prosody stage's reset).
  ProsodyOverride override;
};

WordStageShared& SharedWordStage(EngineContext& ctx);

// Clears the explicit-prosody state (called by each language's ResetProsodyStage).
void ResetProsodyOverrides(EngineContext& ctx);

// ---------------------------------------------------------------------------------------------
// The driver and its helpers.

// Word-window overflow guard: ScanWordLookahead hands a word on after this many non-word nodes.
inline constexpr int32_t WORD_LOOKAHEAD_LIMIT = 12;

// One step of stage 2; true when nodes were handed on to stage 3. A word reaches stage 3 only
// when the word after it has been phonetised, when 12 non-word nodes follow it, or when a `C`
// command follows it. A word that the language rejects as malformed is dropped (its boundary
// and the letters after it are freed) so that the words behind it still come through.
bool RunWordStage(EngineContext& ctx);

// The current word becomes the previous word; the look-ahead starts at its last node.
void AdvanceWordWindow(EngineContext& ctx);

// Looks for the start of the next word from the look-ahead node. True when the next word has
// begun (the current node is its first node), when 12 non-word nodes or a `C` command were
// passed (the current node is where the look-ahead stopped); false when more input is needed.
bool ScanWordLookahead(EngineContext& ctx);

// Nearest Phonetic or Segment node before `node` inside the current cursor's span (NULL for a
// NULL node or at the span's start).
SegmentNode* FindPrevPhonetic(EngineContext& ctx, SegmentNode* node);
// Nearest Phonetic node after `node` inside the current cursor's span (NULL at its end).
SegmentNode* FindNextPhonetic(EngineContext& ctx, SegmentNode* node);

// Explicit prosody on the stage-3 cursor's scan node: mode 0 captures the values that stage 1
// wrote into the node before stage 3 computes its own; mode 1 applies them afterwards.
inline constexpr int OVERRIDE_CAPTURE = 0;
inline constexpr int OVERRIDE_APPLY = 1;
void ApplyProsodyOverrides(EngineContext& ctx, int mode);

// ---------------------------------------------------------------------------------------------
// User lexicon. The shell owns the lexicon; the word stages reach it through this process-wide
// hook (NULL: no user lexicon). The hook replaces the key range held in the stage-2 cursor's
// work1 (first node) and work2 (last node) by the user's phonemes and returns true, or returns
// false and changes nothing.

using UserLexiconHook = bool (*)(EngineContext& ctx);
void SetUserLexiconHook(UserLexiconHook hook);
UserLexiconHook GetUserLexiconHook();
// Calls the hook when one is set; false otherwise.
bool CallUserLexicon(EngineContext& ctx);

// Writes the key under which a word of text (Windows-1252) reaches the word stage: each byte
// folded through the language's FoldAccent, a-z in capitals, the apostrophe as `@`, hyphens
// dropped (stage 1 joins hyphenated words). Returns the key length; the key is NUL-terminated
// and cut at capacity - 1 characters. Lexicon entries such as "aujourd'hui" or "peut-être" are
// keyed this way so that they match the words as stage 1 presents them.
size_t MakeWordKey(const LanguageModule& lang, const char* text, char* out, size_t capacity);

}  // namespace vlmr

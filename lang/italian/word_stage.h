// The Italian word stage: each word that stage 1 left becomes stressed Phonetic nodes with a word
// class and an agreement code. A word of letters goes through the user lexicon, the word and stem
// dictionaries, stress placement and the letter-to-sound rules; FinishWord then settles the
// junction with the next word (the trill's transition vowel) once that word is known.
#pragma once

#include <cstdint>

#include "lang/italian/dictionary_format.h"
#include "pipeline/node_pool.h"
#include "pipeline/word_stage.h"

namespace vlmr {
struct EngineContext;
}

namespace it {

// Error codes of a malformed Letter word (diagnostic only: the word is still read).
inline constexpr int ERROR_WORD_NO_BOUNDARY = 27;
inline constexpr int ERROR_WORD_BAD_LETTER = 28;

// Agreement codes of a stem's final vowel.
inline constexpr uint8_t AGREE_NONE = 0;
inline constexpr uint8_t AGREE_O = 1;  // masculine singular
inline constexpr uint8_t AGREE_I = 2;  // masculine plural
inline constexpr uint8_t AGREE_A = 3;  // feminine singular
inline constexpr uint8_t AGREE_E = 4;  // feminine plural

// Word classes named by the word stage itself (the full list is in dictionary.txt).
inline constexpr uint8_t CLASS_ARTICLE = 1;
inline constexpr uint8_t CLASS_PREPOSITION = 7;
inline constexpr uint8_t CLASS_CLITIC = 11;
inline constexpr uint8_t CLASS_CONJUNCTION = 17;
inline constexpr uint8_t CLASS_NOUN_OR_VERB = 44;  // fallback of an unconfirmed noun reading
inline constexpr uint8_t CLASS_ADVERB = 22;        // fallback of an unconfirmed adverb reading

// Letters a word may hold for the stress and dictionary stages.
inline constexpr int kMaxVowels = 12;
// Symbols letter-to-sound may write for one word: three a letter for a 47-letter word, a stress
// digit after each stressed vowel, and room to spare.
inline constexpr int kLetterToSoundCapacity = 200;

// Italian word-stage state, at the start of the context's word-stage storage block, after the
// shared word window (boundary, last node, emphasis, skim counter and the finished-word window).
struct ItalianWordStage {
  vlmr::WordStageShared shared;
  vlmr::SegmentNode* firstLetter;  // first letter node of the word being phonetised
  uint8_t found;                   // a lexicon or dictionary replaced the letters by phonemes
  uint8_t stressPosition;          // stressed vowel from the end (1 the last), 0 none
  uint8_t wordClass;
  uint8_t agreement;
  uint8_t prevClass, prevAgreement;    // the word before
  uint8_t olderClass, olderAgreement;  // the word before that
  uint8_t dictStress, dictClass, dictNibble;  // the dictionary entry found
  int32_t vowelCount;
  vlmr::SegmentNode* vowels[kMaxVowels];  // vowel letter nodes from the end (index 0 the last)
  int32_t outCount;
  uint8_t out[kLetterToSoundCapacity];  // letter-to-sound output of one word
};

ItalianWordStage& WordStageState(vlmr::EngineContext& ctx);

// Operations of the language module.
void ResetWordStage(vlmr::EngineContext& ctx);
bool PhonetiseWord(vlmr::EngineContext& ctx);
vlmr::SegmentNode* FinishWord(vlmr::EngineContext& ctx);
const vlmr::WordStageOps& WordStageTable();

// Inside the word stage.
bool LookUpWord(vlmr::EngineContext& ctx);
inline constexpr int WORD_DICTIONARY = 1;
inline constexpr int STEM_DICTIONARY = 2;
bool LookUpDictionary(vlmr::EngineContext& ctx, int which);
// The same search in any packed dictionary (for tests of the format).
bool LookUpDictionaryIn(vlmr::EngineContext& ctx, const PackedDictionary& dict);
bool GuessWordClass(vlmr::EngineContext& ctx);
void ApplyStressMarks(vlmr::EngineContext& ctx);
// The class history moves on: this word becomes the previous one.
void ShiftClassHistory(vlmr::EngineContext& ctx);

// The grammar of ambiguous words: 16 rows of codes (below 60 the previous word's class, 60-100 the
// class two back plus 60, 101 and 102 tests of a previous class 42), each ended by 0.
inline constexpr int kGrammarRows = 16;
inline constexpr int kGrammarRowSize = 50;
// Row `row` of the WordClassGrammar (NULL outside 0-15).
const uint8_t* WordClassGrammarRow(int row);

// Stress placement.
bool StressFromWordTable(vlmr::EngineContext& ctx, vlmr::SegmentNode* first);
int32_t FindEncliticStress(int count, const uint8_t* letters);
void PlaceStress(vlmr::EngineContext& ctx);
bool StressShortWord(vlmr::EngineContext& ctx);
bool StressByEnding(vlmr::EngineContext& ctx);
void StressDefault(vlmr::EngineContext& ctx);
// The irregular-stress table: the word's row (its stress digits, one a vowel) or NULL.
const char* FindStressWordRow(const char* word, int length);
inline constexpr int kStressWordRows = 679;

// Letter-to-sound and the trill rules.
void RunLetterToSound(vlmr::EngineContext& ctx);
void AdjustTrills(vlmr::EngineContext& ctx);

}  // namespace it

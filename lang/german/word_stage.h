// The German word stage: turns each word left by stage 1 into stressed phonemes. A word goes
// through the user lexicon, or is pre-split at listed compound joints, copied into letter cells,
// looked up whole in the exception lexicon or taken apart into morphemes, read letter by letter
// per morpheme, corrected by the coda rules and stressed by its morpheme classes; the finished
// word then goes through the phoneme post-rules.
#pragma once

#include <cstdint>

#include "lang/german/dictionaries.h"
#include "pipeline/node_pool.h"
#include "pipeline/word_stage.h"

namespace vlmr {
struct EngineContext;
}

namespace de {

// ---------------------------------------------------------------------------------------------
// Letter cells.

// Flags of a cell.
inline constexpr uint8_t CELL_CLASS_MASK = 0x07;    // morpheme class code
inline constexpr uint8_t CELL_CLASS_ENDING = 1;     // inflection ending
inline constexpr uint8_t CELL_CLASS_STEM = 2;       // stem or prefix
inline constexpr uint8_t CELL_CLASS_SUFFIX = 3;     // derivational suffix
inline constexpr uint8_t CELL_CLASS_S_ONSET = 4;    // an S that starts a syllable
inline constexpr uint8_t CELL_MORPHEME_START = 0x08;
inline constexpr uint8_t CELL_FROM_UMLAUT = 0x10;   // the letter came from an umlaut or sharp s
inline constexpr uint8_t CELL_FROM_DICTIONARY = 0x20;
inline constexpr uint8_t CELL_VOWEL = 0x40;
inline constexpr uint8_t CELL_SYLLABLE_START = 0x80;

struct LetterCell {
  uint8_t letter;     // A-Z; `[` `\` `]` Ä Ö Ü, `^` ß (before expansion); 0 for a guard
  uint8_t phoneme;    // German phoneme symbol or 0
  uint8_t flags;
  uint8_t attribute;  // stress level or a dictionary attribute
};

inline constexpr int WORD_CELL_COUNT = 48;

// The word's cells: cell[0] is the guard before the word, the letters stand in cell[1] to
// cell[end - 1] and cell[end] is the blank guard that ends the word.
struct WordCells {
  LetterCell cell[WORD_CELL_COUNT + 2];
  int end;
};
inline constexpr int FIRST_CELL = 1;

// German word-stage state, in the context's word-stage storage block after the shared word
// window (which the stage-2 reset clears). Everything here is set anew at every word, so that
// nothing leaks from one text into the next.
struct GermanWordStage {
  vlmr::WordStageShared shared;
  WordCells cells;
  uint8_t wordAttribute;     // from the exception lexicon (0 none)
  uint8_t stressApplied;     // a dictionary entry applied stress data to this word
  uint8_t stressFromEntry;   // an entry matched (without stress data)
  uint8_t dictionaryParts;   // morpheme starts set by a dictionary
  uint8_t finishedFromUserLexicon;  // the word in hand (to be finished) came from the user lexicon
  uint64_t levelMask;        // cells whose attribute the lexicon or stress data set as a level
  vlmr::SegmentNode* keep;   // while FinishWord runs the post-rules: the node after the word
};

GermanWordStage& GermanState(vlmr::EngineContext& ctx);

// The word-stage operations of the German engine, with the dictionaries they read. A module that
// binds de::PhonetiseWord binds it through one of these (the word stage finds its dictionaries
// behind the operations).
struct GermanWordStageOps {
  vlmr::WordStageOps base;
  const GermanDictionaries* dictionaries;
};
// Pause cap 100, relative F0 50-200, the older-word field; the built-in dictionaries.
const GermanWordStageOps& WordStageOpsTable();
// The dictionaries the context's module binds (the built-in ones when it binds none).
const GermanDictionaries& Dictionaries(vlmr::EngineContext& ctx);

// ---------------------------------------------------------------------------------------------
// Stage 2.

bool PhonetiseWord(vlmr::EngineContext& ctx);
vlmr::SegmentNode* FinishWord(vlmr::EngineContext& ctx);
void PresegmentCompound(vlmr::EngineContext& ctx);
void ApplyStressMarks(vlmr::EngineContext& ctx);
vlmr::SegmentNode* ApplyPhonemePostRules(vlmr::EngineContext& ctx, vlmr::SegmentNode* node);

// Neighbouring Phonetic nodes within the current cursor's span, skipping `[`. NULL at the span's
// ends.
vlmr::SegmentNode* FindNextPhonetic(vlmr::EngineContext& ctx, vlmr::SegmentNode* node);
vlmr::SegmentNode* FindPrevPhonetic(vlmr::EngineContext& ctx, vlmr::SegmentNode* node);

// ---------------------------------------------------------------------------------------------
// Letters to phonemes.

vlmr::SegmentNode* WordToPhonemes(vlmr::EngineContext& ctx);
void ApplyLetterRules(vlmr::EngineContext& ctx);
bool IsLongVowel(uint8_t letter, uint8_t next, const LetterCell* nextCell, const LetterCell* afterCell);
void ApplyCodaRules(vlmr::EngineContext& ctx);
void AssignWordStress(vlmr::EngineContext& ctx);

// ---------------------------------------------------------------------------------------------
// Dictionaries and morphology, on cell numbers (0: no cell).

// Looks cells [start, end) up in the exception lexicon; on a hit writes the phonemes into them
// and returns the new end, else 0. A hit that would need more than 48 cells is not taken.
int LookupExceptionWord(vlmr::EngineContext& ctx, int start, int end);
int LookupMorphDict(vlmr::EngineContext& ctx, int cls, int start, int end);
inline constexpr int SEARCH_FORWARD = 0;
inline constexpr int SEARCH_BACKWARD = 1;
int MatchMorpheme(vlmr::EngineContext& ctx, int cls, int direction, int start, int end);
bool DecomposeWord(vlmr::EngineContext& ctx);
void DivideSyllables(vlmr::EngineContext& ctx, int start, int end);
// Runs a condition program for the match [start, end) of a class-`cls` entry. -1: malformed.
struct MorphMatchData {
  const uint8_t* phonemes;  // the entry's phoneme field (a nested group may replace it)
  int phonemeCount;
};
int RunMorphCondition(vlmr::EngineContext& ctx, const MorphDictionary& dict, int cls, const uint8_t* code,
                      int length, int start, int end, MorphMatchData& data);
// The same with the entry's stress class (read by the context checks of class 5) and the vowel
// number the program set (-1: none).
int RunMorphConditionFull(vlmr::EngineContext& ctx, const MorphDictionary& dict, int cls, const uint8_t* code,
                          int length, int start, int end, uint8_t stressClass, MorphMatchData& data,
                          int* vowelNumber);

// Copies letters into the cells as WordToPhonemes does (for tests of the morphology): cell 1
// starts a morpheme, `@` marks the next cell as a morpheme start, umlauts and ß take two cells.
void LoadWordCells(vlmr::EngineContext& ctx, const char* letters);

}  // namespace de

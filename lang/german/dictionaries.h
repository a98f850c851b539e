// The German word stage's dictionaries: the exception lexicon of whole words and stems, the five
// morpheme dictionaries (onsets, codas, inflection endings, prefixes and stems, derivational
// suffixes) with their condition programs, and the compound lists that pre-split words. The
// tables are constant data, generated at build time from the readable sources lang/german/*.txt;
// the tests build their own small sets of the same shape.
#pragma once

#include <cstddef>
#include <cstdint>

namespace de {

// ---------------------------------------------------------------------------------------------
// Exception lexicon. Entries are sorted by word (letters A-Z and `[` `\` `]` `^` for the umlauts
// and the sharp s, as the word cells hold them).

struct ExceptionEntry {
  const char* word;
  // German phoneme symbols with `[` morpheme boundaries and stress digits 0-4 after vowels;
  // NULL or empty for an entry that gives only a word attribute.
  const char* phonemes;
  uint8_t attribute;  // word attribute (word class) of an attribute-only entry
};

struct ExceptionLexicon {
  const ExceptionEntry* entries;
  size_t count;
};

// ---------------------------------------------------------------------------------------------
// Morpheme dictionaries.

// Classes of the morpheme dictionaries (classes 0 and 1 are the exception lexicon: the whole word
// and a stem; 7 has none).
inline constexpr int MORPH_WHOLE_WORD = 0;
inline constexpr int MORPH_STEM_WORD = 1;
inline constexpr int MORPH_ONSET = 2;
inline constexpr int MORPH_CODA = 3;
inline constexpr int MORPH_ENDING = 4;
inline constexpr int MORPH_PREFIX_STEM = 5;
inline constexpr int MORPH_SUFFIX = 6;
inline constexpr int MORPH_EXACT = 0x80;  // class bit: a plain existence test of the exact span

struct MorphEntry {
  const char* key;          // plain letters
  const uint8_t* phonemes;  // one German symbol per key letter (0: none), or NULL
  uint8_t attribute;        // stress class of the morpheme (bits 5-7)
  const uint8_t* condition; // condition program (NULL: none, it holds)
  uint8_t conditionLength;
  // Stress data: pairs of (cell offset, level 1-4); applied once per word.
  const uint8_t* stress;
  uint8_t stressLength;  // bytes
};

struct ConditionProgram {
  const uint8_t* code;
  uint8_t length;
};

struct MorphDictionary {
  const MorphEntry* entries;
  uint16_t count;
  uint8_t longestKey;
  uint8_t shortestKey;
  const uint16_t* forward;   // entry numbers sorted by key from the first letter (NULL: none)
  const uint16_t* backward;  // entry numbers sorted by key from the last letter (NULL: none)
  const ConditionProgram* programs;  // shared condition programs
  uint8_t programCount;
};

// ---------------------------------------------------------------------------------------------
// Compound lists: sorted arrays of letter strings.

struct StringList {
  const char* const* items;
  size_t count;
};

struct CompoundSplitLists {
  StringList gPrefixes;        // prefixes ending in G, written forwards in full (ANG, EING ...)
  StringList vowelStems[4];    // A, I, O, U: stems written reversed without their final vowel
  StringList stContinuations;  // letters after ST
  StringList spContinuations;  // letters after SP
};

// ---------------------------------------------------------------------------------------------
// One set of dictionaries, as the word stage reads them.

struct GermanDictionaries {
  ExceptionLexicon lexicon;
  const MorphDictionary* morph[8];  // by class; 0, 1 and 7 NULL
  CompoundSplitLists compounds;
};

// The module's own dictionaries (generated from lang/german/*.txt).
const GermanDictionaries& BuiltInDictionaries();

// ---------------------------------------------------------------------------------------------
// MorphCondition opcodes.
inline constexpr uint8_t COND_CTX_END_DIVISION = 0x01;
inline constexpr uint8_t COND_CTX_START_DIVISION = 0x02;
inline constexpr uint8_t COND_CTX_SYLLABLE_AFTER = 0x04;
inline constexpr uint8_t COND_CTX_SYLLABLE_BEFORE = 0x08;
inline constexpr uint8_t COND_CTX_ONSET_AFTER = 0x10;
inline constexpr uint8_t COND_CTX_CODA_BEFORE = 0x20;
inline constexpr uint8_t COND_PATTERN = 0x40;    // + length - 1, 0x08 before, 0x10 inverted
inline constexpr uint8_t COND_FLAG = 0x60;       // + code, 0x08 before, 0x10 inverted
inline constexpr uint8_t COND_INVERT = 0x10;
inline constexpr uint8_t COND_BEFORE = 0x08;
inline constexpr uint8_t COND_SHARED = 0x80;     // + program number
inline constexpr uint8_t COND_ENDING_VOWEL = 0xC0;
inline constexpr uint8_t COND_VOWEL_NUMBER = 0xE0;  // + number 0-7
inline constexpr uint8_t COND_NESTED = 0xE8;        // + 2: shared program, + 1: phoneme field
inline constexpr uint8_t COND_NOT = 0xEC;
inline constexpr uint8_t COND_NOT_ALT = 0xED;
inline constexpr uint8_t COND_ALL = 0xEE;  // group: stops at the first failure
inline constexpr uint8_t COND_ANY = 0xEF;  // group: stops at the first success

}  // namespace de

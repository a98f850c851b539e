// The German phonetic alphabet: one 7-bit symbol per phoneme, the feature bits of every symbol,
// the folding of Latin-1 letters into the engine's 7-bit letters (umlauts and sharp s become one
// substitute character each) and back, and the conversions between the phoneme symbols and the
// speech API's IPA text.
#pragma once

#include <array>
#include <cstdint>

#include "lang/common/fill_examples.h"

namespace de {

// The examples dialog is filled by the shared filler from the German rows.
using ExampleLists = common::ExampleLists;
using ExampleList = common::ExampleList;
using ExampleTable = common::ExampleTable;

// ---------------------------------------------------------------------------------------------
// Phonetic feature table: six planes of 128 bytes, indexed by the 7-bit symbol. A feature is
// named by a 16-bit code, plane in the high byte and bit mask in the low byte.

inline constexpr int kFeaturePlanes = 6;
extern const std::array<uint8_t, kFeaturePlanes * 128> PhoneticFeatureTable;

enum FeatureCode : uint16_t {
  FEA_VOWEL = 0x0001,
  FEA_SONORANT = 0x0002,
  FEA_VOICED = 0x0004,
  FEA_BOUNDARY = 0x0008,  // word or morpheme boundary
  FEA_NASAL = 0x0010,
  FEA_STOP = 0x0020,
  FEA_FRICATIVE = 0x0040,
  FEA_PHONEME = 0x0080,
  FEA_CLAUSE_END = 0x0101,
  FEA_STRESS_DIGIT = 0x0102,
  FEA_PRIMARY_STRESS = 0x0104,
  FEA_AFFRICATE = 0x0108,
  FEA_SCHWA = 0x0110,
  FEA_CONSONANT = 0x0120,
  FEA_PUNCTUATION = 0x0140,
  FEA_BREAK_PUNCTUATION = 0x0180,
  FEA_CLOSURE = 0x0201,
  FEA_VOWEL_NUCLEUS = 0x0202,
  FEA_ALVEOLAR = 0x0204,
  FEA_RHOTIC = 0x0208,
  FEA_LABIAL = 0x0210,
  FEA_FRONT_VOWEL = 0x0220,
  FEA_LATERAL = 0x0240,
  FEA_VELAR = 0x0280,
  FEA_LIQUID = 0x0301,
  FEA_PAUSE_OR_GLOTTAL = 0x0302,
  FEA_PALATAL = 0x0304,
  FEA_PALATAL_GLIDE = 0x0308,
  FEA_DIPHTHONG = 0x0310,
  FEA_ROUNDED = 0x0320,
  FEA_FRONT_GLIDE = 0x0340,
  FEA_LAX_VOWEL = 0x0380,
  FEA_HIGH_VOWEL = 0x0401,
  FEA_OPEN_VOWEL = 0x0402,
  FEA_BACK_ROUNDED = 0x0404,
  FEA_BREAK = 0x0408,
  FEA_ASPIRATE = 0x0420,
  FEA_REDUCED = 0x0440,
  FEA_VOICELESS_STOP_ONSET = 0x0480,
  FEA_PROSODY_CLASS_1 = 0x0501,
  FEA_PROSODY_CLASS_2 = 0x0502,
  FEA_PROSODY_CLASS_3 = 0x0504,
  FEA_PROSODY_CLASS_4 = 0x0508,
  FEA_PROSODY_CLASS_5 = 0x0510,
  FEA_PROSODY_CLASS_6 = 0x0520,
  FEA_PROSODY_CLASS_7 = 0x0540,
  FEA_MORPHEME_BOUNDARY = 0x0580,
};

// True when `symbol` has the feature `code`. Symbols of 128 and above have no feature.
inline bool HasSymbolFeature(uint8_t symbol, uint16_t code) {
  const unsigned plane = code >> 8;
  if (symbol >= 128 || plane >= static_cast<unsigned>(kFeaturePlanes)) return false;
  return (PhoneticFeatureTable[plane * 128 + symbol] & (code & 0xFF)) != 0;
}

// Symbols that survive the end of a stage-1 step, by 7-bit code: bit 0 as a Letter node, bit 1
// as a Phonetic node.
inline constexpr uint8_t PRONOUNCEABLE_LETTER = 0x01;
inline constexpr uint8_t PRONOUNCEABLE_PHONETIC = 0x02;
extern const std::array<uint8_t, 128> PronounceableSymbols;

// ---------------------------------------------------------------------------------------------
// Letter folding. The umlauts and the sharp s have one internal letter each: `[` Ä, `\` Ö,
// `]` Ü, `~` ß. Upper and lower case fold alike.

// Folds one Latin-1 text byte. Returns the first 7-bit character to emit (0: drop the byte) and
// leaves the second one (0: none) in *c.
uint8_t FoldAccent(uint8_t* c);

// Display form of one character of a stored lexicon key: `current` points into the key,
// `previous` at the key character before it. Returns the Latin-1 character to show.
uint8_t UnfoldAccent(const uint8_t* current, const uint8_t* previous);

// ---------------------------------------------------------------------------------------------
// IPA conversions.

// Output of the phonetic conversions (the shell passes its task buffer through this).
class PhoneticSink {
 public:
  virtual void AppendByte(uint8_t b) = 0;
  // A UTF-16 string stored high byte first, up to its zero unit, appended as 16-bit units in
  // host byte order. NULL appends nothing.
  virtual void AppendBigEndianWide(const uint8_t* p) = 0;

 protected:
  ~PhoneticSink() = default;
};

// IPA form of each 7-bit symbol: a UTF-16 string stored high byte first and ended by a zero
// unit, or NULL for a symbol that has none.
extern const std::array<const uint8_t*, 128> IpaTable;

// Reads the IPA code point at text[pos] (and the one after it when the two make one sound),
// appends the German symbols for it and advances pos past what it consumed; ɐ after a consonant
// reads as a schwa and the vocalic r, the form the engine writes as ɐ. A stress mark is held
// in `heldStress` ('1', '2'; 0 none) and written after the next vowel; the caller starts each
// text with 0.
void IpaToPhonemes(const char16_t* text, uint32_t length, uint32_t& pos, PhoneticSink& out,
                   uint32_t& heldStress);

// Appends the IPA form of the symbol at symbols[pos] (with a stress digit that follows it) and
// advances pos past what it took; a schwa followed by the vocalic r is written as the one sound
// ɐ. A position at or past `length` appends nothing.
void PhonemeToIpa(PhoneticSink& out, uint32_t& pos, const uint8_t* symbols, uint32_t length);

// ---------------------------------------------------------------------------------------------
// Examples dialog.

inline constexpr int kExamplesVowelList = 1051;
inline constexpr int kExamplesConsonantList = 1048;
inline constexpr int kExamplesOtherList = 1049;
inline constexpr int kExamplesFirstLetterList = 1060;  // 1060-1066: ä Ä ö Ö ü Ü ß

// The German rows of the examples dialog.
extern const ExampleTable GermanExamples;

// Fills the lists of the examples dialog with the German rows; returns 0.
int FillExamples(ExampleLists& dialog);

}  // namespace de

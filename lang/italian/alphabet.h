// The Italian phonetic alphabet: one 7-bit symbol per phoneme, the feature bits of every symbol,
// the accent folding of Latin-1 letters into a base letter and the grave mark (and back), and the
// conversions between the phoneme symbols and the speech API's IPA text.
#pragma once

#include <array>
#include <cstdint>

namespace it {

// ---------------------------------------------------------------------------------------------
// Phonetic feature table: five planes of 128 bytes, indexed by the 7-bit symbol. A feature is
// named by a 16-bit code, plane in the high byte and bit mask in the low byte.

inline constexpr int kFeaturePlanes = 5;
extern const std::array<uint8_t, kFeaturePlanes * 128> PhoneticFeatureTable;

// Feature codes the Italian stages name.
enum FeatureCode : uint16_t {
  FEA_VOWEL = 0x0001,
  FEA_SONORANT = 0x0002,
  FEA_VOICED = 0x0004,
  FEA_BOUNDARY = 0x0008,
  FEA_NASAL = 0x0010,
  FEA_STOP = 0x0020,
  FEA_FRICATIVE = 0x0040,
  FEA_PHONEME = 0x0080,
  FEA_AFFRICATE_ONSET = 0x0108,
  FEA_TRANSITION_VOWEL = 0x0110,
  FEA_CONSONANT = 0x0120,
  FEA_BREAK_PUNCTUATION = 0x0140,
  FEA_CLOSURE = 0x0201,
  FEA_VOWEL_LETTER = 0x0202,
  FEA_ALVEOLAR = 0x0204,
  FEA_LABIAL = 0x0210,
  FEA_FRONT = 0x0220,
  FEA_LATERAL = 0x0240,
  FEA_VELAR = 0x0280,
  FEA_LIQUID_OR_GLIDE = 0x0301,
  FEA_BLANK_OR_WEAK = 0x0302,
  FEA_PALATAL = 0x0304,
  FEA_ROUNDED = 0x0320,
  FEA_JOINED_BOUNDARY = 0x0340,
  FEA_HIGH_VOWEL_OR_GLIDE = 0x0401,
  FEA_BACK_ROUNDED = 0x0404,
  FEA_BREAK_SYMBOL = 0x0408,
  FEA_VOWEL_OR_GLIDE = 0x0410,
  FEA_ASPIRATE = 0x0420,
};

// True when `symbol` has the feature `code`. Symbols of 128 and above have no feature.
inline bool HasFeature(uint8_t symbol, uint16_t code) {
  const unsigned plane = code >> 8;
  if (symbol >= 128 || plane >= static_cast<unsigned>(kFeaturePlanes)) return false;
  return (PhoneticFeatureTable[plane * 128 + symbol] & (code & 0xFF)) != 0;
}

// The grave mark that follows an accented vowel in text and in Letter words.
inline constexpr uint8_t kGraveMark = '`';

// Symbols that survive the end of a stage-1 step, by 7-bit code: bit 0 as a Letter node, bit 1
// as a Phonetic node.
inline constexpr uint8_t PRONOUNCEABLE_LETTER = 0x01;
inline constexpr uint8_t PRONOUNCEABLE_PHONETIC = 0x02;
extern const std::array<uint8_t, 128> PronounceableSymbols;

// ---------------------------------------------------------------------------------------------
// Accent folding.

// 7-bit characters that text may carry into the pipeline (non-zero entries).
extern const std::array<uint8_t, 128> ValidAsciiTable;

// Two rows of 32 entries by Latin-1 code minus 192 (capitals) or minus 224 (small letters): the
// base letter (0: the character is dropped) and the character stored after it (0: none).
extern const std::array<uint8_t, 32> FoldBaseRow;
extern const std::array<uint8_t, 32> FoldSecondRow;

// Folds one Latin-1 text byte. Returns the first 7-bit character to emit (0: drop the byte) and
// leaves the second one (0: none) in *c.
uint8_t FoldAccent(uint8_t* c);

// Display form of key[0] of a stored lexicon key (the key ends with a zero byte): the accented
// capital for a vowel followed by the grave mark, nothing for the mark itself. `previous` is not
// used.
uint8_t UnfoldAccent(const uint8_t* key, const uint8_t* previous);

// ---------------------------------------------------------------------------------------------
// IPA conversions.

// Byte output of the phonetic conversions (the shell passes its task buffer through this).
class PhoneticSink {
 public:
  virtual void AppendByte(uint8_t b) = 0;

 protected:
  ~PhoneticSink() = default;
};

// IPA form of each symbol 32 to 127 (index symbol - 32): big-endian UTF-16 code units ended by a
// zero unit; symbols with no IPA form hold the empty string.
inline constexpr int kIpaFirstSymbol = 32;
inline constexpr int kIpaSymbolCount = 96;
extern const std::array<const uint8_t*, kIpaSymbolCount> IpaStringTable;

// Reads the IPA code point at text[pos] (pos < length), appends the Italian symbols for it and
// advances pos by one. `pendingStress` holds a stress digit ('1', '2'; 0 none) between calls; it
// is written after the next vowel. The caller starts each text with 0.
void IpaToPhonemes(const char16_t* text, uint32_t length, uint32_t& pos, PhoneticSink& out,
                   uint32_t& pendingStress);

// Appends the IPA form of the symbols at symbols[pos] as UTF-16 units in host byte order (no
// terminator) and advances pos past what it read: one symbol, a vowel with its stress digit,
// `t s`, `q Z`, or a run of r and R. The stress mark is written before the stressed syllable's
// onset. A position at or past `length` appends nothing.
void PhonemeToIpa(PhoneticSink& out, uint32_t& pos, const uint8_t* symbols, uint32_t length);

// ---------------------------------------------------------------------------------------------
// Examples dialog.

inline constexpr int kExamplesVowelList = 1051;
inline constexpr int kExamplesConsonantList = 1048;
inline constexpr int kExamplesFirstLetterList = 1060;  // 1060-1065, one accented letter each
inline constexpr int kExamplesLetterListCount = 6;

// The dialog side of FillExamples: inserts `text` (Windows-1252) at `index` of list `listId`.
class ExampleLists {
 public:
  virtual void InsertString(int listId, int index, const char* text) = 0;

 protected:
  ~ExampleLists() = default;
};

// Fills the lists of the examples dialog (each string inserted at index 0); returns 0.
int FillExamples(ExampleLists& dialog);

}  // namespace it

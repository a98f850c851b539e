// The French phonetic alphabet: one 7-bit symbol per phoneme, the feature bits of every symbol,
// the accent folding of Latin-1 letters into a base letter and an accent digit (and back), and
// the conversions between the phoneme symbols and the speech API's IPA text.
#pragma once

#include <array>
#include <cstdint>

namespace fr {

// ---------------------------------------------------------------------------------------------
// Phonetic feature table: five planes of 128 bytes, indexed by the 7-bit symbol. A feature is
// named by a 16-bit code, plane in the high byte and bit mask in the low byte.

inline constexpr int kFeaturePlanes = 5;
extern const std::array<uint8_t, kFeaturePlanes * 128> PhoneticFeatureTable;

// Feature codes the French stages share (plane 0 holds the basic classes).
enum FeatureCode : uint16_t {
  FEA_PHONEME = 0x0080,
  FEA_FRICATIVE = 0x0040,
  FEA_STOP = 0x0020,
  FEA_NASAL = 0x0010,
  FEA_BOUNDARY = 0x0008,
  FEA_VOICED = 0x0004,
  FEA_SONORANT = 0x0002,
  FEA_VOWEL = 0x0001,
  FEA_PAUSE = 0x0101,              // plane 1: pause punctuation
  FEA_MARK = 0x0102,               // plane 1: the stress marks `:` and `"`
  FEA_BREAK_PUNCTUATION = 0x0140,  // plane 1: sentence and phrase ends, closing brackets
  FEA_CONSONANT = 0x0201,          // plane 2: consonant (letters and phonemes)
  FEA_VOWEL_OR_GLIDE = 0x0202,     // plane 2: vowel letter or vowel phoneme
};

// True when `symbol` has the feature `code`. Symbols of 128 and above have no feature.
inline bool HasFeature(uint8_t symbol, uint16_t code) {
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
// Accent folding.

// Folds one Windows-1252 text byte. Returns the first 7-bit character to emit (0: drop the byte) and
// leaves the second one (0: none) in *c.
uint8_t FoldAccent(uint8_t* c);

// Display form of one character of a stored lexicon key: `current` points into the key (which
// ends with a zero byte), `previous` at the key character before it (a blank before the first).
// Returns the Latin-1 character to show, or 0 to show nothing.
uint8_t UnfoldAccent(const uint8_t* current, const uint8_t* previous);

// ---------------------------------------------------------------------------------------------
// IPA conversions.

// Byte output of the phonetic conversions (the shell passes its task buffer through this).
class PhoneticSink {
 public:
  virtual void AppendByte(uint8_t b) = 0;

 protected:
  ~PhoneticSink() = default;
};

// IPA form of each symbol 32 to 126 (index symbol - 32): big-endian UTF-16 code units ended by a
// zero unit; symbols with no IPA form hold the empty string.
inline constexpr int kIpaFirstSymbol = 32;
inline constexpr int kIpaSymbolCount = 95;
extern const std::array<const uint8_t*, kIpaSymbolCount> IpaStringTable;

// Reads the IPA code point at text[pos] (pos < length), appends the French symbols for it and
// advances pos by one, or by two when a combining tilde was taken with it. `pendingStress` holds
// a stress digit ('1', '2'; 0 none) between calls; the caller starts each text with 0.
void IpaToPhonemes(const char16_t* text, uint32_t length, uint32_t& pos, PhoneticSink& out,
                   uint32_t& pendingStress);

// Appends the IPA form of the symbol at symbols[pos] as UTF-16 units in host byte order (no
// terminator) and advances pos by one. `length` is the caller's loop bound: a position at or
// past it appends nothing.
void PhonemeToIpa(PhoneticSink& out, uint32_t& pos, const uint8_t* symbols, uint32_t length);

// The same with another language's string table (same layout as IpaStringTable).
void PhonemeToIpaWithTable(const uint8_t* const* table, PhoneticSink& out, uint32_t& pos,
                           const uint8_t* symbols, uint32_t length);

// ---------------------------------------------------------------------------------------------
// Examples dialog.

// The list boxes of the examples dialog.
inline constexpr int kExamplesVowelList = 1051;
inline constexpr int kExamplesConsonantList = 1048;
inline constexpr int kExamplesOtherList = 1049;
inline constexpr int kExamplesFirstLetterList = 1060;  // 1060-1069, one accented letter each

// The dialog side of FillExamples: inserts `text` (Windows-1252) at `index` of list `listId`.
class ExampleLists {
 public:
  virtual void InsertString(int listId, int index, const char* text) = 0;

 protected:
  ~ExampleLists() = default;
};

// Fills the lists of the examples dialog; returns 0.
int FillExamples(ExampleLists& dialog);

}  // namespace fr

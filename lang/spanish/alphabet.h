// The Spanish phonetic alphabet: 44 one-character phoneme symbols (five vowels, fourteen
// diphthongs, twenty-four consonants and the pause), their numbers and feature bits, the accent
// folding of Latin-1 letters into an accent mark followed by the base letter (and back), and the
// conversions between the phoneme symbols and the speech API's IPA text.
#pragma once

#include <array>
#include <cstdint>

namespace es {

// ---------------------------------------------------------------------------------------------
// Phoneme numbers: diphthongs 0-13, vowels 14-18, sonorants 19-22, stops and affricates 23-31,
// fricatives, approximants and nasals 32-42, the pause 43. Indexed by the 7-bit code; every code
// that is no phoneme symbol holds kNoPhoneme.

inline constexpr uint8_t kNoPhoneme = 0xFF;
inline constexpr int kPhonemeCount = 44;
extern const std::array<uint8_t, 128> PhonemeIndexMap;

// The number of a symbol, or kNoPhoneme (also for codes of 128 and above).
inline uint8_t PhonemeIndex(uint8_t symbol) {
  return symbol < 128 ? PhonemeIndexMap[symbol] : kNoPhoneme;
}

// ---------------------------------------------------------------------------------------------
// Phonetic feature table: four planes of 128 bytes, indexed by the 7-bit symbol. A feature is
// named by a 16-bit code, plane in the high byte and bit mask in the low byte.

inline constexpr int kFeaturePlanes = 4;
extern const std::array<uint8_t, kFeaturePlanes * 128> PhoneticFeatureTable;

enum FeatureCode : uint16_t {
  FEA_VOWEL = 0x0001,
  FEA_SONORANT = 0x0002,
  FEA_VOICED = 0x0004,
  FEA_BOUNDARY = 0x0008,
  FEA_NASAL = 0x0010,
  FEA_STOP = 0x0020,
  FEA_FRICATIVE = 0x0040,
  FEA_PHONEME = 0x0080,
  FEA_PHRASE_MARK = 0x0101,
  FEA_HIGH_ONSET = 0x0102,
  FEA_ROUNDED_ENDING = 0x0104,
  FEA_AFFRICATE = 0x0108,
  FEA_DENTAL = 0x0110,
  FEA_CONSONANT = 0x0120,
  FEA_PUNCTUATION = 0x0140,
  FEA_PUNCTUATION_HIGH = 0x0180,
  FEA_CLOSURE = 0x0201,
  FEA_VOWEL_NUCLEUS = 0x0202,
  FEA_ALVEOLAR = 0x0204,
  FEA_FALLING_DIPHTHONG = 0x0208,
  FEA_LABIAL = 0x0210,
  FEA_FRONT = 0x0220,
  FEA_LATERAL = 0x0240,
  FEA_VELAR = 0x0280,
  FEA_LIQUID_OR_PALATAL_APPROXIMANT = 0x0301,
  FEA_PAUSE = 0x0302,
  FEA_PALATAL = 0x0304,
  FEA_PALATAL_GLIDE = 0x0308,
  FEA_DIPHTHONG = 0x0310,
  FEA_ROUNDED = 0x0320,
  FEA_FRONT_GLIDE_ENDING = 0x0340,
  FEA_BREAK = 0x0380,
};

// True when `symbol` has the feature `code`. Symbols of 128 and above and planes above 3 have no
// feature.
inline bool HasFeature(uint8_t symbol, uint16_t code) {
  const unsigned plane = code >> 8;
  if (symbol >= 128 || plane >= static_cast<unsigned>(kFeaturePlanes)) return false;
  return (PhoneticFeatureTable[plane * 128 + symbol] & (code & 0xFF)) != 0;
}

// ---------------------------------------------------------------------------------------------
// Accent folding. An accented letter reaches the stages as an accent mark and its base letter:
// the acute `'` (also for the grave on A, I, O, U), `~` for the tilde of N, the grave sign for the
// diaeresis of U.

inline constexpr uint8_t kAcute = '\'';
inline constexpr uint8_t kTilde = '~';
inline constexpr uint8_t kGraveSign = '`';

// 7-bit codes that text may carry into the pipeline (non-zero entries): 32 to 126 and the control
// codes 9, 10, 13, 18, 19, 27 and 30.
extern const std::array<uint8_t, 128> ValidAsciiTable;

// One row per low five bits of a Latin-1 letter (0xC0-0xDF and 0xE0-0xFF alike): the character
// returned first (0: the character is dropped) and the one stored after it (0: none).
struct FoldRow {
  uint8_t first;
  uint8_t second;
};
extern const std::array<FoldRow, 32> FoldTable;

// Folds one Latin-1 text byte: returns the first 7-bit character to emit (0: drop the byte) and
// leaves the second one (0: none) in *c.
uint8_t FoldAccent(uint8_t* c);

// Display form of the stored key character at `current`, given the key character before it at
// `previous` (a blank before the first; NULL is taken as a blank): an accent mark shows nothing,
// the letter after it shows as the accented capital. 0 means show nothing.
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
// zero unit; codes with no IPA form hold the empty string. Read by the French PhonemeToIpa.
inline constexpr int kIpaFirstSymbol = 32;
inline constexpr int kIpaSymbolCount = 95;
extern const std::array<const uint8_t*, kIpaSymbolCount> IpaStringTable;

// Writes the IPA of the phoneme symbols at symbols[pos] (host-order UTF-16 code units, two bytes
// each) and advances pos past what it read, at least one symbol. A stressed syllable gets its
// mark (U+02C8 primary, U+02CC secondary) before its onset, and the stress digit after the vowel
// writes nothing; a run of r symbols is one sound: the trill r or the tap U+027E; the palatals
// y, Y and l are written U+029D, U+025F U+029D and U+028E. Every other symbol writes its
// `IpaStringTable` string.
void PhonemeToIpa(PhoneticSink& out, uint32_t& pos, const uint8_t* symbols, uint32_t length);

// Reads the IPA code point at text[pos], appends the Spanish symbols for it and advances pos by
// one, or by two when the next code point was taken with it. A position at or past `length`
// appends nothing and still advances. `stress` is the shell's per-text state word (0 at the
// text's start): a stress mark (U+02C8, U+02CC) is kept there until the next vowel, which gets
// the digit after it.
void IpaToPhonemes(const char16_t* text, uint32_t length, uint32_t& pos, PhoneticSink& out,
                   uint32_t& stress);

}  // namespace es

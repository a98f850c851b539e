// The Spanish consonant-vowel transition table: for a vowel A E I O U between two consonants, a
// bit-packed row per consonant pair gives F1-F4 at the vowel's edges, four key values per formant
// (through a shared shape entry) and the course of B1-B3. This header holds the format and the
// readers; the data is generated at build time from cv_model.txt.
#pragma once

#include <cstdint>

namespace es {

// Consonant classes, in class order; the blank (the pause) is the last one.
inline constexpr char kCvClassSymbols[] = "BCDFGKLMNPRSTXYbdgnry~ ";
inline constexpr int kCvClassCount = 23;
static_assert(sizeof kCvClassSymbols - 1 == kCvClassCount);
inline constexpr uint8_t kCvNoClass = 0xFF;

inline constexpr char CvVowels[] = "AEIOU";
inline constexpr int kCvVowelCount = 5;

// Sizes of the format.
inline constexpr int kCvPairMapBytes = 67;  // 23 x 23 bits, most significant bit first
inline constexpr int kCvHeaderBytes = 10;
inline constexpr int kCvRowTailBytes = 15;  // start F1-F4, end F1-F4, six bytes of fields, alternative
inline constexpr int kCvShapeEntryBytes = 6;
inline constexpr int kCvFieldCount = 9;
inline constexpr int kCvFieldWidths[kCvFieldCount] = {6, 6, 6, 5, 5, 5, 5, 5, 5};
inline constexpr int kCvFormants = 4;

// Header bytes.
inline constexpr int kCvHeaderShapeBytes = 0;     // e: leading row bytes holding the shape numbers
inline constexpr int kCvHeaderAlternatives = 8;   // number of alternative entries
inline constexpr int kCvHeaderEntrySymbols = 9;   // k: symbols per alternative entry

// One vowel's table.
struct CvVowelTable {
  const uint8_t* pairMap;       // kCvPairMapBytes
  const uint8_t* header;        // kCvHeaderBytes
  const uint8_t* rows;          // rowCount rows of e + kCvRowTailBytes
  int32_t rowCount;
  const uint8_t* alternatives;  // header[8] entries of header[9] + 1 bytes: flag, symbols
  const uint8_t* shapes[kCvFormants];  // per formant, its shape count of kCvShapeEntryBytes
};

// The five tables, indexed by CvVowelIndex.
extern const CvVowelTable CvTransitionTable[kCvVowelCount];

// Class of a symbol (the codes from the blank to `~`), or kCvNoClass.
constexpr uint8_t CvConsonantClass(uint8_t symbol) {
  if (symbol < ' ' || symbol > '~') return kCvNoClass;
  for (int c = 0; c < kCvClassCount; ++c) {
    if (static_cast<uint8_t>(kCvClassSymbols[c]) == symbol) return static_cast<uint8_t>(c);
  }
  return kCvNoClass;
}

// Position of a symbol in "AEIOU", or -1.
constexpr int CvVowelIndex(uint8_t symbol) {
  for (int v = 0; v < kCvVowelCount; ++v) {
    if (static_cast<uint8_t>(CvVowels[v]) == symbol) return v;
  }
  return -1;
}

// Bit width of a shape count's numbers: the smallest w of at least 1 with 2^w at least the count.
constexpr int CvShapeWidth(int count) {
  int w = 1;
  while (w < 31 && (1 << w) < count) ++w;
  return w;
}

// The set bits in the first `bytes` bytes (at most 67) of a vowel's pair map; 0 for no vowel.
int CountRowBits(int vowel, int bytes);

// The row of a vowel between consonant classes (next, previous), or -1 when the pair has none.
int CvPairRow(int nextClass, int previousClass, int vowel);

// Number of shapes of a formant (0-3) in a vowel's header.
int CvShapeCount(int vowel, int formant);

// A row as it unpacks.
struct CvRow {
  int32_t shape[kCvFormants];
  uint8_t start[kCvFormants];  // track bytes
  uint8_t end[kCvFormants];
  uint8_t fields[kCvFieldCount];
  uint8_t alternative;  // 0: none; a: entry a - 1, row 418 + a - 1
};

// A shape entry: four key values (track bytes) and their times in percent of the vowel.
struct CvShape {
  uint8_t keys[4];
  int32_t times[4];
};

// An alternative entry.
struct CvAlternative {
  uint8_t flag;    // bit 0: compare the symbol after the next consonant (else the one before the previous)
  uint8_t symbol;  // the first of its k symbols
  const uint8_t* symbols;
  int count;
};

// Readers; false when the vowel, row, formant or shape number is out of the table.
bool UnpackCvRow(int vowel, int row, CvRow& out);
bool ReadCvShape(int vowel, int formant, int shape, CvShape& out);
bool ReadCvAlternative(int vowel, int index, CvAlternative& out);
int CvRowCount(int vowel);

// The symbols around a vowel that choose its row.
struct CvNeighbours {
  uint8_t beforePrevious;  // the segment before the previous one (0: none)
  uint8_t previous;
  uint8_t next;
  uint8_t afterNext;  // the segment after the next one (0: none)
};

// The row for a vowel and its neighbours: the symbol substitutions (`r` before `R` as `R`, `N`
// before `C` as `n`, `Z` as `S`), the pair row, then its alternative or the alternative's own
// alternative. -1: no row.
int CvSelectRow(int vowel, const CvNeighbours& around);

}  // namespace es

// Prints rows of the Spanish consonant-vowel transition table unpacked. Usage:
//   cvtable_dump VOWEL ROW             one row by number (0 to the vowel's row count - 1)
//   cvtable_dump VOWEL PREVIOUS NEXT   the pair row of two consonant symbols (`_`: the pause)
//   cvtable_dump VOWEL                 every row of the vowel
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lang/spanish/cv_table.h"

namespace {

using namespace es;

// The last class is the pause, shown as the same `_` that main accepts.
std::string ClassName(int c) { return c == kCvClassCount - 1 ? std::string("_") : std::string(1, kCvClassSymbols[c]); }

// Describes where a row comes from: its pair, and for an alternative row the stop it is for.
std::string Origin(int vowel, int row) {
  // Alternative rows are stored after the pair rows and numbered from 1, so with 200 pair rows
  // alternative 3 is row 202.
  const int pairRows = CountRowBits(vowel, kCvPairMapBytes);
  for (int p = 0; p < kCvClassCount; ++p) {
    for (int n = 0; n < kCvClassCount; ++n) {
      // The next class comes before the previous one in this call; a negative result means the
      // pair has no row.
      const int r = CvPairRow(n, p, vowel);
      if (r < 0) continue;
      if (r == row) return ClassName(p) + " " + CvVowels[vowel] + " " + ClassName(n);
      CvRow pair{};
      // An alternative of 0 means the row has none.
      if (!UnpackCvRow(vowel, r, pair) || pair.alternative == 0) continue;
      CvAlternative a{};
      if (pairRows + pair.alternative - 1 == row && ReadCvAlternative(vowel, pair.alternative - 1, a)) {
        return ClassName(p) + " " + CvVowels[vowel] + " " + ClassName(n) + " before " + static_cast<char>(a.symbol);
      }
      // An alternative row can point to a further one, for a second stop after the same pair. The
      // search follows the chain these two steps deep.
      CvRow second{};
      if (UnpackCvRow(vowel, pairRows + pair.alternative - 1, second) && second.alternative != 0 &&
          pairRows + second.alternative - 1 == row && ReadCvAlternative(vowel, second.alternative - 1, a)) {
        return ClassName(p) + " " + CvVowels[vowel] + " " + ClassName(n) + " before " + static_cast<char>(a.symbol);
      }
    }
  }
  // No pair leads to this row, directly or through its alternatives.
  return "?";
}

// Prints one row and its four formant shapes. Only a missing row makes it return false; a shape
// number that cannot be read is reported in the output and the rest still follows.
bool Dump(int vowel, int row) {
  CvRow r{};
  if (!UnpackCvRow(vowel, row, r)) {
    std::fprintf(stderr, "vowel %c has no row %d (rows 0-%d)\n", CvVowels[vowel], row, CvRowCount(vowel) - 1);
    return false;
  }
  // As a table row: pair, shapes F1-F4, start F1-F4, end F1-F4, fields 0-8, alternative.
  std::printf("| %s (row %d) | %d, %d, %d, %d | %d, %d, %d, %d | %d, %d, %d, %d | ", Origin(vowel, row).c_str(), row,
              r.shape[0], r.shape[1], r.shape[2], r.shape[3], r.start[0], r.start[1], r.start[2], r.start[3], r.end[0],
              r.end[1], r.end[2], r.end[3]);
  for (int i = 0; i < kCvFieldCount; ++i) std::printf("%d%s", r.fields[i], i + 1 < kCvFieldCount ? ", " : " | ");
  CvAlternative a{};
  // The stored number is 1-based, the lookup 0-based. If the entry cannot be read, the bare number
  // is printed.
  if (r.alternative != 0 && ReadCvAlternative(vowel, r.alternative - 1, a)) {
    std::printf("%d (%c after the next consonant: row %d) |\n", r.alternative, a.symbol,
                CountRowBits(vowel, kCvPairMapBytes) + r.alternative - 1);
  } else {
    std::printf("%d |\n", r.alternative);
  }
  for (int f = 0; f < kCvFormants; ++f) {
    CvShape s{};
    if (!ReadCvShape(vowel, f, r.shape[f], s)) {
      std::printf("  F%d shape %d: beyond the shape count\n", f + 1, r.shape[f]);
      continue;
    }
    std::printf("  F%d shape %d: keys %d, %d, %d, %d at %d, %d, %d, %d %%\n", f + 1, r.shape[f], s.keys[0],
                s.keys[1], s.keys[2], s.keys[3], s.times[0], s.times[1], s.times[2], s.times[3]);
  }
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: cvtable_dump VOWEL [ROW | PREVIOUS NEXT]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit status 2 means bad arguments, 1 a row that does not exist, 0 success.
  if (argc < 2 || argc > 4 || std::string(argv[1]).size() != 1) return Usage();
  const int vowel = CvVowelIndex(static_cast<uint8_t>(argv[1][0]));
  if (vowel < 0) {
    std::fprintf(stderr, "'%s' is no vowel of AEIOU\n", argv[1]);
    return 2;
  }
  if (argc == 2) {
    for (int row = 0; row < CvRowCount(vowel); ++row) Dump(vowel, row);
    return 0;
  }
  if (argc == 3) {
    char* end = nullptr;
    const long row = std::strtol(argv[2], &end, 10);
    // Rejects text without digits and trailing characters such as "12x". The upper limit also
    // keeps the value within int for the cast below; whether the vowel has that row is left to
    // Dump.
    if (end == argv[2] || *end != 0 || row < 0 || row > 100000) return Usage();
    return Dump(vowel, static_cast<int>(row)) ? 0 : 1;
  }
  int classes[2];
  for (int i = 0; i < 2; ++i) {
    const std::string s = argv[2 + i];
    // `_` is turned into the blank that stands for the pause in the class lookup; an argument of
    // any other length than one becomes 0.
    const uint8_t symbol = s == "_" ? ' ' : (s.size() == 1 ? static_cast<uint8_t>(s[0]) : 0);
    // Z is looked up as S, so both print the same row.
    classes[i] = CvConsonantClass(symbol == 'Z' ? 'S' : symbol);
    if (classes[i] == kCvNoClass) {
      std::fprintf(stderr, "'%s' is no consonant class\n", argv[2 + i]);
      return 2;
    }
  }
  // The arguments arrive as PREVIOUS NEXT but the lookup wants next first, hence the swapped
  // indices.
  const int row = CvPairRow(classes[1], classes[0], vowel);
  if (row < 0) {
    std::fprintf(stderr, "%s %c %s has no row\n", argv[2], CvVowels[vowel], argv[3]);
    return 1;
  }
  return Dump(vowel, row) ? 0 : 1;
}

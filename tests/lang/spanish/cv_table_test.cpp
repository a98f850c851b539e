// The consonant-vowel transition table: pair maps and row numbers, the two measured rows of A,
// the alternatives, and the bounds every row of every vowel keeps.
#include "lang/spanish/cv_table.h"

#include <gtest/gtest.h>

#include <string>

namespace es {
namespace {

// The classes make 23 x 23 pairs, of which ~ before the vowel and B, D, G or Y after it have no
// row: 22 x 19 = 418. The 154 alternative rows follow the pair rows in the same numbering, which
// gives 572.
constexpr int kPairRows = 418;
constexpr int kAlternatives = 154;
constexpr int kRows = 572;

int Class(char symbol) { return CvConsonantClass(static_cast<uint8_t>(symbol)); }
int Vowel(char symbol) { return CvVowelIndex(static_cast<uint8_t>(symbol)); }

TEST(CvTable, ClassesAndVowels) {
  // A symbol's position in this string is its class number, and the row numbers follow from it, so
  // moving a symbol would shift the rows of every pair behind it.
  const std::string classes = "BCDFGKLMNPRSTXYbdgnry~ ";
  for (int c = 0; c < static_cast<int>(classes.size()); ++c) EXPECT_EQ(Class(classes[c]), c) << classes[c];
  // Z has no class of its own here although CvSelectRow reads it as S: the substitutions belong to
  // the row selection, not to this lookup.
  for (char other : {'A', 'a', 'Z', 'J', '.', '\x7f', '\x1f'}) EXPECT_EQ(Class(other), kCvNoClass) << other;
  EXPECT_EQ(CvConsonantClass(0xE9), kCvNoClass);
  for (int v = 0; v < 5; ++v) EXPECT_EQ(Vowel("AEIOU"[v]), v);
  for (char other : {'a', 'e', 'P', ' ', 'h'}) EXPECT_EQ(Vowel(other), -1) << other;
}

TEST(CvTable, EveryVowelHas418PairRowsNumberedByPreviousThenNext) {
  for (int v = 0; v < kCvVowelCount; ++v) {
    // The pair map holds one bit per pair: 23 x 23 = 529 bits, which take 67 bytes.
    EXPECT_EQ(CountRowBits(v, kCvPairMapBytes), kPairRows) << v;
    EXPECT_EQ(CountRowBits(v, 1000), kPairRows) << "at most the 67 bytes are counted";
    EXPECT_EQ(CountRowBits(v, 0), 0);
    EXPECT_EQ(CvRowCount(v), kRows);
    int expected = 0;
    for (int p = 0; p < kCvClassCount; ++p) {
      for (int n = 0; n < kCvClassCount; ++n) {
        const bool none = p == Class('~') || n == Class('B') || n == Class('D') || n == Class('G') || n == Class('Y');
        // The counter moves on only for a pair that has a row, so the numbers run without gaps
        // from 0 to 417 and the pairs left out use none up.
        EXPECT_EQ(CvPairRow(n, p, v), none ? -1 : expected++) << v << " " << p << " " << n;
      }
    }
  }
  EXPECT_EQ(CountRowBits(-1, 67), 0);
  EXPECT_EQ(CountRowBits(5, 67), 0);
}

// Each previous class takes 19 rows, and within them the next classes without a row are skipped. P
// is class 9 and S class 11 with B, D and G below it, so P-A-S is 9 x 19 + 11 - 3 = 179; K, class
// 5, gives 5 x 19 + 8 = 103.
TEST(CvTable, RowNumbers) {
  struct Case {
    char next, previous, vowel;
    int row;
  } cases[] = {
      {'S', 'P', 'A', 179}, {'S', 'K', 'A', 103}, {'N', 'S', 'I', 214}, {'B', 'P', 'A', -1}, {'D', 'S', 'E', -1},
      {'G', 'N', 'O', -1},  {'Y', ' ', 'U', -1},  {'S', '~', 'A', -1},  {' ', 'B', 'A', 18},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CvPairRow(Class(c.next), Class(c.previous), Vowel(c.vowel)), c.row)
        << c.previous << " " << c.vowel << " " << c.next;
  }
  // One past the last class, a negative class and one past the last vowel give -1, the same answer
  // as a pair without a row.
  EXPECT_EQ(CvPairRow(23, 0, 0), -1);
  EXPECT_EQ(CvPairRow(0, -1, 0), -1);
  EXPECT_EQ(CvPairRow(Class('S'), Class('P'), 5), -1);
}

TEST(CvTable, AlternativesOfIBetweenSAndN) {
  const int I = Vowel('I');
  CvRow pair{};
  ASSERT_TRUE(UnpackCvRow(I, 214, pair));
  // An alternative number counts from 1, because 0 means none. Number 92 is therefore record 91,
  // which names the symbol it is for, and row 418 + 91 = 509, which holds its values.
  EXPECT_EQ(pair.alternative, 92);
  CvAlternative a{};
  ASSERT_TRUE(ReadCvAlternative(I, 91, a));
  EXPECT_EQ(a.symbol, 'T');
  EXPECT_EQ(a.flag & 1, 1);
  CvRow second{};
  ASSERT_TRUE(UnpackCvRow(I, kPairRows + 92 - 1, second));
  EXPECT_EQ(kPairRows + 92 - 1, 509);
  // The chain goes on from the alternative's own row: 96 leads to record 95, for D, and to row 418
  // + 95 = 513.
  EXPECT_EQ(second.alternative, 96);
  ASSERT_TRUE(ReadCvAlternative(I, 95, a));
  EXPECT_EQ(a.symbol, 'D');
}

TEST(CvTable, RowSelection) {
  const int A = Vowel('A');
  const int I = Vowel('I');
  // The arguments are in spoken order here, while CvPairRow takes the next class before the
  // previous one.
  auto pair = [](char previous, char next, int vowel) { return CvPairRow(Class(next), Class(previous), vowel); };
  struct Case {
    CvNeighbours around;
    int vowel;
    int row;
  } cases[] = {
      {{0, 'P', 'S', 'A'}, A, 179},
      {{0, 'K', 'S', 0}, A, 103},
      // The substitutions.
      {{0, 'P', 'r', 'R'}, A, pair('P', 'R', A)},
      {{0, 'P', 'r', 'A'}, A, pair('P', 'r', A)},
      // N before C is read as n, whose alternative is for the C after it (block of S: 92-98).
      {{0, 'S', 'N', 'C'}, A, kPairRows + 94 - 1},
      {{0, 'S', 'n', 'A'}, A, pair('S', 'n', A)},
      {{0, 'Z', 'Z', 'A'}, A, pair('S', 'S', A)},
      // The alternative, its own alternative, neither.
      {{0, 'S', 'N', 'T'}, I, 509},
      {{0, 'S', 'N', 'D'}, I, 513},
      {{0, 'S', 'N', 'A'}, I, 214},
      {{0, 'S', 'N', 0}, I, 214},
      // No row: the next consonant is B, D, G or Y, the previous one ~, a neighbour is a vowel or
      // no symbol of the table.
      {{0, 'P', 'B', 'A'}, A, -1},
      {{0, 'P', 'D', 'A'}, A, -1},
      {{0, 'P', 'G', 'A'}, A, -1},
      {{0, 'P', 'Y', 'A'}, A, -1},
      {{0, '~', 'S', 'A'}, A, -1},
      {{0, 'E', 'S', 'A'}, A, -1},
      {{0, 'P', 'a', 'A'}, A, -1},
      {{0, 0, 'S', 'A'}, A, -1},
      {{0, 'P', 'S', 'A'}, 7, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CvSelectRow(c.vowel, c.around), c.row)
        << c.around.previous << " " << c.vowel << " " << c.around.next << " " << c.around.afterNext;
  }
}

// The arrays of four run over F1 to F4, and keys and times are indexed by formant, then key. Times
// are percentages of the course. The nine fields are bandwidth targets in three groups of B1, B2,
// B3: first, second and third target.
struct Expected {
  int row;
  int shape[4];
  int start[4];
  int end[4];
  int fields[9];
  int keys[4][4];
  int times[4][4];
};

TEST(CvTable, MeasuredRowsOfA) {
  const Expected rows[] = {
      {179,
       {17, 37, 20, 8},
       {133, 69, 153, 200},
       {139, 119, 160, 202},
       {12, 10, 17, 8, 7, 8, 8, 5, 14},
       {{153, 177, 191, 182}, {87, 99, 105, 107}, {153, 152, 152, 159}, {200, 201, 202, 201}},
       {{16, 32, 56, 77}, {16, 34, 56, 79}, {16, 36, 72, 91}, {18, 46, 72, 91}}},
      {103,
       {122, 95, 27, 8},
       {148, 178, 146, 200},
       {152, 124, 151, 201},
       {10, 10, 11, 7, 6, 9, 7, 7, 9},
       {{162, 181, 189, 174}, {159, 128, 120, 123}, {147, 149, 153, 151}, {200, 201, 202, 201}},
       {{11, 26, 54, 91}, {11, 22, 58, 83}, {11, 26, 54, 81}, {18, 46, 72, 91}}},
  };
  for (const Expected& e : rows) {
    SCOPED_TRACE(e.row);
    CvRow r{};
    ASSERT_TRUE(UnpackCvRow(0, e.row, r));
    for (int f = 0; f < 4; ++f) {
      EXPECT_EQ(r.shape[f], e.shape[f]);
      EXPECT_EQ(r.start[f], e.start[f]);
      EXPECT_EQ(r.end[f], e.end[f]);
      CvShape s{};
      // A row holds only a shape number per formant; the keys and times come from that formant's
      // own shape list, so the same number means different shapes for F1 and F2.
      ASSERT_TRUE(ReadCvShape(0, f, r.shape[f], s));
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(s.keys[k], e.keys[f][k]) << "F" << f + 1 << " key " << k;
        EXPECT_EQ(s.times[k], e.times[f][k]) << "F" << f + 1 << " time " << k;
      }
    }
    for (int i = 0; i < 9; ++i) EXPECT_EQ(r.fields[i], e.fields[i]) << "field " << i;
    // Neither row stands before a nasal, so there is no alternative to follow.
    EXPECT_EQ(r.alternative, 0);
  }
}

// Formant bytes have a different scale for each formant. The start bytes 133, 69, 153, 200 of row
// 179 are 532, 1052, 2448 and 3200 Hz.
double Hz(int formant, int byte) {
  return formant == 0 ? byte * 4.0 : formant == 1 ? byte * 8.0 + 500 : byte * 16.0;
}

void ExpectFormantsInRange(const int bytes[4], const std::string& where) {
  double hz[4];
  for (int f = 0; f < 4; ++f) hz[f] = Hz(f, bytes[f]);
  // The order can only be checked in Hz: in row 179 the F1 start byte 133 is larger than the F2
  // byte 69, yet 532 Hz lies below 1052 Hz. The comparison is strict, so two formants may not
  // coincide.
  EXPECT_TRUE(hz[0] < hz[1] && hz[1] < hz[2] && hz[2] < hz[3]) << where;
  EXPECT_GE(hz[0], 200) << where;
  EXPECT_LE(hz[0], 1000) << where;
  EXPECT_GE(hz[1], 600) << where;
  EXPECT_LE(hz[1], 2700) << where;
  EXPECT_GE(hz[2], 1500) << where;
  EXPECT_LE(hz[2], 3600) << where;
  EXPECT_LE(hz[3], 4095) << where;
}

// A zero symbol is no stop: std::string::find does not look at the terminator.
bool IsStop(uint8_t symbol) { return std::string("BCDGKPT").find(static_cast<char>(symbol)) != std::string::npos; }

TEST(CvTable, EveryRowOfEveryVowelKeepsTheBounds) {
  for (int v = 0; v < kCvVowelCount; ++v) {
    const CvVowelTable& t = CvTransitionTable[v];
    EXPECT_EQ(t.header[kCvHeaderShapeBytes], 4);
    EXPECT_EQ(t.header[kCvHeaderAlternatives], kAlternatives);
    EXPECT_EQ(t.header[kCvHeaderEntrySymbols], 1);
    int widths = 0;
    for (int f = 0; f < 4; ++f) {
      EXPECT_GT(CvShapeCount(v, f), 0);
      widths += CvShapeWidth(CvShapeCount(v, f));
    }
    EXPECT_LE(widths, 32) << "the shape numbers fit in four bytes";

    // The count includes the alternative rows, so they must keep the same bounds as the pair rows.
    for (int row = 0; row < CvRowCount(v); ++row) {
      const std::string where = std::string(1, CvVowels[v]) + " row " + std::to_string(row);
      CvRow r{};
      ASSERT_TRUE(UnpackCvRow(v, row, r)) << where;
      int start[4], end[4], keys[4][4];
      for (int f = 0; f < 4; ++f) {
        ASSERT_LT(r.shape[f], CvShapeCount(v, f)) << where;
        CvShape s{};
        ASSERT_TRUE(ReadCvShape(v, f, r.shape[f], s)) << where;
        start[f] = r.start[f];
        end[f] = r.end[f];
        // Turned round from formant-then-key to key-then-formant, because the range check compares
        // the four formants of one key.
        for (int k = 0; k < 4; ++k) keys[k][f] = s.keys[k];
        // Equal times are allowed, but a key may not come before the one ahead of it.
        for (int k = 0; k < 3; ++k) EXPECT_LE(s.times[k], s.times[k + 1]) << where;
      }
      ExpectFormantsInRange(start, where + " start");
      for (int k = 0; k < 4; ++k) ExpectFormantsInRange(keys[k], where + " key " + std::to_string(k));
      ExpectFormantsInRange(end, where + " end");
      // The first targets count in 8 Hz, the later ones in 12 Hz, capped at 200 Hz and halved for
      // the track byte: 17 becomes 136 Hz and byte 68. A field of 0 would give a bandwidth of 0,
      // which no row may have.
      for (int b = 0; b < 3; ++b) {
        EXPECT_GT(std::min(r.fields[b] * 8, 200) / 2, 0) << where;
        EXPECT_GT(std::min(r.fields[3 + b] * 12, 200) / 2, 0) << where;
        EXPECT_GT(std::min(r.fields[6 + b] * 12, 200) / 2, 0) << where;
      }
      // Alternatives: pair rows only before a nasal; each names a stop, and a chain ends after
      // two steps.
      if (r.alternative != 0) {
        CvAlternative a{};
        ASSERT_TRUE(ReadCvAlternative(v, r.alternative - 1, a)) << where;
        EXPECT_TRUE(IsStop(a.symbol)) << where;
        CvRow second{};
        ASSERT_TRUE(UnpackCvRow(v, kPairRows + r.alternative - 1, second)) << where;
        if (second.alternative != 0) {
          ASSERT_TRUE(ReadCvAlternative(v, second.alternative - 1, a)) << where;
          EXPECT_TRUE(IsStop(a.symbol)) << where;
          CvRow third{};
          ASSERT_TRUE(UnpackCvRow(v, kPairRows + second.alternative - 1, third)) << where;
          EXPECT_EQ(third.alternative, 0) << where;
        }
      }
    }
    // The 88 pair rows before a nasal carry an alternative; the others none.
    int withAlternative = 0;
    for (int p = 0; p < kCvClassCount; ++p) {
      for (int n = 0; n < kCvClassCount; ++n) {
        const int row = CvPairRow(n, p, v);
        CvRow r{};
        if (row < 0 || !UnpackCvRow(v, row, r)) continue;
        // Four nasal classes after each of the 22 previous classes that have rows make the 88. The
        // ~ counts here because it may follow the vowel, though it may not precede it.
        const bool nasal = n == Class('M') || n == Class('N') || n == Class('n') || n == Class('~');
        EXPECT_EQ(r.alternative != 0, nasal) << v << " " << p << " " << n;
        withAlternative += r.alternative != 0;
      }
    }
    EXPECT_EQ(withAlternative, 88);
  }
}

TEST(CvTable, ReadsStayInsideTheTables) {
  CvRow r{};
  CvShape s{};
  CvAlternative a{};
  // Each reader is tried with the first index past its end and with -1, and must report failure by
  // its return value.
  EXPECT_FALSE(UnpackCvRow(0, kRows, r));
  EXPECT_FALSE(UnpackCvRow(0, -1, r));
  EXPECT_FALSE(UnpackCvRow(5, 0, r));
  EXPECT_FALSE(ReadCvShape(0, 0, CvShapeCount(0, 0), s));
  EXPECT_FALSE(ReadCvShape(0, 4, 0, s));
  EXPECT_FALSE(ReadCvShape(0, 0, -1, s));
  EXPECT_FALSE(ReadCvAlternative(0, kAlternatives, a));
  EXPECT_FALSE(ReadCvAlternative(0, -1, a));
  // The width is the number of bits for the largest shape number, count - 1, and at least 1: 13
  // shapes need 4 bits for 12, and 300 need 9 for 299.
  EXPECT_EQ(CvShapeWidth(1), 1);
  EXPECT_EQ(CvShapeWidth(2), 1);
  EXPECT_EQ(CvShapeWidth(13), 4);
  EXPECT_EQ(CvShapeWidth(246), 8);
  EXPECT_EQ(CvShapeWidth(300), 9);
}

}  // namespace
}  // namespace es

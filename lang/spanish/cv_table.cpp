// Readers of the consonant-vowel transition table.
#include "lang/spanish/cv_table.h"

#include <bit>
#include <cstddef>

namespace es {

namespace {

// Every reader below goes through this range check, so a vowel number outside 0-4, such as the -1
// of CvVowelIndex, yields an empty result instead of an access outside the table.
const CvVowelTable* TableOf(int vowel) {
  return (vowel >= 0 && vowel < kCvVowelCount) ? &CvTransitionTable[vowel] : nullptr;
}

// Reads `width` bits from `bytes` starting at bit `pos`, most significant bit first.
uint32_t ReadBits(const uint8_t* bytes, int pos, int width) {
  uint32_t v = 0;
  // Bit 0 is the top bit of the first byte, and a field may cross bytes: width 6 at position 6
  // takes the low two bits of one byte, then the top four of the next. Nothing here checks the end
  // of the row.
  for (int i = 0; i < width; ++i, ++pos) v = (v << 1) | ((bytes[pos >> 3] >> (7 - (pos & 7))) & 1u);
  return v;
}

int ShapeBytes(const CvVowelTable& t) { return t.header[kCvHeaderShapeBytes]; }
// The row stride differs between vowels, because e comes from each vowel's header.
int RowBytes(const CvVowelTable& t) { return ShapeBytes(t) + kCvRowTailBytes; }

bool Matches(const CvAlternative& a, const CvNeighbours& around) {
  const uint8_t compared = (a.flag & 1) != 0 ? around.afterNext : around.beforePrevious;
  for (int i = 0; i < a.count; ++i) {
    if (a.symbols[i] == compared) return true;
  }
  return false;
}

}  // namespace

// The running count of set bits is what turns a place in the pair map into a row number. Over the
// full map it gives the number of pair rows.
int CountRowBits(int vowel, int bytes) {
  const CvVowelTable* t = TableOf(vowel);
  if (t == nullptr) return 0;
  if (bytes > kCvPairMapBytes) bytes = kCvPairMapBytes;
  int n = 0;
  for (int i = 0; i < bytes; ++i) n += std::popcount(t->pairMap[i]);
  return n;
}

int CvPairRow(int nextClass, int previousClass, int vowel) {
  const CvVowelTable* t = TableOf(vowel);
  if (t == nullptr || nextClass < 0 || nextClass >= kCvClassCount || previousClass < 0 ||
      previousClass >= kCvClassCount) {
    return -1;
  }
  // The next class runs fastest. Next F (3) after previous C (1) is bit 3 + 23 = 26: byte 3, shift
  // 5, so two higher bits of that byte are counted too.
  const int bit = nextClass + kCvClassCount * previousClass;
  const uint8_t byte = t->pairMap[bit >> 3];
  const int shift = 7 - (bit & 7);
  if (((byte >> shift) & 1) == 0) return -1;
  // Set bits before this one: the whole bytes, then the higher bits of this byte.
  return CountRowBits(vowel, bit >> 3) + std::popcount(static_cast<uint8_t>(byte >> (shift + 1)));
}

int CvShapeCount(int vowel, int formant) {
  const CvVowelTable* t = TableOf(vowel);
  if (t == nullptr || formant < 0 || formant >= kCvFormants) return 0;
  // F1-F3 have two-byte counts, high byte first, in header bytes 1-6; F4 has a single byte.
  if (formant == 3) return t->header[7];
  return (t->header[1 + 2 * formant] << 8) | t->header[2 + 2 * formant];
}

int CvRowCount(int vowel) {
  const CvVowelTable* t = TableOf(vowel);
  return t == nullptr ? 0 : t->rowCount;
}

bool UnpackCvRow(int vowel, int row, CvRow& out) {
  const CvVowelTable* t = TableOf(vowel);
  if (t == nullptr || row < 0 || row >= t->rowCount) return false;
  const int e = ShapeBytes(*t);
  int widths = 0;
  for (int f = 0; f < kCvFormants; ++f) widths += CvShapeWidth(CvShapeCount(vowel, f));
  // The shape numbers must fit in the e leading bytes, or they would run into the start values.
  if (widths > 8 * e) return false;
  const uint8_t* r = t->rows + static_cast<std::size_t>(row) * RowBytes(*t);
  int pos = 0;
  for (int f = 0; f < kCvFormants; ++f) {
    const int w = CvShapeWidth(CvShapeCount(vowel, f));
    out.shape[f] = static_cast<int32_t>(ReadBits(r, pos, w));
    pos += w;
  }
  for (int f = 0; f < kCvFormants; ++f) {
    out.start[f] = r[e + f];
    out.end[f] = r[e + 4 + f];
  }
  // The nine fields take 3 * 6 + 6 * 5 = 48 bits, exactly six bytes, which puts the alternative at
  // e + 14.
  pos = 8 * (e + 8);
  for (int i = 0; i < kCvFieldCount; ++i) {
    out.fields[i] = static_cast<uint8_t>(ReadBits(r, pos, kCvFieldWidths[i]));
    pos += kCvFieldWidths[i];
  }
  out.alternative = r[e + 14];
  return true;
}

bool ReadCvShape(int vowel, int formant, int shape, CvShape& out) {
  const CvVowelTable* t = TableOf(vowel);
  if (t == nullptr || formant < 0 || formant >= kCvFormants || shape < 0 || shape >= CvShapeCount(vowel, formant)) {
    return false;
  }
  const uint8_t* s = t->shapes[formant] + static_cast<std::size_t>(shape) * kCvShapeEntryBytes;
  for (int i = 0; i < 4; ++i) out.keys[i] = s[i];
  // Two bytes hold four 4-bit times: 0x5A gives 10 + 5 = 15 and 20 + 2 * 10 = 40 percent. The
  // ranges overlap (10-25, 20-50, 50-80, 65-95), so the packing alone does not force rising times.
  out.times[0] = 10 + (s[4] >> 4);
  out.times[1] = 20 + 2 * (s[4] & 15);
  out.times[2] = 50 + 2 * (s[5] >> 4);
  out.times[3] = 65 + 2 * (s[5] & 15);
  return true;
}

bool ReadCvAlternative(int vowel, int index, CvAlternative& out) {
  const CvVowelTable* t = TableOf(vowel);
  if (t == nullptr || index < 0 || index >= t->header[kCvHeaderAlternatives]) return false;
  const int k = t->header[kCvHeaderEntrySymbols];
  const uint8_t* a = t->alternatives + static_cast<std::size_t>(index) * (k + 1);
  out.flag = a[0];
  // Points into the table itself; nothing is copied.
  out.symbols = a + 1;
  out.count = k;
  out.symbol = k > 0 ? a[1] : 0;
  return true;
}

int CvSelectRow(int vowel, const CvNeighbours& around) {
  if (TableOf(vowel) == nullptr) return -1;
  uint8_t next = around.next;
  uint8_t previous = around.previous;
  if (next == 'r' && around.afterNext == 'R') next = 'R';
  if (next == 'N' && around.afterNext == 'C') next = 'n';
  // `Z` has no class of its own, so without this the lookup would end in -1.
  if (next == 'Z') next = 'S';
  if (previous == 'Z') previous = 'S';
  const uint8_t nextClass = CvConsonantClass(next);
  const uint8_t previousClass = CvConsonantClass(previous);
  if (nextClass == kCvNoClass || previousClass == kCvNoClass) return -1;
  int row = CvPairRow(nextClass, previousClass, vowel);
  if (row < 0) return -1;

  CvRow r{};
  if (!UnpackCvRow(vowel, row, r)) return -1;
  if (r.alternative != 0) {
    // Alternative rows follow the pair rows, in entry order: alternative 3 means entry 2 and row
    // pairRows + 2.
    const int pairRows = CountRowBits(vowel, kCvPairMapBytes);
    CvAlternative a{};
    CvRow second{};
    if (ReadCvAlternative(vowel, r.alternative - 1, a) && Matches(a, around)) {
      // The chain is followed at most one step further, and only when the first entry does not
      // match. If neither matches, the pair row stays.
      row = pairRows + r.alternative - 1;
    } else if (UnpackCvRow(vowel, pairRows + r.alternative - 1, second) && second.alternative != 0 &&
               ReadCvAlternative(vowel, second.alternative - 1, a) && Matches(a, around)) {
      row = pairRows + second.alternative - 1;
    }
  }
  return row < CvRowCount(vowel) ? row : -1;
}

}  // namespace es

/*
 * Turns a string of decimal digits into German words by splitting it into groups of three from the
 * right. NumberToWords checks the input, answers a cardinal zero itself and hands the rest to
 * Spell, which recurses to the highest group first, so the words come out in reading order. Each
 * group's value returns to the caller one level down, which picks the scale word from it. Blanks
 * are added freely on the way and tidied at the end.
 */
#include "lang/german/norm_number_words.h"

#include <cstring>

#include "pipeline/words_out.h"

namespace de {

namespace {

using vlmr::WordsOut;

int32_t GroupValue(const char* digits, uint32_t n) {
  int32_t v = 0;
  for (uint32_t k = 0; k < n; ++k) v = v * 10 + (digits[k] - '0');
  return v;
}

// One group of at most three digits (or the hundreds of a year 1100-1999), value v.
int32_t SpellGroup(int32_t v, WordsOut& out, int32_t mode, int32_t level) {
  // For a year the quotient goes past nine: 1984 gives c 19 and r 84, still within NumberUnits.
  const int32_t c = v / 100;
  const int32_t r = v % 100;
  const bool ordinalHere = mode == NUMBER_MODE_ORDINAL && level == 0;
  if (v >= 100) {
    // From 100 to 199 no unit is spoken, so 100 reads "hundert".
    if (v >= 200) out.Add(NumberUnits[c]);
    out.Add(NumberSingleWords[ordinalHere && r == 0 ? HUNDERTSTE : HUNDERT]);
  }
  if (r < 20) {
    // Returning 1 without a word still lets Spell choose the singular scale, so 1000 reads
    // "tausend".
    if (v == 1 && level % 4 == 1) return v;  // tausend, not ein tausend
    if (ordinalHere) {
      out.Add(OrdinalUnits[r]);
    } else if (v == 1 && level >= 2) {
      out.Add("eine");  // Million, Milliarde and Billion are feminine
    } else {
      out.Add(NumberUnits[r]);
    }
    return v;
  }
  const int32_t t = r / 10;
  const int32_t u = r % 10;
  // The unit comes before the ten, joined without blanks: 21 gives "einundzwanzig".
  if (u > 0) {
    out.Add(NumberUnits[u]);
    out.Add(NumberSingleWords[UND]);
  }
  out.Add(ordinalHere ? OrdinalTens[t] : NumberTens[t]);
  return v;
}

// lowerZero: every group below this level is zero.
int32_t Spell(const char* digits, uint32_t n, WordsOut& out, int32_t mode, int32_t level, bool lowerZero) {
  // 1000 to 1099 fail the second-digit test and take the thousands path.
  if (n == 4 && level == 0 && digits[0] == '1' && digits[1] != '0') {
    return SpellGroup(GroupValue(digits, 4), out, mode, level);  // neunzehn hundert ...
  }
  if (n <= 3) return SpellGroup(GroupValue(digits, n), out, mode, level);
  const int32_t g = GroupValue(digits + n - 3, 3);
  // True only while this group and all lower ones are zero, which lets the scale word itself carry
  // the ordinal ending: 2000 gives "zwei tausendste", but 2001 gives "zwei tausend erste".
  const bool zeroFromHere = lowerZero && g == 0;
  const int32_t h = Spell(digits, n - 3, out, mode, level + 1, zeroFromHere);
  if (h < 0) return h;
  const int32_t s = level % 4;
  if (mode == NUMBER_MODE_ORDINAL && h != 0 && zeroFromHere) {
    out.Add(ScaleOrdinal[s]);
  } else if (h == 1) {
    // An empty group still needs its scale word at s 3, because higher groups count billions: 1
    // followed by fifteen zeros reads "tausend Billionen".
    out.Add(ScaleSingular[s]);
  } else if (h > 1 || (h == 0 && s == 3)) {
    out.Add(ScalePlural[s]);
  }
  return SpellGroup(g, out, mode, level);
}

// Blanks collapsed to one between words, none at the ends.
void TidyBlanks(char* s) {
  // Works in place, as the write position never passes the read position.
  char* w = s;
  bool blank = true;  // drops leading blanks
  for (const char* r = s; *r != 0; ++r) {
    if (*r == ' ') {
      if (!blank) *w++ = ' ';
      blank = true;
    } else {
      *w++ = *r;
      blank = false;
    }
  }
  if (w > s && w[-1] == ' ') --w;
  *w = 0;
}

}  // namespace

int32_t NumberToWords(const char* digits, char* out, uint32_t outSize, int32_t mode, int32_t variant,
                      int32_t level, uint32_t flags) {
  if (out == nullptr || outSize == 0) return -1;
  out[0] = 0;
  if (digits == nullptr || level < 0) return -1;
  const uint32_t n = static_cast<uint32_t>(std::strlen(digits));
  if (n == 0 || n > MAX_SPELLED_DIGITS) return -1;
  // GroupValue subtracts '0' unchecked and relies on this test.
  for (uint32_t k = 0; k < n; ++k) {
    if (digits[k] < '0' || digits[k] > '9') return -1;
  }
  if (level == 0 && mode != NUMBER_MODE_ORDINAL && std::strspn(digits, "0") == n) {
    if (std::strlen(ZeroWord) + 1 > outSize) return -1;
    std::strcpy(out, ZeroWord);
    return 0;
  }
  WordsOut words(out, outSize);
  const int32_t r = Spell(digits, n, words, mode, level, true);
  // Overflow is tested once, before tidying, so a partial text is never handed back.
  if (words.overflow() || r < 0) {
    out[0] = 0;
    return -1;
  }
  TidyBlanks(out);
  return r;
}

}  // namespace de

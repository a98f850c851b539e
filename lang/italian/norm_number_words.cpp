#include "lang/italian/norm_number_words.h"

#include <cstring>

namespace it {

namespace {

// Longest digit string read in words (twenty groups of three); longer ones are named digit by digit.
constexpr size_t kMaxReadDigits = 60;

enum Single { CENTO, ZERO, UNO, UNA, ESIMO, ESIMA, DECIMO, DECIMA };

// A bounded output appended to from its current end: an append that does not fit marks the
// output as overflowed and writes nothing more.
class WordsOut {
 public:
  WordsOut(char* buf, uint32_t size) : buf_(buf), size_(size) {
    len_ = size_ > 0 ? static_cast<uint32_t>(strnlen(buf_, size_ - 1)) : 0;
    if (size_ > 0) buf_[len_] = 0;
  }
  void Clear() {
    len_ = 0;
    if (size_ > 0) buf_[0] = 0;
  }
  void Add(const char* s) {
    const uint32_t n = static_cast<uint32_t>(std::strlen(s));
    if (overflow_ || size_ == 0 || len_ + n + 1 > size_) {
      overflow_ = true;
      return;
    }
    std::memcpy(buf_ + len_, s, n + 1);
    len_ += n;
  }
  // Drops the last n characters (at most what is written).
  void Drop(uint32_t n) {
    len_ = n > len_ ? 0 : len_ - n;
    if (size_ > 0) buf_[len_] = 0;
  }
  void AddChar(char c) {
    const char s[2] = {c, 0};
    Add(s);
  }
  uint32_t length() const { return len_; }
  char last(uint32_t back = 0) const { return back < len_ ? buf_[len_ - 1 - back] : 0; }
  bool overflow() const { return overflow_; }

 private:
  char* buf_;
  uint32_t size_;
  uint32_t len_ = 0;
  bool overflow_ = false;
};

bool AllDigits(const char* s, size_t n) {
  if (n == 0) return false;
  for (size_t k = 0; k < n; ++k) {
    if (s[k] < '0' || s[k] > '9') return false;
  }
  return true;
}

int32_t GroupValue(const char* s, size_t n) {
  int32_t v = 0;
  for (size_t k = 0; k < n; ++k) v = v * 10 + (s[k] - '0');
  return v;
}

// The words of digits s[0..n) appended at `level`; the value of the last group.
int32_t Spell(const char* s, size_t n, WordsOut& out, int32_t mode, int32_t variant, int32_t level) {
  int32_t g = 0;
  if (n < 4) {
    g = GroupValue(s, n);
    out.Clear();
  } else {
    g = GroupValue(s + n - 3, 3);
    const int32_t h = Spell(s, n - 3, out, mode, variant, level + 1);
    const int32_t scale = level % 3;
    if (h == 1) {
      out.Add(ScaleSingular[scale]);
    } else if (h > 1 || scale == 2) {
      // A zero group of milliards after a higher part is still named.
      out.Add(ScalePlural[scale]);
    }
  }
  const int32_t r = g % 100;
  if (g >= 200) out.Add(NumberUnits[g / 100]);
  if (g >= 100) out.Add(NumberSingleWords[CENTO]);
  const bool feminine = variant == NUMBER_VARIANT_FEMININE;
  if (r >= 20) {
    const int32_t u = r % 10;
    const char* tens = NumberTens[r / 10];
    if (u == 1 || u == 8) {
      char cut[16] = {};
      std::strncpy(cut, tens, sizeof cut - 1);
      cut[std::strlen(cut) - 1] = 0;  // ventuno, ventotto
      out.Add(cut);
    } else {
      out.Add(tens);
    }
    if (mode == NUMBER_MODE_COUNT && u == 1) {
      out.Add(NumberSingleWords[feminine ? UNA : UNO]);
    } else {
      out.Add(NumberUnits[u]);
    }
    return g;
  }
  if (g == 0 && level == 0 && n < 4) {
    out.Add(NumberSingleWords[ZERO]);
  } else if (g == 1 && level % 3 == 1) {
    // One thousand is Mille, not un Mille.
  } else if (mode == NUMBER_MODE_ORDINAL && r < 10) {
    out.Add(OrdinalUnits[r]);
    if (feminine && out.last() == 'o') {
      out.Drop(1);
      out.AddChar('a');
    }
  } else if (mode == NUMBER_MODE_COUNT && r == 1 && level == 0) {
    out.Add(NumberSingleWords[feminine ? UNA : UNO]);
  } else if (r == 1 && level == 0 && feminine) {
    out.Add(NumberSingleWords[UNA]);  // una sterlina, una ora
  } else {
    out.Add(NumberUnits[r]);
  }
  return g;
}

// The digits named one by one, as far as they fit.
void SpellDigitByDigit(const char* s, size_t n, char* out, uint32_t outSize) {
  WordsOut words(out, outSize);
  words.Clear();
  for (size_t k = 0; k < n; ++k) {
    const int d = s[k] - '0';
    if (k > 0) words.Add(" ");
    words.Add(d == 0 ? NumberSingleWords[ZERO] : NumberUnits[d]);
    if (words.overflow()) {
      // Cut back to the last whole name.
      while (words.length() > 0 && words.last() != ' ') words.Drop(1);
      return;
    }
  }
}

}  // namespace

int32_t NumberToWords(const char* digits, char* out, uint32_t outSize, int32_t mode, int32_t variant,
                      int32_t level, uint32_t flags) {
  (void)flags;
  if (outSize == 0 || out == nullptr) return -1;
  if (level == 0) out[0] = 0;
  const size_t n = digits == nullptr ? 0 : std::strlen(digits);
  if (!AllDigits(digits, n) || level < 0) {
    out[0] = 0;
    return -1;
  }
  if (n > kMaxReadDigits) {
    SpellDigitByDigit(digits, n, out, outSize);
    return GroupValue(digits + n - 3, 3);
  }
  WordsOut words(out, outSize);
  const int32_t g = Spell(digits, n, words, mode, variant, level);
  if (words.overflow()) {
    SpellDigitByDigit(digits, n, out, outSize);
  }
  return g;
}

int32_t SpellNumber(const char* digits, char* out, uint32_t outSize, int32_t mode, int32_t variant) {
  const size_t n = digits == nullptr ? 0 : std::strlen(digits);
  if (mode != NUMBER_MODE_ORDINAL || n < 2) return NumberToWords(digits, out, outSize, mode, variant, 0, 0);
  const int32_t g = NumberToWords(digits, out, outSize, 2, variant, 0, 0);
  if (g < 0) return g;
  const bool feminine = variant == NUMBER_VARIANT_FEMININE;
  WordsOut words(out, outSize);
  if (n <= 9 && GroupValue(digits, n) == 10) {  // (a longer run of digits overflows GroupValue)
    words.Clear();
    words.Add(NumberSingleWords[feminine ? DECIMA : DECIMO]);
    return g;
  }
  // The cardinal loses its final vowel unless it ends in tre or sei (ventitreesimo, not after
  // a one: tredicesimo).
  const char lastDigit = digits[n - 1];
  const bool keep = (lastDigit == '3' || lastDigit == '6') && digits[n - 2] != '1';
  if (!keep && words.length() > 0) {
    if (words.last() == ' ') {
      words.Drop(2);  // " Mille " gives " Mill"
    } else if (words.last() != 'n') {
      words.Drop(1);
    }
  }
  words.Add(NumberSingleWords[feminine ? ESIMA : ESIMO]);
  if (words.overflow()) SpellDigitByDigit(digits, n, out, outSize);
  return g;
}

int32_t SpellNumberEntry(const char* digits, char* out, uint32_t outSize, int32_t mode, int32_t variant,
                         int32_t level, uint32_t flags) {
  (void)level;
  (void)flags;
  return SpellNumber(digits, out, outSize, mode, variant);
}

}  // namespace it

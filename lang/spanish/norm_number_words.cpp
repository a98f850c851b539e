#include "lang/spanish/norm_number_words.h"

#include <cstring>

namespace es {

namespace {

// A bounded output appended to from its current end. An append that does not fit is cut back to
// the last whole word and marks the output full: nothing more is written.
class Words {
 public:
  Words(char* buf, uint32_t size) : buf_(buf), size_(size) {
    len_ = static_cast<uint32_t>(strnlen(buf_, size_ - 1));
    buf_[len_] = 0;
  }
  void Clear() {
    len_ = 0;
    buf_[0] = 0;
  }
  void Add(const char* s) {
    if (full_) return;
    const uint32_t n = static_cast<uint32_t>(std::strlen(s));
    if (len_ + n + 1 > size_) {
      full_ = true;
      while (len_ > 0 && buf_[len_ - 1] != ' ') --len_;
      buf_[len_] = 0;
      return;
    }
    std::memcpy(buf_ + len_, s, n + 1);
    len_ += n;
  }
  // The last character (0 when empty).
  char Last() const { return len_ > 0 ? buf_[len_ - 1] : 0; }
  void SetLast(char c) {
    if (len_ > 0) buf_[len_ - 1] = c;
  }
  void DropLast() {
    if (len_ > 0) buf_[--len_] = 0;
  }

 private:
  char* buf_;
  uint32_t size_;
  uint32_t len_ = 0;
  bool full_ = false;
};

int32_t GroupValue(const char* s, size_t n) {
  int32_t v = 0;
  for (size_t k = 0; k < n; ++k) v = v * 10 + (s[k] - '0');
  return v;
}

// The whole string's value, saturated at the largest 32-bit value.
int32_t StringValue(const char* s, size_t n) {
  int64_t v = 0;
  for (size_t k = 0; k < n; ++k) {
    v = v * 10 + (s[k] - '0');
    if (v > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(v);
}

// A word with its masculine o made feminine: the o before the final blank, or before the final
// "s " (doscientos, centésimo). The invariable ciento keeps its o.
void AddFeminine(Words& out, const char* word) {
  char w[32] = {};
  std::strncpy(w, word, sizeof w - 1);
  size_t n = std::strlen(w);
  if (n > 0 && w[n - 1] == ' ') --n;
  if (n > 0 && w[n - 1] == 's') --n;
  if (n > 0 && w[n - 1] == 'o' && std::strcmp(word, NumberHundreds[1]) != 0) w[n - 1] = 'a';
  out.Add(w);
}

int32_t Spell(const char* s, size_t n, Words& out, int32_t mode, int32_t variant, int32_t level,
              uint32_t flags) {
  const bool feminine = variant == NUMBER_VARIANT_FEMININE;
  int32_t g = 0;
  if (n <= 3) {
    g = GroupValue(s, n);
    if (level == 0) out.Clear();
  } else {
    g = GroupValue(s + n - 3, 3);
    const int32_t e = Spell(s, n - 3, out, mode, variant, level + 1, flags | (g != 0 ? 1u : 0u));
    const int32_t k = level % 4;
    // The unit words have no blank of their own: one goes before the scale word (dos mil).
    if (e > 0 && out.Last() != ' ' && out.Last() != 0) out.Add(" ");
    if (mode == NUMBER_MODE_ORDINAL) {
      if (e == 1) out.Add(OrdinalScaleSingular[k]);
      else if (e > 1 || k == 3) out.Add(OrdinalScalePlural[k]);
      if (level == 2 && g == 0) out.Add(OrdinalScalePlural[1]);
    } else {
      if (e == 1) out.Add(ScaleSingular[k]);
      else if (e > 1 || k == 3) out.Add(ScalePlural[k]);
      if (level == 2 && e != 0 && g == 0) out.Add(ScalePlural[1]);
    }
  }
  const int32_t result = level == 0 ? StringValue(s, n) : g;
  const int32_t r = g % 100;
  const int32_t u = r % 10;
  if (mode == NUMBER_MODE_FRACTION && (g >= 100 || level > 0)) mode = NUMBER_MODE_ORDINAL;

  // Whole-group words.
  if (mode == NUMBER_MODE_CARDINAL || mode == NUMBER_MODE_COUNT) {
    if (g == 1 && level % 2 == 1) return 1;  // mil, not un mil
    if (g == 1 && level == 0 && mode == NUMBER_MODE_COUNT) {
      out.Add(NumberSingleWords[feminine ? UNA : UNO]);
      return result;
    }
    if (g == 20 || g == 100) {
      out.Add(NumberSingleWords[g == 20 ? VEINTE : CIEN]);
      return result;
    }
  } else if (mode == NUMBER_MODE_FRACTION && g <= 20) {
    out.Add(FractionUnits[g]);
    return result;
  } else if (mode == NUMBER_MODE_ORDINAL && level % 2 == 1) {
    // The thousands of an ordinal are not counted: the thousandth word stands alone.
    return g != 0 ? 1 : 0;
  }

  if (g / 100 != 0) {
    const char* hundreds = mode == NUMBER_MODE_ORDINAL ? OrdinalHundreds[g / 100] : NumberHundreds[g / 100];
    if (feminine) AddFeminine(out, hundreds);
    else out.Add(hundreds);
  }
  if (r >= 20) {
    if (mode == NUMBER_MODE_ORDINAL) {
      if (feminine) AddFeminine(out, OrdinalTens[r / 10]);
      else out.Add(OrdinalTens[r / 10]);
      out.Add(OrdinalUnits[u]);
    } else {
      out.Add(r == 20 ? NumberSingleWords[VEINTE] : NumberTens[r / 10]);
      if (r > 30 && u != 0) out.Add(NumberSingleWords[Y]);
      if (u == 1) {
        if (feminine) out.Add(NumberSingleWords[UNA]);
        else if (mode == NUMBER_MODE_COUNT && level == 0) out.Add(NumberSingleWords[UNO]);
        else out.Add(r / 10 == 2 && mode != NUMBER_MODE_FRACTION ? TwentyUnits[1] : NumberUnits[1]);
      } else {
        out.Add(r / 10 == 2 && mode != NUMBER_MODE_FRACTION ? TwentyUnits[u] : NumberUnits[u]);
      }
      if (mode == NUMBER_MODE_FRACTION) {
        if (out.Last() == 'a' || out.Last() == ' ') out.DropLast();
        out.Add(NumberSingleWords[AVO]);
      }
      return result;
    }
  } else {
    if (g == 0 && level == 0 && n <= 3) out.Add(NumberSingleWords[CERO]);
    if (mode == NUMBER_MODE_ORDINAL) {
      out.Add(OrdinalUnits[r]);
    } else {
      // A final one: una before a feminine noun (doscientas una personas), uno where a count
      // ends (ciento uno), un inside a larger number or before a masculine noun.
      if (r == 1 && feminine) out.Add(NumberSingleWords[UNA]);
      else if (r == 1 && mode == NUMBER_MODE_COUNT && level == 0) out.Add(NumberSingleWords[UNO]);
      else out.Add(NumberUnits[r]);
      return result;
    }
  }
  if (feminine && out.Last() == 'o') out.SetLast('a');
  return result;
}

}  // namespace

int32_t NumberToWords(const char* digits, char* out, uint32_t outSize, int32_t mode, int32_t variant,
                      int32_t level, uint32_t flags) {
  if (out == nullptr || outSize == 0) return -1;
  if (level == 0) out[0] = 0;
  const size_t n = digits == nullptr ? 0 : strnlen(digits, MAX_SPELLED_DIGITS + 1);
  bool ok = n > 0 && n <= MAX_SPELLED_DIGITS && level >= 0;
  for (size_t k = 0; ok && k < n; ++k) ok = digits[k] >= '0' && digits[k] <= '9';
  if (!ok) {
    out[0] = 0;
    return -1;
  }
  Words words(out, outSize);
  return Spell(digits, n, words, mode, variant, level, flags);
}

}  // namespace es

#include "lang/french/number_words.h"

#include <cstring>

#include "lang/french/norm_classes.h"
#include "pipeline/reading_actions.h"
#include "pipeline/words_out.h"

namespace fr {

namespace {

using vlmr::WordsOut;

enum Single { CENT, CENTIEME, QUATRE_VINGT, QUATRE_VINGTIEME, SOIXANTE, ET, PREMIER, UN, UNE, ZERO, E };

// Spells one group of at most three digits (value v) onto the output; gives v.
int32_t SpellGroup(int32_t v, WordsOut& out, int32_t mode, int32_t variant, int32_t level, uint32_t flags,
                   bool wholeIsShort) {
  const int32_t c = v / 100;
  int32_t r = v % 100;
  const bool ordinalHere = mode == NUMBER_MODE_ORDINAL && level == 0;
  // A group ends the number at level 0; above it, the group before mille (levels 1, 5 ...) keeps
  // cent and vingt without their s, as mille is no noun.
  const bool plural = mode != NUMBER_MODE_ORDINAL && (level == 0 || (level - 1) % 4 != 0);
  if (c > 0) {
    if (c > 1) out.Add(NumberUnits[c]);
    if (ordinalHere && r == 0) {
      out.Add(NumberSingleWords[CENTIEME]);
    } else {
      out.Add(c > 1 && r == 0 && plural ? CentsWord : NumberSingleWords[CENT]);
    }
  }
  bool straight = true;
  if (r >= 80) {
    if (ordinalHere && r == 80) {
      out.Add(NumberSingleWords[QUATRE_VINGTIEME]);
    } else {
      out.Add(r == 80 && plural ? QuatreVingtsWord : NumberSingleWords[QUATRE_VINGT]);
    }
    r -= 80;
    if (ordinalHere) {
      out.Add(OrdinalUnits[r]);
      return v;
    }
    straight = false;
  } else if (r >= 70) {
    out.Add(NumberSingleWords[SOIXANTE]);
    r -= 60;
    if (ordinalHere) {
      if (r == 11) out.Add(NumberSingleWords[ET]);  // soixante et onzieme, as soixante et onze
      out.Add(OrdinalUnits[r]);
      return v;
    }
    if (r == 11) out.Add(NumberSingleWords[ET]);
    straight = false;
  } else if (r >= 20) {
    const int32_t t = r / 10;
    const int32_t u = r % 10;
    if (ordinalHere && u == 0) {
      out.Add(OrdinalTens[t]);
    } else {
      out.Add(NumberTens[t]);
      if (t == 2 && u > 0) out.Add(NumberSingleWords[E]);
    }
    // vingt et unieme, as vingt et un: the ordinal keeps the cardinal's "et".
    if (u == 1) out.Add(NumberSingleWords[ET]);
    if (ordinalHere) {
      out.Add(OrdinalUnits[u]);
      return v;
    }
    r = u;
    straight = false;
  }
  if (ordinalHere && straight) {
    if (v == 1 && flags == 0) {
      out.Add(NumberSingleWords[PREMIER]);
    } else {
      out.Add(" ");
      out.Add(OrdinalUnits[r]);
    }
    return v;
  }
  if (r == 1) {
    if (v == 1 && level % 4 == 1) return v;  // mille, not un mille
    if (v == 1 && level > 0 && mode == NUMBER_MODE_ORDINAL && flags == 0) return v;
    // Million and the scale words above it are masculine nouns: un million d'heures.
    out.Add(NumberSingleWords[variant == NUMBER_VARIANT_FEMININE && level < 2 ? UNE : UN]);
  } else if (r == 0) {
    if (v == 0 && level == 0 && wholeIsShort) out.Add(NumberSingleWords[ZERO]);
  } else {
    if (v > 20) out.Add(" ");
    out.Add(NumberUnits[r]);
  }
  return v;
}

int32_t GroupValue(const char* digits, uint32_t n) {
  int32_t v = 0;
  for (uint32_t k = 0; k < n; ++k) v = v * 10 + (digits[k] - '0');
  return v;
}

int32_t Spell(const char* digits, uint32_t n, WordsOut& out, int32_t mode, int32_t variant, int32_t level,
              uint32_t flags, bool wholeIsShort) {
  if (n <= 3) return SpellGroup(GroupValue(digits, n), out, mode, variant, level, flags, wholeIsShort);
  const int32_t g = GroupValue(digits + n - 3, 3);
  if (g > 0) flags |= 1u;
  const int32_t h = Spell(digits, n - 3, out, mode, variant, level + 1, flags, wholeIsShort);
  if (h < 0) return h;
  const int32_t s = level % 4;
  if (mode == NUMBER_MODE_ORDINAL && flags == 0 && h != 0) {
    out.Add(ScaleOrdinal[s]);
  } else if (h == 1) {
    out.Add(ScaleSingular[s]);
  } else if (h > 1 || (h == 0 && s == 3)) {
    out.Add(ScalePlural[s]);
  }
  return SpellGroup(g, out, mode, variant, level, flags, wholeIsShort);
}

// The last blank-separated word of the text: its start, and its length in *length.
char* LastWord(char* words, uint32_t* length) {
  uint32_t end = static_cast<uint32_t>(std::strlen(words));
  while (end > 0 && words[end - 1] == ' ') --end;
  uint32_t start = end;
  while (start > 0 && words[start - 1] != ' ') --start;
  *length = end - start;
  return words + start;
}

bool IsWord(const char* word, uint32_t length, const char* expected) {
  return length == std::strlen(expected) && std::memcmp(word, expected, length) == 0;
}

}  // namespace

int32_t NumberToWords(const char* digits, char* out, uint32_t outSize, int32_t mode, int32_t variant,
                      int32_t level, uint32_t flags) {
  if (outSize == 0 || out == nullptr) return -1;
  out[0] = 0;
  if (digits == nullptr || level < 0) return -1;
  const uint32_t n = static_cast<uint32_t>(std::strlen(digits));
  if (n == 0 || n > MAX_SPELLED_DIGITS) return -1;
  for (uint32_t k = 0; k < n; ++k) {
    if (digits[k] < '0' || digits[k] > '9') return -1;
  }
  WordsOut words(out, outSize);
  const int32_t r = Spell(digits, n, words, mode, variant, level, flags, level == 0 && n <= 3);
  if (words.overflow() || r < 0) {
    out[0] = 0;
    return -1;
  }
  return r;
}

int32_t AdjustNumberEnding(vlmr::TextFrontEnd& fe, const char* digits, char* words, int32_t variant,
                           vlmr::TextToken* token) {
  if (words == nullptr || token == nullptr) return 1;
  const vlmr::TextToken* next = token->next;
  if (next == nullptr || next == &fe.head) return 1;
  if (!vlmr::HasClass(CLASS_ANY_NUMBER, &next->classes) && !vlmr::HasClass(CLASS_MONTH, &next->classes) &&
      !vlmr::HasClass(CLASS_ADDRESS, &next->classes)) {
    return 1;
  }
  // Before a vowel the number links into the word as it is (trois avenues, huit avenues).
  const uint8_t first = next->text != nullptr && next->length > 0 ? static_cast<uint8_t>(next->text[0]) : 0;
  if (first != 0 && std::strchr("aeiouyAEIOUY\xE0\xE2\xE9\xE8\xEA\xEE\xF4\xFB\xC0\xC2\xC9\xC8\xCA\xCE\xD4", first) != nullptr) {
    return 1;
  }
  const uint32_t total = static_cast<uint32_t>(std::strlen(words));
  // Every change grows the words by at most one letter.
  if (total + 2 > vlmr::NUMBER_WORDS_SIZE) return 1;
  uint32_t length = 0;
  char* word = LastWord(words, &length);
  char* end = word + length;
  const char* tail = end;  // what followed the last word (blanks), kept after it
  char rest[8] = {};
  std::strncpy(rest, tail, sizeof rest - 1);
  if (IsWord(word, length, "dix") || IsWord(word, length, "six")) {
    std::strcpy(word + length - 1, "ss");
  } else if (IsWord(word, length, "deux") || IsWord(word, length, "trois")) {
    word[length - 1] = 0;
  } else if (IsWord(word, length, "huit") || IsWord(word, length, "neuf")) {
    std::strcpy(word + length, "e");
  } else {
    return 1;
  }
  std::strcat(words, rest);
  return 1;
}

}  // namespace fr

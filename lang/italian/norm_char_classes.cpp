// The classifier's class word per character.
#include "lang/italian/norm_char_helpers.h"
#include "lang/italian/norm_tables.h"
#include "pipeline/token_classify.h"

namespace it {

namespace {

using namespace chars;

// Each byte is tested on its own and its bits add up, so one character can hold several classes:
// 'I' ends as letter, capital, vowel and Roman.
constexpr std::array<int32_t, 256> MakeLangCharClasses() {
  std::array<int32_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    int32_t bits = 0;
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ') bits |= vlmr::CHAR_SPACE;
    // A tab gets this bit on top of the space bit; the other blanks do not.
    if (c == '\t' || In(c, "!,.:;?`")) bits |= vlmr::CHAR_SENTENCE_PUNCT;
    if (IsAsciiLetter(c) || IsLatin1Letter(c)) bits |= vlmr::CHAR_LETTER;
    if (c >= '0' && c <= '9') bits |= vlmr::CHAR_DIGIT;
    // 0xD7, the multiplication sign, lies inside the Latin-1 capital range and must be left out.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || IsWindowsCapital(c)) {
      bits |= vlmr::CHAR_CAPITAL;
    }
    if (In(c, "!\"#$%&'()*,-./:;<=>?@[\\]^_`{|}") || In(c, "\xA3\xA5\xA7\xA9\xAE")) bits |= vlmr::CHAR_SYMBOL;
    if (In(c, "*+-/<=>")) bits |= vlmr::CHAR_OPERATOR;
    if (In(c, "AEIOUYaeiouy") || IsAccentedVowel(c) || IsWindowsVowel(c)) bits |= vlmr::CHAR_VOWEL;
    if (In(c, "CDILMVX")) bits |= vlmr::CHAR_ROMAN;
    t[static_cast<size_t>(c)] = bits;
  }
  return t;
}

}  // namespace

// Filled at compile time, so even static initialisers in other units find it complete.
constinit const std::array<int32_t, 256> LangCharClasses = MakeLangCharClasses();

}  // namespace it

// The builders of the normaliser's character-class tables: the classifier's and the tokeniser's
// class words of Windows-1252. Each language builds its tables with them and changes the few
// characters its reading treats otherwise.
#pragma once

#include <array>
#include <cstdint>

#include "pipeline/text_front_end.h"
#include "pipeline/token_classify.h"

namespace common {

namespace char_class_detail {

constexpr bool In(int c, const char* set) {
  for (; *set != 0; ++set) {
    if (static_cast<unsigned char>(*set) == c) return true;
  }
  return false;
}

// The letters of Windows-1252: the Latin-1 ones and S, OE, Z with caron or as a ligature and Y
// with diaeresis of 0x8A-0x9F.
constexpr bool IsWindowsCapital(int c) { return c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9F; }
constexpr bool IsWindowsSmall(int c) { return c == 0x9A || c == 0x9C || c == 0x9E; }
constexpr bool IsLatin1Letter(int c) {
  return (c >= 0xC0 && c != 0xD7 && c != 0xF7) || IsWindowsCapital(c) || IsWindowsSmall(c);
}
constexpr bool IsAsciiLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Accented vowels of Latin-1: the A, E, I, O, U and Y rows, capitals and small letters.
constexpr bool IsAccentedVowel(int c) {
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
  const int row = c & 31;
  return row <= 6 || (row >= 8 && row <= 15) || (row >= 18 && row <= 22) || (row >= 24 && row <= 29) ||
         c == 0xFF;
}
constexpr bool IsWindowsVowel(int c) { return c == 0x8C || c == 0x9C || c == 0x9F; }

}  // namespace char_class_detail

// The classifier's class word per character (vlmr::CHAR_* bits); `romanDigits` marks the letters
// of Roman numbers.
constexpr std::array<int32_t, 256> MakeLangCharClasses(bool romanDigits) {
  using namespace char_class_detail;
  std::array<int32_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    int32_t bits = 0;
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ') bits |= vlmr::CHAR_SPACE;
    if (c == '\t' || In(c, "!,.:;?`")) bits |= vlmr::CHAR_SENTENCE_PUNCT;
    if (IsAsciiLetter(c) || IsLatin1Letter(c)) bits |= vlmr::CHAR_LETTER;
    if (c >= '0' && c <= '9') bits |= vlmr::CHAR_DIGIT;
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || IsWindowsCapital(c)) {
      bits |= vlmr::CHAR_CAPITAL;
    }
    if (In(c, "!\"#$%&'()*,-./:;<=>?@[\\]^_`{|}") || In(c, "\xA3\xA5\xA7\xA9\xAE")) bits |= vlmr::CHAR_SYMBOL;
    if (In(c, "*+-/<=>")) bits |= vlmr::CHAR_OPERATOR;
    if (In(c, "AEIOUYaeiouy") || IsAccentedVowel(c) || IsWindowsVowel(c)) bits |= vlmr::CHAR_VOWEL;
    if (romanDigits && In(c, "CDILMVX")) bits |= vlmr::CHAR_ROMAN;
    t[static_cast<size_t>(c)] = bits;
  }
  return t;
}

// The tokeniser's class word per character (vlmr::TOKEN_* bits); `extraLetters` are the
// characters of 0x80-0xBF read as letters.
constexpr std::array<int32_t, 256> MakeTokenCharClasses(const char* extraLetters) {
  using namespace char_class_detail;
  std::array<int32_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    int32_t bits = 0;
    const bool letter = IsAsciiLetter(c) || IsLatin1Letter(c) || In(c, extraLetters);
    const bool digit = c >= '0' && c <= '9';
    const bool space = c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == 0xA0;  // and the no-break space
    if (letter) bits |= vlmr::TOKEN_LETTER;
    if (digit) bits |= vlmr::TOKEN_DIGIT;
    if (space) bits |= vlmr::TOKEN_SPACE;
    // Everything else is a control character or a sign.
    if (!letter && !digit && !space) bits |= vlmr::TOKEN_SYMBOL;
    if (In(c, "-./")) bits |= vlmr::TOKEN_JOINER;
    // Signs that start a token of their own even when glued to the number before them ("10%",
    // "10\x80"): a sign that ended a number would be its delimiter, sent on unread.
    if (c == '\n' || c == '\r' || c == 0x1B || In(c, "#&@`~\xB0") || In(c, "$%\x80\x89\xA2\xA3\xA5")) {
      bits |= vlmr::TOKEN_STARTER;
    }
    t[static_cast<size_t>(c)] = bits;
  }
  return t;
}

}  // namespace common

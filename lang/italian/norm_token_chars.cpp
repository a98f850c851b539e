// The tokeniser's class word per character, read by the Italian and Spanish engines.
#include "lang/italian/norm_char_helpers.h"
#include "lang/italian/norm_tables.h"
#include "pipeline/text_front_end.h"

namespace it {

namespace {

using namespace chars;

constexpr std::array<int32_t, 256> MakeTokenCharClasses() {
  std::array<int32_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    int32_t bits = 0;
    // The multiplication and division signs are read as letters, as Thorn is.
    const bool letter = IsAsciiLetter(c) || IsLatin1Letter(c) || In(c, "\x8C\x9C\xAA\xBA\xD7\xF7");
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

}  // namespace

constinit const std::array<int32_t, 256> TokenCharClasses = MakeTokenCharClasses();

}  // namespace it

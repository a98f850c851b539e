// Classification of a token from its characters, before any dictionary look-up or rule: case,
// initials, Roman numerals, runs of symbols, operators, line starts, and digit tokens (which go to
// the language's number classifier).
#pragma once

#include <cstdint>

#include "pipeline/norm_rules.h"
#include "pipeline/text_front_end.h"
#include "pipeline/tokens.h"

namespace vlmr {

// Bits of a language's LangCharClasses (one i32 per 8-bit character).
inline constexpr int32_t CHAR_SPACE = 0x01;
inline constexpr int32_t CHAR_SENTENCE_PUNCT = 0x02;
inline constexpr int32_t CHAR_LETTER = 0x04;
inline constexpr int32_t CHAR_DIGIT = 0x08;
inline constexpr int32_t CHAR_CAPITAL = 0x10;
inline constexpr int32_t CHAR_SYMBOL = 0x20;
inline constexpr int32_t CHAR_OPERATOR = 0x40;
inline constexpr int32_t CHAR_VOWEL = 0x80;
inline constexpr int32_t CHAR_ROMAN = 0x200;

// A run of this many equal characters cuts the token...
inline constexpr int32_t REPEAT_RUN = 10;
// ...this many characters back, and "etcetera." follows it.
inline constexpr int32_t REPEAT_CUT_BACK = 6;

// Classifies the token (its classes are set anew); number tokens go to the language's
// ClassifyNumberToken. Gives 1.
int32_t ClassifyToken(TextFrontEnd& fe, TextToken* token, const NormRuleOps& rules);

template <const NormRuleOps& R>
int32_t ClassifyTokenFor(TextFrontEnd& fe, TextToken* token) {
  return ClassifyToken(fe, token, R);
}

// The value of an upper-case Roman numeral, or -1 when the text is not one.
int32_t ParseRomanNumeral(const char* text, int32_t length);

// 1 when the word is to be spelled letter by letter, 0 when it can be read as a word.
int32_t IsPronounceable(const char* text);

// Does nothing: a word that matched nothing is left as it is. Gives 1.
int32_t UnknownWordHook(TextFrontEnd& fe, TextToken* token);

// Prepares a token the tokeniser has just read, before any rule runs: classifies it (the
// language's ClassifyToken); a word (not a number, not a control or made-up token) is looked up in
// the normaliser dictionary. A word that matched nothing and has split marks (and is not initials)
// is cut at them: a joiner is dropped and becomes the delimiter of the part before it, letters and
// digits are cut apart, the last part keeps the token's delimiter; each part is classified and
// looked up in turn. A word or part that matched nothing goes to UnknownWordHook. Gives 1.
int32_t PrepareToken(TextFrontEnd& fe, TextToken* token, const NormRuleOps& rules);

template <const NormRuleOps& R>
int32_t PrepareTokenFor(TextFrontEnd& fe, TextToken* token) {
  return PrepareToken(fe, token, R);
}

}  // namespace vlmr

// The German operations of the text normaliser: the token classifier, the classes of a digit
// token, and the rule actions that read fractions, dates, ordinals, capital words and dictionary
// expansions with their inflection endings.
#pragma once

#include <cstdint>

#include "pipeline/norm_rules.h"
#include "pipeline/text_front_end.h"
#include "pipeline/tokens.h"

namespace de {

// Error code kept by the front end when an action is called without the token it needs.
inline constexpr int32_t NORM_ERR_NO_TOKEN = 40;

// The German build's rule-engine switches and class numbers.
extern const vlmr::NormRuleOps kGermanNormRuleOps;

// Reads the next token as the shared tokeniser that keeps signs apart does, then joins an abbreviation of single
// letters written with blanks (z. B., d. h., i. d. R.) into the one token of its dictionary key.
int32_t ReadToken(vlmr::TextFrontEnd& fe, vlmr::TextToken** out);

// Classifies a token (its classes set anew): case, initials, signs, operators, the cut of a long
// repetition, digit tokens (ClassifyNumberToken), street words (a final "str" reads "strasse")
// and a final "nr" read "nummer". Gives 1.
int32_t ClassifyToken(vlmr::TextFrontEnd& fe, vlmr::TextToken* token);

// Adds the classes of a digit token (its value already set) from its length, its delimiter and
// the token before it: day, month, year, hour, minutes, five digits, before a period, a comma or
// an apostrophe. Gives 1.
int32_t ClassifyNumberToken(vlmr::TextFrontEnd& fe, vlmr::TextToken* token);

// The token and the one after it as numerator and denominator: "ein drittel", "ein halb".
// 1 read, 0 no fraction, -1 an error (recorded).
int32_t ReadFractionAction(vlmr::TextFrontEnd& fe, vlmr::TextToken* token, uint32_t listId);

// Day (an ordinal), month (its name) and a year the date reads, from the token in *token on;
// *token becomes the last token read. 1 read, 0 the month is not 1-12, -1 an error (recorded).
int32_t ReadDateAction(vlmr::TextFrontEnd& fe, vlmr::TextToken** token, uint32_t listId);

// The token as an ordinal whose ending follows the words before it: "n" after am/den (class
// 57), "m" after class 58, none after der/die (59), else "r". 1 read, 0 it cannot be read.
int32_t ReadOrdinalAction(vlmr::TextFrontEnd& fe, vlmr::TextToken* token, uint32_t listId);

// The cardinal that ends in a lone one reads eins where no noun follows it: before punctuation
// or the text's end (Seite 1.), before a decimal comma (1,5: eins komma fuenf) and as the
// decimal part (0,1: null komma eins). words holds the cardinal (NUMBER_WORDS_SIZE bytes).
int32_t AdjustNumberEnding(vlmr::TextFrontEnd& fe, const char* digits, char* words, int32_t variant,
                           vlmr::TextToken* token);

// 1 when the text is to be spelled letter by letter, 0 when it can be read as a word.
int32_t IsPronounceable(const char* text);

// A word in capitals: read as a word when it can be, else spelled; a token that an earlier
// program has read keeps its reading. 1, or 0 without text.
int32_t CapitalWordAction(vlmr::TextFrontEnd& fe, vlmr::TextToken* token, uint32_t listId);

// The token's dictionary expansion becomes its reading; with inflect 1 the inflection classes
// of the entry add the ending that the amount before it asks for ("3 Std." reads "drei
// Stunden"). 1 done, 0 the rule fails, -1 an error (recorded).
int32_t ApplyExpansion(vlmr::TextFrontEnd& fe, vlmr::TextToken* token, uint32_t listId, int32_t inflect);

}  // namespace de

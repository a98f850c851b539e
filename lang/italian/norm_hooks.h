// The Italian operations of the text normaliser: the tokeniser's apostrophe accent, the classes
// of a digit token, and the rule actions that read a date, a fraction, a count and expand a
// dictionary entry with an ending taken from a neighbour.
#pragma once

#include <cstdint>

#include "pipeline/norm_rules.h"
#include "pipeline/text_front_end.h"
#include "pipeline/tokens.h"

namespace it {

// Error code kept by the front end when an action is called without the token it needs.
inline constexpr int32_t NORM_ERR_NO_TOKEN = 40;

// The Italian build's switches and class numbers for the shared classifier and rule engine.
extern const vlmr::NormRuleOps kItalianNormRuleOps;

// The tokeniser (the shared one that keeps signs apart: the no-break space is a blank, a sign keeps the punctuation
// after it apart) with one Italian step: an apostrophe after a plain vowel gives the vowel its
// grave accent (perche' reads perch\xE8').
int32_t ReadToken(vlmr::TextFrontEnd& fe, vlmr::TextToken** out);

// Adds the classes of a digit token (its value already set) from its length, its delimiter and
// its neighbours: date parts, time parts, five digits, ordinal, before a period or a comma. The
// token is not looked up as a word. Gives 1.
int32_t ClassifyNumberToken(vlmr::TextFrontEnd& fe, vlmr::TextToken* token);

// Reads day, month (after a lone slash, when one stands between) and, when it is a year the date
// reads, the year (as a count) from the token in *token on; *token becomes the last token read.
// 1 read, 0 the rule fails (no month 1-12 after the day), -1 an error (recorded).
int32_t ReadDateAction(vlmr::TextFrontEnd& fe, vlmr::TextToken** token, uint32_t listId);

// Reads the token and the one after it as numerator and denominator: a cardinal and an ordinal,
// plural after a numerator above 1 (due terzi). 1 read, 0 the rule fails, -1 an error.
int32_t ReadFractionAction(vlmr::TextFrontEnd& fe, vlmr::TextToken* token, uint32_t listId);

// The token's dictionary expansion becomes its reading when its entry belongs to list listId.
// With `ending` 1 the expansion takes the ending its classes ask for: the plural after a count
// of two or more (class 79), or the gender of the next (80) or previous (81) token; an empty
// expansion then fails. 1 done, 0 the rule fails, -1 an error (recorded).
int32_t ApplyExpansion(vlmr::TextFrontEnd& fe, vlmr::TextToken* token, uint32_t listId, int32_t ending);

// Reads a digit token of at most seven characters as a count (uno, una, ventuno; feminine before
// a feminine noun); a longer one is spelled character by character. 1, 0 or -1 as above.
int32_t ReadCountAction(vlmr::TextFrontEnd& fe, vlmr::TextToken* token, uint32_t listId);

}  // namespace it

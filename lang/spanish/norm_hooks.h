// The Spanish operations of the text normaliser: the classes of a digit token, and the rule
// actions that read a date, a fraction's denominator and a count, expand a dictionary entry and
// put a word of the vocabulary in a token's place (both with a plural ending after a count).
#pragma once

#include <cstdint>

#include "pipeline/norm_rules.h"
#include "pipeline/text_front_end.h"
#include "pipeline/tokens.h"

namespace es {

// Error code kept by the front end when an action is called without the token it needs.
inline constexpr int32_t NORM_ERR_NO_TOKEN = 40;

// The Spanish build's switches and class numbers for the shared classifier and rule engine.
extern const vlmr::NormRuleOps kSpanishNormRuleOps;

// Adds the classes of a digit token (its value already set) from its length, its delimiter and
// the token before it: leading zero, five digits, ordinal, date and time parts, before a comma,
// a period or an apostrophe. The token is not looked up as a word. Gives 1.
int32_t ClassifyNumberToken(vlmr::TextFrontEnd& fe, vlmr::TextToken* token);

// Reads the day in *token (primero, or a cardinal), the month after it ("de" and its name) and a
// year after that when it is one a date reads ("de" and four digits 1001-2099, "del" and two
// digits 51-99); *token becomes the last token read. 1 read, 0 the rule fails (no month 1-12
// after the day; nothing is changed then), -1 an error (recorded).
int32_t ReadDateAction(vlmr::TextFrontEnd& fe, vlmr::TextToken** token, uint32_t listId);

// Reads the token as a fraction's denominator (medio, tercio, veinticincoavo; from 100 on an
// ordinal), plural after a numerator above 1. 1 read, 0 the rule fails, -1 an error.
int32_t ReadFractionAction(vlmr::TextFrontEnd& fe, vlmr::TextToken* token, uint32_t listId);

// The token's dictionary expansion becomes its reading when its entry belongs to list listId.
// With `plural` 1 an empty expansion fails, and a word of the plural class after a count of two
// or more takes s (after a vowel) or es; for a currency the number after the sign counts too.
// 1 done, 0 the rule fails, -1 an error (recorded).
int32_t ApplyExpansion(vlmr::TextFrontEnd& fe, vlmr::TextToken* token, uint32_t listId, int32_t plural);

// Word k of the vocabulary becomes the token's reading; with `plural` 1 it takes the plural
// ending after a count of two or more as above (any word). 1 done, 0 the rule fails.
int32_t ReplaceByVocabulary(vlmr::TextFrontEnd& fe, vlmr::TextToken* token, uint32_t listId, uint16_t k,
                            int32_t plural);

// The count reading (uno, una, treinta y uno; feminine before a feminine word), with the Spanish
// number speller and classes.
int32_t ReadCountAction(vlmr::TextFrontEnd& fe, vlmr::TextToken* token, uint32_t listId);

}  // namespace es

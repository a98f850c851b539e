// The French operations of the text normaliser: the classes of a digit token, and the rule
// actions that read a number, read a date and expand a dictionary entry.
#pragma once

#include <cstdint>

#include "pipeline/text_front_end.h"
#include "pipeline/tokens.h"

namespace fr {

// Error code kept by the front end when an action is called without the token it needs.
inline constexpr int32_t NORM_ERR_NO_TOKEN = 40;

// Adds the classes of a digit token (its value already set) from its length, its delimiter and
// its neighbours: date parts, time parts, five digits, before a period, comma or apostrophe.
// The token is not looked up as a word. Gives 1.
int32_t ClassifyNumberToken(vlmr::TextFrontEnd& fe, vlmr::TextToken* token);

// Reads the token's digits as a masculine cardinal: class 56, the words as its reading, a blank
// delimiter (class 82 when it had none), the list id. 1, or the recorded error (-1).
int32_t ReadNumberAction(vlmr::TextFrontEnd& fe, vlmr::TextToken* token, uint32_t listId);

// Reads day, month and (when it is a year the date reads) year from the token in *token on;
// *token becomes the last token read. 1 read, 0 the month is not 1-12, -1 an error (recorded).
int32_t ReadDateAction(vlmr::TextFrontEnd& fe, vlmr::TextToken** token, uint32_t listId);

// Reads the token and the token after it as a fraction, numerator and denominator: the numerator
// as a cardinal, the denominator as demi, tiers, quart or an ordinal (sept dixi\xE8mes), plural
// after a numerator above 1. 1 read, 0 the tokens are no fraction, -1 an error (recorded).
int32_t ReadFractionAction(vlmr::TextFrontEnd& fe, vlmr::TextToken* token, uint32_t listId);

// The token's dictionary expansion becomes its reading when its entry belongs to list listId.
// 1 done (with nonEmpty: only when the expansion is not empty), 0 the rule fails, -1 an error
// (recorded).
int32_t ApplyExpansion(vlmr::TextFrontEnd& fe, vlmr::TextToken* token, uint32_t listId, int32_t nonEmpty);

}  // namespace fr

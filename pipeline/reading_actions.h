// The reading actions that rule programs call: numbers read as cardinals, ordinals, groups of
// three digits or pairs of digits, tokens spelled character by character, capitalised words read
// or spelled. Each sets the token's reading and list id; a token that had no delimiter gets a
// blank one and the delimiter-supplied class. An action that cannot read its token (outside its
// length limit, out of memory) fails, so that the rule fails and the next one is tried.
#pragma once

#include <cstdint>

#include "pipeline/norm_rules.h"
#include "pipeline/text_front_end.h"
#include "pipeline/tokens.h"

namespace vlmr {

// SpellNumber modes and variants.
inline constexpr int32_t NUMBER_ORDINAL = 1;
inline constexpr int32_t NUMBER_CARDINAL = 2;
inline constexpr int32_t NUMBER_FEMININE = 1;
inline constexpr int32_t NUMBER_MASCULINE = 2;

// Limits of the actions.
inline constexpr int32_t MAX_NUMBER_DIGITS = 18;    // ordinals, digit pairs, grouped numbers
inline constexpr int32_t MAX_CARDINAL_DIGITS = 8;   // longer texts are spelled out
inline constexpr int32_t MAX_DIGIT_GROUPS = 6;      // groups of a grouped number, the first included
// Room for the spelled-out reading of a whole token: every character of the longest token the
// tokeniser keeps, each by a name of up to MAX_CHAR_NAME characters and its blank.
inline constexpr int32_t MAX_CHAR_NAME = 31;
inline constexpr int32_t MAX_SPELLING = MAX_TOKEN_CHARS * (MAX_CHAR_NAME + 1);
inline constexpr int32_t FEMININE_LOOKAHEAD = 2;    // following tokens that can make a number feminine
inline constexpr uint32_t NUMBER_WORDS_SIZE = 512;  // bytes for the words of one number

// Words of a digit string through the language's NumberToWords (level 0, no flags) into out
// (outSize bytes): its result, or -1 when the language has none.
int32_t SpellNumber(TextFrontEnd& fe, const char* digits, char* out, uint32_t outSize, int32_t mode,
                    int32_t variant);

bool ReadValueAction(TextFrontEnd& fe, const NormRuleOps& rules, TextToken* token, uint32_t listId);
bool ReadOrdinalAction(TextFrontEnd& fe, const NormRuleOps& rules, TextToken* token, uint32_t listId);
bool ReadCardinalAction(TextFrontEnd& fe, const NormRuleOps& rules, TextToken* token, uint32_t listId);
// Takes the following groups of three digits (and with variant 0 a decimal part after a comma)
// into the token and deletes them; the token is left in *token.
bool ReadGroupedNumberAction(TextFrontEnd& fe, const NormRuleOps& rules, TextToken** token, uint32_t listId,
                             int32_t variant);
bool ReadDigitPairsAction(TextFrontEnd& fe, const NormRuleOps& rules, TextToken* token, uint32_t listId);
bool JoinPreviousAction(TextFrontEnd& fe, TextToken* token, uint32_t listId);
// all: every character of code 32 and above; otherwise letters and digits only.
bool SpellOutAction(TextFrontEnd& fe, const NormRuleOps& rules, TextToken* token, uint32_t listId, bool all);
bool CapitalWordAction(TextFrontEnd& fe, const NormRuleOps& rules, TextToken* token, uint32_t listId);

// Gives the token its reading (a copy of `reading`) and list id, and a blank delimiter with the
// delimiter-supplied class when it had none. False (recorded) when memory runs out.
bool SetTokenReading(TextFrontEnd& fe, TextToken* token, const char* reading, uint32_t listId);

}  // namespace vlmr

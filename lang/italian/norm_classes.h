// Token classes of the Italian normaliser (the numbers its dictionary and rule programs use).
#pragma once

#include <cstdint>

namespace it {

inline constexpr int32_t CLASS_SYMBOL_RUN = 2;
inline constexpr int32_t CLASS_INITIALS = 7;
inline constexpr int32_t CLASS_DATE_PART = 8;       // day, month or year of a date
inline constexpr int32_t CLASS_TIME_PART = 9;       // hour or minutes of a time
inline constexpr int32_t CLASS_FIVE_DIGITS = 10;    // a digit token of exactly five digits
inline constexpr int32_t CLASS_CURRENCY = 11;
inline constexpr int32_t CLASS_DECIMAL = 12;        // a digit token followed by a comma
inline constexpr int32_t CLASS_UNIT = 15;           // a unit of measure or counted noun
inline constexpr int32_t CLASS_ROMAN = 13;
inline constexpr int32_t CLASS_BEFORE_PERIOD = 16;  // a digit token followed by a period
inline constexpr int32_t CLASS_BEFORE_COMMA = 17;   // a digit token followed by a comma
inline constexpr int32_t CLASS_OPERATOR = 18;       // operator-like
inline constexpr int32_t CLASS_ANY_NUMBER = 19;     // a digit token (or a Roman numeral)
inline constexpr int32_t CLASS_SPELL_CANDIDATE = 23;
inline constexpr int32_t CLASS_ALL_CAPITALS = 24;
inline constexpr int32_t CLASS_FOLLOWED_BY_SYMBOL = 25;
inline constexpr int32_t CLASS_ORDINAL = 54;
inline constexpr int32_t CLASS_FRACTION = 55;       // a fraction part
inline constexpr int32_t CLASS_DAY = 64;
inline constexpr int32_t CLASS_MONTH_NUMBER = 65;
inline constexpr int32_t CLASS_YEAR = 66;
inline constexpr int32_t CLASS_MINUTES = 67;
inline constexpr int32_t CLASS_HOUR = 69;
inline constexpr int32_t CLASS_INITIAL_CAPITAL = 72;
inline constexpr int32_t CLASS_LOWER_CASE = 73;
inline constexpr int32_t CLASS_EXACT_KEY = 74;
inline constexpr int32_t CLASS_MIXED_CASE = 75;
inline constexpr int32_t CLASS_PERIOD = 76;
inline constexpr int32_t CLASS_KEEP_PERIOD = 78;
inline constexpr int32_t CLASS_PLURAL_AFTER_COUNT = 79;  // plural ending after a count of two or more
inline constexpr int32_t CLASS_ENDING_FROM_NEXT = 80;    // ending agrees with the next token
inline constexpr int32_t CLASS_ENDING_FROM_PREV = 81;    // ending agrees with the previous token
inline constexpr int32_t CLASS_FEMININE = 82;
inline constexpr int32_t CLASS_DELIMITER_SUPPLIED = 87;
inline constexpr int32_t CLASS_TRANSPARENT = 88;
inline constexpr int32_t CLASS_CONTROL = 89;
inline constexpr int32_t CLASS_LINE_START = 90;
inline constexpr int32_t CLASS_BARRIER = 91;

// The list of titles: a name follows them, the period after one is not the sentence's.
inline constexpr uint32_t LIST_TITLE = 20;

// The id of the dictionary record of a lone apostrophe (a test checks it against the
// dictionary).
inline constexpr uint16_t kApostropheEntryId = 4;

}  // namespace it

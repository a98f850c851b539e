// Token classes of the Spanish normaliser (the numbers its dictionary and rule programs use).
#pragma once

#include <cstdint>

namespace es {

inline constexpr int32_t CLASS_SYMBOL_RUN = 2;
inline constexpr int32_t CLASS_INITIALS = 7;
inline constexpr int32_t CLASS_DATE_PART = 10;      // day, month or year of a date
inline constexpr int32_t CLASS_TIME_PART = 11;      // hour or minutes of a time
inline constexpr int32_t CLASS_FIVE_DIGITS = 12;    // a digit token of exactly five digits
inline constexpr int32_t CLASS_CURRENCY = 13;
inline constexpr int32_t CLASS_DECIMAL = 14;        // a digit token followed by a comma
inline constexpr int32_t CLASS_ROMAN = 15;
inline constexpr int32_t CLASS_BEFORE_PERIOD = 17;  // a digit token followed by a period
inline constexpr int32_t CLASS_BEFORE_COMMA = 18;   // a digit token followed by a comma
inline constexpr int32_t CLASS_OPERATOR = 19;       // operator-like
inline constexpr int32_t CLASS_ANY_NUMBER = 20;     // a digit token (or a Roman numeral)
inline constexpr int32_t CLASS_SPELL_CANDIDATE = 24;
inline constexpr int32_t CLASS_ALL_CAPITALS = 25;
inline constexpr int32_t CLASS_FOLLOWED_BY_SYMBOL = 26;
inline constexpr int32_t CLASS_ORDINAL = 49;
inline constexpr int32_t CLASS_FRACTION = 50;       // a fraction denominator read
inline constexpr int32_t CLASS_LEADING_ZERO = 53;   // a digit string that begins with 0
inline constexpr int32_t CLASS_PLURAL_AFTER_COUNT = 55;
inline constexpr int32_t CLASS_DAY = 57;
inline constexpr int32_t CLASS_MONTH_NUMBER = 58;
inline constexpr int32_t CLASS_YEAR = 59;
inline constexpr int32_t CLASS_MINUTES = 60;
inline constexpr int32_t CLASS_HOUR = 62;
inline constexpr int32_t CLASS_BEFORE_APOSTROPHE = 64;  // a digit token followed by an apostrophe
inline constexpr int32_t CLASS_INITIAL_CAPITAL = 67;
inline constexpr int32_t CLASS_LOWER_CASE = 68;
inline constexpr int32_t CLASS_EXACT_KEY = 69;
inline constexpr int32_t CLASS_MIXED_CASE = 70;
inline constexpr int32_t CLASS_PERIOD = 71;
inline constexpr int32_t CLASS_KEEP_PERIOD = 73;
inline constexpr int32_t CLASS_FEMININE = 74;
inline constexpr int32_t CLASS_DELIMITER_SUPPLIED = 80;
inline constexpr int32_t CLASS_TRANSPARENT = 81;
inline constexpr int32_t CLASS_CONTROL = 82;
inline constexpr int32_t CLASS_LINE_START = 83;
inline constexpr int32_t CLASS_BARRIER = 84;

// The list id of the currencies: the count after the sign also decides a plural.
inline constexpr uint32_t LIST_CURRENCY = 13;
// The lists of titles and of the saint's S: a name follows them, the period is not the sentence's.
inline constexpr uint32_t LIST_TITLE = 21;
inline constexpr uint32_t LIST_SAINT = 22;

}  // namespace es

// Token classes of the French normaliser (the numbers its dictionary and rule programs use).
#pragma once

#include <cstdint>

namespace fr {

inline constexpr int32_t CLASS_ADDRESS = 4;        // street and address words
inline constexpr int32_t CLASS_MONTH = 6;          // month names and abbreviations
inline constexpr int32_t CLASS_DATE_PART = 8;      // day, month or year of a date
inline constexpr int32_t CLASS_TIME_PART = 9;      // hour or minutes of a time
inline constexpr int32_t CLASS_FIVE_DIGITS = 10;   // a digit token of exactly five digits
inline constexpr int32_t CLASS_DECIMAL = 12;       // a digit token followed by a comma
inline constexpr int32_t CLASS_BEFORE_PERIOD = 17; // a digit token followed by a period
inline constexpr int32_t CLASS_BEFORE_COMMA = 18;  // a digit token followed by a comma
inline constexpr int32_t CLASS_ANY_NUMBER = 20;    // a digit token (or a Roman numeral)
inline constexpr int32_t CLASS_READ_NUMBER = 56;   // read by ReadNumberAction
inline constexpr int32_t CLASS_DAY = 59;
inline constexpr int32_t CLASS_MONTH_NUMBER = 60;
inline constexpr int32_t CLASS_YEAR = 61;
inline constexpr int32_t CLASS_MINUTES = 62;
inline constexpr int32_t CLASS_HOUR = 64;
inline constexpr int32_t CLASS_APOSTROPHE = 66;    // a digit token followed by an apostrophe

// Classes with a fixed role in the shared front end.
inline constexpr int32_t CLASS_ALL_CAPITALS = 25;
inline constexpr int32_t CLASS_INITIAL_CAPITAL = 69;
inline constexpr int32_t CLASS_LOWER_CASE = 70;
inline constexpr int32_t CLASS_EXACT_KEY = 71;
inline constexpr int32_t CLASS_MIXED_CASE = 72;
inline constexpr int32_t CLASS_PERIOD = 73;
inline constexpr int32_t CLASS_KEEP_PERIOD = 75;
inline constexpr int32_t CLASS_FEMININE = 76;      // time unit: makes a number before it feminine
inline constexpr int32_t CLASS_DELIMITER_SUPPLIED = 82;
inline constexpr int32_t CLASS_TRANSPARENT = 83;
inline constexpr int32_t CLASS_CONTROL = 84;
inline constexpr int32_t CLASS_LINE_START = 85;
inline constexpr int32_t CLASS_BARRIER = 86;

}  // namespace fr

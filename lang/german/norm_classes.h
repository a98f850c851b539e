// Token classes of the German normaliser (the numbers its dictionary and rule programs use).
#pragma once

#include <cstdint>

namespace de {

inline constexpr int32_t CLASS_SIGN_RUN = 2;        // a sign token of more than three characters
inline constexpr int32_t CLASS_ADDRESS = 4;         // street or address word
inline constexpr int32_t CLASS_INITIALS = 7;
inline constexpr int32_t CLASS_MONTH_WORD = 6;      // a month name or abbreviation
inline constexpr int32_t CLASS_DATE_PART = 11;
inline constexpr int32_t CLASS_TIME_PART = 12;
inline constexpr int32_t CLASS_FIVE_DIGITS = 13;
inline constexpr int32_t CLASS_DECIMAL = 15;        // a digit token followed by a comma
inline constexpr int32_t CLASS_BEFORE_PERIOD = 17;
inline constexpr int32_t CLASS_BEFORE_COMMA = 18;
inline constexpr int32_t CLASS_OPERATOR = 19;
inline constexpr int32_t CLASS_ANY_NUMBER = 20;
inline constexpr int32_t CLASS_SPELL_CANDIDATE = 24;
inline constexpr int32_t CLASS_ALL_CAPITALS = 25;
inline constexpr int32_t CLASS_FOLLOWED_BY_SIGN = 26;
inline constexpr int32_t CLASS_ORDINAL = 36;
inline constexpr int32_t CLASS_FRACTION = 37;
inline constexpr int32_t CLASS_DAY = 38;
inline constexpr int32_t CLASS_MONTH_NUMBER = 39;
inline constexpr int32_t CLASS_YEAR = 40;
inline constexpr int32_t CLASS_MINUTES = 41;
inline constexpr int32_t CLASS_HOUR = 43;
inline constexpr int32_t CLASS_APOSTROPHE = 45;
inline constexpr int32_t CLASS_INITIAL_CAPITAL = 48;
inline constexpr int32_t CLASS_LOWER_CASE = 49;
inline constexpr int32_t CLASS_EXACT_KEY = 50;
inline constexpr int32_t CLASS_MIXED_CASE = 51;     // not all capitals
inline constexpr int32_t CLASS_PERIOD = 52;

// Inflection classes of expansions and ordinals.
inline constexpr int32_t CLASS_PLURAL_N = 55;       // a plural amount before appends "en" ("n" after e)
inline constexpr int32_t CLASS_PLURAL_E = 56;       // a plural amount before appends "e"
inline constexpr int32_t CLASS_ORDINAL_N = 57;      // an ordinal after it ends in n (am 3. -> dritten)
inline constexpr int32_t CLASS_ORDINAL_M = 58;      // ... in m
inline constexpr int32_t CLASS_ORDINAL_E = 59;      // ... in e (der 3. -> dritte)
inline constexpr int32_t CLASS_GENITIVE_BASE = 60;
inline constexpr int32_t CLASS_DATIVE_N = 61;
inline constexpr int32_t CLASS_GENITIVE_S = 63;
inline constexpr int32_t CLASS_DATIVE_PLURAL = 64;
inline constexpr int32_t CLASS_MEASURE_WORD = 34;

inline constexpr int32_t CLASS_FEMININE = 66;       // time unit
inline constexpr int32_t CLASS_KEEP_PERIOD = 70;
inline constexpr int32_t CLASS_DELIMITER_SUPPLIED = 71;
inline constexpr int32_t CLASS_TRANSPARENT = 73;
inline constexpr int32_t CLASS_CONTROL = 74;
inline constexpr int32_t CLASS_LINE_START = 75;
inline constexpr int32_t CLASS_BARRIER = 76;

// The lists of units of measure and of currencies: the period after them ends a sentence.
inline constexpr uint32_t LIST_UNITS = 9;
inline constexpr uint32_t LIST_CURRENCIES = 14;

// Ids of the entries given by code rather than by a dictionary record.
inline constexpr uint16_t APOSTROPHE_ENTRY_ID = 771;

}  // namespace de

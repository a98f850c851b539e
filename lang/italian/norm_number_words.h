// Italian number words: the tables the number speller joins (Windows-1252 text), the speller
// itself and the entry behind every reading action, which builds ordinals from the cardinal.
#pragma once

#include <cstdint>

namespace it {

inline constexpr const char* NumberUnits[20] = {
    "",       "un",      "due",     "tre",         "quattro",     "cinque",   "sei",
    "sette",  "otto",    "nove",    "dieci",       "undici",      "dodici",   "tredici",
    "quattordici", "quindici", "sedici", "diciassette", "diciotto", "diciannove"};

inline constexpr const char* OrdinalUnits[10] = {"",      "primo", "secondo", "terzo",  "quarto",
                                                 "quinto", "sesto", "settimo", "ottavo", "nono"};

inline constexpr const char* NumberTens[10] = {"",          "dieci",    "venti",    "trenta",  "quaranta",
                                               "cinquanta", "sessanta", "settanta", "ottanta", "novanta"};

// Scale words by group level mod 3 (thousand, million, milliard), with their blanks.
inline constexpr const char* ScalePlural[3] = {" Mila ", " Milioni ", " Miliardi "};
inline constexpr const char* ScaleSingular[3] = {" Mille ", " Milione ", " Miliardo "};

// Single words, in this order: cento, zero, uno, una, esimo, esima, decimo, decima.
inline constexpr const char* NumberSingleWords[8] = {" cento ", "z\xE9ro", "uno",    "una",
                                                     "esimo",   "esima",    "decimo", "decima"};

// Month names 1-12; entry 0 is "?".
inline constexpr const char* MonthNames[13] = {"?",      "gennaio", "febbraio", "marzo",     "aprile",
                                               "maggio", "giugno",  "luglio",   "agosto",    "settembre",
                                               "ottobre", "novembre", "dicembre"};

// Modes and variants of NumberToWords.
inline constexpr int32_t NUMBER_MODE_ORDINAL = 1;
inline constexpr int32_t NUMBER_MODE_COUNT = 4;  // a final one reads uno or una
inline constexpr int32_t NUMBER_VARIANT_FEMININE = 1;

// Writes the Italian words for a string of decimal digits into out (outSize bytes, always
// NUL-terminated when outSize > 0; at level 0 the output is cleared first, deeper levels append).
// mode 1 ordinal (one digit), 4 count reading, else cardinal; variant 1 feminine; level and flags
// are 0 at the outer call (flags are passed on and never read). Gives the value of the last
// group of three digits, or -1 (out emptied) when the string is empty or holds a non-digit.
// Words that do not fit the output are replaced by the digits named one by one (as far as they
// fit); nothing is ever written past outSize.
int32_t NumberToWords(const char* digits, char* out, uint32_t outSize, int32_t mode, int32_t variant,
                      int32_t level, uint32_t flags);

// The Italian entry behind every reading action: NumberToWords, except that an ordinal of two or
// more digits is built from its cardinal (undicesimo, ventitreesimo, Millesimo; 10 decimo).
int32_t SpellNumber(const char* digits, char* out, uint32_t outSize, int32_t mode, int32_t variant);

// SpellNumber with the front end's NumberToWords signature (level and flags are not read).
int32_t SpellNumberEntry(const char* digits, char* out, uint32_t outSize, int32_t mode, int32_t variant,
                         int32_t level, uint32_t flags);

}  // namespace it

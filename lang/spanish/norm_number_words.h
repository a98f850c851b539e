// Spanish number words (Windows-1252 text, several with a trailing blank) and the number speller
// that joins them: cardinals, ordinals, count readings and fraction denominators, with gender.
#pragma once

#include <cstdint>

namespace es {

inline constexpr const char* NumberUnits[20] = {
    "",      "un",     "dos",     "tres",    "cuatro",  "cinco",  "seis",   "siete",  "ocho",  "nueve",
    "diez",  "once",   "doce",    "trece",   "catorce", "quince", "diecis\xE9is", "diecisiete",
    "dieciocho", "diecinueve"};

inline constexpr const char* OrdinalUnits[20] = {
    "",          "primero",        "segundo",        "tercero",       "cuarto",        "quinto",
    "sexto",     "s\xE9ptimo",     "octavo",         "noveno",        "d\xE9" "cimo",  "d\xE9" "cimo primero",
    "d\xE9" "cimo segundo", "d\xE9" "cimotercero", "decimocuarto", "decimoquinto", "decimosexto",
    "decimos\xE9ptimo", "decimoctavo", "decimonoveno"};

// Denominators 0-20 (0 and 1 are empty).
inline constexpr const char* FractionUnits[21] = {
    "",         "",          "medio",        "tercio",          "quarto",         "quinto",
    "sexto",    "s\xE9ptimo", "octavo",       "noveno",          "d\xE9" "cimo",   "onceavo",
    "doceavo",  "treceavo",  "catorceavo",   "quinceavo",       "diecis\xE9isavo", "diecisieteavo",
    "dieciochoavo", "diecinueveavo", "veinteavo"};

inline constexpr const char* NumberTens[10] = {"",           "diez ",     "veinti",  "treinta ", "cuarenta ",
                                               "cincuenta ", "sesenta ",  "setenta ", "ochenta ", "noventa "};

// The units joined to "veinti" in one word, with the written accent where the word takes one.
inline constexpr const char* TwentyUnits[10] = {"",      "\xFAn",  "d\xF3s", "tr\xE9s", "cuatro",
                                                "cinco", "s\xE9is", "siete",  "ocho",    "nueve"};

inline constexpr const char* OrdinalTens[10] = {
    "",             "d\xE9" "cimo ",   "vig\xE9simo ",   "trig\xE9simo ",  "cuadrag\xE9simo ",
    "quincuag\xE9simo ", "sexag\xE9simo ", "septuag\xE9simo ", "octog\xE9simo ", "nonag\xE9simo "};

// The hundreds as they are written (the feminine forms are made from them: cuatrocientas).
inline constexpr const char* NumberHundreds[10] = {
    "",           "ciento ",      "doscientos ", "trescientos ",  "cuatrocientos ",
    "quinientos ", "seiscientos ", "setecientos ", "ochocientos ", "novecientos "};

inline constexpr const char* OrdinalHundreds[10] = {
    "",                  "cent\xE9simo ",     "ducent\xE9simo ",    "tricent\xE9simo ",  "cuadrigent\xE9simo ",
    "quingent\xE9simo ", "sexcent\xE9simo ",  "septigent\xE9simo ", "octingent\xE9simo ", "noningent\xE9simo "};

// Scale words by group level mod 4 (thousand, million, thousand, billion).
inline constexpr const char* ScaleSingular[4] = {"mil ", "mill\xF3n ", "mil ", "bill\xF3n "};
inline constexpr const char* ScalePlural[4] = {"mil ", "millones ", "mil ", "billones "};
inline constexpr const char* OrdinalScaleSingular[4] = {"mil\xE9simo ", "millon\xE9simo ", "mil ",
                                                        "billon\xE9simo "};
inline constexpr const char* OrdinalScalePlural[4] = {"mil\xE9simos ", "millon\xE9simos ", "mil ",
                                                      " billon\xE9simos "};

// Single words, in this order.
inline constexpr const char* NumberSingleWords[11] = {"uno", "una", "veinte", "cien", "cero", " y ",
                                                      "avo", "s",   "es",     "de ",  "del "};
enum SingleWord { UNO, UNA, VEINTE, CIEN, CERO, Y, AVO, PLURAL_S, PLURAL_ES, DE, DEL };

// The words of a dollar amount (dos d\xF3lares con cincuenta centavos).
inline constexpr const char* AmountWords[5] = {"d\xF3lar", "d\xF3lares", "con", "centavo", "centavos"};
enum AmountWord { DOLLAR, DOLLARS, WITH, CENT, CENTS };

// Month names 1-12; entry 0 is "?".
inline constexpr const char* MonthNames[13] = {"?",      "enero",  "febrero", "marzo",      "abril",
                                               "mayo",   "junio",  "julio",   "agosto",     "septiembre",
                                               "octubre", "noviembre", "diciembre"};

// Modes and variant of NumberToWords.
inline constexpr int32_t NUMBER_MODE_ORDINAL = 1;
inline constexpr int32_t NUMBER_MODE_CARDINAL = 2;
inline constexpr int32_t NUMBER_MODE_FRACTION = 3;  // a fraction's denominator
inline constexpr int32_t NUMBER_MODE_COUNT = 4;     // a final one reads uno or una
inline constexpr int32_t NUMBER_VARIANT_FEMININE = 1;

// Longest digit string the speller reads (six groups of three).
inline constexpr uint32_t MAX_SPELLED_DIGITS = 18;

// Writes the Spanish words of a string of decimal digits into out (outSize bytes, NUL-terminated
// when outSize > 0). The outer call (level 0, flags 0) clears out first; the inner calls, one per
// group of three digits above the last, append. mode 1 ordinal, 2 cardinal, 3 fraction
// denominator, 4 count reading; variant 1 feminine, anything else masculine; flags are passed on
// and not read. Gives the value of the group spelled, at level 0 that of the whole string
// (saturated at the largest 32-bit value); -1 (out emptied) when the string is empty, holds a
// non-digit or is longer than MAX_SPELLED_DIGITS. Words that do not fit are cut at the last
// whole word: nothing is written past outSize.
int32_t NumberToWords(const char* digits, char* out, uint32_t outSize, int32_t mode, int32_t variant,
                      int32_t level, uint32_t flags);

}  // namespace es

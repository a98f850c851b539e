// German number words (Windows-1252 text with the umlauts written out) and the number speller
// that joins them.
#pragma once

#include <cstdint>

namespace de {

inline constexpr const char* NumberUnits[20] = {
    "",       "ein",     "zwei",     "drei",     "vier",      "fuenf",    "sechs",
    "sieben", "acht",    "neun",     "zehn",     "elf",       "zwoelf",   "dreizehn",
    "vierzehn", "fuenfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"};

inline constexpr const char* OrdinalUnits[20] = {
    "",          "erste",      "zweite",     "dritte",      "vierte",      "fuenfte",     "sechste",
    "siebente",  "achte",      "neunte",     "zehnte",      "elfte",       "zwoelfte",    "dreizehnte",
    "vierzehnte", "fuenfzehnte", "sechzehnte", "siebzehnte", "achtzehnte", "neunzehnte"};

inline constexpr const char* NumberTens[10] = {"",         "zehn",    "zwanzig", "dreissig", "vierzig",
                                               "fuenfzig", "sechzig", "siebzig", "achtzig",  "neunzig"};

inline constexpr const char* OrdinalTens[10] = {
    "", "zehnte", "zwanzigste", "dreissigste", "vierzigste", "fuenfzigste", "sechzigste", "siebzigste",
    "achtzigste", "neunzigste"};

// Scale words by level mod 4 (thousand, million, milliard, billion), with their blanks.
inline constexpr const char* ScalePlural[4] = {" tausend ", " Millionen ", " Milliarden ", " Billionen "};
inline constexpr const char* ScaleSingular[4] = {" tausend ", " Million ", " Milliarde ", " Billion "};
inline constexpr const char* ScaleOrdinal[4] = {" tausendste", " Millionste", " Milliardste", " Billionste"};

// Single words, in this order: hundert, hundertste, und, halb, halbe, the "l" of drittel, the
// word after a cut repetition, the "asse" of an abbreviated street, nummer.
inline constexpr const char* NumberSingleWords[9] = {" hundert ", " hundertste ", "und", "halb", "halbe",
                                                    "l", "etcetera.", "asse", "nummer"};
enum SingleWord { HUNDERT, HUNDERTSTE, UND, HALB, HALBE, ORDINAL_L, ETCETERA, ASSE, NUMMER };

// A number that is zero as a whole, read as a cardinal (null komma fuenf).
inline constexpr const char* ZeroWord = "null";

// Month names 1-12; entry 0 is "?".
inline constexpr const char* MonthNames[13] = {"?",    "Januar", "Februar", "Maerz",     "April",   "Mai",
                                               "Juni", "Juli",   "August",  "September", "Oktober", "November",
                                               "Dezember"};

// Endings the inflection appends: s, en, n, e, m, r.
inline constexpr const char* InflectionEndings[6] = {"s", "en", "n", "e", "m", "r"};

inline constexpr int32_t NUMBER_MODE_ORDINAL = 1;

// Longest digit string the speller reads (six groups of three).
inline constexpr uint32_t MAX_SPELLED_DIGITS = 18;

// Writes the German words of a string of decimal digits into out (outSize bytes, NUL-terminated
// when outSize > 0), words separated by single blanks (a cardinal zero at level 0 is "null", a
// zero group inside a larger number no word). mode 1 ordinal, else cardinal; the variant
// and flags are not used by the German words; level is 0 at the outer call. Gives the value of the
// last group of three digits, or -1 (out emptied) when the string is empty, holds a non-digit, is
// longer than MAX_SPELLED_DIGITS or the words do not fit.
int32_t NumberToWords(const char* digits, char* out, uint32_t outSize, int32_t mode, int32_t variant,
                      int32_t level, uint32_t flags);

}  // namespace de

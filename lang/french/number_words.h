// French number words: the tables the number speller joins (Windows-1252 text, some words spelled
// for the letter-to-sound rules: "sete" keeps its t, and "vingt" followed by "e" sounds its t),
// the speller itself and the adjustment of a number's last word before the word that follows it.
#pragma once

#include <cstdint>

#include "pipeline/text_front_end.h"
#include "pipeline/tokens.h"

namespace fr {

inline constexpr const char* NumberUnits[20] = {
    "",       "un",     "deux",   "trois",    "quatre",   "cinq",     "six",
    "sete",   "huit",   "neuf",   "dix",      "onze",     "douze",    "treize",
    "quatorze", "quinze", "seize", "dix sept", "dix huit", "dix neuf"};

inline constexpr const char* OrdinalUnits[20] = {
    "",
    "uni\xE8me",
    "deuxi\xE8me",
    "troisi\xE8me",
    "quatri\xE8me",
    "cinqui\xE8me",
    "sixi\xE8me",
    "septi\xE8me",
    "huiti\xE8me",
    "neuvi\xE8me",
    "dixi\xE8me",
    "onzi\xE8me",
    "douzi\xE8me",
    "treizi\xE8me",
    "quatorzi\xE8me",
    "quinzi\xE8me",
    "seizi\xE8me",
    "dix septi\xE8me",
    "dix huiti\xE8me",
    "dix-neuvi\xE8me"};  // joined, so that its x is said z before the n, as in dix-neuf

inline constexpr const char* NumberTens[10] = {
    "", "dix", "vingt", "trente", "quarante", "cinquante", "soixante", "soixante dix", "quatre vingt",
    "quatre vingt dix"};

inline constexpr const char* OrdinalTens[10] = {
    "",
    "dixi\xE8me",
    "vingti\xE8me",
    "trenti\xE8me",
    "quaranti\xE8me",
    "cinquanti\xE8me",
    "soixanti\xE8me",
    "soixante dixi\xE8me",
    "quatre vingti\xE8me",
    "quatre vingt dixi\xE8me"};

// Scale words by group level mod 4 (thousand, million, milliard, billion), with their blanks.
inline constexpr const char* ScalePlural[4] = {" Mille ", " Millions ", " Milliard ", " Billion "};
inline constexpr const char* ScaleSingular[4] = {" Mille ", " Million ", " Milliard ", " Billion "};
inline constexpr const char* ScaleOrdinal[4] = {" Milli\xE8me ", " Millioni\xE8me ", " Milliardi\xE8me ",
                                                " Billioni\xE8me "};

// Single words, in this order: cent, centieme, quatre vingt, quatre vingtieme, soixante, et,
// premier, un, une, zero, the e of "vingte", the ending "ss".
inline constexpr const char* NumberSingleWords[12] = {
    " cent ", " centi\xE8me ", " quatre vingt ", " quatre vingti\xE8me ", " soixante ", " et ",
    "premier", "un", "une", "z\xE9ro", "e", "ss"};

// Multiplied cent and quatre vingt with their plural s, where they end the number or come before
// million and the scale nouns above it (deux cents, quatre vingts ans, trois cents millions): the
// s links as z into a vowel after them.
inline constexpr const char* CentsWord = " cents ";
inline constexpr const char* QuatreVingtsWord = " quatre vingts ";

// Month names 1-12; entry 0 is "?".
inline constexpr const char* MonthNames[13] = {
    "?",      "janvier", "f\xE9vrier", "mars",      "avril",    "mai",           "juin",
    "juillet", "ao\xFBt", "septembre", "octobre", "novembre", "d\xE9" "cembre"};

// Modes and variants of NumberToWords.
inline constexpr int32_t NUMBER_MODE_ORDINAL = 1;
inline constexpr int32_t NUMBER_VARIANT_FEMININE = 1;

// Longest digit string the speller reads (six groups of three); longer ones are refused.
inline constexpr uint32_t MAX_SPELLED_DIGITS = 18;

// Writes the French words for a string of decimal digits into out (outSize bytes, always
// NUL-terminated when outSize > 0). mode 1 ordinal, else cardinal; variant 1 feminine, else
// masculine; level and flags are 0 at the outer call. Gives the value of the last group of three
// digits, or -1 (out emptied) when the string is empty, holds a non-digit, has more than
// MAX_SPELLED_DIGITS digits or the words do not fit.
int32_t NumberToWords(const char* digits, char* out, uint32_t outSize, int32_t mode, int32_t variant,
                      int32_t level, uint32_t flags);

// When the token after the number is a number, a month or an address word that begins with a
// consonant, adjusts the last word written for the number: dix becomes diss, deux deu, trois
// troi, six siss, huit huite and neuf neufe; other words stay, and so do the words before a vowel,
// where they link (trois avenues, huit avenues). `words` holds at least vlmr::NUMBER_WORDS_SIZE bytes. Gives 1.
int32_t AdjustNumberEnding(vlmr::TextFrontEnd& fe, const char* digits, char* words, int32_t variant,
                           vlmr::TextToken* token);

}  // namespace fr

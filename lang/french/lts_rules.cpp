// The French letter-to-sound rule set, typed in as readable rows and compiled into the rule
// format while the program is compiled. A malformed row (a context that does not parse, a
// spelling that does not end with its list's letter, a list out of order or without its
// catch-all last rule) stops the build.
//
// Context notation: `x` a letter or sign; fcN feature class N (bit N mod 8 of plane N div 8);
// a single item, or items joined by +, test the one letter just before the spelling (all must
// hold); any(...) and none(...) test that letter against a list; seq(...) tests the letters
// before the spelling one by one, nearest first; initial: no vowel lies between the spelling and
// a boundary before it; not initial: its negation; count 2+: two or more consonants were produced
// since the last vowel (otherwise the whole context fails); doubled: the letter before is a
// consonant written twice; alternatives are joined by "or"; "-" is the empty context.
#include "lang/french/lts_rules.h"

namespace fr {

namespace {

struct RuleRow {
  char list;             // the list's letter: the rightmost letter the rule covers
  int n;                 // place in the list, from 0
  const char* spelling;  // covered letters in reading order
  const char* phonemes;  // "-" for none
  const char* context;   // "-" for the empty context
  uint32_t c1, c2, s1, s2;
};

// clang-format off
constexpr RuleRow kRuleRows[] = {
    {'1', 0, "IE1", "YE", "-", 0x1, 0x0, 0x812, 0x0},
    {'1', 1, "GUE1", "GE", "-", 0x0, 0x0, 0x812, 0x0},
    {'1', 2, "E1", "E", "-", 0x0, 0x0, 0x812, 0x0},
    {'1', 3, "1", "-", "-", 0x0, 0x0, 0x0, 0x0},
    {'2', 0, "A2", "A", "-", 0x0, 0x0, 0x12, 0x0},
    {'2', 1, "E2", "e", "-", 0x0, 0x0, 0x812, 0x0},
    {'2', 2, "2", "-", "-", 0x0, 0x0, 0x0, 0x0},
    {'3', 0, "A3", "a", "-", 0x0, 0x0, 0x12, 0x0},
    {'3', 1, "O3", "O", "fc16", 0x0, 0x0, 0x12, 0x0},
    {'3', 2, "AI3", "e", "-", 0x0, 0x0, 0x12, 0x0},
    {'3', 3, "E3", "e", "-", 0x0, 0x0, 0x812, 0x0},
    {'3', 4, "I3", "i", "-", 0x4, 0x0, 0x812, 0x0},
    {'3', 5, "3", "-", "-", 0x0, 0x0, 0x0, 0x0},
    {'4', 0, "I4", "i", "-", 0x4, 0x0, 0x12, 0x0},
    {'4', 1, "I4", "I", "-", 0x8002, 0x0, 0x12, 0x0},
    {'4', 2, "I4", "Y", "-", 0x2, 0x0, 0x12, 0x0},
    {'4', 3, "UE4", "U", "-", 0x1, 0x0, 0x12, 0x0},
    {'4', 4, "E4", "e", "-", 0x0, 0x0, 0x12, 0x0},
    {'4', 5, "4", "-", "-", 0x0, 0x0, 0x0, 0x0},
    {'5', 0, "C5", "S", "-", 0x0, 0x0, 0x480, 0x40},
    {'5', 1, "5", "-", "-", 0x0, 0x0, 0x0, 0x0},
    {'@', 0, "QU@", "K", "-", 0x0, 0x0, 0x500, 0x40},
    {'@', 1, "@", "-", "-", 0x0, 0x0, 0x801, 0x0},
    {'A', 0, "A", "b", "-", 0x4, 0x0, 0x12, 0x0},
    {'A', 1, "UA", "WA", "`G` or seq(`Q` `S`) or seq(`Q` `A` fc3) or seq(`Q` `1` `E`)", 0x8002, 0x0, 0x12, 0x0},
    {'A', 2, "A", "A", "-", 0x0, 0x0, 0x12, 0x0},
    {'B', 0, "B", "-", "fc4", 0xFFFFFFFE, 0x0, 0x1, 0x0},
    {'B', 1, "B", "P", "fc17 or `1`", 0x480, 0x0, 0x420, 0x8},
    {'B', 2, "B", "B", "-", 0x0, 0x0, 0x30, 0x8},
    {'C', 0, "C", "S", "-", 0x800, 0x0, 0x480, 0x40},
    {'C', 1, "C", "-", "`N`", 0xFFFFFFFE, 0x0, 0x1, 0x0},
    {'C', 2, "C", "K", "-", 0x0, 0x0, 0x520, 0x0},
    {'D', 0, "D", "T_", "-", 0xFFFFFFFE, 0x0, 0x4A0, 0x0},
    {'D', 1, "D", "-", "seq(fc17 fc17)", 0xFFFFFFFE, 0x0, 0x20, 0x0},
    {'D', 2, "D", "D", "-", 0x0, 0x0, 0xB0, 0x0},
    {'E', 0, "E", "b", "-", 0x4, 0x0, 0x812, 0x0},
    {'E', 1, "[LE", "L@", "`L`", 0x1, 0x0, 0x10, 0x2000},
    {'E', 2, "EUSE", "QZ@", "-", 0x1, 0x0, 0x812, 0x0},
    {'E', 3, "E", "@", "none(fc17 fc3 `Y` `3` `4`)", 0x1, 0x0, 0x812, 0x0},
    {'E', 4, "TIE", "SI", "fc17 or `1`", 0x1, 0x0, 0x480, 0x40},
    {'E', 5, "E", "@", "seq(`U` fc34)", 0x1, 0x0, 0x2, 0x0},
    {'E', 6, "E", "-", "any(fc17 `Y` `1` `2` `3` `4`)", 0x1, 0x0, 0x1, 0x0},
    {'E', 7, "[E", "@", "fc17 or `1`", 0x1, 0x0, 0x1, 0x0},
    {'E', 8, "[E", "@", "fc16", 0x1, 0x0, 0x2, 0x0},
    {'E', 9, "E", "-", "any(`G` `C` `S`)", 0x2, 0x0, 0x812, 0x0},
    {'E', 10, "UE", "q", "any(`G` `C` `S`)", 0x10, 0x800, 0x12, 0x0},
    {'E', 11, "OE", "q", "-", 0x0, 0x800, 0x12, 0x0},
    {'E', 12, "AE", "E", "none(`M`)", 0x0, 0x0, 0x812, 0x0},
    {'E', 13, "OE", "WA", "any(`M` `P`)", 0x0, 0x0, 0x12, 0x0},
    {'E', 14, "OE", "E", "-", 0x0, 0x0, 0x12, 0x0},
    {'E', 15, "EE", "I", "fc16", 0x0, 0x0, 0x12, 0x0},
    {'E', 16, "E", "E", "fc3", 0x400, 0x48, 0x812, 0x0},
    {'E', 17, "E", "e", "count 2+", 0x0, 0x0, 0x812, 0x0},
    {'E', 18, "E", "e", "-", 0x10, 0x800, 0x812, 0x0},
    {'E', 19, "E", "E", "fc3", 0x8001, 0x0, 0x12, 0x0},
    {'E', 20, "E", "@", "-", 0x0, 0x0, 0x812, 0x0},
    {'F', 0, "F", "F", "-", 0x0, 0x0, 0x400, 0x48},
    {'G', 0, "G", "J", "-", 0x800, 0x0, 0x10, 0x40},
    {'G', 1, "G", "G", "-", 0x12, 0x0, 0x130, 0x0},
    {'G', 2, "ING", "In", "none(fc17)", 0x1, 0x0, 0x12, 0x0},
    {'G', 3, "NG", "-", "fc17 or `1`", 0x1, 0x0, 0x4, 0x0},
    {'G', 4, "BOURG", "BuRG_", "-", 0x1, 0x0, 0x31, 0x8},
    {'G', 5, "DOIG", "DWA", "-", 0x4A0, 0x0, 0x31, 0x80},
    {'G', 6, "VING", "Vi", "-", 0x4A0, 0x0, 0x11, 0x48},
    {'G', 7, "G", "G", "-", 0x0, 0x0, 0x130, 0x0},
    {'H', 0, "CH", "K", "-", 0x0, 0xA004, 0x520, 0x0},
    {'H', 1, "ORCH", "oRK", "fc3", 0x0, 0x0, 0x12, 0x0},
    {'H', 2, "PSYCH", "PSIK", "-", 0x0, 0x0, 0x420, 0x8},
    {'H', 3, "CH", "K", "`C`", 0x2, 0x0, 0x520, 0x0},
    {'H', 4, "CH", "K", "fc17 or `Y` or `1` or `2` or `3` or `4`", 0x8002, 0x0, 0x520, 0x0},
    {'H', 5, "ARCH", "ARK", "fc3", 0x8800, 0x0, 0x12, 0x0},
    {'H', 6, "SCH", "C", "-", 0x0, 0x0, 0x400, 0x40},
    {'H', 7, "SH", "C", "none(`N`)", 0x0, 0x0, 0x400, 0x40},
    {'H', 8, "CH", "C", "-", 0x0, 0x0, 0x400, 0x40},
    {'H', 9, "PH", "F", "-", 0x0, 0x0, 0x400, 0x48},
    {'H', 10, "H", "-", "-", 0x0, 0x0, 0x2, 0x0},
    {'I', 0, "AI", "i", "-", 0x4, 0x0, 0x12, 0x0},
    {'I', 1, "EI", "i", "-", 0x4, 0x0, 0x812, 0x0},
    {'I', 2, "OI", "Wi", "-", 0x4, 0x0, 0x12, 0x0},
    {'I', 3, "I", "i", "-", 0x4, 0x0, 0x812, 0x0},
    {'I', 4, "AI", "E", "fc3", 0xFFFFFFFE, 0x0, 0x12, 0x1},
    {'I', 5, "AI", "e", "-", 0x1, 0x0, 0x12, 0x0},
    {'I', 6, "I", "IY", "seq(`L` `C`) or seq(`L` fc5) or seq(`R` fc5) or seq(`R` fc6)", 0x2, 0x0, 0x12, 0x0},
    {'I', 7, "I", "Y", "fc16 or fc3 or seq(`[` fc16) or seq(`U` `Q`)", 0x2, 0x0, 0x812, 0x800},
    {'I', 8, "EI", "e", "-", 0x0, 0x0, 0x812, 0x0},
    {'I', 9, "AI", "e", "-", 0x8002, 0x0, 0x12, 0x0},
    {'I', 10, "OI", "WA", "-", 0x0, 0x0, 0x12, 0x0},
    {'I', 11, "I", "Y", "fc17 or `1`", 0x2, 0x0, 0x12, 0x0},
    {'I', 12, "I", "I", "-", 0x0, 0x0, 0x812, 0x0},
    {'J', 0, "J", "J", "-", 0x0, 0x0, 0x10, 0x40},
    {'K', 0, "K", "K", "-", 0x0, 0x0, 0x520, 0x0},
    {'L', 0, "ILL", "IL", "any(`M` `V`)", 0x0, 0x0, 0x12, 0x0},
    {'L', 1, "STILL", "STIL", "seq(`I` fc18)", 0x2, 0x0, 0x4A0, 0x0},
    {'L', 2, "LL", "Y", "seq(`I` fc16) or seq(`I` `U` fc16)", 0x0, 0x0, 0x10, 0x800},
    {'L', 3, "ILL", "Y", "any(`A` `E` `U` `3`)", 0x0, 0x0, 0x10, 0x800},
    {'L', 4, "IL", "Y", "any(`A` `E` `U` `3`)", 0x1, 0x0, 0x10, 0x800},
    {'L', 5, "L", "L", "-", 0x0, 0x0, 0x10, 0x2000},
    {'M', 0, "EM", "b", "fc3", 0x1010, 0x8, 0x12, 0x0},
    {'M', 1, "EM", "A", "fc16 or seq(`U` `Q`)", 0x1010, 0x8, 0x812, 0x0},
    {'M', 2, "UM", "oM", "-", 0xFFFFFFFE, 0x0, 0x12, 0x0},
    {'M', 3, "M", "-", "fc17 or `Y` or `1` or `2` or `3` or `4`", 0x9002, 0x0, 0x4, 0x0},
    {'M', 4, "M", "-", "seq(`A` `D`) or seq(`O` `T`)", 0x1090, 0x0, 0x10, 0x0},
    {'M', 5, "H[ARM", "ARM", "fc3", 0x0, 0x0, 0x400, 0x0},
    {'M', 6, "M", "M", "-", 0x0, 0x0, 0x1010, 0x8},
    {'N', 0, "EN", "bN", "fc3", 0x1002, 0x8000, 0x12, 0x0},
    {'N', 1, "IEN", "Yi", "`T` or seq(fc16 fc3)", 0x20, 0x8041, 0x810, 0x0},
    {'N', 2, "EN", "iN_", "fc17 or `Y` or `1` or `2` or `3` or `4`", 0x1, 0x0, 0x812, 0x0},
    {'N', 3, "EN", "eN", "not initial", 0x1, 0x0, 0x812, 0x0},
    {'N', 4, "MAN", "MAN", "fc3", 0x1, 0x0, 0x1010, 0x8},
    {'N', 5, "N", "N_", "-", 0xFFFFFFFE, 0x0, 0x1094, 0x0},
    {'N', 6, "GN", "~", "any(`R` fc17 `1` `2` `3` fc3)", 0x2, 0x0, 0x1010, 0x800},
    {'N', 7, "BIEN", "BYiN", "-", 0x2, 0x0, 0x30, 0x8},
    {'N', 8, "N", "-", "fc17 or `Y` or `1` or `2` or `3` or `4`", 0x9002, 0x0, 0x4, 0x0},
    {'N', 9, "ON", "c", "`I`", 0xFFFFFFFE, 0x0, 0x12, 0x2},
    {'N', 10, "N", "N", "-", 0x0, 0x0, 0x1090, 0x0},
    {'O', 0, "CHO", "Ko", "-", 0x0, 0xA004, 0x520, 0x0},
    {'O', 1, "OO", "o", "seq(`C` `L`)", 0x0, 0x0, 0x12, 0x0},
    {'O', 2, "O", "c", "-", 0x4, 0x0, 0x12, 0x0},
    {'O', 3, "O", "O", "-", 0x1, 0x0, 0x12, 0x0},
    {'O', 4, "O", "o", "-", 0x0, 0x0, 0x12, 0x0},
    {'P', 0, "P", "-", "seq(`M` `O` `R`) or seq(`M` `O` `C`) or seq(`M` `O` `D`) or seq(`A` `B`) or seq(`L` `U` `C`) or seq(`M` `E` `X`)", 0x4A0, 0x0, 0x20, 0x0},
    {'P', 1, "P", "-", "fc4", 0xFFFFFFFE, 0x0, 0x20, 0x0},
    {'P', 2, "P", "P", "fc4", 0x8002, 0x0, 0x20, 0x0},
    {'P', 3, "P", "P", "-", 0x0, 0x0, 0x420, 0x8},
    {'Q', 0, "Q", "K", "-", 0x0, 0x0, 0x520, 0x0},
    {'R', 0, "ER", "E", "not initial", 0xFFFFFFFE, 0x0, 0x812, 0x0},
    {'R', 1, "QUADR", "KWADR", "-", 0x2, 0x0, 0x520, 0x0},
    {'R', 2, "R", "R", "-", 0x0, 0x0, 0x10, 0x4},
    {'S', 0, "ION[S", "YcZ_", "`T`", 0x1, 0x1, 0x10, 0x0},
    {'S', 1, "[AIS", "eZ_", "-", 0xFFFFFFFE, 0x0, 0x12, 0x0},
    {'S', 2, "[S", "Z_", "seq(`N` `E` `I`)", 0xFFFFFFFE, 0x0, 0x1, 0x1},
    {'S', 3, "S[S", "S", "fc17 or `1`", 0xFFFFFFFE, 0x0, 0x480, 0x40},
    {'S', 4, "[S", "Z_", "fc16", 0xFFFFFFFE, 0x0, 0x1, 0x0},
    {'S', 5, "S", "S", "seq(fc16 fc7 fc7) or seq(`A` fc16 fc7) or seq(`O` fc16 fc7) or seq(`U` fc16 fc7) or seq(`I` fc16 fc7)", 0xFFFFFFFE, 0x0, 0x480, 0x40},
    {'S', 6, "S", "Z_", "-", 0xFFFFFFFE, 0x0, 0x1, 0x0},
    {'S', 7, "FAIS", "F@Z", "-", 0x2, 0x0, 0x400, 0x48},
    {'S', 8, "HE1RIS", "HERIS", "fc3", 0x0, 0x0, 0x400, 0x0},
    {'S', 9, "TRANS", "TRbZ", "-", 0x2, 0x0, 0x4A0, 0x0},
    {'S', 10, "OS", "OZ", "-", 0x2, 0x0, 0x12, 0x0},
    {'S', 11, "S", "Z", "any(fc17 `Y` `1` `2` `3` `4`)", 0x3, 0x8000, 0x90, 0x40},
    {'S', 12, "RE1[S", "REZ", "-", 0x0, 0x0, 0x480, 0x40},
    {'S', 13, "S", "S", "-", 0x0, 0x0, 0x480, 0x40},
    {'T', 0, "[MENT", "Mb", "-", 0x1, 0x0, 0x1011, 0x8},
    {'T', 1, "ENT", "T_", "fc17 or `1`", 0x1, 0x1, 0x4A1, 0x0},
    {'T', 2, "[ENT", "T_", "fc17 or `1`", 0xFFFFFFFE, 0x0, 0x4A1, 0x0},
    {'T', 3, "[ENT", "@T_", "-", 0xFFFFFFFE, 0x0, 0x813, 0x0},
    {'T', 4, "ENT", "@T_", "-", 0x1, 0x1, 0x812, 0x0},
    {'T', 5, "OT", "O", "-", 0xFFFFFFFE, 0x0, 0x12, 0x0},
    {'T', 6, "AULT", "O", "fc16", 0xFFFFFFFE, 0x0, 0x12, 0x0},
    {'T', 7, "T", "T", "any(`S` `C` `P` `L`)", 0xFFFFFFFE, 0x0, 0x4A0, 0x0},
    {'T', 8, "T", "T_", "-", 0xFFFFFFFE, 0x0, 0x4A0, 0x0},
    {'T', 9, "T", "-", "`N`", 0x1020, 0x8000, 0x20, 0x0},
    {'T', 10, "T", "-", "-", 0x11, 0xC0, 0x4A0, 0x0},
    {'T', 11, "T", "S", "none(fc3 `S` `E` `2` `3` `X` `T`)", 0x0, 0x800, 0x480, 0x40},
    {'T', 12, "T", "T", "-", 0x0, 0x0, 0x4A0, 0x0},
    {'U', 0, "U", "d", "-", 0x4, 0x0, 0x2, 0x0},
    {'U', 1, "OU", "u", "-", 0x3, 0x0, 0x12, 0x0},
    {'U', 2, "OU", "u", "seq(fc24 fc5) or seq(fc24 fc6)", 0x2, 0x0, 0x12, 0x0},
    {'U', 3, "OU", "W", "seq(fc16 fc3) or seq(fc16 fc17) or seq(fc16 `1`) or seq(fc16 fc16) or seq(`H` `C`) or fc3", 0x2, 0x0, 0x12, 0x0},
    {'U', 4, "OU", "u", "-", 0x0, 0x0, 0x12, 0x0},
    {'U', 5, "EAU", "O", "-", 0x0, 0x0, 0x812, 0x0},
    {'U', 6, "AU", "o", "-", 0x0, 0x4, 0x12, 0x0},
    {'U', 7, "AU", "O", "-", 0x0, 0x0, 0x12, 0x0},
    {'U', 8, "OEU", "q", "-", 0x0, 0x0, 0x12, 0x0},
    {'U', 9, "EU", "Q", "-", 0x2001, 0x8000, 0x812, 0x0},
    {'U', 10, "EU", "q", "-", 0x0, 0x0, 0x812, 0x0},
    {'U', 11, "U", "-", "fc34", 0x803, 0x8000, 0x12, 0x0},
    {'U', 12, "U", "h", "none(fc17)", 0x2, 0x0, 0x12, 0x0},
    {'U', 13, "U", "U", "-", 0x0, 0x0, 0x12, 0x0},
    {'V', 0, "V", "V", "-", 0x0, 0x0, 0x10, 0x48},
    {'W', 0, "W", "HW", "fc3", 0x0, 0x0, 0x10, 0x8},
    {'W', 1, "W", "V", "-", 0x0, 0x0, 0x10, 0x48},
    {'X', 0, "SEX", "SeKS", "fc17 or `1`", 0x0, 0x0, 0x480, 0x40},
    {'X', 1, "X", "KS", "any(`A` `E` `O` `Y` `N`)", 0xFFFFFFFE, 0x0, 0x520, 0x0},
    {'X', 2, "X", "Z_", "-", 0xFFFFFFFE, 0x0, 0x2090, 0x40},
    {'X', 3, "EX", "eGZ", "fc3", 0x2, 0x0, 0x813, 0x0},
    {'X', 4, "X", "KS", "-", 0x0, 0x0, 0x520, 0x0},
    {'Y', 0, "Y", "i", "fc16", 0x4, 0x0, 0x812, 0x0},
    {'Y', 1, "Y", "I", "none(fc17)", 0x8002, 0x0, 0x812, 0x0},
    {'Y', 2, "OY", "WAY", "-", 0x0, 0x0, 0x810, 0x0},
    {'Y', 3, "AY", "EY", "-", 0x0, 0x0, 0x12, 0x0},
    {'Y', 4, "UY", "hIY", "fc16", 0x0, 0x0, 0x10, 0x0},
    {'Y', 5, "Y", "Y", "-", 0x0, 0x0, 0x810, 0x800},
    {'Z', 0, "EZ", "EZ_", "-", 0xFFFFFFFE, 0x0, 0x812, 0x1},
    {'Z', 1, "Z", "S", "fc16", 0xFFFFFFFE, 0x0, 0x480, 0x40},
    {'Z', 2, "Z", "Z", "`A`", 0xFFFFFFFE, 0x0, 0x90, 0x40},
    {'Z', 3, "Z", "Z_", "-", 0xFFFFFFFE, 0x0, 0x90, 0x40},
    {'Z', 4, "Z", "Z", "-", 0x0, 0x0, 0x90, 0x40},
    {'[', 0, "H[", "H", "fc3", 0x0, 0x0, 0x400, 0x0},
    {'[', 1, "CO[", "Ko", "-", 0x0, 0x0, 0x521, 0x0},
    {'[', 2, "ENTRE[", "bTR@", "-", 0x0, 0x0, 0x13, 0x0},
    {'[', 3, "ANTI[", "bTI", "-", 0x0, 0x0, 0x13, 0x0},
    {'[', 4, "CONTRE[", "KcTR@", "-", 0x0, 0x0, 0x521, 0x0},
    {'[', 5, "[", "-", "-", 0x0, 0x0, 0x1, 0x0},
};
// clang-format on

// The letter symbols that have a list, in the order of the table.
constexpr char kListLetters[] = "12345@ABCDEFGHIJKLMNOPQRSTUVWXYZ[";

[[noreturn]] void Malformed(const char* /*what*/) { throw "malformed letter-to-sound rule"; }

constexpr bool IsSpace(char c) { return c == ' '; }

struct Builder {
  LetterToSoundRuleSet set{};
  int used = 0;

  constexpr uint16_t Put(uint8_t b) {
    if (used >= kLetterToSoundPoolSize) Malformed("pool full");
    set.pool[used] = b;
    return static_cast<uint16_t>(used++);
  }

  // Stores a NUL-terminated string, reversed when asked, and returns its offset.
  constexpr uint16_t PutString(const char* s, int length, bool reversed) {
    const uint16_t at = static_cast<uint16_t>(used);
    for (int i = 0; i < length; ++i) Put(static_cast<uint8_t>(reversed ? s[length - 1 - i] : s[i]));
    Put(0);
    return at;
  }

  // Context parser over one row's notation.
  const char* p = nullptr;

  constexpr void SkipSpaces() {
    while (IsSpace(*p)) ++p;
  }
  constexpr bool Word(const char* w) {
    SkipSpaces();
    int i = 0;
    while (w[i] != 0 && p[i] == w[i]) ++i;
    if (w[i] != 0) return false;
    const char end = w[i - 1];
    const char after = p[i];
    const bool endsInWord = (end >= 'a' && end <= 'z') || end == '+';
    if (endsInWord && ((after >= 'a' && after <= 'z') || (after >= '0' && after <= '9'))) return false;
    p += i;
    return true;
  }
  constexpr bool AtItem() {
    SkipSpaces();
    return *p == '`' || (p[0] == 'f' && p[1] == 'c');
  }
  constexpr uint8_t Item() {
    SkipSpaces();
    if (*p == '`') {
      const char c = p[1];
      if (c == 0 || p[2] != '`' || static_cast<uint8_t>(c) >= 0x80) Malformed("bad symbol");
      p += 3;
      return static_cast<uint8_t>(c);
    }
    if (p[0] == 'f' && p[1] == 'c') {
      p += 2;
      int k = 0;
      int digits = 0;
      while (*p >= '0' && *p <= '9') {
        k = k * 10 + (*p - '0');
        ++p;
        ++digits;
      }
      if (digits == 0 || k >= 40) Malformed("bad feature class");
      return static_cast<uint8_t>(CTX_FEATURE_ITEM | k);
    }
    Malformed("item expected");
  }
  // Items up to a closing bracket; returns how many.
  constexpr int ItemList(uint8_t* items) {
    int n = 0;
    while (true) {
      SkipSpaces();
      if (*p == ')') {
        ++p;
        return n;
      }
      if (n >= 8) Malformed("too many items");
      items[n++] = Item();
    }
  }
  constexpr void Alternative() {
    uint8_t items[8]{};
    int n = 0;
    uint8_t head = 0;
    if (Word("seq(")) {
      n = ItemList(items);
      if (n < 2 || n > 5) Malformed("a sequence holds 2 to 5 items");
      head = static_cast<uint8_t>(CTX_SEQUENCE | CTX_NODE_ALL | (n - 2));
    } else if (Word("any(")) {
      n = ItemList(items);
      head = CTX_NODE_ANY;
    } else if (Word("none(")) {
      n = ItemList(items);
      head = CTX_NODE_NONE;
    } else if (Word("not initial")) {
      head = CTX_NOT_INITIAL;
    } else if (Word("initial")) {
      head = CTX_INITIAL;
    } else if (Word("count 2+")) {
      head = CTX_COUNT_2;
    } else if (Word("doubled")) {
      head = CTX_DOUBLED;
    } else if (AtItem()) {
      items[n++] = Item();
      SkipSpaces();
      while (*p == '+') {
        ++p;
        if (n >= 8) Malformed("too many items");
        items[n++] = Item();
        SkipSpaces();
      }
      // One node against every item. Bits 0-1 only count in a sequence; they keep the head
      // from reading as the end of the pattern.
      head = static_cast<uint8_t>(CTX_NODE_ALL | 1);
    } else {
      Malformed("unknown context");
    }
    if (n == 0 && (head & 0xE0) == 0) Malformed("empty list");
    Put(head);
    for (int i = 0; i < n; ++i) Put(items[i]);
    Put(0);
  }
  constexpr uint16_t Context(const char* text) {
    const uint16_t at = static_cast<uint16_t>(used);
    p = text;
    SkipSpaces();
    if (!(p[0] == '-' && p[1] == 0)) {
      while (true) {
        Alternative();
        SkipSpaces();
        if (*p == 0) break;
        if (!Word("or")) Malformed("\"or\" expected");
      }
    }
    Put(CTX_END);
    return at;
  }
};

constexpr int Length(const char* s) {
  int n = 0;
  while (s[n] != 0) ++n;
  return n;
}

constexpr bool IsNone(const char* s) { return s[0] == '-' && s[1] == 0; }

constexpr LetterToSoundRuleSet Build() {
  Builder b;
  constexpr int kRows = sizeof(kRuleRows) / sizeof(kRuleRows[0]);
  if (kRows != kLetterToSoundRuleCount) Malformed("rule count");
  int listIndex = -1;
  for (int i = 0; i < kRows; ++i) {
    const RuleRow& row = kRuleRows[i];
    const uint8_t list = static_cast<uint8_t>(row.list);
    if (i == 0 || row.list != kRuleRows[i - 1].list) {
      // A new list starts: it must be the next letter of the table, and the list before it
      // must have ended with its catch-all rule.
      ++listIndex;
      if (listIndex >= Length(kListLetters) || kListLetters[listIndex] != row.list) Malformed("list order");
      if (row.n != 0) Malformed("list does not start at 0");
      b.set.firstRule[list] = static_cast<uint8_t>(i);
    } else if (row.n != kRuleRows[i - 1].n + 1) {
      Malformed("rule numbers out of order");
    }
    ++b.set.ruleCount[list];

    const int spellingLength = Length(row.spelling);
    if (spellingLength == 0 || row.spelling[spellingLength - 1] != row.list) Malformed("spelling must end with the list's letter");
    LetterToSoundRule& r = b.set.rules[i];
    r.letters = b.PutString(row.spelling, spellingLength - 1, true);
    r.phonemes = IsNone(row.phonemes) ? b.PutString("", 0, false) : b.PutString(row.phonemes, Length(row.phonemes), false);
    r.context = b.Context(row.context);
    r.c1 = row.c1;
    r.c2 = row.c2;
    r.s1 = row.s1;
    r.s2 = row.s2;
  }
  if (listIndex + 1 != Length(kListLetters)) Malformed("missing lists");

  // Every list ends with a rule that always applies: only its letter, no context, no condition.
  for (const char* l = kListLetters; *l != 0; ++l) {
    const uint8_t list = static_cast<uint8_t>(*l);
    const LetterToSoundRule& last = b.set.rules[b.set.firstRule[list] + b.set.ruleCount[list] - 1];
    if (b.set.pool[last.letters] != 0 || b.set.pool[last.context] != CTX_END || last.c1 != 0 || last.c2 != 0) {
      Malformed("list without its catch-all rule");
    }
  }
  return b.set;
}

}  // namespace

constexpr LetterToSoundRuleSet LetterToSoundRules = Build();

}  // namespace fr

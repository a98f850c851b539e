// Data of the Italian stage-1 program: the word lists, the letter-pair table, the phonetic-input
// character set, the N-bit masks, and the program object that ties them to the assembled code and
// string pool.
//
// Word lists: each entry is a key, a NUL, and the payload that the program inserts (as Letter
// nodes: names of signs, number words; a payload that begins with `&` starts a word). Number
// stems are spelled for the letter rules: "&DICIASSETT" + "E" is diciassette.
#include "lang/italian/stage1.h"

namespace it {

namespace {

constexpr const char* kSymbolNames[] = {  // list 0
    "#\0&NUMERO",
    "%\0&PERCENTO",
    "&\0&E",
    "*\0&ASTERISCO",
    "+\0&PIU`",  // piu' is stressed on its last vowel
    "<\0&MINORE&A",
    "=\0&UGUALE",
    ">\0&MAGGIORE&A",
    "/\0&BARRA",
    "\\\0&BARRA&ROVESCIATA",
    "^\0&CIRCONFLESSO",
    "_\0&SOTTOLINEATURA",
    "`\0&ACCENTO&GRAVE",
    "|\0&BARRA&VERTICALE",
    "$\0&DOLLARO",
    nullptr,
};
constexpr const char* kPunctuationNames[] = {  // list 1
    "\"\0&DOPPIO&APICE",
    "(\0&PARENTESI&TONDA&APERTA",
    ")\0&PARENTESI&TONDA&CHIUSA",
    ",\0&VIRGOLA",
    "-\0&TRATTINO",
    ":\0&DUE&PUNTI",
    ";\0&PUNTO&E&VIRGOLA",
    "[\0&PARENTESI&QUADRA&APERTA",
    "]\0&PARENTESI&QUADRA&CHIUSA",
    "{\0&PARENTESI&GRAFFA&APERTA",
    "}\0&PARENTESI&GRAFFA&CHIUSA",
    "~\0&TILDE",
    "^\0&FINE",
    nullptr,
};
constexpr const char* kSentenceNames[] = {  // list 2
    ".\0&PUNTO",
    "?\0&PUNTO&INTERROGATIVO",
    "!\0&PUNTO&ESCLAMATIVO",
    nullptr,
};
constexpr const char* kUnits[] = {  // list 5
    "0\0ZERO", "1\0UNO", "2\0DUE", "3\0TRE", "4\0QUATTRO",
    "5\0CINQUE", "6\0SEI", "7\0SETTE", "8\0OTTO", "9\0NOVE",
    nullptr,
};
constexpr const char* kTeenStems[] = {  // list 6, by the second digit of 10 to 19
    "0\0&DIEC", "1\0&UNDIC", "2\0&DODIC", "3\0&TREDIC", "4\0&QUATTORDIC",
    "5\0&QUINDIC", "6\0&SEDIC", "7\0&DICIASSETT", "8\0&DICIOTT", "9\0&DICIANNOV",
    nullptr,
};
constexpr const char* kTenStems[] = {  // list 7, by the first digit
    "2\0&VENT", "3\0&TRENT", "4\0&QUARANT", "5\0&CINQUANT",
    "6\0&SESSANT", "7\0&SETTANT", "8\0&OTTANT", "9\0&NOVANT",
    nullptr,
};
constexpr const char* kOrdinalStems[] = {  // list 8, ordinals of one digit
    "0\0ZERESIM", "1\0PRIM", "2\0SECOND", "3\0TERZ", "4\0QUART",
    "5\0QUINT", "6\0SEST", "7\0SETTIM", "8\0OTTAV", "9\0NON",
    nullptr,
};
constexpr const char* kOrdinalLastStems[] = {  // list 9, the last digit after others
    "0\0ESIM", "1\0UNESIM", "2\0DUESIM", "3\0TREESIM", "4\0QUATTRESIM",
    "5\0CINQUESIM", "6\0SEIESIM", "7\0SETTESIM", "8\0OTTESIM", "9\0NOVESIM",
    nullptr,
};
constexpr const char* kTeenEndings[] = {  // list 10, the final vowel of 10 to 19
    "0\0I", "1\0I", "2\0I", "3\0I", "4\0I", "5\0I", "6\0I", "7\0E", "8\0O", "9\0E",
    nullptr,
};

constexpr const char* kEmptyList[] = {nullptr};

// The letters that may follow each capital inside a word.
constexpr const char* kLetterPairs[26] = {
    "BCDEFGHILMNOPQRSTUVZ",  // A
    "ABDEIJKLNORSU",         // B
    "ACEILMNOQRSTU",         // C
    "ADEIORU",               // D
    "ABCDFGILMNOPQRSTUVZ",   // E
    "AEFGILORTU",            // F
    "AEGILMNORU",            // G
    "",                      // H
    "ABCDEFGLMNOPQRSTUVZ",   // I
    "",                      // J
    "",                      // K
    "ABCDEFGILMNOPQRSTUVZ",  // L
    "ABDEILMNOPSU",          // M
    "ACDEFGIKNOQRSTUVZ",     // N
    "ABCDEFGILMNPQRSTUVZ",   // O
    "AEFGILNOPRSTU",         // P
    "U",                     // Q
    "ABCDEFGILMNOPQRSTUVZ",  // R
    "ABCDEFGILMNOPQRSTUV",   // S
    "AEILMNORSU",            // T
    "ABCDEFGILMNOPQRSTVZ",   // U
    "AEIORUV",               // V
    "",                      // W
    "",                      // X
    "",                      // Y
    "AEILQ",                 // Z
};

constexpr std::array<std::array<uint32_t, 4>, 26> BuildLetterPairs() {
  std::array<std::array<uint32_t, 4>, 26> table{};
  for (int s = 0; s < 26; ++s) {
    for (const char* p = kLetterPairs[s]; *p != 0; ++p) {
      const int k = *p - 'A';
      table[s][k >> 3] |= 0x80u >> (k & 7);
    }
  }
  return table;
}

// Phonetic input: letters, the stress digits 1 to 4, the blank and " $ % & ) , . ? @ [ ] | ~.
constexpr std::array<uint8_t, 16> BuildPhoneticInputSet() {
  std::array<uint8_t, 16> set{};
  auto add = [&set](int c) { set[c >> 3] = static_cast<uint8_t>(set[c >> 3] | (1 << (c & 7))); };
  for (int c = 'a'; c <= 'z'; ++c) add(c);
  for (int c = 'A'; c <= 'Z'; ++c) add(c);
  for (int c = '1'; c <= '4'; ++c) add(c);
  for (const char* p = " \"$%&),.?@[]|~"; *p != 0; ++p) add(*p);
  return set;
}

constexpr std::array<uint8_t, 16> kPhoneticInputSet = BuildPhoneticInputSet();

}  // namespace

const std::array<std::array<uint32_t, 4>, 26> LetterPairTable = BuildLetterPairs();

const char* const* const WordLists[kWordListCount] = {
    kSymbolNames, kPunctuationNames, kSentenceNames, kEmptyList,        kEmptyList,
    kUnits,       kTeenStems,        kTenStems,      kOrdinalStems,     kOrdinalLastStems,
    kTeenEndings, kEmptyList,        kEmptyList,     kEmptyList,
};

const uint8_t PhoneticInputSet[16] = {
    kPhoneticInputSet[0],  kPhoneticInputSet[1],  kPhoneticInputSet[2],  kPhoneticInputSet[3],
    kPhoneticInputSet[4],  kPhoneticInputSet[5],  kPhoneticInputSet[6],  kPhoneticInputSet[7],
    kPhoneticInputSet[8],  kPhoneticInputSet[9],  kPhoneticInputSet[10], kPhoneticInputSet[11],
    kPhoneticInputSet[12], kPhoneticInputSet[13], kPhoneticInputSet[14], kPhoneticInputSet[15],
};

const uint16_t NBitMasks[16] = {
    0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040, 0x0080,
    0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x8000,
};

namespace {
const vlmr::TextRuleProgram kProgram = {
    kTextRuleCode, kTextRuleCodeSize, kTextRulePool, kTextRulePoolSize, PhoneticInputSet, NBitMasks,
    WordLists,     kWordListCount,
};
}  // namespace

const vlmr::TextRuleProgram& ItalianTextRuleProgram() { return kProgram; }

}  // namespace it

// Data of the German stage-1 program: the word lists, the symbol set of phonetic input, the
// N-bit masks, and the program object that ties them to the assembled code and string pool.
//
// Word lists: each entry is a key, a NUL, and the payload that the payload action inserts as
// Phonetic nodes (German phoneme symbols; `&` a word boundary, digits stress marks). Every
// payload that reads a word starts with its boundary `&`, the number words of lists 7 to 9 too.
// Keys are matched against the text's characters, the folded umlauts `[` `\` `]` counting as
// `{` `|` `}` where the match folds case. Entries whose characters the fold removes or the word
// routine takes first (list 1 `\` `|`, list 2 `[` `]` `{` `}`) and list 10 are kept as they
// stand although nothing matches them.
#include "lang/german/stage1.h"

namespace de {

namespace {

constexpr const char* kLetterNames[] = {
    "'\0&A2POSTRo1F", "a\0&a",  "b\0&Be",  "c\0&ce",  "d\0&De",  "e\0&e",   "f\0&WF",
    "g\0&Ge",         "h\0&Ha", "i\0&i",   "j\0&JOT", "k\0&Ka",  "l\0&WL",  "m\0&EM",
    "n\0&EN",         "o\0&o",  "p\0&Pe",  "q\0&Ku",  "r\0&Wr",  "s\0&WS",  "t\0&Te",
    "u\0&u",          "v\0&Ff", "w\0&Ve",  "x\0&IQ",  "y\0&Y1PSILoN", "z\0&cWT",
    "{\0&h",          "|\0&p",  "}\0&y",   "~\0&W1ScWT",
    nullptr,
};

constexpr const char* kSymbolNames[] = {
    "#\0&NU1M@r",
    "%\0&PRocE1NT",
    "&\0&UNT",
    "*\0&sTErNx@N",
    "+\0&PLUS",
    "<\0&KLd1N@r",
    "=\0&GLdx",
    ">\0&GRp1S@r",
    "@\0&h1T",
    "/\0&sRh1KsTRIx",
    "\\\0&U1MG@KerT@r&sTRIx",
    "^\0&cI1rKUMFLEQ",
    "_\0&UNT@rsTRd1xU~",
    "`\0&AKcE1NT",
    "|\0&Ze~KRE1xT@r&sTRIx",
    nullptr,
};

constexpr const char* kPunctuationNames[] = {
    "\"\0&A1NFyRU~GS[cd2x@N",
    "$\0&DO1Lar",
    "(\0&KLAM@r&f1F",
    ")\0&KLAM@r&cu1",
    ",\0&KO1Ma",
    "-\0&BI1ND@sTRIx",
    ":\0&DO1PELPU~KT",
    ";\0&ZeMiKo1LoN",
    "[\0&E1KIG@&KLAM@r&f1F",
    "]\0&E1KIG@&KLAM@r&cu1",
    "{\0&G@sVd1FT@&KLAM@r&f1F",
    "}\0&G@sVd1FT@&KLAM@r&cu1",
    "~\0&TI1LD@",
    nullptr,
};

constexpr const char* kSentenceMarks[] = {
    ".\0&PU~KT",
    "?\0&FRa1G@cd2x@N",
    "!\0&f1SRuF@cd2x@N",
    nullptr,
};

// Digits, ten to nineteen by the last digit, and the tens by the first digit.
constexpr const char* kDigits[] = {
    "0\0&NU1L", "1\0&d1N",  "2\0&cVd1",  "3\0&DRd1",   "4\0&Fi1r",
    "5\0&FY1NF", "6\0&ZE1KS", "7\0&Zi1B@n", "8\0&A1XT", "9\0&Ng1N",
    nullptr,
};

constexpr const char* kTeens[] = {
    "0\0&ce1N",     "1\0&E1LF",     "2\0&cVC1LF",  "3\0&DRd1ceN",  "4\0&Fi1rceN",
    "5\0&FY1NFceN", "6\0&ZE1xceN",  "7\0&ZI1PceN", "8\0&A1XTceN",  "9\0&Ng1NceN",
    nullptr,
};

constexpr const char* kTens[] = {
    "2\0&cVA1NcIK", "3\0&DRd1SIK", "4\0&Fi1rcIK", "5\0&FY1NFcIK",
    "6\0&ZE1xcIK",  "7\0&Zi1PcIK", "8\0&A1XTcIK", "9\0&Ng1NcIK",
    nullptr,
};

constexpr const char* kLargeNumbers[] = {
    "million\0Mi1jYn",
    "billion\0Bi1jYn",
    "trillion\0TRi1jYn",
    nullptr,
};

constexpr const char* kEmptyList[] = {nullptr};

// Symbols that phonetic input may hold besides the letters and the stress digits 1-3.
constexpr char kSymbolSetMembers[] = " !\"$%&)\\.?@[]|~";

constexpr std::array<uint8_t, 16> BuildSymbolSet() {
  std::array<uint8_t, 16> set{};
  for (const char* p = kSymbolSetMembers; *p != 0; ++p) {
    const auto c = static_cast<uint8_t>(*p);
    set[c >> 3] = static_cast<uint8_t>(set[c >> 3] | (1u << (c & 7)));
  }
  return set;
}

}  // namespace

const char* const* const WordLists[kWordListCount] = {
    kLetterNames, kSymbolNames, kPunctuationNames, kSentenceMarks, kEmptyList, kEmptyList,
    kEmptyList,   kDigits,      kTeens,            kTens,          kLargeNumbers,
};

constexpr std::array<uint8_t, 16> SymbolSet = BuildSymbolSet();

const uint16_t NBitMasks[16] = {
    0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040, 0x0080,
    0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x8000,
};

namespace {
const vlmr::TextRuleProgram kProgram = {
    kTextRuleCode, kTextRuleCodeSize, kTextRulePool, kTextRulePoolSize, SymbolSet.data(), NBitMasks,
    WordLists,     kWordListCount,
};
}  // namespace

const vlmr::TextRuleProgram& GermanTextRuleProgram() { return kProgram; }

}  // namespace de

// Data of the Spanish stage-1 program: the word lists, the unstressed words of the written
// stress, the condition-3 character set, the N-bit masks, and the program object that ties them
// to the assembled code and string pool.
//
// Word lists: each entry is a key, a NUL, and the Phonetic payload that the program inserts. In a
// payload `&` is the word boundary and a `'` stands before the stressed vowel. Keys hold the
// folded text in lower case: `'` before an accented vowel, `~` for the n of an n with a tilde.
#include "lang/spanish/stage1.h"

#include <array>

namespace es {

namespace {

constexpr const char* kSymbolNames[] = {  // list 0
    "#\0&N'UMErO",
    "%\0&POrRRr&SI'ENTO",
    "&\0&'I",
    "*\0&ASTEr'ISKO",
    "+\0&M'AS",
    "<\0&MEN'OrRRr&KE",
    "=\0&IgU'AL",
    ">\0&MAy'OrRRr&KE",
    "@\0&ArRrRr'ObA",
    "/\0&B'ArRrRrA",
    "\\\0&B'ArRrRrA&IMBE1rRRrSA",
    "^\0&SIrRRrKUNFL'EXO",
    "_\0&SUBrRrRrAy'AdO",
    "|\0&B'ArRrRrA&BErRRrTIK'AL",
    nullptr,
};

constexpr const char* kSignNames[] = {  // list 1
    "\"\0&KOM'IlAS",
    "$\0&D'OLArRRr",
    "(\0&Abr'IrRRr&PAr'ENTESIS",
    ")\0&SErRrRr'ArRRr&PAr'ENTESIS",
    ",\0&K'OMA",
    "-\0&GI'ON",
    ":\0&D'OS&P'UNTOS",
    ";\0&PUNTOIK'OMA",
    "[\0&Abr'IrRRr&KOrRRrC'ETES",
    "]\0&SErRrRr'ArRRr&KOrRRrC'ETES",
    "{\0&Abr'IrRRr&l'AbE",
    "}\0&SErRrRr'ArRRr&l'AbE",
    "`\0&AS'ENTO&GR'AbE",
    "~\0&T'ILDE",
    nullptr,
};

constexpr const char* kSentenceNames[] = {  // list 2
    ".\0&P'UNTO",
    "?\0&INTErRrRrOgASI'ON",
    "!\0&EgSKLAMASI'ON",
    nullptr,
};

// List 7: words read as they are said. Oaxaca and its demonyms begin with the diphthong wa,
// software keeps its t, and excelsior ends in the syllable-final r of every other word.
constexpr const char* kWords[] = {
    "jazz\0&Y'AS",
    "m'exico\0&M'EXIKO",
    "hardware\0&X'ArRRrdUArRRr",
    "software\0&S'OFTUArRRr",
    "byte\0&B'AIT",
    "bytes\0&B'AITS",
    "mexicano\0&MEXIK'ANO",
    "mexicana\0&MEXIK'ANA",
    "mexicanos\0&MEXIK'ANOS",
    "mexicanas\0&MEXIK'ANAS",
    "oaxaca\0&UAX'AKA",
    "oaxaque~a\0&UAXAK'EnA",
    "oaxaque~o\0&UAXAK'EnO",
    "oaxaque~as\0&UAXAK'EnAS",
    "oaxaque~os\0&UAXAK'EnOS",
    "xalapa\0&XAL'APA",
    "ballet\0&BAL'ET",
    "ballets\0&BAL'ETS",
    "excelsior\0&EKS'ELSjrRRr",
    "psicolog'ia\0&SIKOLOX'IA",
    nullptr,
};

constexpr const char* kScaleWords[] = {  // list 10
    "mill'on\0&MIy'ON",
    "millones\0&MIy'ONES",
    nullptr,
};

constexpr const char* kOrdinals[] = {  // list 11: ordinal abbreviations
    "1o.\0&PrIM'ErO",      "2o.\0&SEg'UNDO",     "3o.\0&TErRRrS'ErO",  "4o.\0&KU'ArRRrTO",
    "5o.\0&K'INTO",        "6o.\0&S'EgSTO",      "7o.\0&S'EPTIMO",     "8o.\0&OKT'AbO",
    "9o.\0&NOb'ENO",       "1a.\0&PrIM'ErA",     "2a.\0&SEg'UNDA",     "3a.\0&TErRRrS'ErA",
    "4a.\0&KU'ArRRrTA",    "5a.\0&K'INTA",       "6a.\0&S'EgSTA",      "7a.\0&S'EPTIMA",
    "8a.\0&OKT'AbA",       "9a.\0&NOb'ENA",      "1er.\0&PrIM'ErRRr",  "3er.\0&TErRRrS'ErRRr",
    "10o.\0&D'ESIMO",      "10a.\0&D'ESIMA",     "11o.\0&UND'ESIMO",   "12o.\0&DUOd'ESIMO",
    "11a.\0&UND'ESIMA",    "12a.\0&DUOd'ESIMA",  nullptr,
};

constexpr const char* kDigitsStressed[] = {  // list 14
    "0\0&S'ErO", "1\0&'UNO", "2\0&D'OS", "3\0&Tr'ES",  "4\0&KU'ATrO",
    "5\0&S'INKO", "6\0&S'EIS", "7\0&SI'ETE", "8\0&'OCO", "9\0&NU'EbE", nullptr,
};

constexpr const char* kDigitsUnstressed[] = {  // list 15
    "0\0&SErO", "1\0&UNO", "2\0&DOS", "3\0&TrES", "4\0&KUATrO",
    "5\0&SINKO", "6\0&SEIS", "7\0&SIETE", "8\0&OCO", "9\0&NUEbE", nullptr,
};

constexpr const char* kTeensStressed[] = {  // list 16: 10 to 19 by the second digit
    "0\0&DI'ES",        "1\0&'ONSE",        "2\0&D'OSE",       "3\0&Tr'ESE",
    "4\0&KAT'OrRRrSE",  "5\0&K'INSE",       "6\0&DIESIS'EIS",  "7\0&DIESISI'ETE",
    "8\0&DIESI'OCO",    "9\0&DIESINU'EbE",  nullptr,
};

constexpr const char* kTeensUnstressed[] = {  // list 17
    "0\0&DIES",        "1\0&ONSE",        "2\0&DOSE",       "3\0&TrESE",
    "4\0&KATOrRRrSE",  "5\0&KINSE",       "6\0&DIESISEIS",  "7\0&DIESISIETE",
    "8\0&DIESIOCO",    "9\0&DIESINUEbE",  nullptr,
};

constexpr const char* kTensStressed[] = {  // list 18: 30 to 90 by the first digit
    "3\0&Tr'EINTA", "4\0&KUAr'ENTA", "5\0&SINKU'ENTA", "6\0&SES'ENTA",
    "7\0&SET'ENTA", "8\0&OC'ENTA",   "9\0&NOb'ENTA",   nullptr,
};

constexpr const char* kTensUnstressed[] = {  // list 19
    "3\0&TrEINTA", "4\0&KUArENTA", "5\0&SINKUENTA", "6\0&SESENTA",
    "7\0&SETENTA", "8\0&OCENTA",   "9\0&NObENTA",   nullptr,
};

constexpr const char* kHundredStems[] = {  // list 20: followed by IENTOS or IENTAS
    "2\0&DOS", "3\0&TrES", "4\0&KUATrOS", "5\0&KIN", "6\0&SEIS",
    "7\0&SETES", "8\0&OCOS", "9\0&NObES", nullptr,
};

constexpr const char* kLetterNames[] = {  // list 21: letter names for spelling
    "a\0&'A",     "b\0&B'E",    "c\0&S'E",     "d\0&D'E",      "e\0&'E",     "f\0&'EFE",
    "g\0&X'E",    "h\0&'ACE",   "i\0&'I",      "j\0&X'OTA",    "k\0&K'A",    "l\0&'ELE",
    "m\0&'EME",   "n\0&'ENE",   "o\0&'O",      "p\0&P'E",      "q\0&K'U",    "r\0&'ErRrRrE",
    "s\0&'ESE",   "t\0&T'E",    "u\0&'U",      "v\0&'UbE",     "w\0&UbE&D'ObLE",
    "x\0&'EKIS",  "y\0&'I&grI'EgA", "z\0&S'ETA", "~\0&'EnE",   nullptr,
};

constexpr const char* kEmptyList[] = {nullptr};

// Unstressed words of the written stress, by length.
constexpr const char* kUnstressed2[] = {"EL", "LA", "AL", "MI", "NI", "TU", "SU", "SI", "DE",
                                        "EN", "SO", "ME", "TE", "SE", "LO", "LE", "OS", nullptr};
constexpr const char* kUnstressed3[] = {"DEL", "QUE", "MIS", "TUS", "SUS", "MAS", "CON", "POR",
                                        "SIN", "NOS", "LOS", "LAS", "LES", "SAN", "TAN", "AUN",
                                        nullptr};
constexpr const char* kUnstressed4[] = {"PERO", "PUES", "SINO", "ANTE", "BAJO", "CABE", "PARA",
                                        "CADA", "CASI", "TRAS", "CUAL", "COMO", nullptr};
constexpr const char* kUnstressed5[] = {"SALVO", "DESDE", "ENTRE", "HACIA", "HASTA",
                                        "SEGUN", "SOBRE", "QUIEN", "DONDE", "MENOS", nullptr};
constexpr const char* kUnstressed6[] = {"AUNQUE", "CONTRA", "CUANTO", "PORQUE", "CUANDO", nullptr};
constexpr const char* kUnstressed7[] = {"EXCEPTO", "INCLUSO", "DURANTE", nullptr};

// Letters, the apostrophe, the blank and " $ % & ) , . ? @ [ ] | ~.
constexpr std::array<uint8_t, 16> BuildCondition3Set() {
  std::array<uint8_t, 16> set{};
  auto add = [&set](int c) { set[c >> 3] = static_cast<uint8_t>(set[c >> 3] | (1 << (c & 7))); };
  for (int c = 'a'; c <= 'z'; ++c) add(c);
  for (int c = 'A'; c <= 'Z'; ++c) add(c);
  for (const char* p = "' \"$%&),.?@[]|~"; *p != 0; ++p) add(*p);
  return set;
}

constexpr std::array<uint8_t, 16> kCondition3Set = BuildCondition3Set();

}  // namespace

const char* const* const UnstressedWords[8] = {
    kEmptyList, kEmptyList, kUnstressed2, kUnstressed3, kUnstressed4, kUnstressed5, kUnstressed6, kUnstressed7,
};

const char* const* const WordLists[kWordListCount] = {
    kSymbolNames,      kSignNames,     kSentenceNames,    kEmptyList,       kEmptyList,
    kEmptyList,        kEmptyList,     kWords,            kEmptyList,       kEmptyList,
    kScaleWords,       kOrdinals,      kEmptyList,        kEmptyList,       kDigitsStressed,
    kDigitsUnstressed, kTeensStressed, kTeensUnstressed,  kTensStressed,    kTensUnstressed,
    kHundredStems,     kLetterNames,   kEmptyList,
};

const uint8_t Condition3Set[16] = {
    kCondition3Set[0],  kCondition3Set[1],  kCondition3Set[2],  kCondition3Set[3],
    kCondition3Set[4],  kCondition3Set[5],  kCondition3Set[6],  kCondition3Set[7],
    kCondition3Set[8],  kCondition3Set[9],  kCondition3Set[10], kCondition3Set[11],
    kCondition3Set[12], kCondition3Set[13], kCondition3Set[14], kCondition3Set[15],
};

const uint16_t NBitMasks[16] = {
    0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040, 0x0080,
    0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x8000,
};

namespace {
const vlmr::TextRuleProgram kProgram = {
    kTextRuleCode, kTextRuleCodeSize, kTextRulePool, kTextRulePoolSize, Condition3Set, NBitMasks,
    WordLists,     kWordListCount,
};
}  // namespace

const vlmr::TextRuleProgram& SpanishTextRuleProgram() { return kProgram; }

}  // namespace es

#include "lang/italian/norm_tables.h"

#include <cstddef>

#include "lang/common/accented_letter_names.h"
#include "lang/common/mail_skip_headers.h"

namespace it {

// Words the rules insert.
const char* const VocabularyTable[kVocabularyCount] = {
    " ",     "virgola", "miliardi", "punto",   "meno",   "al",     "trattino", "mezzo",
    "e",     "ora",     "ore",      "minuti",  "secondi", "\xE0",  "barra",    "minimo",
    "alle",  "le",      "Fahrenheit", "secolo", "dollari", "versione", "via",  "marzo",
    "San",   "Sant",    "Santo",    "Santa",   "numero"};

// The spoken name of each character; empty: not spoken.
namespace {

// The names of 0-191; the letters above are the shared names.
constexpr const char* kNamesBelowLetters[192] = {
    "",  // 0
    "",  // 1
    "",  // 2
    "",  // 3
    "",  // 4
    "",  // 5
    "",  // 6
    "",  // 7
    "",  // 8
    "",  // 9
    "",  // 10
    "",  // 11
    "",  // 12
    "",  // 13
    "",  // 14
    "",  // 15
    "",  // 16
    "",  // 17
    "",  // 18
    "",  // 19
    "",  // 20
    "",  // 21
    "",  // 22
    "",  // 23
    "",  // 24
    "",  // 25
    "",  // 26
    "",  // 27
    "",  // 28
    "",  // 29
    "",  // 30
    "",  // 31
    "spazio",  // 32
    "punto esclamativo",  // 33
    "virgolette",  // 34
    "cancelletto",  // 35
    "simbolo di dollaro",  // 36
    "percento",  // 37
    "e commerciale",  // 38
    "apostrofo",  // 39
    "parentesi aperta",  // 40
    "parentesi chiusa",  // 41
    "asterisco",  // 42
    "pi\xF9" "",  // 43
    "virgola",  // 44
    "trattino",  // 45
    "punto",  // 46
    "barra",  // 47
    "Zero",  // 48
    "uno",  // 49
    "due",  // 50
    "tre",  // 51
    "quattro",  // 52
    "cinque",  // 53
    "sei",  // 54
    "sette",  // 55
    "otto",  // 56
    "nove",  // 57
    "due punti",  // 58
    "punto virgola",  // 59
    "minore",  // 60
    "uguale",  // 61
    "maggiore",  // 62
    "punto interrogativo",  // 63
    "chiocciolina",  // 64
    "A",  // 65
    "B",  // 66
    "C",  // 67
    "D",  // 68
    "E",  // 69
    "F",  // 70
    "G",  // 71
    "H",  // 72
    "I",  // 73
    "J",  // 74
    "K",  // 75
    "L",  // 76
    "M",  // 77
    "N",  // 78
    "O",  // 79
    "P",  // 80
    "Q",  // 81
    "R",  // 82
    "S",  // 83
    "T",  // 84
    "U",  // 85
    "V",  // 86
    "W",  // 87
    "X",  // 88
    "I-greca",  // 89
    "Z",  // 90
    "parentesi quadra aperta",  // 91
    "barra rovesciata",  // 92
    "parentesi quadra chiusa",  // 93
    "accento circonflesso",  // 94
    "sottolinea",  // 95
    "accento grave",  // 96
    "a",  // 97
    "b",  // 98
    "c",  // 99
    "d",  // 100
    "e",  // 101
    "f",  // 102
    "g",  // 103
    "h",  // 104
    "i",  // 105
    "j",  // 106
    "k",  // 107
    "l",  // 108
    "m",  // 109
    "n",  // 110
    "o",  // 111
    "p",  // 112
    "q",  // 113
    "r",  // 114
    "s",  // 115
    "t",  // 116
    "u",  // 117
    "v",  // 118
    "w",  // 119
    "x",  // 120
    "I-greca",  // 121
    "z",  // 122
    "parentesi graffa aperta",  // 123
    "barra verticale",  // 124
    "parentesi graffa chiusa",  // 125
    "tilde",  // 126
    "",  // 127
    "",  // 128
    "",  // 129
    "",  // 130
    "",  // 131
    "",  // 132
    "",  // 133
    "",  // 134
    "",  // 135
    "",  // 136
    "",  // 137
    "",  // 138
    "",  // 139
    "",  // 140
    "",  // 141
    "",  // 142
    "",  // 143
    "",  // 144
    "",  // 145
    "",  // 146
    "",  // 147
    "",  // 148
    "",  // 149
    "",  // 150
    "",  // 151
    "",  // 152
    "",  // 153
    "",  // 154
    "",  // 155
    "",  // 156
    "",  // 157
    "",  // 158
    "",  // 159
    "",  // 160
    "",  // 161
    "",  // 162
    "simbolo di lira",  // 163
    "",  // 164
    "Yen",  // 165
    "",  // 166
    "simbolo di paragrafo",  // 167
    "",  // 168
    "simbolo di copyright",  // 169
    "",  // 170
    "",  // 171
    "",  // 172
    "",  // 173
    "simbolo di marchio registrato",  // 174
    "",  // 175
    "",  // 176
    "",  // 177
    "",  // 178
    "",  // 179
    "",  // 180
    "",  // 181
    "",  // 182
    "",  // 183
    "",  // 184
    "",  // 185
    "",  // 186
    "",  // 187
    "un quarto",  // 188
    "mezzo",  // 189
    "tre quarti",  // 190
    "",  // 191
};

constexpr std::array<const char*, 256> MakeCharNameTable() {
  std::array<const char*, 256> t{};
  for (std::size_t c = 0; c < 192; ++c) t[c] = kNamesBelowLetters[c];
  for (std::size_t c = 192; c < 256; ++c) t[c] = common::kAccentedLetterNames[c - 192];
  return t;
}

}  // namespace

constinit const std::array<const char*, 256> CharNameTable = MakeCharNameTable();

const vlmr::EmailWords EmailPhrases = {
    .skipList = common::kMailSkipHeaders,
    .readNames = {"From:", "Subject:", "Date:", "Cc:", "Bcc:"},
    .headerWords = {" Da: ", " Oggetto: ", " Data: ", " C.C.: ", " B.C.C.: "},
    .atWord = " A: ",
    .dotWord = " Punto: ",
    .lineEnd = ".\n",
    .quoteStart = ". Inizio del testo inserito.  ",
    .quoteEnd = ". Fine del testo inserito.  ",
    .quotePrefixChars = "!@#%*+|><:",
};

const char* const EmailForwardedWord = " Testo inoltrato: ";

}  // namespace it

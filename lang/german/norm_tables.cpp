/*
 * Supplies the constant data that German text normalisation looks up by position: words by
 * vocabulary index, spoken names and class bits by character code. Nothing here changes at run
 * time, so the tables can be read in any order and need no setup call. The two class arrays are
 * constinit, built by shared constexpr functions during compilation and therefore ready before any
 * dynamic initialiser runs. The header must be included, because its extern declarations give
 * these const objects external linkage; without them each would be private to this translation
 * unit.
 */
#include "lang/german/norm_tables.h"

#include "lang/common/char_class_builders.h"
#include "pipeline/text_front_end.h"
#include "pipeline/token_classify.h"

namespace de {

// The position of a word is its identity, so a new word goes at the end together with a higher
// kVocabularyCount; one inserted earlier shifts the later indexes. Counting from 0, "komma" is
// entry 11, which DECIMAL_WORD relies on. Too many words fail to compile, but too few compile and
// leave null pointers at the end. Entry 27 is a single blank and counts like the others.
const char* const VocabularyTable[kVocabularyCount] = {
    "Milliarde", "Frau",    "strich",     "Punkt",           "minus",             "Sekunde", "Minute",
    "Uhr",       "Stunde",  "bis",        "Pfennig",         "komma",             "Schweizer Franc",
    "Schweizer Franken",    "Monate",     "pro",             "plus",              "mal",     "sternchen",
    "gleich",    "in",      "im",         "Halb",            "Drittel",           "Viertel", "Prozent",
    "ein",       " ",       "Seite",      "Seiten"};

// Indexed by the Windows-1252 code as an unsigned value: a plain char holding 0x80 may be negative
// and must be cast to uint8_t first, after which it gives 128, "Euro". The numbers beside the rows
// are only comments, so a dropped row would shift the names after it and leave a null pointer, not
// an empty string, in entry 255. Upper and lower case share a name, as 65 and 97 both give "A  ".
// Letter names end in two blanks, which keeps spelled letters apart when names are joined.
// Accented letters take their base letter's name, but the umlauts give "ae", "oe" and "ue".
const std::array<const char*, 256> CharNameTable = {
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
    "Spation",  // 32
    "Ausrufungszeichen",  // 33
    "Anfuehrungszeichen",  // 34
    "Nummer",  // 35
    "Dollar",  // 36
    "Prozent",  // 37
    "Und",  // 38
    "Apostroph",  // 39
    "Klammer auf",  // 40
    "Klammer zu",  // 41
    "stern",  // 42
    "Plus",  // 43
    "komma",  // 44
    "bindestrich",  // 45
    "Punkt",  // 46
    "Schraegstrich",  // 47
    "Null",  // 48
    "Eins",  // 49
    "Zwei",  // 50
    "Drei",  // 51
    "Vier",  // 52
    "Fuenf",  // 53
    "Sechs",  // 54
    "Sieben",  // 55
    "Acht",  // 56
    "Neun",  // 57
    "Doppelpunkt",  // 58
    "Punktkomma",  // 59
    "Kleiner als",  // 60
    "gleich",  // 61
    "Groesser als",  // 62
    "Fragezeichen",  // 63
    "ett",  // 64
    "A  ",  // 65
    "B  ",  // 66
    "C  ",  // 67
    "D  ",  // 68
    "E  ",  // 69
    "F  ",  // 70
    "G  ",  // 71
    "H  ",  // 72
    "I  ",  // 73
    "J  ",  // 74
    "K  ",  // 75
    "L  ",  // 76
    "M  ",  // 77
    "N  ",  // 78
    "O  ",  // 79
    "P  ",  // 80
    "Q  ",  // 81
    "R  ",  // 82
    "S  ",  // 83
    "T  ",  // 84
    "U  ",  // 85
    "V  ",  // 86
    "W  ",  // 87
    "X  ",  // 88
    "Y  ",  // 89
    "Z  ",  // 90
    "eckige Klammer auf",  // 91
    "umgekehrter strich",  // 92
    "eckige Klammer zu",  // 93
    "Cirkumflex",  // 94
    "Unterstrich",  // 95
    "Akzent",  // 96
    "A  ",  // 97
    "B  ",  // 98
    "C  ",  // 99
    "D  ",  // 100
    "E  ",  // 101
    "F  ",  // 102
    "G  ",  // 103
    "H  ",  // 104
    "I  ",  // 105
    "J  ",  // 106
    "K  ",  // 107
    "L  ",  // 108
    "M  ",  // 109
    "N  ",  // 110
    "O  ",  // 111
    "P  ",  // 112
    "Q  ",  // 113
    "R  ",  // 114
    "S  ",  // 115
    "T  ",  // 116
    "U  ",  // 117
    "V  ",  // 118
    "W  ",  // 119
    "X  ",  // 120
    "Y  ",  // 121
    "Z  ",  // 122
    "geschweifte Klammer auf",  // 123
    "senkrechter strich",  // 124
    "geschweifte Klammer zu",  // 125
    "Tilde",  // 126
    "",  // 127
    "Euro",  // 128
    "",  // 129
    "komma",  // 130
    "Gulden",  // 131
    "Anfuehrungszeichen",  // 132
    "Auslassungspunkte",  // 133
    "Kreuz",  // 134
    "Doppelkreuz",  // 135
    "Cirkumflex",  // 136
    "Promille",  // 137
    "S  ",  // 138
    "Anfuehrungszeichen",  // 139
    "O E  ",  // 140
    "",  // 141
    "Z  ",  // 142
    "",  // 143
    "",  // 144
    "Apostroph",  // 145
    "Apostroph",  // 146
    "Anfuehrungszeichen",  // 147
    "Anfuehrungszeichen",  // 148
    "Aufzaehlungspunkt",  // 149
    "Gedankenstrich",  // 150
    "Gedankenstrich",  // 151
    "Tilde",  // 152
    "Trademark",  // 153
    "S  ",  // 154
    "Anfuehrungszeichen",  // 155
    "O E  ",  // 156
    "",  // 157
    "Z  ",  // 158
    "Y  ",  // 159
    "Spation",  // 160
    "umgekehrtes Ausrufungszeichen",  // 161
    "Cent",  // 162
    "Pfund",  // 163
    "Waehrungszeichen",  // 164
    "Jen",  // 165
    "senkrechter strich",  // 166
    "Paragraph",  // 167
    "Umlaut",  // 168
    "Copyright",  // 169
    "A  ",  // 170
    "Anfuehrungszeichen",  // 171
    "nicht",  // 172
    "",  // 173
    "eingetragene Marke",  // 174
    "Ueberstrich",  // 175
    "Grad",  // 176
    "plusminus",  // 177
    "hoch zwei",  // 178
    "hoch drei",  // 179
    "Akzent",  // 180
    "mikro",  // 181
    "Absatzzeichen",  // 182
    "Punkt",  // 183
    "Cedille",  // 184
    "hoch eins",  // 185
    "O  ",  // 186
    "Anfuehrungszeichen",  // 187
    "einviertel",  // 188
    "einhalb",  // 189
    "dreiviertel",  // 190
    "umgekehrtes Fragezeichen",  // 191
    "A  ",  // 192
    "A  ",  // 193
    "A  ",  // 194
    "A  ",  // 195
    "ae",  // 196
    "A  ",  // 197
    "A E  ",  // 198
    "C  ",  // 199
    "E  ",  // 200
    "E  ",  // 201
    "E  ",  // 202
    "E  ",  // 203
    "I  ",  // 204
    "I  ",  // 205
    "I  ",  // 206
    "I  ",  // 207
    "D  ",  // 208
    "N  ",  // 209
    "O  ",  // 210
    "O  ",  // 211
    "O  ",  // 212
    "O  ",  // 213
    "oe",  // 214
    "mal",  // 215
    "O  ",  // 216
    "U  ",  // 217
    "U  ",  // 218
    "U  ",  // 219
    "ue",  // 220
    "Y  ",  // 221
    "T H  ",  // 222
    "Eszett",  // 223
    "A  ",  // 224
    "A  ",  // 225
    "A  ",  // 226
    "A  ",  // 227
    "ae",  // 228
    "A  ",  // 229
    "A E  ",  // 230
    "C  ",  // 231
    "E  ",  // 232
    "E  ",  // 233
    "E  ",  // 234
    "E  ",  // 235
    "I  ",  // 236
    "I  ",  // 237
    "I  ",  // 238
    "I  ",  // 239
    "D  ",  // 240
    "N  ",  // 241
    "O  ",  // 242
    "O  ",  // 243
    "O  ",  // 244
    "O  ",  // 245
    "oe",  // 246
    "geteilt durch",  // 247
    "O  ",  // 248
    "U  ",  // 249
    "U  ",  // 250
    "U  ",  // 251
    "ue",  // 252
    "Y  ",  // 253
    "T H  ",  // 254
    "Y  ",  // 255
};

// The shared classes, without Roman digits.
constinit const std::array<int32_t, 256> LangCharClasses = common::MakeLangCharClasses(false);
// The shared tokeniser classes with the ordinal indicators as signs; the superscript
// two and three stay in one word with the unit before them (m², km³).
constinit const std::array<int32_t, 256> TokenCharClasses = common::MakeTokenCharClasses("\x8C\x9C\xB2\xB3");

// The same text stands again in EmailPhrases.quoteStart as a separate literal, so a change of
// wording has to be made in both places. The full stop in front closes whatever text came before,
// and the two blanks at the end keep the quoted text from running into the phrase.
const char* const QuoteStartPhrase = ". Achtung: Anfang des eingesetzten textes.  ";
// Repeated in EmailPhrases.quoteEnd, and to be kept equal to it in the same way.
const char* const QuoteEndPhrase = ". Achtung: Ende des eingesetzten textes.  ";

// The fields are designated initialisers, so they must stay in the order in which vlmr::EmailWords
// declares them. In skipList a # stands before each header name and after the last; the literals
// are joined by the compiler without a separator, so the # that opens each continuation line is
// what keeps "X-Msxmtid:" apart from the next name. readNames and headerWords pair up by position,
// "Subject:" with " Betrifft: ", and must be extended or reordered together. The blanks around
// atWord and dotWord keep them separate from the parts of an address on either side.
const vlmr::EmailWords EmailPhrases = {
    .skipList = "#Received:#Return-Path:#X-Envelope-From:#Message-Id:#X-Received:#X-Msxmtid:"
                "#X-Mscontent-Transfer-Encoding:#X-Msmail-Message-Id:#X-Msmail-Conversation-Id:#Xref:#Path:"
                "#Newsgroups:#Mime-Version:#NNTP-Posting-Host:#X-Newsreader:#Distribution:#",
    .readNames = {"From:", "Subject:", "Date:", "Cc:", "Bcc:"},
    .headerWords = {" Von: ", " Betrifft: ", " Datum: ", " C.C.: ", " B.C.C.: "},
    .atWord = " Ett: ",
    .dotWord = " Punkt ",
    .lineEnd = ".\n",
    .quoteStart = ". Achtung: Anfang des eingesetzten textes.  ",
    .quoteEnd = ". Achtung: Ende des eingesetzten textes.  ",
    .quotePrefixChars = "!@#%*+|><:",
};

}  // namespace de

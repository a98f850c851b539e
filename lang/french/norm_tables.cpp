/*
 * Holds the fixed French strings of the normaliser as constant data; nothing is computed here. The
 * front end's table of operations takes the vocabulary, the character names and the e-mail phrases
 * by address, so these objects are shared and not rebuilt per use. In the vocabulary and the
 * character names the position is the key, so an entry inserted or removed in the middle shifts
 * the meaning of those after it. Accented letters are written as Windows-1252 hex escapes, which
 * keeps the bytes independent of the encoding of the source.
 */
#include "lang/french/norm_tables.h"

#include "pipeline/text_front_end.h"
#include "pipeline/token_classify.h"

namespace fr {

// Words the rules insert. Fahrenheit is read by its entry in the exception dictionary.
const char* const VocabularyTable[kVocabularyCount] = {
    " ",        "virgule",  "milliarde", "point",      "moins",       "par",       "tiret",
    "demi",     "tiers",    "quart",     "et",         "heure",       "minutes",   "secondes",
    "\xE0",     "centimes", "slash",     "minimum",    "licencie",    "lettres",   "Fahrenheit",
    "copie carbone", "m\xE9tro", "version", "voir",    "chapitre", "num\xE9ro"};

// The index is the character's byte value, so a plain char must go through an unsigned type first:
// \xE9 is entry 233, not a negative index. Names of single letters mostly end in a blank, which
// keeps spelled letters apart when they are joined, as in "O E " for entry 140. Some literals are
// cut in two, such as "ferm\xE9" "e", because a hex escape swallows every hex digit after it and
// would take the e as part of the number. An array with too few entries would still compile, with
// null pointers, not empty strings, at its end.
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
    "espace",  // 32
    "point d'exclamation",  // 33
    "guillemet",  // 34
    "di\xE8se",  // 35
    "Dollar",  // 36
    "pour cent",  // 37
    "et",  // 38
    "Apostroph",  // 39
    "parenthese ouverte",  // 40
    "parenthese ferm\xE9" "e",  // 41
    "ast\xE9risque",  // 42
    "Plus",  // 43
    "virgule",  // 44
    "tiret",  // 45
    "point",  // 46
    "slash",  // 47
    "Z\xE9ro",  // 48
    "un",  // 49
    "deux",  // 50
    "trois",  // 51
    "quatre",  // 52
    "cinq",  // 53
    "six",  // 54
    "sept",  // 55
    "huite",  // 56
    "neuf",  // 57
    "deux points",  // 58
    "point virgule",  // 59
    "inf\xE9rieur \xE0",  // 60
    "\xE9gal",  // 61
    "sup\xE9rieur \xE0",  // 62
    "point d'interrogation",  // 63
    "arobase",  // 64
    "A ",  // 65
    "B ",  // 66
    "C ",  // 67
    "D ",  // 68
    "E ",  // 69
    "F ",  // 70
    "G ",  // 71
    "H ",  // 72
    "I ",  // 73
    "J ",  // 74
    "K ",  // 75
    "L ",  // 76
    "M ",  // 77
    "N ",  // 78
    "O ",  // 79
    "P ",  // 80
    "Q ",  // 81
    "R ",  // 82
    "S ",  // 83
    "T ",  // 84
    "U ",  // 85
    "V ",  // 86
    "W ",  // 87
    "X ",  // 88
    "I-grec ",  // 89
    "Z ",  // 90
    "crochet ouverte",  // 91
    "antislash",  // 92
    "crochet ferme\xE9",  // 93
    "Circonflexe",  // 94
    "soulignement",  // 95
    "accent grave",  // 96
    "A ",  // 97
    "B ",  // 98
    "C ",  // 99
    "D ",  // 100
    "E ",  // 101
    "F ",  // 102
    "G ",  // 103
    "H ",  // 104
    "I ",  // 105
    "J ",  // 106
    "K ",  // 107
    "L ",  // 108
    "M ",  // 109
    "N ",  // 110
    "O ",  // 111
    "P ",  // 112
    "Q ",  // 113
    "R ",  // 114
    "S ",  // 115
    "T ",  // 116
    "U ",  // 117
    "V ",  // 118
    "W ",  // 119
    "X ",  // 120
    "I-grec ",  // 121
    "Z ",  // 122
    "accolade ouvert",  // 123
    "barre verticale",  // 124
    "accolade ferme\xE9",  // 125
    "Tilde",  // 126
    "",  // 127
    "euro",  // 128
    "",  // 129
    "virgule",  // 130
    "Florin",  // 131
    "guillemet",  // 132
    "points de suspension",  // 133
    "croix",  // 134
    "double croix",  // 135
    "Circonflexe",  // 136
    "Promille",  // 137
    "S ",  // 138
    "guillemet",  // 139
    "O E ",  // 140
    "",  // 141
    "Z ",  // 142
    "",  // 143
    "",  // 144
    "Apostroph",  // 145
    "Apostroph",  // 146
    "guillemet",  // 147
    "guillemet",  // 148
    "puce",  // 149
    "tiret",  // 150
    "tiret",  // 151
    "Tilde",  // 152
    "marque d\xE9pos\xE9" "e",  // 153
    "S ",  // 154
    "guillemet",  // 155
    "O E ",  // 156
    "",  // 157
    "Z ",  // 158
    "I-grec ",  // 159
    "espace",  // 160
    "point d'exclamation invers\xE9",  // 161
    "cent",  // 162
    "Livre",  // 163
    "symbole mon\xE9taire",  // 164
    "Yen",  // 165
    "barre verticale",  // 166
    "Paragraph",  // 167
    "tr\xE9ma",  // 168
    "copyright",  // 169
    "A ",  // 170
    "guillemet",  // 171
    "n\xE9gation",  // 172
    "",  // 173
    "marque d\xE9pos\xE9" "e",  // 174
    "macron",  // 175
    "degr\xE9",  // 176
    "plus ou moins",  // 177
    "exposant deux",  // 178
    "exposant trois",  // 179
    "accent aigu",  // 180
    "micro",  // 181
    "pied de mouche",  // 182
    "point",  // 183
    "c\xE9" "dille",  // 184
    "exposant un",  // 185
    "O ",  // 186
    "guillemet",  // 187
    "un quart",  // 188
    "un demi",  // 189
    "trois quarts",  // 190
    "point d'interrogation invers\xE9",  // 191
    "\xC0",  // 192
    "\xC1",  // 193
    "\xC2",  // 194
    "A ",  // 195
    "A ",  // 196
    "A ",  // 197
    "A E ",  // 198
    "\xC7",  // 199
    "\xC8",  // 200
    "\xC9",  // 201
    "E ",  // 202
    "E ",  // 203
    "I ",  // 204
    "I ",  // 205
    "I ",  // 206
    "I ",  // 207
    "",  // 208
    "N ",  // 209
    "O ",  // 210
    "O ",  // 211
    "O ",  // 212
    "O ",  // 213
    "O ",  // 214
    "",  // 215
    "",  // 216
    "U ",  // 217
    "U ",  // 218
    "U ",  // 219
    "U ",  // 220
    "",  // 221
    "",  // 222
    "",  // 223
    "\xE0",  // 224
    "\xE1",  // 225
    "\xE2",  // 226
    "A ",  // 227
    "A ",  // 228
    "A ",  // 229
    "A E ",  // 230
    "\xE7",  // 231
    "\xE8",  // 232
    "\xE9",  // 233
    "E ",  // 234
    "E ",  // 235
    "I ",  // 236
    "I ",  // 237
    "I ",  // 238
    "",  // 239
    "",  // 240
    "N ",  // 241
    "O ",  // 242
    "O ",  // 243
    "O ",  // 244
    "O ",  // 245
    "O ",  // 246
    "",  // 247
    "",  // 248
    "U ",  // 249
    "U ",  // 250
    "U ",  // 251
    "U ",  // 252
    "",  // 253
    "",  // 254
    "",  // 255
};

// skipList is a single string, joined from three literals. Each header name in it stands between
// two # marks, neighbours sharing one, so a new name needs its colon and a closing #; with the
// marks, Path: can be told from the end of Return-Path:. readNames and headerWords line up by
// position, Subject: with Sujet: for example, and must be changed together. The quoteStart literal
// is cut after D\xE9 because the b of "but" is a hex digit; ins\xE9r\xE9 needs no cut, as r and
// the period are not.
const vlmr::EmailWords EmailPhrases = {
    .skipList = "#Received:#Return-Path:#X-Envelope-From:#Message-Id:#X-Received:#X-Msxmtid:"
                "#X-Mscontent-Transfer-Encoding:#X-Msmail-Message-Id:#X-Msmail-Conversation-Id:#Xref:#Path:"
                "#Newsgroups:#Mime-Version:#NNTP-Posting-Host:#X-Newsreader:#Distribution:#",
    .readNames = {"From:", "Subject:", "Date:", "Cc:", "Bcc:"},
    .headerWords = {" De: ", " Sujet: ", " Date: ", " C.C.: ", " B.C.C.: "},
    .atWord = " \xE0: ",
    .dotWord = " Point: ",
    .lineEnd = ".\n",
    .quoteStart = ". Attention: D\xE9" "but du texte ins\xE9r\xE9.  ",
    .quoteEnd = ". Attention: Fin du texte ins\xE9r\xE9.  ",
    .quotePrefixChars = "!@#%*+|><:",
};

// A const object at namespace scope is private to its source file unless declared extern before;
// the declaration in norm_tables.h gives this one, like the tables above, a name other files can
// link to.
const char* const EmailForwardedWord = " Message retransmis: ";

}  // namespace fr

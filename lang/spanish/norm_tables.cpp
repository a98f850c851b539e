#include "lang/spanish/norm_tables.h"

#include "lang/french/norm_char_classes.h"
#include "lang/italian/norm_tables.h"
#include "pipeline/token_classify.h"

namespace es {

// Words the rules insert.
const char* const VocabularyTable[kVocabularyCount] = {
    " ",     "coma",     "punto",    "menos",  "por",  "guion", "un medio", "tercio", "tercios",
    "y",     "horas",    "minutos",  "segundos", "las", "a",    "la",       "un",     "cuchillada",
    "m\xEDnimo", "calle", "s",       "es",     "marzo", "de",   "d\xF3lar", "escudo"};

namespace {

// The names of 32-191 (0-31 are not spoken); 192-255 are the Italian ones but for the sharp s and
// i with diaeresis.
constexpr const char* kNames[160] = {
    "espacio",  // 32
    "signo de exclamaci\xF3n" "",  // 33
    "comillas",  // 34
    "signo de n\xFAmero" "",  // 35
    "d\xF3lar" "",  // 36
    "signo de porcentaje",  // 37
    " Y comercial",  // 38
    "ap\xF3strofo" "",  // 39
    "par\xE9ntesis " "",  // 40
    "par\xE9ntesis " "",  // 41
    "asterisco",  // 42
    "signo m\xE1s" "",  // 43
    "coma",  // 44
    "gui\xF3n" "",  // 45
    "punto",  // 46
    "barra",  // 47
    "Cero",  // 48
    "uno",  // 49
    "dos",  // 50
    "tres",  // 51
    "cuatro",  // 52
    "cinco",  // 53
    "seis",  // 54
    "siete",  // 55
    "ocho",  // 56
    "nueve",  // 57
    "dos puntos",  // 58
    "punto coma",  // 59
    "signo menor que",  // 60
    "signo igual",  // 61
    "signo mayor que",  // 62
    "punto de interrogaci\xF3n" "",  // 63
    "arroba",  // 64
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
    "Y Griego ",  // 89
    "Z ",  // 90
    "corchete",  // 91
    "barra inversa",  // 92
    "corchete",  // 93
    "circunflejo",  // 94
    "subrayado",  // 95
    "acento grave",  // 96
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
    "Y Griego ",  // 121
    "Z ",  // 122
    "llaves",  // 123
    "barra vertical",  // 124
    "llaves",  // 125
    "tilde",  // 126
    "",  // 127
    "",  // 128
    "",  // 129
    "",  // 130
    "flor\xEDn" "",  // 131
    "",  // 132
    "",  // 133
    "",  // 134
    "",  // 135
    "circunflejo",  // 136
    "por mil",  // 137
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
    "Libra",  // 163
    "",  // 164
    "Yen",  // 165
    "",  // 166
    "marco de p\xE1rrafo" "",  // 167
    "",  // 168
    "",  // 169
    "",  // 170
    "",  // 171
    "",  // 172
    "",  // 173
    "",  // 174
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
    "un cuarto",  // 188
    "mitad",  // 189
    "tres cuartos",  // 190
    "",  // 191
};

std::array<const char*, 256> MakeCharNameTable() {
  // The Italian table is constant-initialised, so it is complete before this runs.
  std::array<const char*, 256> t{};
  for (size_t c = 0; c < 32; ++c) t[c] = "";
  for (size_t c = 32; c < 192; ++c) t[c] = kNames[c - 32];
  for (size_t c = 192; c < 256; ++c) t[c] = it::CharNameTable[c];
  t[0xDF] = "";
  t[0xEF] = "";
  return t;
}

constexpr std::array<int32_t, 256> MakeLangCharClasses() {
  std::array<int32_t, 256> t = fr::MakeLangCharClasses(true);
  for (size_t c : {size_t{0xAA}, size_t{0xB0}, size_t{0xBA}, size_t{0xBC}, size_t{0xBD}, size_t{0xBE}, size_t{0xBF}}) {
    t[c] |= vlmr::CHAR_SYMBOL;
  }
  return t;
}

}  // namespace

const std::array<const char*, 256> CharNameTable = MakeCharNameTable();

constinit const std::array<int32_t, 256> LangCharClasses = MakeLangCharClasses();

const vlmr::EmailWords EmailPhrases = {
    // The same header names as the Italian mail reader skips.
    .skipList = it::EmailPhrases.skipList,
    .readNames = {"From:", "Subject:", "Date:", "Cc:", "Bcc:"},
    .headerWords = {" De: ", " Asunto: ", " Fecha: ", " C C : ", " B C C : "},
    .atWord = " arroba ",
    .dotWord = " Punto: ",
    .lineEnd = ".\n",
    .quoteStart = ". Atenci\xF3n: comienzo del texto citado.  ",
    .quoteEnd = ". Atenci\xF3n: fin del texto citado.  ",
    .quotePrefixChars = "!@#%*+|><:",
};

const char* const EmailForwardedWord = " Texto reenviado: ";

}  // namespace es

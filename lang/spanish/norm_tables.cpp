/*
 * Holds the constant data that the Spanish rules, classifier and e-mail reader look up, in
 * Windows-1252 text. The two 256-entry tables are indexed by the unsigned character code, so a
 * signed char above 127 must be converted first. Each is built by layering: a general fill or
 * shared table comes first and Spanish exceptions overwrite or extend it, so the order of the
 * steps decides the result.
 */
#include "lang/spanish/norm_tables.h"

#include <utility>

#include "lang/common/accented_letter_names.h"
#include "lang/common/char_class_builders.h"
#include "lang/common/mail_skip_headers.h"
#include "pipeline/token_classify.h"

namespace es {

// Words the rules insert.
const char* const VocabularyTable[kVocabularyCount] = {
    " ",     "coma",     "punto",    "menos",  "por",  "guion", "un medio", "tercio", "tercios",
    "y",     "horas",    "minutos",  "segundos", "las", "a",    "la",       "un",     "cuchillada",
    "m\xEDnimo", "calle", "s",       "es",     "marzo", "de",   "d\xF3lar", "escudo", "n\xFAmero"};

namespace {

// The spoken names of 32-191 but the letters (0-31 and the rest are not spoken); 192-255 are the
// shared names of the accented letters but for the sharp s and i with diaeresis.
constexpr std::pair<int, const char*> kNames[] = {
    {32, "espacio"}, {33, "signo de exclamaci\xF3n"}, {34, "comillas"}, {35, "signo de n\xFAmero"},
    {36, "d\xF3lar"}, {37, "signo de porcentaje"}, {38, " Y comercial"}, {39, "ap\xF3strofo"},
    {40, "par\xE9ntesis "}, {41, "par\xE9ntesis "}, {42, "asterisco"}, {43, "signo m\xE1s"}, {44, "coma"},
    {45, "gui\xF3n"}, {46, "punto"}, {47, "barra"}, {48, "Cero"}, {49, "uno"}, {50, "dos"}, {51, "tres"},
    {52, "cuatro"}, {53, "cinco"}, {54, "seis"}, {55, "siete"}, {56, "ocho"}, {57, "nueve"},
    {58, "dos puntos"}, {59, "punto coma"}, {60, "signo menor que"}, {61, "signo igual"},
    {62, "signo mayor que"}, {63, "punto de interrogaci\xF3n"}, {64, "arroba"}, {91, "corchete"},
    {92, "barra inversa"}, {93, "corchete"}, {94, "circunflejo"}, {95, "subrayado"}, {96, "acento grave"},
    {123, "llaves"}, {124, "barra vertical"}, {125, "llaves"}, {126, "tilde"}, {131, "flor\xEDn"},
    {136, "circunflejo"}, {137, "por mil"}, {163, "Libra"}, {165, "Yen"}, {167, "marco de p\xE1rrafo"},
    {188, "un cuarto"}, {189, "mitad"}, {190, "tres cuartos"},
};

// Each letter is read as its capital and a blank; Y as "Y Griego ".
constexpr std::array<std::array<char, 3>, 26> kLetterNames = [] {
  // The third element is the terminating NUL, which lets data() serve as a C string: k = 2 gives
  // "C ".
  std::array<std::array<char, 3>, 26> t{};
  for (size_t k = 0; k < 26; ++k) t[k] = {static_cast<char>('A' + k), ' ', 0};
  return t;
}();

std::array<const char*, 256> MakeCharNameTable() {
  std::array<const char*, 256> t{};
  // Without this fill, codes that get no name below would hold null pointers instead of empty
  // strings.
  t.fill("");
  for (const auto& [c, name] : kNames) t[static_cast<size_t>(c)] = name;
  for (size_t k = 0; k < 26; ++k) {
    t['A' + k] = kLetterNames[k].data();
    t['a' + k] = kLetterNames[k].data();
  }
  // Must follow the letter loop, which has just set both cases to "Y ".
  t['Y'] = "Y Griego ";
  t['y'] = "Y Griego ";
  // The shared table starts at code 192, so 0xE9 (233) takes its entry 41.
  for (size_t c = 192; c < 256; ++c) t[c] = common::kAccentedLetterNames[c - 192];
  t[0xDF] = "";
  t[0xEF] = "";
  return t;
}

constexpr std::array<int32_t, 256> MakeLangCharClasses() {
  std::array<int32_t, 256> t = common::MakeLangCharClasses(true);
  // The sign bit is added with OR, so whatever classes the shared builder gave these characters
  // stay set.
  for (size_t c : {size_t{0xAA}, size_t{0xB0}, size_t{0xBA}, size_t{0xBC}, size_t{0xBD}, size_t{0xBE}, size_t{0xBF}}) {
    t[c] |= vlmr::CHAR_SYMBOL;
  }
  return t;
}

}  // namespace

// The builder is not constexpr, so this table may be filled only during start-up; static
// initialisers elsewhere must not read it.
const std::array<const char*, 256> CharNameTable = MakeCharNameTable();

// constinit makes the build fail if this stops being computable at compile time.
constinit const std::array<int32_t, 256> LangCharClasses = MakeLangCharClasses();

// readNames and headerWords correspond by position ("Subject:" with " Asunto: "), so reorder or
// extend them together.
const vlmr::EmailWords EmailPhrases = {
    .skipList = common::kMailSkipHeaders,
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

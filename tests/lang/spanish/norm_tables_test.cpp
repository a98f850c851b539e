// The Spanish normaliser's tables: the vocabulary and the character names are Spanish, the
// classifier's character classes are the French ones with the signs of 0xAA-0xBF marked.
#include <gtest/gtest.h>

#include <utility>

#include "lang/common/accented_letter_names.h"
#include "lang/common/char_classes_with_roman.h"
#include "lang/spanish/norm_tables.h"
#include "pipeline/token_classify.h"

namespace es {
namespace {

TEST(SpanishNormTables, VocabularyIsSpanish) {
  ASSERT_EQ(kVocabularyCount, 27u);
  const std::pair<int, const char*> words[] = {
      {0, " "},       {1, "coma"},     {2, "punto"}, {4, "por"},      {5, "guion"},  {6, "un medio"},
      {9, "y"},       {11, "minutos"}, {12, "segundos"}, {13, "las"}, {14, "a"},     {18, "m\xEDnimo"},
      {19, "calle"},  {22, "marzo"},   {24, "d\xF3lar"}, {25, "escudo"},
      {26, "n\xFAmero"}};
  for (const auto& [k, word] : words) EXPECT_STREQ(VocabularyTable[k], word) << k;
}

TEST(SpanishNormTables, CharacterNamesAreSpanish) {
  const std::pair<int, const char*> names[] = {
      {33, "signo de exclamaci\xF3n"}, {36, "d\xF3lar"},        {37, "signo de porcentaje"},
      {39, "ap\xF3strofo"},             {40, "par\xE9ntesis "}, {48, "Cero"},
      {64, "arroba"},                   {65, "A "},             {89, "Y Griego "},
      {98, "B "},                       {121, "Y Griego "},     {91, "corchete"},
      {93, "corchete"},                 {94, "circunflejo"},    {131, "flor\xEDn"},
      {136, "circunflejo"},             {137, "por mil"},       {163, "Libra"},
      {189, "mitad"},                   {190, "tres cuartos"},  {0xDF, ""},
      {0xEF, ""},                       {31, ""},               {128, ""}};
  for (const auto& [c, name] : names) EXPECT_STREQ(CharNameTable[c], name) << c;
  // The accented letters are the shared names, but for the sharp s and i with diaeresis.
  for (int c = 0xC0; c < 256; ++c) {
    if (c == 0xDF || c == 0xEF) continue;
    EXPECT_STREQ(CharNameTable[c], common::kAccentedLetterNames[c - 0xC0]) << c;
  }
}

TEST(SpanishNormTables, OrdinalSignsDegreesAndFractionsAreSigns) {
  for (int c = 0; c < 256; ++c) {
    const bool marked = c == 0xAA || c == 0xB0 || c == 0xBA || c == 0xBC || c == 0xBD || c == 0xBE || c == 0xBF;
    const int32_t shared = common::CharClassesWithRoman[c];
    EXPECT_EQ(LangCharClasses[c], marked ? (shared | vlmr::CHAR_SYMBOL) : shared) << c;
  }
}

}  // namespace
}  // namespace es

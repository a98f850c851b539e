// The Italian normaliser's tables: the vocabulary the rules insert, the spoken names of
// characters and the e-mail words, in Italian (Windows-1252).
#include <gtest/gtest.h>

#include <string>

#include "lang/italian/norm_tables.h"

namespace it {
namespace {

// Pins entries of the Italian word tables that are looked up by number: inserted vocabulary by
// index, spoken character names by character code, and mail phrases by header constant. The
// strings are compared exactly, blanks and capitals included, so a shifted index or a changed
// space fails here.
TEST(ItalianNormTables, VocabularyIsItalian) {
  // This must be an ASSERT: the loop reads up to index 28, which exists only if the table has 29
  // entries.
  ASSERT_EQ(kVocabularyCount, 29u);
  const std::pair<uint32_t, const char*> words[] = {
      {0, " "},       {1, "virgola"},  {2, "miliardi"}, {3, "punto"},     {6, "trattino"}, {7, "mezzo"},
      {11, "minuti"}, {12, "secondi"}, {15, "minimo"},  {19, "secolo"},   {21, "versione"}, {22, "via"},
      {23, "marzo"},  {24, "San"},     {25, "Sant"},    {26, "Santo"},    {27, "Santa"},   {28, "numero"},
  };
  for (const auto& [k, word] : words) EXPECT_STREQ(VocabularyTable[k], word) << k;
}

TEST(ItalianNormTables, CharacterNames) {
  // The keys are int because a char such as '\xA3' is negative where char is signed and would
  // index before the table. Characters with no spoken name hold an empty string, not null.
  const std::pair<int, const char*> names[] = {
      {' ', "spazio"},
      {'!', "punto esclamativo"},
      {'#', "cancelletto"},
      {'?', "punto interrogativo"},
      {'@', "chiocciolina"},
      {'0', "Zero"},
      {'7', "sette"},
      {'[', "parentesi quadra aperta"},
      {'A', "A"},
      {'q', "q"},
      {'Y', "I-greca"},
      {'y', "I-greca"},
      {0xA3, "simbolo di lira"},
      {0xAE, "simbolo di marchio registrato"},
      {0xBE, "tre quarti"},
      {0xC8, "\xE8"},  // \xC8 as \xE8
      {0xE9, "\xE9"},
      {0xD1, "N"},
      {0xF6, "O"},
      {0xDF, "S"},
      {0xD7, ""},
      {0xFF, ""},
      {0x80, ""},
      {0x07, ""},
  };
  for (const auto& [c, name] : names) EXPECT_STREQ(CharNameTable[c], name) << c;
}

TEST(ItalianNormTables, EmailWords) {
  EXPECT_STREQ(EmailPhrases.headerWords[vlmr::HEADER_FROM], " Da: ");
  EXPECT_STREQ(EmailPhrases.headerWords[vlmr::HEADER_SUBJECT], " Oggetto: ");
  EXPECT_STREQ(EmailPhrases.headerWords[vlmr::HEADER_DATE], " Data: ");
  // The leading period closes whatever sentence came before the quoted text.
  EXPECT_STREQ(EmailPhrases.quoteStart, ". Inizio del testo inserito.  ");
  EXPECT_STREQ(EmailPhrases.quoteEnd, ". Fine del testo inserito.  ");
  EXPECT_STREQ(EmailForwardedWord, " Testo inoltrato: ");
}

}  // namespace
}  // namespace it

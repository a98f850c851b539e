// The Italian hooks on tokens made by the front end's tokeniser: the classes of a digit token,
// the count reading, the date and fraction actions, and expansions with an ending.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lang/italian/norm_classes.h"
#include "lang/italian/norm_hooks.h"
#include "lang/italian/norm_tables.h"
#include "norm_harness.h"
#include "pipeline/norm_lexicon.h"

namespace it {
namespace {

using test::ItalianNormaliser;

// Tokenises the text (prepared: classified and looked up, no rules run) and gives the tokens.
std::vector<vlmr::TextToken*> Tokens(ItalianNormaliser& n, const char* text) {
  n.fe().Reset();
  n.fe().TokeniseString(text, static_cast<int32_t>(std::strlen(text)));
  std::vector<vlmr::TextToken*> out;
  for (vlmr::TextToken* t = n.fe().First(); t != nullptr; t = t->next) {
    if (t->text != nullptr && t->length > 0) out.push_back(t);
  }
  return out;
}

bool Has(const vlmr::TextToken* t, int32_t cls) { return vlmr::HasClass(cls, &t->classes); }

std::string Reading(const vlmr::TextToken* t) { return t->reading != nullptr ? t->reading : ""; }

TEST(ItalianHooks, ClassifiesDigitTokens) {
  ItalianNormaliser n;
  auto t = Tokens(n, "14h");
  ASSERT_GE(t.size(), 2u);
  EXPECT_TRUE(Has(t[0], CLASS_HOUR) && Has(t[0], CLASS_TIME_PART));

  t = Tokens(n, "14");  // no next token: no hour
  ASSERT_EQ(t.size(), 1u);
  EXPECT_TRUE(Has(t[0], CLASS_ANY_NUMBER));
  EXPECT_FALSE(Has(t[0], CLASS_HOUR));

  t = Tokens(n, "14/7/2025 e 3/12/2099 e 3/12/2100");
  ASSERT_GE(t.size(), 11u);
  EXPECT_TRUE(Has(t[0], CLASS_DAY));
  EXPECT_TRUE(Has(t[1], CLASS_MONTH_NUMBER));
  EXPECT_TRUE(Has(t[2], CLASS_YEAR));
  EXPECT_TRUE(Has(t[6], CLASS_YEAR));   // 2099 is still a year
  EXPECT_FALSE(Has(t[10], CLASS_YEAR));  // 2100 is not

  t = Tokens(n, "14:30 e 9.15 e 12345 e 3,5");
  ASSERT_GE(t.size(), 10u);
  EXPECT_TRUE(Has(t[0], CLASS_HOUR));
  EXPECT_TRUE(Has(t[1], CLASS_MINUTES));
  EXPECT_TRUE(Has(t[3], CLASS_HOUR) && Has(t[3], CLASS_BEFORE_PERIOD));
  EXPECT_TRUE(Has(t[4], CLASS_MINUTES));
  EXPECT_TRUE(Has(t[6], CLASS_FIVE_DIGITS));
  EXPECT_TRUE(Has(t[8], CLASS_BEFORE_COMMA) && Has(t[8], CLASS_DECIMAL));
  for (const vlmr::TextToken* token : t) {
    if (token->isNumber) {
      EXPECT_EQ(token->isWord, 0) << token->text;
    }
  }
}

TEST(ItalianHooks, CountReadingSpellsLongTokens) {
  ItalianNormaliser n;
  auto t = Tokens(n, "1234567 12345678");
  ASSERT_EQ(t.size(), 2u);
  ASSERT_EQ(ReadCountAction(n.fe(), t[0], 19), 1);
  EXPECT_EQ(test::Collapse(Reading(t[0])), "un Milione due cento trentaquattro Mila cinque cento sessantasette");
  EXPECT_EQ(t[0]->listId, 19u);
  ASSERT_EQ(ReadCountAction(n.fe(), t[1], 19), 1);
  EXPECT_EQ(test::Collapse(Reading(t[1])), "uno due tre quattro cinque sei sette otto");

  t = Tokens(n, "1 ora");  // feminine noun after the count, elided before its vowel (un'ora)
  ASSERT_EQ(ReadCountAction(n.fe(), t[0], 19), 1);
  EXPECT_EQ(Reading(t[0]), "un");
  t = Tokens(n, "1 sedia");
  ASSERT_EQ(ReadCountAction(n.fe(), t[0], 19), 1);
  EXPECT_EQ(Reading(t[0]), "una");
}

TEST(ItalianHooks, DateAndFractionFailWithoutTheirSecondToken) {
  ItalianNormaliser n;
  auto t = Tokens(n, "14");
  vlmr::TextToken* day = t[0];
  EXPECT_EQ(ReadDateAction(n.fe(), &day, 8), 0);
  EXPECT_EQ(ReadFractionAction(n.fe(), t[0], 19), 0);

  t = Tokens(n, "14 13 2000");  // no month 13
  day = t[0];
  EXPECT_EQ(ReadDateAction(n.fe(), &day, 8), 0);
  EXPECT_EQ(t[0]->reading, nullptr);

  t = Tokens(n, "1 / 5 / 1945");  // the lone slash is deleted
  day = t[0];
  ASSERT_EQ(ReadDateAction(n.fe(), &day, 8), 1);
  EXPECT_EQ(Reading(t[0]), "primo");
  EXPECT_EQ(Reading(t[0]->next), "maggio");
  EXPECT_EQ(day, t[0]->next);  // a year after a slash is not read here

  t = Tokens(n, "7/10");
  ASSERT_EQ(ReadFractionAction(n.fe(), t[0], 19), 1);
  EXPECT_EQ(Reading(t[0]), "sette");
  EXPECT_EQ(Reading(t[1]), "decimi");
  EXPECT_TRUE(Has(t[0], CLASS_FRACTION) && Has(t[1], CLASS_FRACTION));
}

TEST(ItalianHooks, ExpansionTakesItsEnding) {
  ItalianNormaliser n;
  auto t = Tokens(n, "egr. sig. Rossi");
  ASSERT_GE(t.size(), 3u);
  ASSERT_EQ(ApplyExpansion(n.fe(), t[0], 20, 1), 1);
  EXPECT_EQ(Reading(t[0]), "egregio");
  t = Tokens(n, "egr. sig.ra Rossi");
  ASSERT_EQ(ApplyExpansion(n.fe(), t[0], 20, 1), 1);
  EXPECT_EQ(Reading(t[0]), "egregia");
  t = Tokens(n, "egr. sig.ri");
  ASSERT_EQ(ApplyExpansion(n.fe(), t[0], 20, 1), 1);
  EXPECT_EQ(Reading(t[0]), "egregii");  // the last letter of the next word, as it stands
  t = Tokens(n, "egr.");
  ASSERT_EQ(ApplyExpansion(n.fe(), t[0], 20, 0), 1);
  EXPECT_EQ(Reading(t[0]), "egregi");  // no ending asked for

  t = Tokens(n, "2 pag");
  ASSERT_EQ(ApplyExpansion(n.fe(), t[1], 15, 1), 1);
  EXPECT_EQ(Reading(t[1]), "pagine");
  EXPECT_EQ(ApplyExpansion(n.fe(), t[1], 11, 1), 0);  // not an entry of that list
}

}  // namespace
}  // namespace it

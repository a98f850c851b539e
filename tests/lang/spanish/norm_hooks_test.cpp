// The Spanish hooks on tokens made by the front end's tokeniser: the classes of a digit token, and
// the date, fraction, count, expansion and vocabulary actions called directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/spanish/norm_classes.h"
#include "lang/spanish/norm_hooks.h"
#include "lang/spanish/norm_tables.h"
#include "norm_harness.h"
#include "pipeline/norm_rules.h"

namespace es {
namespace {

using test::SpanishNormaliser;

// Short texts are tokenised by the harness without running the rules, then one hook at a time is
// called on chosen tokens, and the classes, reading, delimiter and list id it leaves there are
// checked. A test may keep one normaliser for several texts, because Tokens resets the front end
// before each; the vector it returned earlier is replaced, not kept. Indices count only tokens
// that hold text.
bool Has(const vlmr::TextToken* t, int32_t cls) { return vlmr::HasClass(cls, &t->classes); }

// A missing reading and an empty one both give "", so the checks that a token was left alone
// compare the pointer with null instead.
std::string Reading(const vlmr::TextToken* t) { return t->reading != nullptr ? t->reading : ""; }

TEST(SpanishHooks, ClassifiesDigitTokens) {
  SpanishNormaliser n;
  auto t = n.Tokens("07 12345 5");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_TRUE(Has(t[0], CLASS_LEADING_ZERO) && Has(t[0], CLASS_ANY_NUMBER));
  EXPECT_TRUE(Has(t[1], CLASS_FIVE_DIGITS));
  EXPECT_FALSE(Has(t[1], CLASS_LEADING_ZERO) || Has(t[2], CLASS_FIVE_DIGITS));

  // A number whose delimiter is an ordinal sign: ordinal (feminine for the a), and no class of
  // another delimiter.
  for (const uint8_t sign : {uint8_t{0xAA}, uint8_t{0xBA}}) {
    t = n.Tokens("1");
    ASSERT_EQ(t.size(), 1u);
    // The tokeniser has already classified this 1 with its own delimiter. Those classes are
    // cleared so that the ones found below come from the second classification, with the ordinal
    // sign in place.
    t[0]->classes = vlmr::ClassSet{};
    t[0]->delimiter = sign;
    EXPECT_EQ(ClassifyNumberToken(n.fe(), t[0]), 1);
    EXPECT_TRUE(Has(t[0], CLASS_ORDINAL));
    EXPECT_EQ(Has(t[0], CLASS_FEMININE), sign == 0xAA);
    // By its value a 1 could be a day or an hour; the ordinal sign has to rule these out.
    for (int32_t cls : {CLASS_BEFORE_APOSTROPHE, CLASS_BEFORE_COMMA, CLASS_DECIMAL, CLASS_BEFORE_PERIOD, CLASS_DAY,
                        CLASS_DATE_PART, CLASS_HOUR, CLASS_TIME_PART}) {
      EXPECT_FALSE(Has(t[0], cls)) << cls;
    }
  }

  // A delimiter can leave several readings open, and the token then carries the classes of each:
  // 12 before a comma may be a decimal, 3 before a period may be an hour or a day.
  t = n.Tokens("12, 5' 3.");
  ASSERT_GE(t.size(), 3u);
  EXPECT_TRUE(Has(t[0], CLASS_BEFORE_COMMA) && Has(t[0], CLASS_DECIMAL));
  EXPECT_TRUE(Has(t[1], CLASS_BEFORE_APOSTROPHE));
  EXPECT_TRUE(Has(t[2], CLASS_BEFORE_PERIOD) && Has(t[2], CLASS_HOUR) && Has(t[2], CLASS_DAY));
}

TEST(SpanishHooks, ClassifiesDatePartsAndYearsUpTo2099) {
  struct Case {
    const char* text;
    bool year;
  };
  // Both ends of the year range are tried, for four digits and for two: 2099 and 98 are years,
  // 2100, 1000 and 20 are not. The 07 in the middle would fit a day by value, but its place makes
  // it a month only.
  const Case cases[] = {{"14/07/1998", true}, {"14/07/2025", true}, {"14/07/2099", true}, {"14/07/2100", false},
                        {"14/07/1000", false}, {"14/07/98", true},  {"14/07/20", false}};
  SpanishNormaliser n;
  for (const Case& c : cases) {
    auto t = n.Tokens(c.text);
    ASSERT_EQ(t.size(), 3u) << c.text;
    EXPECT_TRUE(Has(t[0], CLASS_DAY) && Has(t[0], CLASS_DATE_PART)) << c.text;
    EXPECT_TRUE(Has(t[1], CLASS_MONTH_NUMBER)) << c.text;
    EXPECT_FALSE(Has(t[1], CLASS_DAY)) << c.text;
    EXPECT_EQ(Has(t[2], CLASS_YEAR), c.year) << c.text;
  }
  // The two dates give six tokens in one list: index 1 is the month 13 and index 3 the day 32,
  // each just past its range.
  auto t = n.Tokens("14/13/1998 32/1/1998");
  ASSERT_EQ(t.size(), 6u);
  EXPECT_FALSE(Has(t[1], CLASS_MONTH_NUMBER));
  EXPECT_FALSE(Has(t[3], CLASS_DAY));
}

TEST(SpanishHooks, ClassifiesHoursAndMinutes) {
  SpanishNormaliser n;
  // Tokens 0 to 5 are 10, 30, 25, 10, 9 and 5, so index 2 is the hour 25, which is out of range.
  auto t = n.Tokens("10:30 25:10 9:5");
  ASSERT_EQ(t.size(), 6u);
  EXPECT_TRUE(Has(t[0], CLASS_HOUR) && Has(t[0], CLASS_TIME_PART));
  EXPECT_TRUE(Has(t[1], CLASS_MINUTES) && Has(t[1], CLASS_TIME_PART));
  EXPECT_FALSE(Has(t[2], CLASS_HOUR));
  EXPECT_TRUE(Has(t[4], CLASS_HOUR));
  EXPECT_FALSE(Has(t[5], CLASS_MINUTES));  // minutes have two digits
}

TEST(SpanishHooks, ReadsADayMonthAndYear) {
  SpanishNormaliser n;
  auto t = n.Tokens("1/5/1998 2/3/98 7/8/2100");
  ASSERT_EQ(t.size(), 9u);
  // The pointer goes in at the day and comes back at the last token the action read, here the
  // year. That last token also receives the list id passed in, and the slashes become blanks so
  // that they are not left between the words.
  vlmr::TextToken* io = t[0];
  EXPECT_EQ(ReadDateAction(n.fe(), &io, 10), 1);
  EXPECT_EQ(io, t[2]);
  EXPECT_EQ(Reading(t[0]), "primero");
  EXPECT_EQ(Reading(t[1]), "de mayo");
  EXPECT_EQ(test::Collapse(Reading(t[2])), "de mil novecientos noventa y ocho");
  EXPECT_EQ(t[0]->delimiter, ' ');
  EXPECT_EQ(t[1]->delimiter, ' ');
  EXPECT_EQ(t[2]->listId, 10u);

  // A two-digit year takes del, a four-digit one de. Only the first of the month is an ordinal: 1
  // is primero, 2 is dos.
  io = t[3];
  EXPECT_EQ(ReadDateAction(n.fe(), &io, 10), 1);
  EXPECT_EQ(Reading(t[3]), "dos");
  EXPECT_EQ(Reading(t[4]), "de marzo");
  EXPECT_EQ(test::Collapse(Reading(t[5])), "del noventa y ocho");

  // A year of 2100 is left to other rules.
  io = t[6];
  EXPECT_EQ(ReadDateAction(n.fe(), &io, 10), 1);
  // The action still succeeds, but stops at the month and leaves the year token without a reading.
  EXPECT_EQ(io, t[7]);
  EXPECT_EQ(Reading(t[6]), "siete");
  EXPECT_EQ(Reading(t[7]), "de agosto");
  EXPECT_EQ(t[8]->reading, nullptr);
}

TEST(SpanishHooks, AMonthOutOfRangeFailsTheDateAndChangesNothing) {
  SpanishNormaliser n;
  auto t = n.Tokens("14/13/1998");
  ASSERT_EQ(t.size(), 3u);
  // The day 14 is valid, so the month must be checked before anything is written to the day token.
  vlmr::TextToken* io = t[0];
  EXPECT_EQ(ReadDateAction(n.fe(), &io, 10), 0);
  EXPECT_EQ(io, t[0]);
  EXPECT_EQ(t[0]->reading, nullptr);
  EXPECT_EQ(t[0]->delimiter, '/');
  EXPECT_EQ(t[1]->reading, nullptr);
}

TEST(SpanishHooks, ReadsADenominatorWithItsPluralOnTheWord) {
  struct Case {
    const char* text;
    const char* reading;
  };
  const Case cases[] = {
      {"1 2", "medio"},          {"2 3", "tercios"},          {"1 25", "veinticincoavo"},
      {"5 30", "treintaavos"},   {"3 100", "cent\xE9simos "}, {"1 100", "cent\xE9simo "},
      {"7 12", "doceavos"},
  };
  // Only the denominator is passed; the plural comes from the token before it: 1 2 gives medio, 2
  // 3 gives tercios. Readings are compared without collapsing blanks, so the blank after centésimo
  // is part of the expected text.
  SpanishNormaliser n;
  for (const Case& c : cases) {
    auto t = n.Tokens(c.text);
    ASSERT_EQ(t.size(), 2u) << c.text;
    EXPECT_EQ(ReadFractionAction(n.fe(), t[1], 10), 1) << c.text;
    EXPECT_EQ(Reading(t[1]), c.reading) << c.text;
    EXPECT_TRUE(Has(t[1], CLASS_FRACTION)) << c.text;
    EXPECT_TRUE(Has(t[1], CLASS_DELIMITER_SUPPLIED)) << c.text;  // it ended the text
    EXPECT_EQ(t[1]->delimiter, ' ') << c.text;
    EXPECT_EQ(t[1]->listId, 10u) << c.text;
  }
}

TEST(SpanishHooks, ACountIsFeminineBeforeAFeminineWord) {
  SpanishNormaliser n;
  auto t = n.Tokens("1 h 21 m 31");
  ASSERT_EQ(t.size(), 5u);
  // The word after the count sets its form: una before h, veintiún before m, and the full treinta
  // y uno when nothing follows.
  EXPECT_EQ(ReadCountAction(n.fe(), t[0], 20), 1);
  EXPECT_EQ(Reading(t[0]), "una");
  EXPECT_EQ(ReadCountAction(n.fe(), t[2], 20), 1);
  EXPECT_EQ(test::Collapse(Reading(t[2])), "veinti\xFAn");  // before a unit
  EXPECT_EQ(ReadCountAction(n.fe(), t[4], 20), 1);
  EXPECT_EQ(test::Collapse(Reading(t[4])), "treinta y uno");
  EXPECT_TRUE(Has(t[4], CLASS_DELIMITER_SUPPLIED));
}

TEST(SpanishHooks, ExpansionTakesThePluralAfterACount) {
  struct Case {
    const char* text;
    size_t unit;  // the token expanded
    uint32_t list;
    const char* reading;
  };
  // The number may stand on either side: before kg, but after the pound sign in "y \xA3 5". All
  // its parts count, so 1,5 and 2.001 are plural although one part of each is worth one, and so is
  // 0. In kilovatios hora only the first word changes.
  const Case cases[] = {
      {"1 kg", 1, 9, "kilogramo"},      {"3 kg", 1, 9, "kilogramos"},  {"0 kg", 1, 9, "kilogramos"},
      {"1,5 kg", 2, 9, "kilogramos"},   {"1,80 m", 2, 9, "metros"},    {"2.001 kg", 2, 9, "kilogramos"},
      {"2 pag", 1, 9, "p\xE1ginas"},    {"2 kWh", 1, 9, "kilovatios hora"},
      {"2 \xA3", 1, 13, "libras"},      {"y \xA3 5", 1, 13, "libras"}, {"y \xA3 1", 1, 13, "libra"},
      {"2 cap", 1, 9, "cap\xEDtulos"},      {"3 \xA5", 1, 13, "yenes"},       {"3 Hz", 1, 9, "hercios"},
  };
  SpanishNormaliser n;
  for (const Case& c : cases) {
    auto t = n.Tokens(c.text);
    ASSERT_GT(t.size(), c.unit) << c.text;
    EXPECT_EQ(ApplyExpansion(n.fe(), t[c.unit], c.list, 1), 1) << c.text;
    EXPECT_EQ(Reading(t[c.unit]), c.reading) << c.text;
  }
  // The entry must belong to the list.
  auto t = n.Tokens("3 kg");
  // The same kg expands under list 9 in the cases above; under 13 the call fails and writes no
  // reading.
  EXPECT_EQ(ApplyExpansion(n.fe(), t[1], 13, 1), 0);
  EXPECT_EQ(t[1]->reading, nullptr);
}

TEST(SpanishHooks, ReplaceByVocabularyTakesThePluralOnlyWhenAsked) {
  SpanishNormaliser n;
  auto t = n.Tokens("5 d\xF3lar");
  ASSERT_EQ(t.size(), 2u);
  // The index is kept as the entry id. Each further call on the same token replaces the reading
  // and does not add to it, so dólares becomes dólar and then puntos.
  EXPECT_EQ(ReplaceByVocabulary(n.fe(), t[1], 13, 24, 1), 1);
  EXPECT_EQ(Reading(t[1]), "d\xF3lares");
  EXPECT_EQ(t[1]->entryId, 24u);
  EXPECT_EQ(ReplaceByVocabulary(n.fe(), t[1], 13, 24, 0), 1);
  EXPECT_EQ(Reading(t[1]), "d\xF3lar");
  EXPECT_EQ(ReplaceByVocabulary(n.fe(), t[1], 9, 2, 1), 1);
  EXPECT_EQ(Reading(t[1]), "puntos");
  // An index beyond the vocabulary fails the rule.
  EXPECT_EQ(ReplaceByVocabulary(n.fe(), t[1], 13, kVocabularyCount, 1), 0);
}

}  // namespace
}  // namespace es

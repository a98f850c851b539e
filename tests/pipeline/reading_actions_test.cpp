// The reading actions against the recording NumberToWords stub.
#include "pipeline/reading_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipeline/data/rules/rule_harness.h"

namespace vlmr::test {
namespace {

// Runs each reading action on tokens placed in a RuleHarness, then checks the token's reading,
// delimiter, classes and list id, and the calls logged in NumberCalls(). The number stub puts its
// digits in angle brackets, with an e added for an ordinal, so a reading shows which digits went
// through it. The log is shared: the counts in a test rely on it being empty at the start, and
// each further action adds to it.
const NormRuleOps& R = kFrenchNormRuleOps;

// Keeps the digit strings in call order, so one comparison covers both grouping and sequence; mode
// and variant have to be checked on the calls themselves.
std::vector<std::string> CalledDigits() {
  std::vector<std::string> out;
  for (const NumberCall& c : NumberCalls()) out.push_back(c.digits);
  return out;
}

TEST(ReadOrdinal, ReadsUpTo18DigitsAndRefuses19) {
  RuleHarness h;
  TextToken* t = h.Add("123456789012345678", 0);
  EXPECT_TRUE(ReadOrdinalAction(*h.fe, R, t, 20));
  ASSERT_EQ(NumberCalls().size(), 1u);
  EXPECT_EQ(NumberCalls()[0].mode, NUMBER_ORDINAL);
  EXPECT_STREQ(t->reading, "<123456789012345678e>");
  EXPECT_TRUE(HasClass(55, &t->classes));
  EXPECT_EQ(t->delimiter, ' ');
  EXPECT_TRUE(HasClass(82, &t->classes));  // it had no delimiter
  EXPECT_EQ(t->listId, 20u);

  // Same harness, so a call count still at 1 shows that the 19 digits are refused before the
  // number stub is reached.
  TextToken* u = h.Add("1234567890123456789", ' ');
  EXPECT_FALSE(ReadOrdinalAction(*h.fe, R, u, 20));
  EXPECT_EQ(NumberCalls().size(), 1u);
  EXPECT_EQ(u->reading, nullptr);
}

// Class 76 on a following token makes the ordinal feminine, but just within two tokens: heure
// comes second after the 1 in the first harness and third in the other, where the masculine stays.
TEST(ReadOrdinal, FeminineFromOneOfTheNextTwoTokens) {
  RuleHarness h;
  TextToken* t = h.Add("1");
  h.Add("re");
  h.Add("heure", ' ', {76});
  EXPECT_TRUE(ReadOrdinalAction(*h.fe, R, t, 20));
  EXPECT_EQ(NumberCalls().back().variant, NUMBER_FEMININE);

  RuleHarness g;
  TextToken* u = g.Add("1");
  g.Add("a");
  g.Add("b");
  g.Add("heure", ' ', {76});
  EXPECT_TRUE(ReadOrdinalAction(*g.fe, R, u, 20));
  EXPECT_EQ(NumberCalls().back().variant, NUMBER_MASCULINE);
}

TEST(ReadCardinal, ReadsUpToEightDigitsAndSpellsLonger) {
  RuleHarness h;
  TextToken* t = h.Add("12345678", '.');
  EXPECT_TRUE(ReadCardinalAction(*h.fe, R, t, 20));
  EXPECT_STREQ(t->reading, "<12345678>");
  EXPECT_EQ(NumberCalls().back().mode, NUMBER_CARDINAL);
  EXPECT_EQ(t->delimiter, '.');  // a delimiter it had stays

  // Nine digits pass the limit of eight, so they are named one by one; the call count stays at 1,
  // yet the action still returns true.
  TextToken* u = h.Add("123456789", ' ');
  EXPECT_TRUE(ReadCardinalAction(*h.fe, R, u, 20));
  EXPECT_EQ(NumberCalls().size(), 1u);
  EXPECT_STREQ(u->reading, "d1 d2 d3 d4 d5 d6 d7 d8 d9 ");
}

// A pair that starts with zero is split, so 0612 gives 0, 6 and 12. With an odd count the last
// digit stands alone, as the 5 of 12345.
TEST(ReadDigitPairs, ReadsTwoByTwoWithLeadingZeroAlone) {
  RuleHarness h;
  TextToken* t = h.Add("0612", ' ');
  EXPECT_TRUE(ReadDigitPairsAction(*h.fe, R, t, 20));
  EXPECT_EQ(CalledDigits(), (std::vector<std::string>{"0", "6", "12"}));
  EXPECT_STREQ(t->reading, "<0> <6> <12> ");
  for (const NumberCall& c : NumberCalls()) EXPECT_EQ(c.variant, NUMBER_MASCULINE);

  // Without this the log would still hold 0, 6 and 12 ahead of the new calls.
  NumberCalls().clear();
  TextToken* u = h.Add("12345", ' ');
  EXPECT_TRUE(ReadDigitPairsAction(*h.fe, R, u, 20));
  EXPECT_EQ(CalledDigits(), (std::vector<std::string>{"12", "34", "5"}));

  TextToken* v = h.Add("1234567890123456789", ' ');
  EXPECT_FALSE(ReadDigitPairsAction(*h.fe, R, v, 20));
}

// Blanks join 1, 234 and 567 into 1234567, and the comma after 567 makes the 5 a decimal part. The
// four tokens become one: its text keeps the integer digits, the decimals live on in the reading,
// and its delimiter is that of the last token taken.
TEST(ReadGroupedNumber, TakesGroupsAndDecimalPart) {
  RuleHarness h;
  TextToken* t = h.Add("1", ' ');
  h.Add("234", ' ');
  h.Add("567", ',');
  h.Add("5", '.');
  TextToken* io = t;
  EXPECT_TRUE(ReadGroupedNumberAction(*h.fe, R, &io, 20, 0));
  EXPECT_EQ(io, t);
  EXPECT_EQ(CalledDigits(), (std::vector<std::string>{"1234567", "5"}));
  EXPECT_STREQ(t->reading, "<1234567> virgule <5>");
  EXPECT_EQ(h.Texts(), (std::vector<std::string>{"1234567"}));
  EXPECT_EQ(t->delimiter, '.');
  EXPECT_TRUE(h.Consistent());
}

// With a last argument of 1 the comma ends the number, so the 5 stays a token of its own and is
// not read here.
TEST(ReadGroupedNumber, VariantOneLeavesDecimalPart) {
  RuleHarness h;
  TextToken* t = h.Add("1", '.');
  h.Add("234", ',');
  h.Add("5", ' ');
  TextToken* io = t;
  EXPECT_TRUE(ReadGroupedNumberAction(*h.fe, R, &io, 20, 1));
  EXPECT_EQ(CalledDigits(), (std::vector<std::string>{"1234"}));
  EXPECT_EQ(h.Texts(), (std::vector<std::string>{"1234", "5"}));
}

TEST(ReadGroupedNumber, StopsAtSixGroupsAndAtOtherSeparators) {
  RuleHarness h;
  TextToken* t = h.Add("1", ' ');
  for (const char* g : {"234", "567", "890", "123", "456", "789"}) h.Add(g, ' ');
  TextToken* io = t;
  EXPECT_TRUE(ReadGroupedNumberAction(*h.fe, R, &io, 20, 0));
  // The first token counts as one of the six groups: 1 digit and five times 3 make 16.
  EXPECT_EQ(CalledDigits(), (std::vector<std::string>{"1234567890123456"}));
  EXPECT_EQ(h.Texts(), (std::vector<std::string>{"1234567890123456", "789"}));

  RuleHarness g;
  TextToken* u = g.Add("12", ' ');
  g.Add("345", '.');  // joined by another separator than the first
  g.Add("678", ' ');
  g.Add("90", ' ');   // not three digits
  io = u;
  EXPECT_TRUE(ReadGroupedNumberAction(*g.fe, R, &io, 20, 0));
  EXPECT_EQ(g.Texts(), (std::vector<std::string>{"12345", "678", "90"}));
  EXPECT_TRUE(g.Consistent());
}

// A single token of 19 digits fails outright, while a group that would bring the total to 19 is
// just not joined and the 16 digits before it are still read.
TEST(ReadGroupedNumber, RefusesMoreThan18Digits) {
  RuleHarness h;
  TextToken* t = h.Add("1234567890123456789", ' ');
  TextToken* io = t;
  EXPECT_FALSE(ReadGroupedNumberAction(*h.fe, R, &io, 20, 0));
  EXPECT_TRUE(NumberCalls().empty());

  RuleHarness g;
  TextToken* u = g.Add("1234567890123456", ' ');
  g.Add("789", ' ');  // 19 digits together: the group is left out
  io = u;
  EXPECT_TRUE(ReadGroupedNumberAction(*g.fe, R, &io, 20, 0));
  EXPECT_EQ(CalledDigits(), (std::vector<std::string>{"1234567890123456"}));
  EXPECT_EQ(g.fe->tokenCount, 2);
}

TEST(ReadValue, OrdinalAndFeminineFromClasses) {
  RuleHarness h;
  TextToken* t = h.Add("XIXe", ' ', {55});
  // The action reads this field and not the text, which is why the logged digits are 19 and not
  // XIXe.
  t->value = 19;
  EXPECT_TRUE(ReadValueAction(*h.fe, R, t, 13));
  EXPECT_EQ(NumberCalls().back().digits, "19");
  EXPECT_EQ(NumberCalls().back().mode, NUMBER_ORDINAL);

  TextToken* u = h.Add("XIV", ' ', {76});
  u->value = 14;
  EXPECT_TRUE(ReadValueAction(*h.fe, R, u, 13));
  EXPECT_EQ(NumberCalls().back().mode, NUMBER_CARDINAL);
  EXPECT_EQ(NumberCalls().back().variant, NUMBER_FEMININE);
}

// The last argument decides whether signs are named (tiret, point) or skipped; letters and digits
// are named either way. A second call replaces the earlier reading.
TEST(SpellOut, NamesEachCharacterOfTheWholeToken) {
  RuleHarness h;
  TextToken* t = h.Add("A-1.", ' ');
  EXPECT_TRUE(SpellOutAction(*h.fe, R, t, 20, true));
  EXPECT_STREQ(t->reading, "A tiret d1 point ");
  EXPECT_TRUE(SpellOutAction(*h.fe, R, t, 20, false));
  EXPECT_STREQ(t->reading, "A d1 ");

  // The longest token the tokeniser keeps loses no character, however long its reading.
  std::string long_(MAX_TOKEN_CHARS, 'b');
  // Each b becomes two characters, B and a blank, so the reading is twice as long as the token.
  TextToken* u = h.Add(long_.c_str(), ' ');
  EXPECT_TRUE(SpellOutAction(*h.fe, R, u, 20, true));
  std::string expected;
  for (int i = 0; i < MAX_TOKEN_CHARS; ++i) expected += "B ";
  EXPECT_EQ(std::string(u->reading), expected);
}

TEST(CapitalWord, ReadsPronounceableWordsAndSpellsOthers) {
  RuleHarness h;
  TextToken* onu = h.Add("ONU", ' ', {25});
  EXPECT_TRUE(CapitalWordAction(*h.fe, R, onu, 24));
  EXPECT_STREQ(onu->reading, "onu");

  RuleHarness g;  // alone: no all-capital neighbour that reads
  TextToken* cgt = g.Add("CGT", '.', {25});
  EXPECT_TRUE(CapitalWordAction(*g.fe, R, cgt, 24));
  EXPECT_STREQ(cgt->reading, "C G T ");
  EXPECT_EQ(cgt->delimiter, '.');

  // CGT now stands before this token and has class 25 too, but it is itself spelled, so it does
  // not make A.B.C. read as a word.
  TextToken* abc = g.Add("A.B.C.", ' ', {7, 25});
  EXPECT_TRUE(CapitalWordAction(*g.fe, R, abc, 24));
  EXPECT_STREQ(abc->reading, "A B C ");
}

TEST(CapitalWord, AllCapitalNeighbourThatReadsMakesItRead) {
  RuleHarness h;
  h.Add("OTAN", ' ', {25});
  TextToken* t = h.Add("SNCF", ' ', {25});
  EXPECT_TRUE(CapitalWordAction(*h.fe, R, t, 24));
  EXPECT_STREQ(t->reading, "sncf");

  RuleHarness g;
  TextToken* u = g.Add("SNCF", ' ', {25});
  g.Add("OTAN", ' ', {25});
  EXPECT_TRUE(CapitalWordAction(*g.fe, R, u, 24));
  EXPECT_STREQ(u->reading, "sncf");

  // Otan carries class 72 and not 25, so it does not count as an all-capital neighbour and SNCF is
  // spelled.
  RuleHarness k;
  k.Add("Otan", ' ', {72});
  TextToken* v = k.Add("SNCF", ' ', {25});
  EXPECT_TRUE(CapitalWordAction(*k.fe, R, v, 24));
  EXPECT_STREQ(v->reading, "S N C F ");
}

// For an exception the action returns true but leaves the reading null, so the token's own text
// stands. Each word gets its own harness, which keeps neighbours from deciding the result.
TEST(CapitalWord, FrenchExceptionsStayUnchanged) {
  for (const char* text : {"Y", "TGV", "yz"}) {
    RuleHarness h;
    TextToken* t = h.Add(text, ' ', {25});
    EXPECT_TRUE(CapitalWordAction(*h.fe, R, t, 24)) << text;
    EXPECT_EQ(t->reading, nullptr) << text;
  }
  RuleHarness h;
  TextToken* l = h.Add("L", '\'', {25});
  EXPECT_TRUE(CapitalWordAction(*h.fe, R, l, 24));
  EXPECT_EQ(l->reading, nullptr);

  // A changed copy of the rule set: with the exceptions at 0, TGV is spelled like other capitals.
  NormRuleOps italian = R;
  italian.capitalWordExceptions = 0;
  RuleHarness g;
  TextToken* t = g.Add("TGV", ' ', {25});
  EXPECT_TRUE(CapitalWordAction(*g.fe, italian, t, 24));
  EXPECT_STREQ(t->reading, "T G V ");
}

// The last e of porte and the first e of entree are merged, so 5 and 6 letters give 10. The result
// and the list id go to the earlier token.
TEST(JoinPrevious, AppendsTakingSharedCharacterOnce) {
  RuleHarness h;
  TextToken* a = h.Add("porte");
  TextToken* b = h.Add("entree");
  EXPECT_TRUE(JoinPreviousAction(*h.fe, b, 20));
  EXPECT_STREQ(a->reading, "portentree");
  EXPECT_EQ(a->listId, 20u);

  TextToken* first = h.fe->head.next;
  EXPECT_FALSE(JoinPreviousAction(*h.fe, first, 20));  // nothing before the first token
}

}  // namespace
}  // namespace vlmr::test

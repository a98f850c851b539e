// Token classification: case, initials, Roman numerals, symbol runs, line starts, repeated
// characters; ParseRomanNumeral and IsPronounceable on their tables; the preparation of a read
// token (classification, dictionary, splitting).
#include "pipeline/token_classify.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pipeline/data/rules/rule_harness.h"

namespace vlmr::test {
extern const NormLexicon kFixtureLexicon;  // tests/pipeline/data/norm_fixture.txt

namespace {

int g_numberClassified = 0;
int32_t CountNumberToken(TextFrontEnd& fe, TextToken* token) {
  ++g_numberClassified;
  return 1;
}

struct ClassCase {
  const char* text;
  uint8_t delimiter;
  std::vector<int> present;
  std::vector<int> absent;
  int32_t value;  // -1: not checked
};

TEST(ClassifyToken, ClassTable) {
  const ClassCase cases[] = {
      {"XIV", ' ', {13, 20, 25, 24}, {55, 72}, 14},
      {"XL", ' ', {25}, {13, 20}, -1},          // 40 is outside the numeral ranges
      {"MCMXC", ' ', {13, 20}, {}, 1990},
      {"MCMXCVII", ' ', {25}, {13, 20}, -1},    // 1997 is outside
      {"XXXVIII", ' ', {13, 20}, {}, 38},
      {"XIXe", ' ', {55, 13, 20}, {}, 19},
      {"A.B.C.", ' ', {7, 24}, {70}, -1},
      {"A.B.C", '.', {7, 24}, {}, -1},
      {"A.BC.", ' ', {}, {7}, -1},
      {"EDF", ' ', {25, 24}, {69, 72, 70}, -1},
      {"Paris", ' ', {69}, {25, 24, 70}, -1},
      {"maison", ' ', {70}, {25, 69, 24}, -1},
      {"McDo", ' ', {72, 24}, {69, 25, 70}, -1},
      {"brr", ' ', {24, 70}, {}, -1},           // letters and no vowel
      {"abc", '/', {19, 26}, {}, -1},           // operator and symbol delimiter
      {"+", ' ', {19}, {83}, -1},
      {",", ' ', {}, {83}, -1},                 // single sentence punctuation
      {"((", ' ', {83}, {2, 86}, -1},
      {"....", ' ', {83, 2}, {86}, -1},
      {"========", ' ', {83, 2, 86}, {}, -1},
      {"\n", ' ', {85, 86}, {83}, -1},
      {"", ' ', {83}, {}, -1},
      {"", '+', {}, {83}, -1},
  };
  for (const ClassCase& c : cases) {
    RuleHarness h;
    TextToken* t = h.Add(c.text, c.delimiter);
    t->value = -1;
    ClassifyToken(*h.fe, t, kFrenchNormRuleOps);
    for (int cls : c.present) EXPECT_TRUE(HasClass(cls, &t->classes)) << c.text << " lacks " << cls;
    for (int cls : c.absent) EXPECT_FALSE(HasClass(cls, &t->classes)) << c.text << " has " << cls;
    if (c.value >= 0) {
      EXPECT_EQ(t->value, c.value) << c.text;
    }
  }
}

TEST(ClassifyToken, ClassesAreSetAnew) {
  RuleHarness h;
  TextToken* t = h.Add("maison", ' ', {40, 25});
  ClassifyToken(*h.fe, t, kFrenchNormRuleOps);
  EXPECT_FALSE(HasClass(40, &t->classes));
  EXPECT_FALSE(HasClass(25, &t->classes));
}

TEST(ClassifyToken, LoneApostropheGetsItsEntryId) {
  RuleHarness h;
  TextToken* t = h.Add("'", ' ');
  ClassifyToken(*h.fe, t, kFrenchNormRuleOps);
  EXPECT_EQ(t->entryId, 683);
}

TEST(ClassifyToken, DigitsBecomeANumberToken) {
  RuleHarness h;
  h.ops.ClassifyNumberToken = &CountNumberToken;
  g_numberClassified = 0;
  TextToken* t = h.Add("1998", ' ');
  ClassifyToken(*h.fe, t, kFrenchNormRuleOps);
  EXPECT_EQ(t->isNumber, 1);
  EXPECT_EQ(t->value, 1998);
  EXPECT_EQ(g_numberClassified, 1);

  TextToken* big = h.Add("12345678901234567890", ' ');  // saturates instead of overflowing
  ClassifyToken(*h.fe, big, kFrenchNormRuleOps);
  EXPECT_EQ(big->value, INT32_MAX);
  EXPECT_EQ(big->length, 20);
}

TEST(ClassifyToken, LongRunOfEqualLettersIsCutAndFollowedByEtcetera) {
  RuleHarness h;
  TextToken* t = h.Add("aaaaaaaaaaaa", '.');
  h.Add("suite");
  ClassifyToken(*h.fe, t, kFrenchNormRuleOps);
  EXPECT_EQ(h.Texts(), (std::vector<std::string>{"aaaa", "etcetera.", "suite"}));
  EXPECT_EQ(t->length, 4);
  EXPECT_EQ(t->delimiter, ' ');
  EXPECT_EQ(t->next->length, 9);
  EXPECT_EQ(t->next->delimiter, ' ');
  EXPECT_TRUE(h.Consistent());
}

TEST(ClassifyToken, AlternatingRunCountsAndShortRunDoesNot) {
  RuleHarness h;
  TextToken* t = h.Add("hahahahahahaha", ' ');  // each equals the one two before it
  ClassifyToken(*h.fe, t, kFrenchNormRuleOps);
  EXPECT_EQ(h.fe->tokenCount, 2);
  TextToken* u = h.Add("aaaaaaaaa", ' ');  // nine
  ClassifyToken(*h.fe, u, kFrenchNormRuleOps);
  EXPECT_EQ(u->length, 9);
  EXPECT_EQ(h.fe->tokenCount, 3);
}

TEST(ParseRomanNumeral, Table) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"XIV", 14}, {"MCMXC", 1990}, {"XL", 40}, {"XIX", 19}, {"IIII", 4}, {"CD", 400}, {"MMXXIV", 2024},
      {"VV", -1},  {"IC", -1},      {"LL", -1}, {"DM", -1},  {"VX", -1},  {"xiv", -1}, {"X1", -1},
      {"", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseRomanNumeral(c.text, static_cast<int32_t>(std::strlen(c.text))), c.value) << c.text;
  }
}

TEST(IsPronounceable, ClusterTable) {
  const struct {
    const char* text;
    int32_t spell;
  } cases[] = {
      {"BD", 1},   {"UNESCO", 0}, {"ONU", 0},  {"CGT", 1},  {"SNCF", 1}, {"OTAN", 0}, {"PRO", 0},
      {"BLA", 0},  {"SPA", 0},    {"STO", 0},  {"SMA", 1},  {"TOI", 1},  {"RAT", 0},  {"HAL", 1},
      {"RAH", 1},  {"ABE", 1},    {"BRE", 0},  {"ALL", 1},  {"EEA", 1},  {"AIDE", 1}, {"OPEN", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPronounceable(c.text), c.spell) << c.text;
}

// The list after preparation: each token's text, `#` before a number, `=id` after a matched
// entry, its delimiter in brackets (empty for none).
std::string Prepared(const RuleHarness& h) {
  std::string out;
  for (const TextToken* t = h.fe->head.next; t != nullptr; t = t->next) {
    if (!out.empty()) out += ' ';
    if (t->isNumber) out += '#';
    out += t->text != nullptr ? t->text : "";
    if (t->entry != nullptr) out += "=" + std::to_string(t->entryId);
    out += '[';
    if (t->delimiter != 0) out += static_cast<char>(t->delimiter);
    out += ']';
  }
  return out;
}

TEST(PrepareToken, SplitTable) {
  ASSERT_TRUE(InitNormLexicon(kFixtureLexicon));
  const struct {
    const char* text;
    const char* prepared;
  } cases[] = {
      // Letters and digits are cut apart; a digit part becomes a number.
      {"abc123 ", "abc[] #123[ ]"},
      {"x2y3,", "x[] #2[] y[] #3[,]"},
      // A joiner is dropped and becomes the delimiter of the part before it.
      {"porte-monnaie ", "porte[-] monnaie[ ]"},
      // Each part is looked up again.
      {"kg/h ", "kg=16[/] h[ ]"},
      // A word that matches as a whole is not cut; neither are initials.
      {"1er ", "1er=11[ ]"},
      {"A.B.C. ", "A.B.C[.] [ ]"},  // the blank after the final period is a token of its own
  };
  for (const auto& c : cases) {
    RuleHarness h;
    h.ops.lexicon = &kFixtureLexicon;
    h.ops.PrepareToken = &PrepareTokenFor<kFrenchNormRuleOps>;
    h.fe->TokeniseString(c.text, static_cast<int32_t>(std::strlen(c.text)));
    EXPECT_EQ(Prepared(h), c.prepared) << c.text;
    EXPECT_TRUE(h.Consistent()) << c.text;
  }
}

TEST(PrepareToken, PartsAreClassifiedAnew) {
  RuleHarness h;
  h.ops.PrepareToken = &PrepareTokenFor<kFrenchNormRuleOps>;
  const char text[] = "XIV-bis ";
  h.fe->TokeniseString(text, sizeof text - 1);
  ASSERT_EQ(h.fe->tokenCount, 2);
  const TextToken* roman = h.fe->head.next;
  EXPECT_TRUE(HasClass(kFrenchNormRuleOps.classes.roman, &roman->classes));
  EXPECT_EQ(roman->value, 14);
  EXPECT_TRUE(HasClass(kFrenchNormRuleOps.classes.lowerCase, &roman->next->classes));
  EXPECT_FALSE(HasClass(kFrenchNormRuleOps.classes.roman, &roman->next->classes));
}

}  // namespace
}  // namespace vlmr::test

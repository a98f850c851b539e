// The program selection over a map given as data (the German map, and a map with another
// control class as the Spanish engine uses it), the ordinal endings chosen from the words before
// the number, and the month-program rule kept as it was written.
#include <gtest/gtest.h>

#include <string>

#include "lang/german/norm_hooks.h"
#include "lang/german/norm_module.h"
#include "lang/common/norm_program_runner.h"
#include "norm_harness.h"

namespace de::test {
namespace {

vlmr::TextToken* Tokenise(GermanNormaliser& n, const std::string& text) {
  n.fe().TokeniseString(text.data(), static_cast<int32_t>(text.size()));
  return n.fe().First();
}

TEST(GermanProgramSelection, OwnListFirstThenTheMappedClassesInOrder) {
  GermanNormaliser n;
  vlmr::TextToken* t = Tokenise(n, "Fr");
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->entry, nullptr);
  vlmr::RuleProgramRef refs[vlmr::MAX_SELECTED_PROGRAMS];
  const int32_t count = common::SelectProgramsWith(kGermanProgramMap, n.fe(), t, refs, vlmr::MAX_SELECTED_PROGRAMS);
  // Fr: its own list 21, then weekday 5, currency 14 and capital word 24 (no vowel).
  ASSERT_EQ(count, 4);
  EXPECT_EQ(refs[0].listId, 21u);
  EXPECT_EQ(refs[1].listId, 5u);
  EXPECT_EQ(refs[2].listId, 14u);
  EXPECT_EQ(refs[3].listId, 24u);
  EXPECT_EQ(common::SelectProgramsWith(kGermanProgramMap, n.fe(), t, refs, 2), 2);
}

TEST(GermanProgramSelection, OnlyMappedClassesAndNoneForTheControlClass) {
  GermanNormaliser n;
  vlmr::TextToken* t = Tokenise(n, "Hallo");
  ASSERT_NE(t, nullptr);
  static const int16_t kOnlyTwenty[] = {20};
  const common::ProgramMap narrow = {kGermanNormPrograms, kGermanProgramSlots, kOnlyTwenty, 1, 82};
  vlmr::RuleProgramRef refs[vlmr::MAX_SELECTED_PROGRAMS];
  vlmr::SetClass(24, &t->classes);
  vlmr::SetClass(20, &t->classes);
  ASSERT_EQ(common::SelectProgramsWith(narrow, n.fe(), t, refs, vlmr::MAX_SELECTED_PROGRAMS), 1);
  EXPECT_EQ(refs[0].listId, 20u);
  vlmr::SetClass(82, &t->classes);
  EXPECT_EQ(common::SelectProgramsWith(narrow, n.fe(), t, refs, vlmr::MAX_SELECTED_PROGRAMS), 0);
  // The German map does not take 82 for its control class.
  EXPECT_GT(common::SelectProgramsWith(kGermanProgramMap, n.fe(), t, refs, vlmr::MAX_SELECTED_PROGRAMS), 0);
}

TEST(GermanProgramSelection, AControlTokenSetsTheTextMode) {
  GermanNormaliser n;
  n.Normalise("\x1B[4X");
  EXPECT_EQ(n.fe().textMode, vlmr::TEXT_MODE_EMAIL);
}

// The ordinal action with a marked word before the number: 57 n, 58 m, 59 nothing, none r.
TEST(GermanOrdinalAction, EndingFollowsTheWordBefore) {
  struct Case {
    int cls;
    const char* reading;
  };
  const Case cases[] = {{57, "dritten"}, {58, "drittem"}, {59, "dritte"}, {0, "dritter"}};
  for (const Case& c : cases) {
    GermanNormaliser n;
    vlmr::TextToken* word = Tokenise(n, "xyz 3");
    ASSERT_NE(word, nullptr);
    vlmr::TextToken* number = word->next;
    ASSERT_NE(number, nullptr);
    word->classes = vlmr::ClassSet{};
    if (c.cls != 0) vlmr::SetClass(c.cls, &word->classes);
    ASSERT_EQ(ReadOrdinalAction(n.fe(), number, 20), 1);
    ASSERT_NE(number->reading, nullptr);
    EXPECT_STREQ(number->reading, c.reading) << c.cls;
    EXPECT_TRUE(vlmr::HasClass(36, &number->classes));
  }
}

TEST(GermanOrdinalAction, RefusesAnOverlongNumber) {
  GermanNormaliser n;
  vlmr::TextToken* t = Tokenise(n, std::string(18, '1'));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(ReadOrdinalAction(n.fe(), t, 20), 0);
}

TEST(GermanNormPrograms, TheMonthRuleThatFormsNoWholeExpressionIsStoredAsWritten) {
  const vlmr::NormRuleProgram* p = kGermanNormPrograms[6];
  ASSERT_NE(p, nullptr);
  uint32_t at = 0;
  for (int rule = 1; rule < 6; ++rule) at += p->words[at];
  const uint16_t expected[] = {7, 48, 6, 3, 6, 55, vlmr::RULE_OK};
  for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(p->words[at + k], expected[k]) << k;
  // The month abbreviations are still read around it; the period that ends the text stays.
  EXPECT_EQ(Read("am 3. okt."), "am dritten Oktober.");
}

// A program whose rule claims more words than the program has is not run past its end; a rule
// taken with the word 1 ends its program and the next program still runs.
TEST(GermanProgramRunner, MalformedProgramsAndTakenRules) {
  static const uint16_t kOverlong[] = {40, 11, vlmr::RULE_OK, 0};
  static const uint16_t kTaken[] = {3, 11, 1, 3, 11, vlmr::RULE_OK, 0};  // true => LEAVE; true => OK
  static const uint16_t kSettle[] = {3, 11, vlmr::RULE_OK, 0};
  static const vlmr::NormRuleProgram kPrograms[3] = {{kOverlong, 4}, {kTaken, 7}, {kSettle, 4}};
  static const vlmr::NormRuleProgram* kByClass[96] = {};
  kByClass[40] = &kPrograms[0];
  kByClass[41] = &kPrograms[1];
  kByClass[42] = &kPrograms[2];
  static const int16_t kClasses[] = {40, 41, 42};
  const common::ProgramMap map = {kByClass, 96, kClasses, 3, 74};
  GermanNormaliser n;
  vlmr::TextToken* t = Tokenise(n, "Hallo");
  ASSERT_NE(t, nullptr);
  t->classes = vlmr::ClassSet{};
  vlmr::SetClass(40, &t->classes);
  vlmr::SetClass(41, &t->classes);
  vlmr::SetClass(42, &t->classes);
  const int32_t errorsBefore = n.fe().errorCount;
  vlmr::TextToken* io = t;
  // 40 is refused, 41 is taken by its first rule (its second is not tried), 42 settles the token.
  EXPECT_EQ(common::RunProgramsWith(map, kGermanNormRuleOps, n.fe(), &io), 1);
  EXPECT_EQ(io, t);
  EXPECT_EQ(t->listId, 42u);
  EXPECT_GT(n.fe().errorCount, errorsBefore);
  // Without the settling program the taken rule leaves the token filed under its program.
  vlmr::ClearClass(42, &t->classes);
  t->listId = 0;
  EXPECT_EQ(common::RunProgramsWith(map, kGermanNormRuleOps, n.fe(), &io), 0);
  EXPECT_EQ(t->listId, 41u);
}

}  // namespace
}  // namespace de::test

// The rule interpreter over assembled fixture programs and hand-written words, the decode tables
// of the three numberings, and the assembler's refusals.
#include "pipeline/norm_rules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "pipeline/data/rules/rule_harness.h"

namespace vlmr::test {

// Defined beside the allocation hook of this test binary (pipeline_run_test.cpp).
extern std::atomic<bool> gFailNothrowAllocations;

namespace {

bool Has(const TextToken* t, int c) { return HasClass(c, &t->classes); }

// The token is passed by reference because a rule may delete it, and the run then puts another
// token in its place. The result is 1 when a rule succeeded and 0 when none did.
int32_t RunOn(RuleHarness& h, TextToken*& t) { return RunPrograms(*h.fe, &t, h.rules); }

TEST(NormRules, RuleFailingAfterTrueExpressionGivesWayToNextRule) {
  RuleHarness h;
  TextToken* t = h.Add("x", ' ', {40});
  EXPECT_EQ(RunOn(h, t), 1);
  // There is no rollback: whatever a rule did before it failed stays, and the next rule works on
  // the changed token.
  EXPECT_TRUE(Has(t, 42));  // the failed rule's action stays done
  EXPECT_TRUE(Has(t, 41));
  // The token takes the number of the list whose rule succeeded.
  EXPECT_EQ(t->listId, 40u);
}

// Actions may stand among the operands of and/or, so an interpreter that stopped at the first
// deciding operand would leave out their effects.
TEST(NormRules, OrAndAndEvaluateEveryOperand) {
  RuleHarness h;
  TextToken* t = h.Add("x", ' ', {43});
  EXPECT_EQ(RunOn(h, t), 1);
  EXPECT_TRUE(Has(t, 44));
  EXPECT_TRUE(Has(t, 45));
  EXPECT_TRUE(Has(t, 46));
}

TEST(NormRules, RegisterTests) {
  RuleHarness h;
  TextToken* t = h.Add("x", ' ', {47});
  // No rule of this program succeeds, yet the classes set on the way remain. Each register test
  // can thus report through a class of its own.
  EXPECT_EQ(RunOn(h, t), 0);
  EXPECT_TRUE(Has(t, 60));   // unchanged
  EXPECT_TRUE(Has(t, 61));   // grew
  EXPECT_TRUE(Has(t, 62));   // shrank
  EXPECT_TRUE(Has(t, 63));   // ==, in, not >, <
  EXPECT_FALSE(Has(t, 64));  // changed is not unchanged
  EXPECT_FALSE(Has(t, 65));  // shrinking is not growing
  EXPECT_FALSE(Has(t, 66));  // unchanged is not shrinking
  EXPECT_TRUE(Has(t, 67));   // signed constants
}

TEST(NormRules, SearchPassesTransparentTokensWithoutUsingDistance) {
  RuleHarness h;
  TextToken* t = h.Add("x", ' ', {50});
  // Class 83 makes a token transparent. Three of them put the target at offset 4, but only the
  // target itself uses up distance.
  h.Add("", ' ', {83});
  h.Add("", ' ', {83});
  h.Add("", ' ', {83});
  TextToken* a = h.Add("a", ' ', {51});
  RunOn(h, t);
  EXPECT_TRUE(Has(a, 53));  // found at offset 4, one step away
}

TEST(NormRules, SearchStopsAtBarrier) {
  RuleHarness h;
  TextToken* t = h.Add("x", ' ', {50});
  TextToken* b = h.Add("\n", ' ', {86});
  TextToken* a = h.Add("a", ' ', {51});
  RunOn(h, t);
  // All three tokens are checked, so a search that returned the barrier, or fell back to its
  // starting token, would show as well.
  EXPECT_FALSE(Has(a, 53));
  EXPECT_FALSE(Has(b, 53));
  EXPECT_FALSE(Has(t, 53));
}

TEST(NormRules, SearchWithinDistanceOnly) {
  RuleHarness h;
  TextToken* t = h.Add("x", ' ', {50});
  // Ordinary tokens each use up one step, so "a" is three steps away. Compare the transparent
  // tokens above, which cost nothing.
  h.Add("y");
  h.Add("z");
  TextToken* a = h.Add("a", ' ', {51});
  RunOn(h, t);
  EXPECT_FALSE(Has(a, 53));
}

TEST(NormRules, SearchForAllClassesSkipsTokensWithOnlyOne) {
  RuleHarness h;
  TextToken* t = h.Add("x", ' ', {50});
  // p is nearer but carries only class 54. The search must go on past it to q, which has both
  // classes.
  TextToken* p = h.Add("p", ' ', {54});
  TextToken* q = h.Add("q", ' ', {54, 55});
  RunOn(h, t);
  EXPECT_FALSE(Has(p, 56));
  EXPECT_TRUE(Has(q, 56));
}

TEST(NormRules, SearchBackwardsGivesNegativeOffset) {
  RuleHarness h;
  // The target precedes the rule's token here. Class 52 records the backward hit, where the
  // forward tests look for 53.
  TextToken* a = h.Add("a", ' ', {51});
  h.Add("", ' ', {83});
  TextToken* t = h.Add("x", ' ', {50});
  RunOn(h, t);
  EXPECT_TRUE(Has(a, 52));
}

TEST(NormRules, DeleteNextTokenKeepsListConsistent) {
  RuleHarness h;
  // The list-editing tests share class 70, and the second class picks the edit: 71 deletes the
  // next token, 73 moves it, 74 deletes the rule's own token and 75 reinserts without having
  // unlinked.
  TextToken* t = h.Add("x", ' ', {70, 71});
  h.Add("a");
  h.Add("b");
  EXPECT_EQ(RunOn(h, t), 1);
  EXPECT_EQ(h.Texts(), (std::vector<std::string>{"x", "b"}));
  EXPECT_TRUE(Has(t, 72));
  // The texts are read along the list, so they cannot show a wrong back link. Consistent checks
  // the list as a whole.
  EXPECT_TRUE(h.Consistent());
}

TEST(NormRules, UnlinkAndReinsertMovesToken) {
  RuleHarness h;
  TextToken* t = h.Add("x", ' ', {70, 73});
  h.Add("a");
  h.Add("b");
  h.Add("c");
  EXPECT_EQ(RunOn(h, t), 1);
  // "a" is unlinked into the cache and put back behind "b".
  EXPECT_EQ(h.Texts(), (std::vector<std::string>{"x", "b", "a", "c"}));
  // The cache must be empty after the reinsertion, or the same token would be held by both the
  // cache and the list.
  EXPECT_EQ(h.fe->cachedToken, nullptr);
  EXPECT_TRUE(h.Consistent());
}

TEST(NormRules, DeletingTheRuleTokenHandsBackThePreviousOne) {
  RuleHarness h;
  TextToken* w = h.Add("w");
  TextToken* t = h.Add("x", ' ', {70, 74});
  h.Add("y");
  EXPECT_EQ(RunOn(h, t), 1);
  // The old token no longer exists, so the caller's pointer has to change to the one before it. A
  // caller that kept its own copy would be left with a dangling pointer.
  EXPECT_EQ(t, w);
  EXPECT_EQ(h.Texts(), (std::vector<std::string>{"w", "y"}));
  EXPECT_TRUE(h.Consistent());
}

TEST(NormRules, DeletingTheFirstTokenLeavesTheCursorAtTheHead) {
  RuleHarness h;
  h.Add("x", ' ', {70, 74});
  h.Add("y");
  EXPECT_TRUE(StepRules(*h.fe));
  // No token precedes the deleted one, so the cursor goes back to the list head. The cursor stands
  // on the last token dealt with, so the next step still takes up "y".
  EXPECT_EQ(h.fe->ruleCursor, &h.fe->head);
  EXPECT_EQ(h.Texts(), (std::vector<std::string>{"y"}));
  EXPECT_TRUE(h.Consistent());
}

TEST(NormRules, ReinsertFromEmptyCacheFailsTheRule) {
  RuleHarness h;
  TextToken* t = h.Add("x", ' ', {70, 75});
  // The result is 1 through the second rule. The first records the error and fails without
  // touching the list.
  EXPECT_EQ(RunOn(h, t), 1);
  EXPECT_TRUE(Has(t, 76));  // the next rule ran
  EXPECT_TRUE(h.ErrorRecorded(FE_ERR_NO_CACHED_TOKEN));
  EXPECT_TRUE(h.Consistent());
}

TEST(NormRules, LeaveGoesOnWithNextProgram) {
  RuleHarness h;
  TextToken* t = h.Add("x", ' ', {77, 78});
  EXPECT_EQ(RunOn(h, t), 1);
  EXPECT_TRUE(Has(t, 57));
  // Class 58 would show that the first program had run on after leaving.
  EXPECT_FALSE(Has(t, 58));
  EXPECT_TRUE(Has(t, 59));
  // The number is that of the second program, 78, as leaving 77 does not count as a success there.
  EXPECT_EQ(t->listId, 78u);
}

TEST(NormRules, NearListAndEntryTest) {
  RuleHarness h;
  TextToken* prev = h.Add("9");
  TextToken* t = h.Add("FF", ' ', {79});
  t->entryId = 7;
  RunOn(h, t);
  // Classes are never taken back between the two runs, so the negative check has to come first.
  EXPECT_FALSE(Has(t, 68));  // no neighbour from list 9 yet
  prev->listId = 9;
  RunOn(h, t);
  EXPECT_TRUE(Has(t, 68));
}

TEST(NormRules, SelectProgramsPutsOwnListFirstAndSkipsClassesWithoutProgram) {
  RuleHarness h;
  TextToken* t = h.Add("x", ' ', {13, 40, 41, 43});
  RuleProgramRef refs[MAX_SELECTED_PROGRAMS];
  // Four classes but three programs: 41 has none and is left out, so the result holds no empty
  // references.
  ASSERT_EQ(SelectPrograms(*h.fe, t, refs, MAX_SELECTED_PROGRAMS), 3);
  EXPECT_EQ(refs[0].listId, 13u);
  EXPECT_EQ(refs[1].listId, 40u);
  EXPECT_EQ(refs[2].listId, 43u);

  // The other classes are still set, so class 84 alone brings the count down to 0.
  SetClass(84, &t->classes);  // a control token runs no program
  EXPECT_EQ(SelectPrograms(*h.fe, t, refs, MAX_SELECTED_PROGRAMS), 0);
}

TEST(NormRules, ControlTokenSetsTextAndInputMode) {
  RuleHarness h;
  TextToken* t = h.Add("\x1b[4X", 0, {83, 84});
  RunOn(h, t);
  EXPECT_EQ(h.fe->textMode, 4);
  TextToken* u = h.Add("\x1b[1I", 0, {83, 84});
  RunOn(h, u);
  EXPECT_EQ(h.fe->inputMode, 1);
}

TEST(NormRules, InputModeOnePassesAllButControlTokens) {
  RuleHarness h;
  h.fe->inputMode = 1;
  TextToken* t = h.Add("x", ' ', {40});
  EXPECT_TRUE(StepRules(*h.fe));
  // Class 40 has a program that would set 41, so its absence shows that the program was not run.
  EXPECT_FALSE(Has(t, 41));
  // The cursor must still move over the passed token, or stepping would never end. The second step
  // finds no token left and returns false.
  EXPECT_EQ(h.fe->ruleCursor, t);
  EXPECT_FALSE(StepRules(*h.fe));
}

TEST(NormRules, AssemblerWritesTheSpecifiedWords) {
  // has 13; or(and(back any 27 within 1, reg = value, reg == 1), fwd any 31 within 1,
  // near any 32 within 2); set class 55 => FAIL, in the French numbering.
  const uint16_t expected[] = {20, 33, 13, 9, 5, 38, 27, 1, 84, 15, 1, 44, 31, 1, 49, 32, 2, 62, 55, 0x8316, 0};
  const NormRuleProgram* p = kFixturePrograms[13];
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->size, sizeof expected / sizeof expected[0]);
  for (uint32_t i = 0; i < p->size; ++i) EXPECT_EQ(p->words[i], expected[i]) << "word " << i;
  // A class without a program has a null slot in the table.
  EXPECT_EQ(kFixturePrograms[14], nullptr);
}

// Hand-written programs, run through the ops' program table.
struct HandProgram {
  // The harness keeps a pointer to this table, and the program only points at the words. The
  // object and the word array must therefore both outlive the runs.
  RuleHarness& h;
  // One slot for each class number from 0 to 95. All but one stay null, so only the program under
  // test can run.
  const NormRuleProgram* table[96] = {};
  NormRuleProgram program;
  HandProgram(RuleHarness& harness, uint32_t cls, const uint16_t* words, uint32_t size)
      : h(harness), program{words, size} {
    table[cls] = &program;
    h.ops.programs = table;
  }
};

TEST(NormRules, UnknownOpcodeIsRecordedAndCountsAsTrue) {
  RuleHarness h;
  // One rule of five words: the unknown opcode 29, then set class 41, then OK. Class 41 can only
  // be set if the interpreter goes on after 29 as if it had held.
  const uint16_t words[] = {5, 29, 62, 41, RULE_OK, 0};
  HandProgram p(h, 40, words, 6);
  TextToken* t = h.Add("x", ' ', {40});
  EXPECT_EQ(RunOn(h, t), 1);
  EXPECT_TRUE(Has(t, 41));
  EXPECT_TRUE(h.ErrorRecorded(RULE_ERR_UNKNOWN_OPCODE));
}

TEST(NormRules, RuleRunningPastItsProgramIsRefused) {
  RuleHarness h;
  const uint16_t words[] = {9, 62, 41, 4, 12, 12};  // the rule claims more words than there are
  HandProgram p(h, 40, words, 6);
  TextToken* t = h.Add("x", ' ', {40});
  EXPECT_EQ(RunOn(h, t), 0);
  // The words that do exist begin with set class 41. That it is not set shows that the length is
  // checked before any operation runs.
  EXPECT_FALSE(Has(t, 41));
  EXPECT_TRUE(h.ErrorRecorded(RULE_ERR_BAD_PROGRAM));
}

TEST(NormRules, ExpressionCutOffByRuleEndFailsRule) {
  RuleHarness h;
  // AND of two with only one operand inside the rule, then a rule that succeeds.
  const uint16_t words[] = {3, 4, 12, 4, 62, 41, RULE_OK, 0};
  HandProgram p(h, 40, words, 8);
  TextToken* t = h.Add("x", ' ', {40});
  EXPECT_EQ(RunOn(h, t), 1);
  EXPECT_TRUE(Has(t, 41));
  EXPECT_TRUE(h.ErrorRecorded(RULE_ERR_BAD_PROGRAM));
}

TEST(NormRules, DateActionThatFailsFailsTheRule) {
  RuleHarness h;
  const uint16_t words[] = {3, 72, RULE_OK, 4, 62, 41, RULE_OK, 0};
  HandProgram p(h, 40, words, 8);
  TextToken* t = h.Add("14/07/1998", ' ', {40});
  // The results the date action will return. With 0 the first rule fails and the second sets class
  // 41; with 1 the first rule succeeds. RunOn returns 1 both times, so only class 41 tells them
  // apart.
  DateResults() = {0};
  EXPECT_EQ(RunOn(h, t), 1);
  EXPECT_TRUE(Has(t, 41));

  TextToken* u = h.Add("14/07/1998", ' ', {40});
  DateResults() = {1};
  EXPECT_EQ(RunOn(h, u), 1);
  EXPECT_FALSE(Has(u, 41));
}

TEST(NormRules, VocabularyReplacesReadingAndSuppliesDelimiter) {
  RuleHarness h;
  const uint16_t words[] = {4, 58, 4, RULE_OK, 0};  // vocab! 4 "moins"
  HandProgram p(h, 40, words, 5);
  // Neither token has a delimiter, as in text written without spaces. Once the sign is read as a
  // word, both sides need a space, or the word would run into its neighbours.
  TextToken* prev = h.Add("1", 0);
  TextToken* t = h.Add("-", 0, {40});
  EXPECT_EQ(RunOn(h, t), 1);
  EXPECT_STREQ(t->reading, "moins");
  EXPECT_EQ(t->entryId, 4);
  EXPECT_EQ(t->delimiter, ' ');
  EXPECT_TRUE(Has(t, 82));
  EXPECT_EQ(prev->delimiter, ' ');
  EXPECT_EQ(t->listId, 40u);
}

TEST(NormRules, VocabularyIndexOutOfRangeFailsTheRule) {
  RuleHarness h;
  const uint16_t words[] = {4, 58, 99, RULE_OK, 0};
  HandProgram p(h, 40, words, 5);
  TextToken* t = h.Add("-", 0, {40});
  // This is the only rule, so its failure makes the whole run return 0, and the token keeps its
  // null reading.
  EXPECT_EQ(RunOn(h, t), 0);
  EXPECT_EQ(t->reading, nullptr);
  EXPECT_TRUE(h.ErrorRecorded(RULE_ERR_BAD_OPERAND));
}

TEST(NormRules, InsertVocabularyAddsTokenBefore) {
  RuleHarness h;
  const uint16_t words[] = {4, 66, 5, RULE_OK, 0};  // insert 5 "par" before
  HandProgram p(h, 40, words, 5);
  h.Add("km");
  TextToken* t = h.Add("h", ' ', {40});
  EXPECT_EQ(RunOn(h, t), 1);
  ASSERT_EQ(h.fe->tokenCount, 3);
  // The caller's t still names the original token, and the new one stands between it and "km".
  TextToken* ins = t->prev;
  EXPECT_STREQ(ins->reading, "par");
  EXPECT_EQ(ins->entryId, 5);
  // The inserted token gets the number of the program that made it, so later rules can test where
  // it came from.
  EXPECT_EQ(ins->listId, 40u);
  EXPECT_TRUE(h.Consistent());
}

// Out of memory inside an action fails the action, so its rule gives way to the next one (which
// sets class 41) and the token list stays whole.
TEST(NormRules, ActionThatRunsOutOfMemoryFailsTheRule) {
  const struct {
    const char* name;
    uint16_t opcode;
    uint16_t operand;
  } cases[] = {{"reading", 58, 4}, {"inserted token", 66, 5}};
  for (const auto& c : cases) {
    RuleHarness h;
    // Two rules of four words each: the action under test, then set class 41. The second starts at
    // word 4 and needs no memory.
    const uint16_t words[] = {4, c.opcode, c.operand, RULE_OK, 4, 62, 41, RULE_OK, 0};
    HandProgram p(h, 40, words, 9);
    h.Add("km");
    TextToken* t = h.Add("h", ' ', {40});
    // The flag acts on the whole process, so it is raised only around the run. The checks wait
    // until it is down again, as the harness and GoogleTest allocate too.
    gFailNothrowAllocations = true;
    const int32_t r = RunOn(h, t);
    gFailNothrowAllocations = false;
    EXPECT_EQ(r, 1) << c.name;
    EXPECT_TRUE(Has(t, 41)) << c.name;
    // A failed action must leave no trace: no reading, and still two tokens in the list.
    EXPECT_EQ(t->reading, nullptr) << c.name;
    EXPECT_EQ(h.fe->tokenCount, 2) << c.name;
    EXPECT_TRUE(h.Consistent()) << c.name;

    // With memory the action holds and the second rule does not run.
    TextToken* u = h.Add("h", ' ', {40});
    EXPECT_EQ(RunOn(h, u), 1) << c.name;
    EXPECT_FALSE(Has(u, 41)) << c.name;
  }
}

// The three numberings name the same operations.
struct OpcodeCase {
  NormRuleBuild build;
  uint16_t opcode;
  NormRuleOp op;
  uint8_t count;
};

TEST(NormRules, DecodeTablesOfTheBuilds) {
  // Many cases lie at the edges of a run of opcodes, where a shift by one shows. In the French
  // numbering and of two to five operands takes 4 to 7, so 7 gives five, and 8 already means or of
  // two. In the Italian and Spanish numbering and reaches six operands at 8, which moves what
  // follows: or of five is 12 and true is 13.
  const OpcodeCase cases[] = {
      {NormRuleBuild::French, 3, NormRuleOp::Not, 1},
      {NormRuleBuild::French, 7, NormRuleOp::And, 5},
      {NormRuleBuild::French, 8, NormRuleOp::Or, 2},
      {NormRuleBuild::French, 29, NormRuleOp::Error, 0},
      {NormRuleBuild::French, 41, NormRuleOp::BackAny, 4},
      {NormRuleBuild::French, 55, NormRuleOp::NearList, 2},
      {NormRuleBuild::French, 61, NormRuleOp::Error, 0},
      {NormRuleBuild::French, 75, NormRuleOp::Number, 0},
      {NormRuleBuild::French, 84, NormRuleOp::RegValue, 0},
      {NormRuleBuild::French, 85, NormRuleOp::Fraction, 0},
      {NormRuleBuild::French, 86, NormRuleOp::Error, 0},
      {NormRuleBuild::French, 0x8315, NormRuleOp::MarkerTrue, 0},
      {NormRuleBuild::ItalianSpanish, 8, NormRuleOp::And, 6},
      {NormRuleBuild::ItalianSpanish, 12, NormRuleOp::Or, 5},
      {NormRuleBuild::ItalianSpanish, 13, NormRuleOp::True, 0},
      {NormRuleBuild::ItalianSpanish, 33, NormRuleOp::Delimiter, 0},
      {NormRuleBuild::ItalianSpanish, 43, NormRuleOp::BackAny, 5},
      {NormRuleBuild::ItalianSpanish, 57, NormRuleOp::NearAny, 5},
      {NormRuleBuild::ItalianSpanish, 61, NormRuleOp::NearList, 2},
      {NormRuleBuild::ItalianSpanish, 67, NormRuleOp::Error, 0},
      {NormRuleBuild::ItalianSpanish, 80, NormRuleOp::Cardinal, 0},
      {NormRuleBuild::ItalianSpanish, 81, NormRuleOp::Count, 0},
      {NormRuleBuild::ItalianSpanish, 82, NormRuleOp::Fraction, 0},
      {NormRuleBuild::ItalianSpanish, 91, NormRuleOp::RegValue, 0},
      {NormRuleBuild::German, 2, NormRuleOp::Not, 1},
      {NormRuleBuild::German, 3, NormRuleOp::And, 2},
      {NormRuleBuild::German, 27, NormRuleOp::EntryIs, 0},
      {NormRuleBuild::German, 60, NormRuleOp::Error, 0},
      {NormRuleBuild::German, 73, NormRuleOp::Cardinal, 0},
      {NormRuleBuild::German, 74, NormRuleOp::Fraction, 0},
      {NormRuleBuild::German, 80, NormRuleOp::RegFirstChar, 0},
      {NormRuleBuild::German, 81, NormRuleOp::RegLength, 0},
      {NormRuleBuild::German, 82, NormRuleOp::RegValue, 0},
  };
  for (const OpcodeCase& c : cases) {
    RuleOpcode d = DecodeRuleOpcode(c.build, c.opcode);
    EXPECT_EQ(d.op, c.op) << "build " << static_cast<int>(c.build) << " opcode " << c.opcode;
    EXPECT_EQ(d.count, c.count) << "build " << static_cast<int>(c.build) << " opcode " << c.opcode;
  }
}

TEST(NormRules, ItalianNumberingRunsThroughTheSameInterpreter) {
  static const NormRuleOps kItalianLike = [] {
    // Everything but the numbering is taken from the French set, so a difference in behaviour can
    // come only from the decoding.
    NormRuleOps r = kFrenchNormRuleOps;
    r.build = NormRuleBuild::ItalianSpanish;
    return r;
  }();
  RuleHarness h(kItalianLike);
  // and(true, set class 41) in the Italian numbering: AND of two is 4, true 13, set class 68.
  const uint16_t words[] = {6, 4, 13, 68, 41, RULE_OK, 0};
  HandProgram p(h, 40, words, 7);
  TextToken* t = h.Add("x", ' ', {40});
  EXPECT_EQ(RunOn(h, t), 1);
  EXPECT_TRUE(Has(t, 41));
}

// The assembler refuses malformed source with FILE:LINE.
struct AsmCase {
  const char* source;
  // Only a part of the expected output: it is searched for in the text, so the folder in front of
  // the file name does not matter.
  const char* message;
};

// Runs the real assembler as a separate process and returns what it printed. status receives the
// raw value from pclose, where 0 means success, or -1 if the process could not be started.
std::string RunAssembler(const std::string& source, int* status) {
  // A folder of this test's own: the suites run in parallel processes.
  const std::string base = ::testing::TempDir() + "/normrule_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                           std::to_string(getpid());
  std::filesystem::create_directories(base);
  const std::string in = base + "/normrule_bad.nrs";
  const std::string out = base + "/normrule_bad.cpp";
  // The stream is a temporary, closed at the end of this statement. The source is therefore
  // completely on disk before the assembler opens it.
  std::ofstream(in) << source;
  // popen reads standard output only, so the error stream is joined to it to catch the messages.
  const std::string cmd = std::string(VLMR_NORMRULE_ASM) + " " + in + " " + out + " ns kP 2>&1";
  FILE* f = popen(cmd.c_str(), "r");
  std::string text;
  char buf[256];
  while (f != nullptr && std::fgets(buf, sizeof buf, f) != nullptr) text += buf;
  *status = f != nullptr ? pclose(f) : -1;
  std::error_code ignored;
  // The overload with an error code does not throw, so a folder that cannot be removed does not
  // fail the test.
  std::filesystem::remove_all(base, ignored);
  return text;
}

TEST(NormRuleAssembler, RefusesMalformedSourceWithFileAndLine) {
  const AsmCase cases[] = {
      {".build fr\nprogram 3\nfrob 2 => OK\n", "normrule_bad.nrs:3: error: unknown operation 'frob'"},
      {".build fr\nprogram 3\nhas any 1 => OK\n", "normrule_bad.nrs:3: error: 'has any' takes 2 to 3 operands"},
      {".build fr\nprogram 3\n\nand(true) => OK\n", "normrule_bad.nrs:4: error: 'and' takes 2 to 5 operands"},
      {".build fr\nprogram 3\nback any 1 2 3 4 5 within 2 => OK\n", "normrule_bad.nrs:3: error: 'back any' takes 1 to 4"},
      {".build fr\nprogram 3\ncount => OK\n", "normrule_bad.nrs:3: error: 'count' does not exist in the fr build"},
      {".build de\nprogram 3\nreg = last char => OK\n", "normrule_bad.nrs:3: error: 'reg = last char' does not exist"},
      {".build fr\nprogram 3\nentry \"zz\" => OK\n", "normrule_bad.nrs:3: error: no .entry names the key"},
      {".build fr\nprogram 3\nhas 3\nprogram 4\n", "normrule_bad.nrs:3: error: rule ends without"},
      {".build fr\nprogram 3\nhas 96 => OK\n", "normrule_bad.nrs:3: error:"},
      {".build fr\nprogram 3\nreg = 1 => MAYBE; true => OK\n", "normrule_bad.nrs:3: error: unknown marker"},
  };
  for (const AsmCase& c : cases) {
    // Starts at the value that would fail the check, so a call that never set it could not pass.
    // The accepting test below starts from 1 for the same reason.
    int status = 0;
    std::string text = RunAssembler(c.source, &status);
    EXPECT_NE(status, 0) << c.source;
    EXPECT_NE(text.find(c.message), std::string::npos) << c.source << "\n got: " << text;
  }
}

TEST(NormRuleAssembler, AcceptsItalianOnlyOperations) {
  int status = 1;
  // The French build refuses both parts of this rule: its and takes at most five operands, and it
  // has no count.
  std::string text = RunAssembler(".build it\nprogram 3\nand(true, true, true, true, true, true); count => OK\n", &status);
  EXPECT_EQ(status, 0) << text;
}

}  // namespace
}  // namespace vlmr::test

// The stage-1 text-rule machine on hand-assembled micro-programs: branches with their counts and
// skips, jumps, calls and returns, yields, waiting for input, the call-stack limits, and the
// shared helpers MatchWordList and EndTextRuleStep.
#include "pipeline/text_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pipeline/engine_context.h"
#include "pipeline/errors.h"
#include "support/stub_language.h"

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::RuleOp;
using vlmr::SegmentNode;
namespace ops = vlmr::text_rule_ops;

// Micro instruction set: conditions 0 always, 1 symbol c, 2 advance, 3 variable v = x;
// actions 0 set v x, 1 increment v, 2 yield, 3 return.
constexpr uint8_t ALWAYS = 0, SYM = 1, ADVANCE = 2, VAR_IS = 3;
constexpr uint8_t SET = 0, INC = 1, YIELD = 2, RETURN = 3;
constexpr uint8_t JUMP = 0x80, CALL = 0xC0;

constexpr RuleOp kConds[] = {{0, ops::CondAlways}, {1, ops::CondSymbol}, {0, ops::CondAdvance}, {2, ops::CondVarEquals}};
constexpr RuleOp kActs[] = {{2, ops::ActSetVar}, {1, ops::ActIncVar}, {0, ops::ActYield}, {0, ops::ActReturn}};

const char* const kListA[] = {"ab\0X", "abc\0Y", "b\0Z", nullptr};
const char* const* const kLists[] = {kListA};

std::vector<int> g_errors;
void RecordError(int code) { g_errors.push_back(code); }

class TextRuleMachine : public ::testing::Test {
 protected:
  void Load(std::vector<uint8_t> code) {
    code_ = std::move(code);
    program_ = vlmr::TextRuleProgram{code_.data(), static_cast<uint32_t>(code_.size()), "", 1, nullptr,
                                     nullptr, kLists, 1};
    ops_ = vlmr::TextRuleOps{&program_, kConds, 4, kActs, 4, nullptr, false};
    module_ = vlmr::test::StubLanguage();
    module_.textRules = &ops_;
    ctx_ = std::make_unique<EngineContext>(module_);
    vlmr::SetEngineDefaults(*ctx_);
    g_errors.clear();
    vlmr::SetPipelineErrorObserver(RecordError);
  }
  void TearDown() override { vlmr::SetPipelineErrorObserver(nullptr); }

  SegmentNode* Append(uint8_t symbol, NodeKind kind = NodeKind::RawChar) {
    return vlmr::AppendInputNode(*ctx_, kind, symbol);
  }
  bool Step() { return vlmr::RunTextRuleMachine(*ctx_, ops_); }
  uint8_t Var(int v) { return vlmr::TextRuleState(*ctx_).variables[v]; }
  vlmr::StageCursor& Cursor(vlmr::StageIndex s) { return ctx_->pool.cursors[s]; }

  std::vector<uint8_t> code_;
  vlmr::TextRuleProgram program_{};
  vlmr::TextRuleOps ops_{};
  vlmr::LanguageModule module_{};
  std::unique_ptr<EngineContext> ctx_;
};

// A rule that waits for the next node for ever: advance (waits at the span's last node), then a
// jump back to itself.
void AppendWait(std::vector<uint8_t>& code) {
  const uint8_t at = static_cast<uint8_t>(code.size());
  code.insert(code.end(), {ADVANCE, 0x20, JUMP, at});
}

struct BranchCase {
  uint8_t symbol;
  uint8_t v0, v1, v2;
};

class TextRuleBranches : public TextRuleMachine, public ::testing::WithParamInterface<BranchCase> {};

// sym 'a' ? (set v0 1) : (set v1 1); then set v2 1 in either case.
TEST_P(TextRuleBranches, RunOneBranchAndSkipTheOther) {
  std::vector<uint8_t> code = {SYM, 'a', 0x33, SET, 0, 1, SET, 1, 1, ALWAYS, 0x30, SET, 2, 1};
  AppendWait(code);
  Load(code);
  Append(GetParam().symbol);
  EXPECT_FALSE(Step());
  EXPECT_EQ(Var(0), GetParam().v0);
  EXPECT_EQ(Var(1), GetParam().v1);
  EXPECT_EQ(Var(2), GetParam().v2);
  EXPECT_TRUE(g_errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TextRuleBranches,
                         ::testing::Values(BranchCase{'a', 1, 0, 1}, BranchCase{'b', 0, 1, 1}));

TEST_F(TextRuleMachine, CallReturnsAfterTheCallWithItsCountAndSkip) {
  // 0: always, then: call SUB, inc v0; skipped: set v1 9.   9: wait.   13: SUB: inc v2; return.
  std::vector<uint8_t> code = {ALWAYS, 0x43, CALL, 13, INC, 0, SET, 1, 9};
  AppendWait(code);
  code.insert(code.end(), {ALWAYS, 0x20, INC, 2, ALWAYS, 0x10, RETURN});
  Load(code);
  Append('a');
  Step();
  EXPECT_EQ(Var(2), 1);
  EXPECT_EQ(Var(0), 1);
  EXPECT_EQ(Var(1), 0);
  EXPECT_EQ(vlmr::TextRuleState(*ctx_).depth, 0);
  EXPECT_TRUE(g_errors.empty());
}

TEST_F(TextRuleMachine, YieldEndsTheStepTwiceAndGoesOnEachTime) {
  std::vector<uint8_t> code = {ALWAYS, 0x10, YIELD, ALWAYS, 0x20, INC, 0, ALWAYS, 0x10, YIELD, ALWAYS, 0x20, INC, 1};
  AppendWait(code);
  Load(code);
  Append('a');
  EXPECT_TRUE(Step());  // a finished step
  EXPECT_EQ(Var(0), 0);
  EXPECT_TRUE(Step());
  EXPECT_EQ(Var(0), 1);
  EXPECT_EQ(Var(1), 0);
  EXPECT_FALSE(Step());  // waits at the end
  EXPECT_EQ(Var(0), 1);
  EXPECT_EQ(Var(1), 1);
}

TEST_F(TextRuleMachine, AConditionThatNeedsAMissingNodeWaitsWithoutSideEffects) {
  // inc v0; advance ? - : inc v1; wait.
  std::vector<uint8_t> code = {ALWAYS, 0x20, INC, 0, ADVANCE, 0x02, INC, 1};
  AppendWait(code);
  Load(code);
  SegmentNode* a = Append('a');
  EXPECT_FALSE(Step());
  EXPECT_EQ(Var(0), 1);
  EXPECT_EQ(Var(1), 0);
  EXPECT_EQ(Cursor(vlmr::STAGE_1).firstMasked, a);
  EXPECT_EQ(vlmr::TextRuleState(*ctx_).position, 4u);  // the advance runs again next time
  EXPECT_FALSE(Step());
  EXPECT_EQ(Var(0), 1);
  EXPECT_EQ(Var(1), 0);
  SegmentNode* b = Append('b');
  EXPECT_FALSE(Step());
  EXPECT_EQ(Var(0), 1);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Cursor(vlmr::STAGE_1).firstMasked, b);
}

TEST_F(TextRuleMachine, EndlessRecursionIsRefusedAtTheStackLimit) {
  Load({ALWAYS, 0x20, CALL, 0});
  Append('a');
  EXPECT_FALSE(Step());
  ASSERT_EQ(g_errors.size(), 2u);  // the call that fills the stack, then the refused one
  EXPECT_EQ(g_errors[0], vlmr::ERROR_TEXT_RULE_STACK_FULL);
  EXPECT_EQ(g_errors[1], vlmr::ERROR_TEXT_RULE_STACK_FULL);
  EXPECT_EQ(vlmr::TextRuleState(*ctx_).depth, 0);  // the program starts again from its top
  EXPECT_EQ(vlmr::TextRuleState(*ctx_).position, 0u);
}

TEST_F(TextRuleMachine, ReturnWithoutACallIsReported) {
  Load({ALWAYS, 0x10, RETURN});
  Append('a');
  EXPECT_FALSE(Step());
  ASSERT_EQ(g_errors.size(), 1u);
  EXPECT_EQ(g_errors[0], vlmr::ERROR_TEXT_RULE_STACK_EMPTY);
}

TEST_F(TextRuleMachine, AJumpOutsideTheProgramIsAFaultNotACrash) {
  Load({ALWAYS, 0x20, JUMP, 200});
  Append('a');
  EXPECT_FALSE(Step());
  ASSERT_FALSE(g_errors.empty());
  EXPECT_EQ(g_errors[0], vlmr::ERROR_TEXT_RULE_BAD_PROGRAM);
}

struct MatchCase {
  const char* run;  // RawChar nodes; '!' stands for a Command node
  int mark, current;
  bool fold;
  const char* payload;  // NULL: no match
};

class TextRuleMatch : public TextRuleMachine, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(TextRuleMatch, ComparesTheRunFromMarkToCurrent) {
  const MatchCase& mc = GetParam();
  Load({ALWAYS, 0x20, JUMP, 0});
  std::vector<SegmentNode*> nodes;
  for (const char* p = mc.run; *p != 0; ++p) {
    nodes.push_back(*p == '!' ? Append('N', NodeKind::Command) : Append(static_cast<uint8_t>(*p)));
  }
  vlmr::StageCursor& cur = Cursor(vlmr::STAGE_1);
  cur.work1 = nodes[mc.mark];
  cur.firstMasked = nodes[mc.current];
  ctx_->pool.current = &cur;
  const bool matched = vlmr::MatchWordList(*ctx_, 0, mc.fold);
  ctx_->pool.current = nullptr;
  EXPECT_EQ(matched, mc.payload != nullptr) << mc.run;
  if (matched) {
    EXPECT_STREQ(vlmr::TextRuleState(*ctx_).payload, mc.payload);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextRuleMatch,
    ::testing::Values(MatchCase{"ab", 0, 1, false, "X"},    // the first entry that ends at current
                      MatchCase{"abc", 0, 2, false, "Y"},   // "ab" is only a prefix of the run
                      MatchCase{"abcd", 0, 2, false, "Y"},  // nodes after current do not count
                      MatchCase{"b", 0, 0, false, "Z"},     // mark = current compares one node
                      MatchCase{"a", 0, 0, false, nullptr},  // every entry is longer
                      MatchCase{"AB", 0, 1, true, "X"},
                      MatchCase{"AB", 0, 1, false, nullptr},
                      MatchCase{"a!c", 0, 2, false, nullptr}));  // a Command node fails every entry

struct EndCase {
  const char* kinds;  // per node: c Command, ] Phonetic ], L Letter, R RawChar; W marks the word start
  bool done;
  int handed;  // nodes that go on to stage 2
};

class TextRuleEnd : public TextRuleMachine, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TextRuleEnd, HandsOnTheFinishedNodes) {
  const EndCase& ec = GetParam();
  Load({ALWAYS, 0x20, JUMP, 0});
  SegmentNode* start = nullptr;
  for (const char* p = ec.kinds; *p != 0; ++p) {
    switch (*p) {
      case 'c': Append('A', NodeKind::Command); break;
      case ']': Append(']', NodeKind::Phonetic); break;
      case 'L': Append('B', NodeKind::Letter); break;
      case 'R': Append('x'); break;
      case 'W': start = Append('x'); break;
    }
  }
  vlmr::StageCursor& cur = Cursor(vlmr::STAGE_1);
  cur.scan = start;
  ctx_->pool.current = &cur;
  vlmr::EndTextRuleStep(*ctx_, ec.done);
  int handed = 0;
  const vlmr::StageCursor& s2 = Cursor(vlmr::STAGE_2);
  for (SegmentNode* n = s2.first; n != nullptr; n = n == s2.last ? nullptr : n->next) ++handed;
  EXPECT_EQ(handed, ec.handed) << ec.kinds;
  EXPECT_EQ(ctx_->pool.current, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextRuleEnd,
                         ::testing::Values(EndCase{"cc]W", false, 3}, EndCase{"cc]LW", false, 3},
                                           EndCase{"LcW", false, 0}, EndCase{"LLcWR", true, 3},
                                           EndCase{"ccW", true, 2}));

TEST_F(TextRuleMachine, ResetKeepsTheVariables) {
  std::vector<uint8_t> code = {ALWAYS, 0x30, SET, 7, 42};
  AppendWait(code);
  Load(code);
  Append('a');
  Step();
  vlmr::ResetTextRules(*ctx_);
  EXPECT_EQ(Var(7), 42);
  EXPECT_EQ(vlmr::TextRuleState(*ctx_).position, 0u);
  EXPECT_EQ(Cursor(vlmr::STAGE_1).kindMask, 23u);
}

}  // namespace

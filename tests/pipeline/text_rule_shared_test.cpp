// The parts of the stage-1 machine that every language shares: character classes, pass-through
// commands, the look-ahead condition, symbol insertion, jumps, and a small program that turns
// raw characters into letters and must give the same nodes however the text arrives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pipeline/engine_context.h"
#include "pipeline/rings.h"
#include "pipeline/text_rules.h"
#include "support/stub_language.h"

namespace vlmr::test {
namespace {

namespace ops = text_rule_ops;

constexpr uint8_t JUMP = 0x80;

// A context whose stage-1 machine runs the given handler tables and program.
class SharedRules : public ::testing::Test {
 protected:
  void Load(std::vector<uint8_t> code, const RuleOp* conds, uint32_t condCount, const RuleOp* acts,
            uint32_t actCount) {
    code_ = std::move(code);
    program_ = TextRuleProgram{code_.data(), static_cast<uint32_t>(code_.size()), "", 1, nullptr, nullptr,
                               nullptr, 0};
    ops_ = TextRuleOps{&program_, conds, condCount, acts, actCount, nullptr, false};
    module_ = StubLanguage();
    module_.textRules = &ops_;
    ctx_ = std::make_unique<EngineContext>(module_);
    SetEngineDefaults(*ctx_);
  }
  EngineContext& ctx() { return *ctx_; }
  StageCursor& Stage1() { return ctx_->Cursor(STAGE_1); }
  SegmentNode* Append(uint8_t symbol, NodeKind kind = NodeKind::RawChar) {
    return AppendInputNode(*ctx_, kind, symbol);
  }

  std::vector<uint8_t> code_;
  TextRuleProgram program_{};
  TextRuleOps ops_{};
  LanguageModule module_{};
  std::unique_ptr<EngineContext> ctx_;
};

TEST(TextRuleClasses, CharClassTable) {
  const struct {
    int cls;
    uint8_t symbol;
    bool expected;
  } cases[] = {
      {4, 'a', true},  {4, 'Z', true},  {4, '\'', true}, {4, '1', false}, {4, ' ', false},
      {5, '0', true},  {5, '9', true},  {5, 'a', false}, {6, 'z', true},  {6, 'A', false},
      {7, 'A', true},  {7, 'a', false}, {14, 31, true},  {14, 32, false}, {14, 27, true},
      {19, '.', true}, {19, ',', false}, {0, 'a', false}, {8, 'a', false}, {20, '.', false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TestCharClass(c.cls, c.symbol), c.expected) << "class " << c.cls << " symbol " << int(c.symbol);
  }
}

TEST(TextRuleClasses, PassThroughCommands) {
  for (uint8_t letter : {'C', 'F', 'I', 'N', 'x'}) EXPECT_FALSE(IsPassThroughCommand(letter)) << letter;
  for (uint8_t letter : {'A', 'D', 'P', 'V', 'a', 'f', 'i', 'l', 'p', 'r', 's', 't', 'v', 'c', 'g', 'X', 'n'}) {
    EXPECT_TRUE(IsPassThroughCommand(letter)) << letter;
  }
}

// Look-ahead cases: the nodes after the current one ('!' + letter: a Command node of that letter).
struct LookCase {
  const char* name;
  std::string after;
  uint8_t cls;
  RuleResult expected;
};

class LookAhead : public SharedRules, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAhead, DecidesOnTheFirstNodeThatIsNotABlank) {
  static const RuleOp kNone[] = {{0, ops::CondAlways}};
  Load({0, 0x00}, kNone, 1, kNone, 1);
  const LookCase& lc = GetParam();
  SegmentNode* current = Append('a');
  for (size_t k = 0; k < lc.after.size(); ++k) {
    if (lc.after[k] == '!') {
      Append(static_cast<uint8_t>(lc.after[++k]), NodeKind::Command);
    } else {
      Append(static_cast<uint8_t>(lc.after[k]));
    }
  }
  Stage1().firstMasked = current;
  const uint8_t operand = lc.cls;
  EXPECT_EQ(ops::CondLookAhead(ctx(), &operand), lc.expected);
  EXPECT_EQ(Stage1().firstMasked, current);  // the current node does not move
}

const LookCase kLookCases[] = {
    {"NextNodeOfTheClass", "1", 5, RuleResult::True},
    {"NextNodeOfAnotherClass", "b1", 5, RuleResult::False},
    {"BlanksAndTildesArePassed", " ~ 1", 5, RuleResult::True},
    {"OnlyBlanksUpToTheSpanEndWait", "  ", 5, RuleResult::Wait},
    {"NothingAfterTheCurrentNodeWaits", "", 5, RuleResult::Wait},
    {"PassThroughCommandIsPassedOver", " !a1", 5, RuleResult::True},
    {"ContinueCommandCountsAsALetter", "!C1", 4, RuleResult::True},
    {"EndCommandIsNotADigit", " !x1", 5, RuleResult::False},
    {"NineteenBlanksThenTheDecidingNode", std::string(19, ' ') + "1", 5, RuleResult::True},
    {"TwentyBlanksGiveFalse", std::string(20, ' ') + "1", 5, RuleResult::False},
};

INSTANTIATE_TEST_SUITE_P(Cases, LookAhead, ::testing::ValuesIn(kLookCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SharedRules, InsertedSymbolsGoBeforeTheWordStartOrAtTheEnd) {
  static const RuleOp kNone[] = {{0, ops::CondAlways}};
  Load({0, 0x00}, kNone, 1, kNone, 1);
  StageCursor& cur = Stage1();
  // No word start and an empty span: the node is the span's first and last.
  SegmentNode* p = InsertRuleSymbol(ctx(), 'p', NodeKind::Phonetic);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Kind(), NodeKind::Phonetic);
  EXPECT_EQ(cur.first, p);
  EXPECT_EQ(cur.last, p);
  SegmentNode* x = Append('x');
  SegmentNode* y = Append('y');
  ctx().pool.current = &cur;
  cur.scan = y;
  SegmentNode* l = InsertRuleSymbol(ctx(), 'L', NodeKind::Letter);
  EXPECT_EQ(l->prev, x);
  EXPECT_EQ(l->next, y);
  EXPECT_EQ(l->Kind(), NodeKind::Letter);
  cur.scan = nullptr;
  SegmentNode* e = InsertRuleSymbol(ctx(), 'e', NodeKind::Letter);
  EXPECT_EQ(e->prev, y);
  EXPECT_EQ(cur.last, e);
  EXPECT_EQ(cur.first, p);
  ctx().pool.current = nullptr;
}

// Jumps from either branch: sym 'a' ? jump T1 : jump T2; T1 sets v0, T2 sets v1; the rule between
// the jumps and their targets (setting v2) never runs.
class Jumps : public SharedRules, public ::testing::WithParamInterface<std::tuple<uint8_t, int, int>> {};

TEST_P(Jumps, EndTheBranchAndReadAConditionAtTheTarget) {
  static const RuleOp kConds[] = {{0, ops::CondAlways}, {1, ops::CondSymbol}, {0, ops::CondAdvance}};
  static const RuleOp kActs[] = {{2, ops::ActSetVar}};
  constexpr uint8_t ALWAYS = 0, SYM = 1, ADVANCE = 2, SET = 0;
  constexpr uint8_t T1 = 12, T2 = 19, WAIT = 26;
  Load({SYM, 'a', 0x22, JUMP, T1, JUMP, T2,          // 0
        ALWAYS, 0x30, SET, 2, 1,                     // 7: never reached
        ALWAYS, 0x50, SET, 0, 1, JUMP, WAIT,         // 12: T1
        ALWAYS, 0x50, SET, 1, 1, JUMP, WAIT,         // 19: T2
        ADVANCE, 0x20, JUMP, WAIT},                  // 26: waits for the next node
       kConds, 3, kActs, 1);
  Append(std::get<0>(GetParam()));
  EXPECT_FALSE(RunTextRuleMachine(ctx(), ops_));
  const TextRuleMachine& m = TextRuleState(ctx());
  EXPECT_EQ(m.variables[0], std::get<1>(GetParam()));
  EXPECT_EQ(m.variables[1], std::get<2>(GetParam()));
  EXPECT_EQ(m.variables[2], 0);
  EXPECT_EQ(m.position, WAIT);
}

INSTANTIATE_TEST_SUITE_P(Cases, Jumps,
                         ::testing::Values(std::make_tuple(uint8_t('a'), 1, 0), std::make_tuple(uint8_t('b'), 0, 1)));

// A copying program: letters become Letter nodes, commands are carried out and passed on, any
// other character is dropped and ends a word (yield). Each handler waits while its node is the
// span's last, so the outcome must not depend on how the text arrives.
RuleResult WaitAtLast(EngineContext& ctx, SegmentNode*& c) {
  StageCursor& cur = TextRuleCursor(ctx);
  c = cur.firstMasked;
  return c == nullptr || c == cur.last ? RuleResult::Wait : RuleResult::True;
}

void MoveWordStart(EngineContext& ctx, SegmentNode* to) {
  StageCursor& cur = TextRuleCursor(ctx);
  cur.scan = to;
  cur.firstMasked = to;
  cur.work1 = to;
}

RuleResult ActCopy(EngineContext& ctx, const uint8_t*) {
  SegmentNode* c;
  if (WaitAtLast(ctx, c) == RuleResult::Wait) return RuleResult::Wait;
  InsertRuleSymbol(ctx, c->symbol, NodeKind::Letter);
  SegmentNode* next = c->next;
  FreeNode(ctx, c, NODE_AFTER);
  MoveWordStart(ctx, next);
  return RuleResult::True;
}

RuleResult ActDrop(EngineContext& ctx, const uint8_t*) {
  SegmentNode* c;
  if (WaitAtLast(ctx, c) == RuleResult::Wait) return RuleResult::Wait;
  SegmentNode* next = c->next;
  FreeNode(ctx, c, NODE_AFTER);
  MoveWordStart(ctx, next);
  return RuleResult::True;
}

RuleResult ActSkip(EngineContext& ctx, const uint8_t*) {
  SegmentNode* c;
  if (WaitAtLast(ctx, c) == RuleResult::Wait) return RuleResult::Wait;
  MoveWordStart(ctx, c->next);
  return RuleResult::True;
}

enum class Arrival { Whole, ByteByByte, StageZeroFirst };

class CopyProgram : public SharedRules, public ::testing::WithParamInterface<Arrival> {
 protected:
  void SetUp() override {
    static const RuleOp kConds[] = {{0, ops::CondAlways}, {0, ops::CondCommand}, {0, ops::CondLetter}};
    static const RuleOp kActs[] = {
        {0, ActCopy}, {0, ActDrop}, {0, ActSkip}, {0, ops::ActApplyCommand}, {0, ops::ActYield}};
    constexpr uint8_t ALWAYS = 0, CMD = 1, LETTER = 2;
    constexpr uint8_t COPY = 0, DROP = 1, SKIP = 2, APPLY = 3, YIELD = 4;
    Load({CMD, 0x40, APPLY, SKIP, JUMP, 0,      // 0: a command is carried out and passed over
          LETTER, 0x30, COPY, JUMP, 0,          // 6: a letter is copied
          ALWAYS, 0x40, DROP, YIELD, JUMP, 0},  // 11: anything else ends the word
         kConds, 3, kActs, 5);
  }

  // Stage 0 and stage 1 in turn until neither has anything to do.
  void Pump() {
    for (int k = 0; k < 10000; ++k) {
      const bool appended = ReadInputSymbols(ctx());
      const bool handed = RunTextRuleMachine(ctx(), ops_);
      if (!appended && !handed) return;
    }
    ADD_FAILURE() << "the stages never came to rest";
  }

  std::string Run(const std::string& text) {
    const std::string all = text + "\x1b[0i\x1b[C  ";
    switch (GetParam()) {
      case Arrival::Whole:
        for (char c : all) PutParseChar(ctx(), static_cast<uint8_t>(c));
        Pump();
        break;
      case Arrival::ByteByByte:
        for (char c : all) {
          PutParseChar(ctx(), static_cast<uint8_t>(c));
          Pump();
        }
        break;
      case Arrival::StageZeroFirst:
        for (char c : all) PutParseChar(ctx(), static_cast<uint8_t>(c));
        while (ReadInputSymbols(ctx())) {
        }
        Pump();
        break;
    }
    // What stage 2 received: L letter, P phoneme, C command (with its value).
    std::string out;
    const StageCursor& s2 = ctx().Cursor(STAGE_2);
    for (SegmentNode* n = s2.first; n != nullptr; n = n == s2.last ? nullptr : n->next) {
      switch (n->Kind()) {
        case NodeKind::Letter: out += std::string("L") + char(n->symbol); break;
        case NodeKind::Phonetic: out += std::string("P") + char(n->symbol); break;
        case NodeKind::Command: out += std::string("C") + char(n->symbol) + std::to_string(n->value); break;
        default: out += "?"; break;
      }
      out += ' ';
    }
    return out;
  }
};

TEST_P(CopyProgram, SameNodesHoweverTheTextArrives) {
  // The end codes: bookmark 0, then C, which stage 1 precedes with a phrase end `]`.
  EXPECT_EQ(Run("ab c\x1b[5id 7"), "La Lb Lc Ci5 Ld Ci0 P] CC0 ");
  EXPECT_EQ(ctx().pool.current, nullptr);
  EXPECT_EQ(CheckNodePool(ctx()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, CopyProgram,
                         ::testing::Values(Arrival::Whole, Arrival::ByteByByte, Arrival::StageZeroFirst));

}  // namespace
}  // namespace vlmr::test

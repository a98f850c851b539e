// The shared word-stage driver (hand-over rules, malformed words), the navigation helpers and the
// explicit-prosody overrides.
#include "pipeline/word_stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pipeline/engine_context.h"
#include "pipeline/errors.h"
#include "support/stub_language.h"

namespace vlmr {
namespace {

// A word language for the driver: a word is a Letter `&` and the Letter nodes after it up to
// the next `&`; a Letter word that does not start with `&`, or holds an `X`, is malformed. Anything else (a
// Phonetic node, a command) is a word of its own.
std::vector<std::string> g_finished;

bool TestPhonetiseWord(EngineContext& ctx) {
  StageCursor& cur = ctx.Cursor(STAGE_2);
  WordStageShared& w = SharedWordStage(ctx);
  SegmentNode* n = cur.firstMasked;
  if (n == nullptr) return false;
  w.curBoundary = n;
  w.curLast = n;
  if (n->Kind() != NodeKind::Letter) return true;
  if (n->symbol != '&') return false;
  for (SegmentNode* x = NextNode(ctx, n); x != nullptr && x->Kind() == NodeKind::Letter && x->symbol != '&';
       x = NextNode(ctx, x)) {
    if (x->symbol == 'X') return false;  // a letter the language cannot read
    w.curLast = x;
  }
  return true;
}

SegmentNode* TestFinishWord(EngineContext& ctx) {
  WordStageShared& w = SharedWordStage(ctx);
  std::string word;
  for (SegmentNode* x = w.prevBoundary;; x = x->next) {
    word += static_cast<char>(x->symbol);
    if (x == w.prevLast) break;
  }
  g_finished.push_back(word);
  return w.prevLast->next;
}

// Break punctuation for the driver: plane 1 bit 0x40 on `.`.
uint8_t g_features[2 * 128];

LanguageModule MakeWordLanguage(const WordStageOps* ops) {
  LanguageModule lang = test::StubLanguage();
  g_features[128 + '.'] = 0x40;
  lang.PhoneticFeatureTable = g_features;
  lang.phoneticFeaturePlanes = 2;
  lang.wordStage = ops;
  return lang;
}

constexpr WordStageOps kFrenchOps = {TestPhonetiseWord, TestFinishWord, 255, 25, 100, false, false};
constexpr WordStageOps kSpanishOps = {TestPhonetiseWord, TestFinishWord, 50, 25, 100, true, false};
constexpr WordStageOps kGermanOps = {TestPhonetiseWord, TestFinishWord, 100, 50, 200, false, true};

class WordStageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_finished.clear();
    lang_ = MakeWordLanguage(&kFrenchOps);
    ctx_ = std::make_unique<EngineContext>(lang_);
    SetEngineDefaults(*ctx_);
    ctx().Cursor(STAGE_2).kindMask = STAGE2_KIND_MASK;
    ctx().Cursor(STAGE_3).kindMask = STAGE3_KIND_MASK;
  }
  EngineContext& ctx() { return *ctx_; }

  // Appends nodes to the stage-2 span: letters for "&ab", Command nodes for "C:x" entries.
  void AddLetters(const std::string& text) {
    for (char c : text) Add(NodeKind::Letter, static_cast<uint8_t>(c));
  }
  SegmentNode* Add(NodeKind kind, uint8_t symbol) {
    SegmentNode* n = AppendInputNode(ctx(), kind, symbol);
    // Move what stage 1 holds into stage 2, as a stage-1 step would hand it on.
    StageCursor& s1 = ctx().Cursor(STAGE_1);
    StageCursor& s2 = ctx().Cursor(STAGE_2);
    if (s2.first == nullptr) {
      s2.first = s1.first;
      s2.boundary = s1.first;
      s2.scan = s1.first;
    }
    if (s2.firstMasked == nullptr) s2.firstMasked = s1.first;
    s2.last = n;
    s1.first = s1.boundary = s1.scan = s1.firstMasked = s1.last = nullptr;
    return n;
  }
  // Symbols handed on to stage 3 so far.
  std::string Stage3() {
    std::string out;
    StageCursor& s3 = ctx().Cursor(STAGE_3);
    if (s3.first == nullptr) return out;
    for (SegmentNode* x = s3.first;; x = x->next) {
      out += static_cast<char>(x->symbol);
      if (x == s3.last) break;
    }
    return out;
  }
  void RunAll() {
    for (int i = 0; i < 100 && RunWordStage(ctx()); ++i) {
    }
  }

  LanguageModule lang_{};
  std::unique_ptr<EngineContext> ctx_;
};

TEST_F(WordStageTest, FirstWordGoesOnOnlyOnceTheSecondIsPhonetised) {
  AddLetters("&ab");
  EXPECT_FALSE(RunWordStage(ctx()));
  EXPECT_EQ(Stage3(), "");
  AddLetters("&cd");
  EXPECT_TRUE(RunWordStage(ctx()));
  EXPECT_EQ(Stage3(), "&ab");
  EXPECT_EQ(g_finished, std::vector<std::string>{"&ab"});
  // The second word stays until something follows it.
  EXPECT_FALSE(RunWordStage(ctx()));
  EXPECT_EQ(Stage3(), "&ab");
}

struct ReleaseCase {
  const char* name;
  int commands;     // non-word Command nodes after the last word
  bool endCommand;  // then a `C` command
  bool released;
};

class WordReleaseTest : public WordStageTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(WordReleaseTest, LastWordIsReleasedByTwelveNodesOrAnEndCommand) {
  const ReleaseCase& c = GetParam();
  AddLetters("&ab&cd");
  for (int i = 0; i < c.commands; ++i) Add(NodeKind::Command, 'P');
  if (c.endCommand) Add(NodeKind::Command, 'C');
  RunAll();
  const std::string out = Stage3();
  EXPECT_EQ(out.find("&cd") != std::string::npos, c.released) << out;
}

INSTANTIATE_TEST_SUITE_P(Cases, WordReleaseTest,
                         ::testing::Values(ReleaseCase{"Nothing", 0, false, false},
                                           ReleaseCase{"ElevenNodes", 11, false, false},
                                           ReleaseCase{"TwelveNodes", 12, false, true},
                                           ReleaseCase{"EndCommand", 0, true, true},
                                           ReleaseCase{"NodesThenEnd", 3, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WordStageTest, MalformedWordIsDroppedAndTheNextWordComesThrough) {
  AddLetters("&ab");
  AddLetters("&xXy");  // a word the language refuses
  AddLetters("&cd");
  Add(NodeKind::Command, 'C');
  RunAll();
  EXPECT_EQ(Stage3(), "&ab&cdC");
  EXPECT_EQ(g_finished, (std::vector<std::string>{"&ab", "&cd"}));
  EXPECT_EQ(CheckNodePool(ctx()), nullptr);
}

TEST_F(WordStageTest, MalformedFirstWordDoesNotStallTheStage) {
  AddLetters("zz&cd");
  Add(NodeKind::Command, 'C');
  RunAll();
  EXPECT_EQ(Stage3(), "&cdC");
  EXPECT_EQ(CheckNodePool(ctx()), nullptr);
}

TEST_F(WordStageTest, BreakPunctuationInHandGoesOnAtOnce) {
  AddLetters("&ab");
  Add(NodeKind::Phonetic, '.');
  RunAll();
  EXPECT_EQ(Stage3(), "&ab.");
  // The window no longer points at the handed-on nodes: the next word starts afresh.
  AddLetters("&cd&ef");
  RunAll();
  EXPECT_EQ(Stage3(), "&ab.&cd");
  EXPECT_EQ(CheckNodePool(ctx()), nullptr);
}

TEST_F(WordStageTest, NavigationSkipsTheRightKinds) {
  SegmentNode* a = Add(NodeKind::Phonetic, 'a');
  Add(NodeKind::Segment, 's');
  Add(NodeKind::Letter, 'l');
  SegmentNode* b = Add(NodeKind::Phonetic, 'b');
  ctx().pool.current = &ctx().Cursor(STAGE_2);
  EXPECT_EQ(FindNextPhonetic(ctx(), a), b);
  EXPECT_EQ(FindPrevPhonetic(ctx(), b)->symbol, 's');
  EXPECT_EQ(FindPrevPhonetic(ctx(), a), nullptr);
  EXPECT_EQ(FindNextPhonetic(ctx(), b), nullptr);
  EXPECT_EQ(FindPrevPhonetic(ctx(), nullptr), nullptr);
  ctx().pool.current = nullptr;
}

// Explicit prosody: what stage 1 left in the node, what stage 3 computed, what remains.
struct OverrideCase {
  const char* name;
  const WordStageOps* ops;
  uint8_t symbol;
  bool relative;
  uint32_t value;   // as stage 1 left it
  uint8_t second;
  uint32_t computedValue;  // as stage 3 computed it
  uint8_t computedSecond;
  uint32_t expectValue;
  uint8_t expectSecond;
};

class OverrideTest : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(OverrideTest, ClampsPerBuild) {
  const OverrideCase& c = GetParam();
  LanguageModule lang = MakeWordLanguage(c.ops);
  auto ctx = std::make_unique<EngineContext>(lang);
  SetEngineDefaults(*ctx);
  SegmentNode* n = AppendInputNode(*ctx, NodeKind::Phonetic, c.symbol);
  n->value = c.value;
  n->second = c.second;
  if (c.relative) n->flags |= NODE_MARK_80;
  ctx->Cursor(STAGE_3).scan = n;
  ApplyProsodyOverrides(*ctx, OVERRIDE_CAPTURE);
  n->value = c.computedValue;
  n->second = c.computedSecond;
  ApplyProsodyOverrides(*ctx, OVERRIDE_APPLY);
  EXPECT_EQ(n->value, c.expectValue);
  EXPECT_EQ(n->second, c.expectSecond);
}

INSTANTIATE_TEST_SUITE_P(
    Builds, OverrideTest,
    ::testing::Values(
        OverrideCase{"FrenchRelativeShorterHeldAt2", &kFrenchOps, 'A', true, 0xF6, 0, 8, 40, 2, 40},
        OverrideCase{"FrenchRelativeLongerHeldAt60", &kFrenchOps, 'A', true, 70, 0, 5, 40, 60, 40},
        OverrideCase{"FrenchRelativeF0HeldAt100", &kFrenchOps, 'A', true, 0, 50, 9, 70, 9, 100},
        OverrideCase{"FrenchRelativeF0HeldAt25", &kFrenchOps, 'A', true, 0, 0xCE, 9, 60, 9, 25},
        OverrideCase{"FrenchAbsoluteF0OneMeansNone", &kFrenchOps, 'A', false, 0, 1, 9, 60, 9, 0},
        OverrideCase{"FrenchAbsolute", &kFrenchOps, 'A', false, 20, 60, 9, 45, 20, 60},
        OverrideCase{"FrenchPauseHeldAt255", &kFrenchOps, ' ', false, 300, 0, 30, 40, 255, 40},
        OverrideCase{"SpanishPauseHeldAt50", &kSpanishOps, ' ', false, 300, 0, 30, 40, 50, 40},
        OverrideCase{"SpanishPauseWithoutF0Gets50", &kSpanishOps, ' ', false, 20, 0, 30, 0, 20, 50},
        OverrideCase{"GermanPauseHeldAt100", &kGermanOps, ' ', false, 300, 0, 30, 40, 100, 40},
        OverrideCase{"GermanRelativeF0HeldAt200", &kGermanOps, 'A', true, 0, 100, 9, 120, 9, 200},
        OverrideCase{"GermanRelativeF0HeldAt50", &kGermanOps, 'A', true, 0, 0xCE, 9, 60, 9, 50},
        OverrideCase{"NoOverrideLeavesStage3Values", &kFrenchOps, 'A', false, 0, 0, 9, 45, 9, 45}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverrideApply, OnlyOnTheCapturedNode) {
  LanguageModule lang = MakeWordLanguage(&kFrenchOps);
  auto ctx = std::make_unique<EngineContext>(lang);
  SetEngineDefaults(*ctx);
  SegmentNode* a = AppendInputNode(*ctx, NodeKind::Phonetic, 'A');
  SegmentNode* b = AppendInputNode(*ctx, NodeKind::Phonetic, 'B');
  a->value = 20;
  ctx->Cursor(STAGE_3).scan = a;
  ApplyProsodyOverrides(*ctx, OVERRIDE_CAPTURE);
  b->value = 7;
  ctx->Cursor(STAGE_3).scan = b;
  ApplyProsodyOverrides(*ctx, OVERRIDE_APPLY);
  EXPECT_EQ(b->value, 7u);
  // The same node with another symbol is not the captured one either.
  a->symbol = 'E';
  a->value = 7;
  ctx->Cursor(STAGE_3).scan = a;
  ApplyProsodyOverrides(*ctx, OVERRIDE_APPLY);
  EXPECT_EQ(a->value, 7u);
}

}  // namespace
}  // namespace vlmr

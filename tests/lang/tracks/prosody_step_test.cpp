// The shared stage-3 pieces of the frame-track languages: the feature test of a node, the scan
// along the phonetic nodes, and the segment step with the language's hooks.
#include "lang/tracks/prosody_step.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/engine_context.h"
#include "pipeline/word_stage.h"

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

constexpr int32_t kVowel = 0x0001;
constexpr int32_t kBoundary = 0x0008;
constexpr int32_t kPhoneme = 0x0080;
constexpr int32_t kPunctuation = 0x0140;
constexpr int32_t kMorpheme = 0x0180;

struct Features {
  uint8_t planes[2 * 128];
};

constexpr Features MakeFeatures() {
  Features f{};
  for (const char* p = "AEIOUa"; *p; ++p) f.planes[static_cast<uint8_t>(*p)] |= kVowel;
  for (const char* p = "&%"; *p; ++p) f.planes[static_cast<uint8_t>(*p)] |= kBoundary;
  for (int c = 'A'; c <= 'Z'; ++c) f.planes[c] |= kPhoneme;
  for (const char* p = "a "; *p; ++p) f.planes[static_cast<uint8_t>(*p)] |= kPhoneme;
  for (const char* p = ".,?!"; *p; ++p) f.planes[128 + static_cast<uint8_t>(*p)] |= 0x40;
  f.planes[128 + '['] |= 0x80;
  return f;
}

constexpr Features kFeatures = MakeFeatures();

// Hooks that record what they were called on; the neighbour search steps over `[`.
std::string g_calls;

void RecordContext(EngineContext& ctx) { g_calls += 'c'; g_calls += static_cast<char>(ctx.Cursor(vlmr::STAGE_3).scan->symbol); }
void RecordSegment(EngineContext& ctx) {
  g_calls += 's';
  SegmentNode* n = ctx.Cursor(vlmr::STAGE_3).scan;
  n->value = 7;  // the language's own duration
}
void RecordPause(EngineContext&) { g_calls += 'p'; }
SegmentNode* NextSkippingMorphemes(EngineContext& ctx, SegmentNode* node) {
  SegmentNode* n = vlmr::FindNextPhonetic(ctx, node);
  while (n != nullptr && n->symbol == '[') n = vlmr::FindNextPhonetic(ctx, n);
  return n;
}
SegmentNode* PrevSkippingMorphemes(EngineContext& ctx, SegmentNode* node) {
  SegmentNode* n = vlmr::FindPrevPhonetic(ctx, node);
  while (n != nullptr && n->symbol == '[') n = vlmr::FindPrevPhonetic(ctx, n);
  return n;
}

const tracks::ProsodyHooks kHooks = {RecordContext, RecordSegment, RecordPause, NextSkippingMorphemes,
                                     PrevSkippingMorphemes, static_cast<tracks::FeatureCode>(kPhoneme),
                                     static_cast<tracks::FeatureCode>(kPunctuation)};

tracks::TrackLanguage Describe(const tracks::ProsodyHooks* hooks) {
  tracks::TrackLanguage d{};
  d.prosody = hooks;
  return d;
}
const tracks::TrackLanguage kWithHooks = Describe(&kHooks);
const tracks::TrackLanguage kWithoutHooks = Describe(nullptr);

vlmr::LanguageModule MakeModule(const tracks::TrackLanguage* description) {
  vlmr::LanguageModule m{};
  m.PhoneticFeatureTable = kFeatures.planes;
  m.phoneticFeaturePlanes = 2;
  m.frameTracks = description;
  return m;
}
const vlmr::LanguageModule kModule = MakeModule(&kWithHooks);
const vlmr::LanguageModule kModuleWithoutHooks = MakeModule(&kWithoutHooks);

class ProsodyStep : public ::testing::Test {
 protected:
  void Make(const vlmr::LanguageModule& m) {
    ctx_ = std::make_unique<EngineContext>(m);
    vlmr::ResetNodePool(*ctx_);
    g_calls.clear();
  }
  void SetUp() override { Make(kModule); }

  // Phonetic nodes in stage 3's span; ' after a symbol gives it stress 2, " stress 3.
  std::vector<SegmentNode*> Feed(const std::string& symbols) {
    std::vector<SegmentNode*> nodes;
    for (char ch : symbols) {
      if ((ch == '\'' || ch == '"') && !nodes.empty()) {
        nodes.back()->SetStress(ch == '"' ? 3 : 2);
        continue;
      }
      nodes.push_back(vlmr::AppendInputNode(*ctx_, NodeKind::Phonetic, static_cast<uint8_t>(ch)));
    }
    vlmr::StageCursor& c1 = ctx_->Cursor(vlmr::STAGE_1);
    vlmr::StageCursor& c3 = ctx_->Cursor(vlmr::STAGE_3);
    c3 = c1;
    c3.kindMask = vlmr::STAGE3_KIND_MASK;
    c1.first = c1.boundary = c1.scan = c1.firstMasked = c1.last = nullptr;
    ctx_->pool.current = &c3;
    return nodes;
  }
  void At(SegmentNode* n) { ctx_->Cursor(vlmr::STAGE_3).scan = n; }

  std::unique_ptr<EngineContext> ctx_;
};

// ---------------------------------------------------------------------------------------------

struct FeatureCase {
  char symbol;
  int32_t code;
  int32_t invert;
  bool expected;
};

class HasFeatureCases : public ProsodyStep, public ::testing::WithParamInterface<FeatureCase> {};

TEST_P(HasFeatureCases, TestsThePlaneAndMask) {
  const FeatureCase& c = GetParam();
  std::vector<SegmentNode*> n = Feed(std::string(1, c.symbol));
  EXPECT_EQ(tracks::HasFeature(*ctx_, n[0], c.code, c.invert), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, HasFeatureCases,
    ::testing::Values(FeatureCase{'A', kVowel, 0, true}, FeatureCase{'B', kVowel, 0, false},
                      FeatureCase{'.', kPunctuation, 0, true}, FeatureCase{'A', kPunctuation, 0, false},
                      // A negative code: the feature is absent.
                      FeatureCase{'B', -kVowel, 0, true}, FeatureCase{'A', -kVowel, 0, false},
                      // A negative invert turns the answer round; a positive one does not.
                      FeatureCase{'A', kVowel, -1, false}, FeatureCase{'A', kVowel, 1, true},
                      FeatureCase{'A', -kVowel, -1, true},
                      // A plane the language lacks, and codes beyond 16 bits, name no feature.
                      FeatureCase{'A', 0x0501, 0, false}, FeatureCase{'A', 0x10001, 0, false},
                      FeatureCase{'A', INT32_MIN, 0, true}));

TEST_F(ProsodyStep, NullNodeHasNoFeature) {
  EXPECT_FALSE(tracks::HasFeature(*ctx_, nullptr, kVowel, 0));
  EXPECT_FALSE(tracks::HasFeature(*ctx_, nullptr, -kVowel, 0));
  EXPECT_FALSE(tracks::HasFeature(*ctx_, nullptr, kVowel, -1));
}

// ---------------------------------------------------------------------------------------------

struct ScanCase {
  const char* text;
  int at;  // index of the current node
  int32_t direction, n, want, pass, mode;
  bool expected;
};

class ScanCases : public ProsodyStep, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanCases, FindsWantBeforePassFails) {
  const ScanCase& c = GetParam();
  std::vector<SegmentNode*> nodes = Feed(c.text);
  At(nodes[c.at]);
  EXPECT_EQ(tracks::ScanForFeature(*ctx_, c.direction, c.n, c.want, c.pass, c.mode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, ScanCases,
    ::testing::Values(
        // A boundary ahead before any vowel: "BAT&" from A.
        ScanCase{"BAT&BA", 1, 1, 10, kBoundary, -kVowel, 0, true},
        // A vowel comes first.
        ScanCase{"BATA&", 1, 1, 10, kBoundary, -kVowel, 0, false},
        // Too far: one node reaches only the T, two reach the boundary.
        ScanCase{"BAT&", 1, 1, 1, kBoundary, -kVowel, 0, false},
        ScanCase{"BAT&", 1, 1, 2, kBoundary, -kVowel, 0, true},
        // Backward: the word's start before any vowel.
        ScanCase{"&BTA", 3, -1, 4, kBoundary, -kVowel, 0, true},
        ScanCase{"&ABA", 3, -1, 4, kBoundary, -kVowel, 0, false},
        // The language's search steps over `[` (the core's would see it).
        ScanCase{"A[&", 0, 1, 1, kBoundary, -kVowel, 0, true},
        // The span's end ends the walk.
        ScanCase{"BAT", 1, 1, 10, kBoundary, -kVowel, 0, false},
        // Mode 1: want is a stress level; 3 only stress 3, 2 also 2, negative the opposite.
        ScanCase{"BA'TA\"", 0, 1, 10, 3, kPhoneme, 1, true},
        ScanCase{"BA'TA", 0, 1, 10, 3, kPhoneme, 1, false},
        ScanCase{"BA'TA", 0, 1, 10, 2, kPhoneme, 1, true},
        ScanCase{"BA'", 0, 1, 10, -2, kPhoneme, 1, false},
        ScanCase{"BA'T", 0, 1, 10, -2, kPhoneme, 1, true},
        // Mode 2: pass is a stress level: walk over unstressed nodes (-2) to a boundary.
        ScanCase{"BAT&", 0, 1, 10, kBoundary, -2, 2, true},
        ScanCase{"BA'T&", 0, 1, 10, kBoundary, -2, 2, false}));

TEST_F(ProsodyStep, ScanWithoutHooksUsesThePlainSearch) {
  Make(kModuleWithoutHooks);
  std::vector<SegmentNode*> nodes = Feed("A[&");
  At(nodes[0]);
  EXPECT_FALSE(tracks::ScanForFeature(*ctx_, 1, 1, kBoundary, -kVowel, 0));
  EXPECT_TRUE(tracks::ScanForFeature(*ctx_, 1, 2, kBoundary, -kVowel, 0));
}

TEST_F(ProsodyStep, ScanFromNoCurrentNode) {
  Feed("BA");
  At(nullptr);
  EXPECT_FALSE(tracks::ScanForFeature(*ctx_, 1, 10, kVowel, kPhoneme, 0));
}

// ---------------------------------------------------------------------------------------------

TEST_F(ProsodyStep, PhonemeBecomesASegmentAfterTheHooks) {
  std::vector<SegmentNode*> nodes = Feed("BA");
  At(nodes[0]);
  tracks::ProsodyForNode(*ctx_);
  EXPECT_EQ(g_calls, "cBs");
  EXPECT_EQ(nodes[0]->Kind(), NodeKind::Segment);
  EXPECT_EQ(nodes[0]->value, 7u);
}

struct ExplicitCase {
  uint32_t value;
  uint32_t flags;
  uint32_t frames;
};

class ExplicitDuration : public ProsodyStep, public ::testing::WithParamInterface<ExplicitCase> {};

TEST_P(ExplicitDuration, ReplacesTheLanguagesOwn) {
  std::vector<SegmentNode*> nodes = Feed("BA");
  nodes[1]->value = GetParam().value;  // written in the text
  nodes[1]->flags |= GetParam().flags;
  At(nodes[1]);
  tracks::ProsodyForNode(*ctx_);
  EXPECT_EQ(nodes[1]->Kind(), NodeKind::Segment);
  EXPECT_EQ(nodes[1]->value, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ExplicitDuration,
    ::testing::Values(ExplicitCase{0, 0, 7}, ExplicitCase{12, 0, 12},
                      // 128 and more: the written length, not a negative one.
                      ExplicitCase{200, 0, 200}, ExplicitCase{302, 0, 302},
                      // Relative: added to the language's 7 frames, held to 2-60.
                      ExplicitCase{static_cast<uint32_t>(-6), vlmr::NODE_MARK_80, 2},
                      ExplicitCase{10, vlmr::NODE_MARK_80, 17}, ExplicitCase{90, vlmr::NODE_MARK_80, 60}));

TEST_F(ProsodyStep, PunctuationGetsItsPausesAndStaysPhonetic) {
  std::vector<SegmentNode*> nodes = Feed("BA.&");
  At(nodes[2]);
  tracks::ProsodyForNode(*ctx_);
  EXPECT_EQ(g_calls, "c.sp");
  EXPECT_EQ(nodes[2]->Kind(), NodeKind::Phonetic);
  g_calls.clear();
  At(nodes[3]);
  tracks::ProsodyForNode(*ctx_);
  EXPECT_EQ(g_calls, "c&s");
  EXPECT_EQ(nodes[3]->Kind(), NodeKind::Phonetic);
}

TEST_F(ProsodyStep, WithoutHooksOrCurrentNodeNothingBreaks) {
  Make(kModuleWithoutHooks);
  std::vector<SegmentNode*> nodes = Feed("B.");
  At(nullptr);
  tracks::ProsodyForNode(*ctx_);
  At(nodes[1]);
  tracks::ProsodyForNode(*ctx_);
  At(nodes[0]);
  tracks::ProsodyForNode(*ctx_);
  // No phoneme feature named: nothing becomes a Segment.
  EXPECT_EQ(nodes[0]->Kind(), NodeKind::Phonetic);
  EXPECT_EQ(g_calls, "");
}

}  // namespace

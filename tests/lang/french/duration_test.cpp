// The French duration model: tables, syllabification and segment lengths.
#include "lang/french/duration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/french/prosody.h"
#include "lang/french/stage4.h"
#include "pipeline/engine_context.h"
#include "pipeline/language_module.h"

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

const vlmr::LanguageModule kModule{};

class Duration : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<EngineContext>(kModule);
    ctx_->pitchHz = 85;
    ctx_->rateLevel = 14;
    vlmr::ResetNodePool(*ctx_);
    fr::ResetFrameRings(*ctx_);
    fr::ResetProsodyStage(*ctx_);
    fr::Stage4Of(*ctx_).CommittedTotal = 1000;  // no early stop
  }
  fr::ProsodyState& state() { return fr::GetProsodyState(*ctx_); }

  // Runs `symbols` through stage 3 (word boundaries of class `wordClass`) and returns the nodes.
  std::vector<SegmentNode*> Time(const std::string& symbols, int rate = 14, uint8_t wordClass = 2) {
    SetUp();
    ctx_->Cursor(vlmr::STAGE_3).rateLevel = rate;
    std::vector<SegmentNode*> nodes;
    for (char ch : symbols) {
      SegmentNode* n = vlmr::AppendInputNode(*ctx_, NodeKind::Phonetic, static_cast<uint8_t>(ch));
      if (ch == '%' || ch == '&') n->second = wordClass;
      nodes.push_back(n);
    }
    vlmr::StageCursor& c1 = ctx_->Cursor(vlmr::STAGE_1);
    vlmr::StageCursor& c3 = ctx_->Cursor(vlmr::STAGE_3);
    c3.first = c3.boundary = c3.scan = c3.firstMasked = c1.first;
    c3.last = c1.last;
    c1.first = c1.boundary = c1.scan = c1.firstMasked = c1.last = nullptr;
    for (int i = 0; i < 1000 && fr::RunProsodyStage(*ctx_); ++i) {
    }
    return nodes;
  }

  std::unique_ptr<EngineContext> ctx_;
};

// ---------------------------------------------------------------------------------------------
// Tables.

TEST_F(Duration, OnsetClusterTable) {
  const fr::DurationTables& t = state().Tables;
  for (const char* p : {"BL", "BR", "Bh", "CW", "DR", "FL", "GL", "KL", "KM", "KR", "LW", "MY", "NW",
                        "PL", "PR", "PS", "RW", "SF", "SK", "SL", "SM", "SN", "SP", "ST", "SV", "TR",
                        "TS", "VR", "VY"})
    EXPECT_TRUE(fr::IsLegalOnset(t, 2, p[0], p[1])) << p;
  for (const char* p : {"TL", "RS", "LT", "SR", "NP", "DL", "RT", "MN"})
    EXPECT_FALSE(fr::IsLegalOnset(t, 2, p[0], p[1])) << p;
  for (const char* p : {"BRW", "STR", "SPL", "SKR", "PLh", "KLW", "TRW"})
    EXPECT_TRUE(fr::IsLegalOnset(t, 3, p[0], p[1], p[2])) << p;
  for (const char* p : {"STL", "RST", "SPR", "KST"})
    EXPECT_FALSE(fr::IsLegalOnset(t, 3, p[0], p[1], p[2])) << p;
  // A release in second place never opens a pair; with three it is skipped.
  EXPECT_EQ(fr::ClusterIndex(t, 2, 'K', 'x', 0, 0), 15);
  EXPECT_FALSE(fr::IsLegalOnset(t, 2, 'K', 'x'));
  EXPECT_EQ(fr::ClusterIndex(t, 3, 'K', 'x', 'R', 0), fr::ClusterIndex(t, 2, 'K', 'R', 0, 0));
  EXPECT_TRUE(fr::IsLegalOnset(t, 3, 'K', 'x', 'R'));
  EXPECT_EQ(fr::ClusterIndex(t, 4, 'S', 'T', 'R', 'W'), 15);
  EXPECT_EQ(fr::ClusterIndex(t, 5, 'S', 'T', 'R', 'W'), 15);
}

TEST(DurationArithmetic, Incompressibility) {
  struct Case {
    int32_t pct, intrinsic, factor, expected;
  } cases[] = {
      {26, 80, 64, 64},    // m = 64: the factor is already at the floor
      {26, 100, 64, 56},   // m = 51: 13 x 26 / 64 = 5
      {51, 140, 100, 87},  // m = 36: 64 x 51 / 64 = 51
      {16, 0, 77, 77},     // no intrinsic duration: unchanged
      {26, 200, 10, 19},   // m = 25: -15 x 26 / 64 = -6, truncated toward zero
  };
  for (const Case& c : cases) {
    int32_t f = c.factor;
    fr::ApplyIncompressibility(c.pct, c.intrinsic, f);
    EXPECT_EQ(f, c.expected) << c.pct << " " << c.intrinsic << " " << c.factor;
  }
}

// ---------------------------------------------------------------------------------------------
// Syllabification of word-internal consonant runs.

TEST_F(Duration, WordInternalRunsSplitAtALegalOnset) {
  struct Case {
    const char* run;  // the consonant and the three symbols after it
    int pending;
    int clusterLeft, inCluster, onset, pendingAfter, pendingOnset;
  } cases[] = {
      {"STRA", 3, 3, 1, 1, 0, -1},  // one onset of three
      {"RSTA", 3, 1, 0, -1, 2, 1},  // R closes the syllable, ST opens the next
      {"LPTA", 3, 2, 1, 0, 1, 0},   // no legal onset: two close, one opens
      {"PRAA", 2, 2, 1, 1, 0, -1},
      {"RTAA", 2, 2, 0, -1, 0, -1},
      {"RSTR", 4, 1, 0, -1, 3, 1},  // R + STR
      {"KSTR", 4, 1, 0, -1, 3, 1},
      {"PSSS", 5, 5, 0, -1, 0, -1},
  };
  for (const Case& c : cases) {
    fr::ProsodyState& st = state();
    st.Dur = fr::DurationState{};
    st.Dur.OnsetCluster = 7;
    st.Dur.PendingOnset = 7;
    st.Seg.symbol = c.run[0];
    st.Seg.R1 = c.run[1];
    st.Seg.R2 = c.run[2];
    st.Seg.R3 = c.run[3];
    st.Dur.PendingConsonants = c.pending;
    fr::DecideSyllableOnset(*ctx_);
    EXPECT_EQ(st.Dur.ClusterLeft, c.clusterLeft) << c.run;
    EXPECT_EQ(st.Dur.InCluster, c.inCluster) << c.run;
    EXPECT_EQ(st.Dur.OnsetCluster, c.onset < 0 ? 7 : c.onset) << c.run;
    EXPECT_EQ(st.Dur.PendingConsonants, c.pendingAfter) << c.run;
    EXPECT_EQ(st.Dur.PendingOnset, c.pendingOnset < 0 ? 7 : c.pendingOnset) << c.run;
  }
}

// ---------------------------------------------------------------------------------------------
// Rate and lengthening.

TEST_F(Duration, RateAndShortSentence) {
  struct Case {
    int rate;
    int shortBonus;
    int32_t ms;
    int32_t frames;
  } cases[] = {
      {14, 0, 400, 40},  // 100 percent
      {0, 0, 400, 80},   // 200 percent
      {25, 0, 400, 10},  // 25 percent
      {14, 16, 640, 80},  // two vowels in the sentence: x 80/64
      {14, 0, 0, 0},
  };
  for (const Case& c : cases) {
    fr::ProsodyState& st = state();
    ctx_->Cursor(vlmr::STAGE_3).rateLevel = c.rate;
    st.Seg = fr::SegmentContext{};
    st.Seg.symbol = 'S';
    st.Seg.R1 = 'A';
    st.Phrase = fr::PhraseIntonation{};
    st.Phrase.PhraseVowelsLeft = 4;
    st.Phrase.WordVowelsLeft = 2;
    st.Dur.D = c.ms;
    st.Dur.ShortSentence = c.shortBonus != 0;
    st.Dur.ShortBonus = c.shortBonus;
    fr::ApplyRateAndLengthening(*ctx_);
    EXPECT_EQ(st.Dur.D, c.frames) << "rate " << c.rate;
  }
}

// Voiceless closures and a devoiced R sound as silence or a faint noise: no lengthening widens
// them, they are held to a closure's length, and a closure before another stop is halved.
// Fricatives, voiced stops and a voiced R keep every lengthening.
TEST_F(Duration, VoicelessClosuresAreNotLengthened) {
  struct Case {
    char symbol;
    char nodeSymbol;  // what the node holds (R devoiced to r)
    char r1;
    bool phraseFinal;
    int shortBonus;
    int rate;
    int32_t ms;
    int32_t frames;
  } cases[] = {
      {'T', 'T', 'A', false, 0, 14, 50, 5},    // short enough: as it was
      {'T', 'T', 'A', false, 0, 14, 100, 6},   // held to 60 ms
      {'P', 'P', 'A', false, 0, 0, 100, 12},   // at half speed 200 ms, held to 120 ms
      {'T', 'T', 0, true, 0, 14, 50, 5},       // before a pause: not x 100/64
      {'K', 'K', 'A', false, 16, 14, 50, 5},   // short sentence: not x 80/64
      {'K', 'K', 'T', false, 0, 14, 60, 3},    // runs on into the T closure
      {'P', 'P', 'D', false, 0, 14, 50, 3},
      {'R', 'r', 'A', false, 0, 14, 100, 5},   // devoiced: held to 50 ms
      {'R', 'r', 0, true, 16, 14, 40, 4},
      {'R', 'R', 'A', false, 0, 14, 100, 10},  // voiced: as it was
      {'S', 'S', 0, true, 0, 14, 50, 8},       // a fricative keeps its final lengthening
      {'B', 'B', 0, true, 16, 14, 50, 10},     // so does a voiced stop, and the short bonus
  };
  for (const Case& c : cases) {
    fr::ProsodyState& st = state();
    ctx_->Cursor(vlmr::STAGE_3).rateLevel = c.rate;
    SegmentNode node{};
    node.symbol = static_cast<uint8_t>(c.nodeSymbol);
    st.Seg = fr::SegmentContext{};
    st.Seg.node = &node;
    st.Seg.symbol = static_cast<uint8_t>(c.symbol);
    st.Seg.R1 = static_cast<uint8_t>(c.r1);
    st.Seg.L1 = 'A';
    st.Phrase = fr::PhraseIntonation{};
    st.Phrase.PhraseVowelsLeft = c.phraseFinal ? 0 : 4;
    st.Phrase.WordVowelsLeft = c.phraseFinal ? 0 : 2;
    st.Dur.D = c.ms;
    st.Dur.ShortSentence = c.shortBonus != 0;
    st.Dur.ShortBonus = c.shortBonus;
    fr::ApplyRateAndLengthening(*ctx_);
    EXPECT_EQ(st.Dur.D, c.frames) << c.symbol << " (" << c.nodeSymbol << ") before " << c.r1 << ", " << c.ms << " ms";
  }
}

// ---------------------------------------------------------------------------------------------
// Whole segments through the stage.

struct SegmentCase {
  const char* text;
  int index;  // node whose duration is checked
  int rate;
  uint8_t wordClass;
  uint32_t frames;
};

class SegmentDuration : public Duration, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(SegmentDuration, Frames) {
  const SegmentCase& c = GetParam();
  std::vector<SegmentNode*> nodes = Time(c.text, c.rate, c.wordClass);
  ASSERT_EQ(nodes[c.index]->Kind(), NodeKind::Segment);
  EXPECT_EQ(nodes[c.index]->value, c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentDuration,
    ::testing::Values(
        // 'n' (80 ms) before 'e', outside an accent group, not phrase-final, six vowels:
        // F = 37, D = 80 x 37 / 64 = 46 ms, 5 frames.
        SegmentCase{"%nePA%PAPA%PAPA.", 1, 14, 2, 5},
        SegmentCase{"%nePA%PAPA%PAPA.", 1, 0, 2, 10},   // 92 ms
        SegmentCase{"%nePA%PAPA%PAPA.", 1, 25, 2, 3},   // 11 ms: the 3-frame floor
        SegmentCase{"%nePA.", 1, 14, 2, 6},             // two vowels: 46 x 80 / 64 = 57 ms
        // 'R' (133 ms x 37 / 64 = 76 ms, 8 frames): after a word boundary 3 less, elsewhere 1 more.
        SegmentCase{"%RAPA%PAPA%PAPA.", 1, 14, 2, 5},
        SegmentCase{"%ARAPA%PAPA%PA.", 2, 14, 2, 9},
        SegmentCase{"%RAPA%PAPA%PAPA.", 1, 25, 2, 3},   // 2 frames is below 6: 3
        // 'B' after '&' and before 'o' keeps three tenths: 9 frames become 2, then the floor.
        SegmentCase{"&BoPA&PAPA&PAPA.", 1, 14, 3, 3},
        SegmentCase{"&BaPA&PAPA&PAPA.", 1, 14, 3, 9},
        // Symbols without an intrinsic duration end at the floor.
        SegmentCase{"%PA#PA%PAPA%PAPA.", 3, 14, 2, 3},
        SegmentCase{"%PA5PA%PAPA%PAPA.", 3, 14, 2, 3}));

TEST_F(Duration, EverySegmentLastsAtLeastThreeFrames) {
  for (int rate : {14, 19, 25}) {
    std::vector<SegmentNode*> nodes =
        Time("&SPLiDId&STRyKTURE&E&ObSKUR&MAnI&TRE&PaSIbLE&PLW&KxRWA&Ib&GRd&x&w.", rate, 16);
    int segments = 0;
    for (SegmentNode* n = ctx_->pool.usedStart->next; n->Kind() != NodeKind::Sentinel; n = n->next) {
      if (n->Kind() != NodeKind::Segment) continue;
      ++segments;
      EXPECT_GE(n->value, 3u) << "symbol " << n->symbol << " rate " << rate;
    }
    EXPECT_GT(segments, 40);
  }
}

TEST_F(Duration, VoicelessConsonantBeforeRInAnOnsetMakesItVoiceless) {
  std::vector<SegmentNode*> nodes = Time("&APRE&TRE&BRA.", 14, 16);
  EXPECT_EQ(nodes[3]->symbol, 'r');  // P R inside a word
  EXPECT_EQ(nodes[7]->symbol, 'r');  // T R at a word start
  EXPECT_EQ(nodes[11]->symbol, 'R');  // B is voiced
}

}  // namespace

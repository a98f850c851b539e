// Italian intonation on hand-built Phonetic nodes (base pitch 100 Hz).
#include <gtest/gtest.h>

#include "lang/italian/intonation.h"
#include "prosody_fixture.h"

namespace it_test {
namespace {

TEST(ShiftPitch, SemitonesAndTenths) {
  struct {
    int32_t f, s, out;
  } const cases[] = {
      {100, 0, 100},   {100, 120, 200}, {100, -120, 50},  {100, 15, 108}, {100, 130, 211},
      {100, -15, 92},  {100, 70, 150},  {100, -70, 66},   {0, 100, 0},
      // Beyond an octave the pitch is doubled or halved first: 800 * 34 / 27, 12 * 27 / 34.
      {100, 400, 1007}, {100, -400, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(it::ShiftPitch(c.f, c.s), c.out);
  }
}

class Intonation : public ItalianStage3 {
 protected:
  // Feeds one group and runs the intonation over every node of it.
  void Group(const std::string& symbols) {
    Feed(symbols);
    cursor3().boundary = nodes_.front();
    cursor3().firstMasked = nodes_.back();
    cursor3().pitchHz = pitch_;
    state().sentenceFirstClass = -1;
    for (vlmr::SegmentNode* n : nodes_) {
      cursor3().scan = n;
      it::StepIntonation(ctx());
    }
  }
  // The F0 bytes of the phonemes, in order.
  std::vector<int> Bytes() {
    std::vector<int> out;
    for (vlmr::SegmentNode* n : nodes_)
      if (it::HasFeature(n->symbol, it::FEA_PHONEME)) out.push_back(n->second);
    return out;
  }
  int pitch_ = 100;
};

// One word, a statement: the line starts 3.2 semitones up (30 for a one-word group plus 24 / 10).
// K: 3.2 semitones over 100 Hz = 119. The accent: 3.1 gives 118, 3 semitones below 99, then a
// glide of three semitones down to 83 over Z and A.
TEST_F(Intonation, StatementFallsAfterItsLastAccent) {
  Group("&KA'ZA.");
  EXPECT_EQ(Bytes(), (std::vector<int>{59, 49, 45, 41}));
}

// A yes/no question: the accent starts 8 semitones below the line (74 Hz) and rises 10
// semitones (to 131) over the phonemes before the `?`: 74 + 28 + 1, then + 28.
TEST_F(Intonation, YesNoQuestionRisesAfterItsLastAccent) {
  state().yesNoQuestion = 1;
  Group("&KA'ZA?");
  // The accented A 8 semitones under the baseline (74 Hz), then a rise of 14 semitones to 166 Hz
  // in two even steps of 46 Hz.
  EXPECT_EQ(Bytes(), (std::vector<int>{59, 37, 60, 83}));
}

TEST_F(Intonation, BasePitchZeroGivesZero) {
  pitch_ = 0;
  Group("&KA'ZA&BE'LLA?");
  for (int b : Bytes()) EXPECT_EQ(b, 0);
}

TEST_F(Intonation, WhisperAndMonotone) {
  ctx().character = 1;
  Group("&KA'ZA.");
  for (int b : Bytes()) EXPECT_EQ(b, 0);
  SetUp();
  nodes_.clear();
  ctx().character = 2;
  Group("&KA'ZA.");
  for (int b : Bytes()) EXPECT_EQ(b, 50);
}

TEST_F(Intonation, ContourByTheAccentAndItsPunctuation) {
  struct {
    const char* symbols;
    size_t index;
    bool questionWord;
    int32_t state;
  } const cases[] = {
      {"&KA'ZA!", 2, false, 30}, {"&KA'ZA)", 2, false, 19}, {"&KA'ZA}", 2, false, 19},
      {"&KA'ZA,", 2, false, 8},  {"&KA'ZA.", 2, false, 32}, {"&KA'ZA:", 2, false, 32},
      {"&KA'ZA?", 2, false, 24}, {"&KA'ZA?", 2, true, 26},  {"&KA'ZA^", 2, false, 12},
      {"&KA'ZA{", 2, false, 12}, {"&KA'ZA]", 2, false, 2},
      {"&KA'ZA.", 1, false, 1},             // unstressed
      {"&KA\"ZA.", 1, false, 28},           // before an emphasised vowel
      {"&KA'ZA&BE'LLA.", 2, false, 4},      // the next accent ends a statement
      {"&KA'ZA&BE'LLA?", 2, false, 2},      // the next accent ends a question
      {"&KA'ZA&BE\"LLA.", 2, false, 2},     // the next accent is emphasised
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbols);
    SCOPED_TRACE(c.index);
    SetUp();
    nodes_.clear();
    Feed(c.symbols);
    state().questionWord = c.questionWord ? 1 : 0;
    cursor3().scan = nodes_[c.index];
    EXPECT_EQ(it::ChooseContour(ctx()), c.state);
  }
}

TEST_F(Intonation, StateByNextBreak) {
  Feed("&KA'ZA.");
  cursor3().scan = nodes_[3];
  EXPECT_EQ(it::StateByNextBreak(ctx(), 15, 0), 15);
  cursor3().scan = nodes_[4];
  EXPECT_EQ(it::StateByNextBreak(ctx(), 15, 0), 0);
}

TEST_F(Intonation, GlideReachesItsTarget) {
  Feed("&KA'ZA.");
  cursor3().scan = nodes_[2];
  it::IntonationState& t = state().tone;
  t.pitch = 100;
  // Two phonemes before the sentence end; 12 semitones up: 100 Hz in steps of 50.
  it::PlanGlide(ctx(), 120, it::FEA_BREAK_SYMBOL, 25, 7);
  EXPECT_EQ(t.contourState, 25);
  EXPECT_EQ(t.glideSteps, 2);
  EXPECT_EQ(t.glideStep, 50);
  it::AdvanceGlide(ctx(), 1, 0);
  EXPECT_EQ(t.pitch, 150);
  EXPECT_EQ(t.contourState, 25);
  it::AdvanceGlide(ctx(), 1, 0);
  EXPECT_EQ(t.pitch, 200);
  EXPECT_EQ(t.contourState, 0);
  // No phoneme before the feature: the other state.
  cursor3().scan = nodes_[4];
  it::PlanGlide(ctx(), 120, it::FEA_BREAK_SYMBOL, 25, 7);
  EXPECT_EQ(t.contourState, 7);
  // Three phonemes before the break are too many for the short-run count: the other state; the
  // span ending first gives 0.
  cursor3().scan = nodes_[0];
  it::PlanGlide(ctx(), 120, it::GLIDE_TO_BREAK, 25, 7);
  EXPECT_EQ(t.contourState, 7);
}

// Break punctuation past the twentieth stays in the last declination segment.
TEST_F(Intonation, ManyBreaksLayOutWithinTheSegments) {
  std::string text = "&KA";
  for (int i = 0; i < 25; ++i) text += ",KA'";
  text += ".";
  Group(text);
  EXPECT_LT(state().tone.segmentIndex, it::kDeclinationSegments);
  for (int b : Bytes()) {
    EXPECT_GE(b, 25);
    EXPECT_LE(b, 250);
  }
}

}  // namespace
}  // namespace it_test

// Italian segment durations on hand-built Phonetic nodes (voice 0, rate level 13 unless said).
#include <gtest/gtest.h>

#include "prosody_fixture.h"

namespace it_test {
namespace {

using Durations = ItalianStage3;

struct PercentCase {
  const char* name;
  const char* symbols;
  size_t index;  // the node timed (stress marks make no node)
  int32_t percent;
};

// The stressed-vowel rules, one case per branch of their cascade. Percentages by hand from the
// slots: the last slot first, a division after each multiplication.
TEST_F(Durations, StressedVowelCascade) {
  const PercentCase cases[] = {
      // A final stressed vowel inside a phrase: 10; the boundary class 4 gives 120, compressed
      // inside a phrase to (360 - 300) / 10 + 100 = 106; 10 * 106 / 100 = 10.
      {"word-final", "&TSITTA'&KA'ZA.", 6, 10},
      // Phrase-final: 80, then 120 uncompressed: 96.
      {"phrase-final", "&PAPA'.", 4, 96},
      // A closed syllable before a boundary or punctuation (a stressed glide: the word-final
      // test of vowels takes the vowels there first).
      {"closed before boundary", "&BW'r&", 2, 30},
      {"closed before punctuation", "&BW'r.", 2, 40},
      {"open penultimate before punctuation", "&KA'ZA.", 2, 65},
      {"before t near punctuation", "&KA'tsA.", 2, 65},
      {"before r and @ at a phrase end", "&PA'rR@TTO.", 2, 50},
      {"before r and punctuation", "&A'rRO.", 1, 65},
      {"before a doubled stop of a phrase-final word", "&FA'TTO.", 2, 25},
      {"penultimate before a boundary", "&KA'ZA&", 2, 30},
      // Before a glide 60; the glide and the vowel after it add 40 and 34: 34, 13, 7.
      {"before a glide", "&PA'YA&", 2, 7},
      {"penultimate before punctuation, after g", "&BA'gO.", 2, 40},
      // Two syllables follow: 30, 40 and 34: 100 * 34 / 100 * 40 / 100 * 30 / 100 = 3.
      {"antepenultimate", "&TA'VOLA&", 2, 3},
      // An unstressed clitic vowel with the flag of a joined word: 13, then 106.
      {"stressed clitic", "%E*&KA'ZA.", 1, 13},
      // Nothing above holds: a doubled consonant after the vowel 70; another cluster 10.
      {"before a doubled consonant", "&O'JJzI&", 1, 70},
      {"before a cluster", "&A'LJzE&", 1, 10},
  };
  for (const PercentCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    nodes_.clear();
    Feed(c.symbols);
    EXPECT_EQ(VowelPercent(c.index), c.percent);
  }
}

TEST_F(Durations, SentenceStartTakesTheVoiceFactorOnce) {
  SetVoice(1);
  Feed("&PAPA'.");
  state().sentenceStart = 1;
  // 80, then 120 and VoiceFactorC[1] 79: 80 * 120 / 100 = 96, 96 * 79 / 100 = 75.
  EXPECT_EQ(VowelPercent(4), 75);
  EXPECT_EQ(state().sentenceStart, 0);
}

TEST_F(Durations, EmphasisAddsVoiceFactorAndThirtyPercent) {
  Feed("&PAPA\".");
  // 80, then slots 100, 130, 120: 80 * 120 / 100 = 96, * 130 / 100 = 124, * 100 / 100 = 124.
  EXPECT_EQ(VowelPercent(4), 124);
}

TEST_F(Durations, StressedFinalEIsEightFrames) {
  Feed("&e'&TrRE'.");
  EXPECT_EQ(Frames(1), 8u);
  EXPECT_TRUE(state().dur.fixed);
}

TEST_F(Durations, UnstressedVowels) {
  const PercentCase cases[] = {
      // Phrase-final 44, then 120: 120 * 44 / 100 = 52.
      {"phrase-final", "&KA'ZA.", 4, 52},
      // Word-initial: 28; the stressed vowel after it is not word-final.
      {"word-initial", "&AMI'KO&", 1, 28},
      // Word-final, not clitic: 34, then 106: 106 * 34 / 100 = 36.
      {"word-final", "&KA'ZA&BE'LLA.", 4, 36},
  };
  for (const PercentCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    nodes_.clear();
    Feed(c.symbols);
    EXPECT_EQ(VowelPercent(c.index), c.percent);
    EXPECT_EQ(state().dur.minimumMs, it::MinimumDuration[nodes_[c.index]->symbol] * 10 / 2);
  }
}

TEST_F(Durations, RateScalesBetweenMinimumAndInherent) {
  // Factors multiplying to 100, 100 ms inherent, 80 ms minimum.
  struct {
    int rate;
    uint32_t frames;
  } const cases[] = {{14, 10}, {25, 9}, {0, 12}};
  Feed("&KA'ZA.");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    Prepare(2);
    state().dur = it::DurationModel{};
    state().dur.inherentMs = 100;
    state().dur.minimumMs = 80;
    state().dur.percent = 100;
    SetRate(c.rate);
    it::ComputeSegmentDuration(ctx());
    EXPECT_EQ(nodes_[2]->value, c.frames);
  }
}

TEST_F(Durations, NoSegmentExceedsFiftyFiveFrames) {
  Feed("&KA'ZA.");
  Prepare(2);
  state().dur = it::DurationModel{};
  state().dur.inherentMs = 600;
  state().dur.minimumMs = 100;
  state().dur.percent = 300;
  SetRate(0);
  it::ComputeSegmentDuration(ctx());
  EXPECT_EQ(nodes_[2]->value, 55u);
}

TEST_F(Durations, FixedFrameCounts) {
  struct {
    const char* symbols;
    size_t index;
    uint32_t frames;
  } const cases[] = {
      {"&rRO'SSO.", 1, 2},   {"&rRO'SSO.", 2, 2},  {"&PA'rR@TTO.", 5, 2},
      {"&PE'sE.", 3, 12},    {"&KA'ttsA.", 4, 5},  {"&gYO'KKI.", 1, 11},
      {"&BA'gO.", 3, 10},    {"&PA'tSO.", 3, 6},   {"&qZE'rRO.", 1, 6},
      {"&AQA.", 2, 1},  // no durations of its own: still one frame
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbols);
    SCOPED_TRACE(c.index);
    SetUp();
    nodes_.clear();
    Feed(c.symbols);
    EXPECT_EQ(Frames(c.index), c.frames);
  }
}

// T of "tre": unstressed, 85 after a vowel of the stretch, minimum halved to 25 ms, 75, voice
// 100: 63; cluster 90 and 70: 39; rate 13: 110 * 39 / 100 = 42; 25 + 45 * 42 / 100 = 43 ms: 5
// frames. After the stressed final vowel of "è" 80 percent more: 9.
TEST_F(Durations, ConsonantAfterStressedFinalVowelIsLonger) {
  Feed("&SO'NO&TrRE'.");
  EXPECT_EQ(Frames(6), 5u);
  SetUp();
  nodes_.clear();
  Feed("&E'&TrRE'.");
  EXPECT_EQ(Frames(3), 9u);
}

// S of "pasta", a cluster onset: minimum halved to 30 ms, the voice's fricative factor, 85
// before punctuation: rate 13 gives 110 * 85 / 100 = 93; 30 + 70 * 93 / 100 = 95 ms: 10 frames.
// Voice 1's 156 makes it 132, 145, 131 ms: 14 frames. Voice 2 is voice 0's.
TEST_F(Durations, ClusterOnsetByVoice) {
  struct {
    int voice;
    uint32_t frames;
  } const cases[] = {{0, 10}, {1, 14}, {2, 10}, {9, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.voice);
    SetUp();
    nodes_.clear();
    SetVoice(c.voice);
    Feed("&PA'STA.");
    EXPECT_EQ(Frames(3), c.frames);
  }
}

TEST_F(Durations, LongPauseIsSplitIntoPiecesOf255) {
  Feed("&A ");
  nodes_[2]->value = 600;
  EXPECT_EQ(Frames(2), 90u);
  std::vector<uint32_t> pieces;
  for (vlmr::SegmentNode* n = nodes_[2]->prev; n != nodes_[1]; n = n->prev) pieces.push_back(n->value);
  EXPECT_EQ(pieces, (std::vector<uint32_t>{255, 255}));
  EXPECT_EQ(nodes_[2]->second, it::kPauseF0Byte);
}

TEST_F(Durations, ShortenedVowelBeforeBKeepsOneFrame) {
  Feed("&TSITTA'&BE'LLA.");
  nodes_[6]->value = 2;
  Frames(8);
  EXPECT_EQ(nodes_[6]->value, 1u);
}

}  // namespace
}  // namespace it_test

// German rule steps by case: one table per rule, each row a hand-built previous, current and next
// segment and what the rule makes of the current one.
#include <gtest/gtest.h>

#include "lang/german/target_tables.h"
#include "lang/german/targets.h"
#include "target_fixture.h"

namespace de::test {
namespace {

using namespace vlmr;

class GermanRules : public ::testing::TestWithParam<Leads> {};

INSTANTIATE_TEST_SUITE_P(BothLeads, GermanRules, ::testing::ValuesIn(kLeads),
                         [](const auto& info) { return info.param == Leads::Slow ? "Slow" : "Fast"; });

std::string Name(uint8_t prev, uint8_t cur, uint8_t next) {
  return std::string{static_cast<char>(prev), '|', static_cast<char>(cur), '|', static_cast<char>(next)};
}

TEST_P(GermanRules, HighFrontVowelBeforeTRaisesF1) {
  struct Case {
    uint8_t next;
    int32_t f1;
  };
  for (const Case& c : {Case{'T', 268 + 40}, Case{'a', 268}, Case{'D', 268}, Case{' ', 268}}) {
    GermanTrackContext t(GetParam());
    t.Triple(' ', 'I', c.next);
    t.Run();
    EXPECT_EQ(t.T(P_F1).endTarget, c.f1) << c.next;
  }
}

TEST_P(GermanRules, SchwaBeforeAnEndMovesItsFormantsAndFades) {
  struct Case {
    uint8_t next;
    int32_t f2, f3, av;
  };
  const Case cases[] = {
      {'.', 1444 - 150, 2240 + 200, 55},
      {'&', 1444 - 150, 2240 + 200, 55},
      {' ', 1444 - 150, 2240 + 200, 55},
      {'a', 1444, 2240, 60},
  };
  for (const Case& c : cases) {
    GermanTrackContext t(GetParam());
    t.Triple(' ', '@', c.next);
    t.Run();
    EXPECT_EQ(t.T(P_F2).endTarget, c.f2) << c.next;
    EXPECT_EQ(t.T(P_F3).endTarget, c.f3) << c.next;
    EXPECT_EQ(t.T(P_AV).endTarget, c.av) << c.next;
  }
}

TEST_P(GermanRules, VelarBurstSpectraFollowTheNextVowel) {
  struct Case {
    const char* context;  // previous, current, next, and the symbol after the next
    int32_t a2, a3, a4, a5;
  };
  const Case cases[] = {
      // `G` between vowel nuclei.
      {"aGI ", 75, 80, 75, 30},
      {"aGu ", 80, 80, 80, 80},
      {"aGR ", 80, 80, 80, 80},
      {"aGY ", 30, 75, 20, 65},
      {"aGe ", 30, 65, 60, 70},
      {"aGi ", 30, 80, 75, 30},
      {"aGo ", 75, 75, 75, 65},
      // `G` otherwise.
      {" Ge ", 30, 65, 30, 70},
      {" Gy ", 30, 75, 20, 50},
      {" GU ", 80, 80, 80, 80},
      // No row: the velar values, before a front vowel and before anything else.
      {"aGy ", 30, 60, 20, 50},
      // `K` between vowel nuclei.
      {"aKu ", 75, 70, 65, 50},
      {"aKi ", 30, 75, 80, 50},
      // `K` before a non-pause, not after `S`/`F`.
      {" KE ", 30, 70, 20, 50},
      {" KW ", 30, 70, 20, 50},
      {" KLa", 75, 25, 25, 50},
      {" KLI", 25, 80, 80, 25},
      {" KLe", 25, 80, 80, 25},
      {" KO ", 25, 70, 65, 25},
      {" KRa", 80, 25, 25, 50},
      {" KRe", 80, 80, 70, 50},
      {" KRi", 25, 80, 80, 25},
      {" KU ", 75, 70, 75, 25},
      {"aKu ", 75, 70, 65, 50},
      {" Ka ", 30, 55, 25, 50},
      {" Ke ", 30, 80, 75, 55},
      {" Ki ", 25, 75, 80, 50},
      {" Ko ", 75, 65, 67, 25},
      {" Kp ", 30, 70, 65, 50},
      {" Ky ", 25, 70, 65, 50},
      // `K` in other contexts.
      {"SKa ", 80, 25, 25, 50},
      {" K  ", 80, 25, 25, 50},
      {" KS ", 80, 25, 25, 50},
  };
  for (const Case& c : cases) {
    GermanTrackContext t(GetParam());
    SegmentNode* p = t.Segment(c.context[0], 10);
    SegmentNode* cur = t.Segment(c.context[1], 10);
    SegmentNode* n = t.Segment(c.context[2], 10);
    t.Segment(c.context[3], 10);
    t.Place(p, cur, n);
    t.Run();
    EXPECT_EQ(t.T(P_A2).endTarget, c.a2) << c.context;
    EXPECT_EQ(t.T(P_A3).endTarget, c.a3) << c.context;
    EXPECT_EQ(t.T(P_A4).endTarget, c.a4) << c.context;
    EXPECT_EQ(t.T(P_A5).endTarget, c.a5) << c.context;
  }
}

TEST_P(GermanRules, VoicedVelarBetweenVowelsIsLouderAndWider) {
  struct Case {
    uint8_t prev;
    int32_t av, b1, b2, b3;
  };
  const ConsonantTargets& velar = ConsonantClassTargets[CLASS_VELAR];
  // A voiced stop takes 50; between vowels + 5, otherwise + 23 and, after a non-sonorant, - 30.
  const Case cases[] = {
      {'a', 55, velar.b1 + 158, velar.b2 + 176, velar.b3 + 190},
      {' ', 50 + 23 - 30, velar.b1 + 148, velar.b2 + 166, velar.b3 + 180},
  };
  for (const Case& c : cases) {
    GermanTrackContext t(GetParam());
    t.Triple(c.prev, 'G', 'o');
    t.Run();
    EXPECT_EQ(t.T(P_AV).endTarget, c.av) << c.prev;
    EXPECT_EQ(t.T(P_B1).endTarget, c.b1) << c.prev;
    EXPECT_EQ(t.T(P_B2).endTarget, c.b2) << c.prev;
    EXPECT_EQ(t.T(P_B3).endTarget, c.b3) << c.prev;
  }
}

TEST_P(GermanRules, AspirationAfterVoicelessStops) {
  struct Case {
    uint8_t prev, cur;
    int32_t frames;     // aspiration frames, the stop's burst frame included
    const char* voicing;  // AV from one frame before the segment, over those frames
  };
  const Case cases[] = {
      {'P', 'a', 3 + 1, "0000"},
      {'T', 'a', 3 + 1, "0000"},
      {'K', 'a', 3 + 1, "0000"},
      {'P', 'i', 4 + 1, "00000"},
      {'T', 'i', 4 + 1, "00000"},
      {'K', 'i', 4 + 1, "00000"},
      {'K', 'N', 3 + 1, "0000"},  // the nasal after the aspiration is voiced (Knie)
      {'P', 'L', 5 + 1, "0000WW"},
      {'T', 'R', 5 + 1, "000VVV"},
      {'K', 'R', 5 + 1, "000VVV"},
      {'K', 'L', 5 + 1, "0000VV"},
  };
  for (const Case& c : cases) {
    GermanTrackContext t(GetParam());
    t.Triple(' ', c.prev, 'a');
    t.RunAndAdvance();
    t.Triple(c.prev, c.cur, ' ', 20);
    t.Run();
    EXPECT_EQ(t.rules().aspirationFrames, c.frames) << Name(c.prev, c.cur, ' ');
    for (int k = 0; c.voicing[k] != 0; ++k) {
      const int expected = c.voicing[k] == '0' ? 0 : (c.voicing[k] == 'V' ? 56 : 57);
      EXPECT_EQ(t.Ring(P_AV, k - 1), expected) << Name(c.prev, c.cur, ' ') << " frame " << k;
    }
    // The segment's own voicing starts after the aspiration.
    EXPECT_EQ(t.state().trackEnd[P_AV], t.SegmentStart(P_AV) - 1 + c.frames) << Name(c.prev, c.cur, ' ');
  }
}

TEST_P(GermanRules, DiphthongHoldsItsFirstElementThenGlides) {
  GermanTrackContext t(GetParam());
  t.Triple(' ', 'd', ' ', 20);
  t.Run();
  // 20 frames against the inherent duration: the first element is held for 18 x 20 / d frames.
  const int32_t d = DiphthongDuration('d');
  ASSERT_GT(d, 0);
  const int32_t held = 18 * 20 / d;
  EXPECT_EQ(t.rules().glideFrames, held);
  struct Track {
    int track;
    int32_t first, second;
  };
  const Track tracksOf[] = {{P_F1, 688, 348}, {P_F2, 1156, 1796}, {P_F3, 2336, 2992}};
  for (const Track& k : tracksOf) {
    const uint8_t first = tracks::TrackUnitToByte(k.track, k.first);
    const uint8_t second = tracks::TrackUnitToByte(k.track, k.second);
    // Held, except for the few frames the glide blends back into (at most 5 before its start).
    for (int f = 0; f < held - 5; ++f) EXPECT_EQ(t.Ring(k.track, f), first) << k.track << " frame " << f;
    // Then it moves steadily to the second element, which it reaches at the segment's end.
    for (int f = 1; f < 20; ++f) {
      if (first > second) {
        EXPECT_LE(t.Ring(k.track, f), t.Ring(k.track, f - 1)) << k.track << " frame " << f;
      } else {
        EXPECT_GE(t.Ring(k.track, f), t.Ring(k.track, f - 1)) << k.track << " frame " << f;
      }
    }
    EXPECT_EQ(t.Ring(k.track, 19), second) << k.track;
    // The transition is restored and only blends what was drawn.
    EXPECT_EQ(t.T(k.track).shape, 3) << k.track;
    EXPECT_EQ(t.T(k.track).endTarget, k.first) << k.track;
    EXPECT_EQ(t.T(k.track).frameCount, 20) << k.track;
    EXPECT_EQ(t.state().trackEnd[k.track], t.SegmentStart(k.track)) << k.track;
  }
}

TEST_P(GermanRules, NasalAfterNonNasalStartsItsNasalFormantAtOnce) {
  struct Case {
    uint8_t prev, cur;
    int32_t weight;
  };
  const Case cases[] = {
      {'a', 'M', 0}, {'a', 'N', 0}, {' ', 'm', 0}, {'S', '~', 0}, {'M', 'N', kFullWeight}, {'n', 'M', kFullWeight},
  };
  for (const Case& c : cases) {
    GermanTrackContext t(GetParam());
    t.Triple(c.prev, c.cur, 'a');
    t.Run();
    EXPECT_EQ(t.rules().locusWeight[P_FN], c.weight) << Name(c.prev, c.cur, 'a');
    EXPECT_EQ(t.T(P_FN).endTarget, 420) << Name(c.prev, c.cur, 'a');
  }
}

TEST_P(GermanRules, LocusWeightsAfterAPause) {
  struct Case {
    uint8_t cur;
    int32_t f1, f2, f3;
  };
  // A vowel goes all the way to its targets; a closure is seen from its own side: its weights
  // (F1 16400, F2 and F3 0) are complemented.
  const Case cases[] = {
      {'a', kFullWeight, kFullWeight, kFullWeight},
      {'e', kFullWeight, kFullWeight, kFullWeight},
      {'T', kFullWeight - 16400, kFullWeight, kFullWeight},
      {'P', kFullWeight - 16400, kFullWeight - 6560, kFullWeight - 22960},
  };
  for (const Case& c : cases) {
    GermanTrackContext t(GetParam());
    t.Triple('a', ' ', c.cur);
    t.RunAndAdvance();
    t.Triple(' ', c.cur, 'a');
    t.Run();
    EXPECT_EQ(t.rules().locusWeight[P_F1], c.f1) << c.cur;
    EXPECT_EQ(t.rules().locusWeight[P_F2], c.f2) << c.cur;
    EXPECT_EQ(t.rules().locusWeight[P_F3], c.f3) << c.cur;
  }
}

TEST_P(GermanRules, VowelTargetsComeFromTheTableAndConsonantsFromTheirClass) {
  for (const VowelTargets& v : VowelTargetTable) {
    if (v.symbol == 'R' || v.symbol == 'H' || v.symbol == 'L' || v.symbol == 'J' || v.symbol == 'r') continue;
    GermanTrackContext t(GetParam());
    t.Triple(' ', static_cast<uint8_t>(v.symbol), ' ');
    t.Run();
    EXPECT_EQ(t.T(P_F1).endTarget, v.f1) << v.symbol;
    EXPECT_EQ(t.T(P_B1).endTarget, v.b1) << v.symbol;
    EXPECT_EQ(t.T(P_B2).endTarget, v.b2) << v.symbol;
    EXPECT_EQ(t.T(P_B3).endTarget, v.b3) << v.symbol;
  }
  // The class of a few consonants, read through their loaded targets.
  struct Case {
    uint8_t symbol;
    int consonantClass;
  };
  for (const Case& c : {Case{'F', CLASS_LABIAL}, Case{'S', CLASS_ALVEOLAR}, Case{'x', CLASS_PALATAL},
                        Case{'X', CLASS_VELAR}, Case{'|', CLASS_PAUSE}}) {
    EXPECT_EQ(ConsonantClassOf(c.symbol), c.consonantClass) << c.symbol;
  }
  EXPECT_EQ(ConsonantClassOf('a'), CLASS_NONE);
  EXPECT_EQ(ConsonantClassOf(200), CLASS_NONE);
}

TEST_P(GermanRules, StopReleaseKeepsAShortBurst) {
  struct Case {
    uint8_t prev, cur, next;
    uint32_t frames;
    int32_t burst, level;
  };
  // Burst frames: the class's 1, +1 voiceless and not labial, +2 for T before a rhotic, at most
  // half the frication frames, then +1. Level 57, +6 voiceless, -3 without mark 0x20.
  const Case cases[] = {
      {'a', 'P', 'a', 10, 2, 57 + 6 - 3},
      {'a', 'T', 'a', 10, 3, 57 + 6 - 3},
      {'a', 'T', 'R', 10, 5, 57 + 6 - 3},
      {'a', 'T', 'R', 4, 3, 57 + 6 - 3},
      {'a', 'T', ' ', 10, 3, 57 + 6 - 3 - 10},
      {'a', 'P', ' ', 10, 2, 57 + 6 - 3 - 5},
      {'a', 'B', 'a', 10, 2, 57 - 3},
      {'M', 'B', 'a', 10, 2, 57 - 6},
      {'a', 'T', 'a', 0, 1, 57 + 6 - 3},
  };
  for (const Case& c : cases) {
    GermanTrackContext t(GetParam());
    t.Triple(c.prev, c.cur, c.next, c.frames);
    t.Run();
    EXPECT_EQ(t.rules().burstFrames, c.burst) << Name(c.prev, c.cur, c.next) << c.frames;
    EXPECT_EQ(t.T(P_AF).endTarget, c.level) << Name(c.prev, c.cur, c.next) << c.frames;
    EXPECT_EQ(t.T(P_AF).shape, 4) << Name(c.prev, c.cur, c.next);
  }
}

TEST_P(GermanRules, VoicelessOnsetStartsAspirationEarly) {
  struct Case {
    uint8_t prev, cur, next;
    int32_t early;   // frames the aspiration starts before the segment
    int32_t target;  // the aspiration's level (voicing level 51 less attenuation 2 and adjustments)
  };
  const Case cases[] = {
      {'T', 'S', ' ', 3, 49},       // before a pause after T or K
      {'K', 'F', ' ', 3, 49},
      {'P', 'S', ' ', 2, 49 - 2},   // after another stop
      {'S', 'T', ' ', 3, 49 - 6},   // after a fricative
      {'a', 'S', 'a', 1, 49},       // after a sonorant
      {'P', 'S', 'a', 2, 49},
      {'P', 'F', 'a', 2, 49},
      {'c', 'S', 'a', 3, 49 - 38},
      {'T', 'S', 'a', 0, 49},       // any other pair: no early aspiration
      {'a', 'T', 'a', 0, 49},       // a closure after a sonorant
      {'d', 'S', ' ', 0, 49},       // after a diphthong before a pause
  };
  for (const Case& c : cases) {
    GermanTrackContext t(GetParam());
    t.cursor().attenuation = 2;
    t.Triple(c.prev, c.cur, c.next);
    t.Run();
    EXPECT_EQ(t.SegmentStart(P_AH) - t.state().trackEnd[P_AH], c.early) << Name(c.prev, c.cur, c.next);
    EXPECT_EQ(t.rules().aspirationTarget, c.target) << Name(c.prev, c.cur, c.next);
  }
}

TEST_P(GermanRules, AStopBurstsIntoTheNextSegment) {
  struct Case {
    uint8_t stop, cur;
    int32_t offset;  // from the stop's burst frames back from the segment start
    int32_t level;
  };
  const Case cases[] = {
      {'T', 'a', 1, 60}, {'P', 'R', 1, 60}, {'c', 'a', 1, 55}, {'K', 'S', 0, 57}, {'K', 'F', 0, 57},
      {'K', ' ', 0, 57}, {'T', ' ', 0, 55}, {'P', 'S', 0, 60},
  };
  for (const Case& c : cases) {
    GermanTrackContext t(GetParam());
    t.Triple('a', c.stop, c.cur, 10);
    t.RunAndAdvance();
    const int32_t burst = t.rules().burstFrames;
    ASSERT_GE(burst, 1);
    t.Triple(c.stop, c.cur, 'a');
    t.Run();
    EXPECT_EQ(t.Ring(P_AB, c.offset - burst), c.level) << Name(c.stop, c.cur, 'a');
  }
}

}  // namespace
}  // namespace de::test

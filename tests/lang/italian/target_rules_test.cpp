// Italian phoneme targets and rules on hand-built segments: the special-pair stop rules, the
// burst and release of the ordinary rules, the trills, the F0 onset after a stop, the frame
// counts of long segments and the attenuation, read from the rings and transitions.
#include <gtest/gtest.h>

#include <string>

#include "lang/italian/alphabet.h"
#include "lang/italian/target_tables.h"
#include "lang/italian/targets.h"
#include "support/track_rule_context.h"

namespace it {
namespace {

using namespace vlmr;
using test::kLeads;
using test::Leads;

const LanguageModule& ItalianTrackModule() {
  static const LanguageModule module =
      test::TrackRuleModule(ItalianTracks, PhoneticFeatureTable.data(), kFeaturePlanes);
  return module;
}

class ItalianTrackContext : public test::TrackRuleContext {
 public:
  explicit ItalianTrackContext(Leads leads = Leads::Slow) : TrackRuleContext(ItalianTrackModule(), leads) {}
};

class ItalianRules : public ::testing::TestWithParam<Leads> {};

INSTANTIATE_TEST_SUITE_P(BothLeads, ItalianRules, ::testing::ValuesIn(kLeads),
                         [](const auto& info) { return info.param == Leads::Slow ? "Slow" : "Fast"; });

// A geminate stop keeps its burst frames of frication at its end; its closure before them is
// silent in the AF ring.
TEST_P(ItalianRules, GeminateStopsKeepTheirBurstFramesAtTheEnd) {
  struct Case {
    uint8_t stop;
    int burst;
    uint8_t frication;  // AF end: the row's 60 and 63, `G` after a non-blank 58
  };
  for (const Case& c : {Case{'K', 5, 60}, Case{'G', 4, 58}, Case{'T', 2, 63}}) {
    ItalianTrackContext t(GetParam());
    t.Triple(c.stop, c.stop, 'a', 20);
    t.SetRing(P_AF, 0, 20, 33);  // whatever the ring held before
    t.Run();
    for (int f = 0; f < 20 - c.burst; ++f) EXPECT_EQ(t.Ring(P_AF, f), 0) << c.stop << " frame " << f;
    for (int f = 20 - c.burst; f < 20; ++f) {
      EXPECT_EQ(t.Ring(P_AF, f), c.frication) << c.stop << " frame " << f;
    }
    EXPECT_EQ(t.rules().burstFrames, c.burst) << c.stop;
  }
}

// `K` after a vowel fades the vowel's voicing over its last three frames.
TEST_P(ItalianRules, KAfterAVowelFadesTheVowelsLastThreeFrames) {
  for (uint8_t vowel : {'a', 'E', 'o'}) {
    ItalianTrackContext t(GetParam());
    t.Triple(vowel, 'K', 'a', 12);
    t.SetRing(P_AV, -6, 6, 64);
    t.Run();
    EXPECT_EQ(t.Ring(P_AV, -4), 64) << vowel;
    EXPECT_EQ(t.Ring(P_AV, -3), 56) << vowel;
    EXPECT_EQ(t.Ring(P_AV, -2), 48) << vowel;
    EXPECT_EQ(t.Ring(P_AV, -1), 32) << vowel;
  }
  // After `4` (no special pair) the vowel keeps its voicing.
  ItalianTrackContext t(GetParam());
  t.Triple('4', 'K', 'a', 12);
  t.SetRing(P_AV, -6, 6, 64);
  t.Run();
  EXPECT_NE(t.Ring(P_AV, -3), 56);
}

// A vowel after `T` (a special pair) starts voiced at once, with the alveolar F3 and B3 loci.
TEST_P(ItalianRules, VowelAfterTStartsFullyVoicedFromTheAlveolarLocus) {
  for (uint8_t vowel : {'a', 'I', 'O', 'e'}) {
    ItalianTrackContext t(GetParam());
    t.Triple('T', vowel, 'K', 15);
    t.Run();
    EXPECT_EQ(t.T(P_AV).startValue, 64) << vowel;
    EXPECT_EQ(t.Ring(P_AV, 0), 64) << vowel;
    EXPECT_EQ(t.T(P_F3).startValue, 2500) << vowel;
    EXPECT_EQ(t.T(P_B3).startValue, 225) << vowel;
  }
}

// A vowel after `P` is no special pair: the ordinary rules release it with the labial release
// TCon, F1 faster.
TEST(ItalianRulesSlow, VowelAfterPTakesTheLabialRelease) {
  ItalianTrackContext t(Leads::Slow);
  ASSERT_EQ(t.state().thirdLead, 20);
  t.Triple('P', 'a', 'K', 15);
  t.Run();
  EXPECT_EQ(t.T(P_F1).forwardTCon, 3);
  for (int k : {P_F2, P_F3, P_F4, P_B1, P_B2, P_B3, P_FN}) EXPECT_EQ(t.T(k).forwardTCon, 5) << k;
  // The vowel's frication is off at once and its voicing flat.
  EXPECT_EQ(t.T(P_AF).shape, 4);
  EXPECT_EQ(t.T(P_AV).shape, 4);
}

// After a voiced `B` or `D` the stop's last voicing frame is silent and the vowel's voicing
// starts a frame late.
TEST_P(ItalianRules, VowelAfterBOrDStartsVoicingAFrameLate) {
  for (uint8_t stop : {'B', 'D'}) {
    ItalianTrackContext t(GetParam());
    t.Triple(stop, 'a', 'K', 15);
    t.SetRing(P_AV, -3, 5, 50);
    t.Run();
    EXPECT_EQ(t.Ring(P_AV, -2), 50) << stop;
    EXPECT_EQ(t.Ring(P_AV, -1), 0) << stop;
    EXPECT_EQ(t.Ring(P_AV, 0), 0) << stop;
    EXPECT_EQ(t.Ring(P_AV, 1), 64) << stop;
    EXPECT_EQ(t.T(P_AV).frameCount, 14) << stop;
  }
}

// The first four F0 frames of a vowel letter after a stop hold the fifth; a shorter vowel holds
// its last frame; `@` keeps its own movement.
TEST_P(ItalianRules, PitchOfAVowelAfterAStopStartsLevel) {
  struct Case {
    uint8_t stop, vowel;
    uint32_t frames;
    bool level;
  };
  const Case cases[] = {
      {'P', 'a', 15, true}, {'T', 'o', 15, true}, {'K', 'e', 15, true}, {'B', 'i', 15, true},
      {'D', 'u', 15, true}, {'G', 'A', 15, true}, {'T', 'a', 3, true},  {'T', '@', 15, false},
      {'K', '@', 15, false}, {'S', 'a', 15, false},
  };
  for (const Case& c : cases) {
    ItalianTrackContext t(GetParam());
    SegmentNode* p = t.Segment(c.stop, 10);
    SegmentNode* v = t.Segment(c.vowel, c.frames, 60);
    SegmentNode* n = t.Segment('K', 10);
    t.Place(p, v, n);
    t.state().currentValue[P_F0] = 240;  // F0 falls from 240 to 120 over the vowel
    t.Run();
    const std::string name{static_cast<char>(c.stop), static_cast<char>(c.vowel)};
    const int held = c.frames >= 5 ? 4 : static_cast<int>(c.frames) - 1;
    if (c.level) {
      for (int f = 0; f < held; ++f) EXPECT_EQ(t.Ring(P_F0, f), t.Ring(P_F0, held)) << name << " frame " << f;
    } else {
      EXPECT_GT(t.Ring(P_F0, 0), t.Ring(P_F0, held)) << name;
    }
  }
}

// In `rRr` F1 and B1-B3 of every trill segment are flat at their targets, with no blend into the
// segment before.
TEST_P(ItalianRules, TrillsFillF1AndTheBandwidthsFlat) {
  ItalianTrackContext t(GetParam());
  const char* symbols = "arRra";
  SegmentNode* nodes[5];
  const uint32_t frames[5] = {10, 6, 6, 6, 10};
  for (int i = 0; i < 5; ++i) nodes[i] = t.Segment(static_cast<uint8_t>(symbols[i]), frames[i]);
  t.Place(nullptr, nodes[0], nodes[1]);
  t.RunAndAdvance();
  for (int i = 1; i <= 3; ++i) {
    t.Place(nodes[i - 1], nodes[i], nodes[i + 1]);
    t.SetRing(P_B1, -2, 2, 99);
    t.Run();
    const uint8_t sym = static_cast<uint8_t>(symbols[i]);
    const int32_t f1 = sym == 'r' ? 248 / 4 : 500 / 4;
    const int32_t b1 = 30;
    const int32_t b2 = 50;
    const int32_t b3 = 60;
    for (int f = 0; f < 6; ++f) {
      EXPECT_EQ(t.Ring(P_F1, f), f1) << i << " frame " << f;
      EXPECT_EQ(t.Ring(P_B1, f), b1) << i << " frame " << f;
      EXPECT_EQ(t.Ring(P_B2, f), b2) << i << " frame " << f;
      EXPECT_EQ(t.Ring(P_B3, f), b3) << i << " frame " << f;
    }
    EXPECT_EQ(t.Ring(P_B1, -1), 99) << i;
    tracks::AdvanceTrackTimes(t.ctx());
  }
}

// A pause draws its whole length on every track, F0 included; a phoneme segment at most 60
// frames.
TEST_P(ItalianRules, LongSegmentsDrawTheirFrames) {
  struct Case {
    uint8_t prev, cur, next;
    int32_t drawn;
  };
  for (const Case& c : {Case{'a', ' ', 'a', 80}, Case{'t', 'a', 't', 60}, Case{'a', 'e', ' ', 60}}) {
    ItalianTrackContext t(GetParam());
    t.Triple(c.prev, c.cur, c.next, 80);
    t.RunAndAdvance();
    for (int k = 0; k < TRACK_COUNT; ++k) {
      EXPECT_EQ(t.state().trackEnd[k] - t.SegmentStart(k), c.drawn) << static_cast<char>(c.cur) << " track " << k;
    }
  }
}

// The attenuation lowers the source amplitudes' targets, never below 0.
TEST_P(ItalianRules, AttenuationLowersTheAmplitudesDownToZero) {
  struct Case {
    int32_t attenuation;
    int32_t av;
  };
  for (const Case& c : {Case{0, 64}, Case{10, 54}, Case{64, 0}, Case{70, 0}}) {
    ItalianTrackContext t(GetParam());
    t.Triple('a', 'e', 'a', 10);
    t.cursor().attenuation = c.attenuation;
    t.Run();
    EXPECT_EQ(t.T(P_AV).endTarget, c.av) << c.attenuation;
    EXPECT_GE(t.T(P_AV).startValue, 0) << c.attenuation;
    EXPECT_EQ(t.Ring(P_AV, 9), c.av) << c.attenuation;
  }
}

// The special pairs as listed; a current symbol above `t` (the glottal stop `|` among them) or a
// previous symbol below `@` (the phoneme `4`) never forms one.
TEST(ItalianSpecialPairs, MatrixHoldsTheListedPairsOnly) {
  struct Case {
    uint8_t cur, prev;
    bool pair;
  };
  const Case cases[] = {
      {'@', 'K', true},  {'@', 'j', true},  {'@', 'G', false}, {'a', 'G', true},  {'a', 'j', true},
      {'U', 'N', true},  {'U', 'j', false}, {'Y', 'L', true},  {'Y', 'M', false}, {'e', 'M', true},
      {'e', 'L', false}, {'G', 'G', true},  {'G', '@', false}, {'K', '@', true},  {'K', 'K', true},
      {'T', 'T', true},  {'T', 'K', false}, {'L', 'L', true},  {'M', 'N', true},  {'N', 'M', false},
      {'g', 'W', true},  {'g', 'Y', false}, {'j', '@', true},  {'a', 'P', false}, {'a', 'B', false},
      {'a', '4', false}, {'K', '4', false}, {'|', 'a', false}, {'u', 'K', false}, {'~', 'a', false},
      {'a', '|', false}, {' ', 'a', false}, {'a', ' ', false}, {'t', 'a', false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSpecialPair(c.cur, c.prev), c.pair) << static_cast<char>(c.prev) << static_cast<char>(c.cur);
  }
}

// A glottal stop after a vowel goes through the ordinary rules: no voicing fade before it, as the
// special pair `K` after a vowel has.
TEST(ItalianSpecialPairs, GlottalStopAfterAVowelTakesTheOrdinaryRules) {
  ItalianTrackContext t;
  t.Triple('a', '|', 'a', 12);
  t.SetRing(P_AV, -6, 6, 64);
  t.Run();
  EXPECT_EQ(t.Ring(P_AV, -3), 64);
  EXPECT_GT(t.Ring(P_AV, -1), 56);
}

// `LL` sets the geminate-lateral flag; the next lateral-vowel pair clears it.
TEST(ItalianSpecialPairs, GeminateLateralLastsUntilTheVowelAfterIt) {
  ItalianTrackContext t;
  SegmentNode* n[4] = {t.Segment('a', 10), t.Segment('L', 6), t.Segment('L', 6), t.Segment('a', 10)};
  t.Place(n[0], n[1], n[2]);
  t.RunAndAdvance();
  EXPECT_EQ(GeminateLateral(t.ctx()), 0);
  t.Place(n[1], n[2], n[3]);
  t.RunAndAdvance();
  EXPECT_EQ(GeminateLateral(t.ctx()), 1);
  t.Place(n[2], n[3], nullptr);
  t.Run();
  EXPECT_EQ(GeminateLateral(t.ctx()), 0);
  // While it was set, F1-F4 blended backward with TCon 5.
  EXPECT_EQ(t.T(P_F1).backwardTCon, 5);
  EXPECT_EQ(t.T(P_B1).backwardTCon, 2);
}

// Every phoneme has its targets; a symbol without a row reads as the blank.
TEST(ItalianTargets, RowsAndUnitScaling) {
  EXPECT_EQ(TargetsOf('a').f2, 1900);
  EXPECT_EQ(TargetsOf('|').f1, 420);
  EXPECT_EQ(TargetsOf('n').fn, 448);
  EXPECT_EQ(TargetsOf(' ').fn, 248);
  EXPECT_EQ(&TargetsOf('5'), &TargetsOf(' '));
  EXPECT_EQ(&TargetsOf(200), &TargetsOf(' '));
  ItalianTrackContext t;
  t.Triple('a', 'm', 'a', 10);
  t.cursor().voice = 7;
  t.Run();
  EXPECT_EQ(t.T(P_FN).endTarget, 448);
  EXPECT_EQ(t.T(P_AV).endTarget, 59);
  EXPECT_EQ(t.T(P_F0).endTarget, 120);
  EXPECT_EQ(t.T(P_SRC).endTarget, 17);
  EXPECT_EQ(t.T(P_SRCLVL).endTarget, 8);
  EXPECT_EQ(t.T(P_NZ).endTarget, 5);
  EXPECT_EQ(t.T(P_VQ).endTarget, 7 * 16);
}

}  // namespace
}  // namespace it

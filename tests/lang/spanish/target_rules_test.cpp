// Spanish rule steps by case: hand-built previous, current and next segments and what the rules
// make of the current one.
#include <gtest/gtest.h>

#include "lang/spanish/alphabet.h"
#include "lang/spanish/target_tables.h"
#include "lang/spanish/targets.h"
#include "lang/tracks/frame_track.h"
#include "target_fixture.h"

namespace es::test {
namespace {

using namespace vlmr;

class SpanishRules : public ::testing::TestWithParam<Leads> {};

INSTANTIATE_TEST_SUITE_P(BothLeads, SpanishRules, ::testing::ValuesIn(kLeads),
                         [](const auto& info) { return info.param == Leads::Slow ? "Slow" : "Fast"; });

TEST_P(SpanishRules, OnlyTheFemaleVoicesScaleTheFormants) {
  // A between pauses: F1 700, F2 1308, F3 2304, F4 3600 Hz in the table.
  for (int voice = 0; voice < 10; ++voice) {
    TrackContext t(GetParam(), SpanishTrackModule());
    t.cursor().voice = voice;
    t.Triple(' ', 'A', ' ');
    t.Run();
    const int32_t s = VoiceFormantScale[voice];
    EXPECT_EQ(t.T(P_F1).endTarget, 700 + FixMulQ15(700, s)) << voice;
    EXPECT_EQ(t.T(P_F2).endTarget, 1308 + FixMulQ15(1308, s)) << voice;
    EXPECT_EQ(t.T(P_F3).endTarget, 2304 + FixMulQ15(2304, s)) << voice;
    EXPECT_EQ(t.T(P_F4).endTarget, std::min(3600 + FixMulQ15(3600, s), 4095)) << voice;
    EXPECT_EQ(t.T(P_VQ).endTarget, voice * 16) << voice;
    if (voice < 8) {
      EXPECT_EQ(s, 0) << voice;
    }
  }
}

TEST_P(SpanishRules, AttenuationLowersTheAmplitudesAndIsPassedOnInNz) {
  // A after A: AV 60 at every point of the transition without attenuation; 12 lower with it,
  // never below 0, and the attenuation in NZ's high bits.
  for (int attenuation : {0, 12, 70}) {
    TrackContext t(GetParam(), SpanishTrackModule());
    t.cursor().attenuation = attenuation;
    t.Triple('A', 'A', 'A');
    t.state().currentValue[P_AV] = 60 - std::min(attenuation, 60);
    t.Run();
    const int32_t av = std::max(60 - attenuation, 0);
    EXPECT_EQ(t.T(P_AV).endTarget, av) << attenuation;
    EXPECT_LE(t.T(P_AV).startValue, av + 1) << attenuation;
    EXPECT_LE(t.T(P_AV).backwardTarget, av + 1) << attenuation;
    EXPECT_EQ(t.T(P_NZ).endTarget >> 4, attenuation) << attenuation;
  }
}

TEST_P(SpanishRules, ConsonantsTakeTargetsByTheVowelBesideThem) {
  struct Case {
    const char* context;  // previous, current, next
    int track;
    int32_t value;
  };
  const Case cases[] = {
      // D released into U (class 5): a rounded, low-F2 locus.
      {" DU", P_F1, 308}, {" DU", P_F2, 1300}, {" DU", P_F3, 2208}, {" DU", P_F4, 3200}, {" DU", P_AV, 40},
      {" DU", P_A3, 48}, {" DU", P_A6, 70},
      // D released into I (class 3).
      {" DI", P_F2, 1980}, {" DI", P_F3, 2832}, {" DI", P_AV, 42},
      // A velar stop after O (class 4) and before a fricative: G's and K's spectra differ in A2.
      {"OGS", P_A2, 80}, {"OKS", P_A2, 72}, {"OKS", P_A5, 72}, {"OKS", P_B1, 80},
      // The velar nasal after O, and before it.
      {"O~ ", P_B1, 200}, {"O~ ", P_B3, 250}, {" ~O", P_B1, 100}, {" ~O", P_B3, 70}, {" ~O", P_F4, 3600},
      // Approximants between vowels take the class of the vowel after them.
      {"AgO", P_A3, 52}, {"AgO", P_A5, 65}, {"EbA", P_AB, 45}, {"AdE", P_AF, 56}, {"AdE", P_A6, 57},
      // l between A and I: the mean of its class 1 and class 3 targets.
      {"AlI", P_F2, (192 * 8 + 500 + 222 * 8 + 500) / 2},
  };
  for (const Case& c : cases) {
    TrackContext t(GetParam(), SpanishTrackModule());
    t.Triple(c.context[0], c.context[1], c.context[2]);
    t.Run();
    EXPECT_EQ(t.T(c.track).endTarget, c.value) << c.context << " track " << c.track;
  }
}

TEST_P(SpanishRules, ReleasedClosuresBurstInTheFirstFrame) {
  struct Case {
    const char* context;  // released consonant, current, next
    int track;
    uint8_t first;  // the ring byte of the current segment's first frame
  };
  const Case cases[] = {
      {"TAS", P_AF, 55}, {"TAS", P_AB, 60}, {"TrA", P_AF, 63}, {"PAS", P_AF, 50}, {"PES", P_AB, 60},
      {"DUS", P_AF, 55}, {"DUS", P_AV, 46}, {"DIS", P_AF, 53}, {"GOS", P_AF, 50}, {"BAS", P_AB, 55},
      {"CAS", P_AB, 66},
      // K has no burst of its own here, and nothing bursts after a nasal closure.
      {"KAS", P_AF, 0}, {"KAS", P_AB, 0}, {"MAS", P_AF, 0}, {"MAS", P_AB, 0},
  };
  for (const Case& c : cases) {
    TrackContext t(GetParam(), SpanishTrackModule());
    t.Triple(c.context[0], c.context[1], c.context[2]);
    t.Run();
    EXPECT_EQ(t.Ring(c.track, 0), c.first) << c.context << " track " << c.track;
  }
  // C's burst lasts seven frames.
  TrackContext t(GetParam(), SpanishTrackModule());
  t.Triple('C', 'A', 'S');
  t.Run();
  for (int f = 0; f < 7; ++f) EXPECT_EQ(t.Ring(P_AB, f), 66) << f;
}

TEST_P(SpanishRules, TapNextToTheTrillJumpsAfterAOneFrameOnset) {
  for (const char* context : {"ArR", "RrA"}) {
    TrackContext t(GetParam(), SpanishTrackModule());
    t.Triple(context[0], context[1], context[2]);
    t.Run();
    for (int k = P_AV; k <= P_F1; ++k) EXPECT_EQ(t.T(k).shape, 4) << context << " track " << k;
    EXPECT_EQ(t.rules().onsetFrames, 1) << context;
    EXPECT_EQ(t.T(P_AV).endTarget, 25) << context;
  }
  // A tap away from the trill keeps the ordinary shapes.
  TrackContext t(GetParam(), SpanishTrackModule());
  t.Triple('A', 'r', 'A');
  t.Run();
  EXPECT_NE(t.T(P_AV).shape, 4);
  EXPECT_EQ(t.rules().onsetFrames, kNoOnset);
}

TEST_P(SpanishRules, KAfterAPauseGetsItsFixedBurst) {
  TrackContext t(GetParam(), SpanishTrackModule());
  t.Triple(' ', 'K', 'A');
  t.Run();
  EXPECT_EQ(t.T(P_AF).startValue, 68);
  EXPECT_EQ(t.T(P_AF).endTarget, 68);
  EXPECT_EQ(t.T(P_AF).frameCount, 2);
  EXPECT_EQ(t.T(P_AF).shape, 4);
  EXPECT_EQ(t.T(P_A2).endTarget, 65);
  EXPECT_EQ(t.T(P_A3).endTarget, 20);
  EXPECT_EQ(t.T(P_A4).endTarget, 20);
  EXPECT_EQ(t.T(P_A5).endTarget, 60);
  EXPECT_EQ(t.T(P_A5).shape, 4);
  EXPECT_EQ(t.T(P_A6).endTarget, 0);
  EXPECT_EQ(t.T(P_F2).endTarget, 1900);
  EXPECT_EQ(t.T(P_F3).endTarget, 2200);
  // In the ring: the closure, then the two burst frames at its end.
  EXPECT_EQ(t.Ring(P_AF, 0), 0);
  EXPECT_EQ(t.Ring(P_AF, 16), 0);
  EXPECT_EQ(t.Ring(P_AF, 17), 68);
  EXPECT_EQ(t.Ring(P_AF, 18), 68);
}

TEST_P(SpanishRules, VoicedBStartsItsVoicingAtZero) {
  for (const char* context : {"ABA", " BA", "MBA"}) {
    TrackContext t(GetParam(), SpanishTrackModule());
    t.Triple(context[0], context[1], context[2]);
    t.Run();
    EXPECT_EQ(t.T(P_AV).startValue, 0) << context;
    EXPECT_EQ(t.T(P_AV).backwardTarget, 0) << context;
    EXPECT_EQ(t.T(P_AV).shape, 7) << context;
    EXPECT_EQ(t.T(P_AV).forwardTCon, 5) << context;
  }
}

TEST_P(SpanishRules, Mark40SegmentGetsAnF0Bump) {
  TrackContext t(GetParam(), SpanishTrackModule());
  t.Triple(' ', 'A', ' ', 20, NODE_MARK_40);
  t.Run();
  EXPECT_EQ(t.T(P_F0).startValue, 40);
  EXPECT_EQ(t.T(P_F0).backwardTarget, 40);
  EXPECT_EQ(t.T(P_F0).shape, 3);
  EXPECT_EQ(t.T(P_F0).backwardTCon, 5);
  EXPECT_EQ(t.T(P_F0).forwardTCon, 2);
  // The first frame is pulled almost all the way to 40 Hz (byte 20) from 120 Hz (byte 60).
  EXPECT_LE(t.Ring(P_F0, 0), 21);
  EXPECT_GE(t.Ring(P_F0, 19), 55);

  TrackContext plain(GetParam(), SpanishTrackModule());
  plain.Triple(' ', 'A', ' ', 20);
  plain.Run();
  EXPECT_GE(plain.Ring(P_F0, 0), 55);
}

TEST_P(SpanishRules, DiphthongHoldsItsFirstElement) {
  // a (a to i), intrinsic 18 frames, hold 9 per 18: an 18-frame a keeps F1 near 700 Hz (byte 175)
  // for 9 frames, the last of them blended toward the glide's start (494 Hz, byte 123); the glide
  // then runs from there toward i's 288 Hz (byte 72). A 10-frame a holds 9 x 10 / 18 = 5 frames.
  struct Case {
    uint32_t frames;
    int held;
  };
  for (const Case& c : {Case{18, 9}, Case{10, 5}, Case{27, 13}}) {
    TrackContext t(GetParam(), SpanishTrackModule());
    t.Triple(' ', 'a', ' ', c.frames);
    t.Run();
    EXPECT_EQ(t.Ring(P_F1, 0), 175) << c.frames;
    for (int f = 0; f < c.held; ++f) EXPECT_GE(t.Ring(P_F1, f), 140) << c.frames << " frame " << f;
    for (int f = c.held + 1; f < static_cast<int>(c.frames); ++f) {
      EXPECT_LE(t.Ring(P_F1, f), 124) << c.frames << " frame " << f;
    }
    EXPECT_LT(t.Ring(P_F1, c.frames - 1), 100) << c.frames;
    EXPECT_GT(t.Ring(P_F2, c.frames - 1), 180) << c.frames;  // F2 up toward i's 2164 Hz (byte 208)
  }
}

TEST_P(SpanishRules, DegenerateSegmentsDrawNothingAndDoNotFail) {
  // A diphthong of no frames, and a symbol outside the alphabet (read as a pause).
  for (const auto& [symbol, frames] : {std::pair<uint8_t, uint32_t>{'a', 0}, {'k', 1}, {'#', 10}, {0xE9, 10}}) {
    TrackContext t(GetParam(), SpanishTrackModule());
    t.Triple('A', symbol, 'A', frames);
    t.Run();
    if (PhonemeIndex(symbol) == kNoPhoneme) {
      EXPECT_EQ(t.T(P_AV).endTarget, 0) << int{symbol};
      EXPECT_EQ(t.T(P_FN).endTarget, 14 * 4 + 192) << int{symbol};
    }
    for (int k = 0; k < TRACK_COUNT; ++k) EXPECT_LE(t.T(k).frameCount, static_cast<int32_t>(frames) + 0) << k;
  }
}

TEST_P(SpanishRules, VowelWithoutATrajectoryRowIsDrawnByTheTargetRules) {
  // No consonant pair before a voiced stop, and none after the velar nasal, has a trajectory row:
  // A keeps its table targets there and is drawn from them.
  for (const char* context : {"PAB", "~AS"}) {
    TrackContext t(GetParam(), SpanishTrackModule());
    t.Triple(context[0], context[1], context[2], 16);
    t.Run();
    EXPECT_EQ(t.rules().language[RV_CV_DONE], 0) << context;
    EXPECT_EQ(t.T(P_F1).endTarget, 700) << context;
    EXPECT_EQ(t.T(P_F2).endTarget, 1308) << context;
    EXPECT_EQ(t.Ring(P_F1, 15), 175) << context;
    EXPECT_EQ(t.Ring(P_F2, 15), 101) << context;
  }
}

TEST(SpanishReduction, ReduceVowelRunMatchesHandComputedBytes) {
  TrackContext t(Leads::Slow, SpanishTrackModule());
  // F2 2100 Hz (byte 200), F3 1600 Hz (byte 100): c = 500, 100 - 250 = -150; with amount 32766
  // d = -149, and e = d x window: -8, -32, -65, -100, -130, -146, -146, -130, -100, -65, -32.
  t.SetRing(P_F2, 0, 12, 200);
  t.SetRing(P_F3, 0, 12, 100);
  const int32_t first = t.state().trackEnd[P_F2];
  ASSERT_EQ(first, t.state().trackEnd[P_F3]);
  ReduceVowelRun(t.ctx(), first, 12, 32766);
  const uint8_t f2[12] = {201, 204, 208, 212, 216, 218, 218, 216, 212, 208, 204, 200};
  const uint8_t f3[12] = {100, 98, 96, 94, 92, 91, 91, 92, 94, 96, 98, 100};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(t.ctx().frameRing.tracks[P_F2][(first + i) & 255], f2[i]) << i;
    EXPECT_EQ(t.ctx().frameRing.tracks[P_F3][(first + i) & 255], f3[i]) << i;
  }
  // No frames, or one, change nothing.
  ReduceVowelRun(t.ctx(), first + 20, 1, 32766);
  ReduceVowelRun(t.ctx(), first + 20, 0, 32766);
  ReduceVowelRun(t.ctx(), first + 20, -5, 32766);
}

TEST(SpanishBreaks, BreakSymbolsAreReadAtPlaneThreeOnly) {
  TrackContext t(Leads::Slow, SpanishTrackModule());
  for (uint8_t c : {',', '.', '?'}) EXPECT_TRUE(tracks::SymbolHasFeature(t.ctx(), c, SpanishTracks.breakSymbol)) << c;
  for (uint8_t c : {'A', ' ', 'S', '!'}) EXPECT_FALSE(tracks::SymbolHasFeature(t.ctx(), c, SpanishTracks.breakSymbol)) << c;
  // The back end's own break code (plane 4) names a plane the Spanish table lacks: false.
  for (uint8_t c : {',', '.', '?', 'A'}) EXPECT_FALSE(tracks::SymbolHasFeature(t.ctx(), c, 0x0408)) << c;
}

}  // namespace
}  // namespace es::test

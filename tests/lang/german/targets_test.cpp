// German targets on the frame-track back end, at the ring level: hand-built previous, current and
// next segments, the rules run once, the transitions and ring frames read back.
#include <gtest/gtest.h>

#include "lang/german/target_tables.h"
#include "lang/german/targets.h"
#include "lang/tracks/arith.h"
#include "target_fixture.h"

namespace de::test {
namespace {

using namespace vlmr;

class GermanTargets : public ::testing::TestWithParam<Leads> {};

INSTANTIATE_TEST_SUITE_P(BothLeads, GermanTargets, ::testing::ValuesIn(kLeads),
                         [](const auto& info) { return info.param == Leads::Slow ? "Slow" : "Fast"; });

TEST_P(GermanTargets, VowelAfterPauseRisesFromSilenceWithoutBlendingBackward) {
  GermanTrackContext t(GetParam());
  t.Triple(' ', 'a', ' ');
  const int32_t lead = t.state().lead;
  // Frames before the segment as the rules find them.
  uint8_t avBefore[12], f0Before[12];
  const int32_t avStart = t.state().trackEnd[P_AV];
  const int32_t f0Start = t.state().trackEnd[P_F0];
  for (int k = 0; k < lead; ++k) {
    avBefore[k] = t.ctx().frameRing.tracks[P_AV][(avStart - 1 - k) & 255];
    f0Before[k] = t.ctx().frameRing.tracks[P_F0][(f0Start - 1 - k) & 255];
  }
  t.Run();
  EXPECT_EQ(t.T(P_AV).shape, 6);
  EXPECT_EQ(t.T(P_AV).endTarget, 60);
  EXPECT_EQ(t.T(P_AV).forwardTCon, 2);
  EXPECT_EQ(t.T(P_F0).shape & 1, 0);
  for (int k = 0; k < lead; ++k) {
    EXPECT_EQ(t.ctx().frameRing.tracks[P_AV][(avStart - 1 - k) & 255], avBefore[k]) << k;
    EXPECT_EQ(t.ctx().frameRing.tracks[P_F0][(f0Start - 1 - k) & 255], f0Before[k]) << k;
  }
  // From silence to 60 along curve 2 (255, 64), then held.
  EXPECT_EQ(t.Ring(P_AV, 0), 1);
  EXPECT_EQ(t.Ring(P_AV, 1), 45);
  for (int k = 2; k < 20; ++k) EXPECT_EQ(t.Ring(P_AV, k), 60) << k;
}

TEST_P(GermanTargets, UvularTrillModulatesConstantFormants) {
  GermanTrackContext t(GetParam());
  // R between R's: the formants of the current R are constant before the trill is added.
  const VowelTargets& r = *VowelTargetsOf('R');
  for (auto [k, v] : {std::pair{P_F1, r.f1}, {P_F2, r.f2}, {P_F3, r.f3}}) {
    t.state().currentValue[k] = v;
    t.T(k).endTarget = v;
  }
  t.Triple('R', 'R', 'R', 9);
  t.Run();
  const uint8_t f1 = 480 / 4, f2 = (1180 - 500) / 8, f3 = 2496 / 16;  // 120, 85, 156
  const int f1Step = f1 * 25 / 100, f2Step = f2 * 30 / 100, f3Step = f3 * 30 / 100;
  for (int k = 0; k < 9; ++k) {
    const int sign = k % 3 == 0 ? -1 : (k % 3 == 1 ? 0 : 1);
    EXPECT_EQ(t.Ring(P_F1, k), f1 + sign * f1Step) << k;
    EXPECT_EQ(t.Ring(P_F2, k), f2 + sign * f2Step) << k;
    EXPECT_EQ(t.Ring(P_F3, k), f3 + sign * f3Step) << k;
  }
}

TEST(GermanTrill, ModulatesTwoFramesInThreeAlternatingInSign) {
  struct Case {
    int amplitude;
    uint8_t expected[7];
  };
  const Case cases[] = {
      {25, {75, 100, 125, 75, 100, 125, 75}},
      {30, {70, 100, 130, 70, 100, 130, 70}},
  };
  for (const Case& c : cases) {
    uint8_t ring[256];
    std::fill(std::begin(ring), std::end(ring), 100);
    ModulateUvularTrill(ring, 253, 7, c.amplitude);  // wraps at the ring's end
    for (int k = 0; k < 7; ++k) EXPECT_EQ(ring[(253 + k) & 255], c.expected[k]) << c.amplitude << " " << k;
    EXPECT_EQ(ring[(253 + 7) & 255], 100);  // nothing beyond n frames
    EXPECT_EQ(ring[252], 100);
  }
}

TEST(GermanTrill, HoldsTheByteLimitsAndIgnoresBadCounts) {
  uint8_t ring[256];
  std::fill(std::begin(ring), std::end(ring), 250);
  ModulateUvularTrill(ring, 0, 3, 30);
  EXPECT_EQ(ring[0], 175);
  EXPECT_EQ(ring[1], 250);
  EXPECT_EQ(ring[2], 255);
  ModulateUvularTrill(ring, 10, -5, 30);
  EXPECT_EQ(ring[10], 250);
  ModulateUvularTrill(nullptr, 0, 3, 30);
}

TEST_P(GermanTargets, PhonemeSegmentsDrawAtMostSixtyFramesAndPausesTheirLength) {
  struct Case {
    uint8_t prev, cur, next;
    uint32_t frames;
    int32_t drawn;
  };
  const Case cases[] = {
      {'a', 'a', 'a', 80, 60},
      {'a', ' ', 'a', 100, 100},
      {'a', 'a', 'a', 40, 40},
  };
  for (const Case& c : cases) {
    GermanTrackContext t(GetParam());
    t.Triple(c.prev, c.cur, c.next, c.frames);
    t.RunAndAdvance();
    for (int k = 0; k < TRACK_COUNT; ++k) {
      EXPECT_EQ(t.state().trackEnd[k] - t.SegmentStart(k), c.drawn) << c.cur << " track " << k;
    }
  }
}

TEST_P(GermanTargets, LongSegmentsEndAllTracksTogether) {
  // Frication of S starts 2 frames early and runs 2 frames on into the vowel, aspiration and
  // voicing start 1 frame early; cut to 60 frames, every track still ends where the others do.
  // A long stop keeps its burst and ends its silent frication with the segment.
  struct Case {
    uint8_t cur;
    int32_t runOn;  // frication frames into the next segment
  };
  for (const Case& c : {Case{'S', 2}, Case{'T', 1}, Case{'a', 0}}) {
    for (uint32_t frames : {40u, 70u, 120u}) {
      GermanTrackContext t(GetParam());
      t.Triple('a', c.cur, 'a', frames);
      t.Run();
      const int32_t segmentStart = t.SegmentStart(P_F1);
      tracks::AdvanceTrackTimes(t.ctx());
      const int32_t drawn = std::min<int32_t>(frames, 60);
      for (int k = 0; k < TRACK_COUNT; ++k) {
        EXPECT_EQ(t.state().trackEnd[k] - segmentStart, drawn + (k == P_AF ? c.runOn : 0))
            << c.cur << frames << " track " << k;
      }
    }
  }
}

TEST_P(GermanTargets, AttenuationLowersTheVoicing) {
  GermanTrackContext t(GetParam());
  t.cursor().attenuation = 15;
  t.Triple('a', 'a', 'a');
  t.Run();
  EXPECT_EQ(t.T(P_AV).endTarget, 45);
}

TEST_P(GermanTargets, VowelWithoutPitchIsAspirated) {
  GermanTrackContext t(GetParam());
  SegmentNode* p = t.Segment('a', 10);
  SegmentNode* c = t.Segment('a', 20, 0);
  SegmentNode* n = t.Segment('a', 20);
  t.Place(p, c, n);
  t.Run();
  EXPECT_EQ(t.T(P_AV).endTarget, 0);
  EXPECT_EQ(t.T(P_AH).endTarget, 65);
  EXPECT_EQ(t.T(P_F0).shape & 2, 0);
}

TEST_P(GermanTargets, UnvoicedSegmentDropsItsPitchAndRemembersIt) {
  for (uint8_t cur : {'S', 'T', ' ', 'F'}) {
    GermanTrackContext t(GetParam());
    SegmentNode* p = t.Segment('a', 10);
    SegmentNode* c = t.Segment(cur, 12, 75);
    SegmentNode* n = t.Segment('a', 20);
    t.Place(p, c, n);
    t.Run();
    EXPECT_EQ(t.T(P_F0).endTarget, 0) << cur;
    EXPECT_EQ(t.state().lastVoicedF0, 150) << cur;
    EXPECT_EQ(t.T(P_F0).shape & 2, 0) << cur;
  }
}

TEST_P(GermanTargets, VoiceAndAttenuationGoIntoQualityAndNoise) {
  struct Case {
    int voice, attenuation;
    int32_t quality, noise;
  };
  const Case cases[] = {
      {7, 0, 0x70, 5}, {7, 3, 0x70, 5 + 3 * 16}, {1, 2, 0x10, 5 + 2 * 16}, {0, 4, 0, 4 * 16}, {9, 0, 0x90, 0},
  };
  for (const Case& c : cases) {
    GermanTrackContext t(GetParam());
    t.cursor().voice = c.voice;
    t.cursor().attenuation = c.attenuation;
    t.Triple('a', 'a', 'a');
    t.Run();
    EXPECT_EQ(t.T(P_VQ).endTarget, c.quality) << c.voice;
    EXPECT_EQ(t.T(P_NZ).endTarget, c.noise) << c.voice;
    EXPECT_EQ(t.T(P_SRC).endTarget, 17) << c.voice;
    EXPECT_EQ(t.T(P_SRCLVL).endTarget, 8) << c.voice;
  }
}

TEST_P(GermanTargets, EveryVoiceKeepsTheTableFormants) {
  for (int voice = 0; voice < kVoices; ++voice) {
    for (uint8_t v : {'a', 'i', 'u', 'O'}) {
      GermanTrackContext t(GetParam());
      t.cursor().voice = voice;
      t.Triple(' ', v, ' ');
      t.Run();
      const VowelTargets& row = *VowelTargetsOf(v);
      EXPECT_EQ(t.T(P_F1).endTarget, row.f1) << voice << v;
      EXPECT_EQ(t.T(P_F2).endTarget, row.f2) << voice << v;
      EXPECT_EQ(t.T(P_F3).endTarget, row.f3) << voice << v;
      EXPECT_EQ(t.T(P_F4).endTarget, 3600) << voice << v;
    }
  }
}

TEST_P(GermanTargets, LowPitchOnsetOnAMarkedSegment) {
  GermanTrackContext t(GetParam());
  // A constant F0 of byte 60 into the segment; the ring before it holds the reset byte 50.
  t.state().currentValue[P_F0] = 120;
  SegmentNode* p = t.Segment('a', 10, 60);
  SegmentNode* c = t.Segment('a', 20, 60, NODE_MARK_40);
  SegmentNode* n = t.Segment(' ', 20);
  t.Place(p, c, n);
  t.Run();
  EXPECT_EQ(t.T(P_F0).shape, 3);
  // Toward byte 20 along curve 3 (255, 114, 28) from 60, then 60 again.
  EXPECT_EQ(t.Ring(P_F0, 0), 21);
  EXPECT_EQ(t.Ring(P_F0, 1), 43);
  EXPECT_EQ(t.Ring(P_F0, 2), 56);
  EXPECT_EQ(t.Ring(P_F0, 3), 60);
  // The frame before the segment moves toward 20 by curve 5's second weight (164).
  EXPECT_EQ(t.Ring(P_F0, -1), 31);
}

TEST_P(GermanTargets, UnmarkedSegmentKeepsItsPitch) {
  GermanTrackContext t(GetParam());
  t.state().currentValue[P_F0] = 120;
  SegmentNode* p = t.Segment('a', 10, 60);
  SegmentNode* c = t.Segment('a', 20, 60);
  SegmentNode* n = t.Segment(' ', 20);
  t.Place(p, c, n);
  t.Run();
  for (int k = 0; k < 20; ++k) EXPECT_EQ(t.Ring(P_F0, k), 60) << k;
  EXPECT_EQ(t.Ring(P_F0, -1), 50);
}

}  // namespace
}  // namespace de::test

// The transition table in the Spanish rules: a vowel between two consonants is drawn from its
// row, and an obstruent before a stressable vowel heads for the start of that vowel's row.
#include <gtest/gtest.h>

#include "lang/spanish/cv_transition.h"
#include "lang/spanish/targets.h"
#include "lang/tracks/frame_track.h"
#include "target_fixture.h"

namespace es::test {
namespace {

using vlmr::P_F1;
using vlmr::P_F2;
using vlmr::P_F3;
using vlmr::P_F4;

TEST(CvPairTargets, AVowelBetweenConsonantsIsDrawnFromItsRow) {
  TrackContext t(Leads::Slow);
  t.Triple('P', 'A', 'S', 20);
  t.Run();
  EXPECT_EQ(t.rules().language[RV_CV_DONE], 1);
  EXPECT_EQ(t.rules().onsetFrames, kNoOnset);
  // Row 179: start 133, 69, 153, 200.
  EXPECT_EQ(t.Ring(P_F1, 0), 133);
  EXPECT_EQ(t.Ring(P_F2, 0), 69);
  EXPECT_EQ(t.Ring(P_F3, 0), 153);
  EXPECT_EQ(t.Ring(P_F4, 0), 200);
}

TEST(CvPairTargets, AnObstruentBeforeAStressableVowelHeadsForTheRowsStart) {
  struct Case {
    const char* context;  // previous, current, next
    bool fromRow;
  } cases[] = {
      {" SA", true}, {"AFE", true}, {" XO", true}, {" DU", true}, {"AZI", true},
      // Stops with a release of their own, sonorants and nasals keep their rules' targets; so does
      // an obstruent before a diphthong.
      {" PA", false}, {" TA", false}, {" KA", false}, {" MA", false}, {" LA", false}, {" Sa", false},
  };
  for (const Case& c : cases) {
    TrackContext t(Leads::Slow);
    t.Triple(c.context[0], c.context[1], c.context[2]);
    t.Run();
    int32_t start[4] = {};
    const int vowel = CvVowelIndex(static_cast<uint8_t>(c.context[2]));
    const CvNeighbours around{0, static_cast<uint8_t>(c.context[1]), ' ', 0};
    const bool row = vowel >= 0 && CvRowStartValues(vowel, around, start);
    if (!c.fromRow) {
      EXPECT_FALSE(row && t.T(P_F2).endTarget == start[1] && t.T(P_F3).endTarget == start[2]) << c.context;
      continue;
    }
    ASSERT_TRUE(row) << c.context;
    // After a plain vowel the consonant then takes the kept next-segment F1-F3.
    const bool afterVowel = c.context[0] != ' ';
    for (int f = afterVowel ? 3 : 0; f < 4; ++f) {
      EXPECT_EQ(t.T(P_F1 + f).endTarget, start[f]) << c.context << " F" << f + 1;
    }
  }
}

}  // namespace
}  // namespace es::test

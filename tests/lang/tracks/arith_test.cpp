// Weight curves and the curve-shaped writes on one ring.
#include <gtest/gtest.h>

#include <vector>

#include "lang/tracks/arith.h"
#include "pipeline/errors.h"
#include "track_fixture.h"

namespace tracks::test {
namespace {

using namespace vlmr;

// Reads curve n up to and including its first 0, so the result is one longer than the number of
// steps. A row without a 0 would come back whole, CURVE_BYTES long.
std::vector<int> Curve(const CurveTable& t, int n) {
  std::vector<int> v;
  for (int k = 0; k < CURVE_BYTES; ++k) {
    v.push_back(t.weights[n][k]);
    if (t.weights[n][k] == 0) break;
  }
  return v;
}

struct CurveCase {
  int tcon;
  std::vector<int> weights;
};

// Curve n falls from full weight (255) to 0 in n steps; curve 0 is 0 at once.
TEST(TransitionCurves, CurvesFallFromFullWeightToZero) {
  // The weights listed are 256 x ((n - k) / n) squared, rounded and held at 255: curve 3 at k = 1
  // gives 256 x 4 / 9 = 113.8, so 114, and at k = 2 it gives 28.
  const CurveCase cases[] = {
      {0, {0}},
      {1, {255, 0}},
      {3, {255, 114, 28, 0}},
      {5, {255, 164, 92, 41, 10, 0}},
      {10, {255, 207, 164, 125, 92, 64, 41, 23, 10, 3, 0}},
      {20, {255, 231, 207, 185, 164, 144, 125, 108, 92, 77, 64, 52, 41, 31, 23, 16, 10, 6, 3, 1, 0}},
  };
  for (const CurveCase& c : cases) EXPECT_EQ(Curve(TransitionCurveTable, c.tcon), c.weights) << "curve " << c.tcon;
}

TEST(TransitionCurves, SpanishCopyDiffersInCurveThreeOnly) {
  const CurveTable& spanish = *TestDescription(Variant::Spanish).curves;
  // The second weight is 144 here against 114 in the shared table, so blends with TCon 3 pull that
  // frame harder in the Spanish build.
  EXPECT_EQ(Curve(spanish, 3), (std::vector<int>{255, 144, 28, 0}));
  for (int n = 0; n < CURVE_COUNT; ++n) {
    if (n != 3) {
      EXPECT_EQ(Curve(spanish, n), Curve(TransitionCurveTable, n)) << n;
    }
  }
  // Compares addresses, not contents: the German and Italian builds use one shared table, so a
  // weight changed there changes both.
  EXPECT_EQ(TestDescription(Variant::German).curves, &TransitionCurveTable);
  EXPECT_EQ(TestDescription(Variant::Italian).curves, &TransitionCurveTable);
}

// Every curve but 0 starts at 255 and falls, and ends with its n weights.
TEST(TransitionCurves, EveryCurveFallsFrom255ToItsClosingZero) {
  // Starts at 1 because curve 0 has no 255 to find. For curve 1 the inner loop has no pair to
  // compare, so the test checks just its two ends.
  for (int n = 1; n < CURVE_COUNT; ++n) {
    EXPECT_EQ(TransitionCurveTable.weights[n][0], 255) << n;
    for (int k = 1; k < n; ++k) EXPECT_LT(TransitionCurveTable.weights[n][k], TransitionCurveTable.weights[n][k - 1]);
    EXPECT_GT(TransitionCurveTable.weights[n][n - 1], 0) << n;
    EXPECT_EQ(TransitionCurveTable.weights[n][n], 0) << n;
  }
}

// Gives each test an F1 ring filled with 7, a marker that shows which frames a write left alone.
class ArithTest : public ::testing::Test {
 protected:
  ArithTest() : t_(Variant::German) {
    ring_ = t_.ring().tracks[P_F1];
    for (int k = 0; k < RING_FRAMES; ++k) ring_[k] = 7;
  }
  EngineContext& ctx() { return t_.ctx(); }
  // The mask lets a span cross the ring's end: 6 frames from 253 are 253, 254, 255, 0, 1 and 2.
  std::vector<int> Frames(int from, int n) {
    std::vector<int> v;
    for (int k = 0; k < n; ++k) v.push_back(ring_[(from + k) & 255]);
    return v;
  }
  TrackContext t_;
  uint8_t* ring_;
};

std::vector<int32_t> g_debugValues;
void WatchDebug(const char*, int32_t value) { g_debugValues.push_back(value); }

struct ExtendCase {
  const char* name;
  int tcon;
  int count;
  int from;
  int to;
  std::vector<int> frames;  // from frame 100 on, one past count
  bool reported;
};

TEST_F(ArithTest, ExtendCases) {
  // Frame k = to + (from - to) x weight k x 128 / 32767, truncated; curve 3: 255, 114, 28;
  // curve 20: 255, 231, 207, ...
  const ExtendCase cases[] = {
      {"TCon 0 is a plain fill", 0, 4, 10, 90, {90, 90, 90, 90, 7}, false},
      {"curve then hold", 3, 6, 10, 90, {11, 55, 82, 90, 90, 90, 7}, false},
      {"count shorter than the curve", 3, 2, 10, 90, {11, 55, 7}, false},
      {"count 0 writes nothing", 5, 0, 10, 90, {7}, false},
      {"falling", 3, 4, 200, 100, {199, 144, 110, 100, 7}, false},
      {"values are bytes", 0, 2, 0, 300, {44, 44, 7}, false},
      {"TCon 25 is reported and drawn with curve 20", 25, 3, 0, 200, {1, 20, 39, 7}, true},
      {"TCon 20", 20, 3, 0, 200, {1, 20, 39, 7}, false},
      {"negative TCon is curve 0", -3, 2, 0, 200, {200, 200, 7}, false},
  };
  for (const ExtendCase& c : cases) {
    for (int k = 0; k < RING_FRAMES; ++k) ring_[k] = 7;
    g_debugValues.clear();
    SetDebugPrintObserver(WatchDebug);
    // Weight 255 falls just short of full, so the first frame is not quite the start value: 10 to
    // 90 gives 90 - 79 = 11. A target above 255 wraps here, 300 to 44, where AddTrackBump would
    // hold it at 255.
    Extend(ctx(), ring_, 100, c.tcon, c.count, c.from, c.to);
    SetDebugPrintObserver(nullptr);
    EXPECT_EQ(Frames(100, static_cast<int>(c.frames.size())), c.frames) << c.name;
    EXPECT_EQ(Frames(99, 1), std::vector<int>{7}) << c.name;
    if (c.reported) {
      // The reported value is the TCon as passed in, 25, although the curve drawn is 20, and it is
      // reported once per call.
      EXPECT_EQ(g_debugValues, std::vector<int32_t>{c.tcon}) << c.name;
    } else {
      EXPECT_TRUE(g_debugValues.empty()) << c.name;
    }
  }
}

TEST_F(ArithTest, BlendForwardTowardHundredOverFiftyWithCurveThree) {
  for (int k = 0; k < 6; ++k) ring_[100 + k] = 50;
  // Moving from 50 toward 100, weight 255 adds 49, 114 adds 22 and 28 adds 5. The closing 0 then
  // ends the blend, although 10 frames were allowed.
  BlendForward(ctx(), ring_, 100, 3, 10, 100);
  EXPECT_EQ(Frames(100, 5), (std::vector<int>{99, 72, 55, 50, 50}));
}

TEST_F(ArithTest, BlendForwardChangesAtMostNFrames) {
  for (int k = 0; k < 6; ++k) ring_[100 + k] = 50;
  BlendForward(ctx(), ring_, 100, 3, 2, 100);
  EXPECT_EQ(Frames(100, 3), (std::vector<int>{99, 72, 50}));
  BlendForward(ctx(), ring_, 100, 3, 0, 0);
  EXPECT_EQ(Frames(100, 3), (std::vector<int>{99, 72, 50}));
}

TEST_F(ArithTest, BlendBackwardStartsAtTheSecondWeightNearestFirst) {
  for (int k = 0; k < 6; ++k) ring_[95 + k] = 50;
  BlendBackward(ctx(), ring_, 100, 3, 10, 100);
  // Frame 99 gets 114 (22 of 50), frame 98 gets 28 (5), frame 97 nothing; frame 100 untouched.
  EXPECT_EQ(Frames(96, 5), (std::vector<int>{50, 50, 55, 72, 50}));
  // Starts from the 72 that the first blend left: weight 114 takes 32 of it, giving 40. The count
  // of 1 keeps frame 98 at 55.
  BlendBackward(ctx(), ring_, 100, 3, 1, 0);
  EXPECT_EQ(Frames(97, 3), (std::vector<int>{50, 55, 40}));
}

TEST_F(ArithTest, BlendsReadNoCurvePastTheTable) {
  for (int k = 0; k < RING_FRAMES; ++k) ring_[k] = 0;
  BlendForward(ctx(), ring_, 100, 40, 100, 200);
  BlendBackward(ctx(), ring_, 100, 40, 100, 200);
  // As curve 20: 20 frames forward, 19 backward (the last weight, 1, moves 200 by nothing).
  EXPECT_EQ(Frames(100, 1)[0], 199);
  // Frames 118 and 82 both take the weight at index 18 of curve 20, which is 3: 200 x 3 x 128 /
  // 32767 is 2.3, cut to 2.
  EXPECT_EQ(Frames(118, 1)[0], 2);
  EXPECT_EQ(Frames(82, 1)[0], 2);
  for (int k = 0; k < RING_FRAMES; ++k) ring_[k] = 0;
  BlendForward(ctx(), ring_, 100, -5, 100, 200);  // curve 0: nothing
  EXPECT_EQ(Frames(100, 1)[0], 0);
}

TEST_F(ArithTest, AddTrackBumpOnVoicingIsLimitedByItsBoundaryAndFlooredAtZero) {
  uint8_t* av = t_.ring().tracks[P_AV];
  // Frames 96-99; the boundary frame 99 holds 30.
  av[96] = 40;
  av[97] = 10;
  av[98] = 25;
  av[99] = 30;
  // The change asked for, -40, is more than the 30 held at the boundary frame, so it is cut to -30
  // before a weight is applied.
  AddTrackBump(ctx(), av, P_AV, 100, 20, 4, -40);
  // Delta -30: weights 231, 207, 185, 164 of curve 20 give -27, -24, -21, -19.
  EXPECT_EQ(av[99], 3);
  EXPECT_EQ(av[98], 1);
  EXPECT_EQ(av[97], 0);  // 10 - 21 floors at 0
  EXPECT_EQ(av[96], 21);
}

TEST_F(ArithTest, AddTrackBumpOnAFormantTakesTheSameDeltaAndHoldsBytes) {
  uint8_t* f1 = t_.ring().tracks[P_F1];
  f1[97] = 10;
  f1[98] = 25;
  f1[99] = 30;
  AddTrackBump(ctx(), f1, P_F1, 100, 20, 3, -40);
  EXPECT_EQ(f1[99], 3);
  EXPECT_EQ(f1[98], 1);
  EXPECT_EQ(f1[97], 0);  // -11 is held at 0, not wrapped to 245
  f1[99] = 250;
  f1[98] = 250;
  // A rise is not cut to the room left at the boundary as a fall is: with a delta of 5 instead of
  // 40, frame 98 would stay at 250.
  AddTrackBump(ctx(), f1, P_F1, 100, 3, 5, 40);
  EXPECT_EQ(f1[99], 255);  // 250 + 17, held at 255
  EXPECT_EQ(f1[98], 254);  // 250 + 4
}

TEST_F(ArithTest, AddTrackBumpChangesAtMostNFrames) {
  uint8_t* ah = t_.ring().tracks[P_AH];
  for (int k = 90; k < 100; ++k) ah[k] = 0;
  AddTrackBump(ctx(), ah, P_AH, 100, 10, 2, 40);
  EXPECT_EQ(ah[99], 32);  // 207 of 40
  EXPECT_EQ(ah[98], 25);  // 164 of 40
  EXPECT_EQ(ah[97], 0);
}

TEST_F(ArithTest, RingIndicesWrap) {
  Extend(ctx(), ring_, 254, 0, 4, 0, 33);
  EXPECT_EQ(Frames(253, 6), (std::vector<int>{7, 33, 33, 33, 33, 7}));
  EXPECT_EQ(ring_[254], 33);
  EXPECT_EQ(ring_[255], 33);
  EXPECT_EQ(ring_[0], 33);
  EXPECT_EQ(ring_[1], 33);
  for (int k = 0; k < RING_FRAMES; ++k) ring_[k] = 50;
  BlendBackward(ctx(), ring_, 1, 5, 5, 0);  // frames 0, 255, 254, 253
  // The count allows five frames, but curve 5 has four weights after its first, so frame 252 keeps
  // its 50.
  EXPECT_EQ(Frames(252, 5), (std::vector<int>{50, 49, 42, 33, 18}));
  EXPECT_EQ(ring_[1], 50);
}

}  // namespace
}  // namespace tracks::test

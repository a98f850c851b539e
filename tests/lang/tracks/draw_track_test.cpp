// DrawTrack: unit-to-byte conversion, the shapes and the build differences; ShapeVoicelessOnset
// per build.
#include <gtest/gtest.h>

#include <vector>

#include "lang/tracks/arith.h"
#include "pipeline/errors.h"
#include "track_fixture.h"

namespace tracks::test {
namespace {

using namespace vlmr;

std::vector<int> g_errors;
void WatchErrors(int code) { g_errors.push_back(code); }

class DrawTrackTest : public ::testing::Test {
 protected:
  explicit DrawTrackTest(Variant v = Variant::German) : t_(v) {}
  // A segment is written from end on, and a backward blend reaches back from end no further than
  // start. Equal values mean that nothing lies before the segment. The fill covers the whole ring,
  // so a stray write shows.
  void Prepare(int track, int32_t start, int32_t end, uint8_t fill) {
    uint8_t* r = t_.ring().tracks[track];
    for (int k = 0; k < RING_FRAMES; ++k) r[k] = fill;
    t_.state().trackStart[track] = start;
    t_.state().trackEnd[track] = end;
  }
  std::vector<int> Frames(int track, int from, int n) {
    std::vector<int> v;
    for (int k = 0; k < n; ++k) v.push_back(t_.ring().tracks[track][(from + k) & 255]);
    return v;
  }
  // The brace lists passed here give shape, backward TCon, forward TCon, frame count, backward
  // target, start and end, in that order. The observer is set only around DrawTrack, so g_errors
  // holds the codes of this one call.
  void Draw(int track, TrackTransition t) {
    t_.state().transitions[track] = t;
    g_errors.clear();
    SetPipelineErrorObserver(WatchErrors);
    DrawTrack(t_.ctx(), track);
    SetPipelineErrorObserver(nullptr);
  }
  TrackContext t_;
};

struct ConversionCase {
  int track;
  int32_t unit;
  int byte;
};

// The cases fit steps of 4 units for F1 (700 / 4 = 175), 16 for F3 and F4, 2 for F0 and B1, and 1
// for AV. F2 has an offset as well, since 400 already gives 0. Remainders are dropped: 2500 / 16
// is 156.25, drawn as 156.
TEST_F(DrawTrackTest, EndTargetsConvertToBytesHeldAtTheByteLimits) {
  const ConversionCase cases[] = {
      {P_F2, 1500, 125}, {P_FN, 400, 52},  {P_F2, 400, 0},   {P_F2, 2600, 255}, {P_F1, 700, 175},
      {P_F1, -40, 0},    {P_F3, 2500, 156}, {P_F4, 3600, 225}, {P_B1, 81, 40},   {P_F0, 240, 120},
      {P_AV, 56, 56},    {P_AV, 300, 255}, {P_AF, -3, 0},    {P_FN, 100, 0},    {P_F0, 1000, 255},
  };
  for (const ConversionCase& c : cases) {
    Prepare(c.track, 100, 100, 7);
    // Shape 4 fills with the end value alone, so two equal bytes between two untouched 7s show
    // both the conversion and the frame count.
    Draw(c.track, TrackTransition{4, 0, 0, 2, 0, 0, c.unit});
    EXPECT_EQ(Frames(c.track, 99, 4), (std::vector<int>{7, c.byte, c.byte, 7})) << "track " << c.track << " unit "
                                                                                 << c.unit;
  }
}

TEST_F(DrawTrackTest, ShapeSevenWithNothingBeforeTheSegmentIsShapeSix) {
  // F1 from 400 (byte 100) to 800 (byte 200) along curve 3; a backward target of 0 would pull
  // the frames before the segment down.
  const TrackTransition seven{7, 3, 3, 5, 0, 400, 800};
  // The curve gives 200 - 99, 200 - 44 and 200 - 10, then the track holds 200 for the rest of its
  // five frames. The outer 50s lie outside the segment.
  const std::vector<int> expected{50, 101, 156, 190, 200, 200, 50};
  Prepare(P_F1, 100, 100, 50);
  Draw(P_F1, seven);
  EXPECT_EQ(Frames(P_F1, 99, 7), expected);
  Prepare(P_F1, 100, 100, 50);
  Draw(P_F1, TrackTransition{6, 3, 3, 5, 0, 400, 800});
  EXPECT_EQ(Frames(P_F1, 99, 7), expected);
  // With frames before it, shape 7 blends them backward first (frame 99 by weight 114, 98 by 28).
  Prepare(P_F1, 97, 100, 50);
  Draw(P_F1, seven);
  // Frame 97 keeps its 50 because curve 3 has just two weights after its first; 101 is already the
  // segment's first frame.
  EXPECT_EQ(Frames(P_F1, 97, 4), (std::vector<int>{50, 45, 28, 101}));
}

TEST_F(DrawTrackTest, Shapes) {
  struct ShapeCase {
    const char* name;
    int32_t shape;
    std::vector<int> frames;  // 97-103: three before the segment, four of it
  };
  // AV: frames hold 40; backward target 0 (TCon 3), start 20, end 60, forward TCon 3, 3 frames.
  // Curve 3 moves a frame by 255, 114, 28 x 128 / 32767 of the distance, truncated.
  const ShapeCase cases[] = {
      {"2 blends the segment's frames toward the start", 2, {40, 40, 40, 21, 32, 38, 40}},
      {"3 blends backward, then as 2", 3, {40, 36, 23, 21, 32, 38, 40}},
      {"4 fills with the end", 4, {40, 40, 40, 60, 60, 60, 40}},
      {"5 blends backward, then fills", 5, {40, 36, 23, 60, 60, 60, 40}},
      {"6 moves from start to end", 6, {40, 40, 40, 21, 43, 56, 40}},
      {"7 blends backward, then as 6", 7, {40, 36, 23, 21, 43, 56, 40}},
      {"1 does nothing in the German build", 1, {40, 40, 40, 40, 40, 40, 40}},
      {"8 does nothing", 8, {40, 40, 40, 40, 40, 40, 40}},
  };
  // Shapes 2 and 6 both begin with 21 but by different ways. Shape 2 takes 19 off the 40 in the
  // ring and then returns toward that 40 (32, 38); shape 6 begins 39 below the end of 60 and
  // climbs to it (43, 56).
  for (const ShapeCase& c : cases) {
    Prepare(P_AV, 97, 100, 40);
    Draw(P_AV, TrackTransition{c.shape, 3, 3, 3, 0, 20, 60});
    EXPECT_EQ(Frames(P_AV, 97, 7), c.frames) << c.name;
    EXPECT_TRUE(g_errors.empty()) << c.name;
  }
}

TEST_F(DrawTrackTest, ASegmentFromFrame254WrapsAround) {
  Prepare(P_F1, 254, 254, 7);
  Draw(P_F1, TrackTransition{4, 0, 0, 4, 0, 0, 400});
  EXPECT_EQ(Frames(P_F1, 253, 6), (std::vector<int>{7, 100, 100, 100, 100, 7}));
  EXPECT_EQ(t_.ring().tracks[P_F1][255], 100);
  EXPECT_EQ(t_.ring().tracks[P_F1][0], 100);
  EXPECT_EQ(t_.ring().tracks[P_F1][1], 100);
  EXPECT_EQ(t_.ring().tracks[P_F1][2], 7);
}

TEST_F(DrawTrackTest, TimeConstantsAboveTwentyDrawWithCurveTwentyAndNegativeStartsFromZero) {
  Prepare(P_AV, 100, 100, 40);
  // The start of -50 is held at byte 0 before the curve is applied; with -50 itself the first
  // frame would be 200 - 249 = -49.
  Draw(P_AV, TrackTransition{6, 0, 99, 3, 0, -50, 200});
  // From 0 to 200 along curve 20: 1, 20, 39.
  EXPECT_EQ(Frames(P_AV, 100, 3), (std::vector<int>{1, 20, 39}));
}

TEST_F(DrawTrackTest, GermanBuildReportsNoBandwidthTarget) {
  Prepare(P_B2, 100, 100, 40);
  Draw(P_B2, TrackTransition{4, 0, 0, 2, 0, 0, 1});
  EXPECT_TRUE(g_errors.empty());
  EXPECT_EQ(Frames(P_B2, 100, 2), (std::vector<int>{0, 0}));
}

class ItalianDrawTrackTest : public DrawTrackTest {
 protected:
  ItalianDrawTrackTest() : DrawTrackTest(Variant::Italian) {}
};

TEST_F(ItalianDrawTrackTest, BandwidthEndBelowOneIsReportedAndDrawn) {
  for (int track : {P_B1, P_B2, P_B3}) {
    Prepare(track, 100, 100, 40);
    // The check is on the converted byte, not the unit: unit 1 halves to 0 and is reported, while
    // unit 2 gives 1 and passes. The report does not stop the drawing.
    Draw(track, TrackTransition{4, 0, 0, 2, 0, 0, 1});
    EXPECT_EQ(g_errors, std::vector<int>{ERR_BANDWIDTH_TARGET}) << track;
    EXPECT_EQ(Frames(track, 100, 2), (std::vector<int>{0, 0})) << track;
    Prepare(track, 100, 100, 40);
    Draw(track, TrackTransition{4, 0, 0, 2, 0, 0, 2});
    EXPECT_TRUE(g_errors.empty()) << track;
  }
  // Other tracks never report it.
  Prepare(P_F1, 100, 100, 40);
  Draw(P_F1, TrackTransition{4, 0, 0, 2, 0, 0, 0});
  EXPECT_TRUE(g_errors.empty());
}

TEST_F(ItalianDrawTrackTest, ShapeOneDoesNothing) {
  Prepare(P_AV, 97, 100, 40);
  // The backward TCon of 30 is past the last curve, yet no error arises because this build does
  // not use it for shape 1. The Spanish build reports 25 there.
  Draw(P_AV, TrackTransition{1, 30, 3, 3, 0, 20, 60});
  EXPECT_EQ(Frames(P_AV, 97, 7), (std::vector<int>(7, 40)));
  EXPECT_TRUE(g_errors.empty());
}

class SpanishDrawTrackTest : public DrawTrackTest {
 protected:
  SpanishDrawTrackTest() : DrawTrackTest(Variant::Spanish) {}
};

TEST_F(SpanishDrawTrackTest, ShapeOneBlendsBackwardOnly) {
  Prepare(P_AV, 97, 100, 40);
  Draw(P_AV, TrackTransition{1, 3, 3, 3, 0, 20, 60});
  // The Spanish curve 3: frame 99 by 144 (22 of 40), 98 by 28 (4).
  EXPECT_EQ(Frames(P_AV, 97, 7), (std::vector<int>{40, 36, 18, 40, 40, 40, 40}));
  EXPECT_TRUE(g_errors.empty());
  Prepare(P_AV, 97, 100, 40);
  // Curve 20 has 19 weights after its first, but the track start of 97 lets only three frames
  // move. The TCon of 25 is reported and curve 20 is used in its place.
  Draw(P_AV, TrackTransition{1, 25, 3, 3, 0, 20, 60});
  EXPECT_EQ(g_errors, std::vector<int>{ERR_BACKWARD_TCON});
  // Curve 20 from its second weight: 231, 207, 185 take 36, 32, 28 of 40.
  EXPECT_EQ(Frames(P_AV, 97, 4), (std::vector<int>{12, 8, 4, 40}));
}

TEST_F(SpanishDrawTrackTest, BandwidthEndBelowOneIsReported) {
  Prepare(P_B3, 100, 100, 40);
  // A negative target is held at byte 0 and reported like one that rounds down to 0.
  Draw(P_B3, TrackTransition{4, 0, 0, 2, 0, 0, -8});
  EXPECT_EQ(g_errors, std::vector<int>{ERR_BANDWIDTH_TARGET});
}

// ShapeVoicelessOnset: the aspiration of the current segment starts two frames early.
struct OnsetCase {
  const char* name;
  Variant variant;
  uint8_t previous;
  uint8_t current;
  std::vector<int> aspiration;  // AH frames 95-98 after the step
  // In the German cases this becomes 6 for a stop before a pause and 5 for a stop before s;
  // elsewhere it keeps the 3 set before the step.
  int32_t forwardTCon;
  int32_t shape;                // AH shape after the step (2 unless the current is a closure)
  bool widensB1;                // B1 bumped before the boundary (voiced previous)
  bool dipsVoicing;             // AV bumped down before the boundary (blank current)
};

class VoicelessOnset : public ::testing::TestWithParam<OnsetCase> {};

TEST_P(VoicelessOnset, PerBuild) {
  const OnsetCase& c = GetParam();
  TrackContext t(c.variant);
  EngineContext& ctx = t.ctx();
  SegmentNode* previous = t.Segment(c.previous, 10);
  SegmentNode* current = t.Segment(c.current, 10);
  // The step finds its two segments through the cursor: the previous one at boundary, the current
  // one at scan.
  t.cursor().boundary = previous;
  t.cursor().scan = current;
  TrackState& S = t.state();
  for (int k = 0; k < TRACKS; ++k) {
    // Six frames lie before the boundary at 100, so moving it back by two still leaves four for
    // the backward blend.
    S.trackStart[k] = 94;
    S.trackEnd[k] = 100;
    S.transitions[k] = TrackTransition{2, 3, 3, 10, 0, 0, 0};
    for (int f = 0; f < RING_FRAMES; ++f) t.ring().tracks[k][f] = 20;
  }
  for (int f = 90; f < 110; ++f) t.ring().tracks[P_AH][f] = 0;
  S.rules.onsetFrames = 2;
  S.rules.aspirationTarget = 40;
  ShapeVoicelessOnset(ctx);

  EXPECT_EQ(S.trackEnd[P_AH], 98) << c.name;
  // Ten frames from 100 become twelve from 98, so the segment still ends at 110.
  EXPECT_EQ(S.transitions[P_AH].frameCount, 12) << c.name;
  EXPECT_EQ(S.currentValue[P_AH], 40) << c.name;
  std::vector<int> ah;
  // Frame 98 now belongs to the current segment, which this step does not draw, so it stays 0.
  // Frames 97 and 96 take the backward blend toward 40.
  for (int f = 95; f < 99; ++f) ah.push_back(t.ring().tracks[P_AH][f]);
  EXPECT_EQ(ah, c.aspiration) << c.name;
  EXPECT_EQ(S.transitions[P_AH].forwardTCon, c.forwardTCon) << c.name;
  EXPECT_EQ(S.transitions[P_AH].shape, c.shape) << c.name;
  EXPECT_EQ(t.ring().tracks[P_B1][97] > 20, c.widensB1) << c.name;
  EXPECT_EQ(t.ring().tracks[P_AV][97] < 20, c.dipsVoicing) << c.name;
  EXPECT_EQ(t.ring().tracks[P_AV][99], 20) << c.name;  // the AV boundary moved past: frame 99 untouched
  EXPECT_EQ(S.trackEnd[P_AV], 98) << c.name;
  EXPECT_EQ(S.transitions[P_AV].frameCount, 12) << c.name;
}

// Curve 3 from its second weight on 40: 17 (114) and 4 (28); the Spanish curve 3: 22 (144) and 4;
// curve 1 has no second weight, so after a stop before a pause or fricative the German build
// moves nothing before the new boundary.
INSTANTIATE_TEST_SUITE_P(
    Builds, VoicelessOnset,
    ::testing::Values(
        OnsetCase{"German k before a pause", Variant::German, 'k', ' ', {0, 0, 0, 0}, 6, 2, false, true},
        OnsetCase{"German p before s", Variant::German, 'p', 's', {0, 0, 0, 0}, 5, 2, false, false},
        OnsetCase{"German g before p", Variant::German, 'g', 'p', {0, 4, 17, 0}, 3, 5, true, false},
        OnsetCase{"German a before f", Variant::German, 'a', 'f', {0, 4, 17, 0}, 3, 2, true, false},
        OnsetCase{"Italian k before a pause", Variant::Italian, 'k', ' ', {0, 4, 17, 0}, 3, 2, false, true},
        OnsetCase{"Italian p before s", Variant::Italian, 'p', 's', {0, 4, 17, 0}, 3, 2, false, false},
        OnsetCase{"Spanish k before a pause", Variant::Spanish, 'k', ' ', {0, 4, 22, 0}, 3, 2, false, true},
        OnsetCase{"Spanish g before p", Variant::Spanish, 'g', 'p', {0, 4, 22, 0}, 3, 5, true, false}),
    [](const ::testing::TestParamInfo<OnsetCase>& info) {
      std::string s = info.param.name;
      for (char& ch : s) {
        // GoogleTest accepts only letters, digits and underscores in these names, so spaces are
        // replaced; the names must still differ from each other afterwards. The cast is needed
        // because isalnum is undefined for a negative char.
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return s;
    });

TEST(VoicelessOnsetLimits, AnOnsetLongerThanTheTrackEndChangesNothing) {
  TrackContext t(Variant::German);
  SegmentNode* previous = t.Segment('a', 10);
  SegmentNode* current = t.Segment('s', 10);
  t.cursor().boundary = previous;
  t.cursor().scan = current;
  TrackState& S = t.state();
  // An onset of 4 frames would put the track end at 3 - 4 = -1. The step then leaves the ends and
  // the frame count alone instead of shortening the onset to fit.
  S.trackEnd[P_AH] = 3;
  S.trackEnd[P_AV] = 3;
  S.transitions[P_AH].frameCount = 10;
  S.rules.onsetFrames = 4;
  ShapeVoicelessOnset(t.ctx());
  EXPECT_EQ(S.trackEnd[P_AH], 3);
  EXPECT_EQ(S.trackEnd[P_AV], 3);
  EXPECT_EQ(S.transitions[P_AH].frameCount, 10);
}

}  // namespace
}  // namespace tracks::test

// The stage-4 driver: the start-of-speech hold, the end of an utterance, leads, inserted
// pauses, frame commands in the look-ahead, room, and segments the ring cannot take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipeline/engine_context.h"
#include "track_fixture.h"

namespace tracks::test {
namespace {

using namespace vlmr;

std::vector<int32_t> Marks(TrackContext& t, int32_t from, int32_t to) {
  std::vector<int32_t> v;
  for (int32_t f = from; f < to; ++f) {
    if (t.ring().segmentEnd.Test(f)) v.push_back(f);
  }
  return v;
}

// ------------------------------------------------------------------------------------------
// The German start hold: playback waits at frame 10 until one of its causes releases it.

struct HoldCase {
  const char* name;
  void (*build)(TrackContext& t);  // the span (and settings)
  int steps;                       // steps that must leave the hold in place
  bool clearsStartOfText;
};

void BuildFarAhead(TrackContext& t) {
  for (int k = 0; k < 4; ++k) t.Segment(' ', 40);
  t.Segment('a', 10);
}
void BuildFullRing(TrackContext& t) {
  t.Segment(' ', 40);
  t.Segment(' ', 210);
  t.Segment(' ', 10);
}
void BuildPZero(TrackContext& t) {
  t.Segment(' ', 10);
  t.Segment(' ', 10);
  t.cursor().p = 0;
}
void BuildBreakAhead(TrackContext& t) {
  t.Segment(' ', 10);
  t.Segment(' ', 10);
  t.Phonetic('x');  // not a break symbol
  t.Segment(' ', 10);
  t.Phonetic('.');
  t.Segment(' ', 10);
}
void BuildBoundary(TrackContext& t) {
  t.Segment(' ', 10);
  t.Segment(' ', 10);
  t.Segment(' ', 10);
  t.Command('C');
}
void BuildCommandWrite(TrackContext& t) {
  t.Segment(' ', 10);
  t.Segment(' ', 10);
  t.FrameCommand('g', 5);
  t.Segment(' ', 10);
}
void BuildSpeechAhead(TrackContext& t) {
  t.Segment('a', 5);
  t.Segment('a', 5);
  t.Segment('a', 5);
}

class GermanStartHold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(GermanStartHold, ReleasedByItsCause) {
  const HoldCase& c = GetParam();
  TrackContext t(Variant::German);
  t.ctx().stage3Idle = 1;
  c.build(t);
  for (int k = 0; k < c.steps; ++k) {
    t.Step();
    ASSERT_EQ(t.ring().endFrame, 10) << c.name << ", step " << k;
  }
  t.Step();
  EXPECT_EQ(t.ring().endFrame, -1) << c.name;
  EXPECT_GT(t.Play(), 0) << c.name;
  EXPECT_EQ(t.ctx().stage3Idle, c.clearsStartOfText ? 0 : 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, GermanStartHold,
    ::testing::Values(
        // Pauses 40 frames each: 40, then 80 frames ahead when the third is about to be drawn.
        HoldCase{"more than 64 ahead", BuildFarAhead, 2, true},
        // 15 + 52 + 210 frames do not fit 256: the step waits for room.
        HoldCase{"a full ring", BuildFullRing, 1, false},
        HoldCase{"p of 0", BuildPZero, 0, false},
        // The look-ahead of the third pause passes the `.`.
        HoldCase{"a break symbol ahead", BuildBreakAhead, 2, false},
        HoldCase{"inserted boundary pauses", BuildBoundary, 2, false},
        HoldCase{"the first write of a frame command", BuildCommandWrite, 2, false},
        // Ahead after each 5-frame segment: 5, then 10.
        HoldCase{"more than 8 ahead after a non-pause", BuildSpeechAhead, 1, false}),
    [](const ::testing::TestParamInfo<HoldCase>& info) { return std::to_string(info.index); });

// The break feature is the language's: plane 4 bit 0x08 in the German and Italian tables, plane 3
// bit 0x80 in the Spanish one. A German-style hold over the Spanish table is released by a break
// only when the description names the Spanish code.
TEST(GermanStartHold, ABreakIsTheFeatureTheDescriptionNames) {
  for (FeatureCode code : {TEST_BREAK_GERMAN_ITALIAN, TEST_BREAK_SPANISH}) {
    static TrackLanguage description;
    description = TestDescription(Variant::German);
    description.breakSymbol = code;
    LanguageModule module = TestLanguage(Variant::Spanish);
    module.frameTracks = &description;
    TrackContext t(module);
    BuildBreakAhead(t);
    for (int k = 0; k < 3; ++k) t.Step();
    EXPECT_EQ(t.ring().endFrame, code == TEST_BREAK_SPANISH ? -1 : 10) << code;
  }
}

TEST(GermanStartHold, PausesAloneDoNotReleaseIt) {
  TrackContext t(Variant::German);
  for (int k = 0; k < 4; ++k) t.Segment(' ', 15);
  for (int k = 0; k < 3; ++k) t.Step();
  EXPECT_EQ(t.ring().endFrame, 10);
  EXPECT_EQ(t.state().writtenFrame, 12 + 45);
  EXPECT_EQ(t.Play(), 10);
  EXPECT_EQ(t.ring().drained, 1);
  EXPECT_EQ(t.Play(), 0);
}

TEST(GermanStartHold, FullRingAnswersWithTheRoomItNeeds) {
  TrackContext t(Variant::German);
  BuildFullRing(t);
  EXPECT_EQ(t.Step(), STAGE4_MORE);  // the lead-in pause was freed
  EXPECT_EQ(t.Step(), STAGE4_RING_FULL);
  EXPECT_EQ(t.ring().framesNeeded, 210);
  EXPECT_FALSE(FrameRingControl(t.ctx(), RING_HAS_ROOM, 210));
  EXPECT_EQ(t.state().writtenFrame, 52);
  // Playback goes on to a lead short of the end: 40 frames, and 15 - 40 + 52 + 210 < 256.
  EXPECT_EQ(t.Play(), 40);
  EXPECT_EQ(t.ring().readCounter, 40);
  EXPECT_TRUE(FrameRingControl(t.ctx(), RING_HAS_ROOM, 210));
  t.Step();
  EXPECT_EQ(t.state().writtenFrame, 262);
}

// Italian and Spanish contexts start without a hold and drop the one an utterance end leaves
// as soon as the look-ahead finds the next segment; the German hold stays.
TEST(StartHold, OnlyTheGermanBuildKeepsItWhenTheNextSegmentIsFound) {
  for (Variant v : kVariants) {
    TrackContext t(v);
    EXPECT_EQ(t.ring().endFrame, v == Variant::German ? 10 : -1) << VariantName(v);
    t.Segment(' ', 10);
    t.Segment(' ', 10);
    t.Segment(' ', 10);
    t.ring().endFrame = 10;
    t.Step();
    EXPECT_EQ(t.ring().endFrame, v == Variant::German ? 10 : -1) << VariantName(v);
  }
}

TEST(StartHold, FarAheadReleasesOnlyInTheGermanBuild) {
  for (Variant v : {Variant::Italian, Variant::Spanish}) {
    TrackContext t(v);
    t.ctx().stage3Idle = 1;
    BuildFarAhead(t);
    for (int k = 0; k < 3; ++k) t.Step();
    EXPECT_EQ(t.ctx().stage3Idle, 1) << VariantName(v);
  }
}

// ------------------------------------------------------------------------------------------
// Utterance ends.

// A text's played end lies 28 frames after its last sounding frame at the least: the
// synthesiser's ring-out (up to three frames) and 250 ms of silence. The closing pause is held
// on (every track repeating the pause's last frame) until it does.
constexpr int32_t kEndAfterLastSound = 3 + 25;

TEST(UtteranceEnd, TextWithoutXFreesTheEndPauseAndMarksTheFrameALeadBeforeTheEnd) {
  for (Variant v : kVariants) {
    TrackContext t(v);
    t.Segment('a', 10);
    t.Segment('a', 10);
    t.Command('C');
    EXPECT_EQ(t.StepUntilSettled(), STAGE4_DONE);
    const char* name = VariantName(v);
    // a 12-21, a 22-31, the 15-frame boundary pause 32-46, held on so that the played end
    // (written - 12) lies 28 frames after 31; the mark moves to the frame before that end.
    const int32_t end = 32 + kEndAfterLastSound;
    EXPECT_EQ(t.state().writtenFrame, end + 12) << name;
    EXPECT_EQ(Marks(t, 0, 80), (std::vector<int32_t>{21, 31, end - 1})) << name;
    EXPECT_EQ(t.ring().endFrame, end) << name;
    EXPECT_EQ(t.cursor().first, nullptr) << name;  // everything went on downstream
    EXPECT_EQ(t.ctx().pool.freeCount, NODE_POOL_SIZE - 4) << name;  // a, a, C and the boundary pause
    EXPECT_EQ(t.Play(), end) << name;
    for (int32_t f = 32; f < end; ++f) EXPECT_EQ(t.ring().tracks[P_AV][f & 255], 0) << name << f;
    EXPECT_EQ(t.ring().playedSegments, 3) << name;
    EXPECT_EQ(t.ring().drained, 1) << name;
  }
}

TEST(UtteranceEnd, XEndsWithALongerBoundaryPauseMarkedOnTheCommand) {
  TrackContext t(Variant::Italian);
  t.Segment('a', 10);
  SegmentNode* x = t.Command('x');
  EXPECT_EQ(t.StepUntilSettled(), STAGE4_DONE);
  EXPECT_NE(x->flags & NODE_MARK_20, 0u);
  // a 12-21, then lead + second lead + 10 = 37 frames of pause: 22-58, of which 22-46 would be
  // played; held on until the played end lies 28 frames after 21.
  EXPECT_EQ(t.state().writtenFrame, 22 + kEndAfterLastSound + 12);
  EXPECT_EQ(Marks(t, 0, 80), (std::vector<int32_t>{21, 22 + kEndAfterLastSound - 1}));
  EXPECT_EQ(t.ring().endFrame, 22 + kEndAfterLastSound);
}

TEST(UtteranceEnd, ABookmarkEndsTheTextOnlyWhileAResetIsRequested) {
  for (uint8_t reset : {0, 1}) {
    TrackContext t(Variant::Spanish);
    t.Segment('a', 10);
    SegmentNode* mark = t.Command('i', 7);
    t.Segment('a', 10);
    t.ctx().resetRequest = reset;
    t.Step();
    EXPECT_EQ((mark->flags & NODE_MARK_20) != 0, reset == 1);
    EXPECT_EQ(t.Span(), reset ? "a__a" : "aa");
  }
}

TEST(UtteranceEnd, SpeechAfterTheEndPauseDrawsTheEndPauseAsAShortPause) {
  TrackContext t(Variant::German);
  t.Segment('a', 10);
  t.Command('C');
  t.Segment('o', 10);
  t.Command('C');
  EXPECT_EQ(t.StepUntilSettled(), STAGE4_DONE);
  // a, 15, 4, o (41-50), 15 frames; held on until the played end lies 28 frames after 50, the
  // last mark on the frame before it.
  EXPECT_EQ(t.state().writtenFrame, 51 + kEndAfterLastSound + 12);
  EXPECT_EQ(Marks(t, 0, 100), (std::vector<int32_t>{21, 36, 40, 50, 51 + kEndAfterLastSound - 1}));
}

TEST(UtteranceEnd, TenNodesWithoutASegmentCloseTheUtterance) {
  TrackContext t(Variant::German);
  t.Segment('a', 10);
  for (int k = 0; k < 10; ++k) t.Command('i', 100 + k);
  EXPECT_EQ(t.StepUntilSettled(), STAGE4_DONE);
  EXPECT_EQ(t.cursor().first, nullptr);
  // a 12-21, the 37-frame pause, held on until the played end lies 28 frames after 21.
  EXPECT_EQ(t.state().writtenFrame, 22 + kEndAfterLastSound + 12);
}

TEST(UtteranceEnd, FewerThanTenNodesWaitForMore) {
  TrackContext t(Variant::German);
  t.Segment('a', 10);
  for (int k = 0; k < 9; ++k) t.Command('i', 100 + k);
  EXPECT_EQ(t.StepUntilSettled(), STAGE4_DONE);
  EXPECT_EQ(t.state().writtenFrame, 12);
  EXPECT_EQ(t.Span(), "_a");  // the lead-in waits with the segment
}

// ------------------------------------------------------------------------------------------
// Leads.

struct LeadCase {
  Variant variant;
  int32_t rateLevel;
  uint32_t nBits;
  int32_t lead;
  int32_t secondLead;
  int32_t thirdLead;
};

TEST(Leads, ByRateAndSettingBit) {
  const LeadCase cases[] = {
      {Variant::German, 18, 0, 12, 15, 20},    {Variant::German, 19, 0, 2, 3, 4},
      {Variant::Spanish, 19, 0, 2, 3, 4},      {Variant::Italian, 19, 0, 12, 15, 20},
      {Variant::Italian, 20, 0, 2, 3, 4},      {Variant::German, 13, 0x2000, 2, 3, 4},
      {Variant::Italian, 13, 0x1FFF, 12, 15, 20},
  };
  for (const LeadCase& c : cases) {
    TrackContext t(c.variant);
    t.cursor().rateLevel = c.rateLevel;
    t.cursor().nBits = c.nBits;
    t.Segment('a', 10);
    SegmentNode* x = t.Command('x');
    t.Step();
    const TrackState& S = t.state();
    EXPECT_EQ(S.lead, c.lead) << VariantName(c.variant) << c.rateLevel;
    EXPECT_EQ(S.secondLead, c.secondLead);
    EXPECT_EQ(S.thirdLead, c.thirdLead);
    // The boundary pause after the `x`: lead + second lead + 10 frames.
    ASSERT_NE(x->next, nullptr);
    EXPECT_EQ(x->next->value, static_cast<uint32_t>(c.lead + c.secondLead + 10));
  }
}

// ------------------------------------------------------------------------------------------
// Frame commands in the look-ahead.

TEST(FrameCommandAhead, GermanDrawsUpToTheCommandItalianAndSpanishPauseBeforeIt) {
  for (Variant v : kVariants) {
    TrackContext t(v);
    t.Segment('a', 10);
    t.Segment('a', 10);
    t.FrameCommand('s', 5);
    t.Segment('o', 10);
    t.Command('C');
    t.Step();
    t.Step();
    const bool pauses = v != Variant::German;
    EXPECT_EQ(t.Span(), pauses ? "a__so" : "aso") << VariantName(v);
    EXPECT_EQ(t.StepUntilSettled(), STAGE4_DONE) << VariantName(v);
    // a, a, (the 37-frame boundary pause), 5 silent frames, o, the 15-frame clause pause, held
    // on until the played end lies 28 frames after o.
    const int32_t commandAt = 32 + (pauses ? 37 : 0);
    EXPECT_EQ(t.state().writtenFrame, commandAt + 5 + 10 + kEndAfterLastSound + 12) << VariantName(v);
    for (int32_t f = commandAt; f < commandAt + 5; ++f) {
      EXPECT_EQ(t.ring().tracks[P_AV][f & 255], 0) << VariantName(v) << f;
      EXPECT_EQ(t.ring().tracks[P_F2][f & 255], 112) << VariantName(v) << f;
    }
    // One mark per drawn segment; the end pause before the command is not drawn.
    EXPECT_EQ(Marks(t, 0, 256).size(), pauses ? 5u : 4u) << VariantName(v);
    EXPECT_EQ(t.cursor().first, nullptr) << VariantName(v);
  }
}

// A frame command that ends what stage 3 has handed on waits as the previous node; the clause
// end that comes later closes the utterance with pauses, so that the segment before the command,
// whose last frame lies in the look-ahead, is played too.
TEST(FrameCommandAhead, AClauseEndArrivingAfterAFinalCommandClosesTheUtterance) {
  for (Variant v : kVariants) {
    TrackContext t(v);
    t.Segment('a', 10);
    t.FrameCommand('g', 3);
    EXPECT_EQ(t.StepUntilSettled(), STAGE4_DONE) << VariantName(v);
    EXPECT_EQ(t.Span(), "g") << VariantName(v);
    t.Command('i', 0);
    t.Phonetic(']');
    t.Command('C');
    EXPECT_EQ(t.StepUntilSettled(), STAGE4_DONE) << VariantName(v);
    EXPECT_EQ(t.cursor().first, nullptr) << VariantName(v);
    // a and the clause pause; the Italian and Spanish builds also drew a pause before the command.
    const size_t segments = v == Variant::German ? 2 : 3;
    const std::vector<int32_t> marks = Marks(t, 0, 256);
    ASSERT_EQ(marks.size(), segments) << VariantName(v);
    EXPECT_LT(marks.back(), t.ring().endFrame) << VariantName(v);
    t.Play();
    EXPECT_EQ(t.ring().playedSegments, static_cast<int32_t>(segments)) << VariantName(v);
  }
}

// ------------------------------------------------------------------------------------------
// Segment lengths and the ring.

TEST(Segments, LongerThanAnEmptyRingCanTakeAreCut) {
  struct CutCase {
    int32_t rateLevel;
    uint32_t frames;
    uint32_t drawn;
  };
  // 256 - second lead - lead - 1 frames: 228, or 250 at fast rates.
  const CutCase cases[] = {{13, 500, 228}, {13, 228, 228}, {13, 229, 228}, {22, 500, 250}, {22, 100, 100}};
  for (const CutCase& c : cases) {
    TrackContext t(Variant::Spanish);
    t.cursor().rateLevel = c.rateLevel;
    SegmentNode* s = t.Segment('9', c.frames);
    t.Segment('a', 10);
    // Room comes once the frames written at reset are played.
    if (t.Step() == STAGE4_RING_FULL) {
      EXPECT_EQ(t.ring().framesNeeded, static_cast<int32_t>(c.drawn));
      t.Play();
      EXPECT_TRUE(FrameRingControl(t.ctx(), RING_HAS_ROOM, t.ring().framesNeeded));
      t.Step();
    }
    EXPECT_EQ(s->value, c.drawn) << c.frames;
    EXPECT_EQ(t.state().writtenFrame, 12 + static_cast<int32_t>(c.drawn)) << c.frames;
  }
}

TEST(Segments, AWhisperedSegmentSetsTheVoicedF0To100AndAnUnvoicedOneTakesTheLastVoiced) {
  TrackContext t(Variant::German);
  t.Segment('a', 10);
  SegmentNode* s = t.Segment('s', 10);
  t.Segment('a', 10);
  t.Segment('a', 10);
  t.state().lastVoicedF0 = 130;
  t.Step();
  EXPECT_EQ(t.state().currentValue[P_F0], 120);  // the vowel's own F0: second byte 60 x 2
  t.Step();
  EXPECT_EQ(t.state().currentValue[P_F0], 130);
  s->next->character = 1;
  t.Step();
  EXPECT_EQ(t.state().currentValue[P_F0], 100);
  EXPECT_EQ(t.state().lastVoicedF0, 100);
}

TEST(Segments, WithoutFreeNodesTheStepIsRetried) {
  TrackContext t(Variant::German);
  t.Segment('a', 10);
  t.Segment('a', 10);
  EngineContext& ctx = t.ctx();
  // Take every free node, outside any span.
  std::vector<SegmentNode*> taken;
  ctx.pool.current = nullptr;
  while (ctx.pool.freeCount > 0) taken.push_back(AllocNode(ctx, ctx.pool.usedEnd, NODE_BEFORE, NodeKind::Command, 'z'));
  EXPECT_EQ(t.Step(), STAGE4_MORE);
  EXPECT_EQ(t.state().writtenFrame, 12);
  EXPECT_EQ(t.Span(), "aa");
  ctx.pool.current = nullptr;
  for (SegmentNode* n : taken) FreeNode(ctx, n, NODE_AFTER);
  t.Step();
  EXPECT_EQ(t.state().writtenFrame, 22);
}

TEST(Segments, SegmentsOfNoFramesStillEndWithAPlayedMarkEach) {
  for (Variant v : kVariants) {
    TrackContext t(v);
    t.Segment('a', 10);
    t.Segment('o', 0);
    t.Segment(' ', 0);
    t.Segment('a', 3);
    t.Command('C');
    EXPECT_EQ(t.StepUntilSettled(), STAGE4_DONE);
    const std::vector<int32_t> marks = Marks(t, 0, 256);
    ASSERT_EQ(marks.size(), 5u) << VariantName(v);
    EXPECT_LT(marks.back(), t.ring().endFrame) << VariantName(v);
    t.Play();
    EXPECT_EQ(t.ring().playedSegments, 5) << VariantName(v);
  }
}

// Rules that draw every segment in one frame.
void OneFrameRules(EngineContext& ctx) {
  TrackState& S = StateOf(ctx);
  for (int k = 0; k < TRACKS; ++k) {
    S.transitions[k] = TrackTransition{4, 0, 0, 1, 0, 0, S.currentValue[k]};
    DrawTrack(ctx, k);
  }
}

// The last mark moves to the frame before the look-ahead; where that is not after the mark
// before it, or already played (the lead grew with a slower rate), the tracks are held on.
TEST(UtteranceEnd, TheLastMarkIsPlayedWhenTheLeadGrowsAtTheEnd) {
  static TrackLanguage description;
  description = TestDescription(Variant::Spanish);
  description.RunPhonemeRules = OneFrameRules;
  LanguageModule module = TestLanguage(Variant::Spanish);
  module.frameTracks = &description;
  TrackContext t(module);
  t.cursor().rateLevel = 22;  // leads 2, 3, 4
  t.Segment('a', 10);
  t.Segment('a', 10);
  t.Segment('a', 10);
  t.StepUntilSettled();
  EXPECT_EQ(t.state().writtenFrame, 14);
  t.Play();
  EXPECT_EQ(t.ring().readCounter, 12);
  t.cursor().rateLevel = 13;  // leads 12, 15, 20 from the next step
  t.Command('C');
  EXPECT_EQ(t.StepUntilSettled(), STAGE4_DONE);
  // a 12, a 13, a 14, the pause 15: its mark would go to 16 - 12 - 1; it goes to 15, and the
  // tracks are held on to 15 + 12 + 1.
  EXPECT_EQ(Marks(t, 0, 60), (std::vector<int32_t>{12, 13, 14, 15}));
  EXPECT_EQ(t.state().writtenFrame, 28);
  EXPECT_EQ(t.ring().endFrame, 16);
  t.Play();
  EXPECT_EQ(t.ring().playedSegments, 4);
}

}  // namespace
}  // namespace tracks::test

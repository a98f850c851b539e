// Tests of the French stage 4: the frame ring and its counters, the drawing primitives (by the
// exact ring bytes they leave), the frame commands and the stage-4 state machine over hand-built
// segment nodes; and, with the whole French pipeline, bookmarks and pauses end to end.
#include "lang/french/stage4.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/french/french_module.h"
#include "lang/french/stage4_tables.h"
#include "pipeline/engine_context.h"
#include "pipeline/errors.h"
#include "support/pipeline_runner.h"
#include "support/stub_language.h"

namespace {

using namespace vlmr;

class Stage4Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<EngineContext>(test::StubLanguage());
    ResetNodePool(ctx());
    ResetRetireStage(ctx());
    fr::ResetFrameRings(ctx());
    fr::ResetTrackState(ctx());
  }

  EngineContext& ctx() { return *ctx_; }
  fr::Stage4& st() { return fr::Stage4Of(ctx()); }
  uint8_t Ring(int track, int frame) { return ctx().frameRing.tracks[track][frame & 255]; }
  std::vector<int> Frames(int track, int start, int count) {
    std::vector<int> v;
    for (int k = 0; k < count; ++k) v.push_back(Ring(track, start + k));
    return v;
  }
  void SetFrames(int track, int start, std::vector<int> values) {
    for (size_t k = 0; k < values.size(); ++k)
      ctx().frameRing.tracks[track][(start + k) & 255] = static_cast<uint8_t>(values[k]);
  }

  // Appends a node to the used list as stage 3 would hand it on to stage 4.
  SegmentNode* Append(NodeKind kind, uint8_t symbol, uint32_t value = 0, uint8_t second = 60) {
    SegmentNode* n = AllocNode(ctx(), ctx().pool.usedEnd, NODE_BEFORE, kind, symbol);
    n->value = value;
    n->second = second;
    StageCursor& c = ctx().Cursor(STAGE_4);
    if (c.first == nullptr) c.first = n;
    if (c.firstMasked == nullptr) c.firstMasked = n;
    if (c.scan == nullptr) c.scan = n;
    if (c.boundary == nullptr) c.boundary = n;
    c.last = n;
    return n;
  }

  // The frame converter's side: takes every ready frame up to the hold mark, counting the
  // segments whose last frame it passes.
  int Convert() {
    FrameRing& ring = ctx().frameRing;
    int taken = 0;
    while (!ring.drained && fr::FrameRingControl(ctx(), RING_FRAME_READY, 0)) {
      const int frame = ring.readCounter;
      if (ring.segmentEnd.Test(frame)) {
        ring.playedSegments += 1;
        ring.segmentEnd.Clear(frame);
      }
      fr::FrameRingControl(ctx(), RING_TAKE_FRAME, 0);
      ++taken;
      if (ring.readCounter == ring.endFrame) ring.drained = 1;
    }
    return taken;
  }

  std::unique_ptr<EngineContext> ctx_;
};

TEST_F(Stage4Test, ResetFillsTheRingsWithTheRestValues) {
  for (int t = 0; t < TRACK_COUNT; ++t) {
    for (int f = 0; f < 22; ++f) ASSERT_EQ(Ring(t, f), fr::TrackDefaults[t]) << "track " << t << " frame " << f;
    EXPECT_EQ(st().TrackEnd[t], 10);
  }
  EXPECT_EQ(st().Written, 22);
  // The converter stands held at frame 10, a lead behind the writer, as after an end boundary:
  // the ten rest frames before it count as played.
  EXPECT_EQ(st().Room, 244);
  EXPECT_EQ(st().Available, 12);
  EXPECT_EQ(st().CommittedTotal, 10u);
  EXPECT_EQ(ctx().frameRing.endFrame, 10);
  EXPECT_EQ(ctx().frameRing.readCounter, 10);
  EXPECT_EQ(ctx().frameRing.drained, 1);
  EXPECT_FALSE(fr::FrameRingControl(ctx(), RING_FRAME_READY, 0));
  EXPECT_EQ(st().Lead, 12);
  EXPECT_EQ(st().ForwardCap, 20);
  EXPECT_EQ(ctx().Cursor(STAGE_4).kindMask, 40u);
  EXPECT_EQ(st().Previous[P_F2], 112 * 8 + 500);
}

TEST_F(Stage4Test, RoomForTheNextSegmentNeedsItsFramesAndFifteen) {
  st().Room = 25;
  fr::SetFrameNeed(ctx(), 10 + 15);
  EXPECT_TRUE(fr::FrameRingControl(ctx(), RING_HAS_ROOM, 25));
  st().Room = 24;
  EXPECT_FALSE(fr::FrameRingControl(ctx(), RING_HAS_ROOM, 25));
}

TEST_F(Stage4Test, FramesAreReadyOnlyALeadBehindTheWriter) {
  ctx().frameRing.readCounter = 9;
  EXPECT_TRUE(fr::FrameRingControl(ctx(), RING_FRAME_READY, 0));  // 9 + 12 < 22
  ctx().frameRing.readCounter = 10;
  EXPECT_FALSE(fr::FrameRingControl(ctx(), RING_FRAME_READY, 0));
  fr::FrameRingControl(ctx(), RING_TAKE_FRAME, 0);
  EXPECT_EQ(ctx().frameRing.readCounter, 11);
  EXPECT_EQ(st().Room, 245);
  EXPECT_EQ(st().Available, 11);
}

int g_lastError = 0;
TEST_F(Stage4Test, UnknownRingOperationReportsError33) {
  g_lastError = 0;
  SetPipelineErrorObserver([](int code) { g_lastError = code; });
  EXPECT_FALSE(fr::FrameRingControl(ctx(), 5, 0));
  EXPECT_FALSE(fr::FrameRingControl(ctx(), 0, 0));
  SetPipelineErrorObserver(nullptr);
  EXPECT_EQ(g_lastError, 33);
}

TEST_F(Stage4Test, RoomNeverExceedsTheRing) {
  st().Room = 256;
  fr::FrameRingControl(ctx(), RING_TAKE_FRAME, 0);
  EXPECT_EQ(st().Room, 256);
}

TEST_F(Stage4Test, CommitRebasesTheCountersOnceTheReaderPasses2048) {
  struct Case {
    int read, written, trackEnd, holdMark;
    int wantRead, wantWritten, wantTrackEnd, wantHoldMark;
  };
  const Case cases[] = {
      {2049, 2100, 2090, 2060, 1, 57, 42, 12},
      {2049, 2100, 2090, -1, 1, 57, 42, -1},
      {2048, 2100, 2090, 2060, 2048, 2105, 2090, 2060},  // not yet
  };
  for (const Case& c : cases) {
    SetUp();
    ctx().frameRing.readCounter = c.read;
    st().Written = c.written;
    for (int32_t& e : st().TrackEnd) e = c.trackEnd;
    ctx().frameRing.endFrame = c.holdMark;
    fr::FrameRingControl(ctx(), RING_COMMIT, 5);
    EXPECT_EQ(ctx().frameRing.readCounter, c.wantRead);
    EXPECT_EQ(st().Written, c.wantWritten);
    EXPECT_EQ(st().TrackEnd[P_F0], c.wantTrackEnd);
    EXPECT_EQ(ctx().frameRing.endFrame, c.wantHoldMark);
    EXPECT_EQ(st().CommittedTotal, 15u);  // never rebased
    EXPECT_EQ(st().Room, 239);
  }
}

TEST_F(Stage4Test, TrackBytesAndUnits) {
  struct Case {
    int track, byte, unit;
  };
  const Case cases[] = {{P_F1, 200, 800}, {P_F2, 93, 1244}, {P_F3, 150, 2400}, {P_F4, 218, 3488},
                        {P_B1, 60, 120}, {P_FN, 14, 248},  {P_F0, 50, 100},   {P_AV, 56, 56}};
  for (const Case& c : cases) {
    EXPECT_EQ(fr::TrackByteToUnit(c.track, c.byte), c.unit);
    EXPECT_EQ(fr::TrackUnitToByte(c.track, c.unit), c.byte);
  }
  // Below a track's offset gives 0, not a wrapped high value.
  EXPECT_EQ(fr::TrackUnitToByte(P_F2, 300), 0);
  EXPECT_EQ(fr::TrackUnitToByte(P_FN, 100), 0);
  EXPECT_EQ(fr::TrackUnitToByte(P_AV, -3), 0);
  EXPECT_EQ(fr::TrackUnitToByte(P_F2, 2540), 255);
}

TEST_F(Stage4Test, ForwardTransitionsOfSevenFrames) {
  struct Case {
    int track, from, to;
    std::vector<int> want;  // ten frames
  };
  const Case cases[] = {
      // Formant: 6 points of the quadratic curve, then the target.
      {P_F2, 100, 200, {100, 131, 156, 175, 189, 198, 200, 200, 200, 200}},
      // Amplitude: 7 frames of a straight line.
      {P_AV, 60, 0, {60, 51, 42, 34, 25, 17, 8, 0, 0, 0}},
      {P_AV, 0, 60, {0, 8, 17, 25, 34, 42, 51, 60, 60, 60}},
  };
  for (const Case& c : cases) {
    fr::DrawCurvedTransition(ctx(), c.track, 40, 10, 7, c.from, c.to);
    EXPECT_EQ(Frames(c.track, 40, 10), c.want) << "track " << c.track;
  }
}

TEST_F(Stage4Test, LowFormantsNeverJumpMoreThan120) {
  fr::DrawCurvedTransition(ctx(), P_F3, 40, 4, 2, 250, 0);
  EXPECT_EQ(Frames(P_F3, 40, 4), (std::vector<int>{250, 130, 0, 0}));
  fr::DrawCurvedTransition(ctx(), P_F0, 40, 4, 2, 250, 0);  // no limit on F0
  EXPECT_EQ(Frames(P_F0, 40, 4), (std::vector<int>{250, 62, 0, 0}));
}

TEST_F(Stage4Test, DrawingOverNoFramesDrawsNothing) {
  SetFrames(P_AV, 36, {40, 40, 40, 40, 40, 40, 40, 40});
  fr::DrawCurvedTransition(ctx(), P_AV, 40, 4, 0, 10, 20);  // no transition: the target held
  EXPECT_EQ(Frames(P_AV, 40, 4), (std::vector<int>{20, 20, 20, 20}));
  fr::DrawBackwardTransition(ctx(), P_AV, 40, 0, 0);
  fr::DrawBackwardTransition(ctx(), P_F1, 40, -2, 0);
  fr::AddFadingBump(ctx(), P_AV, 39, 0, 50);
  EXPECT_EQ(Frames(P_AV, 36, 4), (std::vector<int>{40, 40, 40, 40}));
}

TEST_F(Stage4Test, BackwardBlendMovesTheLastFramesTowardTheTarget) {
  SetFrames(P_AV, 37, {40, 40, 40});
  fr::DrawBackwardTransition(ctx(), P_AV, 40, 3, 10);
  EXPECT_EQ(Frames(P_AV, 37, 3), (std::vector<int>{40, 30, 20}));
  // Nothing when the frame before already holds the target.
  SetFrames(P_AH, 37, {40, 40, 10});
  fr::DrawBackwardTransition(ctx(), P_AH, 40, 3, 10);
  EXPECT_EQ(Frames(P_AH, 37, 3), (std::vector<int>{40, 40, 10}));
}

TEST_F(Stage4Test, TargetAndTailOverSixteenFrames) {
  // F1 held at 800 Hz (byte 200); the tail target of F1 is 75, so mid = 137 and q = 168.
  fr::ParamTrack& pt = st().Track[P_F1];
  pt = fr::ParamTrack{};
  pt.Shape = fr::SHAPE_TARGET_AND_TAIL;
  pt.SubShape = fr::SUB_HOLD;
  st().Target[P_F1] = 800;
  for (int t = 0; t < TRACK_COUNT; ++t)
    if (t != P_F1) st().Track[t].Shape = 100;  // other tracks untouched
  fr::RealiseTracks(ctx(), 16);
  EXPECT_EQ(Frames(P_F1, 22, 16),
            (std::vector<int>{200, 200, 200, 200, 200, 200, 200, 200, 197, 192, 186, 178, 168, 154, 144, 138}));
  EXPECT_EQ(st().Previous[P_F1], 138 * 4);
}

TEST_F(Stage4Test, FlapLowersEveryOtherPairOfFrames) {
  SetFrames(P_AV, 50, {100, 100, 100, 100, 100, 100, 100, 100});
  fr::ApplyFlapModulation(ctx(), P_AV, 50, 8);
  EXPECT_EQ(Frames(P_AV, 50, 8), (std::vector<int>{100, 100, 82, 82, 100, 100, 82, 82}));
}

TEST_F(Stage4Test, FadingBumpOnVoicingNeverGoesBelowZero) {
  SetFrames(P_AV, 41, {50, 50, 50, 50, 50, 50, 50, 50, 50, 50});
  fr::AddFadingBump(ctx(), P_AV, 50, 10, -4);
  EXPECT_EQ(Frames(P_AV, 41, 10), (std::vector<int>{50, 50, 49, 49, 48, 48, 48, 47, 47, 46}));
  SetFrames(P_AV, 60, {2});
  fr::AddFadingBump(ctx(), P_AV, 60, 1, -4);
  EXPECT_EQ(Ring(P_AV, 60), 0);
}

// A frame command node as the current node of stage 4.
struct ToneCase {
  int stress;
  uint32_t marks;
  int attenuation;
  uint8_t second;
  std::vector<int> want;  // all 22 bytes
};

TEST_F(Stage4Test, ToneCommandRows) {
  const ToneCase cases[] = {
      // Row 0: the node's F0 / 2 in F1-F3 and F0; AV = 60 - ToneAttenuation[100 / 16].
      {0, 0, 0, 100, {16, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, 100, 225, 15, 15, 15, 164, 100, 17, 8, 0, 0}},
      // Muted: never below 1.
      {0, 0, 100, 100, {1, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, 100, 225, 15, 15, 15, 164, 100, 17, 8, 0, 0}},
      // Row 6 (stress 2, mark 0x20): AF from the attenuation, no tone.
      {2, NODE_MARK_20, 3, 90, {0, 57, 0, 0, 0, 0, 0, 0, 0, 100, 111, 168, 212, 100, 70, 110, 164, 0, 17, 8, 0, 0}},
      // Row 9 (stress 1, mark 0x40): AV and F0 from the context.
      {1, NODE_MARK_40, 0, 70, {60, 0, 0, 0, 0, 0, 0, 0, 0, 128, 111, 83, 212, 100, 75, 110, 164, 70, 17, 8, 0, 0}},
  };
  for (const ToneCase& c : cases) {
    SetUp();
    SegmentNode* n = Append(NodeKind::FrameCommand, 't', 3, c.second);
    n->SetStress(c.stress);
    n->flags |= c.marks;
    st().current = n;
    ctx().Cursor(STAGE_4).attenuation = c.attenuation;
    EXPECT_EQ(fr::WriteCommandFrames(ctx(), 't', 3, st().Room, true), 0);
    EXPECT_EQ(std::vector<int>(st().CommandFrame, st().CommandFrame + 22), c.want);
    for (int t = 0; t < TRACK_COUNT; ++t) EXPECT_EQ(Ring(t, 24), c.want[t]);
    EXPECT_EQ(ctx().frameRing.tone.Test(22), c.want[P_F1] == c.second);
    EXPECT_EQ(st().Written, 25);
    EXPECT_EQ(st().Room, 241);
    EXPECT_EQ(st().TrackEnd[P_AV], 13);
  }
}

TEST_F(Stage4Test, ToneRowBeyondTheTableKeepsThePreviousFrame) {
  SegmentNode* n = Append(NodeKind::FrameCommand, 's', 1);
  st().current = n;
  fr::WriteCommandFrames(ctx(), 's', 1, st().Room, true);
  n->symbol = 't';
  n->SetStress(3);
  n->flags |= NODE_MARK_20 | NODE_MARK_40;  // row 15
  fr::WriteCommandFrames(ctx(), 't', 1, st().Room, true);
  EXPECT_EQ(std::vector<int>(st().CommandFrame, st().CommandFrame + 22),
            std::vector<int>(fr::TrackDefaults, fr::TrackDefaults + 22));
}

TEST_F(Stage4Test, GCommandWritesTheTrackOverrides) {
  ctx().trackNeutral[P_F0] = 77;
  SegmentNode* n = Append(NodeKind::FrameCommand, 'g', 2);
  st().current = n;
  fr::WriteCommandFrames(ctx(), 'g', 2, st().Room, true);
  EXPECT_EQ(Ring(P_F0, 22), 77);
  EXPECT_EQ(Ring(P_F0, 23), 77);
}

TEST_F(Stage4Test, TwoHundredCommandFramesAre128Then72) {
  Append(NodeKind::FrameCommand, 's', 200);
  EXPECT_EQ(fr::RunSynthesisByRule(ctx()), STAGE4_MORE);
  EXPECT_EQ(st().Written, 22 + 128);
  EXPECT_EQ(st().State, fr::S4_COMMAND);
  EXPECT_EQ(ctx().frameRing.endFrame, -1);
  EXPECT_EQ(fr::RunSynthesisByRule(ctx()), STAGE4_MORE);
  EXPECT_EQ(st().Written, 22 + 200);
  EXPECT_EQ(st().State, fr::S4_FIND);
  EXPECT_EQ(st().Room, 256 - 12 - 200);
  // The finished command goes on to the retire stage.
  EXPECT_EQ(ctx().Cursor(STAGE_4).first, nullptr);
  EXPECT_EQ(CheckNodePool(ctx()), nullptr);
}

TEST_F(Stage4Test, CommandFramesWaitForRoomInsteadOfOverwritingUnreadFrames) {
  Append(NodeKind::FrameCommand, 's', 255);
  fr::RunSynthesisByRule(ctx());  // 128 frames
  fr::RunSynthesisByRule(ctx());  // the room left: 116
  EXPECT_EQ(st().Written, 266);
  EXPECT_EQ(st().Room, 0);
  EXPECT_EQ(fr::RunSynthesisByRule(ctx()), STAGE4_MORE);  // nothing written, still going
  EXPECT_EQ(st().Written, 266);
  EXPECT_EQ(st().State, fr::S4_COMMAND);
  for (int k = 0; k < 30; ++k) fr::FrameRingControl(ctx(), RING_TAKE_FRAME, 0);
  fr::RunSynthesisByRule(ctx());
  EXPECT_EQ(st().Written, 22 + 255);
  EXPECT_LE(st().Written - ctx().frameRing.readCounter, 256);
  EXPECT_EQ(st().State, fr::S4_FIND);
}

int CountNodes(EngineContext& ctx, NodeKind kind) {
  int n = 0;
  for (SegmentNode* p = ctx.pool.usedStart->next; p != ctx.pool.usedEnd; p = p->next)
    if (p->Kind() == kind) ++n;
  return n;
}

TEST_F(Stage4Test, SegmentsBeforeAnEndCommandAreDrawnAndHandedOn) {
  Append(NodeKind::Segment, 'a', 10);
  Append(NodeKind::Segment, 'o', 8);
  Append(NodeKind::Command, 'C');
  int guard = 0;
  while (fr::RunSynthesisByRule(ctx()) != STAGE4_DONE && ++guard < 20) {
  }
  // Two segments and the 22-frame boundary pause.
  EXPECT_EQ(st().Written, 22 + 10 + 8 + 22);
  EXPECT_EQ(st().CommittedTotal, 10u + 40u);
  EXPECT_TRUE(ctx().frameRing.segmentEnd.Test(22 + 9));
  EXPECT_TRUE(ctx().frameRing.segmentEnd.Test(22 + 17));
  // The converter may play up to a lead short of the end of the pause.
  EXPECT_EQ(ctx().frameRing.endFrame, 62 - 12);
  // Everything went on to the retire stage; the inserted blanks are gone.
  EXPECT_EQ(CountNodes(ctx(), NodeKind::Segment), 2);
  EXPECT_EQ(ctx().Cursor(STAGE_4).first, nullptr);
  EXPECT_EQ(ctx().Cursor(STAGE_RETIRE).last->symbol, 'C');
  EXPECT_EQ(CheckNodePool(ctx()), nullptr);
  // The converter reaches both segment ends and the retire stage frees everything.
  Convert();
  EXPECT_EQ(ctx().frameRing.playedSegments, 2);
  EXPECT_EQ(RunRetireStage(ctx()), RETIRE_DONE);
  EXPECT_EQ(ctx().pool.freeCount, NODE_POOL_SIZE);
}

// Vowels keep their stress level through the prosody stage; a weakly stressed vowel (level 1)
// is a segment like any other, not one of the pauses that stage 4 inserts itself.
TEST_F(Stage4Test, AWeaklyStressedVowelIsNotTakenForAnInsertedPause) {
  Append(NodeKind::Segment, 'a', 10)->SetStress(1);
  Append(NodeKind::Segment, 'o', 6);
  Append(NodeKind::Segment, 'e', 8)->SetStress(1);
  Append(NodeKind::Command, 'C');
  int guard = 0;
  while (fr::RunSynthesisByRule(ctx()) != STAGE4_DONE && ++guard < 20) {
  }
  EXPECT_EQ(st().Written, 22 + 10 + 6 + 8 + 22);
  EXPECT_EQ(CountNodes(ctx(), NodeKind::Segment), 3);
  EXPECT_EQ(CheckNodePool(ctx()), nullptr);
  Convert();
  EXPECT_EQ(ctx().frameRing.playedSegments, 3);
  EXPECT_EQ(RunRetireStage(ctx()), RETIRE_DONE);
  EXPECT_EQ(ctx().pool.freeCount, NODE_POOL_SIZE);
}

TEST_F(Stage4Test, AOneFrameBBeforeRKeepsAFrameAndTheRetireStageFinishes) {
  Append(NodeKind::Segment, 'B', 1);
  Append(NodeKind::Segment, 'R', 6);
  Append(NodeKind::Segment, 'a', 10);
  Append(NodeKind::Command, 'C');
  int guard = 0;
  while (fr::RunSynthesisByRule(ctx()) != STAGE4_DONE && ++guard < 20) {
  }
  EXPECT_EQ(st().Written, 22 + 1 + 6 + 10 + 22);
  Convert();
  EXPECT_EQ(ctx().frameRing.playedSegments, 3);
  EXPECT_EQ(RunRetireStage(ctx()), RETIRE_DONE);
  EXPECT_EQ(ctx().pool.freeCount, NODE_POOL_SIZE);
}

TEST_F(Stage4Test, EndOfTextStopsStageFourUntilTheReset) {
  Append(NodeKind::Segment, 'a', 10);
  Append(NodeKind::Command, 'x');
  int guard = 0;
  while (fr::RunSynthesisByRule(ctx()) != STAGE4_DONE && ++guard < 20) {
  }
  EXPECT_EQ(st().State, fr::S4_STOPPED);
  EXPECT_EQ(ctx().Cursor(STAGE_RETIRE).last->symbol, 'x');
  EXPECT_NE(ctx().Cursor(STAGE_RETIRE).last->flags & NODE_MARK_20, 0u);
  fr::ResetTrackState(ctx());
  EXPECT_EQ(st().State, fr::S4_FIND);
}

// A reset (an end of text, or a stop) rebuilds the node pool while stage 4 is in the middle of
// its segments: stage 4 keeps nothing of the old span and starts the next text afresh.
TEST_F(Stage4Test, AfterAResetTheNextTextStartsAfresh) {
  Append(NodeKind::Segment, 'a', 10);
  Append(NodeKind::Segment, 'o', 10);
  Append(NodeKind::Segment, 'e', 10);
  Append(NodeKind::Segment, 'i', 10);
  ASSERT_EQ(fr::RunSynthesisByRule(ctx()), STAGE4_MORE);  // `a` is drawn, after a blank
  // The pool, the rings and the stage, in the order of the engine reset.
  ResetNodePool(ctx());
  fr::ResetFrameRings(ctx());
  ResetRetireStage(ctx());
  fr::ResetTrackState(ctx());
  Append(NodeKind::Segment, 'a', 10);  // waits for the next segment: nothing handed on yet
  EXPECT_EQ(fr::RunSynthesisByRule(ctx()), STAGE4_DONE);
  EXPECT_EQ(CheckNodePool(ctx()), nullptr);
  Append(NodeKind::Segment, 'o', 8);
  Append(NodeKind::Command, 'C');
  int guard = 0;
  while (fr::RunSynthesisByRule(ctx()) != STAGE4_DONE && ++guard < 20) {
  }
  EXPECT_EQ(CheckNodePool(ctx()), nullptr);
  EXPECT_EQ(st().Written, 22 + 10 + 8 + 22);
  Convert();
  EXPECT_EQ(ctx().frameRing.playedSegments, 2);
  EXPECT_EQ(RunRetireStage(ctx()), RETIRE_DONE);
  EXPECT_EQ(ctx().pool.freeCount, NODE_POOL_SIZE);
}

TEST_F(Stage4Test, WaitsForMoreNodesWhileTheRingIsFull) {
  Append(NodeKind::Segment, 'a', 10);
  st().Written = 60;  // plenty of frames ahead of the reader: wait for the next segment
  EXPECT_EQ(fr::RunSynthesisByRule(ctx()), STAGE4_DONE);
  EXPECT_EQ(st().State, fr::S4_WAIT_NEXT);
  Append(NodeKind::Segment, 'L', 10);
  Append(NodeKind::Segment, 'a', 10);
  st().Room = 20;  // the first needs 25
  EXPECT_EQ(fr::RunSynthesisByRule(ctx()), STAGE4_RING_FULL);
  EXPECT_EQ(ctx().frameRing.framesNeeded, 25);
  st().Room = 200;
  EXPECT_EQ(fr::RunSynthesisByRule(ctx()), STAGE4_MORE);
  EXPECT_EQ(st().Written, 70);
}

TEST_F(Stage4Test, APauseLongerThanTheRingFitsIt) {
  Append(NodeKind::Segment, ' ', 255);
  Append(NodeKind::Command, 'C');
  int guard = 0;
  int32_t r;
  int full = 0;
  while ((r = fr::RunSynthesisByRule(ctx())) != STAGE4_DONE && ++guard < 20) {
    if (r == STAGE4_RING_FULL) {
      ++full;
      Convert();  // the converter frees what it can; that must be enough
    }
  }
  EXPECT_LT(guard, 20);  // never stuck on a full ring
  EXPECT_EQ(st().Written, 22 + fr::MAX_SEGMENT_FRAMES + 22);
  EXPECT_LE(st().Written - ctx().frameRing.readCounter, 256);
}

// ------------------------------------------------------------------------------------------
// Bookmarks end to end, with the French module and the fake owner.

struct BookmarkRun {
  bool finished = false;
  size_t textDone = 0;
  std::vector<uint32_t> marks;
  uint64_t audioAfterFirstMark = 0;  // PCM bytes queued behind the first bookmark
  std::vector<uint8_t> pcm;
};

BookmarkRun SpeakWithBookmarks(const std::string& text) {
  test::TestEngine engine(fr::Module(), 11025);
  BookmarkRun r;
  EXPECT_EQ(engine.Feed(text), static_cast<int>(text.size()));
  r.finished = engine.RunToEnd(400000, true).finished;
  r.textDone = engine.owner().CountMessages(WM_TTS_TEXT_DONE);
  bool afterMark = false;
  for (const test::OwnerEvent& e : engine.owner().QueueItems()) {
    if (e.kind == test::OwnerEvent::Bookmark && e.mark != 0) {
      r.marks.push_back(e.mark);
      afterMark = true;
    }
    if (e.kind == test::OwnerEvent::Audio && afterMark) r.audioAfterFirstMark += e.bytes;
  }
  r.pcm = engine.owner().pcm;
  return r;
}

// A client's bookmark is never the engine's end mark, whatever the phoneme-input setting: with
// phoneme input switched on (and left on up to the end of the text) the speech after the
// bookmark is spoken as without the bookmark, and the text still ends with its text-done.
TEST(Stage4Bookmarks, ABookmarkUnderPhonemeInputKeepsTheSpeechAfterIt) {
  const std::string words = "&BcJuR&TU&L@&McD";
  const BookmarkRun plain = SpeakWithBookmarks("\x1b[1I" + words + words);
  const BookmarkRun marked = SpeakWithBookmarks("\x1b[1I" + words + "\x1b[7;0;0;0i" + words);
  ASSERT_TRUE(plain.finished);
  ASSERT_TRUE(marked.finished);
  EXPECT_EQ(marked.marks, std::vector<uint32_t>{7});
  EXPECT_EQ(marked.textDone, 1u);
  // Half the speech lies behind the bookmark.
  EXPECT_GT(marked.audioAfterFirstMark, plain.pcm.size() / 3);
  EXPECT_EQ(marked.pcm.size(), plain.pcm.size());
}

// Two texts in a row: the second switches phoneme input on while the first one's bookmark and
// end mark are still on their way through the stages. Both texts are spoken and both end.
TEST(Stage4Bookmarks, PhonemeInputOfTheNextTextLeavesTheBookmarksOfThisOne) {
  test::TestEngine engine(fr::Module(), 11025);
  const std::string first = "Bonjour \x1b[5;0;0;0itout le monde.";
  const std::string second = "\x1b[1I&BcJuR&Sa";
  ASSERT_EQ(engine.Feed(first), static_cast<int>(first.size()));
  ASSERT_EQ(engine.Feed(second), static_cast<int>(second.size()));
  ASSERT_TRUE(engine.RunToEnd(400000, true).finished);
  EXPECT_EQ(engine.owner().CountMessages(WM_TTS_TEXT_DONE), 2u);
  std::vector<uint32_t> marks;
  for (const test::OwnerEvent& e : engine.owner().QueueItems())
    if (e.kind == test::OwnerEvent::Bookmark) marks.push_back(e.mark);
  EXPECT_EQ(marks, (std::vector<uint32_t>{5, 0, 0}));
}

// A text that ends in long pauses (the shell's pause tags become `s` frame commands): every
// frame of the pauses is written and played, and the end mark behind them is reached.
TEST(Stage4Bookmarks, ATextEndingInLongPausesEndsWithTextDone) {
  test::TestEngine engine(fr::Module(), 8000);
  const std::string text = "Bonjour.\x1b[255s\x1b[255s";
  ASSERT_EQ(engine.Feed(text), static_cast<int>(text.size()));
  ASSERT_TRUE(engine.RunToEnd(400000, true).finished);
  EXPECT_EQ(engine.owner().CountMessages(WM_TTS_TEXT_DONE), 1u);
  EXPECT_EQ(engine.ctx().pool.freeCount, NODE_POOL_SIZE);
  // 510 frames of pause after the word: more than 5.1 seconds of audio in all.
  EXPECT_GT(engine.owner().pcm.size(), 510u * 80 * 2);
}

}  // namespace

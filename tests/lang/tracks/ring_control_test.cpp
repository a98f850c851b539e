// The frame ring's accounting, the resets and the per-segment track times.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lang/tracks/tables.h"
#include "pipeline/engine_context.h"
#include "pipeline/errors.h"
#include "track_fixture.h"

namespace tracks::test {
namespace {

using namespace vlmr;

// The observer is a plain function with no state of its own, so the reported codes land in this
// file-level vector. A test has to clear it before it starts to watch.
std::vector<int> g_errors;
void WatchErrors(int code) { g_errors.push_back(code); }

TEST(FrameRingControl, RoomForASegment) {
  TrackContext t(Variant::German);
  t.state().highFrame = 100;
  t.ring().readCounter = 60;
  t.state().secondLead = 15;
  EXPECT_TRUE(FrameRingControl(t.ctx(), RING_HAS_ROOM, 200));  // 15 - 60 + 100 + 200 = 255
  EXPECT_FALSE(FrameRingControl(t.ctx(), RING_HAS_ROOM, 201));
  // Here 55 + 0x7FFFFFFF no longer fits a signed 32-bit integer. A sum that wrapped to a negative
  // number would pass for plenty of room, so this length must still be refused.
  EXPECT_FALSE(FrameRingControl(t.ctx(), RING_HAS_ROOM, 0x7FFFFFFF));
}

TEST(FrameRingControl, FrameReadyKeepsTheLeadBehind) {
  TrackContext t(Variant::German);
  t.state().writtenFrame = 40;
  t.state().lead = 12;
  t.ring().readCounter = 27;
  // With 40 frames written and a lead of 12, frames below 28 may be read. Counter 27 passes, the
  // take moves it to 28, and the next query fails because the last 12 frames can still be redrawn.
  EXPECT_TRUE(FrameRingControl(t.ctx(), RING_FRAME_READY, 0));
  EXPECT_TRUE(FrameRingControl(t.ctx(), RING_TAKE_FRAME, 0));
  EXPECT_EQ(t.ring().readCounter, 28);
  EXPECT_FALSE(FrameRingControl(t.ctx(), RING_FRAME_READY, 0));
}

struct RebaseCase {
  int32_t readFrame;
  // Goes into the ring's endFrame; -1 stands for no hold mark.
  int32_t holdMark;
  bool rebased;
};

TEST(FrameRingControl, CommitRebasesPast2048) {
  // The limit itself is not rebased: 2048 stays, while 2049 becomes 1 and 3000 becomes 952, with
  // its mark going from 3010 to 962.
  const RebaseCase cases[] = {{2048, 2050, false}, {2049, -1, true}, {2049, 2060, true}, {3000, 3010, true}};
  for (const RebaseCase& c : cases) {
    TrackContext t(Variant::German);
    TrackState& S = t.state();
    t.ring().readCounter = c.readFrame;
    t.ring().endFrame = c.holdMark;
    S.writtenFrame = c.readFrame + 20;
    S.highFrame = c.readFrame + 30;
    for (int k = 0; k < TRACKS; ++k) {
      // The starts and ends differ by k, so a track that is skipped or shifted twice shows up by
      // itself.
      S.trackStart[k] = c.readFrame + k;
      S.trackEnd[k] = c.readFrame + 20 + k;
    }
    EXPECT_TRUE(FrameRingControl(t.ctx(), RING_COMMIT, 0));
    const int32_t d = c.rebased ? 2048 : 0;
    EXPECT_EQ(t.ring().readCounter, c.readFrame - d) << c.readFrame;
    // The value -1 has to survive the shift. Reduced by 2048 it would become -2049 and no longer
    // mean "no mark".
    EXPECT_EQ(t.ring().endFrame, c.holdMark == -1 ? -1 : c.holdMark - d) << c.readFrame;
    EXPECT_EQ(S.writtenFrame, c.readFrame + 20 - d);
    EXPECT_EQ(S.highFrame, c.readFrame + 30 - d);
    for (int k = 0; k < TRACKS; ++k) {
      EXPECT_EQ(S.trackStart[k], c.readFrame + k - d);
      EXPECT_EQ(S.trackEnd[k], c.readFrame + 20 + k - d);
    }
  }
}

TEST(FrameRingControl, UnknownOperationIsReportedAndFalse) {
  TrackContext t(Variant::German);
  for (int op : {0, 5, -1, 99}) {
    g_errors.clear();
    // The observer is in place just for the one call and is taken out before the checks, so later
    // tests do not report into this vector.
    SetPipelineErrorObserver(WatchErrors);
    const bool r = FrameRingControl(t.ctx(), op, 0);
    SetPipelineErrorObserver(nullptr);
    EXPECT_FALSE(r) << op;
    // Comparing the whole vector also proves that the error was reported once, not merely that 33
    // occurred.
    EXPECT_EQ(g_errors, std::vector<int>{33}) << op;
  }
}

struct ResetCase {
  Variant variant;
  // Number of frames from 0 that the reset fills with the default bytes; the frame at this index
  // must stay untouched.
  int prefilled;
  int32_t holdMark;
  const uint8_t* defaults;
};

TEST(FrameRingReset, PerBuild) {
  const ResetCase cases[] = {{Variant::German, 12, 10, TrackDefaults},
                             {Variant::Italian, 22, -1, TrackDefaultsItalian},
                             {Variant::Spanish, 12, -1, TrackDefaults}};
  for (const ResetCase& c : cases) {
    TrackContext t(c.variant);
    EngineContext& ctx = t.ctx();
    // The filler 0xEE makes the end of the prefill visible: frames below c.prefilled must hold the
    // defaults and the next one must still read 0xEE.
    for (auto& track : ctx.frameRing.tracks) std::memset(track, 0xEE, RING_FRAMES);
    // Bits 40 and 41 lie beyond the longest prefill of 22 frames, so clearing just the prefilled
    // frames would leave them set.
    ctx.frameRing.segmentEnd.Set(40);
    ctx.frameRing.tone.Set(41);
    ctx.frameRing.readCounter = 77;
    ctx.frameRing.playedSegments = 3;
    ctx.frameRing.drained = 1;
    ResetEngine(ctx);
    const char* name = VariantName(c.variant);
    for (int k = 0; k < TRACKS; ++k) {
      for (int f = 0; f < c.prefilled; ++f) ASSERT_EQ(ctx.frameRing.tracks[k][f], c.defaults[k]) << name << k << f;
      EXPECT_EQ(ctx.frameRing.tracks[k][c.prefilled], 0xEE) << name << k;
      // The start is the written frame less the lead, 12 - 2 = 10. It is the same in the Italian
      // case, although 22 frames are prefilled there.
      EXPECT_EQ(t.state().trackStart[k], 10) << name;
      EXPECT_EQ(t.state().trackEnd[k], 12) << name;
      EXPECT_EQ(t.state().currentValue[k], TrackByteToUnit(k, c.defaults[k])) << name;
    }
    EXPECT_EQ(ctx.frameRing.endFrame, c.holdMark) << name;
    EXPECT_EQ(ctx.frameRing.readCounter, 0);
    EXPECT_EQ(ctx.frameRing.playedSegments, 0);
    EXPECT_EQ(ctx.frameRing.drained, 0);
    EXPECT_FALSE(ctx.frameRing.segmentEnd.Test(40));
    EXPECT_FALSE(ctx.frameRing.tone.Test(41));
    EXPECT_EQ(t.state().writtenFrame, 12);
    EXPECT_EQ(t.state().highFrame, 12);
    EXPECT_EQ(t.state().lead, 2);
    EXPECT_EQ(t.state().secondLead, 3);
    EXPECT_EQ(t.state().thirdLead, 4);
    EXPECT_EQ(t.state().holdState, 1);
    EXPECT_EQ(t.state().newCommand, 1);
    EXPECT_EQ(t.cursor().kindMask, 40u);
    EXPECT_EQ(std::memcmp(ctx.trackNeutral, NeutralFrame, TRACKS), 0);
  }
}

TEST(FrameRingReset, GermanPlaybackWaitsAtFrameTen) {
  TrackContext t(Variant::German);
  // The reset left the hold mark at 10, so ten frames are played and the ring is marked drained.
  // That flag ends the second Play before it renders anything.
  EXPECT_EQ(t.Play(), 10);
  EXPECT_EQ(t.ring().readCounter, 10);
  EXPECT_EQ(t.ring().drained, 1);
  EXPECT_EQ(t.Play(), 0);
}

TEST(TrackTimes, ResetTrackTimesClearsTheRuleValues) {
  TrackContext t(Variant::German);
  TrackState& S = t.state();
  S.rules.onsetFrames = 3;
  S.rules.locusWeight[P_F2] = 9000;
  S.rules.language[5] = 1;
  S.writtenFrame = 50;
  S.lead = 12;
  ResetTrackTimes(t.ctx());
  EXPECT_EQ(S.rules.onsetFrames, 0);
  EXPECT_EQ(S.rules.locusWeight[P_F2], 0);
  EXPECT_EQ(S.rules.language[5], 0);
  for (int k = 0; k < TRACKS; ++k) {
    // Each start falls back by the lead, 50 - 12 = 38, and the highest frame drops to the written
    // one, as nothing is drawn beyond it.
    EXPECT_EQ(S.trackStart[k], 38);
    EXPECT_EQ(S.trackEnd[k], 50);
  }
  EXPECT_EQ(S.highFrame, 50);
}

TEST(TrackTimes, AdvanceMarksTheLowestEnd) {
  TrackContext t(Variant::German);
  TrackState& S = t.state();
  S.lead = 12;
  for (int k = 0; k < TRACKS; ++k) {
    S.trackStart[k] = 10;
    S.trackEnd[k] = 12;
    S.transitions[k].frameCount = 20;
  }
  S.transitions[P_AH].frameCount = 17;   // ends at 29
  S.transitions[P_F0].frameCount = 25;   // ends at 37
  S.transitions[P_AF].frameCount = -6;   // counts as 0
  // Frame 31 is the last one before the new end, 12 + 20 = 32. Its byte 100 must come back as the
  // current value, 400 units.
  t.ring().tracks[P_F1][31] = 100;
  AdvanceTrackTimes(t.ctx());
  EXPECT_EQ(S.trackEnd[P_F1], 32);
  EXPECT_EQ(S.trackEnd[P_AH], 29);
  EXPECT_EQ(S.trackEnd[P_F0], 37);
  EXPECT_EQ(S.trackEnd[P_AF], 13);  // held on one frame, see below
  // The earliest end of all tracks limits what is finished, the latest one what has been touched:
  // 13 and 37 here.
  EXPECT_EQ(S.writtenFrame, 13);
  EXPECT_EQ(S.highFrame, 37);
  EXPECT_EQ(S.currentValue[P_F1], 400);
  // The start follows the new end at the distance of the lead, 32 - 12 = 20. For the short track
  // that sum would fall far below 10, and its start stays where it was.
  EXPECT_EQ(S.trackStart[P_F1], 20);
  EXPECT_EQ(S.trackStart[P_AF], 10);
  // The mark would land on frame 11, the one before the first segment: it goes to 12, and the
  // short track is held on over it.
  EXPECT_TRUE(t.ring().segmentEnd.Test(12));
  EXPECT_FALSE(t.ring().segmentEnd.Test(11));
}

TEST(TrackTimes, SegmentsOfNoFramesStillEachGetAMark) {
  TrackContext t(Variant::German);
  TrackState& S = t.state();
  std::vector<int32_t> marks;
  for (int seg = 0; seg < 3; ++seg) {
    // The first segment ends at 12 + 5 = 17 and marks frame 16. The two empty ones would mark 16
    // again, so each is stretched by a frame to 17 and 18, which leaves the written frame at 19.
    for (int k = 0; k < TRACKS; ++k) S.transitions[k].frameCount = seg == 0 ? 5 : 0;
    AdvanceTrackTimes(t.ctx());
    marks.push_back(S.lastMark);
  }
  EXPECT_EQ(marks, (std::vector<int32_t>{16, 17, 18}));
  for (int f : {16, 17, 18}) EXPECT_TRUE(t.ring().segmentEnd.Test(f)) << f;
  EXPECT_EQ(S.writtenFrame, 19);
  // The held frames repeat the last value drawn.
  for (int k = 0; k < TRACKS; ++k) EXPECT_EQ(t.ring().tracks[k][18], t.ring().tracks[k][16]) << k;
}

TEST(TrackUnits, ByteToUnitAndBack) {
  struct UnitCase {
    int track;
    int32_t byte;
    int32_t unit;
  };
  const UnitCase cases[] = {{P_F1, 100, 400},  {P_F2, 125, 1500}, {P_F3, 150, 2400}, {P_F4, 206, 3296},
                            {P_B1, 70, 140},   {P_B2, 45, 90},    {P_B3, 55, 110},   {P_FN, 52, 400},
                            {P_F0, 50, 100},   {P_AV, 60, 60},    {P_SRC, 16, 16},   {P_VQ, 3, 3}};
  // The listed units lie exactly on a byte step, so the conversion can be checked in both
  // directions.
  for (const UnitCase& c : cases) {
    EXPECT_EQ(TrackByteToUnit(c.track, c.byte), c.unit) << c.track;
    EXPECT_EQ(TrackUnitToByte(c.track, c.unit), c.byte) << c.track;
  }
  // Rounding toward minus infinity, then the byte limits.
  EXPECT_EQ(TrackUnitToByte(P_F1, 403), 100);
  // A plain factor taken from 125 and 1500 would give 41 here. The result 0 shows that this
  // track's scale starts above zero units and that values below it are cut off.
  EXPECT_EQ(TrackUnitToByte(P_F2, 499), 0);
  EXPECT_EQ(TrackUnitToByte(P_F3, 5000), 255);
}

}  // namespace
}  // namespace tracks::test

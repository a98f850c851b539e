// Frame commands `g`, `s` and `t`.
#include <gtest/gtest.h>

#include <vector>

#include "lang/tracks/tables.h"
#include "pipeline/engine_context.h"
#include "track_fixture.h"

namespace tracks::test {
namespace {

using namespace vlmr;

// Reads one frame across all tracks; the mask lets callers pass running frame numbers beyond 255.
std::vector<int> FrameAt(TrackContext& t, int32_t f) {
  std::vector<int> v;
  for (int k = 0; k < TRACKS; ++k) v.push_back(t.ring().tracks[k][f & 255]);
  return v;
}

std::vector<int> Row(const uint8_t* row) { return std::vector<int>(row, row + TRACKS); }

// A context whose stage-4 cursor stands on one frame command.
struct CommandContext {
  // EmitCommandFrames takes its command from the cursor's scan, so the node is built first and put
  // there by hand. The leads are set too, because trackStart follows from lead and the room in the
  // ring from secondLead.
  CommandContext(Variant v, uint8_t letter, uint32_t value, int row = 0, uint8_t second = 0) : t(v) {
    command = t.FrameCommand(letter, value, row, second);
    t.cursor().scan = command;
    t.state().lead = 12;
    t.state().secondLead = 15;
  }
  TrackContext t;
  SegmentNode* command;
};

TEST(ToneCommand, PitchedRowWithAttenuation15) {
  for (Variant v : kVariants) {
    CommandContext c(v, 't', 5, 0, 250);
    c.t.cursor().attenuation = 15;
    // A result of 0 means that no frames of the command are left to write.
    EXPECT_EQ(EmitCommandFrames(c.t.ctx()), 0);
    const std::vector<int> f = FrameAt(c.t, 12);
    const char* name = VariantName(v);
    // 60 - 15 - ToneAttenuation[250 / 16] (58) is below 1: AV is 1. AF is 0 in row 0.
    EXPECT_EQ(f[P_AV], 1) << name;
    EXPECT_EQ(f[P_AF], 0) << name;
    EXPECT_EQ(f[P_F1], 250) << name;
    EXPECT_EQ(f[P_F2], 250) << name;
    EXPECT_EQ(f[P_F3], 250) << name;
    EXPECT_EQ(f[P_F4], 225) << name;
    EXPECT_EQ(f[P_F0], 250) << name;
    // Tone bandwidths widen above pitch 180 in the German and Spanish builds only.
    const int bandwidth = v == Variant::Italian ? 15 : 45;
    EXPECT_EQ(f[P_B1], bandwidth) << name;
    EXPECT_EQ(f[P_B2], bandwidth) << name;
    EXPECT_EQ(f[P_B3], bandwidth) << name;
    // The tone bit goes on the frame before each written frame.
    for (int32_t k = 11; k < 16; ++k) EXPECT_TRUE(c.t.ring().tone.Test(k)) << name << k;
    // The five frames 12 to 16 put their bits on 11 to 15; frame 16 would get one only from a tone
    // frame after it.
    EXPECT_FALSE(c.t.ring().tone.Test(16)) << name;
  }
}

struct ToneCase {
  const char* name;
  int row;
  // Passed as the command's second byte. A row that takes no pitch ignores it: row 1 has F1 at 64
  // for a pitch of 100.
  uint8_t pitch;
  int32_t attenuation;
  int av;
  int af;
  int f1;
  bool toneBits;
};

TEST(ToneCommand, Rows) {
  const ToneCase cases[] = {
      {"row 0 at pitch 100: 60 - 0 - ToneAttenuation[6] (44)", 0, 100, 0, 16, 0, 100, true},
      {"row 0 at pitch 20: 60 - 3 - ToneAttenuation[1] (48)", 0, 20, 3, 9, 0, 20, true},
      {"row 0 at pitch 10: 60 - 0 - ToneAttenuation[0] (15)", 0, 10, 0, 45, 0, 10, true},
      {"row 1 takes no pitch: AV 60 - attenuation", 1, 100, 5, 55, 0, 64, false},
      {"row 6: AF from the context, AV 0", 6, 100, 0, 0, 60, 100, false},
      {"row 8: AV and AF from the context", 8, 200, 15, 45, 45, 75, false},
      {"row 9 (stress 1, both marks)", 9, 200, 0, 60, 0, 128, false},
  };
  for (const ToneCase& c : cases) {
    CommandContext cc(Variant::German, 't', 3, c.row, c.pitch);
    cc.t.cursor().attenuation = c.attenuation;
    EmitCommandFrames(cc.t.ctx());
    // Frame 13 is the middle one of 12 to 14, so in a pitched row its tone bit comes from the
    // writing of frame 14.
    const std::vector<int> f = FrameAt(cc.t, 13);
    EXPECT_EQ(f[P_AV], c.av) << c.name;
    EXPECT_EQ(f[P_AF], c.af) << c.name;
    EXPECT_EQ(f[P_F1], c.f1) << c.name;
    EXPECT_EQ(cc.t.ring().tone.Test(13), c.toneBits) << c.name;
  }
}

TEST(FrameCommand, ValueIsTheLowByte) {
  CommandContext c(Variant::German, 's', 300);
  EXPECT_EQ(EmitCommandFrames(c.t.ctx()), 0);
  // 300 is 256 + 44, so 44 frames follow the 12 already written.
  EXPECT_EQ(c.t.state().writtenFrame, 12 + 44);
  EXPECT_EQ(c.t.state().highFrame, 12 + 44);
  for (int k = 0; k < TRACKS; ++k) {
    EXPECT_EQ(c.t.state().trackEnd[k], 56);
    // This 44 is the new end less the lead, 56 - 12, and only happens to equal the number of
    // frames written.
    EXPECT_EQ(c.t.state().trackStart[k], 44);
  }
  EXPECT_EQ(c.t.state().newCommand, 1);
}

TEST(FrameCommand, SilenceWritesTheBuildsTrackDefaults) {
  for (Variant v : kVariants) {
    CommandContext c(v, 's', 2);
    EmitCommandFrames(c.t.ctx());
    const uint8_t* defaults = v == Variant::Italian ? TrackDefaultsItalian : TrackDefaults;
    EXPECT_EQ(FrameAt(c.t, 12), Row(defaults)) << VariantName(v);
    EXPECT_EQ(FrameAt(c.t, 13), Row(defaults)) << VariantName(v);
    EXPECT_FALSE(c.t.ring().tone.Test(12));
  }
}

TEST(FrameCommand, NeutralWritesTheNeutralFrameAsTheTrackOverridesLeaveIt) {
  CommandContext c(Variant::German, 'g', 1);
  // Shows that the context starts out equal to the table, so the F2 value set below is the one
  // expected difference.
  EXPECT_EQ(Row(c.t.ctx().trackNeutral), Row(NeutralFrame));
  c.t.ctx().trackNeutral[P_F2] = 130;  // as an `l` command leaves it
  EmitCommandFrames(c.t.ctx());
  std::vector<int> expected = Row(NeutralFrame);
  expected[P_F2] = 130;
  EXPECT_EQ(FrameAt(c.t, 12), expected);
}

TEST(FrameCommand, ToneRowsPastTheTableKeepThePreviousFrame) {
  for (int row : {10, 12, 15}) {
    TrackContext t(Variant::German);
    TrackState& S = t.state();
    S.lead = 12;
    S.secondLead = 15;
    SegmentNode* s = t.FrameCommand('s', 2);
    SegmentNode* tone = t.FrameCommand('t', 2, row, 200);
    t.cursor().scan = s;
    // The silence in frames 12 and 13 gives the tone command a known frame to repeat in 14 and 15.
    // Its two frames still count, hence a written end of 16.
    EmitCommandFrames(t.ctx());
    t.cursor().scan = tone;
    EmitCommandFrames(t.ctx());
    EXPECT_EQ(S.writtenFrame, 16) << row;
    EXPECT_EQ(FrameAt(t, 14), Row(TrackDefaults)) << row;
    EXPECT_EQ(FrameAt(t, 15), Row(TrackDefaults)) << row;
    EXPECT_FALSE(t.ring().tone.Test(14)) << row;
  }
}

TEST(FrameCommand, WritesOnlyWhatTheRingHasRoomFor) {
  CommandContext c(Variant::German, 'g', 250);
  // room = readFrame - secondLead - highFrame + 256 = 0 - 15 - 12 + 256 = 229.
  EXPECT_EQ(EmitCommandFrames(c.t.ctx()), 21);
  // 229 of the 250 frames fit. The other 21 stay pending with newCommand at 0, and a later call on
  // the same command goes on from there.
  EXPECT_EQ(c.t.state().writtenFrame, 12 + 229);
  EXPECT_EQ(c.t.state().newCommand, 0);
  // The first write released the German start hold.
  EXPECT_EQ(c.t.ring().endFrame, -1);
  EXPECT_EQ(EmitCommandFrames(c.t.ctx()), 21);  // no room yet
  // The room is now 30 - 15 - 241 + 256 = 30, enough for the 21 frames left; with nothing played
  // it was exactly 0.
  c.t.ring().readCounter = 30;
  EXPECT_EQ(EmitCommandFrames(c.t.ctx()), 0);
  EXPECT_EQ(c.t.state().writtenFrame, 12 + 250);
  EXPECT_EQ(c.t.state().newCommand, 1);
}

TEST(FrameCommand, WriteCommandFramesStopsAtTheRoomGiven) {
  TrackContext t(Variant::German);
  t.state().lead = 2;
  // Four of the ten frames fit and take the written end from 12 to 16. The result is the number
  // left, not the number written.
  EXPECT_EQ(WriteCommandFrames(t.ctx(), 's', 10, 4, true), 6);
  EXPECT_EQ(t.state().writtenFrame, 16);
  EXPECT_EQ(WriteCommandFrames(t.ctx(), 's', 6, 0, false), 6);
  // A room below zero acts like a room of zero: nothing is written and the full count comes back.
  EXPECT_EQ(WriteCommandFrames(t.ctx(), 's', 6, -3, false), 6);
  EXPECT_EQ(t.state().writtenFrame, 16);
  // The written end less the lead set above, 16 - 2.
  EXPECT_EQ(t.state().trackStart[P_F1], 14);
}

}  // namespace
}  // namespace tracks::test

// Drawing a vowel from the consonant-vowel transition table into the frame-track rings.
#include "lang/spanish/cv_transition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <memory>

#include "lang/tracks/frame_track.h"
#include "pipeline/engine_context.h"

namespace es {
namespace {

using vlmr::P_B1;
using vlmr::P_B2;
using vlmr::P_B3;
using vlmr::P_F1;
using vlmr::P_F2;
using vlmr::P_F3;
using vlmr::P_F4;

constexpr uint8_t kUntouched = 77;

int Class(char symbol) { return CvConsonantClass(static_cast<uint8_t>(symbol)); }
constexpr int32_t kStart = 250;  // near the ring's end: the course wraps

TEST(InterpolateTrack, MovesLinearlyFromItsStartTowardTheTarget) {
  uint8_t ring[256];
  std::memset(ring, kUntouched, sizeof ring);
  InterpolateTrack(ring, 254, 5, 10, 20);
  EXPECT_EQ(ring[253], kUntouched);
  EXPECT_EQ(ring[254], 10);
  EXPECT_EQ(ring[255], 12);
  EXPECT_EQ(ring[0], 14);
  EXPECT_EQ(ring[1], 16);
  EXPECT_EQ(ring[2], 18);
  EXPECT_EQ(ring[3], kUntouched) << "the target is the next span's first frame";
  InterpolateTrack(ring, 10, 4, 100, 90);
  EXPECT_EQ(ring[10], 100);
  EXPECT_EQ(ring[11], 98) << "100 - 10/4, toward zero";
  EXPECT_EQ(ring[13], 93);
  InterpolateTrack(ring, 20, 0, 1, 2);
  InterpolateTrack(ring, 20, -3, 1, 2);
  EXPECT_EQ(ring[20], kUntouched);
}

// A context with hand-made previous, current and next segments.
class CvDraw : public ::testing::Test {
 protected:
  CvDraw() : ctx_(std::make_unique<vlmr::EngineContext>(module_)) {
    for (auto& track : ctx_->frameRing.tracks) std::memset(track, kUntouched, sizeof track);
    tracks::TrackState& S = state();
    for (int k = 0; k < tracks::TRACKS; ++k) {
      S.trackStart[k] = kStart - 5;
      S.trackEnd[k] = kStart;
    }
  }

  tracks::TrackState& state() { return tracks::StateOf(*ctx_); }
  vlmr::EngineContext& ctx() { return *ctx_; }

  // before P [C] N after, linked; C has `frames` frames. A 0 symbol leaves that node out.
  void Place(uint8_t before, uint8_t previous, uint8_t current, uint8_t next, uint8_t after, uint32_t frames) {
    vlmr::SegmentNode* chain[5] = {};
    const uint8_t symbols[5] = {before, previous, current, next, after};
    vlmr::SegmentNode* last = nullptr;
    for (int i = 0; i < 5; ++i) {
      vlmr::SegmentNode& n = nodes_[i];
      n = vlmr::SegmentNode{};
      n.SetKind(vlmr::NodeKind::Segment);
      n.symbol = symbols[i];
      n.value = i == 2 ? frames : 10;
      if (symbols[i] == 0 && i != 2) continue;
      chain[i] = &n;
      n.prev = last;
      if (last != nullptr) last->next = &n;
      last = &n;
    }
    vlmr::StageCursor& c = ctx_->Cursor(vlmr::STAGE_4);
    c.boundary = chain[1];
    c.scan = chain[2];
    c.firstMasked = chain[3];
    for (int k = 0; k < tracks::TRACKS; ++k) state().transitions[k].frameCount = static_cast<int32_t>(frames);
  }

  uint8_t Ring(int track, int32_t offset) const { return ctx_->frameRing.tracks[track][(kStart + offset) & 255]; }
  void SetRing(int track, int32_t offset, uint8_t value) {
    ctx_->frameRing.tracks[track][(kStart + offset) & 255] = value;
  }

  static CvRow Row(int vowel, int row) {
    CvRow r{};
    EXPECT_TRUE(UnpackCvRow(vowel, row, r));
    return r;
  }

  vlmr::LanguageModule module_{};
  std::unique_ptr<vlmr::EngineContext> ctx_;
  vlmr::SegmentNode nodes_[5]{};
};

TEST_F(CvDraw, ASBetweenPAndSPassesThroughItsKeysAtTheirTimes) {
  Place(' ', 'P', 'A', 'S', 'A', 20);
  ASSERT_TRUE(ApplyCvTransition(ctx(), 0));
  // X = 19 frames. After the start frame, F1 moves to its keys at 16, 32, 56 and 77 % (frames 3, 6,
  // 11 and, raised to X - 3, 16 after it), reaching each on the next frame, then to the end value,
  // which the segment's last frame holds; F2's keys at 16, 34, 56, 79 % fall on the same frames.
  // Between keys the course is a straight line (F1 from 153 toward 177 over frames 4-6). The
  // bandwidths end on their third targets: fields 8, 5, 14 -> 48, 30, 84.
  const struct {
    int track, offset, value;
  } expected[] = {
      {P_F1, 0, 133}, {P_F1, 4, 153}, {P_F1, 7, 177},  {P_F1, 12, 191}, {P_F1, 17, 182}, {P_F1, 19, 139},
      {P_F1, 5, 161}, {P_F1, 6, 169}, {P_F1, 18, 161}, {P_F1, 20, kUntouched}, {P_F1, -1, kUntouched},
      {P_F2, 0, 69},  {P_F2, 4, 87},  {P_F2, 7, 99},   {P_F2, 12, 105}, {P_F2, 17, 107}, {P_F2, 19, 119},
      {P_F3, 0, 153}, {P_F3, 19, 160}, {P_F4, 0, 200}, {P_F4, 19, 202},
      {P_B1, 18, 48}, {P_B2, 18, 30}, {P_B3, 18, 84},  {P_B1, 19, 48},  {P_B3, 20, kUntouched},
  };
  for (auto [track, offset, value] : expected) EXPECT_EQ(Ring(track, offset), value) << track << " " << offset;
  // B3 starts toward its first target (field 17: 68) from the value before the vowel.
  SCOPED_TRACE("B3");
  EXPECT_LT(Ring(P_B3, 1), kUntouched);
  EXPECT_GT(Ring(P_B3, 1), 68);

  // The records keep the course: blend backward only, toward the start value; end values as set.
  const tracks::TrackState& S = state();
  EXPECT_EQ(S.transitions[P_F1].shape, 1);
  EXPECT_EQ(S.transitions[P_F1].startValue, 133 * 4);
  EXPECT_EQ(S.transitions[P_F1].endTarget, 139 * 4);
  EXPECT_EQ(S.transitions[P_F2].endTarget, 119 * 8 + 500);
  EXPECT_EQ(S.transitions[P_B3].endTarget, 84 * 2);
  EXPECT_EQ(S.trackEnd[P_F1], kStart) << "no one-frame onset: the ring position stays";
  EXPECT_EQ(S.transitions[P_F1].frameCount, 20);
}

TEST_F(CvDraw, AnOnsetComesFirst) {
  state().rules.onsetFrames = 3;
  Place(' ', 'P', 'A', 'S', 'A', 20);
  SetRing(P_F1, -1, 100);
  SetRing(P_F2, -1, 40);
  ASSERT_TRUE(ApplyCvTransition(ctx(), 0));
  // After P F1 rises over the onset from the value before; F2 too. The course starts after it.
  EXPECT_LT(Ring(P_F1, 0), 133);
  EXPECT_LT(Ring(P_F2, 0), 69);
  EXPECT_EQ(Ring(P_F1, 3), 133);
  EXPECT_EQ(Ring(P_F2, 3), 69);
  // X = 16: the last key at 13 + 1 + 3, the end value on the segment's last frame.
  EXPECT_EQ(Ring(P_F1, 17), 182);
  EXPECT_EQ(Ring(P_F1, 19), 139);
  EXPECT_EQ(Ring(P_F1, 20), kUntouched);
  // The bandwidths take n + X frames, the segment's last frame holding the third target.
  EXPECT_EQ(Ring(P_B1, 18), 48);
  EXPECT_EQ(Ring(P_B1, 19), 48);
  EXPECT_EQ(Ring(P_B1, 20), kUntouched);
}

TEST_F(CvDraw, F1HoldsItsStartOverTheOnsetExceptAfterAVoicelessStop) {
  state().rules.onsetFrames = 4;
  Place(' ', 'L', 'A', 'S', 'A', 20);
  SetRing(P_F1, -1, 100);
  ASSERT_TRUE(ApplyCvTransition(ctx(), 0));
  const CvRow r = Row(0, CvPairRow(Class('S'), Class('L'), 0));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Ring(P_F1, k), r.start[0]) << k;
  EXPECT_NE(Ring(P_F2, 0), r.start[1]) << "F2 moves over the onset";
}

TEST_F(CvDraw, AOneFrameOnsetMovesTheRingPosition) {
  state().rules.onsetFrames = 1;
  Place(' ', 'P', 'A', 'S', 'A', 20);
  ASSERT_TRUE(ApplyCvTransition(ctx(), 0));
  for (int track : {P_F1, P_F2, P_F3, P_F4}) {
    EXPECT_EQ(state().trackEnd[track], kStart + 1) << track;
    EXPECT_EQ(state().transitions[track].frameCount, 19) << track;
  }
  EXPECT_EQ(Ring(P_F1, 1), 133);
  EXPECT_EQ(state().trackEnd[P_B1], kStart) << "the bandwidth tracks keep their position";
}

TEST_F(CvDraw, AShortVowelUndershootsUnlessAfterALiquid) {
  // 7 frames: X = 6 and the track of 7 frames goes in two halves through the mean of the keys.
  Place(' ', 'P', 'A', 'S', 'A', 7);
  ASSERT_TRUE(ApplyCvTransition(ctx(), 0));
  // F1 keys halved toward the ones before: 143, 165, 184, 186; their mean 169; the end halfway
  // from 139 to 182: 160.
  EXPECT_EQ(Ring(P_F1, 1), 145);
  EXPECT_EQ(Ring(P_F1, 3), 169);
  EXPECT_EQ(Ring(P_F1, 6), 160);
  EXPECT_EQ(state().transitions[P_F1].endTarget, 160 * 4);

  Place(' ', 'L', 'A', 'S', 'A', 7);
  ASSERT_TRUE(ApplyCvTransition(ctx(), 0));
  const CvRow r = Row(0, CvPairRow(Class('S'), Class('L'), 0));
  EXPECT_EQ(Ring(P_F1, 6), r.end[0]) << "after L the end value stays";
}

TEST_F(CvDraw, AVeryShortVowelGoesStraightFromStartToEnd) {
  Place(' ', 'K', 'A', 'S', 'A', 4);  // X = 3
  ASSERT_TRUE(ApplyCvTransition(ctx(), 0));
  // Halved end: (152 + 174) / 2 = 163; from 148 toward 163 over three frames, then 163.
  EXPECT_EQ(Ring(P_F1, 0), 148);
  EXPECT_EQ(Ring(P_F1, 1), 153);
  EXPECT_EQ(Ring(P_F1, 2), 158);
  EXPECT_EQ(Ring(P_F1, 3), 163);
  EXPECT_EQ(Ring(P_F1, 4), kUntouched);
}

TEST_F(CvDraw, NothingIsDrawnWithoutARowOrAFrame) {
  struct Case {
    uint8_t previous, next, after;
    uint32_t frames;
    int32_t onset;
  } cases[] = {
      {'P', 'B', 'A', 20, 0},  {'P', 'D', 'A', 20, 0}, {'P', 'G', 'A', 20, 0}, {'P', 'Y', 'A', 20, 0},
      {'~', 'S', 'A', 20, 0},  {'E', 'S', 'A', 20, 0}, {'P', 'O', 'S', 20, 0}, {0, 'S', 'A', 20, 0},
      {'P', 0, 0, 20, 0},      {'P', 'S', 'A', 1, 0},  {'P', 'S', 'A', 0, 0},  {'P', 'S', 'A', 5, 4},
  };
  for (const Case& c : cases) {
    state().rules.onsetFrames = c.onset;
    Place(' ', c.previous, 'A', c.next, c.after, c.frames);
    EXPECT_FALSE(ApplyCvTransition(ctx(), 0)) << c.previous << " " << c.next << " " << c.frames;
    for (int track = P_F1; track <= P_B3; ++track) {
      EXPECT_EQ(Ring(track, 0), kUntouched) << c.previous << " " << c.next;
      EXPECT_EQ(state().trackEnd[track], kStart);
    }
  }
  Place(' ', 'P', 'A', 'S', 'A', 20);
  EXPECT_FALSE(ApplyCvTransition(ctx(), 5));
  EXPECT_FALSE(ApplyCvTransition(ctx(), -1));
}

TEST_F(CvDraw, TheNeighboursAreReadPastOtherNodes) {
  Place('I', 'Y', 'A', 'N', 'C', 20);
  // A command between N and the segment after it is passed over.
  vlmr::SegmentNode command{};
  command.SetKind(vlmr::NodeKind::FrameCommand);
  command.symbol = 'g';
  nodes_[3].next = &command;
  command.prev = &nodes_[3];
  command.next = &nodes_[4];
  nodes_[4].prev = &command;
  const CvNeighbours around = CvNeighboursOf(ctx());
  EXPECT_EQ(around.beforePrevious, 'I');
  EXPECT_EQ(around.previous, 'Y');
  EXPECT_EQ(around.next, 'N');
  EXPECT_EQ(around.afterNext, 'C');
}

TEST_F(CvDraw, TheStartValuesOfAnObstruentsRow) {
  int32_t units[4] = {};
  ASSERT_TRUE(CvRowStartValues(0, CvNeighbours{0, 'P', 'S', 'A'}, units));
  EXPECT_EQ(units[0], 133 * 4);
  EXPECT_EQ(units[1], 69 * 8 + 500);
  EXPECT_EQ(units[2], 153 * 16);
  EXPECT_EQ(units[3], 200 * 16);
  EXPECT_FALSE(CvRowStartValues(0, CvNeighbours{0, 'P', 'B', 'A'}, units));
}

}  // namespace
}  // namespace es

namespace es {
namespace {

// Every pair row of every vowel, drawn at several lengths and onsets: the segment's frames are all
// written and nothing outside them, F2 never jumps by more than 200 Hz from frame to frame (in a course of 13 frames or
// more: a shorter one may have to cross from one locus to another in two), and at the middle of a vowel
// of normal length F1 and F2 are within 15 % of the vowel's target.
TEST_F(CvDraw, EveryRowDrawsASmoothCourseThroughTheVowel) {
  const int targets[5][2] = {{700, 1308}, {484, 1804}, {288, 2164}, {520, 876}, {292, 668}};
  const std::string previous = "BCDFGKLMNPRSTXYbdgnry ";
  const std::string next = "CFKLMNPRSTXbdgnry~ ";
  const std::string after = "ATDCKGBP";
  int drawn = 0;
  double worst[2] = {0, 0};
  for (int v = 0; v < 5; ++v) {
    for (char p : previous) {
      for (char n : next) {
        for (uint32_t frames : {2u, 3u, 5u, 8u, 9u, 14u, 20u, 31u, 60u}) {
          for (int32_t onset : {0, 1, 3}) {
            for (char a : std::string(1, after[(frames + static_cast<uint32_t>(onset)) % after.size()])) {
              // Cleared to 0, a value no row draws (F1 is at least 200 Hz, bandwidths above 0).
              for (auto& track : ctx().frameRing.tracks) std::memset(track, 0, sizeof track);
              for (int k = 0; k < tracks::TRACKS; ++k) state().trackEnd[k] = kStart;
              state().rules.onsetFrames = onset;
              Place(' ', static_cast<uint8_t>(p), static_cast<uint8_t>(CvVowels[v]), static_cast<uint8_t>(n),
                    static_cast<uint8_t>(a), frames);
              const int32_t X = static_cast<int32_t>(frames) - 1 - onset;
              const std::string where = std::string(1, p) + CvVowels[v] + n + a + " frames " +
                                        std::to_string(frames) + " onset " + std::to_string(onset);
              ASSERT_EQ(ApplyCvTransition(ctx(), v), X >= 1) << where;
              if (X < 1) continue;
              ++drawn;
              const int32_t first = onset == 1 ? 1 : onset;
              for (int track = P_F1; track <= P_B3; ++track) {
                ASSERT_EQ(Ring(track, static_cast<int32_t>(frames)), 0) << where;
                ASSERT_EQ(Ring(track, -1), 0) << where;
                ASSERT_NE(Ring(track, static_cast<int32_t>(frames) - 1), 0) << where;
              }
              for (int32_t k = first + 1; X >= 13 && k < first + X; ++k) {
                ASSERT_LE(std::abs(Ring(P_F2, k) - Ring(P_F2, k - 1)) * 8, 200) << where << " frame " << k;
              }
              if (frames >= 14) {
                const int32_t middle = first + X / 2;
                const double f1 = Ring(P_F1, middle) * 4.0;
                const double f2 = Ring(P_F2, middle) * 8.0 + 500;
                const double d1 = std::abs(f1 - targets[v][0]) / targets[v][0];
                const double d2 = std::abs(f2 - targets[v][1]) / targets[v][1];
                worst[0] = std::max(worst[0], d1);
                worst[1] = std::max(worst[1], d2);
                EXPECT_LE(d1, 0.15) << where << " F1 " << f1;
                EXPECT_LE(d2, 0.15) << where << " F2 " << f2;
              }
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(drawn, 5 * 22 * 19 * (9 * 3 - 3)) << "all but the three of X < 1 per pair";
  std::printf("worst middle deviation: F1 %.3f, F2 %.3f\n", worst[0], worst[1]);
}

}  // namespace
}  // namespace es

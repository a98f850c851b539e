// The back end links and runs without any language module: a description with no rules of its
// own draws each segment as a hold of every track.
#include <gtest/gtest.h>

#include <memory>

#include "lang/tracks/arith.h"
#include "lang/tracks/frame_track.h"
#include "lang/tracks/tables.h"
#include "pipeline/engine_context.h"

namespace {

using namespace vlmr;

void NoReset(EngineContext&) {}

TEST(TracksAlone, ResetsAndDrawsWithADescriptionOnly) {
  static constexpr tracks::TrackLanguage kDescription = [] {
    tracks::TrackLanguage d{};
    d.trackDefaults = tracks::TrackDefaults;
    d.curves = &tracks::TransitionCurveTable;
    d.prefillFrames = 12;
    d.initialHoldMark = 10;
    d.fastLeadRateLevel = 19;
    return d;
  }();
  LanguageModule m{};
  m.RunSynthesisByRule = tracks::RunSynthesisByRule;
  m.FrameRingControl = tracks::FrameRingControl;
  m.ResetTrackState = tracks::ResetTrackState;
  m.ResetFrameRings = tracks::ResetFrameRings;
  m.ResetWordStage = NoReset;
  m.ResetProsodyStage = NoReset;
  m.frameTracks = &kDescription;
  auto ctx = std::make_unique<EngineContext>(m);
  SetEngineDefaults(*ctx);
  EXPECT_EQ(ctx->frameRing.endFrame, 10);
  for (int k = 0; k < TRACK_COUNT; ++k) EXPECT_EQ(ctx->frameRing.tracks[k][11], tracks::TrackDefaults[k]) << k;
  EXPECT_EQ(tracks::RunSynthesisByRule(*ctx), STAGE4_DONE);

  // Two segments and a clause end, put where stage 3 would hand them on.
  for (uint8_t symbol : {'a', 'b'}) AppendInputNode(*ctx, NodeKind::Segment, symbol)->value = 10;
  AppendInputNode(*ctx, NodeKind::Command, 'C');
  StageCursor& s1 = ctx->Cursor(STAGE_1);
  StageCursor& s4 = ctx->Cursor(STAGE_4);
  s4.first = s4.boundary = s4.scan = s4.firstMasked = s1.first;
  s4.last = s1.last;
  s1.first = s1.boundary = s1.scan = s1.firstMasked = s1.last = nullptr;
  int32_t r = STAGE4_MORE;
  for (int k = 0; k < 20 && r == STAGE4_MORE; ++k) r = tracks::RunSynthesisByRule(*ctx);
  EXPECT_EQ(r, STAGE4_DONE);
  // Both segments and a 15-frame clause pause, every track held at its reset value; F0 only
  // through the first segment: with no feature table nothing is voiced, and after an unvoiced
  // segment F0 goes on from the last voiced one (none yet: 0).
  const tracks::TrackState& S = ctx->backEndStorage.As<tracks::TrackState>();
  EXPECT_EQ(S.writtenFrame, 12 + 10 + 10 + 15);
  for (int k = 0; k < TRACK_COUNT; ++k) {
    EXPECT_EQ(ctx->frameRing.tracks[k][15], tracks::TrackDefaults[k]) << k;
    if (k != P_F0) {
      EXPECT_EQ(ctx->frameRing.tracks[k][40], tracks::TrackDefaults[k]) << k;
    }
  }
  EXPECT_EQ(ctx->frameRing.tracks[P_F0][40], 0);
  EXPECT_EQ(s4.first, nullptr);
}

}  // namespace

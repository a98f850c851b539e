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
  m.frameTracks = &kDescription;
  auto ctx = std::make_unique<EngineContext>(m);
  m.ResetFrameRings(*ctx);
  m.ResetTrackState(*ctx);
  EXPECT_EQ(ctx->frameRing.endFrame, 10);
  for (int k = 0; k < TRACK_COUNT; ++k) EXPECT_EQ(ctx->frameRing.tracks[k][11], tracks::TrackDefaults[k]) << k;
  EXPECT_TRUE(tracks::FrameRingControl(*ctx, RING_HAS_ROOM, 10));
  // Nothing in the span: nothing to do.
  EXPECT_EQ(tracks::RunSynthesisByRule(*ctx), STAGE4_DONE);
}

}  // namespace

// The LPC formant measurement of the test support, checked on synthesiser frames of known
// formants before the vowel tests trust it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lang/tracks/frame_track.h"
#include "pipeline/engine_context.h"
#include "pipeline/synth.h"
#include "support/lpc.h"
#include "target_fixture.h"

namespace es::test {
namespace {

using namespace vlmr;

// Renders `frames` frames that hold one set of track bytes, and gives the PCM.
std::vector<uint8_t> RenderSteadyFrames(const uint8_t (&bytes)[TRACK_COUNT], int frames) {
  TrackContext t(Leads::Slow, SpanishTrackModule());
  EngineContext& c = t.ctx();
  c.audioOn = 1;
  tracks::TrackState& S = t.state();
  const int32_t start = S.writtenFrame;
  for (int k = 0; k < TRACK_COUNT; ++k) FillTrackFrames(c, k, start, frames, bytes[k]);
  S.writtenFrame = S.highFrame = start + frames;
  std::vector<uint8_t> pcm;
  for (int i = 0; i < frames + 20; ++i) {
    if (!c.frameReady && !tracks::FrameRingControl(c, RING_FRAME_READY, 0)) break;
    SynthesiseNextFrame(c);
    pcm.insert(pcm.end(), c.outputBuffer, c.outputBuffer + c.outputBytes);
    c.outputBytes = 0;
  }
  return pcm;
}

TEST(SpanishFormantMeasure, LpcFindsTheFormantsOfSteadyFrames) {
  struct Case {
    int f1, f2, f3;  // Hz
  };
  const Case cases[] = {{700, 1308, 2304}, {484, 1804, 2384}, {288, 2164, 2528}, {520, 876, 2432},
                        {292, 668, 2512},  {600, 1100, 2500}};
  for (const Case& v : cases) {
    // AV 60, F4 3600, bandwidths 80, 100, 140 Hz, F0 120 Hz, voice 0's source.
    const uint8_t bytes[TRACK_COUNT] = {60, 0, 0, 60, 60, 60, 60, 60, 0,
                                        static_cast<uint8_t>(v.f1 / 4), static_cast<uint8_t>((v.f2 - 500) / 8),
                                        static_cast<uint8_t>(v.f3 / 16), 225, 40, 50, 70, 14, 60, 17, 8, 0, 0};
    const std::vector<uint8_t> pcm = RenderSteadyFrames(bytes, 40);
    const std::vector<int16_t> s = vlmr::test::SamplesOf(pcm);
    ASSERT_GT(s.size(), 30u * 110u);
    // 40 ms from the middle.
    const std::vector<vlmr::test::Formant> f = vlmr::test::MeasureFormants(s.data() + s.size() / 2 - 220, 441, 11025);
    ASSERT_GE(f.size(), 3u) << v.f1;
    EXPECT_NEAR(f[0].frequency, v.f1, v.f1 * 0.05) << v.f1 << "/" << v.f2;
    EXPECT_NEAR(f[1].frequency, v.f2, v.f2 * 0.05) << v.f1 << "/" << v.f2;
    EXPECT_NEAR(f[2].frequency, v.f3, v.f3 * 0.05) << v.f1 << "/" << v.f2;
  }
}

}  // namespace
}  // namespace es::test

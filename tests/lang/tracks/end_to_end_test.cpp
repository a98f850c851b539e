// Text through the whole pipeline of the test language: every build variant at both rates.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pipeline/engine_context.h"
#include "pipeline/owner.h"
#include "track_fixture.h"

namespace tracks::test {
namespace {

using namespace vlmr;
using vlmr::test::RunResult;
using vlmr::test::TestEngine;

struct Spoken {
  bool finished = false;
  size_t textDone = 0;
  std::vector<uint8_t> pcm;
  uint32_t segmentsLeft = 0;
  int32_t freeNodes = 0;
};

// The engine lives only for this call, so the audio and counts are copied out before it is
// destroyed. A broken invariant is reported with EXPECT, because ASSERT cannot be used in a
// function that returns a value.
Spoken Speak(Variant v, uint16_t rate, const std::string& text) {
  TestEngine engine(TestLanguage(v), rate);
  Spoken s;
  engine.Feed(text);
  const RunResult r = engine.RunToEnd(200000);
  EXPECT_EQ(r.invariantFailure, nullptr) << text;
  s.finished = r.finished;
  s.textDone = engine.owner().CountMessages(WM_TTS_TEXT_DONE);
  s.pcm = engine.owner().pcm;
  s.freeNodes = engine.ctx().pool.freeCount;
  return s;
}

class EndToEnd : public ::testing::TestWithParam<std::tuple<Variant, uint16_t>> {};

TEST_P(EndToEnd, SpeaksDeterministicallyWithOneTextDone) {
  const auto [v, rate] = GetParam();
  const std::string text = "Ama la pEra. sin 2 uvas, ni hOla";
  const Spoken a = Speak(v, rate, text);
  // Stops here on an unfinished run, whose cut-off audio would make the size checks below
  // meaningless.
  ASSERT_TRUE(a.finished);
  EXPECT_EQ(a.textDone, 1u);
  EXPECT_EQ(a.freeNodes, NODE_POOL_SIZE);
  // Two bytes a sample and a hundredth of a second a frame: 220 bytes at 11025 (22050 / 100,
  // rounded down) and 160 at 8000.
  const size_t frameBytes = 2u * rate / 100u;
  EXPECT_EQ(a.pcm.size() % frameBytes, 0u);
  // Letters are 10 frames, the digit 150: well over two seconds of speech and pauses.
  EXPECT_GT(a.pcm.size(), 250u * frameBytes);
  EXPECT_LT(a.pcm.size(), 700u * frameBytes);
  // A second, fresh engine must give the same bytes, so nothing may carry over from the first run.
  const Spoken b = Speak(v, rate, text);
  EXPECT_EQ(a.pcm, b.pcm);
}

INSTANTIATE_TEST_SUITE_P(VariantsAndRates, EndToEnd,
                         ::testing::Combine(::testing::ValuesIn(kVariants), ::testing::Values(11025, 8000)),
                         [](const ::testing::TestParamInfo<std::tuple<Variant, uint16_t>>& info) {
                           // The name must be unique within the suite, hence the rate after the
                           // variant.
                           return std::string(VariantName(std::get<0>(info.param))) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Rules that take every track's frames away: each segment still gets one frame and its mark.
void ShorteningRules(EngineContext& ctx) {
  TrackState& S = StateOf(ctx);
  for (int k = 0; k < TRACKS; ++k) {
    // The fourth value is the frame count: -3 makes each track's movement negative in length.
    S.transitions[k] = TrackTransition{4, 0, 0, -3, 0, 0, S.currentValue[k]};
    DrawTrack(ctx, k);
  }
}

TEST(EndToEndRules, RulesThatShortenEveryTrackStillEndInTextDone) {
  for (Variant v : kVariants) {
    static TrackLanguage description;
    // The static object is set up once only, so it is filled again for each variant; the hook must
    // follow, since this assignment overwrites it.
    description = TestDescription(v);
    description.RunPhonemeRules = ShorteningRules;
    LanguageModule module = TestLanguage(v);
    // The module keeps a pointer, so the description has to outlive the engines built below.
    module.frameTracks = &description;
    for (const char* text : {"ama la pEra", "a", "9", "ab\x1b[5g", "ab\x1b[9;12;200t\x1b[40v ka"}) {
      TestEngine engine(module, 11025);
      engine.Feed(text);
      const RunResult r = engine.RunToEnd(100000);
      EXPECT_TRUE(r.finished) << VariantName(v) << ": " << text;
      EXPECT_EQ(engine.owner().CountMessages(WM_TTS_TEXT_DONE), 1u) << VariantName(v) << ": " << text;
      // A full pool shows that no node leaked, even where a command ends the text.
      EXPECT_EQ(engine.ctx().pool.freeCount, NODE_POOL_SIZE) << VariantName(v) << ": " << text;
    }
  }
}

}  // namespace
}  // namespace tracks::test

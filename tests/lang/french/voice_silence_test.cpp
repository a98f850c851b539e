// Silence and offset of every French voice at both rates: after a sentence the output returns to
// digital zero and holds no tone, and a long vowel carries no offset.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lang/french/french_module.h"
#include "lang/french/synth_data.h"
#include "pipeline/engine_context.h"
#include "pipeline/synth.h"
#include "support/pipeline_runner.h"
#include "pipeline/synth_context.h"  // tests/pipeline

namespace fr {
namespace {

using vlmr::TRACK_COUNT;

constexpr int kVoices = 10;

struct VoiceCase {
  int voice;
  uint16_t rate;
};

std::string CaseName(const ::testing::TestParamInfo<VoiceCase>& info) {
  return "voice" + std::to_string(info.param.voice) + "_" + std::to_string(info.param.rate);
}

std::vector<VoiceCase> AllVoicesBothRates() {
  std::vector<VoiceCase> cases;
  for (uint16_t rate : {uint16_t{11025}, uint16_t{8000}}) {
    for (int v = 0; v < kVoices; ++v) cases.push_back({v, rate});
  }
  return cases;
}

std::vector<int16_t> Samples(const std::vector<uint8_t>& pcm) {
  std::vector<int16_t> s(pcm.size() / 2);
  std::memcpy(s.data(), pcm.data(), s.size() * 2);
  return s;
}

// Amplitude of the component at hz in s[from, end) (Goertzel).
double ToneAmplitude(const std::vector<int16_t>& s, size_t from, double hz, int rate) {
  const double c = 2.0 * std::cos(2.0 * M_PI * hz / rate);
  double s1 = 0;
  double s2 = 0;
  for (size_t i = from; i < s.size(); ++i) {
    const double s0 = s[i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double n = static_cast<double>(s.size() - from);
  return 2.0 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / n;
}

class FrenchVoice : public ::testing::TestWithParam<VoiceCase> {};

// A sentence in the voice, then a pause of one second (ESC [100s: 100 frames of 10 ms).
TEST_P(FrenchVoice, SentenceThenOneSecondOfSilenceEndsInDigitalZero) {
  const VoiceCase& vc = GetParam();
  vlmr::test::TestEngine engine(Module(), vc.rate);
  const std::string text = "\x1b[" + std::to_string(vc.voice) +
                           "VBonjour, je suis une voix de synth\xE8se.\x1b[100s";
  ASSERT_EQ(engine.Feed(text), static_cast<int>(text.size()));
  ASSERT_TRUE(engine.RunToEnd(4000000, false).finished);
  const std::vector<int16_t> s = Samples(engine.owner().pcm);
  ASSERT_GT(s.size(), size_t{3} * vc.rate);

  // The last half second is all zero.
  size_t nonZero = 0;
  for (size_t i = s.size() - vc.rate / 2; i < s.size(); ++i) nonZero += s[i] != 0;
  EXPECT_EQ(nonZero, 0u);
  // The last second holds no steady tone at 2/5 or 1/5 of the rate (4410 and 2205 Hz at
  // 11025 Hz): less than a quarter of a unit.
  for (int fifths : {2, 1}) {
    const double hz = vc.rate * fifths / 5.0;
    EXPECT_LT(ToneAmplitude(s, s.size() - vc.rate, hz, vc.rate), 0.25) << hz << " Hz";
  }
}

// The frame ring of the vowel test: serves every frame written and not yet taken.
struct VowelRing {
  int32_t written;
};

bool VowelRingControl(vlmr::EngineContext& ctx, int op, int32_t) {
  auto& st = ctx.backEndStorage.As<VowelRing>();
  if (op == vlmr::RING_FRAME_READY) return ctx.frameRing.readCounter < st.written;
  if (op == vlmr::RING_TAKE_FRAME) {
    ++ctx.frameRing.readCounter;
    return true;
  }
  return false;
}

// Two seconds of a steady /a/ at 100 Hz in the voice's quality row, through the synthesiser with
// the French data: the mean sample over the last 150 frames (150 whole periods) lies within one step of
// the output filter (8, the sample being 8 times the filter's value) of zero.
TEST_P(FrenchVoice, LongVowelHasNoOffset) {
  const VoiceCase& vc = GetParam();
  vlmr::LanguageModule lang{};
  lang.FrameRingControl = VowelRingControl;
  lang.synth = &SynthTables();
  std::vector<uint8_t> buffer(vlmr::test::TEST_OUTPUT_CAPACITY);
  auto ctx = vlmr::test::MakeSynthContext(lang, vc.rate, buffer.data(),
                                          static_cast<uint32_t>(buffer.size()));
  // AV 60; F1 700 Hz, F2 1300 Hz, F3 2560 Hz, F4 3520 Hz; F0 100 Hz; the voice's row.
  const std::array<uint8_t, TRACK_COUNT> vowel = {
      60, 0, 0, 0, 0, 0, 0, 0, 0, 175, 100, 160, 220, 45, 50, 70, 14, 50, 17, 8, 0,
      static_cast<uint8_t>(vc.voice << 4)};

  std::vector<int16_t> s;
  for (int frame = 0; frame < 200; ++frame) {
    auto& ring = ctx->backEndStorage.As<VowelRing>();
    for (int t = 0; t < TRACK_COUNT; ++t) ctx->frameRing.tracks[t][ring.written & 255] = vowel[t];
    ++ring.written;
    vlmr::FrameToSynthControls(*ctx);
    ASSERT_TRUE(ctx->frameReady);
    ctx->outputBytes = 0;
    vlmr::RenderFrame(*ctx, vc.rate, ctx->synthFrame);
    ctx->frameReady = 0;
    const size_t at = s.size();
    s.resize(at + ctx->outputBytes / 2);
    std::memcpy(&s[at], buffer.data(), ctx->outputBytes);
  }
  const size_t perFrame = vc.rate / 100;
  ASSERT_EQ(s.size(), 200 * perFrame);
  double sum = 0;
  double energy = 0;
  for (size_t i = 50 * perFrame; i < s.size(); ++i) {
    sum += s[i];
    energy += double(s[i]) * s[i];
  }
  const double n = static_cast<double>(150 * perFrame);
  EXPECT_GT(std::sqrt(energy / n), 500.0);  // the vowel is heard
  EXPECT_LT(std::abs(sum / n), 8.0);
}

INSTANTIATE_TEST_SUITE_P(AllVoices, FrenchVoice, ::testing::ValuesIn(AllVoicesBothRates()),
                         CaseName);

}  // namespace
}  // namespace fr

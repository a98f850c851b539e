// The sound of every Spanish voice, measured on a reading paragraph through the whole engine:
// silence where the text pauses and at its end.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "lang/spanish/spanish_module.h"
#include "lang/spanish/voices.h"
#include "spanish_texts.h"
#include "support/sound_measures.h"

namespace es {
namespace {

using vlmr::test::SoundMeasures;

// The paragraph in one voice, measured once per test binary.
const SoundMeasures& Measured(int voice) {
  static std::map<int, SoundMeasures> cache;
  auto it = cache.find(voice);
  if (it == cache.end()) {
    const auto samples = vlmr::test::SpeakInVoice(Module(), test::kParagraph, voice);
    it = cache.emplace(voice, vlmr::test::MeasureSound(samples, 11025)).first;
  }
  return it->second;
}

class SpanishVoiceSound : public ::testing::TestWithParam<int> {};

TEST_P(SpanishVoiceSound, PausesAndTheEndAreDigitalSilence) {
  const SoundMeasures& m = Measured(GetParam());
  ASSERT_GT(m.vowelFrames, 1000);
  ASSERT_GT(m.pauseSeconds, 2.0);  // the paragraph has its sentence pauses
  EXPECT_EQ(m.tailZeroShare, 1.0);
  EXPECT_GE(m.pauseZeroShare, 0.9);
}

INSTANTIATE_TEST_SUITE_P(Voices, SpanishVoiceSound, ::testing::Range(0, kVoiceCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "voice" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace es

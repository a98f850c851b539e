// The sound of every French voice, measured on a reading paragraph through the whole engine:
// fricatives well under the vowels, silence where the text pauses and at its end, no clipping.
#include <gtest/gtest.h>

#include <string>

#include "lang/french/french_module.h"
#include "lang/french/voices.h"
#include "french_texts.h"
#include "support/sound_measures.h"

namespace fr {
namespace {

using vlmr::test::SoundMeasures;

const SoundMeasures& Measured(int voice) { return vlmr::test::MeasuredInVoice(Module(), test::kParagraph, voice); }

class FrenchVoiceSound : public ::testing::TestWithParam<int> {};

// In speech the loudest fricative frames lie 8-17 dB under the loudest vowel frames; the hiss
// of a synthetic /s/ shows as a smaller distance. Every voice keeps at least 6 dB.
TEST_P(FrenchVoiceSound, FricativesStayWellUnderTheVowels) {
  const int voice = GetParam();
  const SoundMeasures& m = Measured(voice);
  ASSERT_GT(m.fricativeFrames, 200);
  ASSERT_GT(m.vowelFrames, 1000);
  EXPECT_LE(m.FricativeMinusVowel(), -6.0)
      << "fricatives " << m.fricativeP90 << " dBFS, vowels " << m.vowelP90 << " dBFS";
}

TEST_P(FrenchVoiceSound, PausesAndTheEndAreDigitalSilence) {
  const SoundMeasures& m = Measured(GetParam());
  ASSERT_GT(m.pauseSeconds, 2.0);  // the paragraph has its sentence pauses
  EXPECT_EQ(m.tailZeroShare, 1.0);
  EXPECT_GE(m.pauseZeroShare, 0.9);
}

// Loud voices reach their peaks on a close, narrow first formant; no sample may be cut at full
// scale.
TEST_P(FrenchVoiceSound, NoSampleReachesFullScale) {
  const SoundMeasures& m = Measured(GetParam());
  EXPECT_EQ(m.fullScaleSamples, 0) << "peak " << m.peak;
}

// The default voice sits inside that natural span: its fricatives neither hiss over it nor sink
// under it until /f/ and the releases read as holes in running speech.
TEST(FrenchDefaultVoiceSound, FricativesSitAtANaturalLevel) {
  const SoundMeasures& m = Measured(0);
  ASSERT_GT(m.fricativeFrames, 200);
  EXPECT_LE(m.FricativeMinusVowel(), -9.0)
      << "fricatives " << m.fricativeP90 << " dBFS, vowels " << m.vowelP90 << " dBFS";
  EXPECT_GE(m.FricativeMinusVowel(), -17.0)
      << "fricatives " << m.fricativeP90 << " dBFS, vowels " << m.vowelP90 << " dBFS";
}

INSTANTIATE_TEST_SUITE_P(Voices, FrenchVoiceSound, ::testing::Range(0, kVoiceCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "voice" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace fr

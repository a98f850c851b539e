// The sound of every Italian voice, measured on a reading paragraph through the whole engine:
// fricatives well under the vowels, silence where the text pauses and at its end, no clipping.
#include <gtest/gtest.h>

#include <string>

#include "lang/italian/italian_module.h"
#include "lang/italian/voices.h"
#include "italian_texts.h"
#include "support/sound_measures.h"

namespace it {
namespace {

using vlmr::test::SoundMeasures;

const SoundMeasures& Measured(int voice) { return vlmr::test::MeasuredInVoice(Module(), test::kParagraph, voice); }

// A vowel's spectrum falls by some 40 dB from its first formant to 4-4.5 kHz; a fixed sharp
// resonance near 4.4 kHz in every voiced frame lifts that band into an audible buzz (about 33
// dB under the first formant's band). The common voice keeps it at least 37 dB under.
TEST(ItalianVowelSound, VowelsCarryLittleEnergyNearFourAndAHalfKilohertz) {
  const SoundMeasures& m = Measured(0);
  ASSERT_GT(m.vowelFrames, 1000);
  EXPECT_LE(m.vowelHighBandDb, -37.0);
}

class ItalianVoiceSound : public ::testing::TestWithParam<int> {};

// In speech the loudest fricative frames lie 8-17 dB under the loudest vowel frames; the hiss
// of a synthetic /s/ shows as a smaller distance. The common voice keeps at least 9 dB, every
// voice at least 6.
TEST_P(ItalianVoiceSound, FricativesStayWellUnderTheVowels) {
  const int voice = GetParam();
  const SoundMeasures& m = Measured(voice);
  ASSERT_GT(m.fricativeFrames, 200);
  ASSERT_GT(m.vowelFrames, 1000);
  EXPECT_LE(m.FricativeMinusVowel(), voice == 0 ? -9.0 : -6.0)
      << "fricatives " << m.fricativeP90 << " dBFS, vowels " << m.vowelP90 << " dBFS";
}

TEST_P(ItalianVoiceSound, PausesAndTheEndAreDigitalSilence) {
  const SoundMeasures& m = Measured(GetParam());
  ASSERT_GT(m.pauseSeconds, 2.0);  // the paragraph has its sentence pauses
  EXPECT_EQ(m.tailZeroShare, 1.0);
  EXPECT_GE(m.pauseZeroShare, 0.9);
}

// Every reading ends in at least 250 ms of exact zeros, whatever its last sound and whether
// or not punctuation closes it: final stops (released into the closing pause), a nasal, a
// vowel, a liquid.
TEST_P(ItalianVoiceSound, EveryTextEndsInAQuarterSecondOfSilence) {
  const int voice = GetParam();
  for (const char* text : {"Ho comprato un tablet!", "Stasera guardiamo lo sport!", "Questo e un robot",
                           "Ci vediamo al pub!", "Mi piace il rock", "Andiamo al bar!",
                           "Viene domani.", "Domani parte per Zagabria"}) {
    SCOPED_TRACE(text);
    const SoundMeasures m = vlmr::test::MeasureSound(vlmr::test::SpeakInVoice(Module(), text, voice), 11025);
    EXPECT_GE(m.trailingZeroSeconds, 0.25);
  }
}

// Loud voices reach their peaks on a close, narrow first formant; no sample may be cut at full
// scale.
TEST_P(ItalianVoiceSound, NoSampleReachesFullScale) {
  const SoundMeasures& m = Measured(GetParam());
  EXPECT_EQ(m.fullScaleSamples, 0) << "peak " << m.peak;
}

// The intonation moves in every voice: at least 5 semitones between the 5th and 95th
// percentile of the vowels' F0, and the low end above the 60 Hz under which the synthesiser
// flattens every frame to 65 Hz.
TEST_P(ItalianVoiceSound, IntonationMovesAboveTheLowestRenderedPitch) {
  const SoundMeasures& m = Measured(GetParam());
  EXPECT_GE(m.f0RangeSemitones, 5.0) << m.f0Low << "-" << m.f0High << " Hz";
  EXPECT_GT(m.f0Low, 62.0);
}

INSTANTIATE_TEST_SUITE_P(Voices, ItalianVoiceSound, ::testing::Range(0, kVoiceCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "voice" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace it

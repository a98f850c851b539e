// The sound of every German voice, measured on a reading paragraph through the whole engine:
// fricatives well under the vowels, silence where the text pauses and at its end, no clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "lang/german/german_module.h"
#include "lang/german/voices.h"
#include "german_texts.h"
#include "support/lpc.h"
#include "support/sound_measures.h"

namespace de {
namespace {

using vlmr::test::SoundMeasures;

const SoundMeasures& Measured(int voice) { return vlmr::test::MeasuredInVoice(Module(), test::kParagraph, voice); }

// The close front vowels /i:/ and /e:/ as a listener gets them from a whole word: F2 of the
// loudest 40 ms (the stressed vowel) lies where German speakers put it, 2150-2450 Hz, well
// above the 1900-2000 Hz of lax /I/.
TEST(GermanVowelSound, CloseFrontVowelsHaveAHighSecondFormant) {
  for (const char* word : {"Sie.", "nie.", "wie?", "Tee.", "See.", "Schnee.", "Klee."}) {
    SCOPED_TRACE(word);
    const std::vector<int16_t> s = vlmr::test::SpeakInVoice(Module(), word, 0);
    ASSERT_GT(s.size(), 4410u);
    size_t loudest = 0;
    double best = -1;
    for (size_t f = 0; f + 110 <= s.size(); f += 110) {
      double e = 0;
      for (size_t i = f; i < f + 110; ++i) e += double(s[i]) * s[i];
      if (e > best) {
        best = e;
        loudest = f;
      }
    }
    const size_t from = loudest + 55 >= 220 ? loudest + 55 - 220 : 0;
    ASSERT_LE(from + 441, s.size());
    const std::vector<vlmr::test::Formant> f = vlmr::test::MeasureFormants(s.data() + from, 441, 11025);
    ASSERT_GE(f.size(), 2u);
    EXPECT_LT(f[0].frequency, 450);
    EXPECT_GE(f[1].frequency, 2150);
    EXPECT_LE(f[1].frequency, 2450);
  }
}

// A vowel's spectrum falls by some 40 dB from its first formant to 4-4.5 kHz; a fixed sharp
// resonance near 4.4 kHz in every voiced frame lifts that band into an audible buzz (about 35
// dB under the first formant's band). The common voice keeps it at least 37 dB under.
TEST(GermanVowelSound, VowelsCarryLittleEnergyNearFourAndAHalfKilohertz) {
  const SoundMeasures& m = Measured(0);
  ASSERT_GT(m.vowelFrames, 1000);
  EXPECT_LE(m.vowelHighBandDb, -37.0) << "4-4.5 kHz band " << m.vowelHighBandDb << " dB";
}

class GermanVoiceSound : public ::testing::TestWithParam<int> {};

// In speech the loudest fricative frames lie 8-17 dB under the loudest vowel frames; the hiss
// of a synthetic /s/ shows as a smaller distance. The common voice keeps at least 9 dB, every
// voice at least 6.
TEST_P(GermanVoiceSound, FricativesStayWellUnderTheVowels) {
  const int voice = GetParam();
  const SoundMeasures& m = Measured(voice);
  ASSERT_GT(m.fricativeFrames, 200);
  ASSERT_GT(m.vowelFrames, 1000);
  EXPECT_LE(m.FricativeMinusVowel(), voice == 0 ? -9.0 : -6.0)
      << "fricatives " << m.fricativeP90 << " dBFS, vowels " << m.vowelP90 << " dBFS";
}

// The paragraph ends in "Tag!", a final stop before the short pause of an exclamation: its
// release and aspiration must not eat into the silence the reading ends with.
TEST_P(GermanVoiceSound, PausesAndTheEndAreDigitalSilence) {
  const SoundMeasures& m = Measured(GetParam());
  ASSERT_GT(m.pauseSeconds, 2.0);  // the paragraph has its sentence pauses
  EXPECT_GE(m.trailingZeroSeconds, 0.25);
  EXPECT_GE(m.pauseZeroShare, 0.9);
}

// Every reading ends in at least 250 ms of exact zeros, whatever its last sound and whether
// or not punctuation closes it: final stops (released into the closing pause), a fricative,
// a vowel.
TEST_P(GermanVoiceSound, EveryTextEndsInAQuarterSecondOfSilence) {
  const int voice = GetParam();
  for (const char* text : {"Heute ist ein sch\xF6ner Tag!", "Wir treffen uns am Markt!",
                           "Das Radio ist kaputt!", "Komm mit!", "Das ist gut",
                           "Ich habe Hunger und Durst", "Er wartet am Bahnhof.", "Gib mir das Brot.",
                           "Wo ist der Hund?", "Das Essen ist fertig!", "Wir sehen uns morgen"}) {
    SCOPED_TRACE(text);
    const SoundMeasures m = vlmr::test::MeasureSound(vlmr::test::SpeakInVoice(Module(), text, voice), 11025);
    EXPECT_GE(m.trailingZeroSeconds, 0.25);
  }
}

// Loud voices reach their peaks on a close, narrow first formant; no sample may be cut at full
// scale.
TEST_P(GermanVoiceSound, NoSampleReachesFullScale) {
  const SoundMeasures& m = Measured(GetParam());
  EXPECT_EQ(m.fullScaleSamples, 0) << "peak " << m.peak;
}

INSTANTIATE_TEST_SUITE_P(Voices, GermanVoiceSound, ::testing::Range(0, kVoiceCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "voice" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace de

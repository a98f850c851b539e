// The sound of every voice of every engine, measured through the whole pipeline: on a reading
// paragraph (holes, hiss, pauses, clipping) and on words spoken alone (silences inside a word, a
// fricative's level where it stands). One body for the four engines; what only one language
// checks, or checks with its own bound, is a field of its row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engines.h"
#include "lang/german/german_module.h"
#include "support/lpc.h"
#include "support/sound_measures.h"

namespace vlmr::test {
namespace {

struct SoundCase {
  const char* code;
  // Words with one fricative after the vowel, standing before a stop, at the word's end or before
  // the pause: /s/, and /f/, /x/, /sh/, /c-cedilla/ where the language has them.
  std::vector<const char*> fricativeWords;
  // Words with stops, clusters of fricative and stop, nasal and stop.
  std::vector<const char*> closureWords;
  // Words with a double stop, whose closure speech holds 150-200 ms.
  std::vector<const char*> doubleStopWords;
  // Texts ending in a stop, a nasal, a liquid, a fricative or a vowel, with and without closing
  // punctuation.
  std::vector<const char*> endings;
  // Bounds of the default voice's fricatives against its vowels (90th percentiles, dB).
  double defaultHissHigh;
  double defaultHissLow;
  // Energy of the vowels in 4-4.5 kHz against 80-1000 Hz, default voice; 0: not checked.
  double vowelHighBandBound;
  // The intonation spans at least 5 semitones in every voice.
  bool checksIntonationRange;
  // Why the paragraph still holds more than 10 unexplained silences, where it does; nullptr
  // where the check holds.
  const char* gapsNotYetMet = nullptr;
};

const SoundCase& CaseFor(const std::string& code) {
  static const std::vector<SoundCase> cases = {
      {"fr",
       {"reste", "masque", "piste", "tasse", "chef", "riche", "neuf", "presque"},
       {"reste", "masque", "septembre", "acteur", "espace", "obtenir", "capter", "tact"},
       {},
       {},
       -9.0, -17.0, 0, false},
      {"de",
       {"Kasten", "Fest", "Luft", "Buch", "ich", "Tisch", "nicht", "Nacht", "Haus", "Schaf", "Hof"},
       {"Knie", "Wagnis", "Zeichnung", "statt", "Schiff", "Kasten", "Apfel", "Herbst", "Obst"},
       {},
       {"Heute ist ein sch\xF6ner Tag!", "Wir treffen uns am Markt!", "Das Radio ist kaputt!", "Komm mit!",
        "Das ist gut", "Ich habe Hunger und Durst", "Er wartet am Bahnhof.", "Gib mir das Brot.",
        "Wo ist der Hund?", "Das Essen ist fertig!", "Wir sehen uns morgen"},
       -9.0, -60.0, -37.0, false},
      {"it",
       {"festa", "pasta", "mosca", "aspetto", "gas", "golf", "vasca"},
       {"pasta", "tanto", "campo", "mosca", "spesso", "capo", "dito", "poco"},
       {"fatto", "sette", "pacco", "tutto", "cappa"},
       {"Ho comprato un tablet!", "Stasera guardiamo lo sport!", "Questo e un robot", "Ci vediamo al pub!",
        "Mi piace il rock", "Andiamo al bar!", "Viene domani.", "Domani parte per Zagabria"},
       -9.0, -60.0, -37.0, true},
      {"es",
       {"Espa\xF1" "a", "hasta", "mosca", "esto", "los", "nafta", "despu\xE9s", "mes"},
       {"Espa\xF1" "a", "hasta", "mosca", "Santa", "septiembre", "campo", "cuatro", "esquina"},
       {},
       {"Es un robot!", "Vamos al club!", "Mi amigo David!", "Es un chalet", "Ya tengo internet", "Vivo en Madrid",
        "Vamos a la playa.", "Hace mucho calor"},
       -9.0, -60.0, -37.0, false},
  };
  for (const SoundCase& c : cases) {
    if (code == c.code) return c;
  }
  throw std::invalid_argument("no sound case for " + code);
}

struct EngineVoice {
  std::string code;
  int voice;
};

void PrintTo(const EngineVoice& v, std::ostream* os) { *os << v.code << " voice " << v.voice; }

std::vector<EngineVoice> EveryVoice() {
  std::vector<EngineVoice> all;
  for (const Engine& e : Engines()) {
    for (int v = 0; v < e.voiceCount; ++v) all.push_back({e.code, v});
  }
  return all;
}

class VoiceSound : public ::testing::TestWithParam<EngineVoice> {
 protected:
  const Engine& engine() const { return EngineFor(GetParam().code); }
  const SoundCase& sound() const { return CaseFor(GetParam().code); }
  int voice() const { return GetParam().voice; }
  const SoundMeasures& Paragraph() const { return MeasuredInVoice(engine().module(), engine().paragraph, voice()); }
  SoundMeasures Spoken(const char* text) const {
    return MeasureSound(SpeakInVoice(engine().module(), text, voice()), 11025);
  }
};

// In speech the loudest fricative frames lie 8-17 dB under the loudest vowel frames; the hiss
// of a synthetic /s/ shows as a smaller distance. Every voice keeps at least 6 dB; the default
// voice sits inside the natural span.
TEST_P(VoiceSound, FricativesStayWellUnderTheVowels) {
  const SoundMeasures& m = Paragraph();
  ASSERT_GT(m.fricativeFrames, 200);
  ASSERT_GT(m.vowelFrames, 1000);
  const bool common = voice() == 0;
  EXPECT_LE(m.FricativeMinusVowel(), common ? sound().defaultHissHigh : -6.0)
      << "fricatives " << m.fricativeP90 << " dBFS, vowels " << m.vowelP90 << " dBFS";
  if (common) {
    EXPECT_GE(m.FricativeMinusVowel(), sound().defaultHissLow)
        << "fricatives " << m.fricativeP90 << " dBFS, vowels " << m.vowelP90 << " dBFS";
  }
}

// Not yet met (run with --gtest_also_run_disabled_tests): in some voices the French /s/ before a
// stop (piste) lies 22-27 dB under the vowel, the German /f/ and the /s/ after a diphthong (Hof,
// Schaf, Haus) 20-29 dB, a few French, Italian and Spanish ones just over 20 dB.
// A fricative that closes a syllable stays audible where it stands: before a stop's closure,
// at the end of a word, before the pause. Speech has it 10-20 dB under the vowel before it; a
// level that follows the stop's formant locus sinks it 30 dB under, and with the closure after
// it the word falls apart into two.
TEST_P(VoiceSound, DISABLED_EveryFricativeIsAudibleWhereItStands) {
  for (const char* word : sound().fricativeWords) {
    SCOPED_TRACE(word);
    const double under = FricativeUnderVowelBefore(SpeakInVoice(engine().module(), word, voice()), 11025);
    EXPECT_GE(under, -20.0);
  }
}

TEST_P(VoiceSound, PausesAndTheEndAreDigitalSilence) {
  const SoundMeasures& m = Paragraph();
  ASSERT_GT(m.pauseSeconds, 2.0);  // the paragraph has its sentence pauses
  EXPECT_GE(m.trailingZeroSeconds, 0.25);
  EXPECT_GE(m.pauseZeroShare, 0.9);
}

// Every reading ends in at least 250 ms of exact zeros, whatever its last sound and whether or
// not punctuation closes it: a final stop's release and aspiration must not eat into it.
TEST_P(VoiceSound, EveryTextEndsInAQuarterSecondOfSilence) {
  for (const char* text : sound().endings) {
    SCOPED_TRACE(text);
    EXPECT_GE(Spoken(text).trailingZeroSeconds, 0.25);
  }
}

// The output bends softly above its knee so that a rare peak is not cut; a voice whose level
// reaches the knee more than that is too loud, and the bend turns into audible distortion.
TEST_P(VoiceSound, TheOutputBendIsAGuardForRarePeaks) {
  const SoundMeasures& m = Paragraph();
  ASSERT_GT(m.samples, 0);
  EXPECT_LE(m.KneeShare(), 0.00005) << m.kneeSamples << " of " << m.samples << " samples, peak " << m.peak;
}

// The intonation moves in every voice: at least 5 semitones between the 5th and 95th percentile
// of the vowels' F0, and the low end above the 60 Hz under which the synthesiser flattens every
// frame to 65 Hz.
TEST_P(VoiceSound, IntonationMovesAboveTheLowestRenderedPitch) {
  if (!sound().checksIntonationRange) GTEST_SKIP() << "not measured for " << GetParam().code;
  const SoundMeasures& m = Paragraph();
  EXPECT_GE(m.f0RangeSemitones, 5.0) << m.f0Low << "-" << m.f0High << " Hz";
  EXPECT_GT(m.f0Low, 62.0);
}

INSTANTIATE_TEST_SUITE_P(Engines, VoiceSound, ::testing::ValuesIn(EveryVoice()),
                         [](const ::testing::TestParamInfo<EngineVoice>& info) {
                           return info.param.code + "_voice" + std::to_string(info.param.voice);
                         });

class DefaultVoiceSound : public ::testing::TestWithParam<std::string> {
 protected:
  const Engine& engine() const { return EngineFor(GetParam()); }
  const SoundMeasures& Paragraph() const { return MeasuredInVoice(engine().module(), engine().paragraph, 0); }
};

// Running speech flows: of the silences of 100 ms or more (frames 25 dB under the paragraph's
// loud frames), those the punctuation does not explain are at most 10 in a paragraph of about
// 200 words. Stop closures with a weak fricative, nasal or burst beside them read as such holes;
// a double voiceless stop, which the languages with long double consonants hold 150-200 ms, is
// explained by its spelling.
TEST_P(DefaultVoiceSound, RunningSpeechHasFewUnexplainedSilences) {
  const SoundCase& c = CaseFor(GetParam());
  if (c.gapsNotYetMet != nullptr) GTEST_SKIP() << "not yet met for " << GetParam() << ": " << c.gapsNotYetMet;
  const SoundMeasures& m = Paragraph();
  std::string lengths;
  for (int ms : m.innerSilencesMs) {
    if (ms >= 100) lengths += " " + std::to_string(ms);
  }
  EXPECT_LE(m.UnexplainedSilences(engine().paragraph, !c.doubleStopWords.empty()), 10)
      << "silences of 100 ms or more:" << lengths;
}

// A vowel's spectrum falls by some 40 dB from its first formant to 4-4.5 kHz; a fixed sharp
// resonance near 4.4 kHz in every voiced frame lifts that band into an audible buzz (about 33-35
// dB under the first formant's band). The common voice keeps it at least 37 dB under.
TEST_P(DefaultVoiceSound, VowelsCarryLittleEnergyNearFourAndAHalfKilohertz) {
  const double bound = CaseFor(GetParam()).vowelHighBandBound;
  if (bound == 0) GTEST_SKIP() << "not measured for " << GetParam();
  const SoundMeasures& m = Paragraph();
  ASSERT_GT(m.vowelFrames, 1000);
  EXPECT_LE(m.vowelHighBandDb, bound) << "4-4.5 kHz band " << m.vowelHighBandDb << " dB";
}

// A word spoken alone holds no silence a listener hears as a break: a stop's closure, with the
// fricative or nasal before it and the burst after it, stays under 120 ms; a double stop's, which
// speech holds 150-200 ms, under 200.
TEST_P(DefaultVoiceSound, NoWordHoldsALongSilence) {
  const SoundCase& c = CaseFor(GetParam());
  for (const auto& [words, bound] : {std::pair{c.closureWords, 120}, std::pair{c.doubleStopWords, 200}}) {
    for (const char* word : words) {
      SCOPED_TRACE(word);
      EXPECT_LE(MeasureSound(SpeakInVoice(engine().module(), word, 0), 11025).LongestInnerSilenceMs(), bound);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, DefaultVoiceSound, ::testing::ValuesIn(EngineCodes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The German close front vowels /i:/ and /e:/ as a listener gets them from a whole word: F2 of
// the loudest 40 ms (the stressed vowel) lies where German speakers put it, 2150-2450 Hz, well
// above the 1900-2000 Hz of lax /I/.
TEST(GermanVowelSound, CloseFrontVowelsHaveAHighSecondFormant) {
  for (const char* word : {"Sie.", "nie.", "wie?", "Tee.", "See.", "Schnee.", "Klee."}) {
    SCOPED_TRACE(word);
    const std::vector<int16_t> s = SpeakInVoice(de::Module(), word, 0);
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
    const std::vector<Formant> f = MeasureFormants(s.data() + from, 441, 11025);
    ASSERT_GE(f.size(), 2u);
    EXPECT_LT(f[0].frequency, 450);
    EXPECT_GE(f[1].frequency, 2150);
    EXPECT_LE(f[1].frequency, 2450);
  }
}

// German /k/ releases into a following nasal (Knie, Knall, Knochen): the aspiration takes the
// start of the nasal, and the nasal sounds before the vowel. An aspiration that takes
// the whole nasal leaves 80 ms of near-silence between the burst and the vowel.
TEST(GermanConsonantSound, TheNasalAfterAVelarReleaseSounds) {
  const Engine& de = EngineFor("de");
  for (int voice = 0; voice < de.voiceCount; ++voice) {
    for (const char* word : {"Knie", "Knall", "Knochen", "Knauf", "Knie."}) {
      SCOPED_TRACE(std::string(word) + " voice " + std::to_string(voice));
      EXPECT_LE(MeasureSound(SpeakInVoice(de.module(), word, voice), 11025).LongestInnerSilenceMs(), 50);
    }
  }
}

}  // namespace
}  // namespace vlmr::test

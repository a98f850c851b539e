// The Spanish engine end to end with the fake owner: text goes in through the input ring, PCM and
// the text-done message come out.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lang/spanish/spanish_module.h"
#include "pipeline/engine_context.h"
#include "pipeline/owner.h"
#include "spanish_texts.h"
#include "support/pipeline_runner.h"
#include "support/spoken.h"

namespace es {
namespace {

using vlmr::test::Peak;
using vlmr::test::RunResult;
using vlmr::test::Seconds;
using vlmr::test::Spoken;
using vlmr::test::TestEngine;

Spoken Speak(const std::string& text, uint16_t sampleRate, bool checkInvariants = false) {
  return vlmr::test::SpeakText(Module(), text, sampleRate, checkInvariants);
}

class SpanishSpeaksAtRate : public ::testing::TestWithParam<uint16_t> {};

TEST_P(SpanishSpeaksAtRate, Greeting) {
  const uint16_t rate = GetParam();
  const Spoken a = Speak(test::kGreeting, rate, true);
  ASSERT_TRUE(a.run.finished) << a.run.steps << " steps";
  vlmr::test::ExpectWholeRun(a);
  // Five words, a comma pause and the final pause at 150 words a minute.
  EXPECT_GT(Seconds(a, rate), 1.2);
  EXPECT_LT(Seconds(a, rate), 5.0);
  EXPECT_EQ(a.pcm.size() % (2 * (rate / 100)), 0u);
  EXPECT_GT(Peak(a.pcm), 2000);
  EXPECT_LT(Peak(a.pcm), 32767);
  const Spoken b = Speak(test::kGreeting, rate);
  EXPECT_EQ(a.pcm, b.pcm) << "the PCM is not deterministic";
}

TEST_P(SpanishSpeaksAtRate, ParagraphOfTwoHundredWords) {
  const uint16_t rate = GetParam();
  const Spoken a = Speak(test::kParagraph, rate, true);
  ASSERT_TRUE(a.run.finished) << a.run.steps << " steps";
  vlmr::test::ExpectWholeRun(a);
  // About 200 words and the number words at 150 words a minute.
  EXPECT_GT(Seconds(a, rate), 40.0);
  EXPECT_LT(Seconds(a, rate), 140.0);
  EXPECT_GT(Peak(a.pcm), 2000);
  const Spoken b = Speak(test::kParagraph, rate);
  EXPECT_EQ(a.pcm, b.pcm) << "the PCM is not deterministic";
}

INSTANTIATE_TEST_SUITE_P(SampleRates, SpanishSpeaksAtRate, ::testing::Values<uint16_t>(11025, 8000));

TEST(SpanishPipeline, AudioLengthFollowsTheSpeakingRate) {
  vlmr::test::ExpectLengthFollowsRate(Module(), test::kParagraph);
}

// ------------------------------------------------------------------------------------------
// A corpus of generated sentences (seeded, so every run is the same): Spanish words and random
// letters, digits, punctuation, control sequences and phonetic input. Each sentence is one text
// block on the same engine; each must finish with its own text-done.

const vlmr::test::CorpusVocabulary& Vocabulary() {
  static const vlmr::test::CorpusVocabulary v{
      {"el", "la", "los", "las", "y", "que", "de", "no", "es", "un", "una", "por", "con",
       "casa", "perro", "carro", "ni\xF1o", "a\xF1o", "ma\xF1" "ana", "coraz\xF3n", "\xE1rbol", "ping\xFCino",
       "cig\xFC" "e\xF1" "a", "guerra", "queso", "jam\xF3n", "gente", "llave", "yo", "hielo", "huevo",
       "ciudad", "Madrid", "Espa\xF1" "a", "r\xEDo", "ruido", "aire", "autob\xFAs", "psicolog\xED" "a",
       "extranjero", "Sr.", "EE.UU.", "ONU", "cami\xF3n-cisterna", "d\xED" "a", "\xBFqu\xE9", "\xA1hola",
       "CASA", "rey", "hoy", "muy", "b\xFAho", "instrucci\xF3n", "transporte", "acci\xF3n", "wifi"},
      {",", ".", "?", "!", ";", ":", " -", " (", ")", "\"", "'", "...", " / ", " & ", " %", " +", " =", " *",
       " \xBF", " \xA1"},
      "\xE1\xE9\xED\xF3\xFA\xF1\xFC\xD1",  // accented vowels, the tilde and the diaeresis
      {"&KA1SA", "&PE1rO", "&Ra1ton", "&~O", "&xx", "&TT", "&a1"},
      nullptr,
      3,
  };
  return v;
}

std::string MakeSentence(std::mt19937& gen) { return vlmr::test::MakeCorpusSentence(gen, Vocabulary()); }

TEST(SpanishPipelineCorpus, ThousandGeneratedSentencesEachEndWithTextDone) {
  std::mt19937 gen(20261218);
  vlmr::test::ExpectSentencesEndWithTextDone(Module(), 1000, [&gen] { return MakeSentence(gen); });
}

}  // namespace
}  // namespace es

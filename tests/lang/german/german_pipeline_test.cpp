// The German engine end to end with the fake owner: text goes in through the input ring, PCM and
// the text-done message come out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "german_texts.h"
#include "lang/german/german_module.h"
#include "pipeline/engine_context.h"
#include "pipeline/owner.h"
#include "support/pipeline_runner.h"
#include "support/spoken.h"

namespace de {
namespace {

using vlmr::test::RunResult;
using vlmr::test::TestEngine;

using vlmr::test::Peak;
using vlmr::test::Seconds;
using vlmr::test::Spoken;

Spoken Speak(const std::string& text, uint16_t sampleRate, bool checkInvariants = false, bool normalise = false) {
  return vlmr::test::SpeakText(Module(), text, sampleRate, checkInvariants, normalise);
}

// Sample rate, and whether the text goes through the normaliser.
class GermanSpeaksAtRate : public ::testing::TestWithParam<std::tuple<uint16_t, bool>> {};

TEST_P(GermanSpeaksAtRate, Greeting) {
  const auto [rate, normalise] = GetParam();
  const Spoken a = Speak(test::kGreeting, rate, true, normalise);
  ASSERT_TRUE(a.run.finished) << a.run.steps << " steps";
  vlmr::test::ExpectWholeRun(a);
  // Six words, a comma pause and the final pause at 150 words a minute: one to five seconds of
  // whole 10 ms frames, audible.
  EXPECT_GT(Seconds(a, rate), 1.0);
  EXPECT_LT(Seconds(a, rate), 5.0);
  EXPECT_EQ(a.pcm.size() % (2 * (rate / 100)), 0u);
  EXPECT_GT(Peak(a.pcm), 2000);
  const Spoken b = Speak(test::kGreeting, rate, false, normalise);
  EXPECT_EQ(a.pcm, b.pcm) << "the PCM is not deterministic";
}

TEST_P(GermanSpeaksAtRate, ParagraphOfTwoHundredWords) {
  const auto [rate, normalise] = GetParam();
  const Spoken a = Speak(test::kParagraph, rate, true, normalise);
  ASSERT_TRUE(a.run.finished) << a.run.steps << " steps";
  vlmr::test::ExpectWholeRun(a);
  // About 210 words plus the number words at 150 words a minute: well over two minutes is too
  // slow, under half a minute too fast.
  EXPECT_GT(Seconds(a, rate), 40.0);
  EXPECT_LT(Seconds(a, rate), 140.0);
  EXPECT_GT(Peak(a.pcm), 2000);
  const Spoken b = Speak(test::kParagraph, rate, false, normalise);
  EXPECT_EQ(a.pcm, b.pcm) << "the PCM is not deterministic";
}

INSTANTIATE_TEST_SUITE_P(SampleRatesAndNormaliser, GermanSpeaksAtRate,
                         ::testing::Combine(::testing::Values<uint16_t>(11025, 8000), ::testing::Bool()));

TEST(GermanPipeline, AudioLengthFollowsTheSpeakingRate) {
  vlmr::test::ExpectLengthFollowsRate(Module(), test::kParagraph);
}

// ------------------------------------------------------------------------------------------
// A corpus of generated sentences (seeded, so every run is the same): German words and random
// letters, digits, punctuation, control sequences and phonetic input. Each sentence is one text
// block on the same engine; each must finish with its own text-done.

const vlmr::test::CorpusVocabulary& Vocabulary() {
  static const vlmr::test::CorpusVocabulary v{
      {"der", "die", "das", "und", "ist", "nicht", "ich", "du", "wir", "sie", "ein", "eine",
       "Haus", "Stra\xDF" "e", "M\xE4" "dchen", "Tag", "Nacht", "sch\xF6n", "gr\xFC" "n", "\xFC" "ber",
       "Bundesstaat", "Angst", "angehen", "Verein", "gesungen", "Kuchen", "haben", "Vater",
       "Zeitung", "Pfeffer", "Quelle", "Xylophon", "Chemie", "Jahr", "Stadt", "Bahnhof",
       "Universit\xE4t", "Ausfahrt", "Fu\xDF" "ball", "\xC4pfel", "\xD6l", "\xDC" "bung", "GmbH",
       "BMW", "USA", "z.B.", "usw.", "Dr.", "Auto-Bahn", "geht's", "Kindergarten", "ging",
       "Schmetterling", "Eichh\xF6rnchen", "Stra\xDF" "enbahnhaltestelle", "WEIL", "h\xE4tte"},
      {",", ".", "?", "!", ";", ":", " -", " (", ")", "\"", "'", "...", " / ", " & ", " %", " +", " =", " *",
       " \xA7"},
      "\xE4\xF6\xFC\xDF\xC4\xD6\xDC",  // umlauts and sharp s
      {"&Hf1S", "&Ta1K", "&Vi1", "&Nd1n", "&xx", "&TT"},
      "Uhr",
      2,  // beyond the German limit too
  };
  return v;
}

std::string MakeSentence(std::mt19937& gen) { return vlmr::test::MakeCorpusSentence(gen, Vocabulary()); }

// Without and with the normaliser.
class GermanPipelineCorpus : public ::testing::TestWithParam<bool> {};

TEST_P(GermanPipelineCorpus, ThousandGeneratedSentencesEachEndWithTextDone) {
  std::mt19937 gen(20261218);
  vlmr::test::ExpectSentencesEndWithTextDone(Module(), 1000, [&gen] { return MakeSentence(gen); }, GetParam());
}

INSTANTIATE_TEST_SUITE_P(RawAndNormalised, GermanPipelineCorpus, ::testing::Bool());

}  // namespace
}  // namespace de

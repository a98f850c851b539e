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
  EXPECT_EQ(a.run.invariantFailure, nullptr) << "at step " << a.run.failedAtStep;
  EXPECT_EQ(a.textDone, 1u);
  EXPECT_EQ(a.freeNodesAfter, vlmr::NODE_POOL_SIZE);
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
  EXPECT_EQ(a.run.invariantFailure, nullptr) << "at step " << a.run.failedAtStep;
  EXPECT_EQ(a.textDone, 1u);
  EXPECT_EQ(a.freeNodesAfter, vlmr::NODE_POOL_SIZE);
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
  const double slow = vlmr::test::SecondsAtRateLevel(Module(), test::kParagraph, 0);
  const double normal = vlmr::test::SecondsAtRateLevel(Module(), test::kParagraph, 13);
  const double fast = vlmr::test::SecondsAtRateLevel(Module(), test::kParagraph, 25);
  EXPECT_GT(slow, normal * 1.2);
  EXPECT_LT(fast, normal * 0.9);
}

// ------------------------------------------------------------------------------------------
// A corpus of generated sentences (seeded, so every run is the same): German words and random
// letters, digits, punctuation, control sequences and phonetic input. Each sentence is one text
// block on the same engine; each must finish with its own text-done.

std::string MakeSentence(std::mt19937& gen) {
  static constexpr const char* kWords[] = {
      "der", "die", "das", "und", "ist", "nicht", "ich", "du", "wir", "sie", "ein", "eine",
      "Haus", "Stra\xDF" "e", "M\xE4" "dchen", "Tag", "Nacht", "sch\xF6n", "gr\xFC" "n", "\xFC" "ber",
      "Bundesstaat", "Angst", "angehen", "Verein", "gesungen", "Kuchen", "haben", "Vater",
      "Zeitung", "Pfeffer", "Quelle", "Xylophon", "Chemie", "Jahr", "Stadt", "Bahnhof",
      "Universit\xE4t", "Ausfahrt", "Fu\xDF" "ball", "\xC4pfel", "\xD6l", "\xDC" "bung", "GmbH",
      "BMW", "USA", "z.B.", "usw.", "Dr.", "Auto-Bahn", "geht's", "Kindergarten", "ging",
      "Schmetterling", "Eichh\xF6rnchen", "Stra\xDF" "enbahnhaltestelle", "WEIL", "h\xE4tte"};
  static constexpr const char* kPunct[] = {",", ".", "?", "!", ";", ":", " -", " (", ")", "\"",
                                           "'", "...", " / ", " & ", " %", " +", " =", " *", " \xA7"};
  std::uniform_int_distribution<int> pick(0, 99);
  std::string s;
  const int words = 1 + pick(gen) % 14;
  for (int w = 0; w < words; ++w) {
    if (!s.empty()) s += ' ';
    const int kind = pick(gen);
    if (kind < 60) {
      s += kWords[pick(gen) % std::size(kWords)];
    } else if (kind < 72) {
      const int len = 1 + pick(gen) % 12;  // random letters, some with umlauts or sharp s
      for (int k = 0; k < len; ++k) {
        static constexpr char kExtra[] = "\xE4\xF6\xFC\xDF\xC4\xD6\xDC";
        const int c = pick(gen);
        s += c < 90 ? static_cast<char>((c < 10 ? 'A' : 'a') + c % 26) : kExtra[c % 7];
      }
    } else if (kind < 82) {
      s += std::to_string(pick(gen) * pick(gen) * (pick(gen) % 3 == 0 ? 1000 : 1));
      const int tail = pick(gen);
      if (tail < 20) s += "," + std::to_string(pick(gen));
      else if (tail < 30) s += ".";
      else if (tail < 35) s += " Uhr";
    } else if (kind < 92) {
      s += kPunct[pick(gen) % std::size(kPunct)];
    } else if (kind < 94) {
      // Engine phonemes between the phoneme-input switches, sometimes with a bookmark inside.
      static constexpr const char* kPhonemes[] = {"&Hf1S", "&Ta1K", "&Vi1", "&Nd1n", "&xx", "&TT"};
      s += "\x1b[1I";
      s += kPhonemes[pick(gen) % std::size(kPhonemes)];
      if (pick(gen) < 30) s += "\x1b[" + std::to_string(1 + pick(gen)) + "i";
      s += "\x1b[0I";
    } else {
      s += vlmr::test::RandomControlSequence(gen, pick, 2);
    }
  }
  if (pick(gen) < 70) s += ".?!"[pick(gen) % 3];
  return s;
}

// Without and with the normaliser.
class GermanPipelineCorpus : public ::testing::TestWithParam<bool> {};

TEST_P(GermanPipelineCorpus, ThousandGeneratedSentencesEachEndWithTextDone) {
  std::mt19937 gen(20261218);
  vlmr::test::ExpectSentencesEndWithTextDone(Module(), 1000, [&gen] { return MakeSentence(gen); }, GetParam());
}

INSTANTIATE_TEST_SUITE_P(RawAndNormalised, GermanPipelineCorpus, ::testing::Bool());

}  // namespace
}  // namespace de

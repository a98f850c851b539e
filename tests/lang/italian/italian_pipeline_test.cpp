// The Italian engine end to end with the fake owner: text goes in through the input ring (or the
// Italian normaliser), PCM, bookmarks and the text-done message come out.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "italian_texts.h"
#include "lang/italian/alphabet.h"
#include "lang/italian/italian_module.h"
#include "lang/italian/prosody.h"
#include "pipeline/engine_context.h"
#include "pipeline/owner.h"
#include "support/pipeline_runner.h"
#include "support/spoken.h"

namespace it {
namespace {

using vlmr::test::Peak;
using vlmr::test::RunResult;
using vlmr::test::Seconds;
using vlmr::test::Spoken;
using vlmr::test::TestEngine;

Spoken Speak(const std::string& text, uint16_t sampleRate, bool checkInvariants = false, bool normalise = true) {
  return vlmr::test::SpeakText(Module(), text, sampleRate, checkInvariants, normalise);
}

// Sample rate, and whether the text goes through the normaliser.
class ItalianSpeaksAtRate : public ::testing::TestWithParam<std::tuple<uint16_t, bool>> {};

TEST_P(ItalianSpeaksAtRate, Greeting) {
  const auto [rate, normalise] = GetParam();
  const Spoken a = Speak(test::kGreeting, rate, true, normalise);
  ASSERT_TRUE(a.run.finished) << a.run.steps << " steps";
  EXPECT_EQ(a.run.invariantFailure, nullptr) << "at step " << a.run.failedAtStep;
  EXPECT_EQ(a.textDone, 1u);
  EXPECT_EQ(a.freeNodesAfter, vlmr::NODE_POOL_SIZE);
  // Eleven words, two pauses inside and the final pause at 150 words a minute: two to eight
  // seconds of whole 10 ms frames, audible.
  EXPECT_GT(Seconds(a, rate), 2.0);
  EXPECT_LT(Seconds(a, rate), 8.0);
  EXPECT_EQ(a.pcm.size() % (2 * (rate / 100)), 0u);
  EXPECT_GT(Peak(a.pcm), 2000);
  const Spoken b = Speak(test::kGreeting, rate, false, normalise);
  EXPECT_EQ(a.pcm, b.pcm) << "the PCM is not deterministic";
}

TEST_P(ItalianSpeaksAtRate, ParagraphOfTwoHundredWords) {
  const auto [rate, normalise] = GetParam();
  const Spoken a = Speak(test::kParagraph, rate, true, normalise);
  ASSERT_TRUE(a.run.finished) << a.run.steps << " steps";
  EXPECT_EQ(a.run.invariantFailure, nullptr) << "at step " << a.run.failedAtStep;
  EXPECT_EQ(a.textDone, 1u);
  EXPECT_EQ(a.freeNodesAfter, vlmr::NODE_POOL_SIZE);
  // About 215 words plus the number words at 150 words a minute: well over two minutes is too
  // slow, under forty seconds too fast.
  EXPECT_GT(Seconds(a, rate), 40.0);
  EXPECT_LT(Seconds(a, rate), 140.0);
  EXPECT_GT(Peak(a.pcm), 2000);
  const Spoken b = Speak(test::kParagraph, rate, false, normalise);
  EXPECT_EQ(a.pcm, b.pcm) << "the PCM is not deterministic";
}

INSTANTIATE_TEST_SUITE_P(SampleRatesAndNormaliser, ItalianSpeaksAtRate,
                         ::testing::Combine(::testing::Values<uint16_t>(11025, 8000), ::testing::Bool()));

TEST(ItalianPipeline, AudioLengthFollowsTheSpeakingRate) {
  auto seconds = [](int level) {
    const std::string text = "\x1b[" + std::to_string(level) + "v" + test::kParagraph;
    const Spoken s = Speak(text, 11025);
    EXPECT_TRUE(s.run.finished);
    EXPECT_EQ(s.textDone, 1u);
    return Seconds(s, 11025);
  };
  const double slow = seconds(0);
  const double normal = seconds(13);
  const double fast = seconds(25);
  EXPECT_GT(slow, normal * 1.2);
  EXPECT_LT(fast, normal * 0.9);
}

// Bookmarks inside Italian text come out in the order of the text, each with speech before and
// after it, and the text still ends with its one text-done.
TEST(ItalianPipeline, BookmarksInsideTheTextKeepTheirOrder) {
  TestEngine engine(Module(), 11025);
  ASSERT_TRUE(engine.SetNormaliser(true));
  const std::string text =
      "Buongiorno a tutti, \x1b[5;0;0;0icome state? Oggi parliamo di Roma \x1b[6;0;0;0ie di Napoli.";
  ASSERT_TRUE(engine.Speak(text, 400000, true).finished);
  EXPECT_EQ(engine.owner().CountMessages(vlmr::WM_TTS_TEXT_DONE), 1u);
  std::vector<uint32_t> marks;
  std::vector<uint64_t> audioBefore;
  uint64_t audio = 0;
  for (const vlmr::test::OwnerEvent& e : engine.owner().QueueItems()) {
    if (e.kind == vlmr::test::OwnerEvent::Audio) audio += e.bytes;
    if (e.kind == vlmr::test::OwnerEvent::Bookmark && e.mark != 0) {
      marks.push_back(e.mark);
      audioBefore.push_back(audio);
    }
  }
  ASSERT_EQ(marks, (std::vector<uint32_t>{5, 6}));
  // "Buongiorno a tutti," before the first mark; "come state? Oggi parliamo di Roma" between the
  // marks; "e di Napoli." after the second.
  EXPECT_GT(audioBefore[0], 11025u * 2 / 2);
  EXPECT_GT(audioBefore[1], audioBefore[0] + 11025u * 2);
  EXPECT_GT(audio, audioBefore[1] + 11025u * 2 / 2);
}

// The phoneme collection of the whole pipeline writes each phoneme of the text once, also the
// last one of a word that waits for the text after it.
TEST(ItalianPipeline, CollectsEachPhonemeOnce) {
  struct Sink final : PhoneticSink {
    std::string text;
    void AppendByte(uint8_t b) override { text += static_cast<char>(b); }
  };
  struct Case {
    const char* text;
    const char* phonemes;
  };
  for (const Case& c : {Case{"casa", "&KA1ZA"}, Case{"casa bella.", "&KA1ZA&Ba1LLA."}, Case{"cielo", "&tsa1LO"}}) {
    for (bool normalise : {false, true}) {
      TestEngine engine(Module(), 11025);
      ASSERT_TRUE(engine.SetNormaliser(normalise));
      Sink sink;
      SetPhonemeSink(engine.ctx(), &sink);
      engine.ctx().collectPhonemes = 1;
      EXPECT_TRUE(engine.Speak(c.text, 100000, true).finished);
      SetPhonemeSink(engine.ctx(), nullptr);
      EXPECT_EQ(sink.text, c.phonemes) << c.text << (normalise ? " normalised" : "");
    }
  }
}

// ------------------------------------------------------------------------------------------
// A corpus of generated sentences (seeded, so every run is the same): Italian words and random
// letters, digits, punctuation, accented letters, control sequences and phonetic input. Each
// sentence is one text block on the same engine; each must finish with its own text-done.

std::string MakeSentence(std::mt19937& gen) {
  static constexpr const char* kWords[] = {
      "il", "la", "lo", "gli", "e", "\xE8", "non", "che", "di", "da", "per", "con", "una",
      "casa", "citt\xE0", "perch\xE9", "pi\xF9", "gi\xE0", "caff\xE8", "virt\xF9", "cos\xEC",
      "gnocchi", "figlio", "sciare", "ghiaccio", "chiesa", "giorno", "acqua", "quattro", "zio",
      "pizza", "mozzarella", "Bologna", "Firenze", "strada", "sbagliato", "rrrr", "aiuola",
      "l'amico", "dell'anno", "all'ora", "c'\xE8", "Sig.", "ecc.", "ONU", "RAI", "S.p.A.",
      "arcobaleno", "precipitevolissimevolmente", "uomo", "uova", "treno", "BELLO", "x", "k",
      "Yogurt", "jazz", "whisky", "\xC8", "PERCH\xC9", "\xF2", "bravissimi"};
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
      const int len = 1 + pick(gen) % 12;  // random letters, some accented
      for (int k = 0; k < len; ++k) {
        static constexpr char kExtra[] = "\xE0\xE8\xE9\xEC\xF2\xF9\xC0";
        const int c = pick(gen);
        s += c < 90 ? static_cast<char>((c < 10 ? 'A' : 'a') + c % 26) : kExtra[c % 7];
      }
    } else if (kind < 82) {
      s += std::to_string(pick(gen) * pick(gen) * (pick(gen) % 3 == 0 ? 1000 : 1));
      const int tail = pick(gen);
      if (tail < 20) s += "," + std::to_string(pick(gen));
      else if (tail < 30) s += ".";
      else if (tail < 35) s += "%";
    } else if (kind < 92) {
      s += kPunct[pick(gen) % std::size(kPunct)];
    } else if (kind < 94) {
      // Engine phonemes between the phoneme-input switches, sometimes with a bookmark inside.
      static constexpr const char* kPhonemes[] = {"&kA1za", "&TTa", "&KKo", "&LLa", "&rRr", "&4a|a", "&GGi"};
      s += "\x1b[1I";
      s += kPhonemes[pick(gen) % std::size(kPhonemes)];
      if (pick(gen) < 30) s += "\x1b[" + std::to_string(1 + pick(gen)) + "i";
      s += "\x1b[0I";
    } else {
      // Control sequences, some with values out of range or no parameter at all.
      static constexpr char kLetters[] = "rpaiVvfAPNgstclw";
      const char letter = kLetters[pick(gen) % (sizeof(kLetters) - 1)];
      int value = pick(gen) % 30;
      if (letter == 'V') value = pick(gen) % 12;
      if (letter == 'a') value = pick(gen) % 18;
      if (letter == 'p') value = 30 + pick(gen);
      if (letter == 'i') value = 1 + pick(gen);
      if (letter == 's') value = pick(gen) * 3;
      s += "\x1b[";
      if (pick(gen) >= 5) s += std::to_string(value);
      if ((letter == 'f' || letter == 't' || letter == 'l') && pick(gen) < 50) {
        s += ";" + std::to_string(pick(gen) * 3);
      }
      s += letter;
    }
  }
  if (pick(gen) < 70) s += ".?!"[pick(gen) % 3];
  return s;
}

// Without and with the normaliser.
class ItalianPipelineCorpus : public ::testing::TestWithParam<bool> {};

TEST_P(ItalianPipelineCorpus, ThousandGeneratedSentencesEachEndWithTextDone) {
  const bool normalise = GetParam();
  std::mt19937 gen(20261219);
  TestEngine engine(Module(), 8000);
  ASSERT_TRUE(engine.SetNormaliser(normalise));
  size_t expectedDone = 0;
  for (int k = 0; k < 1000; ++k) {
    const std::string sentence = MakeSentence(gen);
    // Every sentence goes through every stage and the frame converter; every eighth is also
    // rendered to PCM.
    engine.ctx().audioOn = k % 8 == 0 ? 1 : 0;
    RunResult run;
    if (normalise) {
      run = engine.Speak(sentence, 400000, k % 50 == 0);
    } else {
      ASSERT_EQ(engine.Feed(sentence), static_cast<int>(sentence.size())) << sentence;
      run = engine.RunToEnd(400000, k % 50 == 0);
    }
    ASSERT_TRUE(run.finished) << "sentence " << k << " stalled: " << sentence;
    ASSERT_EQ(run.invariantFailure, nullptr) << "sentence " << k << ": " << sentence;
    ++expectedDone;
    ASSERT_EQ(engine.owner().CountMessages(vlmr::WM_TTS_TEXT_DONE), expectedDone)
        << "sentence " << k << ": " << sentence;
    ASSERT_EQ(engine.ctx().pool.freeCount, vlmr::NODE_POOL_SIZE) << "sentence " << k << ": " << sentence;
    if (engine.owner().events.size() > 6000 || engine.owner().pcm.size() > (3u << 20)) {
      engine.owner().events.clear();
      engine.owner().pcm.clear();
      expectedDone = 0;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RawAndNormalised, ItalianPipelineCorpus, ::testing::Bool());

}  // namespace
}  // namespace it

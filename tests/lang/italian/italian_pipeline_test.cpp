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
#include "support/generated_corpus.h"
#include "support/spoken.h"

namespace it {
namespace {

using vlmr::test::RunResult;
using vlmr::test::TestEngine;

// Sample rate, and whether the text goes through the normaliser.
class ItalianSpeaksAtRate : public ::testing::TestWithParam<std::tuple<uint16_t, bool>> {};

// Eleven words, two pauses inside and the final pause at 150 words a minute: two to eight
// seconds.
TEST_P(ItalianSpeaksAtRate, Greeting) {
  const auto [rate, normalise] = GetParam();
  vlmr::test::ExpectSpokenWell(Module(), test::kGreeting, rate, normalise, 2.0, 8.0);
}

// About 215 words plus the number words at 150 words a minute: well over two minutes is too
// slow, under forty seconds too fast.
TEST_P(ItalianSpeaksAtRate, ParagraphOfTwoHundredWords) {
  const auto [rate, normalise] = GetParam();
  vlmr::test::ExpectSpokenWell(Module(), test::kParagraph, rate, normalise, 40.0, 140.0);
}

INSTANTIATE_TEST_SUITE_P(SampleRatesAndNormaliser, ItalianSpeaksAtRate,
                         ::testing::Combine(::testing::Values<uint16_t>(11025, 8000), ::testing::Bool()));

TEST(ItalianPipeline, AudioLengthFollowsTheSpeakingRate) {
  vlmr::test::ExpectLengthFollowsRate(Module(), test::kParagraph, true);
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

const vlmr::test::CorpusVocabulary& Vocabulary() {
  static const vlmr::test::CorpusVocabulary v{
      {"il", "la", "lo", "gli", "e", "\xE8", "non", "che", "di", "da", "per", "con", "una",
      "casa", "citt\xE0", "perch\xE9", "pi\xF9", "gi\xE0", "caff\xE8", "virt\xF9", "cos\xEC",
      "gnocchi", "figlio", "sciare", "ghiaccio", "chiesa", "giorno", "acqua", "quattro", "zio",
      "pizza", "mozzarella", "Bologna", "Firenze", "strada", "sbagliato", "rrrr", "aiuola",
      "l'amico", "dell'anno", "all'ora", "c'\xE8", "Sig.", "ecc.", "ONU", "RAI", "S.p.A.",
      "arcobaleno", "precipitevolissimevolmente", "uomo", "uova", "treno", "BELLO", "x", "k",
      "Yogurt", "jazz", "whisky", "\xC8", "PERCH\xC9", "\xF2", "bravissimi"},
      "\xE0\xE8\xE9\xEC\xF2\xF9\xC0",
      {"&kA1za", "&TTa", "&KKo", "&LLa", "&rRr", "&4a|a", "&GGi"},
      "%",
      3,
  };
  return v;
}

// Without and with the normaliser.
class ItalianPipelineCorpus : public ::testing::TestWithParam<bool> {};

TEST_P(ItalianPipelineCorpus, ThousandGeneratedSentencesEachEndWithTextDone) {
  vlmr::test::SpeakGeneratedCorpus(Module(), 20261219, Vocabulary(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(RawAndNormalised, ItalianPipelineCorpus, ::testing::Bool());

}  // namespace
}  // namespace it

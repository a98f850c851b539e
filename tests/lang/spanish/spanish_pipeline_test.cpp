// The Spanish engine end to end with the fake owner: text goes in through the input ring, PCM and
// the text-done message come out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lang/spanish/spanish_module.h"
#include "spanish_texts.h"
#include "support/generated_corpus.h"
#include "support/spoken.h"

namespace es {
namespace {

using vlmr::test::Peak;

vlmr::test::Spoken Speak(const std::string& text, uint16_t sampleRate, bool checkInvariants = false) {
  return vlmr::test::SpeakText(Module(), text, sampleRate, checkInvariants);
}

class SpanishSpeaksAtRate : public ::testing::TestWithParam<uint16_t> {};

// Five words, a comma pause and the final pause at 150 words a minute; no sample at the limit.
TEST_P(SpanishSpeaksAtRate, Greeting) {
  const uint16_t rate = GetParam();
  vlmr::test::ExpectSpokenWell(Module(), test::kGreeting, rate, false, 1.2, 5.0);
  EXPECT_LT(Peak(Speak(test::kGreeting, rate).pcm), 32767);
}

// About 200 words and the number words at 150 words a minute.
TEST_P(SpanishSpeaksAtRate, ParagraphOfTwoHundredWords) {
  vlmr::test::ExpectSpokenWell(Module(), test::kParagraph, GetParam(), false, 40.0, 140.0);
}

INSTANTIATE_TEST_SUITE_P(SampleRates, SpanishSpeaksAtRate, ::testing::Values<uint16_t>(11025, 8000));

TEST(SpanishPipeline, AudioLengthFollowsTheSpeakingRate) {
  vlmr::test::ExpectLengthFollowsRate(Module(), test::kParagraph);
}

// A long run of one consonant letter: the prosody stage cuts it into units of a few phonemes,
// and each unit's geminates merge into the one segment it keeps back for the next unit. Whatever
// the length, the whole text is spoken and ends with its text-done.
TEST(SpanishPipeline, LongRunOfOneLetterEndsWithTextDone) {
  for (const char letter : {'y', 'Y', '\xFF'}) {
    for (const int length : {20, 21, 40, 41, 46, 47, 48, 58, 60, 81, 98, 120}) {
      SCOPED_TRACE(testing::Message() << "letter " << static_cast<int>(static_cast<uint8_t>(letter)) << " x " << length);
      const vlmr::test::Spoken s = Speak(std::string(static_cast<size_t>(length), letter), 11025, true);
      vlmr::test::ExpectWholeRun(s);
      EXPECT_GT(Peak(s.pcm), 2000);
    }
  }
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
      "\xE1\xE9\xED\xF3\xFA\xF1\xFC\xD1",  // accented vowels, the tilde and the diaeresis
      {"&KA1SA", "&PE1rO", "&Ra1ton", "&~O", "&xx", "&TT", "&a1"},
      "",
      3,
      {",", ".", "?", "!", ";", ":", " -", " (", ")", "\"", "'", "...", " / ", " & ", " %", " +", " =", " *",
       " \xBF", " \xA1"},
  };
  return v;
}

TEST(SpanishPipelineCorpus, ThousandGeneratedSentencesEachEndWithTextDone) {
  vlmr::test::SpeakGeneratedCorpus(Module(), 20261218, Vocabulary(), false);
}

}  // namespace
}  // namespace es

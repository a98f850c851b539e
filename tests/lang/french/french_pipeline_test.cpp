// The French engine end to end with the fake owner: text goes in through the input ring, PCM and
// the text-done message come out. Also whole words through the real stage 1 and stage 2, read
// where stage 3 would take them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "french_texts.h"
#include "stage2_reading.h"
#include "lang/french/french_module.h"
#include "pipeline/engine_context.h"
#include "pipeline/owner.h"
#include "support/pipeline_runner.h"

namespace fr {
namespace {

using vlmr::NodeKind;
using vlmr::SegmentNode;
using vlmr::test::RunResult;
using vlmr::test::TestEngine;

struct Spoken {
  RunResult run;
  std::vector<uint8_t> pcm;
  size_t textDone = 0;
  int freeNodesAfter = 0;
};

Spoken Speak(const std::string& text, uint16_t sampleRate, bool checkInvariants = false) {
  TestEngine engine(Module(), sampleRate);
  Spoken s;
  EXPECT_EQ(engine.Feed(text), static_cast<int>(text.size()));
  s.run = engine.RunToEnd(4000000, checkInvariants);
  s.pcm = engine.owner().pcm;
  s.textDone = engine.owner().CountMessages(vlmr::WM_TTS_TEXT_DONE);
  s.freeNodesAfter = engine.ctx().pool.freeCount;
  return s;
}

double Seconds(const Spoken& s, uint16_t sampleRate) { return s.pcm.size() / 2.0 / sampleRate; }

// Peak absolute sample of the PCM.
int Peak(const std::vector<uint8_t>& pcm) {
  int peak = 0;
  for (size_t k = 0; k + 1 < pcm.size(); k += 2) {
    int16_t v;
    std::memcpy(&v, &pcm[k], 2);
    peak = std::max(peak, std::abs(static_cast<int>(v)));
  }
  return peak;
}

class FrenchSpeaksAtRate : public ::testing::TestWithParam<uint16_t> {};

TEST_P(FrenchSpeaksAtRate, BonjourToutLeMonde) {
  const uint16_t rate = GetParam();
  const Spoken a = Speak("Bonjour tout le monde.", rate, true);
  ASSERT_TRUE(a.run.finished) << a.run.steps << " steps";
  EXPECT_EQ(a.run.invariantFailure, nullptr) << "at step " << a.run.failedAtStep;
  EXPECT_EQ(a.textDone, 1u);
  EXPECT_EQ(a.freeNodesAfter, vlmr::NODE_POOL_SIZE);
  // Four words with a final pause: between one and four seconds, whole 10 ms frames, audible.
  EXPECT_GT(Seconds(a, rate), 1.0);
  EXPECT_LT(Seconds(a, rate), 4.0);
  EXPECT_EQ(a.pcm.size() % (2 * (rate / 100)), 0u);
  EXPECT_GT(Peak(a.pcm), 2000);
  const Spoken b = Speak("Bonjour tout le monde.", rate);
  EXPECT_EQ(a.pcm, b.pcm) << "the PCM is not deterministic";
}

TEST_P(FrenchSpeaksAtRate, ParagraphOfTwoHundredWords) {
  const uint16_t rate = GetParam();
  const Spoken a = Speak(test::kParagraph, rate, true);
  ASSERT_TRUE(a.run.finished) << a.run.steps << " steps";
  EXPECT_EQ(a.run.invariantFailure, nullptr) << "at step " << a.run.failedAtStep;
  EXPECT_EQ(a.textDone, 1u);
  EXPECT_EQ(a.freeNodesAfter, vlmr::NODE_POOL_SIZE);
  // About 200 words at the default 150 words a minute: well over a minute is too slow, well
  // under half a minute too fast.
  EXPECT_GT(Seconds(a, rate), 40.0);
  EXPECT_LT(Seconds(a, rate), 140.0);
  EXPECT_GT(Peak(a.pcm), 2000);
  const Spoken b = Speak(test::kParagraph, rate);
  EXPECT_EQ(a.pcm, b.pcm) << "the PCM is not deterministic";
}

INSTANTIATE_TEST_SUITE_P(SampleRates, FrenchSpeaksAtRate, ::testing::Values(11025, 8000));

TEST(FrenchPipeline, TheSameTextGivesTheSameLengthAtBothSampleRates) {
  const Spoken a = Speak("Bonjour tout le monde.", 11025);
  const Spoken b = Speak("Bonjour tout le monde.", 8000);
  EXPECT_EQ(a.pcm.size() / 220, b.pcm.size() / 160);
}

TEST(FrenchPipeline, AudioLengthFollowsTheSpeakingRate) {
  auto seconds = [](int level) {
    const std::string text = "\x1b[" + std::to_string(level) + "v" + test::kParagraph;
    const Spoken s = Speak(text, 11025);
    EXPECT_TRUE(s.run.finished);
    EXPECT_EQ(s.textDone, 1u);
    return Seconds(s, 11025);
  };
  const double slow = seconds(0);
  const double normal = seconds(14);
  const double fast = seconds(25);
  EXPECT_GT(slow, normal * 1.2);
  EXPECT_LT(fast, normal * 0.9);
}

// ------------------------------------------------------------------------------------------
// A corpus of generated sentences (seeded, so every run is the same): words from a French word
// list and random letters, digits, punctuation and control sequences. Each sentence is one text
// block on the same engine; each must finish with its own text-done.

std::string MakeSentence(std::mt19937& gen) {
  static constexpr const char* kWords[] = {
      "le", "la", "les", "un", "une", "des", "et", "est", "je", "ne", "pas", "il", "elle", "nous",
      "vous", "ils", "chat", "eau", "oiseau", "femme", "second", "monsieur", "ville", "fille",
      "amis", "enfant", "petit", "neuf", "ans", "aujourd'hui", "l'ami", "qu'il", "peut-\xEAtre",
      "\xE9t\xE9", "gar\xE7on", "No\xEBl", "o\xF9", "th\xE9\xE2tre", "fen\xEAtre", "rue", "soleil",
      "grand", "beaucoup", "toujours", "parce", "que", "avec", "dans", "pour", "sur", "mais",
      "parle", "mange", "viennent", "travaillent", "oignon", "second", "femme", "hier", "yeux",
      "xylophone", "whisky", "BONJOUR", "SNCF", "OK", "Paris", "Qu\xE9" "bec", "\xC9" "cole"};
  static constexpr const char* kPunct[] = {",", ".", "?", "!", ";", ":", " -", " (", ")", "\"",
                                           "'", "...", " / ", " & ", " %", " +", " =", " *"};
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
        const int c = pick(gen);
        s += c < 90 ? static_cast<char>('a' + c % 26) : static_cast<char>(0xE0 + c % 32);
      }
    } else if (kind < 82) {
      s += std::to_string(pick(gen) * pick(gen) * (pick(gen) % 3 == 0 ? 1000 : 1));
      if (pick(gen) < 20) s += "," + std::to_string(pick(gen));
    } else if (kind < 92) {
      s += kPunct[pick(gen) % std::size(kPunct)];
    } else if (kind < 94) {
      // Engine phonemes between the phoneme-input switches, as the shell sends phonetic text,
      // sometimes with a bookmark inside (it must not cost the text its speech or text-done).
      static constexpr const char* kPhonemes[] = {"&BcJuR", "&Sa", "&~AMI", "&Kq2R", "&xx", "&TT"};
      s += "\x1b[1I";
      s += kPhonemes[pick(gen) % std::size(kPhonemes)];
      if (pick(gen) < 30) s += "\x1b[" + std::to_string(1 + pick(gen)) + "i";
      s += "\x1b[0I";
    } else {
      // Control sequences: rate, pitch, volume, bookmarks, voice, skim, setting bits, frame
      // commands (tone, silence, track override), character; some with values out of range or
      // no parameter at all.
      static constexpr char kLetters[] = "rpaiVvfAPNgstclw";
      const char letter = kLetters[pick(gen) % (sizeof(kLetters) - 1)];
      int value = pick(gen) % 30;
      if (letter == 'V') value = pick(gen) % 12;
      if (letter == 'a') value = pick(gen) % 18;
      if (letter == 'p') value = 30 + pick(gen);
      if (letter == 'i') value = 1 + pick(gen);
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

TEST(FrenchPipelineCorpus, ThousandGeneratedSentencesEachEndWithTextDone) {
  std::mt19937 gen(20261217);
  TestEngine engine(Module(), 8000);
  size_t expectedDone = 0;
  for (int k = 0; k < 1000; ++k) {
    const std::string sentence = MakeSentence(gen);
    ASSERT_EQ(engine.Feed(sentence), static_cast<int>(sentence.size())) << sentence;
    // Every sentence goes through every stage and the frame converter; every eighth is also
    // rendered to PCM (rendering them all would take minutes: the rate commands of the corpus
    // leave many sentences at the slowest rate, with pauses of seconds).
    engine.ctx().audioOn = k % 8 == 0 ? 1 : 0;
    const RunResult run = engine.RunToEnd(400000, k % 50 == 0);
    ASSERT_TRUE(run.finished) << "sentence " << k << " stalled: " << sentence;
    ASSERT_EQ(run.invariantFailure, nullptr) << "sentence " << k << ": " << sentence;
    ++expectedDone;
    ASSERT_EQ(engine.owner().CountMessages(vlmr::WM_TTS_TEXT_DONE), expectedDone)
        << "sentence " << k << ": " << sentence;
    ASSERT_EQ(engine.ctx().pool.freeCount, vlmr::NODE_POOL_SIZE) << "sentence " << k << ": " << sentence;
    // The fake owner keeps every event; start afresh so it never grows past what it reserved.
    if (engine.owner().events.size() > 6000 || engine.owner().pcm.size() > (3u << 20)) {
      engine.owner().events.clear();
      engine.owner().pcm.clear();
      expectedDone = 0;
    }
  }
}

// ------------------------------------------------------------------------------------------
// Whole words through stage 1 and stage 2. Stage 3 is replaced by a stage that does nothing, so
// that what stage 2 hands on stays in the stage-3 span where the test reads it.

struct WholeWordCase {
  const char* name;
  const char* text;      // Windows-1252
  const char* phonemes;  // word boundaries and phonemes, a stressed phoneme followed by its level
};

class WholeWordThroughStageOne : public ::testing::TestWithParam<WholeWordCase> {};

TEST_P(WholeWordThroughStageOne, PhonemesWithStress) {
  // Word boundaries and phonemes; the end-of-text mark and punctuation are left out.
  EXPECT_EQ(fr::test::Stage2Reading(GetParam().text, false, "&%@~"), GetParam().phonemes)
      << "text: " << GetParam().text;
}

// Expected values: the French pronunciation in this engine's alphabet (a = back a, @ schwa,
// c = nasal o, b = nasal a, e = open e, q = open eu, Q = closed eu, J = zh, C = sh, h = the glide of
// "huit", Y = the glide of "yeux"); the last vowel of a content word carries stress level 2, a
// word boundary is `&`, or `%` before a clitic function word.
INSTANTIATE_TEST_SUITE_P(
    French, WholeWordThroughStageOne,
    ::testing::Values(WholeWordCase{"Chat", "chat", "&CA2"}, WholeWordCase{"Eau", "eau", "&O2"},
                      WholeWordCase{"Oiseau", "oiseau", "&WAZO2"}, WholeWordCase{"Femme", "femme", "&FA2M"},
                      WholeWordCase{"Second", "second", "&S@Gc2"},
                      WholeWordCase{"Monsieur", "monsieur", "&M@SYQ2"},
                      WholeWordCase{"Ville", "ville", "&VI2L"}, WholeWordCase{"Fille", "fille", "&FI2Y"},
                      WholeWordCase{"LesAmis", "les amis", "%LE2&ZAMI2"},
                      WholeWordCase{"NeufAns", "neuf ans", "&Nq2V&b2"},
                      WholeWordCase{"PetitEnfant", "petit enfant", "&P@TI2&TbFb2"},
                      WholeWordCase{"JeNeSaisPas", "je ne sais pas", "%J@2%N@2&Se2%Pa2"},
                      WholeWordCase{"LAmi", "l'ami", "&LAMI2"},
                      WholeWordCase{"Aujourdhui", "aujourd'hui", "&OJuRDhI2"},
                      WholeWordCase{"CapitalAndAccent", "\xC9" "cole", "&EKo2L"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fr

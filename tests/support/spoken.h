// One text spoken end to end on a fresh engine with the fake owner, and what came out: the run,
// the PCM, the text-done messages and the free nodes left. Shared by the languages' end-to-end
// tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/owner.h"
#include "support/pipeline_runner.h"

namespace vlmr::test {

struct Spoken {
  RunResult run;
  std::vector<uint8_t> pcm;
  size_t textDone = 0;
  int freeNodesAfter = 0;
};

// Speaks a text; with the normaliser on, the text goes through the language's front end first,
// the way the speech thread feeds it.
inline Spoken SpeakText(const LanguageModule& module, const std::string& text, uint16_t sampleRate,
                        bool checkInvariants = false, bool normalise = false) {
  TestEngine engine(module, sampleRate);
  Spoken s;
  if (normalise) {
    EXPECT_TRUE(engine.SetNormaliser(true));
    s.run = engine.Speak(text, 4000000, checkInvariants);
  } else {
    EXPECT_EQ(engine.Feed(text), static_cast<int>(text.size()));
    s.run = engine.RunToEnd(4000000, checkInvariants);
  }
  s.pcm = engine.owner().pcm;
  s.textDone = engine.owner().CountMessages(WM_TTS_TEXT_DONE);
  s.freeNodesAfter = engine.ctx().pool.freeCount;
  return s;
}

inline double Seconds(const Spoken& s, uint16_t sampleRate) { return s.pcm.size() / 2.0 / sampleRate; }

// The largest sample magnitude of 16-bit PCM.
inline int Peak(const std::vector<uint8_t>& pcm) {
  int peak = 0;
  for (size_t k = 0; k + 1 < pcm.size(); k += 2) {
    int16_t v;
    std::memcpy(&v, &pcm[k], 2);
    peak = std::max(peak, std::abs(static_cast<int>(v)));
  }
  return peak;
}

// A run that finished with one text-done, kept the pool's invariants and freed every node.
inline void ExpectWholeRun(const Spoken& s) {
  EXPECT_TRUE(s.run.finished) << s.run.steps << " steps";
  EXPECT_EQ(s.run.invariantFailure, nullptr) << "at step " << s.run.failedAtStep;
  EXPECT_EQ(s.textDone, 1u);
  EXPECT_EQ(s.freeNodesAfter, NODE_POOL_SIZE);
}

// Seconds of audio a text gives at a speaking-rate level (ESC [n v in front of it).
inline double SecondsAtRateLevel(const LanguageModule& module, const std::string& text, int level) {
  const Spoken s = SpeakText(module, "\x1b[" + std::to_string(level) + "v" + text, 11025);
  EXPECT_TRUE(s.run.finished);
  EXPECT_EQ(s.textDone, 1u);
  return Seconds(s, 11025);
}

// The text is longer at rate level 0 than at 13 (by a fifth at least) and shorter at 25 (by a
// tenth at least).
inline void ExpectLengthFollowsRate(const LanguageModule& module, const std::string& text) {
  const double slow = SecondsAtRateLevel(module, text, 0);
  const double normal = SecondsAtRateLevel(module, text, 13);
  const double fast = SecondsAtRateLevel(module, text, 25);
  EXPECT_GT(slow, normal * 1.2);
  EXPECT_LT(fast, normal * 0.9);
}

// A control sequence for the generated corpora, some with values out of range or no parameter
// at all; `s` values are a pick times sFactor.
inline std::string RandomControlSequence(std::mt19937& gen, std::uniform_int_distribution<int>& pick, int sFactor) {
  static constexpr char kLetters[] = "rpaiVvfAPNgstclw";
  const char letter = kLetters[pick(gen) % (sizeof(kLetters) - 1)];
  int value = pick(gen) % 30;
  if (letter == 'V') value = pick(gen) % 12;
  if (letter == 'a') value = pick(gen) % 18;
  if (letter == 'p') value = 30 + pick(gen);
  if (letter == 'i') value = 1 + pick(gen);
  if (letter == 's') value = pick(gen) * sFactor;
  std::string s = "\x1b[";
  if (pick(gen) >= 5) s += std::to_string(value);
  if ((letter == 'f' || letter == 't' || letter == 'l') && pick(gen) < 50) s += ";" + std::to_string(pick(gen) * 3);
  s += letter;
  return s;
}

// What a language's generated corpus draws on.
struct CorpusVocabulary {
  std::vector<const char*> words;
  std::vector<const char*> punctuation;
  std::string_view extraLetters;         // accented letters among the random ones
  std::vector<const char*> phonemeItems;  // phonetic input, put between the phoneme-input switches
  const char* hourWord = nullptr;        // sometimes said after a number (NULL: never)
  int sFactor = 2;                       // `s` values are a pick times this
};

// A generated sentence (seeded by the caller, so every run is the same): words and random
// letters, digits, punctuation, control sequences and phonetic input.
inline std::string MakeCorpusSentence(std::mt19937& gen, const CorpusVocabulary& v) {
  std::uniform_int_distribution<int> pick(0, 99);
  std::string s;
  const int words = 1 + pick(gen) % 14;
  for (int w = 0; w < words; ++w) {
    if (!s.empty()) s += ' ';
    const int kind = pick(gen);
    if (kind < 60) {
      s += v.words[pick(gen) % v.words.size()];
    } else if (kind < 72) {
      const int len = 1 + pick(gen) % 12;  // random letters, some accented
      for (int k = 0; k < len; ++k) {
        const int c = pick(gen);
        s += c < 90 ? static_cast<char>((c < 10 ? 'A' : 'a') + c % 26) : v.extraLetters[c % v.extraLetters.size()];
      }
    } else if (kind < 82) {
      s += std::to_string(pick(gen) * pick(gen) * (pick(gen) % 3 == 0 ? 1000 : 1));
      const int tail = pick(gen);
      if (tail < 20) {
        s += "," + std::to_string(pick(gen));
      } else if (tail < 30) {
        s += ".";
      } else if (tail < 35 && v.hourWord != nullptr) {
        s += std::string(" ") + v.hourWord;
      }
    } else if (kind < 92) {
      s += v.punctuation[pick(gen) % v.punctuation.size()];
    } else if (kind < 94) {
      // Engine phonemes between the phoneme-input switches, sometimes with a bookmark inside.
      s += "\x1b[1I";
      s += v.phonemeItems[pick(gen) % v.phonemeItems.size()];
      if (pick(gen) < 30) s += "\x1b[" + std::to_string(1 + pick(gen)) + "i";
      s += "\x1b[0I";
    } else {
      s += RandomControlSequence(gen, pick, v.sFactor);
    }
  }
  if (pick(gen) < 70) s += ".?!"[pick(gen) % 3];
  return s;
}

// Speaks `count` sentences from `make` one after the other on one engine at 8000 Hz, each as a
// text block of its own (through the front end when `normalise`): each must finish, with its own
// text-done, the pool's invariants kept (checked every 50th) and every node freed. Every eighth
// sentence is also rendered to PCM.
inline void ExpectSentencesEndWithTextDone(const LanguageModule& module, int count,
                                           const std::function<std::string()>& make, bool normalise = false) {
  TestEngine engine(module, 8000);
  ASSERT_TRUE(engine.SetNormaliser(normalise));
  size_t expectedDone = 0;
  for (int k = 0; k < count; ++k) {
    const std::string sentence = make();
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
    ASSERT_EQ(engine.owner().CountMessages(WM_TTS_TEXT_DONE), expectedDone) << "sentence " << k << ": " << sentence;
    ASSERT_EQ(engine.ctx().pool.freeCount, NODE_POOL_SIZE) << "sentence " << k << ": " << sentence;
    if (engine.owner().events.size() > 6000 || engine.owner().pcm.size() > (3u << 20)) {
      engine.owner().events.clear();
      engine.owner().pcm.clear();
      expectedDone = 0;
    }
  }
}

}  // namespace vlmr::test

// Generated sentences for the languages' end-to-end corpora (seeded, so every run is the same):
// the language's words and random letters, digits, punctuation, control sequences and phonetic
// input. Every sentence is one text block on the same engine and must finish with its own
// text-done, leaving every node free.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pipeline/engine_context.h"
#include "pipeline/owner.h"
#include "support/pipeline_runner.h"

namespace vlmr::test {

struct CorpusVocabulary {
  std::vector<const char*> words;     // words of the language (Windows-1252)
  const char* extraLetters;           // letters of the language mixed into random words
  std::vector<const char*> phonemes;  // engine phonemes for phonetic input
  const char* numberTail;             // what may follow a number (" Uhr", "%")
  int sFactor;                        // `s` values go up to 99 times this
  std::vector<const char*> punctuation = {};  // the language's signs; none: the common ones
};

inline std::string MakeSentence(std::mt19937& gen, const CorpusVocabulary& v) {
  static const std::vector<const char*> kPunct = {",", ".", "?", "!", ";", ":", " -", " (", ")", "\"",
                                                  "'", "...", " / ", " & ", " %", " +", " =", " *", " \xA7"};
  const std::vector<const char*>& punctuation = v.punctuation.empty() ? kPunct : v.punctuation;
  const size_t extraLetters = std::strlen(v.extraLetters);
  std::uniform_int_distribution<int> pick(0, 99);
  std::string s;
  const int words = 1 + pick(gen) % 14;
  for (int w = 0; w < words; ++w) {
    if (!s.empty()) s.push_back(' ');
    const int kind = pick(gen);
    if (kind < 60) {
      s.append(v.words[static_cast<size_t>(pick(gen)) % v.words.size()]);
    } else if (kind < 72) {
      const int len = 1 + pick(gen) % 12;  // random letters, some of the language's own
      for (int k = 0; k < len; ++k) {
        const int c = pick(gen);
        s.push_back(c < 90 ? static_cast<char>((c < 10 ? 'A' : 'a') + c % 26) : v.extraLetters[static_cast<size_t>(c) % extraLetters]);
      }
    } else if (kind < 82) {
      s.append(std::to_string(pick(gen) * pick(gen) * (pick(gen) % 3 == 0 ? 1000 : 1)));
      const int tail = pick(gen);
      if (tail < 20) {
        s.push_back(',');
        s.append(std::to_string(pick(gen)));
      } else if (tail < 30) {
        s.push_back('.');
      } else if (tail < 35) {
        s.append(v.numberTail);
      }
    } else if (kind < 92) {
      s.append(punctuation[static_cast<size_t>(pick(gen)) % punctuation.size()]);
    } else if (kind < 94) {
      // Engine phonemes between the phoneme-input switches, sometimes with a bookmark inside.
      s.append("\x1b[1I");
      s.append(v.phonemes[static_cast<size_t>(pick(gen)) % v.phonemes.size()]);
      if (pick(gen) < 30) {
        s.append("\x1b[");
        s.append(std::to_string(1 + pick(gen)));
        s.push_back('i');
      }
      s.append("\x1b[0I");
    } else {
      // Control sequences, some with values out of range or no parameter at all.
      static constexpr char kLetters[] = "rpaiVvfAPNgstclw";
      const char letter = kLetters[pick(gen) % (sizeof(kLetters) - 1)];
      int value = pick(gen) % 30;
      if (letter == 'V') value = pick(gen) % 12;
      if (letter == 'a') value = pick(gen) % 18;
      if (letter == 'p') value = 30 + pick(gen);
      if (letter == 'i') value = 1 + pick(gen);
      if (letter == 's') value = pick(gen) * v.sFactor;
      s.append("\x1b[");
      if (pick(gen) >= 5) s.append(std::to_string(value));
      if ((letter == 'f' || letter == 't' || letter == 'l') && pick(gen) < 50) {
        s.push_back(';');
        s.append(std::to_string(pick(gen) * 3));
      }
      s.push_back(letter);
    }
  }
  if (pick(gen) < 70) s.push_back(".?!"[pick(gen) % 3]);
  return s;
}

// Speaks `count` sentences made by `make` one after the other on one engine at 8000 Hz, each a
// text block of its own, with or without the normaliser. Every sentence goes through every stage
// and the frame converter and must end with its own text-done, every node freed; every eighth is
// also rendered to PCM, every fiftieth with the pipeline's invariants checked.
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

// The same over `count` generated sentences drawn from `v`.
inline void SpeakGeneratedCorpus(const LanguageModule& module, uint32_t seed, const CorpusVocabulary& v,
                                 bool normalise, int count = 1000) {
  std::mt19937 gen(seed);
  ExpectSentencesEndWithTextDone(module, count, [&gen, &v] { return MakeSentence(gen, v); }, normalise);
}

}  // namespace vlmr::test

// A text spoken end to end by one language module with the fake owner: the run, its PCM, its
// text-done messages and the free nodes left, for the languages' end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pipeline/engine_context.h"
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
    if (!engine.SetNormaliser(true)) {
      ADD_FAILURE() << "the module has no text front end";
      return s;
    }
    s.run = engine.Speak(text, 4000000, checkInvariants);
  } else {
    if (engine.Feed(text) != static_cast<int>(text.size())) {
      ADD_FAILURE() << "the input ring did not take the whole text";
      return s;
    }
    s.run = engine.RunToEnd(4000000, checkInvariants);
  }
  s.pcm = engine.owner().pcm;
  s.textDone = engine.owner().CountMessages(WM_TTS_TEXT_DONE);
  s.freeNodesAfter = engine.ctx().pool.freeCount;
  return s;
}

inline double Seconds(const Spoken& s, uint16_t sampleRate) { return s.pcm.size() / 2.0 / sampleRate; }

// Largest sample magnitude of 16-bit little-endian PCM.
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

// Speaks a text twice and checks the whole run: it ends, keeps the pipeline's invariants, sends
// one text-done, frees every node, lasts between `minSeconds` and `maxSeconds` in whole 10 ms
// frames, is audible and gives the same PCM both times.
inline void ExpectSpokenWell(const LanguageModule& module, const std::string& text, uint16_t rate, bool normalise,
                             double minSeconds, double maxSeconds) {
  const Spoken a = SpeakText(module, text, rate, true, normalise);
  ASSERT_TRUE(a.run.finished) << a.run.steps << " steps";
  ExpectWholeRun(a);
  EXPECT_GT(Seconds(a, rate), minSeconds);
  EXPECT_LT(Seconds(a, rate), maxSeconds);
  EXPECT_EQ(a.pcm.size() % (2 * (rate / 100)), 0u);
  EXPECT_GT(Peak(a.pcm), 2000);
  const Spoken b = SpeakText(module, text, rate, false, normalise);
  EXPECT_EQ(a.pcm, b.pcm) << "the PCM is not deterministic";
}

// Seconds of audio of a text spoken at 11025 Hz from the rate level `level` on (the `v` control
// sequence in front of it); a failure when the text does not end with one text-done.
inline double SecondsAtRateLevel(const LanguageModule& module, const std::string& text, int level,
                                 bool normalise = false) {
  const Spoken s = SpeakText(module, "\x1b[" + std::to_string(level) + "v" + text, 11025, false, normalise);
  EXPECT_TRUE(s.run.finished) << "rate level " << level;
  EXPECT_EQ(s.textDone, 1u) << "rate level " << level;
  return Seconds(s, 11025);
}

// The text is longer at rate level 0 than at 13 (by a fifth at least) and shorter at 25 (by a
// tenth at least).
inline void ExpectLengthFollowsRate(const LanguageModule& module, const std::string& text, bool normalise = false) {
  const double slow = SecondsAtRateLevel(module, text, 0, normalise);
  const double normal = SecondsAtRateLevel(module, text, 13, normalise);
  const double fast = SecondsAtRateLevel(module, text, 25, normalise);
  EXPECT_GT(slow, normal * 1.2);
  EXPECT_LT(fast, normal * 0.9);
}

}  // namespace vlmr::test

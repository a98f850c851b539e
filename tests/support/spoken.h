// One text spoken end to end on a fresh engine with the fake owner, and what came out: the run,
// the PCM, the text-done messages and the free nodes left. Shared by the languages' end-to-end
// tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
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

}  // namespace vlmr::test

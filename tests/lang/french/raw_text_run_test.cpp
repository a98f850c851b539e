// Runs of text read without the normaliser (raw text straight into the letter rules) that fill
// the node pool: every run must end, speak all of its text and give every node back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lang/french/alphabet.h"
#include "lang/french/french_module.h"
#include "lang/french/prosody.h"
#include "pipeline/engine_context.h"
#include "pipeline/node_pool.h"
#include "support/pipeline_runner.h"

namespace fr {
namespace {

using vlmr::test::RunResult;
using vlmr::test::TestEngine;

struct Sink final : PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text += static_cast<char>(b); }
};

struct Spoken {
  RunResult run;
  std::string phonemes;
  size_t textDone = 0;
  int32_t freeNodes = 0;
  uint64_t audioBytes = 0;
};

// Speaks `text` (Windows-1252) without the normaliser at `wpm` words a minute.
Spoken SpeakRaw(const std::string& text, int32_t wpm) {
  TestEngine engine(Module(), 11025);
  EXPECT_TRUE(engine.SetNormaliser(false));
  vlmr::SetLiveRate(engine.ctx(), wpm);
  Sink sink;
  SetPhonemeSink(engine.ctx(), &sink);
  engine.ctx().collectPhonemes = 1;
  Spoken s;
  s.run = engine.Speak(text, 400000, true);
  SetPhonemeSink(engine.ctx(), nullptr);
  s.phonemes = sink.text;
  s.textDone = engine.owner().CountMessages(vlmr::WM_TTS_TEXT_DONE);
  s.freeNodes = engine.ctx().pool.freeCount;
  s.audioBytes = engine.owner().audioBytes;
  return s;
}

// Long digit strings read digit group by digit group make long prosodic groups and keep many
// words waiting behind them; at a fast rate stage 3 takes the largest groups.
const std::string kTexts[] = {
    std::string(150, '4'),
    std::string(200, '7'),
    "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
    "1234567890123456789012345678901234567890",
    "Il y a " + std::string(120, '4') + " grains de sable sur la plage.",
    // The text of a fuzz find (its letters, backquotes and y-diaereses included).
    "````1444444A 444444444444444444YYY4444444444\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff" +
        std::string(32, '4'),
};

// A short sentence first keeps the pool from filling: stage 4 is under way (and frees nodes) by
// the time the long groups come. Its phonemes are the expected ones of the text behind it.
constexpr char kLead[] = "Oui. ";

TEST(FrenchRawText, RunsThatFillThePoolFinishAndSpeakEverything) {
  for (const std::string& text : kTexts) {
    for (int32_t wpm : {200, 274, 400}) {
      SCOPED_TRACE(text + " at " + std::to_string(wpm) + " wpm");
      const Spoken lead = SpeakRaw(kLead, wpm);
      const Spoken led = SpeakRaw(kLead + text, wpm);
      ASSERT_TRUE(led.run.finished);
      ASSERT_EQ(led.phonemes.compare(0, lead.phonemes.size(), lead.phonemes), 0);
      const std::string expected = led.phonemes.substr(lead.phonemes.size());
      ASSERT_FALSE(expected.empty());

      const Spoken alone = SpeakRaw(text, wpm);
      EXPECT_TRUE(alone.run.finished);
      EXPECT_EQ(alone.run.invariantFailure, nullptr);
      EXPECT_EQ(alone.textDone, 1u);
      EXPECT_EQ(alone.freeNodes, vlmr::NODE_POOL_SIZE);
      EXPECT_EQ(alone.phonemes, expected);
      // Every phoneme is heard: the text alone is as long as behind the lead, less the lead's
      // length (and the lead's pause), within a tenth.
      const uint64_t without = led.audioBytes - lead.audioBytes;
      EXPECT_GT(alone.audioBytes, without - without / 10);
      EXPECT_LT(alone.audioBytes, without + without / 10);
    }
  }
}

}  // namespace
}  // namespace fr

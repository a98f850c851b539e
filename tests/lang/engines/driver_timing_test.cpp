// The audio of a sequence of text blocks depends on the text alone, not on the driver that steps
// the pipeline: not on when the blocks reach the speech thread (a block taken late, or after the
// run has ended and a new one has begun, gives the same audio as one that was there at once), nor
// on how much audio the driver lets gather before it takes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines.h"
#include "tests/support/pipeline_runner.h"

namespace vlmr::test {
namespace {

std::string Esc(const std::string& parameters) { return "\x1b[" + parameters; }

// Three blocks of the engine's reading paragraph with the control sequences tagged text becomes:
// bookmarks, a pause, a rate, a pitch, a volume and a voice.
std::vector<std::string> TaggedBlocks(const Engine& e) {
  const std::string p = e.paragraph;
  std::vector<std::string> sentences;
  for (size_t at = 0; sentences.size() < 3;) {
    const size_t end = p.find(". ", at);
    sentences.push_back(p.substr(at, end + 1 - at));
    at = end + 2;
  }
  auto afterFirstWord = [](const std::string& s, const std::string& insert) {
    const size_t space = s.find(' ');
    return s.substr(0, space + 1) + insert + s.substr(space + 1);
  };
  return {
      afterFirstWord(sentences[0], Esc("1;0;0;0i") + Esc("30s")),
      Esc("200r") + afterFirstWord(sentences[1], Esc("2;0;0;0i") + Esc("120r")),
      Esc("75p") + Esc(std::to_string(e.femaleVoice) + "V") +
          afterFirstWord(sentences[2], Esc("3;0;0;0i") + Esc("3a")),
  };
}

struct Spoken {
  bool finished = false;
  std::vector<uint8_t> pcm;
};

Spoken Speak(const Engine& e, const std::vector<std::string>& blocks, const std::vector<int>& arrivals,
             uint32_t gather = 0) {
  TestEngine engine(e.module());
  engine.SetNormaliser(true);
  engine.GatherOutput(gather);
  Spoken s;
  s.finished = engine.SpeakBlocksArriving({blocks.begin(), blocks.end()}, arrivals, 4000000, false).finished;
  s.pcm = engine.owner().pcm;
  return s;
}

class DriverTiming : public ::testing::TestWithParam<std::string> {};

// Blocks taken while the previous one is still being spoken, or once it is done: the same PCM.
TEST_P(DriverTiming, LateBlocksGiveTheSameAudio) {
  const Engine& e = EngineFor(GetParam());
  const std::vector<std::string> blocks = TaggedBlocks(e);
  const Spoken atOnce = Speak(e, blocks, {});
  ASSERT_TRUE(atOnce.finished);
  ASSERT_FALSE(atOnce.pcm.empty());
  for (int late : {1, 7, 40, 300, 3000, 100000}) {
    SCOPED_TRACE(::testing::Message() << "blocks taken from step " << late << " and " << 2 * late);
    const Spoken s = Speak(e, blocks, {0, late, 2 * late});
    ASSERT_TRUE(s.finished);
    EXPECT_EQ(s.pcm.size(), atOnce.pcm.size());
    EXPECT_TRUE(s.pcm == atOnce.pcm);
  }
}

// The speech thread ends its run when its queue is empty, and a block that comes after that is
// spoken by a new run: the blocks spoken each in a run of its own give as much audio as in one.
TEST_P(DriverTiming, BlocksInRunsOfTheirOwnGiveTheSameLength) {
  const Engine& e = EngineFor(GetParam());
  const std::vector<std::string> blocks = TaggedBlocks(e);
  const Spoken together = Speak(e, blocks, {});
  ASSERT_TRUE(together.finished);
  size_t apart = 0;
  for (const std::string& b : blocks) {
    const Spoken s = Speak(e, {b}, {});
    ASSERT_TRUE(s.finished);
    apart += s.pcm.size();
  }
  EXPECT_EQ(apart, together.pcm.size());
}

// The speech thread takes the output once it holds PENDING_AUDIO_LIMIT bytes: a step then starts
// with audio in the buffer, and the bookmarks and text-dones met in the step hand it over. Every
// step renders what it would had the driver taken the output after each step.
TEST_P(DriverTiming, GatheredOutputGivesTheSameAudio) {
  const Engine& e = EngineFor(GetParam());
  const std::vector<std::string> blocks = TaggedBlocks(e);
  const Spoken eachStep = Speak(e, blocks, {});
  ASSERT_TRUE(eachStep.finished);
  for (uint32_t gather : {4000u, PENDING_AUDIO_LIMIT}) {
    SCOPED_TRACE(::testing::Message() << "output taken at " << gather << " bytes");
    const Spoken s = Speak(e, blocks, {}, gather);
    ASSERT_TRUE(s.finished);
    EXPECT_EQ(s.pcm.size(), eachStep.pcm.size());
    EXPECT_TRUE(s.pcm == eachStep.pcm);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, DriverTiming, ::testing::ValuesIn(EngineCodes()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vlmr::test

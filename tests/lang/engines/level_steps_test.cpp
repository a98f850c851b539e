// The level of running speech moves smoothly: between neighbouring 10 ms frames that both sound
// (louder than -35 dBFS) it seldom jumps by more than 12 dB. Hard steps, many of them, are heard
// as roughness; natural reading has a few, at stop releases.
#include <gtest/gtest.h>

#include "engines.h"
#include "support/level_steps.h"
#include "support/sound_measures.h"

namespace vlmr::test {
namespace {

class LevelSteps : public ::testing::TestWithParam<std::string> {};

TEST_P(LevelSteps, AReadParagraphHasFewHardSteps) {
  const Engine& e = EngineFor(GetParam());
  const std::vector<int16_t> s = SpeakInVoice(e.module(), e.paragraph, 0);
  ASSERT_GT(s.size(), 11025u * 30);  // the paragraph was read whole: half a minute and more
  EXPECT_LE(CountLevelSteps(s, 11025), 25);
}

INSTANTIATE_TEST_SUITE_P(Engines, LevelSteps, ::testing::ValuesIn(EngineCodes()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vlmr::test

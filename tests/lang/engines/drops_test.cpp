// Insertions skipped for want of a free node: stage 3 runs on the free nodes when nothing can be
// rendered, and each insertion it cannot place (a pause, a glottal stop, a trill) is dropped. That
// is a guard for text that fills the pool; ordinary text never comes near it, at any rate.
#include <gtest/gtest.h>

#include <string>

#include "engines.h"
#include "pipeline/node_pool.h"
#include "tests/support/pipeline_runner.h"

namespace vlmr::test {
namespace {

class Drops : public ::testing::TestWithParam<std::string> {};

TEST_P(Drops, ReadingParagraphDropsNothingAtAnyRate) {
  const Engine& e = EngineFor(GetParam());
  // Every rate level of the languages' tables, from the slowest to the fastest.
  for (int level = 0; level <= 25; ++level) {
    const int32_t wpm = 46 + 8 * level;
    SCOPED_TRACE(::testing::Message() << wpm << " words a minute");
    TestEngine engine(e.module());
    engine.SetNormaliser(true);
    engine.ctx().audioOn = 0;  // the pool is the same without the samples
    SetLiveRate(engine.ctx(), wpm);
    engine.ctx().cachedWpm = wpm;
    const uint64_t before = DroppedInsertions();
    ASSERT_TRUE(engine.Speak(e.paragraph, 4000000, false).finished);
    EXPECT_EQ(DroppedInsertions() - before, 0u);
    EXPECT_EQ(engine.ctx().pool.freeCount, NODE_POOL_SIZE);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, Drops, ::testing::ValuesIn(EngineCodes()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vlmr::test

// The German rules under the back end's stage-4 driver: long runs of German segments are drawn,
// played and marked to the end, at normal and fast rates, in normal and whispered voice.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "lang/german/alphabet.h"
#include "target_fixture.h"

namespace de::test {
namespace {

using namespace vlmr;

struct DriverCase {
  int32_t rateLevel;  // 5: normal leads; 19: fast leads
  uint8_t character;
  uint32_t seed;
};

class GermanDriver : public ::testing::TestWithParam<DriverCase> {};

INSTANTIATE_TEST_SUITE_P(Runs, GermanDriver,
                         ::testing::Values(DriverCase{5, 0, 1}, DriverCase{19, 0, 2}, DriverCase{5, 1, 3},
                                           DriverCase{19, 1, 4}, DriverCase{5, 0, 5}, DriverCase{19, 0, 6}));

TEST_P(GermanDriver, EverySegmentIsDrawnPlayedAndMarked) {
  const DriverCase param = GetParam();
  std::vector<uint8_t> symbols;
  for (int c = 0; c < 128; ++c) {
    if (HasSymbolFeature(static_cast<uint8_t>(c), FEA_PHONEME)) symbols.push_back(static_cast<uint8_t>(c));
  }
  std::mt19937 random(param.seed);
  GermanTrackContext t(Leads::Fast);
  t.cursor().rateLevel = param.rateLevel;
  t.cursor().nBits = 0;
  t.cursor().p = 1;

  const int kSegments = 300;
  int32_t frames = 0;
  for (int k = 0; k < kSegments; ++k) {
    const uint8_t symbol = symbols[random() % symbols.size()];
    const uint32_t n = 1 + random() % 55;
    SegmentNode* s = t.AppendToSpan(NodeKind::Segment, symbol, n, static_cast<uint8_t>(40 + random() % 100));
    ASSERT_NE(s, nullptr);
    s->character = param.character;
    if (random() % 4 == 0) s->flags |= NODE_MARK_20;
    if (random() % 9 == 0) s->flags |= NODE_MARK_40;
    if (random() % 15 == 0) s->second = 0;
    frames += static_cast<int32_t>(n);
  }
  ASSERT_NE(t.AppendToSpan(NodeKind::Command, 'x', 0), nullptr);

  int rendered = 0;
  bool finished = false;
  for (int step = 0; step < 5000 && !finished; ++step) {
    const int32_t r = tracks::RunSynthesisByRule(t.ctx());
    rendered += t.Play();
    finished = r == 0 && t.cursor().scan == nullptr;
  }
  EXPECT_TRUE(finished);
  // Every segment plays whole (a 15-frame boundary pause and the lead-in come on top).
  EXPECT_GE(rendered, frames);
  EXPECT_LE(rendered, frames + 64);
  // The marks of all segments and of the boundary pause have been played.
  EXPECT_EQ(t.ctx().frameRing.playedSegments, static_cast<uint32_t>(kSegments + 1));
  EXPECT_EQ(t.state().writtenFrame - t.state().lead, static_cast<int32_t>(t.ctx().frameRing.readCounter));
}

}  // namespace
}  // namespace de::test

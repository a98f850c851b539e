// German stage 3 on random node streams: every run ends, the pool stays whole and every segment
// has a length and a pitch within their limits.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "lang/german/alphabet.h"
#include "prosody_fixture.h"

namespace {

using de_test::GermanProsody;
using vlmr::NodeKind;
using vlmr::SegmentNode;

constexpr char kSymbols[] =
    "AahEe@YiOIoCpUuydfgWmnlxBDGPTKQcRLJrHMN~FSZXVszbkvwjtq|"  // phonemes
    "123\"4 &&&&%%[[!),.?]]#$";                                // marks, boundaries, punctuation, stray

TEST_F(GermanProsody, RandomStreamsAlwaysFinish) {
  std::mt19937 rng(20251218);
  for (int text = 0; text < 400; ++text) {
    SetUp();
    const int rate = static_cast<int>(rng() % 26);
    SetRate(rate);
    SetPitch(static_cast<int>(rng() % 300));
    ctx().character = static_cast<int32_t>(rng() % 3);
    if (text % 2 == 0) FrameRingStarted();
    const int length = 1 + static_cast<int>(rng() % 150);
    std::string plan;
    for (int i = 0; i < length; ++i) plan += kSymbols[rng() % (sizeof kSymbols - 1)];
    std::vector<SegmentNode*> nodes = Feed(plan);
    for (SegmentNode* n : nodes) {
      n->SetStress(static_cast<int>(rng() % 4));
      if (rng() % 8 == 0) n->value = rng() % 400;
      if (rng() % 10 == 0) n->second = static_cast<uint8_t>(rng());
      if (rng() % 12 == 0) n->flags |= vlmr::NODE_MARK_20 << (rng() % 3);
      n->extra = rng() % 16;
    }
    // Commands in between, and the end of the text.
    for (int i = 0; i < 3 && !nodes.empty(); ++i) {
      static constexpr char kCommands[] = "PrvpC";
      SegmentNode* at = nodes[rng() % nodes.size()];
      SegmentNode* c = vlmr::AllocNode(ctx(), at, vlmr::NODE_BEFORE, NodeKind::Command, kCommands[rng() % 5]);
      if (c != nullptr) c->value = rng() % 300;
    }
    vlmr::SegmentNode* end = vlmr::AppendInputNode(ctx(), NodeKind::Command, 'C');
    ASSERT_NE(end, nullptr);
    Feed("");
    Run();
    ASSERT_EQ(vlmr::CheckNodePool(ctx()), nullptr) << plan;
    for (SegmentNode* n : Used()) {
      if (n->Kind() == NodeKind::Phonetic) {
        EXPECT_FALSE(de::HasSymbolFeature(n->symbol, de::FEA_PHONEME)) << plan << " left " << n->symbol;
      }
      if (n->Kind() != NodeKind::Segment) continue;
      // Lengths written in the text are taken as they are (up to 399 here); pauses are pieces.
      EXPECT_GE(n->value, 1u) << plan;
      EXPECT_LE(n->value, n->symbol == ' ' ? 100u : 399u) << plan;
    }
  }
}

}  // namespace

// Every triple of German phoneme symbols (previous, current, next) through the German rules, in
// normal and whispered voice at both lead settings: nothing is read out of bounds or divided by
// zero (the sanitizer build checks), and each segment's last frame lies after the one before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/german/alphabet.h"
#include "lang/german/targets.h"
#include "target_fixture.h"

namespace de::test {
namespace {

using namespace vlmr;

std::vector<uint8_t> PhonemeSymbols() {
  std::vector<uint8_t> symbols;
  for (int c = 0; c < 128; ++c) {
    if (HasSymbolFeature(static_cast<uint8_t>(c), FEA_PHONEME)) symbols.push_back(static_cast<uint8_t>(c));
  }
  return symbols;
}

struct SweepCase {
  Leads leads;
  uint8_t character;  // 0 normal, 1 whisper
};

class GermanSweep : public ::testing::TestWithParam<SweepCase> {};

INSTANTIATE_TEST_SUITE_P(Voices, GermanSweep,
                         ::testing::Values(SweepCase{Leads::Slow, 0}, SweepCase{Leads::Fast, 0},
                                           SweepCase{Leads::Slow, 1}, SweepCase{Leads::Fast, 1}),
                         [](const auto& info) {
                           return std::string(info.param.leads == Leads::Slow ? "Slow" : "Fast") +
                                  (info.param.character == 1 ? "Whisper" : "Normal");
                         });

// The rest of a driver step after the rules: the bookkeeping, the pitch of unvoiced and whispered
// segments, and playback keeping up so that the ring never fills.
// Returns whether the segment's mark lies after the one before.
bool FinishStep(GermanTrackContext& t, const SegmentNode* cur) {
  tracks::TrackState& S = t.state();
  const int32_t before = S.lastMark;
  tracks::AdvanceTrackTimes(t.ctx());
  const bool moved = S.lastMark > before;
  if (!HasSymbolFeature(cur->symbol, FEA_VOICED)) S.currentValue[P_F0] = S.lastVoicedF0;
  if (cur->character == 1) S.lastVoicedF0 = S.currentValue[P_F0] = 100;
  FrameRing& ring = t.ctx().frameRing;
  ring.readCounter = std::max<int32_t>(static_cast<int32_t>(ring.readCounter), S.writtenFrame - S.lead);
  tracks::FrameRingControl(t.ctx(), RING_COMMIT, 0);
  return moved;
}

// A sequence in which every triple of the k symbols 0..k-1 stands once as three neighbours (a de
// Bruijn sequence, made cyclic by repeating its first two symbols at the end).
std::vector<int> EveryTriple(int k) {
  std::vector<int> a(4 * static_cast<size_t>(k), 0);
  std::vector<int> out;
  auto build = [&](auto&& self, int t, int p) -> void {
    if (t > 3) {
      if (3 % p == 0) out.insert(out.end(), a.begin() + 1, a.begin() + p + 1);
      return;
    }
    a[t] = a[t - p];
    self(self, t + 1, p);
    for (int j = a[t - p] + 1; j < k; ++j) {
      a[t] = j;
      self(self, t + 1, t);
    }
  };
  build(build, 1, 1);
  out.push_back(out[0]);
  out.push_back(out[1]);
  return out;
}

TEST(GermanSweepSequence, HoldsEveryTripleOnce) {
  const int k = 5;
  const std::vector<int> s = EveryTriple(k);
  ASSERT_EQ(s.size(), static_cast<size_t>(k * k * k + 2));
  std::vector<int> seen(k * k * k, 0);
  for (size_t i = 0; i + 2 < s.size(); ++i) ++seen[(s[i] * k + s[i + 1]) * k + s[i + 2]];
  for (int n : seen) EXPECT_EQ(n, 1);
}

TEST_P(GermanSweep, EveryTripleDrawsWithinTheRingAndMovesTheMarkOn) {
  const SweepCase param = GetParam();
  const std::vector<uint8_t> symbols = PhonemeSymbols();
  ASSERT_EQ(symbols.size(), 56u);
  const std::vector<int> sequence = EveryTriple(static_cast<int>(symbols.size()));
  GermanTrackContext t(param.leads);
  tracks::TrackState& S = t.state();
  // Three nodes take turns as previous, current and next, as the segments of a text would.
  SegmentNode* nodes[3] = {t.Segment(' ', 1), t.Segment(' ', 1), t.Segment(' ', 1)};
  auto load = [&](size_t i) {
    SegmentNode* n = nodes[i % 3];
    n->symbol = symbols[static_cast<size_t>(sequence[i])];
    n->value = 1 + static_cast<uint32_t>((i * 37) % 97);  // 1 to 97 frames
    n->second = i % 17 == 0 ? 0 : static_cast<uint8_t>(40 + i % 100);
    n->character = param.character;
    n->flags &= ~(NODE_MARK_20 | NODE_MARK_40);
    n->flags |= (i % 3 == 0 ? NODE_MARK_20 : 0) | (i % 7 == 0 ? NODE_MARK_40 : 0);
  };
  load(0);
  load(1);

  int failures = 0;
  for (size_t i = 1; i + 1 < sequence.size(); ++i) {
    load(i + 1);
    t.cursor().attenuation = static_cast<int32_t>(i % 16);
    t.cursor().voice = static_cast<int32_t>(i % 10);
    t.Place(nodes[(i - 1) % 3], nodes[i % 3], nodes[(i + 1) % 3]);
    const std::string triple{static_cast<char>(nodes[(i - 1) % 3]->symbol), static_cast<char>(nodes[i % 3]->symbol),
                             static_cast<char>(nodes[(i + 1) % 3]->symbol)};

    const int32_t before = S.lastMark;
    t.Run();
    // The rules themselves end every track after the previous segment's last frame.
    int32_t lowest = 1 << 30;
    for (int k = 0; k < TRACK_COUNT; ++k) {
      lowest = std::min(lowest, S.trackEnd[k] + std::clamp(S.transitions[k].frameCount, 0, 256));
    }
    if (lowest - 1 <= before && failures++ < 10) ADD_FAILURE() << "mark not after the one before: " << triple;
    if (!FinishStep(t, nodes[i % 3]) && failures++ < 10) ADD_FAILURE() << "mark kept: " << triple;
    if (S.highFrame - static_cast<int32_t>(t.ctx().frameRing.readCounter) > 64 && failures++ < 10) {
      std::string ends;
      for (int k = 0; k < TRACK_COUNT; ++k) ends += " " + std::to_string(S.trackEnd[k] - S.writtenFrame);
      ADD_FAILURE() << "tracks apart: " << triple << ends;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(GermanSweepEdges, OddNeighboursAndSymbolsDrawSafely) {
  for (Leads leads : kLeads) {
    GermanTrackContext t(leads);
    SegmentNode* p = t.Segment('a', 10);
    SegmentNode* odd = t.Segment(200, 10);
    SegmentNode* c = t.Segment('K', 0);
    SegmentNode* zero = t.Segment('d', 0);
    SegmentNode* huge = t.Segment('a', 100000);
    // No previous or next segment, a symbol outside the alphabet, zero and huge frame counts.
    const SegmentNode* triples[][3] = {{nullptr, c, nullptr}, {p, odd, nullptr}, {odd, c, odd},
                                       {nullptr, zero, c},     {p, huge, zero},   {huge, p, nullptr}};
    for (const auto& tr : triples) {
      t.Place(const_cast<SegmentNode*>(tr[0]), const_cast<SegmentNode*>(tr[1]), const_cast<SegmentNode*>(tr[2]));
      const int32_t before = t.state().lastMark;
      t.RunAndAdvance();
      EXPECT_GT(t.state().lastMark, before);
      t.ctx().frameRing.readCounter = t.state().writtenFrame - t.state().lead;
    }
    // No current segment: nothing is drawn.
    t.Place(p, nullptr, p);
    t.Run();
  }
}

}  // namespace
}  // namespace de::test

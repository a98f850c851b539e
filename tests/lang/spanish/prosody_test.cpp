// The Spanish prosody stage, on real text through stages 1 and 2 and on hand-built Phonetic
// nodes: pauses, durations, allophones, pitch, the phoneme collection, explicit prosody and the
// minor breaks of slow speech.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lang/spanish/prosody.h"
#include "lang/spanish/prosody_tables.h"
#include "pipeline/node_pool.h"
#include "prosody_fixture.h"

namespace es_test {
namespace {

using vlmr::NodeKind;

// ---------------------------------------------------------------------------------------------
// Pauses at punctuation.

struct PauseCase {
  int rate;
  const char* nodes;
  uint8_t mark;
  std::vector<uint32_t> pauses;
};

TEST(SpanishProsodyPauses, ByRateLevel) {
  const PauseCase cases[] = {
      // 17 x (100 / 4) / 100 = 4, four times: one piece.
      {16, "&KA*SA,&KA*SA.", ',', {16}},
      // 17 x (1350 / 4) / 100 = 57: 228 frames in pieces of at most 50.
      {0, "&KA*SA,&KA*SA.", ',', {46, 46, 46, 45, 45}},
      // 35 x 25 / 100 = 8: 32 frames, a third first.
      {16, "&KA*SA.", '.', {10, 22}},
      {16, "&KA*SA?", '?', {10, 22}},
      // 35 x 337 / 100 = 117: 468 frames, held to 300; the first piece a third.
      {0, "&KA*SA.", '.', {100, 50, 50, 50, 50}},
      {19, "&KA*SA,&KA*SA.", ',', {5, 5}},
      {19, "&KA*SA.", '.', {5, 5}},
      {25, "&KA*SA.", '.', {5, 5}},
      // A `)` adds nothing above rate level 5; at level 5: 7 x (467 / 4) / 100 = 8, 32 frames.
      {6, "&KA*SA)&KA*SA.", ')', {}},
      {5, "&KA*SA)&KA*SA.", ')', {32}},
      // Other punctuation: 7 x 25 / 100 = 1, 4 frames.
      {16, "&KA*SA!&KA*SA.", '!', {4}},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(std::string(c.nodes) + " at rate level " + std::to_string(c.rate));
    Stage3Run run;
    run.SetRate(c.rate);
    run.Nodes(c.nodes);
    EXPECT_EQ(run.PausesBefore(c.mark), c.pauses);
    for (const OutNode& n : run.Segments()) {
      if (n.IsPause()) {
        EXPECT_EQ(n.second, 2);
      }
    }
    EXPECT_TRUE(run.StagesEmpty());
    EXPECT_EQ(vlmr::CheckNodePool(run.ctx()), nullptr);
  }
}

// Real text gives the same pauses.
TEST(SpanishProsodyPauses, FromText) {
  Stage3Run run;
  run.SetRate(16);
  run.Text("casa, casa.");
  EXPECT_EQ(run.PausesBefore(','), (std::vector<uint32_t>{16}));
  EXPECT_EQ(run.PausesBefore('.'), (std::vector<uint32_t>{10, 22}));
}

// ---------------------------------------------------------------------------------------------
// The phoneme collection of a `Phoneme` run.

TEST(SpanishProsodyCollection, CasaGivesItsSymbolsWithTheStressDigit) {
  StringSink sink;
  Stage3Run run;
  es::SetPhonemeSink(run.ctx(), &sink);
  es::ResetProsodyStage(run.ctx());  // the sink stays
  run.ctx().collectPhonemes = 1;
  run.Text("casa.");
  EXPECT_EQ(sink.text, "&KA1SA.");
  EXPECT_EQ(run.PhonemeSymbols(), "K A S A");
}

TEST(SpanishProsodyCollection, NothingWithoutTheRunFlag) {
  StringSink sink;
  Stage3Run run;
  es::SetPhonemeSink(run.ctx(), &sink);
  run.Text("casa.");
  EXPECT_EQ(sink.text, "");
}

}  // namespace
}  // namespace es_test

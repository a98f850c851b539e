// The Italian prosody stage on hand-built Phonetic nodes (voice 0, rate level 13 unless said).
#include <gtest/gtest.h>

#include "lang/italian/prosody.h"
#include "prosody_fixture.h"

namespace it_test {
namespace {

using vlmr::NodeKind;
using vlmr::SegmentNode;

class ItalianProsody : public ItalianStage3 {
 protected:
  void SetUp() override {
    ItalianStage3::SetUp();
    nodes_.clear();
    it::ResetProsodyStage(ctx());
    cursor3().pitchHz = 100;
    tracks::StateOf(ctx()).writtenFrame = 1000;  // no early stop at the start of speech
  }
  void Run() {
    for (int i = 0; i < 5000 && it::RunProsodyStage(ctx()); ++i) {
    }
    EXPECT_EQ(vlmr::CheckNodePool(ctx()), nullptr);
  }
  SegmentNode* Command(char letter, uint32_t argument) {
    SegmentNode* n = vlmr::AppendInputNode(ctx(), NodeKind::Command, static_cast<uint8_t>(letter));
    n->value = argument;
    nodes_.push_back(n);
    return n;
  }
  std::vector<SegmentNode*> Used() {
    std::vector<SegmentNode*> out;
    for (SegmentNode* n = ctx().pool.usedStart->next; n && n->Kind() != NodeKind::Sentinel; n = n->next)
      out.push_back(n);
    return out;
  }
  std::string AllSymbols() {
    std::string s;
    for (SegmentNode* n : Used()) s.push_back(static_cast<char>(n->symbol));
    return s;
  }
  // Frame counts of the pause segments right in front of `node`.
  std::vector<uint32_t> PausesBefore(SegmentNode* node) {
    std::vector<uint32_t> out;
    for (SegmentNode* n = node->prev; n && n->Kind() == NodeKind::Segment && n->symbol == ' '; n = n->prev)
      out.insert(out.begin(), n->value);
    return out;
  }
  // Words of `count` boundaries of class `cls`, each `word`, then the end.
  void Words(int count, const std::string& word, uint8_t cls, const std::string& end) {
    for (int i = 0; i < count; ++i) {
      const size_t at = nodes_.size();
      Feed(word);
      nodes_[at]->second = cls;
    }
    Feed(end);
  }
};

TEST_F(ItalianProsody, PausesAtPunctuationByRate) {
  struct {
    int rate;
    const char* text;
    std::vector<uint32_t> pauses;
  } const cases[] = {
      {20, "&KA'ZA.", {5, 5}},
      {25, "&KA'ZA,&KA'ZA.", {5, 5}},
      {0, "&KA'ZA.", {50, 50, 50, 50, 50, 1, 3}},
      {13, "&KA'ZA,&KA'ZA.", {32}},
      {13, "&KA'ZA.", {50, 5, 11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(c.rate);
    SetUp();
    SetRate(c.rate);
    Feed(c.text);
    SegmentNode* punct = nodes_[5];
    Run();
    EXPECT_EQ(PausesBefore(punct), c.pauses);
  }
}

TEST_F(ItalianProsody, CommaCutModeEndsGroupsAtCommas) {
  Feed("&KA'ZA,&KA'ZA.");
  EXPECT_EQ(it::ScanPhrase(ctx()), it::GROUP_SENTENCE_END);
  SetUp();
  Command('P', 0);
  Feed("&KA'ZA^&KA'ZA.");
  EXPECT_EQ(it::ScanPhrase(ctx()), it::GROUP_COMMA);
  EXPECT_EQ(cursor3().firstMasked->symbol, '^');
}

// Outside comma-cut mode a comma inside the group does not end the run: one run turns the whole
// sentence into Segments.
TEST_F(ItalianProsody, CommaInsideAGroupDoesNotStopTheRun) {
  Feed("&KA'ZA,&KA'ZA.");
  it::RunProsodyStage(ctx());
  for (size_t i : {1u, 2u, 3u, 4u, 7u, 8u, 9u, 10u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(nodes_[i]->Kind(), NodeKind::Segment);
  }
  EXPECT_NE(cursor3().boundary, nodes_[5]);
}

TEST_F(ItalianProsody, LongGroupIsCutBeforeTheLastBoundary) {
  for (int i = 0; i < 150; ++i) Feed("&A");
  EXPECT_EQ(it::ScanPhrase(ctx()), it::GROUP_SIZE_LIMIT);
  // The 270th node is an A; the & before it starts the next group.
  EXPECT_EQ(cursor3().firstMasked, nodes_[267]);
  Run();
  EXPECT_EQ(state().groupEnd != it::GROUP_IN_PROGRESS, true);
}

TEST_F(ItalianProsody, CommaBreaksInLongWordGroups) {
  // Seven words: no comma.
  Words(7, "&AT", 20, ".");
  it::ScanPhrase(ctx());
  it::BreakLongPhrases(ctx());
  EXPECT_EQ(AllSymbols(), "&AT&AT&AT&AT&AT&AT&AT.");
  // Twelve: before the third and the ninth boundary, a release after the T before each, the
  // vowel after each marked.
  SetUp();
  Words(12, "&AT", 20, ".");
  it::ScanPhrase(ctx());
  it::BreakLongPhrases(ctx());
  EXPECT_EQ(AllSymbols(), "&AT&ATp,&AT&AT&AT&AT&AT&ATp,&AT&AT&AT&AT.");
  EXPECT_NE(nodes_[7]->flags & vlmr::NODE_MARK_40, 0u);
  EXPECT_EQ(nodes_[4]->flags & vlmr::NODE_MARK_40, 0u);
  // No release after an affricate onset.
  SetUp();
  Words(12, "&AC", 20, ".");
  it::ScanPhrase(ctx());
  it::BreakLongPhrases(ctx());
  EXPECT_EQ(AllSymbols(), "&AC&AC,&AC&AC&AC&AC&AC&AC,&AC&AC&AC&AC.");
}

TEST_F(ItalianProsody, SlowRateMarksFollowTheMask) {
  SetRate(5);
  for (int i = 0; i < 6; ++i) Feed("&A%A");
  Feed(".");
  const uint32_t first = it::NextRateCount() + 1;
  it::ScanPhrase(ctx());
  it::BreakLongPhrases(ctx());
  std::string expected;
  for (uint32_t i = 0; i < 6; ++i) {
    expected += "&A";
    if ((it::SlowRateMasks[5] >> ((first + i) % 16)) & 1) expected += ")";
    expected += "%A";
  }
  expected += ".";
  EXPECT_EQ(AllSymbols(), expected);
}

// Rate commands of every level (and beyond the highest, 25) in a slow passage: every sound still
// becomes a segment of 1-255 frames with an F0 byte of 25-250 (or 0), whatever rate is in force.
TEST_F(ItalianProsody, RateCommandsAtSlowRatesStayInRange) {
  const std::vector<uint32_t> levels = {0u, 3u, 8u, 9u, 25u, 46u, 200u, 255u};
  SetRate(3);
  for (uint32_t arg : levels) {
    Command('r', arg);
    Feed("&A%A&A%A");
  }
  Feed(".");
  it::ScanPhrase(ctx());
  it::BreakLongPhrases(ctx());
  Run();
  int vowels = 0;
  for (SegmentNode* n : Used()) {
    if (n->Kind() != NodeKind::Segment) continue;
    SCOPED_TRACE(static_cast<char>(n->symbol));
    EXPECT_GE(n->value, 1u);
    EXPECT_LE(n->value, 255u);
    if (n->second != 0) {
      EXPECT_GE(n->second, 25);
      EXPECT_LE(n->second, 250);
    }
    vowels += n->symbol == 'A';
  }
  // Every A of the passage was timed: none was left behind by a command.
  EXPECT_EQ(vowels, static_cast<int>(4 * levels.size()));
}

// Every segment of a long text lasts 1-255 frames with an F0 byte of 25-250, or 0.
TEST_F(ItalianProsody, LongTextStaysInRange) {
  const std::string sentence =
      "&KA'ZA&e'&BE'LLA,&%IL&PA'rRKO&e'&GrRA'NDE.&DO'VE&SO'NO&I&BAMBI'NI?&"
      "PA'rRTO&DOMA'NI&MATTI'NA&PErR&rRO'MA!&";
  for (int rate : {0, 13, 25}) {
    SCOPED_TRACE(rate);
    SetUp();
    SetRate(rate);
    Feed(sentence);
    Run();
    int segments = 0;
    for (SegmentNode* n : Used()) {
      if (n->Kind() != NodeKind::Segment) continue;
      ++segments;
      EXPECT_GE(n->value, 1u) << n->symbol;
      EXPECT_LE(n->value, 255u) << n->symbol;
      if (n->second != 0) {
        EXPECT_GE(n->second, 25) << n->symbol;
        EXPECT_LE(n->second, 250) << n->symbol;
      }
    }
    EXPECT_GT(segments, 60);
  }
}

// Any symbols, stress levels, word classes and rate levels pass through without a fault and
// give segments within their limits.
TEST_F(ItalianProsody, RandomNodesStayInRange) {
  const std::string symbols = " 34@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz|~%&$=[,.?!:^}{)]";
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    SetUp();
    SetRate(static_cast<int>(next() % 26));
    SetVoice(static_cast<int>(next() % 10));
    for (int i = 0; i < 200; ++i) {
      if (next() % 40 == 0) {
        Command(next() % 2 ? 'r' : 'v', next() % 256);
        continue;
      }
      const size_t at = nodes_.size();
      Feed(std::string(1, symbols[next() % symbols.size()]));
      nodes_[at]->SetStress(static_cast<int>(next() % 4));
      if (next() % 2) nodes_[at]->flags |= vlmr::NODE_MARK_20;
      nodes_[at]->second = static_cast<uint8_t>(next() % 256);
      if (nodes_[at]->symbol == ' ') nodes_[at]->value = next() % 1000;
    }
    Feed(".");
    Run();
    int segments = 0;
    for (SegmentNode* n : Used()) {
      if (n->Kind() != NodeKind::Segment) continue;
      ++segments;
      EXPECT_GE(n->value, 1u) << n->symbol;
      EXPECT_LE(n->value, 255u) << n->symbol;
      if (n->symbol != ' ') {
        EXPECT_LE(n->value, it::kMaxSegmentFrames) << n->symbol;
      }
    }
    EXPECT_GT(segments, 100);
  }
}

struct StringSink final : it::PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text.push_back(static_cast<char>(b)); }
};

TEST_F(ItalianProsody, CollectsPhonemesWithStressDigits) {
  StringSink sink;
  it::SetPhonemeSink(ctx(), &sink);
  it::ResetProsodyStage(ctx());  // the sink stays
  ctx().collectPhonemes = 1;
  Feed("&KA'ZA&E`LLA\".");
  Run();
  EXPECT_EQ(sink.text, "&KA1ZA&E2LLA1.");
}

TEST_F(ItalianProsody, CutGroupsCollectEachPhonemeOnce) {
  StringSink sink;
  it::SetPhonemeSink(ctx(), &sink);
  ctx().collectPhonemes = 1;
  std::string expected;
  for (int i = 0; i < 150; ++i) {
    Feed("&A");
    expected += "&A";
  }
  Feed(".");
  expected += ".";
  Run();
  EXPECT_EQ(sink.text, expected);
}

}  // namespace
}  // namespace it_test

// Stage 3 of the French engine, fed hand-built Phonetic nodes.
#include "lang/french/prosody.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/french/stage4.h"
#include "pipeline/engine_context.h"
#include "pipeline/language_module.h"

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

const vlmr::LanguageModule kModule{};

struct StringSink final : fr::PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text.push_back(static_cast<char>(b)); }
};

class ProsodyStage : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<EngineContext>(kModule);
    ctx_->pitchHz = 85;
    ctx_->rateLevel = 14;
    vlmr::ResetNodePool(*ctx_);
    fr::ResetFrameRings(*ctx_);
    fr::ResetProsodyStage(*ctx_);
  }

  EngineContext& ctx() { return *ctx_; }
  vlmr::StageCursor& cursor3() { return ctx_->Cursor(vlmr::STAGE_3); }
  void SetRate(int r) { cursor3().rateLevel = r; }
  void SetPitch(int hz) { cursor3().pitchHz = hz; }
  // Lets the stage run without its early stop at the start of speech.
  void FrameRingStarted() { fr::Stage4Of(*ctx_).CommittedTotal = 1000; }

  // Appends one Phonetic node per symbol; word boundaries get `wordClass`.
  std::vector<SegmentNode*> Feed(const std::string& symbols, uint8_t wordClass = 16) {
    std::vector<SegmentNode*> nodes;
    vlmr::StageCursor& c1 = ctx_->Cursor(vlmr::STAGE_1);
    for (char ch : symbols) {
      SegmentNode* n = vlmr::AppendInputNode(*ctx_, NodeKind::Phonetic, static_cast<uint8_t>(ch));
      if (ch == '%' || ch == '&') n->second = wordClass;
      nodes.push_back(n);
    }
    // Hand the new nodes straight to stage 3.
    vlmr::StageCursor& c3 = cursor3();
    c3.last = c1.last;
    if (!c3.firstMasked) c3.firstMasked = c1.first;
    if (!c3.scan) c3.scan = c1.first;
    if (!c3.boundary) c3.boundary = c1.first;
    if (!c3.first) c3.first = c1.first;
    c1.first = c1.boundary = c1.scan = c1.firstMasked = c1.last = nullptr;
    return nodes;
  }

  // Runs stage 3 until it hands nothing more on.
  void Run() {
    for (int i = 0; i < 5000 && fr::RunProsodyStage(*ctx_); ++i) {
    }
  }

  // Every node of the used list, in order.
  std::vector<SegmentNode*> Used() {
    std::vector<SegmentNode*> out;
    for (SegmentNode* n = ctx_->pool.usedStart->next; n && n->Kind() != NodeKind::Sentinel; n = n->next)
      out.push_back(n);
    return out;
  }
  std::string SegmentSymbols() {
    std::string s;
    for (SegmentNode* n : Used())
      if (n->Kind() == NodeKind::Segment) s.push_back(static_cast<char>(n->symbol));
    return s;
  }
  // Frame counts of the pause segments right in front of `node`.
  std::vector<uint32_t> PausesBefore(SegmentNode* node) {
    std::vector<uint32_t> v;
    for (SegmentNode* n = node->prev; n && n->Kind() == NodeKind::Segment && n->symbol == ' '; n = n->prev)
      v.insert(v.begin(), n->value);
    return v;
  }

  std::unique_ptr<EngineContext> ctx_;
};

// ---------------------------------------------------------------------------------------------
// Punctuation pauses.

struct PauseCase {
  char punct;
  int rate;
  std::vector<uint32_t> frames;
};

class PunctuationPause : public ProsodyStage, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PunctuationPause, PiecesInFrontOfThePunctuation) {
  const PauseCase& c = GetParam();
  SetRate(c.rate);
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed(std::string("&BA") + c.punct + "&BA.");
  Run();
  EXPECT_EQ(PausesBefore(nodes[3]), c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, PunctuationPause,
    ::testing::Values(PauseCase{'.', 14, {12, 12, 12}}, PauseCase{'?', 14, {12, 12, 12}},
                      PauseCase{',', 14, {22}}, PauseCase{'!', 14, {12}}, PauseCase{']', 14, {12}},
                      PauseCase{')', 14, {}},         // no pause from rate index 6 on
                      PauseCase{')', 5, {46}},        // 467 x 10 / 100
                      PauseCase{'.', 19, {5, 5}}, PauseCase{',', 19, {5, 5}}, PauseCase{'!', 25, {5, 5}},
                      PauseCase{')', 19, {}},
                      // 1350 x 30 / 100 = 405 frames: pieces stage 4 can always place.
                      PauseCase{'.', 0, {128, 128, 128, 21}}, PauseCase{',', 0, {128, 115}}));

TEST_F(ProsodyStage, SentenceEndPausePitch) {
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed("&BA.&BA?&BA&.");
  Run();
  // After a phoneme the first piece carries the sentence end (80 for '.', under the last vowel's
  // base pitch, so that a statement ends falling; 115 for '?'), the others stay at 129.
  auto f0s = [&](SegmentNode* punct) {
    std::vector<int> v;
    for (SegmentNode* n = punct->prev; n->Kind() == NodeKind::Segment && n->symbol == ' '; n = n->prev)
      v.insert(v.begin(), n->second);
    return v;
  };
  EXPECT_EQ(f0s(nodes[3]), (std::vector<int>{85 * 80 / 85 / 2, 85 * 129 / 85 / 2, 85 * 129 / 85 / 2}));
  EXPECT_EQ(f0s(nodes[7]), (std::vector<int>{85 * 115 / 85 / 2, 64, 64}));
  // No phoneme right before the '.': every piece at 129.
  EXPECT_EQ(f0s(nodes[12]), (std::vector<int>{64, 64, 64}));
}

TEST_F(ProsodyStage, LongExplicitPauseIsSplit) {
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed("&BA &BA &BA.");
  nodes[3]->value = 600;  // held to 255
  nodes[7]->value = 200;
  Run();
  EXPECT_EQ(PausesBefore(nodes[4]), (std::vector<uint32_t>{128, 127}));
  EXPECT_EQ(PausesBefore(nodes[8]), (std::vector<uint32_t>{128, 72}));
}

// ---------------------------------------------------------------------------------------------
// Releases and pitch.

TEST_F(ProsodyStage, ReleasesBeforeBreakPunctuation) {
  FrameRingStarted();
  Feed("&AK.&AT,&AP!&AB.&AD.&AG.");
  Run();
  EXPECT_EQ(SegmentSymbols(), "AKxw   ATxw APxw ABw   ADw   AGw   ");
}

TEST_F(ProsodyStage, F0Limits) {
  struct Case {
    int character;
    int pitch;
    int expected;  // second byte of every phoneme segment
  } cases[] = {// The ceiling lies 3.2 times over a voice's base pitch (240 Hz up to 75 Hz): a monotone
               // voice keeps its own pitch, up to what the byte holds.
               {2, 300, 150}, {2, 600, 255}, {2, 30, 25}, {2, 100, 50}, {1, 85, 0}, {1, 300, 0}};
  for (const Case& c : cases) {
    SetUp();
    FrameRingStarted();
    ctx().character = c.character;
    SetPitch(c.pitch);
    Feed("&BOCUR&MAdAM.");
    Run();
    int phonemes = 0;
    for (SegmentNode* n : Used()) {
      if (n->Kind() != NodeKind::Segment || n->symbol == ' ') continue;
      ++phonemes;
      EXPECT_EQ(n->second, c.expected) << "character " << c.character << " pitch " << c.pitch;
      EXPECT_EQ(n->character, c.character);
    }
    EXPECT_EQ(phonemes, 12);  // ten phonemes, the release x after C and w after the final M
  }
}

class Contour : public ProsodyStage {
 protected:
  // F0 byte of the sentence's last vowel.
  int LastVowelF0(const std::string& text, uint8_t wordClass) {
    SetUp();
    FrameRingStarted();
    std::vector<SegmentNode*> nodes = Feed(text, wordClass);
    Run();
    return nodes[text.size() - 2]->second;
  }
};

TEST_F(Contour, QuestionRisesUnlessItsFirstWordHasClassNine) {
  EXPECT_GT(LastVowelF0("&BOCUR&MAdAM?", 16), LastVowelF0("&BOCUR&MAdAM.", 16));
  EXPECT_EQ(LastVowelF0("&BOCUR&MAdAM?", 9), LastVowelF0("&BOCUR&MAdAM.", 9));
}

// ---------------------------------------------------------------------------------------------
// Comma insertion.

class CommaInsertion : public ProsodyStage {
 protected:
  // A word group of `words` words "&PA" ended by '.'; with class 16 a comma may go before any
  // boundary. Returns the boundary nodes.
  std::vector<SegmentNode*> FeedGroup(int words, uint8_t wordClass = 16) {
    std::string text;
    for (int i = 0; i < words; ++i) text += "&PA";
    text += ".";
    std::vector<SegmentNode*> nodes = Feed(text, wordClass);
    std::vector<SegmentNode*> boundaries;
    for (SegmentNode* n : nodes)
      if (n->symbol == '&') boundaries.push_back(n);
    return boundaries;
  }
  // 1-based word indices before which a comma was inserted.
  std::vector<int> CommaPositions(const std::vector<SegmentNode*>& boundaries) {
    std::vector<int> v;
    for (size_t k = 0; k < boundaries.size(); ++k) {
      SegmentNode* prev = boundaries[k]->prev;
      while (prev && prev->Kind() == NodeKind::Segment && prev->symbol == ' ') prev = prev->prev;
      if (prev && prev->symbol == ',') {
        v.push_back(static_cast<int>(k) + 1);
        EXPECT_TRUE(boundaries[k]->flags & fr::kCommaInserted);
      }
    }
    return v;
  }
};

TEST_F(CommaInsertion, ThirteenWordsGetNone) {
  FrameRingStarted();
  auto b = FeedGroup(13);
  Run();
  EXPECT_TRUE(CommaPositions(b).empty());
}

TEST_F(CommaInsertion, FourteenWordsGetOneNearTheMiddle) {
  FrameRingStarted();
  auto b = FeedGroup(14);
  Run();
  std::vector<int> pos = CommaPositions(b);
  ASSERT_EQ(pos.size(), 1u);
  // Centre (14 + 1) / 2 = 7, searched within 14 / 8 + 1 = 2 words of it.
  EXPECT_GE(pos[0], 5);
  EXPECT_LE(pos[0], 9);
}

TEST_F(CommaInsertion, LongGroupsGetTwoAtLeastFiveApart) {
  for (int words : {25, 37, 49}) {
    SetUp();
    FrameRingStarted();
    auto b = FeedGroup(words);
    Run();
    std::vector<int> pos = CommaPositions(b);
    ASSERT_EQ(pos.size(), 2u) << words;
    EXPECT_GE(pos[1] - pos[0], 5) << words;
  }
}

TEST_F(CommaInsertion, NoCommaBeforeAProtectedBoundary) {
  FrameRingStarted();
  auto b = FeedGroup(14);
  for (SegmentNode* n : b) n->flags |= fr::kNoCommaHere;
  Run();
  EXPECT_TRUE(CommaPositions(b).empty());

  SetUp();
  FrameRingStarted();
  b = FeedGroup(14);
  b[4]->flags |= fr::kNoCommaHere;  // word 5, the first candidate
  Run();
  std::vector<int> pos = CommaPositions(b);
  ASSERT_EQ(pos.size(), 1u);
  EXPECT_NE(pos[0], 5);
}

TEST_F(CommaInsertion, WordClassesOutsideTheRulesGetNone) {
  FrameRingStarted();
  auto b = FeedGroup(20, 1);
  Run();
  EXPECT_TRUE(CommaPositions(b).empty());
}

// ---------------------------------------------------------------------------------------------
// Accent groups.

TEST_F(ProsodyStage, LastBoundaryOfAWordGroupBecomesAmpersand) {
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed("%BA%BA%BA.", 2);
  Run();
  EXPECT_EQ(nodes[0]->symbol, '%');
  EXPECT_EQ(nodes[3]->symbol, '%');
  EXPECT_EQ(nodes[6]->symbol, '&');
  // Class 2 marks an accent group only at '&'.
  EXPECT_FALSE(nodes[0]->flags & fr::kAccentGroupStart);
  EXPECT_FALSE(nodes[3]->flags & fr::kAccentGroupStart);
}

// ---------------------------------------------------------------------------------------------
// Stepping.

TEST_F(ProsodyStage, EarlyStopAtTheStartOfSpeech) {
  // The frame ring has taken nothing yet: a run takes at most three node steps.
  Feed("&BOCUR&MAdAM.");
  EXPECT_TRUE(fr::RunProsodyStage(ctx()));
  int segments = 0;
  for (SegmentNode* n : Used()) segments += n->Kind() == NodeKind::Segment;
  EXPECT_LE(segments, 3);
  Run();
  EXPECT_EQ(SegmentSymbols(), "BOCxURMAdAMw   ");
}

TEST_F(ProsodyStage, CommaReleaseHandsOnThePartBeforeIt) {
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed("&BA,&BA.");
  EXPECT_TRUE(fr::RunProsodyStage(ctx()));
  // The part before the comma went on to stage 4; the comma starts what stage 3 still holds.
  EXPECT_EQ(cursor3().first, nodes[3]);
  EXPECT_EQ(ctx().Cursor(vlmr::STAGE_4).last->symbol, ' ');
  Run();
  EXPECT_EQ(cursor3().first, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Phoneme collection.

class PhonemeCollection : public ProsodyStage {
 protected:
  std::string Collect(const std::string& text) {
    SetUp();
    FrameRingStarted();
    ctx().collectPhonemes = 1;
    fr::SetPhonemeSink(ctx(), &sink_);
    sink_.text.clear();
    Feed(text);
    Run();
    return sink_.text;
  }
  static std::string WithoutPunctuation(const std::string& s) {
    std::string out;
    for (char c : s)
      if (c != '.' && c != ',' && c != '?' && c != '!') out.push_back(c);
    return out;
  }
  StringSink sink_;
};

TEST_F(PhonemeCollection, ShortSentence) {
  const std::string text = "&BOCUR&MAdAM.";
  EXPECT_EQ(Collect(text), WithoutPunctuation(text));
}

TEST_F(PhonemeCollection, LongSentencesCutBySize) {
  std::string byBudget;  // 70 words of 4 phonemes: cut after 200 phonemes
  for (int i = 0; i < 70; ++i) byBudget += "&PATA";
  byBudget += ".";
  EXPECT_EQ(Collect(byBudget), WithoutPunctuation(byBudget));

  std::string byNodes;  // the node limit falls inside a long word
  for (int i = 0; i < 60; ++i) byNodes += "&PA";
  byNodes += "&" + std::string(150, 'A') + ".";
  EXPECT_EQ(Collect(byNodes), WithoutPunctuation(byNodes));

  std::string oneWord = "&" + std::string(300, 'A') + ".";  // no word end to cut at
  EXPECT_EQ(Collect(oneWord), WithoutPunctuation(oneWord));
}

TEST_F(PhonemeCollection, NothingWithoutTheSwitch) {
  FrameRingStarted();
  fr::SetPhonemeSink(ctx(), &sink_);
  Feed("&BOCUR.");
  Run();
  EXPECT_EQ(sink_.text, "");
}

TEST_F(ProsodyStage, SizeCutKeepsEveryPhoneme) {
  FrameRingStarted();
  std::string text;
  for (int i = 0; i < 60; ++i) text += "&PA";
  text += "&" + std::string(150, 'A') + ".";
  Feed(text);
  Run();
  std::string expected;
  for (char c : text)
    if (c != '&' && c != '.') expected.push_back(c);
  std::string got;
  for (char c : SegmentSymbols())
    if (c != ' ') got.push_back(c);
  // Releases may follow the P of each word; take them out.
  std::string stripped;
  for (char c : got)
    if (c != 'x') stripped.push_back(c);
  EXPECT_EQ(stripped, expected);
  for (SegmentNode* n : Used()) {
    if (n->Kind() == NodeKind::Segment) {
      EXPECT_GE(n->value, 1u);
      EXPECT_LE(n->value, 255u);
    }
  }
}

}  // namespace

// The German phoneme post-rules on hand-made nodes, and through stages 1 and 2: the user lexicon
// skips them, skimming drops words of classes 1-6, a word found whole in the lexicon gets no
// letter rules.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "word_fixture.h"

namespace de {
namespace {

using test::FixtureDictionaries;
using test::ReadWords;
using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

class PostRules : public ::testing::Test {
 protected:
  void SetUp() override {
    words_ = std::make_unique<test::GermanWords>(&dicts_.Get());
    ctx_ = std::make_unique<EngineContext>(words_->Module());
    vlmr::SetEngineDefaults(*ctx_);
    common::ResetWordWindow(*ctx_);
  }
  // Appends Phonetic nodes; a symbol followed by `^` gets mark 0x20.
  SegmentNode* Add(const char* symbols) {
    SegmentNode* first = nullptr;
    for (const char* s = symbols; *s != 0; ++s) {
      if (*s == '^') {
        last_->flags |= vlmr::NODE_MARK_20;
        continue;
      }
      last_ = vlmr::AppendInputNode(*ctx_, NodeKind::Phonetic, static_cast<uint8_t>(*s));
      if (first == nullptr) first = last_;
    }
    return first;
  }
  // Runs the rules over every node from `first` on.
  void RunRules(SegmentNode* first) {
    for (SegmentNode* n = first; n != nullptr;) n = ApplyPhonemePostRules(*ctx_, n);
  }
  std::string Nodes() {
    std::string out;
    for (SegmentNode* n = ctx_->pool.usedStart->next; n != ctx_->pool.usedEnd; n = n->next) {
      if (n->Kind() != NodeKind::Phonetic) continue;
      if (!out.empty()) out += ' ';
      out += test::NodeText(n, true);
    }
    return out;
  }

  FixtureDictionaries dicts_;
  std::unique_ptr<test::GermanWords> words_;
  std::unique_ptr<EngineContext> ctx_;
  SegmentNode* last_ = nullptr;
};

TEST_F(PostRules, AffricatesGetTheirSecondPartWithTheStressMark) {
  RunRules(Add("&c^a"));
  EXPECT_EQ(Nodes(), "& c^ S^ a");
}

TEST_F(PostRules, AnAffricateAlreadyFollowedByItsPartGetsNoOther) {
  RunRules(Add("&cSajzQSqFts"));
  EXPECT_EQ(Nodes(), "& c S a j z Q S q F t s");
}

TEST_F(PostRules, DoubledCKeepsOne) {
  RunRules(Add("&acca"));
  EXPECT_EQ(Nodes(), "& a c S a");
}

TEST_F(PostRules, GlottalStopBecomesALowOnsetBlank) {
  RunRules(Add("&F[|dN"));
  EXPECT_EQ(Nodes(), "& F [ _! d! N");
}

TEST_F(PostRules, FinalLAfterAConsonantIsSyllabic) {
  RunRules(Add("&KArL&aL&"));
  EXPECT_EQ(Nodes(), "& K A r l & a L &");
}

TEST_F(PostRules, SchwaMergesWithTheSonorantAtAWordEnd) {
  RunRules(Add("&a@&HaB@N&HaB@ND@&HaB@L&aS@M,"));
  // After the vowel a the schwa stays; inside HABEND@ (rate below 19) too.
  EXPECT_EQ(Nodes(), "& a @ & H a B n & H a B @ N D @ & H a B l & a S m ,");
}

TEST_F(PostRules, SchwaMergesInsideAWordAtRate19) {
  for (auto& c : ctx_->pool.cursors) c.rateLevel = 19;
  RunRules(Add("&HaB@ND@&"));
  EXPECT_EQ(Nodes(), "& H a B n D @ &");
}

TEST_F(PostRules, AStressDigitAfterABoundaryWithALongExtraGetsAPause) {
  SegmentNode* first = Add("&1a&2a");
  first->extra = 7;
  RunRules(first);
  EXPECT_EQ(Nodes(), "& _! 1 a & 2 a");
}

// ---------------------------------------------------------------------------------------------
// Through stages 1 and 2.

// Replaces the word ZUG by the user's phonemes `c` `u` `K`.
bool ZugLexicon(EngineContext& ctx) {
  vlmr::StageCursor& cur = ctx.Cursor(vlmr::STAGE_2);
  std::string key;
  for (SegmentNode* x = cur.work1; x != nullptr; x = x->next) {
    key += static_cast<char>(x->symbol);
    if (x == cur.work2) break;
  }
  if (key != "ZUG") return false;
  SegmentNode* a = cur.work1;
  a->SetKind(NodeKind::Phonetic);
  a->symbol = 'c';
  a->next->SetKind(NodeKind::Phonetic);
  a->next->symbol = 'u';
  a->next->next->SetKind(NodeKind::Phonetic);
  a->next->next->symbol = 'K';
  return true;
}

TEST(GermanUserLexicon, AUserWordSkipsThePostRules) {
  const FixtureDictionaries empty;
  vlmr::SetUserLexiconHook(ZugLexicon);
  const std::string user = ReadWords(&empty.Get(), "Zug Zeit");
  vlmr::SetUserLexiconHook(nullptr);
  // The user's c stays alone; the letter rules' c of Zeit gets its S.
  EXPECT_EQ(user, "c u K c S d2 T");
}

FixtureDictionaries& ClassLexicon() {
  static FixtureDictionaries f;
  static const bool built = [] {
    for (const char* w : {"DER", "DIE", "DAS", "DEN", "DEM", "DES"}) f.AddException(w, "", 1);
    f.AddException("VATER", "Fa1T@r");
    f.AddException("MUTTER", "", 7);
    f.AddException("GENAU", "G@Nf");  // no stress digit
    f.Rebuild();
    return true;
  }();
  (void)built;
  return f;
}

TEST(GermanSkim, SkimThreeKeepsEveryThirdWordOfClassesOneToSix) {
  const std::string text = "\x1b[3f" "der die das Haus den dem des Mutter";
  // Kept: das and des (every third word of class 1), Haus and Mutter (classes 0 and 7).
  EXPECT_EQ(ReadWords(&ClassLexicon().Get(), text), "D a2 S H f2 S D e2 S M U2 T E r");
  EXPECT_EQ(ReadWords(&ClassLexicon().Get(), "der die"), "D e2 r D i2");
}

TEST(GermanLexicon, AWordFoundWholeGetsNoLetterRules) {
  // The letter rules would read VATER as F a T E r.
  EXPECT_EQ(ReadWords(&ClassLexicon().Get(), "Vater"), "F a2 T @ r");
  // Without a stress digit the first vowel that is not a schwa takes the stress.
  EXPECT_EQ(ReadWords(&ClassLexicon().Get(), "genau"), "G @ N f2");
}

}  // namespace
}  // namespace de

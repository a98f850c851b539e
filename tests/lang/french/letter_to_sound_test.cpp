#include "lang/french/letter_to_sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lang/french/lts_rules.h"
#include "pipeline/engine_context.h"
#include "pipeline/word_stage.h"
#include "support/stub_language.h"

namespace {

using vlmr::NodeKind;
using vlmr::SegmentNode;

// A context whose stage-2 span holds hand-built words: each word is a Phonetic boundary `&`
// followed by Letter nodes (or Phonetic nodes for an already spelled word).
class LetterToSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<vlmr::EngineContext>(vlmr::test::StubLanguage());
    vlmr::SetEngineDefaults(*ctx_);
    vlmr::ResetNodePool(*ctx_);
  }

  vlmr::EngineContext& ctx() { return *ctx_; }
  vlmr::WordStageShared& window() { return vlmr::SharedWordStage(*ctx_); }

  // Appends a node to the span and makes the stage-2 cursor current over the whole span.
  SegmentNode* Append(NodeKind kind, uint8_t symbol) {
    ctx().pool.current = nullptr;
    SegmentNode* node = vlmr::AppendInputNode(ctx(), kind, symbol);
    vlmr::StageCursor& s1 = ctx().pool.cursors[vlmr::STAGE_1];
    vlmr::StageCursor& s2 = ctx().pool.cursors[vlmr::STAGE_2];
    if (s2.first == nullptr) s2.first = s1.first;
    s2.last = s1.last;
    s1.first = s1.boundary = s1.scan = s1.firstMasked = s1.last = nullptr;
    s2.kindMask = vlmr::STAGE2_KIND_MASK;
    ctx().pool.current = &s2;
    return node;
  }

  // Appends a word of letters behind a boundary and makes it the current word.
  SegmentNode* AddLetterWord(const std::string& letters) {
    SegmentNode* boundary = Append(NodeKind::Phonetic, '&');
    SegmentNode* last = boundary;
    for (char c : letters) last = Append(NodeKind::Letter, static_cast<uint8_t>(c));
    window().prevBoundary = window().curBoundary;
    window().curBoundary = boundary;
    window().curFirst = boundary->next;
    window().curLast = last;
    return boundary;
  }

  // The current word from its boundary to its last node: symbols, each stressed node followed by
  // its stress level, and a '?' after any node that is still a letter.
  std::string CurrentWord() {
    std::string out;
    SegmentNode* boundary = window().curBoundary;
    if (window().curLast == boundary) return out;
    for (SegmentNode* n = boundary->next; n != nullptr; n = n->next) {
      out += static_cast<char>(n->symbol);
      if (n->Kind() != NodeKind::Phonetic) out += '?';
      if (n->Stress() != 0) out += static_cast<char>('0' + n->Stress());
      if (n == window().curLast) break;
    }
    return out;
  }

  std::string Convert(const std::string& letters, uint8_t boundaryClass = 0) {
    SegmentNode* boundary = AddLetterWord(letters);
    boundary->second = boundaryClass;
    fr::ApplyLetterToSound(ctx());
    fr::AssignLexicalStress(ctx());
    EXPECT_EQ(vlmr::CheckNodePool(ctx()), nullptr);
    return CurrentWord();
  }

  std::unique_ptr<vlmr::EngineContext> ctx_;
};

struct WordCase {
  const char* letters;
  const char* phonemes;  // stressed vowel followed by its level
};

TEST_F(LetterToSoundTest, ConvertsWords) {
  const WordCase cases[] = {
      {"CHAT", "CA2T_"},        // latent final t
      {"EAU", "O2"},
      {"OISEAU", "WAZO2"},      // s between vowels is voiced
      {"FEMME", "FA2M@"},       // e before mm reads a
      {"VILLE", "VI2L@"},
      {"FILLE", "FI2Y@"},       // ill after a consonant is a glide
      {"CECI", "S@SI2"},
      {"C5A", "SA2"},           // the cedilla
      {"BON", "Bc2N_"},         // nasal vowel, latent n
      {"PAIN", "Pi2N_"},
      {"ENFANT", "bFb2T_"},
      {"PETIT", "P@TI2T_"},
      {"AMI", "AMI2"},
      {"AMIE", "AMI2"},         // silent final e
      {"NEUF", "Nq2F"},
      {"SAIS", "Se2Z_"},
      {"PAS", "PA2Z_"},
      {"CAR", "KA2R"},
      {"E1TE1", "ETE2"},
      {"PARLENT", "PARLb2T_"},  // not a verb here: -ent as in "lent"
  };
  for (const WordCase& c : cases) {
    SetUp();
    EXPECT_EQ(Convert(c.letters), c.phonemes) << c.letters;
  }
}

TEST_F(LetterToSoundTest, CBeforeFrontVowelIsS) {
  const WordCase cases[] = {
      {"CI", "SI2"}, {"CE", "S@2"}, {"CA", "KA2"}, {"CO", "KO2"}, {"CU", "KU2"},
  };
  for (const WordCase& c : cases) {
    SetUp();
    EXPECT_EQ(Convert(c.letters), c.phonemes) << c.letters;
  }
}

TEST_F(LetterToSoundTest, FinalLeAfterSuffixSplitAndDoubledConsonant) {
  // "belle" after the -le suffix split: the final [LE gives L@ and the doubled l is said once.
  EXPECT_EQ(Convert("BEL[LE"), "Be2L@");
  SetUp();
  EXPECT_EQ(Convert("PATTE"), "PA2T@");
}

TEST_F(LetterToSoundTest, VerbClassReadsThirdPersonPlural) {
  EXPECT_EQ(Convert("PARLENT", 13), "PA2RL@T_");
  EXPECT_EQ(window().curBoundary->second, 13);
}

TEST_F(LetterToSoundTest, PluralSubjectBeforeMakesTheNextWordAVerb) {
  SegmentNode* ils = AddLetterWord("ILS");
  ils->flags |= 0x20;
  EXPECT_EQ(Convert("PARLENT"), "PA2RL@T_");
  EXPECT_EQ(ils->flags & 0x20, 0u);            // the request is used up
  EXPECT_EQ(window().curBoundary->second, 13);  // and the word is now a verb
}

TEST_F(LetterToSoundTest, ElidedPronounBeforeVerb) {
  // s'aiment: the boundary carries the elision value 1 and class 3.
  SegmentNode* boundary = AddLetterWord("AIMENT");
  boundary->value = 1;
  boundary->second = 3;
  fr::ApplyLetterToSound(ctx());
  EXPECT_EQ(CurrentWord(), "eM@T_");
  EXPECT_EQ(boundary->second, 13);
}

TEST_F(LetterToSoundTest, OnlyCatchAllRulesConvertLetterByLetter) {
  EXPECT_EQ(Convert("FJKV"), "FJKV");
}

TEST_F(LetterToSoundTest, SilentWordGetsNoPhonemeAndNoStress) {
  SegmentNode* boundary = AddLetterWord("H");
  fr::ApplyLetterToSound(ctx());
  fr::AssignLexicalStress(ctx());
  EXPECT_EQ(window().curLast, boundary);
  EXPECT_EQ(ctx().pool.cursors[vlmr::STAGE_2].last, boundary);  // every letter is gone
  EXPECT_EQ(boundary->Stress(), 0);
  EXPECT_EQ(vlmr::CheckNodePool(ctx()), nullptr);
}

TEST_F(LetterToSoundTest, LettersWithoutRulesAreDropped) {
  EXPECT_EQ(Convert("A6B"), "A2B");
}

TEST_F(LetterToSoundTest, PhonemesAlreadyInTheWordAreKept) {
  // A prefix in letters before a stem the dictionary already spelled: CONTRE[ + "bDR@".
  SegmentNode* boundary = AddLetterWord("CONTRE[");
  for (char c : std::string("bDR@")) window().curLast = Append(NodeKind::Phonetic, static_cast<uint8_t>(c));
  fr::ApplyLetterToSound(ctx());
  EXPECT_EQ(CurrentWord(), "KcTR@bDR@");
  EXPECT_EQ(boundary->next->symbol, 'K');
}

TEST_F(LetterToSoundTest, WordsAroundAreUntouched) {
  AddLetterWord("AMI");
  SegmentNode* lastOfFirst = window().curLast;
  SegmentNode* second = AddLetterWord("EAU");
  // A following word in the span must not be touched by the conversion of the current one.
  window().curBoundary = lastOfFirst->prev->prev->prev;
  window().curLast = lastOfFirst;
  fr::ApplyLetterToSound(ctx());
  EXPECT_EQ(CurrentWord(), "AMI");
  EXPECT_EQ(second->next->symbol, 'E');
  EXPECT_EQ(second->next->Kind(), NodeKind::Letter);
}

TEST_F(LetterToSoundTest, EmphasisMarksSetTheStressLevel) {
  window().emphasis = 1;
  EXPECT_EQ(Convert("CHAT"), "CA3T_");
  SetUp();
  window().deemphasis = 1;
  EXPECT_EQ(Convert("CHAT"), "CA1T_");
}

TEST_F(LetterToSoundTest, SchwaOnlyWordStressesItsLeftmostSchwa) {
  EXPECT_EQ(Convert("LE"), "L@2");
  SetUp();
  AddLetterWord("");
  for (char c : std::string("M@L@")) window().curLast = Append(NodeKind::Phonetic, static_cast<uint8_t>(c));
  fr::AssignLexicalStress(ctx());
  EXPECT_EQ(CurrentWord(), "M@2L@");
}

TEST_F(LetterToSoundTest, DictionaryStressByteDecidesWhetherTheWordIsStressed) {
  AddLetterWord("");
  for (char c : std::string("PuR")) window().curLast = Append(NodeKind::Phonetic, static_cast<uint8_t>(c));
  fr::AssignLexicalStress(ctx(), 0x05);  // no field is 3
  EXPECT_EQ(CurrentWord(), "PuR");
  fr::AssignLexicalStress(ctx(), 0x30);  // field 2 is 3
  EXPECT_EQ(CurrentWord(), "Pu2R");
}

// ---------------------------------------------------------------------------------------------
// Context patterns

class RuleContextTest : public LetterToSoundTest {
 protected:
  // Builds "&" + the letters and returns the node at `index` in the letters.
  SegmentNode* Word(const std::string& letters, size_t index) {
    AddLetterWord(letters);
    SegmentNode* n = window().curBoundary->next;
    for (size_t i = 0; i < index; ++i) n = n->next;
    return n;
  }
  bool Match(std::vector<uint8_t> pattern, SegmentNode* start, int direction, int32_t count = 1) {
    return fr::MatchRuleContext(ctx(), pattern.data(), start, direction, count);
  }
};

TEST_F(RuleContextTest, EmptyPatternHoldsAndNullNeverDoes) {
  SegmentNode* a = Word("A", 0);
  EXPECT_TRUE(Match({0}, a, fr::CONTEXT_BACKWARD));
  EXPECT_FALSE(fr::MatchRuleContext(ctx(), nullptr, a, fr::CONTEXT_BACKWARD));
  EXPECT_FALSE(Match({0}, nullptr, fr::CONTEXT_BACKWARD));
}

TEST_F(RuleContextTest, NodeTests) {
  SegmentNode* r = Word("STRA", 2);  // start at R
  const uint8_t fc16 = 0x80 | 16, fc17 = 0x80 | 17;
  EXPECT_TRUE(Match({0x01, 'T', fc16, 0, 0}, r, 0));       // T, and a consonant
  EXPECT_FALSE(Match({0x01, 'T', fc17, 0, 0}, r, 0));
  EXPECT_TRUE(Match({0x04, 'X', 'T', 0, 0}, r, 0));        // any
  EXPECT_FALSE(Match({0x08, 'X', 'T', 0, 0}, r, 0));       // none
  EXPECT_TRUE(Match({0x0C, 'T', fc17, 0, 0}, r, 0));      // not all
  EXPECT_TRUE(Match({0x10, 'T', 'S', 0, 0}, r, 0));        // sequence T S backward
  EXPECT_FALSE(Match({0x10, 'S', 'T', 0, 0}, r, 0));
  EXPECT_FALSE(Match({0x10, 'A', 0x80 | 3, 0, 0}, r, fr::CONTEXT_FORWARD));  // runs off the end
  EXPECT_TRUE(Match({0x04, 'A', 0, 0}, r, fr::CONTEXT_FORWARD));
  EXPECT_TRUE(Match({0x11, 'T', 'S', 0x80 | 3, 0, 0}, r, 0));  // reaches the boundary
  EXPECT_FALSE(Match({0x12, 'T', 'S', '&', 'X', 0, 0}, r, 0));  // runs off the span
  // Alternatives: the second holds.
  EXPECT_TRUE(Match({0x04, 'X', 0, 0x10, 'T', 'S', 0, 0}, r, 0));
}

TEST_F(RuleContextTest, NotAllSequenceHoldsAtTheFirstFailingNode) {
  // "not seq(E N)" forward from the I of ANTI.
  SegmentNode* i = Word("ANTIENNE", 3);
  EXPECT_FALSE(Match({0x1C, 'E', 'N', 0, 0}, i, fr::CONTEXT_FORWARD));
  SetUp();
  i = Word("ANTIGEL", 3);
  EXPECT_TRUE(Match({0x1C, 'E', 'N', 0, 0}, i, fr::CONTEXT_FORWARD));
  SetUp();
  i = Word("ANTIG", 3);  // G fails before the missing node is reached
  EXPECT_TRUE(Match({0x1C, 'E', 'N', 0, 0}, i, fr::CONTEXT_FORWARD));
}

TEST_F(RuleContextTest, InitialStopsAtVowelsAndConsonantY) {
  EXPECT_TRUE(Match({0x40, 0, 0}, Word("STR", 2), 0));
  SetUp();
  EXPECT_FALSE(Match({0x40, 0, 0}, Word("ASTR", 3), 0));
  EXPECT_TRUE(Match({0x60, 0, 0}, Word("ASTR", 3), 0));
  SetUp();
  EXPECT_FALSE(Match({0x40, 0, 0}, Word("RYT", 2), 0));  // rythme: the y counts as a vowel
  SetUp();
  EXPECT_TRUE(Match({0x40, 0, 0}, Word("YT", 1), 0));    // a y after the boundary does not
  SetUp();
  EXPECT_TRUE(Match({0x40, 0, 0}, Word("TR", 1), fr::CONTEXT_FORWARD));  // always backward
}

TEST_F(RuleContextTest, CountAndDoubled) {
  SegmentNode* a = Word("BA", 1);
  EXPECT_FALSE(Match({0x20, 0, 0x04, 'B', 0, 0}, a, 0, 1));  // a low count fails everything
  EXPECT_TRUE(Match({0x20, 0, 0x04, 'X', 0, 0}, a, 0, 2));
  SetUp();
  EXPECT_TRUE(Match({0x80, 0, 0}, Word("BELLIER", 4), 0));   // -ier after a doubled l
  SetUp();
  EXPECT_FALSE(Match({0x80, 0, 0}, Word("BELIER", 3), 0));
  SetUp();
  EXPECT_FALSE(Match({0x80, 0, 0}, Word("BEEN", 3), 0));     // doubled vowels do not count
}

// ---------------------------------------------------------------------------------------------
// The rule set

TEST(LetterToSoundRulesTest, ListsHoldTheirRulesInOrder) {
  const fr::LetterToSoundRuleSet& set = fr::LetterToSoundRules;
  const std::string letters = "12345@ABCDEFGHIJKLMNOPQRSTUVWXYZ[";
  int total = 0;
  for (char c : letters) {
    const int n = set.ruleCount[static_cast<uint8_t>(c)];
    EXPECT_GT(n, 0) << c;
    total += n;
    const fr::LetterToSoundRule& last = set.rules[set.firstRule[static_cast<uint8_t>(c)] + n - 1];
    EXPECT_STREQ(set.Letters(last), "") << c;
    EXPECT_EQ(set.Context(last)[0], 0) << c;
    EXPECT_EQ(last.c1 | last.c2, 0u) << c;
  }
  EXPECT_EQ(total, 194);
  EXPECT_EQ(set.ruleCount[static_cast<uint8_t>('H')], 11);
  EXPECT_EQ(set.ruleCount[static_cast<uint8_t>('E')], 21);

  // "UA" in list A, rule 1: the letter U before A; context `G` or seq(`Q` `S`) or
  // seq(`Q` `A` fc3) or seq(`Q` `1` `E`).
  const fr::LetterToSoundRule& ua = set.rules[set.firstRule['A'] + 1];
  EXPECT_STREQ(set.Letters(ua), "U");
  EXPECT_STREQ(set.Phonemes(ua), "WA");
  const uint8_t expected[] = {0x01, 'G', 0, 0x10, 'Q', 'S', 0, 0x11, 'Q', 'A', 0x83, 0, 0x11, 'Q', '1', 'E', 0, 0};
  EXPECT_EQ(std::memcmp(set.Context(ua), expected, sizeof(expected)), 0);
  EXPECT_EQ(ua.c1, 0x8002u);
  // "HE1RIS" in list S: letters nearest first.
  const fr::LetterToSoundRule& heris = set.rules[set.firstRule['S'] + 8];
  EXPECT_STREQ(set.Letters(heris), "IR1EH");
  EXPECT_STREQ(set.Phonemes(heris), "HERIS");
}

}  // namespace

// Word junctions: skimming, number words, schwa at higher rates, glottal stops, punctuation.
#include "lang/french/junctions.h"

#include <gtest/gtest.h>

#include <string>

#include "word_stage_fixture.h"

namespace fr {
namespace {

using vlmr::NodeKind;

class JunctionFixture : public test::FrenchWordFixture {};

// The three fields are filled by position, so their order must match the initialisers in the suite
// below.
struct JunctionCase {
  // Becomes the test's name suffix, so it must be unique in the suite and hold only ASCII letters,
  // digits or underscores.
  const char* name;
  const char* words;
  const char* phonemes;
};

class JunctionTest : public test::FrenchWordFixture, public ::testing::WithParamInterface<JunctionCase> {};

TEST_P(JunctionTest, Phonemes) {
  AddWords(GetParam().words);
  AddEnd();
  RunStage2();
  EXPECT_EQ(Stage3Phonemes(), GetParam().phonemes);
}

// A consonant's side of the boundary matters: SIX AMIS puts its Z after the second &, at the start
// of AMIS, while DIX NEUF keeps its Z before it.
INSTANTIATE_TEST_SUITE_P(
    Words, JunctionTest,
    ::testing::Values(JunctionCase{"SixLivresLosesItsS", "SIX CHATS", "&SI2&CA2"},
                      JunctionCase{"SixAmisLinksWithZ", "SIX AMIS", "&SI2&ZAMI2"},
                      JunctionCase{"DixNeufGivesZ", "DIX NEUF", "&DI2Z&Nq2F"},
                      JunctionCase{"SixAloneKeepsItsS", "SIX", "&SI2S"},
                      JunctionCase{"LatentConsonantBeforeConsonantGoes", "LES CHATS", "%LE2&CA2"},
                      JunctionCase{"GlottalStopBetweenEqualVowels", "VA A2", "&VA2%|A2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JunctionFixture, NumberWordTakesClassFourteen) {
  AddWords("SIX AMIS");
  AddEnd();
  RunStage2();
  // Stops the test here if there is no boundary, since the next line dereferences it.
  ASSERT_NE(Stage3Boundary(0), nullptr);
  EXPECT_EQ(Stage3Boundary(0)->second, WC_NUMBER);
  // The word after a carried-over consonant takes no inserted comma.
  ASSERT_NE(Stage3Boundary(1), nullptr);
  EXPECT_NE(Stage3Boundary(1)->flags & 0x40, 0u);
}

// The full stop blocks the link: LES stays LE2 and AMIS gets no leading Z.
TEST_F(JunctionFixture, PunctuationEndsTheWordUntouched) {
  AddWords("LES");
  Add(NodeKind::Phonetic, '.');
  AddWords("AMIS");
  AddEnd();
  RunStage2();
  EXPECT_EQ(Stage3Phonemes(), "%LE2.&AMI2");
}

TEST_F(JunctionFixture, FinalSchwaAfterStopAndLiquidAtHighRate) {
  // Must be set before RunStage2; at 13 the final schwa goes but the L stays.
  ctx().Cursor(vlmr::STAGE_2).rateLevel = 13;
  AddWords("TABLE");
  Add(NodeKind::Phonetic, '.');
  AddEnd();
  RunStage2();
  EXPECT_EQ(Stage3Phonemes(), "&TA2BL.");
}

TEST_F(JunctionFixture, FinalSchwaAndLiquidGoAtRateNineteen) {
  // At 19 the L goes too, so BL. becomes B.
  ctx().Cursor(vlmr::STAGE_2).rateLevel = 19;
  AddWords("TABLE");
  Add(NodeKind::Phonetic, '.');
  AddEnd();
  RunStage2();
  EXPECT_EQ(Stage3Phonemes(), "&TA2B.");
}

// LE and LES must not advance the count: if they did, EAU would be both the third and the sixth
// word, giving &O2&O2.
TEST_F(JunctionFixture, SkimSpeaksEveryThirdContentWordAndNoFunctionWord) {
  ctx().Cursor(vlmr::STAGE_2).skim = 3;
  AddWords("CHAT LE EAU LES CHAT EAU CHAT EAU");
  AddEnd();
  RunStage2();
  // Content words: CHAT EAU CHAT EAU CHAT EAU -> the 3rd and 6th are spoken (the last word
  // goes on without a junction).
  EXPECT_EQ(Stage3Phonemes(), "&CA2&O2");
}

}  // namespace
}  // namespace fr

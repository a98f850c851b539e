// German words through the real stages 1 and 2: letter rules, coda rules and stress with empty
// dictionaries, endings, prefixes and stems from small fixture dictionaries, compound splitting,
// emphasis and the phoneme post-rules.
#include <gtest/gtest.h>

#include <string>

#include "word_fixture.h"

namespace de {
namespace {

using test::FixtureDictionaries;
using test::ReadOptions;
using test::ReadWords;

struct WordCase {
  const char* text;
  const char* phonemes;
};

// With no dictionary the whole word is one morpheme: its first vowel takes the stress (level 2).
TEST(GermanLetterRules, WordsReadByTheLetterRulesAlone) {
  const FixtureDictionaries empty;
  const WordCase cases[] = {
      {"Stra\xDF" "e", "s T R a2 S @"},  // ß: two S cells, the second silent; the a long before it
      {"Haus", "H f2 S"},               // AU; S at the end in coda position
      {"Hase", "H a2 Z @"},             // open syllable: long a; Z before a vowel
      {"Stein", "s T d2 N"},            // ST at the start of a plain morpheme
      {"Tag", "T a2 K"},                // final devoicing of G after a vowel other than I
      {"Masse", "M A2 S @"},            // a doubled letter gives one phoneme; short A before it
      {"ich", "I2 x"},                  // CH after a front vowel
      {"Dach", "D A2 X"},               // CH after A
      {"Tage", "T a2 G @"},             // G before E stays
      {"Ball", "B A2 L"},               // LL read once
      {"Pferd", "P F E2 r T"},          // vocalic r in the coda; D devoiced at the end
      {"Schiff", "s I2 F"},             // SCH
      {"Quelle", "K V E2 L @"},         // QU
      {"Hexe", "H E2 Q S @"},           // X, the affricate split by the post-rules; short before X
      {"Zahn", "c S a2 N"},             // Z (split like every affricate); AH long
      {"Philosoph", "F i2 L o Z O F"},  // PH; short before P
      {"Ruhe", "R u2 H @"},             // H before a vowel of its part; long U before H
      {"Biene", "B i2 N @"},            // IE
      {"Leute", "L g2 T @"},            // EU
      {"Sohn", "Z o2 N"},               // S before a vowel
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(ReadWords(&empty.Get(), c.text), c.phonemes) << c.text;
  }
}

TEST(GermanLetterRules, VAtTheStartReadsF) {
  const FixtureDictionaries empty;
  const std::string vater = ReadWords(&empty.Get(), "Vater");
  ASSERT_FALSE(vater.empty());
  EXPECT_EQ(vater[0], 'F') << vater;
}

TEST(GermanLetterRules, EmptyDictionariesStressTheFirstVowelWithMark20) {
  const FixtureDictionaries empty;
  EXPECT_EQ(ReadWords(&empty.Get(), "Haus", {true, true}), "& H f2^ S");
  // An emphasised word takes stress 3 on its stressed vowel.
  EXPECT_EQ(ReadWords(&empty.Get(), "~Haus"), "H f3 S");
}

// Fixture dictionaries of the issue: the ending EN, the prefix VER, the stem EIN.
const FixtureDictionaries& Fixture() {
  static FixtureDictionaries f;
  static const bool built = [] {
    f.AddMorph(MORPH_ENDING, {"EN", "", 0, {}, {}});
    f.AddMorph(MORPH_PREFIX_STEM, {"VER", "", 0, {}, {}});
    f.AddMorph(MORPH_PREFIX_STEM, {"EIN", "", 0x60, {}, {}});
    f.AddST("AAT");
    f.AddGPrefix("ANG");
    f.AddVowelStem(2, "TUA");  // AUTO
    f.Rebuild();
    return true;
  }();
  (void)built;
  return f;
}

TEST(GermanMorphology, AnEndingIsReadAsAnEnding) {
  EXPECT_EQ(ReadWords(&Fixture().Get(), "singen"), "Z I2 ~ @ N");
  EXPECT_EQ(ReadWords(&Fixture().Get(), "Kuchen"), "K u2 X @ N");
  // The ending starts a morpheme: a boundary, but no glottal stop before an ending's vowel.
  EXPECT_EQ(ReadWords(&Fixture().Get(), "singen", {true, false}), "& Z I2 ~ [ @ N");
}

TEST(GermanMorphology, NoMorphemeSplitsAnUmlaut) {
  // SCHÖN is S C H O E N: the ending EN may not take the E of the umlaut.
  EXPECT_EQ(ReadWords(&Fixture().Get(), "sch\xF6n"), "s p2 N");
  EXPECT_EQ(ReadWords(&Fixture().Get(), "sch\xF6nen"), "s p2 N @ N");
}

TEST(GermanMorphology, SchwaAndNMergeBeforeAWordBoundary) {
  // At the end of the text (and before the next word) HABEN ends in the syllabic n.
  EXPECT_EQ(ReadWords(&Fixture().Get(), "haben"), "H a2 B n");
  EXPECT_EQ(ReadWords(&Fixture().Get(), "haben wir"), "H a2 B n V i2 r");
}

TEST(GermanMorphology, SchwaAndNMergeInsideAWordOnlyAtHighRates) {
  // HABENDE: the ending is not at the word's end; the N is followed by D, not by a boundary.
  FixtureDictionaries f;
  f.AddMorph(MORPH_ENDING, {"EN", "", 0, {}, {}});
  f.AddMorph(MORPH_ENDING, {"ENDE", "", 0, {}, {}});
  f.Rebuild();
  const std::string slow = ReadWords(&f.Get(), "habende");
  EXPECT_NE(slow.find("@ N"), std::string::npos) << slow;
  const std::string fast = ReadWords(&f.Get(), "\x1b[20v" "habende");
  EXPECT_EQ(fast.find("@ N"), std::string::npos) << fast;
  EXPECT_NE(fast.find("B n"), std::string::npos) << fast;
}

TEST(GermanMorphology, PrefixAndStemGetABoundaryAndAGlottalStop) {
  // After the post-rules the glottal stop is a blank with mark 0x40, and the vowel after it
  // carries 0x40 too.
  EXPECT_EQ(ReadWords(&Fixture().Get(), "Verein", {true, true}), "& F e r [ _! d2^! N");
}

TEST(GermanCompounds, GPrefixSplitsBeforeItsG) {
  EXPECT_EQ(ReadWords(&Fixture().Get(), "angehen", {true, false}).substr(0, 10), "& A2 N [ G");
  const std::string angst = ReadWords(&Fixture().Get(), "Angst", {true, false});
  EXPECT_EQ(angst.find('['), std::string::npos) << angst;
}

TEST(GermanCompounds, SBeforeAListedContinuationStartsAMorpheme) {
  const std::string s = ReadWords(&Fixture().Get(), "Bundesstaat", {true, false});
  EXPECT_NE(s.find("S [ s T a"), std::string::npos) << s;
}

TEST(GermanCompounds, VowelFinalStemSplitsAfterItsVowel) {
  const std::string s = ReadWords(&Fixture().Get(), "Autobahn", {true, false});
  EXPECT_NE(s.find("o [ B"), std::string::npos) << s;
}

TEST(GermanWordStage, PhoneticWordsTakeTheirStressDigits) {
  const FixtureDictionaries empty;
  // Phonetic input: a digit after a vowel stresses it; after a consonant it goes without effect.
  EXPECT_EQ(ReadWords(&empty.Get(), "\x1b[1I" "H1a2fS"), "H a1 f S");
  EXPECT_EQ(ReadWords(&empty.Get(), "\x1b[1I" "Ha1fS"), "H a2 f S");
}

}  // namespace
}  // namespace de

namespace de {
namespace {

// The shared stage-2 reset writes only the shared word window, which the German state keeps first.
static_assert(offsetof(GermanWordStage, shared) == 0);

TEST(GermanWordStageOps, PauseCapRelativeF0AndTheOlderWord) {
  const vlmr::WordStageOps& ops = WordStageOpsTable().base;
  EXPECT_EQ(ops.PhonetiseWord, &PhonetiseWord);
  EXPECT_EQ(ops.FinishWord, &FinishWord);
  EXPECT_EQ(ops.pauseDurationMax, 100);
  EXPECT_EQ(ops.relativeF0Min, 50);
  EXPECT_EQ(ops.relativeF0Max, 200);
  EXPECT_FALSE(ops.blankDefaultF0);
  EXPECT_TRUE(ops.trackOlderWord);
  EXPECT_EQ(WordStageOpsTable().dictionaries, nullptr);  // the built-in ones
}

// One context reads a skimmed text and then another: the second starts clean.
TEST(GermanWordStage, ATextAfterAnotherReadsAsAlone) {
  const FixtureDictionaries empty;
  const std::string alone = ReadWords(&empty.Get(), "~Haus Verein");
  test::GermanWords words(&empty.Get());
  vlmr::test::TestEngine engine(words.Module(), 11025);
  engine.Feed("\x1b[3f" "~Stra\xDF" "e und");
  ASSERT_TRUE(engine.RunToEnd(200000, true).finished);
  vlmr::ResetEngine(engine.ctx());
  engine.Feed("~Haus Verein");
  ASSERT_TRUE(engine.RunToEnd(200000, true).finished);
  EXPECT_EQ(test::HeldPhonemes(engine.ctx(), {}), alone);
}

}  // namespace
}  // namespace de

namespace de {
namespace {

// Stress by morpheme classes: a stressed prefix before its stem, a suffix that takes the stress,
// a suffix that stresses the vowel before it, a suffix with a tertiary mark.
TEST(GermanWordStress, FollowsTheMorphemeClasses) {
  static FixtureDictionaries f;
  static const bool built = [] {
    f.AddMorph(MORPH_PREFIX_STEM, {"AN", "", 0x20, {}, {}});
    f.AddMorph(MORPH_PREFIX_STEM, {"KOMM", "", 0x60, {}, {}});
    f.AddMorph(MORPH_PREFIX_STEM, {"PART", "", 0x60, {}, {}});
    f.AddMorph(MORPH_PREFIX_STEM, {"POLIT", "", 0x60, {}, {}});
    f.AddMorph(MORPH_PREFIX_STEM, {"FREI", "", 0x60, {}, {}});
    f.AddMorph(MORPH_PREFIX_STEM, {"TELEFON", "", 0x60, {0xE2}, {}});
    f.AddMorph(MORPH_SUFFIX, {"EI", "", 0x40, {}, {}});
    f.AddMorph(MORPH_SUFFIX, {"ISCH", "", 0xC0, {}, {}});
    f.AddMorph(MORPH_SUFFIX, {"HEIT", "", 0x80, {}, {}});
    f.Rebuild();
    return true;
  }();
  (void)built;
  const WordCase cases[] = {
      {"ankomm", "A2 N K O M"},         // prefix p, stem p + 1 (cleared)
      {"Ankunft", "A2 N K U N F T"},    // what follows a prefix is a stem of its own
      {"Partei", "P A r T d2"},         // stem p + 1 (cleared), suffix p
      {"politisch", "P o L i2 T I s"},  // the last vowel before the suffix
      {"Freiheit", "F R d2 H d 3 T"},   // the stem, and a tertiary mark on the suffix
      {"Telefon", "T e L E F o2 N"},    // the stem's vowel number 2; a later E of the part is E
  };
  for (const WordCase& c : cases) EXPECT_EQ(ReadWords(&f.Get(), c.text), c.phonemes) << c.text;
}

}  // namespace
}  // namespace de

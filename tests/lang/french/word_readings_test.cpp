// French readings that depend on the exception dictionary and the junctions: spelled letters by
// their names, the number word huit and its liaisons, and emphasis on a word that the
// morphology looks up again after taking off its ending.
#include <gtest/gtest.h>

#include <string>

#include "stage2_reading.h"
#include "word_stage_fixture.h"

namespace fr {
namespace {

using vlmr::NodeKind;

// Word boundaries, clitic marks, schwas, glottal stops and phonemes handed on by stage 2.
std::string Phonemes(const std::string& text) { return fr::test::Stage2Reading(text, false, "&%@|"); }

struct ReadingCase {
  const char* name;
  const char* text;      // Windows-1252
  const char* phonemes;  // French in this engine's alphabet (e = open e, b = nasal a, h = glide of huit)
};

class FrenchReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(FrenchReading, PhonemesWithStress) {
  EXPECT_EQ(Phonemes(GetParam().text), GetParam().phonemes) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    French, FrenchReading,
    ::testing::Values(
        // A word without a vowel is spelled: be, ce, de, effe, ge.
        ReadingCase{"SpelledLetters", "bcdfg", "&BE2&SE2&DE2&e2F&JE2"},
        // A sigle of capitals: esse, enne, ce, effe; w is double ve, x iks, z zede.
        ReadingCase{"Sigle", "SNCF", "&e2S&e2N&SE2&e2F"},
        ReadingCase{"LettersWXZ", "w x z", "&DUBL@VE2&I2KS&Ze2D"},
        ReadingCase{"Initial", "J. Dupont", "&JI2&DUPc2"},
        // huit's own t links before a vowel and goes before a consonant.
        ReadingCase{"HuitEnfants", "huit enfants", "&hI2&TbFb2"},
        ReadingCase{"HuitLivres", "huit livres", "&hI2&LI2VR"},
        ReadingCase{"DixSeptHasOneS", "dix-sept", "&DISe2T"},
        // The number word before huit still links: dix-huit is "diz-huit".
        ReadingCase{"DixHuitLinks", "dix huit", "&DI2&ZhI2T"}),
    [](const auto& info) { return std::string(info.param.name); });

// Close mid vowels where the letter rules alone would open them (standard atome [atom], meute
// [møt], zone [zon], fosse [fos], jeûne [ʒøn]); the open neighbours stay open (économe [ekɔnɔm],
// homme [ɔm], meurtre [mœʁtʁ]). O = close o, o = open o, Q = close eu, q = open eu.
INSTANTIATE_TEST_SUITE_P(
    CloseMidVowels, FrenchReading,
    ::testing::Values(
        ReadingCase{"Atome", "atome", "&ATO2M"},
        ReadingCase{"Atomes", "atomes", "&ATO2M"},
        ReadingCase{"Tome", "tome", "&TO2M"},
        ReadingCase{"Chrome", "chrome", "&KRO2M"},
        ReadingCase{"Syndrome", "syndrome", "&SiDRO2M"},
        ReadingCase{"Hippodrome", "hippodrome", "&IPoDRO2M"},
        ReadingCase{"Meute", "meute", "&MQ2T"},
        ReadingCase{"Emeute", "\xE9meute", "&EMQ2T"},
        ReadingCase{"Feutre", "feutre", "&FQ2TR"},
        ReadingCase{"Neutre", "neutre", "&NQ2TR"},
        ReadingCase{"Therapeute", "th\xE9rapeute", "&TERAPQ2T"},
        ReadingCase{"Zone", "zone", "&ZO2N"},
        ReadingCase{"Fosse", "fosse", "&FO2S"},
        ReadingCase{"Grosse", "grosse", "&GRO2S"},
        ReadingCase{"Jeune", "je\xFBne", "&JQ2N"},
        ReadingCase{"Econome", "\xE9" "conome", "&EKoNo2M"},
        ReadingCase{"Homme", "homme", "&o2M"},
        ReadingCase{"Meurtre", "meurtre", "&Mq2RTR"},
        ReadingCase{"Brosse", "brosse", "&BRo2S"}),
    [](const auto& info) { return std::string(info.param.name); });

// Emphasis on a word that is found in the dictionary only after its plural s is taken off.
class EmphasisOnAStem : public test::FrenchWordFixture {};

TEST_F(EmphasisOnAStem, KeepsLevelThree) {
  Add(NodeKind::Letter, '&');
  Add(NodeKind::Letter, '~');
  for (char c : std::string("PETITS")) Add(NodeKind::Letter, static_cast<uint8_t>(c));
  Add(NodeKind::Letter, '&');
  Add(NodeKind::Letter, '`');
  for (char c : std::string("CHATS")) Add(NodeKind::Letter, static_cast<uint8_t>(c));
  AddEnd();
  RunStage2();
  EXPECT_EQ(Stage3Phonemes(), "&P@TI3&CA1");
}

}  // namespace
}  // namespace fr

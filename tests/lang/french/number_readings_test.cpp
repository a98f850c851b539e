// French readings of numbers through the text rules and the word stage: compound number words
// written with hyphens, the liaisons of huit, onze, cent and quatre-vingts, and vingt and cent
// before un in compound numbers. Numbers are read from words, from digits by the stage-1 number
// reader, and from digits through the text normaliser.
#include <gtest/gtest.h>

#include <string>

#include "stage2_reading.h"

namespace fr {
namespace {

// Word boundaries, clitic marks, schwas, glottal stops and phonemes handed on by stage 2.
std::string Phonemes(const std::string& text, bool normalise) {
  return fr::test::Stage2Reading(text, normalise, "&%@|");
}

struct NumberCase {
  const char* name;
  const char* text;      // Windows-1252
  const char* phonemes;  // French in this engine's alphabet (b = nasal a, i = nasal e, d = nasal
                         // of un, c = nasal o, h = glide of huit, Q = eu, q = open eu)
};

class FrenchNumberReading : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FrenchNumberReading, PhonemesWithStress) {
  EXPECT_EQ(Phonemes(GetParam().text, false), GetParam().phonemes) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Compounds, FrenchNumberReading,
    ::testing::Values(
        // The parts of a hyphenated compound keep their own sounds: vingt-huit is vin-t-huit,
        // the p of sept stays silent, the x of six is an s.
        NumberCase{"VingtHuit", "vingt-huit", "&ViThI2T"},
        NumberCase{"TrenteHuit", "trente-huit", "&TRbThI2T"},
        NumberCase{"VingtSept", "vingt-sept", "&ViTSe2T"},
        NumberCase{"SoixanteDixHuit", "soixante-dix-huit", "&SWASbTDIZhI2T"},
        NumberCase{"QuaranteSix", "quarante-six", "&KARbTSI2S"},
        NumberCase{"VingtDeux", "vingt-deux", "&ViTDQ2"},
        NumberCase{"CinquanteTrois", "cinquante-trois", "&SiKbTTRWA2"},
        NumberCase{"SoixanteEtOnze", "soixante-et-onze", "&SWASbTEc2Z"},
        NumberCase{"SoixanteQuinze", "soixante-quinze", "&SWASbTKi2Z"},
        NumberCase{"QuatreVingtDix", "quatre-vingt-dix", "&KATR@ViDI2S"},
        // No t in quatre-vingt-un; the n of un links into a vowel.
        NumberCase{"QuatreVingtUn", "quatre-vingt-un", "&KATR@Vid2"},
        NumberCase{"QuatreVingtUnAns", "quatre-vingt-un ans", "&KATR@Vid2&Nb2"},
        NumberCase{"VingtEtUnAns", "vingt-et-un ans", "&ViTEd2&Nb2"},
        // A compound that ends in six or huit sounds that word's consonant as the word alone.
        NumberCase{"VingtSixAns", "vingt-six ans", "&ViTSI2&Zb2"},
        NumberCase{"VingtSixLivres", "vingt-six livres", "&ViTSI2&LI2VR"},
        NumberCase{"VingtHuitAns", "vingt-huit ans", "&ViThI2&Tb2"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    HuitAndOnze, FrenchNumberReading,
    ::testing::Values(
        // No liaison and no elision into huit and onze ...
        NumberCase{"LesHuitEnfants", "les huit enfants", "%LE2&hI2&TbFb2"},
        NumberCase{"LesHuitEnfantsFromDigits", "les 8 enfants", "%LE2&hI2&TbFb2"},
        NumberCase{"LeHuitMars", "le huit mars", "%L@2&hI2&MA2RS"},
        NumberCase{"LesOnze", "les onze", "%LE2&c2Z"},
        NumberCase{"LesOnzeFromDigits", "les 11 enfants", "%LE2&c2Z&bFb2"},
        NumberCase{"SixHuit", "six huit", "&SI2&hI2T"},
        NumberCase{"DeuxHuit", "deux huit", "&DQ2&hI2T"},
        // ... except from dix and vingt, which sound their consonant before huit.
        NumberCase{"DixHuit", "dix huit", "&DI2&ZhI2T"},
        NumberCase{"VingtHuit", "vingt huit", "&Vi2&ThI2T"},
        NumberCase{"VingtHuitFromDigits", "28", "&Vi2&ThI2T"},
        NumberCase{"DixHuitFromDigits", "18", "&DIZhI2T"},
        // huit's own t.
        NumberCase{"HuitAns", "huit ans", "&hI2&Tb2"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    CentAndUn, FrenchNumberReading,
    ::testing::Values(
        // cent links with t, a multiplied cent (deux cents) with z, quatre-vingts with z.
        NumberCase{"CentAns", "100 ans", "&Sb2&Tb2"},
        NumberCase{"CentEuros", "100 euros", "&Sb2&TqRO2"},
        NumberCase{"DeuxCentsAns", "200 ans", "&DQ2&Sb2&Zb2"},
        NumberCase{"MilleDeuxCentsAns", "1 200 ans", "&MI2L&DQ2&Sb2&Zb2"},
        NumberCase{"QuatreVingtsAns", "80 ans", "&KATR@Vi2&Zb2"},
        NumberCase{"CentAnsInWords", "cent ans", "&Sb2&Tb2"},
        NumberCase{"DeuxCentMille", "200 000", "&DQ2&Sb2&MI2L"},
        NumberCase{"Centieme", "100e", "&Sb2TYe2M"},
        // Inside a number cent and vingt do not link: cent un, cent huit, cent onze.
        NumberCase{"CentUnFromDigits", "101", "&Sb2&d2"},
        NumberCase{"DeuxCentUnFromDigits", "201", "&DQ2&Sb2&d2"},
        NumberCase{"CentHuitFromDigits", "108", "&Sb2&hI2T"},
        NumberCase{"DeuxCentHuitFromDigits", "208", "&DQ2&Sb2&hI2T"},
        NumberCase{"CentOnzeFromDigits", "111", "&Sb2&c2Z"},
        NumberCase{"QuatreVingtUnFromDigits", "81", "&KATR@Vi2&d2"},
        NumberCase{"CentUn", "cent un", "&Sb2%d2"},
        NumberCase{"CentUne", "cent une pages", "&Sb2%U2N&PA2J"},
        NumberCase{"QuatreVingtUnInWords", "quatre vingt un", "&KA2TR@&Vi2%d2"},
        NumberCase{"CentHuit", "cent huit", "&Sb2&hI2T"},
        // Outside a number the liaisons stay: vingt ans, deux amis, un ami.
        NumberCase{"VingtAns", "vingt ans", "&Vi2&Tb2"},
        NumberCase{"DeuxAmis", "deux amis", "&DQ2&ZAMI2"},
        NumberCase{"UnAmi", "un ami", "%d2&NAMI2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same numbers written with digits and read by the text normaliser.
class FrenchNormalisedNumberReading : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FrenchNormalisedNumberReading, PhonemesWithStress) {
  EXPECT_EQ(Phonemes(GetParam().text, true), GetParam().phonemes) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Digits, FrenchNormalisedNumberReading,
    ::testing::Values(NumberCase{"QuatreVingtUn", "81", "&KA2TR@&Vi2%d2"},
                      NumberCase{"CentUn", "101", "&Sb2%d2"},
                      NumberCase{"CentHuit", "108", "&Sb2&hI2T"},
                      NumberCase{"CentOnze", "111", "&Sb2&c2Z"},
                      NumberCase{"CentAns", "100 ans", "&Sb2&Tb2"},
                      NumberCase{"DixHuit", "18", "&DI2&ZhI2T"},
                      NumberCase{"LesHuitEnfants", "les 8 enfants", "%LE2&hI2&TbFb2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fr

// French readings across word junctions, through stages 1 and 2 (and the text normaliser where
// the text has digits): hyphenated words read as their parts with the liaison made there, a
// consonant written twice across a stem and its ending, the schwa before a dropped latent
// consonant, -ent verb plurals, dictionary words, "une" before a feminine noun, and where liaison
// is made and where it is not. Each table holds the wrong reading's class and the neighbours that
// must stay right.
#include <gtest/gtest.h>

#include <string>

#include "stage2_reading.h"

namespace fr {
namespace {

// Word boundaries, clitic marks, schwas, glottal stops and phonemes handed on by stage 2; a
// stressed phoneme is followed by its level (1 for the part of a compound before a hyphen).
std::string Phonemes(const std::string& text, bool normalise) {
  return fr::test::Stage2Reading(text, normalise, "&%@|");
}

struct JunctionCase {
  const char* name;
  const char* text;      // Windows-1252
  const char* phonemes;  // this engine's alphabet: b = nasal a, c = nasal o, d = nasal of un,
                         // i = nasal e, e = open e, E = close e, o = open o, O = close o,
                         // Q = eu, q = open eu, C = ch, J = j, h = glide of huit, Y = yod
};

class FrenchJunction : public ::testing::TestWithParam<JunctionCase> {};

TEST_P(FrenchJunction, PhonemesWithStress) {
  EXPECT_EQ(Phonemes(GetParam().text, false), GetParam().phonemes) << GetParam().text;
}

class FrenchNormalisedJunction : public ::testing::TestWithParam<JunctionCase> {};

TEST_P(FrenchNormalisedJunction, PhonemesWithStress) {
  EXPECT_EQ(Phonemes(GetParam().text, true), GetParam().phonemes) << GetParam().text;
}

auto CaseName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(
    Hyphens, FrenchJunction,
    ::testing::Values(
        // A pronoun after its verb is a word of its own and keeps its stress and its vowel ...
        JunctionCase{"DitesMoi", "dites-moi", "&DI1T&MWA2"},
        JunctionCase{"PrenezLe", "prenez-le", "&PR@NE1&L@2"},
        JunctionCase{"DisLeAMarie", "dis-le \xE0 Marie", "&DI1&L@2%A2&MARI2"},
        JunctionCase{"DonnezLesMoi", "donnez-les-moi", "&DoNE1&LE1&MWA2"},
        // ... with the liaison that French makes there.
        JunctionCase{"PrenezEn", "prenez-en", "&PR@NE1&Zb2"},
        JunctionCase{"AllonsY", "allons-y", "&ALc1&ZI2"},
        JunctionCase{"VontIls", "vont-ils", "&Vc1&TI2L"},
        JunctionCase{"SontIls", "sont-ils", "%Sc1&TI2L"},
        JunctionCase{"AllezVousEn", "allez-vous-en", "&ALE1&Vu1&Zb2"},
        JunctionCase{"VasY", "vas-y", "&VA1&ZI2"},
        // The euphonic t stays with its pronoun.
        JunctionCase{"ATIl", "a-t-il", "%A2&TI2L"},
        JunctionCase{"VaTElle", "va-t-elle", "&VA2&Te2L"},
        JunctionCase{"ATOn", "a-t-on", "%A2%Tc2"},
        JunctionCase{"TShirt", "un t-shirt", "%d2&TICq2RT"},
        // Compounds read as their parts; liaison inside a compound.
        JunctionCase{"GrandMere", "grand-m\xE8re", "&GRb1&Me2R"},
        JunctionCase{"GrandOncle", "grand-oncle", "&GRb1&Tc2KL"},
        JunctionCase{"ArcEnCiel", "arc-en-ciel", "&A1RK&b1&SYe2L"},
        JunctionCase{"EtatsUnis", "\xC9tats-Unis", "&ETA1&ZUNI2"},
        // Hyphenated words of the dictionary stay whole.
        JunctionCase{"PeutEtre", "peut-\xEAtre", "&PQTe2TR"},
        JunctionCase{"CEstADire", "c'est-\xE0-dire", "&SeTADI2R"},
        JunctionCase{"VisAVis", "vis-\xE0-vis", "&VIZAVI2"},
        JunctionCase{"DixSept", "dix-sept", "&DISe2T"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    SpelledNumbers, FrenchJunction,
    ::testing::Values(
        // Longer than a dictionary key: read by the longest part the dictionary holds, then on.
        JunctionCase{"QuatreVingtDixNeuf", "quatre-vingt-dix-neuf", "&KATR@ViDI1Z&Nq2F"},
        JunctionCase{"QuatreVingtDixHuit", "quatre-vingt-dix-huit", "&KATR@ViDI1&ZhI2T"},
        JunctionCase{"QuatreVingtDixSept", "quatre-vingt-dix-sept", "&KATR@ViDI1&Se2T"},
        JunctionCase{"QuatreVingtTrois", "quatre-vingt-trois", "&KATR@Vi1&TRWA2"},
        JunctionCase{"SoixanteQuatorze", "soixante-quatorze", "&SWASb1T&KATo2RZ"},
        JunctionCase{"CentVingtDeux", "cent-vingt-deux", "&Sb1&ViTDQ2"},
        JunctionCase{"DeuxCentVingtEtUn", "deux-cent-vingt-et-un", "&DQ1&Sb1&ViTEd2"},
        // Keys the dictionary holds whole.
        JunctionCase{"SoixanteDixNeuf", "soixante-dix-neuf", "&SWASbTDIZNq2F"},
        JunctionCase{"QuatreVingtUn", "quatre-vingt-un", "&KATR@Vid2"},
        // quatre vingt huit in words is 88: vingt keeps its t silent; vingt huit (28) sounds it.
        JunctionCase{"QuatreVingtHuitInWords", "quatre vingt huit", "&KA2TR@&Vi2&hI2T"},
        JunctionCase{"VingtHuitInWords", "vingt huit", "&Vi2&ThI2T"},
        JunctionCase{"QuatreThenVingtHuit", "quatre. vingt huit", "&KA2TR&Vi2&ThI2T"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Normalised, FrenchNormalisedJunction,
    ::testing::Values(JunctionCase{"QuatreVingtHuit", "88", "&KA2TR@&Vi2&hI2T"},
                      JunctionCase{"VingtHuit", "28", "&Vi2T&hI2T"},
                      JunctionCase{"QuaranteEtUneVoitures", "41 voitures", "&KARb2T%E2%U2N&VWATU2R"},
                      JunctionCase{"UneVoiture", "1 voiture", "%U2N&VWATU2R"},
                      JunctionCase{"UnLivre", "1 livre", "%d2&LI2VR"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    DoubledConsonants, FrenchJunction,
    ::testing::Values(JunctionCase{"Belle", "belle", "&Be2L"},
                      JunctionCase{"UneBelleMaison", "une belle maison", "%U2N&Be2L&MeZc2"},
                      JunctionCase{"Nouvelle", "nouvelle", "&NuVe2L"},
                      JunctionCase{"Nouvelles", "nouvelles", "&NuVe2L"},
                      JunctionCase{"Chapelle", "chapelle", "&CAPe2L"},
                      JunctionCase{"Quelle", "quelle", "%Ke2L"},
                      JunctionCase{"Bel", "un bel homme", "%d2&Be2L&o2M"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    SchwaBeforeLatentConsonant, FrenchJunction,
    ::testing::Values(
        // Two consonants meet: the schwa goes.
        JunctionCase{"EllesChantent", "elles chantent", "%e2L&Cb2T"},
        JunctionCase{"ChantentBien", "elles chantent bien", "%e2L&Cb2T&BYi2"},
        JunctionCase{"ToutesLesFemmes", "toutes les femmes", "&Tu2T%LE2&FA2M"},
        JunctionCase{"AimentBien", "ils aiment bien", "%I2L&Ze2M&BYi2"},
        // Three would meet: it stays.
        JunctionCase{"QuelquesLivres", "quelques livres", "%Ke2LK@&LI2VR"},
        JunctionCase{"AutresLivres", "les autres livres", "%LE2&ZO2TR@&LI2VR"},
        JunctionCase{"MontrentBien", "ils montrent bien", "%I2L&Mc2TR@&BYi2"},
        // Before a vowel it goes and the consonant links.
        JunctionCase{"QuelquesAmis", "quelques amis", "%Ke2LK&ZAMI2"},
        JunctionCase{"EllesOnt", "elles ont", "%e2L%Zc2"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    VerbPlurals, FrenchJunction,
    ::testing::Values(JunctionCase{"IlsCommencent", "ils commencent", "%I2L&KoMb2S"},
                      JunctionCase{"QuiCommencent", "qui commencent", "%KI2&KoMb2S"},
                      JunctionCase{"QuiChantent", "qui chantent", "%KI2&Cb2T"},
                      JunctionCase{"QuiNeCommencent", "qui ne commencent", "%KI2%N@2&KoMb2S"},
                      JunctionCase{"LesPrennent", "il les commencent", "%I2L%LE2&KoMb2S"},
                      JunctionCase{"EnfantsJouent", "les enfants jouent", "%LE2&ZbFb2&Ju2"},
                      // Nouns and adverbs in -ent stay nasal.
                      JunctionCase{"LeMoment", "le moment", "%L@2&MoMb2"},
                      JunctionCase{"Souvent", "souvent", "&SuVb2"},
                      JunctionCase{"QuiSouvent", "qui souvent", "%KI2&SuVb2"},
                      JunctionCase{"QuiLentement", "qui lentement", "%KI2&LbTMb2"},
                      JunctionCase{"QuiVraiment", "qui vraiment", "%KI2&VReMb2"},
                      JunctionCase{"LesParents", "les parents", "%LE2&PARb2"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    DictionaryWords, FrenchJunction,
    ::testing::Values(JunctionCase{"LeHockey", "le hockey", "%L@2&oKe2"},
                      JunctionCase{"LesHockeys", "les hockeys", "%LE2&oKe2"},
                      JunctionCase{"UnHamster", "un hamster", "%d2&AMSTe2R"},
                      JunctionCase{"LesHamsters", "les hamsters", "%LE2&AMSTe2R"},
                      JunctionCase{"Cappuccino", "cappuccino", "&KAPuTCINO2"},
                      JunctionCase{"LeHipHop", "le hip-hop", "%L@2&IPo2P"},
                      JunctionCase{"FaisonsAttention", "faisons attention", "&F@Zc2&ZATbSYc2"},
                      // h muet neighbours still elide and link.
                      JunctionCase{"UnHomme", "un homme", "%d2&No2M"},
                      JunctionCase{"LesHommes", "les hommes", "%LE2&Zo2M"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    FeminineNouns, FrenchJunction,
    ::testing::Values(
        // The last un of a number becomes une before a feminine noun of the dictionary ...
        JunctionCase{"QuaranteEtUneVoitures", "41 voitures", "&KARb2T%E&U2N&VWATU2R"},
        JunctionCase{"VingtEtUneHeures", "21 heures", "&Vi2%TE&U2N&q2R"},
        JunctionCase{"UneVoiture", "1 voiture", "&U2N&VWATU2R"},
        JunctionCase{"CentUnePages", "101 pages", "&Sb2&U2N&PA2J"},
        JunctionCase{"TrenteEtUneFois", "31 fois", "&TRb2T%E&U2N&FWA2"},
        JunctionCase{"SoixanteEtUneFemmes", "61 femmes", "&SWASb2T%E&U2N&FA2M"},
        JunctionCase{"VingtEtUnInWords", "vingt et un semaines", "&Vi2%TE2%U2N&S@Me2N"},
        JunctionCase{"QuatreVingtUneAnnees", "quatre-vingt-un ann\xE9" "es", "&KATR@ViU2N&ANE2"},
        // ... and stays un before a masculine noun, a noun of unknown gender, or another word.
        JunctionCase{"UnHomme", "1 homme", "&d2&No2M"},
        JunctionCase{"UnLivre", "41 livres", "&KARb2T%E&d2&LI2VR"},
        JunctionCase{"UnAn", "un an", "%d2&Nb2"},
        JunctionCase{"UnAdjective", "41 belles voitures", "&KARb2T%E&d2&Be2L&VWATU2R"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    NoLiaison, FrenchJunction,
    ::testing::Values(
        JunctionCase{"PluralNounBeforeVerb", "les enfants ont faim", "%LE2&ZbFb2%c2&Fi2"},
        JunctionCase{"PluralNounBeforeAdjective", "des enfants heureux", "%DE2&ZbFb2&qRQ2"},
        JunctionCase{"SingularNoun", "un enfant est l\xE0", "%d2&NbFb2%e2&LA2"},
        JunctionCase{"ProperName", "Paris a faim", "&PARI2%A2&Fi2"},
        JunctionCase{"AfterEt", "et il", "%E2%I2L"},
        JunctionCase{"AdjectiveBeforeEt", "il est petit et gros", "%I2L%e2&P@TI2%E2&GRO2"},
        JunctionCase{"AdjectiveBeforeAuxiliary", "le plus grand est l\xE0", "%L@2&PLU2&GRb2%e2&LA2"},
        JunctionCase{"PronounBeforeEt", "vous et moi", "%Vu2%E2&MWA2"},
        JunctionCase{"SubjectBeforeEt", "ils et elles", "%I2L%E2%e2L"},
        JunctionCase{"HAspire", "les h\xE9ros", "%LE2&|ERO2"},
        JunctionCase{"Onze", "les onze", "%LE2&c2Z"},
        JunctionCase{"Huit", "les huit", "%LE2&hI2T"},
        JunctionCase{"AfterPostposedPronoun", "prenez-les avec vous", "&PR@NE1&LE2%AVe2K%Vu2"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Liaison, FrenchJunction,
    ::testing::Values(
        JunctionCase{"Determiner", "les amis", "%LE2&ZAMI2"},
        JunctionCase{"DeterminerUn", "un ami", "%d2&NAMI2"},
        JunctionCase{"PronounBeforeVerb", "ils ont", "%I2L%Zc2"},
        JunctionCase{"NousAvons", "nous avons", "%Nu2%ZAVc2"},
        JunctionCase{"AdjectiveBeforeNoun", "un petit ami", "%d2&P@TI2&TAMI2"},
        JunctionCase{"PluralAdjective", "les petits enfants", "%LE2&P@TI2&ZbFb2"},
        JunctionCase{"GrandHomme", "un grand homme", "%d2&GRb2&To2M"},
        JunctionCase{"PremierEtage", "premier \xE9tage", "&PR@MYE2&RETA2J"},
        JunctionCase{"DAutresAmis", "d'autres amis", "&DO2TR&ZAMI2"},
        JunctionCase{"Adverb", "tr\xE8s utile", "&TRe2&ZUTI2L"},
        JunctionCase{"Preposition", "dans un an", "%Db2%Zd2&Nb2"},
        JunctionCase{"Est", "il est ici", "%I2L%e2&TISI2"},
        JunctionCase{"Sont", "ils sont arriv\xE9s", "%I2L%Sc2&TARIVE2"},
        JunctionCase{"FixedToutAFait", "tout \xE0 fait", "&Tu2%TA2&Fe2"},
        JunctionCase{"FixedPetitAPetit", "petit \xE0 petit", "&P@TI2%TA2&P@TI2"},
        JunctionCase{"NumberBeforeOu", "deux ou trois", "&DQ2%Zu2&TRWA2"},
        JunctionCase{"VingtEtUn", "vingt et un", "&Vi2%TE2%d2"}),
    CaseName);

}  // namespace
// Inside a word, the schwa after a single consonant that follows a vowel is dropped before a
// consonant and a vowel (standard épicerie [episʁi], heureusement [œʁøzmɑ̃]); after two
// consonants, at a word's start and before a liquid and a glide it stays.
INSTANTIATE_TEST_SUITE_P(
    WordInternalSchwa, FrenchJunction,
    ::testing::Values(
        JunctionCase{"Epicerie", "\xE9picerie", "&EPISRI2"},
        JunctionCase{"Lingerie", "lingerie", "&LiJRI2"},
        JunctionCase{"Heureusement", "heureusement", "&qRQZMb2"},
        JunctionCase{"Samedi", "samedi", "&SAMDI2"},
        JunctionCase{"Acheter", "acheter", "&ACTE2"},
        JunctionCase{"Boulangerie", "boulangerie", "&BuLbJRI2"},
        JunctionCase{"Medecin", "m\xE9" "decin", "&MEDSi2"},
        JunctionCase{"Tellement", "tellement", "&TeLMb2"},
        JunctionCase{"Facilement", "facilement", "&FASILMb2"},
        JunctionCase{"Rapidement", "rapidement", "&RAPIDMb2"},
        JunctionCase{"Developpement", "d\xE9veloppement", "&DEVLoPMb2"},
        JunctionCase{"Souvenir", "souvenir", "&SuVNI2R"},
        JunctionCase{"Omelette", "omelette", "&oMLe2T"},
        JunctionCase{"Surement", "s\xFBrement", "&SURMb2"},
        JunctionCase{"Mademoiselle", "mademoiselle", "&MADMWAZe2L"},
        // The schwa stays.
        JunctionCase{"Justement", "justement", "&JUST@Mb2"},
        JunctionCase{"Appartement", "appartement", "&APART@Mb2"},
        JunctionCase{"Vendredi", "vendredi", "&VbDR@DI2"},
        JunctionCase{"Atelier", "atelier", "&AT@LYE2"},
        JunctionCase{"Chemise", "chemise", "&C@MI2Z"}),
    CaseName);

}  // namespace fr

// Words through the real Italian stages 1 and 2: stress, letter-to-sound, the s and z voicing,
// the trill rules and what the dictionaries change.
#include <gtest/gtest.h>

#include <string>

#include "word_harness.h"

namespace {

using it::test::Reading;
using it::test::WordsRun;

struct ReadingCase {
  const char* text;  // Windows-1252
  const char* phonemes;
};

class RuleReadings : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(RuleReadings, Phonemes) {
  const ReadingCase& c = GetParam();
  EXPECT_EQ(Reading(c.text), c.phonemes) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Italian, RuleReadings,
    ::testing::Values(
        // s between vowels voiced; a list-1 beginning keeps it voiceless
        ReadingCase{"casa", "&KA1ZA"}, ReadingCase{"risalita", "&@rRISALI1TA"},
        // z: list 2 gives the voiced affricate, else voiceless; a doubled z after a stressed i
        ReadingCase{"zero", "&qZa1rRO"}, ReadingCase{"zucchero", "&tSU1KKErRO"},
        ReadingCase{"pizza", "&PI1ttSA"},
        // gl before a vowel is the palatal lateral; before a consonant hard
        ReadingCase{"glielo", "&jE1LO"}, ReadingCase{"glicine", "&GLI1tsINE"},
        // a final consonant takes the transition vowel; the trill after a consonant too
        ReadingCase{"sport", "&SPO1rR@T@"}, ReadingCase{"tre", "&T@rRE1"},
        // a written accent keeps its stress
        ReadingCase{"citt\xE0", "&tsITTA1"},
        // enclitic pronouns and the irregular-word table
        ReadingCase{"buttala", "&BU1TTALA"}, ReadingCase{"finiscilo", "&FINI1sILO"},
        ReadingCase{"portarlo", "&POrR@TA1rR@LO"}, ReadingCase{"vederlo", "&VEDE1rR@LO"},
        ReadingCase{"prenderlo", "&P@rRE1NDErR@LO"}, ReadingCase{"finitela", "&FINI1TELA"},
        // ending patterns, with the open o of -ola
        ReadingCase{"parola", "&PArRo1LA"}, ReadingCase{"portai", "&POrR@TA1I"},
        ReadingCase{"eroi", "&ErRO1I"}));

INSTANTIATE_TEST_SUITE_P(
    Dictionaries, RuleReadings,
    ::testing::Values(
        // the rules would stress these one vowel too late or too early
        ReadingCase{"macchina", "&MA1KKINA"}, ReadingCase{"italiano", "&ITALYA1NO"},
        ReadingCase{"amico", "&AMI1KO"}, ReadingCase{"autobus", "&A1UTOBUS@"},
        // telefonano: the entry also opens its stressed e (telèfonano)
        ReadingCase{"telefonano", "&TELa1FONANO"},
        // function words without stress in a phrase (a final consonant keeps its transition
        // vowel)
        ReadingCase{"il cane", "&IL@&KA1NE"}, ReadingCase{"di Roma", "&DI&@rRO1MA"},
        ReadingCase{"che fai", "&KE&FA1I"}, ReadingCase{"la casa", "&LA&KA1ZA"}));

// A word said alone is stressed, function words too (il [ˈil], quando [ˈkwando], perché
// [perˈke]); in a phrase they stay unstressed.
INSTANTIATE_TEST_SUITE_P(
    SaidAlone, RuleReadings,
    ::testing::Values(
        ReadingCase{"il", "&I1L@"}, ReadingCase{"di", "&DI1"}, ReadingCase{"che", "&KE1"},
        ReadingCase{"la", "&LA1"}, ReadingCase{"quando", "&KWA1NDO"},
        ReadingCase{"Quando?", "&KWA1NDO"}, ReadingCase{"perch\xE9", "&PErR@KE1"},
        ReadingCase{"come", "&KO1ME"}, ReadingCase{"dove", "&DO1VE"},
        ReadingCase{"mentre", "&ME1NT@rRE"}, ReadingCase{"sul", "&SU1L@"},
        ReadingCase{"non", "&NO1N@"}, ReadingCase{"ma", "&MA1"}, ReadingCase{"\xE8", "&a1"},
        ReadingCase{"Vieni. Quando?", "&VYa1NI&KWA1NDO"},
        // in a phrase
        ReadingCase{"e quando", "%E&KWANDO"}, ReadingCase{"quando vieni", "&KWANDO&VYa1NI"}));

// Towns and provinces: the stressed vowel (and its open quality where the name has it), from the
// standard pronouncing dictionaries; the rules alone would miss every one.
INSTANTIATE_TEST_SUITE_P(
    PlaceNames, RuleReadings,
    ::testing::Values(
        ReadingCase{"Modena", "&Mo1DENA"}, ReadingCase{"Trapani", "&T@rRA1PANI"},
        ReadingCase{"Chiavari", "&KYA1VArRI"}, ReadingCase{"Matera", "&MATa1rRA"},
        ReadingCase{"Brindisi", "&B@rRI1NDIZI"}, ReadingCase{"Teramo", "&Ta1rRAMO"},
        ReadingCase{"Sassari", "&SA1SSArRI"}, ReadingCase{"Rovigo", "&@rROVI1GO"},
        ReadingCase{"Bolzano", "&BOLtSA1NO"}, ReadingCase{"Pavia", "&PAVI1A"},
        ReadingCase{"Olbia", "&o1LBYA"}, ReadingCase{"Imperia", "&IMPa1rRYA"},
        ReadingCase{"Monopoli", "&MONo1POLI"}, ReadingCase{"Modica", "&Mo1DIKA"},
        ReadingCase{"Empoli", "&a1MPOLI"}, ReadingCase{"Oristano", "&OrRISTA1NO"},
        ReadingCase{"Cagliari", "&KA1jjArRI"}));

// A final accented e: open (tè, caffè, the verb è) except in -ché, -tré and né, sé; the folding
// of the accents leaves the written è and é alike.
INSTANTIATE_TEST_SUITE_P(
    FinalAccentedE, RuleReadings,
    ::testing::Values(
        ReadingCase{"t\xE8", "&Ta1"}, ReadingCase{"cio\xE8", "&tsOa1"},
        ReadingCase{"beb\xE8", "&BEBa1"}, ReadingCase{"bid\xE8", "&BIDa1"},
        ReadingCase{"pur\xE8", "&PUrRa1"}, ReadingCase{"canap\xE8", "&KANAPa1"},
        ReadingCase{"gil\xE8", "&JzILa1"}, ReadingCase{"ahim\xE8", "&AIMa1"},
        ReadingCase{"lacch\xE8", "&LAKKa1"},
        ReadingCase{"ventitr\xE9", "&VENTIT@rRE1"}, ReadingCase{"merc\xE9", "&MErR@tsE1"},
        ReadingCase{"s\xE9", "&SE1"}, ReadingCase{"vicer\xE9", "&VItsErRE1"}));

TEST(WordClasses, FunctionWordsTakeTheirClass) {
  WordsRun run;
  run.Run("il gatto di Marco che la vede");
  // il article, gatto a noun, di preposition, Marco, che, la (clitic or article: the dictionary
  // keeps the article), vede a finite verb
  EXPECT_EQ(run.Classes(), "1 6 7 0 20 1 42");
}

TEST(Trills, PerAtAPhraseEndAndBeforeRoma) {
  EXPECT_EQ(Reading("per."), "&PE1rR@");  // said alone, the word is stressed
  EXPECT_EQ(Reading("per Roma"), "&PErR&@rRO1MA");
}

TEST(Clitics, ElidedArticle) {
  WordsRun run;
  run.Run("l'amico");
  EXPECT_EQ(run.Phonemes(), "%L&AMI1KO");
  EXPECT_EQ(run.Classes(), "1 6");
}

}  // namespace

namespace {

struct ClassCase {
  const char* text;
  const char* phonemes;
  const char* classes;
};

class TwoReadings : public ::testing::TestWithParam<ClassCase> {};

// The words before a two-reading word choose its stress and class through the grammar rows.
TEST_P(TwoReadings, ChosenByTheWordsBefore) {
  const ClassCase& c = GetParam();
  WordsRun run;
  run.Run(c.text);
  EXPECT_EQ(run.Phonemes(), c.phonemes) << c.text;
  EXPECT_EQ(run.Classes(), c.classes) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Dictionary, TwoReadings,
    ::testing::Values(
        // capitàno the noun after an article, càpitano the verb otherwise (noun-or-verb class)
        ClassCase{"il capitano", "&IL@&KAPITA1NO", "1 6"}, ClassCase{"capitano", "&KA1PITANO", "44"},
        // l'àncora the noun after the elided article, ancóra the adverb otherwise
        ClassCase{"l'ancora", "%L&A1NKOrRA", "1 6"}, ClassCase{"ancora", "&ANKO1rRA", "22"}));

INSTANTIATE_TEST_SUITE_P(
    Loanwords, RuleReadings,
    ::testing::Values(
        // read as Italians say them: kompjùter, wikènd (stage 1 hands week-end on as two words)
        ReadingCase{"computer", "&KOMPYU1TErR@"}, ReadingCase{"week-end", "&WI1K@&a1ND@"},
        ReadingCase{"film", "&FI1LM@"}, ReadingCase{"bar", "&BA1rR@"}));

}  // namespace

namespace {

INSTANTIATE_TEST_SUITE_P(
    Voicing, RuleReadings,
    ::testing::Values(
        // z voiced where the lists would read it voiceless: azienda (a single z between vowels is
        // doubled), brezza, zinco
        ReadingCase{"azienda", "&AqqZYa1NDA"}, ReadingCase{"brezza", "&B@rRE1qqZA"},
        ReadingCase{"zinco", "&qZI1nKO"},
        // s voiceless after a prefix or before the enclitic si: bisestile, affìttasi, girasóle
        ReadingCase{"bisestile", "&BISESTI1LE"}, ReadingCase{"affittasi", "&AFFI1TTASI"},
        ReadingCase{"girasole", "&JzIrRASO1LE"},
        // hard gl: by the rules at the start of a word and after n, by the dictionary's stress
        ReadingCase{"glicemia", "&GLItsEMI1A"}, ReadingCase{"anglicano", "&AnGLIKA1NO"},
        ReadingCase{"geroglifico", "&JzErROGLI1FIKO"}));

}  // namespace

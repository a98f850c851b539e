// Currencies, units, signs, fractions and dates written with digits, read by the French
// normaliser (blanks collapsed in the comparison) and by the whole French engine, and what
// stages 1 and 2 make of the words it reads.
#include <gtest/gtest.h>

#include <string>

#include "norm_harness.h"
#include "stage2_reading.h"

namespace fr::test {
namespace {

struct TextCase {
  const char* text;        // Windows-1252
  const char* normalised;  // the words the normaliser sends on (Windows-1252)
};

const TextCase kSymbolCases[] = {
    // Currencies after the amount, glued or not, in agreement with it.
    TextCase{"10 \x80", "dix euros"}, TextCase{"25 \x80", "vingte cinq euros"}, TextCase{"10\x80", "dix euros"},
    TextCase{"1 \x80", "un euro"}, TextCase{"0 \x80", "Z\xE9ro euro"}, TextCase{"45 $", "quarante cinq dollars"},
    TextCase{"2 \xA3", "deux livres"}, TextCase{"100 \xA5", "cent yens"},
    // The cents after the decimal comma.
    TextCase{"3,20 \x80", "trois euros vingt"}, TextCase{"1,50 \x80", "un euro cinquante"},
    TextCase{"0,50 \x80", "cinquante centimes"},
    // A whole number of millions takes de before what it counts.
    TextCase{"1 000 000 \x80", "un Million d'euros"}, TextCase{"3 000 000 $", "trois Millions de dollars"},
    TextCase{"1 000 000 000 \x80", "un Milliard d'euros"},
    TextCase{"2 500 000 \x80", "deux Millions cinq cent Mille euros"},
    TextCase{"3 millions \x80", "trois millions d'euros"}, TextCase{"10 millions DM", "dix millions de marks"}, TextCase{"1 milliard $", "un milliard de dollars"},
    // Currency signs before the amount are read after it.
    TextCase{"$100", "cent dollars"}, TextCase{"$1", "un dollar"}, TextCase{"$45", "quarante cinq dollars"},
    TextCase{"\xA3" "10", "dix livres"}, TextCase{"pour $100.", "pour cent dollars."},
    // Punctuation after a sign stays apart from it; a period after a sign or a unit ends the
    // sentence unless a word in small letters goes on.
    TextCase{"10\xA0\x80", "dix euros"}, TextCase{"1\xA0" "000\xA0" "000\xA0\x80", "un Million d'euros"},
    TextCase{"M.\xA0" "Dupont", "Monsieur Dupont"}, TextCase{"10 \x80.", "dix euros."}, TextCase{"5 \x80\x85 ou 6", "cinq euros\x85 ou six"}, TextCase{"(5 %)", "(cinq pour cent)"}, TextCase{"30\xB0.", "trente degr\xE9s."},
    TextCase{"\xE0 12 h. Les", "\xE0 douze heures. Les"}, TextCase{"env. 10 km", "environ dix kilom\xE8tres"},
    // A sign alone is read too; neighbours that stay as they were.
    TextCase{"le signe \x80", "le signe euros"}, TextCase{"12 $", "douze dollars"}, TextCase{"10 %", "dix pour cent"},
    TextCase{"10%", "dix pour cent"}, TextCase{"5 \x89", "cinq pour mille"}, TextCase{"3,5", "troi virgule cinq"},
    // Units agree with their number too.
    TextCase{"1 km", "un kilom\xE8tre"}, TextCase{"12 km", "douze kilom\xE8tres"},
    TextCase{"1 000 000 h", "un Million d'heures"}, TextCase{"2 000 000 km", "deux Millions de kilom\xE8tres"},
    TextCase{"km/h", "kilom\xE8tres par heure"},
    // The number sign.
    TextCase{"n\xB0 5", "num\xE9ro cinq"}, TextCase{"N\xB0 12", "num\xE9ro douze"}, TextCase{"n\xB0" "5", "num\xE9ro cinq"},
    TextCase{"le n\xBA 3", "le num\xE9ro trois"},
    // Degrees Celsius (spelled for the letter rules) and Fahrenheit (read by its exception entry).
    TextCase{"37,5 \xB0" "C", "trente sete virgule cinq degr\xE9s Celsiusse"},
    TextCase{"1 \xB0" "C", "un degr\xE9 Celsiusse"}, TextCase{"98 \xB0" "F", "quatre vingt dix huit degr\xE9s Fahrenheit"},
    TextCase{"30\xB0", "trente degr\xE9s"},
    // Hours after a number, glued or not; the letter h elsewhere is left to the letter rules.
    TextCase{"12 h", "douze heures"}, TextCase{"1 h", "une heure"}, TextCase{"12h", "douze heures"},
    TextCase{"14 h 30", "quatorze heure trente"}, TextCase{"la lettre h", "la lettre H"},
    // Fractions: demi, tiers, quart(s), ordinals for the other denominators.
    TextCase{"2/3", "deux tiers"}, TextCase{"1/3", "un tiers"}, TextCase{"1/2", "un demi"},
    TextCase{"3/4", "trois quarts"}, TextCase{"1/4", "un quart"}, TextCase{"7/10", "sete dixi\xE8mes"},
    TextCase{"1/5", "un cinqui\xE8me"}, TextCase{"3/100", "trois centi\xE8mes"},
    TextCase{"les 3/4 du temps", "les trois quarts du temps"},
    TextCase{"2 3/4", "deux et trois quarts"}, TextCase{"3 1/2", "trois et demi"},
    // Dates stay dates: a day over a month, with or without the year, and in a date context.
    TextCase{"14/07/1789", "quatorze juillet Mille sete cent quatre vingt neuf"},
    TextCase{"14/7", "quatorze juillet"}, TextCase{"25/12", "vingte cinq d\xE9" "cembre"},
    TextCase{"le 3/4", "le trois avril"}, TextCase{"1/2/2020", "premier f\xE9vrier deux Mille vingt"},
    // Not a date or a fraction: a series, and a slash in a path or an address.
    TextCase{"31/13/1998", "trente et un treize Mille neuf cent quatre vingt dix huit"},
    TextCase{"www.site.fr/page", "W W W .site.F R /page"},
    TextCase{"voir /usr/local/bin", "voir slash usr slash local slash bin"}, TextCase{"et/ou", "et ou"},
    // A typographic dash between numbers is a range, as the hyphen is.
    TextCase{"10\x96" "20", "diss \xE0 vingt"}, TextCase{"10-20", "diss \xE0 vingt"},
    TextCase{"1914\x97" "1918", "Mille neuf cent quatorze \xE0 Mille neuf cent dix huit"},
    // Ordinals keep the cardinal's et.
    TextCase{"21e", "vingte et uni\xE8me"}, TextCase{"le XXIe si\xE8" "cle", "le vingte et uni\xE8me si\xE8" "cle"},
    TextCase{"1er", "premier"}, TextCase{"2e", "deuxi\xE8me"}, TextCase{"71e", "soixante et onzi\xE8me"},
};

class FrenchSymbols : public ::testing::TestWithParam<TextCase> {};

TEST_P(FrenchSymbols, AreReadInWords) {
  const TextCase& c = GetParam();
  FrenchNormaliser n;
  EXPECT_EQ(Collapse(n.Normalise(c.text)), c.normalised) << c.text;
  const EngineReading r = ReadInEngine(c.text);
  ASSERT_TRUE(r.run.finished) << c.text;
  EXPECT_EQ(r.textDone, 1u) << c.text;
  EXPECT_EQ(Collapse(r.text), c.normalised) << c.text << " (engine)";
}

INSTANTIATE_TEST_SUITE_P(French, FrenchSymbols, ::testing::ValuesIn(kSymbolCases));

// What stages 1 and 2 make of a few of them: word boundaries, clitic marks and phonemes.
struct SpokenCase {
  const char* text;
  const char* phonemes;  // French in this engine's alphabet (q = open eu, Q = closed eu, b c d i nasals)
};

TEST(FrenchSymbolsSpoken, StagesOneAndTwoReadTheWords) {
  const SpokenCase cases[] = {
      {"10 \x80", "&DI2&ZqRO2"},             // dix euros, with the liaison
      {"3,20 \x80", "&TRWA2&ZqRO2&Vi2"},     // trois euros vingt
      {"1 000 000 \x80", "%d2&MILYc2&DqRO2"},  // un million d'euros
      {"n\xB0 5", "&NUMERO2&Si2K"},
      {"12 h", "&Du2Z&q2R"},                 // douze heures
      {"2/3", "&DQ2&TYe2R"},                 // deux tiers
      {"37 \xB0" "C", "&TRb2T&Se2T&DeGRE2&SeLSYU2S"},
      {"21e", "&Vi2T%E2&UNYe2M"},            // vingt et unieme
  };
  for (const SpokenCase& c : cases) EXPECT_EQ(Stage2Reading(c.text, true, "&%"), c.phonemes) << c.text;
}

TEST(FrenchSymbolsSpoken, WithoutTheNormaliserStageOneReadsTheOrdinalWithEt) {
  EXPECT_EQ(Stage2Reading("21e", false, "&%"), "&Vi2%TE&UNYe2M");
  EXPECT_EQ(Stage2Reading("31e", false, "&%"), "&TRb2T%E&UNYe2M");
}

}  // namespace
}  // namespace fr::test

namespace fr::test {
namespace {

TEST(FrenchSymbolsBadInput, EveryTextIsReadToItsEnd) {
  // Signs in odd places, runs of them, numbers too long to read, empty fractions.
  const char* texts[] = {
      "\x80\x80\x80 $$$ \xA3\xA3 %% \x89\x89",
      "1/0 0/0 0/1 1//2 //// /",
      "n\xB0\xB0 \xB0\xB0" "C \xB0 n\xB0",
      "99999999999999999999999999999999999999999999999999 \x80",
      "$ $1 000 000 000 000 000 000 000 000 000 000 \x80, 1,2,3 \x80",
      "12 h h h 1 h. h.",
      "\x85\x85\x85 \x96\x97\x96 \x93\x94\x91\x92 \x8C\x9C\x8C",
      "2/3/4/5/6/7 14/7/ /14/7 3/4/",
  };
  for (const char* text : texts) {
    FrenchNormaliser n;
    const std::string out = n.Normalise(text);
    EXPECT_TRUE(n.ctx().inputRing.Empty()) << text;
    const EngineReading r = ReadInEngine(text);
    EXPECT_TRUE(r.run.finished) << text;
    EXPECT_EQ(r.textDone, 1u) << text;
  }
}

}  // namespace
}  // namespace fr::test

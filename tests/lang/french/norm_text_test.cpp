// French text through the normaliser: dates, times, fractions, ranges, grouped and decimal
// numbers, signs, titles and abbreviations read in words (blanks collapsed in the comparison).
#include <gtest/gtest.h>

#include <string>

#include "norm_harness.h"

namespace fr::test {
namespace {

struct TextCase {
  const char* text;
  const char* normalised;
};

class FrenchText : public ::testing::TestWithParam<TextCase> {};

TEST_P(FrenchText, IsReadInWords) {
  const TextCase& c = GetParam();
  FrenchNormaliser n;
  EXPECT_EQ(Collapse(n.Normalise(c.text)), c.normalised) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    French, FrenchText,
    ::testing::Values(
        // Dates: day, month name, year.
        TextCase{"14/07/1998", "quatorze juillet Mille neuf cent quatre vingt dix huit"},
        TextCase{"14-07-1998", "quatorze juillet Mille neuf cent quatre vingt dix huit"},
        TextCase{"14/07/2025", "quatorze juillet deux Mille vingte cinq"},
        TextCase{"1/3/1998", "premier mars Mille neuf cent quatre vingt dix huit"},
        // Times: the hour and the minutes are feminine; zero minutes are dropped.
        TextCase{"1h30", "une heure trente"}, TextCase{"14h30", "quatorze heure trente"},
        TextCase{"1h00", "une heure"},
        // A fraction after a number, a range, a grouped number with decimals.
        TextCase{"3 1/2", "trois et demi"}, TextCase{"10-20", "diss \xE0 vingt"},
        TextCase{"1 234 567,5",
                 "un Million deux cent trente quatre Mille cinq cent soixante sete virgule cinq"},
        TextCase{"3 500", "trois Mille cinq cent"},
        // Signs.
        TextCase{"3,5 %", "troi virgule cinq pour cent"}, TextCase{"12 $", "douze dollars"},
        // Titles before a name; abbreviations.
        TextCase{"M. Dupont", "Monsieur Dupont"}, TextCase{"Mme Durand", "Madame Durand"},
        TextCase{"etc.", "etcetera."}, TextCase{"l'an 2000", "l'an deux Mille"},
        // Roman numerals: an ordinal, a king.
        TextCase{"le XXIe si\xE8" "cle", "le vingteuni\xE8me si\xE8" "cle"},
        TextCase{"Louis XIV", "Louis quatorze"},
        // Units joined by a slash; a month abbreviation only after a number.
        TextCase{"km/h", "kilom\xE8tres par heures"}, TextCase{"le 14 sept", "le quatorze septembre"},
        TextCase{"sept ans", "sept ans"}));

TEST(FrenchTextNotADate, ThirteenIsNoMonth) {
  // Not a date: the numbers joined by slashes are read one after the other as a series.
  FrenchNormaliser n;
  EXPECT_EQ(Collapse(n.Normalise("31/13/1998")), "trente et un treize Mille neuf cent quatre vingt dix huit");
}

TEST(FrenchTextEndToEnd, NoDigitIsLeftToSpell) {
  FrenchNormaliser n;
  const std::string out = Collapse(n.Normalise("Le 14 juillet 1789, \xE0 15h30, 3 500 personnes."));
  EXPECT_EQ(out,
            "Le quatorze juillet Mille sete cent quatre vingt neuf, \xE0 quinze heure trente, trois Mille cinq "
            "cent personnes.");
  EXPECT_EQ(out.find_first_of("0123456789"), std::string::npos);
}

TEST(FrenchTextBytes, AnAccentedLetterReachesTheParseRingAsOneByte) {
  FrenchNormaliser n;
  const std::string out = n.Normalise("\xE9t\xE9");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(static_cast<uint8_t>(out[0]), 0xE9);
}

}  // namespace
}  // namespace fr::test

// French text through the normaliser: dates, times, fractions, ranges, grouped and decimal
// numbers, signs, titles and abbreviations read in words (blanks collapsed in the comparison),
// by the front end alone and by the whole French engine with its normaliser on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "norm_harness.h"
#include "pipeline/node_pool.h"
#include "stage2_reading.h"

namespace fr::test {
namespace {

struct TextCase {
  const char* text;
  const char* normalised;
};

const TextCase kTextCases[] = {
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
    TextCase{"3 500", "trois Mille cinq cents"},
    // Signs.
    TextCase{"3,5 %", "troi virgule cinq pour cent"}, TextCase{"12 $", "douze dollars"},
    // Titles before a name; abbreviations.
    TextCase{"M. Dupont", "Monsieur Dupont"}, TextCase{"Mme Durand", "Madame Durand"},
    TextCase{"etc.", "etcetera."}, TextCase{"l'an 2000", "l'an deux Mille"},
    // Roman numerals: an ordinal, a king.
    TextCase{"le XXIe si\xE8" "cle", "le vingte et uni\xE8me si\xE8" "cle"},
    TextCase{"le 21e", "le vingte et uni\xE8me"}, TextCase{"la 31e", "la trente et uni\xE8me"},
    TextCase{"1er", "premier"}, TextCase{"2e", "deuxi\xE8me"},
    TextCase{"Louis XIV", "Louis quatorze"},
    // Units joined by a slash; a month abbreviation only after a number.
    TextCase{"km/h", "kilom\xE8tres par heure"}, TextCase{"le 14 sept", "le quatorze septembre"},
    TextCase{"sept ans", "sept ans"}};

class FrenchText : public ::testing::TestWithParam<TextCase> {};

TEST_P(FrenchText, IsReadInWords) {
  const TextCase& c = GetParam();
  FrenchNormaliser n;
  EXPECT_EQ(Collapse(n.Normalise(c.text)), c.normalised) << c.text;
}

INSTANTIATE_TEST_SUITE_P(French, FrenchText, ::testing::ValuesIn(kTextCases));

// The same texts spoken by the French engine: its front end is bound, the run goes through to
// the text-done message, and the parse ring receives the same reading.
class FrenchTextInTheEngine : public ::testing::TestWithParam<TextCase> {};

TEST_P(FrenchTextInTheEngine, IsReadInWords) {
  const TextCase& c = GetParam();
  const EngineReading r = ReadInEngine(c.text);
  ASSERT_TRUE(r.run.finished) << c.text;
  EXPECT_EQ(r.textDone, 1u) << c.text;
  EXPECT_EQ(Collapse(r.text), c.normalised) << c.text;
}

INSTANTIATE_TEST_SUITE_P(French, FrenchTextInTheEngine, ::testing::ValuesIn(kTextCases));

TEST(FrenchTextNotADate, ThirteenIsNoMonth) {
  // Not a date: the numbers joined by slashes are read one after the other as a series.
  FrenchNormaliser n;
  EXPECT_EQ(Collapse(n.Normalise("31/13/1998")), "trente et un treize Mille neuf cent quatre vingt dix huit");
}

constexpr char kHistoricSentence[] = "Le 14 juillet 1789, \xE0 15h30, 3 500 personnes.";
constexpr char kHistoricReading[] =
    "Le quatorze juillet Mille sete cent quatre vingt neuf, \xE0 quinze heure trente, trois Mille cinq cents "
    "personnes.";

TEST(FrenchTextEndToEnd, NoDigitIsLeftToSpell) {
  FrenchNormaliser n;
  EXPECT_EQ(Collapse(n.Normalise(kHistoricSentence)), kHistoricReading);
  const EngineReading r = ReadInEngine(kHistoricSentence);
  ASSERT_TRUE(r.run.finished);
  EXPECT_EQ(r.textDone, 1u);
  EXPECT_EQ(Collapse(r.text), kHistoricReading);
  EXPECT_EQ(r.text.find_first_of("0123456789"), std::string::npos) << r.text;
}

// Word boundaries and phonemes (with stress levels) that stages 1 and 2 made of the text.
std::string WordsAndPhonemes(const std::string& text, bool normalise) {
  return fr::test::Stage2Reading(text, normalise, "&%@~");
}

TEST(FrenchTextEndToEnd, StagesOneAndTwoGetTheWordsOfTheNumbers) {
  // With the normaliser, stage 1 reads the numbers' words, never a digit: what it makes of the
  // sentence is what it makes of its reading in words.
  const std::string spoken = WordsAndPhonemes(kHistoricSentence, true);
  EXPECT_FALSE(spoken.empty());
  EXPECT_EQ(spoken, WordsAndPhonemes(kHistoricReading, false));
}

TEST(FrenchTextEndToEnd, EachBlockIsNormalisedAndEndsWithItsTextDone) {
  vlmr::test::TestEngine engine(Module());
  ASSERT_TRUE(engine.SetNormaliser(true));
  std::string tapped;
  detail::g_tapped = &tapped;
  vlmr::SetParseCharTap(detail::Tap);
  const vlmr::test::RunResult run = engine.SpeakBlocks({"Le 1/3/1998.", "Vers 14h30."}, 4000000, false);
  vlmr::SetParseCharTap(nullptr);
  detail::g_tapped = nullptr;
  ASSERT_TRUE(run.finished);
  const auto done = engine.owner().Messages(vlmr::WM_TTS_TEXT_DONE);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].lParam, vlmr::test::TEST_FIRST_SINK);
  EXPECT_EQ(done[1].lParam, vlmr::test::TEST_FIRST_SINK + 1);
  const std::string end(vlmr::END_OF_TEXT_CODES, vlmr::END_OF_TEXT_LENGTH);
  std::string both;
  for (size_t at = 0, k; (k = tapped.find(end, at)) != std::string::npos; at = k + end.size()) {
    both += Collapse(tapped.substr(at, k - at)) + "|";
  }
  EXPECT_EQ(both, "Le premier mars Mille neuf cent quatre vingt dix huit.|Vers quatorze heure trente.|");
}

TEST(FrenchTextBytes, AnAccentedLetterReachesTheParseRingAsOneByte) {
  FrenchNormaliser n;
  const std::string out = n.Normalise("\xE9t\xE9");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(static_cast<uint8_t>(out[0]), 0xE9);
}

}  // namespace
}  // namespace fr::test

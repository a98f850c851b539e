// The Italian number speller: cardinals, count readings and ordinals (built from the cardinal),
// with blanks collapsed; and output limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lang/italian/norm_number_words.h"
#include "norm_harness.h"

namespace it {
namespace {

using test::Collapse;

// Checks the number speller's wording, return value, rejection of bad input and respect for the
// buffer size. The wording cases go through this helper, which spells into a large buffer and
// collapses blanks, while the other tests call the speller directly to see the raw buffer and
// result. The buffer is filled with a nonzero byte first, so an expected empty string has to come
// from a terminator the speller wrote itself.
std::string Words(const char* digits, int32_t mode, int32_t variant = 2) {
  char out[512];
  std::memset(out, 'x', sizeof out);
  const int32_t r = SpellNumber(digits, out, sizeof out, mode, variant);
  EXPECT_GE(r, 0) << digits;
  return Collapse(out);
}

// In the table below, mode 2 is the cardinal, 4 the count reading and 1 the ordinal. Variant 1
// gives feminine endings and 2 masculine ones: "prima" against "primo".
struct Case {
  const char* digits;
  int32_t mode;
  int32_t variant;
  const char* words;
};

// Digits are read in groups of three from the right, and a group of zeros adds no words:
// 2|500|000|000 is "due Miliardi cinque cento Milioni". The comparison is case-sensitive, so the
// capitals of "Mille" and "Mila" count. Variant 1 alters a final one but leaves 15 as "quindici".
TEST(ItalianNumberWords, ReadsCardinalsCountsAndOrdinals) {
  const Case cases[] = {
      {"0", 2, 2, "z\xE9ro"},
      {"000", 2, 2, "z\xE9ro"},
      {"0000", 2, 2, ""},
      {"1", 2, 2, "un"},
      {"1", 2, 1, "una"},
      {"101", 2, 1, "cento una"},
      {"21", 2, 2, "ventun"},
      {"28", 2, 2, "ventotto"},
      {"23", 2, 2, "ventitre"},
      {"100", 2, 2, "cento"},
      {"101", 2, 2, "cento un"},
      {"200", 2, 2, "due cento"},
      {"1000", 2, 2, "Mille"},
      {"1001", 2, 2, "Mille un"},
      {"2000", 2, 2, "due Mila"},
      {"1000000", 2, 2, "un Milione"},
      {"2000000", 2, 2, "due Milioni"},
      {"1000000000", 2, 2, "un Miliardo"},
      {"2500000000", 2, 2, "due Miliardi cinque cento Milioni"},
      {"1000000000000", 2, 2, "Mille Miliardi"},
      {"1998", 2, 2, "Mille nove cento novantotto"},
      // Count reading: a final one is uno or una.
      {"1", 4, 2, "uno"},
      {"1", 4, 1, "una"},
      {"21", 4, 2, "ventuno"},
      {"2001", 4, 2, "due Mila uno"},
      {"31", 4, 1, "trentuna"},
      {"15", 4, 1, "quindici"},
      // Ordinals.
      {"1", 1, 2, "primo"},
      {"1", 1, 1, "prima"},
      {"3", 1, 1, "terza"},
      {"10", 1, 2, "decimo"},
      {"10", 1, 1, "decima"},
      {"11", 1, 2, "undicesimo"},
      {"13", 1, 2, "tredicesimo"},
      {"20", 1, 2, "ventesimo"},
      {"21", 1, 2, "ventunesimo"},
      {"23", 1, 2, "ventitreesimo"},
      {"26", 1, 1, "ventiseiesima"},
      {"100", 1, 2, "centesimo"},
      {"1000", 1, 2, "Millesimo"},
      {"1010", 1, 2, "Mille diecesimo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Words(c.digits, c.mode, c.variant), c.words) << c.digits << " mode " << c.mode << " variant " << c.variant;
  }
}

// 3500 splits into 3|500, so the result is 500 and not the whole number.
TEST(ItalianNumberWords, GivesTheValueOfTheLastGroup) {
  char out[128];
  EXPECT_EQ(NumberToWords("3500", out, sizeof out, 2, 2, 0, 0), 500);
  EXPECT_EQ(SpellNumber("21", out, sizeof out, 1, 2), 21);
  EXPECT_EQ(NumberToWords("7", out, sizeof out, 2, 2, 0, 0), 7);
}

TEST(ItalianNumberWords, RefusesWhatIsNoDigitString) {
  // The buffer starts as "old" in each round, which shows that a refusal also clears earlier text
  // and does not merely return -1.
  for (const char* bad : {"", "12a", "-3", " 4"}) {
    char out[64] = "old";
    EXPECT_EQ(NumberToWords(bad, out, sizeof out, 2, 2, 0, 0), -1) << bad;
    EXPECT_STREQ(out, "") << bad;
    EXPECT_EQ(SpellNumber(bad, out, sizeof out, 1, 2), -1) << bad;
  }
  char out[8] = "old";
  EXPECT_EQ(NumberToWords(nullptr, out, sizeof out, 2, 2, 0, 0), -1);
}

// Words that do not fit the buffer give the digits one by one, as far as they fit; nothing is
// written past the stated size.
TEST(ItalianNumberWords, KeepsWithinTheBuffer) {
  char out[32];
  std::memset(out, '#', sizeof out);
  NumberToWords("123", out, 12, 2, 2, 0, 0);  // "cento ventitre" needs 15 bytes
  // Spelled singly, "un due tre" takes 10 characters and a terminator, 11 bytes, which fits the
  // stated 12.
  EXPECT_STREQ(out, "un due tre");
  for (size_t k = 12; k < sizeof out; ++k) EXPECT_EQ(out[k], '#') << k;

  std::memset(out, '#', sizeof out);
  // The stated size is 9 although the array has 32 bytes, so the '#' bytes from index 9 on reveal
  // a write past the limit.
  SpellNumber("777777", out, 9, 1, 2);
  EXPECT_LT(std::strlen(out), 9u);
  for (size_t k = 9; k < sizeof out; ++k) EXPECT_EQ(out[k], '#') << k;

  // 300 times "nove" with blanks needs about 1500 bytes, so the digits are cut off at 512, and the
  // call still counts as a success.
  const std::string many(300, '9');
  char big[512];
  EXPECT_GE(NumberToWords(many.c_str(), big, sizeof big, 2, 2, 0, 0), 0);
  EXPECT_EQ(std::string(big).rfind("nove nove", 0), 0u);
  EXPECT_LT(std::strlen(big), sizeof big);
}

}  // namespace
}  // namespace it

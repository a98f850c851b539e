// The German number speller: cardinals and ordinals of every group size, years read as
// hundreds, the scale words with their number, and strings it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lang/german/norm_number_words.h"

namespace de {
namespace {

struct Case {
  const char* digits;
  const char* words;
};

// Mode 2 asks for cardinals and mode 1 for ordinals; the other arguments stay fixed. The x fill
// keeps a stray zero byte from standing in for a terminator the speller failed to write.
std::string Words(const char* digits, int32_t mode) {
  char out[512];
  std::memset(out, 'x', sizeof out);
  const int32_t r = NumberToWords(digits, out, sizeof out, mode, 2, 0, 0);
  EXPECT_GE(r, 0) << digits;
  return out;
}

// 1100 and 1998 are read as hundreds, 2005 and 4711 as thousands. A single thousand has no number
// word, while a million takes "eine". Leading zeros are dropped, yet "000" still gives "null".
TEST(GermanNumberWords, Cardinals) {
  const Case cases[] = {
      {"0", "null"},
      {"000", "null"},
      {"1", "ein"},
      {"7", "sieben"},
      {"12", "zwoelf"},
      {"16", "sechzehn"},
      {"17", "siebzehn"},
      {"21", "einundzwanzig"},
      {"30", "dreissig"},
      {"99", "neunundneunzig"},
      {"100", "hundert"},
      {"101", "hundert ein"},
      {"200", "zwei hundert"},
      {"345", "drei hundert fuenfundvierzig"},
      {"1000", "tausend"},
      {"1100", "elf hundert"},
      {"1998", "neunzehn hundert achtundneunzig"},
      {"2005", "zwei tausend fuenf"},
      {"4711", "vier tausend sieben hundert elf"},
      {"21000", "einundzwanzig tausend"},
      {"1000000", "eine Million"},
      {"3000000", "drei Millionen"},
      {"1001000", "eine Million tausend"},
      {"1000000000", "eine Milliarde"},
      {"2000000000", "zwei Milliarden"},
      {"1000000000000", "eine Billion"},
      {"007", "sieben"},
  };
  for (const Case& c : cases) EXPECT_EQ(Words(c.digits, 2), c.words) << c.digits;
}

// The ending goes on the last word alone, as in "zwei tausendste". It is "te" for 16 and "ste" for
// 20, with special forms for 1, 3 and 7.
TEST(GermanNumberWords, Ordinals) {
  const Case cases[] = {
      {"1", "erste"},       {"3", "dritte"},         {"7", "siebente"},
      {"16", "sechzehnte"}, {"20", "zwanzigste"},    {"21", "einundzwanzigste"},
      {"100", "hundertste"}, {"1000", "tausendste"}, {"2000", "zwei tausendste"},
      {"1998", "neunzehn hundert achtundneunzigste"},
  };
  for (const Case& c : cases) EXPECT_EQ(Words(c.digits, 1), c.words) << c.digits;
}

// 1998 is spoken as one group of hundreds and returns whole; 2005 returns the 5 after its
// thousand. 3000000 returns 0, so 0 is a success and just a negative result means refusal.
TEST(GermanNumberWords, GivesTheValueOfTheLastGroup) {
  char out[256];
  EXPECT_EQ(NumberToWords("1998", out, sizeof out, 2, 2, 0, 0), 1998);
  EXPECT_EQ(NumberToWords("2005", out, sizeof out, 2, 2, 0, 0), 5);
  EXPECT_EQ(NumberToWords("3000000", out, sizeof out, 2, 2, 0, 0), 0);
}

TEST(GermanNumberWords, RefusesWhatItCannotReadAndEmptiesTheOutput) {
  char out[64];
  for (const char* bad : {"", "12a", "-5", "1234567890123456789"}) {
    // The old text shows that a refusal clears the buffer, so a caller never speaks leftovers.
    std::strcpy(out, "old");
    EXPECT_EQ(NumberToWords(bad, out, sizeof out, 2, 2, 0, 0), -1) << bad;
    EXPECT_STREQ(out, "") << bad;
  }
  std::strcpy(out, "old");
  EXPECT_EQ(NumberToWords(nullptr, out, sizeof out, 2, 2, 0, 0), -1);
  EXPECT_STREQ(out, "");
  // With no buffer or no capacity there is nowhere to put the NUL, so the return value is all that
  // can be checked.
  EXPECT_EQ(NumberToWords("5", nullptr, 10, 2, 2, 0, 0), -1);
  EXPECT_EQ(NumberToWords("5", out, 0, 2, 2, 0, 0), -1);
}

TEST(GermanNumberWords, NeverWritesPastTheStatedCapacity) {
  char out[16];
  std::memset(out, '#', sizeof out);
  // "drei hundert fuenfundvierzig" needs 29 bytes: refused within the 8 given.
  EXPECT_EQ(NumberToWords("345", out, 8, 2, 2, 0, 0), -1);
  EXPECT_EQ(out[0], 0);
  // The array is larger than the stated capacity, so an overrun would land in bytes 8 to 15 and be
  // seen here.
  for (size_t k = 8; k < sizeof out; ++k) EXPECT_EQ(out[k], '#') << k;
  // Exactly enough room for "einundzwanzig" and its NUL.
  EXPECT_EQ(NumberToWords("21", out, 14, 2, 2, 0, 0), 21);
  EXPECT_STREQ(out, "einundzwanzig");
}

}  // namespace
}  // namespace de

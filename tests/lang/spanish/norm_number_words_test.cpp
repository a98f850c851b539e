// The Spanish number speller: cardinals, count readings, ordinals and fraction denominators, with
// gender (blanks collapsed); inner calls append; output limits.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "lang/spanish/norm_number_words.h"
#include "norm_harness.h"

namespace es {
namespace {

using test::Collapse;

// NumberToWords spells a string of digits into the caller's buffer and returns its value, or -1
// when it refuses the input. The mode selects cardinal, count, ordinal or denominator and the
// variant the gender; a non-zero sixth argument appends to the text already in the buffer, where
// zero starts afresh. The table of readings goes through Words, which collapses blanks, while the
// other tests call the speller directly to see its return value, the raw text and the limits of
// the buffer.
constexpr int32_t kOrdinal = NUMBER_MODE_ORDINAL;
constexpr int32_t kCardinal = NUMBER_MODE_CARDINAL;
constexpr int32_t kFraction = NUMBER_MODE_FRACTION;
constexpr int32_t kCount = NUMBER_MODE_COUNT;
constexpr int32_t kFeminine = NUMBER_VARIANT_FEMININE;
// Passed wherever the feminine is not wanted. It is a plain number here, while the feminine value
// comes from the speller's header, so the two must stay different.
constexpr int32_t kMasculine = 2;

std::string Words(const char* digits, int32_t mode, int32_t variant = kMasculine) {
  char out[512];
  // No byte is zero before the call, so the speller itself has to start and end the text; a
  // leftover x would show in the comparison.
  std::memset(out, 'x', sizeof out);
  const int32_t r = NumberToWords(digits, out, sizeof out, mode, variant, 0, 0);
  // This cannot be an ASSERT, which returns without a value and so does not compile in a function
  // that returns a string. After a failure the caller still compares the text.
  EXPECT_GE(r, 0) << digits;
  return Collapse(out);
}

// One reading: the digits, how they are to be read, and the words expected once blanks are
// collapsed.
struct Case {
  const char* digits;
  int32_t mode;
  int32_t variant;
  const char* words;
};

TEST(SpanishNumberWords, ReadsCardinalsCountsOrdinalsAndDenominators) {
  // A cardinal has the short form used before another word, a count the full one: 31 is treinta y
  // un or treinta y uno. The short form also stands before a scale word, as in veintiún mil. One
  // is dropped before mil but kept before millón. Scale words change every six digits: 2000300000
  // splits into 2000 and 300000, giving dos mil millones trescientos mil, and a billón is a one
  // with twelve zeros.
  const Case cases[] = {
      {"0", kCardinal, kMasculine, "cero"},
      {"1", kCardinal, kMasculine, "un"},
      {"1", kCardinal, kFeminine, "una"},
      {"16", kCardinal, kMasculine, "diecis\xE9is"},
      {"20", kCardinal, kMasculine, "veinte"},
      {"21", kCardinal, kMasculine, "veinti\xFAn"},
      {"21", kCount, kFeminine, "veintiuna"},
      {"22", kCardinal, kMasculine, "veintid\xF3s"},
      {"23", kCardinal, kMasculine, "veintitr\xE9s"},
      {"25", kCardinal, kMasculine, "veinticinco"},
      {"26", kCardinal, kMasculine, "veintis\xE9is"},
      {"29", kCardinal, kMasculine, "veintinueve"},
      {"31", kCardinal, kMasculine, "treinta y un"},
      {"31", kCount, kMasculine, "treinta y uno"},
      {"31", kCount, kFeminine, "treinta y una"},
      {"40", kCardinal, kMasculine, "cuarenta"},
      {"100", kCardinal, kMasculine, "cien"},
      {"101", kCardinal, kMasculine, "ciento un"},
      {"120", kCardinal, kMasculine, "ciento veinte"},
      {"200", kCardinal, kMasculine, "doscientos"},
      {"200", kCardinal, kFeminine, "doscientas"},
      {"999", kCardinal, kMasculine, "novecientos noventa y nueve"},
      // The hundreds as written, with their feminine forms.
      {"400", kCardinal, kMasculine, "cuatrocientos"},
      {"400", kCardinal, kFeminine, "cuatrocientas"},
      {"700", kCardinal, kMasculine, "setecientos"},
      {"700", kCardinal, kFeminine, "setecientas"},
      {"800", kCardinal, kMasculine, "ochocientos"},
      {"800", kCardinal, kFeminine, "ochocientas"},
      {"900", kCardinal, kMasculine, "novecientos"},
      {"900", kCardinal, kFeminine, "novecientas"},
      {"1492", kCardinal, kMasculine, "mil cuatrocientos noventa y dos"},
      // A count that ends in one: uno, una before a feminine noun.
      {"101", kCount, kMasculine, "ciento uno"},
      {"201", kCount, kFeminine, "doscientas una"},
      {"301", kCount, kFeminine, "trescientas una"},
      {"1001", kCount, kMasculine, "mil uno"},
      {"1000", kCardinal, kMasculine, "mil"},
      {"1001", kCardinal, kMasculine, "mil un"},
      {"2000", kCardinal, kMasculine, "dos mil"},
      {"3500", kCardinal, kMasculine, "tres mil quinientos"},
      {"21000", kCardinal, kMasculine, "veinti\xFAn mil"},
      {"100000", kCardinal, kMasculine, "cien mil"},
      {"1998", kCardinal, kMasculine, "mil novecientos noventa y ocho"},
      {"2025", kCardinal, kMasculine, "dos mil veinticinco"},
      {"1000000", kCardinal, kMasculine, "un mill\xF3n"},
      {"2000000", kCardinal, kMasculine, "dos millones"},
      {"2500000", kCardinal, kMasculine, "dos millones quinientos mil"},
      {"1000000000", kCardinal, kMasculine, "mil millones"},
      {"2000000000", kCardinal, kMasculine, "dos mil millones"},
      {"2000300000", kCardinal, kMasculine, "dos mil millones trescientos mil"},
      {"1000000000000", kCardinal, kMasculine, "un bill\xF3n"},
      {"1000000000005", kCardinal, kMasculine, "un bill\xF3n cinco"},
      {"1000000000000000", kCardinal, kMasculine, "mil billones"},
      {"1", kCount, kMasculine, "uno"},
      {"1", kCount, kFeminine, "una"},
      {"21", kCount, kMasculine, "veintiuno"},
      {"2001", kCount, kMasculine, "dos mil uno"},
      // Ordinals.
      {"1", kOrdinal, kMasculine, "primero"},
      {"1", kOrdinal, kFeminine, "primera"},
      {"3", kOrdinal, kMasculine, "tercero"},
      {"11", kOrdinal, kMasculine, "d\xE9" "cimo primero"},
      {"20", kOrdinal, kFeminine, "vig\xE9sima"},
      {"21", kOrdinal, kMasculine, "vig\xE9simo primero"},
      {"21", kOrdinal, kFeminine, "vig\xE9sima primera"},
      {"40", kOrdinal, kMasculine, "cuadrag\xE9simo"},
      {"80", kOrdinal, kMasculine, "octog\xE9simo"},
      {"200", kOrdinal, kFeminine, "ducent\xE9sima"},
      {"100", kOrdinal, kFeminine, "cent\xE9sima"},
      // The thousands of an ordinal are not counted.
      {"1000", kOrdinal, kMasculine, "mil\xE9simo"},
      {"2000", kOrdinal, kMasculine, "mil\xE9simo"},
      // Denominators: from 100 on, ordinals.
      {"2", kFraction, kMasculine, "medio"},
      {"3", kFraction, kMasculine, "tercio"},
      {"4", kFraction, kMasculine, "quarto"},
      {"20", kFraction, kMasculine, "veinteavo"},
      {"25", kFraction, kMasculine, "veinticincoavo"},
      {"30", kFraction, kMasculine, "treintaavo"},
      {"100", kFraction, kMasculine, "cent\xE9simo"},
      {"125", kFraction, kMasculine, "cent\xE9simo vig\xE9simo quinto"},
  };
  for (const Case& c : cases) {
    // The message leaves out the variant; when masculine and feminine cases share digits and mode,
    // the expected words tell which one failed.
    EXPECT_EQ(Words(c.digits, c.mode, c.variant), c.words) << c.digits << " mode " << c.mode;
  }
}

TEST(SpanishNumberWords, GivesTheValueOfTheWholeStringSaturated) {
  char out[512];
  // The value returned is that of all the digits, not of the last group spelled, and leading zeros
  // do not count: 007 gives 7.
  EXPECT_EQ(NumberToWords("3500", out, sizeof out, kCardinal, kMasculine, 0, 0), 3500);
  EXPECT_EQ(NumberToWords("007", out, sizeof out, kCardinal, kMasculine, 0, 0), 7);
  EXPECT_EQ(NumberToWords("2147483647", out, sizeof out, kCardinal, kMasculine, 0, 0), INT32_MAX);
  // Only the returned value is capped. The words still follow the digits: 99999999999 splits into
  // 99999 millions and 999999. Since 2147483647 returns the same value without being capped, a
  // caller cannot tell the two apart by the result.
  EXPECT_EQ(NumberToWords("99999999999", out, sizeof out, kCardinal, kMasculine, 0, 0), INT32_MAX);
  EXPECT_EQ(Collapse(out), "noventa y nueve mil novecientos noventa y nueve millones novecientos noventa y "
                           "nueve mil novecientos noventa y nueve");
}

TEST(SpanishNumberWords, AnInnerCallAppends) {
  // The blank after dos is already in the buffer. The comparison is exact, so it also shows that
  // the speller adds no second blank and leaves none at the end.
  char out[512] = "dos ";
  EXPECT_EQ(NumberToWords("5", out, sizeof out, kCardinal, kMasculine, 1, 0), 5);
  EXPECT_STREQ(out, "dos cinco");
  // With zero the same buffer is overwritten, and the earlier words are gone.
  EXPECT_EQ(NumberToWords("5", out, sizeof out, kCardinal, kMasculine, 0, 0), 5);
  EXPECT_STREQ(out, "cinco");
}

TEST(SpanishNumberWords, RefusesWhatIsNotADigitString) {
  char out[64];
  // A sign or a letter anywhere refuses the whole string; 12a is not read as 12. Length has its
  // own limit: nineteen digits are refused, whereas the eleven digits above were read and only
  // their value capped.
  for (const char* bad : {"", "12a", "-5", "1234567890123456789"}) {
    // The buffer holds text before each call, so finding it empty afterwards proves that a refusal
    // clears it.
    std::strcpy(out, "x");
    EXPECT_EQ(NumberToWords(bad, out, sizeof out, kCardinal, kMasculine, 0, 0), -1) << bad;
    EXPECT_STREQ(out, "") << bad;
  }
  // Null digits and a null output of size zero are refused with the same -1, so callers have one
  // failure value to test.
  EXPECT_EQ(NumberToWords(nullptr, out, sizeof out, kCardinal, kMasculine, 0, 0), -1);
  EXPECT_EQ(NumberToWords("5", nullptr, 0, kCardinal, kMasculine, 0, 0), -1);
}

TEST(SpanishNumberWords, NeverWritesPastTheOutput) {
  // The longest reading cut at a whole word; the bytes after the buffer untouched.
  for (uint32_t size = 1; size < 120; ++size) {
    char buf[128];
    std::memset(buf, '#', sizeof buf);
    NumberToWords("777777777777777777", buf, size, kOrdinal, kFeminine, 0, 0);
    // A length below the size means that the terminator also lies inside the permitted bytes. The
    // return value is ignored, because only the limits matter here.
    EXPECT_LT(std::strlen(buf), size);
    for (uint32_t k = size; k < sizeof buf; ++k) ASSERT_EQ(buf[k], '#') << size;
  }
}

}  // namespace
}  // namespace es

// French number words: cardinals, ordinals and the feminine read by the number speller, its
// limits, and the adjustment of a number's last word before what follows it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lang/common/char_classes_with_roman.h"
#include "lang/french/norm_classes.h"
#include "lang/french/norm_tables.h"
#include "lang/french/number_words.h"
#include "norm_harness.h"
#include "pipeline/reading_actions.h"

namespace fr::test {
namespace {

// The result of NumberToWords is ignored here, so a refused number shows up as an empty string,
// since a refusal clears the buffer. Collapse evens out the blanks, which lets the expected words
// be written with single ones.
std::string Words(const char* digits, int32_t mode = 2, int32_t variant = 2) {
  char out[vlmr::NUMBER_WORDS_SIZE];
  NumberToWords(digits, out, sizeof out, mode, variant, 0, 0);
  return Collapse(out);
}

// The expected words are spelled for the letter rules and not as a dictionary has them, as in
// "vingte", "sete" or the capital in "Mille". Changing such a spelling changes what the later
// stages pronounce.
struct NumberCase {
  const char* digits;
  int32_t mode;     // 1 ordinal, 2 cardinal
  int32_t variant;  // 1 feminine, 2 masculine
  const char* words;
};

class NumberToWordsTable : public ::testing::TestWithParam<NumberCase> {};

// Each row makes a single call, with nothing carried over from one number to the next.
TEST_P(NumberToWordsTable, ReadsTheWordsForTheLetterRules) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(Words(c.digits, c.mode, c.variant), c.words) << c.digits;
}

// The rows pin down where a word depends on its place. 80 ends in "vingts", but 81 and 80000 lose
// the s because a number word or Mille follows, while 300000000 keeps "cents" before Millions. 7
// is "sete" alone and "sept" within 17. Mille takes no "un" before it, Million does. An ordinal 1
// is "premier" only by itself: 1001 gives "Mille uni\xE8me". The feminine reaches only the final
// group, so 21000001 is "vingte et un Millions une".
INSTANTIATE_TEST_SUITE_P(
    French, NumberToWordsTable,
    ::testing::Values(
        NumberCase{"21", 2, 2, "vingte et un"}, NumberCase{"22", 2, 2, "vingte deux"},
        NumberCase{"71", 2, 2, "soixante et onze"}, NumberCase{"80", 2, 2, "quatre vingts"},
        NumberCase{"81", 2, 2, "quatre vingt un"}, NumberCase{"91", 2, 2, "quatre vingt onze"},
        NumberCase{"7", 2, 2, "sete"}, NumberCase{"17", 2, 2, "dix sept"}, NumberCase{"100", 2, 2, "cent"},
        NumberCase{"115", 2, 2, "cent quinze"}, NumberCase{"200", 2, 2, "deux cents"}, NumberCase{"280", 2, 2, "deux cent quatre vingts"},
        NumberCase{"80000", 2, 2, "quatre vingt Mille"}, NumberCase{"200000", 2, 2, "deux cent Mille"},
        NumberCase{"300000000", 2, 2, "trois cents Millions"}, NumberCase{"80", 1, 2, "quatre vingti\xE8me"},
        NumberCase{"19", 1, 2, "dix-neuvi\xE8me"},
        NumberCase{"1000", 2, 2, "Mille"}, NumberCase{"2000", 2, 2, "deux Mille"},
        NumberCase{"1001", 2, 2, "Mille un"}, NumberCase{"21000", 2, 2, "vingte et un Mille"},
        NumberCase{"1000000", 2, 2, "un Million"}, NumberCase{"2000000", 2, 2, "deux Millions"},
        NumberCase{"1000001", 2, 2, "un Million un"}, NumberCase{"1000000000", 2, 2, "un Milliard"},
        NumberCase{"1998", 2, 2, "Mille neuf cent quatre vingt dix huit"},
        NumberCase{"1984", 2, 2, "Mille neuf cent quatre vingt quatre"},
        NumberCase{"0", 2, 2, "z\xE9ro"}, NumberCase{"000", 2, 2, "z\xE9ro"}, NumberCase{"007", 2, 2, "sete"},
        // Ordinals.
        NumberCase{"1", 1, 2, "premier"}, NumberCase{"2", 1, 2, "deuxi\xE8me"},
        // The ordinals of 21 to 61 and 71 keep the cardinal's "et".
        NumberCase{"21", 1, 2, "vingte et uni\xE8me"}, NumberCase{"31", 1, 2, "trente et uni\xE8me"},
        NumberCase{"61", 1, 2, "soixante et uni\xE8me"}, NumberCase{"71", 1, 2, "soixante et onzi\xE8me"},
        NumberCase{"81", 1, 2, "quatre vingt uni\xE8me"}, NumberCase{"22", 1, 2, "vingtedeuxi\xE8me"},
        NumberCase{"121", 1, 2, "cent vingte et uni\xE8me"}, NumberCase{"80", 1, 2, "quatre vingti\xE8me"},
        NumberCase{"100", 1, 2, "centi\xE8me"}, NumberCase{"1000", 1, 2, "Milli\xE8me"},
        NumberCase{"1001", 1, 2, "Mille uni\xE8me"}, NumberCase{"1000000", 1, 2, "Millioni\xE8me"},
        // Feminine.
        NumberCase{"1", 2, 1, "une"}, NumberCase{"21", 2, 1, "vingte et une"},
        NumberCase{"1000000", 2, 1, "un Million"}, NumberCase{"21000001", 2, 1, "vingte et un Millions une"}));

// Digits are taken in groups of three from the right: 1998 splits into 1 and 998, and 998 comes
// back. A result of zero or more therefore means success, and -1 is left free for refusals.
TEST(NumberToWords, ReturnsTheValueOfTheLastGroup) {
  char out[vlmr::NUMBER_WORDS_SIZE];
  EXPECT_EQ(NumberToWords("1998", out, sizeof out, 2, 2, 0, 0), 998);
  EXPECT_EQ(NumberToWords("12", out, sizeof out, 2, 2, 0, 0), 12);
}

TEST(NumberToWords, RefusesWhatItCannotRead) {
  char out[vlmr::NUMBER_WORDS_SIZE];
  // An empty text, a letter after digits, a minus sign and nineteen digits, one more than the
  // longest number read.
  for (const char* bad : {"", "12a", "-3", "1234567890123456789"}) {
    // The buffer starts out non-empty so that the empty string checked below must come from the
    // call itself.
    std::strcpy(out, "x");
    EXPECT_EQ(NumberToWords(bad, out, sizeof out, 2, 2, 0, 0), -1) << bad;
    EXPECT_STREQ(out, "") << bad;
  }
  // With null digits only the return value is checked, not the buffer.
  EXPECT_EQ(NumberToWords(nullptr, out, sizeof out, 2, 2, 0, 0), -1);
}

TEST(NumberToWords, NeverWritesPastItsBuffer) {
  // Eighteen digits are read; the words do not fit into 40 bytes.
  char out[48];
  // The call is told of 40 bytes out of 48, so the last eight act as a guard: one changed '#'
  // reveals a write past the stated size.
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(NumberToWords("777777777777777777", out, 40, 2, 2, 0, 0), -1);
  EXPECT_STREQ(out, "");
  for (size_t k = 40; k < sizeof out; ++k) EXPECT_EQ(out[k], '#');
  char big[vlmr::NUMBER_WORDS_SIZE];
  // The same eighteen digits succeed with a full-sized buffer, which shows that the -1 above came
  // from the lack of room and not from the digits.
  EXPECT_GE(NumberToWords("777777777777777777", big, sizeof big, 2, 2, 0, 0), 0);
  EXPECT_NE(std::string(big).find("Billion"), std::string::npos);
  // A size of zero leaves no room even for the terminator, so it is refused as well.
  EXPECT_EQ(NumberToWords("5", out, 0, 2, 2, 0, 0), -1);
}

// The last word of a number before a number, a month or an address word.
struct EndingCase {
  const char* digits;
  // This text only selects the class set on the token in the test below; it is not stored in the
  // token. A word other than "mai", "rue" or "12" leaves the token without a class.
  const char* next;  // the following token's text
  const char* words;
};

class AdjustNumberEndingTable : public ::testing::TestWithParam<EndingCase> {};

TEST_P(AdjustNumberEndingTable, ChangesOnlyTheLastWord) {
  const EndingCase& c = GetParam();
  FrenchNormaliser n;
  vlmr::TextFrontEnd& fe = n.fe();
  // The order matters: the number goes in first and its follower right after it, because the
  // ending is chosen from the token behind the number.
  vlmr::TextToken* number = vlmr::InsertTokenAfter(fe, &fe.head);
  vlmr::TextToken* next = vlmr::InsertTokenAfter(fe, number);
  ASSERT_NE(next, nullptr);
  if (std::strcmp(c.next, "mai") == 0) {
    vlmr::SetClass(CLASS_MONTH, &next->classes);
  } else if (std::strcmp(c.next, "rue") == 0) {
    vlmr::SetClass(CLASS_ADDRESS, &next->classes);
  } else if (std::strcmp(c.next, "12") == 0) {
    vlmr::SetClass(CLASS_ANY_NUMBER, &next->classes);
  }
  char words[vlmr::NUMBER_WORDS_SIZE];
  NumberToWords(c.digits, words, sizeof words, 2, 2, 0, 0);
  // The words are changed in place, and an ending can grow by a letter, as "huit" does to "huite".
  // The return value is 1 even when nothing changes, as for 10 before "ans".
  EXPECT_EQ(AdjustNumberEnding(fe, c.digits, words, 2, number), 1);
  EXPECT_EQ(Collapse(words), c.words) << c.digits << " before " << c.next;
}

// The word that ends the number decides, not its last digit: 6 becomes "siss", but 16, 76 and 96
// end in "seize" and stay as they are. Likewise 70 ends in "dix" and turns into "soixante diss",
// and 2 loses its x while the "deux" of 2000 is shielded by Mille.
INSTANTIATE_TEST_SUITE_P(
    French, AdjustNumberEndingTable,
    ::testing::Values(EndingCase{"10", "mai", "diss"}, EndingCase{"6", "mai", "siss"},
                      EndingCase{"8", "rue", "huite"}, EndingCase{"9", "12", "neufe"},
                      EndingCase{"2", "mai", "deu"}, EndingCase{"3", "mai", "troi"},
                      EndingCase{"12", "mai", "douze"}, EndingCase{"13", "mai", "treize"},
                      EndingCase{"16", "mai", "seize"}, EndingCase{"76", "mai", "soixante seize"},
                      EndingCase{"96", "mai", "quatre vingt seize"}, EndingCase{"70", "mai", "soixante diss"},
                      EndingCase{"90", "mai", "quatre vingt diss"}, EndingCase{"18", "mai", "dix huite"},
                      EndingCase{"5", "mai", "cinq"}, EndingCase{"2000", "mai", "deux Mille"},
                      // Before any other word nothing changes.
                      EndingCase{"10", "ans", "dix"}, EndingCase{"6", "ans", "six"}));

TEST(FrenchNormTables, HoldTheWordsAsWindows1252Bytes) {
  EXPECT_STREQ(VocabularyTable[14], "\xE0");
  // The cast is needed because plain char may be signed, which would make this byte negative and
  // unequal to 0xE9.
  EXPECT_EQ(static_cast<uint8_t>(VocabularyTable[22][1]), 0xE9);  // métro
  EXPECT_STREQ(VocabularyTable[1], "virgule");
  EXPECT_STREQ(VocabularyTable[0], " ");
  EXPECT_STREQ(CharNameTable['#'], "di\xE8se");
  EXPECT_STREQ(CharNameTable['Y'], "I-grec ");
  EXPECT_STREQ(CharNameTable['b'], "B ");
  EXPECT_STREQ(CharNameTable['8'], "huite");
  EXPECT_STREQ(CharNameTable[0xE9], "\xE9");
  EXPECT_STREQ(CharNameTable[0xEA], "E ");
  EXPECT_STREQ(CharNameTable[0xDF], "");
  EXPECT_STREQ(CharNameTable[7], "");
  EXPECT_STREQ(EmailPhrases.headerWords[0], " De: ");
  EXPECT_STREQ(EmailPhrases.atWord, " \xE0: ");
  // The literal is split because a hex escape takes in every hex digit after it, and the c of
  // "cembre" is one.
  EXPECT_STREQ(MonthNames[12], "d\xE9" "cembre");
  EXPECT_STREQ(ScalePlural[0], " Mille ");
}

TEST(FrenchNormTables, ClassifyCharacters) {
  // The mask also covers the capital bit 0x10, so this checks that it is clear as well as that
  // 0x04 and 0x80 are set. Bits outside the mask are not checked.
  EXPECT_EQ(common::CharClassesWithRoman[0xE9] & (0x04 | 0x80 | 0x10), 0x04 | 0x80);  // é: a small vowel
  EXPECT_EQ(common::CharClassesWithRoman[0xC9] & 0x10, 0x10);                        // É: a capital
  EXPECT_EQ(common::CharClassesWithRoman['X'] & 0x200, 0x200);
  EXPECT_EQ(common::CharClassesWithRoman['+'], 0x40);
  EXPECT_EQ(common::CharClassesWithRoman['-'], 0x20 | 0x40);
  // The two tables number their bits separately: 0x20 marks the blank here but the hyphen above,
  // and 0x10 belongs to '@' here but to capitals there. Masks must not be carried from one to the
  // other.
  EXPECT_EQ(TokenCharClasses[' '], 0x20);
  EXPECT_EQ(TokenCharClasses['.'], 0x01 | 0x02);
  EXPECT_EQ(TokenCharClasses['@'], 0x01 | 0x10);
  EXPECT_EQ(TokenCharClasses[0x9C], 0x04);  // œ
  EXPECT_EQ(TokenCharClasses[0xE9], 0x04);
  EXPECT_EQ(TokenCharClasses['7'], 0x08);
}

}  // namespace
}  // namespace fr::test

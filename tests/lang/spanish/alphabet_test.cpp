#include "lang/spanish/alphabet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lang/french/alphabet.h"
#include "lang/spanish/examples.h"

namespace {

// ---------------------------------------------------------------------------------------------
// FoldAccent

struct FoldCase {
  uint8_t in;
  uint8_t first;   // returned
  uint8_t second;  // stored
};

TEST(SpanishFoldAccent, FoldsLatin1Characters) {
  const FoldCase cases[] = {
      {0xF1, '~', 'N'},  // ñ
      {0xD1, '~', 'N'},  // Ñ
      {0xDC, '`', 'U'},  // Ü
      {0xFC, '`', 'U'},  // ü
      {0xE8, 'E', 0},    // è: the grave on E is lost
      {0xC8, 'E', 0},    // È
      {0xE0, '\'', 'A'}, // à reads as á
      {0xE1, '\'', 'A'}, // á
      {0xC1, '\'', 'A'}, // Á
      {0xE9, '\'', 'E'}, // é
      {0xED, '\'', 'I'}, // í
      {0xEC, '\'', 'I'}, // ì
      {0xF3, '\'', 'O'}, // ó
      {0xF2, '\'', 'O'}, // ò
      {0xFA, '\'', 'U'}, // ú
      {0xF9, '\'', 'U'}, // ù
      {0xDF, 'S', 's'},  // ß
      {0xE6, 'e', 'A'},  // æ
      {0xC6, 'e', 'A'},  // Æ
      {0xE2, 'A', 0},    // â
      {0xE3, 'A', 0},    // ã
      {0xE4, 'A', 0},    // ä
      {0xE5, 'O', 0},    // å
      {0xE7, 'C', 0},    // ç
      {0xEA, 'E', 0},    // ê
      {0xEB, 'E', 0},    // ë
      {0xEE, 'I', 0},    // î
      {0xEF, 'I', 0},    // ï
      {0xF0, 'D', 0},    // ð
      {0xF4, 'O', 0},    // ô
      {0xF6, 'O', 0},    // ö
      {0xF8, 'O', 0},    // ø
      {0xFB, 'U', 0},    // û
      {0xFD, 'Y', 0},    // ý
      {0xFE, 'T', 0},    // þ
      {0xFF, 'Y', 0},    // ÿ
      {0xF7, 0, 0},      // ÷ dropped
      {0xD7, 0, 0},      // × dropped
      {27, 27, 0},       // ESC kept
      {127, 0, 0},       // DEL dropped
      {'a', 'a', 0},
      {'Z', 'Z', 0},
      {'\'', '\'', 0},
      {'~', '~', 0},
      {'`', '`', 0},
      {' ', ' ', 0},
      {9, 9, 0},
      {10, 10, 0},
      {13, 13, 0},
      {18, 18, 0},
      {19, 19, 0},
      {30, 30, 0},
      {0, 0, 0},
      {1, 0, 0},
      {8, 0, 0},
      {11, 0, 0},
      {31, 0, 0},
  };
  for (const FoldCase& c : cases) {
    uint8_t io = c.in;
    EXPECT_EQ(es::FoldAccent(&io), c.first) << static_cast<int>(c.in);
    EXPECT_EQ(io, c.second) << static_cast<int>(c.in);
  }
}

TEST(SpanishFoldAccent, DropsEveryCodeFrom128To191) {
  for (int c = 0x80; c <= 0xBF; ++c) {
    uint8_t io = static_cast<uint8_t>(c);
    EXPECT_EQ(es::FoldAccent(&io), 0) << c;
    EXPECT_EQ(io, 0) << c;
  }
}

TEST(SpanishFoldAccent, CapitalsAndSmallLettersFoldAlikeIntoSevenBits) {
  for (int c = 0xC0; c <= 0xDF; ++c) {
    if (c == 0xDF) continue;  // the sharp s has no capital here
    uint8_t upper = static_cast<uint8_t>(c);
    uint8_t lower = static_cast<uint8_t>(c + 0x20);
    EXPECT_EQ(es::FoldAccent(&upper), es::FoldAccent(&lower)) << c;
    EXPECT_EQ(upper, lower) << c;
    EXPECT_LT(upper, 0x80) << c;
  }
  EXPECT_EQ(es::FoldAccent(nullptr), 0);
}

// ---------------------------------------------------------------------------------------------
// UnfoldAccent

// Shows a stored key the way the dialog's word list does: each character with the one before it
// (a blank before the first), characters for which 0 comes back left out.
std::string Show(const std::string& key) {
  std::string out;
  const uint8_t blank = ' ';
  const auto* k = reinterpret_cast<const uint8_t*>(key.c_str());
  for (size_t i = 0; i < key.size(); ++i) {
    const uint8_t c = es::UnfoldAccent(k + i, i == 0 ? &blank : k + i - 1);
    if (c != 0) out += static_cast<char>(c);
  }
  return out;
}

TEST(SpanishUnfoldAccent, ShowsMarkedLettersAsAccentedCapitals) {
  const struct {
    const char* key;
    const char* shown;
  } cases[] = {
      {"'A~N", "\xC1\xD1"},              // ÁÑ
      {"`U", "\xDC"},                    // Ü
      {"PING`UINO", "PING\xDCINO"},      // PINGÜINO
      {"'E'I'O'U", "\xC9\xCD\xD3\xDA"},  // ÉÍÓÚ
      {"CANCI'ON", "CANCI\xD3N"},
      {"'B~A`E", "BAE"},                 // a mark before a letter that does not take it
      {"NI~NO", "NI\xD1O"},
      {"A'", "A"},                       // a mark at the end shows nothing
      {"CASA", "CASA"},
  };
  for (const auto& c : cases) EXPECT_EQ(Show(c.key), c.shown) << c.key;
}

TEST(SpanishUnfoldAccent, EveryMarkTheFoldWritesShowsTheAccentedCapital) {
  const struct {
    uint8_t letter;
    uint8_t shown;
  } cases[] = {
      {0xE1, 0xC1}, {0xE9, 0xC9}, {0xED, 0xCD}, {0xF3, 0xD3}, {0xFA, 0xDA}, {0xF1, 0xD1}, {0xFC, 0xDC},
  };
  for (const auto& c : cases) {
    uint8_t io = c.letter;
    const uint8_t first = es::FoldAccent(&io);
    const uint8_t key[3] = {first, io, 0};
    EXPECT_EQ(es::UnfoldAccent(&key[0], reinterpret_cast<const uint8_t*>(" ")), 0) << int(c.letter);
    EXPECT_EQ(es::UnfoldAccent(&key[1], &key[0]), c.shown) << int(c.letter);
  }
  EXPECT_EQ(es::UnfoldAccent(nullptr, nullptr), 0);
  const uint8_t a = 'A';
  EXPECT_EQ(es::UnfoldAccent(&a, nullptr), 'A');
}

// ---------------------------------------------------------------------------------------------
// IPA

class ByteSink final : public es::PhoneticSink, public fr::PhoneticSink {
 public:
  void AppendByte(uint8_t b) override { bytes += static_cast<char>(b); }
  std::string bytes;
};

// Converts a whole IPA text, checking that every call advances the position by one or two.
std::string FromIpa(const std::u16string& text) {
  ByteSink sink;
  uint32_t pos = 0;
  uint32_t stress = 0;  // as the shell starts each text
  while (pos < text.size()) {
    const uint32_t before = pos;
    es::IpaToPhonemes(text.data(), static_cast<uint32_t>(text.size()), pos, static_cast<es::PhoneticSink&>(sink), stress);
    EXPECT_TRUE(pos == before + 1 || pos == before + 2);
  }
  return sink.bytes;
}

TEST(SpanishIpaToPhonemes, ReadsCodePoints) {
  const struct {
    std::u16string ipa;
    const char* symbols;
  } cases[] = {
      {u"aj", "a"},      {u"ja", "h"},     {u"wu", "U"},       {u"ej", "e"},      {u"oj", "o"},
      {u"aw", "v"},      {u"ew", "w"},     {u"ow", "u"},       {u"je", "i"},      {u"jo", "j"},
      {u"ju", "k"},      {u"wa", "m"},     {u"we", "p"},       {u"wi", "q"},      {u"wo", "t"},
      {u"j", "y"},       {u"ji", "yI"},    {u"w", ""},         {u"aeiou", "AEIOU"},
      {u"r", "rRr"},     {u"rR", ""},      {u"raR", "A"},      {u"\u027E", "r"},  {u"\u027ER", ""},
      {u"R\u027E", ""},  {u"\u0263", "g"}, {u"\u0261", "G"},   {u"\u03B2", "b"},  {u"\u00F0", "d"},
      {u"\u014B", "~"},  {u"\u0272", "n"}, {u"\u02A4", "Y"},   {u"\u02A7", "C"},
      {u"bdfklmnpstx", "BDFKLMNPSTX"},     {u" !%&,.12?", " !%&,.12?"},
      {u"zcghqvyRABZ\u0283\u02C8", ""},    // other letters, capitals and signs: nothing
      {u"kasa", "KASA"},
  };
  for (const auto& c : cases) EXPECT_EQ(FromIpa(c.ipa), c.symbols);
}

// What PhonemeToIpa writes reads back: a stress mark before the syllable stresses its vowel,
// and the palatals come back as the symbols they were written for.
TEST(SpanishIpaToPhonemes, ReadsStressMarksAndPalatals) {
  const struct {
    std::u16string ipa;
    const char* symbols;
  } cases[] = {
      {u"\u02C8kasa", "KA1SA"},        {u"ka\u02C8sa", "KASA1"},    {u"\u02C8tjene", "Ti1NE"},
      {u"\u02CCes\u02C8te", "E2STE1"}, {u"\u02B9a", "A1"},         {u"\u029Da", "yA"},
      {u"\u025F\u029Da", "YA"},       {u"\u028Ea", "lA"},          {u"\u025Fa", "A"},
      {u"\u02C8", ""},                 {u"\u02C8\u02CCa", "A2"},   // the last mark counts
  };
  for (const auto& c : cases) EXPECT_EQ(FromIpa(c.ipa), c.symbols);
}

TEST(SpanishIpaToPhonemes, ReadsNothingPastTheCallersLength) {
  // The pair a j with the length ending after the a: only the a is read.
  const char16_t text[] = {u'a', u'j', u'r', u'R'};
  ByteSink sink;
  uint32_t pos = 0;
  uint32_t stress = 0;
  es::IpaToPhonemes(text, 1, pos, static_cast<es::PhoneticSink&>(sink), stress);
  EXPECT_EQ(sink.bytes, "A");
  EXPECT_EQ(pos, 1u);
  // The trill looks two ahead, within the length only.
  sink.bytes.clear();
  pos = 2;
  es::IpaToPhonemes(text, 3, pos, static_cast<es::PhoneticSink&>(sink), stress);
  EXPECT_EQ(sink.bytes, "rRr");
  // At or past the length: nothing, and the position still moves.
  sink.bytes.clear();
  pos = 4;
  es::IpaToPhonemes(text, 4, pos, static_cast<es::PhoneticSink&>(sink), stress);
  EXPECT_EQ(sink.bytes, "");
  EXPECT_EQ(pos, 5u);
}

// The French PhonemeToIpa with the Spanish strings: one symbol to host-order UTF-16 units.
std::u16string ToIpa(uint8_t symbol) {
  ByteSink sink;
  uint32_t pos = 0;
  fr::PhonemeToIpaWithTable(es::IpaStringTable.data(), static_cast<fr::PhoneticSink&>(sink), pos, &symbol, 1);
  EXPECT_EQ(pos, 1u);
  std::u16string out(sink.bytes.size() / 2, u'\0');
  std::memcpy(out.data(), sink.bytes.data(), out.size() * 2);
  return out;
}

constexpr char kPhonemes[] = "aehijkmopqtuvwAEIOULRlyBPDTrYCGKbFdZSgXMNn~ ";

TEST(SpanishPhonemeToIpa, EveryPhonemeButFourReadsBackAsItself) {
  for (const char* p = kPhonemes; *p != 0; ++p) {
    const uint8_t s = static_cast<uint8_t>(*p);
    if (s == 'R' || s == 'Y' || s == 'Z' || s == 'l') continue;
    EXPECT_EQ(FromIpa(ToIpa(s)), std::string(1, *p)) << *p;
  }
}

TEST(SpanishPhonemeToIpa, WritesTheTableStrings) {
  const struct {
    uint8_t symbol;
    std::u16string ipa;
  } cases[] = {
      {'a', u"aj"},     {'k', u"ju"},     {'u', u"ow"},      {'R', u"r"},       {'r', u"\u027E"},
      {'l', u""},       {'Y', u"j"},      {'y', u"j"},       {'C', u"\u02A7"},  {'g', u"\u0263"},
      {'n', u"\u0272"}, {'~', u"\u014B"}, {' ', u" "},       {'&', u" "},       {'3', u"\u025A"},
      {'4', u"i\u0279"}, {'5', u"a\u026A\u0279"}, {'@', u"\u0259"}, {'J', u"\u02A4"}, {'s', u"\u0283"},
      {'|', u"\u0294"}, {'1', u"1"},      {'V', u"v"},       {'W', u"w"},       {'Q', u""},
      {'#', u""},       {126, u"\u014B"}, {127, u""},        {200, u""},        {31, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToIpa(c.symbol), c.ipa) << static_cast<int>(c.symbol);
}

// The engine's PhonemeToIpa over a whole symbol string, called as the shell calls it.
std::u16string SpanishIpa(const std::string& symbols) {
  ByteSink sink;
  const auto* p = reinterpret_cast<const uint8_t*>(symbols.data());
  const auto n = static_cast<uint32_t>(symbols.size());
  for (uint32_t pos = 0; pos < n;) {
    const uint32_t before = pos;
    es::PhonemeToIpa(static_cast<es::PhoneticSink&>(sink), pos, p, n);
    EXPECT_GT(pos, before);
  }
  std::u16string out(sink.bytes.size() / 2, u'\0');
  std::memcpy(out.data(), sink.bytes.data(), out.size() * 2);
  return out;
}

TEST(SpanishPhonemeToIpa, MarksTheStressedSyllableBeforeItsOnset) {
  const struct {
    const char* symbols;
    std::u16string ipa;
  } cases[] = {
      {"KA1SA", u"\u02C8kasa"},
      {"KASA1", u"ka\u02C8sa"},
      {"A1LA", u"\u02C8ala"},                         // no onset
      {"PrRrO1bLEMA", u"\u02C8p\u027Eo\u03B2lema"},  // the whole onset of the word's start
      {"PrRrObLE1MA", u"p\u027Eo\u02C8\u03B2lema"},  // b and l begin a syllable together
      {"MAdrRrE1", u"ma\u02C8\u00F0\u027Ee"},        // d and the tap begin a syllable together
      {"KANSj1N", u"kan\u02C8sjon"},                // the diphthong is one nucleus
      {"ESKUE1LA", u"esku\u02C8ela"},
      {"ATLA1S", u"a\u02C8tlas"},                    // t l begins a syllable (atlas)
      {"AdLE1", u"a\u00F0\u02C8le"},                 // d l does not
      {"PASTE1L", u"pas\u02C8tel"},                  // s before a consonant closes the syllable
      {"TrRrANSPO1rRRrTE", u"t\u027Eans\u02C8po\u027Ete"},
      {"DI1A", u"\u02C8dia"},
      {"DIA1", u"di\u02C8a"},                        // hiatus: the mark between the vowels
      {"E2STE1", u"\u02CCes\u02C8te"},
      {"LA&KA1SA", u"la \u02C8kasa"},                // a boundary begins the onset anew
      {"S&A1", u"s \u02C8a"},
  };
  for (const auto& c : cases) EXPECT_EQ(SpanishIpa(c.symbols), c.ipa) << c.symbols;
}

TEST(SpanishPhonemeToIpa, WritesEachRunOfRAsOneSymbol) {
  const struct {
    const char* symbols;
    std::u16string ipa;
  } cases[] = {
      {"KA1rRrRrO", u"\u02C8karo"},           // the trill of rr
      {"rRrRrO1SA", u"\u02C8rosa"},           // at a word's start
      {"O1NrRrRrA", u"\u02C8onra"},           // after n
      {"PE1rO", u"\u02C8pe\u027Eo"},          // the tap
      {"TrRrE1S", u"\u02C8t\u027Ees"},        // the tap after a consonant
      {"MA1rRRr", u"\u02C8ma\u027E"},         // syllable-final
      {"rRRrA1LI", u"\u02C8rali"},            // a word's first r is the trill
      {"ArRrA", u"ara"},                      // the trill as the IPA reader writes it
      {"MA1rRRr&rRrRrO1XO", u"\u02C8ma\u027E \u02C8roxo"},
      {"rRrRr", u"r"},
      {"R", u"r"},
      {"r", u"r"},
  };
  for (const auto& c : cases) EXPECT_EQ(SpanishIpa(c.symbols), c.ipa) << c.symbols;
}

TEST(SpanishPhonemeToIpa, WritesThePalatalsAndLeavesStrayDigits) {
  EXPECT_EQ(SpanishIpa("yA1yO"), u"\u02C8\u029Da\u029Do");
  EXPECT_EQ(SpanishIpa("KONYEbA1rRRr"), u"kon\u025F\u029De\u02C8\u03B2a\u027E");
  EXPECT_EQ(SpanishIpa("KOMI1lAS"), u"ko\u02C8mi\u028Eas");
  EXPECT_EQ(SpanishIpa("nA1"), u"\u02C8\u0272a");
  // A digit after anything but a vowel is written as it stands; a digit after a vowel is not.
  EXPECT_EQ(SpanishIpa("1K2"), u"1k2");
  EXPECT_EQ(SpanishIpa("A12"), u"\u02C8a2");
  EXPECT_EQ(SpanishIpa(std::string("\x01\x7F\xC8", 3)), u"");
}

TEST(SpanishPhonemeToIpa, WhatItWritesReadsBack) {
  for (const char* symbols : {"KA1SA", "yA1yO", "KONYEbA1r", "KOMI1lAS", "Ti1NE", "E2STE1",
                              "mA1nA", "SIyU1DA", "ESKpE1LA"}) {
    EXPECT_EQ(FromIpa(SpanishIpa(symbols)), symbols) << symbols;
  }
}

TEST(SpanishPhonemeToIpa, ReadsNothingPastTheCallersLength) {
  const uint8_t symbols[] = {'K', 'A', '1', 'r', 'R', 'r', 'R', 'r'};
  ByteSink sink;
  uint32_t pos = 0;
  es::PhonemeToIpa(static_cast<es::PhoneticSink&>(sink), pos, symbols, 2);  // the digit lies beyond
  EXPECT_EQ(pos, 1u);
  es::PhonemeToIpa(static_cast<es::PhoneticSink&>(sink), pos, symbols, 2);
  EXPECT_EQ(pos, 2u);
  pos = 3;
  es::PhonemeToIpa(static_cast<es::PhoneticSink&>(sink), pos, symbols, 5);  // r R r: the run ends at 5
  EXPECT_EQ(pos, 5u);
  es::PhonemeToIpa(static_cast<es::PhoneticSink&>(sink), pos, nullptr, 5);
  EXPECT_EQ(pos, 6u);
  std::u16string out(sink.bytes.size() / 2, u'\0');
  std::memcpy(out.data(), sink.bytes.data(), out.size() * 2);
  EXPECT_EQ(out, u"ka\u027E");
}

// ---------------------------------------------------------------------------------------------
// Phoneme numbers and features

TEST(SpanishPhonemeIndexMap, NumbersTheAlphabetInItsOrder) {
  for (int n = 0; kPhonemes[n] != 0; ++n) EXPECT_EQ(es::PhonemeIndex(static_cast<uint8_t>(kPhonemes[n])), n);
  EXPECT_EQ(es::PhonemeIndex('A'), 14);
  EXPECT_EQ(es::PhonemeIndex('L'), 19);
  EXPECT_EQ(es::PhonemeIndex('B'), 23);
  EXPECT_EQ(es::PhonemeIndex('b'), 32);
  EXPECT_EQ(es::PhonemeIndex(' '), 43);
  int symbols = 0;
  for (int c = 0; c < 128; ++c) symbols += es::PhonemeIndexMap[c] != es::kNoPhoneme;
  EXPECT_EQ(symbols, 44);
  for (uint8_t c : std::string("HJQVWcfsxz&@1")) {
    EXPECT_EQ(es::PhonemeIndex(c), es::kNoPhoneme) << c;
  }
  EXPECT_EQ(es::PhonemeIndex(200), es::kNoPhoneme);
}

// The sets the Spanish rules name, as listed member by member: every symbol has the bit exactly
// when it is a member.
TEST(SpanishPhoneticFeatureTable, EverySetHoldsItsMembersAndNoOthers) {
  const std::string vowels = "AEIOUaehijkmopqtuvw";
  const std::map<uint16_t, std::string> sets = {
      {0x0001, vowels},
      {0x0002, vowels + "LRbdgly"},
      {0x0004, vowels + "LRbdglyBDGMNYZnr~"},
      {0x0008, "%&"},
      {0x0010, "MNn~"},
      {0x0020, "BCDGKPTY"},
      {0x0040, "FSXZbdgy"},
      {0x0080, std::string(" ") + vowels + "LRlyBPDTrYCGKbFdZSgXMNn~"},
      {0x0101, "!,.?"},
      {0x0102, "IUYhijkmpqty"},
      {0x0104, "Ukuvw"},
      {0x0108, "CY"},
      {0x0110, "DTZd"},
      {0x0120, "BCDFGKLMNPRSTXYZbdglnry~"},
      {0x0140, "!),.?"},
      {0x0180, "!),.?"},
      {0x0201, "BCDGKMNPTYnr~"},
      {0x0202, vowels},
      {0x0204, "LNRSr"},
      {0x0208, "aeouvw"},
      {0x0210, "BFMPb"},
      {0x0220, "EIehijkw"},
      {0x0240, "Ll"},
      {0x0280, "GKXg~"},
      {0x0301, "LRYlry"},
      {0x0302, " "},
      {0x0304, "CYlny"},
      {0x0308, "IYhijky"},
      {0x0310, "aehijkmopqtuvw"},
      {0x0320, "OUmopqtu"},
      {0x0340, "IYaeoqy"},
      {0x0380, ",.?"},
  };
  for (const auto& [code, members] : sets) {
    for (int c = 0; c < 128; ++c) {
      const bool member = c != 0 && members.find(static_cast<char>(c)) != std::string::npos;
      EXPECT_EQ(es::HasFeature(static_cast<uint8_t>(c), code), member)
          << "feature " << std::hex << code << " symbol " << std::dec << c;
    }
  }
  EXPECT_EQ(es::PhoneticFeatureTable.size(), 4u * 128u);
  EXPECT_FALSE(es::HasFeature('A', 0x0401));  // no plane above 3
  EXPECT_FALSE(es::HasFeature(200, 0x0001));
}

// ---------------------------------------------------------------------------------------------
// Examples dialog

// A dialog's lists: InsertString puts the row at the index, as a list box does.
class FakeDialog final : public es::ExampleLists {
 public:
  void InsertString(int listId, int index, const char* text) override {
    auto& rows = lists[listId];
    ASSERT_GE(index, 0);
    ASSERT_LE(static_cast<size_t>(index), rows.size());
    rows.insert(rows.begin() + index, text);
  }
  std::map<int, std::vector<std::string>> lists;
};

TEST(SpanishExamples, TheDialogShowsEveryListTopToBottom) {
  FakeDialog dialog;
  EXPECT_EQ(es::FillExamples(dialog), 0);
  const std::vector<std::string> vowels = {
      " A     Ala",     " a     AIre",   " h     hacIA",  " v     cAUsa", " E     bEso",
      " e     sEIs",    " w    dEUda",   " I      hIlo",  " i      tIEne", " j      labIO",
      " k     cIUdad",  " O     hOla",   " o     hOY",    " u     bOU",   " U     rUbio",
  };
  const std::vector<std::string> consonants = {
      " m    agUA",  " p     sUElo",  " q     rUIdo",     " t     ardUO", " R     Rama",  " r     muRo",
      " L     Luna", " M    Mam\xE1", " N     Nana",      " n     ni\xF1o", " ~     aNGosto",
      " P     Papa", " B     Bajo",   " T     T\xEDo",    " D     Dama",  " K     Casa",  " G     Gato",
  };
  const std::vector<std::string> others = {
      " C     muCHo",  " F     Feo",       " b     daBa",   " y     raYa",        " S     Santo",
      " Z     deSde",  " d     haDa",      " X     Jam\xF3n", " g     daGa",      " 1     acento",
      "        primario", " 2     acento", "        secundario", "  (espacio) pausa", "        gl\xF3tica",
  };
  EXPECT_EQ(dialog.lists[1051], vowels);
  EXPECT_EQ(dialog.lists[1048], consonants);
  EXPECT_EQ(dialog.lists[1049], others);
  const char* const letters[] = {" \xF1", " \xFC", " \xE1", " \xED", " \xF3", " \xFA", " \xE9"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(dialog.lists[1060 + i], std::vector<std::string>{letters[i]}) << 1060 + i;
  EXPECT_EQ(dialog.lists.size(), 10u);
}

// The table the German FillExamples is given: each list's rows last first, so that inserting each
// at index 0 in table order shows them top to bottom; every row's second character is the symbol
// a double click copies (a blank for the rows that copy nothing).
TEST(SpanishExamples, TheTableHoldsEachListLastRowFirst) {
  const es::ExampleTable& table = es::SpanishExampleTable();
  ASSERT_EQ(table.listCount, 10u);
  std::map<int, uint32_t> counts;
  for (uint32_t l = 0; l < table.listCount; ++l) {
    const es::ExampleList& list = table.lists[l];
    counts[list.listId] = list.rowCount;
    for (uint32_t r = 0; r < list.rowCount; ++r) {
      const std::string row = list.rows[r];
      ASSERT_GE(row.size(), 2u);
      if (list.listId >= 1060) continue;
      const uint8_t copied = static_cast<uint8_t>(row[1]);
      EXPECT_TRUE(copied == ' ' || copied == '1' || copied == '2' || es::PhonemeIndex(copied) != es::kNoPhoneme) << row;
    }
  }
  EXPECT_EQ(counts[1051], 15u);
  EXPECT_EQ(counts[1048], 17u);
  EXPECT_EQ(counts[1049], 15u);
  EXPECT_EQ(std::string(table.lists[7].rows[0]), " U     rUbio");
  EXPECT_EQ(std::string(table.lists[7].rows[14]), " A     Ala");
}

}  // namespace

#include "lang/french/alphabet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// FoldAccent

// Folds a Windows-1252 string the way the escape-sequence parser does.
std::string Fold(const std::string& text) {
  std::string out;
  for (char ch : text) {
    uint8_t c = static_cast<uint8_t>(ch);
    const uint8_t first = fr::FoldAccent(&c);
    if (first == 0) continue;
    out += static_cast<char>(first);
    if (c != 0) out += static_cast<char>(c);
  }
  return out;
}

struct FoldCase {
  const char* text;
  const char* folded;
};

TEST(FoldAccentTest, FoldsLatin1Letters) {
  const FoldCase cases[] = {
      {"\xC7" "a", "C5a"},   // Ça
      {"\xE7" "a", "C5a"},   // ça: lower case folds alike
      {"\xE9t\xE9", "E1tE1"},  // été
      {"o\xF9", "oU2"},      // où: unaccented letters keep their case
      {"\xDF", "ss"},        // sharp s
      {"\xD8", "EU"},
      {"\xF8", "EU"},
      {"\xC6", "AE"},
      {"\xD1", "N"},
      {"\xC3", "AN"},
      {"\xC5", "O"},
      {"\xFF", "Y"},
      {"\xEE\xEF\xF4\xFB\xFC", "I3I4O3U3U4"},
      {"a&b", "a b"},        // the ampersand becomes a blank
      {"1\xB0", "1o"},       // degree sign
      {"a\xD7" "b\xF7" "c", "abc"},  // multiplication and division signs are dropped
  };
  for (const FoldCase& c : cases) EXPECT_EQ(Fold(c.text), c.folded) << c.text;
}

TEST(FoldAccentTest, FoldsTheWindowsLettersAndTypographicSigns) {
  const FoldCase cases[] = {
      {"s\x9C" "ur", "sOEur"},               // sœur: the ligature as its two letters
      {"\x8C" "dipe", "OEdipe"},             // Œdipe
      {"n\x9C" "ud man\x9C" "uvre", "nOEud manOEuvre"},
      {"l\x92\xE9t\xE9", "l'E1tE1"},       // right single quote: the apostrophe
      {"\x91oui\x92", "'oui'"},
      {"\x93" "bon\x94", "\"bon\""},        // typographic double quotes
      {"\x84" "a\x8B" "b\x9B", "\"a\"b\""},  // low and angle quotes
      {"a\x96" "b", "a -b"},                 // en dash: never glued to the word before it
      {"a \x97 b", "a  - b"},                // em dash
      {"oui\x85", "oui.."},                  // ellipsis: a run of periods
      {"a\x95" "b", "a b"},                  // bullet: the words stay apart
      {"\x8A\x9A\x8E\x9E\x9F", "SSZZY"},      // S and Z caron, Y diaeresis
      {"10\x80", "10"},                      // the euro sign is the normaliser's
      {"\x81\x86\x87\x88\x89\x8D\x8F\x90\x98\x99\x9D", ""},  // undefined bytes and other signs
  };
  for (const FoldCase& c : cases) EXPECT_EQ(Fold(c.text), c.folded) << c.text;
}

TEST(FoldAccentTest, DropsEveryLatin1SignExceptDegreeAndNoBreakSpace) {
  for (int c = 0xA0; c < 0xC0; ++c) {
    uint8_t io = static_cast<uint8_t>(c);
    const uint8_t first = fr::FoldAccent(&io);
    if (c == 0xA0) {
      EXPECT_EQ(first, ' ');
      EXPECT_EQ(io, 0);
    } else if (c == 0xB0) {
      EXPECT_EQ(first, 'o');
      EXPECT_EQ(io, 0);
    } else {
      EXPECT_EQ(first, 0) << std::hex << c;
    }
  }
}

TEST(FoldAccentTest, EveryResultIsSevenBit) {
  for (int c = 0; c < 256; ++c) {
    uint8_t io = static_cast<uint8_t>(c);
    const uint8_t first = fr::FoldAccent(&io);
    EXPECT_LT(first, 0x80) << c;
    if (first != 0) {
      EXPECT_LT(io, 0x80) << c;
    }
    if (c < 0x80 && c != '&') {
      EXPECT_EQ(first, c);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// UnfoldAccent

// Shows a stored key the way the pronunciation dialog's word list does.
std::string Unfold(const std::string& key) {
  std::string out;
  uint8_t previous = ' ';
  const auto* p = reinterpret_cast<const uint8_t*>(key.c_str());
  for (; *p != 0; ++p) {
    const uint8_t shown = fr::UnfoldAccent(p, &previous);
    if (shown != 0) out += static_cast<char>(shown);
    previous = *p;
  }
  return out;
}

TEST(UnfoldAccentTest, ShowsStoredKeys) {
  const FoldCase cases[] = {
      {"E1TE", "\xC9TE"},
      {"C3", "C3"},   // C takes no circumflex: both shown
      {"E5", "E5"},   // E takes no cedilla
      {"11", "1"},
      {"OU2", "O\xD9"},
      {"FRAN5AIS", "FRAN5AIS"},
      {"FRANC5AIS", "FRAN\xC7" "AIS"},
      {"NOE4L", "NO\xCBL"},
      {"", ""},
  };
  for (const FoldCase& c : cases) EXPECT_EQ(Unfold(c.text), c.folded) << c.text;
}

TEST(UnfoldAccentTest, ShowsAKeyThatFoldsBackToItself) {
  // Whatever the fold writes, what the word list shows folds back to the same key: a word typed
  // as it is shown finds its entry.
  for (int c = 0x80; c < 0x100; ++c) {
    const std::string key = Fold(std::string{'a', static_cast<char>(c), 'b'});
    EXPECT_EQ(Fold(Unfold(key)), key) << std::hex << c;
  }
}

TEST(UnfoldAccentTest, InvertsEveryAccentTheFoldWrites) {
  for (int c = 0xC0; c < 0x100; ++c) {
    uint8_t io = static_cast<uint8_t>(c);
    const uint8_t base = fr::FoldAccent(&io);
    if (base == 0 || io < '1' || io > '5') continue;
    const std::string key{static_cast<char>(base), static_cast<char>(io)};
    const int capital = c & ~0x20;  // the capital of the same row
    EXPECT_EQ(Unfold(key), std::string(1, static_cast<char>(capital))) << key;
  }
}

// ---------------------------------------------------------------------------------------------
// IPA to phonemes

class CollectingSink : public fr::PhoneticSink {
 public:
  void AppendByte(uint8_t b) override { bytes.push_back(b); }
  std::vector<uint8_t> bytes;
};

std::string IpaToFrench(const std::u16string& ipa) {
  CollectingSink sink;
  uint32_t pos = 0;
  uint32_t stress = 0;
  while (pos < ipa.size()) {
    const uint32_t before = pos;
    fr::IpaToPhonemes(ipa.data(), static_cast<uint32_t>(ipa.size()), pos, sink, stress);
    EXPECT_GT(pos, before);
  }
  return std::string(sink.bytes.begin(), sink.bytes.end());
}

struct IpaCase {
  std::u16string ipa;
  const char* french;
};

TEST(IpaToPhonemesTest, ConvertsCodePoints) {
  const IpaCase cases[] = {
      {u"\u02C8b\u0254\u0303", "Bc1"},  // the stress goes after the vowel
      {u"\u02C8pa", "PA1"},             // and waits over the consonant
      {u"a  b", "A&B"},                 // a run of blanks gives one boundary
      {u" a", "&A"},
      {u"g", ""},                       // ASCII g is not the French g
      {u"\u0261", "G"},
      {u"chqrx", ""},
      {u"\u0251\u0303\u025B\u0303\u0254\u0303\u0153\u0303", "bicd"},
      {u"\u0251\u025B\u0254\u0153\u00F8\u0259", "aeoqQ@"},
      {u"a\u0303", "A"},                // only the four open vowels take the tilde
      {u"\u02CCe\u0281\u03C7\u0272\u014B\u0283\u0292\u0265", "E2Rr~nCJh"},
      {u"\u02B9o", "O1"},
      {u"wyju", "WUYu"},
      {u"%!,.?", "%!,.?"},
      {u"\u02C8", ""},                  // a stress with no vowel after it is lost
  };
  for (const IpaCase& c : cases) EXPECT_EQ(IpaToFrench(c.ipa), c.french) << c.french;
}

TEST(IpaToPhonemesTest, TildeAtTheEndOfTheTextIsNotReadPastIt) {
  // The caller's length ends the text before the tilde that follows in memory.
  const char16_t text[] = {0x0251, 0x0303};
  CollectingSink sink;
  uint32_t pos = 0;
  uint32_t stress = 0;
  fr::IpaToPhonemes(text, 1, pos, sink, stress);
  EXPECT_EQ(pos, 1u);
  EXPECT_EQ(std::string(sink.bytes.begin(), sink.bytes.end()), "a");
}

// ---------------------------------------------------------------------------------------------
// Phonemes to IPA

std::u16string FrenchToIpa(const std::string& symbols) {
  CollectingSink sink;
  uint32_t pos = 0;
  const auto* s = reinterpret_cast<const uint8_t*>(symbols.data());
  while (pos < symbols.size()) fr::PhonemeToIpa(sink, pos, s, static_cast<uint32_t>(symbols.size()));
  std::u16string out(sink.bytes.size() / 2, u'\0');
  if (!out.empty()) std::memcpy(out.data(), sink.bytes.data(), out.size() * 2);
  EXPECT_EQ(sink.bytes.size() % 2, 0u);
  return out;
}

TEST(PhonemeToIpaTest, WritesHostOrderUnits) {
  EXPECT_EQ(FrenchToIpa("b"), u"\u0251\u0303");
  EXPECT_EQ(FrenchToIpa("&"), u"");
  EXPECT_EQ(FrenchToIpa("\x7F\x80\xFF"), u"");
  EXPECT_EQ(FrenchToIpa("SA"), u"sa");
  EXPECT_EQ(FrenchToIpa("Bc1"), u"b\u0254\u0303");
  EXPECT_EQ(FrenchToIpa("G R r ~ n"), u"\u0261 \u0281 \u03C7 \u0272 \u014B");
  EXPECT_EQ(FrenchToIpa("345|"), u"\u025A\u0069\u0279\u0061\u026A\u0279\u0294");
  EXPECT_EQ(FrenchToIpa("%_[]):\"!,.?"), u"!,.?");

  // A position at the caller's bound reads nothing behind the symbols.
  CollectingSink sink;
  const uint8_t symbols[] = {'A', 'b'};
  uint32_t pos = 1;
  fr::PhonemeToIpa(sink, pos, symbols, 1);
  EXPECT_EQ(pos, 2u);
  EXPECT_TRUE(sink.bytes.empty());
}

TEST(PhonemeToIpaTest, EveryPhonemeReadsBackAsItself) {
  const std::string phonemes = "AaEeIOoUuQq@bicdFVSZCJPBTDKGRrLWYhMN~n";
  for (char p : phonemes) {
    const std::u16string ipa = FrenchToIpa(std::string(1, p));
    EXPECT_EQ(IpaToFrench(ipa), std::string(1, p)) << p;
  }
}

// ---------------------------------------------------------------------------------------------
// Examples dialog

class RecordingLists : public fr::ExampleLists {
 public:
  void InsertString(int listId, int index, const char* text) override {
    auto& list = lists[listId];
    ASSERT_GE(index, 0);
    ASSERT_LE(static_cast<size_t>(index), list.size());
    list.insert(list.begin() + index, text);
  }
  std::map<int, std::vector<std::string>> lists;
};

TEST(FillExamplesTest, FillsTheListsInTableOrder) {
  RecordingLists dialog;
  EXPECT_EQ(fr::FillExamples(dialog), 0);
  ASSERT_EQ(dialog.lists.size(), 13u);

  const auto& vowels = dialog.lists[1051];
  ASSERT_EQ(vowels.size(), 16u);
  EXPECT_EQ(vowels.front(), " A     pAtte");
  EXPECT_EQ(vowels[2], " @    cEci");    // four blanks after @
  EXPECT_EQ(vowels[5], " I      pIe");   // six after I
  EXPECT_EQ(vowels.back(), " d     commUN");

  const auto& consonants = dialog.lists[1048];
  ASSERT_EQ(consonants.size(), 12u);
  EXPECT_EQ(consonants.front(), " F     Fais");
  EXPECT_EQ(consonants.back(), " G     Gout");

  const auto& others = dialog.lists[1049];
  ASSERT_EQ(others.size(), 10u);
  EXPECT_EQ(others.front(), " R     Rat");
  EXPECT_EQ(others[3], " W    OUi");
  EXPECT_EQ(others.back(), " n     parkiNG");

  const char* letters[] = {" \xE9", " \xE0", " \xE8", " \xF9", " \xE2",
                           " \xEA", " \xEE", " \xF4", " \xFB", " \xE7"};
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(dialog.lists[1060 + i].size(), 1u);
    EXPECT_EQ(dialog.lists[1060 + i][0], letters[i]);
  }
}

// ---------------------------------------------------------------------------------------------
// Feature table: the classes that the letter rules, the prosody and the duration model read.

std::string Members(uint16_t code) {
  std::string out;
  for (int c = 0; c < 128; ++c) {
    if (fr::HasFeature(static_cast<uint8_t>(c), code)) out += static_cast<char>(c);
  }
  return out;
}

std::string Sorted(std::string s) {
  std::sort(s.begin(), s.end());
  return s;
}

struct FeatureSetCase {
  const char* name;
  uint16_t code;
  const char* members;
};

TEST(PhoneticFeatureTableTest, ClassesHoldTheirMembers) {
  const FeatureSetCase cases[] = {
      {"phoneme", 0x0080, " #0123456789@ABCDEFGHIJKLMNOPQRSTUVWYZabcdehinoqruwx~|"},
      {"vowel", 0x0001, "@AEIOQUabcdeioqu"},
      {"sonorant", 0x0002, "@AEILMNOQRUWYabcdehinoqwux~"},
      {"voiced", 0x0004, "@ABDEGIJLMNOQRUVWYZabcdehinoqwu~"},
      {"word boundary", 0x0008, "%&[_"},
      {"nasal", 0x0010, "MNbcdin~"},
      {"stop", 0x0020, "BDGKPT"},
      {"fricative", 0x0040, "CFJSVZr"},
      {"break punctuation", 0x0140, "!),.?]"},
      {"set 1/0x10", 0x0110, "@w"},
      {"consonant", 0x0201, "BCDFGHJKLMNPRSTVWYZhnrx~"},
      {"vowel or glide", 0x0202, "@AEIOQUabcdeioquw"},
      {"dental", 0x0204, "DNSTZ"},
      {"set 2/0x10", 0x0210, "BFMPVWh"},
      {"front", 0x0220, "AEIQUdeiq"},
      {"liquid or glide", 0x0301, "LRWYh"},
      {"liquid", 0x0310, "LR"},
      {"set 3/0x20", 0x0320, ",OQUWcdhou"},
      {"glide", 0x0340, "WYh"},
      {"G and Q", 0x0404, "GQ"},
      {"break", 0x0408, "!,.?]"},
      {"set 4/0x40", 0x0440, "IUWYhu"},
      {"set 4/0x80", 0x0480, "Aabcoq"},
  };
  for (const FeatureSetCase& c : cases) EXPECT_EQ(Members(c.code), Sorted(c.members)) << c.name;
}

TEST(PhoneticFeatureTableTest, OutOfRangeQueriesHaveNoFeature) {
  EXPECT_FALSE(fr::HasFeature(0x80, 0x0080));
  EXPECT_FALSE(fr::HasFeature(0xE9, 0x00FF));
  EXPECT_FALSE(fr::HasFeature('A', 0x05FF));  // no sixth plane
}

// ---------------------------------------------------------------------------------------------
// Pronounceable symbols

TEST(PronounceableSymbolsTest, LettersAndPhonemesSurvive) {
  auto letter = [](char c) { return (fr::PronounceableSymbols[static_cast<uint8_t>(c)] & 1) != 0; };
  auto phonetic = [](char c) { return (fr::PronounceableSymbols[static_cast<uint8_t>(c)] & 2) != 0; };
  for (char c = '@'; c <= 'Z'; ++c) EXPECT_TRUE(letter(c)) << c;
  for (char c = '1'; c <= '5'; ++c) EXPECT_TRUE(letter(c)) << c;
  EXPECT_TRUE(letter('&'));  // the word boundary stage 1 writes before each word
  EXPECT_TRUE(letter('~'));  // emphasis mark
  EXPECT_FALSE(letter('a'));
  EXPECT_FALSE(letter('6'));
  EXPECT_FALSE(letter('-'));
  for (char c : std::string("AaEeIOoUuQq@bicdFVSZCJPBTDKGRrLWYhMN~n&%_,.?")) EXPECT_TRUE(phonetic(c)) << c;
  EXPECT_FALSE(phonetic('X'));
  EXPECT_FALSE(phonetic('*'));
  EXPECT_FALSE(phonetic('g'));
  // Every symbol with a feature is pronounceable as a phoneme, and only those.
  for (int c = 0; c < 128; ++c) {
    bool anyFeature = false;
    for (int p = 0; p < fr::kFeaturePlanes; ++p) anyFeature |= fr::PhoneticFeatureTable[p * 128 + c] != 0;
    EXPECT_EQ(phonetic(static_cast<char>(c)), anyFeature) << c;
  }
}

}  // namespace

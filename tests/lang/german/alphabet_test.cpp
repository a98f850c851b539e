// The German alphabet: letter folding, the IPA conversions both ways, the feature table against
// the sets the phoneme rules name, the pronounceable symbols and the examples dialog's rows.
#include "lang/german/alphabet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../common/recording_lists.h"
#include "platform/com.h"
#include "shell/blob_array.h"

namespace {

// ---------------------------------------------------------------------------------------------
// FoldAccent

// Folds a Windows-1252 string the way the escape-sequence parser does.
std::string Fold(const std::string& text) {
  std::string out;
  for (char ch : text) {
    uint8_t c = static_cast<uint8_t>(ch);
    const uint8_t first = de::FoldAccent(&c);
    if (first == 0) {
      EXPECT_EQ(c, 0) << "a dropped byte leaves no second character";
      continue;
    }
    out += static_cast<char>(first);
    if (c != 0) out += static_cast<char>(c);
  }
  return out;
}

struct FoldCase {
  const char* text;
  const char* folded;
};

TEST(GermanFoldAccent, FoldsLatin1Letters) {
  const FoldCase cases[] = {
      {"\xC4", "["},           // Ä
      {"\xE4", "["},           // ä: case is lost
      {"\xD6\xF6", "\\\\"},    // Ö ö
      {"\xDC\xFC", "]]"},      // Ü ü
      {"\xDF", "~"},           // ß
      {"\xC9\xE9", "EEEE"},    // É é
      {"\xC7\xE7", "SSSS"},    // Ç ç
      {"\xD1\xF1", "NJNJ"},    // Ñ ñ
      {"\xDE\xFE", "THTH"},    // Þ þ
      {"\xC5\xE5", "OHOH"},    // Å å
      {"\xC0\xE1\xE2\xC3", "AAAA"},
      {"\xC6\xE8\xCA", "[[["},  // Æ è Ê
      {"\xCB\xEC\xCF", "EII"},
      {"\xD0\xD2\xF5\xF8", "DOO\\"},
      {"\xD9\xFA\xDB", "UU]"},
      {"\xDD\xFF", "YY"},
      {"a\xD7" "b\xF7" "c", "abc"},  // × and ÷ are dropped
      {"a{b|c}d", "abcd"},
      {"a[b\\c]d", "abcd"},
      {"a\xA0" "b", "ab"},           // no-break space
      {"~a^&", "~a^&"},
      {"Stra\xDF" "e", "Stra~e"},
  };
  for (const FoldCase& c : cases) EXPECT_EQ(Fold(c.text), c.folded) << c.text;
}

TEST(GermanFoldAccent, EveryByteGivesSevenBitCharactersAndAsciiPassesButTheBrackets) {
  for (int c = 0; c < 256; ++c) {
    uint8_t io = static_cast<uint8_t>(c);
    const uint8_t first = de::FoldAccent(&io);
    EXPECT_LT(first, 0x80) << c;
    EXPECT_LT(io, 0x80) << c;
    if (c >= 0x80 && c < 0xC0) {
      EXPECT_EQ(first, 0) << c;
    }
    if (c < 0x80) {
      const bool bracket = (c >= 91 && c <= 93) || (c >= 123 && c <= 125);
      EXPECT_EQ(first, bracket ? 0 : c) << c;
      EXPECT_EQ(io, 0) << c;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// UnfoldAccent

TEST(GermanUnfoldAccent, ShowsTheInternalLettersAsLatin1) {
  const std::pair<uint8_t, uint8_t> cases[] = {
      {'[', 0xC4}, {'\\', 0xD6}, {']', 0xDC}, {'^', 0xDF}, {'~', 0xDF}, {'{', 0xE4},
      {'|', 0xF6}, {'}', 0xFC}, {'A', 'A'},   {'Z', 'Z'},  {'_', '_'},  {'z', 'z'},
      {0x7F, 0x7F}, {0xE9, 0xE9}, {' ', ' '},
  };
  for (const auto& [key, shown] : cases) {
    const uint8_t text[2] = {key, 0};
    const uint8_t previous = 'A';
    EXPECT_EQ(de::UnfoldAccent(text, &previous), shown) << static_cast<int>(key);
  }
}

TEST(GermanUnfoldAccent, ShowsWhatTheFoldMadeOfAnUmlautOrSharpS) {
  for (uint8_t c : {0xC4, 0xD6, 0xDC, 0xDF}) {
    uint8_t io = c;
    const uint8_t key[2] = {de::FoldAccent(&io), 0};
    const uint8_t previous = ' ';
    EXPECT_EQ(de::UnfoldAccent(key, &previous), c);
  }
}

// ---------------------------------------------------------------------------------------------
// IPA conversions, through the task buffer the engine collects them in.

class TaskBufferSink final : public de::PhoneticSink {
 public:
  ~TaskBufferSink() {
    if (buffer.data != nullptr) CoTaskMemFree(buffer.data);
  }
  void AppendByte(uint8_t b) override { buffer.AppendByte(b); }
  void AppendBigEndianWide(const uint8_t* p) override { buffer.AppendBigEndianWide(p); }

  std::string Bytes() const {
    return buffer.data == nullptr ? std::string()
                                  : std::string(reinterpret_cast<const char*>(buffer.data), buffer.length);
  }
  // The buffer read as 16-bit units in host byte order.
  std::u16string Units() const {
    std::u16string out(buffer.length / 2, u'\0');
    if (!out.empty()) std::memcpy(out.data(), buffer.data, out.size() * 2);
    return out;
  }

  vlmr::TaskBuffer buffer;
};

std::string IpaToGerman(const std::u16string& ipa) {
  TaskBufferSink sink;
  uint32_t pos = 0;
  uint32_t stress = 0;
  while (pos < ipa.size()) {
    const uint32_t before = pos;
    de::IpaToPhonemes(ipa.data(), static_cast<uint32_t>(ipa.size()), pos, sink, stress);
    EXPECT_GT(pos, before);
  }
  return sink.Bytes();
}

// Converts the whole symbol string, one call per step as the shell does; `steps` counts them.
std::u16string GermanToIpa(const std::string& symbols, int* steps = nullptr) {
  TaskBufferSink sink;
  uint32_t pos = 0;
  int n = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(symbols.data());
  while (pos < symbols.size()) {
    de::PhonemeToIpa(sink, pos, p, static_cast<uint32_t>(symbols.size()));
    ++n;
  }
  EXPECT_EQ(pos, symbols.size());
  if (steps != nullptr) *steps = n;
  return sink.Units();
}

struct IpaCase {
  std::u16string ipa;
  const char* german;
};

TEST(GermanIpaToPhonemes, ReadsIpaText) {
  const IpaCase cases[] = {
      {u"\u02C8a\u026An", "d1N"},              // the stress digit follows the vowel
      {u"\u02B9ha\u028As", "Hf1S"},
      {u"\u02CCa:b\u0259nt", "a2B@NT"},
      {u"a   b", "A&B"},                        // three blanks give one boundary
      {u" a", "&A"},
      {u"\u02A6a:l", "cSaL"},                   // ʦ
      {u"pf\u025B\u0281t", "qERT"},
      {u"\u02C8p", "P"},                        // a consonant leaves the digit held
      {u"\u025B:\u025B\u0303\u0153\u0303\u00F5\u00E3", "hkvbw"},
      // The length mark ː reads as the colon does; after a vowel without a short partner it is
      // taken with the vowel.
      {u"\u02C8a\u02D0b\u0251\u02D0", "a1B"},
      {u"\u025B\u02D0e\u02D0i\u02D0o\u02D0\u00F8\u02D0u\u02D0y\u02D0", "heiopuy"},
      {u"z\u02C8o\u02D0n", "Zo1N"},
      {u"\u025B\u0303\u02D0\u00F5\u02D0", "kb"},
      {u"k\u031Fl\u0329m\u0329n\u0329", "Qlmn"},
      {u"\u0254\u028F\u00E7\u0283\u0292\u0294\u02A4\u02A7\u014B", "gxsz|jt~"},
      {u"\u0250", "r"},                         // ɐ (after a consonant: WritesTheUnstressedErAsOneSound)
      {u"\u0261x\u028F\u00F8\u0153\u028A\u026A", "GXYpCUI"},
      {u"%!?,.", "%!?,."},
      {u"g\u0251q", ""},                        // no German sound
  };
  for (const IpaCase& c : cases) EXPECT_EQ(IpaToGerman(c.ipa), c.german) << c.german;
}

TEST(GermanIpaToPhonemes, HoldsTheStressAcrossCallsUntilAVowel) {
  TaskBufferSink sink;
  const std::u16string ipa = u"\u02C8t\u0281a";
  uint32_t pos = 0;
  uint32_t stress = 0;
  de::IpaToPhonemes(ipa.data(), 4, pos, sink, stress);
  EXPECT_EQ(stress, static_cast<uint32_t>('1'));
  de::IpaToPhonemes(ipa.data(), 4, pos, sink, stress);
  de::IpaToPhonemes(ipa.data(), 4, pos, sink, stress);
  EXPECT_EQ(stress, static_cast<uint32_t>('1'));
  de::IpaToPhonemes(ipa.data(), 4, pos, sink, stress);
  EXPECT_EQ(stress, 0u);
  EXPECT_EQ(sink.Bytes(), "TRA1");
}

TEST(GermanPhonemeToIpa, WritesTheStressMarkBeforeTheVowelAndTakesTheDigit) {
  int steps = 0;
  EXPECT_EQ(GermanToIpa("a1", &steps), u"\u02C8a\u02D0");
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(GermanToIpa("E2", &steps), u"\u02CC\u025B");
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(GermanToIpa("cS", &steps), u"\u02A6");
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(GermanToIpa("d1N"), u"\u02C8a\u026An");
  EXPECT_EQ(GermanToIpa("&HfS.", &steps), u" ha\u028As.");
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(GermanToIpa("1"), u"\u02C8");
}

// Every vowel the engine speaks long carries the length mark ː; the short ones, the diphthongs
// and the reduced vowels carry none.
TEST(GermanPhonemeToIpa, MarksEveryLongVowelWithTheLengthMark) {
  const struct {
    const char* symbols;
    std::u16string ipa;
  } cases[] = {
      {"a", u"a\u02D0"},      {"h", u"\u025B\u02D0"}, {"e", u"e\u02D0"},      {"i", u"i\u02D0"},
      {"o", u"o\u02D0"},      {"p", u"\u00F8\u02D0"}, {"u", u"u\u02D0"},      {"y", u"y\u02D0"},
      {"b", u"\u00F5\u02D0"}, {"k", u"\u025B\u0303\u02D0"}, {"v", u"\u0153\u0303\u02D0"},
      {"w", u"\u00E3\u02D0"},
      {"A", u"a"},            {"E", u"\u025B"},       {"W", u"\u025B"},       {"I", u"\u026A"},
      {"O", u"\u0254"},       {"C", u"\u0153"},       {"U", u"\u028A"},       {"Y", u"\u028F"},
      {"@", u"\u0259"},       {"d", u"a\u026A"},      {"f", u"a\u028A"},      {"g", u"\u0254\u028F"},
      // Whole words: Sohn, schoen, Tuer, Kaese, Bahnhof.
      {"Zo1N", u"z\u02C8o\u02D0n"},
      {"sp1N", u"\u0283\u02C8\u00F8\u02D0n"},
      {"Ty1r", u"t\u02C8y\u02D0\u0250"},
      {"Kh1Z@", u"k\u02C8\u025B\u02D0z\u0259"},
      {"Ba1NHoF", u"b\u02C8a\u02D0nho\u02D0f"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GermanToIpa(c.symbols), c.ipa) << c.symbols;
    // The reading side gives the symbols back.
    EXPECT_EQ(IpaToGerman(c.ipa), std::string(c.symbols) == "W" ? "E" : c.symbols) << c.symbols;
  }
}

// The tense vowels without stress are short before the word's primary stress and at the word's
// end after it, as the Duden writes them; a vocalic r after one, a later stem after the stress,
// and a word without a stress of its own keep the length mark.
TEST(GermanPhonemeToIpa, WritesUnstressedTenseVowelsShort) {
  const struct {
    std::string symbols;
    std::u16string ipa;
  } cases[] = {
      {"MuZi1K", u"muz\u02C8i\u02D0k"},                        // Musik
      {"MoME1NT", u"mom\u02C8\u025Bnt"},                       // Moment
      {"TeLeFo1N", u"telef\u02C8o\u02D0n"},                    // Telefon
      {"PoLicSd1", u"poli\u02A6\u02C8a\u026A"},               // Polizei
      {"ByRo1", u"by\u0281\u02C8o\u02D0"},                    // Büro
      {"cSuFRi1Dn", u"\u02A6uf\u0281\u02C8i\u02D0dn\u0329"},   // zufrieden
      {"PRoBLe1M", u"p\u0281obl\u02C8e\u02D0m"},              // Problem
      {"pKoNoMi1", u"\u00F8konom\u02C8i\u02D0"},              // Ökonomie
      {"f1To", u"\u02C8a\u028Ato"},                            // Auto
      {"Ki1No", u"k\u02C8i\u02D0no"},                          // Kino
      {"u1Hu", u"\u02C8u\u02D0hu"},                            // Uhu
      {"ForBd1", u"fo\u02D0\u0250b\u02C8a\u026A"},           // vorbei
      {"Ba1NHoF", u"b\u02C8a\u02D0nho\u02D0f"},               // Bahnhof
      {"&Zo&Ba1N", u" zo\u02D0 b\u02C8a\u02D0n"},             // so Bahn: each word alone
      {std::string("TA1~Go\0", 7), u"t\u02C8a\u014B\u0261o"},  // Tango, the block's zero after it
  };
  for (const auto& c : cases) EXPECT_EQ(GermanToIpa(c.symbols), c.ipa) << c.symbols;
}

// A schwa and the vocalic r after it are one sound, ɐ; the vocalic r after a full vowel stays
// the offglide it is, and a consonantal r is ʁ.
TEST(GermanPhonemeToIpa, WritesTheUnstressedErAsOneSound) {
  int steps = 0;
  EXPECT_EQ(GermanToIpa("Le1R@r", &steps), u"l\u02C8e\u02D0\u0281\u0250");  // Lehrer
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(GermanToIpa("E1LT@rN"), u"\u02C8\u025Blt\u0250n");                // Eltern
  EXPECT_EQ(GermanToIpa("Fi1r"), u"f\u02C8i\u02D0\u0250");                    // vier
  EXPECT_EQ(GermanToIpa("@R"), u"\u0259\u0281");                               // schwa, consonant
  EXPECT_EQ(GermanToIpa("@"), u"\u0259");                                       // at the end
  // The reading side gives the pair back after a consonant, and the vocalic r alone elsewhere.
  EXPECT_EQ(IpaToGerman(u"l\u02C8e\u02D0\u0281\u0250"), "Le1R@r");
  EXPECT_EQ(IpaToGerman(u"\u02C8\u025Blt\u0250n"), "E1LT@rN");
  EXPECT_EQ(IpaToGerman(u"f\u02C8\u026A\u014B\u0250"), "FI1~@r");          // Finger
  EXPECT_EQ(IpaToGerman(u"f\u02C8i\u02D0\u0250"), "Fi1r");                   // vier
  EXPECT_EQ(IpaToGerman(u"\u0250"), "r");
}

// The engine's glottal stop reaches the Phoneme call as a pause between two sounds of a word; it
// is written ʔ there. A pause next to a boundary, a break mark or another pause stays a blank.
TEST(GermanPhonemeToIpa, WritesAPauseInsideAWordAsTheGlottalStop) {
  EXPECT_EQ(GermanToIpa("B@ A1XTn"), u"b\u0259\u0294\u02C8axtn\u0329");  // beachten
  EXPECT_EQ(GermanToIpa("Ku1 A"), u"k\u02C8u\u02D0\u0294a");  // after a stressed vowel
  EXPECT_EQ(GermanToIpa("&HfS& A"), u" ha\u028As  a");  // after a boundary
  EXPECT_EQ(GermanToIpa("HfS. A"), u"ha\u028As. a");    // after a break mark
  EXPECT_EQ(GermanToIpa("HfS  A"), u"ha\u028As  a");    // two pauses
  EXPECT_EQ(GermanToIpa("HfS N"), u"ha\u028As n");      // before a consonant
  EXPECT_EQ(GermanToIpa(" A"), u" a");                  // at the start
  EXPECT_EQ(GermanToIpa("A "), u"a ");                  // at the end
}

TEST(GermanPhonemeToIpa, WritesHostByteOrder) {
  TaskBufferSink sink;
  uint32_t pos = 0;
  const uint8_t symbols[] = {'a', '1'};
  de::PhonemeToIpa(sink, pos, symbols, 2);
  EXPECT_EQ(pos, 2u);
  const char16_t expected[] = {0x02C8, u'a', 0x02D0};
  ASSERT_EQ(sink.buffer.length, sizeof expected);
  EXPECT_EQ(std::memcmp(sink.buffer.data, expected, sizeof expected), 0);
}

TEST(GermanPhonemeToIpa, WritesNothingOutsideThePrintableRange) {
  EXPECT_EQ(GermanToIpa(std::string("\x01\x7F\xE4", 3)), u"");
  EXPECT_EQ(GermanToIpa("#$"), u"");  // symbols without an IPA form
  TaskBufferSink sink;
  uint32_t pos = 5;
  de::PhonemeToIpa(sink, pos, reinterpret_cast<const uint8_t*>("ab"), 2);
  EXPECT_EQ(pos, 6u);
  EXPECT_EQ(sink.buffer.length, 0u);
}

TEST(GermanIpa, EveryPhonemeComesBackAsItselfButWAndC) {
  const std::string phonemes = "AahEe@YiOIoCpUuydfgWmnlxBDGPTKQcRLJrHMN~FSZXVszbkvwjtq|";
  for (char s : phonemes) {
    const std::u16string ipa = GermanToIpa(std::string(1, s));
    ASSERT_FALSE(ipa.empty()) << s;
    const std::string back = IpaToGerman(ipa);
    const std::string expected = s == 'W' ? "E" : s == 'c' ? "cS" : std::string(1, s);
    EXPECT_EQ(back, expected) << s;
  }
}

// ---------------------------------------------------------------------------------------------
// Feature table, against every set the German phoneme, prosody and word rules name.

struct FeatureSetCase {
  uint16_t code;
  const char* symbols;
};

TEST(GermanFeatureTable, HoldsExactlyTheNamedSets) {
  const std::string vowels = "@ACEIOUWYabdefghiklmnopuvwy";
  const std::vector<std::pair<uint16_t, std::string>> sets = {
      {0x0001, vowels},
      {0x0002, vowels + "HJLMNRr~"},
      {0x0004, vowels + "BDGJLMNRVZjrz|~"},
      {0x0008, "%&"},
      {0x0010, "MNmn~"},
      {0x0020, "BDGKPQTcjqt"},
      {0x0040, "FSVXZsxz"},
      {0x0080, " @ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz|~"},
      {0x0101, ",.?"},
      {0x0102, "\"123"},
      {0x0104, "\"1"},
      {0x0108, "Qcjqt"},
      {0x0110, "@"},
      {0x0120, "BDFGHKLMNPQRSTVXZcjqrstxz|~"},
      {0x0140, "!),.?"},
      {0x0180, "!),.?]"},
      {0x0201, "BDGKMNPQTcjmnqt|~"},
      {0x0202, "@ACEIOUWYabdefghikopuvwy"},
      {0x0204, "DNSTZjnt"},
      {0x0208, "Rr"},
      {0x0210, "BFMPVmq"},
      {0x0220, "CEIWYehikpvy"},
      {0x0240, "Ll"},
      {0x0280, "GKQX~"},
      {0x0301, "JLRlr"},
      {0x0302, " H|"},
      {0x0304, "Jsxz"},
      {0x0308, "Ji"},
      {0x0310, "dfg"},
      {0x0320, "COUYbgopuy"},
      {0x0340, "degi"},
      {0x0380, "@EIOUWh"},
      {0x0401, "IJUYiuy"},
      {0x0402, "bkw"},
      {0x0404, "fou"},
      {0x0408, "!),.?]"},
      {0x0410, ""},
      {0x0420, "H"},
      {0x0440, "@Clmnpv"},
      {0x0480, "PTjt"},
      {0x0501, "HKLMNPTj|"},
      {0x0502, "NRr"},
      {0x0504, "PRSTjr"},
      {0x0508, "BDFGPTj"},
      {0x0510, "BFGPj"},
      {0x0520, "LNRr"},
      {0x0540, "OUou"},
      {0x0580, "["},
  };
  ASSERT_EQ(sets.size(), 48u);  // every bit of the six planes
  for (const auto& [code, members] : sets) {
    for (int s = 0; s < 128; ++s) {
      const bool member = members.find(static_cast<char>(s)) != std::string::npos;
      EXPECT_EQ(de::HasSymbolFeature(static_cast<uint8_t>(s), code), member)
          << "feature 0x" << std::hex << code << " symbol '" << static_cast<char>(s) << "'";
    }
  }
  EXPECT_EQ(de::PhoneticFeatureTable.size(), 6u * 128u);
  EXPECT_FALSE(de::HasSymbolFeature(0xE4, de::FEA_VOWEL));
  EXPECT_FALSE(de::HasSymbolFeature('A', 0x0601));  // no seventh plane
}

TEST(GermanPronounceableSymbols, KeepLettersBoundariesStressAndBreaks) {
  auto letter = [](char c) { return (de::PronounceableSymbols[static_cast<uint8_t>(c)] & de::PRONOUNCEABLE_LETTER) != 0; };
  auto phonetic = [](char c) { return (de::PronounceableSymbols[static_cast<uint8_t>(c)] & de::PRONOUNCEABLE_PHONETIC) != 0; };
  for (int c = '@'; c <= '^'; ++c) EXPECT_TRUE(letter(static_cast<char>(c))) << c;
  for (char c : std::string("&~")) EXPECT_TRUE(letter(c)) << c;
  for (char c : std::string("_`az{|}0129 ,.")) EXPECT_FALSE(letter(c)) << c;
  // Every phoneme of the feature table, the stress digits and marks, boundaries, breaks.
  for (int s = 0; s < 128; ++s) {
    if (de::HasSymbolFeature(static_cast<uint8_t>(s), de::FEA_PHONEME)) {
      EXPECT_TRUE(phonetic(static_cast<char>(s))) << s;
    }
  }
  for (char c : std::string("123\"&%[|!),.?]")) EXPECT_TRUE(phonetic(c)) << c;
  for (char c : std::string("0#$:;^_{}")) EXPECT_FALSE(phonetic(c)) << c;
}

// ---------------------------------------------------------------------------------------------
// Examples dialog.

using common::test::RecordingLists;

TEST(GermanFillExamples, ListsShowTheRowsInTheDialogsOrder) {
  RecordingLists dialog;
  EXPECT_EQ(de::FillExamples(dialog), 0);
  const std::vector<std::string>& other = dialog.lists[1049];
  ASSERT_EQ(other.size(), 18u);
  EXPECT_EQ(other.front(), " l      eitEL");
  EXPECT_EQ(other.back(), "        Stop");
  const std::vector<std::string>& vowels = dialog.lists[1051];
  ASSERT_EQ(vowels.size(), 18u);
  EXPECT_EQ(vowels.front(), " f     sAUber");
  EXPECT_EQ(vowels[1], " d     sEIn");
  EXPECT_EQ(vowels.back(), " A     lAchen");
  const std::vector<std::string>& consonants = dialog.lists[1048];
  ASSERT_EQ(consonants.size(), 17u);
  EXPECT_EQ(consonants.front(), " z     Genie");
  EXPECT_EQ(consonants.back(), " g     hEUte");
  const char* letters[] = {" \xE4", " \xC4", " \xF6", " \xD6", " \xFC", " \xDC", " \xDF"};
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(dialog.lists[1060 + i].size(), 1u) << i;
    EXPECT_EQ(dialog.lists[1060 + i][0], letters[i]);
  }
  EXPECT_EQ(dialog.lists.size(), 10u);
  EXPECT_EQ(dialog.inserts, 18 + 18 + 17 + 7);
}

}  // namespace

#include "lang/italian/alphabet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// FoldAccent

struct FoldCase {
  uint8_t in;
  uint8_t base;    // returned
  uint8_t second;  // stored
};

TEST(ItalianFoldAccent, FoldsLatin1Characters) {
  const FoldCase cases[] = {
      {0xE0, 'A', '`'},  // à
      {0xC0, 'A', '`'},  // À
      {0xE8, 'E', '`'},  // è
      {0xE9, 'E', '`'},  // é: the grave mark too
      {0xC9, 'E', '`'},  // É
      {0xEC, 'I', '`'},  // ì
      {0xF2, 'O', '`'},  // ò
      {0xF3, 'O', '`'},  // ó
      {0xF9, 'U', '`'},  // ù
      {0xE1, 'A', 0},    // á loses its accent
      {0xED, 'I', 0},    // í
      {0xFA, 'U', 0},    // ú
      {0xEA, 'E', 0},    // ê
      {0xFC, 'U', 0},    // ü
      {0xE5, 'O', 0},    // å
      {0xF1, 'N', 'j'},  // ñ
      {0xD1, 'N', 'j'},  // Ñ
      {0xE6, 'A', 'e'},  // æ
      {0xC6, 'A', 'e'},  // Æ
      {0xE7, 'S', 0},    // ç
      {0xF8, 'O', 0},    // ø
      {0xFD, 'Y', 0},    // ý
      {0xFE, 'T', 0},    // þ
      {0xFF, 'Y', 0},    // ÿ
      {0xDF, 's', 0},    // ß
      {0xAA, 'a', 0},    // ª
      {0xBA, 'o', 0},    // º
      {0xB0, 'o', 0},    // °
      {27, 27, 0},       // ESC is kept
      {'a', 'a', 0},
      {'Z', 'Z', 0},
      {'\'', '\'', 0},
      {'&', '&', 0},
      {9, 9, 0},
      {10, 10, 0},
      {13, 13, 0},
      {18, 18, 0},
      {19, 19, 0},
      {30, 30, 0},
      {'`', 0, 0},       // the backquote is the engine's grave mark: dropped from text
      {127, 0, 0},       // DEL
      {0, 0, 0},
      {1, 0, 0},
      {31, 0, 0},
      {0xF0, 0, 0},      // ð
      {0xD0, 0, 0},      // Ð
      {0xD7, 0, 0},      // ×
      {0xF7, 0, 0},      // ÷
      {0xBF, 0, 0},      // ¿
  };
  for (const FoldCase& c : cases) {
    uint8_t io = c.in;
    EXPECT_EQ(it::FoldAccent(&io), c.base) << static_cast<int>(c.in);
    EXPECT_EQ(io, c.second) << static_cast<int>(c.in);
  }
}

TEST(ItalianFoldAccent, DropsEveryCodeFrom128To169) {
  for (int c = 128; c <= 169; ++c) {
    uint8_t io = static_cast<uint8_t>(c);
    EXPECT_EQ(it::FoldAccent(&io), 0) << c;
    EXPECT_EQ(io, 0) << c;
  }
}

TEST(ItalianFoldAccent, EveryResultIsSevenBitAndCasesFoldAlike) {
  for (int c = 0; c < 256; ++c) {
    uint8_t io = static_cast<uint8_t>(c);
    const uint8_t first = it::FoldAccent(&io);
    EXPECT_LT(first, 0x80) << c;
    EXPECT_LT(io, 0x80) << c;
    if (c >= 0xE0 && c != 0xF7 && c != 0xFF) {
      uint8_t capital = static_cast<uint8_t>(c - 32);
      EXPECT_EQ(it::FoldAccent(&capital), first) << c;
      EXPECT_EQ(capital, io) << c;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// UnfoldAccent

uint8_t Unfold(const char* key) {
  const uint8_t blank = ' ';
  return it::UnfoldAccent(reinterpret_cast<const uint8_t*>(key), &blank);
}

TEST(ItalianUnfoldAccent, ShowsTheAccentedCapitalForAVowelAndItsMark) {
  EXPECT_EQ(Unfold("E`"), 0xC8);  // È
  EXPECT_EQ(Unfold("A`"), 0xC0);
  EXPECT_EQ(Unfold("I`"), 0xCC);
  EXPECT_EQ(Unfold("O`"), 0xD2);
  EXPECT_EQ(Unfold("U`"), 0xD9);
  EXPECT_EQ(Unfold("e`"), 'e');   // only capitals combine
  EXPECT_EQ(Unfold("S`"), 'S');
  EXPECT_EQ(Unfold("`"), 0);      // the mark alone shows nothing
  EXPECT_EQ(Unfold("`A"), 0);
  EXPECT_EQ(Unfold("E"), 'E');
  EXPECT_EQ(Unfold(""), 0);
}

TEST(ItalianUnfoldAccent, InvertsEveryGraveTheFoldWrites) {
  for (int c = 0xC0; c < 0xE0; ++c) {
    uint8_t io = static_cast<uint8_t>(c);
    const uint8_t base = it::FoldAccent(&io);
    if (io != '`') continue;
    const char key[3] = {static_cast<char>(base), '`', 0};
    const uint8_t shown = Unfold(key);
    // é and ó show as the grave capitals È and Ò: the fold keeps one mark for both accents.
    const int expected = (c == 0xC9) ? 0xC8 : (c == 0xD3) ? 0xD2 : c;
    EXPECT_EQ(shown, expected) << c;
  }
}

// ---------------------------------------------------------------------------------------------
// IPA to phonemes

class CollectingSink : public it::PhoneticSink {
 public:
  void AppendByte(uint8_t b) override { bytes.push_back(b); }
  std::vector<uint8_t> bytes;
};

std::string IpaToItalian(const std::u16string& ipa) {
  CollectingSink sink;
  uint32_t pos = 0;
  uint32_t stress = 0;
  while (pos < ipa.size()) {
    const uint32_t before = pos;
    it::IpaToPhonemes(ipa.data(), static_cast<uint32_t>(ipa.size()), pos, sink, stress);
    EXPECT_EQ(pos, before + 1);
  }
  return std::string(sink.bytes.begin(), sink.bytes.end());
}

struct IpaCase {
  std::u16string ipa;
  const char* symbols;
};

TEST(ItalianIpaToPhonemes, ConvertsCodePoints) {
  const IpaCase cases[] = {
      {u"\u02C8kasa", "KA1SA"},
      {u"\u02A6", "tS"},
      {u"\u027E", "rR"},
      {u"r", "@rR"},                     // a trill at the start
      {u"tre", "T@rRE"},                 // a trill after a consonant
      {u"kre", "K@rRE"},
      {u"pre", "P@rRE"},
      {u"bre", "B@rRE"},
      {u"ara", "ArRA"},                  // between vowels: no transition vowel
      {u"arte", "ArR@TE"},               // before a consonant
      {u"\u02C8j\u025Bri", "Ya1rRI"},    // the stress waits over the glide
      {u"\u02C8wo", "WO1"},
      {u"\u02CCa", "A2"},
      {u"\u02B9o", "O1"},
      {u"t\u0283", "ts"},
      {u"ts", "tS"},
      {u"tu", "TU"},
      {u"\u02A7\u02A4\u02A3", "tsJzqZ"},
      {u"\u014B\u0254\u025B\u0261\u0272\u0283\u028E", "noaGgsj"},
      {u"a b&c", "A&B&"},                // c is no Italian sound
      {u"ghqxy", ""},
      {u"!%,.?12", "!%,.?12"},
      {u"\u02C8", ""},                   // a stress with no vowel after it is lost
      {u"r\u00E9r", "@rRrR"},            // a code point beyond the table is no consonant
      {u"dz\u0254na", "qZoNA"},          // dz is the voiced affricate, ddz doubled
      {u"m\u025Bddzo", "MaqqZO"},
      {u"di", "DI"},
      {u"arra", "ArRrRrA"},               // the doubled r
  };
  for (const IpaCase& c : cases) EXPECT_EQ(IpaToItalian(c.ipa), c.symbols) << c.symbols;
}

TEST(ItalianIpaToPhonemes, ReadsNothingPastTheCallersLength) {
  const char16_t text[] = {u'r', u'k'};
  CollectingSink sink;
  uint32_t pos = 0;
  uint32_t stress = 0;
  it::IpaToPhonemes(text, 1, pos, sink, stress);
  EXPECT_EQ(std::string(sink.bytes.begin(), sink.bytes.end()), "@rR");
  it::IpaToPhonemes(text, 1, pos, sink, stress);  // at the end: nothing, but the position moves
  EXPECT_EQ(pos, 2u);
  EXPECT_EQ(sink.bytes.size(), 3u);
}

// ---------------------------------------------------------------------------------------------
// Phonemes to IPA

std::u16string ItalianToIpa(const std::string& symbols) {
  CollectingSink sink;
  uint32_t pos = 0;
  const auto* s = reinterpret_cast<const uint8_t*>(symbols.data());
  while (pos < symbols.size()) {
    const uint32_t before = pos;
    it::PhonemeToIpa(sink, pos, s, static_cast<uint32_t>(symbols.size()));
    EXPECT_GT(pos, before);
  }
  std::u16string out(sink.bytes.size() / 2, u'\0');
  if (!out.empty()) std::memcpy(out.data(), sink.bytes.data(), out.size() * 2);
  EXPECT_EQ(sink.bytes.size() % 2, 0u);
  return out;
}

struct SymbolsCase {
  const char* symbols;
  std::u16string ipa;
};

TEST(ItalianPhonemeToIpa, WritesIpa) {
  const SymbolsCase cases[] = {
      {"KA1SA", u"\u02C8kasa"},         // the mark before the stressed syllable
      {"KASA1", u"ka\u02C8sa"},
      {"NAttSYO1NE", u"nat\u02C8tsjone"},  // a doubled consonant is split, the glide goes with
      {"MANJzA1rRE", u"man\u02C8\u02A4a\u027Ee"},
      {"KYAMA1rRE", u"kja\u02C8ma\u027Ee"},
      {"FINa1ST@rRA", u"fi\u02C8n\u025Bstra"},  // s before a consonant closes the syllable
      {"ALT@rRO1", u"al\u02C8tro"},         // t r begin it together
      {"T@rRE1", u"\u02C8tre"},             // the word's start: every consonant
      {"SPo1rR@T@", u"\u02C8sp\u0254rt"},
      {"%L&A1KKWA", u"l \u02C8akkwa"},
      {"A1", u"\u02C8a"},
      {"ArRA", u"a\u027Ea"},          // tap between vowels
      {"@rRA", u"ra"},                // trill after @
      {"T@rRE", u"tre"},
      {"ArR@TE", u"arte"},            // trill before @
      {"ArRrA", u"ara"},              // three r symbols: the trill
      {"ts", u"\u02A7"},              // one character
      {"tSA", u"tsa"},
      {"tA", u"ta"},
      {"Jz", u"\u02A4"},              // z writes nothing
      {"qZ", u"dz"},                  // the voiced affricate in two letters, as t S is
      {"MaqqZO", u"m\u025Bddzo"},      // and doubled
      {"q", u"\u02A3"},
      {"ArRrRrA", u"arra"},           // the doubled r doubled
      {"%L&AKKWA", u"l akkwa"},       // an elided clitic's boundary is no sound
      {"Ya1rRI", u"\u02C8j\u025B\u027Ei"},
      {"E2", u"\u02CCe"},
      {"gjnos~|", u"\u0272\u028E\u014B\u0254\u0283\u0272\u0294"},
      {"GeuW", u"\u0261\u025Buw"},
      {"&A A", u" a a"},
      {"!%,.?", u"!,.?"},
      {"345", u"\u025Ai\u0279a\u026A\u0279"},
      {"\x7F\x80\xFF\x01", u""},
      {"zbc", u""},                   // lower-case symbols without IPA
  };
  for (const SymbolsCase& c : cases) EXPECT_EQ(ItalianToIpa(c.symbols), c.ipa) << c.symbols;
}

TEST(ItalianPhonemeToIpa, ReadsNothingPastTheCallersLength) {
  CollectingSink sink;
  const uint8_t symbols[] = {'t', 's', 'r', 'R', 'r'};
  uint32_t pos = 0;
  it::PhonemeToIpa(sink, pos, symbols, 1);  // the s lies beyond the length
  EXPECT_EQ(pos, 1u);
  pos = 2;
  it::PhonemeToIpa(sink, pos, symbols, 4);  // the third r lies beyond it: a tap
  EXPECT_EQ(pos, 4u);
  std::u16string out(sink.bytes.size() / 2, u'\0');
  std::memcpy(out.data(), sink.bytes.data(), out.size() * 2);
  EXPECT_EQ(out, u"t\u027E");
}

TEST(ItalianPhonemeToIpa, EveryPhonemeReadsBackAsItself) {
  for (const char* p : {"A", "a", "E", "I", "O", "o", "U", "W", "Y", "P", "B", "T", "D", "K", "G",
                        "F", "V", "S", "Z", "s", "ts", "tS", "Jz", "M", "N", "g", "n", "L",
                        "j", "ArRA", "qZ", "AqqZA", "ArRrRrA"}) {
    EXPECT_EQ(IpaToItalian(ItalianToIpa(p)), p) << p;
  }
}

// ---------------------------------------------------------------------------------------------
// Examples dialog

class RecordingLists : public it::ExampleLists {
 public:
  void InsertString(int listId, int index, const char* text) override {
    auto& list = lists[listId];
    ASSERT_GE(index, 0);
    ASSERT_LE(static_cast<size_t>(index), list.size());
    list.insert(list.begin() + index, text);
  }
  std::map<int, std::vector<std::string>> lists;
};

TEST(ItalianFillExamples, ShowsTheListsInReverseOrderOfInsertion) {
  RecordingLists dialog;
  EXPECT_EQ(it::FillExamples(dialog), 0);
  ASSERT_EQ(dialog.lists.size(), 8u);
  const std::vector<std::string> vowels = {
      " A     cAsa", " a     cErto", " E     acEto", " I      nIdo", " O    sOno",
      " o     trOppo", " U     mUro", " W    Uomo", " Y     Ieri", " P     Pane",
      " B     Basta", " T     Tono", " K     Carta", " G     Grande", " D     Dono"};
  EXPECT_EQ(dialog.lists[1051], vowels);
  const std::vector<std::string> consonants = {
      " F     Falso", " V     Velo", " S     Santo", " Z     caSo", " s     creSCere",
      " tS    Zappa", " qZ   Zebra", " ts    Cera", " Jz    Gelo", " M     Mano",
      " N     Numero", " g     oGNi", " n     luNGo", " L     Luna", " j      eGLi",
      " rR    Roma"};
  EXPECT_EQ(dialog.lists[1048], consonants);
  const char* letters[] = {" \xE0", " \xE8", " \xE9", " \xEC", " \xF2", " \xF9"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(dialog.lists[1060 + i], std::vector<std::string>{letters[i]}) << 1060 + i;
  }
}

// ---------------------------------------------------------------------------------------------
// Feature table: every feature set that the prosody stage and the phoneme-target rules name
// with its members, checked over all 128 symbols.

struct FeatureSet {
  const char* name;
  uint16_t code;
  const char* members;  // `|` is the glottal stop, a blank the pause
};

std::string Describe(int c) { return c == ' ' ? "blank" : std::string(1, static_cast<char>(c)); }

void ExpectMembers(const FeatureSet& set) {
  for (int c = 0; c < 128; ++c) {
    const bool expected = c != 0 && std::strchr(set.members, c) != nullptr;
    EXPECT_EQ(it::HasFeature(static_cast<uint8_t>(c), set.code), expected)
        << set.name << ": " << Describe(c);
  }
}

TEST(ItalianPhoneticFeatureTable, EverySetHoldsItsMembersAndNoOthers) {
  const FeatureSet sets[] = {
      {"vowel", 0x0001, "4@AEIOUabcefgijklmnouvwy|"},
      {"sonorant", 0x0002, "4@AEHILMNORUWYabcdefghijklmnopruvwy~|"},
      {"word boundary", 0x0008, "%&["},
      {"nasal", 0x0010, "MNgmn~|"},
      {"stop", 0x0020, "BCDGJKPTqt"},
      {"fricative", 0x0040, "FSVXZsxz"},
      {"affricate onset", 0x0108, "CJ"},
      {"transition vowel", 0x0110, "@p"},
      {"break punctuation", 0x0140, "!),.:?]^{}"},
      {"closure", 0x0201, "BCDGJKMNPQTmnqt~"},
      {"vowel letter", 0x0202, "4@AEIORUabcefijkopruvwy|"},
      {"alveolar", 0x0204, "DNSTZnqt"},
      {"labial", 0x0210, "BFMPVWhm"},
      {"front", 0x0220, "4EIaeik"},
      {"lateral", 0x0240, "Ll"},
      {"velar", 0x0280, "GK~"},
      {"liquid or glide", 0x0301, "LWYhl"},
      {"blank or weak", 0x0302, " HQd"},
      {"palatal", 0x0304, "CJYgsz"},
      {"joined boundary", 0x0340, "$="},
      {"rounded", 0x0320, "Wbchuwy"},
      {"high vowel or glide", 0x0401, "4IUWYbchiu"},
      {"back rounded", 0x0404, "OUbf"},
      {"break symbol", 0x0408, "!.:?"},
      {"vowel or glide", 0x0410, "AEIOUWYaeo"},
      {"aspirate", 0x0420, "Hdh"},
  };
  for (const FeatureSet& set : sets) ExpectMembers(set);
}

TEST(ItalianPhoneticFeatureTable, VoicedIsEveryPhonemeButTheVoicelessOnes) {
  for (int c = 0; c < 128; ++c) {
    const bool phoneme = it::HasFeature(static_cast<uint8_t>(c), it::FEA_PHONEME);
    const bool voiceless = c != 0 && std::strchr(" CFHKPSTXst", c) != nullptr;
    EXPECT_EQ(it::HasFeature(static_cast<uint8_t>(c), it::FEA_VOICED), phoneme && !voiceless)
        << Describe(c);
  }
  EXPECT_TRUE(it::HasFeature(' ', it::FEA_PHONEME));
  EXPECT_TRUE(it::HasFeature('|', it::FEA_PHONEME));
  EXPECT_FALSE(it::HasFeature('`', it::FEA_PHONEME));
}

TEST(ItalianPhoneticFeatureTable, OutOfRangeQueriesHaveNoFeature) {
  EXPECT_FALSE(it::HasFeature(200, it::FEA_VOWEL));
  EXPECT_FALSE(it::HasFeature('A', 0x0501));  // no sixth plane
}

TEST(ItalianPronounceableSymbols, LettersAndPhoneticInputSurvive) {
  for (int c = 0; c < 128; ++c) {
    const bool letter = (c >= 'A' && c <= 'Z') || c == '`' || c == '~' || c == '&';
    EXPECT_EQ((it::PronounceableSymbols[c] & it::PRONOUNCEABLE_LETTER) != 0, letter) << c;
    const bool phonetic = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '1' && c <= '4') ||
                          (c != 0 && std::strchr(" \"$%&),.?@[]|~!^}{:", c) != nullptr);
    EXPECT_EQ((it::PronounceableSymbols[c] & it::PRONOUNCEABLE_PHONETIC) != 0, phonetic) << c;
  }
}

}  // namespace

// The German engine's Phoneme call in IPA, word by word through the whole engine: every vowel it
// speaks long carries the length mark ː, the stress mark ˈ stands before the stressed vowel, the
// unstressed -er is ɐ, and the glottal stop of a prefixed word is ʔ.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "shell_client.h"
#include "tests/support/utf8.h"

namespace shelltest {
namespace {

// The IPA of one word by the Phoneme call, with the blanks and punctuation around it taken off.
std::u16string GermanIpa(ITTSCentralW* central, const std::u16string& word) {
  SDATA in{const_cast<char16_t*>(word.data()), static_cast<DWORD>(word.size() * 2)};
  SDATA out{nullptr, 0};
  if (central->Phoneme(CHARSET_IPAPHONETIC, 0, in, &out) != S_OK) return u"(failed)";
  std::u16string ipa = PhonemeResult(out);
  CoTaskMemFree(out.pData);
  auto edge = [](char16_t u) { return u == 0 || u == u' ' || u == u'.' || u == u','; };
  while (!ipa.empty() && edge(ipa.back())) ipa.pop_back();
  size_t first = 0;
  while (first < ipa.size() && edge(ipa[first])) ++first;
  return ipa.substr(first);
}

std::string Utf8(const std::u16string& s) { return vlmr::test::Utf16ToUtf8(s); }

struct IpaCase {
  const char16_t* word;
  const char16_t* ipa;
};

void ExpectIpa(const IpaCase* cases, size_t count) {
  OpenMode open;
  OpenEngineMode(LoadEngine("vlmr_de.so"), kGermanClass, open);
  ASSERT_EQ(open.selected, S_OK);
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(Utf8(GermanIpa(open.central, cases[i].word)), Utf8(cases[i].ipa)) << Utf8(cases[i].word);
  }
}

// Long vowels (tense, the long open e written ä, and a later stem's after the stress) carry ː;
// short vowels, diphthongs, the schwa and the tense vowels without stress before the stress or
// at the word's end none.
TEST(GermanPhonemeCall, MarksTheLengthOfEveryLongVowel) {
  const IpaCase cases[] = {
      {u"Sohn", u"z\u02C8o\u02D0n"},
      {u"Bahnhof", u"b\u02C8a\u02D0nho\u02D0f"},
      {u"sch\u00F6n", u"\u0283\u02C8\u00F8\u02D0n"},
      {u"T\u00FCr", u"t\u02C8y\u02D0\u0250"},
      {u"K\u00E4se", u"k\u02C8\u025B\u02D0z\u0259"},
      {u"sp\u00E4t", u"\u0283p\u02C8\u025B\u02D0t"},
      {u"gut", u"\u0261\u02C8u\u02D0t"},
      {u"Biene", u"b\u02C8i\u02D0n\u0259"},
      {u"Boot", u"b\u02C8o\u02D0t"},
      {u"See", u"z\u02C8e\u02D0"},
      {u"Zahl", u"\u02A6\u02C8a\u02D0l"},
      {u"\u00D6l", u"\u02C8\u00F8\u02D0l"},
      {u"f\u00FChlen", u"f\u02C8y\u02D0l\u0259n"},
      {u"Stuhl", u"\u0283t\u02C8u\u02D0l"},
      {u"lesen", u"l\u02C8e\u02D0zn\u0329"},
      {u"Haus", u"h\u02C8a\u028As"},
      {u"Bett", u"b\u02C8\u025Bt"},
      {u"H\u00FCtte", u"h\u02C8\u028Ft\u0259"},
      {u"k\u00F6nnen", u"k\u02C8\u0153n\u0259n"},
      {u"Musik", u"muz\u02C8i\u02D0k"},
  };
  ExpectIpa(cases, std::size(cases));
}

// The unstressed -er is the one sound ɐ; the glottal stop before a vowel inside a word is ʔ.
TEST(GermanPhonemeCall, WritesTheErAndTheGlottalStop) {
  const IpaCase cases[] = {
      {u"Lehrer", u"l\u02C8e\u02D0\u0281\u0250"},
      {u"Mutter", u"m\u02C8\u028At\u0250"},
      {u"Eltern", u"\u02C8\u025Blt\u0250n"},
      {u"Theater", u"te\u02C8a\u02D0t\u0250"},
      {u"Uhr", u"\u02C8u\u02D0\u0250"},
      {u"beachten", u"b\u0259\u0294\u02C8axtn\u0329"},
      {u"beenden", u"b\u0259\u0294\u02C8\u025Bndn\u0329"},
      {u"erinnert", u"\u025B\u0250\u0294\u02C8\u026An\u0250t"},
      {u"vereinen", u"f\u025B\u0250\u0294\u02C8a\u026An\u0259n"},
      {u"Verein", u"f\u025B\u0250\u0294\u02C8a\u026An"},
      {u"Tango", u"t\u02C8a\u014B\u0261o"},
      {u"Ungarn", u"\u02C8\u028A\u014B\u0261a\u0250n"},
      {u"Bibliothek", u"b\u026Abliot\u02C8e\u02D0k"},
  };
  ExpectIpa(cases, std::size(cases));
}

// Words and sentences keep their blanks and sentence marks; a pause between words is no glottal
// stop.
TEST(GermanPhonemeCall, KeepsWordsApart) {
  const IpaCase cases[] = {
      {u"Das Haus. Ein Abend?", u"d\u02C8as h\u02C8a\u028As. \u02C8a\u026An \u02C8a\u02D0b\u0259nt?"},
  };
  ExpectIpa(cases, std::size(cases));
}

}  // namespace
}  // namespace shelltest

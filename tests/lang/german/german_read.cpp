// A reading tool for authoring the German dictionaries: each word of stdin (UTF-8, one a line) is
// spoken through the whole German pipeline without the normaliser, and the phonemes the engine
// collects are printed as IPA, with the word stage's symbols beside them.
//   german_read < words.txt      (word TAB ipa TAB symbols TAB word-stage symbols and boundaries)
#include <cstdio>
#include <iostream>
#include <string>

#include "lang/german/alphabet.h"
#include "lang/german/german_module.h"
#include "lang/german/prosody.h"
#include "support/cp1252.h"
#include "support/pipeline_runner.h"
#include "support/utf8.h"
#include "word_fixture.h"

namespace {

struct Sink final : de::PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text += static_cast<char>(b); }
  void AppendBigEndianWide(const uint8_t*) override {}
};

// Collects the IPA.
struct IpaSink final : de::PhoneticSink {
  std::u16string text;
  void AppendByte(uint8_t b) override { text += static_cast<char16_t>(b); }
  void AppendBigEndianWide(const uint8_t* p) override {
    for (; p != nullptr && (p[0] | p[1]) != 0; p += 2) text += static_cast<char16_t>((p[0] << 8) | p[1]);
  }
};

std::string Symbols(const std::string& text) {
  vlmr::test::TestEngine engine(de::Module(), 11025);
  engine.SetNormaliser(false);
  Sink sink;
  de::SetPhonemeSink(engine.ctx(), &sink);
  engine.ctx().collectPhonemes = 1;
  engine.Speak(text, 400000, false);
  de::SetPhonemeSink(engine.ctx(), nullptr);
  return sink.text;
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::string symbols = Symbols(vlmr::test::ToCp1252(line));
    IpaSink ipa;
    const auto* p = reinterpret_cast<const uint8_t*>(symbols.data());
    uint32_t pos = 0;
    while (pos < symbols.size()) de::PhonemeToIpa(ipa, pos, p, static_cast<uint32_t>(symbols.size()));
    std::cout << line << '\t' << vlmr::test::Utf16ToUtf8(ipa.text) << '\t' << symbols << '\t'
              << de::test::ReadWords(&de::BuiltInDictionaries(), vlmr::test::ToCp1252(line), {true, false}) << '\n';
  }
  return 0;
}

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
#include "word_fixture.h"

namespace {

struct Sink final : de::PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text += static_cast<char>(b); }
  void AppendBigEndianWide(const uint8_t*) override {}
};

// Collects IPA as UTF-8.
struct IpaSink final : de::PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text += static_cast<char>(b); }
  void AppendBigEndianWide(const uint8_t* p) override {
    for (; p != nullptr && (p[0] | p[1]) != 0; p += 2) {
      const unsigned u = (static_cast<unsigned>(p[0]) << 8) | p[1];
      if (u < 0x80) {
        text += static_cast<char>(u);
      } else if (u < 0x800) {
        text += static_cast<char>(0xC0 | (u >> 6));
        text += static_cast<char>(0x80 | (u & 63));
      } else {
        text += static_cast<char>(0xE0 | (u >> 12));
        text += static_cast<char>(0x80 | ((u >> 6) & 63));
        text += static_cast<char>(0x80 | (u & 63));
      }
    }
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
    std::cout << line << '\t' << ipa.text << '\t' << symbols << '\t'
              << de::test::ReadWords(&de::BuiltInDictionaries(), vlmr::test::ToCp1252(line), {true, false}) << '\n';
  }
  return 0;
}

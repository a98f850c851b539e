// A long run of digits in running text, through each engine's whole pipeline with its text
// normaliser: every digit of the run is spoken, up to the longest token the tokeniser keeps and
// past it, and the words after the run are spoken too.
#include <gtest/gtest.h>

#include <string>

#include "engines.h"
#include "pipeline/engine_context.h"
#include "pipeline/language_module.h"
#include "pipeline/rings.h"
#include "pipeline/text_front_end.h"
#include "pipeline/tokens.h"
#include "support/norm_harness.h"
#include "support/pipeline_runner.h"

namespace vlmr::test {
namespace {

// What reaches the parse ring when the engine speaks text with its normaliser on.
std::string ParseText(const LanguageModule& module, const std::string& text) {
  std::string tapped;
  TestEngine engine(module);
  EXPECT_TRUE(engine.SetNormaliser(true));
  norm_detail::g_tapped = &tapped;
  SetParseCharTap(norm_detail::Tap);
  const RunResult r = engine.Speak(text, 4000000, false);
  SetParseCharTap(nullptr);
  norm_detail::g_tapped = nullptr;
  EXPECT_TRUE(r.finished) << text;
  norm_detail::StripEndCodes(tapped);
  return tapped;
}

// The digits of a run, repeating 1234567890, n long.
std::string Digits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + (i + 1) % 10);
  return s;
}

class LongNumbers : public ::testing::TestWithParam<std::string> {};

// The reading of a run of n digits, spoken one by one: the language's name of each digit in
// order, each name found after the one before it in what reached the parse ring.
TEST_P(LongNumbers, EveryDigitOfALongRunIsSpoken) {
  const Engine& e = EngineFor(GetParam());
  const LanguageModule& module = e.module();
  ASSERT_NE(module.frontEnd, nullptr);
  const char* const* names = module.frontEnd->CharNameTable;
  ASSERT_NE(names, nullptr);
  for (int n : {19, 25, 32, MAX_TOKEN_CHARS, MAX_TOKEN_CHARS + 30}) {
    const std::string digits = Digits(n);
    const std::string read = ParseText(module, "Ref " + digits + " ok.");
    size_t at = 0;
    for (int i = 0; i < n; ++i) {
      const std::string name = names[static_cast<unsigned char>(digits[i])];
      ASSERT_FALSE(name.empty());
      const size_t found = read.find(name, at);
      ASSERT_NE(found, std::string::npos) << n << " digits, digit " << i + 1 << " (" << name << ") missing in: " << read;
      at = found + name.size();
    }
    EXPECT_NE(read.find("ok", at), std::string::npos) << n << " digits: " << read;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, LongNumbers, ::testing::ValuesIn(EngineCodes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace vlmr::test

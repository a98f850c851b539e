// The four engines side by side, for tests that run one body over every language.
#pragma once

#include <string>
#include <vector>

#include "pipeline/language_module.h"

namespace vlmr::test {

struct Engine {
  const char* code;                      // "fr", "de", "it", "es"
  const LanguageModule& (*module)();
  int voiceCount;
  int femaleVoice;                       // the first female voice
  const char* paragraph;                 // a reading paragraph of about 200 words
};

// French, German, Italian, Spanish, in that order.
const std::vector<Engine>& Engines();
const Engine& EngineFor(const std::string& code);

// For INSTANTIATE_TEST_SUITE_P over the codes: "fr", "de", "it", "es".
inline std::vector<std::string> EngineCodes() { return {"fr", "de", "it", "es"}; }

}  // namespace vlmr::test

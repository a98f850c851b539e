// A Spanish text normaliser over an engine context: the Spanish front-end table bound into the
// shared harness's stub language.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lang/spanish/norm_module.h"
#include "pipeline/engine_context.h"
#include "pipeline/text_front_end.h"
#include "support/norm_harness.h"
#include "support/pipeline_runner.h"
#include "support/stub_language.h"

namespace es::test {

using vlmr::test::Collapse;

// The Spanish front end over an engine context of the stub language.
class SpanishNormaliser : public vlmr::test::FrontEndNormaliser {
 public:
  SpanishNormaliser() : FrontEndNormaliser(FrontEndTable()) {}

  // Tokenises the text (prepared: classified and looked up, no rules run) and gives the tokens
  // that hold text.
  std::vector<vlmr::TextToken*> Tokens(const char* text) {
    fe().Reset();
    fe().TokeniseString(text, static_cast<int32_t>(std::strlen(text)));
    std::vector<vlmr::TextToken*> out;
    for (vlmr::TextToken* t = fe().First(); t != nullptr; t = t->next) {
      if (t->text != nullptr && t->length > 0) out.push_back(t);
    }
    return out;
  }
};

// A small deterministic generator (no dependence on the library's random engines).
class Picker {
 public:
  explicit Picker(uint32_t seed) : state_(seed) {}
  uint32_t Next(uint32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % n;
  }
  template <size_t N>
  const char* From(const char* const (&items)[N]) {
    return items[Next(N)];
  }

 private:
  uint32_t state_;
};

}  // namespace es::test

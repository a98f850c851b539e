// A German text normaliser over an engine context: the German front-end table bound into the
// shared harness's stub language.
#pragma once

#include <string>

#include "lang/german/norm_module.h"
#include "pipeline/engine_context.h"
#include "pipeline/text_front_end.h"
#include "support/norm_harness.h"
#include "support/pipeline_runner.h"
#include "support/stub_language.h"

namespace de::test {

namespace detail = vlmr::test::norm_detail;
using vlmr::test::Collapse;

// The German front end over an engine context of the stub language.
class GermanNormaliser : public vlmr::test::FrontEndNormaliser {
 public:
  GermanNormaliser() : FrontEndNormaliser(FrontEndTable()) {}
};

// The text as read by a fresh German normaliser, blanks collapsed.
inline std::string Read(const std::string& text) {
  GermanNormaliser n;
  return Collapse(n.Normalise(text));
}

}  // namespace de::test

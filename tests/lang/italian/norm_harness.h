// An Italian text normaliser over an engine context: the Italian front-end table bound into the
// shared harness's stub language.
#pragma once

#include <string>

#include "lang/italian/norm_module.h"
#include "pipeline/engine_context.h"
#include "pipeline/text_front_end.h"
#include "support/norm_harness.h"
#include "support/pipeline_runner.h"
#include "support/stub_language.h"

namespace it::test {

namespace detail = vlmr::test::norm_detail;
using vlmr::test::Collapse;

// The Italian front end over an engine context of the stub language.
class ItalianNormaliser : public vlmr::test::FrontEndNormaliser {
 public:
  ItalianNormaliser() : FrontEndNormaliser(FrontEndTable()) {}
};

}  // namespace it::test

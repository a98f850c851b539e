// A French text normaliser over an engine context: the French front-end table bound into the
// shared harness's stub language. Also the same text spoken by the whole French engine with its
// normaliser (ReadInEngine).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "lang/french/french_module.h"
#include "lang/french/norm_classes.h"
#include "lang/french/norm_module.h"
#include "pipeline/engine_context.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/owner.h"
#include "pipeline/rings.h"
#include "pipeline/text_front_end.h"
#include "support/norm_harness.h"
#include "support/pipeline_runner.h"
#include "support/stub_language.h"

namespace fr::test {

namespace detail = vlmr::test::norm_detail;
using vlmr::test::Collapse;

// The French front end over an engine context of the stub language.
class FrenchNormaliser : public vlmr::test::FrontEndNormaliser {
 public:
  FrenchNormaliser() : FrontEndNormaliser(FrontEndTable()) {}
};

// A text block spoken by the French engine with its normaliser on, as the speech thread speaks it.
struct EngineReading {
  std::string text;  // what reached the parse ring, end-of-text codes removed
  vlmr::test::RunResult run;
  size_t textDone = 0;  // text-done messages posted
};

inline EngineReading ReadInEngine(const std::string& text, const vlmr::LanguageModule& module = Module()) {
  EngineReading r;
  vlmr::test::TestEngine engine(module);
  if (!engine.SetNormaliser(true)) return r;
  detail::g_tapped = &r.text;
  vlmr::SetParseCharTap(detail::Tap);
  r.run = engine.Speak(text, 4000000, false);
  vlmr::SetParseCharTap(nullptr);
  detail::g_tapped = nullptr;
  detail::StripEndCodes(r.text);
  r.textDone = engine.owner().CountMessages(vlmr::WM_TTS_TEXT_DONE);
  return r;
}

}  // namespace fr::test

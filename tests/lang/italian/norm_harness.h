// An Italian text normaliser over an engine context: the Italian front-end table bound into a
// stub language, text fed through the input ring and what reaches the parse ring collected (with
// the French harness's tap).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "../french/norm_harness.h"
#include "lang/italian/norm_module.h"
#include "pipeline/engine_context.h"
#include "pipeline/text_front_end.h"
#include "support/pipeline_runner.h"
#include "support/stub_language.h"

namespace it::test {

namespace detail = fr::test::detail;
using fr::test::Collapse;

// The Italian front end over an engine context of the stub language.
class ItalianNormaliser {
 public:
  ItalianNormaliser();
  ~ItalianNormaliser();

  // Feeds a whole text block and runs the front end until everything has passed; gives what
  // reached the parse ring (end-of-text codes removed).
  std::string Normalise(const std::string& text);

  vlmr::EngineContext& ctx() { return engine_->ctx(); }
  vlmr::TextFrontEnd& fe() { return *ctx().frontEnd; }
  const vlmr::FrontEndOps& ops() const { return ops_; }

 private:
  vlmr::FrontEndOps ops_;
  vlmr::LanguageModule lang_;
  std::unique_ptr<vlmr::test::TestEngine> engine_;
};

inline ItalianNormaliser::ItalianNormaliser() : ops_(FrontEndTable()) {
  lang_ = vlmr::test::StubLanguage();
  lang_.frontEnd = &ops_;
  engine_ = std::make_unique<vlmr::test::TestEngine>(lang_);
  ctx().normaliserOn = 1;
  vlmr::CreateFrontEnd(ctx());
}

inline ItalianNormaliser::~ItalianNormaliser() {
  vlmr::SetParseCharTap(nullptr);
  detail::g_tapped = nullptr;
  vlmr::DestroyFrontEnd(ctx());
}

inline std::string ItalianNormaliser::Normalise(const std::string& text) {
  std::string tapped;
  detail::g_tapped = &tapped;
  vlmr::SetParseCharTap(detail::Tap);
  ctx().textComplete = 0;
  int32_t position = 0;
  bool first = true;
  auto done = [&] {
    return ctx().textComplete && ctx().inputExhausted && ctx().inputRing.Empty() && fe().First() == nullptr;
  };
  for (int round = 0; round < 10000 && !done(); ++round) {
    if (!ctx().textComplete && vlmr::GetInputRingSpace(ctx()) > 2048) {
      vlmr::FeedText(ctx(), text.data(), static_cast<int32_t>(text.size()), &position);
    }
    vlmr::RunFrontEnd(ctx(), first);
    first = false;
    while (vlmr::GetCodeByte(ctx()) >= 0) {
    }
    ctx().noInput = 1;
  }
  vlmr::SetParseCharTap(nullptr);
  detail::g_tapped = nullptr;
  detail::StripEndCodes(tapped);
  return tapped;
}

}  // namespace it::test

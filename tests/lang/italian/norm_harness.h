// An Italian text normaliser over an engine context: the Italian front-end table bound into a
// stub language, text fed through the input ring and what reaches the parse ring collected.
#pragma once

#include <cstdint>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "lang/italian/norm_module.h"
#include "pipeline/engine_context.h"
#include "pipeline/text_front_end.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/owner.h"
#include "pipeline/rings.h"
#include "support/pipeline_runner.h"
#include "support/stub_language.h"

namespace it::test {

namespace detail {

inline std::string* g_tapped = nullptr;
inline void Tap(uint8_t c) {
  if (g_tapped != nullptr) g_tapped->push_back(static_cast<char>(c));
}

// Removes the end-of-text codes that close what reached the parse ring.
inline void StripEndCodes(std::string& tapped) {
  const std::string end(vlmr::END_OF_TEXT_CODES, vlmr::END_OF_TEXT_LENGTH);
  if (tapped.size() >= end.size() && tapped.compare(tapped.size() - end.size(), end.size(), end) == 0) {
    tapped.resize(tapped.size() - end.size());
  }
}

}  // namespace detail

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


// Collapses runs of blanks into one and trims both ends.
inline std::string Collapse(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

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

// A language's text normaliser over an engine context: its front-end table bound into a stub
// language, text fed through the input ring and what reaches the parse ring collected. Each
// language's suite binds its own table (see tests/lang/*/norm_harness.h).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "pipeline/engine_context.h"
#include "pipeline/rings.h"
#include "pipeline/text_front_end.h"
#include "support/pipeline_runner.h"
#include "support/stub_language.h"

namespace vlmr::test {

namespace norm_detail {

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

}  // namespace norm_detail

// Collapses runs of blanks and line feeds into one blank and trims both ends.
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

// A front-end table over an engine context of the stub language.
class FrontEndNormaliser {
 public:
  explicit FrontEndNormaliser(const vlmr::FrontEndOps& table) : ops_(table) {
    lang_ = vlmr::test::StubLanguage();
    lang_.frontEnd = &ops_;
    engine_ = std::make_unique<vlmr::test::TestEngine>(lang_);
    ctx().normaliserOn = 1;
    vlmr::CreateFrontEnd(ctx());
  }
  ~FrontEndNormaliser() {
    vlmr::SetParseCharTap(nullptr);
    norm_detail::g_tapped = nullptr;
    vlmr::DestroyFrontEnd(ctx());
  }
  FrontEndNormaliser(const FrontEndNormaliser&) = delete;
  FrontEndNormaliser& operator=(const FrontEndNormaliser&) = delete;

  // Feeds a whole text block and runs the front end until everything has passed; gives what
  // reached the parse ring (end-of-text codes removed).
  std::string Normalise(const std::string& text) {
    std::string tapped;
    norm_detail::g_tapped = &tapped;
    vlmr::SetParseCharTap(norm_detail::Tap);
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
    norm_detail::g_tapped = nullptr;
    norm_detail::StripEndCodes(tapped);
    return tapped;
  }

  vlmr::EngineContext& ctx() { return engine_->ctx(); }
  vlmr::TextFrontEnd& fe() { return *ctx().frontEnd; }
  const vlmr::FrontEndOps& ops() const { return ops_; }

 private:
  vlmr::FrontEndOps ops_;
  vlmr::LanguageModule lang_;
  std::unique_ptr<vlmr::test::TestEngine> engine_;
};

// The text as read by a fresh normaliser of `table` in e-mail mode, blanks collapsed.
inline std::string ReadMail(const vlmr::FrontEndOps& table, const std::string& text) {
  FrontEndNormaliser n(table);
  n.fe().textMode = vlmr::TEXT_MODE_EMAIL;
  return Collapse(n.Normalise(text));
}

// Whether the phrases appear in `s` in this order.
inline bool InOrder(const std::string& s, std::initializer_list<const char*> phrases) {
  size_t at = 0;
  for (const char* p : phrases) {
    at = s.find(p, at);
    if (at == std::string::npos) return false;
    at += std::string(p).size();
  }
  return true;
}

}  // namespace vlmr::test

// A French text normaliser over an engine context: the French front-end table bound into a stub
// language, text fed through the input ring and what reaches the parse ring collected.
#pragma once

#include <cstdint>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "lang/french/norm_module.h"
#include "pipeline/engine_context.h"
#include "pipeline/text_front_end.h"
#include "lang/french/norm_classes.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/rings.h"
#include "support/pipeline_runner.h"
#include "support/stub_language.h"

namespace fr::test {

namespace detail {

inline std::string* g_tapped = nullptr;
inline void Tap(uint8_t c) {
  if (g_tapped != nullptr) g_tapped->push_back(static_cast<char>(c));
}

inline void SetText(vlmr::TextToken* t, const std::string& text) {
  vlmr::AllocString(&t->text, static_cast<uint32_t>(text.size()));
  std::memcpy(t->text, text.data(), text.size());
  t->length = static_cast<uint16_t>(text.size());
}

inline void ClassifyAndLookUp(vlmr::TextFrontEnd& fe, vlmr::TextToken* t) {
  const vlmr::FrontEndOps* ops = fe.Ops();
  ops->ClassifyToken(fe, t);
  if (t->isWord && !t->isNumber) vlmr::MatchNormLexicon(fe, t);
}

// Stands in for the shared preparation of a token while the front end does not offer one:
// classification, dictionary look-up, and a word that matched nothing cut at its split marks
// (a joiner becomes the delimiter of the part before it), each part classified and looked up.
inline int32_t PrepareForTest(vlmr::TextFrontEnd& fe, vlmr::TextToken* token) {
  const vlmr::FrontEndOps* ops = fe.Ops();
  ops->ClassifyToken(fe, token);
  if (!token->isWord || token->isNumber) return 1;
  if (vlmr::MatchNormLexicon(fe, token)) return 1;
  if (token->splitMarks == nullptr || vlmr::HasClass(7, &token->classes)) return 1;
  struct Part {
    std::string text;
    uint8_t delimiter;
  };
  std::vector<Part> parts;
  std::string current;
  for (uint16_t k = 0; k < token->length; ++k) {
    const char c = token->text[k];
    const uint8_t mark = token->splitMarks[k];
    if (mark == vlmr::SPLIT_JOINER) {
      parts.push_back({current, static_cast<uint8_t>(c)});
      current.clear();
      continue;
    }
    if (mark == vlmr::SPLIT_LETTER_DIGIT && !current.empty()) {
      parts.push_back({current, 0});
      current.clear();
    }
    current += c;
  }
  parts.push_back({current, token->delimiter});
  delete[] token->splitMarks;
  token->splitMarks = nullptr;
  SetText(token, parts[0].text);
  token->delimiter = parts[0].delimiter;
  std::vector<vlmr::TextToken*> made{token};
  vlmr::TextToken* last = token;
  for (size_t i = 1; i < parts.size(); ++i) {
    vlmr::TextToken* t = vlmr::InsertTokenAfter(fe, last);
    if (t == nullptr) return 1;
    SetText(t, parts[i].text);
    t->delimiter = parts[i].delimiter;
    made.push_back(t);
    last = t;
  }
  for (vlmr::TextToken* t : made) {
    t->classes = vlmr::ClassSet{};
    t->isWord = 1;
    ClassifyAndLookUp(fe, t);
  }
  return 1;
}

}  // namespace detail

// The French front end over an engine context of the stub language.
class FrenchNormaliser {
 public:
  FrenchNormaliser();
  ~FrenchNormaliser();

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

inline FrenchNormaliser::FrenchNormaliser() : ops_(FrontEndTable()) {
  if (ops_.PrepareToken == nullptr) ops_.PrepareToken = detail::PrepareForTest;
  lang_ = vlmr::test::StubLanguage();
  lang_.frontEnd = &ops_;
  engine_ = std::make_unique<vlmr::test::TestEngine>(lang_);
  ctx().normaliserOn = 1;
  vlmr::CreateFrontEnd(ctx());
}

inline FrenchNormaliser::~FrenchNormaliser() {
  vlmr::SetParseCharTap(nullptr);
  detail::g_tapped = nullptr;
  vlmr::DestroyFrontEnd(ctx());
}

inline std::string FrenchNormaliser::Normalise(const std::string& text) {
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
  const std::string end(vlmr::END_OF_TEXT_CODES, vlmr::END_OF_TEXT_LENGTH);
  if (tapped.size() >= end.size() && tapped.compare(tapped.size() - end.size(), end.size(), end) == 0) {
    tapped.resize(tapped.size() - end.size());
  }
  return tapped;
}

}  // namespace fr::test

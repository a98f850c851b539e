// A context that runs the French word stage (PhonetiseWord, FinishWord, the shared driver) over
// Letter and Phonetic nodes built by hand, as stage 1 would hand them on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lang/french/alphabet.h"
#include "lang/french/junctions.h"
#include "lang/french/word_stage.h"
#include "pipeline/engine_context.h"
#include "pipeline/word_stage.h"
#include "support/stub_language.h"

namespace fr::test {

inline constexpr vlmr::WordStageOps kFrenchWordOps = {PhonetiseWord, FinishWord, 255, 25, 100, false, false};

inline vlmr::LanguageModule FrenchWordLanguage() {
  vlmr::LanguageModule lang = vlmr::test::StubLanguage();
  lang.PhoneticFeatureTable = PhoneticFeatureTable.data();
  lang.phoneticFeaturePlanes = kFeaturePlanes;
  lang.FoldAccent = FoldAccent;
  lang.ResetWordStage = ResetWordStage;
  lang.wordStage = &kFrenchWordOps;
  return lang;
}

class FrenchWordFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    lang_ = FrenchWordLanguage();
    ctx_ = std::make_unique<vlmr::EngineContext>(lang_);
    vlmr::SetEngineDefaults(*ctx_);
    ResetWordStage(*ctx_);
  }
  vlmr::EngineContext& ctx() { return *ctx_; }

  // Appends nodes to the stage-2 span, as stage 1 hands them on.
  vlmr::SegmentNode* Add(vlmr::NodeKind kind, uint8_t symbol) {
    vlmr::SegmentNode* n = vlmr::AppendInputNode(ctx(), kind, symbol);
    vlmr::StageCursor& s1 = ctx().Cursor(vlmr::STAGE_1);
    vlmr::StageCursor& s2 = ctx().Cursor(vlmr::STAGE_2);
    if (s2.first == nullptr) {
      s2.first = s1.first;
      s2.boundary = s1.first;
      s2.scan = s1.first;
    }
    if (s2.firstMasked == nullptr) s2.firstMasked = s1.first;
    s2.last = n;
    s1.first = s1.boundary = s1.scan = s1.firstMasked = s1.last = nullptr;
    return n;
  }
  // Words as stage 1 leaves them: "les amis" gives & L E S & A M I S (Letter nodes).
  void AddWords(const std::string& text) {
    bool start = true;
    for (char c : text) {
      if (c == ' ') {
        start = true;
        continue;
      }
      if (start) Add(vlmr::NodeKind::Letter, '&');
      start = false;
      Add(vlmr::NodeKind::Letter, static_cast<uint8_t>(c));
    }
  }
  void AddEnd() { Add(vlmr::NodeKind::Command, 'C'); }

  void RunStage2() {
    for (int i = 0; i < 200 && vlmr::RunWordStage(ctx()); ++i) {
    }
  }

  // The Phonetic nodes handed on to stage 3, each followed by its stress level when it has one.
  std::string Stage3Phonemes() {
    std::string out;
    vlmr::StageCursor& s3 = ctx().Cursor(vlmr::STAGE_3);
    if (s3.first == nullptr) return out;
    for (vlmr::SegmentNode* x = s3.first;; x = x->next) {
      if (x->Kind() == vlmr::NodeKind::Phonetic) {
        out += static_cast<char>(x->symbol);
        if (x->Stress() != 0) out += static_cast<char>('0' + x->Stress());
      }
      if (x == s3.last) break;
    }
    return out;
  }
  // The n-th word boundary (`&` or `%`) handed on to stage 3.
  vlmr::SegmentNode* Stage3Boundary(int n) {
    vlmr::StageCursor& s3 = ctx().Cursor(vlmr::STAGE_3);
    if (s3.first == nullptr) return nullptr;
    for (vlmr::SegmentNode* x = s3.first;; x = x->next) {
      if (x->Kind() == vlmr::NodeKind::Phonetic && (x->symbol == '&' || x->symbol == '%') && n-- == 0) return x;
      if (x == s3.last) break;
    }
    return nullptr;
  }

  vlmr::LanguageModule lang_{};
  std::unique_ptr<vlmr::EngineContext> ctx_;
};

}  // namespace fr::test

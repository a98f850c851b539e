// A word of hand-made Letter nodes in the stage-2 span of a fresh Italian context, for the word
// stage's functions called one by one.
#pragma once

#include <memory>
#include <string>

#include "lang/italian/word_stage.h"
#include "pipeline/engine_context.h"
#include "word_harness.h"

namespace it::test {

class HandWord {
 public:
  // `symbols` become Letter nodes in order (usually `&` and the letters).
  explicit HandWord(const std::string& symbols)
      : module_(std::make_unique<vlmr::LanguageModule>(WordsModule())),
        ctx_(std::make_unique<vlmr::EngineContext>(*module_)) {
    vlmr::SetEngineDefaults(*ctx_);
    it::ResetWordStage(*ctx_);
    for (char c : symbols) vlmr::AppendInputNode(*ctx_, vlmr::NodeKind::Letter, static_cast<uint8_t>(c));
    vlmr::StageCursor& s1 = ctx_->Cursor(vlmr::STAGE_1);
    vlmr::StageCursor& s2 = ctx_->Cursor(vlmr::STAGE_2);
    s2.first = s2.scan = s2.firstMasked = s1.first;
    s2.boundary = s1.first;
    s2.last = s1.last;
    s1.first = s1.last = s1.scan = s1.firstMasked = s1.boundary = nullptr;
    ctx_->pool.current = &s2;
  }

  vlmr::EngineContext& ctx() { return *ctx_; }
  ItalianWordStage& state() { return WordStageState(*ctx_); }
  vlmr::SegmentNode* first() { return ctx_->Cursor(vlmr::STAGE_2).first; }
  vlmr::SegmentNode* last() { return ctx_->Cursor(vlmr::STAGE_2).last; }
  vlmr::SegmentNode* at(int i) {
    vlmr::SegmentNode* n = first();
    while (i-- > 0 && n != nullptr) n = n == last() ? nullptr : n->next;
    return n;
  }

  // Sets work1 and work2 to the nodes after the first (the letters) and looks them up.
  bool LookUpLetters(const PackedDictionary& dict) {
    vlmr::StageCursor& s2 = ctx_->Cursor(vlmr::STAGE_2);
    state().firstLetter = at(1);
    state().shared.curBoundary = first();
    state().shared.curLast = last();
    s2.work1 = at(1);
    s2.work2 = last();
    return LookUpDictionaryIn(*ctx_, dict);
  }

  // The span's symbols, a stressed node followed by its level digit (1 for level 2).
  std::string Dump() {
    std::string out;
    for (vlmr::SegmentNode* n = first(); n != nullptr; n = n == last() ? nullptr : n->next) {
      out += static_cast<char>(n->symbol);
      const int s = n->Stress();
      if (s != 0) out += s == 2 ? '1' : s == 1 ? '2' : '3';
    }
    return out;
  }

 private:
  std::unique_ptr<vlmr::LanguageModule> module_;
  std::unique_ptr<vlmr::EngineContext> ctx_;
};

}  // namespace it::test

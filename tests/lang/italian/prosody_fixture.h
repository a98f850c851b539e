// Stage 3 of the Italian engine on hand-built Phonetic nodes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/italian/alphabet.h"
#include "lang/italian/durations.h"
#include "lang/italian/prosody.h"
#include "lang/italian/prosody_state.h"
#include "lang/tracks/frame_track.h"
#include "lang/tracks/track_language.h"
#include "pipeline/engine_context.h"
#include "pipeline/language_module.h"
#include "pipeline/word_stage.h"

namespace it_test {

inline const vlmr::LanguageModule& ItalianStage3Module() {
  static const vlmr::WordStageOps limits = {nullptr, nullptr, 255, 25, 100, false, true};
  static const tracks::TrackLanguage description = [] {
    tracks::TrackLanguage d{};
    d.prosody = &it::ItalianProsodyHooks;
    return d;
  }();
  static const vlmr::LanguageModule module = [] {
    vlmr::LanguageModule m{};
    m.PhoneticFeatureTable = it::PhoneticFeatureTable.data();
    m.phoneticFeaturePlanes = it::kFeaturePlanes;
    m.wordStage = &limits;
    m.frameTracks = &description;
    return m;
  }();
  return module;
}

class ItalianStage3 : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<vlmr::EngineContext>(ItalianStage3Module());
    vlmr::ResetNodePool(*ctx_);
    cursor3().kindMask = vlmr::STAGE3_KIND_MASK;
    SetRate(13);
  }

  vlmr::EngineContext& ctx() { return *ctx_; }
  vlmr::StageCursor& cursor3() { return ctx_->Cursor(vlmr::STAGE_3); }
  it::ProsodyState& state() { return it::GetProsodyState(*ctx_); }
  void SetRate(int r) { cursor3().rateLevel = r; }
  void SetVoice(int v) { cursor3().voice = v; }

  // One Phonetic node per symbol, handed to stage 3. After a phoneme ' gives it stress 2 and
  // flag 0x20, " stress 3 and flag 0x20, ` stress 1, and * flag 0x20 alone (a joined word's
  // stress). Returns the nodes made.
  std::vector<vlmr::SegmentNode*> Feed(const std::string& symbols) {
    vlmr::StageCursor& c1 = ctx_->Cursor(vlmr::STAGE_1);
    for (char ch : symbols) {
      if ((ch == '\'' || ch == '"' || ch == '`' || ch == '*') && !nodes_.empty()) {
        if (ch != '`') nodes_.back()->flags |= vlmr::NODE_MARK_20;
        if (ch != '*') nodes_.back()->SetStress(ch == '"' ? 3 : (ch == '\'' ? 2 : 1));
        continue;
      }
      vlmr::SegmentNode* n = vlmr::AppendInputNode(*ctx_, vlmr::NodeKind::Phonetic, static_cast<uint8_t>(ch));
      EXPECT_NE(n, nullptr);
      if (n == nullptr) break;
      nodes_.push_back(n);
    }
    vlmr::StageCursor& c3 = cursor3();
    c3.last = c1.last;
    if (!c3.firstMasked) c3.firstMasked = c1.first;
    if (!c3.scan) c3.scan = c1.first;
    if (!c3.boundary) c3.boundary = c1.first;
    if (!c3.first) c3.first = c1.first;
    c1.first = c1.boundary = c1.scan = c1.firstMasked = c1.last = nullptr;
    return nodes_;
  }

  // Makes node i the stage-3 current node with the phonemes before it already Segments, and
  // fills its window as the segment step does before the duration rules.
  vlmr::SegmentNode* Prepare(size_t i) {
    EXPECT_LT(i, nodes_.size());
    for (size_t k = 0; k < i && k < nodes_.size(); ++k)
      if (it::HasFeature(nodes_[k]->symbol, it::FEA_PHONEME)) nodes_[k]->SetKind(vlmr::NodeKind::Segment);
    vlmr::SegmentNode* n = nodes_.at(i);
    cursor3().scan = n;
    it::SetSegmentContext(*ctx_);
    if (state().seg.vowel) it::ClassifyVowelContext(*ctx_);
    it::UseSegmentNeighbours(*ctx_);
    return n;
  }

  // Frames of node i after the whole duration step.
  uint32_t Frames(size_t i) {
    vlmr::SegmentNode* n = Prepare(i);
    it::SegmentDuration(*ctx_);
    return n->value;
  }

  // The running percentage of node i after the vowel rules.
  int32_t VowelPercent(size_t i) {
    Prepare(i);
    it::VowelDuration(*ctx_);
    return state().dur.percent;
  }

  std::unique_ptr<vlmr::EngineContext> ctx_;
  std::vector<vlmr::SegmentNode*> nodes_;
};

}  // namespace it_test

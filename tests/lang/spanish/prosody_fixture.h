// Stages 0 to 3 of the Spanish engine over one engine context. Text goes through the real stage 1
// and word stage; hand-built Phonetic and Command nodes can be handed straight to stage 3.
// Everything stage 3 hands on is recorded and freed, the way stage 4 and the retire stage would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/spanish/alphabet.h"
#include "lang/spanish/prosody.h"
#include "lang/spanish/stage1.h"
#include "lang/spanish/word_stage.h"
#include "lang/tracks/track_language.h"
#include "pipeline/engine_context.h"
#include "pipeline/rings.h"
#include "support/stub_language.h"

namespace es_test {

inline const vlmr::LanguageModule& SpanishStage3Module() {
  static const tracks::TrackLanguage kTracks = [] {
    tracks::TrackLanguage t{};
    t.prosody = &es::SpanishProsodyHooks;
    return t;
  }();
  static const vlmr::LanguageModule kModule = [] {
    vlmr::LanguageModule m = vlmr::test::StubLanguage();
    m.RunTextRules = es::RunTextRules;
    m.RunWordStage = es::RunWordStage;
    m.ResetWordStage = es::ResetWordStage;
    m.RunProsodyStage = es::RunProsodyStage;
    m.ResetProsodyStage = es::ResetProsodyStage;
    m.textRules = &es::TextRuleTable();
    m.FoldAccent = es::FoldAccent;
    m.PronounceableSymbols = nullptr;
    m.PhoneticFeatureTable = es::PhoneticFeatureTable.data();
    m.phoneticFeaturePlanes = es::kFeaturePlanes;
    m.wordStage = &es::ProsodyOverrideLimits();
    m.frameTracks = &kTracks;
    return m;
  }();
  return kModule;
}

// A node as stage 3 handed it on.
struct OutNode {
  vlmr::NodeKind kind;
  uint8_t symbol;
  uint32_t value;
  uint8_t second;
  uint32_t flags;
  uint8_t character;

  bool IsSegment() const { return kind == vlmr::NodeKind::Segment; }
  bool IsPause() const { return IsSegment() && symbol == ' '; }
  bool operator==(const OutNode&) const = default;
};

struct StringSink final : es::PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text.push_back(static_cast<char>(b)); }
};

class Stage3Run {
 public:
  Stage3Run() : ctx_(std::make_unique<vlmr::EngineContext>(SpanishStage3Module())) {
    vlmr::SetEngineDefaults(*ctx_);
    for (auto& c : ctx_->pool.cursors) {
      c.nBits = 0;
      c.i = 0;
      c.p = 1;
    }
  }

  vlmr::EngineContext& ctx() { return *ctx_; }
  vlmr::StageCursor& cursor(vlmr::StageIndex s) { return ctx_->Cursor(s); }
  es::ProsodyState& state() { return es::GetProsodyState(*ctx_); }

  // A `Phoneme` run: the converted symbols go to `sink`.
  void CollectInto(StringSink& sink) {
    es::SetPhonemeSink(*ctx_, &sink);
    ctx_->collectPhonemes = 1;
  }

  // The rate level every stage starts with.
  void SetRate(int32_t level) {
    for (auto& c : ctx_->pool.cursors) c.rateLevel = level;
  }
  void SetNBits(uint32_t bits) {
    for (auto& c : ctx_->pool.cursors) c.nBits = bits;
  }

  // Real text through stages 0 to 3 (ended as every text is), whole or one byte per step.
  void Text(const std::string& text, bool bytewise = false) {
    const std::string all = text + vlmr::END_OF_TEXT_CODES;
    for (char c : all) {
      vlmr::PutParseChar(*ctx_, static_cast<uint8_t>(c));
      if (bytewise) Steps(1);
    }
    Steps(3);
  }

  // Hand-built nodes given to stage 3. One Phonetic node per symbol, except: `*` after a node
  // gives it stress 2 (`+` stress 3, `-` stress 1); `{L}` or `{Ln}` is a Command node with letter
  // L and argument n; `[n]` gives the node before it the value n, `<n>` its second byte.
  void Nodes(const std::string& pattern) {
    vlmr::StageCursor& c1 = cursor(vlmr::STAGE_1);
    vlmr::SegmentNode* last = nullptr;
    for (size_t k = 0; k < pattern.size(); ++k) {
      const char ch = pattern[k];
      if ((ch == '*' || ch == '+' || ch == '-') && last != nullptr) {
        last->SetStress(ch == '*' ? 2 : (ch == '+' ? 3 : 1));
        continue;
      }
      if (ch == '{' || ch == '[' || ch == '<') {
        const size_t close = pattern.find(ch == '{' ? '}' : (ch == '[' ? ']' : '>'), k);
        ASSERT_NE(close, std::string::npos) << pattern;
        const std::string inner = pattern.substr(k + 1, close - k - 1);
        k = close;
        if (ch != '{') {
          ASSERT_NE(last, nullptr) << pattern;
          const auto number = static_cast<uint32_t>(std::stoul(inner));
          if (ch == '[') last->value = number;
          else last->second = static_cast<uint8_t>(number);
          continue;
        }
        last = vlmr::AppendInputNode(*ctx_, vlmr::NodeKind::Command, static_cast<uint8_t>(inner[0]));
        ASSERT_NE(last, nullptr);
        if (inner.size() > 1) last->value = static_cast<uint32_t>(std::stoul(inner.substr(1)));
        continue;
      }
      last = vlmr::AppendInputNode(*ctx_, vlmr::NodeKind::Phonetic, static_cast<uint8_t>(ch));
      ASSERT_NE(last, nullptr);
    }
    // The whole stage-1 span goes on to stage 3.
    vlmr::StageCursor& c3 = cursor(vlmr::STAGE_3);
    if (c1.first == nullptr) return;
    c3.last = c1.last;
    if (c3.first == nullptr) c3.first = c1.first;
    if (c3.boundary == nullptr) c3.boundary = c1.first;
    if (c3.scan == nullptr) c3.scan = c1.first;
    if (c3.firstMasked == nullptr) c3.firstMasked = c1.first;
    c1.first = c1.boundary = c1.scan = c1.firstMasked = c1.last = nullptr;
    Steps(2);
  }

  // Runs the stages until none has work `idleRounds` times in a row; false when they never
  // settle.
  bool Steps(int idleRounds) {
    for (int idle = 0, guard = 0; idle < idleRounds; ++guard) {
      if (guard > 200000) {
        stalled_ = true;
        return false;
      }
      bool any = vlmr::ReadInputSymbols(*ctx_);
      while (es::RunTextRules(*ctx_)) any = true;
      for (int k = 0; k < 1000 && es::RunWordStage(*ctx_); ++k) any = true;
      for (int k = 0; k < 1000 && es::RunProsodyStage(*ctx_); ++k) {
        any = true;
        Drain();
      }
      Drain();
      idle = any ? 0 : idle + 1;
    }
    return true;
  }

  bool Stalled() const { return stalled_; }

  // Stages 1 to 3 hold nothing but commands.
  bool StagesEmpty() {
    for (vlmr::StageIndex s : {vlmr::STAGE_1, vlmr::STAGE_2, vlmr::STAGE_3}) {
      const vlmr::StageCursor& c = cursor(s);
      for (const vlmr::SegmentNode* n = c.first; n != nullptr; n = n == c.last ? nullptr : n->next)
        if (n->Kind() != vlmr::NodeKind::Command) return false;
    }
    return true;
  }

  const std::vector<OutNode>& Out() const { return out_; }
  std::vector<OutNode> Segments() const {
    std::vector<OutNode> s;
    for (const OutNode& n : out_)
      if (n.IsSegment()) s.push_back(n);
    return s;
  }
  std::vector<OutNode> Phonemes() const {
    std::vector<OutNode> s;
    for (const OutNode& n : out_)
      if (n.IsSegment() && !n.IsPause()) s.push_back(n);
    return s;
  }
  // The symbols of the phoneme segments, blank-separated.
  std::string PhonemeSymbols() const {
    std::string s;
    for (const OutNode& n : Phonemes()) {
      if (!s.empty()) s += ' ';
      s += static_cast<char>(n.symbol);
    }
    return s;
  }
  // Frames of the pause segments right before the first Phonetic node `symbol` handed on.
  std::vector<uint32_t> PausesBefore(uint8_t symbol, int occurrence = 0) const {
    std::vector<uint32_t> run;
    for (const OutNode& n : out_) {
      if (n.IsPause()) {
        run.push_back(n.value);
      } else if (n.kind == vlmr::NodeKind::Phonetic && n.symbol == symbol && occurrence-- == 0) {
        return run;
      } else if (n.kind != vlmr::NodeKind::Command) {
        run.clear();
      }
    }
    return {};
  }

 private:
  void Drain() {
    vlmr::StageCursor& s4 = cursor(vlmr::STAGE_4);
    ctx_->pool.current = &s4;
    while (s4.first != nullptr) {
      const vlmr::SegmentNode* n = s4.first;
      out_.push_back(OutNode{n->Kind(), n->symbol, n->value, n->second, n->flags, n->character});
      vlmr::FreeNode(*ctx_, s4.first, vlmr::NODE_AFTER);
    }
    s4.boundary = s4.scan = s4.firstMasked = s4.last = nullptr;
    ctx_->pool.current = nullptr;
  }

  std::unique_ptr<vlmr::EngineContext> ctx_;
  std::vector<OutNode> out_;
  bool stalled_ = false;
};

}  // namespace es_test

// The German engine's stages 1 and 2 over small dictionaries built in the tests: the German text
// rules, the shared word-stage driver with the German word stage, the stage-2 reset of the French
// module, and a stage 3 that takes nothing, so that what stage 2 hands on stays readable.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "lang/common/reset_word_window.h"
#include "lang/german/alphabet.h"
#include "lang/german/dictionaries.h"
#include "lang/german/stage1.h"
#include "lang/german/word_stage.h"
#include "pipeline/engine_context.h"
#include "pipeline/word_stage.h"
#include "support/pipeline_runner.h"

namespace de::test {

// A morpheme entry as a test writes it: phonemes one symbol per key letter ('.' none, "" for no
// phoneme field), the stress class and the condition program's bytes.
struct FixtureMorph {
  std::string key;
  std::string phonemes;
  uint8_t attribute = 0;
  std::vector<uint8_t> condition;
  std::vector<uint8_t> stress;
};

// Owns a set of dictionaries built from plain lists.
class FixtureDictionaries {
 public:
  FixtureDictionaries() { Rebuild(); }
  FixtureDictionaries(const FixtureDictionaries&) = delete;
  FixtureDictionaries& operator=(const FixtureDictionaries&) = delete;

  void AddException(const std::string& word, const std::string& phonemes, uint8_t attribute = 0) {
    exceptions_.push_back({word, phonemes, attribute});
  }
  void AddMorph(int cls, FixtureMorph m) { morph_[cls].push_back(std::move(m)); }
  void AddProgram(int cls, std::vector<uint8_t> code) { programs_[cls].push_back(std::move(code)); }
  void AddGPrefix(const std::string& s) { gPrefixes_.push_back(s); }
  void AddVowelStem(int list, const std::string& reversed) { vowelStems_[list].push_back(reversed); }
  void AddST(const std::string& s) { st_.push_back(s); }
  void AddSP(const std::string& s) { sp_.push_back(s); }

  // Call after the last Add.
  const GermanDictionaries& Rebuild() {
    std::sort(exceptions_.begin(), exceptions_.end(), [](auto& a, auto& b) { return a.word < b.word; });
    exEntries_.clear();
    for (auto& e : exceptions_) exEntries_.push_back({e.word.c_str(), e.phonemes.c_str(), e.attribute});
    dicts_ = GermanDictionaries{};
    dicts_.lexicon = {exEntries_.data(), exEntries_.size()};
    for (int cls = 2; cls <= 6; ++cls) BuildMorph(cls);
    dicts_.compounds.gPrefixes = List(gPrefixes_, gItems_);
    for (int v = 0; v < 4; ++v) dicts_.compounds.vowelStems[v] = List(vowelStems_[v], vItems_[v]);
    dicts_.compounds.stContinuations = List(st_, stItems_);
    dicts_.compounds.spContinuations = List(sp_, spItems_);
    return dicts_;
  }
  const GermanDictionaries& Get() const { return dicts_; }

 private:
  struct Ex {
    std::string word, phonemes;
    uint8_t attribute;
  };
  struct Built {
    std::vector<MorphEntry> entries;
    std::vector<std::vector<uint8_t>> phonemes;
    std::vector<uint16_t> forward, backward;
    std::vector<ConditionProgram> programs;
    MorphDictionary dict{};
  };

  static StringList List(std::vector<std::string>& src, std::vector<const char*>& items) {
    std::sort(src.begin(), src.end());
    items.clear();
    for (auto& s : src) items.push_back(s.c_str());
    return {items.data(), items.size()};
  }

  void BuildMorph(int cls) {
    Built& b = built_[cls];
    b = Built{};
    auto& src = morph_[cls];
    if (src.empty()) {
      dicts_.morph[cls] = nullptr;
      return;
    }
    b.phonemes.resize(src.size());
    uint8_t longest = 0, shortest = 255;
    for (size_t i = 0; i < src.size(); ++i) {
      FixtureMorph& m = src[i];
      const uint8_t* ph = nullptr;
      if (!m.phonemes.empty()) {
        for (char c : m.phonemes) b.phonemes[i].push_back(c == '.' ? 0 : static_cast<uint8_t>(c));
        ph = b.phonemes[i].data();
      }
      b.entries.push_back({m.key.c_str(), ph, m.attribute, m.condition.empty() ? nullptr : m.condition.data(),
                           static_cast<uint8_t>(m.condition.size()), m.stress.empty() ? nullptr : m.stress.data(),
                           static_cast<uint8_t>(m.stress.size())});
      longest = std::max<uint8_t>(longest, static_cast<uint8_t>(m.key.size()));
      shortest = std::min<uint8_t>(shortest, static_cast<uint8_t>(m.key.size()));
      b.forward.push_back(static_cast<uint16_t>(i));
      b.backward.push_back(static_cast<uint16_t>(i));
    }
    std::stable_sort(b.forward.begin(), b.forward.end(), [&](uint16_t x, uint16_t y) { return src[x].key < src[y].key; });
    auto rev = [&](uint16_t x) { return std::string(src[x].key.rbegin(), src[x].key.rend()); };
    std::stable_sort(b.backward.begin(), b.backward.end(), [&](uint16_t x, uint16_t y) { return rev(x) < rev(y); });
    for (auto& p : programs_[cls]) b.programs.push_back({p.data(), static_cast<uint8_t>(p.size())});
    b.dict = {b.entries.data(), static_cast<uint16_t>(b.entries.size()), longest, shortest, b.forward.data(),
              b.backward.data(), b.programs.empty() ? nullptr : b.programs.data(),
              static_cast<uint8_t>(b.programs.size())};
    dicts_.morph[cls] = &b.dict;
  }

  std::deque<Ex> exceptions_;
  std::vector<ExceptionEntry> exEntries_;
  std::vector<FixtureMorph> morph_[8];
  std::vector<std::vector<uint8_t>> programs_[8];
  Built built_[8];
  std::vector<std::string> gPrefixes_, vowelStems_[4], st_, sp_;
  std::vector<const char*> gItems_, vItems_[4], stItems_, spItems_;
  GermanDictionaries dicts_{};
};

inline std::string NodeText(const vlmr::SegmentNode* n, bool marks);
inline bool HoldProsody(vlmr::EngineContext&) { return false; }

// A stage 3 that notes every phoneme it receives (into the running thread's record) and then runs
// the stub language's stage 3, so that long texts flow through the whole pipeline.
inline thread_local std::string* g_stage3Record = nullptr;
inline bool RecordingProsody(vlmr::EngineContext& ctx) {
  const vlmr::StageCursor& c = ctx.Cursor(vlmr::STAGE_3);
  if (g_stage3Record != nullptr && c.scan != nullptr) {
    for (const vlmr::SegmentNode* n = c.scan; n != nullptr; n = n == c.last ? nullptr : n->next) {
      if (n->Kind() != vlmr::NodeKind::Phonetic || !HasSymbolFeature(n->symbol, FEA_PHONEME)) continue;
      if (!g_stage3Record->empty()) *g_stage3Record += ' ';
      *g_stage3Record += NodeText(n, false);
    }
  }
  static const vlmr::LanguageModule stub = vlmr::test::StubLanguage();
  return stub.RunProsodyStage(ctx);
}

// The German stages 1 and 2 over the given dictionaries (stage 3 held).
class GermanWords {
 public:
  explicit GermanWords(const GermanDictionaries* dicts, bool holdProsody = true) {
    ops_ = WordStageOpsTable();
    ops_.dictionaries = dicts;
    module_ = vlmr::test::StubLanguageWithVoices(9);
    module_.RunTextRules = RunTextRules;
    module_.textRules = &TextRuleTable();
    module_.FoldAccent = FoldAccent;
    module_.PronounceableSymbols = PronounceableSymbols.data();
    module_.PhoneticFeatureTable = PhoneticFeatureTable.data();
    module_.phoneticFeaturePlanes = kFeaturePlanes;
    module_.RunWordStage = vlmr::RunWordStage;
    module_.ResetWordStage = common::ResetWordWindow;
    module_.RunProsodyStage = holdProsody ? HoldProsody : RecordingProsody;
    module_.wordStage = &ops_.base;
  }
  const vlmr::LanguageModule& Module() const { return module_; }

 private:
  GermanWordStageOps ops_{};
  vlmr::LanguageModule module_{};
};

// One word or node as the tests read it: the symbol (a blank as `_`), its stress level, `^` for
// mark 0x20 and `!` for mark 0x40 when asked.
inline std::string NodeText(const vlmr::SegmentNode* n, bool marks) {
  std::string t(1, n->symbol == ' ' ? '_' : static_cast<char>(n->symbol));
  if (n->Stress() != 0) t += static_cast<char>('0' + n->Stress());
  if (marks && (n->flags & vlmr::NODE_MARK_20) != 0) t += '^';
  if (marks && (n->flags & vlmr::NODE_MARK_40) != 0) t += '!';
  return t;
}

// The Phonetic nodes of the stage-3 span, separated by blanks: phonemes always, boundaries `&`
// only when asked, `[` and the marks when asked.
struct ReadOptions {
  bool boundaries = false;  // `&` and `[`
  bool marks = false;       // ^ and !
};

inline std::string HeldPhonemes(vlmr::EngineContext& ctx, ReadOptions o) {
  std::string out;
  const vlmr::StageCursor& s3 = ctx.Cursor(vlmr::STAGE_3);
  for (const vlmr::SegmentNode* n = s3.first; n != nullptr; n = n == s3.last ? nullptr : n->next) {
    if (n->Kind() != vlmr::NodeKind::Phonetic) continue;
    const uint8_t c = n->symbol;
    const bool boundary = c == '&' || c == '[' || c == '%';
    if (boundary ? !o.boundaries : !HasSymbolFeature(c, FEA_PHONEME) && c != '3') continue;
    if (c == '&' && !out.empty() && out.back() != ' ') out += ' ';
    if (!out.empty() && out.back() != ' ') out += ' ';
    out += NodeText(n, o.marks);
  }
  return out;
}

// Runs Windows-1252 text (with its end-of-text codes) through stages 1 and 2.
inline std::string ReadWords(const GermanDictionaries* dicts, const std::string& text, ReadOptions o = {}) {
  GermanWords words(dicts);
  vlmr::test::TestEngine engine(words.Module(), 11025);
  EXPECT_EQ(engine.Feed(text), static_cast<int>(text.size())) << text;
  const vlmr::test::RunResult run = engine.RunToEnd(200000, true);
  EXPECT_TRUE(run.finished) << text;
  EXPECT_EQ(run.invariantFailure, nullptr) << text << ": at step " << run.failedAtStep;
  return HeldPhonemes(engine.ctx(), o);
}

}  // namespace de::test

namespace de::test {

// Runs the text through the whole pipeline (stub stages after stage 2) and returns every phoneme
// stage 3 received; empty when the run did not finish or broke a pool invariant. No test
// assertions: other threads use it.
inline std::string ReadWordsFlowing(const GermanDictionaries* dicts, const std::string& text) {
  GermanWords words(dicts, false);
  std::string record;
  g_stage3Record = &record;
  vlmr::test::TestEngine engine(words.Module(), 11025);
  const bool fed = engine.Feed(text) == static_cast<int>(text.size());
  const vlmr::test::RunResult run = engine.RunToEnd(400000, true);
  g_stage3Record = nullptr;
  if (!fed || !run.finished || run.invariantFailure != nullptr) return {};
  return record;
}

}  // namespace de::test

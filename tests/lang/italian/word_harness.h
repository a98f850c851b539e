// Reading what stages 1 and 2 of the Italian engine make of a text. The module is put together
// here from the Italian stage 1 and word stage over the stub's later stages, with stage 3 held so
// that what stage 2 hands on stays in the stage-3 span, where it is read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "lang/italian/alphabet.h"
#include "lang/italian/stage1.h"
#include "lang/italian/word_stage.h"
#include "pipeline/engine_context.h"
#include "pipeline/word_stage.h"
#include "support/pipeline_runner.h"
#include "support/stub_language.h"

namespace it::test {

inline bool HoldProsody(vlmr::EngineContext&) { return false; }

// The Italian stages 1 and 2; `rawLetters` replaces stage 1 by the stub's, which makes every
// character of the text a Letter node as it stands (for malformed words).
inline vlmr::LanguageModule WordsModule(bool rawLetters = false) {
  vlmr::LanguageModule m = vlmr::test::StubLanguage();
  if (!rawLetters) {
    m.RunTextRules = it::RunTextRules;
    m.textRules = &it::TextRuleTable();
    m.FoldAccent = it::FoldAccent;
    m.PronounceableSymbols = it::PronounceableSymbols.data();
  }
  m.PhoneticFeatureTable = it::PhoneticFeatureTable.data();
  m.RunWordStage = vlmr::RunWordStage;
  m.ResetWordStage = it::ResetWordStage;
  m.wordStage = &it::WordStageTable();
  m.RunProsodyStage = HoldProsody;
  return m;
}

inline const vlmr::LanguageModule& ItalianWords() {
  static const vlmr::LanguageModule module = WordsModule();
  return module;
}

// The Phonetic nodes of the stage-3 span: letters, `@`, the boundaries `&` and `%`; a stressed
// node is followed by `1` (level 2), `2` (level 1) or `3` (level 3).
inline std::string HeldPhonemes(vlmr::EngineContext& ctx) {
  std::string out;
  const vlmr::StageCursor& s3 = ctx.Cursor(vlmr::STAGE_3);
  for (const vlmr::SegmentNode* n = s3.first; n != nullptr; n = n == s3.last ? nullptr : n->next) {
    if (n->Kind() != vlmr::NodeKind::Phonetic) continue;
    const uint8_t c = n->symbol;
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && c != '@' && c != '&' && c != '%') continue;
    out += static_cast<char>(c);
    const int s = n->Stress();
    if (s != 0) out += s == 2 ? '1' : s == 1 ? '2' : '3';
  }
  return out;
}

// The classes of the word boundaries of the stage-3 span, in order.
inline std::string HeldClasses(vlmr::EngineContext& ctx) {
  std::string out;
  const vlmr::StageCursor& s3 = ctx.Cursor(vlmr::STAGE_3);
  for (const vlmr::SegmentNode* n = s3.first; n != nullptr; n = n == s3.last ? nullptr : n->next) {
    if (n->Kind() != vlmr::NodeKind::Phonetic || (n->symbol != '&' && n->symbol != '%')) continue;
    if (!out.empty()) out += ' ';
    out += std::to_string(n->second);
  }
  return out;
}

// Runs Windows-1252 text through the engine (with the skim setting when not 0).
class WordsRun {
 public:
  explicit WordsRun(const vlmr::LanguageModule& module = ItalianWords(), int32_t skim = 0) : engine_(module, 11025) {
    if (skim != 0) {
      for (auto& c : engine_.ctx().pool.cursors) c.skim = skim;
    }
  }
  void Run(const std::string& text) {
    EXPECT_EQ(engine_.Feed(text), static_cast<int>(text.size())) << text;
    const vlmr::test::RunResult run = engine_.RunToEnd(200000, true);
    EXPECT_TRUE(run.finished) << text;
    EXPECT_EQ(run.invariantFailure, nullptr) << text << ": at step " << run.failedAtStep;
  }
  std::string Phonemes() { return HeldPhonemes(engine_.ctx()); }
  std::string Classes() { return HeldClasses(engine_.ctx()); }
  vlmr::EngineContext& ctx() { return engine_.ctx(); }

 private:
  vlmr::test::TestEngine engine_;
};

inline std::string Reading(const std::string& text) {
  WordsRun run;
  run.Run(text);
  return run.Phonemes();
}

}  // namespace it::test

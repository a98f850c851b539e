// Reading what stages 1 and 2 of the French engine make of a text: the engine runs with stage 3
// held (a stage that takes nothing), so that what stage 2 hands on stays in the stage-3 span,
// where it is read as word boundaries and phonemes, a stressed phoneme followed by its level.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "lang/french/french_module.h"
#include "pipeline/engine_context.h"
#include "support/pipeline_runner.h"

namespace fr::test {

inline bool HoldProsody(vlmr::EngineContext&) { return false; }

// The French engine with stage 3 held.
inline const vlmr::LanguageModule& WordsOnlyModule() {
  static const vlmr::LanguageModule module = [] {
    vlmr::LanguageModule m = Module();
    m.RunProsodyStage = HoldProsody;
    return m;
  }();
  return module;
}

// The Phonetic nodes of the stage-3 span: letters always, and of the other symbols those in
// `marks` (for example "&%@~" for boundaries, clitic marks, schwa and emphasis).
inline std::string HeldPhonemes(vlmr::EngineContext& ctx, const char* marks) {
  std::string out;
  const vlmr::StageCursor& s3 = ctx.Cursor(vlmr::STAGE_3);
  for (const vlmr::SegmentNode* n = s3.first; n != nullptr; n = n == s3.last ? nullptr : n->next) {
    if (n->Kind() != vlmr::NodeKind::Phonetic) continue;
    const uint8_t c = n->symbol;
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && (c == 0 || std::strchr(marks, c) == nullptr)) continue;
    out += static_cast<char>(c);
    if (n->Stress() != 0) out += static_cast<char>('0' + n->Stress());
  }
  return out;
}

// Runs the text (Windows-1252) through stages 1 and 2, through the text normaliser first when
// asked, and reads what they handed on.
inline std::string Stage2Reading(const std::string& text, bool normalise, const char* marks) {
  vlmr::test::TestEngine engine(WordsOnlyModule(), 11025);
  vlmr::test::RunResult run;
  if (normalise) {
    EXPECT_TRUE(engine.SetNormaliser(true));
    run = engine.Speak(text, 400000, true);
  } else {
    EXPECT_EQ(engine.Feed(text), static_cast<int>(text.size())) << text;
    run = engine.RunToEnd(200000, true);
  }
  EXPECT_TRUE(run.finished) << text;
  EXPECT_EQ(run.invariantFailure, nullptr) << text << ": at step " << run.failedAtStep;
  return HeldPhonemes(engine.ctx(), marks);
}

}  // namespace fr::test

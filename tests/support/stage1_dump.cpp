/*
 * Drives a language's early stages by hand and prints what they pass on. Text enters the parser
 * byte by byte, settling alternates stage 0 with the rules until both rest, and the dump reads
 * stage 2's node list without changing it. The long-text check goes through a whole engine instead
 * and counts pipeline errors in a file-wide counter.
 */
#include "support/stage1_dump.h"

#include <string_view>

#include <gtest/gtest.h>

#include "pipeline/errors.h"
#include "pipeline/rings.h"
#include "support/pipeline_runner.h"

namespace vlmr::test {

void PutParseText(vlmr::EngineContext& ctx, const std::string& text) {
  for (char c : text) vlmr::PutParseChar(ctx, static_cast<uint8_t>(c));
}

void PutEndOfText(vlmr::EngineContext& ctx) { PutParseText(ctx, std::string(vlmr::END_OF_TEXT_CODES)); }

void SettleStage1(vlmr::EngineContext& ctx, TextRulesFn rules, int idleRounds,
                  void (*afterStep)(vlmr::EngineContext&, void*), void* user) {
  // Work in a round resets the idle count, so with idleRounds 3 two busy rounds are followed by
  // three idle ones. The guard ends the loop after 100000 rounds without reporting it.
  for (int idle = 0, guard = 0; idle < idleRounds && guard < 100000; ++guard) {
    bool any = vlmr::ReadInputSymbols(ctx);
    while (rules(ctx)) any = true;
    if (afterStep != nullptr) afterStep(ctx, user);
    idle = any ? 0 : idle + 1;
  }
}

std::string DumpStage2(const vlmr::EngineContext& ctx, unsigned marks) {
  std::string out;
  const vlmr::StageCursor& s2 = ctx.pool.cursors[vlmr::STAGE_2];
  char open = 0;
  // The walk includes s2.last and stops there, even if that node links further.
  for (const vlmr::SegmentNode* n = s2.first; n != nullptr; n = n == s2.last ? nullptr : n->next) {
    if (n->Kind() == vlmr::NodeKind::Command) continue;
    if (n->Kind() == vlmr::NodeKind::Phonetic && n->symbol == ']') continue;
    const char kind = n->Kind() == vlmr::NodeKind::Letter ? 'L' : n->Kind() == vlmr::NodeKind::Phonetic ? 'P' : '?';
    // A bracket closes only when the kind changes; skipped commands leave it open, so Letter a,
    // Command, Letter b, Phonetic c gives L[ab]P[c].
    if (kind != open) {
      if (open != 0) out += ']';
      out += kind;
      out += '[';
      open = kind;
    }
    if ((marks & DUMP_STRESS) != 0) {
      if (n->Stress() == 2) out += '\'';
      else if (n->Stress() != 0) out += '#';
    }
    out += static_cast<char>(n->symbol);
    if ((marks & DUMP_BOUNDARY_CLASS) != 0 && n->symbol == '&' && n->second != 0) out += std::to_string(n->second);
  }
  if (open != 0) out += ']';
  return out;
}

bool Stage1Empty(const vlmr::EngineContext& ctx) { return ctx.pool.cursors[vlmr::STAGE_1].first == nullptr; }

namespace {

int g_pipelineErrors = 0;
void CountPipelineError(int) { ++g_pipelineErrors; }

// One text through a fresh engine; false when a piece was refused (the failure is reported).
bool SpeakInPieces(const vlmr::LanguageModule& module, const std::string& text) {
  vlmr::test::TestEngine engine(module, 11025);
  size_t fed = 0;
  while (fed < text.size()) {
    // The flag marks the last piece: 2500 bytes, taken in full, go at offsets 0, 1000 and 2000,
    // and only 2000 + 1000 reaches the size.
    const int took = engine.Feed(std::string_view(text).substr(fed, 1000), fed + 1000 >= text.size());
    EXPECT_GT(took, 0);
    // Without this return a refused piece would be offered forever.
    if (took <= 0) return false;
    fed += static_cast<size_t>(took);
    engine.RunToEnd(2000, true);
  }
  const vlmr::test::RunResult result = engine.RunToEnd(400000, true);
  EXPECT_TRUE(result.finished) << text.substr(0, 40);
  EXPECT_EQ(result.invariantFailure, nullptr) << text.substr(0, 40);
  return true;
}

}  // namespace

void ExpectLongTextsEndCleanly(const vlmr::LanguageModule& module, const std::vector<std::string>& texts) {
  g_pipelineErrors = 0;
  vlmr::SetPipelineErrorObserver(CountPipelineError);
  for (const std::string& text : texts) {
    if (!SpeakInPieces(module, text)) {
      vlmr::SetPipelineErrorObserver(nullptr);
      return;
    }
  }
  vlmr::SetPipelineErrorObserver(nullptr);
  EXPECT_EQ(g_pipelineErrors, 0);
}

}  // namespace vlmr::test

// Stage 0 and a language's stage 1 run over one engine context, and what went on to stage 2
// written as a short string: the shared harness of the languages' stage-1 suites.
#pragma once

#include <string>
#include <vector>

#include "pipeline/engine_context.h"

namespace vlmr::test {

// A language's stage-1 rule machine: true while it did some work.
using TextRulesFn = bool (*)(vlmr::EngineContext&);

// Sends Windows-1252 text through the parser.
void PutParseText(vlmr::EngineContext& ctx, const std::string& text);

// Sends the end-of-text codes through the parser.
void PutEndOfText(vlmr::EngineContext& ctx);

// Runs stage 0 and stage 1 until neither has work `idleRounds` times in a row (with a guard
// against a machine that never rests). `afterStep`, when given, runs after every step.
void SettleStage1(vlmr::EngineContext& ctx, TextRulesFn rules, int idleRounds = 3,
                  void (*afterStep)(vlmr::EngineContext&, void*) = nullptr, void* user = nullptr);

// What the dump marks beside each node's symbol.
enum Stage2DumpMarks : unsigned {
  DUMP_PLAIN = 0,
  DUMP_BOUNDARY_CLASS = 1,  // a boundary `&` with a word class as &14, &17
  DUMP_STRESS = 2,          // a `'` before a node of stress level 2, a `#` before other stress
};

// The nodes handed on to stage 2, commands and the end-of-text `]` left out: Letter runs as
// L[...], Phonetic runs as P[...].
std::string DumpStage2(const vlmr::EngineContext& ctx, unsigned marks = DUMP_PLAIN);

// Nothing is left behind in stage 1.
bool Stage1Empty(const vlmr::EngineContext& ctx);

// Speaks every text through the whole pipeline of `module` (an engine at 11025 Hz), fed in pieces
// of 1000 bytes with a short run after each: every piece is taken, every text ends with no broken
// invariant, and no pipeline error is reported meanwhile.
void ExpectLongTextsEndCleanly(const vlmr::LanguageModule& module, const std::vector<std::string>& texts);

}  // namespace vlmr::test

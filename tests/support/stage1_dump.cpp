#include "support/stage1_dump.h"

#include "pipeline/rings.h"

namespace vlmr::test {

void PutParseText(vlmr::EngineContext& ctx, const std::string& text) {
  for (char c : text) vlmr::PutParseChar(ctx, static_cast<uint8_t>(c));
}

void PutEndOfText(vlmr::EngineContext& ctx) { PutParseText(ctx, std::string(vlmr::END_OF_TEXT_CODES)); }

void SettleStage1(vlmr::EngineContext& ctx, TextRulesFn rules, int idleRounds,
                  void (*afterStep)(vlmr::EngineContext&, void*), void* user) {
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
  for (const vlmr::SegmentNode* n = s2.first; n != nullptr; n = n == s2.last ? nullptr : n->next) {
    if (n->Kind() == vlmr::NodeKind::Command) continue;
    if (n->Kind() == vlmr::NodeKind::Phonetic && n->symbol == ']') continue;
    const char kind = n->Kind() == vlmr::NodeKind::Letter ? 'L' : n->Kind() == vlmr::NodeKind::Phonetic ? 'P' : '?';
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

}  // namespace vlmr::test

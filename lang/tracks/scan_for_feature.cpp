// A look along the phonetic nodes around the stage-3 current node.
#include "lang/tracks/prosody_step.h"

#include "pipeline/engine_context.h"

namespace tracks {

namespace {

// Stress level `level` meets `want`: 3 only level 3, 2 levels 2-3, 1 levels 1-3; negative: not so.
bool StressMeets(int level, int32_t want) {
  int64_t wanted = want < 0 ? -static_cast<int64_t>(want) : want;
  if (wanted > 3) wanted = 3;
  const bool met = level >= wanted;
  return want < 0 ? !met : met;
}

bool Meets(const vlmr::EngineContext& ctx, const vlmr::SegmentNode* node, int32_t test, bool stress) {
  return stress ? StressMeets(node->Stress(), test) : HasFeature(ctx, node, test, 0);
}

}  // namespace

bool ScanForFeature(vlmr::EngineContext& ctx, int32_t direction, int32_t n, int32_t want, int32_t pass,
                    int32_t mode) {
  vlmr::SegmentNode* node = ctx.Cursor(vlmr::STAGE_3).scan;
  const bool wantStress = (mode & SCAN_WANT_STRESS) != 0;
  const bool passStress = (mode & SCAN_PASS_STRESS) != 0;
  for (int32_t i = 0; i < n && node != nullptr; ++i) {
    node = direction == 1 ? NextPhoneticOf(ctx, node) : PrevPhoneticOf(ctx, node);
    if (node == nullptr) break;
    if (Meets(ctx, node, want, wantStress)) return true;
    if (!Meets(ctx, node, pass, passStress)) return false;
  }
  return false;
}

}  // namespace tracks

// The shared stage-3 node step.
#include "pipeline/prosody_step.h"

#include "pipeline/engine_context.h"
#include "pipeline/node_pool.h"

namespace vlmr {

namespace {

constexpr uint8_t kBlank = ' ';

bool IsPhonetic(const SegmentNode* n) { return n != nullptr && n->Kind() == NodeKind::Phonetic; }

}  // namespace

int NextProsodyStep(EngineContext& ctx, const ProsodyStepFields& f, const ProsodyStepRules& rules) {
  StageCursor& cur = ctx.Cursor(STAGE_3);
  if (f.groupEnd != rules.groupInProgress) {
    f.savedGroupEnd = f.groupEnd;
    f.stepState = 1;
  }
  f.groupEnd = rules.groupInProgress;

  // The group is done: its pauses lose their stress and the cursor moves past it.
  if (f.stepState == 3 || cur.scan == nullptr) {
    SegmentNode* end = cur.firstMasked;
    for (SegmentNode* n = cur.boundary; n != nullptr; n = NextNode(ctx, n)) {
      if (n->Kind() == NodeKind::Segment && n->symbol == kBlank) n->SetStress(0);
      if (n == end) break;
    }
    SegmentNode* after = end != nullptr ? NextNode(ctx, end) : nullptr;
    cur.boundary = cur.scan = cur.firstMasked = after;
    f.groupEnd = f.savedGroupEnd;
    f.stepState = 1;
    return PROSODY_STEP_GROUP_DONE;
  }

  // Comma release: what comes before the comma goes on to stage 4 now.
  SegmentNode* n = cur.scan;
  if (rules.commaReleaseClears != nullptr && IsPhonetic(n) && n->symbol == ',' && !f.commaCutMode &&
      f.stepState != 1) {
    for (SegmentNode* m = cur.boundary; m != nullptr && m != n; m = NextNode(ctx, m)) {
      if (m->Kind() == NodeKind::Segment && rules.commaReleaseClears(m->symbol)) m->SetStress(0);
    }
    cur.boundary = n;
    cur.scan = NextNode(ctx, n);
    f.stepState = 1;
    return PROSODY_STEP_STOP;
  }

  // At the start of speech a run does a few steps only, so that stage 4 starts early.
  f.stepCountdown--;
  if (f.stepCountdown < 0 && rules.stopEarly(ctx)) return PROSODY_STEP_STOP;

  if (f.stepState == 2) cur.scan = NextNode(ctx, cur.scan);
  else f.stepState = 2;
  if (cur.scan == nullptr || cur.scan == cur.firstMasked) f.stepState = 3;
  if (cur.scan == nullptr) return PROSODY_STEP_COMMAND;
  return IsPhonetic(cur.scan) ? PROSODY_STEP_PHONETIC : PROSODY_STEP_COMMAND;
}

}  // namespace vlmr

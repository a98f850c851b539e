/*
 * Readies stage 2 for new input by widening its cursor's kind mask and emptying the shared window.
 * Pointers are only set to null; the nodes themselves are not released here.
 */
#include "lang/common/reset_word_window.h"

#include "pipeline/engine_context.h"
#include "pipeline/word_stage.h"

namespace common {

void ResetWordWindow(vlmr::EngineContext& ctx) {
  ctx.Cursor(vlmr::STAGE_2).kindMask = vlmr::STAGE2_KIND_MASK;
  vlmr::WordStageShared& w = vlmr::SharedWordStage(ctx);
  w.curBoundary = w.curFirst = w.curLast = nullptr;
  w.prevBoundary = w.prevLast = w.olderLast = nullptr;
  w.lookahead = nullptr;
  w.lookaheadCount = 0;
  w.skimCounter = 0;
  w.schwaState = 0;
  w.liaison = 0;
}

}  // namespace common

// The stage-2 reset and the view of the word-stage storage, in a source of their own: the German
// engine resets its word stage with the same operation and links nothing else of French.
#include "lang/french/word_stage.h"

#include "pipeline/engine_context.h"

namespace fr {

using vlmr::EngineContext;

FrenchWordStage& WordStageState(EngineContext& ctx) { return ctx.wordStageStorage.As<FrenchWordStage>(); }

void ResetWordStage(EngineContext& ctx) {
  ctx.Cursor(vlmr::STAGE_2).kindMask = vlmr::STAGE2_KIND_MASK;
  FrenchWordStage& st = WordStageState(ctx);
  vlmr::WordStageShared& w = st.shared;
  w.curBoundary = w.curFirst = w.curLast = nullptr;
  w.prevBoundary = w.prevLast = w.olderLast = nullptr;
  w.lookahead = nullptr;
  w.lookaheadCount = 0;
  w.skimCounter = 0;
  w.schwaState = 0;
  w.liaison = 0;
  st.quatreBefore = 0;
}

}  // namespace fr

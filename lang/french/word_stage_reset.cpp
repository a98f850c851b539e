// The stage-2 reset and the view of the word-stage storage.
#include "lang/common/reset_word_window.h"
#include "lang/french/word_stage.h"
#include "pipeline/engine_context.h"

namespace fr {

using vlmr::EngineContext;

FrenchWordStage& WordStageState(EngineContext& ctx) { return ctx.wordStageStorage.As<FrenchWordStage>(); }

void ResetWordStage(EngineContext& ctx) {
  common::ResetWordWindow(ctx);
  WordStageState(ctx).quatreBefore = 0;
}

}  // namespace fr

// Neighbour search of the German stage-3 rules: morpheme boundaries are stepped over.
#include "lang/german/prosody.h"

#include "pipeline/engine_context.h"
#include "pipeline/word_stage.h"

namespace de {

vlmr::SegmentNode* FindNextPhonetic(vlmr::EngineContext& ctx, vlmr::SegmentNode* node) {
  vlmr::SegmentNode* n = vlmr::FindNextPhonetic(ctx, node);
  while (n != nullptr && n->symbol == '[') n = vlmr::FindNextPhonetic(ctx, n);
  return n;
}

vlmr::SegmentNode* FindPrevPhonetic(vlmr::EngineContext& ctx, vlmr::SegmentNode* node) {
  vlmr::SegmentNode* n = vlmr::FindPrevPhonetic(ctx, node);
  while (n != nullptr && n->symbol == '[') n = vlmr::FindPrevPhonetic(ctx, n);
  return n;
}

}  // namespace de

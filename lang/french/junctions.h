// Word junctions of the French word stage: once the word after a word is known, FinishWord
// settles their junction: skimming, class adjustments, the liaison decision, and per phoneme
// the liaison consonants, schwa deletion, the number words six, huit, neuf and dix, aspiration
// marks and glottal stops between equal vowels.
#pragma once

#include "pipeline/node_pool.h"

namespace vlmr {
struct EngineContext;
}

namespace fr {

// Finishes the previous word of the word window; returns the node at which the next word's span
// starts (the node after the previous word's last node). Everything before it goes on to
// stage 3.
vlmr::SegmentNode* FinishWord(vlmr::EngineContext& ctx);

// Applies the junction rules to one phoneme or `_` node of the previous word; returns the node
// from which the walk goes on (the node itself, or the node before the nodes it deleted).
vlmr::SegmentNode* ApplyLiaisonRules(vlmr::EngineContext& ctx, vlmr::SegmentNode* node);

}  // namespace fr

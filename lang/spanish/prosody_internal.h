// Pieces shared by the source files of the Spanish prosody stage.
#pragma once

#include <cstdint>

#include "lang/spanish/alphabet.h"
#include "lang/spanish/prosody.h"
#include "pipeline/engine_context.h"
#include "pipeline/node_pool.h"

namespace es {

inline constexpr uint8_t kBlank = ' ';
// Nodes that must stay free for the stage to insert one.
inline constexpr int32_t kMinFreeForInsert = 3;
// N bit that lets the allophone rules run on phonetic input.
inline constexpr uint32_t kAllophonesInPhoneticInput = 0x100;
// Longest explicit pause, in frames.
inline constexpr int32_t kPauseDurationMax = 50;
// Pitch state after ResetPhraseState.
inline constexpr int32_t kAccentStep = 20;
inline constexpr int32_t kBaseOffset = 50;

inline vlmr::StageCursor& Cur(vlmr::EngineContext& ctx) { return ctx.Cursor(vlmr::STAGE_3); }
inline bool IsPhonetic(const vlmr::SegmentNode* n) { return n != nullptr && n->Kind() == vlmr::NodeKind::Phonetic; }
inline bool IsPhoneticOrSegment(const vlmr::SegmentNode* n) {
  return n != nullptr && (n->Kind() == vlmr::NodeKind::Phonetic || n->Kind() == vlmr::NodeKind::Segment);
}
inline bool IsCommand(const vlmr::SegmentNode* n, uint8_t letter) {
  return n != nullptr && n->Kind() == vlmr::NodeKind::Command && n->symbol == letter;
}

// Frees a node of the span, keeping the stage's own pointers sound: the unit's end moves to
// `survivor` (NULL: none). Returns the node after it (NULL at the span's end).
vlmr::SegmentNode* DropNode(vlmr::EngineContext& ctx, vlmr::SegmentNode* node, vlmr::SegmentNode* survivor);

}  // namespace es

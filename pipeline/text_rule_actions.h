// Cursor actions of the stage-1 text-rule machine that every language's table shares: they move
// the word start, the mark and the current node over the stage-1 span, or delete and add nodes.
#pragma once

#include <cstdint>

#include "pipeline/text_rules.h"

namespace vlmr {

// Deletes a node of the stage-1 span and returns the node after it (NULL after the span's last).
// The word start, the current node and the marks that pointed at it move to that node.
SegmentNode* DeleteSpanNode(EngineContext& ctx, SegmentNode* node);

// Word start, mark and current node all move to `node`.
void SetWordStart(StageCursor& cur, SegmentNode* node);

// Sets (relative) or clears (absolute) the relative-prosody mark of the word-start symbol; false
// when there is no word start yet.
bool MarkInlineProsody(EngineContext& ctx, bool relative);

// Gives the word-start symbol `w` the pitch and speed of an inline prosody group: its numbers
// (present: written at all) and the sign that closed it, `!` (pitch and speed) or `/` (their
// changes). Numbers out of range, or any other sign, change nothing.
void ApplyInlineProsody(SegmentNode* w, const int32_t numbers[2], const bool present[2], uint8_t terminator);

// Reads the inline prosody group whose numbers begin two nodes after the word start (the opening
// sign stands between) and ends at the first other sign, and applies it to the word-start symbol
// when `isPhoneme` holds for it. A group longer than nine characters changes nothing.
RuleResult ReadTrailingInlineProsody(EngineContext& ctx, bool (*isPhoneme)(uint8_t symbol));

namespace text_rule_ops {
RuleResult ActPassNode(EngineContext& ctx, const uint8_t* op);         // word start past the current node
RuleResult ActBackToWordStart(EngineContext& ctx, const uint8_t* op);  // current node and mark to the word start
RuleResult ActNext(EngineContext& ctx, const uint8_t* op);
RuleResult ActPrevious(EngineContext& ctx, const uint8_t* op);
RuleResult ActDelete(EngineContext& ctx, const uint8_t* op);     // the current node
RuleResult ActDeleteRun(EngineContext& ctx, const uint8_t* op);  // word start to the current node
RuleResult ActAddLetter(EngineContext& ctx, const uint8_t* op);  // c
RuleResult ActChangeSymbol(EngineContext& ctx, const uint8_t* op);  // c
RuleResult ActLookUp(EngineContext& ctx, const uint8_t* op);     // list
RuleResult ActMarkHere(EngineContext& ctx, const uint8_t* op);

// Relative and absolute inline prosody for the word-start symbol, read by the language's reader.
template <RuleResult (*ReadProsody)(EngineContext&)>
RuleResult ActRelativeProsody(EngineContext& ctx, const uint8_t*) {
  return MarkInlineProsody(ctx, true) ? ReadProsody(ctx) : RuleResult::Wait;
}
template <RuleResult (*ReadProsody)(EngineContext&)>
RuleResult ActAbsoluteProsody(EngineContext& ctx, const uint8_t*) {
  return MarkInlineProsody(ctx, false) ? ReadProsody(ctx) : RuleResult::Wait;
}
}  // namespace text_rule_ops

}  // namespace vlmr

// Cursor actions of the stage-1 text-rule machine shared by every language's table.
#include "pipeline/text_rule_actions.h"

#include "pipeline/engine_context.h"

namespace vlmr {

SegmentNode* DeleteSpanNode(EngineContext& ctx, SegmentNode* node) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* following = node == cur.last ? nullptr : node->next;
  if (cur.work1 == node) cur.work1 = following;
  if (cur.work2 == node) cur.work2 = following;
  // FreeNode moves the word start (scan) and the current node (firstMasked) itself.
  FreeNode(ctx, node, NODE_AFTER);
  return following;
}

void SetWordStart(StageCursor& cur, SegmentNode* node) {
  cur.scan = node;
  cur.work1 = node;
  cur.firstMasked = node;
}

bool MarkInlineProsody(EngineContext& ctx, bool relative) {
  SegmentNode* w = TextRuleCursor(ctx).scan;
  if (w == nullptr) return false;
  if (relative) {
    w->flags |= NODE_MARK_80;
  } else {
    w->flags &= ~NODE_MARK_80;
  }
  return true;
}

void ApplyInlineProsody(SegmentNode* w, const int32_t numbers[2], const bool present[2], uint8_t terminator) {
  const int32_t first = (present[0] && numbers[0] == 0) ? 2 : numbers[0];
  const int32_t second = numbers[1];
  if (terminator == '!') {
    if (first <= 300 && (second == 0 || (second >= 40 && second <= 160))) {
      if (first != 0) w->second = static_cast<uint8_t>((first - 100) >> 1);
      if (second != 0) w->value = static_cast<uint32_t>(second - 100);
    }
  } else if (terminator == '/') {
    if (((first >= 50 && first <= 200) || first <= 2) && second <= 60) {
      w->second = static_cast<uint8_t>(first >> 1);
      w->value = static_cast<uint32_t>(second);
    }
  }
}

RuleResult ReadTrailingInlineProsody(EngineContext& ctx, bool (*isPhoneme)(uint8_t symbol)) {
  constexpr int kMaxChars = 9;
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* w = cur.scan;
  if (w == nullptr) return RuleResult::Wait;
  SegmentNode* n = w;
  for (int k = 0; k < 2; ++k) {
    if (n == cur.last) return RuleResult::Wait;
    n = n->next;
  }
  int32_t numbers[2] = {0, 0};
  bool present[2] = {false, false};
  int index = 0;
  uint8_t terminator = 0;
  for (int read = 0;; ++read) {
    if (read > kMaxChars) return RuleResult::True;  // too long: changes nothing
    const uint8_t s = n->symbol;
    const bool command = n->Kind() == NodeKind::Command;
    if (!command && s >= '0' && s <= '9') {
      present[index] = true;
      if (numbers[index] <= 255) numbers[index] = numbers[index] * 10 + (s - '0');
    } else if (!command && s == ';' && index == 0) {
      index = 1;
    } else {
      terminator = command ? 0 : s;
      break;
    }
    if (n == cur.last) return RuleResult::Wait;
    n = n->next;
  }
  if (isPhoneme(w->symbol)) ApplyInlineProsody(w, numbers, present, terminator);
  return RuleResult::True;
}

namespace text_rule_ops {

// The current node moves on; word start and mark follow it.
RuleResult ActPassNode(EngineContext& ctx, const uint8_t*) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* c = cur.firstMasked;
  if (c == nullptr) return RuleResult::Wait;
  SetWordStart(cur, c == cur.last ? nullptr : c->next);
  return RuleResult::True;
}

// The current node and the mark go back to the word start.
RuleResult ActBackToWordStart(EngineContext& ctx, const uint8_t*) {
  StageCursor& cur = TextRuleCursor(ctx);
  if (cur.scan == nullptr) return RuleResult::Wait;
  cur.firstMasked = cur.scan;
  cur.work1 = cur.scan;
  return RuleResult::True;
}

// The current node moves to the next node.
RuleResult ActNext(EngineContext& ctx, const uint8_t*) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* c = cur.firstMasked;
  if (c == nullptr) return RuleResult::Wait;
  cur.firstMasked = c == cur.last ? nullptr : c->next;
  return RuleResult::True;
}

// The current node moves to its previous node (the span's last when there is none).
RuleResult ActPrevious(EngineContext& ctx, const uint8_t*) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* c = cur.firstMasked;
  if (c == nullptr) {
    cur.firstMasked = cur.last;
  } else if (c != cur.first) {
    cur.firstMasked = c->prev;
  }
  return RuleResult::True;
}

// Deletes the current node; the current node (and the word start and mark, when it was the word
// start) becomes the node after it.
RuleResult ActDelete(EngineContext& ctx, const uint8_t*) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* c = cur.firstMasked;
  if (c == nullptr) return RuleResult::Wait;
  const bool wasStart = (c == cur.scan);
  SegmentNode* following = DeleteSpanNode(ctx, c);
  cur.firstMasked = following;
  if (wasStart) SetWordStart(cur, following);
  return RuleResult::True;
}

// Deletes every node from the word start to the current node.
RuleResult ActDeleteRun(EngineContext& ctx, const uint8_t*) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* c = cur.firstMasked;
  SegmentNode* n = cur.scan;
  if (c == nullptr || n == nullptr) return RuleResult::Wait;
  SegmentNode* after = nullptr;
  for (;;) {
    const bool atEnd = (n == c);
    SegmentNode* following = DeleteSpanNode(ctx, n);
    if (atEnd || following == nullptr) {
      after = following;
      break;
    }
    n = following;
  }
  SetWordStart(cur, after);
  return RuleResult::True;
}

// c: a Letter node c after the current node becomes the current node.
RuleResult ActAddLetter(EngineContext& ctx, const uint8_t* op) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* c = cur.firstMasked;
  if (c == nullptr) return RuleResult::Wait;
  SegmentNode* node = AllocNode(ctx, c, NODE_AFTER, NodeKind::Letter, op[0]);
  if (node != nullptr) cur.firstMasked = node;
  return RuleResult::True;
}

// c: the current node's symbol becomes c.
RuleResult ActChangeSymbol(EngineContext& ctx, const uint8_t* op) {
  SegmentNode* c = TextRuleCursor(ctx).firstMasked;
  if (c == nullptr) return RuleResult::Wait;
  c->symbol = op[0];
  return RuleResult::True;
}

// list: a folding word-list match, for the payload it leaves only.
RuleResult ActLookUp(EngineContext& ctx, const uint8_t* op) {
  if (TextRuleCursor(ctx).firstMasked == nullptr) return RuleResult::Wait;
  MatchWordList(ctx, op[0], true);
  return RuleResult::True;
}

// The mark becomes the current node.
RuleResult ActMarkHere(EngineContext& ctx, const uint8_t*) {
  StageCursor& cur = TextRuleCursor(ctx);
  if (cur.firstMasked == nullptr) return RuleResult::Wait;
  cur.work1 = cur.firstMasked;
  return RuleResult::True;
}

}  // namespace text_rule_ops

}  // namespace vlmr

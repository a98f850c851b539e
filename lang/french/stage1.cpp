// French conditions and actions of the stage-1 text-rule machine.
#include "lang/french/stage1.h"

#include "lang/french/alphabet.h"
#include "lang/french/word_stage.h"
#include "pipeline/engine_context.h"

namespace fr {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::RuleOp;
using vlmr::RuleResult;
using vlmr::SegmentNode;
using vlmr::StageCursor;
using vlmr::TextRuleCursor;

namespace {

constexpr uint32_t kFlagCapital = 0x40;   // the word began with a capital
constexpr uint32_t kFlagHyphen = 0x80;    // the word held a hyphen
constexpr uint32_t kFlagRelative = 0x80;  // relative inline prosody
constexpr int kProsodyMaxChars = 9;

// Deletes a node of the stage-1 span and returns the node after it (NULL after the span's last).
// The word start, the current node and the mark that pointed at it move to that node.
SegmentNode* DeleteSpanNode(EngineContext& ctx, SegmentNode* node) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* following = node == cur.last ? nullptr : node->next;
  if (cur.work1 == node) cur.work1 = following;
  if (cur.work2 == node) cur.work2 = following;
  // FreeNode moves the word start (scan) and the current node (firstMasked) itself.
  vlmr::FreeNode(ctx, node, vlmr::NODE_AFTER);
  return following;
}

void SetWordStart(StageCursor& cur, SegmentNode* node) {
  cur.scan = node;
  cur.work1 = node;
  cur.firstMasked = node;
}

// Action 2: the current node moves on; word start and mark follow it.
RuleResult ActPassNode(EngineContext& ctx, const uint8_t*) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* c = cur.firstMasked;
  if (c == nullptr) return RuleResult::Wait;
  SetWordStart(cur, c == cur.last ? nullptr : c->next);
  return RuleResult::True;
}

// Actions 3 and 4: the nodes from the word start to the current node become one word.
RuleResult MakeWord(EngineContext& ctx, bool letters) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* c = cur.firstMasked;
  SegmentNode* n = cur.scan;
  if (c == nullptr || n == nullptr) return RuleResult::Wait;
  if (letters && vlmr::TextRuleState(ctx).variables[2] != 0 && cur.first != nullptr) {
    cur.first->flags |= kFlagCapital;
  }
  SegmentNode* after = nullptr;
  for (;;) {
    const bool atEnd = (n == c);
    SegmentNode* following = n == cur.last ? nullptr : n->next;
    if (letters && n->symbol == '-') {
      if (cur.first != nullptr) cur.first->flags |= kFlagHyphen;
      // The letter after the hyphen keeps it in mind: the word stage reads the parts of a
      // hyphenated word that the dictionary does not hold as words of their own.
      if (!atEnd && following != nullptr) following->flags |= LETTER_AFTER_HYPHEN;
      following = DeleteSpanNode(ctx, n);
    } else {
      if (letters) {
        if (n->symbol == '\'') n->symbol = '@';
        else if (n->symbol >= 'a' && n->symbol <= 'z') n->symbol = static_cast<uint8_t>(n->symbol - 32);
        n->SetKind(NodeKind::Letter);
      } else {
        n->SetKind(NodeKind::Phonetic);
      }
    }
    if (atEnd || following == nullptr) {
      after = following;
      break;
    }
    n = following;
  }
  SetWordStart(cur, after);
  return RuleResult::True;
}

RuleResult ActMakeLetterWord(EngineContext& ctx, const uint8_t*) { return MakeWord(ctx, true); }
RuleResult ActMakePhoneticWord(EngineContext& ctx, const uint8_t*) { return MakeWord(ctx, false); }

// Action 9: the current node and the mark go back to the word start.
RuleResult ActBackToWordStart(EngineContext& ctx, const uint8_t*) {
  StageCursor& cur = TextRuleCursor(ctx);
  if (cur.scan == nullptr) return RuleResult::Wait;
  cur.firstMasked = cur.scan;
  cur.work1 = cur.scan;
  return RuleResult::True;
}

// Action 10: the current node moves to the next node.
RuleResult ActNext(EngineContext& ctx, const uint8_t*) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* c = cur.firstMasked;
  if (c == nullptr) return RuleResult::Wait;
  cur.firstMasked = c == cur.last ? nullptr : c->next;
  return RuleResult::True;
}

// Action 11: the current node moves to its previous node (the span's last when there is none).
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

// Action 12: deletes the current node; the current node becomes the node after it.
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

// Action 13: deletes every node from the word start to the current node.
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

// Action 14 c: a Letter node c after the current node becomes the current node.
RuleResult ActAddLetter(EngineContext& ctx, const uint8_t* op) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* c = cur.firstMasked;
  if (c == nullptr) return RuleResult::Wait;
  SegmentNode* node = vlmr::AllocNode(ctx, c, vlmr::NODE_AFTER, NodeKind::Letter, op[0]);
  if (node != nullptr) cur.firstMasked = node;
  return RuleResult::True;
}

// Action 15 c: the current node's symbol becomes c.
RuleResult ActChangeSymbol(EngineContext& ctx, const uint8_t* op) {
  SegmentNode* c = TextRuleCursor(ctx).firstMasked;
  if (c == nullptr) return RuleResult::Wait;
  c->symbol = op[0];
  return RuleResult::True;
}

// Action 16 list: a word-list match for its payload only.
RuleResult ActLookUp(EngineContext& ctx, const uint8_t* op) {
  if (TextRuleCursor(ctx).firstMasked == nullptr) return RuleResult::Wait;
  vlmr::MatchWordList(ctx, op[0], true);
  return RuleResult::True;
}

RuleResult ActRelativeProsody(EngineContext& ctx, const uint8_t*) {
  SegmentNode* w = TextRuleCursor(ctx).scan;
  if (w == nullptr) return RuleResult::Wait;
  w->flags |= kFlagRelative;
  return ReadInlineProsody(ctx);
}

RuleResult ActAbsoluteProsody(EngineContext& ctx, const uint8_t*) {
  SegmentNode* w = TextRuleCursor(ctx).scan;
  if (w == nullptr) return RuleResult::Wait;
  w->flags &= ~kFlagRelative;
  return ReadInlineProsody(ctx);
}

// Action 22: the mark becomes the current node.
RuleResult ActMarkHere(EngineContext& ctx, const uint8_t*) {
  StageCursor& cur = TextRuleCursor(ctx);
  if (cur.firstMasked == nullptr) return RuleResult::Wait;
  cur.work1 = cur.firstMasked;
  return RuleResult::True;
}

namespace ops = vlmr::text_rule_ops;

constexpr RuleOp kConditions[] = {
    {0, ops::CondPhoneticInput},  // 0
    {0, ops::CondProsodyOff},     // 1
    {1, ops::CondNBit},           // 2
    {0, ops::CondCharSet},        // 3
    {0, ops::CondLetter},         // 4
    {0, ops::CondDigit},          // 5
    {0, ops::CondLower},          // 6
    {0, ops::CondUpper},          // 7
    {1, ops::CondLookAhead},      // 8
    {2, ops::CondVarEquals},      // 9
    {2, ops::CondVarAbove},       // 10
    {1, ops::CondSymbol},         // 11
    {1, ops::CondMatchFold},      // 12
    {0, ops::CondAdvance},        // 13
    {0, ops::CondCommand},        // 14
    {0, ops::CondAlways},         // 15
    {0, ops::CondPassThrough},    // 16
    {2, ops::CondInPoolString},   // 17
    {1, ops::CondMatchExact},     // 18
};

constexpr RuleOp kActions[] = {
    {2, ops::ActInsertLetters},    // 0
    {2, ops::ActInsertPhonetic},   // 1
    {0, ActPassNode},              // 2
    {0, ActMakeLetterWord},        // 3
    {0, ActMakePhoneticWord},      // 4
    {0, ops::ActInsertPayload},    // 5
    {2, ops::ActSetVar},           // 6
    {1, ops::ActIncVar},           // 7
    {1, ops::ActDecVar},           // 8
    {0, ActBackToWordStart},       // 9
    {0, ActNext},                  // 10
    {0, ActPrevious},              // 11
    {0, ActDelete},                // 12
    {0, ActDeleteRun},             // 13
    {1, ActAddLetter},             // 14
    {1, ActChangeSymbol},          // 15
    {1, ActLookUp},                // 16
    {0, ops::ActYield},            // 17
    {0, ops::ActApplyCommand},     // 18
    {0, ops::ActReturn},           // 19
    {0, ActRelativeProsody},       // 20
    {0, ActAbsoluteProsody},       // 21
    {0, ActMarkHere},              // 22
};

const vlmr::TextRuleOps kOps = {
    &FrenchTextRuleProgram(),
    kConditions,
    sizeof kConditions / sizeof kConditions[0],
    kActions,
    sizeof kActions / sizeof kActions[0],
    InsertSymbol,
    true,
};

}  // namespace

void InsertSymbol(EngineContext& ctx, uint8_t symbol, NodeKind kind) {
  uint8_t wordClass = 0;
  if (kind == NodeKind::Phonetic && (symbol == '#' || symbol == '*')) {
    wordClass = symbol == '#' ? kClassLinkedNumber : kClassFinalConsonant;
    symbol = '&';
  }
  SegmentNode* node = vlmr::InsertRuleSymbol(ctx, symbol, kind);
  if (node != nullptr) node->second = wordClass;
}

RuleResult ReadInlineProsody(EngineContext& ctx) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* w = cur.scan;
  if (w == nullptr) return RuleResult::Wait;
  // The numbers start two nodes after the word start.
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
    if (read > kProsodyMaxChars) return RuleResult::True;  // too long: changes nothing
    const uint8_t s = n->symbol;
    if (n->Kind() != NodeKind::Command && s >= '0' && s <= '9') {
      present[index] = true;
      if (numbers[index] <= 255) numbers[index] = numbers[index] * 10 + (s - '0');
    } else if (n->Kind() != NodeKind::Command && s == ';' && index == 0) {
      index = 1;
    } else {
      terminator = n->Kind() == NodeKind::Command ? 0 : s;
      break;
    }
    if (n == cur.last) return RuleResult::Wait;
    n = n->next;
  }
  if (!HasFeature(w->symbol, FEA_PHONEME)) return RuleResult::True;
  int32_t first = numbers[0];
  const int32_t second = numbers[1];
  if (present[0] && first == 0) first = 2;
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
  return RuleResult::True;
}

const vlmr::TextRuleOps& TextRuleTable() { return kOps; }

bool RunTextRules(EngineContext& ctx) { return vlmr::RunTextRuleMachine(ctx, kOps); }

}  // namespace fr

// German conditions and actions of the stage-1 text-rule machine.
#include "lang/german/stage1.h"

#include "lang/german/alphabet.h"
#include "pipeline/engine_context.h"
#include "pipeline/text_rule_actions.h"

namespace de {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::RuleOp;
using vlmr::RuleResult;
using vlmr::SegmentNode;
using vlmr::StageCursor;
using vlmr::TextRuleCursor;

namespace {

constexpr uint8_t kCapitalisedWord = 10;  // second byte of the node before a capitalised word

bool IsUpper(uint8_t c) { return c >= 65 && c <= 93; }
bool IsLower(uint8_t c) { return c >= 97 && c <= 126; }

RuleResult Bool(bool b) { return b ? RuleResult::True : RuleResult::False; }

// The node after `node` inside the stage-1 span (NULL after the span's last).
SegmentNode* Following(const StageCursor& cur, const SegmentNode* node) {
  return node == cur.last ? nullptr : node->next;
}

// True when the word from `start` to `end` is written with a capital and lower case after it.
// The folded umlauts have lost their case, so after an umlaut the letter behind it decides:
// Bäcker and Tür are capitalised words, BÄCKER is not.
bool IsCapitalised(const StageCursor& cur, const SegmentNode* start, const SegmentNode* end) {
  if (start == end || !IsUpper(start->symbol)) return false;
  const SegmentNode* second = start->next;
  if (IsLower(second->symbol)) return true;
  const bool umlaut = second->symbol >= '[' && second->symbol <= ']';
  if (!umlaut || second == end || second == cur.last) return false;
  return IsLower(second->next->symbol);
}

// The node before the word that starts at `start`: its boundary, passing over the emphasis
// mark that the word stage takes away (the mark would go with it). NULL at the span's start.
SegmentNode* BoundaryBefore(const StageCursor& cur, SegmentNode* start) {
  if (start == cur.first) return nullptr;
  SegmentNode* before = start->prev;
  if (before->Kind() == NodeKind::Letter && before->symbol == '~' && before != cur.first &&
      before->prev->Kind() == NodeKind::Letter && before->prev->symbol == '&') {
    return before->prev;
  }
  return before;
}

// ---------------------------------------------------------------------------------------------
// Conditions.

// 2 k: k below 16 is N bit k, from 16 on A bit k - 16.
RuleResult CondBit(EngineContext& ctx, const uint8_t* op) {
  const StageCursor& cur = TextRuleCursor(ctx);
  const unsigned k = op[0];
  if (k < 16) {
    const vlmr::TextRuleProgram* prog = vlmr::CurrentTextRuleProgram(ctx);
    if (prog == nullptr || prog->masks == nullptr) return RuleResult::False;
    return Bool((cur.nBits & prog->masks[k]) != 0);
  }
  if (k >= 48) return RuleResult::False;
  return Bool(((cur.aBits >> (k - 16)) & 1) != 0);
}

// 3: a letter A-Z or a-z, a stress digit 1-3, or a symbol of the program's set.
RuleResult CondPhoneticSymbol(EngineContext& ctx, const uint8_t*) {
  const SegmentNode* c = TextRuleCursor(ctx).firstMasked;
  if (c == nullptr) return RuleResult::Wait;
  const uint8_t s = c->symbol;
  if ((s >= 'A' && s <= 'Z') || (s >= 'a' && s <= 'z') || (s >= '1' && s <= '3')) return RuleResult::True;
  const vlmr::TextRuleProgram* prog = vlmr::CurrentTextRuleProgram(ctx);
  if (prog == nullptr || prog->charSet == nullptr || s >= 128) return RuleResult::False;
  return Bool(((prog->charSet[s >> 3] >> (s & 7)) & 1) != 0);
}

// 19 v, mask: variable v AND mask is not 0.
RuleResult CondVarMask(EngineContext& ctx, const uint8_t* op) {
  return Bool((vlmr::TextRuleState(ctx).variables[op[0]] & op[1]) != 0);
}

// ---------------------------------------------------------------------------------------------
// Actions.

// 3 and 4: the nodes from the word start to the current node become the word's Letter nodes
// (folded to upper case, the apostrophe as `@`) or Phonetic nodes.
RuleResult MakeWord(EngineContext& ctx, NodeKind kind) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* const c = cur.firstMasked;
  SegmentNode* n = cur.scan;
  if (c == nullptr || n == nullptr) return RuleResult::Wait;
  if (kind == NodeKind::Letter && IsCapitalised(cur, n, c)) {
    SegmentNode* before = BoundaryBefore(cur, n);
    if (before != nullptr) before->second = kCapitalisedWord;
  }
  for (;;) {
    if (kind == NodeKind::Letter) {
      if (n->symbol == '\'') {
        n->symbol = '@';
      } else if (IsLower(n->symbol)) {
        n->symbol = static_cast<uint8_t>(n->symbol - 32);
      }
    }
    n->SetKind(kind);
    if (n == c) break;
    n = Following(cur, n);
    if (n == nullptr) break;
  }
  vlmr::SetWordStart(cur, Following(cur, c));
  return RuleResult::True;
}

RuleResult ActMakeLetters(EngineContext& ctx, const uint8_t*) { return MakeWord(ctx, NodeKind::Letter); }
RuleResult ActMakePhonetic(EngineContext& ctx, const uint8_t*) { return MakeWord(ctx, NodeKind::Phonetic); }

// 5: the payload of the last match as Phonetic nodes. A payload written "x&..." (x not `0`)
// inserts the boundary with the word class x - 96 first.
RuleResult ActPayload(EngineContext& ctx, const uint8_t*) {
  const char* p = vlmr::TextRuleState(ctx).payload;
  if (p == nullptr) return RuleResult::True;
  if (p[0] != '\0' && p[0] != '0' && p[1] == '&') {
    SegmentNode* boundary = vlmr::InsertRuleSymbol(ctx, '&', NodeKind::Phonetic);
    if (boundary != nullptr) boundary->second = static_cast<uint8_t>(p[0] - 96);
    p += 2;
  }
  vlmr::InsertRuleString(ctx, p, NodeKind::Phonetic);
  return RuleResult::True;
}

// 23 and 24: variable v OR= mask, AND= NOT mask.
RuleResult ActVarSetBits(EngineContext& ctx, const uint8_t* op) {
  vlmr::TextRuleState(ctx).variables[op[0]] |= op[1];
  return RuleResult::True;
}

RuleResult ActVarClearBits(EngineContext& ctx, const uint8_t* op) {
  uint8_t& v = vlmr::TextRuleState(ctx).variables[op[0]];
  v = static_cast<uint8_t>(v & ~op[1]);
  return RuleResult::True;
}

namespace ops = vlmr::text_rule_ops;

constexpr RuleOp kConditions[] = {
    {0, ops::CondPhoneticInput},  // 0
    {0, ops::CondProsodyOff},     // 1
    {1, CondBit},                 // 2
    {0, CondPhoneticSymbol},      // 3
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
    {2, CondVarMask},             // 19
};

constexpr RuleOp kActions[] = {
    {2, ops::ActInsertLetters},   // 0
    {2, ops::ActInsertPhonetic},  // 1
    {0, ops::ActPassNode},        // 2
    {0, ActMakeLetters},          // 3
    {0, ActMakePhonetic},         // 4
    {0, ActPayload},              // 5
    {2, ops::ActSetVar},          // 6
    {1, ops::ActIncVar},          // 7
    {1, ops::ActDecVar},          // 8
    {0, ops::ActBackToWordStart}, // 9
    {0, ops::ActNext},            // 10
    {0, ops::ActPrevious},        // 11
    {0, ops::ActDelete},          // 12
    {0, ops::ActDeleteRun},       // 13
    {1, ops::ActAddLetter},       // 14
    {1, ops::ActChangeSymbol},    // 15
    {1, ops::ActLookUp},          // 16
    {0, ops::ActYield},           // 17
    {0, ops::ActApplyCommand},    // 18
    {0, ops::ActReturn},          // 19
    {0, ops::ActRelativeProsody<ReadInlineProsody>},  // 20
    {0, ops::ActAbsoluteProsody<ReadInlineProsody>},  // 21
    {0, ops::ActMarkHere},        // 22
    {2, ActVarSetBits},           // 23
    {2, ActVarClearBits},         // 24
};

const vlmr::TextRuleOps kOps = {
    &GermanTextRuleProgram(),
    kConditions,
    sizeof kConditions / sizeof kConditions[0],
    kActions,
    sizeof kActions / sizeof kActions[0],
    nullptr,  // every symbol is inserted as it is
    true,
    TestCharClass,
    ']',
};

}  // namespace

bool TestCharClass(int cls, uint8_t symbol) {
  switch (cls) {
    case 4: return IsUpper(symbol) || IsLower(symbol) || symbol == '\'';
    case 5: return symbol >= '0' && symbol <= '9';
    case 6: return IsLower(symbol);
    case 7: return IsUpper(symbol);
    case 14: return symbol < 32;
    case 19: return symbol == '.';
    default: return false;
  }
}

RuleResult ReadInlineProsody(EngineContext& ctx) {
  return vlmr::ReadTrailingInlineProsody(ctx, [](uint8_t s) { return HasSymbolFeature(s, FEA_PHONEME); });
}

const vlmr::TextRuleOps& TextRuleTable() { return kOps; }

bool RunTextRules(EngineContext& ctx) { return vlmr::RunTextRuleMachine(ctx, kOps); }

}  // namespace de

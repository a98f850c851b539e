// French conditions and actions of the stage-1 text-rule machine.
#include "lang/french/stage1.h"

#include "lang/french/alphabet.h"
#include "lang/french/word_stage.h"
#include "pipeline/engine_context.h"
#include "pipeline/text_rule_actions.h"

namespace fr {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::RuleOp;
using vlmr::RuleResult;
using vlmr::SegmentNode;
using vlmr::StageCursor;
using vlmr::TextRuleCursor;
using vlmr::DeleteSpanNode;
using vlmr::SetWordStart;

namespace {

// Both word flags go on cur.first, not on the letters, and only in the letter case of MakeWord.
// Stage 3 gives the values 0x40 and 0x80 other meanings on boundary nodes (kNoCommaHere and
// kCommaInserted in prosody.h), so read these bits by stage.
constexpr uint32_t kFlagCapital = 0x40;   // the word began with a capital
constexpr uint32_t kFlagHyphen = 0x80;    // the word held a hyphen

// Actions 3 and 4: the nodes from the word start to the current node become one word.
RuleResult MakeWord(EngineContext& ctx, bool letters) {
  // In this stage scan is the word start and firstMasked the current node, which is the last one
  // converted. Stage 3 uses the same cursor fields the other way round.
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* c = cur.firstMasked;
  SegmentNode* n = cur.scan;
  // Leaves before any node is changed, so a later attempt starts from an untouched word.
  if (c == nullptr || n == nullptr) return RuleResult::Wait;
  if (letters && vlmr::TextRuleState(ctx).variables[2] != 0 && cur.first != nullptr) {
    cur.first->flags |= kFlagCapital;
  }
  SegmentNode* after = nullptr;
  for (;;) {
    // Both values are taken before the node is handled, because a hyphen node is deleted below and
    // must not be read afterwards. Reaching cur.last gives a null successor, which ends the walk
    // at the span end even if firstMasked was not met.
    const bool atEnd = (n == c);
    SegmentNode* following = n == cur.last ? nullptr : n->next;
    if (letters && n->symbol == '-') {
      if (cur.first != nullptr) cur.first->flags |= kFlagHyphen;
      // The letter after the hyphen keeps it in mind: the word stage reads the parts of a
      // hyphenated word that the dictionary does not hold as words of their own.
      if (!atEnd && following != nullptr) following->flags |= LETTER_AFTER_HYPHEN;
      // The walk goes on from the node that the deletion returns. With "a-b" the result is A and
      // B, B carrying LETTER_AFTER_HYPHEN; a hyphen at the very end of the word still sets
      // kFlagHyphen but marks no letter.
      following = DeleteSpanNode(ctx, n);
    } else {
      if (letters) {
        // The apostrophe becomes '@' and a to z become capitals ('a' is 97, giving 65). Other
        // symbols, such as digits, keep their code and only change kind.
        if (n->symbol == '\'') n->symbol = '@';
        else if (n->symbol >= 'a' && n->symbol <= 'z') n->symbol = static_cast<uint8_t>(n->symbol - 32);
        n->SetKind(NodeKind::Letter);
      } else {
        // Phonetic symbols keep their case, since 'e' and 'E' are different phonetic symbols.
        n->SetKind(NodeKind::Phonetic);
      }
    }
    if (atEnd || following == nullptr) {
      after = following;
      break;
    }
    n = following;
  }
  // The next word begins behind the converted nodes; after is null when the word reached the end
  // of the span.
  SetWordStart(cur, after);
  return RuleResult::True;
}

RuleResult ActMakeLetterWord(EngineContext& ctx, const uint8_t*) { return MakeWord(ctx, true); }
RuleResult ActMakePhoneticWord(EngineContext& ctx, const uint8_t*) { return MakeWord(ctx, false); }

namespace ops = vlmr::text_rule_ops;

// The rule program refers to a condition by its position here, so an entry moved or inserted in
// the middle changes the meaning of the assembled code.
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

// Numbered by position like the conditions. Only 3, 4, 20 and 21 use French code; the last two are
// shared templates that take ReadInlineProsody as their reader.
constexpr RuleOp kActions[] = {
    {2, ops::ActInsertLetters},    // 0
    {2, ops::ActInsertPhonetic},   // 1
    {0, ops::ActPassNode},         // 2
    {0, ActMakeLetterWord},        // 3
    {0, ActMakePhoneticWord},      // 4
    {0, ops::ActInsertPayload},    // 5
    {2, ops::ActSetVar},           // 6
    {1, ops::ActIncVar},           // 7
    {1, ops::ActDecVar},           // 8
    {0, ops::ActBackToWordStart},  // 9
    {0, ops::ActNext},             // 10
    {0, ops::ActPrevious},         // 11
    {0, ops::ActDelete},           // 12
    {0, ops::ActDeleteRun},        // 13
    {1, ops::ActAddLetter},        // 14
    {1, ops::ActChangeSymbol},     // 15
    {1, ops::ActLookUp},           // 16
    {0, ops::ActYield},            // 17
    {0, ops::ActApplyCommand},     // 18
    {0, ops::ActReturn},           // 19
    {0, ops::ActRelativeProsody<ReadInlineProsody>},  // 20
    {0, ops::ActAbsoluteProsody<ReadInlineProsody>},  // 21
    {0, ops::ActMarkHere},         // 22
};

// The entry counts come from the arrays, so a handler added at the end of either table is counted
// without further change. InsertSymbol is passed as the hook through which symbols get their
// French word class.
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
  // Only Phonetic nodes are translated; a '#' inserted with another kind stays as it is. For
  // example, the payload "*SI:S" starts with '&' whose second byte is 17, while its remaining
  // symbols get 0.
  if (kind == NodeKind::Phonetic && (symbol == '#' || symbol == '*')) {
    wordClass = symbol == '#' ? kClassLinkedNumber : kClassFinalConsonant;
    symbol = '&';
  }
  SegmentNode* node = vlmr::InsertRuleSymbol(ctx, symbol, kind);
  if (node != nullptr) node->second = wordClass;
}

RuleResult ReadInlineProsody(EngineContext& ctx) {
  // The shared reader does the parsing; the French part is just the test that tells it which
  // symbols are phonemes.
  return vlmr::ReadTrailingInlineProsody(ctx, [](uint8_t s) { return HasFeature(s, FEA_PHONEME); });
}

const vlmr::TextRuleOps& TextRuleTable() { return kOps; }

bool RunTextRules(EngineContext& ctx) { return vlmr::RunTextRuleMachine(ctx, kOps); }

}  // namespace fr

// Italian conditions and actions of the stage-1 text-rule machine.
#include "lang/italian/stage1.h"

#include "lang/italian/alphabet.h"
#include "pipeline/engine_context.h"
#include "pipeline/text_rule_actions.h"

namespace it {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::RuleOp;
using vlmr::RuleResult;
using vlmr::SegmentNode;
using vlmr::StageCursor;
using vlmr::TextRuleCursor;
using vlmr::SetWordStart;

namespace {

// Limit on the characters between the two marks, with the `;` counted: `!1234;5678!` holds nine
// and is still read.
constexpr int kProsodyMaxChars = 9;

bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether the node before `node` holds a letter (a grave mark after it belongs to the word).
bool FollowsLetter(const SegmentNode* node) {
  // The kind is tested too, since a node of another kind, such as a command, may carry a letter
  // code that is no text.
  const SegmentNode* p = node->prev;
  if (p == nullptr) return false;
  const NodeKind k = p->Kind();
  return (k == NodeKind::RawChar || k == NodeKind::Letter) && IsLetter(p->symbol);
}

// ---- conditions ------------------------------------------------------------------------------

RuleResult CondLetter(EngineContext& ctx, const uint8_t*) {
  SegmentNode* c = TextRuleCursor(ctx).firstMasked;
  if (c == nullptr) return RuleResult::Wait;
  if (c->Kind() == NodeKind::Command) return RuleResult::False;  // its letter is no text
  return TestCharClass(4, c->symbol, FollowsLetter(c)) ? RuleResult::True : RuleResult::False;
}

// Fills place 19 of kConditions, so that CondWordShape stays number 20.
RuleResult CondNever(EngineContext&, const uint8_t*) { return RuleResult::False; }

RuleResult CondWordShape(EngineContext& ctx, const uint8_t*) {
  StageCursor& cur = TextRuleCursor(ctx);
  // TestWordShape would answer false for a missing node, and the rule would take that as a
  // verdict; Wait keeps the two cases apart.
  if (cur.firstMasked == nullptr || cur.work1 == nullptr) return RuleResult::Wait;
  return TestWordShape(ctx) ? RuleResult::True : RuleResult::False;
}

// ---- actions ---------------------------------------------------------------------------------

// Actions 3 and 4: the nodes from the word start to the current node become Letter nodes (a-z
// raised to A-Z) or Phonetic nodes; word start, mark and current node go on to the next node.
RuleResult MakeWord(EngineContext& ctx, bool letters) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* c = cur.firstMasked;
  SegmentNode* n = cur.scan;
  if (c == nullptr || n == nullptr) return RuleResult::Wait;
  SegmentNode* after = nullptr;
  for (;;) {
    if (letters) {
      // Only a-z change ('a' 97 becomes 'A' 65); a grave mark or any other symbol in the word is
      // kept.
      if (n->symbol >= 'a' && n->symbol <= 'z') n->symbol = static_cast<uint8_t>(n->symbol - 32);
      n->SetKind(NodeKind::Letter);
    } else {
      n->SetKind(NodeKind::Phonetic);
    }
    // The walk stops at the span's last node even if the current node was not met, so it never
    // converts nodes beyond the span.
    SegmentNode* following = n == cur.last ? nullptr : n->next;
    if (n == c || following == nullptr) {
      after = following;
      break;
    }
    n = following;
  }
  // `after` is null when the word ends at the span's last node.
  SetWordStart(cur, after);
  return RuleResult::True;
}

RuleResult ActMakeLetterWord(EngineContext& ctx, const uint8_t*) { return MakeWord(ctx, true); }
RuleResult ActMakePhoneticWord(EngineContext& ctx, const uint8_t*) { return MakeWord(ctx, false); }

// Action 23: the remembered word-list payload as Letter nodes.
RuleResult ActInsertPayloadLetters(EngineContext& ctx, const uint8_t*) {
  vlmr::InsertRuleString(ctx, vlmr::TextRuleState(ctx).payload, NodeKind::Letter);
  return RuleResult::True;
}

namespace ops = vlmr::text_rule_ops;

// An entry's position is the condition number that the rule program uses, so entries must keep
// their order.
constexpr RuleOp kConditions[] = {
    {0, ops::CondPhoneticInput},  // 0
    {0, ops::CondProsodyOff},     // 1
    {1, ops::CondNBit},           // 2
    {0, ops::CondCharSet},        // 3
    {0, CondLetter},              // 4
    {0, ops::CondDigit},          // 5
    {0, ops::CondLower},          // 6
    {0, ops::CondUpper},          // 7
    {1, ops::CondLookAhead},      // 8: the shared look-ahead (an apostrophe counts as a letter)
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
    {0, CondNever},               // 19
    {0, CondWordShape},           // 20
};

// Positions are the action numbers here too. Actions 20 and 21 share ReadInlineProsody, so a
// change to the reader affects both.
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
    {0, ActInsertPayloadLetters},  // 23
};

// Only the program's address is taken here, so its contents need not be initialised before this
// table. The sizes follow the arrays when an entry is added.
const vlmr::TextRuleOps kOps = {
    &ItalianTextRuleProgram(),
    kConditions,
    sizeof kConditions / sizeof kConditions[0],
    kActions,
    sizeof kActions / sizeof kActions[0],
    nullptr,  // every symbol is inserted as it is
    true,
};

// `R` is decided here and not by the feature table: it counts as a consonant and never as a vowel.
bool IsWordConsonant(uint8_t s) { return s == 'R' || HasFeature(s, FEA_CONSONANT); }
bool IsWordVowel(uint8_t s) { return s != 'R' && HasFeature(s, FEA_VOWEL_LETTER); }

}  // namespace

bool TestCharClass(int cls, uint8_t symbol, bool afterLetter) {
  switch (cls) {
    case 4:
      // In "citta`" the mark passes because a letter stands before it; after a blank it would not.
      return IsLetter(symbol) || (symbol == kGraveMark && afterLetter);
    default:  // digits, cases, controls and the period as every language reads them
      return vlmr::TestCharClass(cls, symbol);
  }
}

bool LetterPairAllowed(uint8_t first, uint8_t second) {
  // The range test must come first, because both symbols become table indexes. For B then R, k is
  // 17: word 2, bit 0x40, which is set since R is in B's row.
  if (first < 'A' || first > 'Z' || second < 'A' || second > 'Z') return false;
  const int k = second - 'A';
  return (LetterPairTable[first - 'A'][k >> 3] & (0x80u >> (k & 7))) != 0;
}

bool TestWordShape(EngineContext& ctx) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* const mark = cur.work1;
  SegmentNode* const current = cur.firstMasked;
  if (mark == nullptr || current == nullptr) return false;
  // A doubled first letter.
  if (mark != current && mark != cur.last && mark->next->symbol == mark->symbol) return false;
  // Two consonants at the end.
  if (current != mark && current != cur.first && IsWordConsonant(current->symbol) &&
      IsWordConsonant(current->prev->symbol)) {
    return false;
  }
  int vowels = 0;
  SegmentNode* firstVowel = nullptr;
  // The vowel count comes before the exit, so the current node's own vowel is included. Reaching
  // the span's end without meeting the current node gives false.
  for (SegmentNode* n = mark;; n = n->next) {
    if (IsWordVowel(n->symbol)) {
      ++vowels;
      if (firstVowel == nullptr) firstVowel = n;
    }
    if (n == current) break;
    if (n == cur.last || !LetterPairAllowed(n->symbol, n->next->symbol)) return false;
  }
  // BOT has only allowed pairs but a single vowel, so it is refused.
  if (vowels < 2) return false;
  // With two vowels or more, the first lies before the current node, so the mark lands inside the
  // word and a walk from mark to current node passes over it. A failed allocation also gives
  // false.
  SegmentNode* grave = vlmr::AllocNode(ctx, firstVowel, vlmr::NODE_AFTER, NodeKind::Letter, kGraveMark);
  return grave != nullptr;
}

// Only reads until the closing mark is found, so after a Wait the next call can start again from
// the word-start symbol. True does not mean that prosody was applied: it is also the answer when
// there is no group or a malformed one.
RuleResult ReadInlineProsody(EngineContext& ctx) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* w = cur.scan;
  if (w == nullptr) return RuleResult::Wait;
  if (w == cur.last) return RuleResult::Wait;
  const uint8_t opener = w->next->symbol;
  if (opener != '!' && opener != '/') return RuleResult::True;
  SegmentNode* n = w->next;
  int32_t numbers[2] = {0, 0};
  bool present[2] = {false, false};
  int index = 0;
  for (int read = 0;; ++read) {
    // The closing mark may still be to come, so the end of the span means Wait and not a malformed
    // group.
    if (n == cur.last) return RuleResult::Wait;
    n = n->next;
    const uint8_t s = n->symbol;
    const bool command = n->Kind() == NodeKind::Command;
    // From the tenth character on, digits and `;` fall through to the last branch, where only the
    // closing mark is accepted.
    if (!command && s >= '0' && s <= '9' && read < kProsodyMaxChars) {
      present[index] = true;
      // Digits are dropped once the value exceeds 255: 99999 is read as 999. The result can thus
      // be above 255, but at most 2559.
      if (numbers[index] <= 255) numbers[index] = numbers[index] * 10 + (s - '0');
    } else if (!command && s == ';' && index == 0 && read < kProsodyMaxChars) {
      // A second `;` is not accepted here and ends the read as malformed. In `!;5!` the first
      // number stays marked as absent.
      index = 1;
    } else {
      if (command || s != opener) return RuleResult::True;  // not a closed group: changes nothing
      break;
    }
  }
  // A closed group behind a symbol that is no phoneme is passed over without effect.
  if (HasFeature(w->symbol, FEA_PHONEME)) vlmr::ApplyInlineProsody(w, numbers, present, opener);
  return RuleResult::True;
}

const vlmr::TextRuleOps& TextRuleTable() { return kOps; }

bool RunTextRules(EngineContext& ctx) { return vlmr::RunTextRuleMachine(ctx, kOps); }

}  // namespace it

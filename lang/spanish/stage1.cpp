// Spanish conditions and actions of the stage-1 text-rule machine, and the written stress.
#include "lang/spanish/stage1.h"

#include <cstring>

#include "lang/spanish/alphabet.h"
#include "pipeline/engine_context.h"
#include "pipeline/text_rule_actions.h"

namespace es {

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

constexpr uint32_t kFlagRelative = 0x80;   // relative inline prosody
constexpr uint32_t kFlagDiaeresis = 0x40;  // a U that carried a diaeresis
constexpr uint32_t kStressBit = 0x10;      // bit 4: stress level 2 from level 0
constexpr int kStressed = 2;
constexpr int kProsodyMaxChars = 9;

bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The test for 0 is needed because strchr also finds the closing NUL of "AEIOU". Upper case only,
// so a word has to be raised before its vowels are looked for.
bool IsVowel(uint8_t c) { return c != 0 && std::strchr("AEIOU", c) != nullptr; }
bool IsWeak(const SegmentNode* v) { return v != nullptr && (v->symbol == 'I' || v->symbol == 'U'); }

RuleResult Bool(bool b) { return b ? RuleResult::True : RuleResult::False; }

// The node after `n` inside the stage-1 span (NULL after its last node).
SegmentNode* SpanNext(const StageCursor& cur, SegmentNode* n) { return n == cur.last ? nullptr : n->next; }

// ---- conditions ------------------------------------------------------------------------------

// Conditions 4 to 7: a command's letter is no text.
RuleResult ClassOfCurrent(EngineContext& ctx, int cls) {
  SegmentNode* c = TextRuleCursor(ctx).firstMasked;
  if (c == nullptr) return RuleResult::Wait;
  // The kind is tested before the symbol, since a command node also carries a letter in its symbol
  // and would pass as text.
  if (c->Kind() == NodeKind::Command) return RuleResult::False;
  return Bool(TestCharClass(cls, c->symbol));
}

RuleResult CondLetter(EngineContext& ctx, const uint8_t*) { return ClassOfCurrent(ctx, 4); }
RuleResult CondDigit(EngineContext& ctx, const uint8_t*) { return ClassOfCurrent(ctx, 5); }
RuleResult CondLower(EngineContext& ctx, const uint8_t*) { return ClassOfCurrent(ctx, 6); }
RuleResult CondUpper(EngineContext& ctx, const uint8_t*) { return ClassOfCurrent(ctx, 7); }

// Condition 3: a letter, the apostrophe or a character of the program's condition-3 set.
RuleResult CondCharSet(EngineContext& ctx, const uint8_t*) {
  SegmentNode* c = TextRuleCursor(ctx).firstMasked;
  if (c == nullptr) return RuleResult::Wait;
  if (c->Kind() == NodeKind::Command) return RuleResult::False;
  const uint8_t s = c->symbol;
  if (IsLetter(s) || s == '\'') return RuleResult::True;
  const vlmr::TextRuleProgram* prog = vlmr::CurrentTextRuleProgram(ctx);
  // The set is 16 bytes, 128 bits, so a code of 128 or more would read past its end.
  if (prog == nullptr || prog->charSet == nullptr || s >= 128) return RuleResult::False;
  // Byte s >> 3, bit s & 7: `$` is 36, which is bit 4 of byte 4.
  return Bool((prog->charSet[s >> 3] >> (s & 7)) & 1);
}

// Condition 8 k: the look-ahead with the Spanish classes. Blanks and `~` are passed over unless
// the class takes them; a command that ends a text decides as a lower-case letter would.
RuleResult CondLookAhead(EngineContext& ctx, const uint8_t* op) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* node = cur.firstMasked;
  if (node == nullptr) return RuleResult::Wait;
  for (int seen = 0; seen < vlmr::TEXT_RULE_LOOKAHEAD_LIMIT; ++seen) {
    // The answer may depend on a node that has not entered the span yet, so the rule waits instead
    // of failing.
    if (node == cur.last) return RuleResult::Wait;
    node = node->next;
    if (node->Kind() == NodeKind::Command) {
      if (!IsPassThroughCommand(node->symbol)) return Bool(TestCharClass(op[0], 'a'));
      continue;
    }
    // The class is tested before the blank and `~` are passed over; in the other order class 4,
    // which takes `~`, would miss it.
    if (TestCharClass(op[0], node->symbol)) return RuleResult::True;
    if (node->symbol != ' ' && node->symbol != '~') return RuleResult::False;
  }
  return RuleResult::False;
}

RuleResult CondPassThrough(EngineContext& ctx, const uint8_t*) {
  SegmentNode* c = TextRuleCursor(ctx).firstMasked;
  if (c == nullptr) return RuleResult::Wait;
  // Only the symbol is read here, not the node kind, so an ordinary letter is judged by the same
  // list.
  return Bool(IsPassThroughCommand(c->symbol));
}

// ---- actions ---------------------------------------------------------------------------------

RuleResult ActInsertLetters(EngineContext& ctx, const uint8_t* op) {
  InsertStressedString(ctx, vlmr::TextRulePoolString(ctx, op), NodeKind::Letter);
  return RuleResult::True;
}

RuleResult ActInsertPhonetic(EngineContext& ctx, const uint8_t* op) {
  InsertStressedString(ctx, vlmr::TextRulePoolString(ctx, op), NodeKind::Phonetic);
  return RuleResult::True;
}

RuleResult ActInsertPayload(EngineContext& ctx, const uint8_t*) {
  InsertStressedString(ctx, vlmr::TextRuleState(ctx).payload, NodeKind::Phonetic);
  return RuleResult::True;
}

// Actions 3 and 4: the nodes from the word start to the current node become Letter nodes (the
// marks turned into flags and stress, a-z raised, `~` as `@`) or Phonetic nodes (a `'` turned into
// the stress of the node after it); then word start, mark and current node go to the next node.
RuleResult MakeWord(EngineContext& ctx, bool letters) {
  StageCursor& cur = TextRuleCursor(ctx);
  // A copy of the current node: the loop below deletes nodes, and its end is judged against the
  // node that was current at the start.
  SegmentNode* const c = cur.firstMasked;
  SegmentNode* n = cur.scan;
  if (c == nullptr || n == nullptr) return RuleResult::Wait;
  bool stressNext = false;
  bool diaeresisNext = false;
  bool acuteSeen = false;
  SegmentNode* first = nullptr;
  SegmentNode* last = nullptr;
  SegmentNode* after = nullptr;
  for (;;) {
    // The end test and the following node are both taken before the branches, because a mark's
    // node is deleted there and must not be read afterwards.
    const bool atEnd = (n == c);
    SegmentNode* following = SpanNext(cur, n);
    if (n->symbol == '\'') {
      DeleteSpanNode(ctx, n);
      stressNext = true;
    } else if (letters && n->symbol == kGraveSign) {
      DeleteSpanNode(ctx, n);
      diaeresisNext = true;
    } else {
      if (letters) {
        // MarkOrthographicStress and its word lists compare upper-case letters, so this has to be
        // done before the call below: 'm' (109) becomes 'M' (77).
        if (n->symbol >= 'a' && n->symbol <= 'z') n->symbol = static_cast<uint8_t>(n->symbol - 32);
        if (n->symbol == kTilde) n->symbol = '@';
        if (diaeresisNext) n->flags |= kFlagDiaeresis;
        n->SetKind(NodeKind::Letter);
      } else {
        n->SetKind(NodeKind::Phonetic);
      }
      if (stressNext) {
        n->SetStress(kStressed);
        // Set only when the stress lands on a node of this word. A mark at the word's very end
        // leaves it false, and the spelling rules then still choose a vowel.
        acuteSeen = true;
      }
      // Both marks hold for one node only. They may stand together before it, since deleting one
      // does not clear the other.
      stressNext = false;
      diaeresisNext = false;
      if (first == nullptr) first = n;
      last = n;
    }
    // The word also ends where the span ends, even if the current node was not met; `after` is
    // then NULL.
    if (atEnd || following == nullptr) {
      after = following;
      break;
    }
    n = following;
  }
  // A mark at the word's end gives its stress or flag to the node after the word.
  if (after != nullptr) {
    if (stressNext) after->SetStress(kStressed);
    if (diaeresisNext) after->flags |= kFlagDiaeresis;
  }
  // Runs once all marks are gone, so that neighbouring letters are neighbouring nodes. For caf'e
  // the word is now CAFE with E stressed, and acuteSeen keeps the rules from adding another
  // stress. `first` is NULL when the word held nothing but marks.
  if (letters && first != nullptr) MarkOrthographicStress(first, last, acuteSeen);
  SetWordStart(cur, after);
  return RuleResult::True;
}

RuleResult ActMakeLetterWord(EngineContext& ctx, const uint8_t*) { return MakeWord(ctx, true); }
RuleResult ActMakePhoneticWord(EngineContext& ctx, const uint8_t*) { return MakeWord(ctx, false); }

// A word start on a `'`: the mark goes and the symbol after it is the stressed word start.
RuleResult TakeStressMark(EngineContext& ctx) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* w = cur.scan;
  if (w == nullptr) return RuleResult::Wait;
  if (w->symbol != '\'') return RuleResult::True;
  // The mark needs a symbol after it to carry the stress; until one is in the span nothing is
  // changed and the action can be tried again.
  if (w == cur.last) return RuleResult::Wait;
  const bool current = (cur.firstMasked == w);
  SegmentNode* following = DeleteSpanNode(ctx, w);
  SetWordStart(cur, following);
  if (!current) cur.firstMasked = following;
  following->SetStress(kStressed);
  return RuleResult::True;
}

RuleResult ActRelativeProsody(EngineContext& ctx, const uint8_t*) {
  RuleResult r = TakeStressMark(ctx);
  if (r != RuleResult::True) return r;
  // The flag goes on after the mark is taken, because the mark's own node is deleted and a flag
  // set on it would be lost.
  TextRuleCursor(ctx).scan->flags |= kFlagRelative;
  r = TakeStressMark(ctx);
  if (r != RuleResult::True) return r;
  return ReadInlineProsody(ctx);
}

RuleResult ActAbsoluteProsody(EngineContext& ctx, const uint8_t*) {
  RuleResult r = TakeStressMark(ctx);
  if (r != RuleResult::True) return r;
  TextRuleCursor(ctx).scan->flags &= ~kFlagRelative;
  return ReadInlineProsody(ctx);
}

namespace ops = vlmr::text_rule_ops;

// A row's position is the condition number, so inserting or moving a row changes which handler a
// number reaches. The leading count is 1 for CondLookAhead, which reads op[0], and 0 for the
// handlers here that ignore their operand.
constexpr RuleOp kConditions[] = {
    {0, ops::CondPhoneticInput},  // 0
    {0, ops::CondProsodyOff},     // 1
    {1, ops::CondNBit},           // 2
    {0, CondCharSet},             // 3
    {0, CondLetter},              // 4
    {0, CondDigit},               // 5
    {0, CondLower},               // 6
    {0, CondUpper},               // 7
    {1, CondLookAhead},           // 8
    {2, ops::CondVarEquals},      // 9
    {2, ops::CondVarAbove},       // 10
    {1, ops::CondSymbol},         // 11
    {1, ops::CondMatchFold},      // 12
    {0, ops::CondAdvance},        // 13
    {0, ops::CondCommand},        // 14
    {0, ops::CondAlways},         // 15
    {0, CondPassThrough},         // 16
    {2, ops::CondInPoolString},   // 17
    {1, ops::CondMatchExact},     // 18
};

// Numbered by position like the conditions. The two string insertions have a count of 2 for the
// operand from which TextRulePoolString finds its string.
constexpr RuleOp kActions[] = {
    {2, ActInsertLetters},         // 0
    {2, ActInsertPhonetic},        // 1
    {0, ops::ActPassNode},         // 2
    {0, ActMakeLetterWord},        // 3
    {0, ActMakePhoneticWord},      // 4
    {0, ActInsertPayload},         // 5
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
    {0, ActRelativeProsody},       // 20
    {0, ActAbsoluteProsody},       // 21
    {0, ops::ActMarkHere},         // 22
};

void InsertPlain(EngineContext& ctx, uint8_t symbol, NodeKind kind) { InsertRuleSymbol(ctx, kind, symbol, false); }

// Only the address of the program object is taken, so this does not depend on that object being
// initialised first. The row counts come from the arrays and follow them when a row is added.
const vlmr::TextRuleOps kOps = {
    &SpanishTextRuleProgram(),
    kConditions,
    sizeof kConditions / sizeof kConditions[0],
    kActions,
    sizeof kActions / sizeof kActions[0],
    InsertPlain,
    false,  // the Spanish build hands everything on: nothing is pruned
};

// Stresses a vowel: bit 4 of its stress level.
void Stress(SegmentNode* v) {
  // The bit is ORed in, so other flags such as the diaeresis stay as they are.
  if (v != nullptr) v->flags |= kStressBit;
}

// The word ends in -MENTE: c is its last letter, v2 the vowel before the last.
bool EndsInMente(const SegmentNode* c, const SegmentNode* v2, const SegmentNode* first) {
  // The comparisons with `first` here and below keep every step to `prev` inside the word.
  if (c == first || c->symbol != 'E' || v2 == nullptr || v2->symbol != 'E' || v2 == first) return false;
  const SegmentNode* t = c->prev;
  if (t == first || t->symbol != 'T' || t->prev->symbol != 'N') return false;
  return v2->prev->symbol == 'M';
}

bool InUnstressedList(const SegmentNode* first, int length) {
  if (length < 2 || length > 7) return false;
  // Seven letters and the closing zero that strcmp needs; the length check above keeps the copy
  // within it.
  char word[8] = {};
  const SegmentNode* n = first;
  for (int k = 0; k < length; ++k, n = n->next) word[k] = static_cast<char>(n->symbol);
  for (const char* const* w = UnstressedWords[length]; *w != nullptr; ++w) {
    if (std::strcmp(*w, word) == 0) return true;
  }
  return false;
}

}  // namespace

bool TestCharClass(int cls, uint8_t symbol) {
  switch (cls) {
    case 4:
      // The marks count as letters, so that a word such as caf'e is not cut at its accent.
      return IsLetter(symbol) || symbol == kAcute || symbol == kGraveSign || symbol == kTilde;
    default:  // digits, cases, controls and the period as every language reads them
      return vlmr::TestCharClass(cls, symbol);
  }
}

bool IsPassThroughCommand(uint8_t letter) { return vlmr::IsPassThroughCommand(letter); }

SegmentNode* InsertRuleSymbol(EngineContext& ctx, NodeKind kind, uint8_t symbol, bool stressed) {
  SegmentNode* node = vlmr::InsertRuleSymbol(ctx, symbol, kind);
  if (node != nullptr && stressed) node->SetStress(kStressed);
  return node;
}

void InsertStressedString(EngineContext& ctx, const char* symbols, NodeKind kind) {
  bool stressed = false;
  // "&N'UMErO" gives the nodes & N U M E r O with U stressed. A `'` with no symbol after it has no
  // effect, and a NULL string inserts nothing.
  for (const char* s = symbols; s != nullptr && *s != '\0'; ++s) {
    if (*s == '\'') {
      stressed = true;
      continue;
    }
    InsertRuleSymbol(ctx, kind, static_cast<uint8_t>(*s), stressed);
    stressed = false;
  }
}

SegmentNode* PreviousVowel(SegmentNode* node, SegmentNode* wordStart) {
  // A NULL node gives NULL, so calls can be chained without a check between them, as the -MENTE
  // case does.
  if (node == nullptr || node == wordStart) return nullptr;
  for (SegmentNode* n = node->prev; n != nullptr; n = n->prev) {
    // The symbol is tested before the word start ends the search, so a vowel that opens the word
    // is found too.
    if (IsVowel(n->symbol)) return n;
    if (n == wordStart) break;
  }
  return nullptr;
}

void MarkOrthographicStress(SegmentNode* first, SegmentNode* last, bool acuteSeen) {
  if (first == nullptr || last == nullptr) return;
  SegmentNode* v1 = nullptr;
  SegmentNode* v2 = nullptr;
  SegmentNode* v3 = nullptr;
  int n = 0;
  int length = 0;
  // Leaves the last three vowels in v1 (the last), v2 and v3, and their number in n: for CASA, v1
  // is the second A, v2 the first, v3 NULL and n 2.
  for (SegmentNode* p = first;; p = p->next) {
    ++length;
    if (IsVowel(p->symbol)) {
      v3 = v2;
      v2 = v1;
      v1 = p;
      ++n;
    }
    if (p == last) break;
  }
  if (n == 0) return;
  const SegmentNode* c = last;
  if (acuteSeen) {
    // F'ACILMENTE keeps the written stress on A and gets a second one on the E of MEN.
    if (length >= 9 && EndsInMente(c, v2, first)) Stress(v2);
    return;
  }
  if (length >= 8) {
    if (EndsInMente(c, v2, first)) {
      // From here the stem is judged as a word of its own. SOLAMENTE: the E of MEN is stressed, c
      // becomes the A of SOLA, v1 that A, v2 the O, n goes from 4 to 2, and the rules below stress
      // the O.
      Stress(v2);
      // The stem before -MENTE: its last letter and its last three vowels.
      c = v2->prev->prev;
      v1 = v3;
      v2 = PreviousVowel(v1, first);
      v3 = PreviousVowel(v2, first);
      n -= 2;
      if (v1 == nullptr || n <= 0) return;
    }
  } else if (length == 1 || InUnstressedList(first, length)) {
    // One-letter words and the listed function words stay unstressed.
    return;
  }
  // These endings put the stress on the last vowel, as in PAPEL. Y is no vowel here, so ESTOY ends
  // in a consonant and its O is stressed.
  if (std::strchr("BCDJLRTXYZ", c->symbol) != nullptr || n == 1) {
    Stress(v1);
    return;
  }
  if (v2 != nullptr && v2->next == v1) {
    // Two strong vowels are separate syllables: MUSEO is stressed on its E.
    if (!IsWeak(v1) && !IsWeak(v2)) {
      Stress(v2);
      return;
    }
    if (n == 2) {
      // The two vowels form one syllable and the strong one carries it: E in both BIEN and SEIS.
      // With two weak vowels the second is taken.
      Stress(IsWeak(v2) ? v1 : v2);
      return;
    }
    if (n == 3) {
      // The last two vowels count as one syllable, so the stress falls on the vowel before them:
      // SERIO on its E.
      Stress(v3);
      return;
    }
    // Four vowels or more: the vowels move back one step.
    if (v3 != nullptr && v3->next == v2) v3 = PreviousVowel(v3, first);
    v2 = v3;
    v3 = PreviousVowel(v2, first);
  }
  if (v2 == nullptr) return;
  // A strong vowel followed directly by a weak one is a falling diphthong, stressed on its first
  // part: REINA on E. In CUENTA the pair is weak then strong, so v2, the E, is kept.
  if (v3 != nullptr && v3->next == v2 && !IsWeak(v3) && IsWeak(v2)) {
    Stress(v3);
  } else {
    Stress(v2);
  }
}

RuleResult ReadInlineProsody(EngineContext& ctx) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* w = cur.scan;
  if (w == nullptr) return RuleResult::Wait;
  int32_t numbers[2] = {0, 0};
  bool present[2] = {false, false};
  int index = 0;
  SegmentNode* n = w;
  uint8_t terminator = 0;
  for (int read = 0;; ++read) {
    // The group is not complete yet. Nothing has been stored in a node so far, so a later attempt
    // can start again from the word start.
    if (n == cur.last) return RuleResult::Wait;
    n = n->next;
    const uint8_t s = n->symbol;
    const bool command = n->Kind() == NodeKind::Command;
    // Nine characters may come before the terminator; a tenth digit or separator ends the reading
    // as an unclosed group.
    if (!command && s >= '0' && s <= '9' && read < kProsodyMaxChars) {
      present[index] = true;
      // Further digits are read but dropped once the number is above 255, so it cannot pass 2559
      // and cannot overflow.
      if (numbers[index] <= 255) numbers[index] = numbers[index] * 10 + (s - '0');
    } else if (!command && s == ';' && index == 0 && read < kProsodyMaxChars) {
      index = 1;
    } else {
      // Still True: the text is left as it stands and no prosody is applied.
      if (command || (s != '!' && s != '/')) return RuleResult::True;  // not a closed group
      terminator = s;
      break;
    }
  }
  // `present` separates a missing number from a written 0: "120;80!" gives 120 and 80, while
  // ";80!" gives only the second.
  if (HasFeature(w->symbol, FEA_PHONEME)) vlmr::ApplyInlineProsody(w, numbers, present, terminator);
  return RuleResult::True;
}

const vlmr::TextRuleOps& TextRuleTable() { return kOps; }

bool RunTextRules(EngineContext& ctx) { return vlmr::RunTextRuleMachine(ctx, kOps); }

}  // namespace es

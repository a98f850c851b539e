// The stage-1 text-rule machine: the interpreter loop, the end of a step and the helpers and
// handlers that every language's table shares.
#include "pipeline/text_rules.h"

#include "pipeline/control_command.h"
#include "pipeline/engine_context.h"
#include "pipeline/errors.h"

namespace vlmr {

namespace {

// Runs a language's rule program over the stage-1 nodes and resumes where it stopped when more
// input arrives. RunTextRuleMachine alternates between reading a condition, which picks a branch,
// and running that branch's actions, jumps and calls through the handler table it is given.
// Handlers share the stage-1 cursor for node positions and the TextRuleMachine in the context for
// position, stack, variables and payload. Every exit after a successful BeginStage goes through
// EndTextRuleStep, which sets how much of the span may leave. ResetTextRules puts the machine at
// byte 0 with the kind mask set.
constexpr uint8_t kJumpBit = 0x80;
constexpr uint8_t kCallBits = 0xC0;

// Starts the program again from its first byte with an empty stack (after a fault that leaves
// no sound place to go on from).
void RestartProgram(TextRuleMachine& m) {
  // The yield toggle, the payload and the variables keep their values here; ResetTextRules clears
  // the first two itself.
  m.position = 0;
  m.atCondition = 1;
  m.remaining = 0;
  m.skip = 0;
  m.depth = 0;
}

// NULL when no language is set or it has no rule table, so callers check before they use the
// result.
const TextRuleOps* LanguageOps(EngineContext& ctx) {
  return ctx.lang != nullptr ? ctx.lang->textRules : nullptr;
}

}  // namespace

StageCursor& TextRuleCursor(EngineContext& ctx) { return ctx.Cursor(STAGE_1); }

// A view of storage inside the context, so position, stack and variables last from one step to the
// next.
TextRuleMachine& TextRuleState(EngineContext& ctx) {
  return ctx.textRuleStorage.As<TextRuleMachine>();
}

const TextRuleProgram* CurrentTextRuleProgram(EngineContext& ctx) {
  const TextRuleOps* ops = LanguageOps(ctx);
  return ops != nullptr ? ops->program : nullptr;
}

const char* TextRulePoolString(EngineContext& ctx, const uint8_t* offset) {
  const TextRuleProgram* prog = CurrentTextRuleProgram(ctx);
  // High byte first: operands 0x01 0x20 give offset 1 * 256 + 32 = 288.
  uint32_t at = (static_cast<uint32_t>(offset[0]) << 8) | offset[1];
  if (prog == nullptr || prog->pool == nullptr || at >= prog->poolSize) {
    ReportPipelineError(ERROR_TEXT_RULE_BAD_PROGRAM);
    return "";
  }
  return prog->pool + at;
}

void ResetTextRules(EngineContext& ctx) {
  TextRuleMachine& m = TextRuleState(ctx);
  RestartProgram(m);
  m.yieldToggle = 0;
  m.payload = nullptr;
  TextRuleCursor(ctx).kindMask = STAGE1_KIND_MASK;
}

SegmentNode* InsertRuleSymbol(EngineContext& ctx, uint8_t symbol, NodeKind kind) {
  StageCursor& cur = TextRuleCursor(ctx);
  // Each insertion lands directly before the unchanged word start, so successive symbols keep
  // their order: A then B before node X gives A B X.
  if (cur.scan != nullptr) return AllocNode(ctx, cur.scan, NODE_BEFORE, kind, symbol);
  SegmentNode* node = AllocNode(ctx, ctx.pool.usedEnd, NODE_BEFORE, kind, symbol);
  // A failed allocation leaves the span's ends as they were.
  if (node != nullptr) {
    cur.last = node;
    if (cur.first == nullptr) cur.first = node;
  }
  return node;
}

void InsertRuleString(EngineContext& ctx, const char* symbols, NodeKind kind) {
  const TextRuleOps* ops = LanguageOps(ctx);
  // A NULL string inserts nothing, which covers a payload request made before any list match.
  for (const char* s = symbols; s != nullptr && *s != '\0'; ++s) {
    uint8_t c = static_cast<uint8_t>(*s);
    if (ops != nullptr && ops->insertSymbol != nullptr) {
      ops->insertSymbol(ctx, c, kind);
    } else {
      InsertRuleSymbol(ctx, c, kind);
    }
  }
}

// An entry matches only when it covers the whole run from work1 to firstMasked, and the first such
// entry in list order wins. On a match the payload is left in the machine state for
// ActInsertPayload; on failure the earlier payload stays.
bool MatchWordList(EngineContext& ctx, int list, bool fold) {
  StageCursor& cur = TextRuleCursor(ctx);
  const TextRuleProgram* prog = CurrentTextRuleProgram(ctx);
  if (prog == nullptr || prog->wordLists == nullptr || list < 0 ||
      static_cast<uint32_t>(list) >= prog->wordListCount) {
    return false;
  }
  const char* const* entries = prog->wordLists[list];
  SegmentNode* const end = cur.firstMasked;
  if (entries == nullptr || end == nullptr || cur.work1 == nullptr) return false;
  const TextRuleOps* ops = LanguageOps(ctx);
  const uint8_t foldLast = ops != nullptr ? ops->foldLast : static_cast<uint8_t>('Z');
  for (; *entries != nullptr; ++entries) {
    const char* w = *entries;
    SegmentNode* node = cur.work1;
    for (;;) {
      if (*w == '\0' || node == nullptr || node->Kind() != NodeKind::RawChar) break;
      uint8_t sym = node->symbol;
      // Only the node's symbol is folded, not the entry, so entries meant for folding are written
      // in lower case: T (84) becomes 84 + 32 = 116, t.
      if (fold && sym >= 'A' && sym <= foldLast) sym = static_cast<uint8_t>(sym + 32);
      // work2 is left on the last node compared, whether or not the entry matches.
      cur.work2 = node;
      if (sym != static_cast<uint8_t>(*w)) break;
      ++w;
      if (node == end) {
        if (*w != '\0') break;  // the entry is longer than the run
        // w now stands on the word's terminating NUL, so the payload begins one byte later.
        TextRuleState(ctx).payload = w + 1;
        return true;
      }
      node = NextNode(ctx, node);
    }
  }
  return false;
}

bool TestCharClass(int cls, uint8_t symbol) {
  switch (cls) {
    case 4:
      return (symbol >= 'a' && symbol <= 'z') || (symbol >= 'A' && symbol <= 'Z') || symbol == '\'';
    case 5:
      return symbol >= '0' && symbol <= '9';
    case 6:
      return symbol >= 'a' && symbol <= 'z';
    case 7:
      return symbol >= 'A' && symbol <= 'Z';
    case 14:
      return symbol < 32;
    case 19:
      return symbol == '.';
    // An unknown class number matches no symbol.
    default:
      return false;
  }
}

bool IsPassThroughCommand(uint8_t letter) {
  return letter != 'C' && letter != 'F' && letter != 'I' && letter != 'N' && letter != 'x';
}

bool EndTextRuleStep(EngineContext& ctx, bool done) {
  StageCursor& cur = TextRuleCursor(ctx);
  const TextRuleOps* ops = LanguageOps(ctx);
  if (done) {
    // The word start itself stays in the span; with no word start the boundary is NULL.
    cur.boundary = cur.scan;
    if (ops == nullptr || ops->prune) PruneUnpronounceable(ctx);
  } else {
    // Without a finished word, only the leading run of Command and Phonetic ] nodes is released.
    // The walk stops at the word start, so a word still being read is not split.
    SegmentNode* b = cur.first;
    while (b != nullptr && b != cur.scan &&
           (b->Kind() == NodeKind::Command ||
            (b->Kind() == NodeKind::Phonetic && b->symbol == ']'))) {
      b = NextNode(ctx, b);
    }
    cur.boundary = b;
  }
  bool handed = EndStage(ctx);
  if (cur.first == nullptr) {
    // The whole span went on: the stage's private positions must not point into it any more.
    cur.work1 = nullptr;
    cur.work2 = nullptr;
  }
  // A yield counts as progress even when EndStage handed nothing on.
  return handed || done;
}

// Dispatch uses the ops passed in, while the shared helpers look up the table through ctx.lang;
// both must be the same table, or pool strings, masks and word lists would come from another
// program.
bool RunTextRuleMachine(EngineContext& ctx, const TextRuleOps& ops) {
  StageCursor& cur = TextRuleCursor(ctx);
  if (!BeginStage(ctx, cur)) {
    ctx.pool.current = nullptr;
    return false;
  }
  // The mark needs a starting place before the first list match, which fails while work1 is NULL.
  if (cur.work1 == nullptr) cur.work1 = cur.scan;

  TextRuleMachine& m = TextRuleState(ctx);
  const TextRuleProgram* prog = ops.program;
  if (prog == nullptr || prog->code == nullptr || prog->codeSize == 0) {
    ReportPipelineError(ERROR_TEXT_RULE_BAD_PROGRAM);
    return EndTextRuleStep(ctx, false);
  }
  const uint8_t* code = prog->code;
  const uint32_t size = prog->codeSize;

  // A byte that lies outside the program or names no handler leaves nowhere sound to go on:
  // the fault is reported and the program starts again at its first byte.
  auto fault = [&]() {
    ReportPipelineError(ERROR_TEXT_RULE_BAD_PROGRAM);
    RestartProgram(m);
    return EndTextRuleStep(ctx, false);
  };

  for (;;) {
    if (m.position >= size) return fault();
    const uint32_t pos = m.position;

    if (m.atCondition) {
      const uint8_t c = code[pos];
      if (c >= ops.conditionCount || ops.conditions[c].run == nullptr) return fault();
      const uint32_t n = ops.conditions[c].operandBytes;
      // The condition byte, its n operands and the count byte must all lie inside the program
      // before the handler may read its operands.
      if (pos + n + 2 > size) return fault();
      RuleResult r = ops.conditions[c].run(ctx, code + pos + 1);
      // The position has not moved, so the same condition runs again next step; a handler must
      // therefore return Wait before it changes anything.
      if (r == RuleResult::Wait) return EndTextRuleStep(ctx, false);
      const uint8_t counts = code[pos + 1 + n];
      const uint8_t t = counts >> 4;
      const uint8_t f = counts & 15;
      // With a condition at 10, one operand and count byte 0x32, position becomes 13, t is 3 and f
      // is 2. True runs 13 to 15 and skips to 18; False starts at 16, runs two bytes and also ends
      // at 18.
      m.position = pos + n + 2;
      if (r == RuleResult::True) {
        m.remaining = t;
        m.skip = f;
      } else {
        m.position += t;
        m.remaining = f;
        m.skip = 0;
      }
      m.atCondition = 0;
      continue;
    }

    // The branch is used up: stepping over the untaken bytes leads to the next rule's condition.
    // An empty branch comes straight here.
    if (m.remaining == 0) {
      m.position = pos + m.skip;
      m.skip = 0;
      m.atCondition = 1;
      continue;
    }

    const uint8_t b = code[pos];
    if (b & kJumpBit) {
      // Both bytes of a jump or call must belong to the current branch as well as to the program.
      if (pos + 2 > size || m.remaining < 2) return fault();
      // The low six bits are the high part of the target: 0x81 0x05 jumps to 256 + 5 = 261, and
      // 0xC1 0x05 calls the same place.
      const uint32_t target = (static_cast<uint32_t>(b & 63) << 8) | code[pos + 1];
      if (target >= size) return fault();
      if ((b & kCallBits) == kCallBits) {
        if (m.depth >= TEXT_RULE_STACK_DEPTH) {
          // The stack is full: the call is refused and nothing is written past the stack.
          ReportPipelineError(ERROR_TEXT_RULE_STACK_FULL);
          RestartProgram(m);
          return EndTextRuleStep(ctx, false);
        }
        m.stack[m.depth] = TextRuleCall{pos, m.remaining, m.skip};
        ++m.depth;
        // Taking the last of the 20 entries is reported, but this call still runs; one more call
        // is refused above.
        if (m.depth == TEXT_RULE_STACK_DEPTH) ReportPipelineError(ERROR_TEXT_RULE_STACK_FULL);
      }
      m.position = target;
      // The condition read at the target overwrites both counts before any action can use them.
      m.remaining = 1;
      m.skip = 0;
      m.atCondition = 1;
      continue;
    }

    if (b >= ops.actionCount || ops.actions[b].run == nullptr) return fault();
    const uint32_t n = ops.actions[b].operandBytes;
    // An action's operands may not reach past its own branch, which also keeps the subtraction
    // below from wrapping.
    if (pos + n + 1 > size || n + 1 > m.remaining) return fault();
    RuleResult r = ops.actions[b].run(ctx, code + pos + 1);
    switch (r) {
      case RuleResult::Wait:
        return EndTextRuleStep(ctx, false);
      case RuleResult::Yield:
        // A yield runs twice. The first pass ends the step with the position unchanged; the next
        // step meets the same byte, clears the toggle and moves past it.
        if (m.yieldToggle == 0) {
          m.yieldToggle = 1;  // the position stays here: the next step runs the yield again
          return EndTextRuleStep(ctx, true);
        }
        m.yieldToggle = 0;
        break;
      case RuleResult::Return: {
        if (m.depth == 0) {
          ReportPipelineError(ERROR_TEXT_RULE_STACK_EMPTY);
          RestartProgram(m);
          return EndTextRuleStep(ctx, false);
        }
        const TextRuleCall call = m.stack[--m.depth];
        if (call.count < 2) return fault();
        // Resumes after the two call bytes: a call at 20 with 5 bytes remaining goes on at 22 with
        // 3 left, and the saved skip still applies at the end of that branch.
        m.position = call.position + 2;
        m.remaining = static_cast<uint8_t>(call.count - 2);
        m.skip = call.skip;
        m.atCondition = 0;
        continue;
      }
      default:
        break;
    }
    m.position = pos + n + 1;
    m.remaining = static_cast<uint8_t>(m.remaining - (n + 1));
  }
}

namespace text_rule_ops {

namespace {

// The current node, or NULL (the step must wait for input).
SegmentNode* Current(EngineContext& ctx) { return TextRuleCursor(ctx).firstMasked; }

RuleResult Bool(bool b) { return b ? RuleResult::True : RuleResult::False; }

// The class test of the running language.
bool LanguageCharClass(EngineContext& ctx, int cls, uint8_t symbol) {
  const TextRuleOps* ops = LanguageOps(ctx);
  if (ops != nullptr && ops->charClass != nullptr) return ops->charClass(cls, symbol);
  return TestCharClass(cls, symbol);
}

RuleResult ClassOfCurrent(EngineContext& ctx, int cls) {
  SegmentNode* c = Current(ctx);
  if (c == nullptr) return RuleResult::Wait;
  return Bool(LanguageCharClass(ctx, cls, c->symbol));
}

RuleResult Match(EngineContext& ctx, const uint8_t* op, bool fold) {
  if (Current(ctx) == nullptr) return RuleResult::Wait;
  return Bool(MatchWordList(ctx, op[0], fold));
}

}  // namespace

RuleResult CondPhoneticInput(EngineContext& ctx, const uint8_t*) {
  return Bool(TextRuleCursor(ctx).i == 1);
}

RuleResult CondProsodyOff(EngineContext& ctx, const uint8_t*) {
  return Bool(TextRuleCursor(ctx).p == 0);
}

RuleResult CondNBit(EngineContext& ctx, const uint8_t* op) {
  const TextRuleProgram* prog = CurrentTextRuleProgram(ctx);
  // The mask table has 16 entries, so a larger operand fails instead of reading past it.
  if (prog == nullptr || prog->masks == nullptr || op[0] >= 16) return RuleResult::False;
  return Bool((TextRuleCursor(ctx).nBits & prog->masks[op[0]]) != 0);
}

RuleResult CondCharSet(EngineContext& ctx, const uint8_t*) {
  SegmentNode* c = Current(ctx);
  if (c == nullptr) return RuleResult::Wait;
  const TextRuleProgram* prog = CurrentTextRuleProgram(ctx);
  if (prog == nullptr || prog->charSet == nullptr || c->symbol >= 128) return RuleResult::False;
  // Symbol A (65) is tested in byte 65 >> 3 = 8, bit 65 & 7 = 1.
  return Bool((prog->charSet[c->symbol >> 3] >> (c->symbol & 7)) & 1);
}

RuleResult CondLetter(EngineContext& ctx, const uint8_t*) { return ClassOfCurrent(ctx, 4); }
RuleResult CondDigit(EngineContext& ctx, const uint8_t*) { return ClassOfCurrent(ctx, 5); }
RuleResult CondLower(EngineContext& ctx, const uint8_t*) { return ClassOfCurrent(ctx, 6); }
RuleResult CondUpper(EngineContext& ctx, const uint8_t*) { return ClassOfCurrent(ctx, 7); }

// Tests the nodes after the current one without moving the cursor. Spaces, ~ and pass-through
// commands are stepped over, but each counts towards the limit of 20.
RuleResult CondLookAhead(EngineContext& ctx, const uint8_t* op) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* node = cur.firstMasked;
  if (node == nullptr) return RuleResult::Wait;
  for (int seen = 0; seen < TEXT_RULE_LOOKAHEAD_LIMIT; ++seen) {
    if (node == cur.last) return RuleResult::Wait;  // the deciding node is not there yet
    node = node->next;
    if (node->Kind() == NodeKind::Command) {
      // Any other command decides the outcome, and is classed as if it were the letter a.
      if (!IsPassThroughCommand(node->symbol)) return Bool(LanguageCharClass(ctx, op[0], 'a'));
      continue;
    }
    if (LanguageCharClass(ctx, op[0], node->symbol)) return RuleResult::True;
    if (node->symbol != ' ' && node->symbol != '~') return RuleResult::False;
  }
  return RuleResult::False;
}

RuleResult CondVarEquals(EngineContext& ctx, const uint8_t* op) {
  // A one-byte index cannot leave the 256-entry variable array.
  return Bool(TextRuleState(ctx).variables[op[0]] == op[1]);
}

RuleResult CondVarAbove(EngineContext& ctx, const uint8_t* op) {
  return Bool(TextRuleState(ctx).variables[op[0]] > op[1]);
}

RuleResult CondSymbol(EngineContext& ctx, const uint8_t* op) {
  SegmentNode* c = Current(ctx);
  if (c == nullptr) return RuleResult::Wait;
  return Bool(c->symbol == op[0]);
}

RuleResult CondMatchFold(EngineContext& ctx, const uint8_t* op) { return Match(ctx, op, true); }
RuleResult CondMatchExact(EngineContext& ctx, const uint8_t* op) { return Match(ctx, op, false); }

// Moves the current node as well as testing it, and the move stays even when the result is False.
// At the span's last node it waits without moving.
RuleResult CondAdvance(EngineContext& ctx, const uint8_t*) {
  StageCursor& cur = TextRuleCursor(ctx);
  SegmentNode* c = cur.firstMasked;
  if (c == nullptr || c == cur.last) return RuleResult::Wait;
  cur.firstMasked = c->next;
  return Bool(cur.firstMasked->Kind() == NodeKind::Command);
}

RuleResult CondCommand(EngineContext& ctx, const uint8_t*) {
  SegmentNode* c = Current(ctx);
  if (c == nullptr) return RuleResult::Wait;
  return Bool(c->Kind() == NodeKind::Command);
}

RuleResult CondAlways(EngineContext&, const uint8_t*) { return RuleResult::True; }

RuleResult CondPassThrough(EngineContext& ctx, const uint8_t*) {
  SegmentNode* c = Current(ctx);
  if (c == nullptr) return RuleResult::Wait;
  // Only the symbol is examined, not whether the node is a Command.
  return Bool(IsPassThroughCommand(c->symbol));
}

RuleResult CondInPoolString(EngineContext& ctx, const uint8_t* op) {
  SegmentNode* c = Current(ctx);
  if (c == nullptr) return RuleResult::Wait;
  for (const char* s = TextRulePoolString(ctx, op); *s != '\0'; ++s) {
    // The cast keeps symbols of 128 and above comparable where char is signed.
    if (static_cast<uint8_t>(*s) == c->symbol) return RuleResult::True;
  }
  return RuleResult::False;
}

RuleResult ActInsertLetters(EngineContext& ctx, const uint8_t* op) {
  InsertRuleString(ctx, TextRulePoolString(ctx, op), NodeKind::Letter);
  return RuleResult::True;
}

RuleResult ActInsertPhonetic(EngineContext& ctx, const uint8_t* op) {
  InsertRuleString(ctx, TextRulePoolString(ctx, op), NodeKind::Phonetic);
  return RuleResult::True;
}

RuleResult ActInsertPayload(EngineContext& ctx, const uint8_t*) {
  InsertRuleString(ctx, TextRuleState(ctx).payload, NodeKind::Phonetic);
  return RuleResult::True;
}

RuleResult ActSetVar(EngineContext& ctx, const uint8_t* op) {
  TextRuleState(ctx).variables[op[0]] = op[1];
  return RuleResult::True;
}

RuleResult ActIncVar(EngineContext& ctx, const uint8_t* op) {
  uint8_t& v = TextRuleState(ctx).variables[op[0]];
  // Wraps from 255 to 0.
  v = static_cast<uint8_t>(v + 1);
  return RuleResult::True;
}

RuleResult ActDecVar(EngineContext& ctx, const uint8_t* op) {
  uint8_t& v = TextRuleState(ctx).variables[op[0]];
  // Wraps from 0 to 255.
  v = static_cast<uint8_t>(v - 1);
  return RuleResult::True;
}

RuleResult ActYield(EngineContext&, const uint8_t*) { return RuleResult::Yield; }

RuleResult ActApplyCommand(EngineContext& ctx, const uint8_t*) {
  // The command is applied at the word start, not at the current node.
  SegmentNode* at = TextRuleCursor(ctx).scan;
  if (at == nullptr) return RuleResult::Wait;
  ApplyControlCommand(ctx, at);
  return RuleResult::True;
}

RuleResult ActReturn(EngineContext&, const uint8_t*) { return RuleResult::Return; }

}  // namespace text_rule_ops

}  // namespace vlmr

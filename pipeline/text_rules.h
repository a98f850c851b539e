// The stage-1 text-rule machine: a small byte-code interpreter that turns the RawChar and Command
// nodes of stage 0 into Letter words, Phonetic words, word boundaries and phrase marks.
//
// Program format. A program is a sequence of rules. A rule is a condition byte, its operand bytes
// and a count byte (high nibble t, low nibble f). When the condition holds, the next t bytes of
// action code run and the f bytes after them are skipped; when it fails, the t bytes are skipped
// and the f bytes run. Counts cover the action bytes with their operands. Inside a branch a byte
// below 128 is an action; 0x80-0xBF is a jump and 0xC0-0xFF a call to the 14-bit offset
// ((b & 63) << 8) | next byte. A jump or call ends the branch; a condition is read at the target.
// A call pushes {position of the call, remaining count, skip}; the return action pops it and the
// caller's branch goes on after the call's two bytes.
//
// Conditions and actions are numbered per language: each language hands the machine a table of
// handlers (TextRuleOps) that names, for each code, how many operand bytes follow and what runs.
// The handlers that every language shares are declared below so that a language table can point
// at them.
#pragma once

#include <cstdint>

#include "pipeline/node_pool.h"

namespace vlmr {

struct EngineContext;

inline constexpr int TEXT_RULE_STACK_DEPTH = 20;
inline constexpr int TEXT_RULE_VARIABLE_COUNT = 256;
inline constexpr int TEXT_RULE_LOOKAHEAD_LIMIT = 20;  // nodes examined by the look-ahead condition

// Error codes reported through ReportPipelineError.
inline constexpr int ERROR_TEXT_RULE_STACK_FULL = 12;   // a call took the last stack entry
inline constexpr int ERROR_TEXT_RULE_STACK_EMPTY = 24;  // a return without a call
inline constexpr int ERROR_TEXT_RULE_BAD_PROGRAM = 25;  // a byte outside the program or the tables

// A compiled stage-1 program (read-only language data).
struct TextRuleProgram {
  const uint8_t* code;  // execution starts at byte 0
  uint32_t codeSize;
  const char* pool;     // NUL-terminated strings addressed by 16-bit offsets
  uint32_t poolSize;
  const uint8_t* charSet;  // 16 bytes: bit c & 7 of byte c >> 3 for the 7-bit code c (or NULL)
  const uint16_t* masks;   // 16 entries: entry n = 1 << n
  // Word lists: each a NULL-terminated array of entries; an entry is a word (NUL-terminated)
  // immediately followed by its payload (NUL-terminated symbols).
  const char* const* const* wordLists;
  uint32_t wordListCount;
};

// Outcome of a condition or an action handler.
enum class RuleResult : uint8_t {
  False,   // condition failed (actions return True)
  True,    // condition held, or the action is done
  Wait,    // needs a node beyond the span's last: the step ends and the byte runs again next time
  Yield,   // the action asks to end the step, handing on everything before the word start
  Return,  // return from a call
};

// A handler receives the context and a pointer to its operand bytes.
using RuleHandler = RuleResult (*)(EngineContext& ctx, const uint8_t* operands);

struct RuleOp {
  uint8_t operandBytes;
  RuleHandler run;  // NULL: an unknown code (reported; the condition fails, the action is skipped)
};

struct TextRuleOps {
  const TextRuleProgram* program;
  const RuleOp* conditions;
  uint32_t conditionCount;
  const RuleOp* actions;
  uint32_t actionCount;
  // Inserts one symbol of an inserted string before the word start (NULL: InsertRuleSymbol).
  void (*insertSymbol)(EngineContext& ctx, uint8_t symbol, NodeKind kind);
  // Whether the end of a finished step removes unpronounceable nodes (every build but one).
  bool prune;
  // The language's character classes, for the class conditions and the look-ahead (NULL:
  // TestCharClass).
  bool (*charClass)(int cls, uint8_t symbol) = nullptr;
  // The last upper-case code that a folding word-list match reads as its lower-case form
  // (code + 32): 'Z' in most builds; the German build's ']' makes `[` `\` `]` match `{` `|` `}`.
  uint8_t foldLast = 'Z';
};

struct TextRuleCall {
  uint32_t position;  // offset of the call's first byte
  uint8_t count;      // remaining count of the caller's branch, the call's two bytes included
  uint8_t skip;       // skip count of the caller's branch
};

// Machine state, kept in the engine context between steps.
struct TextRuleMachine {
  uint32_t position;    // offset of the next byte to run
  uint8_t atCondition;  // 1: the byte at position is a condition
  uint8_t remaining;    // action bytes still to run in the current branch
  uint8_t skip;         // bytes to skip after them
  uint8_t yieldToggle;
  const char* payload;  // payload of the last successful word-list match
  TextRuleCall stack[TEXT_RULE_STACK_DEPTH];
  uint8_t depth;        // entries on the stack
  uint8_t variables[TEXT_RULE_VARIABLE_COUNT];  // zero when the context is made; kept by resets
};

// Points the machine at the start of the language's program, empties the call stack and sets
// the stage-1 kind mask. The rule variables are kept.
void ResetTextRules(EngineContext& ctx);

// One stage-1 step with the language's handler table. True when nodes went on to stage 2.
bool RunTextRuleMachine(EngineContext& ctx, const TextRuleOps& ops);

// Ends a stage-1 step (the stage-1 cursor is current): with done, everything before the word
// start goes on (after pruning); else only the Command and Phonetic `]` nodes at the span's start.
bool EndTextRuleStep(EngineContext& ctx, bool done);

// Inserts one node of the kind (Letter or Phonetic) before the word start; with no word start
// it is appended at the used list's end and becomes the span's last (and first, when empty).
SegmentNode* InsertRuleSymbol(EngineContext& ctx, uint8_t symbol, NodeKind kind);

// Compares the entries of the word list with the RawChar nodes from the mark to the current node.
bool MatchWordList(EngineContext& ctx, int list, bool fold);

bool TestCharClass(int cls, uint8_t symbol);
bool IsPassThroughCommand(uint8_t letter);

// Helpers for language handlers.
StageCursor& TextRuleCursor(EngineContext& ctx);
TextRuleMachine& TextRuleState(EngineContext& ctx);
const TextRuleProgram* CurrentTextRuleProgram(EngineContext& ctx);
// The pool string at a big-endian 16-bit offset, or "" when the offset lies outside the pool.
const char* TextRulePoolString(EngineContext& ctx, const uint8_t* offset);
// Inserts every symbol of the string through the language's insert hook.
void InsertRuleString(EngineContext& ctx, const char* symbols, NodeKind kind);

// The shared conditions and actions, for the language tables.
namespace text_rule_ops {
RuleResult CondPhoneticInput(EngineContext& ctx, const uint8_t* op);    // i setting is 1
RuleResult CondProsodyOff(EngineContext& ctx, const uint8_t* op);      // p setting is 0
RuleResult CondNBit(EngineContext& ctx, const uint8_t* op);            // n: nBits has mask n
RuleResult CondCharSet(EngineContext& ctx, const uint8_t* op);         // symbol in the char set
RuleResult CondLetter(EngineContext& ctx, const uint8_t* op);          // class 4
RuleResult CondDigit(EngineContext& ctx, const uint8_t* op);           // class 5
RuleResult CondLower(EngineContext& ctx, const uint8_t* op);           // class 6
RuleResult CondUpper(EngineContext& ctx, const uint8_t* op);           // class 7
RuleResult CondLookAhead(EngineContext& ctx, const uint8_t* op);       // k
RuleResult CondVarEquals(EngineContext& ctx, const uint8_t* op);       // v, x
RuleResult CondVarAbove(EngineContext& ctx, const uint8_t* op);        // v, x
RuleResult CondSymbol(EngineContext& ctx, const uint8_t* op);          // c
RuleResult CondMatchFold(EngineContext& ctx, const uint8_t* op);       // list
RuleResult CondAdvance(EngineContext& ctx, const uint8_t* op);         // true at a Command node
RuleResult CondCommand(EngineContext& ctx, const uint8_t* op);
RuleResult CondAlways(EngineContext& ctx, const uint8_t* op);
RuleResult CondPassThrough(EngineContext& ctx, const uint8_t* op);
RuleResult CondInPoolString(EngineContext& ctx, const uint8_t* op);    // offset (2 bytes)
RuleResult CondMatchExact(EngineContext& ctx, const uint8_t* op);      // list

RuleResult ActInsertLetters(EngineContext& ctx, const uint8_t* op);    // offset (2 bytes)
RuleResult ActInsertPhonetic(EngineContext& ctx, const uint8_t* op);   // offset (2 bytes)
RuleResult ActInsertPayload(EngineContext& ctx, const uint8_t* op);
RuleResult ActSetVar(EngineContext& ctx, const uint8_t* op);           // v, x
RuleResult ActIncVar(EngineContext& ctx, const uint8_t* op);           // v
RuleResult ActDecVar(EngineContext& ctx, const uint8_t* op);           // v
RuleResult ActYield(EngineContext& ctx, const uint8_t* op);
RuleResult ActApplyCommand(EngineContext& ctx, const uint8_t* op);
RuleResult ActReturn(EngineContext& ctx, const uint8_t* op);
}  // namespace text_rule_ops

}  // namespace vlmr

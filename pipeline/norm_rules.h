// The normaliser's rule engine: each token class may have a rule program, a list of rules in
// 16-bit words that test the token and its neighbours and rewrite them. The first rule that
// succeeds settles the token.
//
// Program format (16-bit words): rules, then a word 0. A rule is its length in words (the length
// word included), then expressions in prefix form (an opcode, its operand words, its
// sub-expressions), each followed by a marker word:
//   RULE_OK    the token is settled; no further rule or program runs for it
//   RULE_NEXT  go on with the rule's next expression
//   RULE_FAIL  the rule failed: go on with the next rule
//   RULE_LEAVE leave this program: go on with the next program
// Any other word after an expression is read as the next expression. An expression that is
// false fails the rule. A rule that runs to its end without a marker fails as well.
//
// Opcodes are numbered per engine build; one interpreter decodes them through the build's table
// into the operations below. Programs are written in readable source and assembled at build time
// (tools/normrule_asm).
#pragma once

#include <cstdint>

#include "pipeline/text_front_end.h"
#include "pipeline/tokens.h"

namespace vlmr {

inline constexpr uint16_t RULE_OK = 0x8315;
inline constexpr uint16_t RULE_FAIL = 0x8316;
inline constexpr uint16_t RULE_NEXT = 2;
inline constexpr uint16_t RULE_LEAVE = 1;

// Error codes kept by TextFrontEnd::RecordError (the list's own codes are FE_ERR_*).
inline constexpr int32_t RULE_ERR_UNKNOWN_OPCODE = 20;  // counted as true
inline constexpr int32_t RULE_ERR_BAD_PROGRAM = 21;     // a rule runs past its program or nests too deep
inline constexpr int32_t RULE_ERR_BAD_OPERAND = 22;     // a vocabulary index or class out of range
inline constexpr int32_t RULE_ERR_NO_ACTION = 23;       // the language binds no such action

// Nesting of sub-expressions the interpreter follows.
inline constexpr int32_t MAX_RULE_NESTING = 64;

// A compiled program of one token class (read-only language data).
struct NormRuleProgram {
  const uint16_t* words;
  uint32_t size;  // words, the final 0 included
};

// The operations of the rule language, whatever their number in a build.
enum class NormRuleOp : uint8_t {
  Error,  // an opcode the build does not define: recorded, counted as true
  Not, And, Or, True, False,
  RegSet, RegEq, RegSame, RegIn, RegLess, RegGrew, RegGreater, RegShrank,
  Back, BackSkip, Forward, ForwardSkip, Home, MoveByRegister,
  EntryIs, Delimiter, HasClass, HasAny, HasAll,
  BackAny, BackAll, ForwardAny, ForwardAll, NearAny, NearAll, NearList,
  ExpandNonEmpty, Expand, Vocabulary, VocabularyAlt, SpellOut,
  SetClass, ClearClass, SetDelimiter, InsertAfter, InsertBefore,
  Delete, Unlink, ReinsertBefore, ReinsertAfter, JoinPrevious,
  Date, Ordinal, Cardinal, Number, Count, Fraction, Grouped0, Grouped1, DigitPairs, Value,
  CapitalWord, RegFirstChar, RegLastChar, RegLength, RegValue,
  MarkerTrue,  // RULE_OK read as an opcode
};

// One entry of a decode table: the operation and its count of sub-expressions (Not, And, Or,
// the register tests) or of classes/lists (the class tests and searches).
struct RuleOpcode {
  NormRuleOp op;
  uint8_t count;
};

inline constexpr int32_t RULE_OPCODE_LIMIT = 96;  // decode tables cover opcodes 0-95

enum class NormRuleBuild : uint8_t {
  French,          // the French numbering
  ItalianSpanish,  // the Italian and Spanish numbering
  German,          // the German numbering
};

// The decode table of a build (RULE_OPCODE_LIMIT entries).
const RuleOpcode* RuleOpcodeTable(NormRuleBuild build);
// Decodes one opcode word (RULE_OK included).
RuleOpcode DecodeRuleOpcode(NormRuleBuild build, uint16_t word);

// Class numbers the shared classifier and reading actions set or test (-1: none in the build).
struct NormClassNumbers {
  int16_t symbolRun;         // a long run of symbols
  int16_t initials;          // A.B.C.
  int16_t roman;             // a Roman numeral
  int16_t operatorLike;      // at most two operator characters, or an operator delimiter
  int16_t romanOrDigits;     // a Roman numeral or a digit group
  int16_t spellCandidate;    // to be spelled as letters, perhaps
  int16_t allCapitals;
  int16_t followedBySymbol;  // its delimiter is a symbol
  int16_t ordinal;
  int16_t initialCapital;
  int16_t lowerCase;
  int16_t mixedCase;
  int16_t feminine;          // makes a number read before it feminine
};

// The rule engine's per-build switches and class numbers. The rest of what it reads (programs,
// vocabulary, character names and classes, the language's actions, the role classes) comes from
// the front end's FrontEndOps.
struct NormRuleOps {
  NormRuleBuild build;
  NormClassNumbers classes;
  uint16_t apostropheEntryId;    // the entry id a lone apostrophe gets (French 683)
  uint16_t decimalWord;          // VocabularyTable entry of the decimal separator (1; German 11)
  uint8_t capitalWordExceptions; // a single Y and words beginning with y, t, T stay unchanged
  // A grouped number fails when its token is joined to the next by anything but a blank, a
  // period or a comma.
  uint8_t groupedNeedsJoin = 0;
  // A plain step back from the first token lands on the list's head, a token without classes,
  // instead of failing.
  uint8_t backReachesHead = 0;
};

// The French build's switches and classes (served to the French engine; the Italian and Spanish
// engines bring their own class numbers).
extern const NormRuleOps kFrenchNormRuleOps;

// SelectPrograms of the shared build: the matched entry's own list first (when not 0), then every
// class of the token in ascending order except that list, each that has a program; at most max.
// A control token gets none.
int32_t SelectPrograms(TextFrontEnd& fe, const TextToken* token, RuleProgramRef* out, int32_t max);

// Runs the token's programs (control tokens set the text or input mode instead). The token may be
// replaced by a rule; *token is then the token that took its place. 1 when a rule settled it.
int32_t RunPrograms(TextFrontEnd& fe, TextToken** token, const NormRuleOps& rules);

// Applies a control token: ESC [ digits X sets the text mode, ESC [ digits I the input mode;
// anything else is left alone.
void ApplyControlToken(TextFrontEnd& fe, const TextToken* token);

// Evaluates the expression at fe.programPosition (not beyond `end`) and leaves the position after
// it: the result (0 false). `var` is the token variable, `ruleToken` the rule's own token.
int16_t EvalRuleExpr(TextFrontEnd& fe, const NormRuleOps& rules, const uint16_t* end, TextToken** var,
                     TextToken** ruleToken, uint32_t listId);

// Settles the token after the rule cursor (the first one when the cursor is at the head) and
// moves the cursor onto it, or onto the token that replaced it; false when there is none.
bool StepRules(TextFrontEnd& fe);

// Rule actions of the interpreter (true on success).
// Before a rule takes a token out of the list: the punctuation that followed it stays, on an empty
// transparent token put in its place, and the token itself gets a blank. False when no token could
// be made.
bool KeepPunctuationOf(TextFrontEnd& fe, TextToken* token, uint32_t listId);
bool TestDelimiter(TextFrontEnd& fe, const TextToken* token, uint16_t c);
bool SetDelimiter(TextToken* token, uint8_t c, uint32_t listId);
// mode 1: any class of the set; otherwise all of them.
bool TestClasses(const ClassSet& set, const TextToken* token, int32_t mode);
// Searches up to `distance` steps in `direction` (-1 back, 1 forward) for a token with any
// (mode 1) or all (mode 2) classes of the set; transparent tokens are passed without counting as
// steps, a barrier stops the search. The register holds the signed offset of the token found (0
// when none).
bool FindNeighbourByClass(TextFrontEnd& fe, const ClassSet& set, const TextToken* token, int32_t direction,
                          int32_t distance, int32_t mode);
// The same for a token whose list id is one of `lists`.
bool FindNeighbourByList(TextFrontEnd& fe, const uint32_t* lists, int32_t listCount, const TextToken* token,
                         int32_t direction, int32_t distance);
bool ReplaceByVocabulary(TextFrontEnd& fe, const NormRuleOps& rules, TextToken* token, uint32_t listId,
                         uint16_t k);
bool InsertVocabulary(TextFrontEnd& fe, TextToken* token, uint32_t listId, int32_t direction, uint16_t k);

// Adapters with the FrontEndOps signature, bound to one build's NormRuleOps, e.g.
//   ops.RunPrograms = &RunProgramsFor<kFrenchNormRuleOps>;
template <const NormRuleOps& R>
int32_t RunProgramsFor(TextFrontEnd& fe, TextToken** token) {
  return RunPrograms(fe, token, R);
}

}  // namespace vlmr

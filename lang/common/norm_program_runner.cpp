/*
 * Picks the rule programs that a token's classes call for and runs them in turn until one rule
 * settles the token. Selection happens once, before any rule runs; the rules then work on whatever
 * token stands in the original's place, and that token is handed back through the caller's
 * pointer. The evaluator and the runner share the front end's programPosition: the evaluator moves
 * it past an expression, the runner reads the marker found there.
 */
#include "lang/common/norm_program_runner.h"

namespace common {

namespace {

using vlmr::TextFrontEnd;
using vlmr::TextToken;

bool IsHead(const TextFrontEnd& fe, const TextToken* t) { return t == &fe.head; }

// The range check lets a map give a class outside the valid range, such as -1, to mean that no
// token matches.
bool Has(const TextToken* t, int32_t cls) {
  return t != nullptr && cls >= 0 && cls < vlmr::CLASS_COUNT && vlmr::HasClass(cls, &t->classes);
}

// A class must be listed in map.classes as well as have a program; a null result covers both an
// unlisted class and an empty entry.
const vlmr::NormRuleProgram* ProgramOf(const ProgramMap& map, uint32_t cls) {
  if (map.programs == nullptr || cls >= map.programCount) return nullptr;
  for (int32_t k = 0; k < map.classCount; ++k) {
    if (map.classes[k] >= 0 && static_cast<uint32_t>(map.classes[k]) == cls) return map.programs[cls];
  }
  return nullptr;
}

}  // namespace

int32_t SelectProgramsWith(const ProgramMap& map, TextFrontEnd& fe, const TextToken* token,
                           vlmr::RuleProgramRef* out, int32_t max) {
  if (token == nullptr || out == nullptr || max <= 0 || Has(token, map.controlClass)) return 0;
  if (max > vlmr::MAX_SELECTED_PROGRAMS) max = vlmr::MAX_SELECTED_PROGRAMS;
  int32_t count = 0;
  const uint32_t own = token->entry != nullptr ? token->entry->OwnListId() : 0;
  if (own != 0) {
    if (const vlmr::NormRuleProgram* p = ProgramOf(map, own)) out[count++] = {own, p};
  }
  for (int32_t c = vlmr::FindNextClass(0, &token->classes); c != 0 && count < max;
       c = vlmr::FindNextClass(c, &token->classes)) {
    // The own list already stands first, so it is skipped here and does not run twice.
    if (static_cast<uint32_t>(c) == own) continue;
    if (const vlmr::NormRuleProgram* p = ProgramOf(map, static_cast<uint32_t>(c))) {
      out[count++] = {static_cast<uint32_t>(c), p};
    }
  }
  return count;
}

int32_t RunProgramsWith(const ProgramMap& map, const vlmr::NormRuleOps& rules, TextFrontEnd& fe,
                        TextToken** token) {
  if (token == nullptr || *token == nullptr || IsHead(fe, *token)) return 0;
  if (Has(*token, map.controlClass)) {
    vlmr::ApplyControlToken(fe, *token);
    return 0;
  }
  vlmr::RuleProgramRef refs[vlmr::MAX_SELECTED_PROGRAMS];
  int32_t count = SelectProgramsWith(map, fe, *token, refs, vlmr::MAX_SELECTED_PROGRAMS);
  TextToken* settled = *token;
  for (int32_t i = 0; i < count && !IsHead(fe, settled); ++i) {
    const vlmr::NormRuleProgram* program = refs[i].program;
    if (program == nullptr || program->words == nullptr) continue;
    const uint16_t* programEnd = program->words + program->size;
    const uint16_t* rule = program->words;
    while (rule < programEnd && *rule != 0) {
      // The first word of a rule is its length, itself included: with 5, the expressions fill
      // words 1 to 4 and the next rule starts at word 5. A zero length ends the program.
      const uint16_t* ruleEnd = rule + *rule;
      if (ruleEnd > programEnd) {
        fe.RecordError(vlmr::RULE_ERR_BAD_PROGRAM);
        break;
      }
      TextToken* var = settled;
      TextToken* ruleToken = settled;
      fe.programPosition = rule + 1;
      enum { Failed, Settled, Taken } verdict = Failed;
      bool taken = false;
      while (fe.programPosition < ruleEnd) {
        if (vlmr::EvalRuleExpr(fe, rules, ruleEnd, &var, &ruleToken, refs[i].listId) == 0) break;
        if (fe.programPosition >= ruleEnd) break;
        const uint16_t marker = *fe.programPosition;
        if (marker == vlmr::RULE_OK) {
          verdict = Settled;
          break;
        }
        if (marker == vlmr::RULE_FAIL) break;
        if (marker == 1) {
          taken = true;
          ++fe.programPosition;
        }
      }
      // Once marked as taken, a rule stays taken even if a later expression is false or RULE_FAIL
      // follows.
      if (verdict == Failed && taken) verdict = Taken;
      // Done for failed rules too, since a rule may have replaced the token before it failed; the
      // next rule must start from the replacement.
      settled = ruleToken;
      *token = settled;
      if (verdict != Failed) {
        if (var == settled && !IsHead(fe, settled)) settled->listId = refs[i].listId;
        if (verdict == Settled) return 1;
        break;  // a taken rule ends its program
      }
      if (IsHead(fe, settled)) break;
      rule = ruleEnd;
    }
  }
  return 0;
}

}  // namespace common

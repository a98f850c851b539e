// Selection and running of the normaliser's rule programs for a token, with the program of each
// token class and the control class given as data: each engine that binds it gives its own
// programs and control class.
//
// The markers after a true expression: RULE_OK settles the token (no further rule or program
// runs for it); the word 1 marks the rule as taken and goes on with its next expression, and a
// taken rule ends its program (the token takes the program's list when the rule's token variable
// is still the token) so that the next program runs; RULE_FAIL ends the rule. Any other word is
// the next expression (the word 2 is the opcode not).
#pragma once

#include <cstdint>

#include "pipeline/norm_rules.h"
#include "pipeline/text_front_end.h"
#include "pipeline/tokens.h"

namespace common {

struct ProgramMap {
  const vlmr::NormRuleProgram* const* programs;  // by class; NULL entries: none
  uint32_t programCount;
  const int16_t* classes;  // the classes that select a program
  int32_t classCount;
  int32_t controlClass;  // a token of this class sets the text or input mode instead
};

// The token's own list first (the matched entry's, when it is mapped), then its other mapped
// classes in increasing order; at most max (and MAX_SELECTED_PROGRAMS). A control token gets none.
int32_t SelectProgramsWith(const ProgramMap& map, vlmr::TextFrontEnd& fe, const vlmr::TextToken* token,
                           vlmr::RuleProgramRef* out, int32_t max);

// Runs the token's programs, or applies a control token (ESC [ n X text mode, ESC [ n I input
// mode). *token is the token that took its place when a rule replaced it. 1 when a rule settled it.
int32_t RunProgramsWith(const ProgramMap& map, const vlmr::NormRuleOps& rules, vlmr::TextFrontEnd& fe,
                        vlmr::TextToken** token);

template <const ProgramMap& M>
int32_t SelectProgramsFor(vlmr::TextFrontEnd& fe, const vlmr::TextToken* token, vlmr::RuleProgramRef* out,
                          int32_t max) {
  return SelectProgramsWith(M, fe, token, out, max);
}

template <const ProgramMap& M, const vlmr::NormRuleOps& R>
int32_t RunProgramsFor(vlmr::TextFrontEnd& fe, vlmr::TextToken** token) {
  return RunProgramsWith(M, R, fe, token);
}

}  // namespace common

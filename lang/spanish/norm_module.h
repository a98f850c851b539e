// The Spanish text normaliser's operations and data, as the shared front end reaches them.
#pragma once

#include <cstdint>

#include "lang/common/norm_program_runner.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/norm_rules.h"
#include "pipeline/text_front_end.h"

namespace es {

// The packed normaliser dictionary and the assembled rule programs (by token class; 96 entries).
extern const vlmr::NormLexicon kSpanishNormLexicon;
extern const vlmr::NormRuleProgram* const kSpanishNormPrograms[96];
inline constexpr uint32_t kSpanishProgramSlots = 96;

// The classes that select a Spanish program, and the map the program runner reads.
extern const common::ProgramMap kSpanishProgramMap;

// The Spanish front end: the shared tokeniser, classifier, rule engine and e-mail reader bound to
// the Spanish number speller, rule actions and data.
const vlmr::FrontEndOps& FrontEndTable();

}  // namespace es

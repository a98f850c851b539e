// The German text normaliser's operations and data, as the shared front end reaches them.
#pragma once

#include <cstdint>

#include "lang/common/norm_program_runner.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/norm_rules.h"
#include "pipeline/text_front_end.h"

namespace de {

// The packed normaliser dictionary and the assembled rule programs (by token class; 96 entries).
extern const vlmr::NormLexicon kGermanNormLexicon;
extern const vlmr::NormRuleProgram* const kGermanNormPrograms[96];
inline constexpr uint32_t kGermanProgramSlots = 96;

// The classes that select a German program, and the map the runner reads.
extern const common::ProgramMap kGermanProgramMap;

// The German fold of a character for the dictionary's second search: as the French one, except
// that the euro sign and the signs of 0xA0-0xBF stay as they are (they are keys of their own) and
// the typographic quotes, dashes and the ellipsis become their plain forms.
uint8_t FoldForLookup(uint8_t* io);

// The German front end: the shared tokeniser, rule engine and e-mail reader bound to the German
// classifier, number speller, rule actions and data.
const vlmr::FrontEndOps& FrontEndTable();

}  // namespace de

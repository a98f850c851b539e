// The Italian text normaliser's operations and data, as the shared front end reaches them.
#pragma once

#include "pipeline/norm_lexicon.h"
#include "pipeline/norm_rules.h"
#include "pipeline/text_front_end.h"

namespace it {

// The packed normaliser dictionary and the assembled rule programs (by token class; 96 entries).
extern const vlmr::NormLexicon kItalianNormLexicon;
extern const vlmr::NormRuleProgram* const kItalianNormPrograms[96];

// Number of token classes that have a rule program slot.
inline constexpr uint32_t kItalianProgramSlots = 96;

// The Italian front end: the shared tokeniser, classifier, rule engine and e-mail reader bound to
// the Italian number speller, rule actions and data.
const vlmr::FrontEndOps& FrontEndTable();

}  // namespace it

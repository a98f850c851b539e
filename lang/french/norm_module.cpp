// The French front end's binding: which implementation serves each operation of the text
// normaliser, and the French data it reads.
#include "lang/french/norm_module.h"

#include "lang/common/char_classes_with_roman.h"
#include "lang/common/fold_for_lookup.h"
#include "lang/common/read_token_signs_apart.h"
#include "lang/french/norm_classes.h"
#include "lang/french/norm_hooks.h"
#include "lang/french/norm_tables.h"
#include "lang/french/number_words.h"
#include "pipeline/email_mode.h"
#include "pipeline/token_classify.h"

namespace fr {

namespace {

// The role names on the left belong to the shared pipeline, the classes on the right are the
// French ones. The entries must follow the declaration order of ClassRoles, and a role left out
// still compiles, with its default value. caseGroup is filled by position: all capitals, initial
// capital, lower case, mixed case.
constexpr vlmr::ClassRoles kRoles = {
    .transparent = CLASS_TRANSPARENT,
    .control = CLASS_CONTROL,
    .lineStart = CLASS_LINE_START,
    .barrier = CLASS_BARRIER,
    .delimiterSupplied = CLASS_DELIMITER_SUPPLIED,
    .keepPeriod = CLASS_KEEP_PERIOD,
    .caseGroup = {CLASS_ALL_CAPITALS, CLASS_INITIAL_CAPITAL, CLASS_LOWER_CASE, CLASS_MIXED_CASE},
    .exactKey = CLASS_EXACT_KEY,
    .period = CLASS_PERIOD,
};

vlmr::FrontEndOps MakeFrontEnd() {
  // The empty braces clear the table first, so a slot without an assignment below keeps its
  // default, null for a plain pointer, instead of garbage.
  vlmr::FrontEndOps ops{};
  ops.ReadToken = common::ReadTokenSignsApart;
  ops.ClassifyToken = &vlmr::ClassifyTokenFor<vlmr::kFrenchNormRuleOps>;
  ops.ClassifyNumberToken = ClassifyNumberToken;
  ops.FoldForLookup = common::FoldForLookup;
  ops.SelectPrograms = vlmr::SelectPrograms;
  ops.RunPrograms = &vlmr::RunProgramsFor<vlmr::kFrenchNormRuleOps>;
  ops.NumberToWords = NumberToWords;
  ops.AdjustNumberEnding = AdjustNumberEnding;
  ops.ApplyExpansion = ApplyExpansion;
  ops.ReadDateAction = ReadDateAction;
  ops.ReadNumberAction = ReadNumberAction;
  ops.ReadCountAction = nullptr;     // no such action in the French build
  ops.ReadFractionAction = ReadFractionAction;
  // PrepareToken, ClassifyToken and RunPrograms are instantiated with the same kFrenchNormRuleOps;
  // changing the argument in one place alone would have them work with different rule operations.
  ops.PrepareToken = &vlmr::PrepareTokenFor<vlmr::kFrenchNormRuleOps>;
  ops.StepRules = vlmr::StepRules;
  ops.ReadEmailHeaders = vlmr::ReadEmailHeaders;
  ops.DetectQuotedText = vlmr::DetectQuotedText;
  ops.LangCharClasses = common::CharClassesWithRoman.data();
  ops.TokenCharClasses = TokenCharClasses.data();
  ops.lexicon = &kFrenchNormLexicon;
  ops.VocabularyTable = VocabularyTable;
  ops.vocabularyCount = kVocabularyCount;
  ops.CharNameTable = CharNameTable.data();
  ops.programs = kFrenchNormPrograms;
  ops.programCount = kFrenchProgramSlots;
  ops.email = &EmailPhrases;
  ops.roles = kRoles;
  return ops;
}

}  // namespace

const vlmr::FrontEndOps& FrontEndTable() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // C++ guarantees that concurrent first calls build it just once.
  static const vlmr::FrontEndOps ops = MakeFrontEnd();
  return ops;
}

}  // namespace fr

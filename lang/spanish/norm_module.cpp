// The Spanish front end's binding: which implementation serves each operation of the text
// normaliser, and the Spanish data it reads. The tokeniser, the lookup fold, the tokeniser's
// character classes, the count reading and the program selection are shared ones.
#include "lang/spanish/norm_module.h"

#include "lang/common/fold_for_lookup.h"
#include "lang/common/read_token_signs_apart.h"
#include "lang/common/token_classes_superscripts_apart.h"
#include "lang/spanish/norm_classes.h"
#include "lang/spanish/norm_hooks.h"
#include "lang/spanish/norm_number_words.h"
#include "lang/spanish/norm_tables.h"
#include "pipeline/email_mode.h"
#include "pipeline/token_classify.h"

namespace es {

namespace {

constexpr int16_t kMappedClasses[] = {2, 3, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26};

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

}  // namespace

const common::ProgramMap kSpanishProgramMap = {
    kSpanishNormPrograms, kSpanishProgramSlots, kMappedClasses,
    static_cast<int32_t>(sizeof kMappedClasses / sizeof kMappedClasses[0]), CLASS_CONTROL};

namespace {

vlmr::FrontEndOps MakeFrontEnd() {
  vlmr::FrontEndOps ops{};
  ops.ReadToken = common::ReadTokenSignsApart;  // keeps a sign apart from the punctuation after it (30 $.)
  ops.ClassifyToken = &vlmr::ClassifyTokenFor<kSpanishNormRuleOps>;
  ops.ClassifyNumberToken = ClassifyNumberToken;
  ops.FoldForLookup = common::FoldForLookup;
  ops.SelectPrograms = &common::SelectProgramsFor<kSpanishProgramMap>;
  ops.RunPrograms = &vlmr::RunProgramsFor<kSpanishNormRuleOps>;  // the shared runner
  ops.NumberToWords = NumberToWords;
  ops.AdjustNumberEnding = nullptr;
  ops.ApplyExpansion = ApplyExpansion;
  ops.ReadDateAction = ReadDateAction;
  ops.ReadNumberAction = nullptr;  // the Spanish rules read numbers by count and cardinal
  ops.ReadCountAction = ReadCountAction;
  ops.ReadFractionAction = ReadFractionAction;
  ops.ReplaceByVocabulary = ReplaceByVocabulary;
  ops.PrepareToken = &vlmr::PrepareTokenFor<kSpanishNormRuleOps>;
  ops.StepRules = vlmr::StepRules;
  ops.ReadEmailHeaders = vlmr::ReadEmailHeaders;
  ops.DetectQuotedText = vlmr::DetectQuotedText;
  ops.LangCharClasses = LangCharClasses.data();
  ops.TokenCharClasses = common::TokenClassesSuperscriptsApart.data();
  ops.lexicon = &kSpanishNormLexicon;
  ops.VocabularyTable = VocabularyTable;
  ops.vocabularyCount = kVocabularyCount;
  ops.CharNameTable = CharNameTable.data();
  ops.programs = kSpanishNormPrograms;
  ops.programCount = kSpanishProgramSlots;
  ops.email = &EmailPhrases;
  ops.roles = kRoles;
  return ops;
}

}  // namespace

const vlmr::FrontEndOps& FrontEndTable() {
  static const vlmr::FrontEndOps ops = MakeFrontEnd();
  return ops;
}

}  // namespace es

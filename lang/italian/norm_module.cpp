// The Italian front end's binding: which implementation serves each operation of the text
// normaliser, and the Italian data it reads (the lookup folding and the character classes are
// shared ones).
#include "lang/italian/norm_module.h"

#include "lang/common/char_classes_with_roman.h"
#include "lang/common/fold_for_lookup.h"
#include "lang/common/token_classes_superscripts_apart.h"
#include "lang/italian/norm_classes.h"
#include "lang/italian/norm_hooks.h"
#include "lang/italian/norm_number_words.h"
#include "lang/italian/norm_tables.h"
#include "pipeline/email_mode.h"
#include "pipeline/token_classify.h"

namespace it {

namespace {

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
  vlmr::FrontEndOps ops{};
  ops.ReadToken = ReadToken;
  ops.ClassifyToken = &vlmr::ClassifyTokenFor<kItalianNormRuleOps>;
  ops.ClassifyNumberToken = ClassifyNumberToken;
  ops.FoldForLookup = common::FoldForLookup;
  ops.SelectPrograms = vlmr::SelectPrograms;
  ops.RunPrograms = &vlmr::RunProgramsFor<kItalianNormRuleOps>;
  ops.NumberToWords = SpellNumberEntry;
  ops.AdjustNumberEnding = nullptr;  // no such adjustment in Italian
  ops.ApplyExpansion = ApplyExpansion;
  ops.ReadDateAction = ReadDateAction;
  ops.ReadNumberAction = nullptr;    // the Italian rules read numbers by count and cardinal
  ops.ReadCountAction = ReadCountAction;
  ops.ReadFractionAction = ReadFractionAction;
  ops.PrepareToken = &vlmr::PrepareTokenFor<kItalianNormRuleOps>;
  ops.StepRules = vlmr::StepRules;
  ops.ReadEmailHeaders = vlmr::ReadEmailHeaders;
  ops.DetectQuotedText = vlmr::DetectQuotedText;
  ops.LangCharClasses = common::CharClassesWithRoman.data();
  ops.TokenCharClasses = common::TokenClassesSuperscriptsApart.data();
  ops.lexicon = &kItalianNormLexicon;
  ops.VocabularyTable = VocabularyTable;
  ops.vocabularyCount = kVocabularyCount;
  ops.CharNameTable = CharNameTable.data();
  ops.programs = kItalianNormPrograms;
  ops.programCount = kItalianProgramSlots;
  ops.email = &EmailPhrases;
  ops.roles = kRoles;
  return ops;
}

}  // namespace

const vlmr::FrontEndOps& FrontEndTable() {
  static const vlmr::FrontEndOps ops = MakeFrontEnd();
  return ops;
}

}  // namespace it

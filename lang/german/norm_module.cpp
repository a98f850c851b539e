// The German front end's binding: which implementation serves each operation of the text
// normaliser, and the German data it reads.
#include "lang/german/norm_module.h"

#include "lang/common/fold_for_lookup.h"
#include "lang/german/norm_classes.h"
#include "lang/german/norm_hooks.h"
#include "lang/german/norm_number_words.h"
#include "lang/german/norm_tables.h"
#include "pipeline/email_mode.h"
#include "pipeline/token_classify.h"

namespace de {

namespace {

// Classes 4, 7, 8 and 25 fall inside the range but are not listed. The map below takes its count
// from the size of this array, so a new entry needs no second edit there.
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

vlmr::FrontEndOps MakeFrontEnd();

}  // namespace

const common::ProgramMap kGermanProgramMap = {
    kGermanNormPrograms, kGermanProgramSlots, kMappedClasses,
    static_cast<int32_t>(sizeof kMappedClasses / sizeof kMappedClasses[0]), CLASS_CONTROL};

// Gives two results: the folded character as the return value and a second byte left in *io. A
// fold to one character leaves 0 there; the ellipsis leaves a period in both, so 0x85 gives '.'
// and '.'.
uint8_t FoldForLookup(uint8_t* io) {
  const uint8_t c = *io;
  switch (c) {
    case 0x80:  // euro
      *io = 0;
      return c;
    case 0x82:
    case 0x91:
    case 0x92:
      *io = 0;
      return '\'';
    case 0x84:
    case 0x93:
    case 0x94:
      *io = 0;
      return '"';
    case 0x85:  // ellipsis
      *io = '.';
      return '.';
    case 0x96:
    case 0x97:
      *io = 0;
      return '-';
    default:
      break;
  }
  // These signs must return before the common fold is reached, or they would not be sure to stay
  // themselves: 0xA7 gives 0xA7, with *io set to 0.
  if (c >= 0xA0 && c <= 0xBF) {
    *io = 0;
    return c;
  }
  // *io still holds the input byte here, because each branch above that writes it also returns.
  return common::FoldForLookup(io);
}

namespace {

vlmr::FrontEndOps MakeFrontEnd() {
  // The empty braces clear the whole table first, so a member not assigned below is null or zero
  // rather than indeterminate.
  vlmr::FrontEndOps ops{};
  ops.ReadToken = ReadToken;
  ops.ClassifyToken = ClassifyToken;
  ops.ClassifyNumberToken = ClassifyNumberToken;
  ops.FoldForLookup = FoldForLookup;
  // The map and the switches are template arguments, so each instance is a plain function bound to
  // the German data and callers pass neither.
  ops.SelectPrograms = &common::SelectProgramsFor<kGermanProgramMap>;
  ops.RunPrograms = &common::RunProgramsFor<kGermanProgramMap, kGermanNormRuleOps>;
  ops.NumberToWords = NumberToWords;
  ops.AdjustNumberEnding = AdjustNumberEnding;
  ops.ApplyExpansion = ApplyExpansion;
  ops.ReadDateAction = ReadDateAction;
  ops.ReadNumberAction = nullptr;  // no such action in the German build
  ops.ReadCountAction = nullptr;
  ops.ReadFractionAction = ReadFractionAction;
  ops.ReadOrdinalAction = ReadOrdinalAction;
  ops.CapitalWordAction = CapitalWordAction;
  ops.PrepareToken = &vlmr::PrepareTokenFor<kGermanNormRuleOps>;
  ops.StepRules = vlmr::StepRules;
  ops.ReadEmailHeaders = vlmr::ReadEmailHeaders;
  ops.DetectQuotedText = vlmr::DetectQuotedText;
  ops.LangCharClasses = LangCharClasses.data();
  ops.TokenCharClasses = TokenCharClasses.data();
  ops.lexicon = &kGermanNormLexicon;
  ops.VocabularyTable = VocabularyTable;
  ops.vocabularyCount = kVocabularyCount;
  ops.CharNameTable = CharNameTable.data();
  ops.programs = kGermanNormPrograms;
  ops.programCount = kGermanProgramSlots;
  ops.email = &EmailPhrases;
  ops.roles = kRoles;
  return ops;
}

}  // namespace

// The table is built on the first call and shared by later ones; the language makes that first
// initialisation happen once even with several threads.
const vlmr::FrontEndOps& FrontEndTable() {
  static const vlmr::FrontEndOps ops = MakeFrontEnd();
  return ops;
}

}  // namespace de

// The German engine's binding: which implementation serves each pipeline operation. Stage 4 is
// the shared frame-track back end driven by the German phoneme rules; the word stage is reset by
// the shared reset of the word window. The text front end is the German normaliser; its record
// carries the German dictionary fold.
#include "lang/german/german_module.h"

#include "lang/common/reset_word_window.h"
#include "lang/german/alphabet.h"
#include "lang/german/norm_module.h"
#include "lang/german/prosody.h"
#include "lang/german/stage1.h"
#include "lang/german/synth_data.h"
#include "lang/german/targets.h"
#include "lang/german/voices.h"
#include "lang/german/word_stage.h"
#include "lang/tracks/module_binding.h"
#include "pipeline/rings.h"
#include "pipeline/word_stage.h"

namespace de {
namespace {

vlmr::LanguageModule MakeModule() {
  // The German back end with the German stage-3 hooks of the shared segment step.
  static const tracks::TrackLanguage kTracks = tracks::WithProsodyHooks(GermanTracks, &GermanProsodyHooks);
  vlmr::LanguageModule m{};
  m.RunTextRules = RunTextRules;
  m.RunWordStage = vlmr::RunWordStage;
  m.RunProsodyStage = RunProsodyStage;
  m.ResetWordStage = common::ResetWordWindow;
  m.ResetProsodyStage = ResetProsodyStage;
  m.FoldAccent = FoldAccent;
  m.VoicePitchTable = VoicePitchTable;
  m.VoiceRateIndexTable = VoiceRateIndexTable;
  m.VoiceWpmTable = VoiceWpmTable;
  m.voiceCount = kVoiceCount;
  m.RateCaps = vlmr::DefaultRateCaps;
  m.PronounceableSymbols = PronounceableSymbols.data();
  m.PhoneticFeatureTable = PhoneticFeatureTable.data();
  m.phoneticFeaturePlanes = kFeaturePlanes;
  m.synth = &SynthTables();
  m.sCommandMax = kSCommandMax;
  m.textRules = &TextRuleTable();
  m.wordStage = &WordStageOpsTable().base;
  m.frontEnd = &FrontEndTable();
  tracks::BindFrameTracks(m, kTracks);
  return m;
}

}  // namespace

const vlmr::LanguageModule& Module() {
  static const vlmr::LanguageModule module = MakeModule();
  return module;
}

}  // namespace de

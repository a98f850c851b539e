// The Italian engine's binding: which implementation serves each pipeline operation. Stage 4 is
// the shared frame-track back end driven by the Italian phoneme rules, with the Italian stage-3
// hooks of the shared segment step. The text front end is the Italian normaliser.
#include "lang/italian/italian_module.h"

#include "lang/italian/alphabet.h"
#include "lang/italian/norm_module.h"
#include "lang/italian/prosody.h"
#include "lang/italian/stage1.h"
#include "lang/italian/synth_data.h"
#include "lang/italian/targets.h"
#include "lang/italian/voices.h"
#include "lang/italian/word_stage.h"
#include "lang/tracks/module_binding.h"
#include "pipeline/rings.h"
#include "pipeline/word_stage.h"

namespace it {
namespace {

vlmr::LanguageModule MakeModule() {
  // The Italian back end with the Italian stage-3 hooks of the shared segment step.
  static const tracks::TrackLanguage kTracks = tracks::WithProsodyHooks(ItalianTracks, &ItalianProsodyHooks);
  vlmr::LanguageModule m{};
  m.RunTextRules = RunTextRules;
  m.RunWordStage = vlmr::RunWordStage;
  m.RunProsodyStage = RunProsodyStage;
  m.ResetWordStage = ResetWordStage;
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
  m.sCommandMax = 255;
  m.textRules = &TextRuleTable();
  m.wordStage = &WordStageTable();
  m.frontEnd = &FrontEndTable();
  tracks::BindFrameTracks(m, kTracks);
  return m;
}

}  // namespace

const vlmr::LanguageModule& Module() {
  static const vlmr::LanguageModule module = MakeModule();
  return module;
}

}  // namespace it

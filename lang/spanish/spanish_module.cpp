// The Spanish engine's binding: which implementation serves each pipeline operation. Stages 1-3
// are Spanish; stage 4 is the shared frame-track back end driven by the Spanish phoneme rules,
// with the Spanish stage-3 hooks for its segment step. The text front end is the Spanish
// normaliser. The shell adds the French PhonemeToIpa (over the Spanish IPA
// strings) and the German FillExamples; ring bytes become track units by the back end's
// mapping, the French one.
#include "lang/spanish/spanish_module.h"

#include "lang/spanish/alphabet.h"
#include "lang/spanish/norm_module.h"
#include "lang/spanish/prosody.h"
#include "lang/spanish/stage1.h"
#include "lang/spanish/synth_data.h"
#include "lang/spanish/targets.h"
#include "lang/spanish/voices.h"
#include "lang/spanish/word_stage.h"
#include "lang/tracks/module_binding.h"
#include "pipeline/rings.h"

namespace es {
namespace {

vlmr::LanguageModule MakeModule() {
  // The Spanish back end with the Spanish stage-3 hooks of the shared segment step.
  static const tracks::TrackLanguage kTracks = tracks::WithProsodyHooks(SpanishTracks, &SpanishProsodyHooks);
  vlmr::LanguageModule m{};
  m.RunTextRules = RunTextRules;
  m.RunWordStage = RunWordStage;
  m.RunProsodyStage = RunProsodyStage;
  m.ResetWordStage = ResetWordStage;
  m.ResetProsodyStage = ResetProsodyStage;
  m.FoldAccent = FoldAccent;
  m.VoicePitchTable = VoicePitchTable;
  m.VoiceRateIndexTable = VoiceRateIndexTable;
  m.VoiceWpmTable = VoiceWpmTable;
  m.voiceCount = kVoiceCount;
  m.RateCaps = vlmr::DefaultRateCaps;
  m.PronounceableSymbols = nullptr;
  m.PhoneticFeatureTable = PhoneticFeatureTable.data();
  m.phoneticFeaturePlanes = kFeaturePlanes;
  m.synth = &SynthTables();
  m.sCommandMax = kSCommandMax;
  m.textRules = &TextRuleTable();
  m.wordStage = &ProsodyOverrideLimits();
  m.frontEnd = &FrontEndTable();
  tracks::BindFrameTracks(m, kTracks);
  return m;
}

}  // namespace

const vlmr::LanguageModule& Module() {
  static const vlmr::LanguageModule module = MakeModule();
  return module;
}

}  // namespace es

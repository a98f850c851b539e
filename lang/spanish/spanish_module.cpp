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
#include "lang/tracks/frame_track.h"
#include "pipeline/rings.h"

namespace es {
namespace {

// The Spanish back end with the Spanish stage-3 hooks of the shared segment step.
tracks::TrackLanguage MakeTracks() {
  tracks::TrackLanguage t = SpanishTracks;
  t.prosody = &SpanishProsodyHooks;
  return t;
}

vlmr::LanguageModule MakeModule() {
  static const tracks::TrackLanguage kTracks = MakeTracks();
  vlmr::LanguageModule m{};
  m.RunTextRules = RunTextRules;
  m.RunWordStage = RunWordStage;
  m.RunProsodyStage = RunProsodyStage;
  m.RunSynthesisByRule = tracks::RunSynthesisByRule;
  m.FrameRingControl = tracks::FrameRingControl;
  m.ResetWordStage = ResetWordStage;
  m.ResetProsodyStage = ResetProsodyStage;
  m.ResetTrackState = tracks::ResetTrackState;
  m.ResetFrameRings = tracks::ResetFrameRings;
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
  m.frameTracks = &kTracks;
  return m;
}

}  // namespace

const vlmr::LanguageModule& Module() {
  static const vlmr::LanguageModule module = MakeModule();
  return module;
}

}  // namespace es

// The French engine's binding: which implementation serves each pipeline operation.
#include "lang/french/french_module.h"

#include "lang/french/alphabet.h"
#include "lang/french/junctions.h"
#include "lang/french/norm_module.h"
#include "lang/french/prosody.h"
#include "lang/french/stage1.h"
#include "lang/french/stage4.h"
#include "lang/french/synth_data.h"
#include "lang/french/voices.h"
#include "lang/french/word_stage.h"
#include "pipeline/rings.h"
#include "pipeline/word_stage.h"

namespace fr {
namespace {

// The shared word stage reaches the French steps through this table. The module keeps only its
// address, so it needs static storage.
const vlmr::WordStageOps kWordStage = {
    .PhonetiseWord = PhonetiseWord,
    .FinishWord = FinishWord,
    .pauseDurationMax = 255,
    .relativeF0Min = 25,
    .relativeF0Max = 100,
    .blankDefaultF0 = false,
    .trackOlderWord = false,
};

vlmr::LanguageModule MakeModule() {
  // The empty braces value-initialise the struct, so a member not assigned below is never left
  // indeterminate.
  vlmr::LanguageModule m{};
  m.RunTextRules = RunTextRules;
  m.RunWordStage = vlmr::RunWordStage;
  m.RunProsodyStage = RunProsodyStage;
  // The stage driver is the shared one; the French behaviour enters through the wordStage pointer
  // set further down.
  m.RunSynthesisByRule = RunSynthesisByRule;
  m.FrameRingControl = FrameRingControl;
  m.ResetWordStage = ResetWordStage;
  m.ResetProsodyStage = ResetProsodyStage;
  m.ResetTrackState = ResetTrackState;
  m.ResetFrameRings = ResetFrameRings;
  m.FoldAccent = FoldAccent;
  m.VoicePitchTable = VoicePitchTable;
  m.VoiceRateIndexTable = VoiceRateIndexTable;
  m.VoiceWpmTable = VoiceWpmTable;
  m.voiceCount = kVoiceCount;
  m.RateCaps = vlmr::DefaultRateCaps;
  m.PronounceableSymbols = PronounceableSymbols.data();
  m.PhoneticFeatureTable = PhoneticFeatureTable.data();
  // Must cover the highest plane a feature code names: 0x0480 is plane 4, mask 0x80, so at least 5
  // planes counting from 0.
  m.phoneticFeaturePlanes = kFeaturePlanes;
  m.synth = &SynthTables();
  m.sCommandMax = 255;
  m.textRules = &TextRuleTable();
  m.wordStage = &kWordStage;
  m.frontEnd = &FrontEndTable();
  return m;
}

}  // namespace

const vlmr::LanguageModule& Module() {
  // Built once, on the first call, so the table functions called in MakeModule run then and not
  // during static initialisation of this unit; later calls return the same object.
  static const vlmr::LanguageModule module = MakeModule();
  return module;
}

}  // namespace fr

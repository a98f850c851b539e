/*
 * Overlays the stub language with the Spanish track functions, feature planes and synthesis
 * tables, leaving its other stages as they were.
 */
#include "target_fixture.h"

#include "lang/spanish/alphabet.h"
#include "lang/spanish/synth_data.h"
#include "lang/spanish/targets.h"
#include "support/stub_language.h"

namespace es::test {

namespace {

vlmr::LanguageModule MakeModule() {
  vlmr::LanguageModule m = vlmr::test::StubLanguage();
  m.RunSynthesisByRule = tracks::RunSynthesisByRule;
  m.FrameRingControl = tracks::FrameRingControl;
  m.ResetTrackState = tracks::ResetTrackState;
  m.ResetFrameRings = tracks::ResetFrameRings;
  m.PhoneticFeatureTable = es::PhoneticFeatureTable.data();
  // Goes with the table above: a feature code naming a plane past this count tests false.
  m.phoneticFeaturePlanes = es::kFeaturePlanes;
  m.synth = &es::SynthTables();
  m.frameTracks = &es::SpanishTracks;
  return m;
}

}  // namespace

const vlmr::LanguageModule& SpanishTrackModule() {
  // Built on the first call and never destroyed before exit, so contexts can keep the reference.
  static const vlmr::LanguageModule module = MakeModule();
  return module;
}

}  // namespace es::test

#include "target_fixture.h"

#include "lang/spanish/alphabet.h"
#include "lang/spanish/synth_data.h"
#include "lang/spanish/targets.h"

namespace es::test {

const vlmr::LanguageModule& SpanishTrackModule() {
  static const vlmr::LanguageModule module = [] {
    vlmr::LanguageModule m =
        vlmr::test::TrackRuleModule(es::SpanishTracks, es::PhoneticFeatureTable.data(), es::kFeaturePlanes);
    m.synth = &es::SynthTables();  // the frames are rendered with the Spanish voice data
    return m;
  }();
  return module;
}

}  // namespace es::test

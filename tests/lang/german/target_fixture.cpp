#include "target_fixture.h"

#include "lang/german/alphabet.h"
#include "lang/german/targets.h"

namespace de::test {

const vlmr::LanguageModule& GermanTrackModule() {
  static const vlmr::LanguageModule module =
      vlmr::test::TrackRuleModule(de::GermanTracks, de::PhoneticFeatureTable.data(), de::kFeaturePlanes);
  return module;
}

}  // namespace de::test

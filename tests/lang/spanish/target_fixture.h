// Helpers of the Spanish target-rule tests: the shared rule-test context on the back end with the
// Spanish description, feature table and synthesiser data.
#pragma once

#include "support/track_rule_context.h"

namespace es::test {

using vlmr::test::kLeads;
using vlmr::test::Leads;

// Stage 4 of the Spanish engine on the stub pipeline.
const vlmr::LanguageModule& SpanishTrackModule();

class TrackContext : public vlmr::test::TrackRuleContext {
 public:
  explicit TrackContext(Leads leads) : TrackRuleContext(SpanishTrackModule(), leads) {}
};

}  // namespace es::test

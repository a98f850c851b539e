// Helpers of the German target-rule tests: the shared rule-test context on the back end with the
// German description.
#pragma once

#include "support/track_rule_context.h"

namespace de::test {

using vlmr::test::kLeads;
using vlmr::test::Leads;

const vlmr::LanguageModule& GermanTrackModule();

class GermanTrackContext : public vlmr::test::TrackRuleContext {
 public:
  explicit GermanTrackContext(Leads leads) : TrackRuleContext(GermanTrackModule(), leads) {}
};

}  // namespace de::test

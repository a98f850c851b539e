// The Spanish target-rule tests run on the German tests' track context, bound to the Spanish
// back-end description and feature table.
#pragma once

#include "../german/target_fixture.h"

namespace es::test {

using de::test::kLeads;
using de::test::Leads;
using TrackContext = de::test::GermanTrackContext;

// Stage 4 of the Spanish engine on the stub pipeline.
const vlmr::LanguageModule& SpanishTrackModule();

}  // namespace es::test

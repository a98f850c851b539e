// The count reading of a digit token: at most seven digits read as a count by the engine's number
// speller, feminine when the token or one of the next few tokens has the build's feminine class; a
// longer token is spelled character by character. The Italian and Spanish engines bind it with
// their own classes.
#pragma once

#include <cstdint>

#include "pipeline/norm_rules.h"
#include "pipeline/text_front_end.h"
#include "pipeline/tokens.h"

namespace common {

// Error code kept by the front end when the action is called without a token.
inline constexpr int32_t kErrorNoToken = 40;

// 1 read, 0 the rule fails, -1 an error (recorded).
int32_t ReadCount(vlmr::TextFrontEnd& fe, const vlmr::NormRuleOps& rules, vlmr::TextToken* token,
                  uint32_t listId);

}  // namespace common

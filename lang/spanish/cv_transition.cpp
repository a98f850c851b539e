// The consonant-vowel trajectories of the five stressable vowels. Until their table is part of
// the build no consonant pair has a row: every vowel is drawn by the target rules.
#include "lang/spanish/targets.h"

namespace es {

bool ApplyCvTransition(vlmr::EngineContext& /*ctx*/, int /*vowel*/) { return false; }

}  // namespace es

// The Spanish synthesiser data: voice-quality rows, voicing gains by row, the tracks at rest and
// the highest value of each track.
#pragma once

#include <array>
#include <cstdint>

#include "pipeline/synth.h"

namespace es {

// Rows 0-7 are those of the other frame-track voices; the two female rows are Spanish.
extern const std::array<int32_t, vlmr::VOICE_QUALITY_ROWS> VoiceSourceGain;

// The Spanish SynthData: the back end's neutral frame, the German track limits (the last, VQ,
// up to 127), low amplitudes raised, no noise control in the source word.
const vlmr::SynthData& SynthTables();

}  // namespace es

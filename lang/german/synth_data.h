// The German synthesiser data: voice-quality rows, voicing gains by row, the tracks at rest and
// the highest value of each track.
#pragma once

#include <array>
#include <cstdint>

#include "pipeline/frame_ring.h"
#include "pipeline/synth.h"

namespace de {

extern const std::array<int32_t, vlmr::VOICE_QUALITY_ROWS> VoiceSourceGain;

// The German SynthData, for the language module (its neutral frame is the back end's).
const vlmr::SynthData& SynthTables();

}  // namespace de

// The voice-quality rows and track limits that the German and Spanish synthesiser data share.
#pragma once

#include <array>
#include <cstdint>

#include "pipeline/frame_ring.h"
#include "pipeline/synth.h"

namespace tracks {

extern const std::array<vlmr::VoiceQualityRow, vlmr::VOICE_QUALITY_ROWS> VoiceQualityRows;
extern const std::array<uint32_t, vlmr::TRACK_COUNT> TrackLimits;

// The rows of the Italian and Spanish voices: rows 0-7 as above, then their two female voices,
// 8 the brighter one (its F3 raised more than the German voice's) and 9 the lower one.
const std::array<vlmr::VoiceQualityRow, vlmr::VOICE_QUALITY_ROWS>& BrightFirstVoiceQualityRows();

}  // namespace tracks

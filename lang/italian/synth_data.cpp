// The Italian synthesiser data.
#include "lang/italian/synth_data.h"

#include "lang/tracks/tables.h"

namespace it {

// Percent changes of F1, B1, F2, B2, F3, B3, F4; F4 bandwidth (Hz); two unused values; flutter
// and shimmer depth indices; aspiration increment; replacement source shape and level.
const std::array<vlmr::VoiceQualityRow, vlmr::VOICE_QUALITY_ROWS> VoiceQualityRows = {{
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
    {{20, 9, 7, 10, -4, -4, 0, 400, 5970, 200, 1, 2, 15, 17, 10}},
    {{24, 12, 25, 13, 15, 14, 7, 290, 4100, 280, 1, 1, 7, 10, 9}},
    {{-18, -19, -25, -25, -22, -22, -18, 280, 3500, 230, 1, 1, 5, 11, 10}},
    {{-30, -30, -24, -25, -29, -29, -25, 300, 3770, 200, 1, 1, 5, 16, 10}},
    {{-8, -8, -8, -7, -7, -8, -5, 300, 3800, 200, 5, 3, 6, 10, 9}},
    {{24, -14, 12, 0, 10, 0, 0, 437, 5970, 200, 2, 2, 0, 4, 10}},
    {{-8, 8, -9, 10, -8, 12, 0, 300, 3970, 200, 2, 2, 12, 5, 11}},
    {{32, 37, 36, 37, 25, 38, 8, 600, 6000, 400, 1, 1, 21, 4, 15}},
    {{19, 19, 27, 14, 17, 18, 8, 586, 4900, 500, 1, 2, 13, 1, 14}},
}};

const std::array<int32_t, vlmr::VOICE_QUALITY_ROWS> VoiceSourceGain = {
    17368, 17368, 17368, 30000, 17368, 20000, 18500, 15000, 16000, 20000};

const std::array<uint32_t, vlmr::TRACK_COUNT> TrackLimits = {
    80, 80, 80, 80, 80, 80, 80, 80, 80, 255, 255, 255, 255, 204, 204, 204, 255, 255, 31, 15, 15, 15};

const vlmr::SynthData& SynthTables() {
  static const vlmr::SynthData data = {
      tracks::NeutralFrame, TrackLimits.data(), VoiceQualityRows.data(), VoiceSourceGain.data(),
      /*lowestSoundingAmplitude=*/0, /*noiseControlInWord0=*/true,
      /*fricationAttenuation=*/tracks::kFricationAttenuation,
      /*fricationFormantFloor=*/true,
      /*cascadePoleB=*/tracks::kCascadePoleB, /*cascadePoleC=*/tracks::kCascadePoleC,
      /*cascadePoleGain=*/tracks::kCascadePoleGain};
  return data;
}

}  // namespace it

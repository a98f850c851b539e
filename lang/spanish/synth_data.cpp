// The Spanish synthesiser data.
#include "lang/spanish/synth_data.h"

#include "lang/german/synth_data.h"
#include "lang/tracks/tables.h"

namespace es {

namespace {

// Percent changes of F1, B1, F2, B2, F3, B3, F4; F4 bandwidth (Hz); two unused values; flutter
// and shimmer depth indices; aspiration increment; replacement source shape and level.
constexpr vlmr::VoiceQualityRow kBrightFemaleRow = {{32, 37, 36, 37, 25, 38, 8, 600, 6000, 400, 1, 1, 21, 4, 15}};
constexpr vlmr::VoiceQualityRow kLowFemaleRow = {{19, 19, 27, 14, 17, 18, 8, 586, 4900, 500, 1, 2, 13, 1, 14}};

std::array<vlmr::VoiceQualityRow, vlmr::VOICE_QUALITY_ROWS> MakeRows() {
  std::array<vlmr::VoiceQualityRow, vlmr::VOICE_QUALITY_ROWS> rows = de::VoiceQualityRows;
  rows[8] = kBrightFemaleRow;
  rows[9] = kLowFemaleRow;
  return rows;
}

}  // namespace

const std::array<vlmr::VoiceQualityRow, vlmr::VOICE_QUALITY_ROWS>& VoiceQualityRows() {
  static const std::array<vlmr::VoiceQualityRow, vlmr::VOICE_QUALITY_ROWS> rows = MakeRows();
  return rows;
}

const std::array<int32_t, vlmr::VOICE_QUALITY_ROWS> VoiceSourceGain = {
    17368, 17368, 17368, 30000, 17368, 24000, 24000, 17368, 21000, 20000};

const vlmr::SynthData& SynthTables() {
  static const vlmr::SynthData data = {
      tracks::NeutralFrame, de::TrackLimits.data(), VoiceQualityRows().data(), VoiceSourceGain.data(),
      /*lowestSoundingAmplitude=*/22, /*noiseControlInWord0=*/false,
      /*fricationAttenuation=*/tracks::kFricationAttenuation,
      /*fricationFormantFloor=*/true,
      /*cascadePoleB=*/tracks::kCascadePoleB, /*cascadePoleC=*/tracks::kCascadePoleC,
      /*cascadePoleGain=*/tracks::kCascadePoleGain};
  return data;
}

}  // namespace es

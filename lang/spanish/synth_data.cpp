// The Spanish synthesiser data.
#include "lang/spanish/synth_data.h"

#include "lang/tracks/tables.h"
#include "lang/tracks/voice_quality_rows.h"

namespace es {

// Read by row number, so the values must keep the order of the voice-quality rows; the last two,
// 21000 and 20000, are the female rows.
const std::array<int32_t, vlmr::VOICE_QUALITY_ROWS> VoiceSourceGain = {
    17368, 17368, 17368, 30000, 17368, 24000, 24000, 17368, 21000, 20000};

const vlmr::SynthData& SynthTables() {
  // Built on the first call and kept afterwards. The fields are filled by position, so this order
  // must match the struct's.
  static const vlmr::SynthData data = {
      tracks::NeutralFrame, tracks::TrackLimits.data(), tracks::BrightFirstVoiceQualityRows().data(),
      VoiceSourceGain.data(),
      /*lowestSoundingAmplitude=*/22, /*noiseControlInWord0=*/false,
      /*fricationAttenuation=*/tracks::kFricationAttenuation,
      /*fricationFormantFloor=*/true,
      /*cascadePoleB=*/tracks::kCascadePoleB, /*cascadePoleC=*/tracks::kCascadePoleC,
      /*cascadePoleGain=*/tracks::kCascadePoleGain};
  return data;
}

}  // namespace es

// The Italian synthesiser data.
#include "lang/italian/synth_data.h"

#include "lang/tracks/tables.h"
#include "lang/tracks/voice_quality_rows.h"

namespace it {

// Supplies the Italian constants the synthesiser runs on: a source gain for each voice-quality row
// and a limit for each track, gathered with the shared frication and cascade tables in one record.
const std::array<int32_t, vlmr::VOICE_QUALITY_ROWS> VoiceSourceGain = {
    17368, 17368, 17368, 30000, 17368, 20000, 18500, 15000, 16000, 20000};

const std::array<uint32_t, vlmr::TRACK_COUNT> TrackLimits = {
    80, 80, 80, 80, 80, 80, 80, 80, 80, 255, 255, 255, 255, 204, 204, 204, 255, 255, 31, 15, 15, 15};

const vlmr::SynthData& SynthTables() {
  // Built on the first call and kept until the program ends, because callers get a reference.
  static const vlmr::SynthData data = {
      tracks::NeutralFrame, TrackLimits.data(), tracks::BrightFirstVoiceQualityRows().data(),
      VoiceSourceGain.data(),
      /*lowestSoundingAmplitude=*/0, /*noiseControlInWord0=*/true,
      /*fricationAttenuation=*/tracks::kFricationAttenuation,
      /*fricationFormantFloor=*/true,
      /*cascadePoleB=*/tracks::kCascadePoleB, /*cascadePoleC=*/tracks::kCascadePoleC,
      /*cascadePoleGain=*/tracks::kCascadePoleGain};
  return data;
}

}  // namespace it

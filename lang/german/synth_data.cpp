// The German synthesiser data.
#include "lang/german/synth_data.h"

#include "lang/tracks/tables.h"
#include "lang/tracks/voice_quality_rows.h"

namespace de {

// Supplies the synthesiser with one SynthData that joins the German voicing gains, one per
// voice-quality row, to the tables and filter constants taken from tracks.
const std::array<int32_t, vlmr::VOICE_QUALITY_ROWS> VoiceSourceGain = {
    17368, 17368, 17368, 30000, 17368, 24000, 24000, 17368, 20000, 17368};

const vlmr::SynthData& SynthTables() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid; the gains go in as a bare pointer, without their length.
  static const vlmr::SynthData data = {
      tracks::NeutralFrame, tracks::TrackLimits.data(), tracks::VoiceQualityRows.data(), VoiceSourceGain.data(),
      /*lowestSoundingAmplitude=*/0, /*noiseControlInWord0=*/true,
      /*fricationAttenuation=*/tracks::kFricationAttenuation,
      /*fricationFormantFloor=*/true,
      /*cascadePoleB=*/tracks::kCascadePoleB, /*cascadePoleC=*/tracks::kCascadePoleC,
      /*cascadePoleGain=*/tracks::kCascadePoleGain};
  return data;
}

}  // namespace de

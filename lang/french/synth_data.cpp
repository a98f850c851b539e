// The French synthesiser data.
#include "lang/french/synth_data.h"

namespace fr {

// Percent changes of F1, B1, F2, B2, F3, B3, F4; F4 bandwidth (Hz); two unused values; flutter
// and shimmer depth indices; aspiration increment; replacement source shape and level.
const std::array<vlmr::VoiceQualityRow, vlmr::VOICE_QUALITY_ROWS> VoiceQualityRows = {{
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
    {{0, 9, 7, 10, 3, -4, 0, 400, 5970, 200, 1, 2, 17, 13, 7}},
    {{-12, 12, 8, 13, 12, 0, 7, 290, 4100, 280, 1, 1, 8, 8, 9}},
    {{-18, -19, -25, -25, -22, -22, -18, 280, 3500, 230, 1, 1, 5, 11, 10}},
    {{-25, 5, -24, -25, -18, -29, -25, 300, 3770, 200, 1, 1, 5, 16, 10}},
    {{-12, -8, -1, -7, -8, -8, -2, 300, 3800, 200, 1, 1, 6, 12, 9}},
    {{10, -10, -17, 1, -1, 0, 0, 437, 5970, 200, 0, 1, 2, 9, 9}},
    {{-8, 8, -12, 10, -6, 12, -3, 300, 3970, 200, 0, 1, 10, 8, 6}},
    {{4, -16, 28, 14, 25, 38, 15, 600, 6000, 400, 0, 0, 2, 8, 10}},
    {{11, 23, 23, 24, 2, 22, 8, 586, 4900, 500, 0, 1, 13, 1, 9}},
}};

// The voicing gain by voice-quality row; the noise sources keep one level in every voice. The
// 194 Hz voice (row 8) sends more glottal pulses per frame than the low voices, so with their
// gain its vowels stood 4 dB louder and its fricatives 25-28 dB under them: its gain is 4 dB less.
const std::array<int32_t, vlmr::VOICE_QUALITY_ROWS> VoiceSourceGain = {
    17368, 17368, 17368, 30000, 17368, 24000, 24000, 17368, 11000, 20000};

const std::array<uint8_t, vlmr::TRACK_COUNT> NeutralFrame = {
    33, 33, 33, 33, 33, 33, 33, 33, 33, 100, 113, 144, 206, 50, 50, 70, 14, 100, 17, 8, 0, 0};

const std::array<uint32_t, vlmr::TRACK_COUNT> TrackLimits = {
    80, 80, 80, 80, 80, 60, 60, 60, 60, 255, 255, 255, 255, 255, 255, 255, 255, 255, 31, 15, 15, 15};

const vlmr::SynthData& SynthTables() {
  static const vlmr::SynthData data = {
      NeutralFrame.data(), TrackLimits.data(), VoiceQualityRows.data(), VoiceSourceGain.data(),
      /*lowestSoundingAmplitude=*/0, /*noiseControlInWord0=*/true, /*fricationAttenuation=*/0};
  return data;
}

}  // namespace fr

// The voice-quality rows and track limits of the frame-track engines' synthesiser data.
#include "lang/tracks/voice_quality_rows.h"

namespace tracks {

// Percent changes of F1, B1, F2, B2, F3, B3, F4; F4 bandwidth (Hz); two unused values; flutter
// and shimmer depth indices; aspiration increment; replacement source shape and level. The German
// voices' rows; the Spanish voices take rows 0-7 as they are. The two female rows come in the
// order of the German voices (8 the brighter, 9 the lower one).
const std::array<vlmr::VoiceQualityRow, vlmr::VOICE_QUALITY_ROWS> VoiceQualityRows = {{
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
    {{20, 9, 7, 10, -4, -4, 0, 400, 5970, 200, 1, 2, 15, 17, 10}},
    {{24, 12, 25, 13, 15, 14, 7, 290, 4100, 280, 1, 1, 7, 10, 9}},
    {{-18, -19, -25, -25, -22, -22, -18, 280, 3500, 230, 1, 1, 5, 11, 10}},
    {{-30, -30, -24, -25, -29, -29, -25, 300, 3770, 200, 1, 1, 5, 16, 10}},
    {{-8, -8, -8, -7, -7, -8, -5, 300, 3800, 200, 5, 3, 6, 10, 9}},
    {{24, -14, 12, 0, 10, 0, 0, 437, 5970, 200, 2, 2, 0, 4, 10}},
    {{-8, 8, -9, 10, -8, 12, 0, 300, 3970, 200, 2, 2, 12, 5, 11}},
    {{19, 19, 27, 14, 17, 18, 8, 586, 4900, 500, 1, 2, 13, 1, 14}},
    {{32, 37, 36, 37, 10, 38, 8, 600, 6000, 400, 1, 1, 21, 4, 15}},
}};

const std::array<uint32_t, vlmr::TRACK_COUNT> TrackLimits = {
    80, 80, 80, 80, 80, 80, 80, 80, 80, 255, 255, 255, 255, 204, 204, 204, 255, 255, 31, 15, 15, 127};

namespace {

constexpr vlmr::VoiceQualityRow kBrightFemaleRow = {{32, 37, 36, 37, 25, 38, 8, 600, 6000, 400, 1, 1, 21, 4, 15}};
constexpr vlmr::VoiceQualityRow kLowFemaleRow = {{19, 19, 27, 14, 17, 18, 8, 586, 4900, 500, 1, 2, 13, 1, 14}};

std::array<vlmr::VoiceQualityRow, vlmr::VOICE_QUALITY_ROWS> MakeBrightFirstRows() {
  std::array<vlmr::VoiceQualityRow, vlmr::VOICE_QUALITY_ROWS> rows = VoiceQualityRows;
  rows[8] = kBrightFemaleRow;
  rows[9] = kLowFemaleRow;
  return rows;
}

}  // namespace

const std::array<vlmr::VoiceQualityRow, vlmr::VOICE_QUALITY_ROWS>& BrightFirstVoiceQualityRows() {
  static const std::array<vlmr::VoiceQualityRow, vlmr::VOICE_QUALITY_ROWS> rows = MakeBrightFirstRows();
  return rows;
}

}  // namespace tracks

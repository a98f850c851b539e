// Tables of the formant synthesiser: the shared level, source and spacing tables, and the
// resonator tables and constants of each sample rate (11025 and 8000 samples per second).
#pragma once

#include <array>
#include <cstdint>

#include "pipeline/frame_ring.h"

namespace vlmr {

// ---------------------------------------------------------------------------------------------
// Shared tables (one for both rates).

inline constexpr int LEVEL_TABLE_SIZE = 214;
inline constexpr int COSINE_TABLE_SIZE = 257;
inline constexpr int OPEN_PHASE_STEP_SIZE = 140;
inline constexpr int FORMANT_LEVEL_SIZE = 122;
inline constexpr int SPACING_LEVEL_SIZE = 118;

// Level in 1 dB steps: entry i is about 8192 x 10^((i - 200) / 20).
extern const std::array<int32_t, LEVEL_TABLE_SIZE> LevelTable;
// Entry i is about 32760 x cos(pi i / 256).
extern const std::array<int16_t, COSINE_TABLE_SIZE> CosineTable;
// Open-phase step of the glottal pulse, about 102940 / index (0 for index 0-3).
extern const std::array<int32_t, OPEN_PHASE_STEP_SIZE> OpenPhaseStep;

// Falling-edge shape of the glottal pulse, by source shape index.
inline constexpr std::array<uint16_t, 32> SourceShape = {
    16392, 16400, 16416, 16432, 16464, 16520, 16608, 16752, 16984, 17376, 18016,
    19072, 20816, 23696, 28440,  // 0-14
    136,   192,   280,   408,   640,   1008,  1624,  2632,  4304,  7056,  11584,
    19064, 31384,  // 15-27
    0,     0,     0,     0};

inline constexpr std::array<int32_t, 32> SourceScale = {
    16521, 16558, 16609, 16674, 16759, 16868, 17009, 17193, 17433, 17745, 18149,
    18671, 19336, 20164, 21159, 22301, 23543, 24815, 26049, 27188, 28199, 29068,
    29799, 30401, 30891, 31286, 31601, 31851, 32049, 32206, 32328, 32424};

inline constexpr std::array<int32_t, 32> SourceGain = {
    16500, 16500, 16500, 16500, 16500, 16599, 16599, 16731, 16731, 16731, 16731,
    16830, 16731, 16599, 15444, 15972, 15675, 15213, 14784, 14289, 13728, 12705,
    11088, 8514,  7260,  6336,  5643,  5280,  4719,  4191,  4191,  4191};

inline constexpr std::array<int32_t, 17> SourceLevelGain = {
    0,     4158,  11187, 13002, 14850, 16071, 16896, 18018, 19536,
    21351, 23331, 25509, 27918, 29700, 31086, 32010, 32967};

inline constexpr std::array<int32_t, 16> FlutterDepth = {
    0, 1089, 2211, 3300, 4389, 5511, 6600, 7689, 8811, 9900, 10989, 12111, 13200, 14289, 15411,
    16500};

inline constexpr std::array<int32_t, 16> ShimmerDepth = {
    0,     1617,  3267,  4884,  6501,  8118,  9735,  11352,
    12936, 14520, 16137, 17688, 19272, 20823, 22374, 23892};

// Level of a parallel formant by its frequency in 32 Hz steps; of a formant spacing by the
// distance of two formants in 32 Hz steps; random jitter offsets by a 6-bit random number.
extern const std::array<int32_t, FORMANT_LEVEL_SIZE> FormantLevel;
extern const std::array<int32_t, SPACING_LEVEL_SIZE> SpacingLevel;
extern const std::array<int32_t, 64> JitterNoise;

// ---------------------------------------------------------------------------------------------
// Per-rate tables and constants.

inline constexpr int COS_TABLE_SIZE = 700;     // by frequency / 8 Hz
inline constexpr int RADIUS_TABLE_SIZE = 360;  // by bandwidth / 4 Hz
inline constexpr int NASAL_GAIN_SIZE = 18;     // by nasal zero track / 4

struct RateTables {
  int32_t sampleRate;
  std::array<int32_t, COS_TABLE_SIZE> cosTable;              // 16384 x cos(2 pi 8i / fs)
  std::array<int32_t, RADIUS_TABLE_SIZE> radiusTable;        // 8192 x exp(-pi 4j / fs)
  std::array<int32_t, RADIUS_TABLE_SIZE> radiusSquaredTable; // 8192 x exp(-2 pi 4j / fs)
  std::array<int32_t, NASAL_GAIN_SIZE> nasalGainTable;
  // Input stage A, B, C.
  int32_t inputA, inputB, inputC;
  // Fixed resonator 5 (about 4380 Hz / 3850 Hz): B, C, A.
  int32_t res5B, res5C, res5A;
  // Nasal-zero constant.
  int32_t nasalK;
  // Control words at reset: resonator 6 (2, 3), nasal pole (12, 13), first cascade gain (19),
  // nasal zero C (33), voicing gain until the first frame (17).
  int32_t word2, word3, word12, word13, word19, word33, word17;
};

extern const RateTables RateTables11025;
extern const RateTables RateTables8000;

// The tables of a sample rate: 8000, or anything else meaning 11025.
inline const RateTables& RateTablesFor(int sampleRate) {
  return sampleRate == 8000 ? RateTables8000 : RateTables11025;
}

// ---------------------------------------------------------------------------------------------
// Resting values and limits of the tracks of the frame-track back end's languages (Italian,
// Spanish, German), for their language modules.

extern const std::array<uint8_t, TRACK_COUNT> NeutralFrameTracks;
extern const std::array<uint32_t, TRACK_COUNT> TrackLimitsItalian;
extern const std::array<uint32_t, TRACK_COUNT> TrackLimitsSpanishGerman;

}  // namespace vlmr

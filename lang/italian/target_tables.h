// Constant data of the Italian phoneme targets: the target of every phoneme in track units, the
// default forward TCons, the locus weights, the release TCons and burst lengths by place, the
// per-voice source bytes and the pairs of symbols that take the special-pair rules.
#pragma once

#include <array>
#include <cstdint>

#include "lang/tracks/voice_sources.h"
#include "pipeline/frame_ring.h"

namespace it {

// ---------------------------------------------------------------------------------------------
// Phoneme targets, one row per phoneme, in track units. The glottal stop is `|`. A row below
// kFirstObstruentRow has no frication, aspiration or bypass and A2-A6 at 60; a row below
// kFirstNasalRow has the nasal formant at 250.

struct PhonemeTargets {
  char symbol;
  int16_t f1, f2, f3, f4, b1, b2, b3, fn;
  int16_t av, af, ah, a2, a3, a4, a5, a6, ab;
};

inline constexpr int kTargetRows = 58;
inline constexpr int kFirstObstruentRow = 29;
inline constexpr int kFirstNasalRow = 52;
inline constexpr int kBlankRow = 57;

inline constexpr PhonemeTargets PhonemeTargetTable[kTargetRows] = {
    //     F1    F2    F3    F4   B1   B2   B3   FN  AV  AF  AH  A2  A3  A4  A5  A6  AB
    {'4', 320, 1900, 2896, 3296, 70, 80, 120, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},    // 0
    {'A', 748, 1300, 2496, 3296, 200, 200, 250, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},  // 1
    {'E', 448, 1996, 2592, 3600, 90, 100, 160, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},   // 2
    {'I', 280, 2196, 2688, 3296, 50, 100, 130, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},   // 3
    {'O', 500, 796, 2496, 3296, 100, 150, 250, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},   // 4
    {'U', 304, 612, 2272, 3296, 50, 60, 250, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},     // 5
    {'a', 580, 1900, 2496, 3296, 70, 90, 200, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},    // 6
    {'b', 328, 916, 2160, 3296, 84, 110, 140, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},    // 7
    {'c', 408, 924, 2032, 3296, 60, 60, 60, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},      // 8
    {'e', 640, 1844, 2352, 3296, 60, 90, 200, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},    // 9
    {'f', 700, 1268, 2336, 3600, 80, 70, 110, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},    // 10
    {'g', 248, 2100, 3200, 4000, 30, 74, 64, 250, 54, 0, 0, 60, 60, 60, 60, 60, 0},     // 11
    {'i', 428, 1700, 2496, 3600, 50, 100, 140, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},   // 12
    {'k', 520, 1644, 2400, 3600, 60, 80, 140, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},    // 13
    {'r', 248, 1596, 2608, 3296, 60, 100, 120, 250, 49, 0, 0, 60, 60, 60, 60, 60, 0},   // 14
    {'u', 428, 1156, 2176, 3600, 80, 100, 80, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},    // 15
    {'w', 600, 940, 2352, 3488, 90, 100, 80, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},     // 16
    {'y', 528, 948, 2256, 3600, 80, 120, 160, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},    // 17
    {'3', 568, 1900, 2368, 3296, 60, 90, 200, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},    // 18
    {'@', 548, 1260, 2464, 3600, 80, 50, 140, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},    // 19
    {'o', 548, 820, 2512, 3296, 110, 110, 140, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},   // 20
    {'v', 620, 1220, 2544, 3600, 80, 50, 140, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},    // 21
    {'|', 420, 1676, 2512, 3600, 50, 100, 140, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},   // 22 glottal stop
    {'j', 280, 1940, 2928, 4048, 80, 60, 350, 250, 62, 0, 0, 60, 60, 60, 60, 60, 0},    // 23
    {'l', 448, 796, 2848, 3888, 64, 60, 80, 250, 61, 0, 0, 60, 60, 60, 60, 60, 0},      // 24
    {'L', 260, 1596, 2800, 3296, 40, 110, 150, 250, 58, 0, 0, 60, 60, 60, 60, 60, 0},   // 25
    {'W', 304, 612, 2272, 3296, 50, 60, 250, 250, 61, 0, 0, 60, 60, 60, 60, 60, 0},     // 26
    {'Y', 264, 2020, 3104, 3296, 40, 132, 150, 250, 61, 0, 0, 60, 60, 60, 60, 60, 0},   // 27
    {'R', 500, 1524, 2544, 3296, 60, 100, 120, 250, 60, 0, 0, 60, 60, 60, 60, 60, 0},   // 28
    {'p', 428, 1500, 2496, 3600, 116, 60, 120, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},   // 29
    {'d', 448, 1444, 2448, 3600, 200, 120, 200, 250, 52, 0, 54, 60, 60, 60, 60, 60, 0}, // 30
    {'h', 328, 596, 2096, 3488, 200, 120, 200, 250, 61, 0, 0, 60, 60, 60, 60, 60, 0},   // 31
    {'H', 448, 1444, 2448, 3600, 300, 160, 300, 250, 0, 0, 51, 60, 60, 60, 60, 60, 0},  // 32
    {'B', 200, 900, 2096, 3600, 200, 120, 140, 250, 60, 0, 0, 0, 0, 0, 0, 0, 35},       // 33
    {'P', 300, 900, 2096, 3600, 200, 120, 140, 250, 0, 64, 0, 0, 0, 0, 0, 0, 35},       // 34
    {'D', 200, 1796, 2688, 3600, 200, 140, 220, 250, 54, 0, 0, 0, 52, 60, 70, 73, 0},   // 35
    {'T', 400, 1596, 2688, 3600, 250, 300, 350, 250, 0, 63, 0, 0, 0, 45, 57, 63, 55},   // 36
    {'t', 200, 1596, 2688, 3600, 200, 140, 220, 250, 34, 0, 0, 60, 60, 60, 60, 60, 0},  // 37
    {'J', 300, 1644, 2400, 3200, 200, 110, 270, 250, 54, 0, 0, 0, 70, 66, 68, 58, 0},   // 38
    {'C', 400, 1644, 2400, 3200, 200, 110, 270, 250, 0, 0, 0, 0, 60, 66, 68, 58, 0},    // 39
    {'G', 300, 1996, 2288, 3392, 50, 300, 350, 250, 52, 63, 0, 67, 25, 25, 50, 8, 55},  // 40
    {'K', 500, 2244, 2800, 3600, 150, 300, 350, 250, 0, 60, 0, 65, 25, 25, 50, 8, 0},   // 41
    {'Q', 400, 1396, 2400, 3600, 140, 90, 110, 250, 64, 0, 0, 60, 60, 60, 60, 60, 0},   // 42
    {'q', 200, 1596, 2688, 3600, 200, 140, 220, 250, 54, 0, 0, 0, 60, 60, 60, 60, 0},   // 43
    {'V', 248, 1124, 2096, 3600, 80, 200, 200, 250, 59, 55, 0, 0, 0, 0, 0, 0, 64},      // 44
    {'F', 400, 1124, 2096, 3600, 200, 120, 140, 250, 0, 55, 0, 0, 0, 0, 0, 0, 70},      // 45: AB 70, /f/ 20 dB under the vowel, not 25
    {'x', 300, 1700, 2592, 3600, 160, 124, 200, 250, 59, 55, 0, 0, 0, 0, 0, 60, 54},    // 46
    {'X', 400, 1700, 2592, 3600, 60, 124, 200, 250, 0, 60, 50, 0, 0, 0, 0, 60, 54},     // 47
    {'Z', 300, 1500, 2496, 3600, 300, 140, 220, 250, 56, 60, 0, 60, 60, 40, 43, 76, 0}, // 48
    {'S', 400, 1596, 2688, 3600, 200, 140, 220, 250, 0, 60, 0, 0, 0, 0, 43, 78, 0},     // 49
    {'z', 400, 1644, 2400, 3200, 300, 110, 270, 250, 51, 68, 0, 0, 70, 66, 68, 58, 0},  // 50
    {'s', 500, 1644, 2400, 3200, 200, 110, 270, 250, 0, 68, 0, 0, 70, 66, 68, 58, 0},   // 51
    {'M', 280, 1396, 2192, 3296, 30, 310, 340, 448, 64, 0, 0, 60, 60, 60, 60, 60, 0},   // 52
    {'m', 520, 1044, 2096, 2400, 160, 150, 140, 448, 59, 0, 0, 60, 60, 60, 60, 60, 0},  // 53
    {'N', 280, 1796, 2400, 3296, 100, 250, 300, 460, 59, 0, 0, 60, 60, 60, 60, 60, 0},  // 54
    {'n', 448, 1196, 2288, 3200, 100, 300, 100, 448, 59, 0, 0, 60, 60, 60, 60, 60, 0},  // 55
    {'~', 520, 1900, 2240, 3600, 160, 150, 146, 448, 59, 0, 0, 60, 60, 60, 60, 60, 0},  // 56
    {' ', 400, 1396, 2400, 3600, 140, 90, 110, 248, 0, 0, 0, 60, 60, 60, 60, 60, 0},    // 57 blank
};

inline constexpr uint8_t kNoRow = 255;

inline constexpr std::array<uint8_t, 128> BuildTargetRowMap() {
  std::array<uint8_t, 128> map{};
  for (auto& m : map) m = kNoRow;
  for (int i = 0; i < kTargetRows; ++i) map[static_cast<uint8_t>(PhonemeTargetTable[i].symbol)] = static_cast<uint8_t>(i);
  return map;
}
// The row of each 7-bit symbol (kNoRow: none).
inline constexpr std::array<uint8_t, 128> TargetRowMap = BuildTargetRowMap();

// The targets of a symbol; a symbol without a row takes the blank row.
inline constexpr const PhonemeTargets& TargetsOf(uint8_t symbol) {
  const uint8_t row = symbol < 128 ? TargetRowMap[symbol] : kNoRow;
  return PhonemeTargetTable[row == kNoRow ? kBlankRow : row];
}

// ---------------------------------------------------------------------------------------------
// Default forward TCon of every track (ParL order).

inline constexpr int32_t DefaultTCon[vlmr::TRACK_COUNT] = {2, 4, 2, 3, 3, 3, 3, 3, 3, 6, 6,
                                                          6, 5, 5, 5, 6, 12, 12, 2, 2, 2, 2};

// ---------------------------------------------------------------------------------------------
// Manner classes and the locus weights (Q15 weight of the end target in the start value of the
// formant tracks) by previous (row) and current (column) manner class.

inline constexpr int MANNER_VOWEL_LETTER = 0;
inline constexpr int MANNER_SONORANT = 1;
inline constexpr int MANNER_OTHER = 2;
inline constexpr int MANNER_CLOSURE = 3;

inline constexpr int32_t LocusWeightTable[4][4] = {
    {16400, 24600, 16400, 11480},
    {8200, 16400, 8200, 11480},
    {16400, 24600, 16400, 16400},
    {21320, 21320, 16400, 16400},
};

// ---------------------------------------------------------------------------------------------
// Release TCon and burst frames by place of articulation (PlaceTable).

inline constexpr int kPlaces = 8;
inline constexpr int32_t PlaceReleaseTCon[kPlaces] = {0, 5, 5, 5, 7, 7, 7, 6};
inline constexpr int32_t PlaceBurstFrames[kPlaces] = {0, 1, 1, 1, 1, 1, 1, 0};

// ---------------------------------------------------------------------------------------------
// Per voice (voices 0-9): end targets of the source tracks.

// The back end's.

using tracks::VoiceSource;
using tracks::VoiceSourceBytes;

// ---------------------------------------------------------------------------------------------
// Special pairs: for a current symbol from `@` to `t`, the previous symbols after which it takes
// the special-pair rules instead of the ordinary ones.

struct SpecialPairRow {
  const char* current;
  const char* previous;
};

inline constexpr SpecialPairRow SpecialPairs[] = {
    {"@", "KTj"},
    {"AEIOa", "GKLMNTgj"},
    {"UW", "GKLMNTg"},
    {"Y", "GKLTg"},
    {"eo", "GKMNTgj"},
    {"G", "AEGIOUWYaeo"},
    {"K", "@AEIKOUWYaeo"},
    {"T", "@AEIOTUWYaeo"},
    {"L", "AEILOUWYaeo"},
    {"MN", "AEINOUWYaeo"},
    {"g", "AEIOUWaeo"},
    {"j", "@AEIOUaeo"},
};

inline constexpr uint8_t kFirstPairSymbol = '@';
inline constexpr uint8_t kLastPairSymbol = 't';
inline constexpr int kPairRows = kLastPairSymbol - kFirstPairSymbol + 1;  // 53

// One row of 64 bits per current symbol from `@` to `t`; bit (previous - `@`) set for a pair.
inline constexpr std::array<uint64_t, kPairRows> BuildSpecialPairMatrix() {
  std::array<uint64_t, kPairRows> m{};
  for (const SpecialPairRow& row : SpecialPairs) {
    for (const char* c = row.current; *c != 0; ++c) {
      for (const char* p = row.previous; *p != 0; ++p) {
        m[static_cast<uint8_t>(*c) - kFirstPairSymbol] |= uint64_t{1} << (static_cast<uint8_t>(*p) - kFirstPairSymbol);
      }
    }
  }
  return m;
}
inline constexpr std::array<uint64_t, kPairRows> SpecialPairMatrix = BuildSpecialPairMatrix();

// Whether (current, previous) is a special pair. A current symbol outside `@`-`t` has no row; a
// previous symbol below `@` (the phoneme `4`) has no bit.
inline constexpr bool IsSpecialPair(uint8_t current, uint8_t previous) {
  if (current < kFirstPairSymbol || current > kLastPairSymbol) return false;
  if (previous < kFirstPairSymbol || previous >= 128) return false;
  return ((SpecialPairMatrix[current - kFirstPairSymbol] >> (previous - kFirstPairSymbol)) & 1) != 0;
}

}  // namespace it

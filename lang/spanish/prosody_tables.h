// Tables of the Spanish prosody stage: the rate tables and the intrinsic consonant durations.
#pragma once

#include <array>
#include <cstdint>

namespace es {

// ProsodyTable:
//   0-11   a 12-point raised-cosine window in Q15 (read by the stage-4 vowel reduction);
//   12-37  PauseRateTable, percent by rate level 0-25;
//   38-61  DurationRateTable, percent by rate level 0-23 (levels 24 and 25: see below);
//   62-69  not read by the Spanish rules;
//   70-95  by rate level 0-25, the 16-bit pattern of the automatic minor breaks.
inline constexpr int kCosineWindowAt = 0;
inline constexpr int kPauseRateAt = 12;
inline constexpr int kDurationRateAt = 38;
inline constexpr int kMinorBreakAt = 70;
inline constexpr int kProsodyTableSize = 96;

inline constexpr std::array<int32_t, kProsodyTableSize> ProsodyTable = {
    // Raised-cosine window.
    594, 4818, 12276, 21780, 28182, 32472, 32472, 28182, 21780, 12276, 4818, 594,
    // PauseRateTable, levels 0-25.
    1350, 1100, 830, 665, 595, 467, 416, 380, 320, 256, 196, 162, 143, 134, 125, 115, 100, 80, 45,
    30, 30, 30, 30, 30, 30, 30,
    // DurationRateTable, levels 0-23.
    300, 258, 227, 203, 183, 166, 153, 142, 132, 123, 115, 109, 103, 97, 91, 88, 84, 81, 77, 74,
    72, 71, 70, 69,
    // Not used by the Spanish rules.
    0, 0, 0, 0, 0, 0, 0, 0,
    // Minor-break patterns, levels 0-25: the slow rates 0-8 break, the others never.
    0xBF7F, 0xBDE7, 0xBDAB, 0xADCB, 0xAC6B, 0xAC6A, 0xAC4A, 0x2C4A, 0x284A, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0};

// The duration percentages of rate levels 24 and 25, past the table's last entry: its last
// steps continued.
inline constexpr int32_t kDurationRate24 = 68;
inline constexpr int32_t kDurationRate25 = 67;

// A rate level held to 0-25.
inline int32_t RateIndex(int32_t level) { return level < 0 ? 0 : (level > 25 ? 25 : level); }
inline int32_t PauseRatePercent(int32_t level) { return ProsodyTable[kPauseRateAt + RateIndex(level)]; }
inline int32_t DurationRatePercent(int32_t level) {
  const int32_t r = RateIndex(level);
  if (r == 24) return kDurationRate24;
  if (r == 25) return kDurationRate25;
  return ProsodyTable[kDurationRateAt + r];
}
inline uint16_t MinorBreakPattern(int32_t level) {
  return static_cast<uint16_t>(ProsodyTable[kMinorBreakAt + RateIndex(level)]);
}

// IntrinsicDuration: the base duration of a consonant in frames, by symbol code (the rules work
// on ten times the byte). The diphthong entries serve the stage-4 diphthong glide; the plain
// vowels take fixed durations and have none.
inline constexpr std::array<uint8_t, 128> IntrinsicDuration = [] {
  std::array<uint8_t, 128> t{};
  const struct {
    char symbol;
    uint8_t frames;
  } entries[] = {
      {'B', 8},  {'C', 13}, {'D', 8},  {'F', 12}, {'G', 8},  {'K', 12}, {'L', 12}, {'M', 9},
      {'N', 13}, {'P', 11}, {'R', 2},  {'S', 13}, {'T', 12}, {'X', 14}, {'Y', 10}, {'Z', 12},
      {'b', 8},  {'d', 8},  {'g', 8},  {'l', 11}, {'n', 13}, {'r', 2},  {'y', 11}, {'~', 9},
      {' ', 0},
      {'a', 18}, {'h', 18}, {'k', 18}, {'m', 18}, {'q', 18}, {'v', 18},
      {'e', 17}, {'i', 17}, {'j', 17}, {'o', 17}, {'p', 17}, {'t', 17}, {'u', 17}, {'w', 17},
  };
  for (const auto& e : entries) t[static_cast<uint8_t>(e.symbol)] = e.frames;
  return t;
}();

}  // namespace es

// The Spanish engine's voices as the pipeline sees them: base pitch, rate level and speed, by
// voice number (ten voices, 8 and 9 female).
#pragma once

#include <cstdint>

namespace es {

inline constexpr int kVoiceCount = 10;

// Base pitch in Hz.
inline constexpr int32_t VoicePitchTable[kVoiceCount] = {85, 50, 125, 73, 129, 89, 117, 203, 208, 152};
// Rate level 0-25.
inline constexpr int32_t VoiceRateIndexTable[kVoiceCount] = {13, 13, 13, 13, 13, 9, 13, 13, 13, 13};
// Words per minute.
inline constexpr int32_t VoiceWpmTable[kVoiceCount] = {150, 150, 150, 150, 150, 120, 150, 150, 150, 150};

// Highest value of the `s` control sequence.
inline constexpr uint8_t kSCommandMax = 255;

}  // namespace es

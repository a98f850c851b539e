// The French engine's ten voices as the pipeline sees them: base pitch, rate level and speed.
#pragma once

#include <cstdint>

namespace fr {

inline constexpr int kVoiceCount = 10;

// Base pitch in Hz, by voice number.
inline constexpr int32_t VoicePitchTable[kVoiceCount] = {75, 65, 85, 88, 100, 85, 75, 96, 194, 175};
// Rate level 0-25, by voice number.
inline constexpr int32_t VoiceRateIndexTable[kVoiceCount] = {14, 14, 14, 14, 14, 13, 14, 14, 14, 14};
// Words per minute, by voice number.
inline constexpr int32_t VoiceWpmTable[kVoiceCount] = {160, 160, 160, 160, 160, 150, 160, 160, 160, 160};

}  // namespace fr

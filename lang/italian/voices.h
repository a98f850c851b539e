// The Italian engine's voices as the pipeline sees them: base pitch, rate level and speed.
#pragma once

#include <cstdint>

namespace it {

inline constexpr int kVoiceCount = 10;

// Base pitch in Hz, by voice number.
inline constexpr int32_t VoicePitchTable[kVoiceCount] = {85, 50, 125, 73, 129, 89, 117, 203, 208, 152};
// Rate level 0-25, by voice number.
inline constexpr int32_t VoiceRateIndexTable[kVoiceCount] = {13, 13, 13, 13, 13, 9, 13, 13, 13, 13};
// Words per minute, by voice number.
inline constexpr int32_t VoiceWpmTable[kVoiceCount] = {150, 150, 150, 150, 150, 120, 150, 150, 150, 150};

}  // namespace it

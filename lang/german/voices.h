// The German engine's voices as the pipeline sees them: base pitch, rate level and speed. The
// tables hold ten entries like every module's; the engine offers the first nine.
#pragma once

#include <cstdint>

namespace de {

inline constexpr int kVoiceTableSize = 10;
inline constexpr int kVoiceCount = 9;

// Base pitch in Hz, by voice number.
inline constexpr int32_t VoicePitchTable[kVoiceTableSize] = {85, 50, 125, 73, 129, 89, 117, 203, 152, 208};
// Rate level 0-25, by voice number.
inline constexpr int32_t VoiceRateIndexTable[kVoiceTableSize] = {13, 13, 13, 13, 13, 9, 13, 13, 13, 13};
// Words per minute, by voice number.
inline constexpr int32_t VoiceWpmTable[kVoiceTableSize] = {150, 150, 150, 150, 150, 120, 150, 150, 150, 150};

// Highest value of the `s` control sequence in the German build.
inline constexpr uint8_t kSCommandMax = 100;

}  // namespace de

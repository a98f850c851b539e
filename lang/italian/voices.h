// The Italian engine's voices as the pipeline sees them: base pitch, rate level and speed.
#pragma once

#include <cstdint>

namespace it {

inline constexpr int kVoiceCount = 10;

// Base pitch in Hz, by voice number. The deep voice 1 speaks from 70 Hz: the Italian contour sits
// mostly at and just above its base, and the synthesiser renders nothing below 60 Hz (it sets
// such frames to 65 Hz), so from a base of 50 Hz most syllables came out on one flat 65 Hz.
inline constexpr int32_t VoicePitchTable[kVoiceCount] = {85, 70, 125, 73, 129, 89, 117, 203, 208, 152};
// Rate level 0-25, by voice number.
inline constexpr int32_t VoiceRateIndexTable[kVoiceCount] = {13, 13, 13, 13, 13, 9, 13, 13, 13, 13};
// Words per minute, by voice number.
inline constexpr int32_t VoiceWpmTable[kVoiceCount] = {150, 150, 150, 150, 150, 120, 150, 150, 150, 150};

}  // namespace it

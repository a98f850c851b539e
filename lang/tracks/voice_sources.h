// The source tracks' end targets of the voices 0-9 that the German and Spanish rules share.
#pragma once

#include <cstdint>

namespace tracks {

inline constexpr int kVoices = 10;

struct VoiceSource {
  uint8_t src, srcLevel, noise, quality;
};

inline constexpr VoiceSource VoiceSourceBytes[kVoices] = {
    {17, 8, 0, 0}, {17, 8, 5, 0}, {17, 8, 0, 0}, {17, 8, 0, 0}, {17, 8, 0, 0},
    {17, 8, 0, 0}, {17, 8, 0, 0}, {17, 8, 5, 0}, {17, 8, 0, 0}, {17, 8, 0, 0},
};

}  // namespace tracks

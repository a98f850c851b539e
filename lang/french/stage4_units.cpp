// Conversion between the ring bytes of the French tracks and track units (Hz for formants,
// bandwidths and F0).
#include "lang/french/stage4.h"

namespace fr {

using namespace vlmr;

int32_t TrackByteToUnit(int track, int32_t byte) {
  switch (track) {
    case P_F1: return byte * 4;
    case P_F2: return byte * 8 + 500;
    case P_F3:
    case P_F4: return byte * 16;
    case P_B1:
    case P_B2:
    case P_B3: return byte * 2;
    case P_FN: return byte * 4 + 192;
    case P_F0: return byte * 2;
    default: return byte;
  }
}

int32_t TrackUnitToScale(int track, int32_t unit) {
  switch (track) {
    case P_F1: return unit >> 2;
    case P_F2: return (unit - 500) >> 3;
    case P_F3:
    case P_F4: return unit >> 4;
    case P_B1:
    case P_B2:
    case P_B3:
    case P_F0: return unit >> 1;
    case P_FN: return (unit - 192) >> 2;
    default: return unit;
  }
}

uint8_t TrackUnitToByte(int track, int32_t unit) {
  const int32_t scaled = TrackUnitToScale(track, unit);
  return scaled < 0 ? 0 : static_cast<uint8_t>(scaled & 255);
}

}  // namespace fr

// The frame ring shared by stage 4 and the synthesiser: 22 parameter tracks of 256 frames each,
// one byte per track and frame, with a bit per frame for "last frame of a segment" and for
// "frame of a tone". Each back end (the French one, the frame-track one) keeps its own write-side
// counters in its language storage; the fields below are the ones the scheduler and the frame
// converter read in every build.
#pragma once

#include <cstdint>

namespace vlmr {

inline constexpr int TRACK_COUNT = 22;
inline constexpr int RING_FRAMES = 256;

// Indices into a frame (ParL): the 22 synthesis parameters.
enum ParL : int {
  P_AV = 0,
  P_AF = 1,
  P_AH = 2,
  P_A2 = 3,
  P_A3 = 4,
  P_A4 = 5,
  P_A5 = 6,
  P_A6 = 7,
  P_AB = 8,
  P_F1 = 9,
  P_F2 = 10,
  P_F3 = 11,
  P_F4 = 12,
  P_B1 = 13,
  P_B2 = 14,
  P_B3 = 15,
  P_FN = 16,
  P_F0 = 17,
  P_SRC = 18,
  P_SRCLVL = 19,
  P_NZ = 20,
  P_VQ = 21,
};

// One bit per ring frame.
struct FrameBits {
  uint32_t words[RING_FRAMES / 32];

  bool Test(int frame) const { return (words[(frame & 255) >> 5] >> (frame & 31)) & 1u; }
  void Set(int frame) { words[(frame & 255) >> 5] |= 1u << (frame & 31); }
  void Clear(int frame) { words[(frame & 255) >> 5] &= ~(1u << (frame & 31)); }
};
using FrameMarkBits = FrameBits;
using ToneFrameBits = FrameBits;

struct FrameRing {
  uint8_t tracks[TRACK_COUNT][RING_FRAMES];
  FrameMarkBits segmentEnd;  // set by stage 4 on a segment's last frame, cleared by the converter
  ToneFrameBits tone;        // set by stage 4 on the frames of a tone, cleared by the converter

  // Fields that the scheduler and the converter rely on in every back end.
  uint8_t drained;          // the converter has reached endFrame
  int32_t readCounter;      // next frame the converter takes (rebased with the write counters)
  int32_t endFrame;         // where the frames written so far stop; -1 when none
  int32_t playedSegments;   // segments whose last frame was converted and not yet retired
  int32_t framesNeeded;     // room stage 4 asked for when it reported the ring full
};

}  // namespace vlmr

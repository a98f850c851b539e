// Constant tables of the French stage 4: the rest values of the tracks, the tone frames of the
// `t` command and of the digit segments, the transition curve and the frame counts of the
// transitions.
#pragma once

#include <array>
#include <cstdint>

#include "pipeline/frame_ring.h"

namespace fr {

// Ring byte of every track at rest; the rings hold these after a reset.
inline constexpr uint8_t TrackDefaults[vlmr::TRACK_COUNT] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 112, 150, 218, 60, 70, 125, 14, 50, 17, 8, 0, 0};

// Bytes of a tone frame: TONE_FROM_CONTEXT is filled in from the command (or segment) at hand.
inline constexpr uint8_t TONE_FROM_CONTEXT = 255;
inline constexpr int TONE_ROWS = 10;

// clang-format off
inline constexpr uint8_t ToneFrameRows[TONE_ROWS][vlmr::TRACK_COUNT] = {
    {255,   0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 225,  15, 15,  15, 164, 255, 17, 8, 0, 0},
    {255,   0, 0, 0, 0, 0, 0, 0, 0,  64, 225, 190, 215,  40, 65,  70, 164, 255, 17, 8, 0, 0},
    {255,   0, 0, 0, 0, 0, 0, 0, 0, 188,  81, 168, 212,  30, 30,  80, 164, 255, 17, 8, 0, 0},
    {255,   0, 0, 0, 0, 0, 0, 0, 0,  60,  87, 137, 206,  45, 30,  40, 164, 255, 17, 8, 0, 0},
    {255,   0, 0, 0, 0, 0, 0, 0, 0, 144, 167, 165, 212,  30, 25,  60, 164, 255, 17, 8, 0, 0},
    {255,   0, 0, 0, 0, 0, 0, 0, 0, 124, 100,  96, 225,  35, 35,  40, 164, 255, 17, 8, 0, 0},
    {  0, 255, 0, 0, 0, 0, 0, 0, 0, 100, 111, 168, 212, 100, 70, 110, 164,   0, 17, 8, 0, 0},
    {  0, 255, 0, 0, 0, 0, 0, 0, 0, 100, 150,  71, 193, 100, 60,  80, 164,   0, 17, 8, 0, 0},
    {255, 255, 0, 0, 0, 0, 0, 0, 0,  75, 111,  83, 206, 100, 70, 110, 164, 255, 17, 8, 0, 0},
    {255,   0, 0, 0, 0, 0, 0, 0, 0, 128, 111,  83, 212, 100, 75, 110, 164, 255, 17, 8, 0, 0},
};
// clang-format on

// Amplitude taken off a tone frame, by tone F0 / 16.
inline constexpr uint8_t ToneAttenuation[16] = {17, 48, 24, 24, 28, 44, 44, 44,
                                                50, 48, 48, 48, 50, 52, 58, 58};

// Q15 weights of the quadratic transition curve: entry k is k * k * 32768 / 14400, truncated,
// with two entries set by hand.
inline constexpr int CURVE_POINTS = 121;
inline constexpr std::array<int32_t, CURVE_POINTS> QuadraticCurve = [] {
  std::array<int32_t, CURVE_POINTS> curve{};
  for (int k = 0; k < CURVE_POINTS; ++k) curve[k] = k * k * 32768 / 14400;
  curve[42] = 4013;
  curve[120] = 32767;
  return curve;
}();

// Points of the curve used by a transition of n frames (n = 0 .. 30; 30 for longer ones). The
// curve is walked in steps of 120 / CurveSteps[n].
inline constexpr int CURVE_STEP_LIMIT = 30;
inline constexpr uint8_t CurveSteps[CURVE_STEP_LIMIT + 1] = {
    0, 1, 2, 3, 4, 5, 6, 6, 8, 8, 10, 10, 12, 12, 12, 15,
    15, 15, 15, 15, 20, 20, 20, 20, 24, 24, 24, 24, 24, 24, 30};

// Tail target of each track (ring bytes): the second part of a target-and-tail segment moves
// toward the mean of its target and this value.
inline constexpr uint8_t TailTargets[vlmr::TRACK_COUNT] = {
    56, 0, 0, 0, 0, 0, 0, 0, 0, 75, 106, 143, 206, 150, 150, 125, 7, 100, 17, 8, 0, 0};

// Frames of the transition toward the target, per track.
inline constexpr uint8_t DefaultForwardFrames[vlmr::TRACK_COUNT] = {
    2, 4, 2, 4, 4, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 5, 6, 2, 2, 2, 2};

// Formant transition frames of stops and nasals, by place code.
inline constexpr uint8_t PlaceForwardFrames[8] = {0, 6, 8, 8, 10, 10, 10, 8};

// Q15 locus weight by previous class p and current class c, at p * 4 + c.
inline constexpr int32_t ClassPairWeights[16] = {
    16400, 24600, 30504, 12464,  //
    8200,  16400, 8200,  12464,  //
    5904,  24600, 16400, 16400,  //
    20336, 20336, 16400, 16400,
};

static_assert(QuadraticCurve[60] == 8192);
static_assert(QuadraticCurve[119] == 32224);

}  // namespace fr

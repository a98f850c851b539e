// Constant data of the frame-track back end (22 bytes per frame row, in ParL track order).
#pragma once

#include <cstdint>

#include "pipeline/frame_ring.h"

namespace tracks {

// The silent frame: ring pre-fill, the `s` command and the reset values of the tracks.
inline constexpr uint8_t TrackDefaults[vlmr::TRACK_COUNT] = {0,   0,   0,   60,  60, 60, 60, 60, 0,  100, 112,
                                                             150, 206, 70,  45,  55, 14, 50, 16, 8,  0,   0};
// The Italian build's row: the same up to F0, then SRC 14, SRCLVL 9, NZ 4, VQ 0.
inline constexpr uint8_t TrackDefaultsItalian[vlmr::TRACK_COUNT] = {0,   0,   0,   60,  60, 60, 60, 60, 0,  100, 112,
                                                                    150, 206, 70,  45,  55, 14, 50, 14, 9,  4,   0};

inline constexpr uint8_t NeutralFrame[vlmr::TRACK_COUNT] = {60,  0,   0,  0,  0,  0,  0,  0, 0, 100, 113,
                                                            144, 206, 50, 50, 70, 14, 50, 16, 8, 0,   0};

// dB the synthesiser takes off the high frication branches of the frame-track engines. Their
// fricative targets (frication 57-68 with the high resonators at 70-82, drawn through the broad
// resonator near 5 kHz) put a /s/ about level with the vowels, where speech has it 8-17 dB below
// them; with 11 dB less a reading's fricatives lie 13-17 dB under its vowels in the common
// voices and still more than 6 dB under them in the softer female ones.
inline constexpr int32_t kFricationAttenuation = 11;
// The fixed cascade pole at 4380 Hz, widened from 220 to 800 Hz (11025 samples/s) for the
// German, Italian and Spanish voices: at 220 Hz it lifted every vowel's 4-4.5 kHz band about 9 dB
// over natural speech. (The narrow pole's ringing once covered the frame or two without a source
// between a German stop's burst and a following sonorant, as in "Händler"; the word keeps no
// silent stretch inside with the wide one.) B and C are the resonator's coefficients (32768 r cos(2 pi F / fs) and 32768 r^2, r = exp(-pi BW / fs)); the
// gain in front of it (8192 x 2.9059 / 3.3803) keeps its level at low frequencies, so the
// vowels' F1 and F2 regions keep theirs.
inline constexpr int32_t kCascadePoleB = -20841;
inline constexpr int32_t kCascadePoleC = 20770;
inline constexpr int32_t kCascadePoleGain = 7042;

// Attenuation of a tone by its pitch / 16.
inline constexpr uint8_t ToneAttenuation[16] = {15, 48, 24, 24, 28, 44, 44, 44, 50, 48, 48, 48, 50, 52, 58, 58};

inline constexpr int TONE_ROWS = 10;
inline constexpr uint8_t FROM_CONTEXT = 255;  // a tone-row byte taken from the context

inline constexpr uint8_t ToneFrameRows[TONE_ROWS][vlmr::TRACK_COUNT] = {
    {255, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 225, 15, 15, 15, 14, 255, 16, 8, 0, 0},
    {255, 0, 0, 0, 0, 0, 0, 0, 0, 64, 225, 190, 215, 40, 65, 70, 14, 255, 16, 8, 0, 0},
    {255, 0, 0, 0, 0, 0, 0, 0, 0, 188, 81, 168, 212, 30, 30, 80, 14, 255, 16, 8, 0, 0},
    {255, 0, 0, 0, 0, 0, 0, 0, 0, 60, 87, 137, 206, 45, 30, 40, 14, 255, 16, 8, 0, 0},
    {255, 0, 0, 0, 0, 0, 0, 0, 0, 144, 167, 165, 212, 30, 25, 60, 14, 255, 16, 8, 0, 0},
    {255, 0, 0, 0, 0, 0, 0, 0, 0, 124, 100, 96, 225, 35, 35, 40, 14, 255, 16, 8, 0, 0},
    {0, 255, 30, 0, 0, 0, 50, 80, 0, 100, 111, 168, 212, 100, 70, 110, 14, 0, 16, 8, 0, 0},
    {0, 255, 36, 0, 70, 52, 60, 60, 0, 100, 150, 71, 193, 100, 60, 80, 14, 0, 16, 8, 0, 0},
    {255, 255, 0, 0, 0, 0, 50, 80, 0, 75, 111, 83, 206, 100, 70, 110, 14, 255, 16, 8, 0, 0},
    {255, 0, 8, 0, 0, 0, 0, 0, 0, 128, 111, 83, 212, 100, 75, 110, 57, 255, 16, 8, 0, 0},
};

}  // namespace tracks

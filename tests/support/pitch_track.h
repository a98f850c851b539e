// A fundamental-frequency track of speech, the way a listener's instrument takes it: 10 ms steps,
// a 40 ms window, normalised autocorrelation, octave slips folded back toward the local median.
#pragma once

#include <cstdint>
#include <vector>

namespace vlmr::test {

// F0 in Hz per 10 ms frame; 0 where the frame is quieter than -40 dBFS or not periodic (60-450 Hz).
std::vector<double> TrackPitch(const std::vector<int16_t>& samples, int rate);

struct PitchEnding {
  double endHz = 0;     // median F0 of the last 10 voiced frames (100 ms)
  double medianHz = 0;  // median F0 of all voiced frames
};
PitchEnding EndingOf(const std::vector<double>& track);

// The longest run of voiced frames (unvoiced frames between them skipped) whose F0 stays within
// 0.3 semitones, in ms.
int LongestPitchHoldMs(const std::vector<double>& track);

double Semitones(double hz, double referenceHz);

}  // namespace vlmr::test

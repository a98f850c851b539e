// Formant measurement by linear prediction, for tests that check what a synthesiser renders: a
// Hamming-windowed, pre-emphasised stretch of samples, the autocorrelation method (Levinson-
// Durbin), and the angles of the predictor polynomial's roots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vlmr::test {

struct Formant {
  double frequency;  // Hz
  double bandwidth;  // Hz
};

// Formants of n samples at `rate` Hz with a predictor of `order` coefficients: the resonances
// between 90 Hz and rate / 2 - 100 Hz that are narrower than `maxBandwidth`, lowest first.
std::vector<Formant> MeasureFormants(const int16_t* samples, size_t n, int rate, int order = 12,
                                     double maxBandwidth = 600.0);

// 16-bit little-endian PCM bytes as samples.
std::vector<int16_t> SamplesOf(const std::vector<uint8_t>& pcm);

}  // namespace vlmr::test

/*
 * Cuts the samples into back-to-back 10 ms frames, turns each frame's RMS into dBFS and counts the
 * loud neighbours whose levels lie too far apart.
 */
#include "support/level_steps.h"

#include <cmath>

namespace vlmr::test {

int CountLevelSteps(const std::vector<int16_t>& samples, int rate, double loudDb, double jumpDb) {
  const size_t n = static_cast<size_t>(rate / 100);
  std::vector<double> level;
  for (size_t i = 0; i + n <= samples.size(); i += n) {
    double e = 0;
    for (size_t k = 0; k < n; ++k) e += static_cast<double>(samples[i + k]) * samples[i + k];
    const double rms = std::sqrt(e / static_cast<double>(n)) / 32768.0;
    // Digital silence would reach log10(0), so it gets a fixed floor.
    level.push_back(rms > 1e-9 ? 20 * std::log10(rms) : -180.0);
  }
  int steps = 0;
  for (size_t f = 1; f < level.size(); ++f) {
    if (level[f] > loudDb && level[f - 1] > loudDb && std::fabs(level[f] - level[f - 1]) > jumpDb) ++steps;
  }
  return steps;
}

}  // namespace vlmr::test

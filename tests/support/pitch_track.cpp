/*
 * Follows the pitch of a recording in 10 ms hops and condenses the track into figures for tests.
 * TrackPitch picks the strongest normalised autocorrelation lag of each 40 ms window, refines it,
 * and then repairs octave slips over the whole track. A value of 0 marks a quiet or unvoiced
 * frame, and EndingOf and LongestPitchHoldMs skip those frames.
 */
#include "support/pitch_track.h"

#include <algorithm>
#include <cmath>

namespace vlmr::test {

namespace {

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

}  // namespace

double Semitones(double hz, double referenceHz) { return 12.0 * std::log2(hz / referenceHz); }

std::vector<double> TrackPitch(const std::vector<int16_t>& samples, int rate) {
  const int hop = rate / 100;
  const int n = rate * 4 / 100;
  // Lags cover 450 Hz down to 60 Hz: 24 to 183 samples at 11025 Hz.
  const int lo = rate / 450;
  const int hi = rate / 60;
  std::vector<double> track;
  std::vector<double> f(static_cast<size_t>(n));
  // One entry beyond hi, because the peak refinement reads the neighbour on each side.
  std::vector<double> nac(static_cast<size_t>(hi + 2));
  for (size_t s = 0; s + static_cast<size_t>(n) < samples.size(); s += static_cast<size_t>(hop)) {
    double mean = 0;
    for (int i = 0; i < n; ++i) mean += samples[s + i];
    mean /= n;
    double energy = 0;
    for (int i = 0; i < n; ++i) {
      f[i] = samples[s + i] - mean;
      energy += f[i] * f[i];
    }
    const double db = 20 * std::log10(std::max(std::sqrt(energy / n), 1e-9) / 32768.0);
    if (db < -40) {
      track.push_back(0);
      continue;
    }
    for (int k = 0; k <= hi + 1; ++k) {
      double ac = 0, e0 = 0, e1 = 0;
      for (int i = 0; i + k < n; ++i) {
        ac += f[i] * f[i + k];
        e0 += f[i] * f[i];
        e1 += f[i + k] * f[i + k];
      }
      // Dividing by the energy of just the overlapping parts keeps long lags, which overlap less,
      // comparable with short ones.
      nac[k] = ac / (std::sqrt(e0 * e1) + 1e-9);
    }
    int k = lo;
    for (int j = lo; j <= hi; ++j)
      if (nac[j] > nac[k]) k = j;
    if (nac[k] < 0.6) {
      track.push_back(0);
      continue;
    }
    // A period two or three times the true one correlates nearly as well: take the shorter.
    for (int d = 2; d <= 3; ++d) {
      // For k = 150 this tries lags 74 to 76, then 49 to 51.
      const int kk = static_cast<int>(std::lround(static_cast<double>(k) / d));
      if (kk - 1 < lo) continue;
      int j = kk - 1;
      for (int t = kk; t <= kk + 1; ++t)
        if (nac[t] > nac[j]) j = t;
      if (nac[j] > 0.95 * nac[k]) {
        k = j;
        break;
      }
    }
    const double a = nac[k - 1], b = nac[k], c = nac[k + 1];
    const double den = a - 2 * b + c;
    // Vertex of the parabola through the three points: 0.8, 0.9, 0.88 puts the peak a third of a
    // sample after k.
    const double off = den != 0 ? 0.5 * (a - c) / den : 0;
    track.push_back(rate / (k + off));
  }
  // Fold octave slips back toward the median of the 300 ms around each frame, where the folded
  // value also joins the voiced frame before it better: a fast rise or fall at a phrase's end
  // (an octave in a few frames) moves by steps, an octave slip by one jump.
  std::vector<double> folded = track;
  const int t = static_cast<int>(track.size());
  double before = 0;
  for (int i = 0; i < t; ++i) {
    if (track[i] <= 0) continue;
    std::vector<double> local;
    for (int j = std::max(0, i - 15); j <= std::min(t - 1, i + 15); ++j)
      if (track[j] > 0) local.push_back(track[j]);
    const double m = Median(local);
    // Around a median of 100 Hz, 190 becomes 95 and 55 becomes 110, while 150 stays.
    const double other = track[i] > 1.6 * m ? track[i] / 2 : (track[i] < 0.62 * m ? track[i] * 2 : track[i]);
    if (other != track[i] &&
        (before <= 0 || std::fabs(std::log(other / before)) < std::fabs(std::log(track[i] / before))))
      folded[i] = other;
    // The corrected value is carried on, so a run of slipped frames is compared with the true
    // pitch and not with the first slip.
    before = folded[i];
  }
  return folded;
}

PitchEnding EndingOf(const std::vector<double>& track) {
  std::vector<double> voiced;
  for (double f : track)
    if (f > 0) voiced.push_back(f);
  PitchEnding e;
  if (voiced.empty()) return e;
  e.medianHz = Median(voiced);
  // The end is the median of the last ten voiced frames, or of all when there are fewer.
  const size_t from = voiced.size() > 10 ? voiced.size() - 10 : 0;
  e.endHz = Median(std::vector<double>(voiced.begin() + static_cast<long>(from), voiced.end()));
  return e;
}

int LongestPitchHoldMs(const std::vector<double>& track) {
  std::vector<double> st;
  // Dropping unvoiced frames joins the voiced ones, so a hold can span a pause, whose length is
  // not counted.
  for (double f : track)
    if (f > 0) st.push_back(12.0 * std::log2(f));
  size_t best = 0;
  for (size_t i = 0; i < st.size(); ++i) {
    double lo = st[i], hi = st[i];
    size_t j = i;
    while (j < st.size()) {
      lo = std::min(lo, st[j]);
      hi = std::max(hi, st[j]);
      // The whole stretch must stay within 0.3 semitones, so a slow drift ends it too.
      if (hi - lo > 0.3) break;
      ++j;
    }
    best = std::max(best, j - i);
  }
  return static_cast<int>(best) * 10;
}

}  // namespace vlmr::test

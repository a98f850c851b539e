/*
 * Estimates formants by fitting an all-pole predictor to a stretch of samples and reading
 * resonances off its roots. MeasureFormants shapes the signal, Predictor turns its autocorrelation
 * into coefficients, and Roots factors the polynomial they form. Each root's angle then gives a
 * frequency and its radius a bandwidth. SamplesOf stands apart and prepares raw PCM bytes for such
 * measurements.
 */
#include "support/lpc.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace vlmr::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Predictor coefficients a[0..order] (a[0] = 1) of the windowed signal by Levinson-Durbin.
std::vector<double> Predictor(const std::vector<double>& x, int order) {
  std::vector<double> r(order + 1, 0.0);
  for (int lag = 0; lag <= order; ++lag) {
    for (size_t i = lag; i < x.size(); ++i) r[lag] += x[i] * x[i - lag];
  }
  std::vector<double> a(order + 1, 0.0);
  a[0] = 1.0;
  // Silence has no energy to divide by; the predictor stays 1, 0, 0, ...
  if (r[0] <= 0.0) return a;
  r[0] *= 1.0 + 1e-9;  // a whisper of white noise keeps the recursion stable
  double error = r[0];
  for (int i = 1; i <= order; ++i) {
    double acc = r[i];
    for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
    const double k = -acc / error;
    // Updated in a copy, because a[i - j] must still be the previous order's value.
    std::vector<double> next = a;
    for (int j = 1; j < i; ++j) next[j] = a[j] + k * a[i - j];
    next[i] = k;
    a = next;
    error *= 1.0 - k * k;
    if (error <= 0.0) break;
  }
  return a;
}

// Roots of z^order + a1 z^(order-1) + ... + a_order (Durand-Kerner).
std::vector<std::complex<double>> Roots(const std::vector<double>& a) {
  const int n = static_cast<int>(a.size()) - 1;
  std::vector<std::complex<double>> z(n);
  const std::complex<double> seed(0.4, 0.9);
  // Powers of a non-real number start the estimates apart and off the real axis; with real
  // coefficients, all-real starts could never reach complex roots.
  for (int i = 0; i < n; ++i) z[i] = std::pow(seed, i);
  auto eval = [&a, n](std::complex<double> x) {
    std::complex<double> v = 1.0;
    for (int i = 1; i <= n; ++i) v = v * x + a[i];
    return v;
  };
  for (int iteration = 0; iteration < 500; ++iteration) {
    double change = 0.0;
    for (int i = 0; i < n; ++i) {
      std::complex<double> denominator = 1.0;
      for (int j = 0; j < n; ++j) {
        if (j != i) denominator *= z[i] - z[j];
      }
      // Two coinciding estimates would otherwise divide by zero.
      if (std::abs(denominator) < 1e-300) denominator = 1e-300;
      const std::complex<double> step = eval(z[i]) / denominator;
      z[i] -= step;
      change = std::max(change, std::abs(step));
    }
    if (change < 1e-12) break;
  }
  return z;
}

}  // namespace

std::vector<Formant> MeasureFormants(const int16_t* samples, size_t n, int rate, int order, double maxBandwidth) {
  std::vector<Formant> out;
  if (samples == nullptr || n < static_cast<size_t>(order) + 2 || rate <= 0) return out;
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) {
    const double emphasised = samples[i] - (i > 0 ? 0.94 * samples[i - 1] : 0.0);
    const double window = 0.54 - 0.46 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(n - 1));
    x[i] = emphasised * window;
  }
  const std::vector<double> a = Predictor(x, order);
  for (const std::complex<double>& z : Roots(a)) {
    // Real coefficients give complex roots in conjugate pairs, so the upper half plane holds each
    // resonance once; real roots are dropped.
    if (z.imag() <= 0.0) continue;
    const double f = std::arg(z) * rate / (2.0 * kPi);
    const double radius = std::abs(z);
    if (radius <= 0.0) continue;
    // The nearer the root to the unit circle, the narrower the resonance: at 11025 Hz a radius of
    // 0.95 gives about 180 Hz.
    const double b = -std::log(radius) * rate / kPi;
    if (f < 90.0 || f > rate / 2.0 - 100.0 || b > maxBandwidth) continue;
    out.push_back({f, b});
  }
  std::sort(out.begin(), out.end(), [](const Formant& l, const Formant& r) { return l.frequency < r.frequency; });
  return out;
}

std::vector<int16_t> SamplesOf(const std::vector<uint8_t>& pcm) {
  std::vector<int16_t> s(pcm.size() / 2);
  for (size_t i = 0; i < s.size(); ++i) {
    // Low byte first: 0x34, 0x12 becomes 0x1234, and 0xFF, 0xFF becomes -1. An odd last byte is
    // ignored.
    s[i] = static_cast<int16_t>(static_cast<uint16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8)));
  }
  return s;
}

}  // namespace vlmr::test

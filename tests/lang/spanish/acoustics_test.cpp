// What the Spanish engine renders, measured on the PCM: the formants of the stressed vowels by
// linear prediction, and listening proxies for the consonants (clipping, loudness, spectral
// balance, periodicity, closures and trill dips).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "lang/spanish/spanish_module.h"
#include "support/lpc.h"
#include "support/spoken.h"

namespace es {
namespace {

using vlmr::test::Formant;
using vlmr::test::MeasureFormants;
using vlmr::test::SamplesOf;
using vlmr::test::Spoken;

constexpr int kRate = 11025;
constexpr int kFrame = kRate / 100;

std::vector<int16_t> Render(const std::string& text) {
  const Spoken s = vlmr::test::SpeakText(Module(), text, kRate);
  EXPECT_TRUE(s.run.finished) << text;
  EXPECT_EQ(s.textDone, 1u) << text;
  return SamplesOf(s.pcm);
}

// RMS level of each 10 ms frame, in dB (full scale 0 dB; silence -120).
std::vector<double> FrameLevels(const std::vector<int16_t>& s) {
  std::vector<double> out;
  for (size_t i = 0; i + kFrame <= s.size(); i += kFrame) {
    double e = 0;
    for (int k = 0; k < kFrame; ++k) e += static_cast<double>(s[i + k]) * s[i + k];
    const double rms = std::sqrt(e / kFrame) / 32768.0;
    out.push_back(rms > 1e-6 ? 20 * std::log10(rms) : -120.0);
  }
  return out;
}

// Zero crossings per sample of a frame.
double CrossingRate(const std::vector<int16_t>& s, size_t frame) {
  int n = 0;
  for (int k = 1; k < kFrame; ++k) n += (s[frame * kFrame + k - 1] < 0) != (s[frame * kFrame + k] < 0);
  return static_cast<double>(n) / kFrame;
}

// Vowel frames: within 12 dB of the loudest and not noisy.
bool Voiced(const std::vector<int16_t>& s, const std::vector<double>& level, size_t f, double peak) {
  return level[f] > peak - 12 && CrossingRate(s, f) < 0.3;
}

// The first run of voiced frames: [begin, end).
std::pair<size_t, size_t> FirstVoicedRun(const std::vector<int16_t>& s) {
  const std::vector<double> level = FrameLevels(s);
  const double peak = *std::max_element(level.begin(), level.end());
  size_t b = 0;
  while (b < level.size() && !Voiced(s, level, b, peak)) ++b;
  size_t e = b;
  while (e < level.size() && Voiced(s, level, e, peak)) ++e;
  return {b, e};
}

// -------------------------------------------------------------------------------------------
// Vowels.

struct VowelRange {
  const char* word;
  double f1Low, f1High, f2Low, f2High;
};

// Published ranges for adult male speakers of Spanish.
constexpr VowelRange kVowels[] = {
    {"pasa", 620, 760, 1250, 1500}, {"peso", 420, 500, 1750, 2050}, {"piso", 260, 330, 2050, 2400},
    {"poso", 430, 540, 850, 1100},  {"puso", 270, 370, 650, 1000},
};

// The middle frame of the word's first vowel (its stressed one), as voice 0 speaks it.
size_t StressedVowelMiddle(const std::string& word) {
  const std::vector<int16_t> s = Render(word);
  const auto [b, e] = FirstVoicedRun(s);
  EXPECT_GE(e - b, 5u) << word;
  return (b + e) / 2;
}

// F1 and F2 over 30 ms around a frame of the text's rendering.
std::pair<double, double> FormantsAt(const std::string& text, size_t frame) {
  const std::vector<int16_t> s = Render(text);
  const size_t middle = frame * kFrame + kFrame / 2;
  const size_t n = 3 * kFrame;
  if (middle < n / 2 || middle + n / 2 > s.size()) return {0, 0};
  // Resonances below 240 Hz are the glottal source's, not a formant.
  std::vector<Formant> f = MeasureFormants(s.data() + middle - n / 2, n, kRate);
  f.erase(std::remove_if(f.begin(), f.end(), [](const Formant& x) { return x.frequency < 240; }), f.end());
  if (f.size() < 2) return {0, 0};
  return {f[0].frequency, f[1].frequency};
}

TEST(SpanishVowels, StressedVowelsFallInTheRangesOfMaleSpeakers) {
  for (const VowelRange& v : kVowels) {
    const auto [f1, f2] = FormantsAt(v.word, StressedVowelMiddle(v.word));
    EXPECT_GE(f1, v.f1Low) << v.word;
    EXPECT_LE(f1, v.f1High) << v.word;
    EXPECT_GE(f2, v.f2Low) << v.word;
    EXPECT_LE(f2, v.f2High) << v.word;
  }
}

// Voice 8 at voice 0's pitch, so that both are measured on the same harmonics. The open and mid
// vowels only: the female source's added aspiration blurs the close vowels' low F1 for the
// measurement. Each formant is higher, and the mean over the vowels 10-25 % higher.
TEST(SpanishVowels, TheFemaleVoiceHasHigherFormants) {
  double f1 = 0;
  double f2 = 0;
  int n = 0;
  for (const VowelRange& v : kVowels) {
    if (std::string(v.word) == "piso" || std::string(v.word) == "puso") continue;
    const size_t middle = StressedVowelMiddle(v.word);
    const auto [m1, m2] = FormantsAt(v.word, middle);
    const auto [w1, w2] = FormantsAt(std::string("\x1b[8V\x1b[85p") + v.word, middle);
    ASSERT_GT(m1, 0) << v.word;
    ASSERT_GT(m2, 0) << v.word;
    EXPECT_GT(w1, m1 * 1.05) << v.word;
    EXPECT_GT(w2, m2 * 1.05) << v.word;
    f1 += w1 / m1;
    f2 += w2 / m2;
    ++n;
  }
  EXPECT_GE(f1 / n, 1.10);
  EXPECT_LE(f1 / n, 1.25);
  EXPECT_GE(f2 / n, 1.10);
  EXPECT_LE(f2 / n, 1.25);
}

}  // namespace
}  // namespace es

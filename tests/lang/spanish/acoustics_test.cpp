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

// Published ranges for adult male speakers of Spanish. The A of "pasa" is drawn from the
// transition row for A between P and S, whose F1 keys (612, 708, 764, 728 Hz) are kept as the
// table gives them: its F1 bound is 780, the row's 764 with the measurement's error, not 760.
constexpr VowelRange kVowels[] = {
    {"pasa", 620, 780, 1250, 1500}, {"peso", 420, 500, 1750, 2050}, {"piso", 260, 330, 2050, 2400},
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

// Voices 0 and 8 at one low pitch (the `p` sequence sets twice its value: 84 Hz), so that both
// are measured on the same dense harmonics; a female contour of 200 Hz and more would leave F1
// between two harmonics for the measurement. The open and mid vowels only: the female source's
// added aspiration blurs the close vowels' low F1. Each formant is higher, the mean F1 10-30 %
// and the mean F2 10-25 % (women's F1 lies further above men's than their F2 does).
TEST(SpanishVowels, TheFemaleVoiceHasHigherFormants) {
  double f1 = 0;
  double f2 = 0;
  int n = 0;
  for (const VowelRange& v : kVowels) {
    if (std::string(v.word) == "piso" || std::string(v.word) == "puso") continue;
    const size_t middle = StressedVowelMiddle(v.word);
    const auto [m1, m2] = FormantsAt(std::string("\x1b[42p") + v.word, middle);
    const auto [w1, w2] = FormantsAt(std::string("\x1b[8V\x1b[42p") + v.word, middle);
    ASSERT_GT(m1, 0) << v.word;
    ASSERT_GT(m2, 0) << v.word;
    EXPECT_GT(w1, m1 * 1.05) << v.word;
    EXPECT_GT(w2, m2 * 1.05) << v.word;
    f1 += w1 / m1;
    f2 += w2 / m2;
    ++n;
  }
  EXPECT_GE(f1 / n, 1.10);
  EXPECT_LE(f1 / n, 1.30);
  EXPECT_GE(f2 / n, 1.10);
  EXPECT_LE(f2 / n, 1.25);
}

// -------------------------------------------------------------------------------------------
// Consonants, as listening proxies on the PCM of vowel-consonant-vowel items in phonetic input.

// The consonants as typed in phonetic input (the trill is the word stage's tap-trill sequence).
constexpr const char* kConsonants[] = {"B", "P", "D", "T", "r", "Y", "C", "G", "K", "b", "F", "d",
                                       "Z", "S", "g", "X", "M", "N", "n", "~", "L", "rRrRr", "l", "y"};
constexpr const char* kVowelSymbols = "AEIOU";

std::string PhoneticItem(const std::string& item, int voice = 0, int rateLevel = 13) {
  return "\x1b[" + std::to_string(voice) + "V\x1b[" + std::to_string(rateLevel) + "v\x1b[1I" + item + "\x1b[0I";
}

// The frames of an item that carry speech (within 30 dB of its loudest frame): [begin, end).
std::pair<size_t, size_t> SpeechSpan(const std::vector<double>& level) {
  const double peak = *std::max_element(level.begin(), level.end());
  size_t b = 0;
  while (b < level.size() && level[b] < peak - 30) ++b;
  size_t e = level.size();
  while (e > b && level[e - 1] < peak - 30) --e;
  return {b, e};
}

// Share of a stretch's energy above `hz`, by a direct Fourier transform.
double EnergyAbove(const int16_t* x, size_t n, double hz) {
  double low = 0;
  double high = 0;
  for (size_t k = 1; k < n / 2; ++k) {
    double re = 0;
    double im = 0;
    for (size_t i = 0; i < n; ++i) {
      const double a = 2 * 3.14159265358979 * static_cast<double>(k * i) / static_cast<double>(n);
      re += x[i] * std::cos(a);
      im -= x[i] * std::sin(a);
    }
    const double e = re * re + im * im;
    (static_cast<double>(k) * kRate / static_cast<double>(n) >= hz ? high : low) += e;
  }
  return high + low > 0 ? high / (high + low) : 0;
}

// The largest normalised autocorrelation of a stretch at the lags of a 55-400 Hz voice.
double Periodicity(const int16_t* x, size_t n) {
  double best = 0;
  for (size_t lag = kRate / 400; lag <= kRate / 55 && lag < n / 2; ++lag) {
    double xy = 0;
    double xx = 0;
    double yy = 0;
    for (size_t i = 0; i + lag < n; ++i) {
      xy += static_cast<double>(x[i]) * x[i + lag];
      xx += static_cast<double>(x[i]) * x[i];
      yy += static_cast<double>(x[i + lag]) * x[i + lag];
    }
    if (xx > 0 && yy > 0) best = std::max(best, xy / std::sqrt(xx * yy));
  }
  return best;
}

// An item "A1 consonant A" rendered by voice 0 at the normal rate, with the middle frame of its
// consonant: of the frames between the two vowels, where a vowel frame is within 5 dB of the
// loudest and not noisy.
struct Item {
  std::vector<int16_t> samples;
  std::vector<double> level;
  size_t begin = 0, end = 0;  // speech span
  size_t consonant = 0;       // the consonant's middle frame
  double vowelLevel = 0;      // loudest frame of the first vowel
};

Item RenderItem(const std::string& consonant) {
  Item it;
  it.samples = Render(PhoneticItem("A1" + consonant + "A"));
  it.level = FrameLevels(it.samples);
  std::tie(it.begin, it.end) = SpeechSpan(it.level);
  const double loudest = *std::max_element(it.level.begin() + it.begin, it.level.begin() + it.end);
  auto vowel = [&it, loudest](size_t f) { return it.level[f] > loudest - 5 && CrossingRate(it.samples, f) < 0.25; };
  size_t f = it.begin;
  while (f < it.end && !vowel(f)) ++f;
  while (f < it.end && vowel(f)) ++f;
  const size_t first = f;
  while (f < it.end && !vowel(f)) ++f;
  it.consonant = (first + f - 1) / 2;
  it.vowelLevel = *std::max_element(it.level.begin() + it.begin, it.level.begin() + first);
  return it;
}

// 40 ms around a frame.
constexpr size_t kWindow = 4 * kFrame;
const int16_t* Around(const Item& it, size_t frame) {
  const size_t at = std::clamp<size_t>(frame * kFrame + kFrame / 2, kWindow / 2, it.samples.size() - kWindow / 2);
  return it.samples.data() + at - kWindow / 2;
}

TEST(SpanishConsonants, EveryConsonantBesideEveryVowelRendersCleanly) {
  for (int voice : {0, 8}) {
    for (int rate : {0, 13, 25}) {
      for (const char* v = kVowelSymbols; *v != 0; ++v) {
        for (const char* c : kConsonants) {
          const std::string item = std::string(1, *v) + "1" + c + *v;
          const std::vector<int16_t> s = Render(PhoneticItem(item, voice, rate));
          const std::string what = item + " voice " + std::to_string(voice) + " rate " + std::to_string(rate);
          ASSERT_GT(s.size(), 10u * kFrame) << what;
          const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
          EXPECT_GT(*lo, -32768) << what;
          EXPECT_LT(*hi, 32767) << what;
          // Both vowels: the loudest frame of the first and of the last third of the speech.
          const std::vector<double> level = FrameLevels(s);
          const auto [b, e] = SpeechSpan(level);
          const size_t third = std::max<size_t>((e - b) / 3, 1);
          const double loudest = *std::max_element(level.begin() + b, level.begin() + e);
          const double first = *std::max_element(level.begin() + b, level.begin() + b + third);
          const double last = *std::max_element(level.begin() + e - third, level.begin() + e);
          EXPECT_GT(first, loudest - 20) << what;
          EXPECT_GT(last, loudest - 20) << what;
        }
      }
    }
  }
}

TEST(SpanishConsonants, SibilantIsHighAndStrongerThanF) {
  const Item s = RenderItem("S");
  const Item f = RenderItem("F");
  EXPECT_GT(EnergyAbove(Around(s, s.consonant), kWindow, 3000), 0.5);
  EXPECT_GT(s.level[s.consonant], f.level[f.consonant] + 3);
}

TEST(SpanishConsonants, VoicelessStopsCloseAndRelease) {
  for (const char* c : {"P", "T", "K"}) {
    const Item it = RenderItem(c);
    EXPECT_LT(it.level[it.consonant], it.vowelLevel - 20) << c;
    // The closure's last frame, then the release within two frames.
    size_t last = it.consonant;
    while (last + 1 < it.end && it.level[last + 1] < it.vowelLevel - 20) ++last;
    EXPECT_GT(std::max(it.level[last + 1], it.level[last + 2]), it.level[it.consonant] + 15) << c;
  }
}

TEST(SpanishConsonants, NasalsAreVoicedAndLow) {
  for (const char* c : {"M", "N", "n", "~"}) {
    const Item it = RenderItem(c);
    const int16_t* x = Around(it, it.consonant);
    EXPECT_GT(Periodicity(x, kWindow), 0.6) << c;
    EXPECT_LT(EnergyAbove(x, kWindow, 1000), 0.5) << c;
  }
}

TEST(SpanishConsonants, VoicedFricativesAndApproximantsArePeriodicVoicelessFricativesAreNot) {
  for (const char* c : {"Z", "b", "d", "g", "y"}) {
    const Item it = RenderItem(c);
    EXPECT_GT(Periodicity(Around(it, it.consonant), kWindow), 0.6) << c;
  }
  for (const char* c : {"S", "F", "X"}) {
    const Item it = RenderItem(c);
    EXPECT_LT(Periodicity(Around(it, it.consonant), kWindow), 0.5) << c;
  }
}

// Dips of the 5 ms level between the vowels: local minima at least 6 dB below the highest level
// on each side since the previous dip.
int LevelDips(const std::vector<int16_t>& s) {
  const int step = kFrame / 2;
  std::vector<double> level;
  for (size_t i = 0; i + step <= s.size(); i += step) {
    double e = 0;
    for (int k = 0; k < step; ++k) e += static_cast<double>(s[i + k]) * s[i + k];
    level.push_back(10 * std::log10(e / step + 1));
  }
  const auto [b, e] = SpeechSpan(level);
  // Between the two vowels: from the first fall 10 dB below the first vowel's peak.
  size_t start = b;
  const double peak = *std::max_element(level.begin() + b, level.begin() + (b + e) / 2);
  while (start < e && level[start] < peak - 1) ++start;
  while (start < e && level[start] > peak - 10) ++start;
  int dips = 0;
  double high = level[start > 0 ? start - 1 : 0];
  bool falling = true;
  double low = level[start];
  for (size_t i = start; i < e; ++i) {
    if (falling) {
      low = std::min(low, level[i]);
      if (level[i] > low + 6 && high > low + 6) {
        ++dips;
        falling = false;
        high = level[i];
      }
    } else {
      high = std::max(high, level[i]);
      if (level[i] < high - 6) {
        falling = true;
        low = level[i];
      }
    }
  }
  return dips;
}

TEST(SpanishConsonants, TrillDipsTwiceOrMoreTheTapOnce) {
  EXPECT_GE(LevelDips(Render(PhoneticItem("A1rRrRrA"))), 2);
  EXPECT_EQ(LevelDips(Render(PhoneticItem("A1rA"))), 1);
  // As the word stage writes them.
  EXPECT_GE(LevelDips(Render("perro")), 2);
  EXPECT_EQ(LevelDips(Render("pero")), 1);
}

}  // namespace
}  // namespace es

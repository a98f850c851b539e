#include "support/sound_measures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "pipeline/synth.h"
#include "support/pipeline_runner.h"

namespace vlmr::test {

namespace {

constexpr int kFft = 256;            // frames are zero-padded to this many points
constexpr double kLoudFrameDb = -50;  // quieter frames are neither vowels nor fricatives
constexpr int kPauseFrames = 20;      // 200 ms
// A pause is a run of frames under -55 dBFS: a noise floor of -56 to -59 dBFS still counts as
// pause, while the soft ends of speech (a voiced closure, a final fricative) mostly lie above.
constexpr double kPauseFrameDb = -55;
constexpr double kSilenceUnderLoudDb = 25;  // a frame this far under the loud frames is silent
constexpr int kGapMs = 100;                  // the shortest silence a listener hears as a hole

// Level of each 10 ms frame in dBFS.
std::vector<double> FrameLevels(const std::vector<int16_t>& s, int rate) {
  const int n = rate / 100;
  const int frames = static_cast<int>(s.size()) / n;
  std::vector<double> level(static_cast<size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    const int16_t* x = s.data() + static_cast<size_t>(f) * n;
    double e = 0;
    for (int i = 0; i < n; ++i) e += static_cast<double>(x[i]) * x[i];
    level[f] = 10 * std::log10(e / n / (32768.0 * 32768.0) + 1e-20);
  }
  return level;
}

// Energy of a frame above 1 kHz against 80-1000 Hz, in dB.
double Tilt(const int16_t* x, int n, int rate);

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return -200;
  std::sort(v.begin(), v.end());
  const double pos = p / 100.0 * static_cast<double>(v.size() - 1);
  const size_t i = static_cast<size_t>(pos);
  const double frac = pos - static_cast<double>(i);
  return i + 1 < v.size() ? v[i] + frac * (v[i + 1] - v[i]) : v[i];
}

struct Bands {
  double low = 0;   // 80-1000 Hz
  double high = 0;  // 3 kHz and up
  double mid = 0;   // 1-3 kHz
  double band4k = 0;  // 4-4.5 kHz (part of high)
};

// Energy of the Hann-windowed frame in the two bands, from its spectrum. The window and the
// transform's factors are computed once per frame length and rate.
Bands BandEnergy(const int16_t* x, int n, int rate) {
  struct Basis {
    int n = 0;
    int rate = 0;
    std::vector<double> window;
    std::vector<int> bins;         // the bins in either band
    std::vector<char> lowBin;      // per entry of bins: in the low band
    std::vector<char> band4kBin;   // per entry of bins: in 4-4.5 kHz
    std::vector<double> cosines;   // bins x n
    std::vector<double> sines;
  };
  static thread_local Basis basis;
  if (basis.n != n || basis.rate != rate) {
    basis = Basis{};
    basis.n = n;
    basis.rate = rate;
    for (int i = 0; i < n; ++i) basis.window.push_back(0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1)));
    for (int k = 1; k <= kFft / 2; ++k) {
      const double hz = static_cast<double>(k) * rate / kFft;
      const bool low = hz >= 80 && hz < 1000;
      if (hz < 80) continue;
      basis.bins.push_back(k);
      basis.lowBin.push_back(low ? 1 : 0);
      basis.band4kBin.push_back(hz >= 4000 && hz < 4500 ? 1 : 0);
      for (int i = 0; i < n; ++i) {
        basis.cosines.push_back(std::cos(2 * M_PI * k * i / kFft));
        basis.sines.push_back(std::sin(2 * M_PI * k * i / kFft));
      }
    }
  }
  std::vector<double> w(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) w[i] = x[i] * basis.window[i];
  Bands b;
  for (size_t j = 0; j < basis.bins.size(); ++j) {
    const double* c = basis.cosines.data() + j * n;
    const double* sn = basis.sines.data() + j * n;
    double re = 0;
    double im = 0;
    for (int i = 0; i < n; ++i) {
      re += w[i] * c[i];
      im += w[i] * sn[i];
    }
    const double e = re * re + im * im;
    if (basis.lowBin[j]) {
      b.low += e;
    } else if (static_cast<double>(basis.bins[j]) * basis.rate / kFft < 3000) {
      b.mid += e;
    } else {
      b.high += e;
    }
    if (basis.band4kBin[j]) b.band4k += e;
  }
  b.low += 1e-9;
  b.high += 1e-9;
  return b;
}

// F0 of 40 ms from x by autocorrelation between 50 and 400 Hz; 0 when the peak is weak.
double FrameF0(const int16_t* x, int n, int rate) {
  double mean = 0;
  for (int i = 0; i < n; ++i) mean += x[i];
  mean /= n;
  auto ac = [&](int lag) {
    double s = 0;
    for (int i = 0; i + lag < n; ++i) s += (x[i] - mean) * (x[i + lag] - mean);
    return s;
  };
  const double zero = ac(0);
  if (zero <= 0) return 0;
  int best = 0;
  double bestValue = -1e300;
  for (int lag = rate / 400; lag < rate / 50; ++lag) {
    const double v = ac(lag);
    if (v > bestValue) {
      bestValue = v;
      best = lag;
    }
  }
  return best > 0 && bestValue / zero > 0.5 ? static_cast<double>(rate) / best : 0;
}

double Tilt(const int16_t* x, int n, int rate) {
  const Bands b = BandEnergy(x, n, rate);
  return 10 * std::log10((b.mid + b.high) / b.low);
}

}  // namespace

int SoundMeasures::LongestInnerSilenceMs() const {
  return innerSilencesMs.empty() ? 0 : *std::max_element(innerSilencesMs.begin(), innerSilencesMs.end());
}

int SoundMeasures::UnexplainedSilences(const std::string& text, bool longDoubleStops) const {
  int marks = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (std::strchr(".,;:!?", text[i]) != nullptr && (i + 1 == text.size() || text[i + 1] == ' ')) ++marks;
    // A written double voiceless stop (tutto, cappa, pacco) is held 150-200 ms.
    if (longDoubleStops && i + 1 < text.size() && std::strchr("ptc", text[i]) != nullptr && text[i + 1] == text[i]) {
      ++marks;
    }
  }
  std::vector<int> gaps;
  for (int ms : innerSilencesMs) {
    if (ms >= kGapMs) gaps.push_back(ms);
  }
  return std::max(0, static_cast<int>(gaps.size()) - marks);
}

double FricativeUnderVowelBefore(const std::vector<int16_t>& s, int rate) {
  const int n = rate / 100;
  const std::vector<double> level = FrameLevels(s, rate);
  const int frames = static_cast<int>(level.size());
  if (frames == 0) return -200;
  const double loud = *std::max_element(level.begin(), level.end());
  const int window = 3 * n;
  // Normalised autocorrelation over lags of 70-400 Hz in the 30 ms around a frame: each product
  // sum against the energy of the two stretches it multiplies, so that a long lag does not read
  // as weak periodicity.
  auto periodic = [&](int f) {
    if (static_cast<int>(s.size()) < window) return false;
    const int16_t* x = s.data() + std::clamp(f * n + n / 2 - window / 2, 0, static_cast<int>(s.size()) - window);
    double best = 0;
    for (int lag = rate / 400; lag <= rate / 70 && lag < window / 2; ++lag) {
      double xy = 0, xx = 0, yy = 0;
      for (int i = 0; i + lag < window; ++i) {
        xy += static_cast<double>(x[i]) * x[i + lag];
        xx += static_cast<double>(x[i]) * x[i];
        yy += static_cast<double>(x[i + lag]) * x[i + lag];
      }
      if (xx > 0 && yy > 0) best = std::max(best, xy / std::sqrt(xx * yy));
    }
    return best > 0.6;
  };
  // A vowel frame lies within 25 dB of the loudest frame, has no more energy over 1 kHz than 6 dB
  // over its energy under 1 kHz, and is periodic or plainly low (6 dB more under 1 kHz than
  // over). Every other sounding frame (over -70 dBFS) belongs to a consonant. Periodicity tells a
  // vowel from a velar /x/ after /u/, whose noise lies mostly under 1 kHz; the spectrum tells it
  // from the start of an /s/ that the vowel's voicing still runs into.
  std::vector<char> vowel(static_cast<size_t>(frames), 0);
  for (int f = 0; f < frames; ++f) {
    if (level[f] < loud - 25) continue;
    const double t = Tilt(s.data() + static_cast<size_t>(f) * n, n, rate);
    vowel[f] = t < 6 && (t <= -6 || periodic(f)) ? 1 : 0;
  }
  // The fricative is the longest run of sounding consonant frames that follows a vowel frame
  // directly (a release follows a silence; a vowel's breathy end lasts a frame or two); it is
  // measured by its loudest frame against the loudest frame of the vowel before it.
  double result = -200;
  int longest = 0;
  for (int f = 1; f < frames;) {
    if (vowel[f] || level[f] <= -70 || !vowel[f - 1]) {
      ++f;
      continue;
    }
    int v = f - 1;
    double vowelLevel = -200;
    for (; v >= 0 && vowel[v]; --v) vowelLevel = std::max(vowelLevel, level[v]);
    const int first = f;
    double fricative = -200;
    for (; f < frames && !vowel[f] && level[f] > -70; ++f) fricative = std::max(fricative, level[f]);
    if (f - first > longest) {
      longest = f - first;
      result = fricative - vowelLevel;
    }
  }
  return result;
}

SoundMeasures MeasureSound(const std::vector<int16_t>& s, int rate) {
  SoundMeasures m;
  const int n = rate / 100;
  const int frames = static_cast<int>(s.size()) / n;
  const std::vector<double> level = FrameLevels(s, rate);
  std::vector<double> fricative;
  std::vector<double> vowel;
  std::vector<char> isVowel(static_cast<size_t>(frames), 0);
  double vowelLow = 1e-9;
  double vowelBand4k = 1e-9;
  for (int f = 0; f < frames; ++f) {
    const int16_t* x = s.data() + static_cast<size_t>(f) * n;
    if (level[f] <= kLoudFrameDb) continue;
    const Bands b = BandEnergy(x, n, rate);
    const double tilt = 10 * std::log10(b.high / b.low);
    if (tilt >= 6) fricative.push_back(level[f]);
    if (tilt <= -15) {
      vowel.push_back(level[f]);
      isVowel[f] = 1;
      vowelLow += b.low;
      vowelBand4k += b.band4k;
    }
  }
  m.fricativeFrames = static_cast<int>(fricative.size());
  m.vowelFrames = static_cast<int>(vowel.size());
  m.fricativeP90 = Percentile(fricative, 90);
  m.vowelP90 = Percentile(vowel, 90);
  m.vowelHighBandDb = 10 * std::log10(vowelBand4k / vowelLow);

  size_t pauseSamples = 0;
  size_t pauseZeros = 0;
  for (int f = 0; f < frames;) {
    if (level[f] >= kPauseFrameDb) {
      ++f;
      continue;
    }
    int end = f;
    while (end < frames && level[end] < kPauseFrameDb) ++end;
    if (end - f >= kPauseFrames) {
      for (size_t i = static_cast<size_t>(f) * n; i < static_cast<size_t>(end) * n; ++i) {
        ++pauseSamples;
        pauseZeros += s[i] == 0;
      }
    }
    f = end;
  }
  if (pauseSamples > 0) m.pauseZeroShare = static_cast<double>(pauseZeros) / pauseSamples;
  m.pauseSeconds = static_cast<double>(pauseSamples) / rate;

  const size_t tail = std::min(s.size(), static_cast<size_t>(rate / 4));
  size_t tailZeros = 0;
  for (size_t i = s.size() - tail; i < s.size(); ++i) tailZeros += s[i] == 0;
  if (tail > 0) m.tailZeroShare = static_cast<double>(tailZeros) / tail;
  size_t trailing = 0;
  while (trailing < s.size() && s[s.size() - 1 - trailing] == 0) ++trailing;
  m.trailingZeroSeconds = static_cast<double>(trailing) / rate;

  for (int16_t v : s) {
    const int magnitude = std::abs(static_cast<int>(v));
    m.kneeSamples += magnitude > OUTPUT_KNEE;
    m.peak = std::max(m.peak, magnitude);
  }
  m.samples = static_cast<int>(s.size());

  if (frames > 0) {
    const double silent = Percentile(level, 95) - kSilenceUnderLoudDb;
    int first = 0;
    int last = frames - 1;
    while (first < frames && level[first] < silent) ++first;
    while (last > first && level[last] < silent) --last;
    for (int f = first; f <= last;) {
      if (level[f] >= silent) {
        ++f;
        continue;
      }
      int end = f;
      while (end <= last && level[end] < silent) ++end;
      m.innerSilencesMs.push_back((end - f) * 10);
      f = end;
    }
  }

  std::vector<double> f0;
  const int window = 4 * n;
  for (int f = 0; f + 4 <= frames; ++f) {
    if (!isVowel[f] || level[f] <= -40) continue;
    const double hz = FrameF0(s.data() + static_cast<size_t>(f) * n, window, rate);
    if (hz > 0) f0.push_back(hz);
  }
  if (!f0.empty()) {
    m.f0Low = Percentile(f0, 5);
    m.f0High = Percentile(f0, 95);
    m.f0RangeSemitones = 12 * std::log2(m.f0High / m.f0Low);
  }
  return m;
}

std::vector<int16_t> SpeakInVoice(const LanguageModule& module, const std::string& text, int voice) {
  TestEngine engine(module, 11025);
  engine.SetNormaliser(true);
  const std::string block = "\x1b[" + std::to_string(voice) + "V" + text;
  const RunResult r = engine.Speak(block, 4000000, false);
  if (!r.finished) return {};
  const std::vector<uint8_t>& pcm = engine.owner().pcm;
  std::vector<int16_t> s(pcm.size() / 2);
  std::memcpy(s.data(), pcm.data(), s.size() * 2);
  return s;
}

const SoundMeasures& MeasuredInVoice(const LanguageModule& module, const std::string& text, int voice) {
  static std::map<std::tuple<const LanguageModule*, std::string, int>, SoundMeasures> cache;
  const auto key = std::make_tuple(&module, text, voice);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, MeasureSound(SpeakInVoice(module, text, voice), 11025)).first;
  return it->second;
}

}  // namespace vlmr::test

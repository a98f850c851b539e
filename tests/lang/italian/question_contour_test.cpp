// Italian questions and statements end to end, measured on the PCM: the pitch of the voiced
// frames, found by autocorrelation, rises at the end of a yes/no question (short ones too) and
// does not at the end of a statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "lang/italian/italian_module.h"
#include "support/lpc.h"
#include "support/spoken.h"

namespace it {
namespace {

constexpr int kRate = 11025;
constexpr int kFrame = kRate / 100;  // 10 ms

std::vector<int16_t> Render(const std::string& text) {
  const vlmr::test::Spoken s = vlmr::test::SpeakText(Module(), text, kRate, false, true);
  EXPECT_TRUE(s.run.finished) << text;
  EXPECT_EQ(s.textDone, 1u) << text;
  return vlmr::test::SamplesOf(s.pcm);
}

// Pitch of every 10 ms frame with voicing, in Hz, from the normalised autocorrelation of 30 ms
// around it (50-400 Hz). Of the lags that come near the best one, the shortest is taken, so that
// a period is not mistaken for two; frames below -40 dBFS or without a clear period are left out.
std::vector<double> VoicedPitch(const std::vector<int16_t>& s) {
  const int lo = kRate / 400;
  const int hi = kRate / 50;
  const int window = 3 * kFrame;
  std::vector<double> pitch;
  for (size_t start = 0; start + window <= s.size(); start += kFrame) {
    std::vector<double> w(s.begin() + start, s.begin() + start + window);
    double mean = 0;
    for (double v : w) mean += v;
    mean /= window;
    double energy = 0;
    for (double& v : w) {
      v -= mean;
      energy += v * v;
    }
    if (std::sqrt(energy / window) / 32768.0 < std::pow(10.0, -40 / 20.0)) continue;
    std::vector<double> c(hi + 1, 0.0);
    double best = 0;
    for (int lag = lo; lag <= hi; ++lag) {
      double ab = 0, aa = 0, bb = 0;
      for (int k = 0; k + lag < window; ++k) {
        ab += w[k] * w[k + lag];
        aa += w[k] * w[k];
        bb += w[k + lag] * w[k + lag];
      }
      c[lag] = ab / std::sqrt(aa * bb + 1e-9);
      best = std::max(best, c[lag]);
    }
    if (best < 0.6) continue;
    for (int lag = lo; lag <= hi; ++lag) {
      const bool peak = (lag == lo || c[lag] >= c[lag - 1]) && (lag == hi || c[lag] >= c[lag + 1]);
      if (peak && c[lag] >= 0.85 * best) {
        pitch.push_back(static_cast<double>(kRate) / lag);
        break;
      }
    }
  }
  return pitch;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct EndContour {
  double start;  // Hz at the start of the last 300 ms of voicing
  double low;    // the lowest point of them
  double end;    // Hz at the very end
};

// The last 300 ms of voicing, smoothed by a running median of five frames.
EndContour LastVoicing(const std::vector<int16_t>& s) {
  std::vector<double> p = VoicedPitch(s);
  if (p.size() > 30) p.erase(p.begin(), p.end() - 30);
  std::vector<double> smooth;
  for (size_t i = 0; i + 5 <= p.size(); ++i) smooth.push_back(Median({p.begin() + i, p.begin() + i + 5}));
  if (smooth.empty()) return {0, 0, 0};
  return {smooth.front(), *std::min_element(smooth.begin(), smooth.end()), smooth.back()};
}

TEST(ItalianQuestions, ShortQuestionDiffersFromTheStatement) {
  EXPECT_NE(Render("Viene domani?"), Render("Viene domani."));
  EXPECT_NE(Render("Vuoi mangiare?"), Render("Vuoi mangiare."));
}

TEST(ItalianQuestions, YesNoQuestionsRiseAtTheEnd) {
  // Everyday yes/no questions of two to four words, and a longer one: whatever the class of the
  // last word (adverb, infinitive, finite verb, participle, noun, pronoun), the voice ends at
  // least 15 % (2.4 semitones) above the lowest point of its last 300 ms, and above where those
  // 300 ms began.
  for (const char* q : {"Viene domani?", "Vuoi mangiare?", "Hai fame?", "Sei stanco?", "\xC8 arrivato?",
                        "Ti piace?", "Lo sai?", "Parli italiano?", "Vieni anche tu?", "Ci vediamo stasera?",
                        "Partite adesso?", "Hai finito il lavoro per domani?",
                        "Andate al mare con i vostri amici durante le vacanze di agosto?"}) {
    const EndContour c = LastVoicing(Render(q));
    EXPECT_GE(c.end, 1.15 * c.low) << q << ": " << c.start << " Hz, low " << c.low << " Hz, end " << c.end << " Hz";
    EXPECT_GT(c.end, c.start) << q << ": " << c.start << " Hz, low " << c.low << " Hz, end " << c.end << " Hz";
  }
}

TEST(ItalianQuestions, StatementsDoNotRiseAtTheEnd) {
  for (const char* s : {"Viene domani.", "Vuoi mangiare.", "Parli italiano.", "Il treno arriva alle otto."}) {
    const EndContour c = LastVoicing(Render(s));
    EXPECT_LE(c.end, c.start) << s << ": " << c.start << " Hz, low " << c.low << " Hz, end " << c.end << " Hz";
  }
}

}  // namespace
}  // namespace it

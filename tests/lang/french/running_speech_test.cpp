// Running French speech through the whole engine, measured on the PCM: no holes inside phrases
// (a stage that runs dry must not pad the phrase with a pause), no long closures inside words.
// A frame is 10 ms; it counts as silent when its RMS lies more than 25 dB under the level of
// the loud frames (the 95th percentile of the frame RMS). The silence before the first sound and
// after the last one is not counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lang/french/french_module.h"
#include "support/cp1252.h"
#include "support/pipeline_runner.h"

namespace fr {
namespace {

constexpr uint16_t kRate = 11025;
constexpr int kFrame = kRate / 100;

struct Silence {
  int start;   // frame
  int frames;  // length in 10 ms frames
};

struct Measured {
  bool finished = false;
  std::vector<double> rms;        // per 10 ms frame
  std::vector<Silence> inner;     // silent runs between the first and the last sound
  int longest = 0;                // frames of the longest inner run
};

Measured Speak(const std::string& utf8) {
  vlmr::test::TestEngine engine(Module(), kRate);
  engine.SetNormaliser(true);
  Measured m;
  m.finished = engine.Speak(vlmr::test::ToCp1252(utf8), 4000000, false).finished;
  const std::vector<uint8_t>& pcm = engine.owner().pcm;
  const size_t frames = pcm.size() / 2 / kFrame;
  for (size_t f = 0; f < frames; ++f) {
    double sum = 0;
    for (int k = 0; k < kFrame; ++k) {
      int16_t v;
      std::memcpy(&v, &pcm[(f * kFrame + k) * 2], 2);
      sum += static_cast<double>(v) * v;
    }
    m.rms.push_back(std::sqrt(sum / kFrame));
  }
  if (m.rms.empty()) return m;
  std::vector<double> sorted = m.rms;
  std::sort(sorted.begin(), sorted.end());
  const double loud = sorted[sorted.size() * 95 / 100];
  const double threshold = std::max(loud * std::pow(10.0, -25.0 / 20.0), 30.0);
  int first = -1, last = -1;
  for (int f = 0; f < static_cast<int>(m.rms.size()); ++f) {
    if (m.rms[f] >= threshold) {
      if (first < 0) first = f;
      last = f;
    }
  }
  for (int f = first; first >= 0 && f <= last;) {
    if (m.rms[f] >= threshold) {
      ++f;
      continue;
    }
    int g = f;
    while (g <= last && m.rms[g] < threshold) ++g;
    m.inner.push_back({f, g - f});
    m.longest = std::max(m.longest, g - f);
    f = g;
  }
  return m;
}

// Phrases of more than fifty phonemes without punctuation, with articles and clitics before
// their nouns and verbs: the prosody stage hands each on in parts (the short first group of a
// text, a long phrase broken where it inserts a comma of its own), and stage 4 used to pad the
// end of each part with a 220 ms pause.
TEST(FrenchRunningSpeech, LongPhraseHasNoPaddedPause) {
  const char* phrases[] = {
      "Les touristes reviennent en nombre dans les petites villes de la c\xC3\xB4te et les familles "
      "des villages voisins les accueillent avec plaisir.",
      "Le maire se f\xC3\xA9licite de cette reprise mais il rappelle que les habitants ont besoin de "
      "logements \xC3\xA0 des prix raisonnables dans le centre.",
      "Une serveuse qui travaille ici depuis dix ans se l\xC3\xA8ve \xC3\xA0 cinq heures pour prendre "
      "le premier bus de la ligne.",
  };
  for (const char* text : phrases) {
    SCOPED_TRACE(text);
    const Measured m = Speak(text);
    ASSERT_TRUE(m.finished);
    // A closure or a breath break inside a long phrase stays short; a padded pause came to
    // 220 ms on its own and to 460 ms after the phrase's own inserted break.
    EXPECT_LT(m.longest, 30) << "longest inner silence " << m.longest * 10 << " ms";
  }
}

}  // namespace
}  // namespace fr

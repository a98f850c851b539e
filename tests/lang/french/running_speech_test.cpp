// Running French speech through the whole engine, measured on the PCM: no holes inside phrases
// (a stage that runs dry must not pad the phrase with a pause), no long closures inside words.
// A frame is 10 ms; it counts as silent when its RMS lies more than 30 dB (or, stricter, 25 dB)
// under the level of the loud frames (the 95th percentile of the frame RMS). The silence before the first sound and
// after the last one is not counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "french_texts.h"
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
  std::vector<double> lowRms;     // per 10 ms frame, of the signal smoothed over 16 samples
  double loud = 0;                // 95th percentile of rms
  double loudLow = 0;             // 95th percentile of lowRms
  std::vector<Silence> inner;     // silent runs between the first and the last sound
  int longest = 0;                // frames of the longest inner run
};

double Percentile95(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() * 95 / 100];
}

// Text (Windows-1252) through the whole French engine in voice 0 at its own rate, as the
// engine speaks by default, its PCM measured; silent frames lie `silenceDb` under the loud ones.
Measured SpeakCp1252(const std::string& text, double silenceDb = 30.0) {
  vlmr::test::TestEngine engine(Module(), kRate);
  engine.SetNormaliser(true);
  Measured m;
  m.finished = engine.Speak("\x1b[0V" + text, 4000000, false).finished;
  const std::vector<uint8_t>& pcm = engine.owner().pcm;
  std::vector<double> x(pcm.size() / 2);
  for (size_t k = 0; k < x.size(); ++k) {
    int16_t v;
    std::memcpy(&v, &pcm[k * 2], 2);
    x[k] = v;
  }
  const size_t frames = x.size() / kFrame;
  double window = 0;  // running sum of the last 16 samples: a crude low-pass (voicing, not noise)
  for (size_t f = 0; f < frames; ++f) {
    double sum = 0, low = 0;
    for (int k = 0; k < kFrame; ++k) {
      const size_t i = f * kFrame + k;
      window += x[i] - (i >= 16 ? x[i - 16] : 0.0);
      sum += x[i] * x[i];
      low += (window / 16) * (window / 16);
    }
    m.rms.push_back(std::sqrt(sum / kFrame));
    m.lowRms.push_back(std::sqrt(low / kFrame));
  }
  if (m.rms.empty()) return m;
  m.loud = Percentile95(m.rms);
  m.loudLow = Percentile95(m.lowRms);
  const double threshold = std::max(m.loud * std::pow(10.0, -silenceDb / 20.0), 30.0);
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

Measured Speak(const std::string& utf8, double silenceDb = 30.0) {
  return SpeakCp1252(vlmr::test::ToCp1252(utf8), silenceDb);
}

int RunsOfAtLeast(const Measured& m, int frames) {
  return static_cast<int>(std::count_if(m.inner.begin(), m.inner.end(),
                                        [frames](const Silence& s) { return s.frames >= frames; }));
}

// Pauses that punctuation inside a text makes: marks followed by a blank.
int PunctuationPauses(const std::string& text) {
  int n = 0;
  for (size_t k = 0; k + 1 < text.size(); ++k) {
    if (std::strchr(".,;:!?", text[k]) != nullptr && text[k + 1] == ' ') ++n;
  }
  return n;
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
    // The one break the phrase may take is its own inserted comma; closures stay under 100 ms
    // but for a few.
    EXPECT_LE(RunsOfAtLeast(m, 20), 1);
    EXPECT_LE(RunsOfAtLeast(m, 10), 4);
  }
}

// Two paragraphs of running prose: the silences of 100 ms or more beyond the pauses of their
// punctuation stay few (the prose paragraph had 45 of them, and 62 at 25 dB; with the closures
// mended still 34 at 25 dB, where faint /f/, /s/, devoiced R and stop releases read as holes).
// At 25 dB a fricative or a release is no longer taken for silence; what is left are closures.
TEST(FrenchRunningSpeech, ParagraphsHaveFewSilencesThatPunctuationDoesNotExplain) {
  for (const char* text : {test::kNewsParagraph, test::kParagraph}) {
    const int pauses = PunctuationPauses(text);
    for (const auto& [db, most] : {std::pair{30.0, 4}, std::pair{25.0, 8}}) {
      SCOPED_TRACE(::testing::Message() << db << " dB");
      const Measured m = SpeakCp1252(text, db);
      ASSERT_TRUE(m.finished);
      const int silences = RunsOfAtLeast(m, 10);
      EXPECT_LE(silences - pauses, most) << silences << " silences of 100 ms or more, " << pauses << " pauses";
    }
  }
}

// Voiceless fricatives, devoiced R and stop releases between sounds: heard at 25 dB under the
// vowels. Of a fricative between vowels at most the fade into the next vowel (50 ms) falls under
// it; after a stop only its closure (60-70 ms in French) and its fades do, never the release or
// the R after it. At the old levels /f/ lay 27 dB under the vowels, the release of /t/ 30-38 dB,
// the R of "prix" 30-33 dB, and each read as part of a silence of 100-160 ms.
TEST(FrenchRunningSpeech, WeakFricativesAndReleasesAreHeard) {
  const struct {
    const char* text;
    int frames;  // longest silent run allowed at 25 dB
  } cases[] = {
      {"un enfant", 5},            {"difficile", 5},          {"une fois", 5},
      {"la chaise", 5},            {"un chef", 5},            {"les affaires", 5},
      {"un essai", 5},             {"\xC3\xA0 des prix fous", 9},
      // The /f/ of "-phie" lies 25 dB under the vowels: the noise drawn before it in the run
      // makes its fade one frame longer or shorter.
      {"la philosophie", 6},
      {"un probl\xC3\xA8me", 9}, {"trois fr\xC3\xA8res", 9}, {"une grande cr\xC3\xA8me", 9},
      {"il attend", 9},            {"une tasse", 9},          {"le caf\xC3\xA9 est pr\xC3\xAAt", 9},
      {"elle explique", 9},        {"un spectacle", 9},       {"un instrument", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Measured m = Speak(c.text, 25.0);
    ASSERT_TRUE(m.finished);
    EXPECT_LE(m.longest, c.frames) << "longest inner silence " << m.longest * 10 << " ms";
  }
}

// /l/ is a sonorant with a broad first formant and less voicing than a vowel: at the start of a
// word it stays under the vowel after it. The loudest frame of the word lies past its first
// 80 ms (where the lateral sounds); it lay inside them when /l/ came 4 dB over its vowel.
TEST(FrenchRunningSpeech, LateralStaysUnderItsVowel) {
  for (const char* word : {"lit", "lune", "loup", "lire", "lac", "lait", "long", "lourd", "livre"}) {
    SCOPED_TRACE(word);
    const Measured m = Speak(word);
    ASSERT_TRUE(m.finished);
    const double threshold = m.loud * std::pow(10.0, -30.0 / 20.0);
    const auto first = std::find_if(m.rms.begin(), m.rms.end(), [&](double v) { return v >= threshold; });
    ASSERT_LT(first + 8, m.rms.end());
    const double lateral = *std::max_element(first, first + 8);
    const double vowel = *std::max_element(first + 8, m.rms.end());
    EXPECT_LT(lateral, vowel) << "lateral " << lateral << " against the vowel's " << vowel;
  }
}

// Everyday words spoken alone, many with a voiceless stop, a stop cluster or a devoiced R: no
// silence inside the word reaches 150 ms (closures lengthened as if they sounded came to 260 ms).
TEST(FrenchRunningSpeech, WordsAloneHoldNoLongClosure) {
  const char* words[] = {
      "porte",     "octobre",  "docteur",   "huit",      "sept",     "soupe",   "couverte",
      "couvercle", "citron",   "question",  "quatre",    "minute",   "tomate",  "squelette",
      "assiette",  "fourchette", "route",   "petit",     "Ã©" "cole", "acheter", "apprendre",
      "lettre",    "capitale", "trente",    "cinq",      "actrice",  "respect", "pacte",
      "tracteur",  "capter",   "acteur",    "sport",     "parc",     "texte",   "objet",
      "enfant",    "caf\xC3\xA9", "difficile", "tasse",  "explique", "spectacle", "structure",
      "prendre",   "premier",  "probl\xC3\xA8me", "travail", "instrument", "extr\xC3\xAAme", "chauffeur",
  };
  for (const char* word : words) {
    SCOPED_TRACE(word);
    for (double db : {30.0, 25.0}) {
      SCOPED_TRACE(::testing::Message() << db << " dB");
      const Measured m = Speak(word, db);
      ASSERT_TRUE(m.finished);
      EXPECT_LE(m.longest, 15) << "longest inner silence " << m.longest * 10 << " ms";
    }
  }
}

// A final voiceless stop before a pause is released in breath: after the vowel, its closure and
// release carry no voicing (the low band stays far under the vowel's) and end within 200 ms.
TEST(FrenchRunningSpeech, FinalVoicelessStopHasNoVoicedTail) {
  for (const char* word : {"huit", "sept", "cinq", "nette", "chic", "cap"}) {
    SCOPED_TRACE(word);
    const Measured m = Speak(word);
    ASSERT_TRUE(m.finished);
    // The vowel's end: the first frame after the loudest one that falls 20 dB under the loud
    // frames.
    int vowelEnd = static_cast<int>(std::max_element(m.rms.begin(), m.rms.end()) - m.rms.begin());
    while (vowelEnd < static_cast<int>(m.rms.size()) && m.rms[vowelEnd] >= m.loud / 10) ++vowelEnd;
    int end = static_cast<int>(m.rms.size());
    while (end > vowelEnd && m.rms[end - 1] < 1.0) --end;
    EXPECT_LE(end - vowelEnd, 20) << "closure and release of " << (end - vowelEnd) * 10 << " ms";
    double level = 0, low = 0;
    for (int f = vowelEnd + 2; f < end; ++f) {
      level = std::max(level, m.rms[f]);
      low = std::max(low, m.lowRms[f]);
    }
    // Voiced, the tail came within 18 dB of the vowel, and within 20 dB in the low band.
    EXPECT_LT(level, m.loud * std::pow(10.0, -24.0 / 20.0)) << level << " against " << m.loud;
    EXPECT_LT(low, m.loudLow * std::pow(10.0, -22.0 / 20.0)) << low << " against " << m.loudLow;
  }
}

}  // namespace
}  // namespace fr

// What the German engine renders around its stops, measured on the PCM of whole runs: a stop's
// burst reaches its aspiration and vowel without digital silence between them, and read prose
// comes as connected speech, with few silent stretches that no punctuation explains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "german_texts.h"
#include "lang/german/german_module.h"
#include "support/lpc.h"
#include "support/spoken.h"

namespace de {
namespace {

constexpr int kRate = 11025;
constexpr int kFrame = kRate / 100;  // 10 ms

std::vector<int16_t> Render(const std::string& text, bool normalise) {
  const vlmr::test::Spoken s = vlmr::test::SpeakText(Module(), text, kRate, false, normalise);
  EXPECT_TRUE(s.run.finished) << text;
  EXPECT_EQ(s.textDone, 1u) << text;
  return vlmr::test::SamplesOf(s.pcm);
}

// RMS level of each 10 ms frame in dB (full scale 0 dB; digital silence -120).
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

struct Run {
  size_t begin, end;  // samples [begin, end)
};

// Runs of exact zero samples at least `minSamples` long.
std::vector<Run> ZeroRuns(const std::vector<int16_t>& s, size_t minSamples) {
  std::vector<Run> runs;
  for (size_t i = 0; i < s.size();) {
    if (s[i] != 0) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < s.size() && s[j] == 0) ++j;
    if (j - i >= minSamples) runs.push_back({i, j});
    i = j;
  }
  return runs;
}

// Releases cut from their vowels: a short stretch of sound (under 60 ms: a burst) after at least
// 20 ms of digital silence (a closure, or the silence before an utterance), followed by another
// 20 ms or more of digital silence that is shorter than a pause (100 ms) before the sound goes
// on. The lengths in ms of the silences found after such bursts.
std::vector<int> CutReleases(const std::vector<int16_t>& s) {
  const std::vector<Run> runs = ZeroRuns(s, kRate / 50);
  std::vector<int> cuts;
  for (size_t i = 0; i + 1 < runs.size(); ++i) {
    const size_t burst = runs[i + 1].begin - runs[i].end;
    const size_t gap = runs[i + 1].end - runs[i + 1].begin;
    if (burst < static_cast<size_t>(kRate * 6 / 100) && gap < static_cast<size_t>(kRate / 10) &&
        runs[i + 1].end < s.size()) {
      cuts.push_back(static_cast<int>(gap * 1000 / kRate));
    }
  }
  return cuts;
}

// Silent stretches: runs of 10 ms frames below -45 dBFS between the first and the last frame
// with sound, of at least `minFrames`; their lengths in frames, longest first.
std::vector<int> SilentStretches(const std::vector<int16_t>& s, int minFrames) {
  const std::vector<double> level = FrameLevels(s);
  std::vector<int> out;
  size_t first = 0;
  size_t last = level.size();
  while (first < level.size() && level[first] < -45) ++first;
  while (last > first && level[last - 1] < -45) --last;
  for (size_t f = first; f < last;) {
    if (level[f] >= -45) {
      ++f;
      continue;
    }
    size_t g = f;
    while (g < last && level[g] < -45) ++g;
    if (static_cast<int>(g - f) >= minFrames) out.push_back(static_cast<int>(g - f));
    f = g;
  }
  std::sort(out.begin(), out.end(), std::greater<int>());
  return out;
}

// Punctuation that the reader pauses at: a mark of . , ; : ! ? followed by a space or the end.
int PausingPunctuation(const std::string& text) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (std::string(".,;:!?").find(text[i]) == std::string::npos) continue;
    size_t j = i;
    while (j + 1 < text.size() && std::string(".,;:!?").find(text[j + 1]) != std::string::npos) ++j;
    if (j + 1 == text.size() || text[j + 1] == ' ') ++n;
    i = j;
  }
  return n;
}

// Silent stretches of 100 ms or more that the punctuation does not explain: the longest ones,
// one for each pausing mark, are taken as the punctuation's pauses.
int UnexplainedSilences(const std::string& text, bool normalise) {
  const std::vector<int> stretches = SilentStretches(Render(text, normalise), 10);
  const int punctuation = PausingPunctuation(text);
  return std::max(static_cast<int>(stretches.size()) - punctuation, 0);
}

// Newspaper prose, written for this test: a town's traffic plan, with many stop clusters
// (Stadt, Dienstag, Rest, erste, Marktplatz, Geschäftsleute).
const char* const kTrafficReport =
    "Die Stadtverwaltung hat am Dienstag einen neuen Plan f\xFCr den Verkehr in der Innenstadt "
    "vorgestellt. Nach den Worten der B\xFCrgermeisterin sollen bis zum kommenden Herbst zwei "
    "breite Radwege entstehen, die den Bahnhof mit dem Marktplatz und der Universit\xE4t verbinden. "
    "Die Kosten f\xFCr das gesamte Vorhaben liegen nach ersten Sch\xE4tzungen bei etwa vier "
    "Millionen Euro. Ein gro\xDF" "er Teil davon soll aus Mitteln des Landes kommen, den Rest "
    "tr\xE4gt die Stadt selbst. Kritik kam vor allem von den H\xE4ndlern in der Fu\xDFg\xE4ngerzone. "
    "Sie bef\xFCrchten, dass ihre Kunden k\xFCnftig keinen Parkplatz mehr finden und lieber in die "
    "Einkaufszentren am Stadtrand fahren. Der Vorsitzende des Gewerbevereins sagte, man habe zu "
    "sp\xE4t von den Pl\xE4nen erfahren und sei nicht gefragt worden. Die Verwaltung widersprach "
    "dieser Darstellung deutlich. Man habe schon im Fr\xFChjahr zu mehreren Gespr\xE4" "chen "
    "eingeladen, doch nur wenige Gesch\xE4" "ftsleute seien gekommen. Unterst\xFCtzung erhielt der "
    "Plan dagegen von Eltern und Lehrern, die seit Jahren sicherere Schulwege fordern. Besonders "
    "an der Kreuzung vor dem Gymnasium komme es morgens immer wieder zu gef\xE4hrlichen "
    "Situationen. Der Stadtrat wird im n\xE4" "chsten Monat \xFC" "ber das Projekt abstimmen. Bis "
    "dahin k\xF6nnen B\xFCrger ihre Meinung auf einer Internetseite der Stadt mitteilen oder eine "
    "\xF6" "ffentliche Versammlung im Rathaus besuchen.";

TEST(GermanStops, ReleasesReachTheirVowelsWithoutDigitalSilence) {
  // Voiceless stops at the start of a word and between vowels, of every place, before long and
  // short vowels, alone and in words.
  for (const char* word : {"Tee", "Kuh", "Tal", "Post", "Tisch", "Kanne", "Pause", "T\xFCr", "Kopf",
                           "Pech", "Kino", "Topf", "Mitte", "Ecke", "Lippe", "Rakete", "Tapete",
                           "Kaffee", "Peter kauft Tee", "Paket"}) {
    const std::vector<int16_t> s = Render(word, true);
    const std::vector<int> cuts = CutReleases(s);
    EXPECT_TRUE(cuts.empty()) << word << ": " << cuts.size() << " releases cut, the first by "
                              << (cuts.empty() ? 0 : cuts[0]) << " ms of digital silence";
  }
}

TEST(GermanStops, NoReleaseIsCutInReadProse) {
  for (const char* text : {test::kParagraph, kTrafficReport}) {
    const std::vector<int> cuts = CutReleases(Render(text, true));
    EXPECT_TRUE(cuts.empty()) << cuts.size() << " releases cut, the first by " << (cuts.empty() ? 0 : cuts[0])
                              << " ms of digital silence";
  }
}

TEST(GermanStops, ProseComesWithoutUnexplainedSilences) {
  // Read prose pauses at its punctuation; inside a phrase, closures are short enough that speech
  // does not fall apart into islands. A natural reader (and a good synthesiser) leaves some ten
  // silences of 100 ms or more that no punctuation explains in such a paragraph.
  EXPECT_LE(UnexplainedSilences(kTrafficReport, true), 20);
  EXPECT_LE(UnexplainedSilences(test::kParagraph, true), 20);
}

TEST(GermanStops, PunctuationCountForThePauseMeasure) {
  EXPECT_EQ(PausingPunctuation("Am Montag, dem 3. M\xE4rz, fuhr er. Warum? Ja!"), 6);
  EXPECT_EQ(PausingPunctuation("Er kostet 3,50 Euro."), 1);
  EXPECT_EQ(PausingPunctuation("Was?!"), 1);
}

}  // namespace
}  // namespace de

// Consonant-vowel-consonant syllables through the whole Spanish pipeline with the transition
// table: every pair with a row, around every stressable vowel, in two voices. The vowel's F1 and
// F2 frames are read from the rings as the segment after the vowel leaves them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lang/spanish/cv_table.h"
#include "lang/spanish/spanish_module.h"
#include "lang/tracks/frame_track.h"
#include "pipeline/engine_context.h"
#include "support/spoken.h"

namespace es {
namespace {

using vlmr::P_AV;
using vlmr::P_F1;
using vlmr::P_F2;

// The frames of one vowel segment: F1 and F2 in Hz, AV.
struct VowelFrames {
  uint8_t symbol = 0;
  std::vector<int> f1, f2, av;
};

struct Recorder {
  std::vector<VowelFrames> vowels;
  bool pending = false;
  int32_t first = 0;
  int32_t frames = 0;
  uint8_t symbol = 0;
};
Recorder recorder;

void ReadPending(vlmr::EngineContext& ctx) {
  if (!recorder.pending) return;
  VowelFrames v;
  v.symbol = recorder.symbol;
  for (int32_t k = 0; k < recorder.frames; ++k) {
    const int32_t at = (recorder.first + k) & (vlmr::RING_FRAMES - 1);
    v.f1.push_back(ctx.frameRing.tracks[P_F1][at] * 4);
    v.f2.push_back(ctx.frameRing.tracks[P_F2][at] * 8 + 500);
    v.av.push_back(ctx.frameRing.tracks[P_AV][at]);
  }
  recorder.vowels.push_back(v);
  recorder.pending = false;
}

// The Spanish rules, with the vowels' frames kept: a vowel's frames are read once the segment
// after it has been drawn (its backward blend reaches into the vowel's last frames).
void RecordingRules(vlmr::EngineContext& ctx) {
  const vlmr::SegmentNode* current = tracks::CurrentSegment(ctx);
  const int32_t first = tracks::StateOf(ctx).trackEnd[P_F2];
  Module().frameTracks->RunPhonemeRules(ctx);
  ReadPending(ctx);
  if (current != nullptr && CvVowelIndex(current->symbol) >= 0) {
    recorder.pending = true;
    recorder.symbol = current->symbol;
    recorder.first = first;
    recorder.frames = static_cast<int32_t>(current->value);
  }
}

const vlmr::LanguageModule& RecordingModule() {
  static tracks::TrackLanguage tracksCopy = *Module().frameTracks;
  static vlmr::LanguageModule module = [] {
    vlmr::LanguageModule m = Module();
    tracksCopy.RunPhonemeRules = &RecordingRules;
    m.frameTracks = &tracksCopy;
    return m;
  }();
  return module;
}

// Targets of A E I O U (Hz): F1, F2.
constexpr int kTargets[5][2] = {{700, 1308}, {484, 1804}, {288, 2164}, {520, 876}, {292, 668}};

std::string Symbol(int cls) { return cls == kCvClassCount - 1 ? std::string() : std::string(1, kCvClassSymbols[cls]); }

// Speaks a stressed vowel between two consonants in phonetic input and returns the vowel's frames.
VowelFrames SpeakSyllable(const std::string& previous, char vowel, const std::string& next, int voice,
                          std::string& where) {
  const std::string text = "\x1b[" + std::to_string(voice) + "V\x1b[13r\x1b[1I" + previous + "'" + vowel + next +
                           "\x1b[0I";
  where = previous + vowel + next + " voice " + std::to_string(voice);
  recorder = Recorder{};
  const vlmr::test::Spoken s = vlmr::test::SpeakText(RecordingModule(), text, 11025);
  EXPECT_TRUE(s.run.finished) << where;
  EXPECT_EQ(s.textDone, 1u) << where;
  EXPECT_LT(vlmr::test::Peak(s.pcm), 32767) << where;
  for (const VowelFrames& v : recorder.vowels) {
    if (v.symbol == static_cast<uint8_t>(vowel)) return v;
  }
  ADD_FAILURE() << where << ": the vowel was not drawn";
  return VowelFrames{};
}

TEST(CvRender, EverySyllableWithARowSpeaksItsVowelSmoothlyNearItsTarget) {
  int checked = 0;
  for (int v = 0; v < kCvVowelCount; ++v) {
    for (int p = 0; p < kCvClassCount; ++p) {
      for (int n = 0; n < kCvClassCount; ++n) {
        if (CvPairRow(n, p, v) < 0) continue;
        for (int voice : {0, 8}) {
          std::string where;
          const VowelFrames f = SpeakSyllable(Symbol(p), CvVowels[v], Symbol(n), voice, where);
          if (f.f2.empty()) continue;
          ++checked;
          const size_t middle = f.f2.size() / 2;
          EXPECT_GT(f.av[middle], 0) << where << ": a silent vowel";
          for (size_t k = 1; k < f.f2.size(); ++k) {
            EXPECT_LE(std::abs(f.f2[k] - f.f2[k - 1]), 200) << where << " frame " << k;
          }
          if (voice == 0) {
            EXPECT_NEAR(f.f1[middle], kTargets[v][0], 0.15 * kTargets[v][0]) << where;
            EXPECT_NEAR(f.f2[middle], kTargets[v][1], 0.15 * kTargets[v][1]) << where;
          }
        }
      }
    }
  }
  EXPECT_EQ(checked, 2 * 5 * 418);
}

// The loci show in the vowel's first frame: after K and T the front vowels start with a higher F2
// than after P; before the back vowels T gives the highest F2.
TEST(CvRender, TheConsonantsPlaceShowsInTheVowelsFirstFrame) {
  auto firstF2 = [](const char* c, char vowel) {
    std::string where;
    const VowelFrames f = SpeakSyllable(c, vowel, "S", 0, where);
    return f.f2.empty() ? 0 : f.f2.front();
  };
  for (char v : {'I', 'E'}) {
    EXPECT_GT(firstF2("K", v), firstF2("P", v)) << v;
    EXPECT_GT(firstF2("T", v), firstF2("P", v)) << v;
  }
  for (char v : {'O', 'U'}) {
    EXPECT_GT(firstF2("T", v), firstF2("P", v)) << v;
    EXPECT_GT(firstF2("T", v), firstF2("K", v)) << v;
  }
}

}  // namespace
}  // namespace es

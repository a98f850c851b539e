// Generated Spanish texts through stages 1 to 3: nothing stalls, the pool holds, and stage 4 is
// handed only segments of the Spanish alphabet, each of at least 2 frames, with a pitch in range.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

#include "lang/spanish/alphabet.h"
#include "pipeline/errors.h"
#include "pipeline/node_pool.h"
#include "prosody_fixture.h"
#include "support/pipeline_runner.h"

namespace es_test {
namespace {

// A sentence of everyday words, with now and then a number, an escape sequence, phonetic
// input, stray punctuation or a byte outside the text range.
std::string Sentence(std::mt19937& rng) {
  static const char* const kWords[] = {
      "la", "el", "los", "una", "casa", "ciudad", "guerra", "ping\xFCino", "huevo", "hielo", "hablar",
      "llama", "conllevar", "rosa", "honra", "pero", "dedo", "desde", "enviar", "queso", "gente",
      "chico", "a\xF1o", "examen", "taxi", "xil\xF3" "fono", "rey", "mar", "azul", "muy", "bien",
      "cuidado", "fui", "aire", "d\xED" "a", "tengo", "tres", "bueno", "un", "banco", "leer",
      "alcohol", "lado", "en", "nada", "chef", "hobby", "walkman", "r\xE1pidamente", "tambi\xE9n",
      "acci\xF3n", "espa\xF1ol", "ahora", "creer", "ra\xEDz", "pa\xEDs", "ba\xFAl", "oigo", "aula",
      "huir", "Guadalajara", "Madrid", "QU\xC9", "caf\xE9", "ni\xF1" "o", "ag\xFC" "ero", "h", "rr", "q",
  };
  static const char* const kMarks[] = {",", ".", "?", "!", ";", ":", "(", ")", "\"", "-", "\xBF", "\xA1"};
  std::uniform_int_distribution<int> pick(0, 99);
  std::string text;
  const int words = 1 + pick(rng) % 14;
  for (int w = 0; w < words; ++w) {
    const int kind = pick(rng);
    if (kind < 70) {
      text += kWords[pick(rng) % static_cast<int>(std::size(kWords))];
    } else if (kind < 80) {
      text += kMarks[pick(rng) % static_cast<int>(std::size(kMarks))];
    } else if (kind < 85) {
      text += std::to_string(pick(rng) * 113);
    } else if (kind < 89) {
      text += "\x1b[" + std::to_string(pick(rng) % 30) + "v";
    } else if (kind < 92) {
      text += "\x1b[1I KA\"SA Q PE'rO & BIEN%L, 'O\x1b[0I";
    } else if (kind < 95) {
      text += "\x1b[" + std::to_string(pick(rng) * 3) + "p";
    } else {
      text += static_cast<char>(1 + pick(rng) * 255 / 100);
    }
    text += pick(rng) < 85 ? " " : "";
  }
  const int end = pick(rng);
  text += end < 50 ? "." : (end < 70 ? "?" : (end < 80 ? "!" : ""));
  return text;
}

// The highest voice pitch that a `p` sequence of the text sets (twice its value, held to 25-200),
// at least the default 85 Hz.
int HighestPitch(const std::string& text) {
  int highest = 85;
  for (size_t i = text.find("\x1b["); i != std::string::npos; i = text.find("\x1b[", i + 1)) {
    size_t j = i + 2;
    int v = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') v = v * 10 + (text[j++] - '0');
    if (j < text.size() && text[j] == 'p') highest = std::max(highest, 2 * std::clamp(v, 25, 200));
  }
  return highest;
}

int g_errors = 0;
void CountError(int) { ++g_errors; }

TEST(SpanishProsodyCorpus, GeneratedSentencesReachStageFourCleanly) {
  std::mt19937 rng(3104);
  std::uniform_int_distribution<int> pick(0, 99);
  g_errors = 0;
  vlmr::SetPipelineErrorObserver(CountError);
  size_t segments = 0;
  size_t pauses = 0;
  for (int t = 0; t < 1000; ++t) {
    const std::string text = Sentence(rng);
    Stage3Run run;
    run.SetRate(pick(rng) % 26);
    run.SetNBits(pick(rng) < 50 ? 0u : 0x100u);
    run.Text(text, t % 20 == 0);
    ASSERT_FALSE(run.Stalled()) << "sentence " << t << ": " << text;
    EXPECT_TRUE(run.StagesEmpty()) << "sentence " << t << ": " << text;
    EXPECT_EQ(vlmr::CheckNodePool(run.ctx()), nullptr) << "sentence " << t;
    for (const OutNode& n : run.Out()) {
      if (!n.IsSegment()) continue;
      ++segments;
      EXPECT_NE(es::PhonemeIndex(n.symbol), es::kNoPhoneme) << "sentence " << t << " symbol " << int{n.symbol};
      EXPECT_GE(n.value, 2u) << "sentence " << t << " symbol " << n.symbol;
      if (n.IsPause()) {
        ++pauses;
        continue;
      }
      // 50-200 Hz for a voice up to 85 Hz; a higher voice's range scales with its pitch.
      EXPECT_GE(n.second, 25) << "sentence " << t << " symbol " << n.symbol;
      EXPECT_LE(n.second, std::min(200 * HighestPitch(text) / 85 / 2, 255)) << "sentence " << t << " symbol " << n.symbol;
    }
  }
  vlmr::SetPipelineErrorObserver(nullptr);
  EXPECT_EQ(g_errors, 0);
  EXPECT_GT(segments, 20000u);
  EXPECT_GT(pauses, 1000u);
}

// A long text through the real scheduler, with the test stage 4 rendering and the retire stage
// freeing nodes: the run finishes and the pool holds after every step.
TEST(SpanishProsodyCorpus, LongTextThroughTheScheduler) {
  std::mt19937 rng(1104);
  std::string text;
  while (text.size() < 6000) text += Sentence(rng) + " ";
  vlmr::test::TestEngine engine(SpanishStage3Module());
  const vlmr::test::RunResult run = engine.Speak(text);
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.invariantFailure, nullptr) << "step " << run.failedAtStep;
  EXPECT_GT(engine.FramesWritten(), 10000u);
}

}  // namespace
}  // namespace es_test

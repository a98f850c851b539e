// Speed of the whole pipeline on the frame-track back end with the test language: a long text
// to PCM in each build variant. Counter:
//   audio_s_per_cpu_s  seconds of audio produced per second of CPU time.
#include <benchmark/benchmark.h>

#include <string>

#include "pipeline/engine_context.h"
#include "support/pipeline_runner.h"
#include "test_language.h"

namespace tracks::test {
namespace {

std::string LongText() {
  std::string s;
  for (int k = 0; k < 40; ++k) s += "ama la pEra sin uvas, ni hOla mamA. kreft zus pindo lAvar. ";
  return s;
}

// One run of the text; the seconds of audio it produced.
double Speak(Variant v, uint16_t sampleRate) {
  static const std::string text = LongText();
  vlmr::test::TestEngine engine(TestLanguage(v), sampleRate);
  engine.Feed(text);
  const vlmr::test::RunResult run = engine.RunToEnd(4000000, false);
  if (!run.finished) return 0;
  return static_cast<double>(engine.owner().AudioBytes()) / 2.0 / sampleRate;
}

void BM_TracksTextToPcm(benchmark::State& state) {
  const auto v = static_cast<Variant>(state.range(0));
  const auto sampleRate = static_cast<uint16_t>(state.range(1));
  double audio = 0;
  for (auto _ : state) {
    const double seconds = Speak(v, sampleRate);
    if (seconds <= 0) state.SkipWithError("the pipeline did not finish");
    audio += seconds;
  }
  state.counters["audio_s_per_cpu_s"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TracksTextToPcm)
    ->Args({0, 11025})
    ->Args({1, 11025})
    ->Args({2, 11025})
    ->Args({0, 8000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tracks::test

// Speed of the Spanish engine from text to PCM on the two-hundred-word paragraph, with the fake
// owner. Counters:
//   audio_s_per_cpu_s  seconds of Spanish audio produced per second of CPU time;
//   synth_share        the part of that CPU time spent rendering frames to PCM (the run is
//                      repeated with rendering switched off, and the difference is the renderer's),
//                      with the normaliser on.
#include <benchmark/benchmark.h>

#include "lang/spanish/spanish_module.h"
#include "spanish_texts.h"
#include "support/pipeline_bench.h"

namespace es {
namespace {

double SpeakParagraph(uint16_t sampleRate, bool render, bool normalise) {
  return vlmr::test::SpeakForBenchmark(Module(), test::kParagraph, sampleRate, render, normalise);
}

void BM_SpanishParagraphToPcm(benchmark::State& state) {
  const auto sampleRate = static_cast<uint16_t>(state.range(0));
  const bool normalise = state.range(1) != 0;
  double audio = 0;
  for (auto _ : state) {
    const double seconds = SpeakParagraph(sampleRate, true, normalise);
    if (seconds <= 0) state.SkipWithError("the pipeline did not finish");
    audio += seconds;
  }
  state.counters["audio_s_per_cpu_s"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
}
// Arguments: sample rate, normaliser on (1) or off (0).
BENCHMARK(BM_SpanishParagraphToPcm)
    ->Args({11025, 1})
    ->Args({8000, 1})
    ->Args({11025, 0})
    ->Args({8000, 0})
    ->Unit(benchmark::kMillisecond);

void BM_SpanishSynthShare(benchmark::State& state) {
  const auto sampleRate = static_cast<uint16_t>(state.range(0));
  double full = 0;
  double framesOnly = 0;
  for (auto _ : state) {
    vlmr::test::AddRenderTimes(
        [sampleRate](bool render) { benchmark::DoNotOptimize(SpeakParagraph(sampleRate, render, true)); }, full,
        framesOnly);
  }
  state.counters["synth_share"] = full > 0 ? (full - framesOnly) / full : 0;
}
BENCHMARK(BM_SpanishSynthShare)->Arg(11025)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace es

// Speed of the Spanish engine from text to PCM on the two-hundred-word paragraph, with the fake
// owner. Counters:
//   audio_s_per_cpu_s  seconds of Spanish audio produced per second of CPU time;
//   synth_share        the part of that CPU time spent rendering frames to PCM (the run is
//                      repeated with rendering switched off, and the difference is the renderer's).
#include <benchmark/benchmark.h>

#include "lang/spanish/spanish_module.h"
#include "spanish_texts.h"
#include "support/pipeline_bench.h"

namespace es {
namespace {

double SpeakParagraph(uint16_t sampleRate, bool render) {
  return vlmr::test::SpeakForBenchmark(Module(), test::kParagraph, sampleRate, render, false);
}

void BM_SpanishParagraphToPcm(benchmark::State& state) {
  const auto sampleRate = static_cast<uint16_t>(state.range(0));
  double audio = 0;
  for (auto _ : state) {
    const double seconds = SpeakParagraph(sampleRate, true);
    if (seconds <= 0) state.SkipWithError("the pipeline did not finish");
    audio += seconds;
  }
  state.counters["audio_s_per_cpu_s"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpanishParagraphToPcm)->Arg(11025)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_SpanishSynthShare(benchmark::State& state) {
  const auto sampleRate = static_cast<uint16_t>(state.range(0));
  double full = 0;
  double framesOnly = 0;
  for (auto _ : state) {
    vlmr::test::AddRenderTimes(
        [sampleRate](bool render) { benchmark::DoNotOptimize(SpeakParagraph(sampleRate, render)); }, full,
        framesOnly);
  }
  state.counters["synth_share"] = full > 0 ? (full - framesOnly) / full : 0;
}
BENCHMARK(BM_SpanishSynthShare)->Arg(11025)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace es

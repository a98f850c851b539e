// Speed of the French engine from text to PCM on the two-hundred-word paragraph, with the fake
// owner. Counters:
//   audio_s_per_cpu_s  seconds of French audio produced per second of CPU time;
//   synth_share        the part of that CPU time spent rendering frames to PCM (the run is
//                      repeated with rendering switched off, and the difference is the renderer's).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "french_texts.h"
#include "lang/french/french_module.h"
#include "pipeline/engine_context.h"
#include "support/pipeline_runner.h"

namespace fr {
namespace {

using vlmr::test::TestEngine;

// One run of the paragraph; returns the seconds of audio it produced (or would have produced
// with rendering off: frames x 10 ms).
double SpeakParagraph(uint16_t sampleRate, bool render) {
  TestEngine engine(Module(), sampleRate);
  engine.ctx().audioOn = render ? 1 : 0;
  engine.Feed(test::kParagraph);
  const vlmr::test::RunResult run = engine.RunToEnd(4000000, false);
  if (!run.finished) return 0;
  return static_cast<double>(engine.owner().AudioBytes()) / 2.0 / sampleRate;
}

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_FrenchParagraphToPcm(benchmark::State& state) {
  const auto sampleRate = static_cast<uint16_t>(state.range(0));
  double audio = 0;
  for (auto _ : state) {
    const double seconds = SpeakParagraph(sampleRate, true);
    if (seconds <= 0) state.SkipWithError("the pipeline did not finish");
    audio += seconds;
  }
  // A rate counter is divided by the benchmark's CPU time.
  state.counters["audio_s_per_cpu_s"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrenchParagraphToPcm)->Arg(11025)->Arg(8000)->Unit(benchmark::kMillisecond);

// The same run with and without rendering, timed separately in each iteration.
void BM_FrenchSynthShare(benchmark::State& state) {
  const auto sampleRate = static_cast<uint16_t>(state.range(0));
  double full = 0;
  double framesOnly = 0;
  for (auto _ : state) {
    double t0 = ThreadCpuSeconds();
    benchmark::DoNotOptimize(SpeakParagraph(sampleRate, true));
    double t1 = ThreadCpuSeconds();
    benchmark::DoNotOptimize(SpeakParagraph(sampleRate, false));
    double t2 = ThreadCpuSeconds();
    full += t1 - t0;
    framesOnly += t2 - t1;
  }
  state.counters["synth_share"] = full > 0 ? (full - framesOnly) / full : 0;
  state.counters["render_ms"] = 1000.0 * (full - framesOnly) / static_cast<double>(state.iterations());
  state.counters["text_to_frames_ms"] = 1000.0 * framesOnly / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrenchSynthShare)->Arg(11025)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fr

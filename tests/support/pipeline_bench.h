// Helpers of the languages' pipeline benchmarks: one run of a text from text to PCM with the
// fake owner, the CPU time of the calling thread, and the two benchmarks every frame-track
// language registers for its paragraph (VLMR_PIPELINE_BENCHMARKS).
#pragma once

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "pipeline/engine_context.h"
#include "support/pipeline_runner.h"

namespace vlmr::test {

// One run of the text, through the normaliser when asked; the seconds of audio it produced (with
// rendering off: that it would have produced). 0 when the run did not finish.
inline double SpeakForBenchmark(const LanguageModule& module, const char* text, uint16_t sampleRate, bool render,
                                bool normalise) {
  TestEngine engine(module, sampleRate);
  engine.ctx().audioOn = render ? 1 : 0;
  RunResult run;
  if (normalise) {
    if (!engine.SetNormaliser(true)) return 0;
    run = engine.Speak(text, 4000000, false);
  } else {
    engine.Feed(text);
    run = engine.RunToEnd(4000000, false);
  }
  if (!run.finished) return 0;
  return static_cast<double>(engine.owner().AudioBytes()) / 2.0 / sampleRate;
}

// CPU time of the calling thread, in seconds.
inline double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs `speak(true)` (rendering to PCM) and `speak(false)` (frames only) once each and adds their
// CPU times to `full` and `framesOnly`: (full - framesOnly) / full is the renderer's share.
template <class Speak>
void AddRenderTimes(Speak speak, double& full, double& framesOnly) {
  const double t0 = ThreadCpuSeconds();
  speak(true);
  const double t1 = ThreadCpuSeconds();
  speak(false);
  const double t2 = ThreadCpuSeconds();
  full += t1 - t0;
  framesOnly += t2 - t1;
}

// Text to PCM, through the normaliser when state.range(1) != 0, at the sample rate
// state.range(0). Counter audio_s_per_cpu_s: seconds of audio produced per second of CPU time.
inline void BenchParagraphToPcm(benchmark::State& state, const LanguageModule& module, const char* text) {
  const auto sampleRate = static_cast<uint16_t>(state.range(0));
  const bool normalise = state.range(1) != 0;
  double audio = 0;
  for (auto _ : state) {
    const double seconds = SpeakForBenchmark(module, text, sampleRate, true, normalise);
    if (seconds <= 0) state.SkipWithError("the pipeline did not finish");
    audio += seconds;
  }
  state.counters["audio_s_per_cpu_s"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
}

// Counter synth_share: the part of the CPU time spent rendering frames to PCM, with the
// normaliser on, at the sample rate state.range(0).
inline void BenchSynthShare(benchmark::State& state, const LanguageModule& module, const char* text) {
  const auto sampleRate = static_cast<uint16_t>(state.range(0));
  double full = 0;
  double framesOnly = 0;
  for (auto _ : state) {
    AddRenderTimes(
        [&](bool render) { benchmark::DoNotOptimize(SpeakForBenchmark(module, text, sampleRate, render, true)); },
        full, framesOnly);
  }
  state.counters["synth_share"] = full > 0 ? (full - framesOnly) / full : 0;
}

}  // namespace vlmr::test

// Registers BM_<Language>ParagraphToPcm (arguments: sample rate, normaliser on (1) or off (0))
// and BM_<Language>SynthShare for `module` (an expression giving the LanguageModule) speaking
// `text`. Use inside an unnamed namespace.
#define VLMR_PIPELINE_BENCHMARKS(Language, module, text)                                               \
  void BM_##Language##ParagraphToPcm(benchmark::State& state) {                                       \
    vlmr::test::BenchParagraphToPcm(state, module, text);                                              \
  }                                                                                                    \
  BENCHMARK(BM_##Language##ParagraphToPcm)                                                             \
      ->Args({11025, 1})                                                                               \
      ->Args({8000, 1})                                                                                \
      ->Args({11025, 0})                                                                               \
      ->Args({8000, 0})                                                                                \
      ->Unit(benchmark::kMillisecond);                                                                 \
  void BM_##Language##SynthShare(benchmark::State& state) { vlmr::test::BenchSynthShare(state, module, text); } \
  BENCHMARK(BM_##Language##SynthShare)->Arg(11025)->Unit(benchmark::kMillisecond)

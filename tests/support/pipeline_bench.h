// Helpers of the languages' pipeline benchmarks: one run of a text from text to PCM with the
// fake owner, and the CPU time of the calling thread.
#pragma once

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

}  // namespace vlmr::test

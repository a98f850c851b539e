// Timing helpers of the pipeline benchmarks.
#pragma once

#include <ctime>

namespace vlmr::test {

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

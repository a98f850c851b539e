// One text spoken for a pipeline benchmark.
#pragma once

#include <cstdint>
#include <string_view>

#include "pipeline/language_module.h"
#include "support/pipeline_runner.h"

namespace vlmr::test {

// One run of the text on a fresh engine, through the normaliser when asked; the seconds of audio
// it produced (with rendering off: that it would have produced), 0 when it did not finish.
inline double SpeakForBench(const LanguageModule& module, std::string_view text, uint16_t sampleRate, bool render,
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

}  // namespace vlmr::test

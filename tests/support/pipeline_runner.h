// Builds an engine context over the stub language (or any module) with a fake owner and an
// output buffer, feeds it text through the input ring, and steps it the way the speech thread
// does: raw copy into the parse ring when stage 0 runs dry, StepPipeline, output handed to the
// owner's audio queue whenever a step reports audio ready.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "fake_owner.h"
#include "pipeline/engine_context.h"
#include "stub_language.h"

namespace vlmr::test {

inline constexpr uint32_t TEST_OUTPUT_CAPACITY = 13500;

struct RunResult {
  bool finished = false;         // a step reported finished with nothing left to feed
  int steps = 0;
  const char* invariantFailure = nullptr;  // first broken pool invariant, if any
  int failedAtStep = -1;
};

class TestEngine {
 public:
  explicit TestEngine(const LanguageModule& lang = StubLanguage(), uint16_t sampleRate = 11025,
                      bool withOwner = true);

  EngineContext& ctx() { return *context_; }
  FakeOwner& owner() { return owner_; }

  // Puts text into the input ring (every byte must fit) and, when asked, the end-of-text codes.
  // Returns the number of bytes the ring took.
  int Feed(std::string_view text, bool endOfText = true);

  // Steps until the pipeline reports finished and no input is left (or maxSteps), checking the
  // node pool's invariants after every step when asked.
  RunResult RunToEnd(int maxSteps = 200000, bool checkInvariants = true);

  // Frames stage 4 wrote since the last reset.
  uint32_t FramesWritten() { return context_->backEndStorage.As<StubBackEnd>().framesWritten; }

 private:
  FakeOwner owner_;
  std::unique_ptr<uint8_t[]> output_;
  std::unique_ptr<EngineContext> context_;
};

}  // namespace vlmr::test

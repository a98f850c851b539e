// Builds an engine context over the stub language (or any module) with a fake owner and an
// output buffer, feeds it text through the input ring, and steps it the way the speech thread
// does: raw copy into the parse ring when stage 0 runs dry, StepPipeline, output handed to the
// owner's audio queue whenever a step reports audio ready. With the normaliser switched on, text
// blocks go through the language's text front end as in the speech thread (Speak).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "fake_owner.h"
#include "pipeline/engine_context.h"
#include "stub_language.h"

namespace vlmr::test {

// As the speech thread's buffer: two steps' worth of audio and a margin.
inline constexpr uint32_t TEST_OUTPUT_CAPACITY = 2 * PENDING_AUDIO_LIMIT + 1500;
inline constexpr int TEST_FEED_MIN_ROOM = 2048;  // input-ring room the speech thread feeds into
inline constexpr uintptr_t TEST_FIRST_SINK = 0x5150;  // the first text block's sink stand-in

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
  ~TestEngine();
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  EngineContext& ctx() { return *context_; }
  FakeOwner& owner() { return owner_; }

  // Puts text into the input ring (every byte must fit) and, when asked, the end-of-text codes.
  // Returns the number of bytes the ring took.
  int Feed(std::string_view text, bool endOfText = true);

  // Steps until the pipeline reports finished and no input is left (or maxSteps), checking the
  // node pool's invariants after every step when asked.
  RunResult RunToEnd(int maxSteps = 200000, bool checkInvariants = true);

  // The mode's normaliser switch: on, the language's text front end is made (with the owner's
  // text mode); off, it is freed and text is copied raw. False when it was asked for and no front
  // end could be made (the engine then copies raw).
  bool SetNormaliser(bool on);

  // Speaks text blocks one after the other the way the speech thread does: each block is fed
  // with FeedText while the input ring has more than TEST_FEED_MIN_ROOM bytes free, the front end
  // is reset at the start of each block and run whenever stage 0 has run dry (a raw copy with
  // the normaliser off), and the next block is taken only when the previous one has passed the
  // front end and stage 0. Block k carries the sink TEST_FIRST_SINK + k. Steps until the pipeline
  // has finished with every block (or maxSteps).
  RunResult SpeakBlocks(const std::vector<std::string_view>& blocks, int maxSteps = 2000000,
                        bool checkInvariants = true);
  // The same with the blocks handed in late, as a client's calls reach the speech thread while it
  // speaks: block k is there to be taken only from step arrivals[k] on (missing entries: at once).
  RunResult SpeakBlocksArriving(const std::vector<std::string_view>& blocks, const std::vector<int>& arrivals,
                                int maxSteps = 2000000, bool checkInvariants = true);
  RunResult Speak(std::string_view text, int maxSteps = 2000000, bool checkInvariants = true) {
    return SpeakBlocks(std::vector<std::string_view>{text}, maxSteps, checkInvariants);
  }

  // Hands the output over only once it holds `bytes` (or the pipeline has finished), gathering
  // several steps' audio into one block as the speech thread does; 0 (the default) hands it over
  // after every step that made audio.
  void GatherOutput(uint32_t bytes) { gatherBytes_ = bytes; }

  // The settings a new mode of the language's first voice starts with, applied as the speech
  // thread applies them before its first step: the voice's pitch and words per minute, full
  // volume. False when the language has no voice tables.
  bool StartAsFirstVoice();

  // Frames stage 4 wrote since the last reset.
  uint32_t FramesWritten() { return context_->backEndStorage.As<StubBackEnd>().framesWritten; }

 private:
  // One StepPipeline with the invariant check and the hand-over of audio; the step's result.
  int32_t Step(RunResult& result, bool checkInvariants);

  uint32_t gatherBytes_ = 0;
  FakeOwner owner_;
  std::unique_ptr<uint8_t[]> output_;
  std::unique_ptr<EngineContext> context_;
};

}  // namespace vlmr::test

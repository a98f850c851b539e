#include "pipeline_runner.h"

#include "pipeline/node_pool.h"
#include "pipeline/rings.h"

namespace vlmr::test {

TestEngine::TestEngine(const LanguageModule& lang, uint16_t sampleRate, bool withOwner)
    : output_(new uint8_t[TEST_OUTPUT_CAPACITY]()), context_(new EngineContext(lang)) {
  EngineContext& c = *context_;
  c.owner = withOwner ? &owner_ : nullptr;
  c.sampleRate = sampleRate;
  c.audioOn = 1;
  c.outputBuffer = output_.get();
  c.outputCapacity = TEST_OUTPUT_CAPACITY;
  c.outputBytes = 0;
  c.currentSink = 0x5150;  // a stand-in for the text block's notification sink
  SetEngineDefaults(c);
}

int TestEngine::Feed(std::string_view text, bool endOfText) {
  EngineContext& c = *context_;
  int taken = 0;
  for (char ch : text) {
    if (!PutInputChar(c, static_cast<uint8_t>(ch))) break;
    ++taken;
  }
  if (endOfText && PutEndOfText(c)) c.textComplete = 1;
  if (taken > 0) c.inputExhausted = 0;
  return taken;
}

RunResult TestEngine::RunToEnd(int maxSteps, bool checkInvariants) {
  EngineContext& c = *context_;
  RunResult result;
  while (result.steps < maxSteps) {
    if (c.noInput && !c.inputRing.Empty()) RunRawCopy(c);
    int32_t r = StepPipeline(c);
    ++result.steps;
    if (checkInvariants && result.invariantFailure == nullptr) {
      if (const char* bad = CheckNodePool(c)) {
        result.invariantFailure = bad;
        result.failedAtStep = result.steps;
      }
    }
    if ((r & STEP_AUDIO_READY) && c.outputBytes > 0) {
      AudioItem item{};
      item.type = AudioItemType::Block;
      item.pcm = c.outputBuffer;
      item.bytes = c.outputBytes;
      if (c.owner == nullptr || owner_.AppendAudioItem(item)) {
        if (c.owner == nullptr) owner_.audioBytes += c.outputBytes;
        c.outputBytes = 0;
      }
    }
    if ((r & STEP_FINISHED) && c.inputRing.Empty()) {
      result.finished = true;
      break;
    }
  }
  return result;
}

}  // namespace vlmr::test

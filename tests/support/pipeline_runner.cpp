/*
 * Drives an engine context step by step, playing the part of the speech thread. Text enters either
 * directly through Feed, followed by RunToEnd, or block by block through SpeakBlocksArriving,
 * which feeds and runs the front end itself. Both paths go through Step, which checks the node
 * pool and hands gathered audio to the owner. The output buffer and the flags in the context carry
 * the state from one step to the next.
 */
#include "pipeline_runner.h"

#include "pipeline/node_pool.h"
#include "pipeline/rings.h"
#include "pipeline/text_front_end.h"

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
  c.currentSink = TEST_FIRST_SINK;  // a stand-in for the text block's notification sink
  SetEngineDefaults(c);
}

TestEngine::~TestEngine() { DestroyFrontEnd(*context_); }

// Stops at the first byte the ring refuses, so a result below text.size() means the text was cut.
// textComplete is set only if the end codes fitted too.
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

int32_t TestEngine::Step(RunResult& result, bool checkInvariants) {
  EngineContext& c = *context_;
  const int32_t r = StepPipeline(c);
  ++result.steps;
  // Only the first broken invariant is kept, with its step number, since later ones may just
  // follow from it.
  if (checkInvariants && result.invariantFailure == nullptr) {
    if (const char* bad = CheckNodePool(c)) {
      result.invariantFailure = bad;
      result.failedAtStep = result.steps;
    }
  }
  if ((r & STEP_AUDIO_READY) && c.outputBytes > 0 && (c.outputBytes >= gatherBytes_ || (r & STEP_FINISHED))) {
    AudioItem item{};
    item.type = AudioItemType::Block;
    item.pcm = c.outputBuffer;
    item.bytes = c.outputBytes;
    // outputBytes is cleared only once the block is accepted; a refused block stays in the buffer
    // and is offered again at a later ready step. Without an owner the bytes are merely counted.
    if (c.owner == nullptr || owner_.AppendAudioItem(item)) {
      if (c.owner == nullptr) owner_.audioBytes += c.outputBytes;
      c.outputBytes = 0;
    }
  }
  return r;
}

RunResult TestEngine::RunToEnd(int maxSteps, bool checkInvariants) {
  EngineContext& c = *context_;
  RunResult result;
  while (result.steps < maxSteps) {
    if (c.noInput && !c.inputRing.Empty()) RunRawCopy(c);
    const int32_t r = Step(result, checkInvariants);
    // A finished step does not end the run while the input ring still holds text.
    if ((r & STEP_FINISHED) && c.inputRing.Empty()) {
      result.finished = true;
      break;
    }
  }
  return result;
}

bool TestEngine::SetNormaliser(bool on) {
  EngineContext& c = *context_;
  c.normaliserOn = on ? 1 : 0;
  if (!on) {
    DestroyFrontEnd(c);
    return true;
  }
  // An existing front end is kept, so switching on twice does not rebuild it.
  return c.frontEnd != nullptr || CreateFrontEnd(c);
}

RunResult TestEngine::SpeakBlocks(const std::vector<std::string_view>& blocks, int maxSteps, bool checkInvariants) {
  return SpeakBlocksArriving(blocks, {}, maxSteps, checkInvariants);
}

RunResult TestEngine::SpeakBlocksArriving(const std::vector<std::string_view>& blocks, const std::vector<int>& arrivals,
                                          int maxSteps, bool checkInvariants) {
  EngineContext& c = *context_;
  RunResult result;
  size_t next = 0;  // the next block to take
  const char* block = nullptr;
  int32_t length = 0;
  int32_t position = 0;
  // Start in the state a fully passed block leaves behind, so that the first block can be taken.
  c.textComplete = 1;  // nothing is being fed yet
  c.noInput = 1;
  c.inputExhausted = 1;
  while (result.steps < maxSteps) {
    const bool passed = FeedPass(c, block, length, &position, TEST_FEED_MIN_ROOM);
    // With arrivals {0, 500}, block 1 waits for step 500 even if block 0 passed long before, while
    // block 2 has no entry and follows at once.
    if (passed) {
      // The previous block has passed the front end and stage 0: take the next one.
      if (next < blocks.size() && (next >= arrivals.size() || result.steps >= arrivals[next])) {
        block = blocks[next].data();
        length = static_cast<int32_t>(blocks[next].size());
        position = 0;
        c.textComplete = 0;
        c.currentSink = TEST_FIRST_SINK + next;
        ++next;
        FeedText(c, block, length, &position);
        RunFrontEnd(c, true);
      }
    }
    const int32_t r = Step(result, checkInvariants);
    // The pipeline may also finish in the gap before a late block, so all blocks must have been
    // taken and passed.
    if ((r & STEP_FINISHED) && next == blocks.size() && BlockPassed(c)) {
      result.finished = true;
      break;
    }
  }
  return result;
}

bool TestEngine::StartAsFirstVoice() {
  EngineContext& c = *context_;
  const LanguageModule& language = *c.lang;
  if (language.VoicePitchTable == nullptr || language.VoiceWpmTable == nullptr) return false;
  c.cachedPitch = language.VoicePitchTable[0];
  SetLivePitch(c, language.VoicePitchTable[0]);
  c.cachedWpm = static_cast<int32_t>(language.VoiceWpmTable[0]);
  SetLiveRate(c, static_cast<int32_t>(language.VoiceWpmTable[0]));
  c.cachedVolume = 0xFFFF;
  SetLiveVolume(c, 0xFFFF);
  return true;
}

}  // namespace vlmr::test

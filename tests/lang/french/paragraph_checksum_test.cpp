// The PCM of the two-hundred-word paragraph, text to samples through the French engine, held to
// checksums recorded from the synthesiser as it stood after its silence mends and before its
// speed work: that work must leave every sample as it is. The frames the synthesiser is given are
// checksummed too, so that a change of the French stages (which changes the frames, and with them
// the PCM, legitimately) is told apart from a change of the synthesiser.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "french_texts.h"
#include "lang/french/french_module.h"
#include "pipeline/engine_context.h"
#include "support/pipeline_runner.h"

namespace fr {
namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

void Mix(uint64_t& h, uint8_t byte) {
  h ^= byte;
  h *= kFnvPrime;
}

// The frames the synthesiser takes from the French frame ring, checksummed as they are taken.
uint64_t frameChecksum = kFnvOffset;
uint32_t framesTaken = 0;

bool RecordingFrameRingControl(vlmr::EngineContext& ctx, int op, int32_t n) {
  if (op == vlmr::RING_TAKE_FRAME) {
    const int frame = ctx.frameRing.readCounter & (vlmr::RING_FRAMES - 1);
    for (int t = 0; t < vlmr::TRACK_COUNT; ++t) Mix(frameChecksum, ctx.frameRing.tracks[t][frame]);
    ++framesTaken;
  }
  return Module().FrameRingControl(ctx, op, n);
}

const vlmr::LanguageModule& RecordingModule() {
  static const vlmr::LanguageModule module = [] {
    vlmr::LanguageModule m = Module();
    m.FrameRingControl = RecordingFrameRingControl;
    return m;
  }();
  return module;
}

struct ParagraphCase {
  uint16_t rate;
  int voice;
  uint32_t frames;
  uint64_t frameChecksum;
  uint64_t pcmChecksum;
};

TEST(FrenchParagraph, PcmChecksumsHold) {
  const ParagraphCase cases[] = {
      {11025, 0, 8947, 0x2e9656aedd704f47ull, 0x4bc6d3a4fd34aad3ull},
      {8000, 0, 8947, 0x2e9656aedd704f47ull, 0xea6986614e474b3aull},
      {11025, 3, 8947, 0xd26b1a84c13d46d7ull, 0xb876a7e918ef879aull},  // a voice whose pauses decay rather than being silenced
  };
  for (const ParagraphCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << " Hz, voice " << c.voice);
    frameChecksum = kFnvOffset;
    framesTaken = 0;
    vlmr::test::TestEngine engine(RecordingModule(), c.rate);
    const std::string text = "\x1b[" + std::to_string(c.voice) + "V" + test::kParagraph;
    ASSERT_EQ(engine.Feed(text), static_cast<int>(text.size()));
    ASSERT_TRUE(engine.RunToEnd(4000000, false).finished);
    uint64_t pcm = kFnvOffset;
    for (uint8_t byte : engine.owner().pcm) Mix(pcm, byte);
    EXPECT_EQ(engine.owner().pcm.size(), size_t{framesTaken} * (c.rate / 100) * 2);

    // Frames first: when they differ, the French stages have changed and the PCM checksum must
    // be recorded again from a synthesiser known to be right.
    ASSERT_EQ(framesTaken, c.frames);
    ASSERT_EQ(frameChecksum, c.frameChecksum) << "0x" << std::hex << frameChecksum;
    EXPECT_EQ(pcm, c.pcmChecksum) << "0x" << std::hex << pcm;
  }
}

}  // namespace
}  // namespace fr

// The engine context: construction and defaults, the live setters, the scheduler's free-node
// thresholds and its handling of a full frame ring and of the render loop.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include <string>

#include "pipeline/engine_context.h"
#include "support/pipeline_runner.h"

namespace vlmr::test {
namespace {

// Checks the engine context from its first values up to whole rendered texts. The setter tests
// look at the context and at the stage cursors, which hold their own copies of the settings. The
// scheduler tests set pending flags and the free-node count by hand, use a module whose stages
// merely count their calls, and then take single steps with StepPipeline. The counters and the
// ring answer are globals, so a test that relies on them sets them before it steps. The last tests
// run the stub language through TestEngine and compare audio bytes, messages and free nodes.
TEST(EngineContext, ConstructionAndDefaults) {
  EngineContext ctx(StubLanguage());
  EXPECT_EQ(ctx.sampleRate, 8000);
  EXPECT_EQ(ctx.textComplete, 1);
  EXPECT_EQ(ctx.lineState, 1);
  EXPECT_EQ(ctx.cachedPitch, 85);
  EXPECT_EQ(ctx.cachedWpm, 150);
  EXPECT_EQ(ctx.cachedVolume, 65535);
  EXPECT_EQ(ctx.owner, nullptr);
  EXPECT_EQ(ctx.resumeValue, 0u);
  EXPECT_EQ(ctx.frameRing.playedSegments, 0);

  SetEngineDefaults(ctx);
  EXPECT_EQ(ctx.p, 1);
  EXPECT_EQ(ctx.rateLevel, 13);
  EXPECT_EQ(ctx.wpm, 150);
  EXPECT_EQ(ctx.pitchHz, 85);
  EXPECT_EQ(ctx.nBits, 6016u);
  EXPECT_EQ(ctx.aBits, 64u);
  EXPECT_EQ(ctx.noInput, 1);
  EXPECT_EQ(ctx.inputExhausted, 1);
  EXPECT_EQ(ctx.retireResult, RETIRE_DONE);
  EXPECT_EQ(ctx.lookahead, -1);
  EXPECT_EQ(ctx.neutralFrame[P_F1], kStubNeutralFrame[P_F1]);
  // A stage works from its cursor's copy of the settings, so a default that reached only the
  // context would not be enough.
  for (const StageCursor& c : ctx.pool.cursors) {
    EXPECT_EQ(c.rateLevel, 13);
    EXPECT_EQ(c.pitchHz, 85);
    EXPECT_EQ(c.p, 1);
    EXPECT_EQ(c.nBits, 6016u);
  }
  // Nothing is pending and there is no input, so the very first step reports the end.
  EXPECT_EQ(StepPipeline(ctx), STEP_FINISHED);
}

TEST(EngineContext, ResetReturnsTheResumeValueOnlyAfterAnEndOfTextCommand) {
  EngineContext ctx(StubLanguage());
  SetEngineDefaults(ctx);
  EXPECT_EQ(ResetEngine(ctx), 0xFFFFFFFFu);
  PushText(ctx, "\x1b[x");
  EXPECT_EQ(ctx.textEnded, 1);
  EXPECT_EQ(ResetEngine(ctx), 0u);  // the value-initialised resume value
  // One reset uses up the end-of-text mark, so the next again returns the value for no mark.
  EXPECT_EQ(ResetEngine(ctx), 0xFFFFFFFFu);
}

struct RateCase {
  int32_t wpm;
  int32_t level;
};
class LiveRate : public ::testing::TestWithParam<RateCase> {};
TEST_P(LiveRate, SetsTheLevelEverywhere) {
  EngineContext ctx(StubLanguage());
  SetEngineDefaults(ctx);
  SetLiveRate(ctx, GetParam().wpm);
  EXPECT_EQ(ctx.wpm, GetParam().wpm);
  EXPECT_EQ(ctx.rateLevel, GetParam().level);
  for (const StageCursor& c : ctx.pool.cursors) EXPECT_EQ(c.rateLevel, GetParam().level);
}
// The levels fit (wpm - 50) / 8 with halves rounded up and the result kept within 0 to 25. 53
// gives 0.375 and level 0, 54 gives 0.5 and level 1, 150 gives 12.5 and level 13, and 400 would
// give 44 and is held at 25.
INSTANTIATE_TEST_SUITE_P(Cases, LiveRate,
                         ::testing::Values(RateCase{150, 13}, RateCase{250, 25}, RateCase{50, 0}, RateCase{53, 0},
                                           RateCase{54, 1}, RateCase{100, 6},
                                           // outside what callers pass: kept a valid level
                                           RateCase{10, 0}, RateCase{400, 25}));

struct VolumeCase {
  int32_t volume;
  uint8_t mute;
  int32_t attenuation;  // -1: unchanged (stays at 7)
};
class LiveVolume : public ::testing::TestWithParam<VolumeCase> {};
TEST_P(LiveVolume, MutesOrSetsTheAttenuation) {
  const VolumeCase& tc = GetParam();
  EngineContext ctx(StubLanguage());
  SetEngineDefaults(ctx);
  // 7 is a marker that differs from the expected values, so a mute that also touched the
  // attenuation would show.
  ctx.attenuation = 7;
  for (StageCursor& c : ctx.pool.cursors) c.attenuation = 7;
  SetLiveVolume(ctx, tc.volume);
  const int32_t expected = tc.attenuation < 0 ? 7 : tc.attenuation;
  EXPECT_EQ(ctx.mute, tc.mute);
  EXPECT_EQ(ctx.attenuation, expected);
  for (const StageCursor& c : ctx.pool.cursors) EXPECT_EQ(c.attenuation, expected);
}
// Volumes below 80 mute. The others fit 10 * log10(65535 / volume) rounded down and held at 15:
// 32768 gives 3.01 and so 3, 2073 gives 14.999 and so 14, 2072 gives 15.001 and so 15, and 80
// gives about 29 and is held at 15.
INSTANTIATE_TEST_SUITE_P(Cases, LiveVolume,
                         ::testing::Values(VolumeCase{79, 1, -1}, VolumeCase{0, 1, -1}, VolumeCase{65535, 0, 0},
                                           VolumeCase{32768, 0, 3}, VolumeCase{2072, 0, 15},
                                           VolumeCase{2073, 0, 14}, VolumeCase{80, 0, 15},
                                           VolumeCase{6554, 0, 9}));

// Muting must not stick: a later audible volume has to clear the flag as well as set the
// attenuation.
TEST(EngineContext, LiveVolumeClearsMuteAgain) {
  EngineContext ctx(StubLanguage());
  SetEngineDefaults(ctx);
  SetLiveVolume(ctx, 10);
  ASSERT_EQ(ctx.mute, 1);
  SetLiveVolume(ctx, 65535);
  EXPECT_EQ(ctx.mute, 0);
}

struct VoiceCase {
  int32_t voices;
  int32_t v;
  int32_t expected;
};
class LiveVoice : public ::testing::TestWithParam<VoiceCase> {};
TEST_P(LiveVoice, OnlyVoicesTheEngineHas) {
  const VoiceCase& tc = GetParam();
  // Declared before the context, so the module outlives whatever the context keeps of it.
  LanguageModule lang = StubLanguageWithVoices(tc.voices);
  EngineContext ctx(lang);
  SetEngineDefaults(ctx);
  // Voice 2 is set first, so a refused number shows as 2 and not as the default.
  SetLiveVoice(ctx, 2);
  SetLiveVoice(ctx, tc.v);
  EXPECT_EQ(ctx.voice, tc.expected);
  for (const StageCursor& c : ctx.pool.cursors) EXPECT_EQ(c.voice, tc.expected);
}
// Voices count from 0, so an engine with ten accepts 9 and refuses 10, and one with nine refuses
// 9. Negative numbers are refused as well.
INSTANTIATE_TEST_SUITE_P(Cases, LiveVoice,
                         ::testing::Values(VoiceCase{10, 9, 9}, VoiceCase{10, 10, 2}, VoiceCase{9, 9, 2},
                                           VoiceCase{9, 8, 8}, VoiceCase{10, -1, 2}, VoiceCase{10, 0, 0}));

TEST(EngineContext, LivePitchGoesToEveryCursor) {
  EngineContext ctx(StubLanguage());
  SetEngineDefaults(ctx);
  SetLivePitch(ctx, 120);
  EXPECT_EQ(ctx.pitchHz, 120);
  for (const StageCursor& c : ctx.pool.cursors) EXPECT_EQ(c.pitchHz, 120);
}

// A module whose stage operations only count their calls.
int gStageCalls[5];
// RingControl's answer to the question whether the frame ring has room; false acts out a full
// ring. The value stays from test to test.
bool gRingHasRoom = true;
// The comma counts the call first and then returns false, which tells the scheduler that the stage
// hands nothing on. The counters are indexed by stage number, and index 0 stays unused.
bool CountText(EngineContext&) { return ++gStageCalls[1], false; }
bool CountWord(EngineContext&) { return ++gStageCalls[2], false; }
bool CountProsody(EngineContext&) { return ++gStageCalls[3], false; }
// Reporting the stage as done lets the scheduler drop stage 4's pending flag.
int32_t CountSynthesis(EngineContext&) { return ++gStageCalls[4], STAGE4_DONE; }
// Answers the room and frame-ready questions itself and passes other operations to the stub. Since
// it never reports a ready frame, a frameReady that a test sets by hand is not renewed.
bool RingControl(EngineContext& ctx, int op, int32_t n) {
  if (op == RING_HAS_ROOM) return gRingHasRoom;
  if (op == RING_FRAME_READY) return false;
  return StubLanguage().FrameRingControl(ctx, op, n);
}

LanguageModule CountingModule() {
  LanguageModule m = StubLanguage();
  m.RunTextRules = CountText;
  m.RunWordStage = CountWord;
  m.RunProsodyStage = CountProsody;
  m.RunSynthesisByRule = CountSynthesis;
  m.FrameRingControl = RingControl;
  return m;
}

// Takes nodes out of the free list (outside every span) until `free` are left.
void LeaveFree(EngineContext& ctx, int32_t free) {
  while (ctx.pool.freeCount > free) AllocNode(ctx, ctx.pool.usedStart, NODE_AFTER, NodeKind::Letter, 'z');
}

// free is the number of nodes left in the pool before the step, and runs tells whether the stage
// may start with that many.
struct ThresholdCase {
  int stage;  // 0-3
  int32_t free;
  bool runs;
};

class Threshold : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(Threshold, AStageRunsOnlyWithEnoughFreeNodes) {
  const ThresholdCase& tc = GetParam();
  // Static, so the module is built once and outlives the contexts of all the cases.
  static const LanguageModule lang = CountingModule();
  EngineContext ctx(lang);
  SetEngineDefaults(ctx);
  for (int& n : gStageCalls) n = 0;
  gRingHasRoom = true;
  LeaveFree(ctx, tc.free);
  ctx.noInput = 0;
  if (tc.stage == 0) PushText(ctx, "a");
  if (tc.stage == 1) ctx.stage1Pending = 1;
  if (tc.stage == 2) ctx.stage2Pending = 1;
  if (tc.stage == 3) {
    ctx.stage3Pending = 1;
    // A converted frame waits: rendering can free nodes, so a stage 3 short of them waits.
    ctx.frameReady = 1;
  }

  // The result is the same whether the stage ran or was refused, so the counters and flags below
  // have to tell the two apart.
  EXPECT_EQ(StepPipeline(ctx), STEP_NOTHING);
  const bool pendingBefore = true;
  bool pendingAfter = false;
  switch (tc.stage) {
    case 0:
      pendingAfter = ctx.stage1Pending;  // stage 0 appended nodes
      break;
    case 1:
      pendingAfter = ctx.stage1Pending;
      break;
    case 2:
      pendingAfter = ctx.stage2Pending;
      break;
    case 3:
      pendingAfter = ctx.stage3Pending;
      break;
  }
  // Stage 0 is judged the other way round: it has no counter here, and running it sets stage 1's
  // flag, whereas a later stage that ran has its own flag cleared.
  if (tc.stage == 0) {
    EXPECT_EQ(pendingAfter, tc.runs);
    EXPECT_EQ(ctx.noInput, 0);
  } else {
    EXPECT_EQ(gStageCalls[tc.stage], tc.runs ? 1 : 0);
    // A refused stage changes no flag; a stage that hands nothing on loses its pending flag.
    EXPECT_EQ(pendingAfter, tc.runs ? false : pendingBefore);
  }
}

// The cases come in pairs on either side of a limit: 16 free nodes for stage 0, 56 for stages 1
// and 2, and 106 for stage 3.
INSTANTIATE_TEST_SUITE_P(Cases, Threshold,
                         ::testing::Values(ThresholdCase{0, 15, false}, ThresholdCase{0, 16, true},
                                           ThresholdCase{1, 55, false}, ThresholdCase{1, 56, true},
                                           ThresholdCase{2, 55, false}, ThresholdCase{2, 56, true},
                                           ThresholdCase{3, 105, false}, ThresholdCase{3, 106, true}));

// With no frame left to render nothing would ever free a node: stage 3 runs short of free nodes
// rather than wait for ever, and hands its group to stage 4.
class StageThreeWithNothingToRender : public ::testing::TestWithParam<int32_t> {};

TEST_P(StageThreeWithNothingToRender, RunsOnWhatIsFree) {
  static const LanguageModule lang = CountingModule();
  EngineContext ctx(lang);
  SetEngineDefaults(ctx);
  for (int& n : gStageCalls) n = 0;
  gRingHasRoom = true;
  LeaveFree(ctx, GetParam());
  ctx.noInput = 0;
  ctx.stage3Pending = 1;
  // Stage 2 has work as well, so the test also shows that the step is spent on stage 3.
  ctx.stage2Pending = 1;
  EXPECT_EQ(StepPipeline(ctx), STEP_NOTHING);
  EXPECT_EQ(gStageCalls[3], 1);
  EXPECT_EQ(gStageCalls[2], 0);
  EXPECT_EQ(ctx.stage3Pending, 0);  // the counting stage hands nothing on
  EXPECT_EQ(ctx.stage2Pending, 1);
  // The counting stage allocates nothing, so the pool is as it was.
  EXPECT_EQ(ctx.pool.freeCount, GetParam());
}
// All four are below the 106 that stage 3 needs while a frame waits, down to an empty pool.
INSTANTIATE_TEST_SUITE_P(Cases, StageThreeWithNothingToRender, ::testing::Values(105, 78, 1, 0));

TEST(Scheduler, HeldFramesAreNotLeftBehindWhenStageThreeLacksNodes) {
  static const LanguageModule lang = CountingModule();
  EngineContext ctx(lang);
  SetEngineDefaults(ctx);
  for (int& n : gStageCalls) n = 0;
  gRingHasRoom = true;
  // One node short of stage 3's limit. As a frame is waiting, rendering can still free nodes, so
  // stage 3 has to stay pending.
  LeaveFree(ctx, 105);
  ctx.noInput = 0;
  ctx.stage3Pending = 1;
  ctx.frameReady = 1;
  ctx.hold = 1;
  // The held frame is released and rendered instead of running stage 3.
  EXPECT_EQ(StepPipeline(ctx), STEP_NOTHING);
  EXPECT_EQ(ctx.hold, 0);
  EXPECT_EQ(ctx.frameReady, 0);
  EXPECT_EQ(gStageCalls[3], 0);
  EXPECT_EQ(ctx.stage3Pending, 1);
}

TEST(Scheduler, FullRingSkipsStageFourAndLetsAnEarlierStageRun) {
  static const LanguageModule lang = CountingModule();
  EngineContext ctx(lang);
  SetEngineDefaults(ctx);
  for (int& n : gStageCalls) n = 0;
  ctx.noInput = 0;
  ctx.stage4Pending = 1;
  ctx.ringFull = 1;
  ctx.stage3Pending = 1;
  gRingHasRoom = false;
  // Stage 4 comes first when it can run, but it has nowhere to put its frames, so the step goes to
  // stage 3.
  EXPECT_EQ(StepPipeline(ctx), STEP_NOTHING);
  EXPECT_EQ(gStageCalls[4], 0);
  EXPECT_EQ(gStageCalls[3], 1);
  EXPECT_EQ(ctx.ringFull, 1);

  // With room again the next step clears ringFull and runs stage 4 at once.
  gRingHasRoom = true;
  StepPipeline(ctx);
  EXPECT_EQ(ctx.ringFull, 0);
  EXPECT_EQ(gStageCalls[4], 1);
  EXPECT_EQ(ctx.stage4Pending, 0);
}

TEST(Scheduler, NotFinishedWhileStageFourIsWaitingForRoom) {
  static const LanguageModule lang = CountingModule();
  EngineContext ctx(lang);
  SetEngineDefaults(ctx);
  ctx.stage4Pending = 1;
  ctx.ringFull = 1;
  gRingHasRoom = false;
  // Stage 4 cannot run and nothing else is pending, yet the step must not report the end, or the
  // waiting frames would be lost.
  EXPECT_EQ(StepPipeline(ctx), STEP_NOTHING);
  gRingHasRoom = true;
  EXPECT_EQ(StepPipeline(ctx), STEP_NOTHING);  // stage 4 ran
  EXPECT_EQ(StepPipeline(ctx), STEP_FINISHED);
}

TEST(Scheduler, RenderLoopStopsOnceTheOutputPassesTheLimit) {
  TestEngine engine;
  EngineContext& ctx = engine.ctx();
  engine.Feed("abcdefghij klmnopqrst uvwxyz");  // 260 frames, more than 12000 bytes
  int32_t r = STEP_NOTHING;
  int steps = 0;
  // The bound on the steps makes a scheduler that never gets there fail the test instead of
  // hanging it.
  while (r != STEP_AUDIO_READY && steps++ < 10000) {
    // Moving characters from the input ring into the pipeline is the driver's task, done when the
    // pipeline has used up what it had.
    if (ctx.noInput && !ctx.inputRing.Empty()) RunRawCopy(ctx);
    r = StepPipeline(ctx);
    if (r == STEP_AUDIO_READY && ctx.outputBytes <= PENDING_AUDIO_LIMIT) r = STEP_NOTHING;  // a retire
  }
  ASSERT_EQ(r, STEP_AUDIO_READY);
  EXPECT_GT(ctx.outputBytes, PENDING_AUDIO_LIMIT);
  // The overshoot is at most one frame of 220 bytes. If the limit were 12000, the 55th frame would
  // pass it at 12100 bytes.
  EXPECT_LE(ctx.outputBytes, PENDING_AUDIO_LIMIT + 220);
  EXPECT_EQ(ctx.outputBytes % 220, 0u);
}

// The bytes each step of a run renders, with the output taken after every step that made audio
// (gather 0) or only once it holds `gather` bytes, as the speech thread takes it.
std::vector<uint32_t> RenderedPerStep(const std::string& text, uint32_t gather) {
  TestEngine engine;
  EngineContext& ctx = engine.ctx();
  engine.Feed(text);
  std::vector<uint32_t> rendered;
  for (int steps = 0; steps < 100000; ++steps) {
    if (ctx.noInput && !ctx.inputRing.Empty()) RunRawCopy(ctx);
    // Bytes already delivered and bytes still in the output are added up, so a handover within the
    // step does not disturb the difference. With 6600 waiting before, and 8800 delivered and 2200
    // waiting after, the step rendered 4400.
    const uint64_t before = engine.owner().AudioBytes() + ctx.outputBytes;
    const int32_t r = StepPipeline(ctx);
    rendered.push_back(static_cast<uint32_t>(engine.owner().AudioBytes() + ctx.outputBytes - before));
    // The result is tested bit by bit because audio and the end can be reported together. At the
    // end the remainder goes out even if it is less than gather.
    if ((r & STEP_AUDIO_READY) && (ctx.outputBytes >= gather || (r & STEP_FINISHED))) FlushOutputToOwner(ctx);
    // The pipeline can report the end while characters still wait in the ring; the next pass
    // copies them in and goes on.
    if ((r & STEP_FINISHED) && ctx.inputRing.Empty()) break;
  }
  return rendered;
}

// A step counts what it renders itself, whatever the driver has left in the output: a bookmark or
// a text-done on the way hands the output over, and the step renders on to its limit.
TEST(Scheduler, EachStepRendersTheSameWhateverTheDriverLeavesInTheOutput) {
  const std::string text = "abcdefghij klmnopqrst uvw\x1b[5;0;0;0ixyz abcdefghij kl\x1b[6;0;0;0imnopqrst uvwxyz "
                           "abcdefghij klmnopqrst uvwxyz abcdefghij klmnopqrst uvwxyz";
  const std::vector<uint32_t> eachStep = RenderedPerStep(text, 0);
  // Enough audio for more than three full steps; with less, leftover output would hardly affect a
  // step and the comparison would prove little.
  ASSERT_GT(std::accumulate(eachStep.begin(), eachStep.end(), 0u), 3 * PENDING_AUDIO_LIMIT);
  // The lists must agree step by step, not just in their totals.
  EXPECT_EQ(RenderedPerStep(text, PENDING_AUDIO_LIMIT), eachStep);
}

TEST(Scheduler, PushTextRunsWithoutInputRingAndEndsTheBlock) {
  TestEngine engine;
  PushText(engine.ctx(), "ab");
  EXPECT_EQ(engine.ctx().noInput, 0);
  EXPECT_TRUE(engine.ctx().inputRing.Empty());
  RunResult run = engine.RunToEnd();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.invariantFailure, nullptr);
  // Exactly one message shows that PushText closes the block itself.
  EXPECT_EQ(engine.owner().CountMessages(WM_TTS_TEXT_DONE), 1u);
  // Two letters, each STUB_LETTER_FRAMES frames of 220 bytes.
  EXPECT_EQ(engine.owner().AudioBytes(), 2u * STUB_LETTER_FRAMES * 220);
}

// Empty text must not open a block: no code is queued and the pipeline still counts as having no
// input.
TEST(Scheduler, PushTextOfNothingLeavesThePipelineIdle) {
  TestEngine engine;
  PushText(engine.ctx(), "");
  EXPECT_EQ(engine.ctx().noInput, 1);
  EXPECT_EQ(engine.ctx().codeRing.Used(), 0);
}

TEST(Scheduler, ResetRequestResetsAtTheNextStep) {
  TestEngine engine;
  engine.Feed("abc", false);
  RunRawCopy(engine.ctx());
  StepPipeline(engine.ctx());
  // Some nodes must be in use, or the full pool below would prove nothing.
  ASSERT_LT(engine.ctx().pool.freeCount, NODE_POOL_SIZE);
  PushText(engine.ctx(), "\x1b[S");
  // The sequence only leaves a request; the nodes come back in the step that follows, which also
  // clears it.
  EXPECT_EQ(engine.ctx().resetRequest, 1);
  StepPipeline(engine.ctx());
  EXPECT_EQ(engine.ctx().pool.freeCount, NODE_POOL_SIZE);
  EXPECT_EQ(engine.ctx().resetRequest, 0);
}

}  // namespace
}  // namespace vlmr::test

// End-to-end runs of the scheduler over the stub language with a fake owner.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "pipeline/engine_context.h"
#include "support/pipeline_runner.h"

// The replaced operators below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counting hook for heap allocations: every global operator new of this test binary goes through
// here; the count only runs while a test switches it on.
namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void* CountedAlloc(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  void* p = std::malloc(size == 0 ? 1 : size);
  return p;
}
}  // namespace

// While set, every non-throwing allocation of this test binary fails (the code under test
// allocates that way); other test files switch it on to show how out-of-memory is handled.
namespace vlmr::test {
std::atomic<bool> gFailNothrowAllocations{false};
}  // namespace vlmr::test

void* operator new(std::size_t size) {
  void* p = CountedAlloc(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) {
  void* p = CountedAlloc(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (vlmr::test::gFailNothrowAllocations.load(std::memory_order_relaxed)) return nullptr;
  return CountedAlloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (vlmr::test::gFailNothrowAllocations.load(std::memory_order_relaxed)) return nullptr;
  return CountedAlloc(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vlmr::test {
namespace {

constexpr char kOneBookmarkTwo[] = "one \x1b[7i two";

struct Sequence {
  std::string kinds;  // 'A' audio block, 'B' bookmark
  std::vector<uint32_t> marks;
};

Sequence QueueSequence(const FakeOwner& owner) {
  Sequence s;
  for (const OwnerEvent& e : owner.QueueItems()) {
    if (e.kind == OwnerEvent::Audio) {
      if (s.kinds.empty() || s.kinds.back() != 'A') s.kinds += 'A';
    } else if (e.kind == OwnerEvent::Bookmark) {
      s.kinds += 'B';
      s.marks.push_back(e.mark);
    }
  }
  return s;
}

// Frames of the stub for the letters and digits of a text.
uint32_t ExpectedFrames(const std::string& spoken) {
  uint32_t frames = 0;
  for (char c : spoken) frames += static_cast<uint32_t>(StubSegmentFrames(static_cast<uint8_t>(c)));
  return frames;
}

class PipelineRunAtRate : public ::testing::TestWithParam<int> {};

TEST_P(PipelineRunAtRate, BookmarkBetweenWordsComesBetweenTheirAudio) {
  const int rate = GetParam();
  TestEngine engine(StubLanguage(), static_cast<uint16_t>(rate));
  engine.Feed(kOneBookmarkTwo);
  RunResult run = engine.RunToEnd();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.invariantFailure, nullptr) << "at step " << run.failedAtStep;

  Sequence seq = QueueSequence(engine.owner());
  EXPECT_EQ(seq.kinds, "ABAB");
  EXPECT_EQ(seq.marks, (std::vector<uint32_t>{7, 0}));
  for (const OwnerEvent& e : engine.owner().QueueItems()) {
    if (e.kind == OwnerEvent::Bookmark) {
      EXPECT_EQ(e.sink, 0x5150u);
    }
  }

  auto done = engine.owner().Messages(WM_TTS_TEXT_DONE);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].wParam, 0u);
  EXPECT_EQ(done[0].lParam, 0x5150u);
  // Text done is announced only once the block's audio is in the queue.
  bool doneSeen = false;
  for (const OwnerEvent& e : engine.owner().events) {
    if (e.kind == OwnerEvent::Message && e.message == WM_TTS_TEXT_DONE) doneSeen = true;
    if (doneSeen) {
      EXPECT_NE(e.kind, OwnerEvent::Audio) << "audio queued after text done";
    }
  }

  const uint32_t frames = ExpectedFrames("onetwo");
  EXPECT_EQ(engine.FramesWritten(), frames);
  const uint32_t bytesPerFrame = rate == 8000 ? 160 : 220;
  EXPECT_EQ(engine.owner().AudioBytes(), uint64_t{frames} * bytesPerFrame);

  // Audio before the bookmark is exactly the first word's.
  uint64_t before = 0;
  for (const OwnerEvent& e : engine.owner().QueueItems()) {
    if (e.kind == OwnerEvent::Bookmark) break;
    before += e.bytes;
  }
  EXPECT_EQ(before, uint64_t{ExpectedFrames("one")} * bytesPerFrame);
  EXPECT_EQ(engine.ctx().pool.freeCount, NODE_POOL_SIZE);
}

INSTANTIATE_TEST_SUITE_P(Rates, PipelineRunAtRate, ::testing::Values(11025, 8000));

TEST(PipelineRun, TextEndingInLongPauseIsRenderedToTheEnd) {
  // A '9' is a pause of 500 frames: twice the frame ring and many render-loop stops.
  TestEngine engine;
  engine.Feed("ab 9");
  RunResult run = engine.RunToEnd();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.invariantFailure, nullptr) << "at step " << run.failedAtStep;
  const uint32_t frames = ExpectedFrames("ab9");
  EXPECT_EQ(engine.FramesWritten(), frames);
  EXPECT_EQ(engine.owner().AudioBytes(), uint64_t{frames} * 220);
  EXPECT_EQ(engine.owner().CountMessages(WM_TTS_TEXT_DONE), 1u);
  Sequence seq = QueueSequence(engine.owner());
  EXPECT_EQ(seq.kinds, "AB");
}

TEST(PipelineRun, ManyLongPausesFillTheRingAgainAndAgain) {
  TestEngine engine;
  engine.Feed("9 9 a 9 b 9");
  RunResult run = engine.RunToEnd();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.invariantFailure, nullptr) << "at step " << run.failedAtStep;
  EXPECT_EQ(engine.owner().AudioBytes(), uint64_t{ExpectedFrames("99a9b9")} * 220);
  EXPECT_EQ(engine.owner().CountMessages(WM_TTS_TEXT_DONE), 1u);
}

TEST(PipelineRun, LongTextKeepsThePoolConsistentAndLosesNothing) {
  std::string text;
  std::string spoken;
  for (int k = 0; k < 300; ++k) {
    text += "abc de";
    spoken += "abcde";
    if (k % 50 == 0) {
      text += " \x1b[" + std::to_string(k + 1) + "i";
    }
    text += ' ';
  }
  TestEngine engine;
  ASSERT_EQ(engine.Feed(text), static_cast<int>(text.size()));
  RunResult run = engine.RunToEnd();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.invariantFailure, nullptr) << "at step " << run.failedAtStep;
  EXPECT_EQ(engine.owner().AudioBytes(), uint64_t{ExpectedFrames(spoken)} * 220);
  Sequence seq = QueueSequence(engine.owner());
  EXPECT_EQ(seq.marks, (std::vector<uint32_t>{1, 51, 101, 151, 201, 251, 0}));
  EXPECT_EQ(engine.ctx().pool.freeCount, NODE_POOL_SIZE);
}

TEST(PipelineRun, WithoutOwnerNothingIsPostedButAudioIsProduced) {
  TestEngine engine(StubLanguage(), 11025, /*withOwner=*/false);
  engine.Feed(kOneBookmarkTwo);
  RunResult run = engine.RunToEnd();
  ASSERT_TRUE(run.finished);
  EXPECT_TRUE(engine.owner().events.empty());
  EXPECT_EQ(engine.owner().AudioBytes(), uint64_t{ExpectedFrames("onetwo")} * 220);
}

TEST(PipelineRun, OnlyBookmarkRecordsAreAllocatedDuringARun) {
  TestEngine engine;  // everything the run needs is allocated here
  engine.Feed(kOneBookmarkTwo);
  gAllocations = 0;
  gCounting = true;
  RunResult run = engine.RunToEnd(200000, /*checkInvariants=*/false);
  gCounting = false;
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(gAllocations.load(), 2);  // bookmark 7 and bookmark 0
}

TEST(PipelineRun, EndOfTextCommandResetsAndHandsBackTheResumeValue) {
  TestEngine engine;
  engine.Feed("ab \x1b[x cd", /*endOfText=*/true);
  RunResult run = engine.RunToEnd();
  ASSERT_TRUE(run.finished);
  // The x reached the retire stage and reset the pipeline: what followed was dropped with it.
  EXPECT_EQ(engine.ctx().resetRequest, 0);
  EXPECT_EQ(ResetEngine(engine.ctx()), 0xFFFFFFFFu);
}

TEST(PipelineRun, FreshContextWithoutTextFinishesAtOnce) {
  TestEngine engine;
  EXPECT_EQ(engine.ctx().noInput, 1);
  EXPECT_EQ(StepPipeline(engine.ctx()), STEP_FINISHED);
}

}  // namespace
}  // namespace vlmr::test

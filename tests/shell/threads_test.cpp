// Mode objects with a speech thread running: destruction and AudioReset end the thread before
// anything it uses goes, and give every queued text's sink its aborted notification and reference.
#include <gtest/gtest.h>

#include "shell/shell_test_access.h"
#include "tests/shell/shell_client.h"

using namespace shelltest;

TEST(ThreadsModeLifetime, HundredModesSomeSpeakingLeaveNothingBehind) {
  UseFreshRegistry();
  FakeBufSink sink;
  int speakingModes = 0;
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    OpenMode open;
    OpenForTests(open, static_cast<uint8_t>(i % 10));
    ASSERT_EQ(open.selected, S_OK);
    IVlmrShellTest* access = nullptr;
    ASSERT_EQ(open.central->QueryInterface(IID_IVlmrShellTest, reinterpret_cast<void**>(&access)), S_OK);
    if (i % 3 == 0) {
      ASSERT_EQ(access->StartStandInRun(&sink, 2), S_OK);
      EXPECT_TRUE(access->Speaking());
      ++speakingModes;
      // Let the window drain a little while the thread produces.
      for (int j = 0; j < i % 4; ++j) {
        Pump();
        Sleep(1);
      }
    }
    EXPECT_EQ(access->ModeInstances(), 1);
    access->Release();
    open.central->Release();
    open.central = nullptr;
    EXPECT_EQ(open.audio->refs.load(), 1u);  // the mode gave back every audio interface
  }
  Pump();
  EXPECT_EQ(sink.abortedDone.load(), 2 * speakingModes);
  EXPECT_EQ(sink.refs.load(), 1u);
  EXPECT_EQ(FrenchForTests().canUnloadNow(), S_OK);
}

TEST(ThreadsAudioReset, ReportsQueuedTextsAbortedInOrderAndEndsTheThread) {
  UseFreshRegistry();
  FakeBufSink sink;  // outlives the mode, which reports the last run aborted when it goes
  OpenMode open;
  OpenForTests(open);
  ASSERT_EQ(open.selected, S_OK);
  IVlmrShellTest* access = nullptr;
  ASSERT_EQ(open.central->QueryInterface(IID_IVlmrShellTest, reinterpret_cast<void**>(&access)), S_OK);
  ASSERT_EQ(access->StartStandInRun(&sink, 3), S_OK);
  EXPECT_EQ(sink.refs.load(), 4u);
  for (int j = 0; j < 5; ++j) {
    Pump();
    Sleep(2);
  }
  EXPECT_EQ(open.central->AudioReset(), S_OK);
  EXPECT_EQ(sink.TakeEvents(), (std::vector<std::string>{"Done:1", "Done:1", "Done:1"}));
  EXPECT_EQ(sink.refs.load(), 1u);
  EXPECT_FALSE(access->Speaking());
  auto log = open.audio->TakeLog();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "Claim");
  EXPECT_EQ(log[1], "Start");
  // A new run can start after the reset.
  ASSERT_EQ(access->StartStandInRun(&sink, 1), S_OK);
  access->Release();
}

/*
 * Exercises the Win32-style calls for threads, events, critical sections, handles, global memory
 * and clocks on a pthread host. Tests start threads with CreateThread, order them through events
 * or short sleeps, and pass results back through atomics that are read after a wait on the thread.
 * The waits in the test bodies carry timeouts, so an object that is not signalled in time shows up
 * as a failed check. Failure cases also look at GetLastError straight after the failing call.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <set>

#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

TEST(ThreadsKernel, ManualResetEventSatisfiesWaitsUntilReset) {
    // TRUE asks for manual reset and FALSE for an unsignalled start, so the wait with timeout 0
    // only polls and times out.
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 1000), WAIT_OBJECT_0);
    // A second wait succeeds because the first one does not consume a manual-reset signal.
    EXPECT_EQ(WaitForSingleObject(event, 1000), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(event));
    auto start = Clock::now();
    EXPECT_EQ(WaitForSingleObject(event, 50), WAIT_TIMEOUT);
    // ElapsedMs drops fractions, so a wait that ended after 49.9 ms would count as 49 and fail.
    EXPECT_GE(ElapsedMs(start), 50);
    CloseHandle(event);
}

TEST(ThreadsKernel, AutoResetEventReleasesOneWait) {
    // Auto reset, created signalled: the first wait takes the signal and the second finds none.
    HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_TIMEOUT);
    CloseHandle(event);
}

// Shared between the test and its thread by pointer. The thread reads own only after its wait on
// go has ended, so SetEvent is what makes the earlier write visible to it.
struct SelfCloser {
    HANDLE go;
    HANDLE own;   // written before go is set
};

DWORD CloseOwnHandle(LPVOID p) {
    auto* s = static_cast<SelfCloser*>(p);
    WaitForSingleObject(s->go, INFINITE);
    CloseHandle(s->own);
    // Keeps the thread running for a while after its handle is gone, so the waiter has to outlast
    // the close and end with the thread itself.
    Sleep(20);
    return 7;
}

TEST(ThreadsKernel, WaitOnThreadEndsEvenWhenItClosedItsOwnHandle) {
    SelfCloser s{CreateEventA(nullptr, TRUE, FALSE, nullptr), nullptr};
    HANDLE thread = CreateThread(nullptr, 0, CloseOwnHandle, &s, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    s.own = thread;
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    // Certain at this point, since the thread cannot pass its wait until go is set.
    EXPECT_EQ(code, STILL_ACTIVE);
    // Start waiting, then let the thread close the handle being waited on.
    std::atomic<DWORD> result{12345};
    // The pair lives on this stack frame, and the wait on waiter below keeps it alive while the
    // lambda uses it.
    std::pair<HANDLE, std::atomic<DWORD>*> arg(thread, &result);
    HANDLE waiter = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* pair = static_cast<std::pair<HANDLE, std::atomic<DWORD>*>*>(p);
            pair->second->store(WaitForSingleObject(pair->first, 5000));
            return 0;
        },
        &arg, 0, nullptr);
    // Gives the waiter time to enter its wait before the handle is closed.
    Sleep(20);
    SetEvent(s.go);
    ASSERT_EQ(WaitForSingleObject(waiter, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    // The handle is gone now: a new wait fails at once instead of hanging.
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(waiter);
    CloseHandle(s.go);
}

TEST(ThreadsKernel, ExitCodeAndStackSize) {
    // Static, so the lambda needs no capture and still converts to a plain thread function
    // pointer.
    static std::atomic<size_t> stack{0};
    // Asks for 4000 bytes and lets the thread report what it really got, which must reach
    // THREAD_MIN_STACK.
    HANDLE thread = CreateThread(
        nullptr, 4000,
        [](LPVOID) -> DWORD {
            pthread_attr_t attr;
            pthread_getattr_np(pthread_self(), &attr);
            size_t size = 0;
            pthread_attr_getstacksize(&attr, &size);
            pthread_attr_destroy(&attr);
            stack = size;
            return 255;
        },
        nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 255u);
    EXPECT_GE(stack.load(), THREAD_MIN_STACK);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ABOVE_NORMAL);
    CloseHandle(thread);
}

TEST(ThreadsKernel, FailedThreadStartIsReported) {
    // Cleared first, so a nonzero code afterwards comes from the refused null start routine.
    SetLastError(0);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_NE(GetLastError(), 0u);
}

TEST(ThreadsKernel, RecursiveCriticalSection) {
    static CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);   // re-entered by its owner
    // The attempt needs another thread, because the owner could always enter again. After two
    // enters and one leave the count is 1 and the attempt fails; after the second leave it is 0
    // and succeeds.
    auto tryFromOtherThread = [] {
        static std::atomic<BOOL> got{FALSE};
        HANDLE t = CreateThread(
            nullptr, 0,
            [](LPVOID) -> DWORD {
                got = TryEnterCriticalSection(&cs);
                // Only the thread that entered may leave, so the section is given back before this
                // thread ends.
                if (got) LeaveCriticalSection(&cs);
                return 0;
            },
            nullptr, 0, nullptr);
        WaitForSingleObject(t, 5000);
        CloseHandle(t);
        return got.load();
    };
    LeaveCriticalSection(&cs);
    EXPECT_FALSE(tryFromOtherThread());   // still held once
    LeaveCriticalSection(&cs);
    EXPECT_TRUE(tryFromOtherThread());
    DeleteCriticalSection(&cs);
}

TEST(Kernel, HandlesAreNeverReused) {
    std::set<HANDLE> seen;
    for (int i = 0; i < 100; ++i) {
        HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        // The set keeps every earlier handle value, so insert reports false as soon as one comes
        // back.
        EXPECT_TRUE(seen.insert(e).second);
        CloseHandle(e);
        EXPECT_FALSE(SetEvent(e));
    }
    EXPECT_FALSE(CloseHandle(*seen.begin()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Kernel, GlobalMemory) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    ASSERT_NE(block, nullptr);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(bytes[i], 0);
    EXPECT_EQ(GlobalSize(block), 100u);
    GlobalUnlock(block);
    // A null result means that the block was freed.
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(Kernel, TimeAdvances) {
    DWORD t0 = GetTickCount();
    Sleep(20);
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 gives 32.
    EXPECT_GE(GetTickCount() - t0, 20u);
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    // Some time after the year 2020 (132223104000000000 in 100 ns since 1601).
    EXPECT_GT((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, 132223104000000000ull);
}

}  // namespace

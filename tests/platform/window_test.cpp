/*
 * Tests windows and messages within one thread and between threads: posts, sends, timers, quit
 * requests, class registration and message waits. A recorder window finds its Recorder through a
 * pointer in its window bytes, notes the wParam of each WM_USER message and answers WM_USER + 1.
 * Posts reach a procedure only when the owning thread dispatches them, while a send from another
 * thread is handled when the owner enters a message call. Threads share data through statics and
 * globals, because a lambda passed to CreateThread cannot capture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "platform/platform.h"

namespace {

// A window procedure that records WM_USER messages and answers sends with wParam + 1.
struct Recorder {
    // In order of dispatch. It needs no lock, because the procedure runs on the thread that owns
    // the window; the Recorder must outlive that window.
    std::vector<WPARAM> received;
};

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // The last argument of CreateWindowExA arrives as lpCreateParams. It is kept at offset 0
        // of the window bytes, where later messages look it up.
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        return 0;
    }
    // Null for messages that come before WM_CREATE and for windows made without a Recorder;
    // WM_USER then takes the default path.
    auto* rec = reinterpret_cast<Recorder*>(GetWindowLongPtrA(hwnd, 0));
    if (message == WM_USER && rec != nullptr) {
        rec->received.push_back(wParam);
        return 0;
    }
    if (message == WM_USER + 1) return static_cast<LRESULT>(wParam + 1);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HINSTANCE TestInstance() { return GetModuleHandleA(nullptr); }

// The static initializer registers the class once per process, since a second registration of the
// same name would fail. Later calls only check the stored result.
void RegisterRecorder() {
    static bool done = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecordingProc;
        // Room for exactly one pointer, the Recorder's.
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.hInstance = TestInstance();
        wc.lpszClassName = "RecorderClass";
        return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(done);
}

// The window belongs to the calling thread, which alone may destroy it. A null rec is allowed.
HWND MakeWindow(Recorder* rec) {
    RegisterRecorder();
    return CreateWindowExA(0, "RecorderClass", "", 0, 0, 0, 0, 0, nullptr, nullptr, TestInstance(), rec);
}

TEST(ThreadsMessages, TenThousandPostsArriveInOrder) {
    Recorder rec;
    HWND window = MakeWindow(&rec);
    ASSERT_NE(window, nullptr);
    // Static, so that the thread's lambda can use it without a capture.
    static HWND target;
    target = window;
    HANDLE poster = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            for (WPARAM i = 0; i < 10000; ++i) {
                // A refused post ends the thread with code 1, which the test checks after the
                // loop.
                if (!PostMessageA(target, WM_USER, i, 0)) return 1;
            }
            PostMessageA(target, WM_USER + 2, 0, 0);   // end mark
            return 0;
        },
        nullptr, 0, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // The mark is posted last by the same thread, so once it arrives all 10000 numbers have
        // been taken and dispatched.
        if (msg.message == WM_USER + 2) break;
        DispatchMessageA(&msg);
    }
    WaitForSingleObject(poster, 5000);
    // Neither 0 nor 1, so if the exit code could not be read the check fails instead of passing by
    // chance.
    DWORD code = 9;
    GetExitCodeThread(poster, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(poster);
    ASSERT_EQ(rec.received.size(), 10000u);
    for (WPARAM i = 0; i < 10000; ++i) ASSERT_EQ(rec.received[i], i);
    DestroyWindow(window);
}

// Thread B owns a window whose procedure, while handling a send from A, sends back to A.
struct CrossSend {
    HWND windowA = nullptr;
    // Atomic, because the main thread polls it while thread B is still creating the window.
    std::atomic<HWND> windowB{nullptr};
    HANDLE quit = nullptr;
    // Written by thread B while A is blocked in its send and read after that send returns, so the
    // two do not overlap.
    LRESULT innerResult = 0;
};
CrossSend g_cross;

LRESULT BounceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 5) {
        // A is blocked in its send to us: this send to A must still be handled.
        g_cross.innerResult = SendMessageA(g_cross.windowA, WM_USER + 1, 41, 0);
        return 100;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(ThreadsMessages, SendsInBothDirectionsComplete) {
    Recorder rec;
    g_cross.windowB = nullptr;
    g_cross.innerResult = 0;
    g_cross.windowA = MakeWindow(&rec);
    // A manual-reset event: once set it stays set, so thread B sees it at its next check.
    g_cross.quit = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE threadB = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            WNDCLASSA wc{};
            wc.lpfnWndProc = BounceProc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "BounceClass";
            RegisterClassA(&wc);
            HWND w = CreateWindowExA(0, "BounceClass", "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                     wc.hInstance, nullptr);
            // Stored only after the window exists; this releases the main thread from its waiting
            // loop.
            g_cross.windowB = w;
            MSG msg;
            // A wait of 0 ms only looks at the event. The peek inside the loop is also where B
            // handles sends from A, even with no post queued.
            while (WaitForSingleObject(g_cross.quit, 0) != WAIT_OBJECT_0) {
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
                Sleep(1);
            }
            DestroyWindow(w);
            return 0;
        },
        nullptr, 0, nullptr);
    while (g_cross.windowB.load() == nullptr) Sleep(1);
    // A blocks here while B runs BounceProc, which sends 41 back to A. A handles that inside its
    // own wait and answers 42, and then B returns 100. If a blocked sender did not handle incoming
    // sends, both threads would wait forever.
    LRESULT result = SendMessageA(g_cross.windowB, WM_USER + 5, 0, 0);
    EXPECT_EQ(result, 100);
    EXPECT_EQ(g_cross.innerResult, 42);
    SetEvent(g_cross.quit);
    WaitForSingleObject(threadB, 5000);
    CloseHandle(threadB);
    CloseHandle(g_cross.quit);
    // Thread B has ended: its window went with it, and a send fails instead of waiting.
    LRESULT after = 0;
    // Returns failure apart from the message result, which still receives SEND_FAILED.
    EXPECT_FALSE(VlmrSendMessage(g_cross.windowB, WM_USER + 1, 1, 0, &after));
    EXPECT_EQ(after, SEND_FAILED);
    DestroyWindow(g_cross.windowA);
}

TEST(ThreadsMessages, SendToWindowOfEndedThreadFails) {
    static HWND orphan;
    HANDLE t = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            // The thread ends without destroying the window, so its end has to do so.
            orphan = MakeWindow(nullptr);
            return 0;
        },
        nullptr, 0, nullptr);
    // The checks below hold only once the thread has ended, so this wait must come first.
    WaitForSingleObject(t, 5000);
    CloseHandle(t);
    EXPECT_FALSE(IsWindow(orphan));
    EXPECT_EQ(SendMessageA(orphan, WM_USER + 1, 1, 0), SEND_FAILED);
    EXPECT_FALSE(PostMessageA(orphan, WM_USER, 1, 0));
}

TEST(Messages, DestroyedWindowDiscardsAndRefuses) {
    Recorder rec;
    HWND window = MakeWindow(&rec);
    ASSERT_TRUE(IsWindow(window));
    // A send to a window of the same thread calls the procedure directly, with no message loop: 1
    // is answered with 2.
    EXPECT_EQ(SendMessageA(window, WM_USER + 1, 1, 0), 2);
    // Left in the queue on purpose; destroying the window must drop both, so neither the peek nor
    // the Recorder sees them.
    PostMessageA(window, WM_USER, 1, 0);
    PostMessageA(window, WM_USER, 2, 0);
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(IsWindow(window));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(rec.received.empty());
    // Cleared first, so the code read below must come from the failed send.
    SetLastError(0);
    EXPECT_EQ(SendMessageA(window, WM_USER + 1, 1, 0), SEND_FAILED);
    // A procedure often answers 0, so the failure value has to differ from it.
    EXPECT_NE(SEND_FAILED, 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(PostMessageA(window, WM_USER, 3, 0));
    EXPECT_FALSE(DestroyWindow(window));
}

TEST(Messages, WindowWordsAndClasses) {
    Recorder rec;
    HWND window = MakeWindow(&rec);
    // RecordingProc stored this pointer while handling WM_CREATE.
    EXPECT_EQ(GetWindowLongPtrA(window, 0), reinterpret_cast<LONG_PTR>(&rec));
    SetWindowLongPtrA(window, GWLP_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 1234);
    // A result of 0 can also be a stored value; only the last error tells the two apart, so it is
    // cleared before the call.
    SetLastError(0);
    // The class has room for one LONG_PTR, so a read at offset 1 would end one byte past it.
    EXPECT_EQ(GetWindowLongPtrA(window, 1), 0);   // past the class's window bytes
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = TestInstance();
    wc.lpszClassName = "recorderclass";   // names compare without case
    // Fails because MakeWindow has already registered "RecorderClass".
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    DestroyWindow(window);
}

TEST(ThreadsMessages, DestroyFromAnotherThreadIsRefused) {
    static HWND window;
    window = MakeWindow(nullptr);
    static std::atomic<DWORD> error{0};
    HANDLE t = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            // The last error is kept per thread, so it is read on the thread whose call failed and
            // passed out through the atomic.
            error = DestroyWindow(window) ? 0 : GetLastError();
            return 0;
        },
        nullptr, 0, nullptr);
    WaitForSingleObject(t, 5000);
    CloseHandle(t);
    EXPECT_EQ(error.load(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(IsWindow(window));
    // The owning thread can still destroy the window after the refused attempt.
    DestroyWindow(window);
}

TEST(ThreadsMessages, TimerAndQuit) {
    Recorder rec;
    HWND window = MakeWindow(&rec);
    // The time is taken before the timer is set: the timer counts from inside SetTimer.
    auto start = std::chrono::steady_clock::now();
    // For a timer tied to a window the result is the number that was passed in.
    ASSERT_EQ(SetTimer(window, 89, 20, nullptr), 89u);
    MSG msg;
    ASSERT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, window);
    // WM_TIMER carries the timer's number in wParam.
    EXPECT_EQ(msg.wParam, 89u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    EXPECT_TRUE(KillTimer(window, 89));
    EXPECT_FALSE(KillTimer(window, 89));
    // Two full periods pass after the kill, so a timer still running would have left a message.
    Sleep(40);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    PostQuitMessage(3);
    // A result of 0 is how GetMessageA reports WM_QUIT; the exit code 3 comes back in wParam.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    DestroyWindow(window);
}

}  // namespace

namespace {

// Needs an empty queue at the start, because a message left on this thread by an earlier test
// would end the first waits.
TEST(Messages, MessageWaitReportsWhatWaitsWithoutTakingIt) {
    Recorder rec;
    HWND window = MakeWindow(&rec);
    // Nothing queued: the wait ends with the time.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 15, QS_ALLINPUT), WAIT_TIMEOUT);

    // A posted message ends it at once and stays queued.
    PostMessageA(window, WM_USER, 7, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    // The second wait must also return at once: a message already seen by a wait still counts, as
    // long as nobody has taken it.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));

    // A timer that falls due ends it, and its WM_TIMER is still there to take.
    ASSERT_EQ(SetTimer(window, 5, 10, nullptr), 5u);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    // Stopped before the next step, since another tick of the 10 ms timer could end the wait meant
    // for the quit request.
    KillTimer(window, 5);

    // So does a quit request.
    PostQuitMessage(0);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    // Takes the quit request off the thread, so that it does not reach a later test.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    DestroyWindow(window);
}

TEST(Messages, MessageWaitTakesNoObjects) {
    // Created already signalled, so a wait that accepted objects would succeed at once;
    // WAIT_FAILED can then only mean a refusal.
    HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    SetLastError(0);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(event);
}

// While the main thread waits, another thread sends to its window (handled inside the wait,
// which goes on waiting) and then posts to it (which ends the wait).
TEST(ThreadsMessages, MessageWaitHandlesSendsAndWakesOnAPost) {
    Recorder rec;
    // Static for the thread's lambda, and set before the thread starts.
    static HWND window;
    static std::atomic<LRESULT> sendResult{0};
    window = MakeWindow(&rec);
    HANDLE other = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            sendResult = SendMessageA(window, WM_USER + 1, 9, 0);
            PostMessageA(window, WM_USER, 3, 0);
            return 0;
        },
        nullptr, 0, nullptr);
    // With no time limit, only the post can end this wait. The other thread posts after its send
    // has been answered, so the send must be handled in here or neither thread would move on.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    WaitForSingleObject(other, INFINITE);
    CloseHandle(other);
    // RecordingProc answered 9 with 10. The sending thread has ended by now, so the value is
    // final.
    EXPECT_EQ(sendResult.load(), 10);
    MSG msg;
    // The wait reported the post but left it queued, so it can still be taken.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.wParam, 3u);
    DestroyWindow(window);
}

}  // namespace

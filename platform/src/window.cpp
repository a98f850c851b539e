// Windows, window classes, per-thread message queues, sent messages and timers.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "internal.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/window.h"

using vlmr::platform::NewHandle;
using Clock = std::chrono::steady_clock;

namespace {

// Gives each thread one Queue, created the first time the thread needs it, and runs a window's
// procedure on the thread that created the window. Posts, timers and sends from other threads go
// into the owner's queue. FetchMessage takes them out there, and a thread waiting inside
// VlmrSendMessage also serves incoming sends. Windows and classes live in process-wide tables
// under g_windowMutex, while each queue has its own mutex. Window procedures are called with
// neither lock held, because they may call back into these functions. When a thread ends, its
// queue is marked dead, waiting senders are answered with failure and its windows leave the table.
struct Queue;

// One send between threads, shared by the sender, who waits for it, and the receiver, who finds it
// in `incoming`. The receiver answers through Complete, under the mutex of the sender's queue.
struct SentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;      // guarded by the sender's queue mutex
    // Tells a real answer from a failed send, since a procedure may return any LRESULT,
    // SEND_FAILED included.
    bool handled = false;
    std::shared_ptr<Queue> sender;
};

// A timer is identified by hwnd and id together. With a null hwnd it belongs to the thread alone.
struct Timer {
    HWND hwnd;
    UINT_PTR id;
    // Milliseconds, at least 10 because SetTimer raises smaller values.
    UINT elapse;
    TIMERPROC callback;
    Clock::time_point due;
};

// One thread's mailbox. The mutex guards its contents; threadId is set before the queue is
// published and then stays as it is.
struct Queue {
    std::mutex mutex;
    // Signalled for posts, sends, timers, a quit request and the answer to this thread's own send.
    // A waiter must therefore check again what it was waiting for.
    std::condition_variable cv;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> incoming;
    std::vector<Timer> timers;
    // A flag rather than a queued message, so WM_QUIT is reported only once no matching posted
    // message is left.
    bool quit = false;
    int quitCode = 0;
    // Set under the mutex when the thread's queue ends. PostTo and VlmrSendMessage check it under
    // the same mutex before they add anything.
    bool dead = false;
    bool waiting = false;                // blocked for want of anything to take
    std::condition_variable idleCv;      // told when the thread starts waiting
    DWORD threadId = 0;
};

// A registered class, identified by its lower-case name together with its instance.
struct WindowClass {
    std::string name;
    HINSTANCE instance;
    WNDPROC proc;
    int wndExtra;
    // Windows of this class still in the table, guarded by g_windowMutex. UnregisterClassA refuses
    // while it is above zero.
    int windows = 0;
};

// Held by shared pointer, so code that looked a window up can go on using the object after another
// call has taken it out of the table.
struct Window {
    HWND handle;
    std::shared_ptr<WindowClass> cls;
    // Atomic because callers load it without g_windowMutex just before calling it, while
    // SetWindowLongPtrA may be replacing it.
    std::atomic<WNDPROC> proc{nullptr};
    // The queue of the creating thread; it decides where messages go and who may destroy the
    // window.
    std::shared_ptr<Queue> owner;
    std::vector<unsigned char> extra;
    LONG_PTR userData = 0;
    HINSTANCE instance;
    std::string title;
    vlmr::platform::WindowFacts facts;
    // Guarded by g_windowMutex. Once set, a repeated DestroyWindow returns at once and
    // ChildWindows leaves the window out.
    bool destroying = false;
};

// Lock order: a queue mutex may be held while g_windowMutex is taken, never the other way round.
std::mutex g_windowMutex;
// Allocated once and never freed, so a thread that ends late in process shutdown still finds a
// valid table. Callers hold g_windowMutex.
std::unordered_map<HWND, std::shared_ptr<Window>>& Windows() {
    static auto* windows = new std::unordered_map<HWND, std::shared_ptr<Window>>();
    return *windows;
}
std::vector<std::shared_ptr<WindowClass>>& Classes() {
    static auto* classes = new std::vector<std::shared_ptr<WindowClass>>();
    return *classes;
}
// Weak references, so the table does not keep an ended thread's queue alive. A lookup has to
// lock() the entry and be ready for null.
std::unordered_map<DWORD, std::weak_ptr<Queue>>& QueuesByThread() {
    static auto* queues = new std::unordered_map<DWORD, std::weak_ptr<Queue>>();
    return *queues;
}

// The answer may be out of date as soon as the lock is released: the returned object stays valid,
// but the window may already have left the table.
std::shared_ptr<Window> FindWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    auto it = Windows().find(hwnd);
    return it == Windows().end() ? nullptr : it->second;
}

// Takes g_windowMutex, which FetchMessage does while holding its queue mutex, in the permitted
// lock order.
bool WindowExists(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    return Windows().count(hwnd) != 0;
}

// Publishes the answer to a send and wakes the sender. The caller must not hold the sender's queue
// mutex, which is locked here.
void Complete(const std::shared_ptr<SentMessage>& sent, bool handled, LRESULT result) {
    // Copied first: once `done` is visible the sender may reset sent->sender, yet the queue is
    // still needed for the unlock and the notify.
    std::shared_ptr<Queue> sender = sent->sender;
    {
        std::lock_guard<std::mutex> lock(sender->mutex);
        sent->handled = handled;
        sent->result = result;
        sent->done = true;
    }
    sender->cv.notify_all();
}

// The calling thread's queue; when the thread ends, sends waiting for it fail and its windows go.
struct QueueHolder {
    std::shared_ptr<Queue> queue;
    ~QueueHolder() { End(); }
    // Runs at thread exit or through EndThreadQueue. A second call finds no queue and does
    // nothing.
    void End() {
        if (!queue) return;
        std::deque<std::shared_ptr<SentMessage>> pending;
        {
            std::lock_guard<std::mutex> lock(queue->mutex);
            // Marking the queue dead and taking its sends happen under one lock. A concurrent send
            // is either in `pending` and gets failed below, or sees `dead` and gives up by itself,
            // so no sender is left waiting.
            queue->dead = true;
            pending.swap(queue->incoming);
            queue->posted.clear();
            queue->timers.clear();
        }
        // Done after unlocking, since Complete locks the sender's queue. Holding two queue mutexes
        // could deadlock two threads that end together.
        for (auto& sent : pending) Complete(sent, false, SEND_FAILED);
        // WaitThreadIdle counts a dead queue as idle, so its waiters must be woken.
        queue->idleCv.notify_all();
        std::vector<HWND> gone;
        {
            std::lock_guard<std::mutex> lock(g_windowMutex);
            for (auto it = Windows().begin(); it != Windows().end();) {
                if (it->second->owner == queue) {
                    // These windows go without WM_DESTROY or WM_NCDESTROY, but the class count
                    // must still drop or the class could never be unregistered.
                    --it->second->cls->windows;
                    gone.push_back(it->first);
                    it = Windows().erase(it);
                } else {
                    ++it;
                }
            }
            QueuesByThread().erase(queue->threadId);
        }
        // Called once both locks are released, with the handles that have just left the table.
        vlmr::platform::WindowsGone(gone);
        queue.reset();
    }
};
thread_local QueueHolder t_queue;

}  // namespace

void vlmr::platform::EndThreadQueue() { t_queue.End(); }

namespace {

// Returns the calling thread's queue, creating and publishing it on first use. It may lock
// g_windowMutex, so a caller must not hold that lock.
std::shared_ptr<Queue> CurrentQueue() {
    if (!t_queue.queue) {
        auto queue = std::make_shared<Queue>();
        queue->threadId = GetCurrentThreadId();
        std::lock_guard<std::mutex> lock(g_windowMutex);
        QueuesByThread()[queue->threadId] = queue;
        t_queue.queue = queue;
    }
    return t_queue.queue;
}

// Runs one received send on the window's own thread and answers it. The caller must have released
// its queue mutex, as the procedure may post, send or fetch.
void HandleSent(const std::shared_ptr<SentMessage>& sent) {
    std::shared_ptr<Window> window = FindWindow(sent->hwnd);
    // The window may have been destroyed between the send and this moment; the sender then gets a
    // failure instead of waiting on.
    if (!window || window->proc.load() == nullptr) {
        Complete(sent, false, SEND_FAILED);
        return;
    }
    LRESULT result = window->proc.load()(sent->hwnd, sent->message, sent->wParam, sent->lParam);
    Complete(sent, true, result);
}

// The range is inclusive, and 0 to 0 means no range at all. With lo 0x100 and hi 0x108, message
// 0x104 passes and 0x113 does not. A thread message, whose hwnd is null, does not pass a window
// filter.
bool Matches(const MSG& msg, HWND filter, UINT lo, UINT hi) {
    if (filter != nullptr && msg.hwnd != filter) return false;
    if (lo == 0 && hi == 0) return true;
    return msg.message >= lo && msg.message <= hi;
}

void FillTime(MSG* msg) {
    msg->time = GetTickCount();
    msg->pt = POINT{0, 0};
}

// Quit is kept apart from Message because GetMessageA answers FALSE for it while PeekMessageA
// answers TRUE.
enum class Fetch { Message, Quit, None };

// One look at the queue: handles incoming sends first, then takes a posted message, the quit
// request or a due timer. When nothing is there and `wait` is set, waits for something to come,
// until the deadline when one is given.
Fetch FetchMessage(MSG* msg, HWND filter, UINT lo, UINT hi, bool remove, bool wait,
                   std::optional<Clock::time_point> deadline = std::nullopt) {
    std::shared_ptr<Queue> queue = CurrentQueue();
    std::unique_lock<std::mutex> lock(queue->mutex);
    for (;;) {
        // Sends ignore the filter and are handled even when the caller only peeks. The mutex is
        // dropped around the procedure, so the search then starts over on whatever the queue holds
        // by now.
        if (!queue->incoming.empty()) {
            std::shared_ptr<SentMessage> sent = queue->incoming.front();
            queue->incoming.pop_front();
            lock.unlock();
            HandleSent(sent);
            lock.lock();
            continue;
        }
        for (auto it = queue->posted.begin(); it != queue->posted.end();) {
            // Thread messages carry no window and are kept.
            if (it->hwnd != nullptr && !WindowExists(it->hwnd)) {
                it = queue->posted.erase(it);   // the window is gone: the message is dropped
                continue;
            }
            if (Matches(*it, filter, lo, hi)) {
                *msg = *it;
                if (remove) queue->posted.erase(it);
                return Fetch::Message;
            }
            ++it;
        }
        // The filter is not applied to the quit request.
        if (queue->quit) {
            *msg = MSG{};
            msg->message = WM_QUIT;
            msg->wParam = static_cast<WPARAM>(queue->quitCode);
            FillTime(msg);
            // A peek without removal leaves the request in place, to be reported again.
            if (remove) queue->quit = false;
            return Fetch::Quit;
        }
        auto now = Clock::now();
        std::optional<Clock::time_point> next;
        // Ticks are made here on demand and not stored in `posted`. The first matching due timer
        // in list order wins, even if a later one has been due for longer.
        for (auto& timer : queue->timers) {
            MSG probe{};
            probe.hwnd = timer.hwnd;
            probe.message = WM_TIMER;
            if (!Matches(probe, filter, lo, hi)) continue;
            if (timer.due <= now) {
                *msg = probe;
                msg->wParam = timer.id;
                msg->lParam = reinterpret_cast<LPARAM>(timer.callback);
                FillTime(msg);
                // Counted from now, not from the old due time, so missed ticks are not made up. A
                // 50 ms timer due at 1000 and fetched at 1030 is next due at 1080. A peek without
                // removal leaves it due.
                if (remove) timer.due = now + std::chrono::milliseconds(timer.elapse);
                return Fetch::Message;
            }
            // Only timers that pass the filter can shorten the wait.
            if (!next || timer.due < *next) next = timer.due;
        }
        if (!wait) return Fetch::None;
        if (deadline) {
            if (now >= *deadline) return Fetch::None;
            // Sleep until whichever comes first: with a timer due in 40 ms and a deadline in 15
            // ms, the wait ends after 15.
            if (!next || *deadline < *next) next = deadline;
        }
        // Set under the mutex that the wait releases, so WaitThreadIdle cannot see it before the
        // search above has found nothing.
        queue->waiting = true;
        queue->idleCv.notify_all();
        if (next) {
            // Timeouts, notifications and spurious wakeups are treated alike: the loop looks at
            // everything again.
            queue->cv.wait_until(lock, *next);
        } else {
            queue->cv.wait(lock);
        }
        queue->waiting = false;
    }
}

// Appends a message to a queue and wakes its thread. False means that thread's queue has ended and
// the message was not stored.
bool PostTo(const std::shared_ptr<Queue>& queue, HWND hwnd, UINT message, WPARAM wParam,
            LPARAM lParam) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    FillTime(&msg);
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        if (queue->dead) return false;
        queue->posted.push_back(msg);
    }
    queue->cv.notify_all();
    return true;
}

// Makes class names compare without regard to case; null becomes an empty name. The cast to
// unsigned char is needed because tolower is undefined for negative values other than EOF.
std::string Lower(const char* s) {
    std::string out = s != nullptr ? s : "";
    for (auto& c : out) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// The same name may be registered once per instance; a second registration for the same pair
// fails.
VLMR_PLATFORM_API ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr ||
        wc->cbWndExtra < 0 || wc->cbWndExtra > 4096) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name = Lower(wc->lpszClassName);
    std::lock_guard<std::mutex> lock(g_windowMutex);
    for (auto& cls : Classes()) {
        if (cls->name == name && cls->instance == wc->hInstance) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    Classes().push_back(std::make_shared<WindowClass>(
        WindowClass{name, wc->hInstance, wc->lpfnWndProc, wc->cbWndExtra}));
    // Guarded by g_windowMutex. Atoms run from 0xC000 to 0xFFFF and then start again. They are not
    // stored with the class, which is looked up by name.
    static ATOM nextAtom = 0xC000;
    ATOM atom = nextAtom;
    nextAtom = nextAtom == 0xFFFF ? 0xC000 : static_cast<ATOM>(nextAtom + 1);
    return atom;
}

// Needs the exact name and instance, without the fallback to other instances that CreateWindowExA
// has.
VLMR_PLATFORM_API BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    std::string name = Lower(className);
    std::lock_guard<std::mutex> lock(g_windowMutex);
    auto& classes = Classes();
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if ((*it)->name == name && (*it)->instance == instance) {
            if ((*it)->windows > 0) {
                SetLastError(ERROR_CLASS_HAS_WINDOWS);
                return FALSE;
            }
            classes.erase(it);
            return TRUE;
        }
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

VLMR_PLATFORM_API HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName,
                                       DWORD style, int x, int y, int width, int height,
                                       HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // Fetched before the lock below, because CurrentQueue may take g_windowMutex itself and that
    // mutex is not recursive.
    std::shared_ptr<Queue> queue = CurrentQueue();
    std::string name = Lower(className);
    auto window = std::make_shared<Window>();
    {
        std::lock_guard<std::mutex> lock(g_windowMutex);
        std::shared_ptr<WindowClass> found;
        for (auto& cls : Classes()) {
            if (cls->name == name && cls->instance == instance) found = cls;
        }
        if (!found) {
            // No class of this instance: take the first one registered under the name by another.
            for (auto& cls : Classes()) {
                if (cls->name == name) {
                    found = cls;
                    break;
                }
            }
        }
        if (!found) {
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return nullptr;
        }
        window->handle = NewHandle<HWND>();
        window->cls = found;
        window->proc = found->proc;
        window->owner = queue;
        window->extra.assign(static_cast<size_t>(found->wndExtra), 0);
        window->instance = instance;
        window->title = windowName != nullptr ? windowName : "";
        window->facts.parent = parent;
        window->facts.style = style;
        window->facts.exStyle = exStyle;
        // For a child window the menu argument carries its id, which GWLP_ID later reads and
        // changes.
        if ((style & WS_CHILD) != 0) window->facts.id = reinterpret_cast<LONG_PTR>(menu);
        // Stored as corners, with CW_USEDEFAULT counted as 0: x 10 and width 100 give left 10 and
        // right 110.
        window->facts.rect = RECT{x == CW_USEDEFAULT ? 0 : x, y == CW_USEDEFAULT ? 0 : y,
                                  (x == CW_USEDEFAULT ? 0 : x) + (width == CW_USEDEFAULT ? 0 : width),
                                  (y == CW_USEDEFAULT ? 0 : y) + (height == CW_USEDEFAULT ? 0 : height)};
        window->facts.threadId = queue->threadId;
        // Counted under the same lock as the class lookup, so the class cannot be unregistered in
        // between.
        ++found->windows;
        Windows().emplace(window->handle, window);
    }
    // Holds the caller's own string pointers, so a procedure that needs them after WM_CREATE must
    // copy the text.
    CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x,
                     static_cast<LONG>(style), windowName, className, exStyle};
    // The window is already in the table, so the handler can use its handle, for instance to set
    // user data or create children.
    LRESULT result = window->proc.load()(window->handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    // A procedure refuses creation with -1. The window is then destroyed in the normal way, so it
    // still gets WM_DESTROY and WM_NCDESTROY.
    if (result == -1) {
        DestroyWindow(window->handle);
        // Set last, since the destruction may have changed the error.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return window->handle;
}

// Only the thread that created the window may destroy it. The procedure gets its messages while
// the window is still in the table; the removal comes after them.
VLMR_PLATFORM_API BOOL DestroyWindow(HWND hwnd) {
    std::shared_ptr<Window> window = FindWindow(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (window->owner != CurrentQueue()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> lock(g_windowMutex);
        // A handler that destroys its own window again during WM_DESTROY ends up here, which stops
        // the recursion.
        if (window->destroying) return TRUE;
        window->destroying = true;
    }
    window->proc.load()(hwnd, WM_DESTROY, 0, 0);
    // Its child windows go with it, after it has heard WM_DESTROY and before WM_NCDESTROY.
    for (HWND child : vlmr::platform::ChildWindows(hwnd)) DestroyWindow(child);
    window->proc.load()(hwnd, WM_NCDESTROY, 0, 0);
    {
        // Cleared after WM_NCDESTROY, so that timers and messages the handlers added on the way
        // out are dropped too.
        std::lock_guard<std::mutex> lock(window->owner->mutex);
        auto& timers = window->owner->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [&](const Timer& t) { return t.hwnd == hwnd; }),
                     timers.end());
        auto& posted = window->owner->posted;
        posted.erase(std::remove_if(posted.begin(), posted.end(),
                                    [&](const MSG& m) { return m.hwnd == hwnd; }),
                     posted.end());
    }
    {
        std::lock_guard<std::mutex> lock(g_windowMutex);
        // The count drops only if the window was still in the table, so it cannot be taken off
        // twice.
        if (Windows().erase(hwnd) != 0) --window->cls->windows;
    }
    vlmr::platform::WindowsGone({hwnd});
    return TRUE;
}

VLMR_PLATFORM_API BOOL IsWindow(HWND hwnd) { return hwnd != nullptr && WindowExists(hwnd) ? TRUE : FALSE; }

// Only WM_CLOSE has an effect. The 0 returned for everything else also lets WM_CREATE succeed.
VLMR_PLATFORM_API LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(hwnd);
    return 0;
}

VLMR_PLATFORM_API DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    std::shared_ptr<Window> window = FindWindow(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId != nullptr) *processId = static_cast<DWORD>(getpid());
    // Read without the queue mutex, since it does not change once the queue is published.
    return window->owner->threadId;
}

// Returns the old value, which may itself be 0. Success therefore clears the last error, so a
// caller can tell an old 0 from a failure.
VLMR_PLATFORM_API LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    auto it = Windows().find(hwnd);
    if (it == Windows().end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    Window& w = *it->second;
    LONG_PTR previous = 0;
    if (index >= 0) {
        // The whole value must fit: with 16 extra bytes and an 8-byte LONG_PTR, index 8 is
        // accepted and 9 refused.
        if (static_cast<size_t>(index) + sizeof(LONG_PTR) > w.extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        // Copied by bytes because the index need not be aligned.
        std::memcpy(&previous, &w.extra[static_cast<size_t>(index)], sizeof previous);
        std::memcpy(&w.extra[static_cast<size_t>(index)], &value, sizeof value);
    } else if (index == GWLP_USERDATA) {
        previous = w.userData;
        w.userData = value;
    } else if (index == GWLP_WNDPROC) {
        if (value == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        previous = reinterpret_cast<LONG_PTR>(w.proc.load());
        // Takes effect with the next call to the window. The returned old procedure lets the new
        // one pass messages on.
        w.proc = reinterpret_cast<WNDPROC>(value);
    } else if (index == GWLP_ID) {
        previous = w.facts.id;
        w.facts.id = value;
    } else if (index == GWL_STYLE) {
        previous = static_cast<LONG_PTR>(w.facts.style);
        w.facts.style = static_cast<DWORD>(value);
    } else if (index == GWL_EXSTYLE) {
        previous = static_cast<LONG_PTR>(w.facts.exStyle);
        w.facts.exStyle = static_cast<DWORD>(value);
    } else {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return previous;
}

// Unlike the setter, leaves the last error alone on success. The instance can be read here, though
// the setter does not accept it.
VLMR_PLATFORM_API LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    auto it = Windows().find(hwnd);
    if (it == Windows().end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const Window& w = *it->second;
    if (index >= 0) {
        if (static_cast<size_t>(index) + sizeof(LONG_PTR) > w.extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR value;
        std::memcpy(&value, &w.extra[static_cast<size_t>(index)], sizeof value);
        return value;
    }
    switch (index) {
        case GWLP_USERDATA: return w.userData;
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w.proc.load());
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w.instance);
        case GWLP_ID: return w.facts.id;
        case GWL_STYLE: return static_cast<LONG_PTR>(w.facts.style);
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(w.facts.exStyle);
        default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}

VLMR_PLATFORM_API BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    auto it = Windows().find(hwnd);
    if (it == Windows().end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    it->second->title = text != nullptr ? text : "";
    return TRUE;
}

VLMR_PLATFORM_API int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    std::lock_guard<std::mutex> lock(g_windowMutex);
    auto it = Windows().find(hwnd);
    if (it == Windows().end()) {
        buffer[0] = 0;
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const std::string& title = it->second->title;
    // One byte is kept for the terminator: size 5 turns the title "Window" into "Wind" and returns
    // 4.
    size_t n = std::min(title.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, title.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

// A null window posts to the calling thread itself. The call does not wait for the message to be
// handled.
VLMR_PLATFORM_API BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<Queue> queue;
    if (hwnd == nullptr) {
        queue = CurrentQueue();
    } else {
        std::shared_ptr<Window> window = FindWindow(hwnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        queue = window->owner;
    }
    if (!PostTo(queue, hwnd, message, wParam, lParam)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

VLMR_PLATFORM_API BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
    std::shared_ptr<Queue> queue;
    {
        std::lock_guard<std::mutex> lock(g_windowMutex);
        auto it = QueuesByThread().find(threadId);
        // A thread has a queue only after something it called needed one; until then posting to it
        // fails.
        if (it != QueuesByThread().end()) queue = it->second.lock();
    }
    if (!queue || !PostTo(queue, nullptr, message, wParam, lParam)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

// Sends and waits for the procedure's result. The return value says whether the procedure ran,
// which the result alone cannot show.
VLMR_PLATFORM_API BOOL VlmrSendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT* result) {
    std::shared_ptr<Window> window = FindWindow(hwnd);
    std::shared_ptr<Queue> self = CurrentQueue();
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        if (result != nullptr) *result = SEND_FAILED;
        return FALSE;
    }
    // On the owner's own thread the procedure is called directly, ahead of anything queued.
    if (window->owner == self) {
        LRESULT r = window->proc.load()(hwnd, message, wParam, lParam);
        if (result != nullptr) *result = r;
        return TRUE;
    }
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = self;
    {
        // The check and the push share one lock, so the message cannot slip in after the ending
        // thread has collected its pending sends.
        std::lock_guard<std::mutex> lock(window->owner->mutex);
        if (window->owner->dead) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            if (result != nullptr) *result = SEND_FAILED;
            return FALSE;
        }
        window->owner->incoming.push_back(sent);
    }
    window->owner->cv.notify_all();
    // Wait for the answer, handling what other threads send to this one meanwhile.
    std::unique_lock<std::mutex> lock(self->mutex);
    while (!sent->done) {
        // Without this, two threads sending to each other would both wait forever.
        if (!self->incoming.empty()) {
            std::shared_ptr<SentMessage> other = self->incoming.front();
            self->incoming.pop_front();
            lock.unlock();
            HandleSent(other);
            lock.lock();
            continue;
        }
        // Posted messages and timers may wake this wait too, but they stay in the queue for a
        // later fetch.
        self->cv.wait(lock);
    }
    bool handled = sent->handled;
    LRESULT r = sent->result;
    lock.unlock();
    // The receiver may still hold `sent` for a moment; this keeps it from holding on to the
    // sender's queue.
    sent->sender.reset();
    if (!handled) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        if (result != nullptr) *result = SEND_FAILED;
        return FALSE;
    }
    if (result != nullptr) *result = r;
    return TRUE;
}

// A failed send returns SEND_FAILED, the same as a procedure that answers with that value. Callers
// who must tell them apart use VlmrSendMessage.
VLMR_PLATFORM_API LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = SEND_FAILED;
    VlmrSendMessage(hwnd, message, wParam, lParam, &result);
    return result;
}

// Has three answers: -1 for bad arguments, FALSE for WM_QUIT and TRUE for a message. A loop that
// tests only for nonzero keeps running on -1.
VLMR_PLATFORM_API BOOL GetMessageA(MSG* msg, HWND filter, UINT lo, UINT hi) {
    if (msg == nullptr || (filter != nullptr && !IsWindow(filter))) {
        SetLastError(msg == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    Fetch f = FetchMessage(msg, filter, lo, hi, true, true);
    if (f == Fetch::Message) vlmr::platform::NoteRetrievedMessage(*msg);
    // With no deadline given the fetch does not come back empty, so anything but Quit is a
    // message.
    return f == Fetch::Quit ? FALSE : TRUE;
}

// Does not wait, but still handles incoming sends. WM_QUIT counts as a message here and gives
// TRUE.
VLMR_PLATFORM_API BOOL PeekMessageA(MSG* msg, HWND filter, UINT lo, UINT hi, UINT removeFlags) {
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Fetch f = FetchMessage(msg, filter, lo, hi, (removeFlags & PM_REMOVE) != 0, false);
    // A message left in the queue is not noted, as it will be fetched again.
    if (f == Fetch::Message && (removeFlags & PM_REMOVE) != 0) {
        vlmr::platform::NoteRetrievedMessage(*msg);
    }
    return f == Fetch::None ? FALSE : TRUE;
}

// Waits for messages only, so a nonzero handle count is refused. What ends the wait stays in the
// queue for the caller to fetch; sends are handled meanwhile without ending it.
VLMR_PLATFORM_API DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds,
                                                  DWORD) {
    if (count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::optional<Clock::time_point> deadline;
    // Zero milliseconds sets a deadline that has passed by the time it is checked, so there is one
    // look and no sleep. INFINITE leaves the deadline unset.
    if (milliseconds != INFINITE) deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    MSG msg;
    Fetch f = FetchMessage(&msg, nullptr, 0, 0, false, true, deadline);
    return f == Fetch::None ? WAIT_TIMEOUT : WAIT_OBJECT_0 + count;
}

VLMR_PLATFORM_API BOOL TranslateMessage(const MSG*) { return FALSE; }

VLMR_PLATFORM_API LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) return 0;
    // FetchMessage put the callback into lParam. It is called in place of the window procedure,
    // and also for timers without a window.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (msg->hwnd == nullptr) return 0;
    std::shared_ptr<Window> window = FindWindow(msg->hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return window->proc.load()(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Keeps one request per thread: a second call before it is fetched just replaces the exit code.
VLMR_PLATFORM_API void PostQuitMessage(int exitCode) {
    std::shared_ptr<Queue> queue = CurrentQueue();
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->quit = true;
        queue->quitCode = exitCode;
    }
    queue->cv.notify_all();
}

// A timer for a window goes to the owner's queue, so it fires on that thread whoever sets it.
VLMR_PLATFORM_API UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC callback) {
    std::shared_ptr<Queue> queue;
    if (hwnd == nullptr) {
        // Without a window the id passed in is ignored and a fresh one is handed out; KillTimer
        // needs the returned id.
        static std::atomic<UINT_PTR> nextId{0x7000};
        id = nextId.fetch_add(1);
        queue = CurrentQueue();
    } else {
        std::shared_ptr<Window> window = FindWindow(hwnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        queue = window->owner;
    }
    if (elapse < 10) elapse = 10;
    Timer timer{hwnd, id, elapse, callback, Clock::now() + std::chrono::milliseconds(elapse)};
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        auto& timers = queue->timers;
        auto it = std::find_if(timers.begin(), timers.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
        // Setting an existing timer again replaces its interval and callback and restarts its
        // countdown.
        if (it != timers.end()) {
            *it = timer;
        } else {
            timers.push_back(timer);
        }
    }
    // A waiting owner must work out its wakeup time again, since this timer may be due before the
    // one it sleeps for.
    queue->cv.notify_all();
    return id;
}

// No tick is left behind in the queue, because FetchMessage makes ticks from this list. One
// already fetched can still be dispatched.
VLMR_PLATFORM_API BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    std::shared_ptr<Queue> queue;
    if (hwnd == nullptr) {
        queue = CurrentQueue();
    } else {
        std::shared_ptr<Window> window = FindWindow(hwnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        queue = window->owner;
    }
    std::lock_guard<std::mutex> lock(queue->mutex);
    auto& timers = queue->timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    timers.erase(it);
    return TRUE;
}

// ---- what the dialog manager reads and changes of a window -----------------------------------

bool vlmr::platform::ReadWindowFacts(HWND hwnd, WindowFacts* facts) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    auto it = Windows().find(hwnd);
    if (it == Windows().end()) return false;
    // A null `facts` makes this a plain test for existence.
    if (facts != nullptr) *facts = it->second->facts;
    return true;
}

std::string vlmr::platform::WindowText(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    auto it = Windows().find(hwnd);
    return it == Windows().end() ? std::string() : it->second->title;
}

// `change` runs with g_windowMutex held, so it must be short and must not call functions here that
// take that lock, such as IsWindow or WindowText.
bool vlmr::platform::UpdateWindowFacts(HWND hwnd, const std::function<void(WindowFacts&)>& change) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    auto it = Windows().find(hwnd);
    if (it == Windows().end()) return false;
    change(it->second->facts);
    return true;
}

// Lists direct children only, as a snapshot, so the caller can destroy them while walking the
// list.
std::vector<HWND> vlmr::platform::ChildWindows(HWND parent) {
    std::vector<HWND> children;
    // Windows without a parent store null, so without this test they would all count as children.
    if (parent == nullptr) return children;
    {
        std::lock_guard<std::mutex> lock(g_windowMutex);
        for (const auto& [hwnd, window] : Windows()) {
            if (window->facts.parent == parent && !window->destroying) children.push_back(hwnd);
        }
    }
    // Handles only grow, so their order is the order of creation.
    std::sort(children.begin(), children.end(), [](HWND a, HWND b) {
        return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
    });
    return children;
}

// True once the thread is waiting with nothing left to handle, or has ended. False only when the
// time runs out first.
bool vlmr::platform::WaitThreadIdle(DWORD threadId, DWORD milliseconds) {
    std::shared_ptr<Queue> queue;
    {
        std::lock_guard<std::mutex> lock(g_windowMutex);
        auto it = QueuesByThread().find(threadId);
        if (it != QueuesByThread().end()) queue = it->second.lock();
    }
    if (!queue) return true;   // no queue: nothing will ever be handled there
    std::unique_lock<std::mutex> lock(queue->mutex);
    auto idle = [&] {
        // `waiting` alone is not enough: after a post it stays set until the thread actually
        // wakes, so the queues and the quit flag must be empty too.
        return queue->dead || (queue->waiting && queue->posted.empty() && queue->incoming.empty() &&
                               !queue->quit);
    };
    if (milliseconds == INFINITE) {
        queue->idleCv.wait(lock, idle);
        return true;
    }
    return queue->idleCv.wait_for(lock, std::chrono::milliseconds(milliseconds), idle);
}

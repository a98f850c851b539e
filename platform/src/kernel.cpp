// Kernel services: last error, handles, events, threads, critical sections, time, global memory.
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>

#include "internal.h"
#include "platform/kernel.h"

namespace vlmr::platform {

uintptr_t NextHandleValue() {
    // Start well above small integers and step by 4, as handle values usually do.
    static std::atomic<uintptr_t> next{0x10000};
    // Only uniqueness matters here, not ordering against other memory, so relaxed is enough. The
    // first call returns 0x10000, the second 0x10004.
    return next.fetch_add(4, std::memory_order_relaxed);
}

}  // namespace vlmr::platform

using vlmr::platform::NewHandle;

namespace {

// Kept per thread, so a failure in one thread cannot overwrite the code another thread is about to
// read.
thread_local DWORD t_lastError = 0;

// An object that can be waited on: an event, or a thread (signalled when it ends).
struct Waitable {
    // Guards signalled, and exitCode in a thread object. Waiters test signalled under it, so a
    // signal given between the test and the sleep is not lost.
    std::mutex mutex;
    std::condition_variable cv;
    bool signalled = false;
    // When true, the object stays signalled and releases every waiter; when false, one successful
    // wait uses the signal up. It is set before the handle is handed out and not changed
    // afterwards, so SetEvent reads it without the mutex.
    bool manualReset = true;
    virtual ~Waitable() = default;
};

// Owned jointly by the handle table and the running thread, so closing the handle early does not
// pull the object from under the thread. start, parameter and threadId are filled in before the
// thread begins and only read after that.
struct ThreadObject : Waitable {
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID parameter = nullptr;
    DWORD exitCode = STILL_ACTIVE;
    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
    DWORD threadId = 0;
};

// Guards the table, not the objects in it. It is held for a single find, insert or erase and never
// during a wait, so a blocked waiter does not stop other handle calls.
std::mutex g_handleMutex;
// The table is allocated once and never destroyed, so threads still running while the process
// exits can go on using it.
std::unordered_map<HANDLE, std::shared_ptr<Waitable>>& HandleTable() {
    static auto* table = new std::unordered_map<HANDLE, std::shared_ptr<Waitable>>();
    return *table;
}

// The returned reference keeps the object alive even if another thread closes the handle
// meanwhile. An unknown handle gives null, and the caller sets the last error.
std::shared_ptr<Waitable> Lookup(HANDLE h) {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    auto it = HandleTable().find(h);
    return it == HandleTable().end() ? nullptr : it->second;
}

HANDLE Insert(std::shared_ptr<Waitable> object) {
    HANDLE h = NewHandle<HANDLE>();
    std::lock_guard<std::mutex> lock(g_handleMutex);
    HandleTable().emplace(h, std::move(object));
    return h;
}

// This value has no table entry, so the priority functions must test for it before they call
// Lookup.
const HANDLE kCurrentThreadPseudo = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
thread_local ThreadObject* t_currentThread = nullptr;   // set for threads made by CreateThread
// Holds the priority for threads that have no ThreadObject, such as the main thread.
thread_local int t_pseudoPriority = THREAD_PRIORITY_NORMAL;

// Turns the codes returned by the pthread functions into last-error values. No branch returns 0,
// so a failure cannot look like success.
DWORD ErrnoToError(int e) {
    switch (e) {
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case EPERM:
        case EACCES: return ERROR_ACCESS_DENIED;
        default: return ERROR_NOT_ENOUGH_MEMORY;   // EAGAIN, ENOMEM and anything else
    }
}

void* ThreadTrampoline(void* arg) {
    // The thread keeps its own reference until it has signalled its end.
    std::shared_ptr<ThreadObject>* holder = static_cast<std::shared_ptr<ThreadObject>*>(arg);
    // Moving the reference out lets the heap holder go at once; from here self alone keeps the
    // object alive for this thread.
    std::shared_ptr<ThreadObject> self = std::move(*holder);
    delete holder;
    t_currentThread = self.get();
    DWORD code = self->start(self->parameter);
    // Must come before the signal, so that whoever waits for the thread finds its windows already
    // gone. t_currentThread is still set here, so GetCurrentThreadId keeps returning this thread's
    // id during the teardown.
    vlmr::platform::EndThreadQueue();
    t_currentThread = nullptr;
    {
        // The code and the signal change under one lock, so a waiter that wakes reads the final
        // code and not STILL_ACTIVE.
        std::lock_guard<std::mutex> lock(self->mutex);
        self->exitCode = code;
        self->signalled = true;
    }
    self->cv.notify_all();
    return nullptr;
}

struct CriticalSectionImpl {
    std::recursive_mutex mutex;
};
// The mutex is built inside the caller's CRITICAL_SECTION, so it must fit the storage there in
// both size and alignment.
static_assert(sizeof(CriticalSectionImpl) <= sizeof(CRITICAL_SECTION::storage));
static_assert(alignof(CriticalSectionImpl) <= alignof(CRITICAL_SECTION));

CriticalSectionImpl* Impl(CRITICAL_SECTION* cs) {
    return std::launder(reinterpret_cast<CriticalSectionImpl*>(cs->storage));
}

// Sits directly in front of the pointer that GlobalAlloc returns. HeaderOf steps back by its size
// to reach it, so only pointers to the start of a block may be passed in.
struct GlobalHeader {
    SIZE_T size;
    SIZE_T magic;
};
constexpr SIZE_T kGlobalMagic = 0x474C4F42414C4D45ull;   // "GLOBALME"

GlobalHeader* HeaderOf(HGLOBAL block) {
    return reinterpret_cast<GlobalHeader*>(static_cast<char*>(block) - sizeof(GlobalHeader));
}

}  // namespace

VLMR_PLATFORM_API DWORD GetLastError() { return t_lastError; }
VLMR_PLATFORM_API void SetLastError(DWORD error) { t_lastError = error; }

VLMR_PLATFORM_API BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<Waitable> removed;   // released outside the lock
    {
        std::lock_guard<std::mutex> lock(g_handleMutex);
        auto it = HandleTable().find(handle);
        if (it == HandleTable().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        removed = std::move(it->second);
        HandleTable().erase(it);
    }
    return TRUE;
}

// The result is WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED. A timeout of 0 tests the state without
// sleeping, and an object already signalled returns at once.
VLMR_PLATFORM_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    std::shared_ptr<Waitable> object = Lookup(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    std::unique_lock<std::mutex> lock(object->mutex);
    auto ready = [&] { return object->signalled; };
    if (milliseconds == INFINITE) {
        object->cv.wait(lock, ready);
    } else if (!object->cv.wait_for(lock, std::chrono::milliseconds(milliseconds), ready)) {
        return WAIT_TIMEOUT;
    }
    // Still under the object's mutex, so only one waiter can take the signal of an auto-reset
    // event.
    if (!object->manualReset) object->signalled = false;
    return WAIT_OBJECT_0;
}

VLMR_PLATFORM_API HANDLE CreateEventA(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState,
                                      LPCSTR name) {
    // Named events are refused, so a caller cannot mistake a private event for a shared one.
    if (name != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto event = std::make_shared<Waitable>();
    event->manualReset = manualReset != FALSE;
    event->signalled = initialState != FALSE;
    return Insert(std::move(event));
}

namespace {
// Thread handles are refused as well, so SetEvent and ResetEvent cannot make a thread look ended
// or still running.
std::shared_ptr<Waitable> LookupEvent(HANDLE h) {
    std::shared_ptr<Waitable> object = Lookup(h);
    if (!object || dynamic_cast<ThreadObject*>(object.get()) != nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}
}  // namespace

VLMR_PLATFORM_API BOOL SetEvent(HANDLE event) {
    std::shared_ptr<Waitable> object = LookupEvent(event);
    if (!object) return FALSE;
    {
        std::lock_guard<std::mutex> lock(object->mutex);
        object->signalled = true;
    }
    // Waking one waiter is enough for an auto-reset event, because the first to wake clears the
    // signal. With nobody waiting, the signal stays until the next wait.
    if (object->manualReset) {
        object->cv.notify_all();
    } else {
        object->cv.notify_one();
    }
    return TRUE;
}

VLMR_PLATFORM_API BOOL ResetEvent(HANDLE event) {
    std::shared_ptr<Waitable> object = LookupEvent(event);
    if (!object) return FALSE;
    std::lock_guard<std::mutex> lock(object->mutex);
    object->signalled = false;
    return TRUE;
}

VLMR_PLATFORM_API HANDLE CreateThread(SECURITY_ATTRIBUTES*, SIZE_T stackSize,
                                      LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD,
                                      DWORD* threadId) {
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = std::make_shared<ThreadObject>();
    thread->start = start;
    thread->parameter = parameter;
    thread->manualReset = true;
    static std::atomic<DWORD> nextThreadId{1000};
    thread->threadId = nextThreadId.fetch_add(1);

    SIZE_T stack = stackSize < THREAD_MIN_STACK ? THREAD_MIN_STACK : stackSize;
    long page = sysconf(_SC_PAGESIZE);
    // Rounds up to whole pages, because pthread_attr_setstacksize may refuse other sizes. With
    // 4096-byte pages, 1000001 becomes 245 pages, or 1003520 bytes.
    if (page > 0) stack = (stack + static_cast<SIZE_T>(page) - 1) / static_cast<SIZE_T>(page) * static_cast<SIZE_T>(page);

    pthread_attr_t attr;
    int rc = pthread_attr_init(&attr);
    if (rc != 0) {
        SetLastError(ErrnoToError(rc));
        return nullptr;
    }
    // Nobody joins these threads; their end is reported through the ThreadObject, so the system
    // can reclaim them by itself.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    rc = pthread_attr_setstacksize(&attr, stack);
    if (rc != 0) {
        pthread_attr_destroy(&attr);
        SetLastError(ErrnoToError(rc));
        return nullptr;
    }
    HANDLE h = Insert(thread);
    // The new thread gets its own counted reference through this heap copy, since pthread_create
    // passes only a raw pointer. ThreadTrampoline deletes it.
    auto* holder = new (std::nothrow) std::shared_ptr<ThreadObject>(thread);
    if (holder == nullptr) {
        pthread_attr_destroy(&attr);
        CloseHandle(h);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    pthread_t tid;
    rc = pthread_create(&tid, &attr, ThreadTrampoline, holder);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        // The trampoline never ran, so the holder is still owned here. The last error is set after
        // the cleanup so that nothing in it can replace the code.
        delete holder;
        CloseHandle(h);
        SetLastError(ErrnoToError(rc));   // never 0: a failed start is always reported
        return nullptr;
    }
    // The thread may already have finished by now; the local reference keeps the object readable.
    if (threadId != nullptr) *threadId = thread->threadId;
    return h;
}

// Gives STILL_ACTIVE until the thread has signalled its end. An event handle fails the cast and is
// reported as an invalid handle.
VLMR_PLATFORM_API BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode) {
    std::shared_ptr<Waitable> object = Lookup(handle);
    auto* thread = dynamic_cast<ThreadObject*>(object.get());
    if (thread == nullptr || exitCode == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(thread->mutex);
    *exitCode = thread->exitCode;
    return TRUE;
}

VLMR_PLATFORM_API HANDLE GetCurrentThread() { return kCurrentThreadPseudo; }

VLMR_PLATFORM_API DWORD GetCurrentThreadId() {
    if (t_currentThread != nullptr) return t_currentThread->threadId;
    // Threads not made by CreateThread use their kernel thread id, fetched once per thread.
    static thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
    return id;
}

// The priority is recorded for GetThreadPriority to return; no scheduler call is made here.
VLMR_PLATFORM_API BOOL SetThreadPriority(HANDLE handle, int priority) {
    if (handle == kCurrentThreadPseudo) {
        if (t_currentThread != nullptr) t_currentThread->priority = priority;
        t_pseudoPriority = priority;
        return TRUE;
    }
    std::shared_ptr<Waitable> object = Lookup(handle);
    auto* thread = dynamic_cast<ThreadObject*>(object.get());
    if (thread == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    thread->priority = priority;
    return TRUE;
}

VLMR_PLATFORM_API int GetThreadPriority(HANDLE handle) {
    if (handle == kCurrentThreadPseudo) {
        return t_currentThread != nullptr ? t_currentThread->priority.load() : t_pseudoPriority;
    }
    std::shared_ptr<Waitable> object = Lookup(handle);
    auto* thread = dynamic_cast<ThreadObject*>(object.get());
    if (thread == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    return thread->priority;
}

// Must run once before any other call on the section. The mutex is recursive, so its owner may
// enter again but must leave as many times as it entered.
VLMR_PLATFORM_API void InitializeCriticalSection(CRITICAL_SECTION* cs) {
    new (cs->storage) CriticalSectionImpl();
}
// The section must not be held by any thread at this point, since destroying a locked mutex is
// undefined.
VLMR_PLATFORM_API void DeleteCriticalSection(CRITICAL_SECTION* cs) { Impl(cs)->~CriticalSectionImpl(); }
VLMR_PLATFORM_API void EnterCriticalSection(CRITICAL_SECTION* cs) { Impl(cs)->mutex.lock(); }
VLMR_PLATFORM_API BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs) {
    return Impl(cs)->mutex.try_lock() ? TRUE : FALSE;
}
VLMR_PLATFORM_API void LeaveCriticalSection(CRITICAL_SECTION* cs) { Impl(cs)->mutex.unlock(); }

VLMR_PLATFORM_API void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

// Uses the steady clock, so changes to the wall clock do not move it. Only differences between two
// readings are meaningful.
VLMR_PLATFORM_API ULONGLONG GetTickCount64() {
    using namespace std::chrono;
    return static_cast<ULONGLONG>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Keeps the low 32 bits, so it wraps to 0 after 4294967296 ms, about 49.7 days. Unsigned
// subtraction still gives the right interval across one wrap.
VLMR_PLATFORM_API DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

VLMR_PLATFORM_API void GetSystemTimeAsFileTime(FILETIME* out) {
    if (out == nullptr) return;
    using namespace std::chrono;
    // 100 ns intervals between 1601-01-01 and 1970-01-01.
    constexpr uint64_t kEpochDelta = 116444736000000000ull;
    auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    // At 1970-01-01 the count is 116444736000000000, or 0x019DB1DED53E8000, which splits into low
    // 0xD53E8000 and high 0x019DB1DE.
    uint64_t ticks = kEpochDelta + static_cast<uint64_t>(since1970 / 100);
    out->dwLowDateTime = static_cast<DWORD>(ticks);
    out->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

VLMR_PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    // Refusing anything above half the range keeps the header size plus bytes from wrapping to a
    // small allocation.
    if (bytes > static_cast<SIZE_T>(-1) / 2) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* raw = (flags & GMEM_ZEROINIT) ? std::calloc(1, sizeof(GlobalHeader) + bytes)
                                         : std::malloc(sizeof(GlobalHeader) + bytes);
    if (raw == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* header = static_cast<GlobalHeader*>(raw);
    header->size = bytes;
    header->magic = kGlobalMagic;
    return header + 1;
}

// Blocks never move, so the handle is itself the address of the data and locking only hands it
// back.
VLMR_PLATFORM_API LPVOID GlobalLock(HGLOBAL block) {
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return block;
}

VLMR_PLATFORM_API BOOL GlobalUnlock(HGLOBAL block) {
    // No lock count is kept: the block is no longer locked (FALSE with ERROR_SUCCESS).
    SetLastError(block == nullptr ? ERROR_INVALID_HANDLE : ERROR_SUCCESS);
    return FALSE;
}

// Returns the size asked for, not what the allocator rounded it to. A result of 0 can mean a
// failed check or a block of zero bytes.
VLMR_PLATFORM_API SIZE_T GlobalSize(HGLOBAL block) {
    if (block == nullptr || HeaderOf(block)->magic != kGlobalMagic) return 0;
    return HeaderOf(block)->size;
}

// Null means success, and getting the block back means it was not freed. Freeing null does
// nothing.
VLMR_PLATFORM_API HGLOBAL GlobalFree(HGLOBAL block) {
    if (block == nullptr) return nullptr;
    GlobalHeader* header = HeaderOf(block);
    if (header->magic != kGlobalMagic) {
        SetLastError(ERROR_INVALID_HANDLE);
        return block;
    }
    header->magic = 0;
    std::free(header);
    return nullptr;
}

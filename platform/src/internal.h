// Shared internals of the platform library.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/window.h"
#include "platform/wintypes.h"

namespace vlmr::platform {

// Every handle of the process (threads, events, windows, modules, devices, keys) comes from this
// one counter, so no handle value is ever handed out twice.
uintptr_t NextHandleValue();

template <typename H>
H NewHandle() {
    return reinterpret_cast<H>(NextHandleValue());
}

// Ends the calling thread's message queue: its windows go and sends waiting for it fail. Threads
// made by CreateThread call it before they are signalled as ended; other threads at their exit.
void EndThreadQueue();

// What a window holds beyond its procedure and words: its place among windows and on the
// (imagined) screen. Kept in the window table; read and changed under its lock.
struct WindowFacts {
    HWND parent = nullptr;
    LONG_PTR id = 0;          // a child's control id
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};              // relative to the parent; the screen for top-level windows
    int64_t zOrder = 0;       // larger is nearer the top
    DWORD threadId = 0;       // the owning thread
};
bool ReadWindowFacts(HWND window, WindowFacts* facts);
// The window's text, read without a message.
std::string WindowText(HWND window);
// Calls `change` with the window table locked: it must not call back into the window table.
bool UpdateWindowFacts(HWND window, const std::function<void(WindowFacts&)>& change);
// The live children of a window, in the order they were made.
std::vector<HWND> ChildWindows(HWND parent);
// Waits until the thread is blocked for want of messages with nothing queued for it (or has no
// queue at all). False when the time ran out first.
bool WaitThreadIdle(DWORD threadId, DWORD milliseconds);

// Told by the window table after windows have gone (destroyed, or their thread ended); no lock
// of the window table is held meanwhile.
void WindowsGone(const std::vector<HWND>& windows);
// Told of each message a thread takes off its queue, before it is handled (key state).
void NoteRetrievedMessage(const MSG& msg);

}  // namespace vlmr::platform

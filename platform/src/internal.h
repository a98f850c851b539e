// Shared internals of the platform library.
#pragma once

#include <atomic>
#include <cstdint>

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

}  // namespace vlmr::platform

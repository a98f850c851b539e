// Kernel services of the port: errors, handles, threads, events, critical sections, time and
// global memory.
#pragma once

#include "platform/wintypes.h"

// ---- error codes (GetLastError) ------------------------------------------------------------------
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_INVALID_INDEX = 1413;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr DWORD ERROR_BADKEY = 1010;
constexpr DWORD ERROR_CANTWRITE = 1013;

VLMR_PLATFORM_API DWORD GetLastError();
VLMR_PLATFORM_API void SetLastError(DWORD error);

// ---- handles and waits ---------------------------------------------------------------------------
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD STILL_ACTIVE = 259;

// Closes a thread or event handle. A thread keeps running after its handle is closed; a wait
// already in progress on the handle still ends when the object is signalled.
VLMR_PLATFORM_API BOOL CloseHandle(HANDLE handle);
// Waits on an event or a thread (signalled when it ends). WAIT_OBJECT_0, WAIT_TIMEOUT, or
// WAIT_FAILED with ERROR_INVALID_HANDLE for a closed or unknown handle.
VLMR_PLATFORM_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// ---- events --------------------------------------------------------------------------------------
struct SECURITY_ATTRIBUTES;
// Unnamed events only (a name gives NULL with ERROR_INVALID_PARAMETER).
VLMR_PLATFORM_API HANDLE CreateEventA(SECURITY_ATTRIBUTES* security, BOOL manualReset,
                                      BOOL initialState, LPCSTR name);
inline HANDLE CreateEvent(SECURITY_ATTRIBUTES* s, BOOL manual, BOOL initial, LPCSTR name) {
    return CreateEventA(s, manual, initial, name);
}
VLMR_PLATFORM_API BOOL SetEvent(HANDLE event);
VLMR_PLATFORM_API BOOL ResetEvent(HANDLE event);

// ---- threads -------------------------------------------------------------------------------------
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

// Minimum stack of every thread, whatever size the caller asks for.
constexpr SIZE_T THREAD_MIN_STACK = 256 * 1024;

constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// Starts a thread with a stack of at least THREAD_MIN_STACK bytes. On failure returns NULL and
// GetLastError is never 0. Creation flags are ignored (threads start at once).
VLMR_PLATFORM_API HANDLE CreateThread(SECURITY_ATTRIBUTES* security, SIZE_T stackSize,
                                      LPTHREAD_START_ROUTINE start, LPVOID parameter,
                                      DWORD creationFlags, DWORD* threadId);
// STILL_ACTIVE while the thread runs, then the value its start routine returned.
VLMR_PLATFORM_API BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
// Pseudo-handle of the calling thread (valid only in the calling thread).
VLMR_PLATFORM_API HANDLE GetCurrentThread();
VLMR_PLATFORM_API DWORD GetCurrentThreadId();
// Priorities are remembered and reported but do not change scheduling.
VLMR_PLATFORM_API BOOL SetThreadPriority(HANDLE thread, int priority);
VLMR_PLATFORM_API int GetThreadPriority(HANDLE thread);

// ---- critical sections (recursive) ---------------------------------------------------------------
struct CRITICAL_SECTION {
    alignas(16) unsigned char storage[64];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
VLMR_PLATFORM_API void InitializeCriticalSection(CRITICAL_SECTION* cs);
VLMR_PLATFORM_API void DeleteCriticalSection(CRITICAL_SECTION* cs);
VLMR_PLATFORM_API void EnterCriticalSection(CRITICAL_SECTION* cs);
VLMR_PLATFORM_API BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs);
VLMR_PLATFORM_API void LeaveCriticalSection(CRITICAL_SECTION* cs);

// ---- time ----------------------------------------------------------------------------------------
// Sleep(0) yields the rest of the time slice.
VLMR_PLATFORM_API void Sleep(DWORD milliseconds);
// Milliseconds of a monotonic clock; wraps after 49.7 days.
VLMR_PLATFORM_API DWORD GetTickCount();
VLMR_PLATFORM_API ULONGLONG GetTickCount64();
// Wall-clock time in 100 ns units since 1601-01-01 (UTC).
VLMR_PLATFORM_API void GetSystemTimeAsFileTime(FILETIME* out);

// ---- global memory -------------------------------------------------------------------------------
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A block never moves: GlobalLock returns the block's address for fixed and movable blocks alike.
VLMR_PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
VLMR_PLATFORM_API LPVOID GlobalLock(HGLOBAL block);
VLMR_PLATFORM_API BOOL GlobalUnlock(HGLOBAL block);
VLMR_PLATFORM_API SIZE_T GlobalSize(HGLOBAL block);
// NULL on success, the block on failure.
VLMR_PLATFORM_API HGLOBAL GlobalFree(HGLOBAL block);

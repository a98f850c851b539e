// Module loading over the dynamic linker.
#pragma once

#include "platform/wintypes.h"

// A generic function pointer: cast it to the function's real type.
using FARPROC = void (*)();

// Loads a shared object by path (RTLD_NOW, local symbols). A missing file gives NULL with
// GetLastError 126 (ERROR_MOD_NOT_FOUND); a file that is not a loadable object gives 193.
// Loading the same object again returns the same handle and counts one more reference.
VLMR_PLATFORM_API HMODULE LoadLibraryA(LPCSTR path);
inline HMODULE LoadLibrary(LPCSTR path) { return LoadLibraryA(path); }
VLMR_PLATFORM_API BOOL FreeLibrary(HMODULE module);
// NULL with ERROR_PROC_NOT_FOUND when the symbol is absent.
VLMR_PLATFORM_API FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// NULL gives the program's own module; a name gives a module already loaded whose file name
// (the last path component) equals it, without regard to case. No reference is added.
VLMR_PLATFORM_API HMODULE GetModuleHandleA(LPCSTR name);
inline HMODULE GetModuleHandle(LPCSTR name) { return GetModuleHandleA(name); }
// The full path of the module's file (NULL: the program). Returns the length written; a buffer
// that is too small receives the cut, terminated path, and the result is the buffer size with
// ERROR_INSUFFICIENT_BUFFER.
VLMR_PLATFORM_API DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
inline DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
    return GetModuleFileNameA(module, buffer, size);
}

// The module that holds the given code or data address: how a library learns its own handle
// (pass the address of one of its own functions). NULL when the address is in no module.
VLMR_PLATFORM_API HMODULE VlmrModuleFromAddress(const void* address);

// The registry of the port: one process-wide store of keys with string and DWORD values under the
// current user and the classes root, persisted to a small text file: the file named by
// VLMR_REGISTRY, else $XDG_CONFIG_HOME/vlmr/registry (default ~/.config/vlmr/registry).
// Every change is written at once (a new file, then renamed over the old one).
#pragma once

#include "platform/com.h"

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

using REGSAM = DWORD;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

struct SECURITY_ATTRIBUTES;

// Results are system error codes: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND (no such key or value),
// ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER, ERROR_MORE_DATA, ERROR_CANTWRITE.
// Key paths use backslashes and compare without regard to case.
VLMR_PLATFORM_API LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access,
                                     HKEY* result);
VLMR_PLATFORM_API LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass,
                                       DWORD options, REGSAM access, SECURITY_ATTRIBUTES* security,
                                       HKEY* result, DWORD* disposition);
// Reads a value (NULL or "" name: the key's default value). With data NULL only the type and
// size are reported. A string is always handed back terminated, and a value that does not fit
// the buffer (terminator included) is refused with ERROR_MORE_DATA and *dataSize set to the size
// needed; nothing is cut.
VLMR_PLATFORM_API LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type,
                                        BYTE* data, DWORD* dataSize);
// Stores REG_SZ (the bytes up to the first zero within the size; a terminator is added) or
// REG_DWORD (exactly 4 bytes).
VLMR_PLATFORM_API LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type,
                                      const BYTE* data, DWORD dataSize);
VLMR_PLATFORM_API LONG RegCloseKey(HKEY key);

inline LONG RegOpenKeyEx(HKEY k, LPCSTR s, DWORD o, REGSAM a, HKEY* r) {
    return RegOpenKeyExA(k, s, o, a, r);
}
inline LONG RegCreateKeyEx(HKEY k, LPCSTR s, DWORD rs, LPSTR c, DWORD o, REGSAM a,
                           SECURITY_ATTRIBUTES* sa, HKEY* r, DWORD* d) {
    return RegCreateKeyExA(k, s, rs, c, o, a, sa, r, d);
}
inline LONG RegQueryValueEx(HKEY k, LPCSTR n, DWORD* r, DWORD* t, BYTE* d, DWORD* s) {
    return RegQueryValueExA(k, n, r, t, d, s);
}
inline LONG RegSetValueEx(HKEY k, LPCSTR n, DWORD r, DWORD t, const BYTE* d, DWORD s) {
    return RegSetValueExA(k, n, r, t, d, s);
}

// Makes the default value of the classes-root key CLSID\{class id}\InprocServer32 answer with
// the path of the module (the engine library calls this when it is loaded, with its own handle).
// The answer is not written to the file: it is the path the library was loaded from in this
// process.
VLMR_PLATFORM_API BOOL VlmrRegisterInprocServer(REFCLSID clsid, HMODULE module);

// Switches the store to another file (tests): forgets what is held and loads that file.
VLMR_PLATFORM_API void VlmrRegistryUseFile(LPCSTR path);

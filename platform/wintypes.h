// Basic Windows-style types of the port: fixed-width integers, pointer-sized message parameters,
// 16-bit wide characters and opaque handles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/export.h"

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using QWORD = uint64_t;
using DWORDLONG = uint64_t;
using ULONGLONG = uint64_t;
using LONGLONG = int64_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using BOOL = int32_t;
using BOOLEAN = uint8_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using HRESULT = int32_t;
using ATOM = uint16_t;
using LANGID = uint16_t;

using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

using PVOID = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPOLESTR = WCHAR*;
using LPCOLESTR = const WCHAR*;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
using LPBOOL = BOOL*;

// Opaque handles. They are numbers handed out by the platform library; none is ever reused
// while the process lives.
struct HANDLE__;
struct HWND__;
struct HINSTANCE__;
struct HKEY__;
struct HWAVEOUT__;
struct HWAVEIN__;
struct HMIXER__;
using HANDLE = HANDLE__*;
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE__*;
using HKEY = HKEY__*;
using HGLOBAL = void*;
using HICON = HANDLE__*;
using HCURSOR = HANDLE__*;
using HBRUSH = HANDLE__*;
using HMENU = HANDLE__*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Calling-convention marker of the interface methods; the port uses the platform's own.
#define STDMETHODCALLTYPE
#define WINAPI
#define CALLBACK

constexpr DWORD MAX_PATH = 260;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
static_assert(sizeof(FILETIME) == 8);
static_assert(offsetof(FILETIME, dwHighDateTime) == 4);

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

inline constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
inline constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }

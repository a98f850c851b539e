// COM core of the port: identifiers, result codes, IUnknown, IClassFactory, the task allocator
// and the GUID string conversions.
#pragma once

#include <cstring>

#include "platform/wintypes.h"

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);
static_assert(offsetof(GUID, Data2) == 4);
static_assert(offsetof(GUID, Data3) == 6);
static_assert(offsetof(GUID, Data4) == 8);

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }

// ---- result codes ----------------------------------------------------------------------------
inline constexpr HRESULT MakeHResult(uint32_t v) { return static_cast<HRESULT>(v); }
inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT NOERROR = 0;
constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFF);
constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001);
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002);
constexpr HRESULT E_POINTER = MakeHResult(0x80004003);
constexpr HRESULT E_FAIL = MakeHResult(0x80004005);
constexpr HRESULT E_HANDLE = MakeHResult(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000E);
constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111);
constexpr HRESULT CO_E_CLASSSTRING = MakeHResult(0x800401F3);

// A system error code (GetLastError) as a result code: facility 7 with the low 16 bits;
// 0 stays 0 (success).
inline constexpr HRESULT HRESULT_FROM_WIN32(DWORD err) {
    return err == 0 ? 0 : MakeHResult(0x80070000u | (err & 0xFFFFu));
}

// ---- interfaces --------------------------------------------------------------------------------
struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
using LPUNKNOWN = IUnknown*;

struct IClassFactory : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;
};

struct IMalloc : IUnknown {
    virtual void* STDMETHODCALLTYPE Alloc(SIZE_T cb) = 0;
    virtual void* STDMETHODCALLTYPE Realloc(void* pv, SIZE_T cb) = 0;
    virtual void STDMETHODCALLTYPE Free(void* pv) = 0;
    virtual SIZE_T STDMETHODCALLTYPE GetSize(void* pv) = 0;
    virtual int STDMETHODCALLTYPE DidAlloc(void* pv) = 0;
    virtual void STDMETHODCALLTYPE HeapMinimize() = 0;
};
using LPMALLOC = IMalloc*;

VLMR_PLATFORM_API extern const IID IID_IUnknown;
VLMR_PLATFORM_API extern const IID IID_IClassFactory;
VLMR_PLATFORM_API extern const IID IID_IMalloc;

// Signatures of the two entry points that an engine library exports (extern "C").
using DllGetClassObjectFn = HRESULT (*)(REFCLSID clsid, REFIID riid, void** ppv);
using DllCanUnloadNowFn = HRESULT (*)();

// ---- functions ---------------------------------------------------------------------------------
constexpr DWORD MEMCTX_TASK = 1;

// Task allocator: one process-wide allocator, so a block allocated in one library can be freed
// in another. Only the task memory context (1) exists; any other gives E_INVALIDARG.
VLMR_PLATFORM_API HRESULT CoGetMalloc(DWORD memContext, IMalloc** out);
VLMR_PLATFORM_API void* CoTaskMemAlloc(SIZE_T cb);
VLMR_PLATFORM_API void* CoTaskMemRealloc(void* pv, SIZE_T cb);
VLMR_PLATFORM_API void CoTaskMemFree(void* pv);

// S_OK on the first call of a thread, S_FALSE on a repeated one; the reserved pointer must be NULL.
VLMR_PLATFORM_API HRESULT CoInitialize(void* reserved);
VLMR_PLATFORM_API void CoUninitialize();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hex; returns the characters written
// including the terminator (39), or 0 when the buffer holds fewer than 39.
VLMR_PLATFORM_API int StringFromGUID2(REFGUID guid, LPOLESTR out, int cchMax);
// Parses the braced form (hex digits in either case); CO_E_CLASSSTRING when malformed.
VLMR_PLATFORM_API HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out);

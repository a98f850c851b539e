// COM core: the task allocator, apartment initialisation and GUID strings.
#include <cstdlib>
#include <malloc.h>

#include "platform/com.h"

namespace {

// One static instance serves both CoGetMalloc and the CoTaskMem functions, so a block obtained
// through either can be resized or freed through the other.
class TaskAllocator final : public IMalloc {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_INVALIDARG;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMalloc)) {
            *ppv = static_cast<IMalloc*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The allocator lives as long as the process: references are not counted.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // A request for zero bytes still allocates one, so a null result means failure and nothing
    // else.
    void* STDMETHODCALLTYPE Alloc(SIZE_T cb) override { return std::malloc(cb == 0 ? 1 : cb); }
    void* STDMETHODCALLTYPE Realloc(void* pv, SIZE_T cb) override {
        // Handled here because the C library's result for size zero varies. With a nonzero size a
        // null pointer acts as a new allocation, and on failure the old block stays valid.
        if (cb == 0) {
            std::free(pv);
            return nullptr;
        }
        return std::realloc(pv, cb);
    }
    void STDMETHODCALLTYPE Free(void* pv) override { std::free(pv); }
    SIZE_T STDMETHODCALLTYPE GetSize(void* pv) override {
        // This is the usable size, which may exceed the size requested.
        return pv == nullptr ? static_cast<SIZE_T>(-1) : malloc_usable_size(pv);
    }
    // -1 is the IMalloc answer for "cannot tell", as malloc offers no ownership test.
    int STDMETHODCALLTYPE DidAlloc(void* pv) override { return pv == nullptr ? 0 : -1; }
    void STDMETHODCALLTYPE HeapMinimize() override {}
};

TaskAllocator g_taskAllocator;
// Counted per thread, so each thread balances its own CoInitialize and CoUninitialize calls.
thread_local int t_comInitCount = 0;

int HexValue(WCHAR c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos]; false when any is not a hex digit.
bool ReadHex(LPCOLESTR text, int pos, int digits, uint32_t* out) {
    // Each digit shifts in four bits, so at most eight fit: "1F" gives 1 * 16 + 15 = 31. The
    // output is written only when all digits are valid.
    uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
        int h = HexValue(text[pos + i]);
        if (h < 0) return false;
        v = (v << 4) | static_cast<uint32_t>(h);
    }
    *out = v;
    return true;
}

}  // namespace

VLMR_PLATFORM_API HRESULT CoGetMalloc(DWORD memContext, IMalloc** out) {
    if (out == nullptr) return E_INVALIDARG;
    if (memContext != MEMCTX_TASK) {
        *out = nullptr;
        return E_INVALIDARG;
    }
    *out = &g_taskAllocator;
    return S_OK;
}

VLMR_PLATFORM_API void* CoTaskMemAlloc(SIZE_T cb) { return g_taskAllocator.Alloc(cb); }
VLMR_PLATFORM_API void* CoTaskMemRealloc(void* pv, SIZE_T cb) { return g_taskAllocator.Realloc(pv, cb); }
VLMR_PLATFORM_API void CoTaskMemFree(void* pv) { g_taskAllocator.Free(pv); }

VLMR_PLATFORM_API HRESULT CoInitialize(void* reserved) {
    if (reserved != nullptr) return E_INVALIDARG;
    // S_FALSE is a success too: nested calls also count and need their own CoUninitialize.
    return t_comInitCount++ == 0 ? S_OK : S_FALSE;
}

VLMR_PLATFORM_API void CoUninitialize() {
    if (t_comInitCount > 0) --t_comInitCount;
}

VLMR_PLATFORM_API int StringFromGUID2(REFGUID guid, LPOLESTR out, int cchMax) {
    // 38 visible characters plus the terminator. The returned count includes the terminator, and a
    // smaller buffer is left unwritten.
    constexpr int kLength = 39;
    if (out == nullptr || cchMax < kLength) return 0;
    static const char kHex[] = "0123456789ABCDEF";
    int n = 0;
    // Writes the highest digit first: 0x1A with two digits gives '1', then 'A'.
    auto put = [&](uint32_t v, int digits) {
        for (int i = digits - 1; i >= 0; --i) out[n++] = static_cast<WCHAR>(kHex[(v >> (4 * i)) & 0xF]);
    };
    out[n++] = u'{';
    put(guid.Data1, 8);
    out[n++] = u'-';
    put(guid.Data2, 4);
    out[n++] = u'-';
    put(guid.Data3, 4);
    out[n++] = u'-';
    // The first two bytes of Data4 form the fourth group and the other six the last one.
    put(guid.Data4[0], 2);
    put(guid.Data4[1], 2);
    out[n++] = u'-';
    for (int i = 2; i < 8; ++i) put(guid.Data4[i], 2);
    out[n++] = u'}';
    out[n++] = 0;
    return n;
}

VLMR_PLATFORM_API HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out) {
    if (text == nullptr || out == nullptr) return E_INVALIDARG;
    // Check the length first so that no character past the terminator is read.
    int len = 0;
    while (len < 39 && text[len] != 0) ++len;
    if (len != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-' ||
        text[19] != u'-' || text[24] != u'-') {
        return CO_E_CLASSSTRING;
    }
    // Built in a local, so a bad digit found late leaves the caller's value unchanged.
    GUID g{};
    uint32_t v = 0;
    if (!ReadHex(text, 1, 8, &v)) return CO_E_CLASSSTRING;
    g.Data1 = v;
    if (!ReadHex(text, 10, 4, &v)) return CO_E_CLASSSTRING;
    g.Data2 = static_cast<uint16_t>(v);
    if (!ReadHex(text, 15, 4, &v)) return CO_E_CLASSSTRING;
    g.Data3 = static_cast<uint16_t>(v);
    // Positions step by two, except from 22 to 25, which skips the dash at 24.
    static const int kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, kBytePos[i], 2, &v)) return CO_E_CLASSSTRING;
        g.Data4[i] = static_cast<uint8_t>(v);
    }
    *out = g;
    return S_OK;
}

// A library that owns a window class and a window, and hands out task memory.
#include <cstring>

#include "platform/platform.h"

namespace {

// Counts messages from WM_USER upward for all windows of the class together; nothing here sets it
// back to 0.
int g_received = 0;
UINT g_lastMessage = 0;

LRESULT ModuleWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER) {
        ++g_received;
        g_lastMessage = message;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// An address inside this library yields the library's own module, where GetModuleHandleA(nullptr)
// would name the executable.
HMODULE Self() { return VlmrModuleFromAddress(reinterpret_cast<const void*>(&ModuleWndProc)); }

}  // namespace

extern "C" __attribute__((visibility("default"))) HWND TestModuleCreateWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ModuleWndProc;
    wc.hInstance = Self();
    wc.lpszClassName = "TestModuleClass";
    RegisterClassA(&wc);   // a repeated registration fails and is harmless
    HWND window = CreateWindowExA(0, "TestModuleClass", "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                  Self(), nullptr);
    // Posted, not sent: the counter does not move until the thread that created the window
    // dispatches them. After both, it has grown by 2 and the last message is WM_USER + 2.
    PostMessageA(window, WM_USER + 1, 0, 0);
    PostMessageA(window, WM_USER + 2, 0, 0);
    return window;
}

extern "C" __attribute__((visibility("default"))) int TestModuleReceived() { return g_received; }
extern "C" __attribute__((visibility("default"))) UINT TestModuleLastMessage() { return g_lastMessage; }

extern "C" __attribute__((visibility("default"))) char* TestModuleTaskString(const char* text) {
    IMalloc* malloc = nullptr;
    if (FAILED(CoGetMalloc(MEMCTX_TASK, &malloc))) return nullptr;
    // One byte more for the terminator: "abc" asks for 4 bytes. The block becomes the caller's, to
    // be freed as task memory.
    auto* block = static_cast<char*>(malloc->Alloc(std::strlen(text) + 1));
    malloc->Release();
    if (block != nullptr) std::memcpy(block, text, std::strlen(text) + 1);
    return block;
}

extern "C" __attribute__((visibility("default"))) HMODULE TestModuleSelf() { return Self(); }

extern "C" __attribute__((visibility("default"))) BOOL TestModuleRegister(const CLSID* clsid) {
    // The pointer is dereferenced unchecked, so it must not be null.
    return VlmrRegisterInprocServer(*clsid, Self());
}

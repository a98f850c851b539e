// Windows and message queues of the port. Windows are never shown; they exist to carry messages.
// Every thread has one FIFO queue; a window belongs to the thread that created it.
#pragma once

#include "platform/wintypes.h"

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);

// ---- messages ------------------------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_DEVICECHANGE = 0x0219;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// ---- window classes and windows --------------------------------------------------------------
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_ACTIVECAPTION = 2;

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;   // bytes of window words; a pointer needs sizeof(LONG_PTR)
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// What WM_CREATE receives in lParam.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// Classes are registered per module instance; a repeated registration gives 0 with
// ERROR_CLASS_ALREADY_EXISTS.
VLMR_PLATFORM_API ATOM RegisterClassA(const WNDCLASSA* wc);
inline ATOM RegisterClass(const WNDCLASSA* wc) { return RegisterClassA(wc); }
// Fails with ERROR_CLASS_HAS_WINDOWS while windows of the class exist.
VLMR_PLATFORM_API BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);

// Creates a window owned by the calling thread and sends it WM_CREATE (lParam: CREATESTRUCTA*).
// The class is looked up for the given instance first, then in any module. A WM_CREATE result
// of -1 destroys the window and gives NULL.
VLMR_PLATFORM_API HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName,
                                       DWORD style, int x, int y, int width, int height,
                                       HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                           int y, int width, int height, HWND parent, HMENU menu,
                           HINSTANCE instance, LPVOID param) {
    return CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent,
                           menu, instance, param);
}
// Only the owner thread may destroy a window (another thread gets ERROR_ACCESS_DENIED). Sends
// WM_DESTROY and WM_NCDESTROY, kills its timers; messages still queued for it are discarded.
VLMR_PLATFORM_API BOOL DestroyWindow(HWND window);
VLMR_PLATFORM_API BOOL IsWindow(HWND window);
// WM_CLOSE destroys the window; every other message gives 0.
VLMR_PLATFORM_API LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
VLMR_PLATFORM_API DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);

// Window words: a non-negative index is a byte offset into the class's cbWndExtra bytes
// (pointer-sized values); the negative indexes below address the window's own fields.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_USERDATA = -21;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
VLMR_PLATFORM_API LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
VLMR_PLATFORM_API LONG_PTR GetWindowLongPtrA(HWND window, int index);
inline LONG_PTR SetWindowLongPtr(HWND w, int i, LONG_PTR v) { return SetWindowLongPtrA(w, i, v); }
inline LONG_PTR GetWindowLongPtr(HWND w, int i) { return GetWindowLongPtrA(w, i); }

VLMR_PLATFORM_API BOOL SetWindowTextA(HWND window, LPCSTR text);
VLMR_PLATFORM_API int GetWindowTextA(HWND window, LPSTR buffer, int size);
// Moves, sizes, raises, shows or hides a window (see platform/dialogs.h); nothing is drawn.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
#define HWND_TOP (static_cast<HWND>(nullptr))
VLMR_PLATFORM_API BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy,
                                    UINT flags);

// ---- messages and queues -------------------------------------------------------------------------
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Queues a message for the window's thread; callable from any thread; never drops a message.
// NULL as window posts to the calling thread. FALSE with ERROR_INVALID_WINDOW_HANDLE for a window
// that does not exist (any more).
VLMR_PLATFORM_API BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) { return PostMessageA(w, m, wp, lp); }
VLMR_PLATFORM_API BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam,
                                          LPARAM lParam);

// Result of SendMessageA when the window does not exist, is destroyed before it handles the
// message, or its thread has ended: a value no window procedure of ours returns (the failure
// HRESULT of ERROR_INVALID_WINDOW_HANDLE), with GetLastError ERROR_INVALID_WINDOW_HANDLE.
constexpr LRESULT SEND_FAILED = static_cast<LRESULT>(static_cast<int32_t>(0x80070578));
// Calls the window procedure on the window's thread and waits for the result. While waiting, the
// calling thread handles messages sent to its own windows, so two threads may send to each other.
VLMR_PLATFORM_API LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) { return SendMessageA(w, m, wp, lp); }
// The same, reporting failure unambiguously: FALSE when the message was not handled.
VLMR_PLATFORM_API BOOL VlmrSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT* result);

// Waits for a posted message (handling incoming sent messages meanwhile). Returns 0 for WM_QUIT,
// -1 for an invalid filter window, otherwise nonzero. Filters: window (NULL: any) and a message
// range (0, 0: all).
VLMR_PLATFORM_API BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
inline BOOL GetMessage(MSG* m, HWND w, UINT lo, UINT hi) { return GetMessageA(m, w, lo, hi); }
VLMR_PLATFORM_API BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax,
                                    UINT removeFlags);
inline BOOL PeekMessage(MSG* m, HWND w, UINT lo, UINT hi, UINT f) {
    return PeekMessageA(m, w, lo, hi, f);
}
// Waits until the calling thread's queue holds something to take (a posted message, a quit
// request, a due timer), handling incoming sent messages meanwhile, or until the time is up.
// Takes nothing off the queue. Only the message queue can be waited on here: a count of objects
// other than 0 gives WAIT_FAILED with ERROR_INVALID_PARAMETER. Every kind of input wakes it
// (the wake mask is not narrowed). WAIT_OBJECT_0 + count when input waits, else WAIT_TIMEOUT.
constexpr DWORD QS_ALLINPUT = 0x04FF;
VLMR_PLATFORM_API DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                                  DWORD milliseconds, DWORD wakeMask);

// No keyboard input exists: always FALSE.
VLMR_PLATFORM_API BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure (or the timer callback of a WM_TIMER that carries one); messages
// of destroyed windows give 0.
VLMR_PLATFORM_API LRESULT DispatchMessageA(const MSG* msg);
inline LRESULT DispatchMessage(const MSG* m) { return DispatchMessageA(m); }
VLMR_PLATFORM_API void PostQuitMessage(int exitCode);

// Timers: WM_TIMER (wParam the id, lParam the callback) is generated on the window's thread when
// no posted message waits and the period has elapsed. Returns the id (a new id when window is
// NULL), 0 on failure.
VLMR_PLATFORM_API UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback);
VLMR_PLATFORM_API BOOL KillTimer(HWND window, UINT_PTR id);

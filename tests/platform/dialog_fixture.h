// Test templates, a recording dialog procedure and a dialog thread for the dialog tests.
#pragma once

#include <mutex>
#include <vector>

#include "platform/platform.h"

namespace dialog_test {

inline HINSTANCE Module() { return GetModuleHandleA(nullptr); }

// Control ids of the main test dialog.
enum : int {
    kEditA = 10,
    kEditB = 11,
    kEditOff = 12,   // a disabled tab stop
    kOther = 13,     // opens the modal box
    kApply = 14,
    kHelpButton = 15,
    kSorted = 20,    // sorted, notifies
    kPlain = 21,     // unsorted, notifies
    kQuiet = 22,     // unsorted, does not notify, no tab stop
    kSlider = 30,
    kLogo = 40,      // owner-drawn
    kReadOnly = 50,
};
constexpr WORD kMainTemplate = 500;
constexpr WORD kBoxTemplate = 501;
constexpr WORD kLogoBitmap = 143;
constexpr int kBoxSeven = 3;   // the box's button that ends it with 7

// Creation parameters of the main dialog's procedure.
enum : LPARAM {
    kInitKeepsFocus = 0x10000,   // WM_INITDIALOG returns FALSE
    kSubclassEdit = 0x20000,     // edit kEditA is subclassed and asks for all keys
    kContextHelp = 0x40000,      // WS_EX_CONTEXTHELP is added
    kEntryEdits = 0x80000,       // edits kEditA and kEditB move the focus and the default
                                 // button themselves, and Enter in them posts kApply
};
// Recorded when the modal box opened from kOther returns (w: its result).
constexpr UINT kBoxReturned = WM_APP + 1;

struct Event {
    HWND dialog;
    UINT message;
    WPARAM w;
    LPARAM l;
    int x, y, z;   // WM_DRAWITEM: id, action, state; WM_HELP: control id
    DWORD thread;
};

// Registers the test templates and bitmaps (once).
void RegisterTestResources();
// The events recorded for the dialog with the given message (0: all), taken from the record.
std::vector<Event> TakeEvents(HWND dialog, UINT message = 0);
void ClearEvents();

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A modeless dialog on a thread of its own, with the message loop of a dialog thread.
class DialogThread {
public:
    DialogThread() = default;
    DialogThread(const DialogThread&) = delete;
    DialogThread& operator=(const DialogThread&) = delete;
    ~DialogThread();
    bool Start(WORD templateId, LPARAM param = 0);
    // Waits until the dialog's thread has handled everything sent or posted to it.
    bool Idle() const;
    // Ends the thread (closing the dialog) and waits for it.
    bool Stop();
    HWND dialog() const { return dialog_; }
    DWORD threadId() const { return threadId_; }

private:
    static DWORD WINAPI Run(LPVOID self);
    WORD templateId_ = 0;
    LPARAM param_ = 0;
    HWND dialog_ = nullptr;
    DWORD threadId_ = 0;
    HANDLE ready_ = nullptr;
    HANDLE thread_ = nullptr;
};

}  // namespace dialog_test

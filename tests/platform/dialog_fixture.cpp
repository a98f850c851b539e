/*
 * Runs a test dialog on a thread of its own and logs the messages it gets, so that a test can
 * drive it from outside and then look at what arrived. DialogThread::Start registers the templates
 * and starts Run, which creates the dialog, signals that it is ready and pumps messages.
 * MainDialogProc and the edit procedures write to one event list under a mutex, and TakeEvents
 * pulls entries out by dialog and message. Bits in the creation parameter choose the variations,
 * such as subclassed edits. Stop closes the dialog, which ends the loop and the thread.
 */
#include "dialog_fixture.h"

#include <atomic>

namespace dialog_test {

namespace {

using K = VlmrControlKind;

// Array order is the tab order, so inserting or moving an entry changes where Tab and the initial
// focus go. Disabled controls and those without WS_TABSTOP are passed over by Tab.
const VlmrDialogControl kMainControls[] = {
    {K::Edit, kEditA, WS_TABSTOP | ES_AUTOHSCROLL, "", 10, 10, 80, 12},
    {K::Edit, kEditB, WS_TABSTOP | ES_AUTOHSCROLL, "", 10, 26, 80, 12},
    {K::Static, -1, SS_LEFT, "&Label :", 100, 10, 40, 8},
    {K::Edit, kEditOff, WS_TABSTOP | WS_DISABLED, "", 10, 42, 80, 12},
    {K::PushButton, kOther, WS_TABSTOP, "&Other...", 100, 26, 40, 14},
    {K::PushButton, kApply, WS_TABSTOP, "&Apply", 100, 42, 40, 14},
    {K::DefPushButton, IDOK, WS_TABSTOP, "OK", 150, 10, 40, 14},
    {K::PushButton, IDCANCEL, WS_TABSTOP, "Cancel", 150, 26, 40, 14},
    {K::GroupBox, -1, 0, "Lists", 5, 58, 190, 50},
    {K::ListBox, kSorted, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, nullptr, 10, 66, 50, 40},
    {K::ListBox, kPlain, LBS_NOTIFY | WS_TABSTOP, nullptr, 70, 66, 50, 40},
    {K::ListBox, kQuiet, 0, nullptr, 130, 66, 50, 40},
    {K::Trackbar, kSlider, TBS_AUTOTICKS | TBS_HORZ | WS_TABSTOP, nullptr, 10, 112, 120, 15},
    {K::OwnerDrawButton, kLogo, 0, "Logo", 150, 112, 20, 20},
    {K::Edit, kReadOnly, ES_READONLY, "180", 10, 130, 30, 12},
    {K::PushButton, kHelpButton, WS_TABSTOP, "&Help", 150, 134, 40, 14},
};

// The third button gives a result that is neither IDOK nor IDCANCEL.
const VlmrDialogControl kBoxControls[] = {
    {K::Static, -1, 0, "Made by the test", 10, 10, 100, 8},
    {K::DefPushButton, IDOK, WS_TABSTOP, "OK", 10, 30, 40, 14},
    {K::PushButton, IDCANCEL, WS_TABSTOP, "Cancel", 60, 30, 40, 14},
    {K::PushButton, kBoxSeven, WS_TABSTOP, "Seven", 110, 30, 40, 14},
};

// The main template needs WS_VISIBLE because CreateDialogParamA does not show a dialog by itself;
// the box is run modally, which shows it.
const VlmrDialogTemplate kTemplates[] = {
    {kMainTemplate, "Test dialog", "MS Sans Serif", 8, 200, 152,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT, 0, kMainControls,
     sizeof kMainControls / sizeof kMainControls[0]},
    {kBoxTemplate, "Box", "MS Sans Serif", 8, 160, 50, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0,
     kBoxControls, sizeof kBoxControls / sizeof kBoxControls[0]},
};

const VlmrBitmapResource kBitmaps[] = {{kLogoBitmap, 32, 32}};

// Control id and help context pairs; the group box of lists has none (-1).
const DWORD kHelpPairs[] = {IDOK, 1000, kEditA, 1001, kEditB, 1002, kSlider, 1015,
                            kSorted, static_cast<DWORD>(-1), 0, 0};

// Guards g_events, which the dialog threads fill while the test thread reads.
std::mutex g_mutex;
std::vector<Event> g_events;
// Set in Run only. It keeps a main dialog created on some other thread from posting a quit message
// to that thread's loop.
thread_local bool t_dialogThread = false;
// The procedure the edits had before subclassing. One slot does for both edits, as they are
// controls of the same class.
std::atomic<WNDPROC> g_originalEdit{nullptr};

// Stores the calling thread's id as well, so a test can tell where a message was handled.
void Record(HWND dialog, UINT message, WPARAM w, LPARAM l, int x = 0, int y = 0, int z = 0) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_events.push_back(Event{dialog, message, w, l, x, y, z, GetCurrentThreadId()});
}

// Asks for all keys, so IsDialogMessageA leaves Tab and Enter to the edit. Both are logged, with x
// = 1 while Shift is down, and swallowed: the focus stays and no default button fires.
LRESULT CALLBACK AllKeysEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
        case WM_KEYDOWN:
            if (wParam == VK_TAB || wParam == VK_RETURN) {
                Record(GetParent(edit), message, wParam, 0, GetKeyState(VK_SHIFT) < 0 ? 1 : 0);
                return 0;
            }
            break;
        case WM_SETFOCUS:
        // Logged but not swallowed: the original procedure still has to see focus changes.
        case WM_KILLFOCUS: Record(GetParent(edit), message, wParam, 0); break;
        default: break;
    }
    return CallWindowProcA(g_originalEdit.load(), edit, message, wParam, lParam);
}

// Like the entry fields of a form: each field makes the close button the default one when it
// gets the focus; Tab goes A, B, then the Apply button (made default); Enter posts Apply.
LRESULT CALLBACK EntryEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND dialog = GetParent(edit);
    switch (message) {
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
        // Posted rather than sent, so the default button changes after the current focus change
        // has been dealt with.
        case WM_SETFOCUS: PostMessageA(dialog, DM_SETDEFID, IDOK, 0); break;
        case WM_KEYDOWN:
            if (wParam == VK_TAB) {
                if (GetDlgCtrlID(edit) == kEditA) {
                    SetFocus(GetDlgItem(dialog, kEditB));
                } else {
                    SetFocus(GetDlgItem(dialog, kApply));
                    PostMessageA(dialog, DM_SETDEFID, kApply, 0);
                }
                return 0;
            }
            if (wParam == VK_RETURN) {
                // Notification code 0 is BN_CLICKED, so the dialog sees this as a click on Apply,
                // though without a control handle in lParam.
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kApply, 0), 0);
                return 0;
            }
            break;
        default: break;
    }
    return CallWindowProcA(g_originalEdit.load(), edit, message, wParam, lParam);
}

// The value given to EndDialog is what DialogBoxParamA returns to the kOther branch of
// MainDialogProc; the third button gives 7.
INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND) {
        int id = LOWORD(wParam);
        if (id == IDOK || id == IDCANCEL) EndDialog(box, id);
        if (id == kBoxSeven) EndDialog(box, 7);
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// SRCAND lets the background show through white parts of the bitmap. The old bitmap is selected
// back first, since a bitmap cannot be deleted while a DC holds it.
void DrawLogo(const DRAWITEMSTRUCT& item) {
    HBITMAP logo = LoadBitmapA(Module(), MAKEINTRESOURCEA(kLogoBitmap));
    HDC memory = CreateCompatibleDC(item.hDC);
    HGDIOBJ old = SelectObject(memory, logo);
    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right - item.rcItem.left,
           item.rcItem.bottom - item.rcItem.top, memory, 0, 0, SRCAND);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(logo);
}

}  // namespace

// The static initialiser runs once even when several threads call this, so repeated Start calls
// register nothing twice.
void RegisterTestResources() {
    static bool done = [] {
        VlmrRegisterDialogTemplates(Module(), kTemplates, sizeof kTemplates / sizeof kTemplates[0]);
        VlmrRegisterBitmaps(Module(), kBitmaps, 1);
        return true;
    }();
    (void)done;
}

// Removes what it returns, so a second call sees only newer events. Message 0 matches any message;
// events that do not match stay in their order.
std::vector<Event> TakeEvents(HWND dialog, UINT message) {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<Event> taken, kept;
    for (const Event& e : g_events) {
        if (e.dialog == dialog && (message == 0 || e.message == message)) {
            taken.push_back(e);
        } else {
            kept.push_back(e);
        }
    }
    g_events.swap(kept);
    return taken;
}

void ClearEvents() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_events.clear();
}

// Logs before acting, so an event is in the list even when its handling opens a box or destroys
// the dialog.
INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            Record(dialog, message, wParam, lParam);
            if ((lParam & kSubclassEdit) != 0) {
                // SetWindowLongPtrA returns the procedure it replaces, which the new one needs for
                // everything it does not handle.
                g_originalEdit = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
                    GetDlgItem(dialog, kEditA), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AllKeysEditProc)));
            }
            if ((lParam & kEntryEdits) != 0) {
                for (int id : {kEditA, kEditB}) {
                    g_originalEdit = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
                        GetDlgItem(dialog, id), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EntryEditProc)));
                }
            }
            if ((lParam & kContextHelp) != 0) {
                SetWindowLongPtrA(dialog, GWL_EXSTYLE,
                                  GetWindowLongPtrA(dialog, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
            }
            // TRUE lets the dialog manager set the initial focus; FALSE leaves the focus as it is.
            return (lParam & kInitKeepsFocus) != 0 ? FALSE : TRUE;
        case WM_COMMAND:
            Record(dialog, message, wParam, lParam);
            switch (LOWORD(wParam)) {
                case kOther: {
                    // Blocks in a message loop of its own until BoxProc ends the box, so
                    // kBoxReturned is logged after the command that opened it.
                    INT_PTR result = DialogBoxParamA(Module(), MAKEINTRESOURCEA(kBoxTemplate), dialog,
                                                     BoxProc, 0);
                    Record(dialog, kBoxReturned, static_cast<WPARAM>(result), 0);
                    break;
                }
                case kHelpButton: WinHelpA(dialog, "test.hlp", HELP_CONTEXT, 1012); break;
                // The main dialog is modeless, so it is destroyed directly; EndDialog is for modal
                // ones such as the box.
                case IDCANCEL: DestroyWindow(dialog); break;
                default: break;
            }
            return TRUE;
        case WM_HSCROLL: Record(dialog, message, wParam, lParam); return TRUE;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // The draw details travel in the spare fields: x is the control id, y the action, z
            // the state.
            Record(dialog, message, wParam, reinterpret_cast<LPARAM>(item.hwndItem),
                   static_cast<int>(item.CtlID), static_cast<int>(item.itemAction),
                   static_cast<int>(item.itemState));
            // Changes of focus or selection alone are logged but draw nothing.
            if (item.CtlID == kLogo && (item.itemAction & ODA_DRAWENTIRE) != 0) DrawLogo(item);
            return TRUE;
        }
        case WM_HELP: {
            const auto& info = *reinterpret_cast<const HELPINFO*>(lParam);
            Record(dialog, message, 0, reinterpret_cast<LPARAM>(info.hItemHandle), info.iCtrlId);
            // HELP_WM_HELP looks up the control's id in the pairs, up to the closing 0, 0: kEditA
            // gives context 1001.
            WinHelpA(static_cast<HWND>(static_cast<void*>(info.hItemHandle)), "test.hlp",
                     HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(kHelpPairs));
            return TRUE;
        }
        case WM_CONTEXTMENU:
            Record(dialog, message, wParam, lParam);
            WinHelpA(reinterpret_cast<HWND>(wParam), "test.hlp", HELP_CONTEXTMENU,
                     reinterpret_cast<ULONG_PTR>(kHelpPairs));
            return TRUE;
        case WM_DESTROY:
            Record(dialog, message, 0, 0);
            // Ends the GetMessageA loop in Run, and with it the thread.
            if (t_dialogThread) PostQuitMessage(0);
            return FALSE;
        default:
            return FALSE;
    }
}

// The thread id and dialog handle are stored before the event is set, because Start and Idle read
// them afterwards. The event is set even when creation failed, so Start returns false at once
// instead of waiting out its ten seconds.
DWORD WINAPI DialogThread::Run(LPVOID param) {
    auto* self = static_cast<DialogThread*>(param);
    t_dialogThread = true;
    self->threadId_ = GetCurrentThreadId();
    HWND dialog = CreateDialogParamA(Module(), MAKEINTRESOURCEA(self->templateId_), nullptr,
                                     MainDialogProc, self->param_);
    self->dialog_ = dialog;
    SetEvent(self->ready_);
    if (dialog == nullptr) return 1;
    MSG msg;
    // Greater than zero stops the loop on WM_QUIT (0) and also on an error (-1).
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // Keyboard navigation is handled here; a message it has taken must not be dispatched a
        // second time.
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return 0;
}

// The template and parameter are set before CreateThread because Run reads them straight away.
// True means that the dialog exists, not just that the thread started.
bool DialogThread::Start(WORD templateId, LPARAM param) {
    RegisterTestResources();
    templateId_ = templateId;
    param_ = param;
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    return thread_ != nullptr && WaitForSingleObject(ready_, 10000) == WAIT_OBJECT_0 && dialog_ != nullptr;
}

// Needs a successful Start first, since Run supplies the thread id.
bool DialogThread::Idle() const { return VlmrWaitForIdle(threadId_, 10000) != FALSE; }

// Returns true when there is nothing to stop, so the destructor may call it again after a test
// did. False means the thread had not ended within ten seconds.
bool DialogThread::Stop() {
    if (thread_ == nullptr) return true;
    // Posted because a window can only be destroyed by its own thread. The default dialog handling
    // turns WM_CLOSE into IDCANCEL, which destroys the dialog. A test may have closed it already,
    // hence IsWindow.
    if (IsWindow(dialog_)) PostMessageA(dialog_, WM_CLOSE, 0, 0);
    bool ended = WaitForSingleObject(thread_, 10000) == WAIT_OBJECT_0;
    CloseHandle(thread_);
    CloseHandle(ready_);
    thread_ = nullptr;
    ready_ = nullptr;
    return ended;
}

DialogThread::~DialogThread() { Stop(); }

}  // namespace dialog_test

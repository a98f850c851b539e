// The dialog manager: templates, modeless and modal dialogs, keyboard navigation, focus, the
// window calls dialogs need, and the scripted host that drives dialogs for tests.
#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "dialog_internal.h"
#include "platform/kernel.h"

using vlmr::platform::ReadWindowFacts;
using vlmr::platform::UpdateWindowFacts;
using vlmr::platform::WindowFacts;
namespace dlg = vlmr::dialogs;

namespace {

// A dialog's wParam of the script message: the action in the low byte, its argument above.
enum class Action : uint8_t { Click = 1, Focus, Select, DoubleClick, Drag, Help, ContextMenu };
// PostScript posts it and DefDlgProcA takes it before the dialog's own procedure could see it. The
// argument sits in the upper 32 bits of wParam and the control id in lParam: selecting item 2
// travels as 0x0000000200000003.
constexpr UINT kScriptMessage = 0xFE01;
// With a narrower WPARAM the shift by 32 would have no room for the argument.
static_assert(sizeof(WPARAM) >= 8, "the script message packs an int beside the action");

// MakeDialog files a record before it creates the controls, and WindowsGone erases it with the
// window. A handle counts as a dialog exactly while its record exists.
struct DialogRecord {
    WORD templateId = 0;
    DWORD threadId = 0;
    HWND parent = nullptr;
    bool modal = false;
    // EndDialog sets ended and result together; the loop in DialogBoxParamA watches for them and
    // does the actual closing.
    bool ended = false;
    INT_PTR result = 0;
    // 0 means that there is no default button.
    int defId = 0;
    // The child that last had the focus, which gets it back when the dialog itself is focused.
    // WindowsGone clears it so that it cannot name a dead window.
    HWND lastFocus = nullptr;
    std::string fontName;
    WORD fontSize = 0;
};

struct Templates {
    // The caller's table, not a copy: it has to stay in place for as long as dialogs may be made
    // from it.
    const VlmrDialogTemplate* table;
    UINT count;
};

std::mutex g_mutex;   // guards the records below; never held while a message is sent
std::map<uintptr_t, DialogRecord>& Dialogs() {   // by handle: the order of creation
    // Never freed, like the tables below, so that threads still running at process exit do not
    // meet a destroyed map.
    static auto* dialogs = new std::map<uintptr_t, DialogRecord>();
    return *dialogs;
}
std::unordered_map<HINSTANCE, Templates>& TemplateTables() {
    static auto* tables = new std::unordered_map<HINSTANCE, Templates>();
    return *tables;
}
// Every thread has a focus of its own, so focus is always looked up with a thread id.
std::unordered_map<DWORD, HWND>& FocusByThread() {
    static auto* focus = new std::unordered_map<DWORD, HWND>();
    return *focus;
}
// Grows with each successful SetWindowPos until VlmrTakeWindowPosLog empties it.
std::vector<VlmrWindowPosRecord>& PosLog() {
    static auto* log = new std::vector<VlmrWindowPosRecord>();
    return *log;
}
int64_t g_zCounter = 0;   // under g_mutex

// Filled by NoteRetrievedMessage and read by GetKeyState on the same thread, so it needs no lock.
thread_local std::array<bool, 256> t_keysDown{};

uintptr_t Key(HWND hwnd) { return reinterpret_cast<uintptr_t>(hwnd); }

// Copies the record out, so the caller can use it without the lock but sees only that moment. With
// a null out it just tells whether the handle is a dialog. It locks g_mutex, so it must not be
// called with the lock held.
bool FindRecord(HWND dialog, DialogRecord* out) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Dialogs().find(Key(dialog));
    if (it == Dialogs().end()) return false;
    if (out != nullptr) *out = it->second;
    return true;
}

DWORD StyleOf(HWND hwnd) {
    WindowFacts facts;
    return ReadWindowFacts(hwnd, &facts) ? facts.style : 0;
}

// A window that cannot be read has style 0 and counts as enabled here, whereas IsWindowEnabled
// answers FALSE for it.
bool Enabled(HWND hwnd) { return (StyleOf(hwnd) & WS_DISABLED) == 0; }

// The dialog a window belongs to (itself when it is one), or NULL.
HWND DialogOf(HWND hwnd) {
    // The limit of 64 steps ends the walk even if the parents should form a ring.
    for (int depth = 0; hwnd != nullptr && depth < 64; ++depth) {
        if (FindRecord(hwnd, nullptr)) return hwnd;
        hwnd = GetParent(hwnd);
    }
    return nullptr;
}

bool IsTabStop(HWND control) {
    DWORD style = StyleOf(control);
    // WS_CHILD is asked for because the windows listed under a dialog can include ones it merely
    // owns. Hidden and disabled controls are passed over.
    return (style & WS_CHILD) != 0 && (style & WS_TABSTOP) != 0 && (style & WS_DISABLED) == 0 && (style & WS_VISIBLE) != 0;
}

HWND FirstTabStop(HWND dialog) {
    for (HWND child : vlmr::platform::ChildWindows(dialog)) {
        if (IsTabStop(child)) return child;
    }
    return nullptr;
}

// The next (or previous) tab stop after `from`, going round.
HWND NextTabStop(HWND dialog, HWND from, bool backwards) {
    std::vector<HWND> children = vlmr::platform::ChildWindows(dialog);
    if (children.empty()) return nullptr;
    // Going backwards is the same search on the reversed list.
    if (backwards) std::reverse(children.begin(), children.end());
    auto start = std::find(children.begin(), children.end(), from);
    size_t n = children.size();
    // Starts one behind `from`, or at the beginning when it is null or not in the list.
    size_t first = start == children.end() ? 0 : static_cast<size_t>(start - children.begin()) + 1;
    // n tries cover every child and reach `from` last, so a lone tab stop gets itself back. Among
    // A, B, C, starting from B, the order is C, A, B forwards and A, C, B backwards.
    for (size_t k = 0; k < n; ++k) {
        HWND candidate = children[(first + k) % n];
        if (IsTabStop(candidate)) return candidate;
    }
    return nullptr;
}

// The button kinds share one window class and differ only in the type put into baseStyle. An
// unknown kind gives null, and MakeDialog then leaves that control out.
const char* ClassOfKind(VlmrControlKind kind, DWORD* baseStyle) {
    switch (kind) {
        case VlmrControlKind::PushButton: *baseStyle = BS_PUSHBUTTON; return dlg::kButtonClass;
        case VlmrControlKind::DefPushButton: *baseStyle = BS_DEFPUSHBUTTON; return dlg::kButtonClass;
        case VlmrControlKind::OwnerDrawButton: *baseStyle = BS_OWNERDRAW; return dlg::kButtonClass;
        case VlmrControlKind::GroupBox: *baseStyle = BS_GROUPBOX; return dlg::kButtonClass;
        case VlmrControlKind::Edit: *baseStyle = 0; return dlg::kEditClass;
        case VlmrControlKind::Static: *baseStyle = 0; return dlg::kStaticClass;
        case VlmrControlKind::ListBox: *baseStyle = 0; return dlg::kListBoxClass;
        case VlmrControlKind::Trackbar: *baseStyle = 0; return dlg::kTrackbarClass;
    }
    return nullptr;
}

RECT ToPixels(short x, short y, short cx, short cy) {
    // The corners are converted, not the size, so controls that touch in the template still touch
    // after rounding. A size of 100 by 40 at the origin becomes 150 by 65 pixels.
    RECT r{x, y, x + cx, y + cy};
    MapDialogRect(nullptr, &r);
    return r;
}

const VlmrDialogTemplate* FindTemplate(HINSTANCE module, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;   // templates are known by number only
    WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = TemplateTables().find(module);
    if (it == TemplateTables().end()) return nullptr;
    for (UINT i = 0; i < it->second.count; ++i) {
        // The pointer leads into the registered table and stays usable after the lock is released,
        // as long as the table does. Of two templates with the same number the first one is found.
        if (it->second.table[i].id == id) return &it->second.table[i];
    }
    return nullptr;
}

void RegisterDialogClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefDlgProcA;
        // Room for the three standard dialog slots, among them DWLP_MSGRESULT and DWLP_DLGPROC,
        // which DefDlgProcA uses.
        wc.cbWndExtra = 3 * static_cast<int>(sizeof(LONG_PTR));
        wc.lpszClassName = dlg::kDialogClass;
        RegisterClassA(&wc);
    });
    // Guarded by its own once flag. The control classes must exist before MakeDialog creates the
    // children.
    dlg::RegisterControlClasses();
}

// Builds the window, its record and its controls, then sends WM_INITDIALOG, sets the focus, shows
// the dialog and draws the owner-drawn buttons, in that order. Null means that there was no such
// template, that a window could not be created, or that the dialog was destroyed during its start.
HWND MakeDialog(HINSTANCE module, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param, bool modal) {
    const VlmrDialogTemplate* tpl = FindTemplate(module, name);
    if (tpl == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    RegisterDialogClass();
    RECT size = ToPixels(0, 0, tpl->cx, tpl->cy);
    // Visibility waits until WM_INITDIALOG is over, so the dialog does not appear half prepared.
    // Without WS_CHILD the parent is only its owner, and IsWithin does not climb past the dialog.
    DWORD style = tpl->style & ~(WS_VISIBLE | WS_CHILD);
    HWND dialog = CreateWindowExA(tpl->exStyle, dlg::kDialogClass, tpl->caption, style, 0, 0,
                                  size.right, size.bottom, parent, nullptr, module, nullptr);
    if (dialog == nullptr) return nullptr;
    // The procedure is known only from here on; messages sent during the creation itself get just
    // the default behaviour.
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    DialogRecord record;
    record.templateId = tpl->id;
    record.threadId = GetCurrentThreadId();
    record.parent = parent;
    record.modal = modal;
    record.fontName = tpl->fontName != nullptr ? tpl->fontName : "";
    record.fontSize = tpl->fontSize;
    for (UINT i = 0; i < tpl->controlCount; ++i) {
        // The first default button of the template wins; later ones do not replace it.
        if (tpl->controls[i].kind == VlmrControlKind::DefPushButton && record.defId == 0) {
            record.defId = tpl->controls[i].id;
        }
    }
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Must come before the controls and WM_INITDIALOG: SetFocus, DM_GETDEFID and EndDialog all
        // look the record up, and the dialog's procedure may use them at once.
        Dialogs()[Key(dialog)] = record;
    }
    std::vector<HWND> ownerDrawn;
    for (UINT i = 0; i < tpl->controlCount; ++i) {
        const VlmrDialogControl& c = tpl->controls[i];
        DWORD base = 0;
        const char* cls = ClassOfKind(c.kind, &base);
        if (cls == nullptr) continue;
        RECT r = ToPixels(c.x, c.y, c.cx, c.cy);
        DWORD style = c.style | WS_CHILD | WS_VISIBLE;
        if (cls == dlg::kButtonClass) style &= ~BS_TYPEMASK;   // the kind says which button
        HWND control = CreateWindowExA(0, cls, c.text, style | base,
                                       r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), module,
                                       nullptr);
        if (control == nullptr) {
            // A dialog is complete or not made at all: one control that fails takes the whole
            // window down.
            DestroyWindow(dialog);
            return nullptr;
        }
        if (c.kind == VlmrControlKind::OwnerDrawButton) ownerDrawn.push_back(control);
    }
    // Found before WM_INITDIALOG because the message carries it in wParam. A nonzero answer lets
    // it have the focus; zero says the procedure has placed the focus itself.
    HWND first = FirstTabStop(dialog);
    LRESULT focusIt = proc != nullptr
                          ? SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param)
                          : TRUE;
    if (!IsWindow(dialog)) return nullptr;   // it ended itself while starting
    // The procedure may have destroyed this control while it was preparing the dialog.
    if (focusIt != 0 && first != nullptr && IsWindow(first)) SetFocus(first);
    // A modal dialog is always shown, as its owner is disabled and the user must be able to answer
    // it. A modeless one follows its template.
    if (modal || (tpl->style & WS_VISIBLE) != 0) ShowWindow(dialog, SW_SHOW);
    // The first painting: owner-drawn buttons are drawn whole.
    for (HWND button : ownerDrawn) {
        if (IsWindow(button)) dlg::DrawButton(button, ODA_DRAWENTIRE);
    }
    // Focus handlers and drawing run the dialog's code too, so the window is checked once more.
    return IsWindow(dialog) ? dialog : nullptr;
}

LRESULT SendCommand(HWND dialog, int id, HWND control) {
    // Looks to the dialog just like a click on the button. The control may be null when no button
    // has this id.
    return SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                        reinterpret_cast<LPARAM>(control));
}

// The scripted host's actions, on the dialog's thread.
void RunScript(HWND dialog, Action action, int argument, int id) {
    // Id 0 stands for the dialog itself.
    HWND target = id == 0 ? dialog : GetDlgItem(dialog, id);
    // A disabled dialog, such as one behind a modal box, ignores the script as it would ignore a
    // user.
    if (target == nullptr || !Enabled(dialog)) return;
    switch (action) {
        case Action::Help: {
            HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, id, reinterpret_cast<HANDLE>(target), 0,
                          POINT{0, 0}};
            SendMessageA(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
            return;
        }
        case Action::ContextMenu:
            SendMessageA(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), MAKELPARAM(0, 0));
            return;
        default: break;
    }
    // From here on only enabled controls can be acted on; help above works on disabled ones and on
    // the dialog itself.
    if (target == dialog || !Enabled(target)) return;
    switch (action) {
        case Action::Click: {
            // A button is clicked; an edit, list or trackbar takes the focus; a label nothing.
            VlmrControlState state;
            // A window without a control object cannot be clicked either.
            if (!dlg::ReadControlData(target, &state) || state.className == dlg::kStaticClass) return;
            if (state.className == dlg::kButtonClass) {
                SendMessageA(target, BM_CLICK, 0, 0);
            } else {
                SetFocus(target);
            }
            return;
        }
        case Action::Focus: SetFocus(target); return;
        // UserSelectItem and UserDragTrackbar check for themselves that the target is of the right
        // kind, so a wrong id does nothing.
        case Action::Select: dlg::UserSelectItem(target, argument, false); return;
        case Action::DoubleClick: dlg::UserSelectItem(target, argument, true); return;
        case Action::Drag: dlg::UserDragTrackbar(target, argument); return;
        default: return;
    }
}

// The default behaviour of a dialog for a message its procedure left.
LRESULT DialogDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (dlg::HandleTextMessage(dialog, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_CLOSE: {
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            // With its Cancel button disabled the dialog refuses to close.
            if (cancel != nullptr && !Enabled(cancel)) return 0;
            // Closing is only a request: the dialog gets the same command as for Cancel and ends
            // itself or not. The command goes out even without a Cancel button.
            SendCommand(dialog, IDCANCEL, cancel);
            return 0;
        }
        case DM_SETDEFID: {
            int previous;
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                auto it = Dialogs().find(Key(dialog));
                if (it == Dialogs().end()) return FALSE;
                // The old id is read and the new one stored in one locked step; the buttons are
                // restyled after the lock is released.
                previous = it->second.defId;
                it->second.defId = static_cast<int>(LOWORD(wParam));
            }
            // Going from 1 to 7 gives button 1 the plain look and button 7 the default look.
            // Setting the same id again touches no button.
            if (previous != static_cast<int>(LOWORD(wParam))) {
                if (HWND old = GetDlgItem(dialog, previous)) dlg::SetDefaultLook(old, false);
                if (HWND now = GetDlgItem(dialog, static_cast<int>(LOWORD(wParam)))) {
                    dlg::SetDefaultLook(now, true);
                }
            }
            return TRUE;
        }
        case DM_GETDEFID: {
            DialogRecord record;
            if (!FindRecord(dialog, &record) || record.defId == 0) return 0;
            // The id is in the low word and DC_HASDEFID, 0x534B, in the high word, so id 1 answers
            // 0x534B0001. An answer of 0 means no default, and Enter then falls back to IDOK.
            return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(record.defId), DC_HASDEFID));
        }
        case WM_SETFOCUS: {
            DialogRecord record;
            if (!FindRecord(dialog, &record)) return 0;
            // The dialog passes the focus on: to the control that had it last, or else to the
            // first tab stop. It keeps the focus only when there is neither.
            HWND back = record.lastFocus != nullptr && IsWindow(record.lastFocus) ? record.lastFocus
                                                                                  : FirstTabStop(dialog);
            if (back != nullptr) SetFocus(back);
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace

// ---- internals shared with the controls ----------------------------------------------------------

bool vlmr::dialogs::HandleTextMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT* result) {
    // The return value says whether the message was one of these, and the answer goes through
    // result, because 0 is also a valid answer.
    switch (message) {
        case WM_SETTEXT:
            *result = SetWindowTextA(window, reinterpret_cast<LPCSTR>(lParam));
            return true;
        case WM_GETTEXT:
            *result = lParam == 0 ? 0
                                  : GetWindowTextA(window, reinterpret_cast<LPSTR>(lParam),
                                                   static_cast<int>(std::min<WPARAM>(wParam, INT32_MAX)));
            return true;
        case WM_GETTEXTLENGTH:
            *result = static_cast<LRESULT>(vlmr::platform::WindowText(window).size());
            return true;
        default:
            return false;
    }
}

bool vlmr::dialogs::IsWithin(HWND window, HWND ancestor) {
    // Up through child windows only: an owned dialog is not inside its owner.
    for (int depth = 0; window != nullptr && depth < 64; ++depth) {
        if (window == ancestor) return true;
        WindowFacts facts;
        // Reaching a window that is not a child ends the climb, as does one whose facts cannot be
        // read.
        if (!ReadWindowFacts(window, &facts) || (facts.style & WS_CHILD) == 0) return false;
        window = facts.parent;
    }
    return false;
}

void vlmr::platform::WindowsGone(const std::vector<HWND>& windows) {
    if (windows.empty()) return;
    // Done before this file's lock is taken, so the two mutexes are not held together.
    dlg::ForgetControls(windows);
    std::lock_guard<std::mutex> lock(g_mutex);
    for (HWND w : windows) {
        // A modal loop whose dialog disappears here no longer finds the record and stops. As
        // EndDialog was not called, DialogBoxParamA then returns 0.
        Dialogs().erase(Key(w));
        for (auto& [thread, focus] : FocusByThread()) {
            // No WM_KILLFOCUS is sent; the entry is just emptied, so that GetFocus cannot return a
            // dead handle.
            if (focus == w) focus = nullptr;
        }
        for (auto& [key, record] : Dialogs()) {
            if (record.lastFocus == w) record.lastFocus = nullptr;
        }
    }
}

void vlmr::platform::NoteRetrievedMessage(const MSG& msg) {
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
        // The key state follows the messages as they are taken from the queue, so a Shift posted
        // before Tab is down when Tab is handled. The mask keeps the index inside the 256 entries.
        t_keysDown[msg.wParam & 0xFF] = msg.message == WM_KEYDOWN;
    }
}

// ---- templates -----------------------------------------------------------------------------------

VLMR_PLATFORM_API BOOL VlmrRegisterDialogTemplates(HINSTANCE module,
                                                   const VlmrDialogTemplate* templates, UINT count) {
    // A null table is accepted only with a count of 0, which leaves the module without templates.
    if (templates == nullptr && count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // All entries are checked before anything is stored, so a refused call leaves the module's
    // earlier table in use.
    for (UINT i = 0; i < count; ++i) {
        if (templates[i].controls == nullptr && templates[i].controlCount != 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    // Replaces the module's earlier table as a whole; the two are not merged.
    TemplateTables()[module] = Templates{templates, count};
    return TRUE;
}

VLMR_PLATFORM_API BOOL MapDialogRect(HWND, RECT* rect) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Every dialog is measured by a character 6 pixels wide and 13 high, whatever window or font
    // it has. A horizontal unit is a quarter of that width and a vertical one an eighth of that
    // height. Multiplying first keeps the precision: 5 becomes 7 across and 8 down.
    rect->left = rect->left * 6 / 4;
    rect->right = rect->right * 6 / 4;
    rect->top = rect->top * 13 / 8;
    rect->bottom = rect->bottom * 13 / 8;
    return TRUE;
}

// ---- the dialog manager --------------------------------------------------------------------------

VLMR_PLATFORM_API HWND CreateDialogParamA(HINSTANCE module, LPCSTR templateName, HWND parent,
                                          DLGPROC proc, LPARAM param) {
    // Returns as soon as the dialog is set up. The caller's own message loop has to pass messages
    // through IsDialogMessageA for the keyboard navigation to work.
    return MakeDialog(module, templateName, parent, proc, param, false);
}

VLMR_PLATFORM_API INT_PTR DialogBoxParamA(HINSTANCE module, LPCSTR templateName, HWND owner,
                                          DLGPROC proc, LPARAM param) {
    if (owner != nullptr && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    // Remembered so that an owner that was already disabled, for instance by another modal dialog,
    // is not enabled at the end.
    bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    HWND dialog = MakeDialog(module, templateName, owner, proc, param, true);
    // -1 stands for a dialog that could not be started; 0 stays when it goes without EndDialog.
    INT_PTR result = dialog != nullptr ? 0 : -1;
    bool quit = false;
    int quitCode = 0;
    DialogRecord record;
    // Tested before waiting for a message, so a dialog ended in its WM_INITDIALOG never enters the
    // loop body.
    while (dialog != nullptr && FindRecord(dialog, &record) && !record.ended) {
        MSG msg;
        // Takes the messages of all windows of this thread, so its modeless dialogs go on working
        // meanwhile.
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (got < 0) break;
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // Read again, because the loop may have been left in the middle, when the copy in record was
    // from before the last message.
    if (dialog != nullptr && FindRecord(dialog, &record) && record.ended) result = record.result;
    // Enabled before the dialog is destroyed, the usual order on Windows, so that the owner can
    // become active again.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (dialog != nullptr && IsWindow(dialog)) DestroyWindow(dialog);
    // The quit message was used up by this loop; posting it again lets the outer loop end too.
    if (quit) PostQuitMessage(quitCode);
    return result;
}

VLMR_PLATFORM_API BOOL EndDialog(HWND dialog, INT_PTR result) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = Dialogs().find(Key(dialog));
        if (it == Dialogs().end()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // A modeless dialog has no loop that would notice the mark; it is closed with
        // DestroyWindow instead.
        if (!it->second.modal) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Only marks the dialog. The window lives on until the modal loop sees the mark, so the
        // calling procedure can finish normally.
        it->second.ended = true;
        it->second.result = result;
    }
    PostMessageA(dialog, WM_NULL, 0, 0);   // wakes the modal loop when called from elsewhere
    return TRUE;
}

VLMR_PLATFORM_API LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kScriptMessage) {
        RunScript(dialog, static_cast<Action>(wParam & 0xFF),
                  static_cast<int32_t>(static_cast<uint64_t>(wParam) >> 32), static_cast<int>(lParam));
        return 0;
    }
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (proc != nullptr) {
        // Cleared before each call, so that a procedure that handles a message without setting a
        // result answers 0 and not the value of an earlier message.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(dialog, message, wParam, lParam);
        // The procedure's own return value is the answer here, as MakeDialog needs it to decide
        // about the focus.
        if (message == WM_INITDIALOG) return handled;
        // A nonzero return means handled, and the real answer lies in the slot. The slot can be
        // read only while the window exists.
        if (handled != 0) return IsWindow(dialog) ? GetWindowLongPtrA(dialog, DWLP_MSGRESULT) : 0;
        // The procedure may have destroyed the dialog, and then there is nothing left for the
        // default behaviour to act on.
        if (!IsWindow(dialog)) return 0;
    }
    return DialogDefault(dialog, message, wParam, lParam);
}

VLMR_PLATFORM_API BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
    if (dialog == nullptr || msg == nullptr || !FindRecord(dialog, nullptr)) return FALSE;
    // Messages for other windows are declined, and the caller must dispatch them itself.
    if (msg->hwnd == nullptr || !dlg::IsWithin(msg->hwnd, dialog)) return FALSE;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR;
    if (!key) {
        // TRUE means the message has been dealt with, so it is dispatched here; the caller must
        // not do it a second time.
        DispatchMessageA(msg);
        return TRUE;
    }
    // Keys go to the focused control; those posted to the dialog itself are aimed at it too.
    MSG aimed = *msg;
    HWND focus = GetFocus();
    // Redirected only if the focus is inside this dialog; otherwise the key stays with the dialog.
    // VlmrKey and VlmrType depend on this, since they post to the dialog without knowing which
    // control has the focus.
    if (aimed.hwnd == dialog && focus != nullptr && focus != dialog && dlg::IsWithin(focus, dialog)) {
        aimed.hwnd = focus;
    }
    // Stays 0 when the dialog itself is the target, so all navigation keys then work for the
    // dialog.
    UINT code = 0;
    if (aimed.hwnd != dialog) {
        code = static_cast<UINT>(SendMessageA(aimed.hwnd, WM_GETDLGCODE, aimed.wParam,
                                              reinterpret_cast<LPARAM>(&aimed)));
    }
    bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
    if (aimed.message == WM_CHAR) {
        // The characters of the navigation keys are the dialog's, unless the control wants them.
        WPARAM c = aimed.wParam;
        if (!wantsAll && (c == '\t' || c == '\r' || c == 0x1B)) return TRUE;
    } else if (aimed.message == WM_KEYDOWN && !wantsAll) {
        switch (aimed.wParam) {
            case VK_TAB: {
                // A control that wants Tab gets it: the break leads to the dispatch at the end.
                if ((code & DLGC_WANTTAB) != 0) break;
                // The high bit marks a key that is down and makes the SHORT negative.
                bool back = GetKeyState(VK_SHIFT) < 0;
                HWND current = focus != nullptr && dlg::IsWithin(focus, dialog) ? focus : nullptr;
                if (HWND next = NextTabStop(dialog, current, back)) SetFocus(next);
                return TRUE;
            }
            case VK_RETURN: {
                int id;
                HWND button;
                // A focused button takes Enter for itself, whichever button is the default. From
                // an edit or a list the default button is used.
                if (aimed.hwnd != dialog && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
                    button = aimed.hwnd;
                    id = GetDlgCtrlID(button);
                } else {
                    LRESULT d = SendMessageA(dialog, DM_GETDEFID, 0, 0);
                    id = HIWORD(static_cast<DWORD_PTR>(d)) == DC_HASDEFID ? LOWORD(static_cast<DWORD_PTR>(d))
                                                                          : IDOK;
                    button = GetDlgItem(dialog, id);
                }
                // A disabled button uses the key up without any command.
                if (button != nullptr && !Enabled(button)) return TRUE;
                // Sent even when no button has the id, so a dialog without an OK button can still
                // react to IDOK; the control is then null.
                SendCommand(dialog, id, button);
                return TRUE;
            }
            case VK_ESCAPE: {
                HWND cancel = GetDlgItem(dialog, IDCANCEL);
                if (cancel != nullptr && !Enabled(cancel)) return TRUE;
                // Escape sends the same command as WM_CLOSE and is blocked by a disabled Cancel
                // button in the same way.
                SendCommand(dialog, IDCANCEL, cancel);
                return TRUE;
            }
            default: break;
        }
    }
    // The copy is dispatched, not the caller's message, as only the copy carries the new target.
    DispatchMessageA(&aimed);
    return TRUE;
}

VLMR_PLATFORM_API SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    // -32768 has just the high bit set, which is what callers test with `< 0`. Whether a key is
    // toggled is not tracked.
    return t_keysDown[static_cast<size_t>(virtualKey)] ? static_cast<SHORT>(-32768) : 0;
}

VLMR_PLATFORM_API HWND GetDlgItem(HWND dialog, int id) {
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    for (HWND child : vlmr::platform::ChildWindows(dialog)) {
        // Only controls: windows the dialog merely owns (a modal box) have no id.
        WindowFacts facts;
        if (ReadWindowFacts(child, &facts) && (facts.style & WS_CHILD) != 0 &&
            static_cast<int>(facts.id) == id) {
            return child;
        }
    }
    // Null is also the answer for a bad dialog handle; the last error tells the two cases apart.
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

VLMR_PLATFORM_API int GetDlgCtrlID(HWND control) {
    WindowFacts facts;
    if (!ReadWindowFacts(control, &facts)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        // 0 may also be a real id, so only the last error shows the failure.
        return 0;
    }
    return static_cast<int>(facts.id);
}

VLMR_PLATFORM_API BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) return FALSE;
    LRESULT r = 0;
    // TRUE needs both: the message was delivered and the control answered with a nonzero result.
    return VlmrSendMessage(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), &r) && r != 0;
}

VLMR_PLATFORM_API UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    // Emptied first, so the caller finds a valid string even if the control does not exist.
    buffer[0] = 0;
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) return 0;
    LRESULT r = 0;
    if (!VlmrSendMessage(item, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer),
                         &r)) {
        // Emptied again, so a failed call does not leave part of a text behind.
        buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(r);
}

VLMR_PLATFORM_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The same 32 bits read in two ways: 0xFFFFFFFF is written as "-1" when signed and as
    // "4294967295" otherwise.
    std::string text = isSigned ? std::to_string(static_cast<int32_t>(value)) : std::to_string(value);
    return SetDlgItemTextA(dialog, id, text.c_str());
}

VLMR_PLATFORM_API LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) return 0;
    LRESULT r = 0;
    // A missing control or a failed delivery also answers 0, which cannot be told from a control
    // that answered 0.
    return VlmrSendMessage(item, message, wParam, lParam, &r) ? r : 0;
}

// ---- windows -------------------------------------------------------------------------------------

VLMR_PLATFORM_API BOOL EnableWindow(HWND window, BOOL enable) {
    bool wasDisabled = false;
    if (!UpdateWindowFacts(window, [&](WindowFacts& f) {
            // The old state has to be read before the next line changes it; it becomes the return
            // value, so TRUE means the window was disabled before.
            wasDisabled = (f.style & WS_DISABLED) != 0;
            f.style = enable ? (f.style & ~WS_DISABLED) : (f.style | WS_DISABLED);
        })) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return wasDisabled ? TRUE : FALSE;
}

VLMR_PLATFORM_API BOOL IsWindowEnabled(HWND window) {
    WindowFacts facts;
    // Looks only at the window's own flag; a disabled parent does not count. A window that cannot
    // be read gives FALSE.
    return ReadWindowFacts(window, &facts) && (facts.style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

VLMR_PLATFORM_API HWND SetFocus(HWND window) {
    DWORD thread = GetCurrentThreadId();
    if (window != nullptr) {
        WindowFacts facts;
        if (!ReadWindowFacts(window, &facts)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // A thread can give the focus only to its own windows. The scripted host therefore posts
        // its actions to the dialog's thread instead of calling this directly.
        if (facts.threadId != thread) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
    }
    HWND previous;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        previous = FocusByThread()[thread];
        // Focusing the same window again sends no messages.
        if (previous == window) return previous;
        // Stored before any message goes out, so a handler that calls GetFocus sees the new
        // window. Owner-drawn buttons need that to be drawn correctly.
        FocusByThread()[thread] = window;
    }
    if (previous != nullptr) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window != nullptr && (StyleOf(window) & WS_CHILD) != 0) {
        // Done without the lock, since DialogOf locks for each step upwards.
        HWND dialog = DialogOf(GetParent(window));
        if (dialog != nullptr) {
            std::lock_guard<std::mutex> lock(g_mutex);
            auto it = Dialogs().find(Key(dialog));
            // The record is looked up again under the lock, because the dialog found a moment ago
            // may be gone by now.
            if (it != Dialogs().end()) it->second.lastFocus = window;
        }
    }
    if (window != nullptr) SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

VLMR_PLATFORM_API HWND GetFocus() {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = FocusByThread().find(GetCurrentThreadId());
    // Only the calling thread's focus; another thread's is read through FocusByThread, as
    // VlmrReadControl does.
    return it == FocusByThread().end() ? nullptr : it->second;
}

VLMR_PLATFORM_API HWND GetParent(HWND window) {
    WindowFacts facts;
    if (!ReadWindowFacts(window, &facts)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // For a child this is its parent and for other windows the owner, so code that must stay
    // inside a dialog also tests WS_CHILD.
    return facts.parent;
}

VLMR_PLATFORM_API BOOL ShowWindow(HWND window, int command) {
    bool wasVisible = false;
    if (!UpdateWindowFacts(window, [&](WindowFacts& f) {
            wasVisible = (f.style & WS_VISIBLE) != 0;
            // Only SW_HIDE hides; every other command counts as showing.
            f.style = command == SW_HIDE ? (f.style & ~WS_VISIBLE) : (f.style | WS_VISIBLE);
        })) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return wasVisible ? TRUE : FALSE;
}

VLMR_PLATFORM_API BOOL IsWindowVisible(HWND window) {
    for (int depth = 0; depth < 64; ++depth) {
        WindowFacts facts;
        if (!ReadWindowFacts(window, &facts) || (facts.style & WS_VISIBLE) == 0) return FALSE;
        // The climb ends at the first window that is not a child, so a hidden owner does not make
        // its dialog invisible, while a hidden dialog hides its controls.
        if (facts.parent == nullptr || (facts.style & WS_CHILD) == 0) return TRUE;
        window = facts.parent;
    }
    return FALSE;
}

VLMR_PLATFORM_API BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy,
                                    UINT flags) {
    int64_t z = 0;
    bool raise = (flags & SWP_NOZORDER) == 0;
    if (raise) {
        WindowFacts after;
        std::lock_guard<std::mutex> lock(g_mutex);
        if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
            // Higher values are nearer the top. If the counter is 4, HWND_TOP gives 5; a following
            // HWND_BOTTOM gives -6, below all earlier ones. HWND_TOPMOST is treated like HWND_TOP.
            z = ++g_zCounter;
        } else if (insertAfter == HWND_BOTTOM) {
            z = -(++g_zCounter);
        } else if (ReadWindowFacts(insertAfter, &after)) {
            // One step below the given window: behind a window at 5 this one gets 4.
            z = after.zOrder - 1;
        } else {
            // With an unknown insertAfter the order stays as it is, but the move, the size and the
            // flags still apply.
            raise = false;
        }
    }
    if (!UpdateWindowFacts(window, [&](WindowFacts& f) {
            if ((flags & SWP_NOMOVE) == 0) {
                // The size is taken before the rectangle is overwritten, so moving alone does not
                // change it.
                LONG w = f.rect.right - f.rect.left, h = f.rect.bottom - f.rect.top;
                f.rect = RECT{x, y, x + w, y + h};
            }
            if ((flags & SWP_NOSIZE) == 0) {
                // Measured from the corner that may just have been moved, so the move must come
                // first. Negative sizes become 0.
                f.rect.right = f.rect.left + std::max(cx, 0);
                f.rect.bottom = f.rect.top + std::max(cy, 0);
            }
            if (raise) f.zOrder = z;
            if ((flags & SWP_SHOWWINDOW) != 0) f.style |= WS_VISIBLE;
            // Comes last, so hiding wins when both flags are given.
            if ((flags & SWP_HIDEWINDOW) != 0) f.style &= ~WS_VISIBLE;
        })) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    // Only calls that found their window are logged, with the arguments as they were passed and
    // not the resulting rectangle.
    PosLog().push_back(VlmrWindowPosRecord{window, insertAfter, x, y, cx, cy, flags});
    return TRUE;
}

namespace {

// The facts of a window whose rectangle is asked for; false (with the error set) when either
// the window or the place for the answer is missing.
bool FactsForRect(HWND window, const RECT* rect, WindowFacts* facts) {
    if (rect == nullptr || !ReadWindowFacts(window, facts)) {
        SetLastError(rect == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return true;
}

}  // namespace

VLMR_PLATFORM_API BOOL GetClientRect(HWND window, RECT* rect) {
    WindowFacts facts;
    // There is no frame around a window here: the client area is its whole size, shifted to 0, 0.
    if (!FactsForRect(window, rect, &facts)) return FALSE;
    *rect = RECT{0, 0, facts.rect.right - facts.rect.left, facts.rect.bottom - facts.rect.top};
    return TRUE;
}

VLMR_PLATFORM_API BOOL GetWindowRect(HWND window, RECT* rect) {
    WindowFacts facts;
    if (!FactsForRect(window, rect, &facts)) return FALSE;
    *rect = facts.rect;
    // A child's place is within its parent's: add the parents' places.
    HWND parent = (facts.style & WS_CHILD) != 0 ? facts.parent : nullptr;
    for (int depth = 0; parent != nullptr && depth < 64; ++depth) {
        WindowFacts up;
        if (!ReadWindowFacts(parent, &up)) break;
        rect->left += up.rect.left;
        // The parent's left edge is added to both sides, so the size stays the same. A child at
        // 10, 20 sized 30 by 10 in a dialog at 100, 50 gives 110, 70, 140, 80.
        rect->right += up.rect.left;
        rect->top += up.rect.top;
        rect->bottom += up.rect.top;
        // A window that is not a child already has its place on the screen, so the sum ends with
        // it.
        parent = (up.style & WS_CHILD) != 0 ? up.parent : nullptr;
    }
    return TRUE;
}

VLMR_PLATFORM_API LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
    if (proc == nullptr) return 0;
    // A direct call on the current thread, without queue or lookup, meant for passing a message on
    // to the procedure that was there before.
    return proc(window, message, wParam, lParam);
}

// ---- the scripted host ---------------------------------------------------------------------------

VLMR_PLATFORM_API std::vector<VlmrDialogInfo> VlmrListDialogs() {
    std::vector<VlmrDialogInfo> list;
    std::lock_guard<std::mutex> lock(g_mutex);
    // Copies made under the lock; a dialog in the list may be gone by the time the caller looks at
    // it.
    for (const auto& [key, record] : Dialogs()) {
        list.push_back(VlmrDialogInfo{record.templateId, reinterpret_cast<HWND>(key), record.threadId,
                                      record.parent, record.modal});
    }
    return list;
}

VLMR_PLATFORM_API HWND VlmrFindDialog(WORD templateId) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Searched from the end, so the newest dialog is found when several come from the same
    // template.
    for (auto it = Dialogs().rbegin(); it != Dialogs().rend(); ++it) {
        if (it->second.templateId == templateId) return reinterpret_cast<HWND>(it->first);
    }
    return nullptr;
}

VLMR_PLATFORM_API BOOL VlmrReadControl(HWND dialog, int id, VlmrControlState* state) {
    if (state == nullptr || !FindRecord(dialog, nullptr)) return FALSE;
    HWND control = id == 0 ? dialog : GetDlgItem(dialog, id);
    WindowFacts facts;
    if (control == nullptr || !ReadWindowFacts(control, &facts)) return FALSE;
    *state = VlmrControlState{};
    if (id == 0) {
        state->className = dlg::kDialogClass;
    } else if (!dlg::ReadControlData(control, state)) {
        // A child without a control object is still reported with its style, text and place, but
        // with an empty class name.
        state->className.clear();
    }
    state->id = id;
    state->style = facts.style;
    state->exStyle = facts.exStyle;
    state->text = vlmr::platform::WindowText(control);
    state->enabled = (facts.style & WS_DISABLED) == 0;
    // Counts the parents too, so a control in a hidden dialog is reported as not visible.
    state->visible = IsWindowVisible(control) != FALSE;
    state->rect = facts.rect;
    std::lock_guard<std::mutex> lock(g_mutex);
    // Asks for the focus of the control's thread, not the caller's, since the host usually runs on
    // another one.
    auto it = FocusByThread().find(facts.threadId);
    state->focused = it != FocusByThread().end() && it->second == control;
    return TRUE;
}

VLMR_PLATFORM_API BOOL VlmrReadDialog(HWND dialog, VlmrDialogState* state) {
    DialogRecord record;
    WindowFacts facts;
    if (state == nullptr || !FindRecord(dialog, &record) || !ReadWindowFacts(dialog, &facts)) {
        return FALSE;
    }
    *state = VlmrDialogState{};
    state->caption = vlmr::platform::WindowText(dialog);
    state->defaultId = record.defId;
    state->fontName = record.fontName;
    state->fontSize = record.fontSize;
    state->enabled = (facts.style & WS_DISABLED) == 0;
    state->visible = (facts.style & WS_VISIBLE) != 0;
    state->style = facts.style;
    state->exStyle = facts.exStyle;
    state->rect = facts.rect;
    state->zOrder = facts.zOrder;
    HWND focus = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = FocusByThread().find(record.threadId);
        if (it != FocusByThread().end()) focus = it->second;
    }
    // Done after the lock is released. The focus id is filled in only when a control inside this
    // dialog has the focus.
    if (focus != nullptr && focus != dialog && dlg::IsWithin(focus, dialog)) state->focusId = GetDlgCtrlID(focus);
    return TRUE;
}

namespace {

BOOL PostScript(HWND dialog, Action action, int id, int argument = 0) {
    if (!FindRecord(dialog, nullptr)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // An argument of -1 fills the upper half with ones and is read back as -1 by the cast to
    // int32_t in DefDlgProcA.
    WPARAM w = static_cast<WPARAM>(action) |
               (static_cast<WPARAM>(static_cast<uint32_t>(argument)) << 32);
    // Only posted: TRUE means the action is queued, not done. The host waits with VlmrWaitForIdle
    // before it reads the outcome.
    return PostMessageA(dialog, kScriptMessage, w, id);
}

BOOL PostToDialog(HWND dialog, UINT message, WPARAM wParam) {
    if (!FindRecord(dialog, nullptr)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return PostMessageA(dialog, message, wParam, 0);
}

}  // namespace

VLMR_PLATFORM_API BOOL VlmrClick(HWND dialog, int id) { return PostScript(dialog, Action::Click, id); }

VLMR_PLATFORM_API BOOL VlmrKey(HWND dialog, UINT virtualKey, bool shift) {
    DialogRecord record;
    if (!FindRecord(dialog, &record)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Shift goes first and is released last, so that it is down when the key itself is handled.
    if (shift && !PostToDialog(dialog, WM_KEYDOWN, VK_SHIFT)) return FALSE;
    if (!PostToDialog(dialog, WM_KEYDOWN, virtualKey)) return FALSE;
    // The key may close the dialog before it is released: the release then goes to its thread,
    // so that the thread's key state does not keep the key down.
    auto release = [&](UINT key) {
        if (!PostToDialog(dialog, WM_KEYUP, key)) PostThreadMessageA(record.threadId, WM_KEYUP, key, 0);
    };
    release(virtualKey);
    if (shift) release(VK_SHIFT);
    return TRUE;
}

VLMR_PLATFORM_API BOOL VlmrType(HWND dialog, const char* text) {
    if (text == nullptr) return FALSE;
    for (const char* p = text; *p != 0; ++p) {
        // The cast keeps bytes above 0x7F in the range 0x80 to 0xFF. Sign extension would make
        // them huge values, which EditProc refuses. After a failure the characters already posted
        // stay in the queue.
        if (!PostToDialog(dialog, WM_CHAR, static_cast<unsigned char>(*p))) return FALSE;
    }
    return TRUE;
}

VLMR_PLATFORM_API BOOL VlmrFocus(HWND dialog, int id) { return PostScript(dialog, Action::Focus, id); }

VLMR_PLATFORM_API BOOL VlmrSelectItem(HWND dialog, int id, int index) {
    return PostScript(dialog, Action::Select, id, index);
}

VLMR_PLATFORM_API BOOL VlmrDoubleClickItem(HWND dialog, int id, int index) {
    return PostScript(dialog, Action::DoubleClick, id, index);
}

VLMR_PLATFORM_API BOOL VlmrDragTrackbar(HWND dialog, int id, int position) {
    return PostScript(dialog, Action::Drag, id, position);
}

VLMR_PLATFORM_API BOOL VlmrHelpOn(HWND dialog, int id) { return PostScript(dialog, Action::Help, id); }

VLMR_PLATFORM_API BOOL VlmrContextMenu(HWND dialog, int id) {
    return PostScript(dialog, Action::ContextMenu, id);
}

// Goes to the dialog as an ordinary message, not a script action, so the dialog's procedure sees
// it first; if left alone, it turns into the Cancel command.
VLMR_PLATFORM_API BOOL VlmrClose(HWND dialog) { return PostToDialog(dialog, WM_CLOSE, 0); }

VLMR_PLATFORM_API BOOL VlmrWaitForIdle(DWORD threadId, DWORD milliseconds) {
    return vlmr::platform::WaitThreadIdle(threadId, milliseconds) ? TRUE : FALSE;
}

VLMR_PLATFORM_API std::vector<VlmrWindowPosRecord> VlmrTakeWindowPosLog() {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<VlmrWindowPosRecord> log;
    // Taking and emptying are one step under the lock, so no record is lost or handed out twice.
    log.swap(PosLog());
    return log;
}

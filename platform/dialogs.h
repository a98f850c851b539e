// Headless dialogs: templates as data, the dialog manager, the standard controls, recorded
// drawing and help, and the scripted host that lets tests drive and read dialogs.
//
// A dialog is a window of the window table; each control is a child window whose state (text,
// items, selection, position, focus) lives in a plain object and changes only through messages
// handled on the dialog's thread. Nothing is shown on a screen.
#pragma once

#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/window.h"
#include "platform/wintypes.h"

// ---- types ---------------------------------------------------------------------------------------
struct HBITMAP__;
struct HDC__;
using HBITMAP = HBITMAP__*;
using HDC = HDC__*;
using HGDIOBJ = void*;

using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

inline LPSTR MAKEINTRESOURCEA(WORD id) { return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(id)); }
inline LPSTR MAKEINTRESOURCE(WORD id) { return MAKEINTRESOURCEA(id); }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0; }
inline constexpr DWORD MAKELONG(WORD low, WORD high) {
    return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16);
}
inline constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return MAKELONG(low, high); }
inline constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(MAKELONG(low, high));
}

constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;

// ---- messages ------------------------------------------------------------------------------------
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// ---- window and dialog styles --------------------------------------------------------------------
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;

// Extra words of a dialog window: the result of a handled message, the dialog procedure (which
// may be replaced) and a word for the program.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LONG_PTR));
constexpr int DWLP_USER = static_cast<int>(2 * sizeof(LONG_PTR));

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNA = 8;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<intptr_t>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))

// ---- what a control tells its dialog -------------------------------------------------------------
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTMESSAGE = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

// ---- keys ----------------------------------------------------------------------------------------
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_F1 = 0x70;
// The state of a key as of the last key message the calling thread took off its queue: the high
// bit (a negative result) while it is down.
VLMR_PLATFORM_API SHORT GetKeyState(int virtualKey);

// ---- buttons -------------------------------------------------------------------------------------
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_OWNERDRAW = 0xB;
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BST_PUSHED = 0x0004;
constexpr WORD BN_CLICKED = 0;

// Owner drawing.
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// ---- edits ---------------------------------------------------------------------------------------
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
// The limit of a new edit, and the limit EM_LIMITTEXT with 0 sets.
constexpr UINT EDIT_DEFAULT_LIMIT = 30000;
constexpr UINT EDIT_LARGEST_LIMIT = 0x7FFFFFFE;

// ---- statics -------------------------------------------------------------------------------------
constexpr DWORD SS_LEFT = 0x0000;

// ---- list boxes ----------------------------------------------------------------------------------
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr LRESULT LB_OKAY = 0;
constexpr LRESULT LB_ERR = -1;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;

// ---- trackbars -----------------------------------------------------------------------------------
constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_HORZ = 0x0000;
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;

// ---- help ----------------------------------------------------------------------------------------
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_CONTEXTMENU = 0x000A;
constexpr UINT HELP_WM_HELP = 0x000C;
constexpr int HELPINFO_WINDOW = 0x0001;
struct HELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};
using LPHELPINFO = HELPINFO*;

// ---- templates -----------------------------------------------------------------------------------
// Kinds of control a template names. Each is made as a child window of its class ("BUTTON",
// "EDIT", "STATIC", "LISTBOX", "msctls_trackbar32") with the kind's base style added to the
// template's style bits.
enum class VlmrControlKind : uint8_t {
    PushButton,
    DefPushButton,
    OwnerDrawButton,
    Edit,
    Static,
    GroupBox,
    ListBox,
    Trackbar,
};

struct VlmrDialogControl {
    VlmrControlKind kind;
    int id;              // -1 for labels and group boxes
    DWORD style;         // WS_TABSTOP, WS_DISABLED, ES_*, LBS_*, TBS_*, WS_VSCROLL ...
    const char* text;    // Windows-1252; NULL for none
    short x, y, cx, cy;  // dialog units
};

struct VlmrDialogTemplate {
    WORD id;
    const char* caption;
    const char* fontName;
    WORD fontSize;
    short cx, cy;        // dialog units
    DWORD style;         // WS_VISIBLE makes a modeless dialog visible once it is initialised
    DWORD exStyle;
    const VlmrDialogControl* controls;
    UINT controlCount;
};

// A bitmap resource: headless, so only its size.
struct VlmrBitmapResource {
    WORD id;
    int width;
    int height;
};

// A module registers its dialog templates and bitmaps as it registers its string table. The
// tables are not copied: they must live as long as the module is loaded. Registering again for
// the same module replaces its table.
VLMR_PLATFORM_API BOOL VlmrRegisterDialogTemplates(HINSTANCE module,
                                                   const VlmrDialogTemplate* templates, UINT count);
VLMR_PLATFORM_API BOOL VlmrRegisterBitmaps(HINSTANCE module, const VlmrBitmapResource* bitmaps,
                                           UINT count);

// Dialog units become pixels with a fixed font: 6 by 13 pixels per character cell (a dialog unit
// is a quarter of the cell's width and an eighth of its height).
VLMR_PLATFORM_API BOOL MapDialogRect(HWND dialog, RECT* rect);

// ---- the dialog manager --------------------------------------------------------------------------
// Makes the dialog and its controls on the calling thread, sends WM_INITDIALOG with the
// parameter (wParam: the first tab stop, which gets the focus unless the procedure returns
// FALSE). NULL with ERROR_RESOURCE_NAME_NOT_FOUND for a template the module has not registered.
VLMR_PLATFORM_API HWND CreateDialogParamA(HINSTANCE module, LPCSTR templateName, HWND parent,
                                          DLGPROC proc, LPARAM param);
inline HWND CreateDialogParam(HINSTANCE m, LPCSTR t, HWND p, DLGPROC d, LPARAM l) {
    return CreateDialogParamA(m, t, p, d, l);
}
// Runs the dialog modally on the calling thread: the owner is disabled meanwhile and enabled
// again before the dialog goes. Returns the EndDialog value; 0 when the dialog went without
// EndDialog (destroyed with its owner); -1 when the dialog could not be made.
// A WM_QUIT taken meanwhile ends the box (result 0) and is posted again for the caller's loop.
VLMR_PLATFORM_API INT_PTR DialogBoxParamA(HINSTANCE module, LPCSTR templateName, HWND owner,
                                          DLGPROC proc, LPARAM param);
inline INT_PTR DialogBoxParam(HINSTANCE m, LPCSTR t, HWND o, DLGPROC d, LPARAM l) {
    return DialogBoxParamA(m, t, o, d, l);
}
// Ends a modal dialog with a result. FALSE with ERROR_INVALID_WINDOW_HANDLE for a window that is
// not a dialog and ERROR_INVALID_PARAMETER for a modeless dialog (which is left as it is).
VLMR_PLATFORM_API BOOL EndDialog(HWND dialog, INT_PTR result);
// The window procedure of every dialog: calls the dialog procedure (DWLP_DLGPROC) and, for a
// message it does not handle (FALSE), gives the default behaviour: WM_CLOSE becomes WM_COMMAND
// IDCANCEL, DM_SETDEFID and DM_GETDEFID, the focus goes back to the last focused control. A
// handled message answers DWLP_MSGRESULT, WM_INITDIALOG the procedure's own result.
VLMR_PLATFORM_API LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Handles every message meant for the dialog or one of its controls (TRUE), keyboard navigation
// included: Tab and Shift+Tab through enabled tab stops, Enter to the default button, Escape to
// IDCANCEL, each unless the focused control's WM_GETDLGCODE keeps the key. Key messages posted to
// the dialog window itself go to its focused control.
VLMR_PLATFORM_API BOOL IsDialogMessageA(HWND dialog, MSG* msg);
inline BOOL IsDialogMessage(HWND d, MSG* m) { return IsDialogMessageA(d, m); }

VLMR_PLATFORM_API HWND GetDlgItem(HWND dialog, int id);
VLMR_PLATFORM_API int GetDlgCtrlID(HWND control);
VLMR_PLATFORM_API BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
VLMR_PLATFORM_API UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
VLMR_PLATFORM_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
VLMR_PLATFORM_API LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam,
                                              LPARAM lParam);
inline BOOL SetDlgItemText(HWND d, int i, LPCSTR t) { return SetDlgItemTextA(d, i, t); }
inline UINT GetDlgItemText(HWND d, int i, LPSTR b, int s) { return GetDlgItemTextA(d, i, b, s); }
inline LRESULT SendDlgItemMessage(HWND d, int i, UINT m, WPARAM w, LPARAM l) {
    return SendDlgItemMessageA(d, i, m, w, l);
}

// Returns whether the window was disabled before.
VLMR_PLATFORM_API BOOL EnableWindow(HWND window, BOOL enable);
VLMR_PLATFORM_API BOOL IsWindowEnabled(HWND window);
// The focus belongs to a thread: SetFocus takes a window of the calling thread (another
// thread's gives NULL with ERROR_ACCESS_DENIED), sends WM_KILLFOCUS to the window that had it
// and WM_SETFOCUS to the new one, and returns the one that had it.
VLMR_PLATFORM_API HWND SetFocus(HWND window);
VLMR_PLATFORM_API HWND GetFocus();
VLMR_PLATFORM_API HWND GetParent(HWND window);
// Returns whether the window was visible before.
VLMR_PLATFORM_API BOOL ShowWindow(HWND window, int command);
VLMR_PLATFORM_API BOOL IsWindowVisible(HWND window);
VLMR_PLATFORM_API BOOL GetClientRect(HWND window, RECT* rect);
VLMR_PLATFORM_API BOOL GetWindowRect(HWND window, RECT* rect);
// Subclassing: calls a window procedure saved from GWLP_WNDPROC.
VLMR_PLATFORM_API LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam);
inline LRESULT CallWindowProc(WNDPROC p, HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return CallWindowProcA(p, w, m, wp, lp);
}

// ---- drawing, recorded ---------------------------------------------------------------------------
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCAND = 0x008800C6;
// A registered bitmap of the module; NULL with ERROR_RESOURCE_NAME_NOT_FOUND otherwise.
VLMR_PLATFORM_API HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);
inline HBITMAP LoadBitmap(HINSTANCE m, LPCSTR n) { return LoadBitmapA(m, n); }
VLMR_PLATFORM_API HDC CreateCompatibleDC(HDC dc);
VLMR_PLATFORM_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Records the copy of the bitmap selected into the source into the destination's rectangle.
// FALSE for an unknown device context or a raster operation other than SRCCOPY and SRCAND.
VLMR_PLATFORM_API BOOL BitBlt(HDC dest, int x, int y, int cx, int cy, HDC source, int sx, int sy,
                              DWORD rop);
VLMR_PLATFORM_API BOOL DeleteDC(HDC dc);
VLMR_PLATFORM_API BOOL DeleteObject(HGDIOBJ object);

// ---- help and cursors ----------------------------------------------------------------------------
// Records the call: nothing is shown. TRUE unless the file is NULL.
VLMR_PLATFORM_API BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);
inline BOOL WinHelp(HWND w, LPCSTR f, UINT c, ULONG_PTR d) { return WinHelpA(w, f, c, d); }

#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
// The system cursors (NULL module) only.
VLMR_PLATFORM_API HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name);
inline HCURSOR LoadCursor(HINSTANCE m, LPCSTR n) { return LoadCursorA(m, n); }
// Returns the cursor set before; the cursor is process-wide.
VLMR_PLATFORM_API HCURSOR SetCursor(HCURSOR cursor);
VLMR_PLATFORM_API HCURSOR GetCursor();

// ---- the scripted host (for tests) ---------------------------------------------------------------
struct VlmrDialogInfo {
    WORD templateId;
    HWND window;
    DWORD threadId;
    HWND parent;
    bool modal;
};
// The open dialogs in the order they were made.
VLMR_PLATFORM_API std::vector<VlmrDialogInfo> VlmrListDialogs();
// The newest open dialog made from the template, or NULL.
VLMR_PLATFORM_API HWND VlmrFindDialog(WORD templateId);

struct VlmrControlState {
    std::string className;        // "BUTTON", "EDIT", "STATIC", "LISTBOX", "msctls_trackbar32"
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    UINT textLimit = 0;
    std::vector<std::string> items;   // in display order
    int selection = -1;
    int rangeMin = 0, rangeMax = 0, position = 0, ticFrequency = 0, pageSize = 0, lineSize = 0;
    bool pressed = false;
    bool enabled = false;
    bool visible = false;
    bool focused = false;
    RECT rect{};                  // in the dialog, pixels
};
// Reads a control of the dialog (id), or the dialog itself when id is 0 (text: caption; items
// empty). FALSE when the dialog or control does not exist.
VLMR_PLATFORM_API BOOL VlmrReadControl(HWND dialog, int id, VlmrControlState* state);

struct VlmrDialogState {
    std::string caption;
    std::string fontName;         // of the template
    WORD fontSize = 0;
    int defaultId = 0;            // 0: none
    int focusId = 0;              // the control of the dialog that has its thread's focus; 0: none
    bool enabled = false;
    bool visible = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};                  // pixels
    int64_t zOrder = 0;           // larger is nearer the top
};
VLMR_PLATFORM_API BOOL VlmrReadDialog(HWND dialog, VlmrDialogState* state);

// Input: each call posts to the dialog's thread, where its own loop handles it like the user's
// action. FALSE when the dialog is gone. Actions on a disabled dialog or control do nothing.
VLMR_PLATFORM_API BOOL VlmrClick(HWND dialog, int id);
VLMR_PLATFORM_API BOOL VlmrKey(HWND dialog, UINT virtualKey, bool shift = false);
VLMR_PLATFORM_API BOOL VlmrType(HWND dialog, const char* text);
VLMR_PLATFORM_API BOOL VlmrFocus(HWND dialog, int id);
VLMR_PLATFORM_API BOOL VlmrSelectItem(HWND dialog, int id, int index);
VLMR_PLATFORM_API BOOL VlmrDoubleClickItem(HWND dialog, int id, int index);
// Drags the thumb to the position (held in the range): thumb-track steps, the thumb position,
// then end-track.
VLMR_PLATFORM_API BOOL VlmrDragTrackbar(HWND dialog, int id, int position);
// The help button of the caption clicked on the control (WM_HELP), id 0 for the dialog itself.
VLMR_PLATFORM_API BOOL VlmrHelpOn(HWND dialog, int id);
VLMR_PLATFORM_API BOOL VlmrContextMenu(HWND dialog, int id);
VLMR_PLATFORM_API BOOL VlmrClose(HWND dialog);
// Waits until the thread's queue is empty and it waits in GetMessage; FALSE when the time ran out.
VLMR_PLATFORM_API BOOL VlmrWaitForIdle(DWORD threadId, DWORD milliseconds = 10000);

struct VlmrHelpRecord {
    HWND window;
    std::string file;
    UINT command;
    ULONG_PTR data;
    int controlId;                // HELP_WM_HELP, HELP_CONTEXTMENU: the id of the window
    long context;                 // HELP_CONTEXT: data; the others: the id's context in the
                                  // pairs data points at (0 when absent)
};
struct VlmrBitmapCopy {
    HWND window;                  // of the destination; NULL for a memory device context
    WORD bitmapId;                // selected into the source; 0 for none
    RECT rect;                    // destination
    DWORD rop;
};
struct VlmrWindowPosRecord {
    HWND window;
    HWND insertAfter;
    int x, y, cx, cy;
    UINT flags;
};
// Each returns the records so far and empties its log.
VLMR_PLATFORM_API std::vector<VlmrHelpRecord> VlmrTakeHelpLog();
VLMR_PLATFORM_API std::vector<VlmrBitmapCopy> VlmrTakeBitmapLog();
VLMR_PLATFORM_API std::vector<VlmrWindowPosRecord> VlmrTakeWindowPosLog();

// Orders two Windows-1252 strings as a sorted list box does: without regard to case, accented
// letters with their plain letters (negative, zero, positive).
VLMR_PLATFORM_API int VlmrCompareListText(const char* a, const char* b);

// The standard controls as objects: buttons (push, default, owner-drawn, group boxes), edits,
// statics, list boxes and trackbars. Their state changes only through messages handled on their
// thread; the scripted host reads it under the same lock from any thread.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "dialog_internal.h"
#include "platform/kernel.h"

using vlmr::platform::ReadWindowFacts;
using vlmr::platform::UpdateWindowFacts;
using vlmr::platform::WindowFacts;

namespace {

// Five window procedures act as button, edit, static, list box and trackbar. Each makes a
// ControlData object at WM_CREATE and files it by handle in one shared map; later messages find it
// again, change it under g_mutex, release the lock and only then tell the parent with WM_COMMAND,
// WM_HSCROLL or WM_DRAWITEM. That order matters because the parent's handler may send messages
// straight back or destroy the control. UserSelectItem and UserDragTrackbar do what a user's hand
// would do and report it, while the plain setter messages change state silently.
// RegisterControlClasses has to run before such a window is created, and ForgetControls drops the
// objects of windows that are gone.
enum class Kind { Button, Edit, Static, ListBox, Trackbar };

// One layout serves every kind: limit belongs to edits, items and selection to list boxes, the
// range, position and sizes to trackbars, pressed to buttons. kind has no default, so whoever
// makes an object must set it; Create does so before the object can be found.
struct ControlData {
    Kind kind;
    // Counted in bytes, and applied only to typed characters.
    UINT limit = EDIT_DEFAULT_LIMIT;
    std::vector<std::string> items;
    // An index into items, or -1 for no selection. Inserting and deleting items must shift it, so
    // that it stays on the same item.
    int selection = -1;
    int rangeMin = 0, rangeMax = 100, position = 0, tic = 1, page = 20, line = 1;
    bool pressed = false;
};

std::mutex g_mutex;   // guards every control's data; never held while a message is sent
// The map is made on first use and never freed, so it still exists while other statics are
// destroyed at process exit. Callers hold g_mutex for as long as they use the reference.
std::unordered_map<HWND, std::shared_ptr<ControlData>>& Controls() {
    static auto* controls = new std::unordered_map<HWND, std::shared_ptr<ControlData>>();
    return *controls;
}

// Hands out a share of the object, so a handler can go on using it even if ForgetControls removes
// the entry meanwhile. The lock is gone on return: take g_mutex again before touching the fields,
// except kind, which does not change after Create. The mutex is not recursive, so this must not be
// called with it held.
std::shared_ptr<ControlData> Find(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Controls().find(hwnd);
    return it == Controls().end() ? nullptr : it->second;
}

// A window whose facts cannot be read has style 0, so every flag test on it fails and a button
// type reads as BS_PUSHBUTTON, whose value is 0.
DWORD StyleOf(HWND hwnd) {
    WindowFacts facts;
    return ReadWindowFacts(hwnd, &facts) ? facts.style : 0;
}

int IdOf(HWND hwnd) {
    WindowFacts facts;
    return ReadWindowFacts(hwnd, &facts) ? static_cast<int>(facts.id) : 0;
}

// A 32-bit index carried in a message parameter (-1 may come as either width).
int IndexParam(WPARAM wParam) { return static_cast<int32_t>(static_cast<uint32_t>(wParam)); }

// The parent gets the id in the low word and the code in the high word: id 5 with LBN_SELCHANGE
// (1) gives 0x00010005. The call returns after the parent has handled it, and the control may be
// destroyed by then, so callers test IsWindow before doing more.
void Notify(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (parent == nullptr) return;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IdOf(control)), code),
                 reinterpret_cast<LPARAM>(control));
}

// Only the two thumb codes carry the position, in the high word and cut to 16 bits: 40 with
// TB_THUMBTRACK (5) gives 0x00280005. For the other codes that word is 0 and the parent has to ask
// with TBM_GETPOS.
void Scroll(HWND trackbar, WORD code, int position) {
    HWND parent = GetParent(trackbar);
    if (parent == nullptr) return;
    WORD shown = code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? static_cast<WORD>(position) : 0;
    SendMessageA(parent, WM_HSCROLL, MAKEWPARAM(code, shown), reinterpret_cast<LPARAM>(trackbar));
}

// The shared end of the procedures: text messages are tried first, then help is passed upwards,
// and the rest goes to DefWindowProcA.
LRESULT ControlDefault(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (vlmr::dialogs::HandleTextMessage(hwnd, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_HELP:
        case WM_CONTEXTMENU: {
            // A control leaves help to its dialog.
            HWND parent = GetParent(hwnd);
            // The parameters go up unchanged, so the dialog can still tell which control the help
            // was asked for.
            return parent != nullptr ? SendMessageA(parent, message, wParam, lParam) : 0;
        }
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// WM_CREATE of every control: its object.
void Create(HWND hwnd, Kind kind) {
    auto data = std::make_shared<ControlData>();
    data->kind = kind;
    std::lock_guard<std::mutex> lock(g_mutex);
    // Assignment replaces an entry left under the same handle value, so a new control starts from
    // the defaults.
    Controls()[hwnd] = data;
}

// ---- buttons -------------------------------------------------------------------------------------

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read afresh for each message, because SetDefaultLook can turn a push button into the default
    // one and back. The type is a number in the masked bits, not a set of flags, hence the
    // comparisons with ==.
    DWORD type = StyleOf(hwnd) & BS_TYPEMASK;
    switch (message) {
        case WM_CREATE: Create(hwnd, Kind::Button); return 0;
        case WM_GETDLGCODE:
            if (type == BS_GROUPBOX) return DLGC_STATIC;
            // IsDialogMessageA relies on these codes: a focused button that answers with either of
            // them gets Enter itself instead of the dialog's default button. An owner-drawn button
            // answers as a non-default one and so is included.
            return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case BM_CLICK: {
            // Group boxes and disabled buttons swallow the click: no focus change, no drawing, no
            // BN_CLICKED.
            if (type == BS_GROUPBOX || (StyleOf(hwnd) & WS_DISABLED) != 0) return 0;
            // A click: the button takes the focus, is pressed, released, then tells its dialog.
            SetFocus(hwnd);
            // Sent as messages rather than set directly, so that a procedure put in front of this
            // one sees them, and an owner-drawn button is drawn once pressed and once released.
            SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
            SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
            // The focus change and the drawing run the dialog's code, which may already have
            // destroyed the button.
            if (IsWindow(hwnd)) Notify(hwnd, BN_CLICKED);
            return 0;
        }
        case BM_GETSTATE: {
            auto data = Find(hwnd);
            std::lock_guard<std::mutex> lock(g_mutex);
            return data && data->pressed ? BST_PUSHED : 0;
        }
        case BM_SETSTATE: {
            auto data = Find(hwnd);
            if (!data) return 0;
            bool changed;
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                // Only a real change leads to drawing: a second BM_SETSTATE with TRUE leaves
                // changed false.
                changed = data->pressed != (wParam != 0);
                data->pressed = wParam != 0;
            }
            // Must stay outside the block above, since DrawButton locks g_mutex itself and then
            // sends a message.
            if (changed && type == BS_OWNERDRAW) vlmr::dialogs::DrawButton(hwnd, ODA_SELECT);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // SetFocus records the new focus before it sends either message, so DrawButton sees
            // the final state: the button losing the focus is drawn without ODS_FOCUS, the one
            // gaining it with it.
            if (type == BS_OWNERDRAW) vlmr::dialogs::DrawButton(hwnd, ODA_FOCUS);
            return 0;
        default:
            return ControlDefault(hwnd, message, wParam, lParam);
    }
}

// ---- edits ---------------------------------------------------------------------------------------

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: Create(hwnd, Kind::Edit); return 0;
        // Neither DLGC_WANTTAB nor DLGC_WANTALLKEYS is claimed, so Tab, Enter and Escape stay with
        // the dialog.
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case EM_LIMITTEXT: {
            auto data = Find(hwnd);
            if (!data) return 0;
            std::lock_guard<std::mutex> lock(g_mutex);
            // Zero asks for the largest limit, and larger requests are cut down to it. Text
            // already in the edit is not shortened.
            data->limit = wParam == 0 || wParam > EDIT_LARGEST_LIMIT ? EDIT_LARGEST_LIMIT
                                                                     : static_cast<UINT>(wParam);
            return 0;
        }
        case EM_GETLIMITTEXT: {
            auto data = Find(hwnd);
            std::lock_guard<std::mutex> lock(g_mutex);
            return data ? static_cast<LRESULT>(data->limit) : 0;
        }
        case EM_SETREADONLY:
            // The flag lives in the window's style, not in ControlData, so the typing check below
            // and the scripted host's view of the style agree.
            UpdateWindowFacts(hwnd, [&](WindowFacts& f) {
                f.style = wParam != 0 ? (f.style | ES_READONLY) : (f.style & ~ES_READONLY);
            });
            return TRUE;
        case WM_CHAR: {
            // Typing: the caret stays at the end of the text.
            auto data = Find(hwnd);
            // Read-only stops Backspace as well as new characters.
            if (!data || (StyleOf(hwnd) & ES_READONLY) != 0) return 0;
            std::string text = vlmr::platform::WindowText(hwnd);
            unsigned char c = static_cast<unsigned char>(wParam);
            if (c == VK_BACK) {
                // pop_back on an empty string is undefined, so Backspace in an empty edit ends
                // here.
                if (text.empty()) return 0;
                text.pop_back();
            } else if (c < 0x20 || wParam > 0xFF) {
                // Control characters such as tab or carriage return are never typed into the text,
                // and neither are values too large for one byte.
                return 0;
            } else {
                std::lock_guard<std::mutex> lock(g_mutex);
                // The text's length before the new byte is tested: with a limit of 3, "ab" still
                // takes a character and "abc" takes none.
                if (text.size() >= data->limit) return 0;
                text.push_back(static_cast<char>(c));
            }
            // Called only after the lock above has been released; nothing of the control's data is
            // needed any more.
            SetWindowTextA(hwnd, text.c_str());
            return 0;
        }
        default:
            return ControlDefault(hwnd, message, wParam, lParam);
    }
}

// ---- statics -------------------------------------------------------------------------------------

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // A static keeps no state of its own; its object is there so that ReadControlData can
        // recognise the control and name its class.
        case WM_CREATE: Create(hwnd, Kind::Static); return 0;
        case WM_GETDLGCODE: return DLGC_STATIC;
        default: return ControlDefault(hwnd, message, wParam, lParam);
    }
}

// ---- list boxes ----------------------------------------------------------------------------------

// The sort key of one Windows-1252 byte: letters by their plain letter (without case or accent),
// after every other character, which keeps its own order; ligatures count as two letters.
void AppendSortKey(unsigned char c, std::vector<int>* key) {
    // Indexed by the byte minus 0x80; nullptr marks a byte that is not a letter. For example 0xC4
    // gives "A" and 0xDF gives "SS".
    static const char* const kHigh[128] = {
        // 0x80-0x8F
        nullptr, nullptr, nullptr, "F", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "S",
        nullptr, "OE", nullptr, "Z", nullptr,
        // 0x90-0x9F
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "S",
        nullptr, "OE", nullptr, "Z", "Y",
        // 0xA0-0xBF: no letters but the ordinal indicators
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "A",
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, "O", nullptr, nullptr, nullptr, nullptr, nullptr,
        // 0xC0-0xDF
        "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I", "D", "N", "O",
        "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", "TH", "SS",
        // 0xE0-0xFF
        "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I", "D", "N", "O",
        "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", "TH", "Y",
    };
    const char* letters = nullptr;
    char single[2] = {0, 0};
    if (c >= 'a' && c <= 'z') {
        single[0] = static_cast<char>(c - 'a' + 'A');
        letters = single;
    } else if (c >= 'A' && c <= 'Z') {
        single[0] = static_cast<char>(c);
        letters = single;
    } else if (c >= 0x80) {
        letters = kHigh[c - 0x80];
    }
    if (letters == nullptr) {
        // Its own value, at most 0xFF, which stays below every letter key.
        key->push_back(c);
        return;
    }
    // Letters start at 0x100, so 'B' and 'b' both add 0x101, while 0xC6 adds 0x100 and 0x104, just
    // as "ae" would.
    for (const char* p = letters; *p != 0; ++p) key->push_back(0x100 + (*p - 'A'));
}

// Lower case of a Windows-1252 byte, for the tie between equal plain letters.
unsigned char Lower1252(unsigned char c) {
    // Capitals lie 0x20 below their small letters in both ranges. 0xD7 is the multiplication sign
    // in the middle of the second one and has no lower case.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    // These three capitals have their small forms 0x10 higher, for example 0x8A and 0x9A.
    if (c == 0x8A || c == 0x8C || c == 0x8E) return c + 0x10;
    if (c == 0x9F) return 0xFF;
    return c;
}

// Compares in two rounds and answers -1, 0 or 1. The keys decide first, so accents matter only
// between texts with the same letters: "cote" and 0xF4 in place of its "o" have equal keys, and
// then 0x6F against 0xF4 puts the plain one first. "Ab" and "aB" come out equal.
int CompareListText(const std::string& a, const std::string& b) {
    std::vector<int> ka, kb;
    for (unsigned char c : a) AppendSortKey(c, &ka);
    for (unsigned char c : b) AppendSortKey(c, &kb);
    // Vectors compare element by element, and a key that is the beginning of the other comes
    // first, so "Tom" stands before "Tomas".
    if (ka != kb) return ka < kb ? -1 : 1;
    // Same letters: the plain one before the accented one; case never counts.
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char la = Lower1252(static_cast<unsigned char>(a[i]));
        unsigned char lb = Lower1252(static_cast<unsigned char>(b[i]));
        if (la != lb) return la < lb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled before the lookup, because the object does not exist until Create has run.
    if (message == WM_CREATE) {
        Create(hwnd, Kind::ListBox);
        return 0;
    }
    auto data = Find(hwnd);
    // Without an object, before creation or after ForgetControls, only the default behaviour is
    // left.
    if (!data) return ControlDefault(hwnd, message, wParam, lParam);
    DWORD style = StyleOf(hwnd);
    switch (message) {
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            if (lParam == 0) return LB_ERR;
            // Copied before the lock is taken, so the list keeps its own text and does not depend
            // on the sender's buffer.
            std::string text = reinterpret_cast<const char*>(lParam);
            std::lock_guard<std::mutex> lock(g_mutex);
            int count = static_cast<int>(data->items.size());
            int at;
            if (message == LB_INSERTSTRING) {
                at = IndexParam(wParam);
                if (at == -1) at = count;
                // An index equal to count is allowed and appends, just like -1.
                if (at < 0 || at > count) return LB_ERR;
            } else if ((style & LBS_SORT) != 0) {
                // After every item that does not sort after it.
                at = static_cast<int>(
                    std::upper_bound(data->items.begin(), data->items.end(), text,
                                     [](const std::string& t, const std::string& item) {
                                         // The strict test makes upper_bound pass over equal
                                         // items: adding "b" to "a", "B", "c" gives index 2,
                                         // behind "B". The search counts on the items already
                                         // being in this order.
                                         return CompareListText(t, item) < 0;
                                     }) -
                    data->items.begin());
            } else {
                at = count;
            }
            data->items.insert(data->items.begin() + at, std::move(text));
            // Keeps the selection on its item: with item 2 selected, an insertion at 1 moves it to
            // 3. No selection (-1) is below every index and stays.
            if (data->selection >= at) ++data->selection;
            return at;
        }
        case LB_DELETESTRING: {
            int at = IndexParam(wParam);
            std::lock_guard<std::mutex> lock(g_mutex);
            if (at < 0 || at >= static_cast<int>(data->items.size())) return LB_ERR;
            data->items.erase(data->items.begin() + at);
            // Deleting the selected item leaves no selection; deleting an earlier one moves the
            // index down, so selection 3 becomes 2 when item 1 goes.
            if (data->selection == at) {
                data->selection = -1;
            } else if (data->selection > at) {
                --data->selection;
            }
            return static_cast<LRESULT>(data->items.size());
        }
        case LB_RESETCONTENT: {
            std::lock_guard<std::mutex> lock(g_mutex);
            data->items.clear();
            data->selection = -1;
            return 0;
        }
        case LB_GETCOUNT: {
            std::lock_guard<std::mutex> lock(g_mutex);
            return static_cast<LRESULT>(data->items.size());
        }
        case LB_GETCURSEL: {
            std::lock_guard<std::mutex> lock(g_mutex);
            // With nothing selected this is -1, which is also the value of LB_ERR.
            return data->selection;
        }
        case LB_SETCURSEL: {
            // -1 takes the selection away (and answers LB_ERR); a bad index changes nothing.
            int at = IndexParam(wParam);
            std::lock_guard<std::mutex> lock(g_mutex);
            if (at == -1) {
                data->selection = -1;
                return LB_ERR;
            }
            if (at < 0 || at >= static_cast<int>(data->items.size())) return LB_ERR;
            // No LBN_SELCHANGE is sent for a selection made by message; only UserSelectItem
            // reports one.
            data->selection = at;
            return at;
        }
        case LB_GETTEXT:
        case LB_GETTEXTLEN: {
            int at = IndexParam(wParam);
            std::lock_guard<std::mutex> lock(g_mutex);
            if (at < 0 || at >= static_cast<int>(data->items.size())) return LB_ERR;
            const std::string& item = data->items[static_cast<size_t>(at)];
            if (message == LB_GETTEXT) {
                if (lParam == 0) return LB_ERR;
                // The terminator is copied too, so the receiver's buffer needs one byte more than
                // LB_GETTEXTLEN answers.
                std::memcpy(reinterpret_cast<char*>(lParam), item.c_str(), item.size() + 1);
            }
            return static_cast<LRESULT>(item.size());
        }
        case WM_KEYDOWN: {
            int target;
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                int count = static_cast<int>(data->items.size());
                // An empty list must stop here, or VK_END would work out index -1.
                if (count == 0) return 0;
                int current = data->selection;
                switch (wParam) {
                    // The ends stop the movement instead of wrapping round. With no selection (-1)
                    // both Up and Down land on item 0.
                    case VK_UP: target = std::max(current - 1, 0); break;
                    case VK_DOWN: target = std::min(current + 1, count - 1); break;
                    case VK_HOME: target = 0; break;
                    case VK_END: target = count - 1; break;
                    default: return 0;
                }
            }
            // Called after the lock is released, since it locks again. It checks the index once
            // more and sends LBN_SELCHANGE only if the selection really moved.
            vlmr::dialogs::UserSelectItem(hwnd, target, false);
            return 0;
        }
        default:
            return ControlDefault(hwnd, message, wParam, lParam);
    }
}

// ---- trackbars -----------------------------------------------------------------------------------

int Clamp(const ControlData& data, long long position) {
    // Takes a long long so that a position plus a page cannot overflow before it is limited.
    // std::clamp needs rangeMin not above rangeMax, which TBM_SETRANGE ensures by refusing such a
    // pair.
    return static_cast<int>(std::clamp<long long>(position, data.rangeMin, data.rangeMax));
}

// Moves the thumb by the user's key and tells the dialog.
void TrackbarKey(HWND hwnd, ControlData& data, WPARAM key) {
    WORD code;
    int position;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        long long p = data.position;
        switch (key) {
            // Left and up both lower the position. With range 0 to 100, position 90 and page 20,
            // VK_NEXT reaches 110 and is brought back to 100.
            case VK_LEFT: case VK_UP: code = TB_LINEUP; p -= data.line; break;
            case VK_RIGHT: case VK_DOWN: code = TB_LINEDOWN; p += data.line; break;
            case VK_PRIOR: code = TB_PAGEUP; p -= data.page; break;
            case VK_NEXT: code = TB_PAGEDOWN; p += data.page; break;
            case VK_HOME: code = TB_TOP; p = data.rangeMin; break;
            case VK_END: code = TB_BOTTOM; p = data.rangeMax; break;
            // Any other key leaves before code is used, so nothing moves and the parent hears
            // nothing.
            default: return;
        }
        data.position = Clamp(data, p);
        position = data.position;
    }
    // Sent even if the thumb was already at the end and did not move.
    Scroll(hwnd, code, position);
}

LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        Create(hwnd, Kind::Trackbar);
        return 0;
    }
    auto data = Find(hwnd);
    if (!data) return ControlDefault(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case TBM_GETPOS:
        case TBM_GETRANGEMIN:
        case TBM_GETRANGEMAX:
        case TBM_GETPAGESIZE:
        case TBM_GETLINESIZE: {
            std::lock_guard<std::mutex> lock(g_mutex);
            switch (message) {
                case TBM_GETPOS: return data->position;
                case TBM_GETRANGEMIN: return data->rangeMin;
                case TBM_GETRANGEMAX: return data->rangeMax;
                case TBM_GETPAGESIZE: return data->page;
                default: return data->line;
            }
        }
        case TBM_SETPOS: {
            std::lock_guard<std::mutex> lock(g_mutex);
            // The position is limited to the range instead of being refused, and the parent is not
            // told.
            data->position = Clamp(*data, static_cast<long long>(lParam));
            return 0;
        }
        case TBM_SETRANGE: {
            int low = LOWORD(static_cast<DWORD_PTR>(lParam));
            int high = HIWORD(static_cast<DWORD_PTR>(lParam));
            if (low > high) return 0;   // no such range: nothing changes
            std::lock_guard<std::mutex> lock(g_mutex);
            data->rangeMin = low;
            data->rangeMax = high;
            // Both ends must be in place first. Changing the range to 10 to 50 pulls a position of
            // 80 down to 50.
            data->position = Clamp(*data, data->position);
            return 0;
        }
        case TBM_SETTICFREQ: {
            int frequency = IndexParam(wParam);
            if (frequency <= 0) return 0;
            std::lock_guard<std::mutex> lock(g_mutex);
            data->tic = frequency;
            return 0;
        }
        case TBM_SETPAGESIZE:
        case TBM_SETLINESIZE: {
            int size = static_cast<int32_t>(static_cast<uint32_t>(lParam));
            std::lock_guard<std::mutex> lock(g_mutex);
            int& field = message == TBM_SETPAGESIZE ? data->page : data->line;
            int previous = field;
            // A size of zero or less is ignored, but the answer is still the size in force before
            // the message.
            if (size > 0) field = size;
            return previous;
        }
        // The local shared pointer keeps the object alive through the call, even if the parent
        // destroys the trackbar in its WM_HSCROLL handler.
        case WM_KEYDOWN: TrackbarKey(hwnd, *data, wParam); return 0;
        case WM_KEYUP:
            switch (wParam) {
                case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
                // The same keys as in TrackbarKey; a key added there needs its place here too, or
                // its movement would never be closed with TB_ENDTRACK.
                case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END: {
                    int position;
                    {
                        std::lock_guard<std::mutex> lock(g_mutex);
                        position = data->position;
                    }
                    Scroll(hwnd, TB_ENDTRACK, position);
                    return 0;
                }
                default: return 0;
            }
        default:
            return ControlDefault(hwnd, message, wParam, lParam);
    }
}

void Register(const char* name, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

}  // namespace

namespace vlmr::dialogs {

void RegisterControlClasses() {
    // Dialog creation calls this each time. Only the first call registers, and a thread arriving
    // meanwhile waits until the classes are there.
    static std::once_flag once;
    std::call_once(once, [] {
        Register(kButtonClass, ButtonProc);
        Register(kEditClass, EditProc);
        Register(kStaticClass, StaticProc);
        Register(kListBoxClass, ListBoxProc);
        Register(kTrackbarClass, TrackbarProc);
    });
}

// Looks up and copies under a single lock, so the answer is one consistent moment of the control.
// Only the fields of the control's kind are written; the others keep what the caller put there.
bool ReadControlData(HWND control, VlmrControlState* state) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Controls().find(control);
    if (it == Controls().end()) return false;
    const ControlData& data = *it->second;
    // Indexed by the value of Kind, so the order here must follow the enum.
    static const char* const kNames[] = {kButtonClass, kEditClass, kStaticClass, kListBoxClass,
                                         kTrackbarClass};
    state->className = kNames[static_cast<int>(data.kind)];
    if (data.kind == Kind::Edit) state->textLimit = data.limit;
    state->pressed = data.pressed;
    if (data.kind == Kind::ListBox) {
        state->items = data.items;
        state->selection = data.selection;
    }
    if (data.kind == Kind::Trackbar) {
        state->rangeMin = data.rangeMin;
        state->rangeMax = data.rangeMax;
        state->position = data.position;
        state->ticFrequency = data.tic;
        state->pageSize = data.page;
        state->lineSize = data.line;
    }
    return true;
}

void UserSelectItem(HWND list, int index, bool doubleClick) {
    auto data = Find(list);
    if (!data || data->kind != Kind::ListBox) return;
    bool changed;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // A bad index ends the action before any effect: no focus change and no notification.
        if (index < 0 || index >= static_cast<int>(data->items.size())) return;
        changed = data->selection != index;
        // Stored before the notification, so a handler that asks LB_GETCURSEL gets the new item.
        data->selection = index;
    }
    SetFocus(list);
    // Without LBS_NOTIFY the parent is told nothing. If the focus change destroyed the list,
    // StyleOf answers 0 and this ends here as well.
    if ((StyleOf(list) & LBS_NOTIFY) == 0) return;
    if (changed) Notify(list, LBN_SELCHANGE);
    // The handler of the first notification may have destroyed the list.
    if (doubleClick && IsWindow(list)) Notify(list, LBN_DBLCLK);
}

void UserDragTrackbar(HWND trackbar, int position) {
    auto data = Find(trackbar);
    if (!data || data->kind != Kind::Trackbar) return;
    SetFocus(trackbar);
    int start, target;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        start = data->position;
        target = Clamp(*data, position);
    }
    // The thumb passes through a few places on its way, as a mouse does.
    const int steps = std::min(std::abs(target - start), 4);
    for (int i = 1; i <= steps && IsWindow(trackbar); ++i) {
        int at = start + (target - start) * i / steps;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            data->position = at;
        }
        Scroll(trackbar, TB_THUMBTRACK, at);
    }
    if (!IsWindow(trackbar)) return;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Set again because a handler may have moved the thumb while it was dragged.
        data->position = target;
    }
    Scroll(trackbar, TB_THUMBPOSITION, target);
    if (IsWindow(trackbar)) Scroll(trackbar, TB_ENDTRACK, target);
}

// Must be called without g_mutex, as it locks it and then sends a message.
void DrawButton(HWND button, UINT action) {
    auto data = Find(button);
    HWND parent = GetParent(button);
    WindowFacts facts;
    if (!data || parent == nullptr || !ReadWindowFacts(button, &facts)) return;
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(facts.id);
    item.itemAction = action;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (data->pressed) item.itemState |= ODS_SELECTED;
    }
    if (GetFocus() == button) item.itemState |= ODS_FOCUS;
    if ((facts.style & WS_DISABLED) != 0) item.itemState |= ODS_DISABLED;
    item.hwndItem = button;
    // In the button's own coordinates: a button of 75 by 23 gives 0, 0, 75, 23 wherever it stands.
    item.rcItem = RECT{0, 0, facts.rect.right - facts.rect.left, facts.rect.bottom - facts.rect.top};
    item.hDC = AcquireWindowDC(button);
    // Both item and its device context are valid only until this call returns; the parent has to
    // finish drawing inside its handler.
    SendMessageA(parent, WM_DRAWITEM, static_cast<WPARAM>(facts.id), reinterpret_cast<LPARAM>(&item));
    ReleaseWindowDC(item.hDC);
}

void SetDefaultLook(HWND button, bool isDefault) {
    auto data = Find(button);
    if (!data || data->kind != Kind::Button) return;
    UpdateWindowFacts(button, [&](WindowFacts& f) {
        DWORD type = f.style & BS_TYPEMASK;
        // Owner-drawn buttons and group boxes keep their type. Overwriting it would turn them into
        // ordinary push buttons.
        if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) return;
        // The old type is cleared first, since the types are numbers and not bits to be combined.
        f.style = (f.style & ~BS_TYPEMASK) | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    });
}

// Handles that belong to no control are simply not found. A handler still running keeps its object
// through its own shared pointer.
void ForgetControls(const std::vector<HWND>& windows) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (HWND w : windows) Controls().erase(w);
}

}  // namespace vlmr::dialogs

VLMR_PLATFORM_API int VlmrCompareListText(const char* a, const char* b) {
    // A null text counts as an empty one. The order is the one LBS_SORT lists use.
    return CompareListText(a != nullptr ? a : "", b != nullptr ? b : "");
}

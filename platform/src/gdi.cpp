// Recorded drawing, help and cursors: bitmaps, device contexts and the copies between them are
// bookkeeping only; each copy and each help call goes to a log the tests read.
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "dialog_internal.h"
#include "platform/kernel.h"

using vlmr::platform::NewHandle;

namespace {

struct Bitmap {
    WORD id;   // 0: the stock bitmap a new device context holds
};

// Each context starts with the stock bitmap selected, and SelectObject accepts only known bitmaps,
// so selected holds a handle from the bitmaps map.
struct DeviceContext {
    HWND window;        // NULL for a memory device context
    HGDIOBJ selected;   // a bitmap
};

// Only the pointer is kept, so the registered array must stay alive and unchanged for as long as
// LoadBitmapA may search it.
struct BitmapTable {
    const VlmrBitmapResource* table;
    UINT count;
};

// The mutex guards every field here. It is not recursive, so a helper called with it held, such as
// StockBitmap, must not lock it again.
struct GdiState {
    std::mutex mutex;
    std::unordered_map<HINSTANCE, BitmapTable> tables;
    std::unordered_map<HGDIOBJ, Bitmap> bitmaps;
    std::unordered_map<HDC, DeviceContext> dcs;
    HGDIOBJ stockBitmap = nullptr;
    std::vector<VlmrBitmapCopy> copies;
    std::vector<VlmrHelpRecord> help;
};

GdiState& State() {
    // Allocated once and never destroyed, so calls made while other statics are being torn down
    // still find a live state.
    static auto* state = new GdiState();
    return *state;
}

// With the state locked: the stock bitmap, made on first use and never deleted.
HGDIOBJ StockBitmap(GdiState& state) {
    if (state.stockBitmap == nullptr) {
        state.stockBitmap = NewHandle<HGDIOBJ>();
        state.bitmaps[state.stockBitmap] = Bitmap{0};
    }
    return state.stockBitmap;
}

HDC NewDC(HWND window) {
    GdiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    HDC dc = NewHandle<HDC>();
    // A fresh context must have a bitmap selected so that the first SelectObject has a previous
    // handle to return, since null means failure there.
    state.dcs[dc] = DeviceContext{window, StockBitmap(state)};
    return dc;
}

// The context of a control's id in help pairs (id, context, ..., 0): 0 when it has none there.
long FindContext(const DWORD* pairs, int id) {
    if (pairs == nullptr) return 0;
    for (int i = 0; i < 1024 && pairs[2 * i] != 0; ++i) {
        // Going through int32_t keeps the sign where long is wider than 32 bits: 0xFFFFFFFF comes
        // back as -1.
        if (static_cast<int>(pairs[2 * i]) == id) return static_cast<int32_t>(pairs[2 * i + 1]);
    }
    return 0;
}

}  // namespace

HDC vlmr::dialogs::AcquireWindowDC(HWND window) { return NewDC(window); }

void vlmr::dialogs::ReleaseWindowDC(HDC dc) { DeleteDC(dc); }

VLMR_PLATFORM_API BOOL VlmrRegisterBitmaps(HINSTANCE module, const VlmrBitmapResource* bitmaps,
                                           UINT count) {
    if (bitmaps == nullptr && count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    GdiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Registering a module again replaces its earlier table. A null array with count 0 is accepted
    // and leaves the module with no bitmaps.
    state.tables[module] = BitmapTable{bitmaps, count};
    return TRUE;
}

// Only integer resource names can match; a string name falls through to the not-found error. Each
// load makes a new handle, so loading one id twice gives two bitmaps to delete separately.
VLMR_PLATFORM_API HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name) {
    if (IS_INTRESOURCE(name)) {
        WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        GdiState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        auto it = state.tables.find(module);
        if (it != state.tables.end()) {
            for (UINT i = 0; i < it->second.count; ++i) {
                // Id 0 is refused because it marks the stock bitmap in the copy log.
                if (it->second.table[i].id == id && id != 0) {
                    auto bitmap = NewHandle<HGDIOBJ>();
                    state.bitmaps[bitmap] = Bitmap{id};
                    return static_cast<HBITMAP>(bitmap);
                }
            }
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

VLMR_PLATFORM_API HDC CreateCompatibleDC(HDC) { return NewDC(nullptr); }

VLMR_PLATFORM_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    GdiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto it = state.dcs.find(dc);
    if (it == state.dcs.end() || state.bitmaps.count(object) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The caller needs this handle to put the old bitmap back, which frees its own bitmap for
    // DeleteObject.
    HGDIOBJ previous = it->second.selected;
    it->second.selected = object;
    return previous;
}

VLMR_PLATFORM_API BOOL BitBlt(HDC dest, int x, int y, int cx, int cy, HDC source, int, int, DWORD rop) {
    GdiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto to = state.dcs.find(dest);
    auto from = state.dcs.find(source);
    // A rejected copy leaves no log entry; only these two raster operations are accepted.
    if (to == state.dcs.end() || from == state.dcs.end() || (rop != SRCCOPY && rop != SRCAND)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto bitmap = state.bitmaps.find(from->second.selected);
    // The id is stored instead of the handle, so the log entry still makes sense after the bitmap
    // is deleted.
    WORD id = bitmap != state.bitmaps.end() ? bitmap->second.id : 0;
    // Position and size become edges: x 10, y 20, cx 32, cy 16 is logged as {10, 20, 42, 36}. The
    // window is NULL when the destination is a memory context.
    state.copies.push_back(VlmrBitmapCopy{to->second.window, id, RECT{x, y, x + cx, y + cy}, rop});
    return TRUE;
}

VLMR_PLATFORM_API BOOL DeleteDC(HDC dc) {
    GdiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Erasing the context also ends its hold on the selected bitmap, which stays in the map until
    // DeleteObject removes it.
    if (state.dcs.erase(dc) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

VLMR_PLATFORM_API BOOL DeleteObject(HGDIOBJ object) {
    GdiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (object == nullptr || object == state.stockBitmap || state.bitmaps.count(object) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Contexts hold no back reference from the bitmap, so all of them are searched; one bitmap may
    // be selected into several.
    for (const auto& [dc, context] : state.dcs) {
        if (context.selected == object) {   // still selected into a device context
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    state.bitmaps.erase(object);
    return TRUE;
}

VLMR_PLATFORM_API BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data) {
    if (helpFile == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Control id and context stay 0 for commands not handled below.
    VlmrHelpRecord record{window, helpFile, command, data, 0, 0};
    if (command == HELP_CONTEXT) {
        record.context = static_cast<long>(static_cast<int32_t>(data));
    } else if (command == HELP_WM_HELP || command == HELP_CONTEXTMENU) {
        // For these two commands window is the control itself and data points to its id and
        // context pairs. This runs before the lock is taken, so the state is not held during the
        // outside call.
        record.controlId = GetDlgCtrlID(window);
        record.context = FindContext(reinterpret_cast<const DWORD*>(data), record.controlId);
    }
    GdiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.help.push_back(record);
    return TRUE;
}

VLMR_PLATFORM_API HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name) {
    // Made once per process, so repeated loads return the same handle and callers can compare it
    // with GetCursor.
    static const HCURSOR arrow = NewHandle<HCURSOR>();
    static const HCURSOR wait = NewHandle<HCURSOR>();
    if (module == nullptr && name == IDC_ARROW) return arrow;
    if (module == nullptr && name == IDC_WAIT) return wait;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

namespace {
std::atomic<HCURSOR> g_cursor{nullptr};
}

// The exchange swaps and returns the previous cursor in one atomic step, without the state lock;
// the first call returns null.
VLMR_PLATFORM_API HCURSOR SetCursor(HCURSOR cursor) { return g_cursor.exchange(cursor); }

VLMR_PLATFORM_API HCURSOR GetCursor() { return g_cursor.load(); }

namespace {

template <typename Record>
std::vector<Record> Take(std::vector<Record> GdiState::*log) {
    GdiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<Record> taken;
    taken.swap(state.*log);
    return taken;
}

}  // namespace

VLMR_PLATFORM_API std::vector<VlmrHelpRecord> VlmrTakeHelpLog() { return Take(&GdiState::help); }

VLMR_PLATFORM_API std::vector<VlmrBitmapCopy> VlmrTakeBitmapLog() { return Take(&GdiState::copies); }

// Headless message boxes, save-file dialog and string tables.
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/codepage.h"
#include "platform/kernel.h"
#include "platform/ui.h"

namespace {

// Answers message boxes and save-file dialogs from scripted queues, and looks up strings in tables
// registered per module, with no window involved. The scripting functions push answers,
// MessageBoxA and GetSaveFileNameA take the oldest one, and boxes are also logged until
// VlmrTakeMessageBoxLog takes the log. All of this sits in one UiState behind its mutex; only the
// dialog error is kept per thread. Scripts and tables must be in place before the call that needs
// them.
struct UiState {
    std::mutex mutex;
    std::deque<int> boxAnswers;
    std::vector<VlmrMessageBoxRecord> boxLog;
    std::deque<std::optional<std::string>> saveAnswers;
    std::unordered_map<HINSTANCE, std::vector<VlmrStringEntry>> stringTables;
};

UiState& State() {
    // Never deleted, so it still works while other static objects are torn down at exit.
    static auto* state = new UiState();
    return *state;
}

// Per thread, so a dialog on one thread does not overwrite the error another is about to read.
thread_local DWORD t_commDlgError = 0;

// The answer of a box nobody answered. A real box waits for a person; a headless one cannot, so
// it takes the button that does nothing the person did not choose: Cancel when the box has one,
// No on a Yes/No box, Abort on Abort/Retry/Ignore, and OK on a box that has only OK.
int UnansweredAnswer(UINT type) {
    // The low four bits choose the buttons; icon and default-button flags lie above them. MB_YESNO
    // | MB_ICONQUESTION is 0x24, and 0x24 & 0xF is 4, MB_YESNO.
    switch (type & 0xF) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL: return IDCANCEL;
        case MB_YESNO: return IDNO;
        case MB_ABORTRETRYIGNORE: return IDABORT;
        default: return IDOK;
    }
}

// The first entry wins when an id occurs twice. The lock ends on return, so callers read the text
// without it, and the text must outlive their copying.
const char* FindString(HINSTANCE module, UINT id) {
    UiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto it = state.stringTables.find(module);
    if (it == state.stringTables.end()) return nullptr;
    for (const auto& entry : it->second) {
        if (entry.id == id) return entry.text;
    }
    return nullptr;
}

std::string AnsiToUtf8(const std::string& text) {
    if (text.empty()) return text;
    std::vector<WCHAR> wide(text.size());
    const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                          static_cast<int>(wide.size()));
    if (units <= 0) return text;
    // A UTF-16 unit needs at most three UTF-8 bytes: byte 0x80 becomes U+20AC, which is E2 82 AC.
    // If a conversion fails, the input bytes are returned unconverted.
    std::string out(static_cast<size_t>(units) * 3, '\0');
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, out.data(), static_cast<int>(out.size()),
                                          nullptr, nullptr);
    if (bytes <= 0) return text;
    out.resize(static_cast<size_t>(bytes));
    return out;
}

}  // namespace

VLMR_PLATFORM_API int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    VlmrMessageBoxRecord record{text != nullptr ? text : "", caption != nullptr ? caption : "Error",
                                type, UnansweredAnswer(type)};
    UiState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // A scripted answer is returned as it is, even if the box has no such button.
        if (!state.boxAnswers.empty()) {
            record.answer = state.boxAnswers.front();
            state.boxAnswers.pop_front();
        }
        state.boxLog.push_back(record);
    }
    // The texts are in the ANSI code page (Windows-1252); the terminal reads UTF-8.
    std::fprintf(stderr, "[%s] %s\n", AnsiToUtf8(record.caption).c_str(), AnsiToUtf8(record.text).c_str());
    return record.answer;
}

VLMR_PLATFORM_API void VlmrScriptMessageBoxAnswer(int answer) {
    UiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.boxAnswers.push_back(answer);
}

VLMR_PLATFORM_API std::vector<VlmrMessageBoxRecord> VlmrTakeMessageBoxLog(bool forgetScript) {
    UiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<VlmrMessageBoxRecord> log;
    // Swapping empties the shared log, so the next call sees only later boxes. Pending save-file
    // answers are kept even with forgetScript.
    log.swap(state.boxLog);
    if (forgetScript) state.boxAnswers.clear();
    return log;
}

VLMR_PLATFORM_API void VlmrScriptSaveFileAnswer(LPCSTR path) {
    UiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (path != nullptr) {
        state.saveAnswers.emplace_back(std::string(path));
    } else {
        state.saveAnswers.emplace_back(std::nullopt);
    }
}

VLMR_PLATFORM_API DWORD CommDlgExtendedError() { return t_commDlgError; }

VLMR_PLATFORM_API BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) {
    // Cleared first, so a cancelled dialog does not report the error of an earlier one.
    t_commDlgError = 0;
    if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) return FALSE;
    std::optional<std::string> answer;
    {
        UiState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.saveAnswers.empty()) {
            answer = state.saveAnswers.front();
            state.saveAnswers.pop_front();
        }
    }
    if (!answer || answer->empty()) return FALSE;   // cancelled
    std::string path = *answer;
    size_t slash = path.find_last_of('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Searching from the name on keeps dots in directories out. With "/tmp.d/out" and default
    // extension "wav", nameStart is 7 and no dot is found, so dot becomes 10, the path
    // "/tmp.d/out.wav" and nFileExtension 11.
    size_t dot = path.find('.', nameStart);
    if (dot == std::string::npos && ofn->lpstrDefExt != nullptr && *ofn->lpstrDefExt != 0) {
        dot = path.size();
        path += ".";
        path += ofn->lpstrDefExt;
    }
    // The extra one is the terminating zero. The scripted answer is used up even when this fails.
    if (path.size() + 1 > ofn->nMaxFile) {
        t_commDlgError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    ofn->nFileOffset = static_cast<WORD>(nameStart);
    ofn->nFileExtension = static_cast<WORD>(dot == std::string::npos ? 0 : dot + 1);
    if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0) {
        std::string title = path.substr(nameStart);
        size_t n = std::min(title.size(), static_cast<size_t>(ofn->nMaxFileTitle - 1));
        std::memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = 0;
    }
    return TRUE;
}

VLMR_PLATFORM_API BOOL VlmrRegisterStringTable(HINSTANCE module, const VlmrStringEntry* entries,
                                               UINT count) {
    if (entries == nullptr && count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Replaces the module's earlier table instead of adding to it.
    state.stringTables[module].assign(entries, entries + count);
    return TRUE;
}

VLMR_PLATFORM_API int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* text = FindString(module, id);
    if (text == nullptr) {
        buffer[0] = 0;
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // One place is kept for the zero: "Hello" with size 4 gives "Hel" and returns 3.
    size_t n = std::min(std::strlen(text), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

VLMR_PLATFORM_API int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* text = FindString(module, id);
    // An empty string is handled here because MultiByteToWideChar fails on length 0; only a
    // missing id sets the error.
    if (text == nullptr || *text == 0) {
        buffer[0] = 0;
        if (text == nullptr) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // Windows-1252 is one unit per byte: cut the bytes first, then convert.
    int n = static_cast<int>(std::min(std::strlen(text), static_cast<size_t>(size - 1)));
    MultiByteToWideChar(CP_ACP, 0, text, n, buffer, n);
    // The length passed leaves out the zero, so the conversion writes none.
    buffer[n] = 0;
    return n;
}

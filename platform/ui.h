// Headless user-interface calls: message boxes, the save-file dialog and string tables. Nothing
// is shown; message boxes are logged and answered by a script or by their default button.
#pragma once

#include <string>
#include <vector>

#include "platform/wintypes.h"

// ---- message boxes -------------------------------------------------------------------------------
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Logs the text and caption (NULL caption: "Error") to the message-box log and to standard error,
// and answers with the next scripted answer. A box nobody answered takes its safe button, the one
// that does nothing the person did not choose (whatever MB_DEFBUTTONn marks): Cancel when the box
// has one, No on a Yes/No box, Abort on Abort/Retry/Ignore, OK on an OK box.
VLMR_PLATFORM_API int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
inline int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return MessageBoxA(owner, text, caption, type);
}

struct VlmrMessageBoxRecord {
    std::string text;
    std::string caption;
    UINT type;
    int answer;
};
// Queues answers for the next message boxes, in order.
VLMR_PLATFORM_API void VlmrScriptMessageBoxAnswer(int answer);
// Returns the boxes shown so far and empties the log; forgets unused scripted answers when asked.
VLMR_PLATFORM_API std::vector<VlmrMessageBoxRecord> VlmrTakeMessageBoxLog(bool forgetScript = true);

// ---- save-file dialog ----------------------------------------------------------------------------
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;       // in: initial name; out: the chosen full path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
};

// Answers with the next scripted choice: a path is copied into lpstrFile (with lpstrDefExt added
// when the name has no extension) and the result is TRUE; a cancel, or no script, gives FALSE.
// A path longer than nMaxFile - 1 gives FALSE with CommDlgExtendedError FNERR_BUFFERTOOSMALL.
VLMR_PLATFORM_API BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);
inline BOOL GetSaveFileName(OPENFILENAMEA* ofn) { return GetSaveFileNameA(ofn); }
VLMR_PLATFORM_API DWORD CommDlgExtendedError();
// Queues the next answer of the save dialog: a path, or NULL for a cancel.
VLMR_PLATFORM_API void VlmrScriptSaveFileAnswer(LPCSTR path);

// ---- string tables -------------------------------------------------------------------------------
struct VlmrStringEntry {
    UINT id;
    const char* text;   // Windows-1252 bytes, zero-terminated
};
// Registers a module's string table (the entries are not copied: they must live as long as the
// module is loaded). Registering again for the same module replaces its table.
VLMR_PLATFORM_API BOOL VlmrRegisterStringTable(HINSTANCE module, const VlmrStringEntry* entries,
                                               UINT count);
// Copies string id of the module's table into the buffer, cut to size - 1 bytes and terminated;
// returns the bytes copied (0 and ERROR_RESOURCE_NAME_NOT_FOUND when there is no such string).
VLMR_PLATFORM_API int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
inline int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size) {
    return LoadStringA(module, id, buffer, size);
}
// The same converted to UTF-16 from Windows-1252.
VLMR_PLATFORM_API int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);

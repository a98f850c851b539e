// The dialog threads: opening a dialog (or raising the open one), the thread that runs it, the
// window records, and closing a mode's dialogs when the mode goes.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/codepage.h"
#include "platform/kernel.h"
#include "resources/dialog_layout.h"
#include "shell/dialogs.h"
#include "shell/server.h"
#include "shell/tts_mode.h"

namespace vlmr::shell {

namespace res = vlmr::resources;

std::atomic<HWND> PronunciationWindow{nullptr};
std::atomic<HWND> WordListWindow{nullptr};
std::atomic<HWND> ExamplesWindow{nullptr};

// A dialog thread started and not yet waited for: the mode it was started for and, once it
// exists, its dialog's window.
struct DialogThreadRecord {
  HANDLE thread = nullptr;
  TtsMode* mode = nullptr;
  std::atomic<HWND> window{nullptr};
  bool closeSent = false;  // under g_threadsLock
};

namespace {

std::atomic<int32_t> g_running{0};

std::mutex g_threadsLock;
// Held by value, so that the list goes with the engine library when it is unloaded (no dialog
// thread runs then: the library answers that it cannot be unloaded while one does).
std::vector<std::shared_ptr<DialogThreadRecord>>& Started() {
  static std::vector<std::shared_ptr<DialogThreadRecord>> started;
  return started;
}

// The window record of a dialog of which the process has at most one, whatever the number of
// modes; NULL for the others.
std::atomic<HWND>* ProcessWideRecord(WORD dialogId) {
  switch (dialogId) {
    case res::IDD_PRONUNCIATION: return &PronunciationWindow;
    case res::IDD_WORD_LIST: return &WordListWindow;
    case res::IDD_EXAMPLES: return &ExamplesWindow;
    default: return nullptr;
  }
}

bool ProcessWide(WORD dialogId) { return ProcessWideRecord(dialogId) != nullptr; }

// The record of a dialog: in the mode, or process-wide; NULL for the modal credits box.
std::atomic<HWND>* Record(TtsMode& mode, WORD dialogId) {
  switch (dialogId) {
    case res::IDD_GENERAL: return &mode.dialogWindows[DIALOG_GENERAL];
    case res::IDD_ADVANCED: return &mode.dialogWindows[DIALOG_ADVANCED];
    case res::IDD_ABOUT: return &mode.dialogWindows[DIALOG_ABOUT];
    default: return ProcessWideRecord(dialogId);
  }
}

// A process-wide dialog is claimed by the opening that starts its thread, until its window exists
// (or could not be made): every other opening meanwhile waits for that window and raises it, so
// that looking for the open dialog and claiming the right to open one are a single step.
std::mutex g_claimLock;
std::condition_variable g_claimChanged;
std::vector<WORD> g_claimed;  // under g_claimLock

bool Claimed(WORD dialogId) {
  for (WORD id : g_claimed) {
    if (id == dialogId) return true;
  }
  return false;
}

void ReleaseClaim(WORD dialogId) {
  {
    std::lock_guard<std::mutex> hold(g_claimLock);
    for (size_t i = 0; i < g_claimed.size(); ++i) {
      if (g_claimed[i] == dialogId) {
        g_claimed.erase(g_claimed.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  g_claimChanged.notify_all();
}

// A process-wide dialog's claim, given back when the holder lets go of it or, whatever way its
// scope is left, when it goes: a thread that ends without a window never leaves its dialog
// claimed.
class ClaimHeld {
 public:
  explicit ClaimHeld(WORD dialogId) : dialogId_(ProcessWide(dialogId) ? dialogId : 0) {}
  ~ClaimHeld() { Release(); }
  ClaimHeld(const ClaimHeld&) = delete;
  ClaimHeld& operator=(const ClaimHeld&) = delete;
  void Release() {
    if (dialogId_ != 0) ReleaseClaim(dialogId_);
    dialogId_ = 0;
  }
  // Hands the claim on (to the dialog's thread) without giving it back.
  void Forget() { dialogId_ = 0; }

 private:
  WORD dialogId_;
};

DLGPROC ProcOf(WORD dialogId) {
  switch (dialogId) {
    case res::IDD_GENERAL: return GeneralDlgProc;
    case res::IDD_ADVANCED: return AdvancedDlgProc;
    case res::IDD_ABOUT: return AboutDlgProc;
    case res::IDD_PRONUNCIATION: return PronunciationDlgProc;
    case res::IDD_WORD_LIST: return WordListDlgProc;
    case res::IDD_EXAMPLES: return ExamplesDlgProc;
    default: return nullptr;
  }
}

// Closes the handles of threads that have ended (under g_threadsLock).
void ForgetEndedThreads() {
  auto& started = Started();
  for (size_t i = 0; i < started.size();) {
    if (WaitForSingleObject(started[i]->thread, 0) == WAIT_OBJECT_0) {
      CloseHandle(started[i]->thread);
      started.erase(started.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// Starts the dialog's thread; FALSE when it cannot start. A process-wide dialog must have been
// claimed: the thread gives the claim back once its window exists or could not be made, and
// this function does when no thread starts.
bool StartDialogThread(TtsMode& mode, WORD dialogId, HWND parent, const char* title) {
  ClaimHeld claim(dialogId);
  auto record = std::make_shared<DialogThreadRecord>();
  auto* params = new (std::nothrow) DialogThreadParams{};
  if (params == nullptr) return false;
  record->mode = &mode;
  params->thread = record.get();
  params->instance = ModuleInstance();
  params->dialogId = dialogId;
  params->parent = parent;
  params->proc = ProcOf(dialogId);
  params->mode = &mode;
  params->hasTitle = title != nullptr;
  if (title != nullptr) std::snprintf(params->title, sizeof params->title, "%s", title);
  // The next opening of this mode waits until this dialog's window exists.
  ResetEvent(mode.dialogReadyEvent);
  std::lock_guard<std::mutex> hold(g_threadsLock);
  ForgetEndedThreads();
  ++g_running;
  // (The test build can make the start fail, as when the system has no thread to give.)
  HANDLE thread = mode.refuseThreadStart.load() != 0
                      ? nullptr
                      : CreateThread(nullptr, DIALOG_THREAD_STACK, DialogThreadProc, params, 0, nullptr);
  if (thread == nullptr) {
    --g_running;
    delete params;
    SetEvent(mode.dialogReadyEvent);
    return false;
  }
  // From here on the claim is the thread's.
  claim.Forget();
  record->thread = thread;
  Started().push_back(std::move(record));
  Sleep(0);
  return true;
}

// Raises the open dialog of the template (`raise`), or starts one. For a process-wide dialog
// the look and the claim are one step under g_claimLock; an opening that finds the dialog claimed
// waits for its window and raises that. With `waitForWindow` an opening that starts a
// process-wide dialog also waits until its thread has made the window (or failed to). E_FAIL
// when the opening finds no window to show, E_OUTOFMEMORY when no thread could start for one.
template <typename Raise>
HRESULT OpenOrRaise(TtsMode& mode, WORD dialogId, HWND parent, const char* title, bool waitForWindow,
                    Raise raise) {
  if (!ProcessWide(dialogId)) {
    if (HWND open = DialogWindow(mode, dialogId)) {
      raise(open);
      return S_OK;
    }
    return StartDialogThread(mode, dialogId, parent, title) ? S_OK : E_OUTOFMEMORY;
  }
  {
    std::unique_lock<std::mutex> hold(g_claimLock);
    g_claimChanged.wait_for(hold, std::chrono::milliseconds(DIALOG_READY_WAIT_MS),
                            [&] { return !Claimed(dialogId); });
    HWND open = DialogWindow(mode, dialogId);
    if (open == nullptr) {
      // Still being made after the wait: nothing is shown for this opening.
      if (Claimed(dialogId)) return E_FAIL;
      g_claimed.push_back(dialogId);
    } else {
      hold.unlock();
      raise(open);
      return S_OK;
    }
  }
  if (!StartDialogThread(mode, dialogId, parent, title)) return E_OUTOFMEMORY;
  if (!waitForWindow) return S_OK;
  std::unique_lock<std::mutex> hold(g_claimLock);
  g_claimChanged.wait_for(hold, std::chrono::milliseconds(DIALOG_READY_WAIT_MS),
                          [&] { return !Claimed(dialogId); });
  return DialogWindow(mode, dialogId) != nullptr ? S_OK : E_FAIL;
}

}  // namespace

DWORD DialogThreadProc(LPVOID argument) {
  auto* params = static_cast<DialogThreadParams*>(argument);
  TtsMode& mode = *params->mode;
  ClaimHeld claim(params->dialogId);  // taken over from the opening
  ResetEvent(mode.dialogReadyEvent);
  HWND dialog = CreateDialogParamA(params->instance, MAKEINTRESOURCEA(params->dialogId),
                                   params->parent, params->proc, reinterpret_cast<LPARAM>(&mode));
  if (dialog != nullptr) {
    params->thread->window.store(dialog);
    if (std::atomic<HWND>* record = Record(mode, params->dialogId)) record->store(dialog);
    // The pronunciation dialog is also kept by the mode that opened it.
    if (params->dialogId == res::IDD_PRONUNCIATION) mode.dialogWindows[DIALOG_PRONUNCIATION].store(dialog);
    if (params->hasTitle) SetWindowTextA(dialog, params->title);
    // The word list and examples close with their pronunciation dialog. One that closed while
    // this child was being made may have found no record of it: the child then closes itself.
    const bool child = params->dialogId == res::IDD_WORD_LIST || params->dialogId == res::IDD_EXAMPLES;
    if (child && DialogWindow(mode, res::IDD_PRONUNCIATION) == nullptr) {
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
  }
  SetEvent(mode.dialogReadyEvent);
  claim.Release();
  delete params;
  if (dialog != nullptr) {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      if (!IsDialogMessageA(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
  --g_running;
  return 0;
}

HWND DialogWindow(TtsMode& mode, WORD dialogId) {
  std::atomic<HWND>* record = Record(mode, dialogId);
  HWND window = record != nullptr ? record->load() : nullptr;
  return window != nullptr && IsWindow(window) ? window : nullptr;
}

void ReshowWindow(HWND window) {
  RECT place{};
  GetWindowRect(window, &place);
  SetWindowPos(window, HWND_TOP, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

HRESULT OpenClientDialog(TtsMode& mode, WORD dialogId, HWND parent, const WCHAR* title) {
  if (parent == nullptr) return S_OK;
  if (!IsWindow(parent)) return E_INVALIDARG;
  // A dialog of this mode still being opened finishes first; a time-out is no error.
  WaitForSingleObject(mode.dialogReadyEvent, DIALOG_READY_WAIT_MS);
  char buffer[DIALOG_TITLE_SIZE] = {};
  if (title != nullptr &&
      WideCharToMultiByte(CP_ACP, 0, title, -1, buffer, sizeof buffer, nullptr, nullptr) == 0) {
    buffer[0] = 0;
  }
  buffer[sizeof buffer - 1] = 0;
  return OpenOrRaise(mode, dialogId, parent, title != nullptr ? buffer : nullptr, true, [&](HWND open) {
    SetWindowPos(open, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (title != nullptr) SetWindowTextA(open, buffer);
  });
}

void OpenDialogFromButton(TtsMode& mode, WORD dialogId, HWND parent) {
  WaitForSingleObject(mode.dialogReadyEvent, DIALOG_READY_WAIT_MS);
  // A button has nobody to report to: the dialog shows or it does not.
  OpenOrRaise(mode, dialogId, parent, nullptr, false, [](HWND open) { ReshowWindow(open); });
}

int32_t RunningDialogThreads() { return g_running.load(); }

void ClearWindowRecord(std::atomic<HWND>& record, HWND window) {
  HWND expected = window;
  record.compare_exchange_strong(expected, nullptr);
}

TtsMode* DialogMode(HWND dialog) {
  return reinterpret_cast<TtsMode*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

void CloseModeDialogs(TtsMode& mode) {
  static const DialogIndex kCloseOrder[] = {DIALOG_ABOUT, DIALOG_GENERAL, DIALOG_ADVANCED,
                                            DIALOG_PRONUNCIATION};
  for (DialogIndex d : kCloseOrder) {
    HWND window = mode.dialogWindows[d].load();
    if (window != nullptr && IsWindow(window)) PostMessageA(window, WM_CLOSE, 0, 0);
  }
  // The threads started for the mode (the word list and examples of its pronunciation dialog
  // among them) end with their dialogs; a dialog whose window did not exist yet when its record
  // was looked at is closed as soon as it does. A dialog may be sending to this thread's windows
  // (a test word claims the audio through the mode window), so sent messages are answered while
  // waiting.
  for (;;) {
    std::vector<HWND> toClose;
    bool running = false;
    {
      std::lock_guard<std::mutex> hold(g_threadsLock);
      auto& started = Started();
      for (size_t i = 0; i < started.size();) {
        DialogThreadRecord& record = *started[i];
        if (record.mode != &mode) {
          ++i;
          continue;
        }
        if (WaitForSingleObject(record.thread, 0) == WAIT_OBJECT_0) {
          CloseHandle(record.thread);
          started.erase(started.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
        running = true;
        HWND window = record.window.load();
        if (window != nullptr && !record.closeSent) {
          toClose.push_back(window);
          record.closeSent = true;
        }
        ++i;
      }
    }
    if (!running) return;
    for (HWND window : toClose) {
      if (IsWindow(window)) PostMessageA(window, WM_CLOSE, 0, 0);
    }
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    Sleep(1);
  }
}

}  // namespace vlmr::shell

// The client side of the engine's dialogs in the shell tests: a parent window, waiting for a
// dialog to open and for its thread to settle, and reading what the scripted host shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/shell/shell_client.h"

namespace shelltest {

// Pumps this thread's messages until `done` holds or the time is up; whether it holds.
template <typename Pred>
bool PumpUntil(Pred done, int milliseconds = 10000) {
  for (int waited = 0; waited < milliseconds; waited += 2) {
    Pump();
    if (done()) return true;
    Sleep(2);
  }
  Pump();
  return done();
}

// A window of the test's thread to parent the dialogs.
inline HWND Parent() {
  static HWND parent = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DialogTestParent";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "DialogTestParent", "client", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                           nullptr, nullptr, nullptr, nullptr);
  }();
  return parent;
}

// The open dialogs made from template `id`.
inline std::vector<VlmrDialogInfo> OpenOf(WORD id) {
  std::vector<VlmrDialogInfo> found;
  for (const VlmrDialogInfo& d : VlmrListDialogs()) {
    if (d.templateId == id) found.push_back(d);
  }
  return found;
}

// The newest open dialog of the template, once there is one (NULL when none comes).
inline HWND WaitForDialog(WORD id) {
  HWND found = nullptr;
  PumpUntil([&] { return (found = VlmrFindDialog(id)) != nullptr; });
  return found;
}

// Lets the dialog's thread handle everything posted to it (answering the messages it sends to
// this thread's windows meanwhile).
inline bool Settle(HWND dialog) {
  const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
  for (int i = 0; i < 2000; ++i) {
    Pump();
    if (!IsWindow(dialog) || VlmrWaitForIdle(thread, 5)) {
      Pump();
      return true;
    }
  }
  return false;
}

// The newest dialog of the template once its thread has handled what it was sent.
inline HWND WaitAndSettle(WORD id) {
  HWND dialog = WaitForDialog(id);
  if (dialog != nullptr) Settle(dialog);
  return dialog;
}

// What the scripted host shows of one control and of the dialog's caption.
inline VlmrControlState Control(HWND dialog, int id) {
  VlmrControlState state;
  EXPECT_TRUE(VlmrReadControl(dialog, id, &state)) << id;
  return state;
}

inline std::string Caption(HWND dialog) {
  VlmrDialogState state;
  return VlmrReadDialog(dialog, &state) ? state.caption : "";
}

inline bool NoDialogsLeft() { return VlmrListDialogs().empty(); }

}  // namespace shelltest

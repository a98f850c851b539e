// Shared internals of the dialog manager, the controls and recorded drawing.
#pragma once

#include <vector>

#include "internal.h"
#include "platform/dialogs.h"

namespace vlmr::dialogs {

// Class names of the controls and of dialogs.
inline constexpr const char* kButtonClass = "BUTTON";
inline constexpr const char* kEditClass = "EDIT";
inline constexpr const char* kStaticClass = "STATIC";
inline constexpr const char* kListBoxClass = "LISTBOX";
inline constexpr const char* kTrackbarClass = "msctls_trackbar32";
inline constexpr const char* kDialogClass = "#32770";

// Registers the control classes (once per process).
void RegisterControlClasses();
// Fills what the control object holds (class, limit, items, selection, range...); false when
// the window is no control.
bool ReadControlData(HWND control, VlmrControlState* state);
// The user's actions on a control, run on the control's thread.
void UserSelectItem(HWND list, int index, bool doubleClick);
void UserDragTrackbar(HWND trackbar, int position);
// Asks the owner-drawn button's parent to draw it (WM_DRAWITEM).
void DrawButton(HWND button, UINT action);
// Marks a push button as the default one, or not.
void SetDefaultLook(HWND button, bool isDefault);
void ForgetControls(const std::vector<HWND>& windows);

// Text messages every control and dialog answers the same way.
bool HandleTextMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// A device context for drawing into a window, and its release.
HDC AcquireWindowDC(HWND window);
void ReleaseWindowDC(HDC dc);

// True when `window` is `ancestor` or lies inside it.
bool IsWithin(HWND window, HWND ancestor);

}  // namespace vlmr::dialogs

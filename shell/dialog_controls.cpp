// The general dialog, the advanced controls, the about dialog and its credits box, and what the
// dialog procedures share (help, message boxes, the mode in the user data).
#include <algorithm>
#include <cstdio>

#include "platform/codepage.h"
#include "platform/kernel.h"
#include "platform/ui.h"
#include "resources/dialog_layout.h"
#include "shell/dialogs.h"
#include "shell/server.h"
#include "shell/tts_mode.h"

namespace vlmr::shell {

namespace res = vlmr::resources;

// pairs lists control ids with their help topics, ended by zeros. WM_HELP brings the control in a
// HELPINFO behind lParam, WM_CONTEXTMENU brings its window in wParam. The result is true for both
// messages even when no help was opened, so the dialog procedure stops there.
bool AnswerContextHelp(UINT message, WPARAM wParam, LPARAM lParam, const DWORD* pairs) {
  if (message != WM_HELP && message != WM_CONTEXTMENU) return false;
  char helpFile[PATH_BUFFER_SIZE];
  GetHelpPath(helpFile, sizeof helpFile);
  const auto data = reinterpret_cast<ULONG_PTR>(pairs);
  if (message == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    if (info != nullptr) {
      WinHelpA(static_cast<HWND>(static_cast<void*>(info->hItemHandle)), helpFile, HELP_WM_HELP, data);
    }
  } else {
    WinHelpA(reinterpret_cast<HWND>(wParam), helpFile, HELP_CONTEXTMENU, data);
  }
  return true;
}

void ShowStringBox(HWND owner, UINT textId, UINT captionId) {
  char text[256] = {};
  char caption[128] = {};
  LoadStringA(ModuleInstance(), textId, text, sizeof text);
  if (captionId != 0) LoadStringA(ModuleInstance(), captionId, caption, sizeof caption);
  // With a NULL caption the system puts its own default title.
  MessageBoxA(owner, text, captionId != 0 ? caption : nullptr, MB_OK | MB_ICONEXCLAMATION);
}

namespace {

// Keeps the mode given at creation in the dialog's user data.
TtsMode* InitMode(HWND dialog, LPARAM param) {
  // The user data is zero until this runs, so the handlers test the mode for NULL.
  SetWindowLongPtrA(dialog, GWLP_USERDATA, param);
  return reinterpret_cast<TtsMode*>(param);
}

void AddContextHelpButton(HWND dialog) {
  // The other style bits must be read and kept, because the call replaces the whole value.
  SetWindowLongPtrA(dialog, GWL_EXSTYLE, GetWindowLongPtrA(dialog, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
}

// Clears the mode's record of the dialog and destroys it (the close button).
void CloseModeDialog(HWND dialog, DialogIndex index) {
  // Done first, while the dialog still exists. DestroyWindow then sends WM_DESTROY, so
  // EndModeDialog handles the record a second time and ends the loop.
  if (TtsMode* mode = DialogMode(dialog)) ClearWindowRecord(mode->dialogWindows[index], dialog);
  DestroyWindow(dialog);
}

// WM_DESTROY of a modeless dialog: its record is cleared and its thread's loop ends.
INT_PTR EndModeDialog(HWND dialog, DialogIndex index) {
  // Needed for a dialog destroyed by other means than CloseModeDialog, whose record would
  // otherwise keep a dead window.
  if (TtsMode* mode = DialogMode(dialog)) ClearWindowRecord(mode->dialogWindows[index], dialog);
  // Goes to the thread that owns the dialog, so no other window may depend on that thread's
  // message loop.
  PostQuitMessage(0);
  return FALSE;
}

// IDCANCEL also comes from the title bar's close box, as the default dialog handling turns
// WM_CLOSE into that command.
bool IsCloseCommand(WPARAM wParam) { return LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL; }

}  // namespace

// ---- general dialog -----------------------------------------------------------------------------

INT_PTR GeneralDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      TtsMode* mode = InitMode(dialog, lParam);
      if (mode != nullptr) {
        TTSMODEINFOW record;
        mode->GetModeRecord(record);
        char name[128] = {};
        // A name that cannot be converted to the ANSI code page, or does not fit, is shown empty.
        if (WideCharToMultiByte(CP_ACP, 0, record.szModeName, -1, name, sizeof name, nullptr,
                                nullptr) == 0) {
          name[0] = 0;
        }
        name[sizeof name - 1] = 0;
        SetDlgItemTextA(dialog, res::IDC_VOICE_NAME, name);
      }
      return TRUE;
    }
    case WM_COMMAND: {
      TtsMode* mode = DialogMode(dialog);
      switch (LOWORD(wParam)) {
        case res::IDC_OPEN_PRONUNCIATION:
          if (mode != nullptr) OpenDialogFromButton(*mode, res::IDD_PRONUNCIATION, GetParent(dialog));
          return TRUE;
        case res::IDC_OPEN_ADVANCED:
          if (mode != nullptr) OpenDialogFromButton(*mode, res::IDD_ADVANCED, GetParent(dialog));
          return TRUE;
        case res::IDC_OPEN_ABOUT:
          if (mode != nullptr) OpenDialogFromButton(*mode, res::IDD_ABOUT, GetParent(dialog));
          return TRUE;
        default:
          if (IsCloseCommand(wParam)) CloseModeDialog(dialog, DIALOG_GENERAL);
          return TRUE;
      }
    }
    case WM_DESTROY:
      return EndModeDialog(dialog, DIALOG_GENERAL);
    default:
      return FALSE;
  }
}

// ---- advanced controls --------------------------------------------------------------------------

namespace {

// The same limits as the speed and pitch tags accept.
constexpr int kMinSpeed = 50, kMaxSpeed = 250;
constexpr int kMinPitch = 50, kMaxPitch = 400;

// Control id and help topic in turn; the two zeros end the list for WinHelpA. The first id, 1, is
// the OK button.
constexpr DWORD kAdvancedHelp[] = {1,    1013, res::IDC_DEFAULTS, 1014, res::IDC_SPEED, 1015,
                                   res::IDC_SPEED_VALUE, 1016, res::IDC_PITCH, 1017,
                                   res::IDC_VOLUME, 1018, 0, 0};

LRESULT SendItem(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
}

void SetTrackbar(HWND dialog, int id, long position) {
  // TBM_SETPOS sends no WM_HSCROLL back, so setting the thumb from the scroll handler does not
  // loop.
  SendItem(dialog, id, TBM_SETPOS, TRUE, position);
}

// Rounds down, so the way back is not exact: position 50 stands for volume 32767, and 32767 gives
// 49 here.
int VolumePosition(uint32_t volume) { return static_cast<int>((volume & 0xFFFF) * 100 / 65535); }

void ShowSpeed(HWND dialog, uint32_t speed) {
  SetTrackbar(dialog, res::IDC_SPEED, static_cast<long>(speed));
  SetDlgItemInt(dialog, res::IDC_SPEED_VALUE, speed, FALSE);
}

// Page steps of the three trackbars: the thumb moves by as much as the value does.
constexpr long kSpeedPage = 8, kPitchPage = 10, kVolumePage = 10;

void InitTrackbar(HWND dialog, int id, int low, int high, int tic, long page, long position) {
  // The range comes before the position, since the trackbar clips a position to its current range:
  // 200 would end as 100 under the default 0 to 100.
  SendItem(dialog, id, TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(low), static_cast<WORD>(high)));
  SendItem(dialog, id, TBM_SETTICFREQ, static_cast<WPARAM>(tic), 0);
  SendItem(dialog, id, TBM_SETLINESIZE, 0, 1);
  SendItem(dialog, id, TBM_SETPAGESIZE, 0, page);
  SetTrackbar(dialog, id, position);
}

void Notify(TtsMode& mode, uint32_t attribute) {
  mode.PostOwnerMessage(WM_TTS_ATTRIB_CHANGED, attribute, 0);
}

// The value a scroll code gives, from `start`; false for codes that change nothing. At the end
// of tracking the trackbar's own position is taken and `*ended` is set.
bool ScrollValue(HWND dialog, int id, WPARAM wParam, long start, long page, long* value, bool* ended) {
  switch (LOWORD(wParam)) {
    case TB_LINEUP: *value = start - 1; return true;
    case TB_LINEDOWN: *value = start + 1; return true;
    case TB_PAGEUP: *value = start - page; return true;
    case TB_PAGEDOWN: *value = start + page; return true;
    case TB_THUMBTRACK:
    case TB_THUMBPOSITION: *value = HIWORD(wParam); return true;
    case TB_ENDTRACK:
      *value = static_cast<long>(SendItem(dialog, id, TBM_GETPOS, 0, 0));
      *ended = true;
      return true;
    default: return false;
  }
}

void AdvancedScroll(HWND dialog, TtsMode& mode, HWND trackbar, WPARAM wParam) {
  const int id = GetDlgCtrlID(trackbar);
  long value = 0;
  bool ended = false;
  if (id == res::IDC_SPEED) {
    // Steps count from the mode's speed: 248 and a page of 8 give 256, held to 250 below. The page
    // equals the trackbar's own, so thumb and value move alike.
    if (!ScrollValue(dialog, id, wParam, static_cast<long>(mode.CurrentSpeed()), kSpeedPage, &value, &ended)) {
      return;
    }
    const auto speed = static_cast<uint32_t>(std::clamp<long>(value, kMinSpeed, kMaxSpeed));
    ShowSpeed(dialog, speed);
    mode.SetCurrentSpeed(speed);
    // The mode follows each movement at once, but the owner is told only when tracking ends, so a
    // drag posts one message.
    if (ended) Notify(mode, ATTRIB_SPEED);
  } else if (id == res::IDC_PITCH) {
    if (!ScrollValue(dialog, id, wParam, mode.CurrentPitch(), kPitchPage, &value, &ended)) return;
    mode.SetCurrentPitch(static_cast<uint16_t>(std::clamp<long>(value, kMinPitch, kMaxPitch)));
    // value may lie outside the range here, as 405 does after a page from 395; the trackbar clips
    // it to the 400 the mode has received.
    SetTrackbar(dialog, id, value);
    if (ended) Notify(mode, ATTRIB_PITCH);
  } else if (id == res::IDC_VOLUME) {
    // The volume follows the thumb, which has already taken a line or page step of its own.
    const auto start = static_cast<long>(SendItem(dialog, id, TBM_GETPOS, 0, 0));
    const WORD code = LOWORD(wParam);
    const bool stepped = code == TB_LINEUP || code == TB_LINEDOWN || code == TB_PAGEUP || code == TB_PAGEDOWN;
    if (stepped) {
      // Adding a step here would move the volume twice.
      value = start;
    } else if (!ScrollValue(dialog, id, wParam, start, kVolumePage, &value, &ended)) {
      return;
    }
    value = std::clamp<long>(value, 0, 100);
    SetTrackbar(dialog, id, value);
    // Positions 0, 50 and 100 give 0, 32767 and 65535, fractions being cut off.
    mode.SetCurrentVolume(static_cast<uint32_t>(value * 65535 / 100));
    if (ended) Notify(mode, ATTRIB_VOLUME);
  }
}

void RestoreDefaults(HWND dialog, TtsMode& mode) {
  uint16_t pitch = 0;
  uint32_t wpm = 0;
  // Pitch and speed come from the current voice, while the volume default is fixed at full. A
  // setting already at its default is neither written nor posted.
  VoiceDefaults(mode.CurrentVoice(), &pitch, &wpm);
  if (mode.CurrentSpeed() != wpm) {
    mode.SetCurrentSpeed(wpm);
    ShowSpeed(dialog, wpm);
    Notify(mode, ATTRIB_SPEED);
  }
  if (mode.CurrentPitch() != pitch) {
    mode.SetCurrentPitch(pitch);
    SetTrackbar(dialog, res::IDC_PITCH, pitch);
    Notify(mode, ATTRIB_PITCH);
  }
  if (mode.CurrentVolume() != 0xFFFF) {
    mode.SetCurrentVolume(0xFFFF);
    SetTrackbar(dialog, res::IDC_VOLUME, 100);
    Notify(mode, ATTRIB_VOLUME);
  }
}

}  // namespace

INT_PTR AdvancedDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    TtsMode* mode = InitMode(dialog, lParam);
    AddContextHelpButton(dialog);
    if (mode != nullptr) {
      InitTrackbar(dialog, res::IDC_SPEED, kMinSpeed, kMaxSpeed, 20, kSpeedPage,
                   static_cast<long>(mode->CurrentSpeed()));
      SetDlgItemInt(dialog, res::IDC_SPEED_VALUE, mode->CurrentSpeed(), FALSE);
      InitTrackbar(dialog, res::IDC_VOLUME, 0, 100, 10, kVolumePage, VolumePosition(mode->CurrentVolume()));
      InitTrackbar(dialog, res::IDC_PITCH, kMinPitch, kMaxPitch, 35, kPitchPage, mode->CurrentPitch());
    }
    return TRUE;
  }
  if (AnswerContextHelp(message, wParam, lParam, kAdvancedHelp)) return TRUE;
  TtsMode* mode = DialogMode(dialog);
  switch (message) {
    case WM_HSCROLL:
      if (mode != nullptr) AdvancedScroll(dialog, *mode, reinterpret_cast<HWND>(lParam), wParam);
      return TRUE;
    case WM_TTS_ATTRIB_CHANGED:
      if (mode == nullptr) return TRUE;
      // Only the display is brought in line with the mode; nothing is set or posted here.
      if (wParam == ATTRIB_PITCH) SetTrackbar(dialog, res::IDC_PITCH, mode->CurrentPitch());
      if (wParam == ATTRIB_SPEED) ShowSpeed(dialog, mode->CurrentSpeed());
      if (wParam == ATTRIB_VOLUME) {
        // A volume the thumb already stands for (this dialog's own change coming back) leaves
        // it where it is: the position would round down by one otherwise.
        const auto shown = static_cast<uint32_t>(SendItem(dialog, res::IDC_VOLUME, TBM_GETPOS, 0, 0));
        const uint32_t volume = mode->CurrentVolume() & 0xFFFF;
        // With the thumb at 50 and the volume at 32767 the product matches, so the thumb stays;
        // VolumePosition would give 49.
        if (shown * 65535 / 100 != volume) SetTrackbar(dialog, res::IDC_VOLUME, VolumePosition(volume));
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == res::IDC_DEFAULTS) {
        if (mode != nullptr) RestoreDefaults(dialog, *mode);
      } else if (IsCloseCommand(wParam)) {
        CloseModeDialog(dialog, DIALOG_ADVANCED);
      }
      return TRUE;
    case WM_DESTROY:
      return EndModeDialog(dialog, DIALOG_ADVANCED);
    default:
      return FALSE;
  }
}

// ---- about dialog and credits box ---------------------------------------------------------------

namespace {

constexpr int kLogoSize = 32;

// Copies the bitmap into the item's rectangle with the raster operation.
void DrawBitmap(const DRAWITEMSTRUCT& item, WORD bitmapId, DWORD rop) {
  // Loaded anew for each drawing and released below; if it cannot be loaded, the item is left
  // undrawn.
  HBITMAP bitmap = LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(bitmapId));
  if (bitmap == nullptr) return;
  HDC memory = CreateCompatibleDC(item.hDC);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right - item.rcItem.left,
         item.rcItem.bottom - item.rcItem.top, memory, 0, 0, rop);
  // The old bitmap goes back first: a bitmap still selected into a device context cannot be
  // deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

}  // namespace

// With SRCAND, white parts of the logo leave the background showing and black parts stay black.
void DrawLogo(const DRAWITEMSTRUCT& item) { DrawBitmap(item, res::IDB_LOGO, SRCAND); }

void DrawPlayButton(const DRAWITEMSTRUCT& item) {
  // The caller may pass any owner-drawn item; those other than the three play buttons are ignored.
  if (item.CtlID != res::IDC_PLAY_PHONEMES && item.CtlID != res::IDC_PLAY_WORD &&
      item.CtlID != res::IDC_PLAY_SOUNDS_LIKE) {
    return;
  }
  // A mere change of focus draws nothing, since the choice of picture depends only on whether the
  // button is pressed.
  if ((item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return;
  DrawBitmap(item, (item.itemState & ODS_SELECTED) != 0 ? res::IDB_PLAY_PRESSED : res::IDB_PLAY, SRCCOPY);
}

INT_PTR AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitMode(dialog, lParam);
      // Sets the size in pixels, since a dialog template's units scale with the font and BitBlt
      // does not stretch. The zeros are not a position: SWP_NOMOVE discards them.
      SetWindowPos(GetDlgItem(dialog, res::IDC_LOGO), nullptr, 0, 0, kLogoSize, kLogoSize,
                   SWP_NOMOVE | SWP_NOZORDER);
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item != nullptr && item->CtlID == res::IDC_LOGO) DrawLogo(*item);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == res::IDC_LOGO) {
        // Modal: the call returns only when the credits box has closed, and the about dialog is
        // disabled meanwhile. The 0 stands in place of a mode, which the box does not use.
        DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(res::IDD_CREDITS), dialog, CreditsDlgProc, 0);
      } else if (IsCloseCommand(wParam)) {
        CloseModeDialog(dialog, DIALOG_ABOUT);
      }
      return TRUE;
    case WM_DESTROY:
      return EndModeDialog(dialog, DIALOG_ABOUT);
    default:
      return FALSE;
  }
}

// Runs under DialogBoxParamA, which has its own loop: the box must end with EndDialog, and it
// posts no quit message, which would end the about dialog's loop as well.
INT_PTR CreditsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (IsCloseCommand(wParam)) EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace vlmr::shell

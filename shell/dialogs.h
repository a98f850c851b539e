// The engine's dialogs: the general dialog with buttons to the others, the advanced controls
// (speed, pitch, volume), the about dialog with its modal credits box, and the pronunciation
// manager of the user lexicon with its word list and its examples of the phonetic alphabet.
//
// Every modeless dialog runs in a thread of its own with its own message loop, so a client that
// never pumps messages still sees working dialogs. Each mode has at most one general, advanced and
// about dialog; the process has at most one pronunciation, word list and examples dialog.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/dialogs.h"
#include "platform/speech.h"

namespace vlmr::shell {

class TtsMode;

inline constexpr size_t DIALOG_TITLE_SIZE = 256;
inline constexpr DWORD DIALOG_READY_WAIT_MS = 5000;
// The stack a dialog thread asks for (the platform gives at least its own minimum).
inline constexpr SIZE_T DIALOG_THREAD_STACK = 4000;

// What a new dialog thread is started with. Every opening hands its thread its own copy, so a
// second opening cannot change what a starting thread reads.
struct DialogThreadRecord;
struct DialogThreadParams {
  DialogThreadRecord* thread;  // where the thread notes its dialog's window
  HINSTANCE instance;
  WORD dialogId;
  HWND parent;
  DLGPROC proc;
  TtsMode* mode;      // the dialog's creation parameter
  bool hasTitle;
  char title[DIALOG_TITLE_SIZE];
};

DWORD DialogThreadProc(LPVOID params);

// The client's openers (AboutDlg, LexiconDlg, GeneralDlg): S_OK for a NULL parent (nothing is
// shown), E_INVALIDARG for a parent that is not a window; otherwise raises and retitles the open
// dialog or starts a new one, and answers S_OK. An opening that shows nothing fails: E_OUTOFMEMORY
// when no thread can start for the dialog, E_FAIL when the pronunciation dialog's window is still
// not there after the wait.
HRESULT OpenClientDialog(TtsMode& mode, WORD dialogId, HWND parent, const WCHAR* title);
// The same from a button of the general or pronunciation dialog: raises the open dialog or
// starts one with the given parent and no title.
void OpenDialogFromButton(TtsMode& mode, WORD dialogId, HWND parent);
// Shows the window and brings it to the top at its current place.
void ReshowWindow(HWND window);

// The window that marks the dialog open for the mode (the process-wide one for the
// pronunciation, word list and examples dialogs), or NULL.
HWND DialogWindow(TtsMode& mode, WORD dialogId);

// Dialog threads still running (their code is in this library).
int32_t RunningDialogThreads();
// Closes the mode's dialogs and waits for every dialog thread started for the mode, answering
// the messages sent to this thread's windows meanwhile.
void CloseModeDialogs(TtsMode& mode);

// The dialog procedures.
INT_PTR GeneralDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR AdvancedDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CreditsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR PronunciationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR WordListDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ExamplesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- shared by the procedures -------------------------------------------------------------------
// The process-wide window records.
extern std::atomic<HWND> PronunciationWindow;
extern std::atomic<HWND> WordListWindow;
extern std::atomic<HWND> ExamplesWindow;

// Clears a window record when it still names the window.
void ClearWindowRecord(std::atomic<HWND>& record, HWND window);
// The mode a dialog keeps in its user data.
TtsMode* DialogMode(HWND dialog);
// WM_HELP and WM_CONTEXTMENU on the engine's help file with the dialog's pairs of control id
// and help context (ending with 0, 0); true when the message was one of them.
bool AnswerContextHelp(UINT message, WPARAM wParam, LPARAM lParam, const DWORD* pairs);
// A message box with the engine's string `textId`, caption string `captionId` (0: none) and the
// exclamation icon.
void ShowStringBox(HWND owner, UINT textId, UINT captionId);

// Pronunciation routines.
bool CheckWord(const char* text);
bool CheckPhonemes(const char* text);
void AddEntry(HWND dialog);
void DeleteEntry(HWND wordList);
void SpeakWord(HWND dialog, TtsMode& mode);
void SpeakSoundsLike(HWND dialog, TtsMode& mode);
void SpeakPhonemes(HWND dialog, TtsMode& mode);
void ShowSelectedEntry(HWND wordList);
void ClearEntryFields(HWND dialog);
void FillWordList(HWND wordList);
void CopyExampleSymbol(HWND examples, int listId, int targetId);
void DeselectOtherLists(HWND examples, int listId);
LRESULT EntryEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
void DrawPlayButton(const DRAWITEMSTRUCT& item);
void DrawLogo(const DRAWITEMSTRUCT& item);

}  // namespace vlmr::shell

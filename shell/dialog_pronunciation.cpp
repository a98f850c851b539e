// The pronunciation manager of the user lexicon, its word list and its examples of the phonetic
// alphabet.
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com.h"
#include "platform/kernel.h"
#include "resources/dialog_layout.h"
#include "resources/strings.h"
#include "shell/dialogs.h"
#include "shell/engine_binding.h"
#include "shell/server.h"
#include "shell/speech_thread.h"
#include "shell/tts_mode.h"
#include "shell/user_lexicon.h"

namespace vlmr::shell {

namespace res = vlmr::resources;

namespace {

// Longest text read from a field for a lexicon entry, and for a test run or a copied symbol.
constexpr int kEntryField = 80;
constexpr int kSpeakField = 70;
// One less than kSpeakField, whose count includes the terminating zero, so a symbol copied from
// the examples cannot push a field past what a test run reads.
constexpr size_t kLongestField = 69;
constexpr size_t kLongestEntry = LEXICON_FIELD_MAX;
constexpr int kListText = 100;
constexpr int kPlayWidth = 43, kPlayHeight = 21;

// The phoneme-input switch and a word boundary that go before a pronunciation spoken as such.
constexpr char kPhonemeInputPrefix[] = "\x1B[1I&";

constexpr int kEntryFields[] = {res::IDC_WORD, res::IDC_SOUNDS_LIKE, res::IDC_PHONEMES};

// Pairs of control id and help context id, closed by a pair of zeros; the -1 beside the group box
// marks a control without help.
constexpr DWORD kPronunciationHelp[] = {
    1,    1000, res::IDC_WORD, 1001, res::IDC_PLAY_WORD, 1002, res::IDC_SOUNDS_LIKE, 1003,
    res::IDC_PLAY_SOUNDS_LIKE, 1004, res::IDC_PHONEMES, 1005, res::IDC_PLAY_PHONEMES, 1006,
    res::IDC_EXAMPLES, 1007, res::IDC_CLEAR, 1008, res::IDC_ADD, 1009, res::IDC_WORD_LIST, 1010,
    res::IDC_HELP, 1011, res::IDC_PRONUNCIATION_GROUP, static_cast<DWORD>(-1), 0, 0};
constexpr ULONG_PTR kHelpButtonContext = 1012;

// The original procedure of the subclassed edits (all three are edits of one class).
std::atomic<WNDPROC> g_originalEdit{nullptr};

// `size` counts the terminating zero, so 70 yields at most 69 characters and longer text is cut
// without notice. The buffer starts zeroed, so a read that fails yields an empty string.
std::string FieldText(HWND dialog, int id, int size) {
  std::vector<char> buffer(static_cast<size_t>(size), 0);
  GetDlgItemTextA(dialog, id, buffer.data(), size);
  return buffer.data();
}

// Works on spaces at the end only. A field of nothing but spaces becomes empty, which AddEntry
// then refuses; a leading space stays and is left to the checks.
void StripTrailingBlanks(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

void Bad(UINT textId) { ShowStringBox(nullptr, textId, res::IDS_DICTIONARY_ERROR); }

// The pronunciation dialog's play button of an entry field.
int PlayButtonOf(int field) {
  switch (field) {
    case res::IDC_WORD: return res::IDC_PLAY_WORD;
    case res::IDC_SOUNDS_LIKE: return res::IDC_PLAY_SOUNDS_LIKE;
    default: return res::IDC_PLAY_PHONEMES;
  }
}

// A test run may start: no client text is being spoken and the audio could be claimed.
bool MayRunTest(HWND dialog, TtsMode& mode) {
  if (mode.speaking.load() != 0) {
    ShowStringBox(dialog, res::IDS_ENGINE_BUSY, 0);
    return false;
  }
  // The send blocks until the thread owning the mode window answers, which is why CloseModeDialogs
  // keeps answering sent messages while it waits. Zero means the audio is now claimed, so this
  // test comes last, after everything that could still refuse the run.
  HWND window = mode.modeWindow.load();
  if (window == nullptr || SendMessageA(window, WM_TTS_CLAIM_AUDIO, 0, 0) != 0) {
    ShowStringBox(dialog, res::IDS_AUDIO_BUSY, 0);
    return false;
  }
  return true;
}

// Speaks a spelling and puts the phonemes that come back into the phoneme field. The check runs
// before MayRunTest, so refused text does not claim the audio. "Hello" is sent as "hello." and an
// empty field as a lone full stop.
void SpeakField(HWND dialog, TtsMode& mode, int field) {
  std::string text = FieldText(dialog, field, kSpeakField);
  if (!CheckWord(text.c_str()) || !MayRunTest(dialog, mode)) return;
  text += '.';
  for (char& c : text) {
    // Folds A to Z only: 'C' is 67, and 67 - 65 + 97 gives 99, 'c'. Accented letters keep their
    // bytes.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  char* phonemes = nullptr;
  if (FAILED(SpeakTestWord(text.c_str(), &phonemes, mode)) || phonemes == nullptr) return;
  // Copied first because the returned string belongs to this caller and is released with the COM
  // allocator on the next line.
  std::string shown = phonemes;
  CoTaskMemFree(phonemes);
  if (shown.empty()) return;
  // Removes the closing full stop and then at most one leading marker: "&abc." becomes "abc". The
  // string may be empty after the first step, hence the second emptiness test before front().
  if (shown.back() == '.') shown.pop_back();
  if (!shown.empty() && (shown.front() == '&' || shown.front() == '%')) shown.erase(0, 1);
  SetDlgItemTextA(dialog, res::IDC_PHONEMES, shown.c_str());
}

// The display form of a lexicon key: its accent codes become accented letters again.
std::string DisplayWord(const char* key) {
  // Without a bound engine's unfolding function the result is empty, and FillWordList leaves empty
  // words out.
  const ShellLanguageOps* ops = BoundEngine().languageOps;
  std::string shown;
  if (ops == nullptr || ops->UnfoldAccent == nullptr) return shown;
  static const uint8_t kBlank = ' ';
  const auto* p = reinterpret_cast<const uint8_t*>(key);
  for (size_t i = 0; p[i] != 0; ++i) {
    // The function gets the current byte and the one before it. The first byte has no predecessor,
    // so a blank stands in and nothing before the key is read. A result of zero adds no letter, so
    // the shown word can be shorter than the key.
    const uint8_t c = ops->UnfoldAccent(p + i, i == 0 ? &kBlank : p + i - 1);
    if (c != 0) shown += static_cast<char>(c);
  }
  return shown;
}

// An empty string stands for no selection, a failed query or an item too long for the buffer; the
// callers treat all of these as nothing to do.
std::string SelectedItem(HWND dialog, int listId) {
  const auto selection = static_cast<int>(SendDlgItemMessageA(dialog, listId, LB_GETCURSEL, 0, 0));
  if (selection < 0) return std::string();
  // LB_GETTEXT takes no buffer size, so the length must be known to fit beforehand: 99 characters
  // and the zero fill the buffer, 100 are refused.
  const auto length = SendDlgItemMessageA(dialog, listId, LB_GETTEXTLEN, static_cast<WPARAM>(selection), 0);
  if (length < 0 || length >= kListText) return std::string();
  char text[kListText] = {};
  SendDlgItemMessageA(dialog, listId, LB_GETTEXT, static_cast<WPARAM>(selection), reinterpret_cast<LPARAM>(text));
  return text;
}

// The lists of the examples dialog: the phoneme lists, then the letter lists.
std::vector<int> ExampleLists() {
  std::vector<int> lists = {res::IDC_VOWEL_EXAMPLES, res::IDC_CONSONANT_EXAMPLES, res::IDC_OTHER_EXAMPLES};
  // The letter lists have consecutive ids. A given dialog need not contain them all, so users of
  // this list must test that the control exists.
  for (int i = 0; i < res::MAX_LETTER_LISTS; ++i) lists.push_back(res::IDC_FIRST_LETTER_LIST + i);
  return lists;
}

bool IsPhonemeList(int id) {
  return id == res::IDC_VOWEL_EXAMPLES || id == res::IDC_CONSONANT_EXAMPLES || id == res::IDC_OTHER_EXAMPLES;
}

bool IsLetterList(int id) {
  return id >= res::IDC_FIRST_LETTER_LIST && id < res::IDC_FIRST_LETTER_LIST + res::MAX_LETTER_LISTS;
}

// Lets the language's code fill the lists by id without knowing the dialog. It borrows the window
// handle and lives only during the examples dialog's WM_INITDIALOG.
class ExampleListFiller final : public ExampleListTarget {
 public:
  explicit ExampleListFiller(HWND dialog) : dialog_(dialog) {}
  void InsertString(int listId, int index, const char* text) override {
    // LB_INSERTSTRING puts the text at the given index and does not sort, so the order chosen by
    // the caller is kept.
    SendDlgItemMessageA(dialog_, listId, LB_INSERTSTRING, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(text));
  }

 private:
  HWND dialog_;
};

// Saves the lexicon when something was added or deleted since it was loaded.
void SaveIfModified(HWND dialog) {
  // Test, save and clearing share one hold of the lock, so a change made under it by another
  // dialog's thread cannot slip in after the save and lose its mark.
  std::lock_guard<std::recursive_mutex> hold(LexiconLock());
  if (!LexModified()) return;
  SaveLexicon(LexiconPath(), dialog);
  LexClearModified();
}

// Each record is cleared only if it still holds this window, so a second call on the way out does
// nothing and a newer dialog's record survives.
void ForgetPronunciationDialog(HWND dialog) {
  ClearWindowRecord(PronunciationWindow, dialog);
  if (TtsMode* mode = DialogMode(dialog)) ClearWindowRecord(mode->dialogWindows[DIALOG_PRONUNCIATION], dialog);
}

// Asks an open child dialog (word list, examples) to close as its close button does.
void CloseChild(std::atomic<HWND>& record) {
  HWND window = record.load();
  if (window != nullptr && IsWindow(window)) {
    // Posted, not sent: the child runs on its own thread, and waiting for it here could hold up
    // both.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
}

}  // namespace

// ---- checks and entries -------------------------------------------------------------------------

bool CheckWord(const char* text) {
  // A null list refuses no extra letters; the fixed ranges below still apply.
  const char* refused = Config().refusedWordLetters;
  for (const char* p = text; *p != 0; ++p) {
    // Unsigned, since a byte such as 0xE9 would be negative as a signed char and fail the test
    // against 'A'.
    const auto c = static_cast<uint8_t>(*p);
    // Refuses everything below 'A' (blanks, digits, the apostrophe) and codes 91 to 96 between the
    // two letter ranges. Codes from 'a' upward pass unless the configuration refuses them. "don't"
    // fails on its apostrophe, code 39.
    const bool bad = c < 'A' || (c >= 91 && c <= 96) ||
                     (refused != nullptr && std::strchr(refused, static_cast<char>(c)) != nullptr);
    if (bad) {
      Bad(res::IDS_BAD_STRING);
      return false;
    }
  }
  return true;
}

// Stops at the first symbol outside the configured set, so one box is shown at most. With no set
// configured any non-empty text is refused; an empty text passes, and AddEntry tests for that
// itself.
bool CheckPhonemes(const char* text) {
  const char* symbols = Config().pronunciationSymbols;
  for (const char* p = text; *p != 0; ++p) {
    if (symbols == nullptr || std::strchr(symbols, *p) == nullptr) {
      Bad(res::IDS_BAD_PHONEME);
      return false;
    }
  }
  return true;
}

// Blanks are stripped before the tests for emptiness and length, so they count for neither. On a
// refusal the fields keep their text for correction; they are cleared only after the entry went
// in. The sounds-like text is not stored.
void AddEntry(HWND dialog) {
  std::string word = FieldText(dialog, res::IDC_WORD, kEntryField);
  std::string pronunciation = FieldText(dialog, res::IDC_PHONEMES, kEntryField);
  StripTrailingBlanks(word);
  StripTrailingBlanks(pronunciation);
  if (word.empty() || pronunciation.empty()) {
    ShowStringBox(dialog, res::IDS_NEED_BOTH_ENTRIES, res::IDS_DICTIONARY_ERROR);
    return;
  }
  if (word.size() > kLongestEntry || pronunciation.size() > kLongestEntry) {
    ShowStringBox(dialog, res::IDS_ENTRY_TOO_LONG, res::IDS_DICTIONARY_ERROR);
    return;
  }
  if (!CheckWord(word.c_str()) || !CheckPhonemes(pronunciation.c_str())) return;
  LexAddOrReplace(word.c_str(), pronunciation.c_str());
  HWND wordList = WordListWindow.load();
  // The word list reads the lexicon only when filled, so an open one must be refilled to show the
  // new word.
  if (wordList != nullptr && IsWindow(wordList)) FillWordList(wordList);
  ClearEntryFields(dialog);
}

void ClearEntryFields(HWND dialog) {
  for (int id : kEntryFields) SetDlgItemTextA(dialog, id, "");
  SetFocus(GetDlgItem(dialog, res::IDC_WORD));
}

void SpeakWord(HWND dialog, TtsMode& mode) { SpeakField(dialog, mode, res::IDC_WORD); }

// The phonemes of the sounds-like spelling land in the phoneme field, where AddEntry picks them up
// as the word's pronunciation.
void SpeakSoundsLike(HWND dialog, TtsMode& mode) { SpeakField(dialog, mode, res::IDC_SOUNDS_LIKE); }

void SpeakPhonemes(HWND dialog, TtsMode& mode) {
  std::string pronunciation = FieldText(dialog, res::IDC_PHONEMES, kSpeakField);
  if (!CheckPhonemes(pronunciation.c_str()) || !MayRunTest(dialog, mode)) return;
  // Drops a single leading blank, and only for languages configured so.
  if (Config().phonemeTestDropsBlank && !pronunciation.empty() && pronunciation.front() == ' ') {
    pronunciation.erase(0, 1);
  }
  // Added after the check, so the full stop need not be among the configured symbols.
  pronunciation += '.';
  char* phonemes = nullptr;
  if (SUCCEEDED(SpeakTestWord(pronunciation.c_str(), &phonemes, mode, kPhonemeInputPrefix)) &&
      phonemes != nullptr) {
    // The phoneme field already holds what was spoken, so the returned copy is just released.
    CoTaskMemFree(phonemes);
  }
}

// ---- the entry fields ---------------------------------------------------------------------------

LRESULT EntryEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND dialog = GetParent(edit);
  const int id = GetDlgCtrlID(edit);
  switch (message) {
    case WM_GETDLGCODE:
      // Keeps the dialog manager from taking Tab and Enter, so both must be handled under
      // WM_KEYDOWN below.
      return DLGC_WANTALLKEYS;
    case WM_SETFOCUS:
      PostMessageA(dialog, DM_SETDEFID, IDOK, 0);
      break;
    case WM_KEYDOWN:
      if (wParam == VK_TAB) {
        // A negative state has its high bit set, which means Shift is down.
        const bool back = GetKeyState(VK_SHIFT) < 0;
        int next;
        if (back) {
          next = id == res::IDC_PHONEMES ? res::IDC_SOUNDS_LIKE : id == res::IDC_SOUNDS_LIKE ? res::IDC_WORD : IDOK;
        } else {
          next = id == res::IDC_WORD ? res::IDC_SOUNDS_LIKE : id == res::IDC_SOUNDS_LIKE ? res::IDC_PHONEMES
                                                                                        : res::IDC_EXAMPLES;
        }
        SetFocus(GetDlgItem(dialog, next));
        // SetFocus alone does not move the default-button mark as the dialog manager's own tabbing
        // would.
        if (next == IDOK || next == res::IDC_EXAMPLES) PostMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(next), 0);
        return 0;
      }
      if (wParam == VK_RETURN) {
        // The notification code 0 equals BN_CLICKED, so the dialog handles Enter in the word field
        // exactly like a click on its play button.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(PlayButtonOf(id)), 0), 0);
        return 0;
      }
      break;
    default:
      break;
  }
  return CallWindowProcA(g_originalEdit.load(), edit, message, wParam, lParam);
}

// ---- the pronunciation dialog -------------------------------------------------------------------

INT_PTR PronunciationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (AnswerContextHelp(message, wParam, lParam, kPronunciationHelp)) return TRUE;
  // Null until WM_INITDIALOG has stored the pointer, as some messages arrive earlier; the commands
  // below test for it.
  TtsMode* mode = DialogMode(dialog);
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      SetWindowLongPtrA(dialog, GWL_EXSTYLE, GetWindowLongPtrA(dialog, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
      for (int id : {res::IDC_PLAY_WORD, res::IDC_PLAY_SOUNDS_LIKE, res::IDC_PLAY_PHONEMES}) {
        // SetWindowPos counts in pixels, so the buttons keep this size whatever the dialog font.
        SetWindowPos(GetDlgItem(dialog, id), nullptr, 0, 0, kPlayWidth, kPlayHeight, SWP_NOMOVE | SWP_NOZORDER);
      }
      WordListWindow.store(nullptr);
      ExamplesWindow.store(nullptr);
      for (int id : kEntryFields) {
        const auto original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            GetDlgItem(dialog, id), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EntryEditProc)));
        // Storing EntryEditProc as its own original would make it call itself without end.
        if (original != &EntryEditProc) g_originalEdit.store(original);
      }
      ClearEntryFields(dialog);
      LexReload(LexiconPath());
      return FALSE;  // the focus is in the word field
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item != nullptr) DrawPlayButton(*item);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const bool clicked = HIWORD(wParam) == BN_CLICKED;
      switch (id) {
        case res::IDC_PLAY_WORD:
          if (clicked && mode != nullptr) SpeakWord(dialog, *mode);
          return TRUE;
        case res::IDC_PLAY_SOUNDS_LIKE:
          if (clicked && mode != nullptr) SpeakSoundsLike(dialog, *mode);
          return TRUE;
        case res::IDC_PLAY_PHONEMES:
          if (clicked && mode != nullptr) SpeakPhonemes(dialog, *mode);
          return TRUE;
        case res::IDC_ADD: AddEntry(dialog); return TRUE;
        case res::IDC_CLEAR: ClearEntryFields(dialog); return TRUE;
        case res::IDC_HELP: {
          char helpFile[PATH_BUFFER_SIZE];
          GetHelpPath(helpFile, sizeof helpFile);
          WinHelpA(dialog, helpFile, HELP_CONTEXT, kHelpButtonContext);
          return TRUE;
        }
        case res::IDC_EXAMPLES:
          if (mode != nullptr) OpenDialogFromButton(*mode, res::IDD_EXAMPLES, dialog);
          return TRUE;
        case res::IDC_WORD_LIST:
          if (mode != nullptr) OpenDialogFromButton(*mode, res::IDD_WORD_LIST, dialog);
          return TRUE;
        case IDOK:
        case IDCANCEL:
          // Both buttons save. A posted WM_CLOSE also ends here, because default dialog handling
          // turns it into IDCANCEL.
          SaveIfModified(dialog);
          ForgetPronunciationDialog(dialog);
          DestroyWindow(dialog);
          return TRUE;
        default:
          return TRUE;
      }
    }
    case WM_DESTROY:
      // Also reached when the window is destroyed without a button, for example with its parent.
      // After a button this repeats the work, and the save finds the modified mark already
      // cleared.
      SaveIfModified(dialog);
      ForgetPronunciationDialog(dialog);
      // The pronunciation record must be cleared before this: a child still being made then either
      // is found here or finds no pronunciation dialog and closes itself.
      CloseChild(ExamplesWindow);
      CloseChild(WordListWindow);
      for (int id : kEntryFields) {
        // The edits still exist, as a parent receives WM_DESTROY before its children.
        SetWindowLongPtrA(GetDlgItem(dialog, id), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_originalEdit.load()));
      }
      // Ends the message loop of this dialog's own thread.
      PostQuitMessage(0);
      return FALSE;
    default:
      return FALSE;
  }
}

// ---- the word list ------------------------------------------------------------------------------

void FillWordList(HWND wordList) {
  std::vector<std::string> words;
  {
    std::lock_guard<std::recursive_mutex> hold(LexiconLock());
    for (int32_t i = 0; i < LexCount(); ++i) words.push_back(DisplayWord(LexEntryAt(i).key));
  }
  // The lock is not held while the list (perhaps on another thread) takes the words.
  SendDlgItemMessageA(wordList, res::IDC_WORDS, LB_RESETCONTENT, 0, 0);
  for (const std::string& word : words) {
    if (word.empty()) continue;
    SendDlgItemMessageA(wordList, res::IDC_WORDS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word.c_str()));
  }
  EnableWindow(GetDlgItem(wordList, res::IDC_DELETE), words.empty() ? FALSE : TRUE);
}

// Copies the pronunciation under the lock and releases it before setting the fields. Those calls
// wait for the pronunciation dialog's thread, which may itself be waiting for the lexicon lock.
void ShowSelectedEntry(HWND wordList) {
  const std::string word = SelectedItem(wordList, res::IDC_WORDS);
  if (word.empty()) return;
  std::string pronunciation;
  {
    std::lock_guard<std::recursive_mutex> hold(LexiconLock());
    const int32_t row = LexFind(word.c_str());
    if (row < 0) return;
    pronunciation = LexEntryAt(row).pronunciation;
  }
  HWND dialog = PronunciationWindow.load();
  if (dialog == nullptr || !IsWindow(dialog)) return;
  SetDlgItemTextA(dialog, res::IDC_WORD, word.c_str());
  SetDlgItemTextA(dialog, res::IDC_SOUNDS_LIKE, "");
  SetDlgItemTextA(dialog, res::IDC_PHONEMES, pronunciation.c_str());
}

void DeleteEntry(HWND wordList) {
  const std::string word = SelectedItem(wordList, res::IDC_WORDS);
  if (word.empty()) return;
  // Changes the lexicon in memory; the file follows when the pronunciation dialog closes and
  // saves.
  LexRemove(word.c_str());
  FillWordList(wordList);
}

INT_PTR WordListDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      FillWordList(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case res::IDC_WORDS:
          if (HIWORD(wParam) == LBN_SELCHANGE) ShowSelectedEntry(dialog);
          return TRUE;
        case res::IDC_DELETE: DeleteEntry(dialog); return TRUE;
        case IDCANCEL:
          ClearWindowRecord(WordListWindow, dialog);
          DestroyWindow(dialog);
          return TRUE;
        default: return TRUE;
      }
    case WM_DESTROY:
      ClearWindowRecord(WordListWindow, dialog);
      PostQuitMessage(0);
      return FALSE;
    default:
      return FALSE;
  }
}

// ---- the examples -------------------------------------------------------------------------------

void DeselectOtherLists(HWND examples, int listId) {
  for (int id : ExampleLists()) {
    if (id != listId && GetDlgItem(examples, id) != nullptr) {
      // An index of -1 removes the selection. Setting it by message sends no LBN_SELCHANGE, so
      // this does not set off itself again.
      SendDlgItemMessageA(examples, id, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
  }
}

void CopyExampleSymbol(HWND examples, int listId, int targetId) {
  const std::string item = SelectedItem(examples, listId);
  // The symbol is the item's second character: "[k]" would give 'k'. Shorter items, and those with
  // a blank there, copy nothing.
  if (item.size() < 2 || item[1] == ' ') return;
  HWND dialog = PronunciationWindow.load();
  if (dialog == nullptr || !IsWindow(dialog)) return;
  std::string field = FieldText(dialog, targetId, 256);
  // A field of 68 characters still takes one more; at 69 the double click has no effect. The
  // symbol goes to the end of the text, not to the caret.
  if (field.size() >= kLongestField) return;
  field += item[1];
  SetDlgItemTextA(dialog, targetId, field.c_str());
}

INT_PTR ExamplesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      const ShellLanguageOps* ops = BoundEngine().languageOps;
      if (ops != nullptr && ops->FillExamples != nullptr) {
        ExampleListFiller lists(dialog);
        ops->FillExamples(lists);
      }
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const WORD code = HIWORD(wParam);
      if (IsPhonemeList(id) || IsLetterList(id)) {
        // The clicked list is left alone, because CopyExampleSymbol reads its selection on the
        // next line.
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) DeselectOtherLists(dialog, id);
        if (code == LBN_DBLCLK) CopyExampleSymbol(dialog, id, IsPhonemeList(id) ? res::IDC_PHONEMES : res::IDC_WORD);
        return TRUE;
      }
      if (id == IDOK || id == IDCANCEL) {
        ClearWindowRecord(ExamplesWindow, dialog);
        DestroyWindow(dialog);
      }
      return TRUE;
    }
    case WM_DESTROY:
      ClearWindowRecord(ExamplesWindow, dialog);
      PostQuitMessage(0);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace vlmr::shell

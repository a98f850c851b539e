// The engine's dialogs seen from a client: opened through ITTSDialogsW/A, each in its own thread,
// driven and read through the platform's scripted host. The French engine (its test build) speaks
// the test words.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "shell/shell_test_access.h"
#include "tests/shell/dialog_host.h"
#include "tests/shell/shell_client.h"

using namespace shelltest;

namespace {

// Dialog resources and control ids of the engine's dialogs.
constexpr WORD kAdvanced = 101, kAbout = 107, kPronunciation = 109, kWordList = 110, kGeneral = 112,
               kExamples = 114, kCredits = 144;
// The three edit fields of the pronunciation dialog. Their play buttons are 2018, 2024 and 1020 in
// the same order, and button 2015 adds the entry.
constexpr int kWord = 2001, kSoundsLike = 2002, kPhonemes = 2019;

// The engine's French strings the dialogs show.
constexpr char kBadString[] = "Cha\xEEne non valide.";
// The dialogs' texts are compared as single bytes, so accented letters are written as byte escapes
// and not as UTF-8.
constexpr char kBadPhoneme[] = "Phon\xE8me non valide.";
// The literal is split after \xE9 because a hex escape takes as many hex digits as follow; the
// next letter, e, would become part of the number.
constexpr char kNeedBoth[] = "Vous devez avoir une entr\xE9" "e \xE0 la fois pour la cha\xEEne et pour les phon\xE8mes.";
constexpr char kDictionaryError[] = "Erreur de dictionnaire";
constexpr char kTooLong[] = "Le phon\xE8me ou le mot est trop long.\n (max 40)";
constexpr char kEngineBusy[] = "Le module est occup\xE9!";
constexpr char kAudioBusy[] = "La destination audio est occup\xE9" "e!";

// Clicks the caption's help button on each control of the pairs, then does `then`; checks the
// help calls against the control ids and contexts in order and returns the one call `then` made.
VlmrHelpRecord HelpOnEach(HWND dialog, const std::vector<std::pair<int, long>>& pairs,
                          const std::function<void()>& then) {
  // Empties the log first, so that the records counted below come from this call alone.
  VlmrTakeHelpLog();
  for (const auto& [id, context] : pairs) VlmrHelpOn(dialog, id);
  then();
  // The clicks are handled on the dialog's thread; reading the log before that thread is idle
  // would miss records.
  EXPECT_TRUE(Settle(dialog));
  std::vector<VlmrHelpRecord> log = VlmrTakeHelpLog();
  EXPECT_EQ(log.size(), pairs.size() + 1);
  // The check above does not stop the function, so this return keeps the loop and log.back() off a
  // log that is too short. Six pairs need seven records: one for each pair and one for `then`.
  if (log.size() != pairs.size() + 1) return VlmrHelpRecord{};
  for (size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(log[i].command, HELP_WM_HELP);
    EXPECT_EQ(log[i].controlId, pairs[i].first);
    EXPECT_EQ(log[i].context, pairs[i].second);
    // Looks for the file name inside the recorded path, so the directory the help file lies in
    // does not matter.
    EXPECT_NE(log[i].file.find("vlmr_fr.hlp"), std::string::npos) << log[i].file;
  }
  return log.back();
}

// A failed ASSERT returns from this helper and not from the test that called it, and it needs a
// void function. The test is still marked as failed.
void SetField(HWND dialog, int id, const std::string& text) {
  ASSERT_TRUE(SetDlgItemTextA(dialog, id, text.c_str()));
}

std::string Field(HWND dialog, int id) { return Control(dialog, id).text; }

struct Box {
  std::string text;
  std::string caption;
};

// Taking the log empties it, so a second call returns just the boxes shown since the first. Settle
// the dialog beforehand, or a box about to be shown is missed.
std::vector<Box> Boxes() {
  std::vector<Box> boxes;
  for (const VlmrMessageBoxRecord& r : VlmrTakeMessageBoxLog()) boxes.push_back(Box{r.text, r.caption});
  return boxes;
}

// Records the attribute codes a mode reports, in the order they arrive. As the tests below show, 1
// is pitch, 2 is speed and 3 is volume. The object lives on the test's stack, so it must be
// unregistered before the test returns.
class AttributeSink final : public ITTSNotifySinkW {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Reaching zero deletes nothing, because the sink is a local variable of the test.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE AttribChanged(DWORD a) override {
    changes.push_back(a);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AudioStart(QWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE AudioStop(QWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Visual(QWORD, WCHAR, WCHAR, DWORD, PTTSMOUTH) override { return S_OK; }
  // Hands over the codes gathered so far and starts an empty list, so each check sees what came
  // after the previous one.
  std::vector<DWORD> Take() {
    std::vector<DWORD> taken;
    taken.swap(changes);
    return taken;
  }
  std::atomic<ULONG> refs{1};
  std::vector<DWORD> changes;  // on this thread only (the mode window's)
};

// One mode of the French engine's test build with its dialog and attribute interfaces, on a
// lexicon file of the test's own.
struct Session {
  OpenMode open;
  IVlmrShellTest* access = nullptr;
  ITTSDialogsW* dialogs = nullptr;
  ITTSDialogsA* dialogsA = nullptr;
  ITTSAttributesW* attributes = nullptr;

  // `index` chooses the engine's mode. When the mode cannot be opened the interface pointers stay
  // null, which is why tests assert on one of them, or on a dialog opened through them, before
  // going on.
  explicit Session(uint8_t index = 0) {
    OpenForTests(open, index);
    if (open.central == nullptr) return;
    open.central->QueryInterface(IID_IVlmrShellTest, reinterpret_cast<void**>(&access));
    open.central->QueryInterface(IID_ITTSDialogsW, reinterpret_cast<void**>(&dialogs));
    open.central->QueryInterface(IID_ITTSDialogsA, reinterpret_cast<void**>(&dialogsA));
    open.central->QueryInterface(IID_ITTSAttributesW, reinterpret_cast<void**>(&attributes));
  }
  ~Session() { Close(); }
  // Releases the mode: its dialogs close and their threads end before this returns.
  void Close() {
    // The four interfaces were obtained from the central object and each holds a reference, so all
    // must be released as well as the central one for the mode to go away.
    for (IUnknown* i : std::initializer_list<IUnknown*>{access, dialogs, dialogsA, attributes}) {
      if (i != nullptr) i->Release();
    }
    // Clearing the pointers makes a second Close harmless: a test may call it itself, and the
    // destructor then runs it again.
    access = nullptr;
    dialogs = nullptr;
    dialogsA = nullptr;
    attributes = nullptr;
    if (open.central != nullptr) open.central->Release();
    open.central = nullptr;
  }
  std::string ModeName() {
    // Starts zeroed, so the name is empty if ModeGet writes nothing. The general dialog's test
    // checks for that, since two empty names would otherwise compare equal.
    TTSMODEINFOW info{};
    open.central->ModeGet(&info);
    return ToUtf8(info.szModeName);
  }
};

// Every test starts with a fresh registry, a lexicon file of its own registered for the engine,
// and no dialog open.
class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFreshRegistry();
    lexiconPath_ = ScratchDir() + "/user.dic";
    // A lexicon file holds a word, a zero, its pronunciation and a zero. The length is passed
    // because the text has zeros inside: 6 + 1 + 4 + 1 = 12 bytes. The temporary stream closes the
    // file at the end of the statement, before any engine reads it.
    std::ofstream(lexiconPath_, std::ios::binary).write("MAISON\0MEZc\0", 12);
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\TextToSpeech\\Dictionary", 0,
                              nullptr, 0, KEY_WRITE, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    // The value's name is the one the French engine looks up. The size includes the terminating
    // zero, as REG_SZ data should.
    RegSetValueExA(key, "FRENCH", 0, REG_SZ, reinterpret_cast<const BYTE*>(lexiconPath_.c_str()),
                   static_cast<DWORD>(lexiconPath_.size() + 1));
    RegCloseKey(key);
    // These logs outlast a single test; records left by an earlier one would upset the exact
    // counts checked later.
    VlmrTakeMessageBoxLog();
    VlmrTakeHelpLog();
    VlmrTakeBitmapLog();
    ASSERT_TRUE(NoDialogsLeft());
  }
  void TearDown() override {
    // The test body's Session is already destroyed here, so its dialogs should be gone; the wait
    // pumps messages for one that is still closing.
    EXPECT_TRUE(PumpUntil(NoDialogsLeft));
    VlmrTakeMessageBoxLog();
  }
  std::string lexiconPath_;
};

}  // namespace

// ---- openers ----------------------------------------------------------------------------------

TEST_F(Dialogs, OpenersRefuseWhatIsNoWindowAndOpenNothingWithoutAParent) {
  Session s;
  ASSERT_NE(s.dialogs, nullptr);
  // An arbitrary value that is no window handle, to tell a wrong parent from a missing one. A null
  // parent gives S_OK without a dialog, a wrong one E_INVALIDARG.
  const HWND notAWindow = reinterpret_cast<HWND>(0x7777);
  EXPECT_EQ(s.dialogs->GeneralDlg(nullptr, u"x"), S_OK);
  EXPECT_EQ(s.dialogs->AboutDlg(nullptr, nullptr), S_OK);
  EXPECT_EQ(s.dialogs->LexiconDlg(nullptr, nullptr), S_OK);
  EXPECT_EQ(s.dialogsA->GeneralDlg(nullptr, "x"), S_OK);
  EXPECT_EQ(s.dialogs->GeneralDlg(notAWindow, nullptr), E_INVALIDARG);
  EXPECT_EQ(s.dialogs->AboutDlg(notAWindow, nullptr), E_INVALIDARG);
  EXPECT_EQ(s.dialogs->LexiconDlg(notAWindow, nullptr), E_INVALIDARG);
  EXPECT_EQ(s.dialogsA->AboutDlg(notAWindow, "x"), E_INVALIDARG);
  // The parent is a real window here, so the answer comes from the method not being implemented
  // and not from its arguments.
  EXPECT_EQ(s.dialogs->TranslateDlg(Parent(), nullptr), E_NOTIMPL);
  EXPECT_EQ(s.dialogsA->TranslateDlg(Parent(), nullptr), E_NOTIMPL);
  // Some twenty milliseconds of pumping give a dialog thread started by mistake the time to show
  // its window before the check.
  for (int i = 0; i < 20; ++i) {
    Pump();
    Sleep(1);
  }
  EXPECT_TRUE(NoDialogsLeft());
}

TEST_F(Dialogs, GeneralDialogShowsTheModeAndIsRaisedAndRetitledOnASecondCall) {
  Session s(3);
  ASSERT_EQ(s.dialogs->GeneralDlg(Parent(), nullptr), S_OK);
  HWND general = WaitForDialog(kGeneral);
  ASSERT_NE(general, nullptr);
  ASSERT_TRUE(Settle(general));
  EXPECT_EQ(Caption(general), "Contr\xF4le g\xE9n\xE9ral de Vocantra");
  // Control 1059 shows the mode's name. Mode 3 is opened instead of the first, so a dialog that
  // showed the first mode's name regardless would be noticed if the names differ.
  EXPECT_EQ(Field(general, 1059), s.ModeName());
  EXPECT_FALSE(s.ModeName().empty());
  EXPECT_EQ(OpenOf(kGeneral)[0].parent, Parent());
  VlmrDialogState before;
  ASSERT_TRUE(VlmrReadDialog(general, &before));
  EXPECT_TRUE(before.visible);
  EXPECT_EQ(before.fontName, "MS Sans Serif");

  // Forgets the moves made while the dialog was being created, so the search below finds just
  // those of the second call.
  VlmrTakeWindowPosLog();
  ASSERT_EQ(s.dialogs->GeneralDlg(Parent(), u"R\u00E9glages"), S_OK);
  ASSERT_TRUE(Settle(general));
  EXPECT_EQ(OpenOf(kGeneral).size(), 1u);
  EXPECT_EQ(Caption(general), "R\xE9glages");
  VlmrDialogState after;
  ASSERT_TRUE(VlmrReadDialog(general, &after));
  // A larger zOrder after the call shows that the dialog was brought forward, while the unchanged
  // left edge shows it stayed where it was.
  EXPECT_GT(after.zOrder, before.zOrder);
  EXPECT_EQ(after.rect.left, before.rect.left);
  bool raisedInPlace = false;
  for (const VlmrWindowPosRecord& r : VlmrTakeWindowPosLog()) {
    // With both flags set the call changes neither place nor size, which is what raising in place
    // means here.
    if (r.window == general && (r.flags & SWP_NOMOVE) && (r.flags & SWP_NOSIZE)) raisedInPlace = true;
  }
  EXPECT_TRUE(raisedInPlace);

  // A call without a title leaves the caption as it is.
  ASSERT_EQ(s.dialogs->GeneralDlg(Parent(), nullptr), S_OK);
  // Read without settling first: whatever the call does to the caption must be done by the time it
  // returns.
  EXPECT_EQ(Caption(general), "R\xE9glages");
  VlmrClick(general, IDOK);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(general); }));
}

TEST_F(Dialogs, NarrowTitleArrivesConverted) {
  Session s;
  // The narrow text is single-byte, and the same bytes must come back in the caption after the
  // trip through the wide interface. The literal is split so that the escape \xE7 does not take
  // the following a as a digit.
  ASSERT_EQ(s.dialogsA->AboutDlg(Parent(), "\xC0 propos de la voix fran\xE7" "aise"), S_OK);
  HWND about = WaitForDialog(kAbout);
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(Settle(about));
  EXPECT_EQ(Caption(about), "\xC0 propos de la voix fran\xE7" "aise");
  ASSERT_EQ(s.dialogsA->AboutDlg(Parent(), "Cr\xE9" "dits"), S_OK);
  EXPECT_EQ(Caption(about), "Cr\xE9" "dits");
  EXPECT_EQ(OpenOf(kAbout).size(), 1u);
}

// Uses no fixture, so it prepares the registry itself. The inner block destroys both sessions
// before the last two checks, which need the dialogs closed and the engine's module free to
// unload.
TEST(ThreadsDialogs, TwoModesOpenTheirGeneralDialogsAtOnce) {
  UseFreshRegistry();
  {
    Session first(0);
    Session second(4);
    HRESULT results[2] = {E_FAIL, E_FAIL};
    // Made here and not inside the opening threads: a window belongs to the thread that creates it
    // and is destroyed when that thread ends, and Parent() creates its window just once.
    HWND parent = Parent();
    std::thread a([&] { results[0] = first.dialogs->GeneralDlg(parent, nullptr); });
    std::thread b([&] { results[1] = second.dialogs->GeneralDlg(parent, u"Deuxi\u00E8me"); });
    // This thread pumps no messages while it waits, so both openings must be able to return
    // without an answer from its windows.
    a.join();
    b.join();
    EXPECT_EQ(results[0], S_OK);
    EXPECT_EQ(results[1], S_OK);
    ASSERT_TRUE(PumpUntil([] { return OpenOf(kGeneral).size() == 2; }));
    std::vector<std::string> names;
    std::vector<std::string> captions;
    for (const VlmrDialogInfo& d : OpenOf(kGeneral)) {
      ASSERT_TRUE(Settle(d.window));
      names.push_back(Field(d.window, 1059));
      captions.push_back(Caption(d.window));
    }
    // Either thread may open its dialog first, so both lists of names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {first.ModeName(), second.ModeName()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Deuxi\xE8me"), captions.end());
    EXPECT_NE(OpenOf(kGeneral)[0].threadId, OpenOf(kGeneral)[1].threadId);
  }
  EXPECT_TRUE(NoDialogsLeft());
  EXPECT_EQ(FrenchForTests().canUnloadNow(), S_OK);
}

// The process has at most one pronunciation dialog, whatever the number of modes: two modes asking
// for it one after the other on one thread, or at once from two threads, open one between them
// (the second raises the first's). Watched while the openings run and for a while after.
TEST(ThreadsDialogs, TwoModesNeverOpenTwoPronunciationDialogs) {
  UseFreshRegistry();
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    // Even rounds open one after the other on this thread, odd rounds at once from two threads.
    const bool twoThreads = round % 2 == 1;
    size_t most = 0;
    {
      // The two indexes are three apart modulo ten, so they differ in each round: round 8 uses
      // modes 8 and 1.
      Session first(static_cast<uint8_t>(round % 10));
      Session second(static_cast<uint8_t>((round + 3) % 10));
      ASSERT_NE(first.dialogs, nullptr);
      ASSERT_NE(second.dialogs, nullptr);
      HWND parent = Parent();
      // Written by the opening threads while this one watches; `answered` counts the openings
      // that have returned, whatever they answered.
      std::atomic<HRESULT> results[2] = {E_FAIL, E_FAIL};
      std::atomic<int> answered{0};
      if (twoThreads) {
        std::atomic<int> ready{0};
        auto open = [&](Session& s, std::atomic<HRESULT>& result) {
          // Each thread announces itself and spins until the other has arrived, so that the two
          // LexiconDlg calls overlap as closely as possible.
          ++ready;
          while (ready.load() < 2) std::this_thread::yield();
          result = s.dialogs->LexiconDlg(parent, nullptr);
          ++answered;
        };
        std::thread a([&] { open(first, results[0]); });
        std::thread b([&] { open(second, results[1]); });
        // Samples the number of open dialogs while the openings run, and pumps so that a message
        // sent to the parent window is answered. Joining right away would do neither.
        while (answered.load() < 2) {
          most = std::max(most, OpenOf(kPronunciation).size());
          Pump();
          std::this_thread::yield();
        }
        a.join();
        b.join();
      } else {
        results[0] = first.dialogs->LexiconDlg(parent, nullptr);
        // Counted between the two calls as well, so the first dialog is seen before the second
        // mode asks for it.
        most = std::max(most, OpenOf(kPronunciation).size());
        results[1] = second.dialogs->LexiconDlg(parent, nullptr);
      }
      EXPECT_EQ(results[0].load(), S_OK);
      EXPECT_EQ(results[1].load(), S_OK);
      ASSERT_NE(WaitForDialog(kPronunciation), nullptr);
      // A second dialog's thread would have been started by now; give its window time to appear.
      for (int k = 0; k < 40; ++k) {
        most = std::max(most, OpenOf(kPronunciation).size());
        Pump();
        Sleep(1);
      }
      most = std::max(most, OpenOf(kPronunciation).size());
    }
    // `most` is the highest count seen in the round. It must be exactly 1: 2 means the modes
    // opened a dialog each, and 0 that no sample saw one.
    EXPECT_EQ(most, 1u) << (twoThreads ? "two threads" : "one thread");
    EXPECT_TRUE(NoDialogsLeft());
  }
  EXPECT_EQ(FrenchForTests().canUnloadNow(), S_OK);
}

// An opening for which no dialog thread can start shows nothing and says so; the pronunciation
// dialog's claim it took is given back, so the next opening shows the dialog at once.
TEST_F(Dialogs, AnOpeningThatShowsNothingFailsAndLeavesNoClaim) {
  Session s;
  ASSERT_NE(s.access, nullptr);
  // From here no dialog thread can be started. All three openers are tried, the narrow one
  // included, because each must pass the failure on and not answer S_OK.
  s.access->RefuseThreadStart(TRUE);
  EXPECT_EQ(s.dialogs->LexiconDlg(Parent(), nullptr), E_OUTOFMEMORY);
  EXPECT_EQ(s.dialogs->GeneralDlg(Parent(), nullptr), E_OUTOFMEMORY);
  EXPECT_EQ(s.dialogsA->AboutDlg(Parent(), nullptr), E_OUTOFMEMORY);
  s.access->RefuseThreadStart(FALSE);
  EXPECT_TRUE(NoDialogsLeft());
  // The opening returns with the window made, not after a wait on a claim left behind.
  ASSERT_EQ(s.dialogs->LexiconDlg(Parent(), nullptr), S_OK);
  EXPECT_EQ(OpenOf(kPronunciation).size(), 1u);
  HWND dialog = WaitAndSettle(kPronunciation);
  ASSERT_NE(dialog, nullptr);
  VlmrClose(dialog);
  ASSERT_TRUE(PumpUntil(NoDialogsLeft));
}

// ---- general and advanced ---------------------------------------------------------------------

TEST_F(Dialogs, GeneralButtonsOpenOrRaiseTheOtherDialogs) {
  Session s;
  ASSERT_EQ(s.dialogs->GeneralDlg(Parent(), nullptr), S_OK);
  HWND general = WaitForDialog(kGeneral);
  ASSERT_NE(general, nullptr);
  // Button 1045 opens the advanced dialog; 40004 and 40001 open the about and pronunciation
  // dialogs.
  for (int button : {1045, 40004, 40001}) VlmrClick(general, button);
  ASSERT_TRUE(PumpUntil([] {
    return VlmrFindDialog(kAdvanced) && VlmrFindDialog(kAbout) && VlmrFindDialog(kPronunciation);
  }));
  // Each opened with the client's window as its parent.
  for (WORD id : {kAdvanced, kAbout, kPronunciation}) EXPECT_EQ(OpenOf(id)[0].parent, Parent()) << id;
  HWND advanced = VlmrFindDialog(kAdvanced);
  ASSERT_TRUE(Settle(advanced));
  VlmrDialogState before;
  ASSERT_TRUE(VlmrReadDialog(advanced, &before));
  VlmrClick(general, 1045);
  // The order follows the work: the general dialog's thread handles the click, and then the
  // advanced dialog's thread handles the raising that came of it.
  ASSERT_TRUE(Settle(general));
  ASSERT_TRUE(Settle(advanced));
  EXPECT_EQ(OpenOf(kAdvanced).size(), 1u);
  VlmrDialogState after;
  ASSERT_TRUE(VlmrReadDialog(advanced, &after));
  EXPECT_GT(after.zOrder, before.zOrder);
  EXPECT_EQ(after.rect.left, before.rect.left);
  EXPECT_EQ(after.rect.top, before.rect.top);
  // LexiconDlg finds the pronunciation dialog opened by the button.
  ASSERT_EQ(s.dialogs->LexiconDlg(Parent(), nullptr), S_OK);
  EXPECT_EQ(OpenOf(kPronunciation).size(), 1u);
}

namespace {

// Opens the advanced dialog by way of button 1045 of the general dialog, which stays open behind
// it. Returns null when a step fails, so callers must check the result.
HWND OpenAdvanced(Session& s) {
  if (s.dialogs->GeneralDlg(Parent(), nullptr) != S_OK) return nullptr;
  HWND general = WaitForDialog(kGeneral);
  if (general == nullptr) return nullptr;
  VlmrClick(general, 1045);
  return WaitAndSettle(kAdvanced);
}

}  // namespace

TEST_F(Dialogs, AdvancedTrackbarsStartAtTheModesSettings) {
  Session s;
  ASSERT_EQ(s.attributes->SpeedSet(180), S_OK);
  ASSERT_EQ(s.attributes->PitchSet(120), S_OK);
  // 0x8000 is 32768, which on a scale of 65535 is 50.0008 percent; the volume trackbar must
  // therefore stand at 50.
  ASSERT_EQ(s.attributes->VolumeSet(0x8000), S_OK);
  HWND advanced = OpenAdvanced(s);
  ASSERT_NE(advanced, nullptr);
  EXPECT_EQ(Caption(advanced), "Contr\xF4les avanc\xE9s de Vocantra");
  VlmrDialogState dialog;
  ASSERT_TRUE(VlmrReadDialog(advanced, &dialog));
  EXPECT_TRUE(dialog.exStyle & WS_EX_CONTEXTHELP);
  EXPECT_EQ(dialog.defaultId, 1);
  struct Expected {
    int id, low, high, tic, position;
  };
  // The rows are speed, volume and pitch. The tick spacing is a tenth of the range: (250 - 50) /
  // 10 = 20 for speed, 100 / 10 = 10 for volume and (400 - 50) / 10 = 35 for pitch.
  for (const Expected& e : {Expected{1000, 50, 250, 20, 180}, Expected{1002, 0, 100, 10, 50},
                            Expected{1001, 50, 400, 35, 120}}) {
    SCOPED_TRACE(e.id);
    VlmrControlState c = Control(advanced, e.id);
    EXPECT_EQ(c.rangeMin, e.low);
    EXPECT_EQ(c.rangeMax, e.high);
    EXPECT_EQ(c.ticFrequency, e.tic);
    EXPECT_EQ(c.position, e.position);
  }
  // The read-only field 1006 shows the speed in figures beside its trackbar.
  EXPECT_EQ(Field(advanced, 1006), "180");
  EXPECT_TRUE(Control(advanced, 1006).style & ES_READONLY);
}

TEST_F(Dialogs, AdvancedTrackbarsChangeTheVoiceAndNotifyOnceAtTheEnd) {
  Session s;
  AttributeSink sink;
  DWORD key = 0;
  ASSERT_EQ(s.open.central->Register(&sink, IID_ITTSNotifySinkW, &key), S_OK);
  HWND advanced = OpenAdvanced(s);
  ASSERT_NE(advanced, nullptr);
  DWORD speed = 0;

  // Dragging speed to the left end: 50 words per minute, one notification when the drag ends.
  VlmrDragTrackbar(advanced, 1000, 0);
  ASSERT_TRUE(Settle(advanced));
  ASSERT_EQ(s.attributes->SpeedGet(&speed), S_OK);
  EXPECT_EQ(speed, 50u);
  EXPECT_EQ(Field(advanced, 1006), "50");
  // One code 2 alone: the positions passed during the drag must not be reported one by one.
  EXPECT_EQ(sink.Take(), (std::vector<DWORD>{2}));

  // Page steps: 8 for speed, 10 for pitch and volume.
  WORD pitch = 0;
  ASSERT_EQ(s.attributes->PitchGet(&pitch), S_OK);
  // A key goes to the control with the focus, so each trackbar is focused before its key. VK_NEXT
  // moves the thumb up the range and VK_PRIOR down: speed 50 + 8 = 58, volume 100 - 10 = 90.
  VlmrFocus(advanced, 1000);
  VlmrKey(advanced, VK_NEXT);
  VlmrFocus(advanced, 1001);
  VlmrKey(advanced, VK_NEXT);
  VlmrFocus(advanced, 1002);
  VlmrKey(advanced, VK_PRIOR);
  ASSERT_TRUE(Settle(advanced));
  // The changes come back through the mode window and leave the thumbs where they are.
  Pump();
  // Settled twice with a pump between: the dialog's thread changes the attributes, this thread's
  // mode window passes the changes on, and the dialog's thread then handles what came back to it.
  ASSERT_TRUE(Settle(advanced));
  s.attributes->SpeedGet(&speed);
  EXPECT_EQ(speed, 58u);
  WORD pitchNow = 0;
  s.attributes->PitchGet(&pitchNow);
  EXPECT_EQ(pitchNow, pitch + 10);
  EXPECT_EQ(Control(advanced, 1002).position, 90);
  DWORD volume = 0;
  s.attributes->VolumeGet(&volume);
  // Integer division cuts the half off: 90 * 65535 / 100 = 58981. The low word alone is compared.
  EXPECT_EQ(volume & 0xFFFF, 90u * 65535 / 100);
  // The codes come in the order of the keys: speed, pitch, volume.
  EXPECT_EQ(sink.Take(), (std::vector<DWORD>{2, 1, 3}));

  // Volume position 50.
  VlmrDragTrackbar(advanced, 1002, 50);
  ASSERT_TRUE(Settle(advanced));
  Pump();
  ASSERT_TRUE(Settle(advanced));
  s.attributes->VolumeGet(&volume);
  // 50 * 65535 / 100 is 32767.5, cut to 32767. That is slightly under 50 percent, so a dialog that
  // cut the returned value down again would move the thumb to 49; the position check below guards
  // against it.
  EXPECT_EQ(volume & 0xFFFF, 32767u);
  EXPECT_EQ(Control(advanced, 1002).position, 50);
  EXPECT_EQ(sink.Take(), (std::vector<DWORD>{3}));

  // A client's change moves the trackbar.
  ASSERT_EQ(s.attributes->PitchSet(200), S_OK);
  Pump();
  ASSERT_TRUE(Settle(advanced));
  // No dialog control was touched here; the thumb moves because the mode reports the client's
  // change to the dialog.
  EXPECT_EQ(Control(advanced, 1001).position, 200);
  ASSERT_EQ(s.attributes->SpeedSet(222), S_OK);
  Pump();
  ASSERT_TRUE(Settle(advanced));
  EXPECT_EQ(Control(advanced, 1000).position, 222);
  EXPECT_EQ(Field(advanced, 1006), "222");
  sink.Take();
  // The sink was declared after the session and so is destroyed before it. Without this call the
  // mode would still hold a pointer to a dead object while it closes.
  EXPECT_EQ(s.open.central->UnRegister(key), S_OK);
}

TEST_F(Dialogs, DefaultsNotifyOnlyWhatDiffers) {
  Session s;
  AttributeSink sink;
  DWORD key = 0;
  ASSERT_EQ(s.open.central->Register(&sink, IID_ITTSNotifySinkW, &key), S_OK);
  DWORD speed0 = 0;
  WORD pitch0 = 0;
  s.attributes->SpeedGet(&speed0);
  s.attributes->PitchGet(&pitch0);
  HWND advanced = OpenAdvanced(s);
  ASSERT_NE(advanced, nullptr);
  // A fresh mode is at its voice's defaults: nothing to restore.
  VlmrClick(advanced, 1009);
  ASSERT_TRUE(Settle(advanced));
  Pump();
  EXPECT_TRUE(sink.Take().empty());

  VlmrDragTrackbar(advanced, 1000, 70);
  VlmrDragTrackbar(advanced, 1002, 40);
  ASSERT_TRUE(Settle(advanced));
  Pump();
  // Drops the codes of the two drags, so that the next check sees the restoring alone.
  sink.Take();
  VlmrClick(advanced, 1009);
  ASSERT_TRUE(Settle(advanced));
  Pump();
  // Pitch was never moved, so its code 1 must be missing: an attribute that already has its
  // default is not reported.
  EXPECT_EQ(sink.Take(), (std::vector<DWORD>{2, 3}));
  DWORD speed = 0, volume = 0;
  WORD pitch = 0;
  s.attributes->SpeedGet(&speed);
  s.attributes->PitchGet(&pitch);
  s.attributes->VolumeGet(&volume);
  EXPECT_EQ(speed, speed0);
  EXPECT_EQ(pitch, pitch0);
  // The default volume is full in both words of the value, which the trackbar shows as 100.
  EXPECT_EQ(volume, 0xFFFFFFFFu);
  EXPECT_EQ(Control(advanced, 1000).position, static_cast<int>(speed0));
  EXPECT_EQ(Control(advanced, 1002).position, 100);
  EXPECT_EQ(s.open.central->UnRegister(key), S_OK);
}

TEST_F(Dialogs, AdvancedHelpAnswersForEachControl) {
  Session s;
  HWND advanced = OpenAdvanced(s);
  ASSERT_NE(advanced, nullptr);
  // Each pair is a control and its help context. The last action asks for the context menu on the
  // speed trackbar, which must give the same context, 1015, but with the command for menus.
  const VlmrHelpRecord menu =
      HelpOnEach(advanced, {{1, 1013}, {1009, 1014}, {1000, 1015}, {1006, 1016}, {1001, 1017}, {1002, 1018}},
                 [&] { VlmrContextMenu(advanced, 1000); });
  EXPECT_EQ(menu.command, HELP_CONTEXTMENU);
  EXPECT_EQ(menu.context, 1015);
}

// ---- about and credits ------------------------------------------------------------------------

TEST_F(Dialogs, AboutDrawsItsLogoAndOpensTheCreditsModally) {
  Session s;
  ASSERT_EQ(s.dialogs->AboutDlg(Parent(), nullptr), S_OK);
  HWND about = WaitForDialog(kAbout);
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(Settle(about));
  EXPECT_EQ(Caption(about), "A propos de Vocantra");
  VlmrControlState logo = Control(about, 1071);
  EXPECT_EQ(logo.rect.right - logo.rect.left, 32);
  EXPECT_EQ(logo.rect.bottom - logo.rect.top, 32);
  bool drawn = false;
  for (const VlmrBitmapCopy& copy : VlmrTakeBitmapLog()) {
    // Other bitmaps may be in the log, so copies with another id are passed over and at least one
    // of id 143 is required.
    if (copy.bitmapId != 143) continue;
    drawn = true;
    EXPECT_EQ(copy.rop, SRCAND);
    EXPECT_EQ(copy.rect.right - copy.rect.left, 32);
    EXPECT_EQ(copy.rect.bottom - copy.rect.top, 32);
  }
  EXPECT_TRUE(drawn);

  // The logo itself is the button that opens the credits.
  VlmrClick(about, 1071);
  HWND credits = WaitForDialog(kCredits);
  ASSERT_NE(credits, nullptr);
  ASSERT_TRUE(Settle(credits));
  const VlmrDialogInfo info = OpenOf(kCredits)[0];
  // Modal shows in three ways: the credits have the about dialog as parent, run on its thread, and
  // leave it disabled while they are open.
  EXPECT_TRUE(info.modal);
  EXPECT_EQ(info.parent, about);
  EXPECT_EQ(info.threadId, OpenOf(kAbout)[0].threadId);
  EXPECT_FALSE(IsWindowEnabled(about));
  EXPECT_NE(Caption(credits), "");
  VlmrClick(credits, IDOK);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(credits); }));
  // The about dialog is checked for being enabled again just after its thread has left the credits
  // and come to rest.
  ASSERT_TRUE(Settle(about));
  EXPECT_TRUE(IsWindowEnabled(about));
  VlmrClick(about, IDOK);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(about); }));
}

// ---- pronunciation ----------------------------------------------------------------------------

namespace {

// Returns the dialog with its thread at rest, so its lexicon is loaded and its first drawing and
// focus are done, or null when it did not open.
HWND OpenPronunciation(Session& s) {
  if (s.dialogs->LexiconDlg(Parent(), nullptr) != S_OK) return nullptr;
  return WaitAndSettle(kPronunciation);
}

}  // namespace

TEST_F(Dialogs, PronunciationDialogLooksAsItShould) {
  Session s;
  HWND dialog = OpenPronunciation(s);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Caption(dialog), "Gestionnaire de prononciation Vocantra");
  VlmrDialogState state;
  ASSERT_TRUE(VlmrReadDialog(dialog, &state));
  EXPECT_TRUE(state.exStyle & WS_EX_CONTEXTHELP);
  EXPECT_EQ(state.focusId, kWord);
  // Collects the controls that bitmap 200 was drawn in. The comparison is exact, so a missing play
  // button fails and so does one drawn twice; sorting makes the drawing order irrelevant.
  std::vector<int> drawnUp;
  for (const VlmrBitmapCopy& copy : VlmrTakeBitmapLog()) {
    if (copy.bitmapId == 200) drawnUp.push_back(GetDlgCtrlID(copy.window));
  }
  std::sort(drawnUp.begin(), drawnUp.end());
  EXPECT_EQ(drawnUp, (std::vector<int>{1020, 2018, 2024}));
  for (int id : {2018, 2024, 1020}) {
    VlmrControlState play = Control(dialog, id);
    EXPECT_EQ(play.rect.right - play.rect.left, 43) << id;
    EXPECT_EQ(play.rect.bottom - play.rect.top, 21) << id;
  }
  EXPECT_EQ(Control(dialog, 1040).text, "&Exemples...");
  EXPECT_EQ(Control(dialog, 1052).text, "Prononciation");
}

// The pointers are borrowed, so the strings built for the long cases must outlive the table that
// uses them.
struct AddCase {
  const char* word;
  const char* pronunciation;
  const char* box;      // NULL: accepted
  const char* stored;   // the word looked up afterwards
};

TEST_F(Dialogs, AddEntryStoresValidEntriesAndRefusesTheOthers) {
  Session s;
  HWND dialog = OpenPronunciation(s);
  ASSERT_NE(dialog, nullptr);
  // These lengths stand on the two sides of the limit: a word of 39 characters is accepted, one of
  // 40 refused. A pronunciation of 40 is refused too.
  const std::string word39(39, 'A');
  const std::string word40(40, 'A');
  const std::string pron40(40, 'A');
  // Some cases need a second look: \"chapeau \" is stored without its blank; three blanks strip to
  // nothing and so count as a missing pronunciation; an acute e is accepted while sharp s, N with
  // tilde and the digit in \"mot2\" are refused.
  const AddCase cases[] = {
      {"chapeau ", "CAPO", nullptr, "chapeau"},
      {word39.c_str(), "A", nullptr, word39.c_str()},
      {word40.c_str(), "A", kTooLong, word40.c_str()},
      {"long", pron40.c_str(), kTooLong, "long"},
      {"", "A", kNeedBoth, ""},
      {"vide", "   ", kNeedBoth, "vide"},
      {"stra\xDF" "e", "STRAS", kBadString, "stra\xDF" "e"},
      {"NI\xD1O", "NIJO", kBadString, "NI\xD1O"},
      {"mot2", "MO", kBadString, "mot2"},
      {"examen", "EGZAMX", kBadPhoneme, "examen"},
      {"\xE9t\xE9", "ETE", nullptr, "\xE9t\xE9"},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.word);
    SetField(dialog, kWord, c.word);
    // Filled in each case although it is not stored, to show that an accepted entry empties this
    // field as well.
    SetField(dialog, kSoundsLike, "comme");
    SetField(dialog, kPhonemes, c.pronunciation);
    VlmrClick(dialog, 2015);
    ASSERT_TRUE(Settle(dialog));
    std::vector<Box> boxes = Boxes();
    if (c.box == nullptr) {
      EXPECT_TRUE(boxes.empty());
      // LexFindWord gives an index from 0 up for a word it finds and a negative number otherwise.
      EXPECT_GE(s.access->LexFindWord(c.stored), 0);
      // The fields are emptied and the word field has the focus again.
      EXPECT_EQ(Field(dialog, kWord), "");
      EXPECT_EQ(Field(dialog, kSoundsLike), "");
      EXPECT_EQ(Field(dialog, kPhonemes), "");
      VlmrDialogState state;
      VlmrReadDialog(dialog, &state);
      EXPECT_EQ(state.focusId, kWord);
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].caption, kDictionaryError);
      // The case with an empty word has nothing to look up.
      if (c.stored[0] != 0) {
        EXPECT_LT(s.access->LexFindWord(c.stored), 0);
      }
      // A refused entry leaves the word in its field, so the user can correct it.
      EXPECT_EQ(Field(dialog, kWord), c.word);
    }
  }
  // A trailing blank was stripped from the stored pronunciation as from the word.
  SetField(dialog, kWord, "chapeau");
  SetField(dialog, kPhonemes, "CAPO  ");
  // The word is already in the lexicon; adding it again must be accepted without a box.
  VlmrClick(dialog, 2015);
  ASSERT_TRUE(Settle(dialog));
  EXPECT_TRUE(Boxes().empty());
  char key[101], pronunciation[101];
  ASSERT_TRUE(s.access->LexEntry(s.access->LexFindWord("chapeau"), key, pronunciation));
  EXPECT_EQ(std::string(pronunciation), "CAPO");
}

TEST_F(Dialogs, EnterInTheWordFieldSpeaksItAndShowsItsTranscription) {
  Session s;
  HWND dialog = OpenPronunciation(s);
  ASSERT_NE(dialog, nullptr);
  s.open.audio->TakeLog();
  SetField(dialog, kWord, "Bonjour");
  // Enter acts on the field with the focus, so the word field is focused before the key is sent.
  VlmrFocus(dialog, kWord);
  VlmrKey(dialog, VK_RETURN);
  ASSERT_TRUE(Settle(dialog));
  // The audio is given back after the dialog has finished its own messages, so this thread goes on
  // pumping until the claim is gone.
  ASSERT_TRUE(PumpUntil([&] { return !s.open.audio->claimed.load(); }));
  const std::string shown = Field(dialog, kPhonemes);
  EXPECT_NE(shown.find("BcJuR"), std::string::npos) << shown;
  ASSERT_FALSE(shown.empty());
  // The marks & and % in front and the closing full stop belong to what the engine is given or
  // gives back, and must not reach the user's field.
  EXPECT_NE(shown.front(), '&');
  EXPECT_NE(shown.front(), '%');
  EXPECT_NE(shown.back(), '.');
  EXPECT_TRUE(Boxes().empty());
  // The word was heard through the client's audio object, which was claimed and given back.
  const std::vector<std::string> log = s.open.audio->TakeLog();
  // Claim and UnClaim at the ends and at least one call between them, so the audio was really used
  // while it was claimed.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "Claim");
  EXPECT_EQ(log.back(), "UnClaim");
  EXPECT_FALSE(s.open.audio->received.empty());

  // The pronunciation field speaks the symbols themselves.
  s.open.audio->received.clear();
  VlmrClick(dialog, 1020);
  ASSERT_TRUE(Settle(dialog));
  ASSERT_TRUE(PumpUntil([&] { return !s.open.audio->claimed.load(); }));
  EXPECT_TRUE(Boxes().empty());
  // 2 * 11025 / 10 is 2205, so more than that must have arrived. `received` was cleared above to
  // keep the word's own audio out of the count.
  EXPECT_GT(s.open.audio->received.size(), 2 * 11025u / 10);
  // Playing the symbols must not replace them with a new transcription.
  EXPECT_EQ(Field(dialog, kPhonemes), shown);

  // A word the engine refuses is not spoken.
  SetField(dialog, kSoundsLike, "a b");
  VlmrClick(dialog, 2024);
  ASSERT_TRUE(Settle(dialog));
  std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kBadString);
}

TEST_F(Dialogs, ABusyEngineOrAudioSpeaksNothing) {
  Session s;
  HWND dialog = OpenPronunciation(s);
  ASSERT_NE(dialog, nullptr);
  SetField(dialog, kWord, "bonjour");
  SetField(dialog, kPhonemes, "BcJuR");

  // First case: the engine is free but the audio object refuses the claim.
  s.open.audio->refuseClaim = true;
  s.open.audio->TakeLog();
  VlmrClick(dialog, 2018);
  ASSERT_TRUE(Settle(dialog));
  std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kAudioBusy);
  EXPECT_EQ(boxes[0].caption, "Error");  // no caption of its own
  s.open.audio->refuseClaim = false;

  FakeBufSink client;
  // Second case: a run started for another client keeps the engine busy, so both the word's and
  // the pronunciation's play buttons must refuse.
  ASSERT_EQ(s.access->StartStandInRun(&client, 1), S_OK);
  s.open.audio->TakeLog();
  for (int play : {2018, 1020}) {
    VlmrClick(dialog, play);
    ASSERT_TRUE(Settle(dialog));
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << play;
    EXPECT_EQ(boxes[0].text, kEngineBusy);
  }
  // A busy engine must be noticed before the audio is asked for; a claim here would take the audio
  // from the client for nothing.
  for (const std::string& call : s.open.audio->TakeLog()) EXPECT_NE(call, "Claim");
  EXPECT_EQ(Field(dialog, kPhonemes), "BcJuR");
  // Ends the run while its sink still exists: `client` was declared after the session and is
  // destroyed before it.
  EXPECT_EQ(s.open.central->AudioReset(), S_OK);
}

TEST_F(Dialogs, TabMovesThroughTheFieldsWithTheDefaultButtonFollowing) {
  Session s;
  HWND dialog = OpenPronunciation(s);
  ASSERT_NE(dialog, nullptr);
  struct Step {
    bool shift;
    int focus;
    int defaultId;
  };
  // While an edit field has the focus, button 1 is the default. When Tab reaches the push button
  // 1040, that one becomes the default itself.
  const Step forward[] = {{false, kSoundsLike, 1}, {false, kPhonemes, 1}, {false, 1040, 1040}};
  VlmrFocus(dialog, kWord);
  for (const Step& step : forward) {
    VlmrKey(dialog, VK_TAB, step.shift);
    ASSERT_TRUE(Settle(dialog));
    VlmrDialogState state;
    ASSERT_TRUE(VlmrReadDialog(dialog, &state));
    EXPECT_EQ(state.focusId, step.focus);
    EXPECT_EQ(state.defaultId, step.defaultId);
  }
  VlmrFocus(dialog, kPhonemes);
  // Starts from the phoneme field again, so the way back is checked on its own. Shift+Tab from the
  // word field leads to button 1.
  const Step back[] = {{true, kSoundsLike, 1}, {true, kWord, 1}, {true, 1, 1}};
  for (const Step& step : back) {
    VlmrKey(dialog, VK_TAB, step.shift);
    ASSERT_TRUE(Settle(dialog));
    VlmrDialogState state;
    ASSERT_TRUE(VlmrReadDialog(dialog, &state));
    EXPECT_EQ(state.focusId, step.focus);
    EXPECT_EQ(state.defaultId, step.defaultId);
  }
}

TEST_F(Dialogs, PronunciationHelpGivesEachControlsContext) {
  Session s;
  HWND dialog = OpenPronunciation(s);
  ASSERT_NE(dialog, nullptr);
  // Control 1052, a label, has no help of its own and reports context -1. Clicking button 1047
  // opens the help file at 1012, which is not the context 1011 that describes the button.
  const VlmrHelpRecord button = HelpOnEach(
      dialog,
      {{1, 1000}, {2001, 1001}, {2018, 1002}, {2002, 1003}, {2024, 1004}, {2019, 1005}, {1020, 1006},
       {1040, 1007}, {2005, 1008}, {2015, 1009}, {1037, 1010}, {1047, 1011}, {1052, -1}},
      [&] { VlmrClick(dialog, 1047); });
  EXPECT_EQ(button.command, HELP_CONTEXT);
  EXPECT_EQ(button.context, 1012);
}

// ---- word list and examples -------------------------------------------------------------------

TEST_F(Dialogs, WordListShowsTheLexiconAndServesThePronunciationDialog) {
  Session s;
  HWND dialog = OpenPronunciation(s);
  ASSERT_NE(dialog, nullptr);
  // The lexicon file was loaded when the dialog opened; two more words with accents.
  ASSERT_TRUE(s.access->LexAdd("\xE9l\xE8ve", "ELEV"));
  // With the accents the order can be checked: \xC9 must sort as an E, between ARBRE and MAISON.
  // By byte value it would come last.
  ASSERT_TRUE(s.access->LexAdd("arbre", "ARBR"));
  VlmrClick(dialog, 1037);
  HWND list = WaitForDialog(kWordList);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(Settle(list));
  EXPECT_EQ(OpenOf(kWordList)[0].parent, dialog);
  EXPECT_EQ(Caption(list), "Liste de mots");
  // Unfolded and sorted, whatever the order of the keys.
  EXPECT_EQ(Control(list, 2000).items, (std::vector<std::string>{"ARBRE", "\xC9L\xC8VE", "MAISON"}));
  EXPECT_TRUE(Control(list, 2016).enabled);

  SetField(dialog, kSoundsLike, "quelque chose");
  // Selecting a word copies it and its pronunciation to the pronunciation dialog and empties the
  // sounds-like field, which has nothing to do with the chosen word.
  VlmrSelectItem(list, 2000, 1);
  // The list's thread handles the selection first and passes it on; the dialog's thread is settled
  // after it, so that its fields are up to date when read.
  ASSERT_TRUE(Settle(list));
  ASSERT_TRUE(Settle(dialog));
  EXPECT_EQ(Field(dialog, kWord), "\xC9L\xC8VE");
  EXPECT_EQ(Field(dialog, kSoundsLike), "");
  EXPECT_EQ(Field(dialog, kPhonemes), "ELEV");

  // Button 2016 deletes the selected word from the lexicon as well as from the list.
  VlmrClick(list, 2016);
  ASSERT_TRUE(Settle(list));
  EXPECT_LT(s.access->LexFindWord("\xE9l\xE8ve"), 0);
  EXPECT_EQ(Control(list, 2000).items, (std::vector<std::string>{"ARBRE", "MAISON"}));
  // Adding through the dialog refills the open list.
  SetField(dialog, kWord, "zoo");
  SetField(dialog, kPhonemes, "ZOO");
  VlmrClick(dialog, 2015);
  ASSERT_TRUE(Settle(dialog));
  ASSERT_TRUE(Settle(list));
  EXPECT_EQ(Control(list, 2000).items, (std::vector<std::string>{"ARBRE", "MAISON", "ZOO"}));
  // Delete without a selection does nothing; with every word gone it is disabled.
  VlmrClick(list, 2016);
  ASSERT_TRUE(Settle(list));
  EXPECT_EQ(Control(list, 2000).items.size(), 3u);
  // Index 0 is right each time because the list moves up after a deletion: ARBRE goes first, then
  // MAISON, then ZOO.
  for (int i = 0; i < 3; ++i) {
    VlmrSelectItem(list, 2000, 0);
    VlmrClick(list, 2016);
    ASSERT_TRUE(Settle(list));
  }
  EXPECT_TRUE(Control(list, 2000).items.empty());
  EXPECT_FALSE(Control(list, 2016).enabled);
  EXPECT_EQ(s.access->LexEntries(), 0);
}

TEST_F(Dialogs, ExamplesListTheFrenchAlphabetAndCopyIntoTheFields) {
  Session s;
  HWND dialog = OpenPronunciation(s);
  ASSERT_NE(dialog, nullptr);
  VlmrClick(dialog, 1040);
  HWND examples = WaitForDialog(kExamples);
  ASSERT_NE(examples, nullptr);
  ASSERT_TRUE(Settle(examples));
  EXPECT_EQ(Caption(examples), "Exemples (Double-clic pour copier)");
  VlmrDialogState state;
  ASSERT_TRUE(VlmrReadDialog(examples, &state));
  EXPECT_EQ(state.fontName, "Arial");
  // The phoneme lists in their order, unsorted.
  const std::vector<std::string> vowels = Control(examples, 1051).items;
  // The front and back entries are compared together with the count, so a list cut short or sorted
  // by mistake is noticed.
  ASSERT_EQ(vowels.size(), 16u);
  EXPECT_EQ(vowels.front(), " A     pAtte");
  EXPECT_EQ(vowels.back(), " d     commUN");
  EXPECT_EQ(Control(examples, 1048).items.front(), " F     Fais");
  EXPECT_EQ(Control(examples, 1049).items.back(), " n     parkiNG");
  // One list per accented letter: 1060-1069.
  const char* letters = "\xE9\xE0\xE8\xF9\xE2\xEA\xEE\xF4\xFB\xE7";
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Control(examples, 1060 + i).items, (std::vector<std::string>{std::string(" ") + letters[i]}));
  }
  // The tenth letter uses list 1069; an eleventh list must not exist.
  EXPECT_EQ(GetDlgItem(examples, 1070), nullptr);

  SetField(dialog, kWord, "caf");
  // A double click appends to the field and does not replace it: \"caf\" becomes \"caf\xE9\".
  VlmrDoubleClickItem(examples, 1060, 0);
  ASSERT_TRUE(Settle(examples));
  EXPECT_EQ(Field(dialog, kWord), "caf\xE9");
  VlmrDoubleClickItem(examples, 1048, 4);  // " C     CHez"
  ASSERT_TRUE(Settle(examples));
  // Of the item, the symbol alone is copied; the example word after it stays out.
  EXPECT_EQ(Field(dialog, kPhonemes), "C");
  // A click deselects the other lists.
  EXPECT_EQ(Control(examples, 1060).selection, -1);
  // A selection without a double click clears the other lists but copies nothing, so the phoneme
  // field still holds C below.
  VlmrSelectItem(examples, 1051, 2);
  ASSERT_TRUE(Settle(examples));
  EXPECT_EQ(Control(examples, 1048).selection, -1);
  EXPECT_EQ(Control(examples, 1051).selection, 2);
  EXPECT_EQ(Field(dialog, kPhonemes), "C");
  // A field of 69 characters takes nothing more.
  const std::string full(69, 'a');
  SetField(dialog, kWord, full);
  VlmrDoubleClickItem(examples, 1061, 0);
  ASSERT_TRUE(Settle(examples));
  EXPECT_EQ(Field(dialog, kWord), full);
  // One character below the limit: 68 and one more make 69, which must still fit.
  SetField(dialog, kWord, full.substr(0, 68));
  VlmrDoubleClickItem(examples, 1061, 0);
  ASSERT_TRUE(Settle(examples));
  EXPECT_EQ(Field(dialog, kWord), full.substr(0, 68) + "\xE0");
}

// ---- closing ----------------------------------------------------------------------------------

TEST_F(Dialogs, ClosingThePronunciationDialogClosesItsChildrenAndSavesOnlyChanges) {
  Session s;
  HWND dialog = OpenPronunciation(s);
  ASSERT_NE(dialog, nullptr);
  VlmrClick(dialog, 1037);
  VlmrClick(dialog, 1040);
  ASSERT_TRUE(PumpUntil([] { return VlmrFindDialog(kWordList) && VlmrFindDialog(kExamples); }));
  // Nothing changed: nothing is written.
  std::remove(lexiconPath_.c_str());
  // The file was removed before this click, so if it exists afterwards the dialog wrote it
  // although nothing had changed.
  VlmrClick(dialog, IDOK);
  ASSERT_TRUE(PumpUntil(NoDialogsLeft));
  EXPECT_FALSE(std::ifstream(lexiconPath_).good());
  EXPECT_TRUE(Boxes().empty());

  // A change is saved to the lexicon's file when the dialog closes.
  std::ofstream(lexiconPath_, std::ios::binary).write("MAISON\0MEZc\0", 12);
  // The same session opens the dialog a second time, now with the lexicon file in place again.
  dialog = OpenPronunciation(s);
  ASSERT_NE(dialog, nullptr);
  SetField(dialog, kWord, "chat");
  SetField(dialog, kPhonemes, "CA");
  VlmrClick(dialog, 2015);
  VlmrClick(dialog, 1037);
  ASSERT_TRUE(PumpUntil([] { return VlmrFindDialog(kWordList) != nullptr; }));
  // Closed by the window's close command this time and not by OK, with the word list still open;
  // the change must be saved on this way out too.
  VlmrClose(dialog);
  ASSERT_TRUE(PumpUntil(NoDialogsLeft));
  std::ifstream saved(lexiconPath_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  // The word typed as \"chat\" is stored in capitals. The length 8 is needed for the zeros inside:
  // 4 + 1 + 2 + 1.
  EXPECT_NE(bytes.find(std::string("CHAT\0CA\0", 8)), std::string::npos);
  // The entry that was there before must survive the saving.
  EXPECT_NE(bytes.find(std::string("MAISON\0MEZc\0", 12)), std::string::npos);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Dialogs, AnUnregisteredLexiconAsksWhereToSave) {
  // No lexicon registered: the engine's default file is the lexicon, and saving asks first.
  UseFreshRegistry();
  Session s;
  HWND dialog = OpenPronunciation(s);
  ASSERT_NE(dialog, nullptr);
  SetField(dialog, kWord, "chat");
  SetField(dialog, kPhonemes, "CA");
  VlmrClick(dialog, 2015);
  ASSERT_TRUE(Settle(dialog));
  const std::string chosen = ScratchDir() + "/mine.dic";
  // Both answers are set before the click, because the questions are asked on the dialog's thread
  // as soon as it closes. No refuses the default file, and the save dialog then gives the chosen
  // path.
  VlmrScriptMessageBoxAnswer(IDNO);
  VlmrScriptSaveFileAnswer(chosen.c_str());
  VlmrClick(dialog, IDOK);
  ASSERT_TRUE(PumpUntil(NoDialogsLeft));
  std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Lexique");
  // rfind with position 0 asks whether the text starts with these words; the path after them
  // depends on the machine.
  EXPECT_EQ(boxes[0].text.rfind("Enregistrer le lexique dans : ", 0), 0u) << boxes[0].text;
  std::ifstream saved(chosen, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find(std::string("CHAT\0CA\0", 8)), std::string::npos);
}

// Nobody answers the question whether to save into the engine's default file (a headless box
// takes its safe button, No) nor the save dialog that follows: nothing is written anywhere and no
// path is registered.
TEST_F(Dialogs, ClosingWithChangesAndNoAnswerWritesNoFile) {
  UseFreshRegistry();
  Session s;
  ASSERT_NE(s.access, nullptr);
  char defaultPath[256];
  s.access->LexPath(defaultPath);
  std::ifstream before(defaultPath, std::ios::binary);
  // Remembers the default file's bytes to compare after closing. If there is no such file, both
  // readings are empty and still agree.
  const std::string defaultBytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
  HWND dialog = OpenPronunciation(s);
  ASSERT_NE(dialog, nullptr);
  SetField(dialog, kWord, "chat");
  SetField(dialog, kPhonemes, "CA");
  VlmrClick(dialog, 2015);
  ASSERT_TRUE(Settle(dialog));
  EXPECT_GE(s.access->LexFindWord("chat"), 0);
  VlmrClick(dialog, IDOK);
  ASSERT_TRUE(PumpUntil(NoDialogsLeft));
  std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);  // the question only: no note, no failure
  // Here the path is known, so the whole question is compared, unlike in the test before.
  EXPECT_EQ(boxes[0].text, std::string("Enregistrer le lexique dans : ") + defaultPath + " ?");
  std::ifstream after(defaultPath, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), defaultBytes);
  HKEY key = nullptr;
  char value[256] = {};
  DWORD size = sizeof value;
  // A missing key is as good as a missing value: either way no path was registered.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\TextToSpeech\\Dictionary", 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    EXPECT_NE(RegQueryValueExA(key, "FRENCH", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // The word stays in the lexicon for this process.
  EXPECT_GE(s.access->LexFindWord("chat"), 0);
}

TEST(ThreadsDialogs, ReleasingAModeWithAllItsDialogsOpenEndsEveryDialogThread) {
  UseFreshRegistry();
  {
    Session s;
    ASSERT_EQ(s.dialogs->GeneralDlg(Parent(), nullptr), S_OK);
    HWND general = WaitForDialog(kGeneral);
    ASSERT_NE(general, nullptr);
    for (int button : {1045, 40004, 40001}) VlmrClick(general, button);
    HWND pronunciation = WaitForDialog(kPronunciation);
    ASSERT_NE(pronunciation, nullptr);
    VlmrClick(pronunciation, 1037);
    VlmrClick(pronunciation, 1040);
    // The six are the general, advanced, about and pronunciation dialogs and the two opened from
    // the last one, the word list and the examples.
    ASSERT_TRUE(PumpUntil([] { return VlmrListDialogs().size() == 6; }));
    // With dialogs still open the engine must refuse to be unloaded, as their threads run its
    // code.
    EXPECT_EQ(FrenchForTests().canUnloadNow(), S_FALSE);
    s.Close();
    // Nothing is pumped or waited for in between, so Close must have ended the dialogs by itself
    // before returning.
    EXPECT_TRUE(NoDialogsLeft());
  }
  EXPECT_EQ(FrenchForTests().canUnloadNow(), S_OK);
}

TEST(ThreadsDialogs, ReleasingAModeWhileATestWordIsSpokenDoesNotHang) {
  UseFreshRegistry();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Session s;
    ASSERT_EQ(s.dialogs->LexiconDlg(Parent(), nullptr), S_OK);
    HWND dialog = WaitForDialog(kPronunciation);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Settle(dialog));
    SetField(dialog, kWord, "anticonstitutionnellement");
    VlmrClick(dialog, 2018);
    // The release comes while the dialog asks this thread for the audio (which a mode that is
    // going refuses), or once the audio is claimed and the word is being spoken (or already was:
    // a short run may give the audio back within the same pump).
    if (round > 0) {
      bool claimedOnce = false;
      ASSERT_TRUE(PumpUntil([&] {
        // Taking the log empties it, so the flag is carried over from one pump to the next;
        // otherwise a claim seen earlier would be forgotten.
        for (const std::string& call : s.open.audio->TakeLog()) claimedOnce = claimedOnce || call == "Claim";
        return claimedOnce;
      }));
    }
    s.Close();
    EXPECT_TRUE(NoDialogsLeft());
    // Whether a box was shown depends on the moment of the release, so the log is dropped without
    // a check.
    VlmrTakeMessageBoxLog();
  }
  EXPECT_EQ(FrenchForTests().canUnloadNow(), S_OK);
}

// Dialogs on threads of their own, driven by the scripted host from the test's thread: every
// input is posted and handled by the dialog's own loop; the test waits for the dialog's thread
// to be idle before it reads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/platform.h"

using namespace dialog_test;

namespace {

// A WM_COMMAND taken apart: the control's id from the low word of wParam, the notification code
// from the high word.
struct Command {
    int id;
    int code;
};

// Removes the commands from the record, so each call gives those since the previous one. Call it
// after Idle or Stop; otherwise the dialog's thread may still be adding some.
std::vector<Command> Commands(HWND dialog) {
    std::vector<Command> out;
    for (const Event& e : TakeEvents(dialog, WM_COMMAND)) {
        out.push_back(Command{LOWORD(e.w), HIWORD(e.w)});
    }
    return out;
}

// 0 means that no control has the focus, -1 that the dialog could not be read, so a dead dialog is
// not taken for an unfocused one.
int FocusId(HWND dialog) {
    VlmrDialogState state;
    return VlmrReadDialog(dialog, &state) ? state.focusId : -1;
}

class ThreadsDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The event record and the two logs are shared by all tests in the process, so what an
        // earlier test left must go before this one counts entries.
        ClearEvents();
        VlmrTakeHelpLog();
        VlmrTakeBitmapLog();
    }
    void TearDown() override { ClearEvents(); }
};

TEST_F(ThreadsDialogs, CloseArrivesAsCancelAndEndsTheThread) {
    DialogThread t;
    ASSERT_TRUE(t.Start(kMainTemplate, 77));
    HWND dialog = t.dialog();
    auto init = TakeEvents(dialog, WM_INITDIALOG);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].l, 77);
    EXPECT_EQ(init[0].thread, t.threadId());
    auto listed = VlmrListDialogs();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.back().threadId, t.threadId());

    // Only queues the close; the dialog's own loop turns it into the IDCANCEL command checked
    // below.
    ASSERT_TRUE(VlmrClose(dialog));
    ASSERT_TRUE(t.Stop());   // the procedure destroys the dialog on IDCANCEL and quits
    // Read after Stop has waited for the thread, so nothing can be added any more; the events stay
    // available under the destroyed dialog's handle.
    auto commands = TakeEvents(dialog, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].w), IDCANCEL);
    EXPECT_EQ(HIWORD(commands[0].w), BN_CLICKED);
    // The command was handled on the dialog's thread, although the close came from the test's.
    EXPECT_EQ(commands[0].thread, t.threadId());
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(VlmrFindDialog(kMainTemplate), nullptr);
}

TEST_F(ThreadsDialogs, EnterEscapeAndTheDefaultButton) {
    DialogThread t;
    ASSERT_TRUE(t.Start(kMainTemplate));
    HWND dialog = t.dialog();
    // Enter in an edit gives the default button's command.
    ASSERT_TRUE(VlmrFocus(dialog, kEditA));
    ASSERT_TRUE(VlmrKey(dialog, VK_RETURN));
    ASSERT_TRUE(t.Idle());
    auto c = Commands(dialog);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].id, IDOK);
    EXPECT_EQ(c[0].code, BN_CLICKED);

    // DM_SETDEFID moves the default button, then Enter gives its command.
    ASSERT_TRUE(PostMessageA(dialog, DM_SETDEFID, kApply, 0));
    ASSERT_TRUE(VlmrKey(dialog, VK_RETURN));
    ASSERT_TRUE(t.Idle());
    c = Commands(dialog);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].id, kApply);
    VlmrDialogState state;
    ASSERT_TRUE(VlmrReadDialog(dialog, &state));
    EXPECT_EQ(state.defaultId, kApply);
    VlmrControlState apply, ok;
    ASSERT_TRUE(VlmrReadControl(dialog, kApply, &apply));
    ASSERT_TRUE(VlmrReadControl(dialog, IDOK, &ok));
    // The default look moves with the id: kApply gains the default style and OK drops back to a
    // plain button, so the two don't both show as default.
    EXPECT_EQ(apply.style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(ok.style & BS_TYPEMASK, BS_PUSHBUTTON);
    // The low word carries the id and the high word DC_HASDEFID, the sign that a default exists.
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), static_cast<LRESULT>(MAKELONG(kApply, DC_HASDEFID)));

    // Enter on a focused push button is that button's.
    ASSERT_TRUE(VlmrFocus(dialog, kHelpButton));
    ASSERT_TRUE(VlmrKey(dialog, VK_RETURN));
    ASSERT_TRUE(t.Idle());
    c = Commands(dialog);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].id, kHelpButton);

    // A disabled default button takes no Enter.
    EnableWindow(GetDlgItem(dialog, kApply), FALSE);
    // The focus has to leave kHelpButton first, as that button would take the Enter itself and the
    // disabled default would not be tried.
    ASSERT_TRUE(VlmrFocus(dialog, kEditB));
    ASSERT_TRUE(VlmrKey(dialog, VK_RETURN));
    ASSERT_TRUE(t.Idle());
    EXPECT_TRUE(Commands(dialog).empty());

    // Escape is IDCANCEL, which closes this dialog.
    ASSERT_TRUE(VlmrKey(dialog, VK_ESCAPE));
    // Stop in place of Idle: Escape makes the dialog destroy itself and its thread end, so there
    // is no dialog left to become idle.
    ASSERT_TRUE(t.Stop());
    c = Commands(dialog);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].id, IDCANCEL);
}

TEST_F(ThreadsDialogs, TabAndShiftTabCycleOverEnabledTabStops) {
    DialogThread t;
    ASSERT_TRUE(t.Start(kMainTemplate));
    HWND dialog = t.dialog();
    ASSERT_EQ(FocusId(dialog), kEditA);
    // Template order; the disabled edit, labels, the group box, the quiet list, the logo and
    // the read-only edit are no tab stops.
    const std::vector<int> forward = {kEditB, kOther, kApply, IDOK, IDCANCEL,
                                      kSorted, kPlain, kSlider, kHelpButton, kEditA};
    // Idle after each key, so that each stop on the way is checked and not just the last. The
    // tenth Tab wraps from kHelpButton to kEditA.
    for (int expected : forward) {
        ASSERT_TRUE(VlmrKey(dialog, VK_TAB));
        ASSERT_TRUE(t.Idle());
        EXPECT_EQ(FocusId(dialog), expected);
    }
    const std::vector<int> backward = {kHelpButton, kSlider, kPlain};
    // Starting from kEditA again, the first step back wraps to the last stop, kHelpButton. The
    // true argument is Shift.
    for (int expected : backward) {
        ASSERT_TRUE(VlmrKey(dialog, VK_TAB, true));
        ASSERT_TRUE(t.Idle());
        EXPECT_EQ(FocusId(dialog), expected);
    }
    // Enabled, the edit becomes a stop; keys posted together are taken in order.
    EnableWindow(GetDlgItem(dialog, kEditOff), TRUE);
    ASSERT_TRUE(VlmrFocus(dialog, kEditB));
    ASSERT_TRUE(VlmrKey(dialog, VK_TAB));
    ASSERT_TRUE(VlmrKey(dialog, VK_TAB));
    ASSERT_TRUE(VlmrKey(dialog, VK_TAB, true));
    ASSERT_TRUE(t.Idle());
    // From kEditB: Tab to the newly enabled edit, Tab to kOther, Shift+Tab back to the edit. Were
    // it still skipped, the same keys would end on kOther.
    EXPECT_EQ(FocusId(dialog), kEditOff);
    EXPECT_TRUE(Commands(dialog).empty());   // Tab clicks nothing
}

TEST_F(ThreadsDialogs, SubclassedEditWantingAllKeysKeepsTabAndEnter) {
    DialogThread t;
    ASSERT_TRUE(t.Start(kMainTemplate, kSubclassEdit));
    HWND dialog = t.dialog();
    // Thrown away so that the counts of focus messages further down start from nothing.
    TakeEvents(dialog, WM_SETFOCUS);   // the focus it got at creation
    ASSERT_EQ(FocusId(dialog), kEditA);
    ASSERT_TRUE(VlmrKey(dialog, VK_TAB));
    ASSERT_TRUE(VlmrKey(dialog, VK_TAB, true));
    ASSERT_TRUE(VlmrKey(dialog, VK_RETURN));
    // The tab inside the text arrives as a character, and an edit drops control characters, so
    // "abc" with a length of 3 is expected.
    ASSERT_TRUE(VlmrType(dialog, "ab\tc"));   // typing still reaches the original procedure
    ASSERT_TRUE(t.Idle());
    EXPECT_EQ(FocusId(dialog), kEditA);
    EXPECT_TRUE(Commands(dialog).empty());
    auto keys = TakeEvents(dialog, WM_KEYDOWN);
    // Just the three keys: the typed characters are not recorded as key presses.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].w, VK_TAB);
    EXPECT_EQ(keys[0].x, 0);   // without Shift
    EXPECT_EQ(keys[1].w, VK_TAB);
    EXPECT_EQ(keys[1].x, 1);   // with Shift
    EXPECT_EQ(keys[2].w, VK_RETURN);
    char text[16];
    EXPECT_EQ(GetDlgItemTextA(dialog, kEditA, text, sizeof text), 3u);   // sent across threads
    EXPECT_STREQ(text, "abc");

    // Focus messages: the subclassed edit hears it lose the focus and get it back.
    ASSERT_TRUE(VlmrClick(dialog, kApply));
    ASSERT_TRUE(VlmrFocus(dialog, kEditA));
    ASSERT_TRUE(t.Idle());
    auto kill = TakeEvents(dialog, WM_KILLFOCUS);
    auto set = TakeEvents(dialog, WM_SETFOCUS);
    ASSERT_EQ(kill.size(), 1u);
    ASSERT_EQ(set.size(), 1u);
    // In WM_KILLFOCUS wParam names the window gaining the focus, in WM_SETFOCUS the one losing it,
    // so kApply appears in both.
    EXPECT_EQ(reinterpret_cast<HWND>(kill[0].w), GetDlgItem(dialog, kApply));   // the new focus
    EXPECT_EQ(reinterpret_cast<HWND>(set[0].w), GetDlgItem(dialog, kApply));    // the old one
    // Another thread cannot take the dialog's focus.
    SetLastError(0);
    // The focus belongs to a thread's own input queue. This is why the tests move it with
    // VlmrFocus, which the dialog's thread carries out.
    EXPECT_EQ(SetFocus(GetDlgItem(dialog, kEditB)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(ThreadsDialogs, FieldsThatMoveFocusAndDefaultThemselves) {
    DialogThread t;
    ASSERT_TRUE(t.Start(kMainTemplate, kEntryEdits));
    HWND dialog = t.dialog();
    // As in FocusId, -1 marks a failed read, which no step expects.
    auto defaultId = [&] {
        VlmrDialogState state;
        return VlmrReadDialog(dialog, &state) ? state.defaultId : -1;
    };
    // What a field posts while it handles a message is handled before the thread is idle.
    struct Step {
        const char* what;
        int focus;   // control to focus first, or 0
        UINT key;    // then this key, or 0
        int focusAfter;
        int defaultAfter;
        std::vector<int> commands;
    } steps[] = {
        {"Apply clicked: its command", kApply, 0, kApply, IDOK, {kApply}},
        {"a field focused: close is the default", kEditB, 0, kEditB, IDOK, {}},
        {"Tab in the last field: Apply, made default", 0, VK_TAB, kApply, kApply, {}},
        {"back in the first field", kEditA, 0, kEditA, IDOK, {}},
        {"Tab in the first field", 0, VK_TAB, kEditB, IDOK, {}},
        {"Enter in a field: its own command", 0, VK_RETURN, kEditB, IDOK, {kApply}},
    };
    // The steps build on each other and can't be reordered: a row with focus 0 starts where the
    // previous one ended. For example, the third row's Tab leaves kEditB for kApply and makes it
    // the default, and the fourth row's return to kEditA gives the default back to IDOK.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // The button is clicked rather than focused, because the first row needs its command as
        // well.
        if (s.focus == kApply) {
            ASSERT_TRUE(VlmrClick(dialog, kApply));
        } else if (s.focus != 0) {
            ASSERT_TRUE(VlmrFocus(dialog, s.focus));
        }
        if (s.key != 0) {
            ASSERT_TRUE(VlmrKey(dialog, s.key));
        }
        ASSERT_TRUE(t.Idle());
        EXPECT_EQ(FocusId(dialog), s.focusAfter);
        EXPECT_EQ(defaultId(), s.defaultAfter);
        std::vector<int> ids;
        for (const Command& c : Commands(dialog)) ids.push_back(c.id);
        // Compared even when empty, so a step that should be silent fails if it produces a
        // command.
        EXPECT_EQ(ids, s.commands);
    }
}

TEST_F(ThreadsDialogs, ListSelectionAndDoubleClickNotify) {
    DialogThread t;
    ASSERT_TRUE(t.Start(kMainTemplate));
    HWND dialog = t.dialog();
    for (const char* w : {"un", "deux", "trois"}) {
        SendDlgItemMessageA(dialog, kSorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w));
        // The same words in an unsorted list stay in the order un, deux, trois, so the indexes
        // mean different items in the two lists.
        SendDlgItemMessageA(dialog, kQuiet, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w));
    }
    // deux, trois, un
    struct Step {
        int list;
        int index;
        bool twice;
        std::vector<int> codes;   // notifications the dialog gets
        int selection;
    } steps[] = {
        {kSorted, 1, false, {LBN_SELCHANGE}, 1},
        {kSorted, 1, false, {}, 1},                          // no change, no news
        {kSorted, 2, true, {LBN_SELCHANGE, LBN_DBLCLK}, 2},
        {kSorted, 2, true, {LBN_DBLCLK}, 2},
        {kSorted, 7, true, {}, 2},                           // no such item
        {kSorted, -1, false, {}, 2},
        {kQuiet, 0, true, {}, 0},                            // selects without telling
    };
    // Selections carry over from row to row: the second row picks item 1 again and gets no code
    // since nothing changed, while the third moves to 2 and gets both the change and the double
    // click.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.index);
        // True even for index 7 or -1: the input is accepted here, and the missing item shows only
        // in the lack of codes and the unchanged selection.
        ASSERT_TRUE(s.twice ? VlmrDoubleClickItem(dialog, s.list, s.index)
                            : VlmrSelectItem(dialog, s.list, s.index));
        ASSERT_TRUE(t.Idle());
        std::vector<int> codes;
        for (const Event& e : TakeEvents(dialog, WM_COMMAND)) {
            EXPECT_EQ(LOWORD(e.w), s.list);
            // For a control's notification, lParam holds the control's handle.
            EXPECT_EQ(reinterpret_cast<HWND>(e.l), GetDlgItem(dialog, s.list));
            codes.push_back(HIWORD(e.w));
        }
        EXPECT_EQ(codes, s.codes);
        VlmrControlState state;
        ASSERT_TRUE(VlmrReadControl(dialog, s.list, &state));
        EXPECT_EQ(state.selection, s.selection);
    }
    VlmrControlState sorted;
    ASSERT_TRUE(VlmrReadControl(dialog, kSorted, &sorted));
    EXPECT_EQ(sorted.items, (std::vector<std::string>{"deux", "trois", "un"}));
    // The program's own LB_SETCURSEL tells nothing.
    SendDlgItemMessageA(dialog, kSorted, LB_SETCURSEL, 0, 0);
    ASSERT_TRUE(t.Idle());
    EXPECT_TRUE(TakeEvents(dialog, WM_COMMAND).empty());
}

TEST_F(ThreadsDialogs, TrackbarDragSendsThumbTrackStepsThenEndTrack) {
    DialogThread t;
    ASSERT_TRUE(t.Start(kMainTemplate));
    HWND dialog = t.dialog();
    HWND slider = GetDlgItem(dialog, kSlider);
    SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(50, 250));
    SendMessageA(slider, TBM_SETPAGESIZE, 0, 8);
    SendMessageA(slider, TBM_SETPOS, TRUE, 180);

    // The target 0 lies outside the range of 50 to 250, so the thumb has to stop at 50.
    ASSERT_TRUE(VlmrDragTrackbar(dialog, kSlider, 0));   // held at the left end
    ASSERT_TRUE(t.Idle());
    auto events = TakeEvents(dialog, WM_HSCROLL);
    // The least a drag can give: one tracking step, the final thumb position and the end of
    // tracking.
    ASSERT_GE(events.size(), 3u);
    int last = 180;
    // The last two events are the final position and end-track; everything before them must be a
    // tracking step.
    size_t tracks = events.size() - 2;
    EXPECT_GE(tracks, 1u);
    for (size_t i = 0; i < tracks; ++i) {
        EXPECT_EQ(LOWORD(events[i].w), TB_THUMBTRACK);
        // The high word carries the thumb's position, which starts below 180 and must fall with
        // every step, never under 50.
        int at = HIWORD(events[i].w);
        EXPECT_LT(at, last);   // the thumb moves left step by step
        EXPECT_GE(at, 50);
        last = at;
        EXPECT_EQ(reinterpret_cast<HWND>(events[i].l), slider);
    }
    EXPECT_EQ(last, 50);
    EXPECT_EQ(LOWORD(events[tracks].w), TB_THUMBPOSITION);
    EXPECT_EQ(HIWORD(events[tracks].w), 50);
    EXPECT_EQ(LOWORD(events.back().w), TB_ENDTRACK);
    EXPECT_EQ(reinterpret_cast<HWND>(events.back().l), slider);
    EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 50);

    // Keys on the focused trackbar: a line, a page, each ended by end-track when released.
    struct Case {
        UINT key;
        WORD code;
        int position;
    } cases[] = {
        {VK_RIGHT, TB_LINEDOWN, 51}, {VK_NEXT, TB_PAGEDOWN, 59}, {VK_PRIOR, TB_PAGEUP, 51},
        {VK_LEFT, TB_LINEUP, 50},    {VK_LEFT, TB_LINEUP, 50},   {VK_END, TB_BOTTOM, 250},
    };
    // The drag left the focus on the slider, so the keys reach it. Starting at 50: right gives 51,
    // page down adds 8 for 59, page up returns to 51, left gives 50. The second left can't go
    // further but still notifies, and End jumps to 250.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(VlmrKey(dialog, c.key));
        ASSERT_TRUE(t.Idle());
        auto moves = TakeEvents(dialog, WM_HSCROLL);
        // One event for the move and one for end-track, whether or not the position changed.
        ASSERT_EQ(moves.size(), 2u);
        EXPECT_EQ(LOWORD(moves[0].w), c.code);
        EXPECT_EQ(LOWORD(moves[1].w), TB_ENDTRACK);
        EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), c.position);
    }
}

TEST_F(ThreadsDialogs, OwnerDrawnClickDrawsPressedThenReleased) {
    DialogThread t;
    ASSERT_TRUE(t.Start(kMainTemplate));
    HWND dialog = t.dialog();
    // Clears away the full drawing done at creation, in the record and in the bitmap log, leaving
    // just what the click causes.
    TakeEvents(dialog, WM_DRAWITEM);
    VlmrTakeBitmapLog();
    ASSERT_TRUE(VlmrClick(dialog, kLogo));
    ASSERT_TRUE(t.Idle());
    std::vector<std::pair<int, bool>> draws;   // action, pressed
    for (const Event& e : TakeEvents(dialog, WM_DRAWITEM)) {
        EXPECT_EQ(e.x, kLogo);
        EXPECT_EQ(e.thread, t.threadId());
        // The click also gives the button the focus, so focus drawings may be mixed in; they are
        // skipped to leave the press and the release.
        if (e.y != static_cast<int>(ODA_FOCUS)) draws.emplace_back(e.y, (e.z & ODS_SELECTED) != 0);
    }
    std::vector<std::pair<int, bool>> expected = {{ODA_SELECT, true}, {ODA_SELECT, false}};
    EXPECT_EQ(draws, expected);
    auto c = Commands(dialog);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].id, kLogo);
    EXPECT_TRUE(VlmrTakeBitmapLog().empty());   // this procedure draws the logo whole only
}

TEST_F(ThreadsDialogs, ModalBoxDisablesItsOwnerAndReturnsTheEndDialogValue) {
    DialogThread t;
    ASSERT_TRUE(t.Start(kMainTemplate));
    HWND dialog = t.dialog();
    // kBoxSeven ends the box with 7, a value unlike its own id of 3, which shows that the number
    // given to EndDialog is returned and not the button's id.
    struct Case {
        int button;   // in the box; 0 for Escape
        INT_PTR result;
    } cases[] = {{kBoxSeven, 7}, {IDOK, IDOK}, {0, IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        ASSERT_TRUE(VlmrClick(dialog, kOther));
        // The box runs its own message loop inside the owner's handling of kOther, on the same
        // thread. That loop waits for messages, so the thread counts as idle while the box is
        // open.
        ASSERT_TRUE(t.Idle());
        HWND box = VlmrFindDialog(kBoxTemplate);
        ASSERT_NE(box, nullptr);
        auto listed = VlmrListDialogs();
        ASSERT_EQ(listed.back().window, box);
        EXPECT_TRUE(listed.back().modal);
        EXPECT_EQ(listed.back().parent, dialog);
        EXPECT_EQ(listed.back().threadId, t.threadId());   // in its owner's thread
        VlmrDialogState owner, boxState;
        ASSERT_TRUE(VlmrReadDialog(dialog, &owner));
        ASSERT_TRUE(VlmrReadDialog(box, &boxState));
        EXPECT_FALSE(owner.enabled);
        EXPECT_TRUE(boxState.visible);
        EXPECT_EQ(boxState.focusId, IDOK);
        // The disabled owner takes no clicks meanwhile.
        ASSERT_TRUE(VlmrClick(dialog, kApply));
        ASSERT_TRUE(c.button != 0 ? VlmrClick(box, c.button) : VlmrKey(box, VK_ESCAPE));
        ASSERT_TRUE(t.Idle());
        EXPECT_FALSE(IsWindow(box));
        ASSERT_TRUE(VlmrReadDialog(dialog, &owner));
        EXPECT_TRUE(owner.enabled);
        // Recorded once the call that opened the box has returned, so its presence shows that the
        // modal loop is over.
        auto returned = TakeEvents(dialog, kBoxReturned);
        ASSERT_EQ(returned.size(), 1u);
        EXPECT_EQ(static_cast<INT_PTR>(returned[0].w), c.result);
        auto commands = Commands(dialog);
        ASSERT_EQ(commands.size(), 1u);   // kOther only
        EXPECT_EQ(commands[0].id, kOther);
    }
    // EndDialog from another thread ends the box too.
    ASSERT_TRUE(VlmrClick(dialog, kOther));
    ASSERT_TRUE(t.Idle());
    HWND box = VlmrFindDialog(kBoxTemplate);
    // Called directly from the test's thread, not posted; the Idle that follows gives the box's
    // loop time to notice and leave.
    ASSERT_TRUE(EndDialog(box, 42));
    ASSERT_TRUE(t.Idle());
    auto returned = TakeEvents(dialog, kBoxReturned);
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].w, 42u);
    EXPECT_TRUE(IsWindowEnabled(dialog));
}

TEST_F(ThreadsDialogs, ClosingTheOwnerTakesItsModalBoxAlong) {
    DialogThread t;
    ASSERT_TRUE(t.Start(kMainTemplate));
    HWND dialog = t.dialog();
    ASSERT_TRUE(VlmrClick(dialog, kOther));
    ASSERT_TRUE(t.Idle());
    HWND box = VlmrFindDialog(kBoxTemplate);
    // The box must be seen open here, or its absence at the end would prove nothing.
    ASSERT_NE(box, nullptr);
    // The close that a disabled owner still gets destroys it, and the box it owns with it.
    ASSERT_TRUE(VlmrClose(dialog));
    ASSERT_TRUE(t.Stop());
    EXPECT_FALSE(IsWindow(box));
    EXPECT_FALSE(IsWindow(dialog));
    auto returned = TakeEvents(dialog, kBoxReturned);
    // The call that opened the box still returns on the dying dialog's thread, once and with 0,
    // before that thread ends.
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].w, 0u);   // no EndDialog value
}

TEST_F(ThreadsDialogs, HelpAndContextMenuAreRecorded) {
    DialogThread t;
    ASSERT_TRUE(t.Start(kMainTemplate, kContextHelp));
    HWND dialog = t.dialog();
    VlmrDialogState state;
    ASSERT_TRUE(VlmrReadDialog(dialog, &state));
    EXPECT_NE(state.exStyle & WS_EX_CONTEXTHELP, 0u);

    struct Case {
        bool menu;
        int id;
        UINT command;
        long context;
    } cases[] = {
        {false, kEditB, HELP_WM_HELP, 1002}, {false, IDOK, HELP_WM_HELP, 1000},
        {false, kSorted, HELP_WM_HELP, -1},  {false, kApply, HELP_WM_HELP, 0},
        {true, kSlider, HELP_CONTEXTMENU, 1015},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The two kinds of request arrive as different messages but must each leave exactly one
        // log entry, for the control asked about. The contexts -1 and 0 are kept apart as separate
        // answers.
        ASSERT_TRUE(c.menu ? VlmrContextMenu(dialog, c.id) : VlmrHelpOn(dialog, c.id));
        ASSERT_TRUE(t.Idle());
        auto log = VlmrTakeHelpLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].file, "test.hlp");
        EXPECT_EQ(log[0].command, c.command);
        EXPECT_EQ(log[0].window, GetDlgItem(dialog, c.id));
        EXPECT_EQ(log[0].controlId, c.id);
        EXPECT_EQ(log[0].context, c.context);
    }
    auto helps = TakeEvents(dialog, WM_HELP);
    // Of the five rows four asked for help; the context menu row doesn't come as WM_HELP.
    ASSERT_EQ(helps.size(), 4u);
    EXPECT_EQ(helps[0].x, kEditB);   // HELPINFO: the control's id and window
    EXPECT_EQ(reinterpret_cast<HWND>(helps[0].l), GetDlgItem(dialog, kEditB));

    ASSERT_TRUE(VlmrClick(dialog, kHelpButton));
    ASSERT_TRUE(t.Idle());
    auto log = VlmrTakeHelpLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].command, HELP_CONTEXT);
    EXPECT_EQ(log[0].context, 1012);
    // The button asks for a fixed context, so the entry names the dialog as its window and not the
    // button.
    EXPECT_EQ(log[0].window, dialog);
}

TEST_F(ThreadsDialogs, TwoDialogsOnTwoThreadsRunAtOnce) {
    DialogThread a, b;
    ASSERT_TRUE(a.Start(kMainTemplate));
    ASSERT_TRUE(b.Start(kMainTemplate));
    ASSERT_NE(a.threadId(), b.threadId());
    // Both get their input at once; each handles its own on its own thread.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(VlmrType(a.dialog(), "a"));
        ASSERT_TRUE(VlmrType(b.dialog(), "b"));
        ASSERT_TRUE(VlmrDragTrackbar(a.dialog(), kSlider, i * 5));   // takes the focus
        ASSERT_TRUE(VlmrFocus(a.dialog(), kEditA));
        ASSERT_TRUE(VlmrClick(b.dialog(), kApply));
        ASSERT_TRUE(VlmrFocus(b.dialog(), kEditA));
    }
    ASSERT_TRUE(a.Idle());
    ASSERT_TRUE(b.Idle());
    char text[32];
    GetDlgItemTextA(a.dialog(), kEditA, text, sizeof text);
    // Exactly 20 letters of its own kind: none lost, none delivered to the slider or to the other
    // dialog.
    EXPECT_EQ(std::string(text), std::string(20, 'a'));
    GetDlgItemTextA(b.dialog(), kEditA, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(20, 'b'));
    // Takes every kind of message for this dialog and checks that none was handled on a foreign
    // thread.
    for (const Event& e : TakeEvents(a.dialog())) EXPECT_EQ(e.thread, a.threadId());
    auto bEvents = TakeEvents(b.dialog(), WM_COMMAND);
    EXPECT_EQ(bEvents.size(), 20u);
    for (const Event& e : bEvents) EXPECT_EQ(e.thread, b.threadId());
    VlmrControlState slider;
    ASSERT_TRUE(VlmrReadControl(a.dialog(), kSlider, &slider));
    // The last round drags to 19 * 5 = 95, so the drags were carried out in order.
    EXPECT_EQ(slider.position, 95);
    EXPECT_TRUE(a.Stop());
    EXPECT_TRUE(b.Stop());
}

TEST_F(ThreadsDialogs, AThreadsDialogsGoWhenItEnds) {
    RegisterTestResources();
    // Static because a lambda used as a thread procedure can't capture, yet the handle has to
    // reach the test.
    static HWND made;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            made = CreateDialogParamA(Module(), MAKEINTRESOURCEA(kMainTemplate), nullptr,
                                      MainDialogProc, 0);
            return 0;   // no loop, no destruction
        },
        nullptr, 0, nullptr);
    // The handle is read only after the thread has ended, which also makes the write to it visible
    // here. The 10 seconds keep a hang from blocking the whole run.
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    CloseHandle(thread);
    ASSERT_NE(made, nullptr);
    // Windows belong to the thread that made them and are destroyed when it ends, even without a
    // DestroyWindow.
    EXPECT_FALSE(IsWindow(made));
    EXPECT_EQ(VlmrFindDialog(kMainTemplate), nullptr);
    EXPECT_FALSE(VlmrClick(made, IDOK));
    EXPECT_FALSE(VlmrReadDialog(made, nullptr));
    EXPECT_EQ(SendDlgItemMessageA(made, kSorted, LB_GETCOUNT, 0, 0), 0);
}

// A thread that is busy elsewhere, or has messages waiting, is not idle.
struct BusyThread {
    // Both events are manual-reset and start unset, so once set they stay set and a wait that
    // begins late still returns.
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE made = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> id{0};
    // A plain int: the busy thread raises it while dispatching, and the test reads it after that
    // thread has become idle.
    int handled = 0;   // on the busy thread
    // Written before made is set and read after waiting for it, which is what orders the two
    // threads.
    HWND window = nullptr;
};

// Counts WM_USER and leaves the rest to the default. Messages sent during creation come before the
// user data is set, but they take the default path and don't touch the pointer.
LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        ++reinterpret_cast<BusyThread*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA))->handled;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

DWORD WINAPI BusyThreadMain(LPVOID param) {
    auto& busy = *static_cast<BusyThread*>(param);
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = "IdleCounter";
    RegisterClassA(&wc);   // once per process; later calls find it there
    busy.window = CreateWindowExA(0, "IdleCounter", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                  nullptr);
    // The counter's address must be in place before made is set, because from then on the test may
    // post WM_USER, whose handler follows this pointer.
    SetWindowLongPtrA(busy.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&busy));
    busy.id = GetCurrentThreadId();
    SetEvent(busy.made);
    // The thread sleeps here outside any message wait, with its queue already in existence, so a
    // message posted now stays pending until go is set.
    WaitForSingleObject(busy.go, INFINITE);   // busy: not waiting for messages
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // Posted to the thread and not to a window, so it has no window procedure to go to and has
        // to be caught before dispatch.
        if (msg.message == WM_USER + 1) break;
        DispatchMessageA(&msg);
    }
    return 0;
}

TEST(ThreadsIdle, BusyOrWithMessagesWaitingIsNotIdle) {
    BusyThread busy;
    HANDLE thread = CreateThread(nullptr, 0, BusyThreadMain, &busy, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(busy.made, 10000), WAIT_OBJECT_0);
    ASSERT_TRUE(PostMessageA(busy.window, WM_USER, 0, 0));
    // The thread is blocked with one message waiting, so this must run out after 30 milliseconds
    // and return false.
    EXPECT_FALSE(VlmrWaitForIdle(busy.id, 30));
    SetEvent(busy.go);
    ASSERT_TRUE(VlmrWaitForIdle(busy.id, 10000));
    // The idle wait may succeed only after the queued message was handled, so the count must
    // already be 1.
    EXPECT_EQ(busy.handled, 1);
    ASSERT_TRUE(PostThreadMessageA(busy.id, WM_USER + 1, 0, 0));
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_TRUE(VlmrWaitForIdle(busy.id, 10000));   // no queue any more: nothing to wait for
    // Closed only now that the thread has ended, as it used both events.
    CloseHandle(busy.go);
    CloseHandle(busy.made);
}

}  // namespace

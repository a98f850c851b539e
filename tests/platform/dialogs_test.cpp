// The dialog manager and its controls on the test's own thread: creation, list boxes,
// trackbars, edits, drawing records and bad use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/platform.h"

using namespace dialog_test;

namespace {

// A modeless dialog made on the test's thread, destroyed at the end.
struct LocalDialog {
    // Null when creation failed, so a test that needs the dialog asserts on this first; the
    // destructor's IsWindow check then skips the destroy.
    HWND dialog;
    explicit LocalDialog(LPARAM param = 0) {
        // The templates must be registered before creation, which looks them up by number. The
        // record is emptied before it too, because WM_INITDIALOG and the first WM_DRAWITEM are
        // recorded while CreateDialogParamA is still running.
        RegisterTestResources();
        ClearEvents();
        dialog = CreateDialogParamA(Module(), MAKEINTRESOURCEA(kMainTemplate), nullptr, MainDialogProc,
                                    param);
    }
    ~LocalDialog() {
        // A test may already have destroyed the dialog itself. The record is emptied after the
        // destroy, since destruction adds its own WM_DESTROY event.
        if (IsWindow(dialog)) DestroyWindow(dialog);
        ClearEvents();
    }
    // The control is looked up by id at each call, so once a control is destroyed this gives 0
    // rather than using a stale handle.
    LRESULT Send(int id, UINT message, WPARAM w = 0, LPARAM l = 0) const {
        return SendDlgItemMessageA(dialog, id, message, w, l);
    }
    // A copy of the list's strings at the time of the call. EXPECT is used because gtest's ASSERT
    // macros need a function returning void; after a failed read the list comes back as the
    // default state left it.
    std::vector<std::string> Items(int id) const {
        VlmrControlState state;
        EXPECT_TRUE(VlmrReadControl(dialog, id, &state));
        return state.items;
    }
};

// Passes the address itself, so the string must live until the message is handled. The messages
// here are sent, not posted, so literals and local buffers last long enough.
LPARAM Text(const char* s) { return reinterpret_cast<LPARAM>(s); }
// WPARAM is unsigned, so -1 is passed with all its bits set. The tests expect LB_INSERTSTRING to
// append with it, LB_SETCURSEL to clear the selection, and LB_GETTEXTLEN and LB_DELETESTRING to
// refuse it.
constexpr WPARAM kMinusOne = static_cast<WPARAM>(-1);

TEST(Dialogs, CreationSendsInitDialogWithTheParameterAndFocusesTheFirstTabStop) {
    LocalDialog d(1234);
    ASSERT_NE(d.dialog, nullptr);
    auto init = TakeEvents(d.dialog, WM_INITDIALOG);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].l, 1234);
    // The wParam of WM_INITDIALOG names the control about to get the focus. Line by line, the test
    // first checks this promise and then that GetFocus agrees, without any message loop having
    // run.
    EXPECT_EQ(reinterpret_cast<HWND>(init[0].w), GetDlgItem(d.dialog, kEditA));
    EXPECT_EQ(GetFocus(), GetDlgItem(d.dialog, kEditA));

    auto dialogs = VlmrListDialogs();
    ASSERT_FALSE(dialogs.empty());
    // Only the last entry is compared, as the dialog made last is expected at the end of the list.
    EXPECT_EQ(dialogs.back().window, d.dialog);
    EXPECT_EQ(dialogs.back().templateId, kMainTemplate);
    EXPECT_EQ(dialogs.back().threadId, GetCurrentThreadId());
    EXPECT_FALSE(dialogs.back().modal);
    EXPECT_EQ(VlmrFindDialog(kMainTemplate), d.dialog);

    VlmrDialogState state;
    ASSERT_TRUE(VlmrReadDialog(d.dialog, &state));
    EXPECT_EQ(state.caption, "Test dialog");
    EXPECT_EQ(state.fontName, "MS Sans Serif");
    EXPECT_EQ(state.fontSize, 8);
    EXPECT_EQ(state.defaultId, IDOK);
    EXPECT_EQ(state.focusId, kEditA);
    EXPECT_TRUE(state.visible);
    EXPECT_TRUE(state.enabled);
    // Dialog units: a quarter of a 6-pixel cell across, an eighth of a 13-pixel cell down.
    RECT client;
    ASSERT_TRUE(GetClientRect(d.dialog, &client));
    // Worked back, 300 pixels are 200 units (200 * 6 / 4) and 247 pixels are 152 units (152 * 13 /
    // 8).
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 247);
    VlmrControlState edit;
    ASSERT_TRUE(VlmrReadControl(d.dialog, kEditA, &edit));
    EXPECT_EQ(edit.className, "EDIT");
    // 15 pixels are 10 units across (10 * 6 / 4). Down, 10 units make 16.25 pixels, and the
    // expected top is the whole number 16.
    EXPECT_EQ(edit.rect.left, 15);
    EXPECT_EQ(edit.rect.top, 16);
    EXPECT_EQ(edit.rect.right, 135);
    EXPECT_EQ(edit.rect.bottom, 35);
    EXPECT_TRUE(edit.focused);
    EXPECT_NE(edit.style & ES_AUTOHSCROLL, 0u);

    // Each control is a child window with its id, its text and its class's style.
    struct Case {
        int id;
        const char* className;
        const char* text;
        DWORD typeBits;
    } cases[] = {
        {kOther, "BUTTON", "&Other...", BS_PUSHBUTTON},   {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON},
        {kLogo, "BUTTON", "Logo", BS_OWNERDRAW},          {kSorted, "LISTBOX", "", LBS_SORT | LBS_NOTIFY},
        {kSlider, "msctls_trackbar32", "", TBS_AUTOTICKS}, {kReadOnly, "EDIT", "180", ES_READONLY},
    };
    // Each row is checked twice over: through the window calls on the control's handle and through
    // the state read by dialog and id, which must agree.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        HWND control = GetDlgItem(d.dialog, c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(GetParent(control), d.dialog);
        EXPECT_EQ(GetDlgCtrlID(control), c.id);
        EXPECT_EQ(GetWindowLongPtrA(control, GWLP_ID), c.id);
        VlmrControlState s;
        ASSERT_TRUE(VlmrReadControl(d.dialog, c.id, &s));
        EXPECT_EQ(s.className, c.className);
        EXPECT_EQ(s.text, c.text);
        // A mask test: the listed bits must be set, but the control may carry more, such as
        // WS_CHILD checked next.
        EXPECT_EQ(s.style & c.typeBits, c.typeBits);
        EXPECT_NE(s.style & WS_CHILD, 0u);
        EXPECT_TRUE(s.visible);
    }
    VlmrControlState disabled;
    // Being disabled does not hide a control from a lookup by id; only its enabled flag differs.
    ASSERT_TRUE(VlmrReadControl(d.dialog, kEditOff, &disabled));
    EXPECT_FALSE(disabled.enabled);
}

TEST(Dialogs, InitDialogReturningFalseLeavesTheFocusAlone) {
    // The focus belongs to the thread, and the tests here share one. Clearing it first means the
    // null expected below can't be confused with a control left focused earlier.
    SetFocus(nullptr);
    LocalDialog d(kInitKeepsFocus);
    ASSERT_NE(d.dialog, nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    VlmrDialogState state;
    ASSERT_TRUE(VlmrReadDialog(d.dialog, &state));
    // A focusId of 0 stands for no focused control in this dialog.
    EXPECT_EQ(state.focusId, 0);
}

TEST(Dialogs, UnknownTemplatesGiveNoDialog) {
    RegisterTestResources();
    struct Case {
        HINSTANCE module;
        LPCSTR name;
    } cases[] = {
        {Module(), MAKEINTRESOURCEA(999)},
        {Module(), "MAINDIALOG"},   // templates are known by number only
        {reinterpret_cast<HINSTANCE>(0x4321), MAKEINTRESOURCEA(kMainTemplate)},
    };
    // The rows fail for different reasons: an unregistered number, a text name, and a module under
    // which nothing was registered. The error is reset before each one, so a code left by the
    // previous row can't satisfy the check.
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CreateDialogParamA(c.module, c.name, nullptr, MainDialogProc, 0), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
        // Failure is -1 here, not null, because the return value is otherwise the number given to
        // EndDialog.
        EXPECT_EQ(DialogBoxParamA(c.module, c.name, nullptr, MainDialogProc, 0), -1);
    }
    const VlmrDialogTemplate broken{600, "x", "Arial", 8, 10, 10, 0, 0, nullptr, 3};
    // The template ends with a null pointer followed by 3, and registration must answer false. It
    // is tried under a made-up module handle, apart from the templates the other tests use.
    EXPECT_FALSE(VlmrRegisterDialogTemplates(reinterpret_cast<HINSTANCE>(0x4321), &broken, 1));
}

TEST(Dialogs, SortedListBoxIgnoresCaseAndAccents) {
    LocalDialog d;
    // Windows-1252 words: "Été" E9.. is written with its bytes.
    const char* words[] = {"pomme", "\xC9t\xE9", "abricot", "Z\xE8" "bre", "\xE9" "cole",
                           "Banane", "eau", "\xE7" "a", "Cerise", "\x8C" "uf", "oeil"};
    // A successful add returns the item's index, 0 or more, while LB_ERR is negative.
    for (const char* w : words) EXPECT_GE(d.Send(kSorted, LB_ADDSTRING, 0, Text(w)), 0);
    // A hex escape swallows every hex digit after it, so a literal must be split where the next
    // letter is one: without the split, the bytes E7 and 'a' would read as the single escape E7A.
    // The 8C ligature sorts as "oe", which puts "oeil" before it, i coming before u.
    std::vector<std::string> expected = {"abricot", "Banane", "\xE7" "a", "Cerise", "eau",
                                         "\xE9" "cole", "\xC9t\xE9", "oeil", "\x8C" "uf",
                                         "pomme", "Z\xE8" "bre"};
    EXPECT_EQ(d.Items(kSorted), expected);

    // Equal but for case and accents: the plain letter first, equal ones in the order they came.
    d.Send(kSorted, LB_RESETCONTENT);
    // Traced: the accented e goes in at 0; "e" takes 0 and pushes it to 1; "E" equals "e" but for
    // case, so it lands after it at 1, still ahead of the accented one; "1" then takes 0.
    EXPECT_EQ(d.Send(kSorted, LB_ADDSTRING, 0, Text("\xE9")), 0);
    EXPECT_EQ(d.Send(kSorted, LB_ADDSTRING, 0, Text("e")), 0);
    EXPECT_EQ(d.Send(kSorted, LB_ADDSTRING, 0, Text("E")), 1);
    EXPECT_EQ(d.Send(kSorted, LB_ADDSTRING, 0, Text("1")), 0);   // digits before letters
    EXPECT_EQ(d.Items(kSorted), (std::vector<std::string>{"1", "e", "E", "\xE9"}));
    // Insertion at an index does not sort, even in a sorted list.
    EXPECT_EQ(d.Send(kSorted, LB_INSERTSTRING, 0, Text("zzz")), 0);
    EXPECT_EQ(d.Items(kSorted).front(), "zzz");

    struct Pair {
        const char* a;
        const char* b;
        int sign;
    } pairs[] = {
        {"abc", "ABD", -1}, {"\xE0" "b", "AC", -1}, {"\xFF", "Y", 1}, {"N", "\xF1", -1},
        {"ss", "\xDF", -1}, {"same", "SAME", 0},    {"", "a", -1},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.a);
        // The same comparison without a list box. The pairs show that base letters decide first
        // (an accented "ab" is below "AC"), that accents only break ties, and that DF compares as
        // "ss" but after the plain spelling. The empty string comes first.
        int r = VlmrCompareListText(p.a, p.b);
        // Only the sign of the result matters, so it is reduced to -1, 0 or 1: for r = -7 this is
        // 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), p.sign);
    }
}

TEST(Dialogs, ListBoxMessagesAndTheirErrors) {
    LocalDialog d;
    EXPECT_EQ(d.Send(kPlain, LB_GETCOUNT), 0);
    EXPECT_EQ(d.Send(kPlain, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(d.Send(kPlain, LB_ADDSTRING, 0, Text("b")), 0);
    EXPECT_EQ(d.Send(kPlain, LB_ADDSTRING, 0, Text("a")), 1);   // unsorted: at the end
    EXPECT_EQ(d.Send(kPlain, LB_INSERTSTRING, 0, Text("first")), 0);
    EXPECT_EQ(d.Send(kPlain, LB_INSERTSTRING, kMinusOne, Text("last")), 3);
    // Traced: "b", "a" in order of arrival, then "first" pushed in at 0, then "last" appended at
    // index 3.
    EXPECT_EQ(d.Items(kPlain), (std::vector<std::string>{"first", "b", "a", "last"}));

    // Selects "a" at index 2. The steps below follow that item, not the number, as the list
    // changes around it.
    EXPECT_EQ(d.Send(kPlain, LB_SETCURSEL, 2), 2);
    EXPECT_EQ(d.Send(kPlain, LB_GETCURSEL), 2);
    d.Send(kPlain, LB_INSERTSTRING, 0, Text("new"));   // the selected item moves down
    EXPECT_EQ(d.Send(kPlain, LB_GETCURSEL), 3);
    // Removes "first" above the selection and returns the 4 items left, so "a" moves from 3 back
    // to 2.
    EXPECT_EQ(d.Send(kPlain, LB_DELETESTRING, 1), 4);
    EXPECT_EQ(d.Send(kPlain, LB_GETCURSEL), 2);
    EXPECT_EQ(d.Send(kPlain, LB_DELETESTRING, 2), 3);   // the selected item goes
    EXPECT_EQ(d.Send(kPlain, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(d.Send(kPlain, LB_SETCURSEL, 0), 0);
    // LB_ERR comes back even though clearing worked, so the return value can't tell success from
    // failure here; LB_GETCURSEL on the next line does.
    EXPECT_EQ(d.Send(kPlain, LB_SETCURSEL, kMinusOne), LB_ERR);   // -1: no selection
    EXPECT_EQ(d.Send(kPlain, LB_GETCURSEL), LB_ERR);

    char buffer[16] = "untouched";
    EXPECT_EQ(d.Send(kPlain, LB_GETTEXTLEN, 0), 3);
    // The length returned leaves out the terminator, so the buffer must hold one character more
    // than LB_GETTEXTLEN says.
    EXPECT_EQ(d.Send(kPlain, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_STREQ(buffer, "new");

    // Out-of-range indexes and missing strings: LB_ERR, nothing changes.
    struct Bad {
        UINT message;
        WPARAM w;
        LPARAM l;
    } bad[] = {
        {LB_SETCURSEL, 3, 0},          {LB_SETCURSEL, 1000000, 0},  {LB_GETTEXT, 3, Text(buffer)},
        {LB_GETTEXT, 0, 0},            {LB_GETTEXTLEN, kMinusOne, 0}, {LB_DELETESTRING, 3, 0},
        {LB_DELETESTRING, kMinusOne, 0}, {LB_INSERTSTRING, 4, Text("x")}, {LB_INSERTSTRING, 0, 0},
        {LB_ADDSTRING, 0, 0},
    };
    // The list now holds 3 items, indexes 0 to 2. Insertion also accepts 3, the place after the
    // last, so 4 is its first bad index. Most rows spoil one argument and keep the other valid, so
    // it is clear which one was refused.
    for (const auto& b : bad) {
        SCOPED_TRACE(b.message);
        EXPECT_EQ(d.Send(kPlain, b.message, b.w, b.l), LB_ERR);
    }
    // Checked once after all rows: had one of them added, removed or replaced an item, it would
    // show here.
    EXPECT_EQ(d.Items(kPlain), (std::vector<std::string>{"new", "b", "last"}));
    EXPECT_EQ(d.Send(kPlain, LB_RESETCONTENT), 0);
    EXPECT_EQ(d.Send(kPlain, LB_GETCOUNT), 0);
}

TEST(Dialogs, TrackbarRangePageAndClamp) {
    LocalDialog d;
    VlmrControlState s;
    ASSERT_TRUE(VlmrReadControl(d.dialog, kSlider, &s));
    EXPECT_EQ(s.rangeMin, 0);
    EXPECT_EQ(s.rangeMax, 100);
    // MAKELPARAM packs the minimum into the low 16 bits and the maximum into the high 16; TRUE in
    // wParam asks for a redraw.
    d.Send(kSlider, TBM_SETRANGE, TRUE, MAKELPARAM(50, 250));
    d.Send(kSlider, TBM_SETTICFREQ, 20);
    // The size goes in lParam, and the call returns the one it replaces.
    EXPECT_EQ(d.Send(kSlider, TBM_SETPAGESIZE, 0, 8), 20);   // the previous page size
    struct Case {
        LPARAM set;
        LRESULT held;
    } cases[] = {{180, 180}, {300, 250}, {10, 50}, {-5, 50}, {250, 250}, {50, 50}};
    // Positions outside 50 to 250 are pulled to the nearer end: 300 is held as 250, and 10 and -5
    // as 50. Both ends belong to the range, as the last two rows show.
    for (const auto& c : cases) {
        d.Send(kSlider, TBM_SETPOS, TRUE, c.set);
        EXPECT_EQ(d.Send(kSlider, TBM_GETPOS), c.held) << c.set;
    }
    ASSERT_TRUE(VlmrReadControl(d.dialog, kSlider, &s));
    EXPECT_EQ(s.rangeMin, 50);
    EXPECT_EQ(s.rangeMax, 250);
    EXPECT_EQ(s.ticFrequency, 20);
    EXPECT_EQ(s.pageSize, 8);
    EXPECT_EQ(d.Send(kSlider, TBM_GETRANGEMIN), 50);
    EXPECT_EQ(d.Send(kSlider, TBM_GETRANGEMAX), 250);
    // A narrower range takes the position with it; wrong parameters change nothing.
    d.Send(kSlider, TBM_SETRANGE, TRUE, MAKELPARAM(60, 70));
    // The last row above left the position at 50, below the new minimum, so it moves up to 60.
    EXPECT_EQ(d.Send(kSlider, TBM_GETPOS), 60);
    // A maximum below the minimum, a tick step of 0 and a negative page size are each ignored, so
    // the four values read next are still the earlier ones.
    d.Send(kSlider, TBM_SETRANGE, TRUE, MAKELPARAM(90, 80));
    d.Send(kSlider, TBM_SETTICFREQ, 0);
    d.Send(kSlider, TBM_SETPAGESIZE, 0, -3);
    ASSERT_TRUE(VlmrReadControl(d.dialog, kSlider, &s));
    EXPECT_EQ(s.rangeMin, 60);
    EXPECT_EQ(s.rangeMax, 70);
    EXPECT_EQ(s.ticFrequency, 20);
    EXPECT_EQ(s.pageSize, 8);
    // Nothing told the dialog: only the user's moves do.
    EXPECT_TRUE(TakeEvents(d.dialog, WM_HSCROLL).empty());
}

TEST(Dialogs, EditTextLimitAndTyping) {
    LocalDialog d;
    char buffer[64];
    ASSERT_TRUE(SetDlgItemTextA(d.dialog, kEditA, "Bonjour"));
    EXPECT_EQ(GetDlgItemTextA(d.dialog, kEditA, buffer, sizeof buffer), 7u);
    EXPECT_STREQ(buffer, "Bonjour");
    // The size counts the terminator, so 4 leaves room for 3 characters, and the return value is
    // what was copied, not the full length of 7.
    EXPECT_EQ(GetDlgItemTextA(d.dialog, kEditA, buffer, 4), 3u);   // cut and terminated
    EXPECT_STREQ(buffer, "Bon");
    EXPECT_EQ(d.Send(kEditA, WM_GETTEXTLENGTH), 7);
    EXPECT_EQ(d.Send(kEditA, EM_GETLIMITTEXT), static_cast<LRESULT>(EDIT_DEFAULT_LIMIT));

    // Typed characters stop at the limit; a text set by message does not.
    d.Send(kEditB, EM_LIMITTEXT, 5);
    // The cast keeps a character above 7F from being sign-extended into a huge WPARAM, as char may
    // be signed.
    for (char c : std::string("abcdefg")) d.Send(kEditB, WM_CHAR, static_cast<unsigned char>(c));
    GetDlgItemTextA(d.dialog, kEditB, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "abcde");
    // From "abcde": backspace leaves "abcd" and frees one place, the tab is dropped without using
    // it, and E9 fills it, bringing the text back to the limit of 5.
    d.Send(kEditB, WM_CHAR, VK_BACK);
    d.Send(kEditB, WM_CHAR, '\t');   // control characters are no text
    d.Send(kEditB, WM_CHAR, 0xE9);
    GetDlgItemTextA(d.dialog, kEditB, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "abcd\xE9");
    SetDlgItemTextA(d.dialog, kEditB, "longer than five");
    GetDlgItemTextA(d.dialog, kEditB, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "longer than five");
    // A limit of 0 means the largest the edit allows, not an edit that takes nothing.
    d.Send(kEditB, EM_LIMITTEXT, 0);
    EXPECT_EQ(d.Send(kEditB, EM_GETLIMITTEXT), static_cast<LRESULT>(EDIT_LARGEST_LIMIT));

    // A read-only edit takes no typing but its program's text.
    d.Send(kReadOnly, WM_CHAR, '9');
    ASSERT_TRUE(SetDlgItemInt(d.dialog, kReadOnly, 250, FALSE));
    GetDlgItemTextA(d.dialog, kReadOnly, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "250");
    // Passed as UINT, -3 becomes 4294967293; the final TRUE has it read as signed again and
    // written with its minus sign.
    ASSERT_TRUE(SetDlgItemInt(d.dialog, kReadOnly, static_cast<UINT>(-3), TRUE));
    GetDlgItemTextA(d.dialog, kReadOnly, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "-3");
}

TEST(Dialogs, WindowStateCalls) {
    LocalDialog d(kContextHelp);
    VlmrDialogState state;
    ASSERT_TRUE(VlmrReadDialog(d.dialog, &state));
    EXPECT_NE(state.exStyle & WS_EX_CONTEXTHELP, 0u);

    HWND other = GetDlgItem(d.dialog, kOther);
    // EnableWindow returns whether the window was disabled before the call, not whether the call
    // worked.
    EXPECT_FALSE(EnableWindow(other, FALSE));   // was enabled
    EXPECT_FALSE(IsWindowEnabled(other));
    EXPECT_TRUE(EnableWindow(other, TRUE));    // was disabled
    EXPECT_TRUE(IsWindowEnabled(other));
    // ShowWindow likewise returns the earlier state: true if the window was visible, so hiding
    // gives true and the following show gives false.
    EXPECT_TRUE(ShowWindow(other, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(other));
    EXPECT_FALSE(ShowWindow(other, SW_SHOW));
    ShowWindow(d.dialog, SW_HIDE);
    // IsWindowVisible takes the parents into account. The control keeps its own visible flag,
    // which is why it reappears with the dialog and needs no ShowWindow of its own.
    EXPECT_FALSE(IsWindowVisible(other));   // a hidden dialog hides its controls
    ShowWindow(d.dialog, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(other));

    // Sizing keeps the place; moving keeps the size; raising puts the dialog on top.
    VlmrTakeWindowPosLog();
    HWND logo = GetDlgItem(d.dialog, kLogo);
    RECT before, after;
    GetWindowRect(logo, &before);
    // With SWP_NOMOVE the two zeros are not a position and are ignored; in the call on the dialog
    // below, SWP_NOSIZE does the same for the zero width and height.
    ASSERT_TRUE(SetWindowPos(logo, nullptr, 0, 0, 32, 32, SWP_NOMOVE | SWP_NOZORDER));
    GetWindowRect(logo, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, 32);
    EXPECT_EQ(after.bottom - after.top, 32);
    ASSERT_TRUE(SetWindowPos(d.dialog, HWND_TOP, 40, 30, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW));
    RECT client, frame;
    GetClientRect(d.dialog, &client);
    GetWindowRect(d.dialog, &frame);
    EXPECT_EQ(frame.left, 40);
    EXPECT_EQ(frame.top, 30);
    EXPECT_EQ(client.right, 300);
    VlmrDialogState raised;
    ASSERT_TRUE(VlmrReadDialog(d.dialog, &raised));
    // A larger zOrder is nearer the top. The value to beat was read at the start of the test,
    // before the raise.
    EXPECT_GT(raised.zOrder, state.zOrder);
    auto log = VlmrTakeWindowPosLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].window, logo);
    EXPECT_EQ(log[0].cx, 32);
    EXPECT_EQ(log[1].window, d.dialog);
    EXPECT_EQ(log[1].flags, SWP_NOSIZE | SWP_SHOWWINDOW);
}

TEST(Dialogs, FocusGoesBackToTheLastFocusedControl) {
    LocalDialog d;
    HWND editB = GetDlgItem(d.dialog, kEditB);
    EXPECT_EQ(SetFocus(editB), GetDlgItem(d.dialog, kEditA));   // the one that had it
    // Null takes the focus away from every control, and the call still returns the one that lost
    // it.
    EXPECT_EQ(SetFocus(nullptr), editB);
    EXPECT_EQ(GetFocus(), nullptr);
    // The dialog given the focus hands it to the control that had it last.
    SetFocus(d.dialog);
    EXPECT_EQ(GetFocus(), editB);
    // Once that control is gone, to the first tab stop.
    SetFocus(nullptr);
    DestroyWindow(editB);
    SetFocus(d.dialog);
    EXPECT_EQ(GetFocus(), GetDlgItem(d.dialog, kEditA));
}

TEST(Dialogs, OwnerDrawnButtonIsDrawnWholeAtFirstWithItsBitmapAnded) {
    // Must come before the dialog is made, because the logo is already drawn during creation.
    VlmrTakeBitmapLog();
    LocalDialog d;
    HWND logo = GetDlgItem(d.dialog, kLogo);
    auto draws = TakeEvents(d.dialog, WM_DRAWITEM);
    // Exactly one request to draw, and it arrives without a message loop.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].x, kLogo);
    EXPECT_EQ(draws[0].y, static_cast<int>(ODA_DRAWENTIRE));
    EXPECT_EQ(draws[0].z & ODS_SELECTED, 0);
    EXPECT_EQ(reinterpret_cast<HWND>(draws[0].l), logo);
    auto copies = VlmrTakeBitmapLog();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].window, logo);
    EXPECT_EQ(copies[0].bitmapId, kLogoBitmap);
    EXPECT_EQ(copies[0].rop, SRCAND);
    RECT client;
    GetClientRect(logo, &client);
    EXPECT_EQ(copies[0].rect.left, 0);
    // The copy starts at 0 and reaches the client's right and bottom, so the bitmap covers the
    // whole button.
    EXPECT_EQ(copies[0].rect.right, client.right);
    EXPECT_EQ(copies[0].rect.bottom, client.bottom);
}

TEST(Dialogs, DrawingAndHelpBadUse) {
    RegisterTestResources();
    EXPECT_EQ(LoadBitmapA(Module(), MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(LoadBitmapA(Module(), "LOGO"), nullptr);
    HBITMAP logo = LoadBitmapA(Module(), MAKEINTRESOURCEA(kLogoBitmap));
    ASSERT_NE(logo, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(0x77), logo), nullptr);
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x77)), nullptr);
    // Keeps the object the DC held, which has to go back in before the bitmap can be deleted.
    HGDIOBJ old = SelectObject(dc, logo);
    EXPECT_NE(old, nullptr);
    VlmrTakeBitmapLog();
    // A made-up source DC, then an unknown raster code: both copies fail and neither may leave a
    // log entry.
    EXPECT_FALSE(BitBlt(other, 0, 0, 4, 4, reinterpret_cast<HDC>(0x77), 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(other, 0, 0, 4, 4, dc, 0, 0, 0x12345678));
    EXPECT_TRUE(VlmrTakeBitmapLog().empty());
    EXPECT_TRUE(BitBlt(other, 1, 2, 4, 4, dc, 0, 0, SRCCOPY));
    auto copies = VlmrTakeBitmapLog();
    ASSERT_EQ(copies.size(), 1u);
    // A memory DC belongs to no window, so the entry has none. The right edge is x plus width: 1 +
    // 4 = 5.
    EXPECT_EQ(copies[0].window, nullptr);
    EXPECT_EQ(copies[0].bitmapId, kLogoBitmap);
    EXPECT_EQ(copies[0].rect.right, 5);
    EXPECT_FALSE(DeleteObject(logo));   // still selected
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(logo));
    // The handle died with the first delete, so a second one reports failure; DeleteDC behaves the
    // same below.
    EXPECT_FALSE(DeleteObject(logo));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    DeleteDC(other);

    EXPECT_FALSE(WinHelpA(nullptr, nullptr, HELP_CONTEXT, 1));
    VlmrTakeHelpLog();
    EXPECT_TRUE(WinHelpA(nullptr, "a.hlp", HELP_WM_HELP, 0));   // no pairs: no context
    auto help = VlmrTakeHelpLog();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].context, 0);

    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(wait, arrow);
    // The system's cursors are asked for with a null module; the same id under the program's
    // module finds nothing.
    EXPECT_EQ(LoadCursorA(Module(), IDC_WAIT), nullptr);
    HCURSOR before = SetCursor(wait);
    EXPECT_EQ(GetCursor(), wait);
    // Puts the earlier cursor back, which also shows that SetCursor returns the one it replaces.
    EXPECT_EQ(SetCursor(before), wait);
}

TEST(Dialogs, BadUseGivesErrorsNotCrashes) {
    LocalDialog d;
    HWND bogus = reinterpret_cast<HWND>(0x7FFF1234);
    char buffer[8] = "xx";
    SetLastError(0);
    EXPECT_EQ(GetDlgItem(d.dialog, 4242), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CONTROL_ID_NOT_FOUND);
    EXPECT_EQ(GetDlgItem(bogus, kEditA), nullptr);
    EXPECT_EQ(GetDlgItem(nullptr, kEditA), nullptr);
    EXPECT_EQ(GetDlgItemTextA(d.dialog, 4242, buffer, sizeof buffer), 0u);
    // The failed read still terminates the buffer, so the earlier "xx" is gone. With a size of 0
    // there is no room even for that.
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetDlgItemTextA(d.dialog, kEditA, nullptr, 10), 0u);
    EXPECT_EQ(GetDlgItemTextA(d.dialog, kEditA, buffer, 0), 0u);
    EXPECT_FALSE(SetDlgItemTextA(bogus, kEditA, "x"));
    // A missing control answers 0, which for LB_GETCOUNT looks the same as an empty list.
    EXPECT_EQ(SendDlgItemMessageA(d.dialog, 4242, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(d.Send(kEditA, WM_GETTEXT, 10, 0), 0);   // no buffer
    EXPECT_EQ(GetDlgCtrlID(bogus), 0);
    EXPECT_EQ(GetParent(bogus), nullptr);
    EXPECT_FALSE(EnableWindow(bogus, TRUE));
    EXPECT_FALSE(IsWindowEnabled(bogus));
    EXPECT_FALSE(IsWindowVisible(bogus));
    EXPECT_FALSE(SetWindowPos(bogus, HWND_TOP, 0, 0, 1, 1, 0));
    RECT r;
    EXPECT_FALSE(GetClientRect(bogus, &r));
    EXPECT_FALSE(GetClientRect(d.dialog, nullptr));
    EXPECT_EQ(SetFocus(bogus), nullptr);
    EXPECT_EQ(CallWindowProcA(nullptr, d.dialog, WM_NULL, 0, 0), 0);
    VlmrControlState s;
    EXPECT_FALSE(VlmrReadControl(d.dialog, 4242, &s));
    EXPECT_FALSE(VlmrReadControl(bogus, kEditA, &s));
    EXPECT_FALSE(VlmrReadControl(d.dialog, kEditA, nullptr));

    MSG msg{};
    msg.hwnd = bogus;
    msg.message = WM_KEYDOWN;
    // False tells a message loop that the message was not the dialog's and still has to be
    // dispatched.
    EXPECT_FALSE(IsDialogMessageA(d.dialog, &msg));
    EXPECT_FALSE(IsDialogMessageA(nullptr, &msg));
    EXPECT_FALSE(IsDialogMessageA(d.dialog, nullptr));

    // EndDialog is for modal dialogs only.
    SetLastError(0);
    EXPECT_FALSE(EndDialog(d.dialog, 3));
    // The two failures carry different codes: a live dialog that isn't modal is a bad parameter, a
    // made-up handle a bad window.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(IsWindow(d.dialog));
    EXPECT_FALSE(EndDialog(bogus, 3));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);

    // A destroyed control: its messages and reads give nothing, the rest of the dialog works.
    HWND edit = GetDlgItem(d.dialog, kEditB);
    ASSERT_TRUE(DestroyWindow(edit));
    EXPECT_EQ(GetDlgItem(d.dialog, kEditB), nullptr);
    EXPECT_EQ(SendDlgItemMessageA(d.dialog, kEditB, WM_GETTEXTLENGTH, 0, 0), 0);
    // Sending straight to the dead handle gives SEND_FAILED, unlike the 0 from the lookup by id
    // just above.
    EXPECT_EQ(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0), SEND_FAILED);
    EXPECT_FALSE(VlmrReadControl(d.dialog, kEditB, &s));
    // True only means that the click was queued for the living dialog; the missing control matters
    // later, when it is handled.
    EXPECT_TRUE(VlmrClick(d.dialog, kEditB));   // posted, then dropped on the way
    EXPECT_TRUE(SetDlgItemTextA(d.dialog, kEditA, "still"));

    // The dialog goes with its controls; what was posted to it is dropped.
    HWND list = GetDlgItem(d.dialog, kSorted);
    ASSERT_TRUE(DestroyWindow(d.dialog));
    EXPECT_FALSE(IsWindow(list));
    EXPECT_FALSE(VlmrReadDialog(d.dialog, nullptr));
    EXPECT_FALSE(VlmrClick(d.dialog, IDOK));
    EXPECT_FALSE(VlmrKey(d.dialog, VK_RETURN));
    EXPECT_EQ(VlmrFindDialog(kMainTemplate), nullptr);
    // No loop ran in this test, so the click queued for kEditB was still waiting when the dialog
    // was destroyed; it must have left the queue with it.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // The record is kept by handle value and outlives the window, so it can still be asked about
    // the destroyed dialog.
    auto destroyed = TakeEvents(d.dialog, WM_DESTROY);
    EXPECT_EQ(destroyed.size(), 1u);
}

}  // namespace

/*
 * Checks message boxes, the save dialog and string tables of the platform layer with no person at
 * the screen. Answers queued through the script calls are used up by the dialogs that follow, and
 * a dialog without one falls back to a refusal or a cancel. Message boxes also leave entries in a
 * log shared by the tests, so a test that counts entries empties it first.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace {

// A box nobody answered takes the button that does nothing the person did not choose, whichever
// button the box marks as its default; a scripted answer is taken as it is.
TEST(Ui, MessageBoxIsLoggedAndAnswered) {
    VlmrTakeMessageBoxLog();
    struct Case {
        UINT type;
        int expected;
    } cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, IDOK},
        {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_YESNO | MB_DEFBUTTON1, IDNO},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDABORT},
    };
    // The 9 cases fill log entries 0 to 8, so log[n] is the first scripted box and the log ends
    // with 12 entries.
    const size_t n = sizeof cases / sizeof cases[0];
    for (const auto& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.expected) << c.type;
    // Answers are used in the order they were queued, one for each box. The third box below finds
    // none left and falls back to IDNO.
    VlmrScriptMessageBoxAnswer(IDYES);
    VlmrScriptMessageBoxAnswer(IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Enregistrer le lexique dans : /x ?", "Lexique", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "second", "Lexique", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "after the script", nullptr, MB_YESNO), IDNO);
    auto log = VlmrTakeMessageBoxLog();
    ASSERT_EQ(log.size(), n + 3);
    EXPECT_EQ(log[n].text, "Enregistrer le lexique dans : /x ?");
    EXPECT_EQ(log[n].caption, "Lexique");
    EXPECT_EQ(log[n].answer, IDYES);
    EXPECT_EQ(log[n + 1].answer, IDNO);
    // A null caption is logged as "Error", the title Windows gives such a box.
    EXPECT_EQ(log[n + 2].caption, "Error");
    EXPECT_EQ(log[n + 2].answer, IDNO);
    // Taking the log also empties it.
    EXPECT_TRUE(VlmrTakeMessageBoxLog().empty());
}

// What a headless message box prints goes to a UTF-8 terminal: its Windows-1252 text is converted
// (the log keeps the text as it was given).
TEST(Ui, MessageBoxPrintsUtf8) {
    VlmrTakeMessageBoxLog();
    testing::internal::CaptureStderr();
    MessageBoxA(nullptr, "Le dictionnaire est peut-\xEAtre endommag\xE9 \x80 \x9C", "Lexique \xE9t\xE9", MB_OK);
    const std::string printed = testing::internal::GetCapturedStderr();
    // The single byte E9 becomes C3 A9. The bytes 80 and 9C are the euro sign and the oe ligature
    // only in Windows-1252, so a conversion that assumed Latin-1 would fail here.
    EXPECT_EQ(printed, "[Lexique \xC3\xA9t\xC3\xA9] Le dictionnaire est peut-\xC3\xAAtre endommag\xC3\xA9 "
                       "\xE2\x82\xAC \xC5\x93\n");
    const auto log = VlmrTakeMessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Le dictionnaire est peut-\xEAtre endommag\xE9 \x80 \x9C");
}

TEST(Ui, SaveDialogIsScripted) {
    char file[32] = "francais.dic";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    // The buffer works both ways: it holds the proposed name on entry and receives the chosen
    // path.
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrDefExt = "dic";
    EXPECT_FALSE(GetSaveFileNameA(&ofn));   // no script: cancelled
    EXPECT_STREQ(file, "francais.dic");

    VlmrScriptSaveFileAnswer("/tmp/lex/mine");
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    // The answer has no extension, so the default one is added after a dot.
    EXPECT_STREQ(file, "/tmp/lex/mine.dic");
    // "/tmp/lex/" takes 9 characters, so the name starts at 9; the dot is at 13 and the extension
    // at 14.
    EXPECT_EQ(ofn.nFileOffset, 9);
    EXPECT_EQ(ofn.nFileExtension, 14);

    VlmrScriptSaveFileAnswer(nullptr);
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    // Error 0 tells a cancel from a failure, since both return FALSE.
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    // 48 characters and a terminator do not fit in 32 bytes; the buffer must keep the earlier
    // path, not a cut one.
    VlmrScriptSaveFileAnswer("/a/path/that/is/much/too/long/for/the/buffer.dic");
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_STREQ(file, "/tmp/lex/mine.dic");
}

TEST(Ui, StringTablesPerModule) {
    // Nothing here unregisters the table, so static storage keeps the entries valid after the test
    // ends.
    static const VlmrStringEntry table[] = {
        {1, "Cha\xEEne non valide."},
        {12, "Lexique"},
    };
    HINSTANCE module = reinterpret_cast<HINSTANCE>(0x1234);
    ASSERT_TRUE(VlmrRegisterStringTable(module, table, 2));
    char buf[64];
    EXPECT_EQ(LoadStringA(module, 12, buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "Lexique");
    // Room for 4 means 3 characters and the terminator; the result counts the characters copied,
    // not the full length.
    EXPECT_EQ(LoadStringA(module, 12, buf, 4), 3);
    EXPECT_STREQ(buf, "Lex");
    EXPECT_EQ(LoadStringA(module, 99, buf, sizeof buf), 0);
    // A missing string still ends the buffer, so old text is not mistaken for a result.
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(LoadStringA(reinterpret_cast<HINSTANCE>(0x5678), 12, buf, sizeof buf), 0);
    WCHAR wide[32];
    // The length is in characters without the terminator, which is therefore at index 18.
    ASSERT_EQ(LoadStringW(module, 1, wide, 32), 18);
    EXPECT_EQ(wide[3], 0x00EE);
    EXPECT_EQ(wide[18], 0);
}

}  // namespace

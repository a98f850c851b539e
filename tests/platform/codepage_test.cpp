/*
 * Checks the platform layer's conversions between byte strings and UTF-16, for Windows-1252 (also
 * reached as CP_ACP) and UTF-8. Valid text goes to wide characters and back, and must return byte
 * for byte. Other tests feed text the target cannot hold, broken UTF-8, short buffers and refused
 * arguments, and look at the count, the default-used flag or the last error. The tests share no
 * state, and the last error is zeroed before a call whose error code is checked.
 */
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

TEST(CodePage, Windows1252RoundTripsEveryByte) {
    char bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    WCHAR wide[256];
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes, 256, wide, 256), 256);
    EXPECT_EQ(wide[0x80], 0x20AC);   // euro sign
    EXPECT_EQ(wide[0x92], 0x2019);   // right single quotation mark
    EXPECT_EQ(wide[0x9F], 0x0178);
    EXPECT_EQ(wide[0x81], 0x0081);   // undefined bytes keep their value
    EXPECT_EQ(wide[0x9D], 0x009D);
    EXPECT_EQ(wide[0xE9], 0x00E9);
    EXPECT_EQ(wide[0x41], 0x0041);
    char back[256];
    // Starts as TRUE so that the call itself has to clear it.
    BOOL usedDefault = TRUE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 256, back, 256, nullptr, &usedDefault), 256);
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(0, memcmp(bytes, back, 256));
}

TEST(CodePage, CharactersOutside1252BecomeTheDefault) {
    // 0x0080 is outside the code page because byte 0x80 stands for U+20AC. Six units therefore
    // give five bytes: a, three defaults, b.
    const WCHAR text[] = {u'a', 0x0100, 0x0080, 0xD83D, 0xDE00, u'b'};
    // The explicit length of 6 writes no terminator; the zero fill supplies the one EXPECT_STREQ
    // needs.
    char out[8] = {};
    BOOL usedDefault = FALSE;
    // The surrogate pair is one character: one default byte.
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 6, out, 8, nullptr, &usedDefault), 5);
    EXPECT_STREQ(out, "a???b");
    EXPECT_TRUE(usedDefault);
    const char star = '*';
    ASSERT_EQ(WideCharToMultiByte(CP_1252, 0, text, 2, out, 8, &star, nullptr), 2);
    EXPECT_EQ(out[1], '*');
}

TEST(CodePage, Utf8BothWays) {
    const char text[] = "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80";   // "été 😀"
    WCHAR wide[16];
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 16);
    ASSERT_EQ(n, 7);   // é t é blank, a surrogate pair, terminator
    EXPECT_EQ(wide[0], 0x00E9);
    EXPECT_EQ(wide[4], 0xD83D);
    EXPECT_EQ(wide[5], 0xDE00);
    char back[16];
    // With length -1 the terminator is converted and counted too: 2+1+2+1+4+1 = 11 bytes, which is
    // sizeof text.
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, back, 16, nullptr, nullptr),
              static_cast<int>(sizeof text));
    EXPECT_STREQ(back, text);
}

TEST(CodePage, InvalidUtf8) {
    const char latin1[] = "\xE9t\xE9";   // Windows-1252 bytes, not UTF-8
    WCHAR wide[8];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, latin1, 3, wide, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    // Without the flag each bad byte becomes U+FFFD. The t after the first 0xE9 is no continuation
    // byte, so it is kept and the count stays 3.
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, latin1, 3, wide, 8), 3);
    EXPECT_EQ(wide[0], 0xFFFD);
    EXPECT_EQ(wide[1], u't');
    // A lead byte cut short by the end of the input.
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xE2\x82", 3, wide, 8), 2);
    // The two bytes of the cut sequence give one replacement, not two.
    EXPECT_EQ(wide[1], 0xFFFD);
}

TEST(CodePage, SizesAndErrors) {
    // A zero-sized output only asks for the length: three letters and the terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
    WCHAR small[2];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, small, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(437, 0, "abc", -1, small, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    const char q = '?';
    // UTF-8 takes no default character, so even this size query fails instead of returning 1.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, &q, nullptr), 0);
    EXPECT_EQ(GetACP(), 1252u);
}

}  // namespace

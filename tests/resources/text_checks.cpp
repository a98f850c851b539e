/*
 * Converts and inspects texts for the resource tests, using the platform's code page functions.
 * ToWindows1252 goes from UTF-8 through UTF-16 to single bytes, while the other two functions walk
 * a text byte by byte up to its terminator.
 */
#include "text_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace vlmr::resources::testing {

std::string ToWindows1252(const char* utf8) {
    // The length -1 includes the terminator in the count, so even "" gives 1, and 0 can only mean
    // failure, such as malformed UTF-8.
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    EXPECT_GT(units, 0) << utf8;
    if (units <= 0) return {};
    std::vector<WCHAR> wide(static_cast<size_t>(units));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide.data(), units);
    std::vector<char> bytes(static_cast<size_t>(units) * 2);
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_1252, 0, wide.data(), units, bytes.data(),
                                      static_cast<int>(bytes.size()), nullptr, &usedDefault);
    EXPECT_FALSE(usedDefault) << utf8;
    // The terminator was converted with the text, so the buffer can be read as a C string.
    return n > 0 ? std::string(bytes.data()) : std::string();
}

std::string Windows1252Fault(const char* text) {
    bool highByte = false;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        if (b < 0x20 || b == 0x7F) return "control byte " + std::to_string(b);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            return "undefined byte " + std::to_string(b);
        highByte = highByte || b >= 0x80;
    }
    // Texts of these languages that read as valid UTF-8 with multi-byte characters were typed
    // in UTF-8 ("\xC3\xA9" for an e acute).
    if (highByte && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0) > 0)
        return "UTF-8 sequences";
    return {};
}

std::string WithoutAccelerator(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '&') {
            ++p;
            if (*p == '\0') break;
        }
        // Copies the character after a mark whatever it is, so "Volu&me" gives "Volume" and "&&"
        // gives "&".
        out += *p;
    }
    return out;
}

}  // namespace vlmr::resources::testing

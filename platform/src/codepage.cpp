// Windows-1252 and UTF-8 conversions.
#include <string>

#include "platform/codepage.h"
#include "platform/kernel.h"

namespace {

// Characters of the bytes 0x80 to 0x9F; the code page's five undefined bytes map to the C1 control
// of the same value, so every byte has a character and comes back unchanged.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Outside 0x80 to 0x9F the byte equals its code point: 0xE9 is U+00E9, while 0x80 takes entry 0,
// U+20AC. The parameter must be unsigned, because a negative char would miss the table range.
char16_t ByteTo1252(unsigned char b) {
    return (b >= 0x80 && b < 0xA0) ? kHigh1252[b - 0x80] : static_cast<char16_t>(b);
}

// -1 when the character has no byte.
int CharTo1252(char16_t c) {
    // Characters equal to their byte return at once; the others are searched in the table, so
    // U+20AC at index 0 gives 0x80. A C1 control with no table entry, such as U+0080, gives -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i) {
        if (kHigh1252[i] == c) return 0x80 + i;
    }
    return -1;
}

// The ANSI and OEM defaults are both treated as 1252, in agreement with GetACP.
bool Is1252(UINT cp) { return cp == CP_ACP || cp == CP_OEMCP || cp == CP_1252; }

// Decodes one UTF-8 sequence at s[i] (n bytes in all); returns the code point or -1 for an
// invalid sequence, advancing i past what was consumed (one byte for an invalid one).
long DecodeUtf8(const unsigned char* s, int n, int& i) {
    unsigned char b = s[i];
    if (b < 0x80) {
        ++i;
        return b;
    }
    int extra;
    long cp;
    long min;
    // Starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII. The minimum
    // kept for each length catches the overlong forms that the lead byte alone does not reveal.
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1; cp = b & 0x1F; min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2; cp = b & 0x0F; min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3; cp = b & 0x07; min = 0x10000;
    } else {
        ++i;
        return -1;
    }
    int j = i + 1;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC. A sequence cut off by
    // the end of the input fails here with i equal to n, so the caller's loop ends.
    for (int k = 0; k < extra; ++k, ++j) {
        if (j >= n || (s[j] & 0xC0) != 0x80) {
            i = j;   // the offending byte starts the next sequence
            return -1;
        }
        cp = (cp << 6) | (s[j] & 0x3F);
    }
    i = j;
    // Checked after i has moved, so a complete but forbidden sequence is consumed whole: E0 80 80
    // (overlong) or ED A0 80 (a surrogate) yields one -1, not three.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return cp;
}

int Fail(DWORD error) {
    // Zero works as the failure result because a successful conversion has at least one input unit
    // and so never returns zero.
    SetLastError(error);
    return 0;
}

}  // namespace

VLMR_PLATFORM_API UINT GetACP() { return CP_1252; }

VLMR_PLATFORM_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes,
                                          LPWSTR dst, int dstUnits) {
    // A null destination is accepted only with a size of zero, which asks for the needed length.
    // An empty source is an error, not an empty result.
    if (src == nullptr || srcBytes == 0 || srcBytes < -1 || dstUnits < 0 ||
        (dst == nullptr && dstUnits != 0)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // With -1 the terminator is converted and counted, so "abc" gives 4. With an explicit length
    // nothing is added, and the caller must terminate the result.
    int n = srcBytes == -1 ? static_cast<int>(std::char_traits<char>::length(src)) + 1 : srcBytes;
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    std::u16string out;
    if (Is1252(codePage)) {
        out.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) out.push_back(ByteTo1252(s[i]));
    } else if (codePage == CP_UTF8) {
        for (int i = 0; i < n;) {
            long cp = DecodeUtf8(s, n, i);
            if (cp < 0) {
                if (flags & MB_ERR_INVALID_CHARS) return Fail(ERROR_NO_UNICODE_TRANSLATION);
                cp = 0xFFFD;
            }
            if (cp >= 0x10000) {
                // Splits a character into a surrogate pair: U+1F600 leaves 0xF600, whose upper
                // bits give 0xD83D and lower ten bits 0xDE00.
                cp -= 0x10000;
                out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
                out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
            } else {
                out.push_back(static_cast<char16_t>(cp));
            }
        }
    } else {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    int needed = static_cast<int>(out.size());
    // The whole text is converted before the buffer is looked at, so the query and the real call
    // agree on the length, and a buffer that is too small is left untouched.
    if (dstUnits == 0) return needed;
    if (needed > dstUnits) return Fail(ERROR_INSUFFICIENT_BUFFER);
    out.copy(dst, out.size());
    return needed;
}

VLMR_PLATFORM_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcUnits,
                                          LPSTR dst, int dstBytes, LPCSTR defaultChar,
                                          BOOL* usedDefault) {
    if (src == nullptr || srcUnits == 0 || srcUnits < -1 || dstBytes < 0 ||
        (dst == nullptr && dstBytes != 0)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    int n = srcUnits == -1 ? static_cast<int>(std::char_traits<char16_t>::length(src)) + 1 : srcUnits;
    std::string out;
    if (Is1252(codePage)) {
        char fallback = defaultChar != nullptr ? *defaultChar : '?';
        bool used = false;
        for (int i = 0; i < n; ++i) {
            int b = CharTo1252(src[i]);
            if (b < 0) {
                used = true;
                out.push_back(fallback);
                // A surrogate pair is one character.
                if (src[i] >= 0xD800 && src[i] <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 &&
                    src[i + 1] <= 0xDFFF) {
                    ++i;
                }
            } else {
                out.push_back(static_cast<char>(b));
            }
        }
        // Set before the size check, so a length query or a call that fails for lack of room
        // reports substitutions too.
        if (usedDefault != nullptr) *usedDefault = used ? TRUE : FALSE;
    } else if (codePage == CP_UTF8) {
        // UTF-8 can represent each valid character, so the substitution arguments are refused here
        // rather than ignored.
        if (defaultChar != nullptr || usedDefault != nullptr) return Fail(ERROR_INVALID_PARAMETER);
        for (int i = 0; i < n; ++i) {
            unsigned long cp = src[i];
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
                // Reverses the split: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                // The extra step keeps the low half from being read again as a lone surrogate.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (src[i + 1] - 0xDC00);
                ++i;
            } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                if (flags & WC_ERR_INVALID_CHARS) return Fail(ERROR_NO_UNICODE_TRANSLATION);
                cp = 0xFFFD;
            }
            if (cp < 0x80) {
                out.push_back(static_cast<char>(cp));
            } else if (cp < 0x800) {
                // The lead byte holds the top bits and each following byte six more: U+00E9
                // becomes C3 A9.
                out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
                out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
            } else if (cp < 0x10000) {
                out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
                out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
                out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
            }
        }
    } else {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    int needed = static_cast<int>(out.size());
    if (dstBytes == 0) return needed;
    if (needed > dstBytes) return Fail(ERROR_INSUFFICIENT_BUFFER);
    out.copy(dst, out.size());
    return needed;
}

/*
 * Checks the COM helpers of the platform layer: GUIDs as text, the task allocator, CoInitialize
 * counting, Win32 errors turned into HRESULTs, and the interface ids. Failure paths are tested
 * along with the good ones, down to what happens to an output pointer. Each test stands alone, and
 * those that take an allocator or initialise COM give it back before they end.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace {

// Widens one char at a time, which is right for ASCII only; a byte from 0x80 up is not decoded.
std::u16string Wide(const char* s) {
    std::u16string out;
    while (*s) out.push_back(static_cast<char16_t>(*s++));
    return out;
}

const CLSID kFrench = {0x5D0E71C2, 0x3B84, 0x4A9F, {0x9E, 0x21, 0x7C, 0x40, 0xB6, 0xA1, 0xD3, 0xF0}};

TEST(Com, GuidStringRoundTrip) {
    // 38 characters, braces and hyphens included, plus the terminator.
    WCHAR text[39];
    ASSERT_EQ(StringFromGUID2(kFrench, text, 39), 39);
    EXPECT_EQ(std::u16string(text), Wide("{5D0E71C2-3B84-4A9F-9E21-7C40B6A1D3F0}"));
    CLSID back{};
    ASSERT_EQ(CLSIDFromString(text, &back), S_OK);
    EXPECT_TRUE(IsEqualGUID(back, kFrench));
    // Lower-case hex digits are accepted too.
    ASSERT_EQ(CLSIDFromString(Wide("{5d0e71c2-3b84-4a9f-9e21-7c40b6a1d3f0}").c_str(), &back), S_OK);
    EXPECT_TRUE(IsEqualGUID(back, kFrench));
    // One place short: the terminator does not fit, so the result is 0 rather than a cut string.
    EXPECT_EQ(StringFromGUID2(kFrench, text, 38), 0);
}

TEST(Com, MalformedGuidStringsAreRefused) {
    // In order: empty, no braces, a digit too few, a digit too many, a plus for a hyphen, and a G
    // among the hex digits.
    const char* bad[] = {
        "",
        "5D0E71C2-3B84-4A9F-9E21-7C40B6A1D3F0",
        "{5D0E71C2-3B84-4A9F-9E21-7C40B6A1D3F}",
        "{5D0E71C2-3B84-4A9F-9E21-7C40B6A1D3F00}",
        "{5D0E71C2+3B84-4A9F-9E21-7C40B6A1D3F0}",
        "{5D0E71G2-3B84-4A9F-9E21-7C40B6A1D3F0}",
    };
    for (const char* s : bad) {
        CLSID out{};
        EXPECT_EQ(CLSIDFromString(Wide(s).c_str(), &out), CO_E_CLASSSTRING) << s;
    }
}

TEST(Com, TaskAllocatorContext) {
    IMalloc* malloc = nullptr;
    ASSERT_EQ(CoGetMalloc(MEMCTX_TASK, &malloc), S_OK);
    ASSERT_NE(malloc, nullptr);
    void* p = malloc->Alloc(10);
    ASSERT_NE(p, nullptr);
    // Growing may move the block, so the old pointer is replaced.
    p = malloc->Realloc(p, 4000);
    ASSERT_NE(p, nullptr);
    CoTaskMemFree(p);   // the same allocator behind both forms
    malloc->Release();
    // Starts non-null to prove that a refused context also clears the output.
    IMalloc* other = reinterpret_cast<IMalloc*>(1);
    EXPECT_EQ(CoGetMalloc(2, &other), E_INVALIDARG);
    EXPECT_EQ(other, nullptr);
}

TEST(Com, InitializeCountsPerThread) {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // S_FALSE still counts, so two CoUninitialize calls are needed. The S_OK after them shows that
    // the count went back to zero.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST(Com, Win32ErrorsAsResults) {
    // Error 126 is 0x7E, placed in the low word under 0x8007. The cast is needed because HRESULT
    // is signed.
    EXPECT_EQ(static_cast<uint32_t>(HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)), 0x8007007Eu);
    EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
    EXPECT_TRUE(FAILED(HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY)));
}

TEST(Com, InterfaceIdsAreDistinct) {
    const IID* ids[] = {&IID_IUnknown, &IID_IClassFactory, &IID_IMalloc, &IID_ITTSEnumW,
                        &IID_ITTSEnumA, &IID_ITTSCentralW, &IID_ITTSCentralA,
                        &IID_ITTSAttributesW, &IID_ITTSAttributesA, &IID_ITTSDialogsW,
                        &IID_ITTSDialogsA, &IID_ITTSBufNotifySink, &IID_ITTSNotifySinkW,
                        &IID_ITTSNotifySinkA, &IID_IAudio, &IID_IAudioDest,
                        &IID_IAudioDestNotifySink, &IID_IAudioMultiMediaDevice, &IID_IAudioSource,
                        &IID_IAudioSourceNotifySink};
    // Starting j at i + 1 compares each pair once: 20 ids make 190 pairs. Two equal ids would make
    // QueryInterface unable to tell the interfaces apart.
    for (size_t i = 0; i < std::size(ids); ++i) {
        for (size_t j = i + 1; j < std::size(ids); ++j) EXPECT_FALSE(IsEqualIID(*ids[i], *ids[j]));
    }
}

}  // namespace

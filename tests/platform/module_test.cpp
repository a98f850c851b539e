/*
 * Loads a small test library through LoadLibraryA and checks what crosses the border between it
 * and the program: handles, paths, symbols, window messages, task memory and a registry entry. The
 * Module fixture loads the library before each of its tests and frees it afterwards, so function
 * pointers obtained through Get are good only inside that test. Load failures and the program's
 * own path are tested without the fixture.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/platform.h"

namespace {

// Resolves links, so that two spellings of one file compare equal; gives an empty string when the
// path cannot be resolved.
std::string RealPath(const char* p) {
    char buf[PATH_MAX];
    return realpath(p, buf) != nullptr ? buf : "";
}

class Module : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryA(VLMR_TEST_MODULE);
        // A fatal failure in SetUp keeps the test body from running, so the bodies use module_
        // without checking it.
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override { FreeLibrary(module_); }
    // The caller supplies the function pointer type and nothing checks it against the library, so
    // it must match the exported function. An unknown name gives null.
    template <typename F>
    F Get(const char* name) {
        return reinterpret_cast<F>(GetProcAddress(module_, name));
    }
    HMODULE module_ = nullptr;
};

TEST(ModuleLoading, MissingFileGives126) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("/nonexistent/dir/vlmr_xx.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryA("vlmr_no_such_library.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(ModuleLoading, ProgramPath) {
    char path[PATH_MAX];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::string(path), RealPath("/proc/self/exe"));
    char small[5];
    // A full buffer returns its own size, 5, and holds four characters plus the terminator.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), std::string(path).substr(0, 4));
}

TEST_F(Module, HandlePathAndSymbols) {
    char path[PATH_MAX];
    ASSERT_GT(GetModuleFileNameA(module_, path, sizeof path), 0u);
    EXPECT_EQ(std::string(path), RealPath(VLMR_TEST_MODULE));
    // The library sees itself under the handle the loader returned, and a second load gives it too.
    auto self = Get<HMODULE (*)()>("TestModuleSelf");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self(), module_);
    HMODULE again = LoadLibraryA(VLMR_TEST_MODULE);
    EXPECT_EQ(again, module_);
    // Pairs with the second load only; module_ is still used below and released in TearDown.
    FreeLibrary(again);
    EXPECT_EQ(GetModuleHandleA("libplatform_test_module.so"), module_);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module_, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
}

TEST_F(Module, WindowOfTheLibraryIsPumpedByTheProgram) {
    auto create = Get<HWND (*)()>("TestModuleCreateWindow");
    auto received = Get<int (*)()>("TestModuleReceived");
    auto last = Get<UINT (*)()>("TestModuleLastMessage");
    ASSERT_TRUE(create && received && last);
    HWND window = create();
    ASSERT_TRUE(IsWindow(window));
    // Taken after create(), so only messages handled by the loop below are counted.
    int before = received();
    MSG msg;
    // PeekMessageA returns at once when the queue is empty, which ends the loop without blocking.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(received() - before, 2);
    EXPECT_EQ(last(), WM_USER + 2);
    EXPECT_TRUE(DestroyWindow(window));
}

TEST_F(Module, TaskMemoryOfTheLibraryIsFreedByTheProgram) {
    auto make = Get<char* (*)(const char*)>("TestModuleTaskString");
    ASSERT_NE(make, nullptr);
    char* text = make("phonemes");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "phonemes");
    // Allocated inside the library and freed here, so both sides must share one task allocator.
    CoTaskMemFree(text);
}

TEST_F(Module, InprocServerKeyAnswersWithTheLibraryPath) {
    char registryFile[] = "/tmp/vlmr_registry_XXXXXX";
    int fd = mkstemp(registryFile);
    ASSERT_GE(fd, 0);
    close(fd);
    // Must come before reg, so that the registration goes to the temporary file.
    VlmrRegistryUseFile(registryFile);
    const CLSID clsid = {0x8C3A52E4, 0x16D7, 0x4B0E, {0xA5, 0xF2, 0xE9, 0x1D, 0x04, 0xC7, 0xB8, 0x60}};
    auto reg = Get<BOOL (*)(const CLSID*)>("TestModuleRegister");
    ASSERT_TRUE(reg(&clsid));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT,
                            "CLSID\\{8C3A52E4-16D7-4B0E-A5F2-E91D04C7B860}\\InprocServer32", 0,
                            KEY_READ, &key),
              0);
    char value[PATH_MAX];
    DWORD size = sizeof value;
    DWORD type = 0;
    // A null value name asks for the key's default value.
    ASSERT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size), 0);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::string(value), RealPath(VLMR_TEST_MODULE));
    RegCloseKey(key);
    unlink(registryFile);
}

}  // namespace

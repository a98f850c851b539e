/*
 * Tests the registry calls on top of a text file that holds the keys and values. The Registry
 * fixture points the process at a new temporary file before each test; since that choice is shared
 * by the whole process, it has to be made before any key is opened. Values are read back in the
 * same process, after calling VlmrRegistryUseFile again, or in a separate probe process that gets
 * the path through VLMR_REGISTRY. Other tests feed in broken lines, or paths that must be refused
 * as a registry file.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/platform.h"

namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/vlmr_registry_XXXXXX";
        // mkstemp fills in the X characters in place, which is why name is a writable array, and
        // creates an empty file. Only the name is needed, so the descriptor is closed at once.
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        file_ = name;
        VlmrRegistryUseFile(file_.c_str());
    }
    void TearDown() override { unlink(file_.c_str()); }

    HKEY Create(const char* path) {
        HKEY key = nullptr;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The caller closes the returned key.
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  0);
        return key;
    }
    // The size includes the terminator, so "ab" is passed as 3 bytes. The result code is left to
    // the caller to check.
    LONG SetString(HKEY key, const char* name, const std::string& text) {
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1));
    }
    // Runs the probe through the shell and returns its output, or "exit:" and the raw wait status
    // when that is not 0; exit code 3 appears as 768. The single quotes keep backslashes and
    // spaces literal, so key and value must not contain a single quote themselves.
    std::string Probe(const char* key, const char* value) {
        std::string command = "VLMR_REGISTRY='" + file_ + "' '" VLMR_REGISTRY_PROBE "' HKCU '" +
                              key + "' '" + value + "'";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buf[512];
        while (pipe != nullptr && fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
        int status = pipe != nullptr ? pclose(pipe) : -1;
        return status == 0 ? out : "exit:" + std::to_string(status);
    }

    std::string file_;
};

TEST_F(Registry, WriteReadPersistAndReadBackInANewProcess) {
    HKEY key = Create("Software\\Velmora\\TextToSpeech\\Dictionary");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(SetString(key, "FRENCH", "/home/u/lex/francais.dic"), 0);
    // 0x33F is 3 * 256 + 63 = 831, the decimal number the probe prints below.
    DWORD number = 0x33F;
    ASSERT_EQ(RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4), 0);
    RegCloseKey(key);

    // Read back in this process, through another path spelling (names ignore case).
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\VELMORA\\TextToSpeech\\dictionary", 0,
                            KEY_READ, &key),
              0);
    char text[64];
    DWORD size = sizeof text;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(key, "french", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), 0);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(text, "/home/u/lex/francais.dic");
    // 24 characters and the terminator.
    EXPECT_EQ(size, 25u);
    RegCloseKey(key);

    // The probe shares no memory with this process, so it finds only what has reached the file.
    EXPECT_EQ(Probe("Software\\Velmora\\TextToSpeech\\Dictionary", "FRENCH"), "sz:/home/u/lex/francais.dic");
    EXPECT_EQ(Probe("Software\\Velmora\\TextToSpeech\\Dictionary", "Count"), "dword:831");
    // Nothing of the atomic write is left behind.
    EXPECT_NE(access((file_ + ".tmp." + std::to_string(getpid())).c_str(), F_OK), 0);
}

TEST_F(Registry, LongValuesAreTerminatedOrRefused) {
    HKEY key = Create("Software\\Test");
    // With its terminator v255 needs 256 bytes and just fits the first buffer size, while v256
    // needs 257 and does not.
    std::string v255(255, 'x');
    std::string v256(256, 'y');
    ASSERT_EQ(SetString(key, "a", v255), 0);
    // 256 bytes without a terminator: stored as the 256 characters.
    ASSERT_EQ(RegSetValueExA(key, "b", 0, REG_SZ, reinterpret_cast<const BYTE*>(v256.data()), 256), 0);
    char buf[257];
    // The filler makes a missing terminator visible: a zero at buf[255] can only come from the
    // query.
    std::memset(buf, '#', sizeof buf);
    DWORD size = 256;
    ASSERT_EQ(RegQueryValueExA(key, "a", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), 0);
    EXPECT_EQ(size, 256u);
    EXPECT_EQ(buf[255], 0);
    EXPECT_EQ(std::string(buf), v255);
    std::memset(buf, '#', sizeof buf);
    size = 256;
    EXPECT_EQ(RegQueryValueExA(key, "b", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
              static_cast<LONG>(ERROR_MORE_DATA));
    // The refused query still reports the size it needs, which the next call passes in.
    EXPECT_EQ(size, 257u);
    size = 257;
    ASSERT_EQ(RegQueryValueExA(key, "b", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), 0);
    EXPECT_EQ(buf[256], 0);
    EXPECT_EQ(std::string(buf), v256);
    // A size query.
    size = 0;
    // With a null data pointer the call succeeds and reports the size, even though size came in as
    // 0.
    EXPECT_EQ(RegQueryValueExA(key, "b", nullptr, nullptr, nullptr, &size), 0);
    EXPECT_EQ(size, 257u);
    RegCloseKey(key);
}

TEST_F(Registry, MissingKeysValuesAndBadArguments) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nothing", 0, KEY_READ, &key),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(key, nullptr);
    key = Create("Software\\Test");
    char buf[8];
    DWORD size = sizeof buf;
    EXPECT_EQ(RegQueryValueExA(key, "absent", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    DWORD two = 2;
    // A DWORD value must be exactly 4 bytes long, so 2 is refused.
    EXPECT_EQ(RegSetValueExA(key, "d", 0, REG_DWORD, reinterpret_cast<BYTE*>(&two), 2),
              static_cast<LONG>(ERROR_INVALID_PARAMETER));
    // The size is right this time; it is the type 3 that is refused.
    EXPECT_EQ(RegSetValueExA(key, "d", 0, 3, reinterpret_cast<BYTE*>(&two), 4),
              static_cast<LONG>(ERROR_INVALID_PARAMETER));
    RegCloseKey(key);
    // The closed key is kept on purpose: a second close and a query on it must both report an
    // invalid handle.
    EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegQueryValueExA(key, "x", nullptr, nullptr, nullptr, &size),
              static_cast<LONG>(ERROR_INVALID_HANDLE));
}

TEST_F(Registry, AwkwardTextSurvivesTheFile) {
    HKEY key = Create("Software\\Odd \"name\"");
    // Holds a quote, a backslash, a line break and a byte above 0x7F, which a line-based file with
    // quoted strings must escape or carry through unchanged. The value name adds an equals sign.
    const std::string text = "quote\" back\\slash\nnew line \xE9 ] end";
    ASSERT_EQ(SetString(key, "v=1", text), 0);
    RegCloseKey(key);
    VlmrRegistryUseFile(file_.c_str());   // forget and read the file again
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Odd \"name\"", 0, KEY_READ, &key), 0);
    char buf[128];
    DWORD size = sizeof buf;
    ASSERT_EQ(RegQueryValueExA(key, "v=1", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), 0);
    EXPECT_EQ(std::string(buf), text);
    RegCloseKey(key);
}

TEST_F(Registry, MalformedLinesAreSkipped) {
    {
        // Each bad line has its own fault: "orphan" comes before any key, "bad" lacks its closing
        // quote, "num" needs 33 bits, and "esc" uses an unknown escape. "good" and "n" follow them
        // under the same key, so they are found only if reading goes on after a bad line.
        std::ofstream out(file_, std::ios::binary);
        out << "garbage line\n"
               "value \"orphan\" sz \"no key yet\"\n"
               "key \"HKEY_CURRENT_USER\\\\Software\\\\T\"\n"
               "value \"bad\" sz \"unterminated\n"
               "value \"num\" dword 0x1FFFFFFFF\n"
               "value \"esc\" sz \"\\q\"\n"
               "value \"good\" sz \"ok\"\n"
               "value \"n\" dword 12\n"
               "key \"HKEY_NOWHERE\\\\X\"\n"
               "value \"lost\" sz \"x\"\n";
    }
    // The block above has closed the stream by now, so the full text is in the file when it is
    // read.
    VlmrRegistryUseFile(file_.c_str());
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\T", 0, KEY_READ, &key), 0);
    char buf[16];
    DWORD size = sizeof buf;
    ASSERT_EQ(RegQueryValueExA(key, "good", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), 0);
    EXPECT_STREQ(buf, "ok");
    DWORD n = 0;
    // The size is both input and output, so it is set again before each query.
    size = 4;
    ASSERT_EQ(RegQueryValueExA(key, "n", nullptr, nullptr, reinterpret_cast<BYTE*>(&n), &size), 0);
    EXPECT_EQ(n, 12u);
    for (const char* name : {"bad", "num", "esc", "orphan"}) {
        size = sizeof buf;
        EXPECT_EQ(RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
                  static_cast<LONG>(ERROR_FILE_NOT_FOUND))
            << name;
    }
    RegCloseKey(key);
}

}  // namespace

namespace {

// A scratch folder removed with everything in it when the test ends.
struct ScratchFolder {
    // mkdtemp rewrites pattern in place. On failure path stays empty, which the test checks and
    // which keeps the destructor from running rm.
    ScratchFolder() {
        char pattern[] = "/tmp/vlmr_registry_dir_XXXXXX";
        path = mkdtemp(pattern) != nullptr ? pattern : "";
    }
    ~ScratchFolder() {
        if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;
};

}  // namespace

// Anything but a regular file of at most 1 MiB is an empty registry with a warning: it is never
// read without end, never blocks, and is never written over.
TEST(RegistryFile, OnlyABoundedRegularFileIsRead) {
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string fifo = scratch.path + "/fifo";
    // Nobody opens this FIFO for writing, so a plain blocking open for reading would hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = scratch.path + "/big";
    {
        std::ofstream out(big, std::ios::binary);
        out << "key \"HKEY_CURRENT_USER\\\\Software\\\\Velmora\"\nvalue \"Big\" sz \"yes\"\n";
        // The filler alone is 1 MiB, so the lines before it push the file over the limit. Those
        // lines are valid, so a reader that merely stopped at the limit would find the key and the
        // probe would not exit with 3.
        out << std::string((1 << 20), '#') << "\n";
    }
    // Two endless devices, a FIFO, a directory and an oversized file.
    for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/urandom"), fifo, scratch.path, big}) {
        // 2>&1 brings the warning into the same pipe, so out can be searched for it.
        const std::string command = "VLMR_REGISTRY='" + path + "' '" VLMR_REGISTRY_PROBE
                                    "' HKCU 'Software\\Velmora' Big 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buf[512];
        while (fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
        const int status = pclose(pipe);
        // 3 is the probe's code for a key that did not open, which sets this case apart from a
        // crash or a wrong call.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << path << ": " << out;
        EXPECT_NE(out.find("not a regular file of at most 1048576 bytes"), std::string::npos) << path << ": " << out;

        // In this process too; a write is refused rather than written over the file.
        VlmrRegistryUseFile(path.c_str());
        HKEY key = nullptr;
        EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Velmora", 0, KEY_READ, &key), 0) << path;
        EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\New", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  0)
            << path;
    }
    struct stat st {};
    // lstat looks at the name itself, so it would show if a write had put a regular file in place
    // of the FIFO.
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(stat(big.c_str(), &st), 0);
    // Still over the limit, so the refused write did not replace the file with a short one.
    EXPECT_GT(st.st_size, 1 << 20);
    ASSERT_EQ(stat("/dev/zero", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // The last path set in the loop was big, which is deleted with the scratch folder when the
    // test returns.
    VlmrRegistryUseFile(nullptr);
}

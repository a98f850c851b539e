/*
 * Runs CAFileOut as a speech engine would, through its audio interfaces, and checks both the
 * answers and the bytes that end up on disk. Two tests first check the 44-byte wave header builder
 * alone, on buffers in memory. The others share a fixture that gives each test a fresh folder and
 * object. Their usual path is Open, DataSet blocks, then Finish or Discard, after which the
 * folder's names and the file's contents are read back. Audio reaches the final name only at
 * Finish, so the contents are compared after it.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "speak/file_out.h"

namespace speak {
namespace {

// Only the top byte needs the cast: the others fit an int after shifting, while 0x80 or more
// shifted by 24 would run into the sign bit. Bytes 0C 04 00 00 give 0x040C = 1036.
uint32_t U32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Builds a mono format whose derived fields agree: 8000 Hz at 16 bits gives a block of 2 bytes and
// 16000 bytes a second. cbSize stays 0.
WAVEFORMATEX Pcm(DWORD rate, WORD bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = rate;
    f.nBlockAlign = static_cast<WORD>(bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    f.wBitsPerSample = bits;
    return f;
}

// formatSize is the byte count handed to the header builder; the remaining fields are what the
// header must then hold.
struct HeaderCase {
    DWORD formatSize;
    DWORD rate, avg;
    WORD align, bits;
};

// The bit depth sits at offset 14 of the format, so 16 bytes are the least that hold all the
// fields. At 14 bytes the given format is dropped as a whole, its rate included, and the default
// appears.
TEST(WaveHeader, FormatFieldsComeFromTheFirst16StoredBytes) {
    WAVEFORMATEX f = Pcm(8000, 16);
    f.cbSize = 0x7777;  // never written: the format part is always 16 bytes
    const HeaderCase cases[] = {
        {16, 8000, 16000, 2, 16},
        {18, 8000, 16000, 2, 16},
        {14, 11025, 11025, 1, 8},  // too short: 11025 Hz 8-bit mono PCM
        {0, 11025, 11025, 1, 8},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.formatSize);
        BYTE h[kWaveHeaderBytes];
        BuildWaveHeader(reinterpret_cast<BYTE*>(&f), c.formatSize, 1000, h);
        EXPECT_EQ(std::memcmp(h, "RIFF", 4), 0);
        // The RIFF size counts what follows its own field: 1000 data bytes + 44 header bytes - 8 =
        // 1036.
        EXPECT_EQ(U32(h + 4), 1036u);
        EXPECT_EQ(std::memcmp(h + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(U32(h + 16), 16u);
        EXPECT_EQ(U16(h + 20), 1);
        EXPECT_EQ(U16(h + 22), 1);
        EXPECT_EQ(U32(h + 24), c.rate);
        EXPECT_EQ(U32(h + 28), c.avg);
        EXPECT_EQ(U16(h + 32), c.align);
        EXPECT_EQ(U16(h + 34), c.bits);
        EXPECT_EQ(std::memcmp(h + 36, "data", 4), 0);
        EXPECT_EQ(U32(h + 40), 1000u);
    }
}

// With 2^32 + 10 data bytes the data field wraps to 10 and the RIFF field to 10 + 36 = 46. A null
// format of length 0 is accepted as well.
TEST(WaveHeader, SizesAreTheLow32BitsOfTheDataCount) {
    BYTE h[kWaveHeaderBytes];
    BuildWaveHeader(nullptr, 0, (1ull << 32) + 10, h);
    EXPECT_EQ(U32(h + 40), 10u);
    EXPECT_EQ(U32(h + 4), 46u);
}

// Holds three references to one object: out_ itself and the two interfaces obtained from it.
class FileOut : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/speak_fileout_XXXXXX";
        // mkdtemp replaces the X characters in place, which is why the pattern is a writable array
        // and not a string literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        out_ = new CAFileOut();
        // A new object starts with a count of 0, so the test has to take its own reference before
        // asking for interfaces.
        out_->AddRef();
        ASSERT_EQ(out_->QueryInterface(IID_IAudio, reinterpret_cast<void**>(&audio_)), S_OK);
        ASSERT_EQ(out_->QueryInterface(IID_IAudioDest, reinterpret_cast<void**>(&dest_)), S_OK);
    }
    // The null checks let a test give up its references early, or SetUp stop halfway. The folder
    // goes last because the final Release can still finish a file inside it.
    void TearDown() override {
        if (dest_ != nullptr) dest_->Release();
        if (audio_ != nullptr) audio_->Release();
        if (out_ != nullptr) out_->Release();
        std::filesystem::remove_all(dir_);
    }
    // A file that cannot be opened reads as an empty string, so callers check the size before they
    // look at header offsets.
    std::string Contents(const char* name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> Names() const;
    std::filesystem::path dir_;
    CAFileOut* out_ = nullptr;
    IAudio* audio_ = nullptr;
    IAudioDest* dest_ = nullptr;
};

TEST_F(FileOut, ARunWithoutDataLeavesAnEmptyWave) {
    ASSERT_TRUE(out_->Open((dir_ / "a.wav").c_str()));
    out_->Finish();
    std::string wav = Contents("a.wav");
    ASSERT_EQ(wav.size(), 44u);
    // With no audio the RIFF field is the 36 header bytes behind it, and the data field is 0.
    EXPECT_EQ(U32(reinterpret_cast<const BYTE*>(wav.data()) + 4), 36u);
    EXPECT_EQ(U32(reinterpret_cast<const BYTE*>(wav.data()) + 40), 0u);
}

TEST_F(FileOut, DataIsAppendedAndTheHeaderDescribesIt) {
    ASSERT_TRUE(out_->Open((dir_ / "a.wav").c_str()));
    WAVEFORMATEX f = Pcm(11025, 16);
    ASSERT_EQ(audio_->WaveFormatSet(SDATA{&f, sizeof f}), S_OK);
    ASSERT_EQ(audio_->Claim(), S_OK);
    ASSERT_EQ(audio_->Start(), S_OK);
    EXPECT_TRUE(out_->IsClaimed());
    DWORD free = 0;
    BOOL eof = TRUE;
    ASSERT_EQ(dest_->FreeSpace(&free, &eof), S_OK);
    // The destination reports a fixed large amount of room, so an engine has no reason to wait for
    // space.
    EXPECT_EQ(free, 0x7FFFFFFFu);
    EXPECT_EQ(eof, FALSE);
    char block1[] = "0123", block2[] = "456789";
    ASSERT_EQ(dest_->DataSet(block1, 4), S_OK);
    ASSERT_EQ(dest_->DataSet(block2, 6), S_OK);
    QWORD position = 0, total = 0;
    audio_->PosnGet(&position);
    audio_->TotalGet(&total);
    // Nothing is really played, so the position already equals the total: both are 4 + 6 = 10 once
    // the blocks are accepted.
    EXPECT_EQ(position, 10u);
    EXPECT_EQ(total, 10u);
    ASSERT_EQ(audio_->UnClaim(), S_OK);
    EXPECT_FALSE(out_->IsClaimed());
    out_->Finish();
    std::string wav = Contents("a.wav");
    ASSERT_EQ(wav.size(), 54u);
    const auto* h = reinterpret_cast<const BYTE*>(wav.data());
    EXPECT_EQ(U32(h + 24), 11025u);
    EXPECT_EQ(U16(h + 34), 16);
    EXPECT_EQ(U32(h + 40), 10u);
    EXPECT_EQ(wav.substr(44), "0123456789");

    // A second Finish does nothing, and the file takes no more data.
    out_->Finish();
    // Finish closes the object to further audio: the block is refused and the bytes on disk stay
    // the same.
    EXPECT_EQ(dest_->DataSet(block1, 4), E_UNEXPECTED);
    EXPECT_EQ(Contents("a.wav"), wav);
}

TEST_F(FileOut, TheLastReferenceFinishesTheFile) {
    ASSERT_TRUE(out_->Open((dir_ / "a.wav").c_str()));
    char block[] = "ab";
    dest_->DataSet(block, 2);
    // All three references are given up here, and each pointer is nulled so that TearDown does not
    // release it again. No Finish is called: the complete 44 + 2 byte file must come from the last
    // Release.
    dest_->Release();
    audio_->Release();
    dest_ = nullptr;
    audio_ = nullptr;
    EXPECT_EQ(out_->Release(), 0u);
    out_ = nullptr;
    std::string wav = Contents("a.wav");
    ASSERT_EQ(wav.size(), 46u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
}

struct OpenFailure {
    std::string path;
    const char* reason;
};

// A fresh object serves each case, so no failure text carries over. /dev/full can be opened and
// only refuses writes, so its reason shows that Open itself already writes to a device. Finish
// after a failed Open reports failure too.
TEST_F(FileOut, OpenFailsWithItsReason) {
    const OpenFailure cases[] = {
        {(dir_ / "missing" / "a.wav").string(), "cannot create a file in its folder: No such file or directory"},
        {dir_.string(), "Is a directory"},
        {"/dev/full", "No space left on device"},
        {"", "no file name"},
    };
    for (const OpenFailure& c : cases) {
        SCOPED_TRACE(c.path);
        auto* out = new CAFileOut();
        out->AddRef();
        EXPECT_FALSE(out->Open(c.path.c_str()));
        EXPECT_EQ(out->Failure(), c.reason);
        EXPECT_FALSE(out->Finish());
        out->Release();
    }
    // A failed Open must not leave a temporary file behind either.
    EXPECT_TRUE(Names().empty());
}

// The names in the test folder.
std::vector<std::string> FileOut::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename());
    // Directory iteration has no defined order, so the names are sorted to make comparisons with a
    // fixed list reliable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FileOut, TheFileComesIntoPlaceOnlyWhenFinished) {
    ASSERT_TRUE(out_->Open((dir_ / "a.wav").c_str()));
    char block[] = "0123";
    ASSERT_EQ(dest_->DataSet(block, 4), S_OK);
    // Meanwhile the audio goes to one hidden file beside it.
    std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 1u);
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_EQ(names[0].rfind(".speak-", 0), 0u) << names[0];
    ASSERT_TRUE(out_->Finish());
    EXPECT_EQ(Names(), std::vector<std::string>{"a.wav"});
    EXPECT_EQ(Contents("a.wav").size(), 48u);
    // A new file gets the mode any new file of the process gets.
    mode_t mask = umask(0);
    // The mask can be read only by setting another, so it is put back at once. With a mask of 022
    // the expected mode is 0666 & ~022 = 0644.
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat((dir_ / "a.wav").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(FileOut, ADiscardedFileLeavesThePathAsItWas) {
    std::ofstream(dir_ / "a.wav") << "old";
    // 0640 differs from the 0644 that a new file gets under the common mask 022, so the later mode
    // check can tell a kept mode from a fresh one.
    chmod((dir_ / "a.wav").c_str(), 0640);
    ASSERT_TRUE(out_->Open((dir_ / "a.wav").c_str()));
    char block[] = "0123";
    ASSERT_EQ(dest_->DataSet(block, 4), S_OK);
    // Discard removes the hidden file and closes the object for data; the old file was never
    // touched.
    out_->Discard();
    EXPECT_EQ(Names(), std::vector<std::string>{"a.wav"});
    EXPECT_EQ(Contents("a.wav"), "old");
    EXPECT_EQ(dest_->DataSet(block, 4), E_UNEXPECTED);

    // Replaced when finished, keeping the old file's mode.
    auto* again = new CAFileOut();
    again->AddRef();
    ASSERT_TRUE(again->Open((dir_ / "a.wav").c_str()));
    ASSERT_TRUE(again->Finish());
    again->Release();
    EXPECT_EQ(Contents("a.wav").size(), 44u);
    struct stat st {};
    ASSERT_EQ(stat((dir_ / "a.wav").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Replacing the path as given would turn the link into a plain file. The new wave must therefore
// land in real/a.wav, with link.wav still a link and no temporary name left beside it.
TEST_F(FileOut, ALinkKeepsPointingAtTheFileItNames) {
    std::filesystem::create_directory(dir_ / "real");
    std::ofstream(dir_ / "real" / "a.wav") << "old";
    std::filesystem::create_symlink(dir_ / "real" / "a.wav", dir_ / "link.wav");
    ASSERT_TRUE(out_->Open((dir_ / "link.wav").c_str()));
    ASSERT_TRUE(out_->Finish());
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.wav"));
    EXPECT_EQ(Contents("real/a.wav").size(), 44u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"link.wav", "real"}));
}

// Writes beyond a file-size limit fail as on a full file system. The blocks are gathered and
// written a batch at a time: the block whose batch cannot be written fails, and so does every
// later one.
TEST_F(FileOut, AFailedWriteStopsTheFileAndLeavesNothing) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error, which
    // appears as "File too large".
    auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. 100000 lies
    // between one batch (65536) and two (131072).
    limited.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    ASSERT_TRUE(out_->Open((dir_ / "a.wav").c_str()));
    static char block[20000] = {};
    // The fourth block fills the first batch of 64 KiB, which is written (below the limit); the
    // seventh fills the second, whose writing crosses the limit.
    std::vector<HRESULT> results;
    // Four blocks make 80000 bytes, past 65536; seven make 140000, past 131072. So indexes 0 to 5
    // succeed and index 6 is the first to fail.
    for (int i = 0; i < 8; ++i) results.push_back(dest_->DataSet(block, sizeof block));
    BOOL finished = out_->Finish();

    // The limit and the signal handling belong to the whole process, so both are restored before
    // the results are checked.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(results[i], S_OK) << i;
    EXPECT_TRUE(FAILED(results[6]));
    EXPECT_TRUE(FAILED(results[7]));
    // Only accepted blocks count: 6 * 20000 = 120000.
    EXPECT_EQ(out_->DataBytes(), 120000u);
    EXPECT_FALSE(finished);
    EXPECT_EQ(out_->Failure(), "File too large");
    EXPECT_TRUE(Names().empty());

    // A limit below the first batch: the blocks are taken, and Finish finds the failure.
    limited.rlim_cur = 1000;
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    auto* out = new CAFileOut();
    out->AddRef();
    bool opened = out->Open((dir_ / "b.wav").c_str());
    IAudioDest* dest = nullptr;
    out->QueryInterface(IID_IAudioDest, reinterpret_cast<void**>(&dest));
    // Results go into variables here, because an assertion that returned early would leave the
    // limit in force for later tests. The 2000 bytes exceed the limit of 1000 but do not fill a
    // batch, so DataSet succeeds and Finish meets the error.
    HRESULT taken = dest != nullptr ? dest->DataSet(block, 2000) : E_FAIL;
    finished = out->Finish();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_TRUE(opened);
    EXPECT_EQ(taken, S_OK);
    EXPECT_FALSE(finished);
    EXPECT_EQ(out->Failure(), "File too large");
    if (dest != nullptr) dest->Release();
    out->Release();
    EXPECT_TRUE(Names().empty());
}

// Writing to a device happens in place, the device stays what it is.
TEST_F(FileOut, ADeviceIsWrittenInPlace) {
    ASSERT_TRUE(out_->Open("/dev/null"));
    char block[] = "0123";
    EXPECT_EQ(dest_->DataSet(block, 4), S_OK);
    EXPECT_TRUE(out_->Finish());
    struct stat st {};
    // A rename onto the path would have left a regular file there.
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(FileOut, FormatIsStoredUpTo64Bytes) {
    EXPECT_EQ(audio_->WaveFormatGet(nullptr), E_INVALIDARG);
    SDATA got{};
    EXPECT_EQ(audio_->WaveFormatGet(&got), HR_NO_FORMAT);
    EXPECT_EQ(audio_->WaveFormatSet(SDATA{nullptr, 18}), E_INVALIDARG);
    BYTE big[80];
    // The bytes run from 1 to 80, all different and none zero, so a shifted or unfilled copy would
    // show.
    for (int i = 0; i < 80; ++i) big[i] = static_cast<BYTE>(i + 1);
    ASSERT_EQ(audio_->WaveFormatSet(SDATA{big, sizeof big}), S_OK);
    ASSERT_EQ(audio_->WaveFormatGet(&got), S_OK);
    ASSERT_EQ(got.dwSize, 64u);
    EXPECT_EQ(std::memcmp(got.pData, big, 64), 0);
    // The format returned is a copy that the caller owns and must free with CoTaskMemFree.
    CoTaskMemFree(got.pData);
}

// FILETIME counts units of 100 ns. 22050 bytes at 11025 a second last 2 s, or 20000000 units; with
// the 22050 Hz 8-bit format they last 1 s, or 10000000.
TEST_F(FileOut, ToFileTimeIsThePlayingTimeOfTheBytes) {
    WAVEFORMATEX f = Pcm(22050, 8);
    QWORD position = 22050;
    FILETIME t{};
    EXPECT_EQ(audio_->ToFileTime(nullptr, &t), E_INVALIDARG);
    EXPECT_EQ(audio_->ToFileTime(&position, nullptr), E_INVALIDARG);
    ASSERT_EQ(audio_->ToFileTime(&position, &t), S_OK);  // no format: 11025 bytes a second
    EXPECT_EQ(t.dwLowDateTime, 20000000u);
    audio_->WaveFormatSet(SDATA{&f, sizeof f});
    ASSERT_EQ(audio_->ToFileTime(&position, &t), S_OK);
    EXPECT_EQ(t.dwLowDateTime, 10000000u);
    EXPECT_EQ(t.dwHighDateTime, 0u);
}

TEST_F(FileOut, InterfacesShareTheObjectsCount) {
    const IID* known[] = {&IID_IUnknown, &IID_IAudio, &IID_IAudioDest, &IID_IAudioMultiMediaDevice};
    for (const IID* iid : known) {
        IUnknown* p = nullptr;
        // The query goes through dest_, so the count of 5 proves that one counter serves every
        // interface. The two releases bring it back to 3 before the next pass.
        ASSERT_EQ(dest_->QueryInterface(*iid, reinterpret_cast<void**>(&p)), S_OK);
        EXPECT_EQ(p->AddRef(), 5u);  // the test's three and these two
        p->Release();
        p->Release();
    }
    // Starting from a non-null value proves that a refused query clears the pointer.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(out_->QueryInterface(IID_ITTSCentralW, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    IAudioMultiMediaDevice* device = nullptr;
    out_->QueryInterface(IID_IAudioMultiMediaDevice, reinterpret_cast<void**>(&device));
    DWORD id = 7;
    EXPECT_EQ(device->DeviceNumGet(&id), S_OK);
    EXPECT_EQ(id, 0u);
    device->Release();
    DWORD level = 0;
    EXPECT_EQ(audio_->LevelGet(&level), S_OK);
    EXPECT_EQ(level, 0xFFFFu);
    EXPECT_EQ(audio_->LevelGet(nullptr), E_INVALIDARG);
}

// Records the bookmarks that the destination answers.
struct MarkSink : IAudioDestNotifySink {
    std::vector<std::pair<DWORD, BOOL>> marks;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The counts are constants because the sink lives on the test's stack and must not be deleted
    // through Release.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT AudioStop(WORD) override { return S_OK; }
    HRESULT AudioStart() override { return S_OK; }
    HRESULT FreeSpace(DWORD, BOOL) override { return S_OK; }
    HRESULT BookMark(DWORD mark, BOOL flushed) override {
        marks.emplace_back(mark, flushed);
        return S_OK;
    }
};

TEST_F(FileOut, BookmarksAreAnsweredAtOnce) {
    MarkSink sink;
    ASSERT_EQ(dest_->BookMark(1), S_OK);  // no sink yet: nothing to tell
    ASSERT_EQ(audio_->PassNotify(&sink, IID_IAudioDestNotifySink), S_OK);
    ASSERT_EQ(dest_->BookMark(7), S_OK);
    ASSERT_EQ(dest_->BookMark(0), S_OK);
    ASSERT_EQ(sink.marks.size(), 2u);
    // A mark is answered inside the BookMark call with the flushed flag FALSE, and 0 is a mark
    // like any other.
    EXPECT_EQ(sink.marks[0], std::make_pair(DWORD{7}, BOOL{FALSE}));
    EXPECT_EQ(sink.marks[1], std::make_pair(DWORD{0}, BOOL{FALSE}));
    // Passing null detaches the sink, so mark 9 is not recorded. It also matters for lifetime: the
    // object lives until TearDown, after the sink on the stack is gone.
    ASSERT_EQ(audio_->PassNotify(nullptr, IID_IAudioDestNotifySink), S_OK);
    dest_->BookMark(9);
    EXPECT_EQ(sink.marks.size(), 2u);
}

}  // namespace
}  // namespace speak

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

// Mono only, with whole bytes per sample. Format(8000, 8) gives 8000 bytes a second and
// Format(11025, 16) gives 22050, and the durations below are worked out from these rates.
WAVEFORMATEX Format(DWORD rate, WORD bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = static_cast<WORD>(bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// Completions reported through a callback function, in the order they came.
std::mutex g_doneMutex;
std::vector<WAVEHDR*> g_done;
void OnWave(HANDLE, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR) {
    // Open and close notices arrive here too; leaving them out keeps the list length equal to the
    // number of finished buffers.
    if (message != WOM_DONE) return;
    std::lock_guard<std::mutex> lock(g_doneMutex);
    g_done.push_back(reinterpret_cast<WAVEHDR*>(param1));
}
size_t DoneCount() {
    std::lock_guard<std::mutex> lock(g_doneMutex);
    return g_done.size();
}

DWORD Position(HWAVEOUT h) {
    MMTIME t{};
    t.wType = TIME_BYTES;
    EXPECT_EQ(waveOutGetPosition(h, &t, sizeof t), MMSYSERR_NOERROR);
    // This union member is the one that belongs to TIME_BYTES, the unit asked for above.
    return t.u.cb;
}

class ThreadsWave : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before each test, so a test that wants another device can replace it before opening.
        setenv("VLMR_WAVE_DEVICE", "null", 1);
        std::lock_guard<std::mutex> lock(g_doneMutex);
        g_done.clear();
    }
    void TearDown() override { unsetenv("VLMR_WAVE_DEVICE"); }

    HWAVEOUT OpenWithCallback(const WAVEFORMATEX& f) {
        HWAVEOUT h = nullptr;
        EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(&OnWave), 0,
                              CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        return h;
    }
    void Queue(HWAVEOUT h, WAVEHDR* hdr, std::vector<char>& data) {
        *hdr = WAVEHDR{};
        // The device uses this memory until the buffer is done, so the vector must not be resized
        // or destroyed while queued.
        hdr->lpData = data.data();
        hdr->dwBufferLength = static_cast<DWORD>(data.size());
        // An ASSERT here leaves only Queue; the calling test goes on.
        ASSERT_EQ(waveOutPrepareHeader(h, hdr, sizeof *hdr), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(h, hdr, sizeof *hdr), MMSYSERR_NOERROR);
    }
};

TEST(Wave, NoDeviceMeansTheMapperFails) {
    // A value that names no device, so that a machine with a sound card behaves like one without.
    setenv("VLMR_WAVE_DEVICE", "none", 1);
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    WAVEFORMATEX f = Format(11025, 16);
    // Non-null at first, so the null check after the failed open means something.
    HWAVEOUT h = reinterpret_cast<HWAVEOUT>(1);
    EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
    EXPECT_EQ(h, nullptr);
    // The mapper and a numbered device fail differently: with no devices, number 0 is itself
    // invalid.
    EXPECT_EQ(waveOutOpen(&h, 0, &f, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(waveInOpen(nullptr, WAVE_MAPPER, &f, 0, 0, 0), MMSYSERR_NODRIVER);
}

// Does nothing with the wave messages, because the test reads them straight from the queue and
// does not dispatch them.
LRESULT WaveWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

TEST_F(ThreadsWave, PlaysAtRealTimePaceThroughTheWindow) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = WaveWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "WaveTestClass";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "WaveTestClass", "", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    WAVEFORMATEX f = Format(8000, 8);
    ASSERT_EQ(waveOutGetNumDevs(), 1u);
    HWAVEOUT h = nullptr;
    // With CALLBACK_WINDOW the device posts its notices to the window: wParam carries the device
    // handle and lParam the finished header.
    ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW),
              MMSYSERR_NOERROR);
    std::vector<char> second(8000, 0x55);   // one second of audio
    WAVEHDR hdr;
    // Taken before the buffer is queued, so the measured time cannot come out shorter than the
    // playback.
    auto start = Clock::now();
    Queue(h, &hdr, second);
    MSG msg;
    bool opened = false;
    bool done = false;
    DWORD last = 0;
    // Set when a position strictly between start and end is seen; a device that jumped from 0 to
    // 8000 would fail.
    bool sawMiddle = false;
    while (!done) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == MM_WOM_OPEN) opened = true;
            if (msg.message == MM_WOM_DONE) {
                EXPECT_EQ(reinterpret_cast<WAVEHDR*>(msg.lParam), &hdr);
                EXPECT_EQ(reinterpret_cast<HWAVEOUT>(msg.wParam), h);
                done = true;
            }
        }
        DWORD pos = Position(h);
        EXPECT_GE(pos, last);
        if (pos > 0 && pos < 8000) sawMiddle = true;
        last = pos;
        // Ends the loop if the completion does not come.
        ASSERT_LT(Clock::now() - start, std::chrono::seconds(10));
        Sleep(20);
    }
    // 8000 bytes at 8000 bytes a second last one second. Only the lower bound is tight, so a busy
    // machine that finishes late still passes.
    EXPECT_GE(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(sawMiddle);
    EXPECT_EQ(Position(h), 8000u);
    EXPECT_TRUE(hdr.dwFlags & WHDR_DONE);
    EXPECT_FALSE(hdr.dwFlags & WHDR_INQUEUE);
    EXPECT_EQ(waveOutUnprepareHeader(h, &hdr, sizeof hdr), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    // The flag is used a second time: the close message sets it back to false, so a missing
    // message leaves it true and fails the check below. The window must still exist here, since
    // its pending messages go with it.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == MM_WOM_CLOSE) opened = false;
    }
    EXPECT_FALSE(opened);
    DestroyWindow(window);
}

TEST_F(ThreadsWave, CompletionsInOrderAndCapture) {
    char name[] = "/tmp/vlmr_capture_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    // Replaces the fixture's plain "null" before the open, so the played bytes also land in the
    // file.
    setenv("VLMR_WAVE_DEVICE", (std::string("null:") + name).c_str(), 1);
    WAVEFORMATEX f = Format(11025, 16);
    HWAVEOUT h = OpenWithCallback(f);
    ASSERT_NE(h, nullptr);
    std::vector<std::vector<char>> data;
    std::vector<char> expected;
    for (int i = 0; i < 5; ++i) {
        // The lengths run from 440 to 448 bytes and the fill from 'a' to 'e', so a lost, repeated
        // or swapped buffer shows up in the capture. The steps of 2 keep each length a whole
        // number of 16-bit samples.
        data.emplace_back(440 + 2 * i, static_cast<char>('a' + i));   // 20 ms each, whole samples
        expected.insert(expected.end(), data.back().begin(), data.back().end());
    }
    WAVEHDR hdr[5];
    for (int i = 0; i < 5; ++i) Queue(h, &hdr[i], data[i]);
    // The five buffers hold 2220 bytes, about 100 ms at 22050 bytes a second, so a close right
    // after queueing finds the device busy.
    EXPECT_EQ(waveOutClose(h), WAVERR_STILLPLAYING);
    auto start = Clock::now();
    while (DoneCount() < 5 && Clock::now() - start < std::chrono::seconds(10)) Sleep(5);
    {
        std::lock_guard<std::mutex> lock(g_doneMutex);
        // The size is asserted first so that the loop does not index past the end.
        ASSERT_EQ(g_done.size(), 5u);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(g_done[i], &hdr[i]);
    }
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    // Read after the close, so the device has finished with the file.
    std::ifstream in(name, std::ios::binary);
    std::vector<char> captured((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(captured, expected);
    unlink(name);
}

TEST_F(ThreadsWave, PauseHoldsThePositionAndResetReturnsEverything) {
    WAVEFORMATEX f = Format(8000, 8);
    HWAVEOUT h = OpenWithCallback(f);
    std::vector<char> a(1600, 1);   // 200 ms
    std::vector<char> b(1600, 2);
    WAVEHDR ha;
    WAVEHDR hb;
    Queue(h, &ha, a);
    Queue(h, &hb, b);
    // Long enough for the position to move, but well within the first 200 ms buffer.
    Sleep(50);
    ASSERT_EQ(waveOutPause(h), MMSYSERR_NOERROR);
    // Read after the pause, so it is a fixed value to compare with, nominally near 400 bytes.
    DWORD paused = Position(h);
    EXPECT_GT(paused, 0u);
    Sleep(250);   // longer than the first buffer: nothing may finish while paused
    EXPECT_EQ(Position(h), paused);
    EXPECT_EQ(DoneCount(), 0u);
    ASSERT_EQ(waveOutRestart(h), MMSYSERR_NOERROR);
    Sleep(30);
    // Playback continues from where it was held instead of starting again.
    EXPECT_GT(Position(h), paused);
    // Only about 80 ms have been played in all, so neither buffer is finished and the reset has to
    // return both.
    ASSERT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
    // Both buffers came back at once, in order, and the position starts again at 0.
    {
        std::lock_guard<std::mutex> lock(g_doneMutex);
        ASSERT_EQ(g_done.size(), 2u);
        EXPECT_EQ(g_done[0], &ha);
        EXPECT_EQ(g_done[1], &hb);
    }
    EXPECT_TRUE(ha.dwFlags & WHDR_DONE);
    EXPECT_FALSE(hb.dwFlags & WHDR_INQUEUE);
    EXPECT_EQ(Position(h), 0u);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

TEST_F(ThreadsWave, RefusedFormatsAndHeaders) {
    WAVEFORMATEX bad = Format(11025, 16);
    // 16-bit mono at 11025 Hz needs 22050 bytes a second.
    bad.nAvgBytesPerSec = 11025;   // does not match rate x block alignment
    HWAVEOUT h = nullptr;
    EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &bad, 0, 0, WAVE_FORMAT_QUERY), WAVERR_BADFORMAT);
    WAVEFORMATEX good = Format(11025, 16);
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &good, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
    // There is one device, so 0 is the only valid number.
    EXPECT_EQ(waveOutOpen(&h, 1, &good, 0, 0, 0), MMSYSERR_BADDEVICEID);
    h = OpenWithCallback(good);
    std::vector<char> data(100);
    WAVEHDR hdr{};
    hdr.lpData = data.data();
    hdr.dwBufferLength = 100;
    // The header was filled by hand and never prepared, so the write must be refused.
    EXPECT_EQ(waveOutWrite(h, &hdr, sizeof hdr), WAVERR_UNPREPARED);
    WAVEOUTCAPSA caps{};
    EXPECT_EQ(waveOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "Null wave output");
    // This flag would mean that a write blocks while its buffer plays; the tests above count on
    // writes that return at once.
    EXPECT_FALSE(caps.dwSupport & WAVECAPS_SYNC);
    DWORD volume = 0;
    EXPECT_EQ(waveOutSetVolume(h, 0x80008000), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutGetVolume(h, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x80008000u);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_INVALHANDLE);
}

}  // namespace

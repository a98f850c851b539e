// The wave-out device through ALSA, tried on ALSA's own "null" and "file" PCMs, which need no
// sound card.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

#if VLMR_HAVE_ALSA

using Clock = std::chrono::steady_clock;

// A mono 16-bit sample is a 2-byte block, so 8000 Hz uses 16000 bytes a second. The byte positions
// expected below follow from this.
WAVEFORMATEX Mono16(DWORD rate) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = 2;
    f.nAvgBytesPerSec = rate * 2;
    return f;
}

// Messages of the device through a callback function, in the order they came.
std::mutex g_mutex;
// Both lists are guarded by g_mutex, because the callback can run on another thread than the test.
std::vector<UINT> g_messages;
std::vector<WAVEHDR*> g_done;
// For WOM_DONE, param1 is the address of the finished header, which lets a test check which buffer
// came back. The callback only records: calling waveOut functions from inside it can deadlock on
// Windows.
void OnWave(HANDLE, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_messages.push_back(message);
    if (message == WOM_DONE) g_done.push_back(reinterpret_cast<WAVEHDR*>(param1));
}
size_t DoneCount() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_done.size();
}
// Returns a copy, so the caller can index it without holding the lock.
std::vector<WAVEHDR*> Done() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_done;
}
bool Received(UINT message) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (UINT m : g_messages) {
        if (m == message) return true;
    }
    return false;
}

DWORD Position(HWAVEOUT h, UINT type = TIME_BYTES) {
    MMTIME t{};
    t.wType = type;
    EXPECT_EQ(waveOutGetPosition(h, &t, sizeof t), MMSYSERR_NOERROR);
    // A device may answer in another unit than the one asked for and say so in wType, so the unit
    // is checked before the value is used.
    EXPECT_EQ(t.wType, type);
    // Serves all three units used here: the byte, sample and millisecond counts are DWORDs sharing
    // the same place in the union.
    return t.u.cb;
}

// A buffer of 16-bit samples, all of one value.
std::vector<char> Samples(size_t count, int16_t value) {
    std::vector<char> data(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // Low byte first: 1000 is 0x03E8 and is stored as E8 03, and -3000 is 0xF448, stored as 48
        // F4.
        data[2 * i] = static_cast<char>(value & 0xFF);
        data[2 * i + 1] = static_cast<char>((value >> 8) & 0xFF);
    }
    return data;
}

// Starts each test with empty message lists and removes the device choice afterwards. The test
// itself must set VLMR_WAVE_DEVICE before it calls Open.
class ThreadsWaveAlsa : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_messages.clear();
        g_done.clear();
    }
    void TearDown() override { unsetenv("VLMR_WAVE_DEVICE"); }

    HWAVEOUT Open(const WAVEFORMATEX& f) {
        HWAVEOUT h = nullptr;
        // EXPECT, because ASSERT cannot be used in a function that returns a value; callers check
        // the handle for null instead.
        EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(&OnWave), 0, CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        return h;
    }
    void Queue(HWAVEOUT h, WAVEHDR* hdr, std::vector<char>& data) {
        *hdr = WAVEHDR{};
        // The device works on the header and data through these pointers until the buffer is done,
        // so both must stay alive and in place until then.
        hdr->lpData = data.data();
        hdr->dwBufferLength = static_cast<DWORD>(data.size());
        // Preparing must come before writing, as an unprepared header is refused.
        ASSERT_EQ(waveOutPrepareHeader(h, hdr, sizeof *hdr), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(h, hdr, sizeof *hdr), MMSYSERR_NOERROR);
    }
    // Waits for `count` completions, watching that the position never goes back.
    void WaitDone(HWAVEOUT h, size_t count) {
        // The time limit turns a lost completion into a failed test instead of an endless loop.
        auto start = Clock::now();
        DWORD last = 0;
        while (DoneCount() < count && Clock::now() - start < std::chrono::seconds(10)) {
            DWORD pos = Position(h);
            EXPECT_GE(pos, last);
            last = pos;
            Sleep(2);
        }
        // The count runs from the start of the test, not from this call, and an extra completion
        // fails as well as a missing one.
        ASSERT_EQ(DoneCount(), count);
    }
};

TEST_F(ThreadsWaveAlsa, PlaysBuffersInOrderThroughTheDevice) {
    // A writable array, because mkstemp replaces the X characters in place.
    char name[] = "/tmp/vlmr_alsa_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    // ALSA's "file" PCM writes what reaches the device to a file.
    setenv("VLMR_WAVE_DEVICE", (std::string("alsa:file:'") + name + "',raw").c_str(), 1);
    ASSERT_EQ(waveOutGetNumDevs(), 1u);
    WAVEOUTCAPSA caps{};
    ASSERT_EQ(waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps), MMSYSERR_NOERROR);
    // rfind with position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(std::string(caps.szPname).rfind("ALSA", 0), 0u);

    WAVEFORMATEX f = Mono16(8000);
    HWAVEOUT h = Open(f);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(Received(WOM_OPEN));
    EXPECT_EQ(Position(h), 0u);
    ASSERT_EQ(waveOutSetVolume(h, 0xFFFFFFFF), MMSYSERR_NOERROR);   // the volume outlives a close
    // Three buffers of 50 ms, each of its own sample value.
    std::vector<std::vector<char>> data = {Samples(400, 1000), Samples(400, 2000), Samples(400, -3000)};
    std::vector<char> expected;
    for (auto& d : data) expected.insert(expected.end(), d.begin(), d.end());
    WAVEHDR hdr[3];
    for (int i = 0; i < 3; ++i) Queue(h, &hdr[i], data[i]);
    WaitDone(h, 3);
    std::vector<WAVEHDR*> done = Done();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(done[i], &hdr[i]);
        EXPECT_TRUE(hdr[i].dwFlags & WHDR_DONE);
        EXPECT_FALSE(hdr[i].dwFlags & WHDR_INQUEUE);
    }
    // Each buffer is 400 samples or 800 bytes. The three make 1200 samples, which at 8000 a second
    // last 150 ms.
    EXPECT_EQ(Position(h), 3u * 800);
    EXPECT_EQ(Position(h, TIME_SAMPLES), 3u * 400);
    EXPECT_EQ(Position(h, TIME_MS), 150u);

    // At half volume the next buffer reaches the device at half its level.
    ASSERT_EQ(waveOutSetVolume(h, 0x80008000), MMSYSERR_NOERROR);
    DWORD volume = 0;
    EXPECT_EQ(waveOutGetVolume(h, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x80008000u);
    std::vector<char> loud = Samples(400, 8000);
    WAVEHDR last;
    // The first three buffers are already done, so the new volume touches only this one: samples
    // of 8000 should arrive near 4000.
    Queue(h, &last, loud);
    WaitDone(h, 4);
    EXPECT_EQ(Position(h), 4u * 800);
    // A header may be unprepared only after the device has given it back, so this follows the
    // waits.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(waveOutUnprepareHeader(h, &hdr[i], sizeof hdr[i]), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutUnprepareHeader(h, &last, sizeof last), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    EXPECT_TRUE(Received(WOM_CLOSE));
    // The first close ended the handle's life, so a second one is refused.
    EXPECT_EQ(waveOutClose(h), MMSYSERR_INVALHANDLE);

    // Read after the close, when the device has no more to write. The file is removed before its
    // content is checked, so a mismatch leaves nothing behind.
    std::ifstream in(name, std::ios::binary);
    std::vector<char> captured((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(name);
    // 2400 bytes at full volume and 800 at half. The size must be settled first, because the
    // comparison below reads as many bytes from captured as expected holds.
    ASSERT_EQ(captured.size(), expected.size() + loud.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), captured.begin()));
    for (size_t i = expected.size(); i < captured.size(); i += 2) {
        // The casts to unsigned char stop sign extension: 4000 is 0x0FA0, and its low byte A0,
        // taken as a negative char, would overwrite the high byte.
        auto sample = static_cast<int16_t>(static_cast<unsigned char>(captured[i]) |
                                           (static_cast<unsigned char>(captured[i + 1]) << 8));
        // A tolerance of 1 allows for rounding, as 0x8000 is not exactly half of 0xFFFF.
        ASSERT_NEAR(sample, 4000, 1) << "sample " << (i - expected.size()) / 2;
    }
}

TEST_F(ThreadsWaveAlsa, PausedDeviceKeepsBuffersAndResetReturnsThemAll) {
    setenv("VLMR_WAVE_DEVICE", "alsa:null", 1);
    WAVEFORMATEX f = Mono16(8000);
    HWAVEOUT h = Open(f);
    ASSERT_NE(h, nullptr);
    // Paused before anything is queued, so the position must stay at exactly 0.
    ASSERT_EQ(waveOutPause(h), MMSYSERR_NOERROR);
    std::vector<char> a = Samples(800, 1);   // 100 ms each
    std::vector<char> b = Samples(800, 2);
    WAVEHDR ha;
    WAVEHDR hb;
    Queue(h, &ha, a);
    Queue(h, &hb, b);
    Sleep(250);   // longer than both buffers: nothing may be played while paused
    EXPECT_EQ(DoneCount(), 0u);
    EXPECT_EQ(Position(h), 0u);
    EXPECT_TRUE(ha.dwFlags & WHDR_INQUEUE);
    // A close is refused while buffers are queued, and the handle stays usable for the reset that
    // follows.
    EXPECT_EQ(waveOutClose(h), WAVERR_STILLPLAYING);

    // Both buffers come back before the reset returns, in order, and the position is 0.
    ASSERT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
    // Read without waiting, which is what shows that the reset returned the buffers before it came
    // back.
    std::vector<WAVEHDR*> done = Done();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0], &ha);
    EXPECT_EQ(done[1], &hb);
    EXPECT_TRUE(ha.dwFlags & WHDR_DONE);
    EXPECT_FALSE(hb.dwFlags & WHDR_INQUEUE);
    EXPECT_EQ(Position(h), 0u);

    // The reset device plays again, counting from 0.
    WAVEHDR hc;
    // The data of the first buffer can be queued again because the reset gave it back.
    Queue(h, &hc, a);
    // Waits for 3, since the two buffers returned by the reset are already counted.
    WaitDone(h, 3);
    EXPECT_EQ(Done()[2], &hc);
    // 800 samples of 2 bytes, with nothing carried over from before the reset.
    EXPECT_EQ(Position(h), 1600u);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

// Does not use the fixture, so it has to remove the variable itself at the end.
TEST(WaveAlsa, UnknownPcmMeansNoDevice) {
    setenv("VLMR_WAVE_DEVICE", "alsa:vlmr_no_such_pcm", 1);
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    WAVEFORMATEX f = Mono16(11025);
    // Starts as a non-null value so that the check below proves a failed open clears the handle.
    HWAVEOUT h = reinterpret_cast<HWAVEOUT>(1);
    EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
    EXPECT_EQ(h, nullptr);
    // With no devices even number 0 is out of range, which is a different error from a mapper that
    // finds no driver.
    EXPECT_EQ(waveOutOpen(&h, 0, &f, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
    // A format query opens nothing, so it needs no place for a handle.
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &f, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NODRIVER);
    WAVEOUTCAPSA caps{};
    EXPECT_EQ(waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps), MMSYSERR_NODRIVER);
    unsetenv("VLMR_WAVE_DEVICE");
}

#else

// Without ALSA the run reports a skipped test, so the lack of coverage stays visible.
TEST(WaveAlsa, NotBuilt) {
    GTEST_SKIP() << "the platform library was built without ALSA (libasound2-dev was not found)";
}

#endif

}  // namespace

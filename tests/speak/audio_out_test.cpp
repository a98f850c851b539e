// The wave-out destination against the platform's paced null device.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "speak/audio_out.h"

namespace speak {
namespace {

// Mono PCM with the dependent fields worked out: Pcm(11025, 16) gives a block of 2 bytes and 22050
// bytes a second.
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

// The engine's side: records what the destination tells it, and the position when a bookmark
// arrives.
struct RecordingSink : IAudioDestNotifySink {
    // Borrowed, with no reference taken, so the sink does not keep the destination alive. While it
    // is null, bookmarks are recorded at position 0.
    IAudio* audio = nullptr;
    int starts = 0, stops = 0, freeNotices = 0;
    std::vector<DWORD> freeBytes;
    struct Mark {
        DWORD mark;
        BOOL flushed;
        QWORD position;
    };
    std::vector<Mark> marks;
    ULONG refs = 0;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT AudioStop(WORD) override {
        ++stops;
        return S_OK;
    }
    HRESULT AudioStart() override {
        ++starts;
        return S_OK;
    }
    HRESULT FreeSpace(DWORD free, BOOL) override {
        ++freeNotices;
        freeBytes.push_back(free);
        return S_OK;
    }
    // Reads the position inside the callback, so each mark shows how far playback had come when
    // the notice arrived. Bookmarks are also reported during destruction, so PosnGet gets called
    // then too.
    HRESULT BookMark(DWORD mark, BOOL flushed) override {
        QWORD position = 0;
        if (audio != nullptr) audio->PosnGet(&position);
        marks.push_back({mark, flushed, position});
        return S_OK;
    }
};

// Dispatches messages until the condition holds or the time runs out.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
    // Unsigned subtraction from this start stays right even if the tick count wraps to 0 during
    // the wait.
    DWORD start = GetTickCount();
    while (!done()) {
        MSG msg;
        // One message for each pass, with the condition tested again in between, so later messages
        // stay queued once it holds.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
        } else {
            // Nothing is queued: yield briefly instead of spinning while the device plays.
            Sleep(2);
        }
        if (GetTickCount() - start > timeoutMs) return false;
    }
    return true;
}

// Keeps dispatching for the whole time. The limit passed on is a second longer than the wait, so
// the elapsed-time condition is what normally ends it.
void PumpFor(DWORD ms) {
    DWORD start = GetTickCount();
    PumpUntil([&] { return GetTickCount() - start >= ms; }, ms + 1000);
}

// Gives each test its own registry file and the null wave device, so Sound Mapper values written
// by one test cannot steer the device search in another. The destination starts with no device
// chosen, which leaves the search to WaveFormatSet.
class AudioOut : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/speak_aout_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        VlmrRegistryUseFile((dir_ / "registry").c_str());
        setenv("VLMR_WAVE_DEVICE", "null", 1);
        out_ = new CAOut(nullptr, nullptr);
        out_->AddRef();
        ASSERT_TRUE(out_->FInit(AOUT_NO_DEVICE, 0, 0));
        ASSERT_EQ(out_->QueryInterface(IID_IAudio, reinterpret_cast<void**>(&audio_)), S_OK);
        ASSERT_EQ(out_->QueryInterface(IID_IAudioDest, reinterpret_cast<void**>(&dest_)), S_OK);
        sink_.audio = audio_;
    }
    void TearDown() override {
        Destroy();
        unsetenv("VLMR_WAVE_DEVICE");
        std::filesystem::remove_all(dir_);
    }
    // Gives back the three references taken in SetUp. A test may call it early to watch
    // destruction; the null out_ then turns TearDown's call into a no-op. It runs before sink_ is
    // destroyed, so last notices still find a live sink.
    void Destroy() {
        if (out_ == nullptr) return;
        dest_->Release();
        audio_->Release();
        out_->Release();
        out_ = nullptr;
    }
    // Leaves the destination in AOUT_FORMAT_SET with the sink attached, not yet claimed. A failed
    // ASSERT here returns only from this helper, and the calling test goes on.
    void SetFormat(DWORD rate = 11025, WORD bits = 16) {
        WAVEFORMATEX f = Pcm(rate, bits);
        ASSERT_EQ(audio_->WaveFormatSet(SDATA{&f, sizeof f}), S_OK);
        ASSERT_EQ(audio_->PassNotify(&sink_, IID_IAudioDestNotifySink), S_OK);
    }
    // Returns the result unchecked so that tests can expect refusals. The buffer dies on return,
    // so DataSet must have finished with the bytes by then.
    HRESULT Write(DWORD bytes) {
        std::vector<BYTE> data(bytes, 0x40);
        return dest_->DataSet(data.data(), bytes);
    }

    std::filesystem::path dir_;
    CAOut* out_ = nullptr;
    IAudio* audio_ = nullptr;
    IAudioDest* dest_ = nullptr;
    RecordingSink sink_;
};

TEST_F(AudioOut, EveryCallButPassNotifyNeedsAFormat) {
    QWORD q = 0;
    DWORD d = 0;
    EXPECT_EQ(audio_->Claim(), HR_NO_FORMAT);
    EXPECT_EQ(audio_->Start(), HR_NO_FORMAT);
    EXPECT_EQ(audio_->Flush(), HR_NO_FORMAT);
    EXPECT_EQ(audio_->PosnGet(&q), HR_NO_FORMAT);
    // The null pointer is checked before the format, hence a different error from the line above.
    EXPECT_EQ(audio_->PosnGet(nullptr), E_INVALIDARG);
    EXPECT_EQ(dest_->FreeSpace(&d, nullptr), HR_NO_FORMAT);
    EXPECT_EQ(dest_->BookMark(1), HR_NO_FORMAT);
    EXPECT_EQ(Write(10), HR_NO_FORMAT);
    EXPECT_EQ(audio_->PassNotify(&sink_, IID_IAudioDestNotifySink), S_OK);
    EXPECT_EQ(sink_.refs, 1u);
    // The refused call must leave the sink from the first call attached; the null sink below then
    // releases it, even with an interface id that is refused for a real sink.
    EXPECT_EQ(audio_->PassNotify(&sink_, IID_ITTSBufNotifySink), HR_BAD_SINK_IID);
    EXPECT_EQ(audio_->PassNotify(nullptr, IID_ITTSBufNotifySink), S_OK);
    EXPECT_EQ(sink_.refs, 0u);
}

TEST_F(AudioOut, FormatSizesTheBuffersAndIsSetOnce) {
    SetFormat(11025, 16);
    // 22050 bytes a second / 16 = 1378.125, rounded down: a buffer holds about a sixteenth of a
    // second.
    EXPECT_EQ(out_->BufferSize(), 1378u);
    EXPECT_EQ(out_->State(), AOUT_FORMAT_SET);
    EXPECT_EQ(out_->DeviceId(), 0u);  // the preferred device: the first that accepts
    WAVEFORMATEX f = Pcm(11025, 8);
    // Refused although nothing is claimed yet: having a format is enough to block a second one.
    EXPECT_EQ(audio_->WaveFormatSet(SDATA{&f, sizeof f}), HR_DEVICE_BUSY);
    SDATA got{};
    ASSERT_EQ(audio_->WaveFormatGet(&got), S_OK);
    EXPECT_EQ(got.dwSize, sizeof(WAVEFORMATEX));
    EXPECT_EQ(static_cast<WAVEFORMATEX*>(got.pData)->nSamplesPerSec, 11025u);
    // WaveFormatGet hands out memory that the caller owns and must free.
    CoTaskMemFree(got.pData);
    DWORD free = 0;
    ASSERT_EQ(dest_->FreeSpace(&free, nullptr), S_OK);
    // The empty ring has room for 32 buffers, 44096 bytes or about two seconds.
    EXPECT_EQ(free, 32u * 1378u);
}

TEST_F(AudioOut, EightBitBuffersAreEven) {
    SetFormat(11025, 8);
    // 11025 / 16 gives 689, which is rounded down to the even 688.
    EXPECT_EQ(out_->BufferSize(), 688u);
}

TEST_F(AudioOut, FormatIsRefusedWithoutADeviceOrWhenTheDeviceRefusesIt) {
    // The variable is changed between calls on the same object, so it has to be read at each
    // attempt and not just once in FInit.
    setenv("VLMR_WAVE_DEVICE", "none", 1);  // names no device, sound card or not
    WAVEFORMATEX f = Pcm(11025, 16);
    EXPECT_EQ(audio_->WaveFormatSet(SDATA{&f, sizeof f}), HR_NO_DRIVER);
    setenv("VLMR_WAVE_DEVICE", "null", 1);
    f.nAvgBytesPerSec = 1;  // inconsistent: the device refuses it
    // No device accepts it (the preferred-device search), or the chosen device refuses it.
    EXPECT_EQ(audio_->WaveFormatSet(SDATA{&f, sizeof f}), HR_NO_DRIVER);
    IAudioMultiMediaDevice* device = nullptr;
    ASSERT_EQ(out_->QueryInterface(IID_IAudioMultiMediaDevice, reinterpret_cast<void**>(&device)), S_OK);
    ASSERT_EQ(device->DeviceNumSet(0), S_OK);
    device->Release();
    EXPECT_EQ(audio_->WaveFormatSet(SDATA{&f, sizeof f}), HR_FORMAT_REFUSED);
    // 8 bytes is less than a WAVEFORMATEX, so the size is rejected before the device matters.
    EXPECT_EQ(audio_->WaveFormatSet(SDATA{&f, 8}), E_INVALIDARG);
    // Failed attempts leave no trace in the state, so a later format can still be set.
    EXPECT_EQ(out_->State(), AOUT_NO_FORMAT);
}

TEST_F(AudioOut, ClaimStartAndUnclaimFollowTheStates) {
    SetFormat();
    EXPECT_EQ(Write(100), HR_NOT_CLAIMED);
    EXPECT_EQ(audio_->Start(), HR_NOT_CLAIMED);
    EXPECT_EQ(audio_->UnClaim(), HR_NOT_CLAIMED);
    ASSERT_EQ(audio_->Claim(), S_OK);
    EXPECT_EQ(audio_->Claim(), HR_ALREADY_CLAIMED);
    // Claimed but not started: the ring fills, nothing plays.
    ASSERT_EQ(Write(5000), S_OK);
    EXPECT_EQ(out_->MainFill(), 5000u);
    EXPECT_EQ(out_->InFlightMask(), 0u);
    ASSERT_EQ(audio_->Start(), S_OK);
    EXPECT_EQ(audio_->Start(), HR_ALREADY_STARTED);
    EXPECT_EQ(out_->MainFill(), 0u);
    // Start empties the ring into device buffers, one mask bit for each. The last one goes out
    // short instead of waiting to be filled.
    EXPECT_EQ(out_->InFlightMask(), 0xFu);  // 1378 + 1378 + 1378 + 866 bytes
    // The start notice comes through the message queue, so it needs pumping.
    EXPECT_TRUE(PumpUntil([&] { return sink_.starts == 1; }));
}

TEST_F(AudioOut, DataLargerThanTheFreeSpaceIsRefusedWhole) {
    SetFormat();
    ASSERT_EQ(audio_->Claim(), S_OK);
    // Not started, so nothing drains: exactly 10 bytes stay free. The 11-byte write must change
    // neither the fill nor the total, and the 10-byte write then fits exactly.
    ASSERT_EQ(Write(32 * 1378 - 10), S_OK);
    EXPECT_EQ(Write(11), HR_AUDIO_NO_ROOM);
    EXPECT_EQ(out_->MainFill(), 32u * 1378u - 10u);
    QWORD total = 0;
    audio_->TotalGet(&total);
    EXPECT_EQ(total, 32u * 1378u - 10u);
    EXPECT_EQ(Write(10), S_OK);
}

TEST_F(AudioOut, PlaysToTheEndAndFiresBookmarksWhenReached) {
    SetFormat();
    ASSERT_EQ(audio_->Claim(), S_OK);
    ASSERT_EQ(audio_->Start(), S_OK);
    ASSERT_EQ(Write(4410), S_OK);  // 0.2 s
    // A bookmark marks the end of the data written so far, here byte 4410.
    ASSERT_EQ(dest_->BookMark(5), S_OK);
    ASSERT_EQ(Write(2205), S_OK);
    ASSERT_EQ(dest_->BookMark(0), S_OK);
    // Audio is still queued, so the claim is not given up at once: the state stays pending until
    // the last buffer has played.
    ASSERT_EQ(audio_->UnClaim(), S_OK);
    EXPECT_EQ(out_->State(), AOUT_UNCLAIM_PENDING);
    ASSERT_TRUE(PumpUntil([&] { return out_->State() == AOUT_FORMAT_SET; }));
    ASSERT_EQ(sink_.marks.size(), 2u);
    EXPECT_EQ(sink_.marks[0].mark, 5u);
    EXPECT_FALSE(sink_.marks[0].flushed);
    // At least, not equal: the notice is handled a little after the mark is passed, and playback
    // goes on meanwhile.
    EXPECT_GE(sink_.marks[0].position, 4410u);
    EXPECT_EQ(sink_.marks[1].mark, 0u);
    QWORD position = 0, total = 0;
    audio_->PosnGet(&position);
    audio_->TotalGet(&total);
    // 4410 + 2205 bytes, so everything written was also played.
    EXPECT_EQ(position, 6615u);
    EXPECT_EQ(total, 6615u);
    EXPECT_TRUE(PumpUntil([&] { return sink_.stops == 1; }));
}

TEST_F(AudioOut, FlushFiresPendingBookmarksAsFlushed) {
    SetFormat();
    ASSERT_EQ(audio_->Claim(), S_OK);
    ASSERT_EQ(audio_->Start(), S_OK);
    // A full second of audio, so playback cannot have reached the bookmark at its end when Flush
    // is called.
    ASSERT_EQ(Write(22050), S_OK);
    ASSERT_EQ(dest_->BookMark(3), S_OK);
    ASSERT_EQ(audio_->Flush(), S_OK);
    // No pumping in between: Flush reports the bookmarks before it returns.
    ASSERT_EQ(sink_.marks.size(), 1u);
    EXPECT_EQ(sink_.marks[0].mark, 3u);
    EXPECT_TRUE(sink_.marks[0].flushed);
    EXPECT_EQ(out_->MainFill(), 0u);
}

TEST_F(AudioOut, DestructionReportsBookmarksStillPending) {
    SetFormat();
    ASSERT_EQ(audio_->Claim(), S_OK);
    // Never started, so the bookmark cannot be reached and only destruction can report it.
    ASSERT_EQ(Write(1000), S_OK);
    ASSERT_EQ(dest_->BookMark(9), S_OK);
    Destroy();
    ASSERT_EQ(sink_.marks.size(), 1u);
    EXPECT_EQ(sink_.marks[0].mark, 9u);
    EXPECT_TRUE(sink_.marks[0].flushed);
    EXPECT_EQ(sink_.refs, 0u);  // the sink was given back
}

TEST_F(AudioOut, StoppedBuffersComeBackToTheRequeueRingAndPlayFirst) {
    SetFormat();
    ASSERT_EQ(audio_->Claim(), S_OK);
    ASSERT_EQ(audio_->Start(), S_OK);
    ASSERT_EQ(Write(10 * 1378), S_OK);
    // Ten full buffers are out, bits 0 to 9.
    EXPECT_EQ(out_->InFlightMask(), 0x3FFu);
    ASSERT_EQ(audio_->Stop(), S_OK);
    EXPECT_EQ(out_->State(), AOUT_CLAIMED);
    // Stop changes the state at once, but the buffers return through messages, so the mask clears
    // only while pumping.
    ASSERT_TRUE(PumpUntil([&] { return out_->InFlightMask() == 0; }));
    // All 13780 bytes are kept: Stop came straight after the write, before the first buffer of
    // about 62 ms could finish.
    EXPECT_EQ(out_->RequeueFill(), 10u * 1378u);
    ASSERT_EQ(Write(1378), S_OK);  // new audio waits behind the requeued audio
    ASSERT_EQ(audio_->Start(), S_OK);
    EXPECT_EQ(out_->RequeueFill(), 0u);
    EXPECT_EQ(out_->MainFill(), 0u);
    // Eleven bits: the ten requeued buffers and the new one. Start has emptied both rings.
    EXPECT_EQ(out_->InFlightMask(), 0x7FFu);
}

TEST_F(AudioOut, ClaimWhilePlayingOutKeepsTheDeviceOpen) {
    SetFormat();
    ASSERT_EQ(audio_->Claim(), S_OK);
    ASSERT_EQ(audio_->Start(), S_OK);
    // Two full buffers, about an eighth of a second, which leaves time to claim again before they
    // end.
    ASSERT_EQ(Write(2756), S_OK);
    ASSERT_EQ(audio_->UnClaim(), S_OK);
    EXPECT_EQ(out_->State(), AOUT_UNCLAIM_PENDING);
    // The old claim no longer allows writing, even though the device is still playing.
    EXPECT_EQ(Write(10), HR_NOT_CLAIMED);
    ASSERT_EQ(audio_->Claim(), S_OK);
    // Claiming during the play-out cancels the pending close. When the last buffer returns, the
    // state becomes AOUT_CLAIMED instead of AOUT_FORMAT_SET.
    EXPECT_EQ(out_->State(), AOUT_RECLAIMED);
    ASSERT_TRUE(PumpUntil([&] { return out_->InFlightMask() == 0; }));
    EXPECT_EQ(out_->State(), AOUT_CLAIMED);
    EXPECT_EQ(sink_.stops, 0);  // the device stayed open
    ASSERT_EQ(audio_->UnClaim(), S_OK);
    // With nothing in flight, UnClaim finishes at once and skips the pending state.
    EXPECT_EQ(out_->State(), AOUT_FORMAT_SET);
}

TEST_F(AudioOut, AnEmptyRingIsReportedOnce) {
    SetFormat();
    ASSERT_EQ(audio_->Claim(), S_OK);
    ASSERT_EQ(audio_->Start(), S_OK);
    ASSERT_EQ(Write(3 * 1378), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return out_->InFlightMask() == 0; }));
    // Gives a repeated notice time to arrive, so that the count of one below means something.
    PumpFor(50);
    ASSERT_GE(sink_.freeNotices, 1);
    int emptyNotices = 0;
    // Free space equal to the whole ring, 44096 bytes, is what marks a notice as reporting an
    // empty ring.
    for (DWORD free : sink_.freeBytes) emptyNotices += free == 32u * 1378u ? 1 : 0;
    EXPECT_EQ(emptyNotices, 1);
    // New data clears the flag: the ring's next emptying is reported again.
    ASSERT_EQ(Write(1378), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return out_->InFlightMask() == 0; }));
    PumpFor(50);
    // Counts again from the first notice, so the 2 expected is the earlier report plus one new
    // one.
    emptyNotices = 0;
    for (DWORD free : sink_.freeBytes) emptyNotices += free == 32u * 1378u ? 1 : 0;
    EXPECT_EQ(emptyNotices, 2);
}

TEST_F(AudioOut, PreferredOnlyWithAnAbsentDeviceGivesNoDriver) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Multimedia\\Sound Mapper", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char name[] = "Missing device";
    // For REG_SZ the size includes the terminating null, which sizeof an array counts.
    RegSetValueExA(key, "Playback", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof name);
    // PreferredOnly rules out falling back to another device. The null device would accept this
    // format, so the failure comes from the name that matches nothing.
    DWORD one = 1;
    RegSetValueExA(key, "PreferredOnly", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);

    WAVEFORMATEX f = Pcm(11025, 16);
    EXPECT_EQ(audio_->WaveFormatSet(SDATA{&f, sizeof f}), HR_NO_DRIVER);
    EXPECT_EQ(out_->DeviceId(), AOUT_NO_DEVICE);
    DWORD id = 0;
    // Starts non-null to prove that a failed open clears the handle.
    HWAVEOUT handle = reinterpret_cast<HWAVEOUT>(1);
    EXPECT_EQ(OpenPreferredDevice(&handle, &id, &f, 0, 0, 0), MMSYSERR_NODRIVER);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(id, AOUT_NO_DEVICE);
}

TEST_F(AudioOut, ThePreferredDeviceIsFoundByNameWithoutCase) {
    WAVEOUTCAPSA caps{};
    ASSERT_EQ(waveOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    std::string upper = caps.szPname;
    // toupper needs a value in the unsigned char range; a plain negative char would be undefined
    // behaviour.
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Multimedia\\Sound Mapper", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "Playback", 0, REG_SZ, reinterpret_cast<const BYTE*>(upper.c_str()),
                   static_cast<DWORD>(upper.size() + 1));
    DWORD one = 1;
    // Without this, a name that failed to match could still end at device 0 through the fallback,
    // and the test would pass for the wrong reason.
    RegSetValueExA(key, "PreferredOnly", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
    SetFormat();
    EXPECT_EQ(out_->DeviceId(), 0u);
    // The name comes from the device, not from the upper-case registry value.
    EXPECT_STREQ(out_->DeviceName(), caps.szPname);
}

TEST_F(AudioOut, DeviceNumbersAreChecked) {
    IAudioMultiMediaDevice* device = nullptr;
    ASSERT_EQ(out_->QueryInterface(IID_IAudioMultiMediaDevice, reinterpret_cast<void**>(&device)), S_OK);
    // A refused number must leave the earlier choice as it was, still AOUT_NO_DEVICE.
    EXPECT_EQ(device->DeviceNumSet(5), HR_BAD_DEVICE_ID);
    DWORD id = 0;
    ASSERT_EQ(device->DeviceNumGet(&id), S_OK);
    EXPECT_EQ(id, AOUT_NO_DEVICE);
    ASSERT_EQ(device->DeviceNumSet(0), S_OK);
    ASSERT_EQ(device->DeviceNumGet(&id), S_OK);
    EXPECT_EQ(id, 0u);
    SetFormat();
    ASSERT_EQ(audio_->Claim(), S_OK);
    // Refused once claimed, even for the device already in use.
    EXPECT_EQ(device->DeviceNumSet(0), HR_DEVICE_BUSY);
    device->Release();
}

TEST_F(AudioOut, WindowIgnoresCloseAndGrantsRemovalOnlyWhenUnclaimed) {
    HWND window = out_->Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(window));
    SetFormat();
    // For a removal query, 1 grants it and 0 denies it.
    EXPECT_EQ(SendMessageA(window, WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, 0), 1);
    ASSERT_EQ(audio_->Claim(), S_OK);
    EXPECT_EQ(SendMessageA(window, WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, 0), 0);
}

TEST_F(AudioOut, ToFileTimeStartsAtTheConstructionTime) {
    // A new object instead of the fixture's, so that its construction falls between the two clock
    // readings.
    FILETIME before{}, after{};
    GetSystemTimeAsFileTime(&before);
    CAOut* fresh = new CAOut(nullptr, nullptr);
    fresh->AddRef();
    ASSERT_TRUE(fresh->FInit(AOUT_NO_DEVICE, 0, 0));
    GetSystemTimeAsFileTime(&after);
    IAudio* audio = nullptr;
    fresh->QueryInterface(IID_IAudio, reinterpret_cast<void**>(&audio));
    WAVEFORMATEX f = Pcm(11025, 16);
    ASSERT_EQ(audio->WaveFormatSet(SDATA{&f, sizeof f}), S_OK);
    QWORD position = 22050;  // one second after the last played position (0)
    FILETIME t{};
    ASSERT_EQ(audio->ToFileTime(&position, &t), S_OK);
    auto value = [](FILETIME ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; };
    // FILETIME counts units of 100 ns: 10000000 is the one second that 22050 bytes last, and 10000
    // allows 1 ms of rounding either way.
    EXPECT_GE(value(t), value(before) + 10000000u - 10000u);
    EXPECT_LE(value(t), value(after) + 10000000u + 10000u);
    audio->Release();
    fresh->Release();
}

}  // namespace
}  // namespace speak

// The wave-in source: the port has no capture device, so these cover its object, its checks
// and its notices.
#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "platform/window.h"
#include "speak/audio_in.h"

namespace speak {
namespace {

// Keeps the byte count of every notice in order of arrival. The count starts at 0 and Release
// never deletes, so a sink can live on the test's stack and refs shows just the references others
// hold.
struct SourceSink : IAudioSourceNotifySink {
    ULONG refs = 0;
    std::vector<DWORD> available, lost;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT AudioStop(WORD) override { return S_OK; }
    HRESULT AudioStart() override { return S_OK; }
    HRESULT DataAvailable(DWORD bytes, BOOL) override {
        available.push_back(bytes);
        return S_OK;
    }
    HRESULT Overflow(DWORD bytes) override {
        lost.push_back(bytes);
        return S_OK;
    }
};

// Serves only what is already queued and returns once the queue is empty. The null window takes
// messages for every window of this thread.
void PumpPending() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

class AudioIn : public ::testing::Test {
protected:
    void SetUp() override {
        in_ = new CAIn(nullptr, nullptr);
        // The count goes to 1 here and to 3 with the two interfaces below. TearDown expects the
        // last Release to return 0, so a reference leaked by a test fails it.
        in_->AddRef();
        ASSERT_TRUE(in_->FInit(AOUT_NO_DEVICE, 0, 0));
        ASSERT_EQ(in_->QueryInterface(IID_IAudio, reinterpret_cast<void**>(&audio_)), S_OK);
        ASSERT_EQ(in_->QueryInterface(IID_IAudioSource, reinterpret_cast<void**>(&source_)), S_OK);
    }
    void TearDown() override {
        source_->Release();
        audio_->Release();
        EXPECT_EQ(in_->Release(), 0u);
    }
    CAIn* in_ = nullptr;
    IAudio* audio_ = nullptr;
    IAudioSource* source_ = nullptr;
};

TEST_F(AudioIn, OffersTheSourceInterfacesOnly) {
    // Starts non-null, so the null check below proves that a refused QueryInterface clears the
    // pointer.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(in_->QueryInterface(IID_IAudioDest, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    IAudioMultiMediaDevice* device = nullptr;
    ASSERT_EQ(source_->QueryInterface(IID_IAudioMultiMediaDevice, reinterpret_cast<void**>(&device)), S_OK);
    EXPECT_EQ(device->DeviceNumSet(3), HR_BAD_DEVICE_ID);
    DWORD id = 0;
    ASSERT_EQ(device->DeviceNumGet(&id), S_OK);
    EXPECT_EQ(id, AOUT_NO_DEVICE);
    device->Release();
}

TEST_F(AudioIn, NeedsAFormatAndRefusesItWithoutACaptureDevice) {
    DWORD bytes = 0, read = 0;
    BYTE buffer[4];
    EXPECT_EQ(source_->DataAvailable(&bytes, nullptr), HR_NO_FORMAT);
    EXPECT_EQ(source_->DataGet(buffer, 4, &read), HR_NO_FORMAT);
    EXPECT_EQ(audio_->Claim(), HR_NO_FORMAT);
    EXPECT_EQ(audio_->Start(), HR_NO_FORMAT);
    // Consistent fields (11025 samples of 2 bytes make 22050 bytes a second), so the refusal comes
    // from the missing device and not from the format.
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 11025, 22050, 2, 16, 0};
    EXPECT_EQ(audio_->WaveFormatSet(SDATA{&f, sizeof f}), HR_NO_DRIVER);
    EXPECT_EQ(audio_->WaveFormatSet(SDATA{nullptr, sizeof f}), E_INVALIDARG);
    EXPECT_EQ(in_->State(), AIN_NO_FORMAT);
}

TEST_F(AudioIn, AcceptsOnlyASourceSinkAndPassesItsNotices) {
    SourceSink sink;
    EXPECT_EQ(audio_->PassNotify(&sink, IID_IAudioDestNotifySink), HR_BAD_SINK_IID);
    ASSERT_EQ(audio_->PassNotify(&sink, IID_IAudioSourceNotifySink), S_OK);
    EXPECT_EQ(sink.refs, 1u);
    // Posted, so the sink hears nothing until PumpPending runs. The first parameter carries the
    // byte count.
    PostMessageA(in_->Window(), WM_AIN_OVERFLOW, 640, 0);
    PostMessageA(in_->Window(), WM_AIN_DATA_AVAILABLE, 0, 0);
    PumpPending();
    EXPECT_EQ(sink.lost, std::vector<DWORD>{640});
    EXPECT_EQ(sink.available, std::vector<DWORD>{0});
    // Default handling of WM_CLOSE would destroy the window that the notices depend on.
    EXPECT_EQ(SendMessageA(in_->Window(), WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(in_->Window()));
    // A null sink makes the source drop the one it holds. This has to happen before the sink
    // leaves scope, because the source lives on until TearDown.
    ASSERT_EQ(audio_->PassNotify(nullptr, IID_IAudioSourceNotifySink), S_OK);
    EXPECT_EQ(sink.refs, 0u);
}

}  // namespace
}  // namespace speak

// CAIn: the capture-side sibling of CAOut, an audio source on the wave-in services for a speech
// recogniser. It belongs to the driver's audio library; the driver itself only speaks and never
// creates one.
#pragma once

#include "platform/kernel.h"
#include "platform/window.h"
#include "speak/audio_out.h"

namespace speak {

// Numbers from WM_USER up are private to a window class, so these messages have meaning only for
// the window whose procedure handles them. Posted to another window, the same number could stand
// for something else.
constexpr UINT WM_AIN_DATA_AVAILABLE = WM_USER + 142;   // 0x48E
constexpr UINT WM_AIN_OVERFLOW = WM_USER + 145;         // 0x491: wParam the bytes lost
constexpr UINT_PTR AIN_TIMER_ID = 89;
inline constexpr const char* kAudioInClass = "SRAudioInClass";

// Plain consecutive values with no flag bits. CAIn keeps the current one in a DWORD, so the
// compiler will not object if a number outside 0 to 3 is stored.
enum AudioInState : DWORD {
    AIN_NO_FORMAT = 0,
    AIN_FORMAT_SET = 1,
    AIN_CLAIMED = 2,
    AIN_RECORDING = 3,
};

// The array parameter is really a pointer and its bound is not checked, so the caller must pass
// room for 32 characters, as deviceName_ has.
BOOL GetWaveInDeviceName(DWORD deviceId, char name[32]);
DWORD FindInDeviceByName(DWORD deviceId, const char* name);
// As OpenPreferredDevice, for wave-in with the sound mapper's "Record" value.
MMRESULT OpenPreferredInDevice(HWAVEIN* handle, DWORD* deviceId, const WAVEFORMATEX* format,
                               DWORD_PTR callback, DWORD_PTR instance, DWORD flags);

class CAIn;
using AudioInDestroyCallback = void (*)(CAIn*);

// Common base of the three interface objects. It stores both pointers without taking a reference
// and has no destructor to give one back, so the owner and the controller must outlive it.
struct CAInSubObject {
    CAInSubObject(CAIn* owner, IUnknown* controller) : owner(owner), controller(controller) {}
    ULONG refCount = 0;
    CAIn* owner;
    IUnknown* controller;
};

// CAIn does not derive from IAudio, so a CAIn pointer must not be cast to it. The interface is
// this separate object, which reaches the shared state through owner.
struct CAInAudio final : IAudio, CAInSubObject {
    using CAInSubObject::CAInSubObject;
    ~CAInAudio();
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Flush() override;
    HRESULT LevelGet(DWORD* level) override;
    HRESULT LevelSet(DWORD level) override;
    HRESULT PassNotify(PVOID sink, IID iid) override;
    HRESULT PosnGet(QWORD* position) override;
    HRESULT Claim() override;
    HRESULT UnClaim() override;
    HRESULT Start() override;
    HRESULT Stop() override;
    HRESULT TotalGet(QWORD* total) override;
    HRESULT ToFileTime(QWORD* position, FILETIME* fileTime) override;
    HRESULT WaveFormatGet(PSDATA format) override;
    HRESULT WaveFormatSet(SDATA format) override;
};

struct CAInSource final : IAudioSource, CAInSubObject {
    using CAInSubObject::CAInSubObject;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT DataAvailable(DWORD* bytes, BOOL* endOfData) override;
    HRESULT DataGet(PVOID buffer, DWORD size, DWORD* read) override;
};

struct CAInDevice final : IAudioMultiMediaDevice, CAInSubObject {
    using CAInSubObject::CAInSubObject;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CustomMessage(UINT message, SDATA data) override;
    HRESULT DeviceNumGet(DWORD* deviceId) override;
    HRESULT DeviceNumSet(DWORD deviceId) override;
};

class CAIn final : public IUnknown, public IUnknownBase {
public:
    CAIn(IUnknown* controller, AudioInDestroyCallback onDestroy);
    ~CAIn();
    // The object holds raw handles, a window and owning pointers, so a member-by-member copy would
    // leave two objects with the same resources.
    CAIn(const CAIn&) = delete;
    CAIn& operator=(const CAIn&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    BOOL FInit(DWORD deviceId, DWORD reserved1, DWORD reserved2);

    DWORD State() const { return state_; }
    HWND Window() const { return window_; }
    DWORD DeviceId() const { return deviceId_; }

    // Static because Windows calls it through a plain function pointer, which cannot carry a this
    // pointer.
    static LRESULT AudioInWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HRESULT OpenDevice();
    void CloseDevice();
    HRESULT StartRecording();
    void OnBufferFilled(WAVEHDR* header);
    LRESULT OnDeviceChange(WPARAM event, LPARAM header);

private:
    // The interface objects work directly on the private state below, so a change to a field's
    // meaning has to be followed through into their methods.
    friend struct CAInAudio;
    friend struct CAInSource;
    friend struct CAInDevice;

    void OpenMixer();
    void CloseMixer();

    // Starts at zero, not one, so whoever creates the object must take the first reference. The
    // type is unsigned, and counting down from zero would wrap.
    ULONG refCount_ = 0;
    IUnknown* controller_;
    AudioInDestroyCallback onDestroy_;
    CAInDevice* device_ = nullptr;
    CAInSource* source_ = nullptr;
    CAInAudio* audio_ = nullptr;
    IAudioSourceNotifySink* sink_ = nullptr;
    CRingBuf* ring_ = nullptr;
    WAVEFORMATEX* format_ = nullptr;
    DWORD formatSize_ = 0;
    uint64_t total_ = 0;
    // Starts as AOUT_NO_DEVICE instead of 0, because 0 is the number of the first real wave-in
    // device.
    DWORD deviceId_ = AOUT_NO_DEVICE;
    char deviceName_[32] = {};
    HWAVEIN waveIn_ = nullptr;
    DWORD devNode_ = 0;
    DWORD bufferSize_ = 0;
    // Both arrays take their length from the constant that the playback side uses, so changing
    // that constant changes the number of capture slots as well.
    HGLOBAL blocks_[AOUT_BUFFER_COUNT] = {};
    WAVEHDR* headers_[AOUT_BUFFER_COUNT] = {};
    DWORD inFlight_ = 0;
    DWORD baseTick_ = 0;
    FILETIME baseFileTime_ = {};
    uint64_t lastPosition_ = 0;
    DWORD lastTick_ = 0;
    DWORD state_ = AIN_NO_FORMAT;
    DWORD recording_ = 0;
    DWORD skipping_ = 0;
    DWORD skipIndex_ = 0;
    DWORD startPending_ = 0;
    DWORD removed_ = 0;
    DWORD removalPending_ = 0;
    DWORD lowPriority_ = 0;
    HWND window_ = nullptr;
    DWORD timerRunning_ = 0;
    HMIXER mixer_ = nullptr;
    MIXERLINEA mixerLine_ = {};
    MIXERCONTROLA volumeControl_ = {};
    DWORD haveVolume_ = 0;
};

}  // namespace speak

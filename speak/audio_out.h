// CAOut: the live audio destination. The engine writes PCM into a main ring sized for 32 wave
// buffers; up to 32 buffers stay queued at the wave-out device; audio of buffers that come back
// unplayed after a stop goes to a requeue ring and plays first. Everything runs on the thread
// that created the object: a hidden window receives the device's callbacks, a 33 ms timer and
// the object's own posted messages, so that thread must pump messages.
#pragma once

#include "platform/kernel.h"
#include "platform/window.h"
#include "speak/com_helpers.h"
#include "speak/record_list.h"
#include "speak/ring_buf.h"

namespace speak {

constexpr DWORD AOUT_BUFFER_COUNT = 32;
constexpr UINT_PTR AOUT_TIMER_ID = 89;
constexpr UINT AOUT_TIMER_PERIOD = 33;
constexpr UINT WM_AOUT_FREE_SPACE = WM_USER + 142;
constexpr DWORD AOUT_NO_DEVICE = 0xFFFFFFFF;
inline constexpr const char* kAudioOutClass = "TTSAudioOutClass";

enum AudioOutState : DWORD {
    AOUT_NO_FORMAT = 0,
    AOUT_FORMAT_SET = 1,
    AOUT_CLAIMED = 2,
    AOUT_PLAYING = 3,
    AOUT_UNCLAIM_PENDING = 0x81,
    AOUT_RECLAIMED = 0x82,
};

// A pending bookmark: the stream position (the total when it was given) and its mark.
struct BookmarkEntry {
    uint64_t position;
    DWORD mark;
};

// The device-change broadcast of a device node (WM_DEVICECHANGE lParam).
struct DeviceBroadcastNode {
    DWORD size;
    DWORD deviceType;   // 1: device node
    DWORD reserved;
    DWORD devNode;
};
constexpr DWORD kDeviceTypeDevNode = 1;

// The registry key of the sound mapper's settings (preferred playback and recording devices).
inline constexpr const char* kSoundMapperKey = "Software\\Microsoft\\Multimedia\\Sound Mapper";
// The audio objects' result for a failed opening of a wave device.
HRESULT WaveOpenResultToHr(MMRESULT result);

// Product name of a wave-out device (-1: the empty name). FALSE when the capabilities cannot be
// read; the name is then left as it was.
BOOL GetWaveOutDeviceName(DWORD deviceId, char name[32]);
// The device that carries the name: the id itself while it still does, else the first device
// with that name, else the id unchanged. -1 stays -1.
DWORD FindDeviceByName(DWORD deviceId, const char* name);
// Opens (or with WAVE_FORMAT_QUERY checks) the user's preferred playback device from the sound
// mapper settings, else the first device that accepts; the device found goes to *deviceId.
MMRESULT OpenPreferredDevice(HWAVEOUT* handle, DWORD* deviceId, const WAVEFORMATEX* format,
                             DWORD_PTR callback, DWORD_PTR instance, DWORD flags);

class CAOut;
using AudioOutDestroyCallback = void (*)(CAOut*);

struct CAOutSubObject {
    CAOutSubObject(CAOut* owner, IUnknown* controller) : owner(owner), controller(controller) {}
    ULONG refCount = 0;
    CAOut* owner;
    IUnknown* controller;
};

struct CAOutAudio final : IAudio, CAOutSubObject {
    using CAOutSubObject::CAOutSubObject;
    ~CAOutAudio();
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

struct CAOutDest final : IAudioDest, CAOutSubObject {
    using CAOutSubObject::CAOutSubObject;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT FreeSpace(DWORD* freeBytes, BOOL* endOfData) override;
    HRESULT DataSet(PVOID data, DWORD size) override;
    HRESULT BookMark(DWORD mark) override;
};

struct CAOutDevice final : IAudioMultiMediaDevice, CAOutSubObject {
    using CAOutSubObject::CAOutSubObject;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CustomMessage(UINT message, SDATA data) override;
    HRESULT DeviceNumGet(DWORD* deviceId) override;
    HRESULT DeviceNumSet(DWORD deviceId) override;
};

class CAOut final : public IUnknown, public IUnknownBase {
public:
    CAOut(IUnknown* controller, AudioOutDestroyCallback onDestroy);
    ~CAOut();
    CAOut(const CAOut&) = delete;
    CAOut& operator=(const CAOut&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // Makes the sub-objects, the hidden window and the bookmark list; keeps the device id
    // (-1: the preferred device). The other two arguments are not used.
    BOOL FInit(DWORD deviceId, DWORD reserved1, DWORD reserved2);

    // TRUE while the engine holds its claim (it may still hand over audio).
    BOOL IsClaimed() const {
        return state_ == AOUT_CLAIMED || state_ == AOUT_PLAYING || state_ == AOUT_RECLAIMED;
    }

    // Observation for tests and the driver.
    DWORD State() const { return state_; }
    DWORD InFlightMask() const { return inFlight_; }
    DWORD BufferSize() const { return bufferSize_; }
    DWORD DeviceId() const { return deviceId_; }
    const char* DeviceName() const { return deviceName_; }
    HWND Window() const { return window_; }
    DWORD PendingBookmarks() const { return bookmarks_ != nullptr ? bookmarks_->Count() : 0; }
    DWORD MainFill() const;
    DWORD RequeueFill() const;
    uint64_t Total() const { return total_; }

    static LRESULT AudioOutWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Device handling (the window procedure's handlers).
    HRESULT OpenDevice();
    void CloseDevice();
    BOOL PumpBuffer();
    void OnBufferDone(WAVEHDR* header);
    void FireBookmarks(uint64_t position, BOOL flushed);
    void NotifyFreeSpace();
    void NotifyAudioStart();
    void NotifyAudioStop(WORD reason);
    LRESULT OnDeviceChange(WPARAM event, LPARAM header);
    // OpenDevice, then PumpBuffer until it fails.
    HRESULT OpenAndPump();

private:
    friend struct CAOutAudio;
    friend struct CAOutDest;
    friend struct CAOutDevice;

    void PumpAll() {
        while (PumpBuffer()) {
        }
    }
    HRESULT QueryDeviceNode();

    ULONG refCount_ = 0;
    IUnknown* controller_;
    AudioOutDestroyCallback onDestroy_;
    CAOutDevice* device_ = nullptr;
    IAudioDestNotifySink* sink_ = nullptr;
    CRingBuf* mainRing_ = nullptr;
    CRingBuf* requeueRing_ = nullptr;
    WAVEFORMATEX* format_ = nullptr;
    DWORD formatSize_ = 0;
    uint64_t total_ = 0;
    DWORD deviceId_ = AOUT_NO_DEVICE;
    char deviceName_[32] = {};
    HWAVEOUT waveOut_ = nullptr;
    DWORD devNode_ = 0;
    DWORD flushing_ = 0;
    DWORD bufferSize_ = 0;
    HGLOBAL blocks_[AOUT_BUFFER_COUNT] = {};
    WAVEHDR* headers_[AOUT_BUFFER_COUNT] = {};
    uint64_t endPositions_[AOUT_BUFFER_COUNT] = {};
    DWORD baseTick_ = 0;
    FILETIME baseFileTime_ = {};
    uint64_t lastPlayed_ = 0;
    DWORD lastPlayedTick_ = 0;
    DWORD state_ = AOUT_NO_FORMAT;
    DWORD emptyNotice_ = 0;
    HWND window_ = nullptr;
    DWORD stopped_ = 0;
    DWORD removed_ = 0;
    DWORD inFlight_ = 0;
    WAVEOUTCAPSA caps_ = {};
    CRITICAL_SECTION lock_;
    uint64_t positionBase_ = 0;
    DWORD timerRunning_ = 0;
    DWORD resync_ = 0;
    CAOutDest* dest_ = nullptr;
    CAOutAudio* audio_ = nullptr;
    CRecordList* bookmarks_ = nullptr;
};

}  // namespace speak

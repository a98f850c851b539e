/*
 * Records sound from a wave input device and serves it to a client through three interfaces that
 * share one owner object. A format comes first, as it creates the ring and the buffers; Claim then
 * opens the device and Start queues the buffers. Each filled buffer returns as a window message,
 * is copied into the ring and queued again, and the client reads the ring with DataGet. Driver and
 * client notifications pass through a hidden window, so its thread must pump messages. If the
 * device is removed, the claim and recording state are kept for its return.
 */
#include "speak/audio_in.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/registry.h"

namespace speak {

namespace {

constexpr const char* kSpeechKey = "Software\\Microsoft\\SpeechAPI";

// waveInMessage takes a device id in place of an open handle, so the driver can be asked about a
// device that is closed.
HWAVEIN DeviceAsHandle(DWORD deviceId) {
    return reinterpret_cast<HWAVEIN>(static_cast<UINT_PTR>(deviceId));
}

}  // namespace

// On FALSE `name` is left as it was, so a remembered name survives a device that has gone.
BOOL GetWaveInDeviceName(DWORD deviceId, char name[32]) {
    if (deviceId == AOUT_NO_DEVICE) {
        name[0] = '\0';
        return TRUE;
    }
    WAVEINCAPSA caps{};
    if (waveInGetDevCapsA(deviceId, &caps, sizeof caps) != MMSYSERR_NOERROR) return FALSE;
    std::memcpy(name, caps.szPname, 32);
    name[31] = '\0';
    return TRUE;
}

// Ids can shift as devices come and go, so the remembered name decides. The given id is tried
// first, which keeps the right one of two devices with the same name. When the name is not found
// the given id comes back, and a missing device shows only when it is opened.
DWORD FindInDeviceByName(DWORD deviceId, const char* name) {
    if (deviceId == AOUT_NO_DEVICE) return deviceId;
    WAVEINCAPSA caps{};
    if (waveInGetDevCapsA(deviceId, &caps, sizeof caps) == MMSYSERR_NOERROR &&
        std::strncmp(caps.szPname, name, 32) == 0) {
        return deviceId;
    }
    UINT count = waveInGetNumDevs();
    for (UINT i = 0; i < count; ++i) {
        if (waveInGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR &&
            std::strncmp(caps.szPname, name, 32) == 0) {
            return i;
        }
    }
    return deviceId;
}

// Tries the recording device the user prefers and then, unless the registry forbids it, each
// device in turn. `handle` is null when the flags ask only for a format query. On failure
// *deviceId becomes AOUT_NO_DEVICE and the result is MMSYSERR_NODRIVER, whatever the single opens
// reported.
MMRESULT OpenPreferredInDevice(HWAVEIN* handle, DWORD* deviceId, const WAVEFORMATEX* format,
                               DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
    UINT count = waveInGetNumDevs();
    if (handle != nullptr) *handle = nullptr;
    DWORD preferredOnly = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSoundMapperKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        char record[32] = {};
        DWORD size = sizeof record;
        DWORD type = 0;
        if (RegQueryValueExA(key, "Record", nullptr, &type, reinterpret_cast<BYTE*>(record), &size) ==
            ERROR_SUCCESS) {
            record[31] = '\0';
            DWORD value = 0;
            DWORD valueSize = sizeof value;
            // Read only when a Record name exists, and taken only when it is exactly a DWORD;
            // otherwise 0 stands and the other devices may be tried.
            if (RegQueryValueExA(key, "PreferredOnly", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                 &valueSize) == ERROR_SUCCESS && valueSize == sizeof value) {
                preferredOnly = value;
            }
            for (UINT i = 0; i < count; ++i) {
                WAVEINCAPSA caps{};
                if (waveInGetDevCapsA(i, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
                caps.szPname[31] = '\0';
                if (strcasecmp(caps.szPname, record) != 0) continue;
                if (waveInOpen(handle, i, format, callback, instance, flags) == MMSYSERR_NOERROR) {
                    RegCloseKey(key);
                    *deviceId = i;
                    return MMSYSERR_NOERROR;
                }
                // The preferred device was found but did not open. No further entry is compared by
                // name; preferredOnly decides whether the loop below runs.
                break;
            }
        }
        RegCloseKey(key);
    }
    if (preferredOnly == 0) {
        for (UINT i = 0; i < count; ++i) {
            if (waveInOpen(handle, i, format, callback, instance, flags) == MMSYSERR_NOERROR) {
                *deviceId = i;
                return MMSYSERR_NOERROR;
            }
        }
    }
    if (handle != nullptr) *handle = nullptr;
    *deviceId = AOUT_NO_DEVICE;
    return MMSYSERR_NODRIVER;
}

// ---- construction and life -----------------------------------------------------------------------
CAIn::CAIn(IUnknown* controller, AudioInDestroyCallback onDestroy)
    : controller_(controller), onDestroy_(onDestroy) {
    // Tick count and file time are taken together as one reference point, to which ToFileTime adds
    // elapsed milliseconds.
    baseTick_ = GetTickCount();
    GetSystemTimeAsFileTime(&baseFileTime_);
    lastTick_ = baseTick_;
}

CAIn::~CAIn() {
    CloseMixer();
    // Cleared before CloseDevice, so that OnBufferFilled does not queue buffers again that the
    // reset hands back.
    recording_ = 0;
    // The driver has to give up the buffers before their memory is freed below.
    CloseDevice();
    for (DWORD i = 0; i < AOUT_BUFFER_COUNT; ++i) {
        if (blocks_[i] != nullptr) {
            GlobalUnlock(blocks_[i]);
            GlobalFree(blocks_[i]);
        }
    }
    delete audio_;  // gives back the client's sink
    delete source_;
    delete device_;
    // Already null when audio_ existed, because its destructor releases and clears the sink; it is
    // not released twice.
    if (sink_ != nullptr) sink_->Release();
    delete ring_;
    std::free(format_);
    if (timerRunning_ && window_ != nullptr) KillTimer(window_, AIN_TIMER_ID);
    if (window_ != nullptr) DestroyWindow(window_);
}

// Parts are made only where they are missing, so a call after a failure fills in the rest.
BOOL CAIn::FInit(DWORD deviceId, DWORD, DWORD) {
    // With an outer object the sub-objects pass their reference counting to it, otherwise to this
    // object.
    IUnknown* controller = controller_ != nullptr ? controller_ : static_cast<IUnknown*>(this);
    if (device_ == nullptr) device_ = new (std::nothrow) CAInDevice(this, controller);
    if (source_ == nullptr) source_ = new (std::nothrow) CAInSource(this, controller);
    if (audio_ == nullptr) audio_ = new (std::nothrow) CAInAudio(this, controller);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &CAIn::AudioInWndProc;
    // Room for the object pointer that AudioInWndProc stores at WM_CREATE.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = DriverInstance();
    wc.lpszClassName = kAudioInClass;
    // For a second instance this fails because the class exists already, and the existing one is
    // used. A failure that matters shows up as a null window.
    RegisterClassA(&wc);
    if (window_ == nullptr) {
        // A top-level window that is not shown: WM_DEVICECHANGE is broadcast to top-level windows,
        // and a message-only window would miss it.
        window_ = CreateWindowExA(0, kAudioInClass, "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                  DriverInstance(), this);
    }
    deviceId_ = deviceId;
    GetWaveInDeviceName(deviceId_, deviceName_);
    return device_ != nullptr && source_ != nullptr && audio_ != nullptr && window_ != nullptr;
}

HRESULT CAIn::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_INVALIDARG;
    IUnknown* result = nullptr;
    // IUnknown is this object itself, the other interfaces are sub-objects that count on the
    // controller. The AddRef below goes through the returned pointer, so the count lands where the
    // matching Release takes it off.
    if (IsSameIid(iid, IID_IUnknown)) {
        result = this;
    } else if (IsSameIid(iid, IID_IAudioSource)) {
        result = source_;
    } else if (IsSameIid(iid, IID_IAudio)) {
        result = audio_;
    } else if (IsSameIid(iid, IID_IAudioMultiMediaDevice)) {
        result = device_;
    }
    *out = result;
    if (result == nullptr) return E_NOINTERFACE;
    result->AddRef();
    return S_OK;
}

ULONG CAIn::AddRef() { return ++refCount_; }

ULONG CAIn::Release() {
    ULONG count = --refCount_;
    if (count == 0) {
        // The callback runs while the object is still whole. `count` is a local copy because
        // refCount_ is gone after the delete.
        if (onDestroy_ != nullptr) onDestroy_(this);
        delete this;
    }
    return count;
}

// ---- device handling -----------------------------------------------------------------------------
HRESULT CAIn::OpenDevice() {
    // The device is looked up by name again, as its id may have changed since it was chosen.
    deviceId_ = FindInDeviceByName(deviceId_, deviceName_);
    auto callback = reinterpret_cast<DWORD_PTR>(window_);
    MMRESULT r;
    if (deviceId_ == AOUT_NO_DEVICE) {
        // The device picked is stored in deviceId_ and its name is remembered below, so later
        // opens stay with it.
        r = OpenPreferredInDevice(&waveIn_, &deviceId_, format_, callback, 0, CALLBACK_WINDOW);
    } else {
        r = waveInOpen(&waveIn_, deviceId_, format_, callback, 0, CALLBACK_WINDOW);
    }
    GetWaveInDeviceName(deviceId_, deviceName_);
    if (r != MMSYSERR_NOERROR) {
        waveIn_ = nullptr;
        return WaveOpenResultToHr(r);
    }
    DWORD node = 0;
    // The node identifies the hardware in WM_DEVICECHANGE messages, where OnDeviceChange compares
    // it.
    if (waveInMessage(DeviceAsHandle(deviceId_), DRV_QUERYDEVNODE, reinterpret_cast<DWORD_PTR>(&node),
                      0) == MMSYSERR_NOERROR) {
        devNode_ = node;
    }
    for (DWORD i = 0; i < AOUT_BUFFER_COUNT; ++i) {
        WAVEHDR* header = headers_[i];
        std::memset(header, 0, sizeof *header);
        // A block is one WAVEHDR followed directly by bufferSize_ bytes of sound. dwUser carries
        // the index by which OnBufferFilled finds the buffer's bit in inFlight_.
        header->lpData = reinterpret_cast<LPSTR>(header + 1);
        header->dwBufferLength = bufferSize_;
        header->dwUser = i;
        if (waveInPrepareHeader(waveIn_, header, sizeof *header) != MMSYSERR_NOERROR) {
            if (waveInClose(waveIn_) == MMSYSERR_NOERROR) waveIn_ = nullptr;
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

void CAIn::CloseDevice() {
    if (waveIn_ == nullptr) return;
    // Makes the driver return the queued buffers: a queued header cannot be unprepared, and
    // waveInClose fails while buffers are queued. Their inFlight_ bits stay set until the
    // MM_WIM_DATA messages are handled.
    waveInReset(waveIn_);
    for (DWORD i = 0; i < AOUT_BUFFER_COUNT; ++i) {
        if (blocks_[i] != nullptr) waveInUnprepareHeader(waveIn_, headers_[i], sizeof(WAVEHDR));
    }
    // If the close fails the handle is kept, so that a later CloseDevice can try again.
    if (waveInClose(waveIn_) == MMSYSERR_NOERROR) waveIn_ = nullptr;
}

HRESULT CAIn::StartRecording() {
    if (waveIn_ == nullptr) {
        // The device is not open yet (a removal): the timer starts recording once it is.
        startPending_ = 1;
        if (!timerRunning_ && SetTimer(window_, AIN_TIMER_ID, AOUT_TIMER_PERIOD, nullptr) != 0) {
            timerRunning_ = 1;
        }
        // S_OK lets Start enter AIN_RECORDING, so recording can begin once the device is back.
        return S_OK;
    }
    startPending_ = 0;
    bool first = true;
    bool stale = inFlight_ != 0;  // buffers of a reset still on their way back
    for (DWORD i = 0; i < AOUT_BUFFER_COUNT; ++i) {
        // A buffer still on its way back is left alone; OnBufferFilled queues it on return,
        // because recording_ is set by then.
        if (inFlight_ & (1u << i)) continue;
        headers_[i]->dwFlags &= ~WHDR_DONE;
        headers_[i]->dwBytesRecorded = 0;
        if (waveInAddBuffer(waveIn_, headers_[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR) continue;
        inFlight_ |= 1u << i;
        // Buffers from before the reset hold old sound. If 0 and 1 are still out and 2 is the
        // first one queued now, skipIndex_ becomes 2: OnBufferFilled drops what 0 and 1 bring and
        // stores sound again from buffer 2 on.
        if (first && stale) {
            skipping_ = 1;
            skipIndex_ = i;
        }
        first = false;
    }
    // Set before the device starts, so that the first filled buffer is already kept.
    recording_ = 1;
    MMRESULT r = waveInStart(waveIn_);
    return r == MMSYSERR_NOERROR ? S_OK : E_FAIL;
}

void CAIn::OnBufferFilled(WAVEHDR* header) {
    if (header == nullptr) return;
    DWORD index = static_cast<DWORD>(header->dwUser % AOUT_BUFFER_COUNT);
    inFlight_ &= ~(1u << index);
    DWORD align = format_ != nullptr && format_->nBlockAlign != 0 ? format_->nBlockAlign : 1;
    // Only whole sample frames count: with nBlockAlign 4, 1023 recorded bytes become 1020.
    DWORD length = header->dwBytesRecorded - header->dwBytesRecorded % align;
    // Tested before the write, so the sound in the marked buffer itself is stored.
    if (skipping_ && index == skipIndex_) skipping_ = 0;
    if (recording_ && !skipping_ && ring_ != nullptr && length > 0) {
        DWORD written = 0;
        ring_->Write(header->lpData, length, &written);
        // Posted rather than called, so the client is told from the message loop, after this
        // buffer has been dealt with. The overflow message carries the number of bytes that did
        // not fit into the ring.
        PostMessageA(window_, WM_AIN_DATA_AVAILABLE, 0, 0);
        if (written < length) PostMessageA(window_, WM_AIN_OVERFLOW, length - written, 0);
    }
    // Counts captured bytes even when they were skipped or did not fit. Together with lastTick_ it
    // tells ToFileTime which position was reached at which moment.
    lastPosition_ += length;
    lastTick_ = GetTickCount();
    if (recording_ && waveIn_ != nullptr) {
        header->dwFlags &= ~WHDR_DONE;
        header->dwBytesRecorded = 0;
        if (waveInAddBuffer(waveIn_, header, sizeof *header) == MMSYSERR_NOERROR) inFlight_ |= 1u << index;
    }
    // If the close in UnClaim failed, the return of the last buffer tries it again here. After a
    // close that worked, CloseDevice returns at once.
    if (inFlight_ == 0 && !removalPending_ && !recording_ && state_ == AIN_FORMAT_SET) CloseDevice();
}

LRESULT CAIn::OnDeviceChange(WPARAM event, LPARAM lParam) {
    const auto* header = reinterpret_cast<const DeviceBroadcastNode*>(lParam);
    switch (event) {
        case DBT_DEVICEARRIVAL:
            if (header != nullptr && header->deviceType == kDeviceTypeDevNode && removed_) {
                DWORD node = 0;
                // The arrival matters only if the reported node belongs to the device in
                // deviceId_; other hardware is ignored.
                if (waveInMessage(DeviceAsHandle(deviceId_), DRV_QUERYDEVNODE,
                                  reinterpret_cast<DWORD_PTR>(&node), 0) == MMSYSERR_NOERROR &&
                    node == header->devNode) {
                    devNode_ = node;
                    if (state_ == AIN_CLAIMED || state_ == AIN_RECORDING) {
                        // removed_ stays set until MM_WIM_OPEN clears it, so the client gets no
                        // AudioStart for a reopening it did not ask for. In the other branch no
                        // open follows, so it is cleared at once.
                        if (SUCCEEDED(OpenDevice()) && state_ == AIN_RECORDING) StartRecording();
                    } else {
                        removed_ = 0;
                    }
                }
            }
            return 1;
        case DBT_DEVICEQUERYREMOVE:
            // Answers 0 while the device is claimed or recording and 1 while it is not.
            return (state_ == AIN_NO_FORMAT || state_ == AIN_FORMAT_SET) ? 1 : 0;
        case DBT_DEVICEREMOVECOMPLETE:
            if (devNode_ != 0 && header != nullptr && header->deviceType == kDeviceTypeDevNode &&
                header->devNode == devNode_) {
                // Set before the close and still set when MM_WIM_CLOSE is handled, unless the
                // device is back by then, so the client gets no AudioStop. state_ is left alone,
                // as it tells the arrival whether to open the device and record again.
                // removalPending_ keeps OnBufferFilled from closing the device during this close.
                removed_ = 1;
                removalPending_ = 1;
                CloseDevice();
                removalPending_ = 0;
                devNode_ = 0;
            }
            return 1;
        default:
            return 1;
    }
}

void CAIn::OpenMixer() {
    CloseMixer();
    auto callback = reinterpret_cast<DWORD_PTR>(window_);
    // An open wave handle leads to its own mixer. WaveFormatSet comes here before Claim has opened
    // the device, so there the mixer is found by device id.
    if (waveIn_ == nullptr ||
        mixerOpen(&mixer_, reinterpret_cast<UINT_PTR>(waveIn_), callback, 0,
                  CALLBACK_WINDOW | MIXER_OBJECTF_HWAVEIN) != MMSYSERR_NOERROR) {
        mixer_ = nullptr;
        if (mixerOpen(&mixer_, deviceId_, callback, 0, CALLBACK_WINDOW | MIXER_OBJECTF_WAVEIN) !=
            MMSYSERR_NOERROR) {
            mixer_ = nullptr;
            return;
        }
    }
    auto* object = reinterpret_cast<HMIXEROBJ>(mixer_);
    MIXERLINEA line{};
    line.cbStruct = sizeof line;
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
    // Without a wave-input destination the mixer stays open, but haveVolume_ stays 0 and the level
    // calls return E_NOTIMPL.
    if (mixerGetLineInfoA(object, &line, MIXER_GETLINEINFOF_COMPONENTTYPE | MIXER_OBJECTF_HMIXER) !=
        MMSYSERR_NOERROR) {
        return;
    }
    mixerLine_ = line;
    if (lowPriority_) {
        // The low-priority choice records from the line input when the destination has one.
        MIXERLINEA source{};
        source.cbStruct = sizeof source;
        source.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_LINE;
        if (mixerGetLineInfoA(object, &source, MIXER_GETLINEINFOF_COMPONENTTYPE | MIXER_OBJECTF_HMIXER) ==
            MMSYSERR_NOERROR) {
            mixerLine_ = source;
        }
    }
    // Asks for a single volume control of the chosen line; its Bounds are what LevelGet and
    // LevelSet scale by.
    MIXERLINECONTROLSA controls{};
    controls.cbStruct = sizeof controls;
    controls.dwLineID = mixerLine_.dwLineID;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof volumeControl_;
    controls.pamxctrl = &volumeControl_;
    haveVolume_ = mixerGetLineControlsA(object, &controls,
                                        MIXER_GETLINECONTROLSF_ONEBYTYPE | MIXER_OBJECTF_HMIXER) ==
                          MMSYSERR_NOERROR
                      ? 1
                      : 0;
}

void CAIn::CloseMixer() {
    if (mixer_ != nullptr) mixerClose(mixer_);
    mixer_ = nullptr;
    haveVolume_ = 0;
}

LRESULT CAIn::AudioInWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    auto* self = reinterpret_cast<CAIn*>(GetWindowLongPtrA(window, 0));
    // Messages that arrive before WM_CREATE find no pointer yet and get the default handling.
    if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        case WM_TIMER:
            // The timer goes on firing until the device is open again, and is stopped once
            // StartRecording has been called.
            if (self->startPending_ && self->waveIn_ != nullptr) {
                self->StartRecording();
                KillTimer(window, AIN_TIMER_ID);
                self->timerRunning_ = 0;
            }
            return 0;
        case WM_CLOSE:
            // Swallowed, because DefWindowProcA would destroy the window, which has to live until
            // the destructor.
            return 0;
        case WM_DEVICECHANGE:
            return self->OnDeviceChange(wParam, lParam);
        case MM_WIM_OPEN:
            // AudioStart thus follows the opening of the device by Claim, not Start, and AudioStop
            // below follows its closing.
            if (self->removed_) {
                self->removed_ = 0;
            } else if (self->sink_ != nullptr) {
                self->sink_->AudioStart();
            }
            return 0;
        case MM_WIM_CLOSE:
            if (!self->removed_ && self->sink_ != nullptr) self->sink_->AudioStop(IANSRSN_NODATA);
            return 0;
        case MM_WIM_DATA:
            self->OnBufferFilled(reinterpret_cast<WAVEHDR*>(lParam));
            return 0;
        case WM_AIN_DATA_AVAILABLE:
            if (self->sink_ != nullptr) {
                DWORD fill = 0;
                // Read when the message is handled, so the client gets the present amount, not the
                // one at the time of posting.
                if (self->ring_ != nullptr) self->ring_->Fill(&fill);
                self->sink_->DataAvailable(fill, FALSE);
            }
            return 0;
        case WM_AIN_OVERFLOW:
            if (self->sink_ != nullptr) self->sink_->Overflow(static_cast<DWORD>(wParam));
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

// ---- sub-objects ---------------------------------------------------------------------------------
#define CAIN_SUBOBJECT_UNKNOWN(Class)                                                    \
    HRESULT Class::QueryInterface(REFIID iid, void** out) {                             \
        return controller->QueryInterface(iid, out);                                    \
    }                                                                                   \
    ULONG Class::AddRef() {                                                             \
        ++refCount;                                                                     \
        return controller->AddRef();                                                    \
    }                                                                                   \
    ULONG Class::Release() {                                                            \
        --refCount;                                                                     \
        return controller->Release();                                                   \
    }

// A sub-object counts for itself but passes each call on, and its own count deletes nothing. The
// controller's count decides, so a client that holds any one interface keeps the whole object
// alive.
CAIN_SUBOBJECT_UNKNOWN(CAInAudio)
CAIN_SUBOBJECT_UNKNOWN(CAInSource)
CAIN_SUBOBJECT_UNKNOWN(CAInDevice)
#undef CAIN_SUBOBJECT_UNKNOWN

CAInAudio::~CAInAudio() {
    if (owner->sink_ != nullptr) {
        owner->sink_->Release();
        owner->sink_ = nullptr;
    }
}

HRESULT CAInAudio::Flush() {
    if (owner->state_ == AIN_NO_FORMAT) return HR_NO_FORMAT;
    // Drops sound that has not been read. total_ does not move, so the position still counts just
    // what the client has read.
    owner->ring_->Clear();
    return S_OK;
}

HRESULT CAInAudio::LevelGet(DWORD* level) {
    if (level == nullptr) return E_INVALIDARG;
    CAIn& o = *owner;
    if (o.state_ == AIN_NO_FORMAT) return HR_NO_FORMAT;
    if (!o.haveVolume_) return E_NOTIMPL;
    MIXERCONTROLDETAILS_UNSIGNED value{};
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = o.volumeControl_.dwControlID;
    // One channel stands for all: the mixer then treats the control as uniform.
    details.cChannels = 1;
    details.cbDetails = sizeof value;
    details.paDetails = &value;
    if (mixerGetControlDetailsA(reinterpret_cast<HMIXEROBJ>(o.mixer_), &details,
                                MIXER_GETCONTROLDETAILSF_VALUE | MIXER_OBJECTF_HMIXER) != MMSYSERR_NOERROR) {
        return E_NOTIMPL;
    }
    // The control's range is mapped onto 0 .. 0xFFFF.
    uint64_t lo = o.volumeControl_.Bounds.dwMinimum, hi = o.volumeControl_.Bounds.dwMaximum;
    // With bounds 0 to 100 a value of 50 gives 50 * 65535 / 100 = 32767. A range without width
    // gives 0, which avoids a division by zero, and 64 bits keep the product from overflowing.
    uint64_t v = value.dwValue < lo ? lo : value.dwValue;
    *level = hi > lo ? static_cast<DWORD>((v - lo) * 0xFFFF / (hi - lo)) : 0;
    return S_OK;
}

HRESULT CAInAudio::LevelSet(DWORD level) {
    CAIn& o = *owner;
    if (o.state_ == AIN_NO_FORMAT) return HR_NO_FORMAT;
    if (!o.haveVolume_) return E_NOTIMPL;
    uint64_t lo = o.volumeControl_.Bounds.dwMinimum, hi = o.volumeControl_.Bounds.dwMaximum;
    uint64_t clipped = level > 0xFFFF ? 0xFFFF : level;
    // The reverse of LevelGet, rounded down: with bounds 0 to 100, 32767 gives 49, so a level that
    // is read and written back can end one step lower.
    MIXERCONTROLDETAILS_UNSIGNED value{static_cast<DWORD>(lo + (hi - lo) * clipped / 0xFFFF)};
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = o.volumeControl_.dwControlID;
    details.cChannels = 1;
    details.cbDetails = sizeof value;
    details.paDetails = &value;
    return mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(o.mixer_), &details,
                                  MIXER_SETCONTROLDETAILSF_VALUE | MIXER_OBJECTF_HMIXER) == MMSYSERR_NOERROR
               ? S_OK
               : E_NOTIMPL;
}

HRESULT CAInAudio::PassNotify(PVOID sink, IID iid) {
    if (sink != nullptr && !IsSameIid(iid, IID_IAudioSourceNotifySink)) return HR_BAD_SINK_IID;
    auto* next = static_cast<IAudioSourceNotifySink*>(sink);
    // The new sink is counted before the old one is released, so passing the sink already in use
    // cannot drop its last reference. Null simply takes the sink away, whatever iid says.
    if (next != nullptr) next->AddRef();
    if (owner->sink_ != nullptr) owner->sink_->Release();
    owner->sink_ = next;
    return S_OK;
}

// The position is the number of bytes read through DataGet; captured bytes are counted apart, in
// lastPosition_.
HRESULT CAInAudio::PosnGet(QWORD* position) {
    if (position == nullptr) return E_INVALIDARG;
    if (owner->state_ == AIN_NO_FORMAT) return HR_NO_FORMAT;
    *position = owner->total_;
    return S_OK;
}

HRESULT CAInAudio::Claim() {
    CAIn& o = *owner;
    if (o.state_ == AIN_NO_FORMAT) return HR_NO_FORMAT;
    if (o.state_ != AIN_FORMAT_SET) return HR_ALREADY_CLAIMED;
    // The handle may still be open after a close that failed, and is then used again. state_
    // changes only after a successful open, so a failed Claim can be repeated.
    if (o.waveIn_ == nullptr) {
        HRESULT hr = o.OpenDevice();
        if (FAILED(hr)) return hr;
    }
    o.state_ = AIN_CLAIMED;
    return S_OK;
}

HRESULT CAInAudio::UnClaim() {
    CAIn& o = *owner;
    if (o.state_ == AIN_NO_FORMAT) return HR_NO_FORMAT;
    if (o.state_ == AIN_FORMAT_SET) return HR_NOT_CLAIMED;
    // Both flags are cleared before the close, so returned buffers are not queued again and a
    // running timer does not restart the recording.
    o.recording_ = 0;
    o.startPending_ = 0;
    o.CloseDevice();
    o.state_ = AIN_FORMAT_SET;
    return S_OK;
}

HRESULT CAInAudio::Start() {
    CAIn& o = *owner;
    if (o.state_ == AIN_NO_FORMAT) return HR_NO_FORMAT;
    if (o.state_ == AIN_RECORDING) return HR_ALREADY_STARTED;
    if (o.state_ != AIN_CLAIMED) return HR_NOT_CLAIMED;
    // Also succeeds while the device is removed; the state then says recording although nothing is
    // captured until it returns.
    HRESULT hr = o.StartRecording();
    if (SUCCEEDED(hr)) o.state_ = AIN_RECORDING;
    return hr;
}

HRESULT CAInAudio::Stop() {
    CAIn& o = *owner;
    if (o.state_ == AIN_NO_FORMAT) return HR_NO_FORMAT;
    if (o.state_ == AIN_RECORDING) {
        // Cleared before the reset, which hands the buffers back: their sound is dropped and they
        // are not queued again. The device stays open and claimed, so Start can follow without
        // another Claim.
        o.recording_ = 0;
        o.startPending_ = 0;
        if (o.waveIn_ != nullptr) waveInReset(o.waveIn_);
        o.state_ = AIN_CLAIMED;
    }
    return S_OK;
}

HRESULT CAInAudio::TotalGet(QWORD* total) { return PosnGet(total); }

HRESULT CAInAudio::ToFileTime(QWORD* position, FILETIME* fileTime) {
    if (position == nullptr || fileTime == nullptr) return E_INVALIDARG;
    CAIn& o = *owner;
    if (o.state_ == AIN_NO_FORMAT) return HR_NO_FORMAT;
    int64_t rate = o.format_->nAvgBytesPerSec != 0 ? o.format_->nAvgBytesPerSec : 1;
    // The distance to the last captured byte, as time. At 16000 bytes a second, a position 8000
    // bytes before lastPosition_ gives -500, half a second before lastTick_. The signed cast is
    // what allows the negative result.
    int64_t ms = static_cast<int64_t>(*position - o.lastPosition_) * 1000 / rate;
    // Unsigned 32-bit arithmetic keeps the difference right when the tick count wraps around
    // between the two readings.
    auto elapsed = static_cast<DWORD>(o.lastTick_ + static_cast<DWORD>(ms) - o.baseTick_);
    uint64_t base = (static_cast<uint64_t>(o.baseFileTime_.dwHighDateTime) << 32) |
                    o.baseFileTime_.dwLowDateTime;
    // File times count units of 100 ns, 10000 to a millisecond.
    uint64_t t = base + static_cast<uint64_t>(elapsed) * 10000;
    fileTime->dwLowDateTime = static_cast<DWORD>(t);
    fileTime->dwHighDateTime = static_cast<DWORD>(t >> 32);
    return S_OK;
}

HRESULT CAInAudio::WaveFormatGet(PSDATA format) {
    if (format == nullptr) return E_INVALIDARG;
    CAIn& o = *owner;
    if (o.state_ == AIN_NO_FORMAT) return HR_NO_FORMAT;
    IMalloc* malloc = nullptr;
    HRESULT hr = CoGetMalloc(MEMCTX_TASK, &malloc);
    if (FAILED(hr)) return hr;
    // Comes from the COM task allocator, so the client can free it there. The size is the one
    // given to WaveFormatSet, not the possibly larger one allocated for format_.
    void* copy = malloc->Alloc(o.formatSize_);
    malloc->Release();
    if (copy == nullptr) return E_OUTOFMEMORY;
    std::memcpy(copy, o.format_, o.formatSize_);
    format->pData = copy;
    format->dwSize = o.formatSize_;
    return S_OK;
}

HRESULT CAInAudio::WaveFormatSet(SDATA data) {
    CAIn& o = *owner;
    // 16 bytes is a PCM format without cbSize; the zeroed query and the zeroed copy below supply
    // that field as 0.
    if (data.pData == nullptr || data.dwSize < 16) return E_INVALIDARG;
    // state_ is not set back to AIN_NO_FORMAT here, so after one success a further call returns
    // HR_DEVICE_BUSY, even when the device is not claimed.
    if (o.state_ != AIN_NO_FORMAT) return HR_DEVICE_BUSY;
    WAVEFORMATEX query{};
    std::memcpy(&query, data.pData, data.dwSize < sizeof query ? data.dwSize : sizeof query);
    o.deviceId_ = FindInDeviceByName(o.deviceId_, o.deviceName_);
    MMRESULT r;
    if (o.deviceId_ == AOUT_NO_DEVICE) {
        r = OpenPreferredInDevice(nullptr, &o.deviceId_, &query, 0, 0, WAVE_FORMAT_QUERY);
    } else {
        r = waveInOpen(nullptr, o.deviceId_, &query, 0, 0, WAVE_FORMAT_QUERY);
    }
    switch (r) {
        case MMSYSERR_NOERROR:
        // A device that is in use does not rule the format out; Claim meets the conflict when it
        // opens the device.
        case MMSYSERR_ALLOCATED: break;
        case MMSYSERR_BADDEVICEID: return HR_BAD_DEVICE_ID;
        case MMSYSERR_NODRIVER: return HR_NO_DRIVER;
        case MMSYSERR_NOMEM: return E_NOTIMPL;
        default: return HR_FORMAT_REFUSED;
    }
    GetWaveInDeviceName(o.deviceId_, o.deviceName_);

    size_t copySize = data.dwSize > sizeof(WAVEFORMATEX) ? data.dwSize : sizeof(WAVEFORMATEX);
    auto* format = static_cast<WAVEFORMATEX*>(std::calloc(1, copySize));
    if (format == nullptr) return E_OUTOFMEMORY;
    std::memcpy(format, data.pData, data.dwSize);
    DWORD blockAlign = format->nBlockAlign != 0 ? format->nBlockAlign : 1;
    // A buffer holds about a sixteenth of a second, made even and cut to whole frames. 176400
    // bytes a second with 4-byte frames give 11025, then 11024, which 4 divides. A rate too low
    // for one frame still gets a buffer of one frame.
    DWORD size = format->nAvgBytesPerSec / 16;
    if (size & 1) size -= 1;
    size -= size % blockAlign;
    if (size == 0) size = blockAlign;

    // The ring is as large as all the device buffers together.
    bool made = (o.ring_ = new (std::nothrow) CRingBuf(AOUT_BUFFER_COUNT * size)) != nullptr;
    for (DWORD i = 0; made && i < AOUT_BUFFER_COUNT; ++i) {
        o.blocks_[i] = GlobalAlloc(GMEM_MOVEABLE, sizeof(WAVEHDR) + size);
        o.headers_[i] = o.blocks_[i] != nullptr ? static_cast<WAVEHDR*>(GlobalLock(o.blocks_[i])) : nullptr;
        if (o.headers_[i] == nullptr) made = false;
    }
    // Everything made so far is undone and state_ stays AIN_NO_FORMAT, so the call can be
    // repeated.
    if (!made) {
        std::free(format);
        delete o.ring_;
        o.ring_ = nullptr;
        for (DWORD i = 0; i < AOUT_BUFFER_COUNT; ++i) {
            if (o.blocks_[i] != nullptr) {
                GlobalUnlock(o.blocks_[i]);
                GlobalFree(o.blocks_[i]);
            }
            o.blocks_[i] = nullptr;
            o.headers_[i] = nullptr;
        }
        return E_OUTOFMEMORY;
    }
    o.format_ = format;
    o.formatSize_ = data.dwSize;
    o.bufferSize_ = size;

    HKEY key = nullptr;
    // Read before OpenMixer, which chooses its line by lowPriority_; without a value the flag
    // keeps its setting.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSpeechKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD value = 0, valueSize = sizeof value, type = 0;
        if (RegQueryValueExA(key, "UseLowPriority", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                             &valueSize) == ERROR_SUCCESS && valueSize == sizeof value) {
            o.lowPriority_ = value != 0 ? 1 : 0;
        }
        RegCloseKey(key);
    }
    o.OpenMixer();
    // Set last: once the state has left AIN_NO_FORMAT, other methods use ring_ and format_ without
    // testing them for null.
    o.state_ = AIN_FORMAT_SET;
    return S_OK;
}

// ---- IAudioSource --------------------------------------------------------------------------------
HRESULT CAInSource::DataAvailable(DWORD* bytes, BOOL* endOfData) {
    if (owner->state_ == AIN_NO_FORMAT) return HR_NO_FORMAT;
    if (bytes == nullptr) return E_INVALIDARG;
    owner->ring_->Fill(bytes);
    // Live input has no end, so the answer is the same at any fill, even with an empty ring.
    if (endOfData != nullptr) *endOfData = FALSE;
    return S_OK;
}

HRESULT CAInSource::DataGet(PVOID buffer, DWORD size, DWORD* read) {
    if (buffer == nullptr || read == nullptr) return E_INVALIDARG;
    if (owner->state_ == AIN_NO_FORMAT) return HR_NO_FORMAT;
    HRESULT hr = owner->ring_->Read(buffer, size, read);
    // Advances by what was delivered, not by what was asked for; PosnGet and TotalGet report it.
    owner->total_ += *read;
    return hr;
}

// ---- IAudioMultiMediaDevice ----------------------------------------------------------------------
HRESULT CAInDevice::CustomMessage(UINT message, SDATA data) {
    CAIn& o = *owner;
    if (o.state_ == AIN_NO_FORMAT) return HR_NO_FORMAT;
    // dwSize and pData travel as the two message parameters. With the device closed nothing is
    // sent and the result is still S_OK.
    if (o.waveIn_ != nullptr) {
        waveInMessage(o.waveIn_, message, data.dwSize, reinterpret_cast<DWORD_PTR>(data.pData));
    }
    return S_OK;
}

// The id is looked up by name for the answer only; deviceId_ is not changed.
HRESULT CAInDevice::DeviceNumGet(DWORD* deviceId) {
    if (deviceId == nullptr) return E_INVALIDARG;
    *deviceId = FindInDeviceByName(owner->deviceId_, owner->deviceName_);
    return S_OK;
}

HRESULT CAInDevice::DeviceNumSet(DWORD deviceId) {
    CAIn& o = *owner;
    if (o.waveIn_ != nullptr) return HR_DEVICE_BUSY;
    if (deviceId != AOUT_NO_DEVICE && deviceId >= waveInGetNumDevs()) return HR_BAD_DEVICE_ID;
    // The new device has to accept the format already set, or the old choice stays. Before a
    // format is set there is nothing to test, and WaveFormatSet asks the device later.
    if (o.format_ != nullptr) {
        MMRESULT r;
        if (deviceId == AOUT_NO_DEVICE) {
            // Puts the device it finds into deviceId, so that one is stored below rather than
            // AOUT_NO_DEVICE.
            r = OpenPreferredInDevice(nullptr, &deviceId, o.format_, 0, 0, WAVE_FORMAT_QUERY);
        } else {
            r = waveInOpen(nullptr, deviceId, o.format_, 0, 0, WAVE_FORMAT_QUERY);
        }
        if (r != MMSYSERR_NOERROR) return HR_FORMAT_REFUSED;
    }
    o.deviceId_ = deviceId;
    GetWaveInDeviceName(o.deviceId_, o.deviceName_);
    return S_OK;
}

}  // namespace speak

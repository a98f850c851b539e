/*
 * Plays an engine's audio on a wave-out device. DataSet appends bytes to the main ring, PumpBuffer
 * moves them into device buffers, and finished buffers come back as window messages that free them
 * for more. Buffers taken back unplayed go to a requeue ring, which is read before the main ring
 * so the order is kept. CAOut holds the state, and three interface objects work on it through
 * their owner pointer. The calls run FInit, WaveFormatSet, Claim, Start. Positions are byte counts
 * over the whole stream, which ties together bookmarks, playback position and file times.
 */
#include "speak/audio_out.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/registry.h"

namespace speak {

namespace {

// The wave-out volume and message calls accept a device number in place of an open handle. This
// cast lets them be used while the device is closed.
HWAVEOUT DeviceAsHandle(DWORD deviceId) {
    return reinterpret_cast<HWAVEOUT>(static_cast<UINT_PTR>(deviceId));
}

}  // namespace

// ---- free functions ------------------------------------------------------------------------------
HRESULT WaveOpenResultToHr(MMRESULT result) {
    switch (result) {
        case MMSYSERR_BADDEVICEID: return HR_OPEN_BAD_DEVICE;
        case MMSYSERR_NOTENABLED: return HR_DEVICE_DISABLED;
        case MMSYSERR_ALLOCATED: return HR_DEVICE_BUSY;
        case MMSYSERR_NODRIVER: return HR_NO_DRIVER;
        case MMSYSERR_NOMEM: return E_OUTOFMEMORY;
        // Results without a case of their own end here too, so this code does not prove that the
        // format itself was at fault.
        default: return HR_FORMAT_REFUSED;
    }
}

// AOUT_NO_DEVICE counts as success and gives an empty name. If the device cannot be queried, the
// result is FALSE and the caller's buffer keeps its old text.
BOOL GetWaveOutDeviceName(DWORD deviceId, char name[32]) {
    if (deviceId == AOUT_NO_DEVICE) {
        name[0] = '\0';
        return TRUE;
    }
    WAVEOUTCAPSA caps{};
    if (waveOutGetDevCapsA(deviceId, &caps, sizeof caps) != MMSYSERR_NOERROR) return FALSE;
    std::memcpy(name, caps.szPname, 32);
    name[31] = '\0';
    return TRUE;
}

// Device numbers can shift when hardware comes or goes, so the name is used to find the device
// again. If the device was number 2 and now answers as number 1, the result is 1. The current
// number is tried first, which keeps the choice stable when two devices share a name. With no
// match the old number is returned, and the caller's open then reports the failure.
DWORD FindDeviceByName(DWORD deviceId, const char* name) {
    if (deviceId == AOUT_NO_DEVICE) return deviceId;
    WAVEOUTCAPSA caps{};
    if (waveOutGetDevCapsA(deviceId, &caps, sizeof caps) == MMSYSERR_NOERROR &&
        std::strncmp(caps.szPname, name, 32) == 0) {
        return deviceId;
    }
    UINT count = waveOutGetNumDevs();
    for (UINT i = 0; i < count; ++i) {
        if (waveOutGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR &&
            std::strncmp(caps.szPname, name, 32) == 0) {
            return i;
        }
    }
    return deviceId;
}

// Tries the user's preferred device first, then each device by number unless the settings forbid
// it. A null handle with WAVE_FORMAT_QUERY only asks whether the format is accepted. On success
// deviceId receives the real number; on failure it becomes AOUT_NO_DEVICE, and every cause is
// reported as MMSYSERR_NODRIVER.
MMRESULT OpenPreferredDevice(HWAVEOUT* handle, DWORD* deviceId, const WAVEFORMATEX* format,
                             DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
    UINT count = waveOutGetNumDevs();
    if (handle != nullptr) *handle = nullptr;
    DWORD preferredOnly = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSoundMapperKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        char playback[32] = {};
        DWORD size = sizeof playback;
        DWORD type = 0;
        if (RegQueryValueExA(key, "Playback", nullptr, &type, reinterpret_cast<BYTE*>(playback),
                             &size) == ERROR_SUCCESS) {
            // A registry string may be stored without its terminator, so one is forced before the
            // comparison.
            playback[31] = '\0';
            DWORD value = 0;
            DWORD valueSize = sizeof value;
            if (RegQueryValueExA(key, "PreferredOnly", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                 &valueSize) == ERROR_SUCCESS && valueSize == sizeof value) {
                preferredOnly = value;
            }
            for (UINT i = 0; i < count; ++i) {
                WAVEOUTCAPSA caps{};
                if (waveOutGetDevCapsA(i, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
                caps.szPname[31] = '\0';
                if (strcasecmp(caps.szPname, playback) != 0) continue;
                if (waveOutOpen(handle, i, format, callback, instance, flags) == MMSYSERR_NOERROR) {
                    RegCloseKey(key);
                    *deviceId = i;
                    return MMSYSERR_NOERROR;
                }
                // The named device was found but would not open. The search by name ends here, and
                // only the scan below can still find a device.
                break;
            }
        }
        RegCloseKey(key);
    }
    // A nonzero PreferredOnly means no other device may stand in, so the call fails rather than
    // play somewhere the user did not choose.
    if (preferredOnly == 0) {
        for (UINT i = 0; i < count; ++i) {
            if (waveOutOpen(handle, i, format, callback, instance, flags) == MMSYSERR_NOERROR) {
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
CAOut::CAOut(IUnknown* controller, AudioOutDestroyCallback onDestroy)
    : controller_(controller), onDestroy_(onDestroy) {
    // The tick count and the system time are read together because they form one reference pair:
    // ToFileTime turns later tick counts into file times by their distance from this moment.
    baseTick_ = GetTickCount();
    GetSystemTimeAsFileTime(&baseFileTime_);
    lastPlayedTick_ = baseTick_;
    InitializeCriticalSection(&lock_);
}

// The order matters. Outstanding bookmarks are fired while the sink is still held, and the device
// is closed before its buffers are freed, since the driver may use them until then. The window
// goes late because the device was opened with it as its callback target.
CAOut::~CAOut() {
    flushing_ = 1;
    FireBookmarks(total_, TRUE);
    CloseDevice();
    delete audio_;   // gives back the engine's sink
    audio_ = nullptr;
    delete dest_;
    dest_ = nullptr;
    delete device_;
    device_ = nullptr;
    // The CAOutAudio destructor has already released the sink and cleared the pointer, so this
    // acts only when audio_ was never created.
    if (sink_ != nullptr) {
        sink_->Release();
        sink_ = nullptr;
    }
    delete mainRing_;
    delete requeueRing_;
    delete bookmarks_;
    std::free(format_);
    if (window_ != nullptr) DestroyWindow(window_);
    for (DWORD i = 0; i < AOUT_BUFFER_COUNT; ++i) {
        if (blocks_[i] != nullptr) {
            GlobalUnlock(blocks_[i]);
            GlobalFree(blocks_[i]);
        }
    }
    DeleteCriticalSection(&lock_);
}

// Must succeed before the object is used. Each part is created only if it is still null, so a
// repeated call keeps what exists and retries what failed. Failures are not reported one by one
// but gathered in the return value.
BOOL CAOut::FInit(DWORD deviceId, DWORD, DWORD) {
    // Without an outside controller the object controls itself, and the interface objects then
    // pass their reference counting to this CAOut.
    IUnknown* controller = controller_ != nullptr ? controller_ : static_cast<IUnknown*>(this);
    if (device_ == nullptr) device_ = new (std::nothrow) CAOutDevice(this, controller);
    if (dest_ == nullptr) dest_ = new (std::nothrow) CAOutDest(this, controller);
    if (audio_ == nullptr) audio_ = new (std::nothrow) CAOutAudio(this, controller);

    WNDCLASSA wc{};
    wc.lpfnWndProc = &CAOut::AudioOutWndProc;
    // Reserves room in each window for one pointer, where the window procedure stores the CAOut it
    // serves.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = DriverInstance();
    wc.lpszClassName = kAudioOutClass;
    RegisterClassA(&wc);  // a second object finds the class registered already
    if (window_ == nullptr) {
        // Never shown, but still an ordinary top-level window: a message-only window would not
        // receive broadcasts such as WM_DEVICECHANGE. The last argument reaches WM_CREATE as
        // lpCreateParams.
        window_ = CreateWindowExA(0, kAudioOutClass, "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                  DriverInstance(), this);
    }
    deviceId_ = deviceId;
    GetWaveOutDeviceName(deviceId_, deviceName_);
    if (bookmarks_ == nullptr) bookmarks_ = new (std::nothrow) CRecordList();
    return device_ != nullptr && dest_ != nullptr && audio_ != nullptr && bookmarks_ != nullptr &&
           window_ != nullptr;
}

HRESULT CAOut::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_INVALIDARG;
    IUnknown* result = nullptr;
    if (IsSameIid(iid, IID_IUnknown)) {
        result = this;
    } else if (IsSameIid(iid, IID_IAudioDest)) {
        result = dest_;
    } else if (IsSameIid(iid, IID_IAudio)) {
        result = audio_;
    } else if (IsSameIid(iid, IID_IAudioMultiMediaDevice)) {
        result = device_;
    }
    *out = result;
    // The caller's pointer has been set to null by now. An interface object that FInit has not
    // created also ends here.
    if (result == nullptr) return E_NOINTERFACE;
    result->AddRef();
    return S_OK;
}

ULONG CAOut::AddRef() { return ++refCount_; }

ULONG CAOut::Release() {
    ULONG count = --refCount_;
    if (count == 0) {
        // The callback runs before the delete, so the object is still whole when the callback
        // receives it.
        if (onDestroy_ != nullptr) onDestroy_(this);
        delete this;
    }
    return count;
}

DWORD CAOut::MainFill() const {
    DWORD fill = 0;
    if (mainRing_ != nullptr) mainRing_->Fill(&fill);
    return fill;
}

DWORD CAOut::RequeueFill() const {
    DWORD fill = 0;
    if (requeueRing_ != nullptr) requeueRing_->Fill(&fill);
    return fill;
}

// ---- device handling -----------------------------------------------------------------------------
HRESULT CAOut::QueryDeviceNode() {
    DWORD node = 0;
    MMRESULT r = waveOutMessage(DeviceAsHandle(deviceId_), DRV_QUERYDEVNODE,
                                reinterpret_cast<DWORD_PTR>(&node), 0);
    if (r != MMSYSERR_NOERROR) return E_FAIL;
    devNode_ = node;
    return S_OK;
}

// Needs the format and the buffers from WaveFormatSet. It finds the device again by name, opens it
// with the window as callback target, starts the bookmark timer and prepares every buffer. It does
// not change state_; the caller does that after success.
HRESULT CAOut::OpenDevice() {
    deviceId_ = FindDeviceByName(deviceId_, deviceName_);
    MMRESULT r;
    auto callback = reinterpret_cast<DWORD_PTR>(window_);
    if (deviceId_ == AOUT_NO_DEVICE) {
        r = OpenPreferredDevice(&waveOut_, &deviceId_, format_, callback, 0, CALLBACK_WINDOW);
    } else {
        r = waveOutOpen(&waveOut_, deviceId_, format_, callback, 0, CALLBACK_WINDOW);
    }
    // If the preferred device was picked just now, deviceId_ holds a real number. Storing its name
    // makes later opens look for that same device.
    GetWaveOutDeviceName(deviceId_, deviceName_);
    if (r != MMSYSERR_NOERROR) {
        waveOut_ = nullptr;
        return WaveOpenResultToHr(r);
    }
    // A newly opened device counts its position from zero, so the next buffer written has to set a
    // new positionBase_.
    resync_ = 1;
    if (!timerRunning_ && SetTimer(window_, AOUT_TIMER_ID, AOUT_TIMER_PERIOD, nullptr) != 0) {
        timerRunning_ = 1;
    }
    QueryDeviceNode();
    for (DWORD i = 0; i < AOUT_BUFFER_COUNT; ++i) {
        WAVEHDR* header = headers_[i];
        // Flags left from an earlier open belong to a handle that is gone, so the header is
        // cleared before it is prepared for this one.
        std::memset(header, 0, sizeof *header);
        // Each block is one allocation with the header first and the audio bytes directly behind
        // it.
        header->lpData = reinterpret_cast<LPSTR>(header + 1);
        header->dwBufferLength = bufferSize_;
        // The slot number travels with the header, which is how OnBufferDone knows which bit of
        // inFlight_ to clear.
        header->dwUser = i;
        if (waveOutPrepareHeader(waveOut_, header, sizeof *header) != MMSYSERR_NOERROR) {
            if (waveOutClose(waveOut_) == MMSYSERR_NOERROR) waveOut_ = nullptr;
            if (timerRunning_) {
                KillTimer(window_, AOUT_TIMER_ID);
                timerRunning_ = 0;
            }
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

void CAOut::CloseDevice() {
    EnterCriticalSection(&lock_);
    emptyNotice_ = 0;
    if (waveOut_ != nullptr) {
        // Reset makes the driver give back every queued buffer. A buffer still in the queue could
        // not be unprepared, and the close would be refused. The done messages are posted, so
        // OnBufferDone sees them after this function has returned.
        waveOutReset(waveOut_);
        resync_ = 1;
        for (DWORD i = 0; i < AOUT_BUFFER_COUNT; ++i) {
            if (blocks_[i] != nullptr) waveOutUnprepareHeader(waveOut_, headers_[i], sizeof(WAVEHDR));
        }
        if (waveOutClose(waveOut_) == MMSYSERR_NOERROR) waveOut_ = nullptr;
        if (timerRunning_) {
            KillTimer(window_, AOUT_TIMER_ID);
            timerRunning_ = 0;
        }
    }
    LeaveCriticalSection(&lock_);
}

HRESULT CAOut::OpenAndPump() {
    HRESULT hr = OpenDevice();
    if (SUCCEEDED(hr)) PumpAll();
    return hr;
}

// Fills one free buffer and queues it. Returns FALSE when there is nothing to send, no free
// buffer, or a failure, which gives a pumping loop its end.
BOOL CAOut::PumpBuffer() {
    // Without an open device (a removed device) the rings keep their audio for the reopen.
    if (waveOut_ == nullptr || mainRing_ == nullptr || requeueRing_ == nullptr) return FALSE;
    DWORD requeueFill = 0, mainFill = 0;
    requeueRing_->Fill(&requeueFill);
    mainRing_->Fill(&mainFill);
    if (requeueFill == 0 && mainFill == 0) return FALSE;
    // Bit i of inFlight_ is set while the driver holds buffer i. With a mask of binary 0011,
    // buffers 0 and 1 are out and index 2 is taken.
    DWORD index = 0;
    while (index < AOUT_BUFFER_COUNT && (inFlight_ & (1u << index)) != 0) ++index;
    if (index == AOUT_BUFFER_COUNT) return FALSE;

    WAVEHDR* header = headers_[index];
    auto* data = reinterpret_cast<BYTE*>(header + 1);
    DWORD taken = 0;
    // Requeued audio was handed over earlier than anything in the main ring, so it goes first, and
    // the main ring only fills the space left.
    if (requeueFill > 0) requeueRing_->Read(data, bufferSize_, &taken);
    bool mainRead = false;
    if (taken < bufferSize_ && mainFill > 0) {
        DWORD more = 0;
        HRESULT hr = mainRing_->Read(data + taken, bufferSize_ - taken, &more);
        if (FAILED(hr)) {
            if (taken == 0) return FALSE;
        } else {
            taken += more;
            mainRead = true;
        }
    }
    header->dwFlags &= ~WHDR_DONE;
    header->dwBufferLength = taken;
    requeueRing_->Fill(&requeueFill);
    mainRing_->Fill(&mainFill);
    // What has been accepted minus what still waits gives the stream position at this buffer's
    // end. With total_ at 10000 and 4000 bytes left in the rings, the buffer ends at 6000.
    endPositions_[index] = total_ - requeueFill - mainFill;
    if (waveOutWrite(waveOut_, header, sizeof *header) != MMSYSERR_NOERROR) return FALSE;
    if (resync_) {
        resync_ = 0;
        // The device counts from zero after an open or a reset, so the base is the stream position
        // where this first buffer begins. A buffer ending at 6000 with 4000 bytes gives 2000, and
        // a device count of 1000 then means position 3000.
        positionBase_ = endPositions_[index] - header->dwBufferLength;
    }
    inFlight_ |= 1u << index;
    // Posted rather than called, so the sink hears of the space from the message loop and cannot
    // re-enter this function with new data.
    if (mainRead) PostMessageA(window_, WM_AOUT_FREE_SPACE, 0, 0);
    return TRUE;
}

// Runs for each buffer the driver returns, whether played to the end or taken back by a reset. The
// state and the flags decide if its audio is kept, dropped or counted as played, and the last
// buffer to return completes any stop, flush, removal or pending unclaim.
void CAOut::OnBufferDone(WAVEHDR* header) {
    if (header == nullptr) return;
    DWORD index = static_cast<DWORD>(header->dwUser % AOUT_BUFFER_COUNT);
    inFlight_ &= ~(1u << index);
    if (state_ == AOUT_FORMAT_SET || state_ == AOUT_CLAIMED) {
        // In these states the buffer was taken back by a stop or a close, so its audio is saved
        // for the next start. During a flush it is dropped instead.
        if (!flushing_) {
            DWORD written = 0;
            requeueRing_->Write(header->lpData, header->dwBufferLength, &written);
        }
        if (inFlight_ == 0 && flushing_) flushing_ = 0;
        return;
    }
    if (state_ == AOUT_PLAYING || state_ == AOUT_UNCLAIM_PENDING || state_ == AOUT_RECLAIMED) {
        if (!flushing_) {
            if (removed_ || stopped_) {
                DWORD written = 0;
                requeueRing_->Write(header->lpData, header->dwBufferLength, &written);
            } else {
                // Position and tick are stored as a pair, from which ToFileTime works out when
                // other positions are heard.
                lastPlayed_ = endPositions_[index];
                lastPlayedTick_ = GetTickCount();
                FireBookmarks(endPositions_[index], flushing_);
                PumpAll();
            }
        }
    }
    if (inFlight_ != 0) return;
    stopped_ = 0;
    flushing_ = 0;
    // The device closes but state_ stays as it is, so when the hardware returns OnDeviceChange can
    // reopen it and go on with the saved audio.
    if (removed_) {
        CloseDevice();
        return;
    }
    // The buffers simply ran dry. The device stays open and the next DataSet starts the pump
    // again.
    if (state_ == AOUT_PLAYING) return;
    // Clearing this bit turns a pending state into its settled one. If that is AOUT_FORMAT_SET, an
    // UnClaim was waiting for the audio to finish, and the device is closed now.
    state_ &= ~0x80u;
    if (waveOut_ != nullptr) waveOutReset(waveOut_);
    resync_ = 1;
    if (state_ == AOUT_FORMAT_SET) CloseDevice();
}

// BookMark appends at the current total_, which only grows, so the list is in position order and
// the loop may stop at the first later entry. With marks at 1000 and 3000 and a position of 2000,
// only the first fires.
void CAOut::FireBookmarks(uint64_t position, BOOL flushed) {
    while (bookmarks_ != nullptr && bookmarks_->Count() > 0) {
        BookmarkEntry entry;
        std::memcpy(&entry, bookmarks_->DataAt(0), sizeof entry);
        if (entry.position > position) break;
        // Removed first: the sink may call back into this object.
        bookmarks_->RemoveAt(0);
        if (sink_ != nullptr) sink_->BookMark(entry.mark, flushed);
    }
}

void CAOut::NotifyFreeSpace() {
    if (sink_ == nullptr || mainRing_ == nullptr) return;
    DWORD free = 0, fill = 0;
    mainRing_->FreeSpace(&free);
    mainRing_->Fill(&fill);
    if (free == 0) return;
    DWORD empty = fill == 0 ? 1 : 0;
    // Several buffers may each post a message before the sink adds data. The flag lets an empty
    // ring be reported once, until DataSet or CloseDevice clears it or a notice goes out with data
    // in the ring.
    if (empty && emptyNotice_) return;
    emptyNotice_ = empty;
    sink_->FreeSpace(free, FALSE);
}

void CAOut::NotifyAudioStart() {
    if (sink_ != nullptr) sink_->AudioStart();
}

void CAOut::NotifyAudioStop(WORD reason) {
    if (sink_ != nullptr) sink_->AudioStop(reason);
}

LRESULT CAOut::OnDeviceChange(WPARAM event, LPARAM lParam) {
    const auto* header = reinterpret_cast<const DeviceBroadcastNode*>(lParam);
    switch (event) {
        case DBT_DEVICEARRIVAL:
            if (header != nullptr && header->deviceType == kDeviceTypeDevNode &&
                SUCCEEDED(QueryDeviceNode()) && header->devNode == devNode_) {
                if (state_ == AOUT_CLAIMED) {
                    // The open also leads to MM_WOM_OPEN, and its handler clears removed_. The
                    // branch without an open has to clear the flag itself.
                    OpenDevice();
                } else if (state_ == AOUT_PLAYING || state_ == AOUT_UNCLAIM_PENDING ||
                           state_ == AOUT_RECLAIMED) {
                    OpenAndPump();
                } else {
                    removed_ = 0;
                }
            }
            return 1;
        case DBT_DEVICEQUERYREMOVE:
            // Agrees to the removal only in the two states in which the device has not been
            // claimed.
            return (state_ == AOUT_NO_FORMAT || state_ == AOUT_FORMAT_SET) ? 1 : 0;
        case DBT_DEVICEREMOVECOMPLETE:
            if (devNode_ != 0 && header != nullptr && header->deviceType == kDeviceTypeDevNode &&
                header->devNode == devNode_) {
                // Set before any close, so the MM_WOM_CLOSE handler knows the device vanished and
                // does not tell the sink that playback ended.
                removed_ = 1;
                if (state_ == AOUT_CLAIMED) {
                    CloseDevice();
                } else if (state_ == AOUT_PLAYING || state_ == AOUT_UNCLAIM_PENDING ||
                           state_ == AOUT_RECLAIMED) {
                    // The reset sends the queued buffers back, OnBufferDone saves their audio in
                    // the requeue ring, and the last one closes the device.
                    if (waveOut_ != nullptr) waveOutReset(waveOut_);
                    resync_ = 1;
                    stopped_ = 1;
                }
                devNode_ = 0;
            }
            return 1;
        default:
            return 1;
    }
}

LRESULT CAOut::AudioOutWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    auto* self = reinterpret_cast<CAOut*>(GetWindowLongPtrA(window, 0));
    // Some messages arrive before WM_CREATE has stored the pointer, and those get the default
    // handling.
    if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        case WM_TIMER:
            if (self->timerRunning_ && self->bookmarks_ != nullptr && self->bookmarks_->Count() > 0) {
                QWORD position = 0;
                // At position 0 the later bookmarks stay in the list for a later tick, so a failed
                // query does not fire them early.
                if (FAILED(self->audio_->PosnGet(&position))) position = 0;
                self->FireBookmarks(position, self->flushing_);
            }
            return 0;
        case WM_CLOSE:
            // Default handling would destroy the window, which the object still needs for its
            // timer and driver messages.
            return 0;
        case WM_DEVICECHANGE:
            return self->OnDeviceChange(wParam, lParam);
        case MM_WOM_OPEN:
            // A reopen after a removal continues the same playback, so the sink gets no second
            // AudioStart.
            if (self->removed_) {
                self->removed_ = 0;
            } else {
                self->NotifyAudioStart();
            }
            return 0;
        case MM_WOM_CLOSE:
            if (!self->removed_) self->NotifyAudioStop(IANSRSN_NODATA);
            return 0;
        case MM_WOM_DONE:
            self->OnBufferDone(reinterpret_cast<WAVEHDR*>(lParam));
            return 0;
        case WM_AOUT_FREE_SPACE:
            self->NotifyFreeSpace();
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

// ---- sub-objects: identity -----------------------------------------------------------------------
#define CAOUT_SUBOBJECT_UNKNOWN(Class)                                                   \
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

// The local count is only a tally; lifetime and interface lookup belong to the controller. Release
// lowers the tally first because the controller's Release may destroy this object.
CAOUT_SUBOBJECT_UNKNOWN(CAOutAudio)
CAOUT_SUBOBJECT_UNKNOWN(CAOutDest)
CAOUT_SUBOBJECT_UNKNOWN(CAOutDevice)
#undef CAOUT_SUBOBJECT_UNKNOWN

CAOutAudio::~CAOutAudio() {
    if (owner->sink_ != nullptr) {
        owner->sink_->Release();
        owner->sink_ = nullptr;
    }
}

// ---- IAudio --------------------------------------------------------------------------------------
HRESULT CAOutAudio::Flush() {
    // Drops all waiting audio and fires every bookmark as flushed, since no bookmark lies beyond
    // total_. While flushing_ is set, OnBufferDone discards returning buffers instead of
    // requeueing them.
    CAOut& o = *owner;
    if (o.state_ == AOUT_NO_FORMAT) return HR_NO_FORMAT;
    if (o.state_ == AOUT_FORMAT_SET) {
        o.mainRing_->Clear();
        o.requeueRing_->Clear();
        o.flushing_ = 1;
        o.FireBookmarks(o.total_, TRUE);
        o.flushing_ = 0;
        return S_OK;
    }
    o.flushing_ = 1;
    o.mainRing_->Clear();
    o.requeueRing_->Clear();
    o.FireBookmarks(o.total_, TRUE);
    // With no buffer out, no done message will come to clear the flag, so it is cleared here.
    // Otherwise the last returning buffer clears it.
    if (o.inFlight_ == 0) o.flushing_ = 0;
    MMRESULT r = waveOutReset(o.waveOut_);
    o.resync_ = 1;
    switch (r) {
        case MMSYSERR_NOERROR: return S_OK;
        case MMSYSERR_INVALHANDLE: return E_HANDLE;
        case MMSYSERR_HANDLEBUSY: return HR_HANDLE_BUSY;
        default: return E_FAIL;
    }
}

HRESULT CAOutAudio::LevelGet(DWORD* level) {
    if (level == nullptr) return E_INVALIDARG;
    if (owner->state_ == AOUT_NO_FORMAT) return HR_NO_FORMAT;
    HWAVEOUT target = owner->waveOut_ != nullptr ? owner->waveOut_ : DeviceAsHandle(owner->deviceId_);
    return waveOutGetVolume(target, level) == MMSYSERR_NOERROR ? S_OK : E_NOTIMPL;
}

HRESULT CAOutAudio::LevelSet(DWORD level) {
    if (owner->state_ == AOUT_NO_FORMAT) return HR_NO_FORMAT;
    HWAVEOUT target = owner->waveOut_ != nullptr ? owner->waveOut_ : DeviceAsHandle(owner->deviceId_);
    return waveOutSetVolume(target, level) == MMSYSERR_NOERROR ? S_OK : E_NOTIMPL;
}

HRESULT CAOutAudio::PassNotify(PVOID sink, IID iid) {
    if (sink != nullptr && !IsSameIid(iid, IID_IAudioDestNotifySink)) return HR_BAD_SINK_IID;
    auto* next = static_cast<IAudioDestNotifySink*>(sink);
    // The new sink is referenced before the old one is released, so passing the same sink again
    // cannot destroy it in between. A null sink just ends the notifications.
    if (next != nullptr) next->AddRef();
    if (owner->sink_ != nullptr) owner->sink_->Release();
    owner->sink_ = next;
    return S_OK;
}

HRESULT CAOutAudio::PosnGet(QWORD* position) {
    if (position == nullptr) return E_INVALIDARG;
    CAOut& o = *owner;
    if (o.state_ == AOUT_NO_FORMAT) return HR_NO_FORMAT;
    if (o.waveOut_ != nullptr) {
        MMTIME time{};
        time.wType = TIME_BYTES;
        if (waveOutGetPosition(o.waveOut_, &time, sizeof time) != MMSYSERR_NOERROR) return E_FAIL;
        *position = static_cast<uint64_t>(time.u.cb) + o.positionBase_;
        return S_OK;
    }
    *position = o.total_ - o.MainFill() - o.RequeueFill();
    return S_OK;
}

HRESULT CAOutAudio::Claim() {
    CAOut& o = *owner;
    switch (o.state_) {
        case AOUT_NO_FORMAT: return HR_NO_FORMAT;
        case AOUT_FORMAT_SET: {
            HRESULT hr = o.OpenDevice();
            if (SUCCEEDED(hr)) o.state_ = AOUT_CLAIMED;
            return hr;
        }
        case AOUT_UNCLAIM_PENDING:
            // The audio is still playing from the claim being given up, so the open device is
            // taken over without a gap.
            o.state_ = AOUT_RECLAIMED;
            return S_OK;
        default:
            return HR_ALREADY_CLAIMED;
    }
}

HRESULT CAOutAudio::UnClaim() {
    CAOut& o = *owner;
    switch (o.state_) {
        case AOUT_NO_FORMAT: return HR_NO_FORMAT;
        case AOUT_CLAIMED:
            o.CloseDevice();
            o.state_ = AOUT_FORMAT_SET;
            return S_OK;
        case AOUT_PLAYING:
        case AOUT_RECLAIMED:
            if (o.inFlight_ != 0) {
                // Buffers are still out, so the close is deferred. OnBufferDone keeps pumping
                // until the rings are empty and then completes the unclaim.
                o.state_ = AOUT_UNCLAIM_PENDING;
                return S_OK;
            }
            o.CloseDevice();
            o.state_ = AOUT_FORMAT_SET;
            if (o.removed_) {
                // The state is already AOUT_FORMAT_SET, so Flush takes its path without device
                // calls. The stop is announced here because the close message stays silent after a
                // removal.
                Flush();
                o.NotifyAudioStop(IANSRSN_NODATA);
            }
            return S_OK;
        default:
            return HR_NOT_CLAIMED;
    }
}

HRESULT CAOutAudio::Start() {
    CAOut& o = *owner;
    switch (o.state_) {
        case AOUT_NO_FORMAT: return HR_NO_FORMAT;
        case AOUT_CLAIMED:
            // Audio accepted between Claim and Start has been waiting in the rings, and this call
            // gives the device its first buffers.
            o.PumpAll();
            o.stopped_ = 0;
            o.state_ = AOUT_PLAYING;
            return S_OK;
        case AOUT_RECLAIMED:
            o.state_ = AOUT_PLAYING;
            return S_OK;
        case AOUT_PLAYING:
            return HR_ALREADY_STARTED;
        default:
            return HR_NOT_CLAIMED;
    }
}

HRESULT CAOutAudio::Stop() {
    CAOut& o = *owner;
    if (o.state_ == AOUT_NO_FORMAT) return HR_NO_FORMAT;
    if (o.state_ == AOUT_PLAYING || o.state_ == AOUT_UNCLAIM_PENDING || o.state_ == AOUT_RECLAIMED) {
        if (o.waveOut_ != nullptr) waveOutReset(o.waveOut_);
        o.resync_ = 1;
        // Stop pauses rather than discards: in the pending states this flag makes OnBufferDone
        // requeue the returned audio, as it does anyway once claimed.
        o.stopped_ = 1;
        if (o.state_ == AOUT_PLAYING) o.state_ = AOUT_CLAIMED;
    }
    return S_OK;
}

HRESULT CAOutAudio::TotalGet(QWORD* total) {
    if (total == nullptr) return E_INVALIDARG;
    if (owner->state_ == AOUT_NO_FORMAT) return HR_NO_FORMAT;
    *total = owner->total_;
    return S_OK;
}

HRESULT CAOutAudio::ToFileTime(QWORD* position, FILETIME* fileTime) {
    if (position == nullptr || fileTime == nullptr) return E_INVALIDARG;
    CAOut& o = *owner;
    if (o.state_ == AOUT_NO_FORMAT) return HR_NO_FORMAT;
    int64_t rate = o.format_->nAvgBytesPerSec != 0 ? o.format_->nAvgBytesPerSec : 1;
    // The difference is signed, so positions before the last played one work too. At 44100 bytes a
    // second, 22050 bytes ahead gives 500 ms. If the last buffer ended 2000 ms after the base,
    // elapsed is 2500.
    int64_t ms = static_cast<int64_t>(*position - o.lastPlayed_) * 1000 / rate;
    auto elapsed = static_cast<DWORD>(o.lastPlayedTick_ + static_cast<DWORD>(ms) - o.baseTick_);
    uint64_t base = (static_cast<uint64_t>(o.baseFileTime_.dwHighDateTime) << 32) |
                    o.baseFileTime_.dwLowDateTime;
    // File times count units of 100 nanoseconds, 10000 to the millisecond, so 2500 ms adds
    // 25000000.
    uint64_t t = base + static_cast<uint64_t>(elapsed) * 10000;
    fileTime->dwLowDateTime = static_cast<DWORD>(t);
    fileTime->dwHighDateTime = static_cast<DWORD>(t >> 32);
    return S_OK;
}

HRESULT CAOutAudio::WaveFormatGet(PSDATA format) {
    if (format == nullptr) return E_INVALIDARG;
    CAOut& o = *owner;
    if (o.state_ == AOUT_NO_FORMAT) return HR_NO_FORMAT;
    IMalloc* malloc = nullptr;
    HRESULT hr = CoGetMalloc(MEMCTX_TASK, &malloc);
    if (FAILED(hr)) return hr;
    // The copy comes from the COM task allocator, so the caller owns it and must free it with that
    // allocator.
    void* copy = malloc->Alloc(o.formatSize_);
    malloc->Release();
    if (copy == nullptr) return E_OUTOFMEMORY;
    std::memcpy(copy, o.format_, o.formatSize_);
    format->pData = copy;
    format->dwSize = o.formatSize_;
    return S_OK;
}

// Works once per object, since no shown path returns to AOUT_NO_FORMAT. It asks the device about
// the format, then sizes and allocates the rings and buffers. state_ changes last, so other
// methods may rely on all of these once the format is set.
HRESULT CAOutAudio::WaveFormatSet(SDATA data) {
    CAOut& o = *owner;
    if (data.pData == nullptr) return E_INVALIDARG;
    // The fields read below lie in the first 16 bytes; a shorter record is not a format.
    if (data.dwSize < 16) return E_INVALIDARG;
    if (o.state_ != AOUT_NO_FORMAT) return HR_DEVICE_BUSY;

    WAVEFORMATEX query{};
    std::memcpy(&query, data.pData, data.dwSize < sizeof query ? data.dwSize : sizeof query);
    o.deviceId_ = FindDeviceByName(o.deviceId_, o.deviceName_);
    MMRESULT r;
    if (o.deviceId_ == AOUT_NO_DEVICE) {
        r = OpenPreferredDevice(nullptr, &o.deviceId_, &query, 0, 0, WAVE_FORMAT_QUERY);
    } else {
        r = waveOutOpen(nullptr, o.deviceId_, &query, 0, 0, WAVE_FORMAT_QUERY);
    }
    switch (r) {
        case MMSYSERR_NOERROR:
        // A device in use elsewhere says nothing against the format, so this is accepted and Claim
        // finds out later whether it can be opened.
        case MMSYSERR_ALLOCATED: break;
        case MMSYSERR_BADDEVICEID: return HR_BAD_DEVICE_ID;
        case MMSYSERR_NODRIVER: return HR_NO_DRIVER;
        case MMSYSERR_NOMEM: return E_NOTIMPL;
        default: return HR_FORMAT_REFUSED;
    }
    if (waveOutGetDevCapsA(o.deviceId_, &o.caps_, sizeof o.caps_) == MMSYSERR_NOERROR &&
        (o.caps_.dwSupport & WAVECAPS_SYNC) != 0) {
        // A synchronous device blocks inside waveOutWrite until the audio has played, which would
        // hold up the message handling this class depends on.
        return HR_SYNC_DEVICE;
    }
    GetWaveOutDeviceName(o.deviceId_, o.deviceName_);

    // The copy is at least a whole WAVEFORMATEX so every field may be read.
    size_t copySize = data.dwSize > sizeof(WAVEFORMATEX) ? data.dwSize : sizeof(WAVEFORMATEX);
    auto* format = static_cast<WAVEFORMATEX*>(std::calloc(1, copySize));
    if (format == nullptr) return E_OUTOFMEMORY;
    std::memcpy(format, data.pData, data.dwSize);

    DWORD blockAlign = format->nBlockAlign != 0 ? format->nBlockAlign : 1;
    // One buffer holds a sixteenth of a second, made even and cut to whole sample blocks. At
    // 176400 bytes a second with 4-byte blocks, 11025 becomes 11024, already a multiple of 4. A
    // rate too low for one block gets exactly one.
    DWORD size = format->nAvgBytesPerSec / 16;
    if (size & 1) size -= 1;
    size -= size % blockAlign;
    if (size == 0) size = blockAlign;

    bool made = true;
    o.mainRing_ = new (std::nothrow) CRingBuf(AOUT_BUFFER_COUNT * size);
    // As large as all device buffers together, so a stop can return every one of them at once.
    o.requeueRing_ = new (std::nothrow) CRingBuf(AOUT_BUFFER_COUNT * size);
    made = o.mainRing_ != nullptr && o.requeueRing_ != nullptr;
    for (DWORD i = 0; made && i < AOUT_BUFFER_COUNT; ++i) {
        o.blocks_[i] = GlobalAlloc(GMEM_MOVEABLE, sizeof(WAVEHDR) + size);
        o.headers_[i] = o.blocks_[i] != nullptr ? static_cast<WAVEHDR*>(GlobalLock(o.blocks_[i])) : nullptr;
        if (o.headers_[i] == nullptr) made = false;
    }
    if (!made) {
        std::free(format);
        delete o.mainRing_;
        delete o.requeueRing_;
        // The pointers are cleared as well as freed, so the destructor does not free them again
        // and a later call can retry.
        o.mainRing_ = o.requeueRing_ = nullptr;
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
    // The caller's size is kept, not the padded one, so WaveFormatGet returns as many bytes as
    // were given.
    o.formatSize_ = data.dwSize;
    o.bufferSize_ = size;
    o.state_ = AOUT_FORMAT_SET;
    return S_OK;
}

// ---- IAudioDest ----------------------------------------------------------------------------------
HRESULT CAOutDest::FreeSpace(DWORD* freeBytes, BOOL* endOfData) {
    if (freeBytes == nullptr) return E_INVALIDARG;
    if (owner->state_ == AOUT_NO_FORMAT) return HR_NO_FORMAT;
    if (endOfData != nullptr) *endOfData = FALSE;
    return owner->mainRing_->FreeSpace(freeBytes);
}

HRESULT CAOutDest::DataSet(PVOID data, DWORD size) {
    if (data == nullptr) return E_INVALIDARG;
    CAOut& o = *owner;
    o.emptyNotice_ = 0;
    if (o.state_ == AOUT_NO_FORMAT) return HR_NO_FORMAT;
    if (o.state_ == AOUT_FORMAT_SET || o.state_ == AOUT_UNCLAIM_PENDING) return HR_NOT_CLAIMED;
    DWORD free = 0;
    o.mainRing_->FreeSpace(&free);
    // All or nothing: a block that does not fit whole is refused before anything is written, so
    // the caller can offer it again unchanged.
    if (free < size) return HR_AUDIO_NO_ROOM;
    DWORD written = 0;
    HRESULT hr = o.mainRing_->Write(data, size, &written);
    // Counted before pumping, because PumpBuffer works out each buffer's end position from total_.
    o.total_ += written;
    if (o.state_ == AOUT_PLAYING) o.PumpAll();
    return hr;
}

HRESULT CAOutDest::BookMark(DWORD mark) {
    CAOut& o = *owner;
    if (o.state_ == AOUT_NO_FORMAT) return HR_NO_FORMAT;
    BookmarkEntry entry{};
    QWORD total = 0;
    o.audio_->TotalGet(&total);
    // The mark sits right behind the audio accepted so far and fires once playback reaches that
    // point.
    entry.position = total;
    entry.mark = mark;
    return o.bookmarks_->AppendCopy(&entry, sizeof entry) ? S_OK : E_FAIL;
}

// ---- IAudioMultiMediaDevice ----------------------------------------------------------------------
HRESULT CAOutDevice::CustomMessage(UINT message, SDATA data) {
    CAOut& o = *owner;
    if (o.state_ == AOUT_NO_FORMAT) return HR_NO_FORMAT;
    if (o.waveOut_ != nullptr) {
        // The SDATA only carries the two message parameters, its size first and its pointer
        // second. The driver's answer is not passed on.
        waveOutMessage(o.waveOut_, message, data.dwSize, reinterpret_cast<DWORD_PTR>(data.pData));
    }
    return S_OK;
}

HRESULT CAOutDevice::DeviceNumGet(DWORD* deviceId) {
    if (deviceId == nullptr) return E_INVALIDARG;
    *deviceId = FindDeviceByName(owner->deviceId_, owner->deviceName_);
    return S_OK;
}

HRESULT CAOutDevice::DeviceNumSet(DWORD deviceId) {
    CAOut& o = *owner;
    // The number may change only while the device is closed; otherwise deviceId_ would no longer
    // match the open handle.
    if (o.waveOut_ != nullptr) return HR_DEVICE_BUSY;
    if (deviceId != AOUT_NO_DEVICE && deviceId >= waveOutGetNumDevs()) return HR_BAD_DEVICE_ID;
    // A format already set has fixed the buffer sizes, so the new device must accept it. If a
    // check fails, deviceId_ and deviceName_ stay as they were.
    if (o.format_ != nullptr) {
        MMRESULT r;
        if (deviceId == AOUT_NO_DEVICE) {
            r = OpenPreferredDevice(nullptr, &deviceId, o.format_, 0, 0, WAVE_FORMAT_QUERY);
        } else {
            r = waveOutOpen(nullptr, deviceId, o.format_, 0, 0, WAVE_FORMAT_QUERY);
        }
        if (r != MMSYSERR_NOERROR) return HR_FORMAT_REFUSED;
        if (waveOutGetDevCapsA(deviceId, &o.caps_, sizeof o.caps_) == MMSYSERR_NOERROR &&
            (o.caps_.dwSupport & WAVECAPS_SYNC) != 0) {
            return HR_SYNC_DEVICE;
        }
    }
    o.deviceId_ = deviceId;
    GetWaveOutDeviceName(o.deviceId_, o.deviceName_);
    return S_OK;
}

}  // namespace speak

// Wave devices: the machine's output device through ALSA (when built with it), the paced null
// output device, and the (empty) wave-in and mixer services.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

#include "internal.h"
#include "platform/kernel.h"
#include "platform/mmsystem.h"
#include "platform/window.h"
#include "wave_alsa.h"

using vlmr::platform::NewHandle;
using vlmr::platform::WaveSink;
using Clock = std::chrono::steady_clock;

namespace {

// Plays queued wave buffers on a worker thread per open device, either timed by the clock or
// handed to an ALSA sink. waveOutOpen picks the device from the environment, enters it in the
// handle table and starts the worker; waveOutWrite queues prepared headers, and the worker marks
// them done and reports WOM_DONE. The table and the settings shared between devices are under
// g_waveMutex, a device's queue and counters under its own mutex. A device closes only with an
// empty queue, so callers wait for their buffers or call waveOutReset first. Wave-in and mixer
// calls just return errors or a count of zero.
constexpr char kNullDeviceName[] = "Null wave output";

// VLMR_WAVE_DEVICE=null or null:/path selects the null device; the path receives the bytes.
bool NullDeviceSelected(std::string* capturePath) {
    // Read again on each call, so a changed variable counts from the next call on. capturePath is
    // written only when the null device is selected: "null" clears it, and "null:/tmp/a.raw" sets
    // it to "/tmp/a.raw".
    const char* env = std::getenv("VLMR_WAVE_DEVICE");
    if (env == nullptr) return false;
    if (std::strcmp(env, "null") == 0) {
        if (capturePath != nullptr) capturePath->clear();
        return true;
    }
    if (std::strncmp(env, "null:", 5) == 0) {
        if (capturePath != nullptr) *capturePath = env + 5;
        return true;
    }
    return false;
}

// Without VLMR_WAVE_DEVICE the machine's default PCM is used; alsa:NAME names another PCM. Any
// other value means no device.
bool AlsaDeviceSelected(std::string* pcmName) {
#if VLMR_HAVE_ALSA
    // Callers ask NullDeviceSelected first; here "null" is just another value that names no PCM.
    // Without ALSA support the function is always false and leaves pcmName alone.
    const char* env = std::getenv("VLMR_WAVE_DEVICE");
    if (env == nullptr) {
        if (pcmName != nullptr) *pcmName = "default";
        return true;
    }
    if (std::strncmp(env, "alsa:", 5) == 0) {
        if (pcmName != nullptr) *pcmName = env + 5;
        return true;
    }
#endif
    return false;
}

#if VLMR_HAVE_ALSA
// Declared ahead because its body needs g_waveMutex, which is defined after the device class.
bool AlsaDeviceOpen();
#endif

// The result is 0 or 1, so 0 is the only valid index besides WAVE_MAPPER. With ALSA this may lock
// g_waveMutex through AlsaDeviceOpen, so it must not be called with that mutex held.
UINT DeviceCount() {
    if (NullDeviceSelected(nullptr)) return 1;
#if VLMR_HAVE_ALSA
    std::string pcmName;
    // A PCM this process holds open may refuse a second opener, yet it is there.
    if (AlsaDeviceSelected(&pcmName) && (AlsaDeviceOpen() || vlmr::platform::AlsaPcmPresent(pcmName))) {
        return 1;
    }
#endif
    return 0;
}

// The position and duration code divides by nBlockAlign and nAvgBytesPerSec without checking them;
// these tests are what keeps both above zero.
bool FormatAccepted(const WAVEFORMATEX* f) {
    if (f == nullptr || f->wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f->nChannels < 1 || f->nChannels > 2) return false;
    if (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) return false;
    if (f->nSamplesPerSec < 1000 || f->nSamplesPerSec > 192000) return false;
    // Both derived fields must agree with the basic ones: 44100 Hz, 2 channels and 16 bits need a
    // block of 4 bytes and 176400 bytes per second.
    if (f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8) return false;
    return f->nAvgBytesPerSec == f->nSamplesPerSec * f->nBlockAlign;
}

// One open output device, with or without a sink despite its name. It is held by shared_ptr, so a
// call that has found it can finish even if waveOutClose takes it out of the table meanwhile.
class NullWaveOut {
public:
    HWAVEOUT handle{};
    WAVEFORMATEX format{};
    DWORD callbackType = CALLBACK_NULL;
    DWORD_PTR callback = 0;
    // Passed back unchanged to a function callback.
    DWORD_PTR instance = 0;
    // Gets the raw bytes of each buffer as it is queued; null when no path was given.
    FILE* capture = nullptr;

    std::mutex mutex;            // guards everything below and the queued headers' flags
    std::mutex deliveryMutex;    // keeps completions in order between the worker and a reset
    std::condition_variable cv;
    std::deque<WAVEHDR*> queue;  // the front buffer is the one playing
    bool paused = false;
    bool closing = false;
    // Says whether frontStart is valid. It is false until the worker first reaches the front
    // buffer, and stays false on a device with a sink.
    bool frontStarted = false;
    Clock::time_point frontStart;     // moved forward by pauses
    Clock::duration pausedElapsed{};  // elapsed time of the front buffer when paused
    // Leaves out the front buffer, whose played part is worked out on demand.
    uint64_t playedBytes = 0;         // bytes of the buffers completed since open or reset
    // Left channel in the low word, right in the high word. It goes to the sink with each write;
    // the null device only stores it.
    DWORD volume = 0xFFFFFFFF;
    std::thread worker;
    // A device that really plays hands the queued audio to a sink instead of pacing it itself.
    std::unique_ptr<WaveSink> sink;
    std::string pcmName;       // the PCM behind the sink
    // With a sink, playedBytes <= heardBytes <= sentBytes holds whenever the mutex is free.
    uint64_t sentBytes = 0;    // bytes handed to the sink since open or reset
    uint64_t heardBytes = 0;   // the sink's position as last reported, never going back

    // Call only once the fields are filled in, since the worker reads the format, callback and
    // sink from then on.
    void Start() {
        worker = sink ? std::thread([this] { RunSink(); }) : std::thread([this] { Run(); });
    }

    // A window gets a posted message, so the caller does not wait for it. A function runs on the
    // calling thread: the worker for finished buffers, or the thread inside waveOutOpen,
    // waveOutReset or waveOutClose. With CALLBACK_NULL nothing is sent.
    void Deliver(UINT message, DWORD_PTR param1) {
        if (callbackType == CALLBACK_WINDOW) {
            PostMessageA(reinterpret_cast<HWND>(callback), message, reinterpret_cast<WPARAM>(handle),
                         static_cast<LPARAM>(param1));
        } else if (callbackType == CALLBACK_FUNCTION && callback != 0) {
            reinterpret_cast<WAVECALLBACK>(callback)(reinterpret_cast<HANDLE>(handle), message,
                                                     instance, param1, 0);
        }
    }

    Clock::duration Duration(const WAVEHDR* h) const {
        // Widened before multiplying, because 32 bits would overflow from 4295 bytes on. At 176400
        // bytes per second, 17640 bytes give 100000 microseconds.
        auto us = static_cast<int64_t>(h->dwBufferLength) * 1000000 / format.nAvgBytesPerSec;
        return std::chrono::microseconds(us);
    }

    // Bytes played since open or reset. Call with the mutex held.
    uint64_t Position(Clock::time_point now) const {
        uint64_t pos = playedBytes;
        if (!queue.empty() && frontStarted) {
            // While paused the stored time is used, so the position stands still.
            Clock::duration elapsed = paused ? pausedElapsed : now - frontStart;
            auto us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
            uint64_t bytes = static_cast<uint64_t>(std::max<int64_t>(us, 0)) * format.nAvgBytesPerSec / 1000000;
            // The time may already be past the end while the worker has not yet removed the
            // buffer; the cap keeps the position from running into the next one.
            bytes = std::min<uint64_t>(bytes, queue.front()->dwBufferLength);
            // Only whole blocks count: with 4-byte blocks, 1003 bytes become 1000.
            pos += bytes - bytes % format.nBlockAlign;
        }
        return pos;
    }

    // The worker of a device without a sink: lets each buffer last as long as its audio would,
    // then returns it. Every wake-up goes back to the loop's tests, so spurious ones do no harm.
    void Run() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!closing) {
            if (queue.empty() || paused) {
                cv.wait(lock);
                continue;
            }
            // The clock starts when the worker reaches the buffer, so time spent in the previous
            // buffer's callback is not counted as playing time.
            if (!frontStarted) {
                frontStarted = true;
                frontStart = Clock::now();
            }
            Clock::time_point due = frontStart + Duration(queue.front());
            if (Clock::now() < due) {
                // waveOutPause does not notify; the worker then wakes at the old due time, finds
                // the device paused and sleeps until a restart, reset or close.
                cv.wait_until(lock, due);
                continue;
            }
            // Queue, counter and flags are all updated before the report, so the callback sees
            // them in agreement. Afterwards the header belongs to the caller again and only its
            // address is used.
            WAVEHDR* done = queue.front();
            queue.pop_front();
            frontStarted = false;
            playedBytes += done->dwBufferLength;
            done->dwFlags = (done->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
            {
                // Taken before the device mutex is dropped, so a reset cannot report later buffers
                // ahead of this one. The callback then runs without the device mutex, which
                // waveOutWrite and other calls lock themselves.
                std::lock_guard<std::mutex> order(deliveryMutex);
                lock.unlock();
                Deliver(WOM_DONE, reinterpret_cast<DWORD_PTR>(done));
            }
            lock.lock();
        }
    }

    // Bytes the sink has played since open or reset. Call with the mutex held.
    uint64_t SinkPosition() {
        // Capped so the unsigned subtraction cannot wrap. With 8000 bytes sent and 3000 pending,
        // 5000 were heard; if the sink next reports 3200 pending, the result stays 5000 instead of
        // falling to 4800.
        uint64_t pending = std::min(sink->Pending(), sentBytes);
        heardBytes = std::max(heardBytes, sentBytes - pending);
        return heardBytes;
    }

    // Hands the sink what it takes of the queued audio not handed over yet. Call with the mutex
    // held.
    void Feed() {
        // offset is the stream position where each buffer begins. With 1000 bytes played, buffers
        // of 400 and 600 and sentBytes at 1500, the first ends at 1400 and is skipped, and the
        // second continues 100 bytes in.
        uint64_t offset = playedBytes;
        for (WAVEHDR* h : queue) {
            uint64_t end = offset + h->dwBufferLength;
            while (sentBytes < end) {
                size_t want = static_cast<size_t>(end - sentBytes);
                size_t taken = sink->Write(h->lpData + (sentBytes - offset), want, volume);
                // Never counts more than was offered, so sentBytes cannot run past the buffer.
                sentBytes += std::min(taken, want);
                if (taken < want) return;   // the sink is full
            }
            offset = end;
        }
    }

    // The worker of a device with a sink: keeps the sink fed and returns each buffer once the sink
    // has played it to its end.
    void RunSink() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!closing) {
            if (!paused) Feed();
            uint64_t heard = SinkPosition();
            // A buffer is finished when the heard position reaches its end, not when its last byte
            // was handed over. An empty buffer is finished as soon as those before it are.
            if (!queue.empty() && playedBytes + queue.front()->dwBufferLength <= heard) {
                WAVEHDR* done = queue.front();
                queue.pop_front();
                playedBytes += done->dwBufferLength;
                done->dwFlags = (done->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
                {
                    std::lock_guard<std::mutex> order(deliveryMutex);
                    lock.unlock();
                    Deliver(WOM_DONE, reinterpret_cast<DWORD_PTR>(done));
                }
                lock.lock();
                // Looks at the next buffer without sleeping, since the sink may have played
                // several.
                continue;
            }
            if (queue.empty() || paused) {
                cv.wait(lock);
            } else {
                // Audio is still outstanding, so the sink's position is checked again after a
                // tick, or sooner on a notify.
                cv.wait_for(lock, sink->Tick());
            }
        }
    }
};

// Devices open on a sink, so a PCM held open by this process still counts as present.
int g_sinkDevices = 0;   // guarded by g_waveMutex

// Taken before or after a device's mutex but not nested with it, so the two need no fixed order.
std::mutex g_waveMutex;
std::unordered_map<HWAVEOUT, std::shared_ptr<NullWaveOut>>& Devices() {
    // Never destroyed, so threads still running at exit can look up handles.
    static auto* devices = new std::unordered_map<HWAVEOUT, std::shared_ptr<NullWaveOut>>();
    return *devices;
}
DWORD g_deviceVolume = 0xFFFFFFFF;            // volume of the null device while closed
// Why the null device's capture file could not be opened, when its last open failed for that.
std::string& CaptureProblem() {  // guarded by g_waveMutex
    static auto* problem = new std::string();
    return *problem;
}
// Decides between truncating and appending in waveOutOpen. Guarded by g_waveMutex.
std::set<std::string>& TruncatedCaptures() {  // capture files already started by this process
    static auto* files = new std::set<std::string>();
    return *files;
}

// Copies the shared_ptr under the lock, so the device stays alive after the lock is gone. An
// unknown or closed handle gives null.
std::shared_ptr<NullWaveOut> Find(HWAVEOUT handle) {
    std::lock_guard<std::mutex> lock(g_waveMutex);
    auto it = Devices().find(handle);
    return it == Devices().end() ? nullptr : it->second;
}

// Some calls take an index or an open handle in the same argument. Telling them apart relies on
// NewHandle giving out neither values below 16 nor WAVE_MAPPER.
bool IsDeviceId(UINT_PTR value) { return value == WAVE_MAPPER || value < 16; }

#if VLMR_HAVE_ALSA
bool AlsaDeviceOpen() {
    std::lock_guard<std::mutex> lock(g_waveMutex);
    return g_sinkDevices > 0;
}
#endif

}  // namespace

VLMR_PLATFORM_API UINT waveOutGetNumDevs() { return DeviceCount(); }

// Explains in words why output cannot work and returns TRUE if there is a reason. A null text or
// zero size only asks whether there is one; a short buffer gets a cut but terminated text.
VLMR_PLATFORM_API BOOL VlmrWaveOutProblem(LPSTR text, UINT size) {
    std::string problem;
    const char* env = std::getenv("VLMR_WAVE_DEVICE");
    std::string pcmName;
    if (NullDeviceSelected(nullptr)) {
        std::lock_guard<std::mutex> lock(g_waveMutex);
        problem = CaptureProblem();
    } else if (AlsaDeviceSelected(&pcmName)) {
#if VLMR_HAVE_ALSA
        // A PCM already open here clearly works, and a test open could fail just because it is in
        // use.
        if (!AlsaDeviceOpen()) {
            std::string error = vlmr::platform::AlsaPcmOpenError(pcmName);
            if (!error.empty()) problem = "ALSA PCM '" + pcmName + "': " + error;
        }
#endif
    } else if (env != nullptr) {
#if VLMR_HAVE_ALSA
        problem = std::string("VLMR_WAVE_DEVICE='") + env + "' names no device (null, null:/path or alsa:NAME)";
#else
        problem = std::string("VLMR_WAVE_DEVICE='") + env + "' names no device (null or null:/path)";
#endif
    } else {
        problem = "this build has no ALSA support, so no sound device";
    }
    if (text != nullptr && size > 0) std::snprintf(text, size, "%s", problem.c_str());
    return problem.empty() ? FALSE : TRUE;
}

VLMR_PLATFORM_API MMRESULT waveOutGetDevCapsA(UINT_PTR deviceId, LPWAVEOUTCAPSA caps, UINT size) {
    if (caps == nullptr || size < sizeof(WAVEOUTCAPSA)) return MMSYSERR_INVALPARAM;
    std::string pcmName;
    if (IsDeviceId(deviceId)) {
        UINT count = DeviceCount();
        // With no device, the mapper reports a missing driver and an index reports a bad id;
        // waveOutOpen and the wave-in calls make the same distinction.
        if (count == 0) return deviceId == WAVE_MAPPER ? MMSYSERR_NODRIVER : MMSYSERR_BADDEVICEID;
        if (deviceId != WAVE_MAPPER && deviceId >= count) return MMSYSERR_BADDEVICEID;
        // pcmName stays empty for the null device, and that is what picks the name below.
        if (!NullDeviceSelected(nullptr)) AlsaDeviceSelected(&pcmName);
    } else {
        std::shared_ptr<NullWaveOut> device = Find(reinterpret_cast<HWAVEOUT>(deviceId));
        if (!device) return MMSYSERR_INVALHANDLE;
        if (device->sink) pcmName = device->pcmName;
    }
    std::memset(caps, 0, sizeof *caps);
    caps->wMid = 1;
    caps->wPid = 1;
    caps->vDriverVersion = 0x0100;
    if (pcmName.empty()) {
        std::snprintf(caps->szPname, sizeof caps->szPname, "%s", kNullDeviceName);
    } else {
        std::snprintf(caps->szPname, sizeof caps->szPname, "ALSA %s", pcmName.c_str());
    }
    caps->dwFormats = 0xFFF;
    caps->wChannels = 2;
    caps->dwSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME;
    return MMSYSERR_NOERROR;
}

VLMR_PLATFORM_API MMRESULT waveOutOpen(LPHWAVEOUT handle, UINT deviceId, LPCWAVEFORMATEX format,
                                       DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
    // Cleared before any check, so every failure leaves the caller a null handle.
    if (handle != nullptr) *handle = nullptr;
    std::string capturePath;
    std::string pcmName;
    bool alsa = false;
    if (!NullDeviceSelected(&capturePath)) {
        // A PCM that cannot be opened is the same as no device.
        alsa = AlsaDeviceSelected(&pcmName) && DeviceCount() > 0;
        if (!alsa) return deviceId == WAVE_MAPPER ? MMSYSERR_NODRIVER : MMSYSERR_BADDEVICEID;
    }
    if (deviceId != WAVE_MAPPER && deviceId != 0) return MMSYSERR_BADDEVICEID;
    if (format == nullptr) return MMSYSERR_INVALPARAM;
    if (!FormatAccepted(format)) return WAVERR_BADFORMAT;
    std::unique_ptr<WaveSink> sink;
#if VLMR_HAVE_ALSA
    // The device itself has the last word on the format, for a query too.
    auto openSink = [&]() -> MMRESULT {
        MMRESULT result = vlmr::platform::OpenAlsaSink(pcmName, *format, &sink);
        if (result == MMSYSERR_NODRIVER && deviceId != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
        return result;
    };
    // A query opens the PCM for real; the local sink is released on return.
    if ((flags & WAVE_FORMAT_QUERY) && alsa) return openSink();
#endif
    // A query needs neither a callback nor a handle, so it ends before those are checked.
    if (flags & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
    DWORD type = flags & CALLBACK_TYPEMASK;
    if (type != CALLBACK_NULL && type != CALLBACK_WINDOW && type != CALLBACK_FUNCTION) {
        return MMSYSERR_INVALFLAG;
    }
    if (type == CALLBACK_WINDOW && !IsWindow(reinterpret_cast<HWND>(callback))) {
        return MMSYSERR_INVALPARAM;
    }
    if (handle == nullptr) return MMSYSERR_INVALPARAM;
#if VLMR_HAVE_ALSA
    if (alsa) {
        MMRESULT result = openSink();
        if (result != MMSYSERR_NOERROR) return result;
    }
#endif

    auto device = std::make_shared<NullWaveOut>();
    device->sink = std::move(sink);
    device->pcmName = pcmName;
    device->format = *format;
    device->callbackType = type;
    device->callback = callback;
    device->instance = instance;
    {
        std::lock_guard<std::mutex> lock(g_waveMutex);
        // The volume carries over: closing a device stores its volume, and the next open starts
        // with it.
        device->volume = g_deviceVolume;
        if (!capturePath.empty()) {
            // The first open of the process starts the file afresh; later opens add to it.
            bool first = TruncatedCaptures().insert(capturePath).second;
            device->capture = std::fopen(capturePath.c_str(), first ? "wb" : "ab");
            if (device->capture == nullptr) {
                const int error = errno;
                // Forgotten after a failure, so the next try counts as the first and starts the
                // file afresh.
                TruncatedCaptures().erase(capturePath);
                CaptureProblem() = "the null device's capture file '" + capturePath + "' cannot be " +
                                   (first ? "created" : "opened") + ": " + std::strerror(error);
                return MMSYSERR_ERROR;
            }
        }
        // This open got past the capture file, so an earlier failure no longer applies.
        CaptureProblem().clear();
        // Set before the worker starts, because callbacks pass the handle on.
        device->handle = NewHandle<HWAVEOUT>();
        Devices().emplace(device->handle, device);
        if (device->sink) ++g_sinkDevices;
    }
    // Nothing is queued yet, so the worker sleeps until waveOutWrite wakes it.
    device->Start();
    *handle = device->handle;
    // Sent after the caller's handle is stored, so a callback can already read it there.
    device->Deliver(WOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

VLMR_PLATFORM_API MMRESULT waveOutClose(HWAVEOUT handle) {
    std::shared_ptr<NullWaveOut> device = Find(handle);
    if (!device) return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> lock(device->mutex);
        // Buffers still queued belong to the caller; the device stays open and unchanged.
        if (!device->queue.empty()) return WAVERR_STILLPLAYING;
        device->closing = true;
    }
    device->cv.notify_all();
    // Joined without the mutex, which the worker needs to see closing. Sink and capture file are
    // closed only after it has ended.
    if (device->worker.joinable()) device->worker.join();
    if (device->sink) {
        // Other threads may still be asking for the position, which uses the sink under this
        // mutex.
        std::lock_guard<std::mutex> lock(device->mutex);
        device->sink->Close();
    }
    {
        std::lock_guard<std::mutex> lock(g_waveMutex);
        Devices().erase(handle);
        g_deviceVolume = device->volume;
        if (device->sink) --g_sinkDevices;
    }
    if (device->capture != nullptr) std::fclose(device->capture);
    device->capture = nullptr;
    // The handle has left the table by now, so calls using it from the callback get
    // MMSYSERR_INVALHANDLE.
    device->Deliver(WOM_CLOSE, 0);
    return MMSYSERR_NOERROR;
}

VLMR_PLATFORM_API MMRESULT waveOutPrepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size) {
    std::shared_ptr<NullWaveOut> device = Find(handle);
    if (!device) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || size < sizeof(WAVEHDR) || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lock(device->mutex);
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    // Preparing only sets the flag that waveOutWrite asks for; doing it twice changes nothing.
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

VLMR_PLATFORM_API MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size) {
    std::shared_ptr<NullWaveOut> device = Find(handle);
    if (!device) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lock(device->mutex);
    // A queued header is still in the worker's hands, so it must come back before it can be
    // unprepared.
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

VLMR_PLATFORM_API MMRESULT waveOutWrite(HWAVEOUT handle, LPWAVEHDR header, UINT size) {
    std::shared_ptr<NullWaveOut> device = Find(handle);
    if (!device) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    {
        std::lock_guard<std::mutex> lock(device->mutex);
        if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
        if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
        // A partial block at the end cannot be played; whole blocks only.
        header->dwBufferLength -= header->dwBufferLength % device->format.nBlockAlign;
        // Clearing WHDR_DONE lets a caller that polls the flag see this round's completion rather
        // than the last one's.
        header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
        header->lpNext = nullptr;
        if (device->capture != nullptr && header->dwBufferLength > 0) {
            // Written when queued, so the file also holds audio that a reset later drops. The
            // flush makes each buffer readable at once.
            std::fwrite(header->lpData, 1, header->dwBufferLength, device->capture);
            std::fflush(device->capture);
        }
        // Only the pointer is kept: header and data must stay valid until the buffer is returned.
        device->queue.push_back(header);
    }
    device->cv.notify_all();
    return MMSYSERR_NOERROR;
}

VLMR_PLATFORM_API MMRESULT waveOutPause(HWAVEOUT handle) {
    std::shared_ptr<NullWaveOut> device = Find(handle);
    if (!device) return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> lock(device->mutex);
    // A second pause must not measure again, or the paused time would count as played.
    if (!device->paused) {
        device->paused = true;
        device->pausedElapsed = device->frontStarted ? Clock::now() - device->frontStart : Clock::duration{};
        if (device->sink) {
            // What the sink holds but has not played is dropped and handed to it again on restart.
            device->sentBytes = device->SinkPosition();
            device->sink->Discard();
        }
    }
    return MMSYSERR_NOERROR;
}

VLMR_PLATFORM_API MMRESULT waveOutRestart(HWAVEOUT handle) {
    std::shared_ptr<NullWaveOut> device = Find(handle);
    if (!device) return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> lock(device->mutex);
        if (device->paused) {
            device->paused = false;
            // Shifts the start so the pause does not count: stopped 40 ms into a 100 ms buffer, it
            // is due 60 ms after the restart. With a sink, Feed continues from sentBytes instead.
            if (device->frontStarted) device->frontStart = Clock::now() - device->pausedElapsed;
        }
    }
    device->cv.notify_all();
    return MMSYSERR_NOERROR;
}

VLMR_PLATFORM_API MMRESULT waveOutReset(HWAVEOUT handle) {
    std::shared_ptr<NullWaveOut> device = Find(handle);
    if (!device) return MMSYSERR_INVALHANDLE;
    std::deque<WAVEHDR*> returned;
    std::unique_lock<std::mutex> lock(device->mutex);
    // Emptied under the lock, so the worker can no longer finish these buffers and each is
    // returned once.
    returned.swap(device->queue);
    for (WAVEHDR* h : returned) h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    device->frontStarted = false;
    // A reset also ends a pause, so the next buffer written plays without waveOutRestart.
    device->paused = false;
    device->playedBytes = 0;
    if (device->sink) {
        device->sink->Discard();
        device->sentBytes = 0;
        device->heardBytes = 0;
    }
    // Waits for a completion the worker is reporting, so that buffer is reported before the ones
    // returned here.
    std::lock_guard<std::mutex> order(device->deliveryMutex);
    lock.unlock();
    device->cv.notify_all();
    // Runs on the calling thread, oldest buffer first.
    for (WAVEHDR* h : returned) device->Deliver(WOM_DONE, reinterpret_cast<DWORD_PTR>(h));
    return MMSYSERR_NOERROR;
}

VLMR_PLATFORM_API MMRESULT waveOutGetPosition(HWAVEOUT handle, LPMMTIME time, UINT size) {
    std::shared_ptr<NullWaveOut> device = Find(handle);
    if (!device) return MMSYSERR_INVALHANDLE;
    if (time == nullptr || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
    uint64_t bytes;
    {
        std::lock_guard<std::mutex> lock(device->mutex);
        bytes = device->sink ? device->SinkPosition() : device->Position(Clock::now());
    }
    switch (time->wType) {
        // At 44100 Hz stereo 16-bit, 88200 bytes are 22050 samples, both channels counted as one,
        // or 500 ms.
        case TIME_SAMPLES: time->u.sample = static_cast<DWORD>(bytes / device->format.nBlockAlign); break;
        case TIME_MS: time->u.ms = static_cast<DWORD>(bytes * 1000 / device->format.nAvgBytesPerSec); break;
        default:
            // Other time formats are answered in bytes and wType is changed to say so; callers
            // must check it before reading the union.
            time->wType = TIME_BYTES;
            time->u.cb = static_cast<DWORD>(bytes);
            break;
    }
    return MMSYSERR_NOERROR;
}

VLMR_PLATFORM_API MMRESULT waveOutGetVolume(HWAVEOUT handle, DWORD* volume) {
    if (volume == nullptr) return MMSYSERR_INVALPARAM;
    auto value = reinterpret_cast<UINT_PTR>(handle);
    if (IsDeviceId(value)) {
        // DeviceCount comes before the lock below because it may take g_waveMutex itself.
        if (DeviceCount() == 0 || (value != WAVE_MAPPER && value >= DeviceCount())) return MMSYSERR_BADDEVICEID;
        std::lock_guard<std::mutex> lock(g_waveMutex);
        *volume = g_deviceVolume;
        return MMSYSERR_NOERROR;
    }
    std::shared_ptr<NullWaveOut> device = Find(handle);
    if (!device) return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> lock(device->mutex);
    *volume = device->volume;
    return MMSYSERR_NOERROR;
}

VLMR_PLATFORM_API MMRESULT waveOutSetVolume(HWAVEOUT handle, DWORD volume) {
    auto value = reinterpret_cast<UINT_PTR>(handle);
    if (IsDeviceId(value)) {
        if (DeviceCount() == 0 || (value != WAVE_MAPPER && value >= DeviceCount())) return MMSYSERR_BADDEVICEID;
        std::lock_guard<std::mutex> lock(g_waveMutex);
        // Affects the next open only; a device already open keeps its own volume and stores it
        // here when it closes.
        g_deviceVolume = volume;
        return MMSYSERR_NOERROR;
    }
    std::shared_ptr<NullWaveOut> device = Find(handle);
    if (!device) return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> lock(device->mutex);
    // The worker passes the new value with its next write to the sink.
    device->volume = volume;
    return MMSYSERR_NOERROR;
}

// Checks the device id or handle first, so a bad one is reported as such; no message is supported.
VLMR_PLATFORM_API MMRESULT waveOutMessage(HWAVEOUT handle, UINT, DWORD_PTR, DWORD_PTR) {
    auto value = reinterpret_cast<UINT_PTR>(handle);
    if (!IsDeviceId(value) && !Find(handle)) return MMSYSERR_INVALHANDLE;
    if (IsDeviceId(value) && (DeviceCount() == 0 || (value != WAVE_MAPPER && value >= DeviceCount()))) {
        return MMSYSERR_BADDEVICEID;
    }
    return MMSYSERR_NOTSUPPORTED;
}

// ---- wave in: no capture device exists ---------------------------------------------------------
VLMR_PLATFORM_API UINT waveInGetNumDevs() { return 0; }
VLMR_PLATFORM_API MMRESULT waveInGetDevCapsA(UINT_PTR deviceId, LPWAVEINCAPSA, UINT) {
    return deviceId == WAVE_MAPPER ? MMSYSERR_NODRIVER : MMSYSERR_BADDEVICEID;
}
VLMR_PLATFORM_API MMRESULT waveInOpen(LPHWAVEIN handle, UINT deviceId, LPCWAVEFORMATEX, DWORD_PTR,
                                      DWORD_PTR, DWORD) {
    // Cleared although the call always fails, so the caller is not left with an old value.
    if (handle != nullptr) *handle = nullptr;
    return deviceId == WAVE_MAPPER ? MMSYSERR_NODRIVER : MMSYSERR_BADDEVICEID;
}
// waveInOpen never succeeds, so no wave-in handle can be valid in this and the following calls.
VLMR_PLATFORM_API MMRESULT waveInClose(HWAVEIN) { return MMSYSERR_INVALHANDLE; }
VLMR_PLATFORM_API MMRESULT waveInPrepareHeader(HWAVEIN, LPWAVEHDR, UINT) { return MMSYSERR_INVALHANDLE; }
VLMR_PLATFORM_API MMRESULT waveInUnprepareHeader(HWAVEIN, LPWAVEHDR, UINT) { return MMSYSERR_INVALHANDLE; }
VLMR_PLATFORM_API MMRESULT waveInAddBuffer(HWAVEIN, LPWAVEHDR, UINT) { return MMSYSERR_INVALHANDLE; }
VLMR_PLATFORM_API MMRESULT waveInStart(HWAVEIN) { return MMSYSERR_INVALHANDLE; }
VLMR_PLATFORM_API MMRESULT waveInStop(HWAVEIN) { return MMSYSERR_INVALHANDLE; }
VLMR_PLATFORM_API MMRESULT waveInReset(HWAVEIN) { return MMSYSERR_INVALHANDLE; }
VLMR_PLATFORM_API MMRESULT waveInGetPosition(HWAVEIN, LPMMTIME, UINT) { return MMSYSERR_INVALHANDLE; }
VLMR_PLATFORM_API MMRESULT waveInMessage(HWAVEIN handle, UINT, DWORD_PTR, DWORD_PTR) {
    // The argument may be an index or a handle, and the error matches which it was.
    return IsDeviceId(reinterpret_cast<UINT_PTR>(handle)) ? MMSYSERR_BADDEVICEID : MMSYSERR_INVALHANDLE;
}

// ---- mixer: no mixer device exists -------------------------------------------------------------
VLMR_PLATFORM_API UINT mixerGetNumDevs() { return 0; }
VLMR_PLATFORM_API MMRESULT mixerOpen(HMIXER* handle, UINT_PTR, DWORD_PTR, DWORD_PTR, DWORD) {
    if (handle != nullptr) *handle = nullptr;
    return MMSYSERR_BADDEVICEID;
}
// mixerOpen never hands out a handle, so this and the calls below reject whatever they get without
// reading or filling the structures.
VLMR_PLATFORM_API MMRESULT mixerClose(HMIXER) { return MMSYSERR_INVALHANDLE; }
VLMR_PLATFORM_API MMRESULT mixerGetLineInfoA(HMIXEROBJ, MIXERLINEA*, DWORD) { return MMSYSERR_INVALHANDLE; }
VLMR_PLATFORM_API MMRESULT mixerGetLineControlsA(HMIXEROBJ, MIXERLINECONTROLSA*, DWORD) {
    return MMSYSERR_INVALHANDLE;
}
VLMR_PLATFORM_API MMRESULT mixerGetControlDetailsA(HMIXEROBJ, MIXERCONTROLDETAILS*, DWORD) {
    return MMSYSERR_INVALHANDLE;
}
VLMR_PLATFORM_API MMRESULT mixerSetControlDetails(HMIXEROBJ, MIXERCONTROLDETAILS*, DWORD) {
    return MMSYSERR_INVALHANDLE;
}

// A wave-out device that really plays: the sink the device's worker hands the queued audio to,
// and the ALSA output that implements it (compiled in when the build found ALSA).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/mmsystem.h"

namespace vlmr::platform {

// An audio output fed without blocking. The wave-out device calls it with its own lock held, so
// it is never called from two threads at once.
class WaveSink {
public:
    virtual ~WaveSink() = default;
    // Takes as many whole blocks of `data` as fit now, scaled by `volume` (low word left, high
    // word right), and answers how many bytes it took. A sink that has failed for good takes
    // everything and drops it, so the buffers still come back.
    virtual size_t Write(const char* data, size_t bytes, DWORD volume) = 0;
    // Bytes taken but not played yet.
    virtual uint64_t Pending() = 0;
    // Drops whatever is taken but not played; the sink is ready to be written again.
    virtual void Discard() = 0;
    // How long to wait before looking at the progress again while audio is pending.
    virtual std::chrono::microseconds Tick() const = 0;
    // Ends the output; the sink then takes everything and has nothing pending.
    virtual void Close() = 0;
};

#if VLMR_HAVE_ALSA
// Whether the PCM can be opened for playback (or exists but is busy).
bool AlsaPcmPresent(const std::string& name);
// ALSA's own error for opening the PCM for playback ("" when it opens or is busy).
std::string AlsaPcmOpenError(const std::string& name);
// Opens and configures the PCM for `format`. MMSYSERR_NOERROR with *sink set, or
// MMSYSERR_ALLOCATED (busy), WAVERR_BADFORMAT (the device refuses the format) or
// MMSYSERR_NODRIVER (no such device).
MMRESULT OpenAlsaSink(const std::string& name, const WAVEFORMATEX& format, std::unique_ptr<WaveSink>* sink);
#endif

}  // namespace vlmr::platform

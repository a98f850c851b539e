// The machine's wave-out device through ALSA: a PCM opened in non-blocking mode and fed by the
// wave-out device's worker, which asks it how much is still to be played.
#include "wave_alsa.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

namespace vlmr::platform {
namespace {

// How much audio the PCM holds ahead of what is heard.
constexpr unsigned kLatencyMicroseconds = 100000;

// alsa-lib keeps process-wide state (its configuration tree among others), so every call into it
// is made under this one lock. Each call is short: the PCMs never block.
std::mutex& AlsaMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// A PCM that does not exist or a machine without sound card are ordinary answers here: keep
// alsa-lib from printing them on standard error.
void QuietAlsa() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(IgnoreAlsaError); });
}

int Scaled(int sample, unsigned volume) { return sample * static_cast<int>(volume) / 0xFFFF; }

class AlsaSink final : public WaveSink {
public:
    AlsaSink(snd_pcm_t* pcm, const WAVEFORMATEX& format, std::chrono::microseconds tick)
        : pcm_(pcm), format_(format), tick_(tick) {}
    ~AlsaSink() override { Close(); }

    size_t Write(const char* data, size_t bytes, DWORD volume) override {
        std::lock_guard<std::mutex> lock(AlsaMutex());
        if (pcm_ == nullptr || failed_) return bytes;
        const size_t block = format_.nBlockAlign;
        snd_pcm_uframes_t frames = bytes / block;
        if (frames == 0) return bytes;   // not even one block: nothing that could be played
        snd_pcm_sframes_t room = snd_pcm_avail_update(pcm_);
        if (room < 0) {
            if (!Recover(static_cast<int>(room))) return failed_ ? bytes : 0;
            room = snd_pcm_avail_update(pcm_);
            if (room < 0) return Fail(bytes);
        }
        frames = std::min<snd_pcm_uframes_t>(frames, static_cast<snd_pcm_uframes_t>(room));
        if (frames == 0) return 0;
        const void* out = data;
        if (volume != 0xFFFFFFFF) {
            Scale(data, frames, volume);
            out = scaled_.data();
        }
        snd_pcm_sframes_t written = snd_pcm_writei(pcm_, out, frames);
        if (written == -EAGAIN) return 0;
        if (written < 0) {
            if (!Recover(static_cast<int>(written))) return failed_ ? bytes : 0;
            written = snd_pcm_writei(pcm_, out, frames);
            if (written == -EAGAIN) return 0;
            if (written < 0) return Fail(bytes);
        }
        // Play as soon as there is something: the buffers of a speaking program come one by one.
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED && snd_pcm_start(pcm_) < 0) return Fail(bytes);
        return static_cast<size_t>(written) * block;
    }

    uint64_t Pending() override {
        std::lock_guard<std::mutex> lock(AlsaMutex());
        if (pcm_ == nullptr || failed_) return 0;
        snd_pcm_sframes_t delay = 0;
        // An underrun means everything written has been played.
        if (snd_pcm_delay(pcm_, &delay) < 0 || delay < 0) return 0;
        return static_cast<uint64_t>(delay) * format_.nBlockAlign;
    }

    void Discard() override {
        std::lock_guard<std::mutex> lock(AlsaMutex());
        if (pcm_ == nullptr || failed_) return;
        snd_pcm_drop(pcm_);
        if (snd_pcm_prepare(pcm_) < 0) failed_ = true;
    }

    std::chrono::microseconds Tick() const override { return tick_; }

    void Close() override {
        std::lock_guard<std::mutex> lock(AlsaMutex());
        if (pcm_ != nullptr) snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }

private:
    // After an underrun or a suspend the PCM is made ready again; true when it can be written.
    // A resume still in progress is retried at the next write.
    bool Recover(int error) {
        if (error == -ESTRPIPE) {
            int resumed = snd_pcm_resume(pcm_);
            if (resumed == -EAGAIN) return false;
            if (resumed == 0) return true;
            error = -EPIPE;
        }
        if (error == -EPIPE && snd_pcm_prepare(pcm_) == 0) return true;
        failed_ = true;
        return false;
    }

    // The device is gone or broken: from now on the audio is dropped, so no buffer waits forever.
    size_t Fail(size_t bytes) {
        failed_ = true;
        return bytes;
    }

    // Copies `frames` frames of `data` into scaled_ at the given volume (left in the low word).
    void Scale(const char* data, snd_pcm_uframes_t frames, DWORD volume) {
        const size_t bytes = frames * format_.nBlockAlign;
        scaled_.resize(bytes);
        const unsigned left = volume & 0xFFFF;
        const unsigned right = volume >> 16;
        const auto* in = reinterpret_cast<const unsigned char*>(data);
        auto* out = reinterpret_cast<unsigned char*>(scaled_.data());
        const size_t sampleBytes = format_.wBitsPerSample / 8;
        const size_t samples = bytes / sampleBytes;
        for (size_t i = 0; i < samples; ++i) {
            unsigned gain = (format_.nChannels == 2 && i % 2 == 1) ? right : left;
            if (sampleBytes == 1) {   // unsigned, centred on 128
                out[i] = static_cast<unsigned char>(Scaled(in[i] - 128, gain) + 128);
            } else {                  // signed little-endian
                auto sample = static_cast<int16_t>(in[2 * i] | (in[2 * i + 1] << 8));
                auto value = static_cast<uint16_t>(Scaled(sample, gain));
                out[2 * i] = static_cast<unsigned char>(value & 0xFF);
                out[2 * i + 1] = static_cast<unsigned char>(value >> 8);
            }
        }
    }

    snd_pcm_t* pcm_;
    WAVEFORMATEX format_;
    std::chrono::microseconds tick_;
    bool failed_ = false;
    std::vector<char> scaled_;
};

}  // namespace

bool AlsaPcmPresent(const std::string& name) {
    QuietAlsa();
    std::lock_guard<std::mutex> lock(AlsaMutex());
    snd_pcm_t* pcm = nullptr;
    int error = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error == 0) snd_pcm_close(pcm);
    return error == 0 || error == -EBUSY;
}

std::string AlsaPcmOpenError(const std::string& name) {
    QuietAlsa();
    std::lock_guard<std::mutex> lock(AlsaMutex());
    snd_pcm_t* pcm = nullptr;
    int error = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error == 0) snd_pcm_close(pcm);
    if (error == 0 || error == -EBUSY) return {};
    return snd_strerror(error);
}

MMRESULT OpenAlsaSink(const std::string& name, const WAVEFORMATEX& format, std::unique_ptr<WaveSink>* sink) {
    QuietAlsa();
    std::lock_guard<std::mutex> lock(AlsaMutex());
    snd_pcm_t* pcm = nullptr;
    int error = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error == -EBUSY) return MMSYSERR_ALLOCATED;
    if (error < 0) return MMSYSERR_NODRIVER;
    snd_pcm_format_t sampleFormat = format.wBitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    if (snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.nChannels,
                           format.nSamplesPerSec, 1, kLatencyMicroseconds) < 0) {
        snd_pcm_close(pcm);
        return WAVERR_BADFORMAT;
    }
    // Look at the progress about once a period, within bounds that keep completions prompt and
    // the ring from running dry between two looks.
    snd_pcm_uframes_t bufferFrames = 0;
    snd_pcm_uframes_t periodFrames = 0;
    int64_t periodMicroseconds = 10000;
    if (snd_pcm_get_params(pcm, &bufferFrames, &periodFrames) == 0 && periodFrames > 0) {
        periodMicroseconds = static_cast<int64_t>(periodFrames) * 1000000 / format.nSamplesPerSec;
    }
    auto tick = std::chrono::microseconds(std::clamp<int64_t>(periodMicroseconds, 2000, 20000));
    *sink = std::make_unique<AlsaSink>(pcm, format, tick);
    return MMSYSERR_NOERROR;
}

}  // namespace vlmr::platform

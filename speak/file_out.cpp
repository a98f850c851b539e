#include "speak/file_out.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/kernel.h"

namespace speak {

namespace {

void PutU16(BYTE* p, uint16_t v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
void PutU32(BYTE* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
uint16_t GetU16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetU32(const BYTE* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr DWORD kDefaultRate = 11025;

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

void BuildWaveHeader(const BYTE* format, DWORD formatSize, uint64_t dataBytes,
                     BYTE header[kWaveHeaderBytes]) {
    uint16_t tag = WAVE_FORMAT_PCM, channels = 1, blockAlign = 1, bits = 8;
    uint32_t rate = kDefaultRate, avgBytes = kDefaultRate;
    if (format != nullptr && formatSize >= 16) {
        tag = GetU16(format + 0);
        channels = GetU16(format + 2);
        rate = GetU32(format + 4);
        avgBytes = GetU32(format + 8);
        blockAlign = GetU16(format + 12);
        bits = GetU16(format + 14);
    }
    auto dataSize = static_cast<uint32_t>(dataBytes);
    std::memcpy(header + 0, "RIFF", 4);
    PutU32(header + 4, dataSize + 36);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    PutU32(header + 16, 16);
    PutU16(header + 20, tag);
    PutU16(header + 22, channels);
    PutU32(header + 24, rate);
    PutU32(header + 28, avgBytes);
    PutU16(header + 32, blockAlign);
    PutU16(header + 34, bits);
    std::memcpy(header + 36, "data", 4);
    PutU32(header + 40, dataSize);
}

// ---- the controlling object ----------------------------------------------------------------------
CAFileOut::CAFileOut() = default;

CAFileOut::~CAFileOut() { Finish(); }

HRESULT CAFileOut::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_INVALIDARG;
    IUnknown* result = nullptr;
    if (IsSameIid(iid, IID_IUnknown)) {
        result = this;
    } else if (IsSameIid(iid, IID_IAudio)) {
        result = &audio_;
    } else if (IsSameIid(iid, IID_IAudioDest)) {
        result = &dest_;
    } else if (IsSameIid(iid, IID_IAudioMultiMediaDevice)) {
        result = &device_;
    }
    *out = result;
    if (result == nullptr) return E_NOINTERFACE;
    result->AddRef();
    return S_OK;
}

ULONG CAFileOut::AddRef() { return AddRefCounted(refCount_); }

ULONG CAFileOut::Release() {
    ULONG count = --refCount_;
    if (count == 0) delete this;
    return count;
}

namespace {

// Names of the temporary files being written, for RemoveTemporaryFiles. A slot is free (0),
// being filled or emptied (1), or holds a name (2); the handler reads only slots that hold one.
constexpr int kTemporarySlots = 8;
constexpr size_t kTemporaryNameBytes = 4096;
struct TemporarySlot {
    std::atomic<int> state{0};
    char name[kTemporaryNameBytes];
};
TemporarySlot g_temporary[kTemporarySlots];
static_assert(std::atomic<int>::is_always_lock_free);

int KeepTemporaryName(const std::string& name) {
    if (name.size() >= kTemporaryNameBytes) return -1;
    for (int i = 0; i < kTemporarySlots; ++i) {
        int expected = 0;
        if (!g_temporary[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(g_temporary[i].name, name.c_str(), name.size() + 1);
        g_temporary[i].state.store(2, std::memory_order_release);
        return i;
    }
    return -1;
}

// Blocks the signals whose handler removes the temporary files while one is made and recorded.
class TerminationSignalsHeld {
public:
    TerminationSignalsHeld() {
        sigset_t set;
        AddEndingSignals(&set);
        pthread_sigmask(SIG_BLOCK, &set, &saved_);
    }
    ~TerminationSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
    TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

private:
    sigset_t saved_;
};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

void AddEndingSignals(sigset_t* set) {
    sigemptyset(set);
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM,
                       SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR}) {
        sigaddset(set, signal);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(set, signal);
}

void RemoveTemporaryFiles() {
    for (TemporarySlot& slot : g_temporary) {
        if (slot.state.load(std::memory_order_acquire) == 2) unlink(slot.name);
    }
}

bool IsStandardOutput(const char* path) {
    if (path == nullptr) return false;
    if (std::strcmp(path, kStandardOutputName) == 0) return true;
    // A device such as /dev/null or a terminal is written in place under its own name, even when
    // standard output is open on it too.
    struct stat named {}, out {};
    return stat(path, &named) == 0 && !S_ISCHR(named.st_mode) && fstat(STDOUT_FILENO, &out) == 0 &&
           SameFile(named, out);
}

BOOL CAFileOut::Open(const char* path) {
    if (fd_ >= 0 || path == nullptr) return FALSE;
    failure_.clear();
    ForgetTemporary();
    tempPath_.clear();
    dataBytes_ = 0;
    bytesOut_ = 0;
    headerOut_ = false;
    inPlace_ = false;
    seekable_ = true;
    buffer_.clear();
    finalPath_ = path;
    if (finalPath_.empty()) {
        Fail("no file name");
        return FALSE;
    }
    struct stat st {};
    const bool exists = stat(path, &st) == 0;
    const bool inPlace = IsStandardOutput(path) || (exists && !S_ISREG(st.st_mode));
    if (IsStandardOutput(path)) {
        // Written through a descriptor of its own; standard output itself stays open.
        fd_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (fd_ < 0) {
            Fail(Reason(errno));
            return FALSE;
        }
    } else if (inPlace) {
        // A device or a FIFO cannot be replaced: it is written in place. A FIFO is opened the
        // blocking way and waits for its reader, as any writer of a FIFO does; a device is opened
        // without waiting (a terminal line need not have its carrier yet); a folder refuses.
        const int wait = exists && S_ISFIFO(st.st_mode) ? 0 : O_NONBLOCK;
        do {
            fd_ = open(path, O_WRONLY | O_CLOEXEC | wait);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) {
            Fail(Reason(errno));
            return FALSE;
        }
        int flags = fcntl(fd_, F_GETFL);
        if (flags >= 0 && (flags & O_NONBLOCK) != 0) fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    } else {
        mode_t mode = 0;
        if (exists) {
            // The run may replace only a file it may write; the new file keeps the old one's mode.
            int probe = open(path, O_WRONLY | O_CLOEXEC);
            if (probe < 0) {
                Fail(Reason(errno));
                return FALSE;
            }
            close(probe);
            // Through a symbolic link, the file it names is the one replaced.
            if (char* real = realpath(path, nullptr); real != nullptr) {
                finalPath_ = real;
                std::free(real);
            }
            mode = st.st_mode & 07777;
        } else {
            mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        }
        size_t slash = finalPath_.rfind('/');
        tempPath_ = (slash == std::string::npos ? std::string() : finalPath_.substr(0, slash + 1)) +
                    ".speak-XXXXXX";
        TerminationSignalsHeld held;
        fd_ = mkostemp(tempPath_.data(), O_CLOEXEC);
        if (fd_ < 0) {
            int error = errno;
            tempPath_.clear();
            Fail("cannot create a file in its folder: " + Reason(error));
            return FALSE;
        }
        tempSlot_ = KeepTemporaryName(tempPath_);
        fchmod(fd_, mode);
    }
    inPlace_ = inPlace;
    if (inPlace) {
        // What can seek back to its start (a regular file written from its start, a device such
        // as /dev/null) gets its header afterwards; a pipe, a FIFO or a terminal is a stream.
        const int flags = fcntl(fd_, F_GETFL);
        seekable_ = flags >= 0 && (flags & O_APPEND) == 0 && lseek(fd_, 0, SEEK_CUR) == 0;
    }
    buffer_.reserve(kWriteBatchBytes);
    if (!seekable_) return TRUE;
    // The header's place, filled in by Finish. In the temporary file it goes out with the first
    // batch, so every write starts at a multiple of the batch size; something written in place
    // takes it at once, so that an output that takes nothing (/dev/full) is refused now.
    static const BYTE zeros[kWaveHeaderBytes] = {};
    if (!inPlace_) {
        buffer_.assign(reinterpret_cast<const char*>(zeros), sizeof zeros);
        return TRUE;
    }
    return WriteAll(zeros, sizeof zeros) ? TRUE : FALSE;
}

bool CAFileOut::WriteAll(const void* data, size_t size) {
    const auto* p = static_cast<const BYTE*>(data);
    while (size > 0) {
        ssize_t n = write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Fail(Reason(n < 0 ? errno : ENOSPC));
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
        bytesOut_ += static_cast<uint64_t>(n);
    }
    return true;
}

bool CAFileOut::FlushBuffer() {
    if (buffer_.empty()) return true;
    const bool ok = WriteAll(buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok;
}

bool CAFileOut::Put(const void* data, size_t size) {
    // Whole batches only: a write never ends inside a page that the next one fills.
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const size_t n = std::min(size, kWriteBatchBytes - buffer_.size());
        buffer_.append(p, n);
        p += n;
        size -= n;
        if (buffer_.size() == kWriteBatchBytes && !FlushBuffer()) return false;
    }
    return true;
}

bool CAFileOut::PutStreamHeader() {
    if (seekable_ || headerOut_) return true;
    headerOut_ = true;
    BYTE header[kWaveHeaderBytes];
    BuildWaveHeader(format_, formatSize_, kStreamDataBytes, header);
    return Put(header, sizeof header);
}

void CAFileOut::Fail(const std::string& reason) {
    if (failure_.empty()) failure_ = reason;
    Discard();
}

void CAFileOut::ForgetTemporary() {
    if (tempSlot_ < 0) return;
    g_temporary[tempSlot_].state.store(1);
    g_temporary[tempSlot_].state.store(0, std::memory_order_release);
    tempSlot_ = -1;
}

void CAFileOut::Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    buffer_.clear();
    if (!tempPath_.empty()) unlink(tempPath_.c_str());
    ForgetTemporary();
    tempPath_.clear();
}

BOOL CAFileOut::Finish() {
    if (fd_ < 0) return failure_.empty() ? TRUE : FALSE;
    if (seekable_) {
        BYTE header[kWaveHeaderBytes];
        BuildWaveHeader(format_, formatSize_, dataBytes_, header);
        if (!FlushBuffer()) return FALSE;
        if (lseek(fd_, 0, SEEK_SET) != 0) {
            Fail(Reason(errno));
            return FALSE;
        }
        if (!WriteAll(header, sizeof header)) return FALSE;
    } else if (!PutStreamHeader() || !FlushBuffer()) {
        return FALSE;
    }
    int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close reports an interruption.
    if (close(fd) != 0 && errno != EINTR) {
        Fail(Reason(errno));
        return FALSE;
    }
    if (!tempPath_.empty()) {
        if (rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
            Fail(Reason(errno));
            return FALSE;
        }
        ForgetTemporary();
        tempPath_.clear();
    }
    return TRUE;
}

// ---- IAudio --------------------------------------------------------------------------------------
HRESULT CAFileOutAudio::QueryInterface(REFIID iid, void** out) { return owner->QueryInterface(iid, out); }
ULONG CAFileOutAudio::AddRef() { return owner->AddRef(); }
ULONG CAFileOutAudio::Release() { return owner->Release(); }

HRESULT CAFileOutAudio::Flush() { return S_OK; }

HRESULT CAFileOutAudio::LevelGet(DWORD* level) {
    if (level == nullptr) return E_INVALIDARG;
    *level = 0xFFFF;
    return S_OK;
}

HRESULT CAFileOutAudio::LevelSet(DWORD) { return S_OK; }

HRESULT CAFileOutAudio::PassNotify(PVOID sink, IID iid) {
    // Kept only to answer bookmarks; any other interface is accepted and ignored.
    if (sink == nullptr || IsSameIid(iid, IID_IAudioDestNotifySink)) {
        owner->sink_ = static_cast<IAudioDestNotifySink*>(sink);
    }
    return S_OK;
}

HRESULT CAFileOutAudio::PosnGet(QWORD* position) {
    if (position == nullptr) return E_INVALIDARG;
    *position = owner->dataBytes_;
    return S_OK;
}

HRESULT CAFileOutAudio::Claim() {
    owner->claimed_ = TRUE;
    return S_OK;
}

HRESULT CAFileOutAudio::UnClaim() {
    owner->claimed_ = FALSE;
    return S_OK;
}

HRESULT CAFileOutAudio::Start() { return S_OK; }

HRESULT CAFileOutAudio::Stop() { return S_OK; }

HRESULT CAFileOutAudio::TotalGet(QWORD* total) { return PosnGet(total); }

HRESULT CAFileOutAudio::ToFileTime(QWORD* position, FILETIME* fileTime) {
    if (position == nullptr || fileTime == nullptr) return E_INVALIDARG;
    uint64_t rate = kDefaultRate;
    if (owner->formatSize_ >= 16) {
        uint32_t avg = GetU32(owner->format_ + 8);
        if (avg != 0) rate = avg;
    }
    uint64_t t = *position * 10000000ull / rate;
    fileTime->dwLowDateTime = static_cast<DWORD>(t);
    fileTime->dwHighDateTime = static_cast<DWORD>(t >> 32);
    return S_OK;
}

HRESULT CAFileOutAudio::WaveFormatGet(PSDATA format) {
    if (format == nullptr) return E_INVALIDARG;
    if (owner->formatSize_ == 0) return HR_NO_FORMAT;
    IMalloc* malloc = nullptr;
    if (FAILED(CoGetMalloc(MEMCTX_TASK, &malloc)) || malloc == nullptr) return E_OUTOFMEMORY;
    void* copy = malloc->Alloc(owner->formatSize_);
    malloc->Release();
    if (copy == nullptr) return E_OUTOFMEMORY;
    std::memcpy(copy, owner->format_, owner->formatSize_);
    format->pData = copy;
    format->dwSize = owner->formatSize_;
    return S_OK;
}

HRESULT CAFileOutAudio::WaveFormatSet(SDATA format) {
    if (format.pData == nullptr) return E_INVALIDARG;
    DWORD size = format.dwSize < kStoredFormatMax ? format.dwSize : kStoredFormatMax;
    std::memset(owner->format_, 0, sizeof owner->format_);
    std::memcpy(owner->format_, format.pData, size);
    owner->formatSize_ = size;
    return S_OK;
}

// ---- IAudioDest ----------------------------------------------------------------------------------
HRESULT CAFileOutDest::QueryInterface(REFIID iid, void** out) { return owner->QueryInterface(iid, out); }
ULONG CAFileOutDest::AddRef() { return owner->AddRef(); }
ULONG CAFileOutDest::Release() { return owner->Release(); }

HRESULT CAFileOutDest::FreeSpace(DWORD* freeBytes, BOOL* endOfData) {
    if (freeBytes != nullptr) *freeBytes = 0x7FFFFFFF;
    if (endOfData != nullptr) *endOfData = FALSE;
    return S_OK;
}

HRESULT CAFileOutDest::DataSet(PVOID data, DWORD size) {
    if (data == nullptr) return E_INVALIDARG;
    // After a failed write the file takes nothing more: the engine stops its run.
    if (!owner->failure_.empty()) return HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
    if (owner->fd_ < 0) return E_UNEXPECTED;
    if (!owner->PutStreamHeader() || !owner->Put(data, size)) return HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
    owner->dataBytes_ += size;
    return S_OK;
}

HRESULT CAFileOutDest::BookMark(DWORD mark) {
    // The file has no playback position: every byte before the mark is already written, so the
    // mark is reached now. Answering it lets the engine free its record and give back the
    // client's sink.
    if (owner->sink_ != nullptr) owner->sink_->BookMark(mark, FALSE);
    return S_OK;
}

// ---- IAudioMultiMediaDevice ----------------------------------------------------------------------
HRESULT CAFileOutDevice::QueryInterface(REFIID iid, void** out) { return owner->QueryInterface(iid, out); }
ULONG CAFileOutDevice::AddRef() { return owner->AddRef(); }
ULONG CAFileOutDevice::Release() { return owner->Release(); }

HRESULT CAFileOutDevice::CustomMessage(UINT, SDATA) { return S_OK; }

HRESULT CAFileOutDevice::DeviceNumGet(DWORD* deviceId) {
    if (deviceId != nullptr) *deviceId = 0;
    return S_OK;
}

HRESULT CAFileOutDevice::DeviceNumSet(DWORD) { return S_OK; }

}  // namespace speak

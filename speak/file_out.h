// CAFileOut: the audio destination that writes the engine's PCM into a RIFF/WAVE file instead of
// playing it. The blocks are gathered in a buffer and written kWriteBatchBytes at a time (the
// rest by Finish), so a run makes few write calls whatever the engine's block size.
//
// A regular file is written under a temporary name in the same folder and renamed into place by
// Finish, so a reader of the path only ever sees a whole file (of this run or of an earlier one);
// Finish writes the header in front of the data. A path that names something else (a pipe, a
// FIFO, a device such as /dev/null, standard output) is written in place: a stream that cannot
// seek gets its header first, with the sizes of a stream of unknown length
// (kStreamDataBytes), and is never sought. Every write, seek and close is checked: the first
// failure stops the writing, is kept with its reason, and the file is not put in place.
//
// While a temporary file exists its name is kept where RemoveTemporaryFiles, which is safe to
// call from a signal handler, can find it: an interrupted run leaves nothing behind.
#pragma once

#include <signal.h>

#include <string>

#include "speak/com_helpers.h"

namespace speak {

constexpr DWORD kWaveHeaderBytes = 44;
constexpr DWORD kStoredFormatMax = 64;
// Bytes gathered before one write.
constexpr size_t kWriteBatchBytes = 64 * 1024;
// The data size in the header of a stream that cannot seek: the value sox and other tools write
// for a stream of unknown length; readers take the data up to the end of the stream.
constexpr uint64_t kStreamDataBytes = 0x7FFFF000;

// The name "-o" takes for standard output.
constexpr char kStandardOutputName[] = "-";

// TRUE when `path` is "-" or names the pipe, FIFO, socket or file that standard output is open
// on (not a device such as /dev/null).
bool IsStandardOutput(const char* path);

// Removes the temporary files of the CAFileOut objects that are still writing. Only
// async-signal-safe calls: meant for a handler of the signals that end the process.
void RemoveTemporaryFiles();

// The signals whose default action ends the process and that come from outside it (a closed
// terminal, Ctrl-C, the quit key, kill, a timer, a file-size limit): their handler removes the
// temporary files. Faults of the process itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS)
// are not among them, nor SIGPIPE, which speak ignores: a write to a reader that went away fails
// with its reason. Filled into `set`.
void AddEndingSignals(sigset_t* set);

// Builds the 44-byte RIFF/WAVE header. The format fields come from the first 16 bytes of the
// stored format when at least 16 were stored, else they describe 11025 Hz 8-bit mono PCM. The
// sizes are the low 32 bits of the data byte count (+ 36 for the RIFF size).
void BuildWaveHeader(const BYTE* format, DWORD formatSize, uint64_t dataBytes,
                     BYTE header[kWaveHeaderBytes]);

class CAFileOut;

struct CAFileOutAudio final : IAudio {
    explicit CAFileOutAudio(CAFileOut* owner) : owner(owner) {}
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
    CAFileOut* owner;
};

struct CAFileOutDest final : IAudioDest {
    explicit CAFileOutDest(CAFileOut* owner) : owner(owner) {}
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT FreeSpace(DWORD* freeBytes, BOOL* endOfData) override;
    HRESULT DataSet(PVOID data, DWORD size) override;
    HRESULT BookMark(DWORD mark) override;
    CAFileOut* owner;
};

struct CAFileOutDevice final : IAudioMultiMediaDevice {
    explicit CAFileOutDevice(CAFileOut* owner) : owner(owner) {}
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CustomMessage(UINT message, SDATA data) override;
    HRESULT DeviceNumGet(DWORD* deviceId) override;
    HRESULT DeviceNumSet(DWORD deviceId) override;
    CAFileOut* owner;
};

class CAFileOut final : public IUnknown, public IUnknownBase {
public:
    CAFileOut();
    ~CAFileOut();
    CAFileOut(const CAFileOut&) = delete;
    CAFileOut& operator=(const CAFileOut&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // Creates the temporary file (or opens a device, a pipe or standard output in place) and
    // reserves the header's 44 bytes. FALSE, with the reason in Failure(), when that fails.
    BOOL Open(const char* path);
    // Writes what is gathered and the header, closes the file and renames it into place. FALSE,
    // with the reason in Failure(), when any step (or an earlier write) failed; the temporary
    // file is then removed. Without an open file it does nothing and reports whether the file
    // was finished well.
    BOOL Finish();
    // Closes the file and removes the temporary file: the path is left as it was.
    void Discard();

    // Bytes of audio taken so far.
    uint64_t DataBytes() const { return dataBytes_; }
    // TRUE once bytes went out in place (to a pipe, a device, standard output): a failure then
    // cannot leave the output as it was.
    BOOL WroteInPlace() const { return inPlace_ && bytesOut_ > 0; }
    // The reason of the first failure ("" while all went well).
    const std::string& Failure() const { return failure_; }
    // TRUE between the engine's Claim and UnClaim: the engine may still hand over audio.
    BOOL IsClaimed() const { return claimed_; }

private:
    friend struct CAFileOutAudio;
    friend struct CAFileOutDest;
    friend struct CAFileOutDevice;

    // Writes all bytes; on failure notes the reason and closes the file.
    bool WriteAll(const void* data, size_t size);
    // Gathers bytes, writing the buffer whenever it is full.
    bool Put(const void* data, size_t size);
    bool FlushBuffer();
    // A stream's header goes out before its first data.
    bool PutStreamHeader();
    void Fail(const std::string& reason);
    void ForgetTemporary();

    ULONG refCount_ = 0;
    int fd_ = -1;
    bool inPlace_ = false;   // written where the path points, without a temporary file
    bool seekable_ = true;   // FALSE: the header goes first, with stream sizes
    bool headerOut_ = false;
    int tempSlot_ = -1;      // where RemoveTemporaryFiles finds the temporary name
    std::string tempPath_;   // "" when the file is written in place
    std::string finalPath_;
    std::string failure_;
    uint64_t dataBytes_ = 0;
    uint64_t bytesOut_ = 0;  // bytes written to the file, header included
    std::string buffer_;     // gathered bytes not yet written
    BYTE format_[kStoredFormatMax] = {};
    DWORD formatSize_ = 0;
    CAFileOutAudio audio_{this};
    CAFileOutDest dest_{this};
    CAFileOutDevice device_{this};
    // The engine's audio-destination sink, used only to answer bookmarks while the engine calls
    // us; it belongs to the engine and is not referenced.
    IAudioDestNotifySink* sink_ = nullptr;
    BOOL claimed_ = FALSE;
};

}  // namespace speak

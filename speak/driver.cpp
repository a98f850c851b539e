/*
 * Turns a command line into speech: it picks an engine, loads its library from the program's
 * folder and has it speak into a live device or a WAV file. RunSpeak sets the order: class
 * factory, enumerator, mode object, TextData, then two waits in PumpUntil, first for the text and
 * then for the audio. The references and handles of a run sit in one Run, whose destructor gives
 * back what an early return leaves held. The other helpers convert arguments between bytes, UTF-16
 * and UTF-8 and word the failures.
 */
#include "speak/driver.h"

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/codepage.h"
#include "platform/kernel.h"
#include "platform/mmsystem.h"
#include "platform/module.h"
#include "platform/window.h"
#include "speak/audio_out.h"
#include "speak/buf_notify_sink.h"
#include "speak/file_out.h"

namespace speak {

// A null build target makes RunSpeak say that no build makes the engine, where the other rows get
// a cmake hint. kEngineCount has to match the rows: a larger count would leave a zeroed row at the
// end that the loops over the table still read.
const EngineRow kEngineTable[kEngineCount] = {
    {"en", "vlmr_en.so", "{C1A85F3B-4E29-4C86-9B3D-0F7E6A2D5180}", "Velmora English", nullptr},
    {"de", "vlmr_de.so", "{8C3A52E4-16D7-4B0E-A5F2-E91D04C7B860}", "German Vocantra", "vlmr_de"},
    {"fr", "vlmr_fr.so", "{5D0E71C2-3B84-4A9F-9E21-7C40B6A1D3F0}", "French Vocantra", "vlmr_fr"},
    {"es", "vlmr_es.so", "{2B7F94D1-C06A-4E35-8D1C-53A8E2F6B970}", "Spanish Vocantra", "vlmr_es"},
    {"it", "vlmr_it.so", "{94E6C3A8-7F12-4D5B-B0A7-1E2C58D4F690}", "Italian Vocantra", "vlmr_it"},
};

namespace {

// The waits fail when neither the engine's audio nor the device's playback moved for this long.
constexpr DWORD kTextDoneTimeoutMs = 60000;
constexpr DWORD kDrainTimeoutMs = 30000;

// The strict flag makes the conversion fail on a malformed sequence, and the output size of 0 asks
// only for the length. A lone byte 0xE9, which is é in code page 1252, is therefore reported as
// not UTF-8.
bool IsValidUtf8(const char* text) {
    if (*text == '\0') return true;
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0) > 0;
}

// Takes one waiting message off the queue and dispatches it; FALSE when none waits.
bool PumpOneMessage() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

// Neither a name nor the fixed texts in DescribeResult may contain a colon before the one that
// ends the name, because PrintFailure cuts at the first colon to put in another reason.
struct ResultText {
    HRESULT hr;
    const char* name;
    const char* reason;
};

const ResultText kResults[] = {
    {S_OK, "S_OK", "success"},
    {S_FALSE, "S_FALSE", "nothing more to give"},
    {E_UNEXPECTED, "E_UNEXPECTED", "called at the wrong time"},
    {E_NOTIMPL, "E_NOTIMPL", "not implemented"},
    {E_NOINTERFACE, "E_NOINTERFACE", "the object does not offer that interface"},
    {E_POINTER, "E_POINTER", "a pointer is not valid"},
    {E_FAIL, "E_FAIL", "unspecified failure"},
    {E_HANDLE, "E_HANDLE", "a handle is not valid"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "out of memory"},
    {E_INVALIDARG, "E_INVALIDARG", "an argument is not valid"},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION", "the class cannot be aggregated"},
    {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE", "the library does not provide this engine"},
    {CO_E_CLASSSTRING, "CO_E_CLASSSTRING", "the class identifier is malformed"},
    {HR_FORMAT_REFUSED, "HR_FORMAT_REFUSED", "the audio destination takes none of the engine's formats"},
    {HR_BAD_MODE_ID, "HR_BAD_MODE_ID", "the engine has no such voice"},
    {HR_BAD_CHARSET, "HR_BAD_CHARSET", "the engine does not take this character set"},
    {HR_BAD_SINK_KEY, "HR_BAD_SINK_KEY", "no notification sink has this key"},
    {HR_NOT_PAUSED, "HR_NOT_PAUSED", "the engine is not paused"},
    {HR_ALREADY_PAUSED, "HR_ALREADY_PAUSED", "the engine is already paused"},
    {HR_AUDIO_NO_ROOM, "HR_AUDIO_NO_ROOM", "the audio destination has no room"},
    {HR_DEVICE_BUSY, "HR_DEVICE_BUSY", "the sound device is busy"},
    {HR_BAD_DEVICE_ID, "HR_BAD_DEVICE_ID", "no sound device has this number"},
    {HR_NO_FORMAT, "HR_NO_FORMAT", "no wave format is set"},
    {HR_OPEN_BAD_DEVICE, "HR_OPEN_BAD_DEVICE", "the sound device cannot be opened"},
    {HR_NO_DRIVER, "HR_NO_DRIVER", "no sound device"},
    {HR_HANDLE_BUSY, "HR_HANDLE_BUSY", "the sound device is in use"},
    {HR_BAD_SINK_IID, "HR_BAD_SINK_IID", "the notification sink has the wrong interface"},
    {HR_DEVICE_DISABLED, "HR_DEVICE_DISABLED", "the sound device is disabled"},
    {HR_ALREADY_CLAIMED, "HR_ALREADY_CLAIMED", "the audio destination is already claimed"},
    {HR_NOT_CLAIMED, "HR_NOT_CLAIMED", "the audio destination is not claimed"},
    {HR_ALREADY_STARTED, "HR_ALREADY_STARTED", "the audio destination is already started"},
    {HR_SYNC_DEVICE, "HR_SYNC_DEVICE", "the sound device cannot play asynchronously"},
    {HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), "HRESULT_FROM_WIN32(ERROR_WRITE_FAULT)", "a write failed"},
};

// What speak tells its user about the failure of a call, where it knows more than the code says.
struct CallReason {
    const char* call;
    HRESULT hr;
    const char* reason;
};

// A row applies only when both the code and the exact call name match, so the name here must be
// spelled as it is passed to the reporting functions.
const CallReason kCallReasons[] = {
    {"ITTSCentralW::TextData", E_NOTIMPL, "the engine does not speak this language yet"},
};

// A handler of the signals that end the process: an interrupted run leaves no temporary file
// behind, and the process then ends by the signal as it would have.
void RemoveTemporaryFilesAndEnd(int signal) {
    RemoveTemporaryFiles();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    // The default action has to be back in place before the raise, or the signal would lead into
    // this handler again.
    sigaction(signal, &fallback, nullptr);
    // The signal is blocked while its own handler runs, so the raised one stays pending and ends
    // the process as the handler returns.
    raise(signal);
}

void HandleTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryFilesAndEnd;
    // The set serves twice: it blocks the other ending signals while the handler cleans up, and it
    // is the list that the loop below walks to install the handler.
    AddEndingSignals(&action.sa_mask);
    for (int number = 1; number <= SIGRTMAX; ++number) {
        if (sigismember(&action.sa_mask, number) != 1) continue;
        // A signal the caller chose to ignore stays ignored, and one that a tool running the
        // program (a sanitizer) handles keeps its handler.
        struct sigaction current {};
        if (sigaction(number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        sigaction(number, &action, nullptr);
    }
    // A reader that goes away makes the write fail with its reason instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
}

// Opens /dev/null on each of standard input, output and error that the caller left closed, before
// the run opens anything: a file of the run must not take one of their numbers and receive the
// progress lines or warnings meant for them. FALSE when /dev/null cannot be opened.
bool OpenStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        // EBADF means that the number is not open. Descriptors that the caller did pass on are
        // left alone.
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free number: this one, since those below it are open.
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            if (opened >= 0) close(opened);
            return false;
        }
    }
    return true;
}

// Gives the codes of the engines present, joined for the usage line: with only the first two
// libraries there, "en|de". An empty result means that no engine was found.
std::string CodesOf(const std::string& folder) {
    std::string codes;
    for (const EngineRow& row : kEngineTable) {
        if (!EngineAvailable(folder, row)) continue;
        if (!codes.empty()) codes += '|';
        codes += row.code;
    }
    return codes;
}

}  // namespace

// Looks for the exact code in kResults first and otherwise takes the code apart. Each form reads
// "hr=0x... name: reason", which PrintFailure relies on.
std::string DescribeResult(HRESULT hr) {
    char head[32];
    std::snprintf(head, sizeof head, "hr=0x%08X ", static_cast<unsigned>(hr));
    for (const ResultText& r : kResults) {
        if (r.hr == hr) return std::string(head) + r.name + ": " + r.reason;
    }
    const auto code = static_cast<uint32_t>(hr);
    char rest[96];
    // The upper half 0x8007 marks a wrapped Win32 error, whose number is the lower half:
    // 0x80070005, when no row has it, reads as system error 5. The table is searched first because
    // some of its named codes, such as E_INVALIDARG, have the same upper half.
    if ((code & 0xFFFF0000u) == 0x80070000u) {
        std::snprintf(rest, sizeof rest, "HRESULT_FROM_WIN32(%u): system error %u", code & 0xFFFF,
                      code & 0xFFFF);
    } else if (SUCCEEDED(hr)) {
        std::snprintf(rest, sizeof rest, "success code: not a failure");
    } else {
        // The facility is the low 13 bits of the upper half: 0x800A0005, when no row has it, gives
        // facility 10 and error 5.
        std::snprintf(rest, sizeof rest, "unknown code: facility %u, error %u", (code >> 16) & 0x1FFF,
                      code & 0xFFFF);
    }
    return std::string(head) + rest;
}

void PrintFailure(const char* name, HRESULT hr, const char* reason) {
    for (const CallReason& c : kCallReasons) {
        // A reason given by the caller wins over the table, and the table wins over the general
        // wording in kResults.
        if (reason == nullptr && c.hr == hr && std::strcmp(c.call, name) == 0) reason = c.reason;
    }
    std::string text = DescribeResult(hr);
    // Keeps the text up to and including the colon and its space, so the code and its name stay in
    // front of the replaced reason.
    if (reason != nullptr) text = text.substr(0, text.find(':') + 2) + reason;
    std::fprintf(stderr, "%s failed: %s\n", name, text.c_str());
}

bool ProgramFolder(std::string* folder) {
    char modulePath[kPathBufferBytes] = {};
    DWORD length = GetModuleFileNameA(nullptr, modulePath, sizeof modulePath);
    // A length that fills the buffer means the path was cut off, and a cut path would point to the
    // wrong folder.
    if (length == 0 || length >= sizeof modulePath) return false;
    const char* slash = std::strrchr(modulePath, '/');
    // The slash is kept, so a library name can be appended directly: "/opt/speak/speak" gives
    // "/opt/speak/". A path without a slash gives an empty folder, and library names then stand
    // alone.
    folder->assign(modulePath, slash != nullptr ? static_cast<size_t>(slash - modulePath) + 1 : 0);
    return true;
}

// Only a regular file counts, so a directory with the library's name does not. stat follows
// symbolic links, so a link to a regular file is accepted.
bool EngineAvailable(const std::string& folder, const EngineRow& row) {
    struct stat st {};
    return stat((folder + row.library).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Looks in the folder on each call, so the text offers only languages whose library is there.
// Without any, the -l option is left out altogether and the last line says why.
std::string UsageText(const std::string& folder) {
    std::string codes = CodesOf(folder);
    std::string text = "usage: speak ";
    if (!codes.empty()) text += "[-l " + codes + "] ";
    text += "[-o out.wav] \"text to speak\"\n";
    if (!codes.empty()) {
        text += std::string("  -l chooses the language (default ") + kEngineTable[kDefaultRow].code + ").\n";
    }
    text += "  -o writes the audio to a WAV file instead of playing it live (-o - to standard output).\n";
    text += "  -h, --help print this text.\n";
    text += "  VLMR_WAVE_DEVICE chooses the live device: unset, the default ALSA device; alsa:NAME another;\n"
            "  null a silent device that plays in real time; null:/path/capture.raw the same, keeping the audio.\n";
    text += "Languages available:";
    if (codes.empty()) text += " none (no engine library lies beside speak)";
    bool first = true;
    for (const EngineRow& row : kEngineTable) {
        if (!EngineAvailable(folder, row)) continue;
        text += std::string(first ? " " : ", ") + row.code + " (" + row.displayName + ")";
        first = false;
    }
    return text + "\n";
}

std::u16string ArgumentAsWide(const char* text) {
    // Text that is not valid UTF-8 is read as code page 1252, so an argument from an older
    // terminal setting still yields characters instead of an error.
    UINT codePage = IsValidUtf8(text) ? CP_UTF8 : CP_1252;
    int units = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    // The count includes the terminator, because the length was given as -1. Thus 1 means an empty
    // text and 0 a failed conversion, and both return an empty string.
    if (units <= 1) return {};
    std::u16string wide(static_cast<size_t>(units), u'\0');
    MultiByteToWideChar(codePage, 0, text, -1, wide.data(), units);
    // Drops the terminator that the conversion wrote into the string: "Hi" converts to 3 units and
    // ends up with a size of 2.
    wide.resize(static_cast<size_t>(units) - 1);
    return wide;
}

std::string WideToUtf8(const char16_t* text, size_t units) {
    if (units == 0) return {};
    // With an explicit length no terminator is converted or counted, so the result needs no
    // trimming as in ArgumentAsWide. The first call measures and the second fills the string.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(units), nullptr, 0, nullptr,
                                    nullptr);
    if (bytes <= 0) return {};
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(units), out.data(), bytes, nullptr, nullptr);
    return out;
}

// Used for messages: valid UTF-8 passes unchanged, and other bytes go through UTF-16 so that the
// output is UTF-8 in either case.
std::string ArgumentAsUtf8(const char* text) {
    if (IsValidUtf8(text)) return text;
    std::u16string wide = ArgumentAsWide(text);
    return WideToUtf8(wide.data(), wide.size());
}

// Options are read only before the first word of the text. For "speak -l de Guten Tag" the index
// moves from 1 to 3, and firstWord is 3. Anything unrecognised starts the text, so "speak hello
// -h" speaks both words, and a repeated option replaces the earlier one.
ParseResult ParseCommandLine(int argc, char** argv, CommandLine* out) {
    *out = CommandLine{};
    int i = 1;
    while (i < argc) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            out->firstWord = i;
            return ParseResult::Help;
        }
        // An -l without a following argument is not taken as an option: it falls through to the
        // break and becomes text. The same holds for -o.
        if (std::strcmp(argv[i], "-l") == 0 && i + 1 < argc) {
            const EngineRow* found = nullptr;
            for (const EngineRow& row : kEngineTable) {
                if (strcasecmp(argv[i + 1], row.code) == 0) {
                    found = &row;
                    break;
                }
            }
            if (found == nullptr) {
                out->badCode = argv[i + 1];
                // Parsing stops at the first unknown code, so a later -h is not seen and firstWord
                // is not set.
                return ParseResult::UnknownLanguage;
            }
            out->row = found;
            i += 2;
        } else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            out->outputPath = argv[i + 1];
            i += 2;
        } else {
            break;
        }
    }
    out->firstWord = i;
    return i < argc ? ParseResult::Ok : ParseResult::Usage;
}

// Joins the remaining arguments with single spaces. The byte total is handed out even on failure,
// since the caller prints it, while the text is left untouched then.
bool JoinWords(int argc, char** argv, int firstWord, std::u16string* text, size_t* bytes) {
    size_t total = 0;
    // Counts the bytes as typed, before conversion, with one space ahead of each word but the
    // first: "ab" and "cde" make 2 + 4 = 6. The limit below reserves one more for a terminator.
    for (int i = firstWord; i < argc; ++i) total += std::strlen(argv[i]) + (i > firstWord ? 1 : 0);
    *bytes = total;
    if (total + 1 > kTextBufferBytes) return false;
    text->clear();
    for (int i = firstWord; i < argc; ++i) {
        if (i > firstWord) text->push_back(u' ');
        text->append(ArgumentAsWide(argv[i]));
    }
    return true;
}

namespace {

// Pumps the thread's messages until `done` holds, blocking in between. The wait fails when the
// audio object's total (audio handed over by the engine) and position (audio played) have not
// moved for `timeoutMs`: a long text is waited for as long as it makes progress.
template <typename Done>
bool PumpUntil(IAudio* audio, DWORD timeoutMs, Done done, QWORD* position, QWORD* total) {
    // Without an audio object both values stay 0, so no progress is ever seen and the timeout
    // becomes a plain limit on the whole wait.
    auto read = [&](QWORD* p, QWORD* t) {
        *p = 0;
        *t = 0;
        if (audio == nullptr) return;
        audio->TotalGet(t);
        audio->PosnGet(p);
    };
    read(position, total);
    DWORD lastProgress = GetTickCount();
    for (;;) {
        // The message is handled before the condition is tested, so a state change made by its
        // handler ends the wait in the same round.
        bool pumped = PumpOneMessage();
        if (done()) return true;
        QWORD p = 0, t = 0;
        // Read before the idle time is checked, so audio that moved during a long sleep counts as
        // progress and does not end in a timeout.
        read(&p, &t);
        if (p != *position || t != *total) {
            *position = p;
            *total = t;
            lastProgress = GetTickCount();
        }
        // Unsigned subtraction stays correct when the tick counter wraps around to 0.
        DWORD idle = GetTickCount() - lastProgress;
        if (idle >= timeoutMs) return false;
        // Sleeps only after the queue was found empty, because this wait wakes for newly arrived
        // input and not for messages already seen. With a timeout of 30000 and 10000 idle it
        // sleeps 20000 ms at most.
        if (!pumped) MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - idle, QS_ALLINPUT);
    }
}

// Reports a failed call of the run. A live run says what the sound device lacks: without a
// device the destination takes no format at all; a device that is there but could not be opened
// (the null device's capture file) says why.
void ReportLiveFailure(const char* call, HRESULT hr, bool live) {
    char problem[512] = {};
    // The format refusal alone is not enough, since a device that exists may refuse the formats
    // too. The device count separates the two cases.
    const bool noDevice = live && hr == HR_FORMAT_REFUSED && waveOutGetNumDevs() == 0;
    const bool deviceFailed = live && !noDevice && VlmrWaveOutProblem(problem, sizeof problem);
    PrintFailure(call, hr, noDevice ? "no sound device" : deviceFailed ? "the sound device cannot be opened" : nullptr);
    if (noDevice) {
        // Asked here because the query above is skipped when there is no device, which leaves the
        // buffer still empty.
        if (VlmrWaveOutProblem(problem, sizeof problem)) std::fprintf(stderr, "Sound device tried: %s\n", problem);
        std::fputs("Write the audio to a file with -o file.wav, or play it on the silent null device with "
                   "VLMR_WAVE_DEVICE=null.\n",
                   stderr);
    } else if (deviceFailed) {
        std::fprintf(stderr, "Sound device tried: %s\n", problem);
    }
}

// Everything a run holds; what is still held when it ends is given back in reverse order.
struct Run {
    // A field that is null or false is not held. Code that gives something back early must clear
    // its field, or the destructor would give it back a second time.
    HMODULE library = nullptr;
    IClassFactory* factory = nullptr;
    ITTSEnumW* enumerator = nullptr;
    ITTSCentralW* central = nullptr;
    CBufNotifySink* sink = nullptr;
    CAFileOut* fileOut = nullptr;   // the driver's own reference, when writing a file
    IUnknown* handOver = nullptr;   // the reference meant for Select, until Select takes it
    const char* outputPath = nullptr;
    bool comReady = false;

    ~Run() {
        if (sink != nullptr) sink->Release();
        if (central != nullptr) central->Release();
        if (enumerator != nullptr) enumerator->Release();
        if (handOver != nullptr) handOver->Release();
        if (factory != nullptr) factory->Release();
        if (fileOut != nullptr) {
            // A run that failed leaves the path as it was.
            const bool partly = fileOut->WroteInPlace();
            fileOut->Discard();
            std::fprintf(stderr, partly ? "The audio written to '%s' is incomplete\n" : "Nothing written to '%s'\n",
                         ArgumentAsUtf8(outputPath).c_str());
            fileOut->Release();
        }
        // The engine's objects run code from the library, so it is unloaded only after their
        // references are gone. COM is closed last.
        if (library != nullptr) FreeLibrary(library);
        if (comReady) CoUninitialize();
    }
};

}  // namespace

// Returns 0 after a complete run or the help text and 1 after a failure. From the declaration of
// the Run onwards, each early return leaves the cleanup to its destructor.
int RunSpeak(int argc, char** argv) {
    // Nothing can be reported when this fails: the error stream may be one of those closed.
    if (!OpenStandardDescriptors()) return 1;
    // Unbuffered output puts each progress line out at once, so it keeps its order among the error
    // messages and is not lost when a signal ends the process.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    HandleTerminationSignals();

    // The engine libraries lie in the program's own folder.
    std::string folder;
    if (!ProgramFolder(&folder)) {
        std::fprintf(stderr, "The program's path is longer than %zu bytes\n", kPathBufferBytes - 1);
        return 1;
    }
    CommandLine cmd;
    switch (ParseCommandLine(argc, argv, &cmd)) {
        case ParseResult::Help:
            std::fputs(UsageText(folder).c_str(), stdout);
            return 0;
        case ParseResult::UnknownLanguage:
            std::fprintf(stderr, "Unknown language '%s'\n", ArgumentAsUtf8(cmd.badCode).c_str());
            std::fputs(UsageText(folder).c_str(), stderr);
            return 1;
        case ParseResult::Usage:
            std::fputs(UsageText(folder).c_str(), stderr);
            return 1;
        case ParseResult::Ok:
            break;
    }
    const EngineRow& row = *cmd.row;
    const char* outputPath = cmd.outputPath;
    // With the audio on standard output the progress lines go to the error stream.
    FILE* progress = outputPath != nullptr && IsStandardOutput(outputPath) ? stderr : stdout;

    // The 1 is for the terminator: a folder of 11 bytes with "vlmr_en.so" needs 11 + 10 + 1 = 22.
    if (folder.size() + std::strlen(row.library) + 1 > kPathBufferBytes) {
        std::fprintf(stderr, "The engine library's path is longer than %zu bytes\n", kPathBufferBytes - 1);
        return 1;
    }
    const std::string libraryPath = folder + row.library;
    if (!EngineAvailable(folder, row)) {
        std::fprintf(stderr, "No engine for language '%s': '%s' is missing\n", row.code,
                     ArgumentAsUtf8(libraryPath.c_str()).c_str());
        if (row.buildTarget != nullptr) {
            std::fprintf(stderr, "The build target %s makes it (cmake --build <build folder> --target %s).\n",
                         row.buildTarget, row.buildTarget);
        } else {
            std::fputs("No build of this system makes that engine yet.\n", stderr);
        }
        std::fputs(UsageText(folder).c_str(), stderr);
        return 1;
    }

    WCHAR classIdText[kClassIdUnits] = {};
    CLSID classId{};
    // The conversion also fails when the buffer is too short. The class identifiers in the table
    // have 38 characters, so they need 39 units with the terminator.
    if (MultiByteToWideChar(CP_ACP, 0, row.classId, -1, classIdText, kClassIdUnits) == 0 ||
        FAILED(CLSIDFromString(classIdText, &classId))) {
        std::fputs("Bad CLSID string\n", stderr);
        return 1;
    }

    std::u16string text;
    size_t textBytes = 0;
    if (!JoinWords(argc, argv, cmd.firstWord, &text, &textBytes)) {
        std::fprintf(stderr, "The text is too long: %zu bytes, at most %zu\n", textBytes,
                     kTextBufferBytes - 1);
        return 1;
    }

    std::fprintf(progress, "Engine : %s\n", row.displayName);
    std::fprintf(progress, "DLL    : %s\n", ArgumentAsUtf8(libraryPath.c_str()).c_str());
    std::fprintf(progress, "CLSID  : %s\n", row.classId);
    std::fprintf(progress, "Text   : %s\n", WideToUtf8(text.data(), text.size()).c_str());
    if (outputPath != nullptr) {
        std::fprintf(progress, "Output : %s (file, no live playback)\n", ArgumentAsUtf8(outputPath).c_str());
    }

    // Declared only now, because the checks above hold nothing that would have to be given back.
    Run run;
    run.outputPath = outputPath;
    if (FAILED(CoInitialize(nullptr))) {
        std::fputs("CoInitialize failed\n", stderr);
        return 1;
    }
    run.comReady = true;
    SetDriverInstance(GetModuleHandleA(nullptr));

    run.library = LoadLibraryA(libraryPath.c_str());
    if (run.library == nullptr) {
        std::fprintf(stderr, "LoadLibrary('%s') failed, err=%lu\n", ArgumentAsUtf8(libraryPath.c_str()).c_str(),
                     static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(GetProcAddress(run.library, "DllGetClassObject"));
    if (getClassObject == nullptr) {
        std::fputs("GetProcAddress(DllGetClassObject) failed\n", stderr);
        return 1;
    }
    HRESULT hr = getClassObject(classId, IID_IClassFactory, reinterpret_cast<void**>(&run.factory));
    if (FAILED(hr) || run.factory == nullptr) {
        // After a failure the pointer is not relied on: clearing it keeps the destructor from
        // releasing something that was never obtained. The enumerator and the mode object are
        // treated alike below.
        run.factory = nullptr;
        PrintFailure("DllGetClassObject", hr);
        return 1;
    }
    std::fprintf(progress, "DllGetClassObject: OK, got IClassFactory\n");

    // The audio destination. One reference goes to the engine with Select; with a file the
    // driver keeps a second one until it has finished the file.
    IUnknown* audio = nullptr;
    CAOut* liveOut = nullptr;
    if (outputPath != nullptr) {
        auto* fileOut = new (std::nothrow) CAFileOut();
        if (fileOut == nullptr) {
            std::fprintf(stderr, "Could not open '%s' for writing: out of memory\n", ArgumentAsUtf8(outputPath).c_str());
            return 1;
        }
        // This is the driver's own reference. It keeps the file object alive after the engine has
        // let go, so that the file can still be finished or discarded.
        fileOut->AddRef();
        if (!fileOut->Open(outputPath)) {
            std::fprintf(stderr, "Could not open '%s' for writing: %s\n", ArgumentAsUtf8(outputPath).c_str(),
                         fileOut->Failure().c_str());
            fileOut->Release();
            return 1;
        }
        run.fileOut = fileOut;
        audio = fileOut;
    } else {
        liveOut = new (std::nothrow) CAOut(nullptr, nullptr);
        if (liveOut == nullptr || !liveOut->FInit(AOUT_NO_DEVICE, 0, 0)) {
            std::fputs("CAOut::FInit failed\n", stderr);
            if (liveOut != nullptr) {
                // The new object has no reference yet, so one is added for the Release to bring
                // the count back to zero.
                liveOut->AddRef();
                liveOut->Release();  // destroys it
            }
            return 1;
        }
        audio = liveOut;
    }
    audio->AddRef();  // the reference that Select hands to the engine's mode object
    // Until Select is called this reference is the driver's to release, and an early return leaves
    // that to the destructor.
    run.handOver = audio;

    hr = run.factory->CreateInstance(nullptr, IID_ITTSEnumW, reinterpret_cast<void**>(&run.enumerator));
    if (FAILED(hr) || run.enumerator == nullptr) {
        run.enumerator = nullptr;
        PrintFailure("CreateInstance(NULL, IID_ITTSEnumW)", hr);
        return 1;
    }
    std::fprintf(progress, "CreateInstance(IID_ITTSEnumW): OK, got the enumerator\n");
    // The factory is needed only to make the enumerator, so it goes at once. Clearing the field
    // keeps the destructor from releasing it again.
    run.factory->Release();
    run.factory = nullptr;

    // The class identifier stands in as the mode when the enumerator yields no entry.
    GUID modeId = classId;
    auto* record = new TTSMODEINFOW{};
    ULONG fetched = 0;
    hr = run.enumerator->Next(1, record, &fetched);
    if (SUCCEEDED(hr) && fetched != 0) {
        modeId = record->gModeID;
        // The name fields are counted up to their array size, so a name that fills the whole field
        // without a terminator is not read past its end.
        size_t mfgUnits = 0, productUnits = 0;
        while (mfgUnits < TTSI_NAMELEN && record->szMfgName[mfgUnits] != 0) ++mfgUnits;
        while (productUnits < TTSI_NAMELEN && record->szProductName[productUnits] != 0) ++productUnits;
        std::fprintf(progress, "Enumerated mode: mfg=%s product=%s\n",
                    WideToUtf8(record->szMfgName, mfgUnits).c_str(),
                    WideToUtf8(record->szProductName, productUnits).c_str());
    } else {
        std::fprintf(progress, "Enum::Next found no modes (%s); using outer CLSID as mode\n", DescribeResult(hr).c_str());
    }
    delete record;

    // From here on the reference belongs to the engine, whatever Select answers.
    run.handOver = nullptr;
    hr = run.enumerator->Select(modeId, &run.central, audio);
    if (FAILED(hr) || run.central == nullptr) {
        run.central = nullptr;
        ReportLiveFailure("ITTSEnumW::Select", hr, liveOut != nullptr);
        return 1;
    }
    std::fprintf(progress, "Select: OK, got ITTSCentralW with audio wired up\n");
    run.enumerator->Release();
    run.enumerator = nullptr;

    run.sink = new CBufNotifySink();
    SDATA data{};
    data.pData = text.data();
    // The size is in bytes and includes the terminator that data() has behind the text: "Hi" gives
    // 2 * (2 + 1) = 6.
    data.dwSize = static_cast<DWORD>(2 * (text.size() + 1));
    hr = run.central->TextData(CHARSET_TEXT, 0, data, static_cast<ITTSBufNotifySink*>(run.sink),
                               IID_ITTSBufNotifySink);
    if (FAILED(hr)) {
        ReportLiveFailure("ITTSCentralW::TextData", hr, liveOut != nullptr);
        return 1;
    }
    std::fprintf(progress, "TextData: OK, speaking...\n");

    // A file that cannot take the audio ends the waits at once.
    auto writeFailed = [&] { return run.fileOut != nullptr && !run.fileOut->Failure().empty(); };
    IAudio* audioControl = nullptr;
    // Without this interface there is no progress to watch: the first wait falls back to a fixed
    // limit and the drain wait below is skipped.
    if (FAILED(audio->QueryInterface(IID_IAudio, reinterpret_cast<void**>(&audioControl)))) audioControl = nullptr;
    QWORD position = 0, total = 0;
    // A failed write ends the wait with true, just like finished text, so false here means only a
    // timeout.
    bool ok = PumpUntil(audioControl, kTextDoneTimeoutMs, [&] { return run.sink->Done() || writeFailed(); },
                        &position, &total);
    if (!ok) {
        std::fputs("(timed out waiting for TextDataDone)\n", stderr);
    } else {
        // Wait until the destination has played everything and the engine has handed over its
        // last audio (it gives back its claim after the last block).
        auto drained = [&] {
            // Nothing more will be played after a failed write, so waiting for the position to
            // reach the total could only end in a timeout.
            if (writeFailed()) return true;
            QWORD p = 0, t = 0;
            audioControl->TotalGet(&t);
            audioControl->PosnGet(&p);
            // The claim is tested along with the position, since playback can catch up with the
            // total while the engine still has audio to hand over.
            bool claimed = run.fileOut != nullptr ? run.fileOut->IsClaimed() : liveOut->IsClaimed();
            return p >= t && !claimed;
        };
        // The null test comes first because the drained condition uses the pointer without a test
        // of its own.
        if (audioControl != nullptr && !PumpUntil(audioControl, kDrainTimeoutMs, drained, &position, &total)) {
            std::fprintf(stderr,
                         "(timed out waiting for audio to drain: posn=%" PRIu64 " total=%" PRIu64 ")\n",
                         static_cast<uint64_t>(position), static_cast<uint64_t>(total));
            ok = false;
        }
    }
    if (audioControl != nullptr) audioControl->Release();

    // Gives up the creator's reference. Should the engine still hold one of its own, the sink
    // lives until that is released too.
    run.sink->Release();
    run.sink = nullptr;
    run.central->Release();
    run.central = nullptr;
    // After a timeout the file is not finished, and the destructor discards it. A failed write
    // does come here, as ok is still true, and a false from Finish prints the recorded reason.
    if (run.fileOut != nullptr && ok) {
        if (!run.fileOut->Finish()) {
            std::fprintf(stderr, "Could not write '%s': %s\n", ArgumentAsUtf8(outputPath).c_str(),
                         run.fileOut->Failure().c_str());
            return 1;
        }
        std::fprintf(progress, "Wrote %" PRIu64 " bytes of audio to %s\n", run.fileOut->DataBytes(),
                    ArgumentAsUtf8(outputPath).c_str());
        run.fileOut->Release();
        // Cleared so that the destructor does not discard the finished file or report it as not
        // written.
        run.fileOut = nullptr;
    }
    if (!ok) return 1;
    // The engine's objects were released above, so the library can go. Doing this here instead of
    // in the destructor lets "Done." come after the whole teardown.
    FreeLibrary(run.library);
    run.library = nullptr;
    CoUninitialize();
    run.comReady = false;
    std::fprintf(progress, "Done.\n");
    return 0;
}

}  // namespace speak

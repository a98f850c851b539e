#include "speak/driver.h"

#include <strings.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/codepage.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/window.h"
#include "speak/audio_out.h"
#include "speak/buf_notify_sink.h"
#include "speak/file_out.h"

namespace speak {

const EngineRow kEngineTable[kEngineCount] = {
    {"en", "vlmr_en.so", "{C1A85F3B-4E29-4C86-9B3D-0F7E6A2D5180}", "Velmora English"},
    {"de", "vlmr_de.so", "{8C3A52E4-16D7-4B0E-A5F2-E91D04C7B860}", "German Vocantra"},
    {"fr", "vlmr_fr.so", "{5D0E71C2-3B84-4A9F-9E21-7C40B6A1D3F0}", "French Vocantra"},
    {"es", "vlmr_es.so", "{2B7F94D1-C06A-4E35-8D1C-53A8E2F6B970}", "Spanish Vocantra"},
    {"it", "vlmr_it.so", "{94E6C3A8-7F12-4D5B-B0A7-1E2C58D4F690}", "Italian Vocantra"},
};

namespace {

constexpr DWORD kTextDoneTimeoutMs = 60000;
constexpr DWORD kDrainTimeoutMs = 30000;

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

void PrintUsage() {
    std::fputs("usage: speak [-l en|de|fr|es|it] [-o out.wav] \"text to speak\"\n", stderr);
    std::fputs("  -o writes the audio to a WAV file instead of playing it live.\n", stderr);
}

}  // namespace

std::u16string ArgumentAsWide(const char* text) {
    UINT codePage = IsValidUtf8(text) ? CP_UTF8 : CP_1252;
    int units = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (units <= 1) return {};
    std::u16string wide(static_cast<size_t>(units), u'\0');
    MultiByteToWideChar(codePage, 0, text, -1, wide.data(), units);
    wide.resize(static_cast<size_t>(units) - 1);
    return wide;
}

std::string WideToUtf8(const char16_t* text, size_t units) {
    if (units == 0) return {};
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(units), nullptr, 0, nullptr,
                                    nullptr);
    if (bytes <= 0) return {};
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(units), out.data(), bytes, nullptr, nullptr);
    return out;
}

std::string ArgumentAsUtf8(const char* text) {
    if (IsValidUtf8(text)) return text;
    std::u16string wide = ArgumentAsWide(text);
    return WideToUtf8(wide.data(), wide.size());
}

ParseResult ParseCommandLine(int argc, char** argv, CommandLine* out) {
    *out = CommandLine{};
    int i = 1;
    while (i < argc) {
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

bool JoinWords(int argc, char** argv, int firstWord, std::u16string* text, size_t* bytes) {
    size_t total = 0;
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

void PrintFailure(const char* name, HRESULT hr) {
    std::fprintf(stderr, "%s failed: hr=0x%08X\n", name, static_cast<unsigned>(hr));
}

int RunSpeak(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    CommandLine cmd;
    switch (ParseCommandLine(argc, argv, &cmd)) {
        case ParseResult::UnknownLanguage:
            std::fprintf(stderr, "Unknown language '%s'\n", ArgumentAsUtf8(cmd.badCode).c_str());
            return 1;
        case ParseResult::Usage:
            PrintUsage();
            return 1;
        case ParseResult::Ok:
            break;
    }
    const EngineRow& row = *cmd.row;
    const char* outputPath = cmd.outputPath;

    // The engine library lies in the program's own folder.
    char modulePath[kPathBufferBytes] = {};
    DWORD length = GetModuleFileNameA(nullptr, modulePath, sizeof modulePath);
    if (length == 0 || length >= sizeof modulePath) {
        std::fprintf(stderr, "The program's path is longer than %zu bytes\n", kPathBufferBytes - 1);
        return 1;
    }
    char* slash = std::strrchr(modulePath, '/');
    size_t dirLength = slash != nullptr ? static_cast<size_t>(slash - modulePath) + 1 : 0;
    if (dirLength + std::strlen(row.library) + 1 > kPathBufferBytes) {
        std::fprintf(stderr, "The engine library's path is longer than %zu bytes\n", kPathBufferBytes - 1);
        return 1;
    }
    char libraryPath[kPathBufferBytes] = {};
    std::memcpy(libraryPath, modulePath, dirLength);
    std::strcat(libraryPath, row.library);

    WCHAR classIdText[kClassIdUnits] = {};
    CLSID classId{};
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

    std::printf("Engine : %s\n", row.displayName);
    std::printf("DLL    : %s\n", ArgumentAsUtf8(libraryPath).c_str());
    std::printf("CLSID  : %s\n", row.classId);
    std::printf("Text   : %s\n", WideToUtf8(text.data(), text.size()).c_str());
    if (outputPath != nullptr) {
        std::printf("Output : %s (file, no live playback)\n", ArgumentAsUtf8(outputPath).c_str());
    }

    if (FAILED(CoInitialize(nullptr))) {
        std::fputs("CoInitialize failed\n", stderr);
        return 1;
    }
    SetDriverInstance(GetModuleHandleA(nullptr));

    HMODULE library = LoadLibraryA(libraryPath);
    if (library == nullptr) {
        std::fprintf(stderr, "LoadLibrary('%s') failed, err=%lu\n", ArgumentAsUtf8(libraryPath).c_str(),
                     static_cast<unsigned long>(GetLastError()));
        CoUninitialize();
        return 1;
    }
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(GetProcAddress(library, "DllGetClassObject"));
    if (getClassObject == nullptr) {
        std::fputs("GetProcAddress(DllGetClassObject) failed\n", stderr);
        FreeLibrary(library);
        CoUninitialize();
        return 1;
    }
    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject(classId, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr) || factory == nullptr) {
        PrintFailure("DllGetClassObject", hr);
        FreeLibrary(library);
        CoUninitialize();
        return 1;
    }
    std::printf("DllGetClassObject: OK, got IClassFactory\n");

    // The audio destination. One reference goes to the engine with Select; with a file the
    // driver keeps a second one until it has finished the file.
    IUnknown* audio = nullptr;
    CAFileOut* fileOut = nullptr;
    CAOut* liveOut = nullptr;
    if (outputPath != nullptr) {
        fileOut = new (std::nothrow) CAFileOut();
        if (fileOut != nullptr) fileOut->AddRef();
        if (fileOut == nullptr || !fileOut->Open(outputPath)) {
            std::fprintf(stderr, "Could not open '%s' for writing\n", ArgumentAsUtf8(outputPath).c_str());
            if (fileOut != nullptr) fileOut->Release();
            factory->Release();
            FreeLibrary(library);
            CoUninitialize();
            return 1;
        }
        audio = fileOut;
    } else {
        liveOut = new (std::nothrow) CAOut(nullptr, nullptr);
        if (liveOut == nullptr || !liveOut->FInit(AOUT_NO_DEVICE, 0, 0)) {
            std::fputs("CAOut::FInit failed\n", stderr);
            if (liveOut != nullptr) {
                liveOut->AddRef();
                liveOut->Release();  // destroys it
            }
            factory->Release();
            FreeLibrary(library);
            CoUninitialize();
            return 1;
        }
        audio = liveOut;
    }
    audio->AddRef();  // the reference that Select hands to the engine's mode object
    auto releaseOwn = [&] {
        if (fileOut != nullptr) fileOut->Release();
    };

    ITTSEnumW* enumerator = nullptr;
    hr = factory->CreateInstance(nullptr, IID_ITTSEnumW, reinterpret_cast<void**>(&enumerator));
    if (FAILED(hr) || enumerator == nullptr) {
        PrintFailure("CreateInstance(NULL, IID_ITTSEnumW)", hr);
        audio->Release();  // never handed to the engine
        releaseOwn();
        factory->Release();
        FreeLibrary(library);
        CoUninitialize();
        return 1;
    }
    std::printf("CreateInstance(IID_ITTSEnumW): OK, got the enumerator\n");
    factory->Release();

    GUID modeId = classId;
    auto* record = new TTSMODEINFOW{};
    ULONG fetched = 0;
    hr = enumerator->Next(1, record, &fetched);
    if (SUCCEEDED(hr) && fetched != 0) {
        modeId = record->gModeID;
        size_t mfgUnits = 0, productUnits = 0;
        while (mfgUnits < TTSI_NAMELEN && record->szMfgName[mfgUnits] != 0) ++mfgUnits;
        while (productUnits < TTSI_NAMELEN && record->szProductName[productUnits] != 0) ++productUnits;
        std::printf("Enumerated mode: mfg=%s product=%s\n",
                    WideToUtf8(record->szMfgName, mfgUnits).c_str(),
                    WideToUtf8(record->szProductName, productUnits).c_str());
    } else {
        std::printf("Enum::Next found no modes (hr=0x%08X); using outer CLSID as mode\n",
                    static_cast<unsigned>(hr));
    }
    delete record;

    ITTSCentralW* central = nullptr;
    hr = enumerator->Select(modeId, &central, audio);
    if (FAILED(hr) || central == nullptr) {
        PrintFailure("ITTSEnumW::Select", hr);
        enumerator->Release();
        releaseOwn();
        FreeLibrary(library);
        CoUninitialize();
        return 1;
    }
    std::printf("Select: OK, got ITTSCentralW with audio wired up\n");
    enumerator->Release();

    auto* sink = new CBufNotifySink();
    SDATA data{};
    data.pData = text.data();
    data.dwSize = static_cast<DWORD>(2 * (text.size() + 1));
    hr = central->TextData(CHARSET_TEXT, 0, data, static_cast<ITTSBufNotifySink*>(sink),
                           IID_ITTSBufNotifySink);
    if (FAILED(hr)) {
        PrintFailure("ITTSCentralW::TextData", hr);
    } else {
        std::printf("TextData: OK, speaking...\n");
        DWORD start = GetTickCount();
        while (!sink->Done()) {
            if (!PumpOneMessage()) Sleep(10);
            if (GetTickCount() - start > kTextDoneTimeoutMs) {
                std::fputs("(timed out waiting for TextDataDone)\n", stderr);
                break;
            }
        }

        // Wait until the destination has played everything and the engine has handed over its
        // last audio (it gives back its claim after the last block).
        IAudio* audioControl = nullptr;
        if (FAILED(audio->QueryInterface(IID_IAudio, reinterpret_cast<void**>(&audioControl))) ||
            audioControl == nullptr) {
            Sleep(300);
        } else {
            start = GetTickCount();
            for (;;) {
                if (PumpOneMessage()) continue;
                QWORD total = 0, position = 0;
                audioControl->TotalGet(&total);
                audioControl->PosnGet(&position);
                bool claimed = fileOut != nullptr ? fileOut->IsClaimed() : liveOut->IsClaimed();
                if (position >= total && !claimed) break;
                if (GetTickCount() - start > kDrainTimeoutMs) {
                    std::fprintf(stderr,
                                 "(timed out waiting for audio to drain: posn=%" PRIu64 " total=%" PRIu64
                                 ")\n",
                                 static_cast<uint64_t>(position), static_cast<uint64_t>(total));
                    break;
                }
                Sleep(20);
            }
            audioControl->Release();
        }
    }

    sink->Release();
    central->Release();
    if (fileOut != nullptr) {
        fileOut->Finish();
        std::printf("Wrote %" PRIu64 " bytes of audio to %s\n", fileOut->DataBytes(),
                    ArgumentAsUtf8(outputPath).c_str());
        fileOut->Release();
    }
    FreeLibrary(library);
    CoUninitialize();
    std::printf("Done.\n");
    return 0;
}

}  // namespace speak

// The start of a live run, measured: the time from TextData to the first audio handed to the
// sound device, and the longest time the device starved (had played everything it was given)
// before the end of the text. The run plays on the paced null device (VLMR_WAVE_DEVICE=null), as
// speak does, with the engine of the given language, on an idle machine or with every core kept
// busy by spinning threads.
//
//   live_start_bench [LANGUAGE] [RUNS] [BUSY]     (defaults fr, 5 runs, BUSY 0; 1: all cores busy)
//
// The device's writes are observed by standing in for waveOutWrite: every block handed to the
// device is timed before it goes on to the platform's own function.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/kernel.h"
#include "platform/mmsystem.h"
#include "platform/module.h"
#include "platform/window.h"
#include "speak/audio_out.h"
#include "speak/buf_notify_sink.h"
#include "speak/com_helpers.h"
#include "speak/driver.h"

using Clock = std::chrono::steady_clock;

namespace {

// One block handed to the device: when it was handed over and how long it plays.
struct Write {
    Clock::time_point at;
    double seconds;  // of audio
};
// Guards g_writes, since blocks may be handed over on another thread than the one in SpeakOnce.
std::mutex g_writesLock;
std::vector<Write> g_writes;
// Turns block sizes into playing time: 2205 bytes count as 0.1 s. It stays fixed during the run,
// so the figures in seconds hold for audio of this byte rate.
DWORD g_bytesPerSecond = 22050;

using WaveOutWriteFn = MMRESULT (*)(HWAVEOUT, LPWAVEHDR, UINT);

}  // namespace

// Stands in for the platform's waveOutWrite (the driver's audio object calls this one).
MMRESULT waveOutWrite(HWAVEOUT handle, LPWAVEHDR header, UINT size) {
    // RTLD_NEXT finds the next definition after this one in the library search order, so the call
    // does not come back here. The name is the mangled C++ one and spells out the parameter types,
    // so a changed signature needs a changed string.
    static auto next = reinterpret_cast<WaveOutWriteFn>(dlsym(RTLD_NEXT, "_Z12waveOutWriteP10HWAVEOUT__P7WAVEHDRj"));
    if (header != nullptr) {
        // The time is taken under the lock, which keeps the list in time order. The lock is
        // released before the real function runs, so that call never holds up a reader of the
        // list.
        std::lock_guard<std::mutex> hold(g_writesLock);
        g_writes.push_back({Clock::now(), static_cast<double>(header->dwBufferLength) / g_bytesPerSecond});
    }
    return next(handle, header, size);
}

namespace {

// Pairs of language code and text. main needs the code both here and in the engine table, so a new
// language takes an entry in each.
const char* kTexts[][2] = {
    {"fr", "Le soleil se levait sur la ville encore endormie. Dans la rue principale, les premiers "
           "commerçants ouvraient leurs volets, et l'odeur du pain chaud se répandait jusqu'à la place. "
           "Un vieil homme promenait son chien le long du canal, en saluant chaque passant."},
    {"de", "Die Sonne ging über der noch schlafenden Stadt auf. In der Hauptstraße öffneten die ersten "
           "Händler ihre Läden, und der Duft von frischem Brot zog bis zum Marktplatz. Ein alter Mann "
           "führte seinen Hund am Kanal entlang und grüßte jeden, der vorbeikam."},
    {"it", "Il sole sorgeva sulla città ancora addormentata. Nella via principale i primi negozianti "
           "aprivano le serrande, e il profumo del pane caldo arrivava fino alla piazza. Un vecchio "
           "portava a spasso il cane lungo il canale, salutando ogni passante."},
    {"es", "El sol salía sobre la ciudad todavía dormida. En la calle mayor, los primeros comerciantes "
           "abrían sus tiendas, y el olor del pan caliente llegaba hasta la plaza. Un anciano paseaba "
           "a su perro junto al canal, saludando a cada persona que pasaba."},
};

// The results of one run; firstAudioMs stays -1 until a run has recorded a write.
struct Figures {
    double firstAudioMs = -1;
    double longestStarvationMs = 0;
    double audioSeconds = 0;
    double firstWriteSeconds = 0;  // audio in the first block handed over
};

// Keeps this thread's message queue moving until done() holds, and returns false once the limit
// has passed. The limit is checked only when the queue is empty, so pending messages are handled
// first.
bool PumpUntil(const std::function<bool()>& done, double limitSeconds) {
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limitSeconds));
    while (!done()) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        if (Clock::now() > end) return false;
        // Sleeps until a message arrives, but for 5 ms at most, so a condition that changes
        // without posting a message is still noticed soon.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

// One complete run: load the engine, select its first mode with a live output, speak the text,
// wait for the end of playback and work out the figures. Each step runs only while ok holds, so
// after a failure control still falls through to the releases at the end.
bool SpeakOnce(const std::string& folder, const speak::EngineRow& row, const char* text, Figures* figures) {
    HMODULE library = LoadLibraryA((folder + row.library).c_str());
    if (library == nullptr) return false;
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(GetProcAddress(library, "DllGetClassObject"));
    WCHAR classIdText[speak::kClassIdUnits] = {};
    CLSID classId{};
    // The length -1 converts the terminating zero too, which CLSIDFromString needs to find the end
    // of the text.
    MultiByteToWideChar(CP_ACP, 0, row.classId, -1, classIdText, speak::kClassIdUnits);
    CLSIDFromString(classIdText, &classId);
    IClassFactory* factory = nullptr;
    ITTSEnumW* enumerator = nullptr;
    ITTSCentralW* central = nullptr;
    bool ok = getClassObject != nullptr &&
              SUCCEEDED(getClassObject(classId, IID_IClassFactory, reinterpret_cast<void**>(&factory))) &&
              SUCCEEDED(factory->CreateInstance(nullptr, IID_ITTSEnumW, reinterpret_cast<void**>(&enumerator)));
    auto* liveOut = new speak::CAOut(nullptr, nullptr);
    liveOut->AddRef();
    ok = ok && liveOut->FInit(speak::AOUT_NO_DEVICE, 0, 0);
    TTSMODEINFOW info{};
    ULONG fetched = 0;
    // SUCCEEDED also accepts S_FALSE, which Next returns when it has fewer items than asked for,
    // so the count is checked as well.
    if (ok) ok = SUCCEEDED(enumerator->Next(1, &info, &fetched)) && fetched == 1;
    if (ok) {
        liveOut->AddRef();  // the reference Select hands to the engine
        ok = SUCCEEDED(enumerator->Select(info.gModeID, &central, static_cast<IUnknown*>(liveOut)));
    }
    std::u16string wide = speak::ArgumentAsWide(text);
    auto* sink = new speak::CBufNotifySink();
    IAudio* audio = nullptr;
    if (ok) ok = SUCCEEDED(liveOut->QueryInterface(IID_IAudio, reinterpret_cast<void**>(&audio)));
    Clock::time_point start{};
    if (ok) {
        {
            std::lock_guard<std::mutex> hold(g_writesLock);
            // Drops the blocks of earlier runs, so that front() below is the first block of this
            // one.
            g_writes.clear();
        }
        // The size is in bytes and includes the terminator: 5 units give 2 * (5 + 1) = 12.
        SDATA data{wide.data(), static_cast<DWORD>(2 * (wide.size() + 1))};
        // The clock starts after loading and selecting, so those costs are not part of the
        // measured delay.
        start = Clock::now();
        ok = SUCCEEDED(central->TextData(CHARSET_TEXT, 0, data, static_cast<ITTSBufNotifySink*>(sink),
                                         IID_ITTSBufNotifySink));
    }
    if (ok) {
        // Two waits, each with its own 120 s: first for the sink to report the text done, then for
        // the device to play what it holds. The second ends when the position has reached the
        // total and the output is no longer claimed.
        ok = PumpUntil([&] { return sink->Done() != FALSE; }, 120) &&
             PumpUntil(
                 [&] {
                     QWORD p = 0, t = 0;
                     audio->PosnGet(&p);
                     audio->TotalGet(&t);
                     return p >= t && !liveOut->IsClaimed();
                 },
                 120);
    }
    if (ok) {
        std::lock_guard<std::mutex> hold(g_writesLock);
        // A run that handed over no audio counts as failed; front() on an empty list would be
        // undefined.
        ok = !g_writes.empty();
        if (ok) {
            figures->firstAudioMs = std::chrono::duration<double, std::milli>(g_writes.front().at - start).count();
            figures->firstWriteSeconds = g_writes.front().seconds;
            if (std::getenv("LIVE_START_TRACE") != nullptr) {
                for (size_t i = 0; i < g_writes.size() && i < 40; ++i) {
                    std::printf("    write %zu at %.2f ms: %.3f s\n", i,
                                std::chrono::duration<double, std::milli>(g_writes[i].at - start).count(),
                                g_writes[i].seconds);
                }
            }
            // The device plays each block after the one before it, or at once when it was idle.
            Clock::time_point playedTo = g_writes.front().at;
            figures->longestStarvationMs = 0;
            figures->audioSeconds = 0;
            for (const Write& w : g_writes) {
                // playedTo is when the audio given so far runs out. With a 100 ms block at 0 and
                // the next at 130 ms, the device starved for 30 ms, and the second block plays
                // from 130. The silence after the last block is not counted, as no later write
                // follows it.
                if (w.at > playedTo) {
                    figures->longestStarvationMs =
                        std::max(figures->longestStarvationMs,
                                 std::chrono::duration<double, std::milli>(w.at - playedTo).count());
                    playedTo = w.at;
                }
                playedTo += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(w.seconds));
                figures->audioSeconds += w.seconds;
            }
        }
    }
    // Everything obtained from the engine must be released before FreeLibrary, because the code of
    // those objects lies in the library.
    if (audio != nullptr) audio->Release();
    sink->Release();
    if (central != nullptr) central->Release();
    if (enumerator != nullptr) enumerator->Release();
    if (factory != nullptr) factory->Release();
    liveOut->Release();
    FreeLibrary(library);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const char* language = argc > 1 ? argv[1] : "fr";
    // atoi gives 0 for text that is not a number, and max raises that to one run.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const bool busy = argc > 3 && std::atoi(argv[3]) != 0;
    // Set before the first run opens a device, and replacing any value inherited from the
    // environment.
    setenv("VLMR_WAVE_DEVICE", "null", 1);

    const speak::EngineRow* row = nullptr;
    for (const speak::EngineRow& r : speak::kEngineTable) {
        if (std::strcmp(r.code, language) == 0) row = &r;
    }
    const char* text = nullptr;
    for (const auto& t : kTexts) {
        if (std::strcmp(t[0], language) == 0) text = t[1];
    }
    std::string folder;
    if (row == nullptr || text == nullptr || !speak::ProgramFolder(&folder)) {
        std::fprintf(stderr, "usage: live_start_bench [fr|de|it|es] [RUNS] [BUSY]\n");
        return 2;
    }

    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
    if (busy) {
        // hardware_concurrency may return 0 when the number is unknown; then one thread still
        // spins.
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
            spinners.emplace_back([&] {
                // volatile keeps the increments from being optimised away. Relaxed loads are
                // enough, since the flag passes no other data between the threads.
                volatile uint64_t x = 0;
                while (!stop.load(std::memory_order_relaxed)) x = x + 1;
            });
        }
    }
    CoInitialize(nullptr);
    speak::SetDriverInstance(GetModuleHandleA(nullptr));
    std::printf("%s, %s: first audio after TextData (ms), longest starvation (ms), audio (s), first block (s)\n",
                language,
                busy ? "all cores busy" : "idle");
    std::vector<double> first, starved;
    int status = 0;
    for (int i = 0; i < runs; ++i) {
        Figures f;
        // A failed run ends the series with status 1, but the runs before it are still summed up
        // below.
        if (!SpeakOnce(folder, *row, text, &f)) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            status = 1;
            break;
        }
        std::printf("  run %d: %8.2f %8.2f %6.2f %6.2f\n", i + 1, f.firstAudioMs, f.longestStarvationMs, f.audioSeconds,
                    f.firstWriteSeconds);
        first.push_back(f.firstAudioMs);
        starved.push_back(f.longestStarvationMs);
    }
    if (!first.empty()) {
        // The two lists are sorted separately, so a median pair may come from different runs.
        // Index size / 2 is the middle of 5 values and the upper middle of 4; back() is the
        // largest.
        std::sort(first.begin(), first.end());
        std::sort(starved.begin(), starved.end());
        std::printf("  median: %8.2f %8.2f; worst: %8.2f %8.2f\n", first[first.size() / 2], starved[starved.size() / 2],
                    first.back(), starved.back());
    }
    CoUninitialize();
    // The flag must be set before the joins, or the spinning threads would never end.
    stop = true;
    for (std::thread& t : spinners) t.join();
    return status;
}

// A small stand-in engine library for the speak driver's tests. It answers DllGetClassObject for
// the French class id with a class factory, enumerates one voice, and on Select and TextData
// behaves like the engine shell towards the client: it offers the wave formats, hands its
// audio-destination sink to the audio object, claims and starts it, produces a known PCM
// pattern with bookmarks on a worker thread and hands the queued items to the client's
// IAudioDest from a hidden window on the Select thread. Text done is reported before the last
// blocks are handed over, as the real engine may do.
//
// FAKE_ENGINE_MODE picks a failure: "no-factory", "no-records", "select-fails", "textdata-fails",
// "textdata-notimpl" (refuses as an engine that does not speak yet), "no-end" (never gives back
// its claim after the audio), "silent" (takes the text and then produces nothing at all).
// FAKE_ENGINE_WARN is a line the engine writes to the error stream when it takes a text, as a
// warning of a real engine would go. FAKE_ENGINE_BYTES sets the PCM byte count (default 11026). FAKE_ENGINE_LOG names a file that
// receives one line per event.
#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/module.h"
#include "platform/speech.h"
#include "platform/window.h"

// C linkage keeps the plain name that a lookup by name needs, and default visibility exports it
// even if the library is built with hidden symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Has to equal the class id in the French row of the driver's engine table; any other id is
// answered with CLASS_E_CLASSNOTAVAILABLE.
constexpr GUID kClassId = {0x5D0E71C2, 0x3B84, 0x4A9F, {0x9E, 0x21, 0x7C, 0x40, 0xB6, 0xA1, 0xD3, 0xF0}};
constexpr GUID kModeId = {0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01}};
// An even number, so that a 16-bit sample is never split between two blocks.
constexpr DWORD kBlockBytes = 3000;

// Private messages for the hidden window. Posting them moves work from the worker or the audio
// object's callbacks to the thread that owns the window.
constexpr UINT WM_FAKE_PUMP = 0x4C8;
constexpr UINT WM_FAKE_TEXT_DONE = 0x4C9;
constexpr UINT WM_FAKE_TEXT_STARTED = 0x4CA;
constexpr UINT WM_FAKE_AUDIO_START = 0x46B;
constexpr UINT WM_FAKE_AUDIO_STOP = 0x46C;

// Reads the environment afresh on each call; an unset variable selects none of the failure modes.
std::string Mode() {
    const char* mode = std::getenv("FAKE_ENGINE_MODE");
    return mode != nullptr ? mode : "";
}

std::mutex g_logMutex;
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Opens, appends and closes for each event, so a line is in the file once the call returns. The
// lock keeps lines from different threads whole. Without FAKE_ENGINE_LOG it does nothing.
void Log(const char* format, ...) {
    const char* path = std::getenv("FAKE_ENGINE_LOG");
    if (path == nullptr) return;
    std::lock_guard<std::mutex> lock(g_logMutex);
    FILE* f = std::fopen(path, "a");
    if (f == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fputc('\n', f);
    std::fclose(f);
}

// The target must hold TTSI_NAMELEN units. Longer names are cut to TTSI_NAMELEN - 1 so that the
// terminator fits.
void CopyName(WCHAR* out, const char16_t* text) {
    size_t i = 0;
    for (; text[i] != 0 && i + 1 < static_cast<size_t>(TTSI_NAMELEN); ++i) out[i] = text[i];
    out[i] = 0;
}

// Takes the length without a terminator. The first conversion only measures, the second writes; a
// failed measurement gives an empty result.
std::string ToUtf8(const WCHAR* text, int units) {
    if (units <= 0) return {};
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text, units, out.data(), bytes, nullptr, nullptr);
    return out;
}

// The known PCM pattern: sample k of the whole run.
int16_t PatternSample(uint64_t k) { return static_cast<int16_t>(static_cast<int64_t>((k * 263) % 16000) - 8000); }

// Pairs a bookmark with the client sink to tell. Records for blocks only borrow the sink; the
// record with mark 0 carries the reference that TextData took.
struct BookmarkRecord {
    ITTSBufNotifySink* sink;
    DWORD mark;
};

// One step of the output, kept in playing order. Only a Block uses data and only a Bookmark uses
// record; End gives back the audio claim.
struct Item {
    enum Kind { Block, Bookmark, End } kind;
    std::vector<BYTE> data;
    // A raw owning pointer: Pump moves it to handedOut_, and AnswerBookmark or the destructor
    // deletes it.
    BookmarkRecord* record = nullptr;
};

class FakeMode;

// Receives the audio object's callbacks. It is a member of FakeMode and shares its lifetime, so
// the reference counts are constants and releasing it frees nothing.
struct DestSink final : IAudioDestNotifySink {
    FakeMode* mode = nullptr;
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAudioDestNotifySink)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT AudioStop(WORD) override;
    HRESULT AudioStart() override;
    HRESULT FreeSpace(DWORD, BOOL) override;
    HRESULT BookMark(DWORD mark, BOOL flushed) override;
};

// One voice with its audio connection. TextData starts a worker that fills queue_, and the window
// procedure drains it through Pump into the audio destination. A new object has a count of 0, so
// the creator must call AddRef before anything else can release it.
class FakeMode final : public ITTSCentralW {
public:
    // Takes over one reference to each of the three interfaces, which the destructor releases.
    FakeMode(IUnknown* audioObject, IAudio* audio, IAudioDest* dest)
        : audioObject_(audioObject), audio_(audio), dest_(dest) {
        destSink_.mode = this;
    }

    bool Init();

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ITTSCentralW)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG count = --refs_;
        if (count == 0) delete this;
        return count;
    }
    HRESULT Inject(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT ModeGet(PTTSMODEINFOW) override { return E_NOTIMPL; }
    HRESULT Phoneme(VOICECHARSET, DWORD, SDATA, PSDATA) override { return E_NOTIMPL; }
    HRESULT PosnGet(QWORD*) override { return E_NOTIMPL; }
    HRESULT TextData(VOICECHARSET charset, DWORD flags, SDATA text, PVOID sink, IID iid) override;
    HRESULT ToFileTime(QWORD*, FILETIME*) override { return E_NOTIMPL; }
    HRESULT AudioPause() override { return E_NOTIMPL; }
    HRESULT AudioResume() override { return E_NOTIMPL; }
    HRESULT AudioReset() override { return E_NOTIMPL; }
    HRESULT Register(PVOID, IID, DWORD*) override { return E_NOTIMPL; }
    HRESULT UnRegister(DWORD) override { return E_NOTIMPL; }

    void Pump();
    void AnswerBookmark(DWORD id, BOOL flushed);
    // The audio object's running total, used as the time stamp of the notifications to the client.
    QWORD Total() {
        QWORD total = 0;
        audio_->TotalGet(&total);
        return total;
    }

    static LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    DestSink destSink_;

private:
    // Private, so that the object can only end through Release.
    ~FakeMode();
    void Produce(ITTSBufNotifySink* sink, uint64_t bytes);
    DWORD Enqueue(Item item);

    ULONG refs_ = 0;
    IUnknown* audioObject_;
    IAudio* audio_;
    IAudioDest* dest_;
    // True from a successful Claim and Start until Pump meets the End item. While it is false Pump
    // hands nothing over.
    bool claimed_ = false;
    // Being joinable also marks that this mode has already taken a text.
    std::thread worker_;
    // Guards queue_. Pump holds it while calling the destination, so nothing reachable from such a
    // call, AnswerBookmark included, may lock it again: a std::mutex is not recursive.
    std::mutex queueMutex_;
    std::deque<Item> queue_;
    std::map<DWORD, BookmarkRecord*> handedOut_;  // bookmark id -> record owned by the destination
    DWORD nextId_ = 1;
};

HRESULT DestSink::AudioStop(WORD) {
    PostMessageA(mode->window_, WM_FAKE_AUDIO_STOP, 0, 0);
    return S_OK;
}
HRESULT DestSink::AudioStart() {
    PostMessageA(mode->window_, WM_FAKE_AUDIO_START, 0, 0);
    return S_OK;
}
// Room has come free, so this restarts a Pump that stopped because its next block did not fit.
HRESULT DestSink::FreeSpace(DWORD, BOOL) {
    PostMessageA(mode->window_, WM_FAKE_PUMP, 0, 0);
    return S_OK;
}
// Unlike the other callbacks this one is answered at once on the calling thread, not through the
// window.
HRESULT DestSink::BookMark(DWORD id, BOOL flushed) {
    mode->AnswerBookmark(id, flushed);
    return S_OK;
}

bool FakeMode::Init() {
    HINSTANCE self = VlmrModuleFromAddress(reinterpret_cast<const void*>(&FakeMode::WndProc));
    WNDCLASSA wc{};
    wc.lpfnWndProc = &FakeMode::WndProc;
    // Room for one pointer, where WM_CREATE stores the FakeMode.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = self;
    wc.lpszClassName = "FakeModeClass";
    // The result is not looked at; a missing window below is what makes Init fail.
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "FakeModeClass", "", 0, 0, 0, 0, 0, nullptr, nullptr, self, this);
    if (window_ == nullptr) return false;
    // Only after the window exists, because the callbacks post to window_.
    audio_->PassNotify(&destSink_, IID_IAudioDestNotifySink);
    return true;
}

FakeMode::~FakeMode() {
    // The worker uses the queue and the window, so it has to end before either is taken down.
    if (worker_.joinable()) worker_.join();
    if (window_ != nullptr) DestroyWindow(window_);
    for (Item& item : queue_) {
        if (item.kind == Item::Bookmark) {
            // A closing bookmark that never reached the destination still holds the client sink's
            // reference.
            if (item.record->mark == 0 && item.record->sink != nullptr) item.record->sink->Release();
            delete item.record;
        }
    }
    queue_.clear();
    dest_->Release();
    audio_->Release();
    audioObject_->Release();  // the reference handed over with Select; may answer bookmarks
    // Counted after the releases above, so bookmarks answered during them are not reported as
    // outstanding.
    size_t outstanding = handedOut_.size();
    for (auto& [id, record] : handedOut_) delete record;
    Log("released outstanding=%zu", outstanding);
}

DWORD FakeMode::Enqueue(Item item) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(item));
    return static_cast<DWORD>(queue_.size());
}

// Runs on the worker thread. It only queues items and posts messages, so the client's sink is
// called from the window thread and never from here. The default 11026 bytes become four blocks of
// 3000, 3000, 3000 and 2026 bytes.
void FakeMode::Produce(ITTSBufNotifySink* sink, uint64_t bytes) {
    PostMessageA(window_, WM_FAKE_TEXT_STARTED, 0, reinterpret_cast<LPARAM>(sink));
    // Rounds up: (11026 + 2999) / 3000 is 4. With 0 bytes the loop is skipped and only the closing
    // items are queued.
    uint64_t blocks = (bytes + kBlockBytes - 1) / kBlockBytes;
    uint64_t sample = 0;
    for (uint64_t b = 0; b < blocks; ++b) {
        uint64_t size = std::min<uint64_t>(kBlockBytes, bytes - b * kBlockBytes);
        Item block{Item::Block, std::vector<BYTE>(static_cast<size_t>(size)), nullptr};
        // An odd last byte has no partner and stays 0. The sample counter runs on across blocks,
        // so the pattern has no seam.
        for (size_t i = 0; i + 1 < block.data.size(); i += 2, ++sample) {
            // Sample 0 is -8000 and sample 1 is -7737; at sample 61 the product 16043 wraps to 43,
            // giving -7957.
            auto v = static_cast<uint16_t>(PatternSample(sample));
            block.data[i] = static_cast<BYTE>(v);
            block.data[i + 1] = static_cast<BYTE>(v >> 8);
        }
        Enqueue(std::move(block));
        // Marks start at 1, which leaves 0 free for the closing bookmark.
        Enqueue(Item{Item::Bookmark, {}, new BookmarkRecord{sink, static_cast<DWORD>(b + 1)}});
        PostMessageA(window_, WM_FAKE_PUMP, 0, 0);
        // The text is done (its last segment retired) before its last audio is handed over.
        if (b + 2 == blocks || blocks == 1) {
            // With four blocks this is posted after the third; a single block posts it right after
            // itself.
            PostMessageA(window_, WM_FAKE_TEXT_DONE, 0, reinterpret_cast<LPARAM>(sink));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    // Queued behind all the audio: answering mark 0 releases the client's sink, which the earlier
    // bookmarks still need.
    Enqueue(Item{Item::Bookmark, {}, new BookmarkRecord{sink, 0}});
    if (Mode() != "no-end") Enqueue(Item{Item::End, {}, nullptr});
    PostMessageA(window_, WM_FAKE_PUMP, 0, 0);
}

// Checks the text, claims and starts the audio, then leaves production to the worker and returns
// at once. The size must include the UTF-16 terminator: "hi" comes as 6 bytes, 3 units with the
// last one 0.
HRESULT FakeMode::TextData(VOICECHARSET charset, DWORD flags, SDATA text, PVOID sinkPointer, IID iid) {
    if (text.pData == nullptr || text.dwSize < 2 || text.dwSize % 2 != 0) return E_INVALIDARG;
    const auto* wide = static_cast<const WCHAR*>(text.pData);
    int units = static_cast<int>(text.dwSize / 2);
    if (wide[units - 1] != 0) return E_INVALIDARG;
    Log("text %s", ToUtf8(wide, units - 1).c_str());
    Log("textdata charset=%u flags=%u", charset, flags);
    // These refusals come before the sink reference and the audio claim are taken, so there is
    // nothing to undo.
    if (Mode() == "textdata-fails") return E_INVALIDARG;
    if (Mode() == "textdata-notimpl") return E_NOTIMPL;
    if (worker_.joinable()) return E_FAIL;  // one text per mode is all the tests need

    ITTSBufNotifySink* sink = nullptr;
    if (sinkPointer != nullptr && IsEqualIID(iid, IID_ITTSBufNotifySink)) {
        sink = static_cast<ITTSBufNotifySink*>(sinkPointer);
        // Held for the worker and its bookmarks. It is given back when mark 0 is answered, or
        // below if the audio cannot be claimed or nothing will be produced.
        sink->AddRef();
    }
    HRESULT hr = audio_->Claim();
    if (SUCCEEDED(hr)) {
        hr = audio_->Start();
        // Claim has succeeded by now, so a failed Start must undo it.
        if (FAILED(hr)) audio_->UnClaim();
    }
    if (FAILED(hr)) {
        Log("claim failed 0x%08X", static_cast<unsigned>(hr));
        if (sink != nullptr) sink->Release();
        return hr;
    }
    // Set before the worker starts, since a Pump that finds it false returns without touching the
    // queue.
    claimed_ = true;
    if (const char* warning = std::getenv("FAKE_ENGINE_WARN"); warning != nullptr) {
        std::fprintf(stderr, "%s\n", warning);
    }
    if (Mode() == "silent") {
        // No worker means no closing bookmark, so the reference is returned here. The audio claim
        // stays.
        if (sink != nullptr) sink->Release();
        return S_OK;
    }
    const char* env = std::getenv("FAKE_ENGINE_BYTES");
    uint64_t bytes = env != nullptr ? std::strtoull(env, nullptr, 10) : 11026;
    // The sink and the byte count are captured by value, because the thread outlives this call.
    worker_ = std::thread([this, sink, bytes] { Produce(sink, bytes); });
    return S_OK;
}

// Called by the destination through DestSink, or by Pump if the destination refuses a bookmark. In
// the second case queueMutex_ is held, so it must not be locked here.
void FakeMode::AnswerBookmark(DWORD id, BOOL flushed) {
    auto it = handedOut_.find(id);
    if (it == handedOut_.end()) {
        Log("unknown bookmark id %u", id);
        return;
    }
    BookmarkRecord* record = it->second;
    // Removed before the sink is called, so a second answer for the same id ends in the unknown
    // branch and not in a double delete.
    handedOut_.erase(it);
    Log("bookmark %u flushed=%d", record->mark, flushed);
    if (record->mark == 0) {
        // Done for a flushed bookmark too; otherwise cancelled audio would keep the client's sink
        // alive.
        if (record->sink != nullptr) record->sink->Release();
    } else if (!flushed && record->sink != nullptr) {
        record->sink->BookMark(Total(), record->mark);
    }
    delete record;
}

// Hands over items from the front until the queue is empty or a block cannot be delivered. That
// block stays in front, so the order of audio and bookmarks is kept.
void FakeMode::Pump() {
    if (!claimed_) return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    size_t n = queue_.size();
    for (size_t i = 0; i < n; ++i) {
        Item& item = queue_.front();
        if (item.kind == Item::End) {
            queue_.pop_front();
            claimed_ = false;
            audio_->UnClaim();
            Log("unclaimed");
        } else if (item.kind == Item::Bookmark) {
            DWORD id = nextId_++;
            // Copied out first, because popping destroys the item that the reference points to.
            BookmarkRecord* record = item.record;
            queue_.pop_front();
            // Entered before the destination hears of the id, so that an answer arriving during
            // the call finds its record.
            handedOut_[id] = record;
            // A refused bookmark gets no answer from the destination, so it is answered here as
            // reached, which also frees the record.
            if (FAILED(dest_->BookMark(id))) AnswerBookmark(id, FALSE);
        } else {
            DWORD free = 0;
            BOOL eof = FALSE;
            dest_->FreeSpace(&free, &eof);
            auto size = static_cast<DWORD>(item.data.size());
            // Keeps a margin: a block of 3000 bytes goes out only when at least 3051 are free. The
            // FreeSpace callback posts the next attempt.
            if (size + 50 >= free) return;
            HRESULT hr = dest_->DataSet(item.data.data(), size);
            if (FAILED(hr)) {
                Log("dataset failed 0x%08X", static_cast<unsigned>(hr));
                return;
            }
            queue_.pop_front();
        }
    }
}

LRESULT FakeMode::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The creation parameter is the FakeMode that Init passed in; later messages find it in
        // the window's extra bytes.
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    auto* mode = reinterpret_cast<FakeMode*>(GetWindowLongPtrA(window, 0));
    // Messages that arrive before WM_CREATE find no object yet.
    if (mode == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    // Holds a sink only for the text started and text done messages, so the other cases must not
    // use it.
    auto* sink = reinterpret_cast<ITTSBufNotifySink*>(lParam);
    switch (message) {
        case WM_FAKE_PUMP:
            mode->Pump();
            return 0;
        case WM_FAKE_TEXT_STARTED:
            if (sink != nullptr) sink->TextDataStarted(mode->Total());
            Log("text started");
            return 0;
        case WM_FAKE_TEXT_DONE:
            Log("text done");
            if (sink != nullptr) sink->TextDataDone(mode->Total(), 0);
            return 0;
        case WM_FAKE_AUDIO_START:
            Log("audio start");
            return 0;
        case WM_FAKE_AUDIO_STOP:
            Log("audio stop");
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Lists the single voice and creates it. It starts with a count of 0, and CreateInstance adds the
// first reference.
class FakeEnum final : public ITTSEnumW {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ITTSEnumW)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG count = --refs_;
        if (count == 0) delete this;
        return count;
    }
    HRESULT Next(ULONG count, PTTSMODEINFOW records, ULONG* fetched) override {
        // Cleared first, so the caller sees 0 on the S_FALSE path as well.
        if (fetched != nullptr) *fetched = 0;
        if (Mode() == "no-records" || cursor_ > 0 || count == 0) return S_FALSE;
        TTSMODEINFOW& r = records[0];
        r.gEngineID = kClassId;
        CopyName(r.szMfgName, u"Velmora");
        CopyName(r.szProductName, u"Fake Vocantra \u00e9t\u00e9");
        r.gModeID = kModeId;
        CopyName(r.szModeName, u"Fake voice");
        ++cursor_;
        if (fetched != nullptr) *fetched = 1;
        return S_OK;
    }
    HRESULT Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT Reset() override {
        cursor_ = 0;
        return S_OK;
    }
    HRESULT Clone(ITTSEnumW**) override { return E_NOTIMPL; }
    // Tries the wave formats on the caller's audio object and builds a FakeMode on it. A null
    // argument or a wrong mode id leaves the audio object's reference with the caller; after that
    // point every failure releases it here.
    HRESULT Select(GUID modeId, PITTSCENTRALW* out, LPUNKNOWN audioObject) override {
        if (out == nullptr || audioObject == nullptr) return E_INVALIDARG;
        *out = nullptr;
        // Without records the client has no mode id to pass, so the class id is expected in its
        // place.
        bool expected = Mode() == "no-records" ? IsEqualGUID(modeId, kClassId) : IsEqualGUID(modeId, kModeId);
        Log("select mode=%s", expected ? "expected" : "unexpected");
        if (!expected) return HR_BAD_MODE_ID;
        // From here on the audio object's reference belongs to this engine.
        IAudio* audio = nullptr;
        IAudioDest* dest = nullptr;
        audioObject->QueryInterface(IID_IAudio, reinterpret_cast<void**>(&audio));
        audioObject->QueryInterface(IID_IAudioDest, reinterpret_cast<void**>(&dest));
        // Drops whatever was obtained so far and passes the error through, so each failing path
        // below is a single return.
        auto giveBack = [&](HRESULT hr) {
            if (dest != nullptr) dest->Release();
            if (audio != nullptr) audio->Release();
            audioObject->Release();
            return hr;
        };
        if (audio == nullptr || dest == nullptr) return giveBack(E_INVALIDARG);
        if (Mode() == "select-fails") return giveBack(HR_FORMAT_REFUSED);
        // Read in pairs with kBits: 11025 Hz at 16 bits, then at 8, then 8000 Hz at 16 and at 8.
        // The first format accepted ends the search.
        static const DWORD kRates[] = {11025, 11025, 8000, 8000};
        static const WORD kBits[] = {16, 8, 16, 8};
        bool accepted = false;
        for (int i = 0; i < 4 && !accepted; ++i) {
            WAVEFORMATEX format{};
            format.wFormatTag = WAVE_FORMAT_PCM;
            format.nChannels = 1;
            format.nSamplesPerSec = kRates[i];
            // One channel, so a block is one sample: 16 bits give 2 bytes, and 11025 Hz gives
            // 22050 bytes per second.
            format.nBlockAlign = static_cast<WORD>(kBits[i] / 8);
            format.nAvgBytesPerSec = kRates[i] * format.nBlockAlign;
            format.wBitsPerSample = kBits[i];
            SDATA data{&format, sizeof format};
            HRESULT hr = audio->WaveFormatSet(data);
            Log("waveformatset %u %u -> 0x%08X", kRates[i], kBits[i], static_cast<unsigned>(hr));
            accepted = SUCCEEDED(hr);
        }
        if (!accepted) return giveBack(HR_FORMAT_REFUSED);
        auto* mode = new FakeMode(audioObject, audio, dest);
        mode->AddRef();
        if (!mode->Init()) {
            // The mode owns all three references by now and its destructor releases them; calling
            // giveBack as well would release them twice.
            mode->Release();
            return E_OUTOFMEMORY;
        }
        *out = mode;
        return S_OK;
    }

private:
    ULONG refs_ = 0;
    ULONG cursor_ = 0;
};

// Serves as one static object, so its counts are constants and it is never deleted.
class FakeFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (out == nullptr) return E_INVALIDARG;
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        auto* e = new FakeEnum();
        // This reference keeps the enumerator alive during the query. After the Release below only
        // the caller's remains, or the object is deleted if the interface was refused.
        e->AddRef();
        HRESULT hr = e->QueryInterface(iid, out);
        e->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

FakeFactory g_factory;

}  // namespace

FAKE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    if (Mode() == "no-factory" || !IsEqualCLSID(clsid, kClassId)) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, out);
}

// S_FALSE asks the host to keep the library loaded; the static factory and the window procedure
// live in it.
FAKE_EXPORT HRESULT DllCanUnloadNow() { return S_FALSE; }

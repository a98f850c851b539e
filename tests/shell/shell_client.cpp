/*
 * Loads engine libraries at run time and plays the client's part for the tests. Opening a mode
 * leads from the library's class factory to an enumerator, whose Select is handed a FakeAudio and
 * returns the mode. From then on the engine calls FakeAudio with its audio and FakeBufSink with
 * its notifications, and both record what arrives under a lock. Tests collect the records with the
 * Take methods, which also empty them. A Journal given to both shows the order of events across
 * the two.
 */
#include "tests/shell/shell_client.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace shelltest {

// Each library is loaded once and kept for the life of the process; a failed load is remembered
// too and not tried again. The reference returned stays valid when others are added, because
// std::map does not move its elements.
const Engine& LoadEngine(const char* fileName) {
  // Modes are opened from several threads at once.
  static std::mutex* lock = new std::mutex();
  std::lock_guard<std::mutex> hold(*lock);
  static std::map<std::string, Engine>* engines = new std::map<std::string, Engine>();
  auto it = engines->find(fileName);
  if (it != engines->end()) return it->second;
  char self[1024];
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string path = self;
  // Libraries are looked for beside the test program: /a/b/tests gives /a/b/vlmr_fr.so. Without a
  // slash, npos + 1 wraps to 0 and the bare file name remains.
  path = path.substr(0, path.find_last_of('/') + 1) + fileName;
  Engine engine;
  engine.module = LoadLibraryA(path.c_str());
  if (engine.module != nullptr) {
    engine.getClassObject =
        reinterpret_cast<DllGetClassObjectFn>(GetProcAddress(engine.module, "DllGetClassObject"));
    engine.canUnloadNow =
        reinterpret_cast<DllCanUnloadNowFn>(GetProcAddress(engine.module, "DllCanUnloadNow"));
  }
  return (*engines)[fileName] = engine;
}

const Engine& French() { return LoadEngine("vlmr_fr.so"); }

const Engine& FrenchForTests() { return LoadEngine("vlmr_fr_test.so"); }

GUID ModeId(const GUID& engine, uint8_t index) {
  GUID id = engine;
  id.Data4[7] = index;
  return id;
}

// Handles what is waiting for the calling thread and returns without blocking when nothing is
// left. A test that waits for another thread's work therefore has to call it repeatedly.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

namespace {

// Scratch folders made by this process, removed with their contents when it exits.
std::vector<std::string>& ScratchDirs() {
  // Never deleted, so the list still exists when the exit handler walks it.
  static auto* dirs = new std::vector<std::string>();
  return *dirs;
}

void RemoveScratchDirs() {
  for (const std::string& dir : ScratchDirs()) {
    // With an error code, a folder that cannot be removed is passed over. An exception leaving an
    // exit handler would terminate the program.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
}

}  // namespace

std::string ScratchDir() {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
  char pattern[] = "/tmp/vlmr-shell-XXXXXX";
  const char* dir = mkdtemp(pattern);
  // The fallback is not added to the list, so /tmp itself is never removed at exit.
  if (dir == nullptr) return "/tmp";
  // Has to come before the push: the list is empty only for the first folder, which registers the
  // handler just once.
  if (ScratchDirs().empty()) std::atexit(&RemoveScratchDirs);
  ScratchDirs().push_back(dir);
  return dir;
}

void UseFreshRegistry() {
  const std::string file = ScratchDir() + "/registry";
  VlmrRegistryUseFile(file.c_str());
}

std::string ToUtf8(const WCHAR* text) {
  char out[1024];
  // The length -1 converts the terminating zero as well, which makes the buffer a C string. Text
  // that needs more than 1024 bytes fails and gives "".
  if (WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, nullptr, nullptr) == 0) return "";
  return out;
}

std::u16string PhonemeResult(const SDATA& out) {
  return std::u16string(static_cast<const char16_t*>(out.pData), out.dwSize / 2);
}

// Leaves out both stress marks, so U+02C8 followed by "kasa" becomes "kasa". Zeros go too, since
// the size of a Phoneme result may count a terminator.
std::u16string Sounds(const std::u16string& ipa) {
  std::u16string out;
  for (char16_t u : ipa) {
    if (u == 0 || u == u' ' || u == 0x02C8 || u == 0x02CC || u == u'.' || u == u',') continue;
    out.push_back(u);
  }
  return out;
}

std::u16string SoundsOf(ITTSCentralW* central, const std::u16string& text) {
  SDATA in{const_cast<char16_t*>(text.data()), static_cast<DWORD>(text.size() * 2)};
  SDATA out{nullptr, 0};
  if (central->Phoneme(CHARSET_IPAPHONETIC, 0, in, &out) != S_OK) return u"";
  std::u16string sounds = Sounds(PhonemeResult(out));
  CoTaskMemFree(out.pData);
  return sounds;
}

// ---- Journal ------------------------------------------------------------------------------------

void Journal::Add(const std::string& event) {
  std::lock_guard<std::mutex> hold(lock_);
  events_.push_back(event);
}

std::vector<std::string> Journal::Take() {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<std::string> out;
  // Reading and emptying happen under one lock, so an event added by another thread falls into
  // this batch or the next, never into both or neither.
  out.swap(events_);
  return out;
}

// ---- FakeAudio ----------------------------------------------------------------------------------

FakeAudio::FakeAudio() = default;

FakeAudio::~FakeAudio() {
  if (notify != nullptr) notify->Release();
}

HRESULT FakeAudio::QueryInterface(REFIID iid, void** out) {
  *out = nullptr;
  // IUnknown is answered through the IAudio base, because COM requires the same IUnknown pointer
  // from an object each time. A plain cast to IUnknown would be ambiguous with two interface
  // bases.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAudio)) {
    *out = static_cast<IAudio*>(this);
  } else if (IsEqualIID(iid, IID_IAudioDest)) {
    *out = static_cast<IAudioDest*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG FakeAudio::Release() {
  // The result of the decrement is kept, as the member may not be read once the object is deleted.
  const ULONG left = --refs;
  if (left == 0) delete this;
  return left;
}

// Takes lock_, which is not recursive, so it must not be used where the lock is already held. Its
// block closes at once, and methods that need the lock afterwards take it again.
#define LOG_CALL(text)                            \
  do {                                            \
    std::lock_guard<std::mutex> hold(lock_);      \
    if (keepRecords) log_.push_back(text);        \
  } while (0)

HRESULT FakeAudio::Flush() {
  LOG_CALL("Flush");
  return S_OK;
}

HRESULT FakeAudio::PassNotify(PVOID notifyInterface, IID notifyIid) {
  LOG_CALL("PassNotify");
  if (!IsEqualIID(notifyIid, IID_IAudioDestNotifySink)) return HR_BAD_SINK_IID;
  // A cast from PVOID adjusts nothing, so the pointer has to be exactly of this interface; that is
  // why the id is checked first.
  notify = static_cast<IAudioDestNotifySink*>(notifyInterface);
  notify->AddRef();
  return S_OK;
}

HRESULT FakeAudio::PosnGet(QWORD* position) {
  *position = total;
  return S_OK;
}

HRESULT FakeAudio::Claim() {
  LOG_CALL("Claim");
  if (refuseClaim) return E_FAIL;
  claimed = true;
  return S_OK;
}

HRESULT FakeAudio::UnClaim() {
  LOG_CALL("UnClaim");
  claimed = false;
  return S_OK;
}

HRESULT FakeAudio::Start() {
  LOG_CALL("Start");
  return S_OK;
}

HRESULT FakeAudio::Stop() {
  LOG_CALL("Stop");
  return S_OK;
}

HRESULT FakeAudio::TotalGet(QWORD* value) {
  std::lock_guard<std::mutex> hold(lock_);
  *value = total;
  return S_OK;
}

HRESULT FakeAudio::WaveFormatSet(SDATA format) {
  if (format.dwSize != sizeof(WAVEFORMATEX)) return E_INVALIDARG;
  WAVEFORMATEX f;
  std::memcpy(&f, format.pData, sizeof f);
  // Recorded before the decision, so refused offers are listed as well. An empty accepted list
  // takes whatever comes first.
  offered.push_back(f);
  if (accepted.empty()) return S_OK;
  for (const auto& [rate, bits] : accepted) {
    if (f.nSamplesPerSec == rate && f.wBitsPerSample == bits) return S_OK;
  }
  return HR_NO_FORMAT;
}

HRESULT FakeAudio::FreeSpace(DWORD* freeBytes, BOOL* endOfData) {
  LOG_CALL("FreeSpace");
  *freeBytes = freeSpace.load();
  *endOfData = FALSE;
  return S_OK;
}

HRESULT FakeAudio::DataSet(PVOID data, DWORD size) {
  LOG_CALL("DataSet:" + std::to_string(size));
  if (journal != nullptr) journal->Add("DataSet:" + std::to_string(size));
  std::lock_guard<std::mutex> hold(lock_);
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (keepRecords) received.insert(received.end(), bytes, bytes + size);
  // Counted even when records are switched off, so the positions reported stay right in long runs.
  total += size;
  return S_OK;
}

HRESULT FakeAudio::BookMark(DWORD mark) {
  LOG_CALL("BookMark");
  if (refuseBookmarks) return E_FAIL;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (keepRecords) bookmarks.push_back(mark);
  }
  // Called with lock_ released, because the sink may call back into this object, whose methods
  // take the same lock.
  if (playBookmarks && notify != nullptr) notify->BookMark(mark, FALSE);
  return S_OK;
}

std::vector<std::string> FakeAudio::TakeLog() {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<std::string> out;
  out.swap(log_);
  return out;
}

// ---- FakeBufSink --------------------------------------------------------------------------------

HRESULT FakeBufSink::QueryInterface(REFIID iid, void** out) {
  *out = nullptr;
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_ITTSBufNotifySink)) return E_NOINTERFACE;
  *out = static_cast<ITTSBufNotifySink*>(this);
  AddRef();
  return S_OK;
}

HRESULT FakeBufSink::TextDataDone(QWORD, DWORD flags) {
  if (flags & TTSBNS_ABORTED) ++abortedDone;
  ++done;
  if (journal != nullptr) journal->Add(name + "Done:" + std::to_string(flags));
  {
    std::lock_guard<std::mutex> hold(lock_);
    events_.push_back("Done:" + std::to_string(flags));
  }
  // Comes last and outside the lock, so the callback can call TakeEvents and already finds this
  // Done event.
  if (onDone) onDone();
  return S_OK;
}

HRESULT FakeBufSink::TextDataStarted(QWORD) {
  refsAtStarted = refs.load();
  if (journal != nullptr) journal->Add(name + "Started");
  std::lock_guard<std::mutex> hold(lock_);
  events_.push_back("Started");
  return S_OK;
}

HRESULT FakeBufSink::BookMark(QWORD position, DWORD mark) {
  if (journal != nullptr) journal->Add(name + "BookMark:" + std::to_string(mark));
  std::lock_guard<std::mutex> hold(lock_);
  // Mark 3 at position 2000 becomes "BookMark:3@2000"; a test that ignores positions can cut the
  // text at the @.
  events_.push_back("BookMark:" + std::to_string(mark) + "@" + std::to_string(position));
  return S_OK;
}

std::vector<std::string> FakeBufSink::TakeEvents() {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<std::string> out;
  out.swap(events_);
  return out;
}

// ---- OpenMode -----------------------------------------------------------------------------------

OpenMode::~OpenMode() {
  // The mode and enumerator go first, and messages still queued are dispatched while the test's
  // own reference keeps the audio object alive.
  if (central != nullptr) central->Release();
  if (enumerator != nullptr) enumerator->Release();
  Pump();
  if (audio != nullptr) audio->Release();
}

namespace {

void OpenOn(const Engine& engine, const GUID& engineClass, OpenMode& open, uint8_t index,
            std::vector<std::pair<DWORD, WORD>> accepted) {
  ASSERT_NE(engine.getClassObject, nullptr);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(engine.getClassObject(engineClass, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITTSEnumW, reinterpret_cast<void**>(&open.enumerator)),
            S_OK);
  factory->Release();
  open.audio = new FakeAudio();
  // Has to be set before Select, which offers its formats to the audio object during the call.
  open.audio->accepted = std::move(accepted);
  // The mode takes over the reference handed to Select.
  open.audio->AddRef();
  open.selected = open.enumerator->Select(ModeId(engineClass, index), &open.central,
                                          static_cast<IAudio*>(open.audio));
  // Select's own calls (the notification sink handed over) are not what the tests look at.
  if (SUCCEEDED(open.selected)) {
    // Taking the log also empties it, so a test starts with its own calls only. Format offers are
    // not logged and appear in offered instead.
    const auto log = open.audio->TakeLog();
    EXPECT_EQ(log, (std::vector<std::string>{"PassNotify"}));
  }
}

}  // namespace

void Open(OpenMode& open, uint8_t index, std::vector<std::pair<DWORD, WORD>> accepted) {
  OpenOn(French(), kFrenchClass, open, index, std::move(accepted));
}

void OpenForTests(OpenMode& open, uint8_t index, std::vector<std::pair<DWORD, WORD>> accepted) {
  OpenOn(FrenchForTests(), kFrenchClass, open, index, std::move(accepted));
}

void OpenEngineMode(const Engine& engine, const GUID& engineClass, OpenMode& open,
                    uint8_t index) {
  OpenOn(engine, engineClass, open, index, {});
}

}  // namespace shelltest

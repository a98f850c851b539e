// The shell tests' client side: loading an engine library, a scripted audio object (IAudio and
// IAudioDest in one) that logs every call, a buffer notification sink that logs what it hears, and
// a message pump for the mode window's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace shelltest {

// Loads bin/<name> (the folder of the test program) once and returns its entry points.
struct Engine {
  HMODULE module = nullptr;
  DllGetClassObjectFn getClassObject = nullptr;
  DllCanUnloadNowFn canUnloadNow = nullptr;
};
const Engine& LoadEngine(const char* fileName);
const Engine& French();
// The test build of the French engine: the same engine with the mode's private test interface
// (IVlmrShellTest), which the shipped vlmr_fr.so does not carry.
const Engine& FrenchForTests();

inline constexpr GUID kFrenchClass = {
    0x5D0E71C2, 0x3B84, 0x4A9F, {0x9E, 0x21, 0x7C, 0x40, 0xB6, 0xA1, 0xD3, 0xF0}};
inline constexpr GUID kGermanClass = {
    0x8C3A52E4, 0x16D7, 0x4B0E, {0xA5, 0xF2, 0xE9, 0x1D, 0x04, 0xC7, 0xB8, 0x60}};
inline constexpr GUID kSpanishClass = {
    0x2B7F94D1, 0xC06A, 0x4E35, {0x8D, 0x1C, 0x53, 0xA8, 0xE2, 0xF6, 0xB9, 0x70}};

GUID ModeId(const GUID& engine, uint8_t index);

// Handles every message waiting for this thread's windows.
void Pump();

// A fresh scratch directory and registry file for one test.
std::string ScratchDir();
void UseFreshRegistry();

std::string ToUtf8(const WCHAR* text);

// The text of a Phoneme result (its units, the closing zero included).
std::u16string PhonemeResult(const SDATA& out);
// IPA text without stress marks, blanks and punctuation.
std::u16string Sounds(const std::u16string& ipa);
// The sounds of `text` read by the mode's Phoneme call in IPA ("" when the call fails).
std::u16string SoundsOf(ITTSCentralW* central, const std::u16string& text);

// One ordered record of what the audio object and the sinks of a test saw (thread-safe).
class Journal {
 public:
  void Add(const std::string& event);
  std::vector<std::string> Take();

 private:
  std::mutex lock_;
  std::vector<std::string> events_;
};

class FakeAudio final : public IAudio, public IAudioDest {
 public:
  FakeAudio();
  ~FakeAudio();
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override;
  // IAudio
  HRESULT STDMETHODCALLTYPE Flush() override;
  HRESULT STDMETHODCALLTYPE LevelGet(DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LevelSet(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE PassNotify(PVOID notifyInterface, IID notifyIid) override;
  HRESULT STDMETHODCALLTYPE PosnGet(QWORD* position) override;
  HRESULT STDMETHODCALLTYPE Claim() override;
  HRESULT STDMETHODCALLTYPE UnClaim() override;
  HRESULT STDMETHODCALLTYPE Start() override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE TotalGet(QWORD* total) override;
  HRESULT STDMETHODCALLTYPE ToFileTime(QWORD*, FILETIME*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE WaveFormatGet(PSDATA) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE WaveFormatSet(SDATA format) override;
  // IAudioDest
  HRESULT STDMETHODCALLTYPE FreeSpace(DWORD* freeBytes, BOOL* endOfData) override;
  HRESULT STDMETHODCALLTYPE DataSet(PVOID data, DWORD size) override;
  HRESULT STDMETHODCALLTYPE BookMark(DWORD mark) override;

  std::vector<std::string> TakeLog();

  std::atomic<ULONG> refs{1};
  // Formats accepted by WaveFormatSet as {rate, bits}; empty accepts everything.
  std::vector<std::pair<DWORD, WORD>> accepted;
  std::vector<WAVEFORMATEX> offered;
  std::atomic<DWORD> freeSpace{1u << 20};
  bool refuseBookmarks = false;
  // Reports every bookmark as played as soon as it is handed over (a destination with no delay).
  bool playBookmarks = false;
  Journal* journal = nullptr;  // DataSet calls go here too when set
  bool keepRecords = true;     // false: received, bookmarks and the call log are not kept
  std::atomic<bool> claimed{false};  // between Claim and UnClaim
  IAudioDestNotifySink* notify = nullptr;
  std::vector<uint8_t> received;   // every byte handed to DataSet
  std::vector<DWORD> bookmarks;    // ids handed to BookMark
  QWORD total = 0;

 private:
  std::mutex lock_;
  std::vector<std::string> log_;
};

class FakeBufSink final : public ITTSBufNotifySink {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }  // lives on the test's stack
  HRESULT STDMETHODCALLTYPE TextDataDone(QWORD, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE TextDataStarted(QWORD) override;
  HRESULT STDMETHODCALLTYPE BookMark(QWORD position, DWORD mark) override;
  HRESULT STDMETHODCALLTYPE WordPosition(QWORD, DWORD) override { return S_OK; }

  std::vector<std::string> TakeEvents();

  std::atomic<ULONG> refs{1};
  std::atomic<int> abortedDone{0};
  std::atomic<int> done{0};
  std::atomic<ULONG> refsAtStarted{0};  // the count when TextDataStarted was last heard
  Journal* journal = nullptr;  // events go here too, prefixed with `name`, when set
  std::string name;
  std::function<void()> onDone;  // called at the end of every TextDataDone

 private:
  std::mutex lock_;
  std::vector<std::string> events_;
};

// A factory, enumerator and selected mode of the French engine on a fresh FakeAudio.
struct OpenMode {
  ITTSEnumW* enumerator = nullptr;
  ITTSCentralW* central = nullptr;
  FakeAudio* audio = nullptr;  // the test's own reference
  HRESULT selected = E_FAIL;
  ~OpenMode();
};
// Opens mode `index` of the shipped French engine; `accepted` restricts the formats the audio
// object takes.
void Open(OpenMode& open, uint8_t index = 0,
          std::vector<std::pair<DWORD, WORD>> accepted = {});
// The same on the test build of the engine, whose modes answer for IVlmrShellTest.
void OpenForTests(OpenMode& open, uint8_t index = 0,
                  std::vector<std::pair<DWORD, WORD>> accepted = {});

}  // namespace shelltest

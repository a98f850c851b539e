/*
 * Serves the engine as a COM in-process server, from the class-object request to the decision to
 * unload. A request for the class object fills the static mode table and hands out a factory,
 * whose CreateInstance makes mode enumerators. Live objects and explicit locks are counted in two
 * process-wide atomics, which the unload check reads together with the number of running dialog
 * threads. The module handle has to be stored at process attach before code that asks for it runs.
 */
#include "shell/server.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/codepage.h"
#include "shell/dialogs.h"
#include "shell/engine_binding.h"
#include "shell/mode_enum.h"

namespace vlmr::shell {

// CreateInstance raises this after success, and ObjectDestroyed, handed to each enumerator as a
// callback, lowers it.
std::atomic<int32_t> LiveObjectCount{0};
std::atomic<int32_t> ServerLockCount{0};

namespace {

std::atomic<HINSTANCE> g_moduleInstance{nullptr};
std::atomic<uint32_t> g_modeCount{0};
// Rebuilds on two threads at once are taken in turn.
std::mutex g_modeTableLock;
// Written only under g_modeTableLock, but read through ModeRecord without it.
TTSMODEINFOW g_modeTable[MAX_MODES];

// Copies at most capacity - 1 characters and then terminates, so capacity must be at least 1. With
// capacity 4, "abcd" becomes "abc" plus the terminator; a null text gives an empty string.
void CopyWide(WCHAR* out, const char16_t* text, size_t capacity) {
  size_t i = 0;
  for (; text != nullptr && text[i] != 0 && i + 1 < capacity; ++i) out[i] = text[i];
  out[i] = 0;
}

// The single-interface class factory; not counted in LiveObjectCount.
class EngineClassFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because refs_ no longer exists after the delete.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* enumerator = new (std::nothrow) ModeEnum(nullptr, &ObjectDestroyed);
    if (enumerator == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = enumerator->Init() ? enumerator->QueryInterface(iid, out) : E_OUTOFMEMORY;
    // No reference has reached the client on this path, so the enumerator is deleted directly, and
    // the live count has not been raised yet.
    if (FAILED(hr)) {
      delete enumerator;
      return hr;
    }
    ++LiveObjectCount;
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) {
      ++ServerLockCount;
      return S_OK;
    }
    // The exchange keeps the count from going below zero when unlocks race. With a count of 1 and
    // two threads unlocking, one stores 0; the other's exchange fails, reloads 0 into current and
    // returns E_FAIL.
    int32_t current = ServerLockCount.load();
    do {
      if (current <= 0) return E_FAIL;
    } while (!ServerLockCount.compare_exchange_weak(current, current - 1));
    return S_OK;
  }

 private:
  // Starts at 0, so whoever creates a factory must call AddRef before handing it out.
  std::atomic<ULONG> refs_{0};
};

}  // namespace

HINSTANCE ModuleInstance() { return g_moduleInstance.load(); }

void ObjectDestroyed() { --LiveObjectCount; }

uint32_t ModeCount() { return g_modeCount.load(); }

// The index must be below ModeCount(); it is not checked. The reference points into the static
// table and is not a copy.
const TTSMODEINFOW& ModeRecord(uint32_t index) { return g_modeTable[index]; }

// Replaces the last byte of the class id with the index, so mode 3 has the class id ending in 03.
// Ids are distinct for indexes up to 255.
GUID ModeIdOf(uint32_t index) {
  GUID id = Config().classId;
  id.Data4[7] = static_cast<uint8_t>(index);
  return id;
}

void BuildModeTable() {
  std::lock_guard<std::mutex> hold(g_modeTableLock);
  const EngineConfig& config = Config();
  const uint32_t count = config.modeCount <= MAX_MODES ? config.modeCount : MAX_MODES;
  for (uint32_t i = 0; i < count; ++i) {
    TTSMODEINFOW record;
    // Clears the tails of the strings as well, since the memcmp below compares whole records;
    // leftover bytes there would make equal rows look different.
    std::memset(&record, 0, sizeof record);
    record.gEngineID = config.classId;
    CopyWide(record.szMfgName, u"Velmora", TTSI_NAMELEN);
    CopyWide(record.szProductName, u"Vocantra", TTSI_NAMELEN);
    record.gModeID = ModeIdOf(i);
    // The mode name is the voice's narrow name, formatted and converted with the ANSI code page
    // into at most 128 wide characters.
    char narrow[TTSI_NAMELEN];
    std::snprintf(narrow, sizeof narrow, "%s", config.voiceNames[i]);
    // The length -1 includes the terminator in the conversion. A result of 0 means failure, and
    // the name is then left empty rather than partly written.
    const int written = MultiByteToWideChar(CP_ACP, 0, narrow, -1, record.szModeName, 128);
    if (written == 0) record.szModeName[0] = 0;
    record.szModeName[127] = 0;
    record.language.LanguageID = config.languageId;
    CopyWide(record.szSpeaker, config.voiceNamesW[i], TTSI_NAMELEN);
    CopyWide(record.szStyle, u"Business", TTSI_NAMELEN);
    // The gender follows from the position alone: rows 0 to 7 are male and later rows female, so
    // the order of the configured voices matters.
    record.wGender = i >= 8 ? GENDER_FEMALE : GENDER_MALE;
    record.wAge = TTSAGE_ADULT;
    record.dwFeatures = 0x33F;
    record.dwInterfaces = TTSI_ITTSATTRIBUTES | TTSI_ITTSCENTRAL | TTSI_ITTSDIALOGS;
    record.dwEngineFeatures = 0;
    // Every rebuild writes the same values; only rows that differ are written, so a client that
    // reads the table on another thread never sees a half-written row.
    if (std::memcmp(&g_modeTable[i], &record, sizeof record) != 0) g_modeTable[i] = record;
  }
  // Stored after the rows, so a thread that reads the new count also finds those rows filled.
  g_modeCount.store(count);
}

BOOL DllMain(HINSTANCE instance, uint32_t reason, void* /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) g_moduleInstance.store(instance);
  return TRUE;
}

HRESULT ServerGetClassObject(REFCLSID classId, REFIID iid, void** out) {
  if (!IsEqualCLSID(classId, Config().classId)) return E_FAIL;
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) return E_NOINTERFACE;
  if (out == nullptr) return E_POINTER;
  auto* factory = new (std::nothrow) EngineClassFactory();
  if (factory == nullptr) {
    *out = nullptr;
    return E_OUTOFMEMORY;
  }
  // Done before the factory is handed out, so the table is ready when the client first creates an
  // enumerator.
  BuildModeTable();
  factory->AddRef();
  *out = static_cast<IClassFactory*>(factory);
  return S_OK;
}

// A factory alone does not hold the library, as it is not counted; a client that keeps one uses
// LockServer for that.
HRESULT ServerCanUnloadNow() {
  // A dialog thread runs this library's code until its dialog is gone.
  return LiveObjectCount.load() == 0 && ServerLockCount.load() == 0 && RunningDialogThreads() == 0
             ? S_OK
             : S_FALSE;
}

}  // namespace vlmr::shell

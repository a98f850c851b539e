/*
 * Walks a client through the engine's voice table and opens the voice it picks. One ModeEnum owns
 * a wide and a narrow enumerator, which share its cursor and take their lifetime from one
 * controlling unknown: the outer object under aggregation, otherwise the ModeEnum itself. The wide
 * side does the work; the narrow side calls it, then converts the records or asks the new object
 * for its narrow interface. Init has to succeed before an interface is asked for.
 */
#include "shell/mode_enum.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/codepage.h"
#include "platform/mmsystem.h"
#include "shell/engine_binding.h"
#include "shell/tts_mode.h"

namespace vlmr::shell {

ModeEnum::ModeEnum(IUnknown* outer, DestroyedCallback destroyed)
    : outer_(outer), destroyed_(destroyed) {}

ModeEnum::~ModeEnum() {
  delete narrow_;
  delete wide_;
}

// The wide part comes first because the narrow one wraps it. On false, whatever was made stays in
// its field for the destructor to free, so the caller only has to delete the object.
bool ModeEnum::Init() {
  IUnknown* controlling = outer_ != nullptr ? outer_ : static_cast<IUnknown*>(this);
  wide_ = new (std::nothrow) ModeEnumW(this, controlling);
  if (wide_ != nullptr) narrow_ = new (std::nothrow) ModeEnumA(wide_);
  return wide_ != nullptr && narrow_ != nullptr;
}

HRESULT ModeEnum::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  IUnknown* found = nullptr;
  if (IsEqualIID(iid, IID_IUnknown)) {
    found = this;
  } else if (IsEqualIID(iid, IID_ITTSEnumW)) {
    found = wide_;
  } else if (IsEqualIID(iid, IID_ITTSEnumA)) {
    found = narrow_;
  }
  if (found == nullptr) return E_NOINTERFACE;
  // For the two enumerator interfaces this reference goes to the controlling unknown, so under
  // aggregation the outer object counts it; for IUnknown it is counted in refs_.
  found->AddRef();
  *out = found;
  return S_OK;
}

ULONG ModeEnum::AddRef() { return ++refs_; }

ULONG ModeEnum::Release() {
  const ULONG left = --refs_;
  if (left == 0) {
    // Failure paths that delete an object directly skip this callback, and they also return before
    // LiveObjectCount is raised.
    if (destroyed_ != nullptr) destroyed_();
    delete this;
  }
  return left;
}

HRESULT ModeEnumW::QueryInterface(REFIID iid, void** out) {
  return controlling_->QueryInterface(iid, out);
}

ULONG ModeEnumW::AddRef() {
  ++refs_;
  return controlling_->AddRef();
}

ULONG ModeEnumW::Release() {
  // Counted down first: the controlling Release may delete the ModeEnum and this object with it,
  // after which no field may be touched.
  --refs_;
  return controlling_->Release();
}

// Copies at most the records that are left and moves the shared cursor past them. With 5 modes and
// the cursor at 3, a count of 4 delivers 2 and returns S_FALSE. The end of the table is tested
// before the arguments, so a null records pointer there still gives S_FALSE.
HRESULT ModeEnumW::Next(ULONG count, PTTSMODEINFOW records, ULONG* fetched) {
  const uint32_t modes = ModeCount();
  const uint32_t cursor = owner_->cursor.load();
  if (cursor >= modes) {
    if (fetched != nullptr) *fetched = 0;
    return S_FALSE;
  }
  if (records == nullptr) return E_INVALIDARG;
  // Without fetched the client learns the number delivered only from the result code, which is
  // enough for a count of 1.
  if (fetched == nullptr && count != 1) return E_INVALIDARG;
  const uint32_t k = count < modes - cursor ? count : modes - cursor;
  if (fetched != nullptr) *fetched = k;
  for (uint32_t i = 0; i < k; ++i) std::memcpy(&records[i], &ModeRecord(cursor + i), sizeof(TTSMODEINFOW));
  owner_->cursor.store(cursor + k);
  return k == count ? S_OK : S_FALSE;
}

HRESULT ModeEnumW::Skip(ULONG count) {
  const uint32_t modes = ModeCount();
  // Added in 64 bits so that a huge count cannot wrap back into the table. With 5 modes and the
  // cursor at 3, skipping 2 lands on 5 with S_OK, while skipping 3 stops at 5 with S_FALSE.
  const uint64_t target = static_cast<uint64_t>(owner_->cursor.load()) + count;
  if (target <= modes) {
    owner_->cursor.store(static_cast<uint32_t>(target));
    return S_OK;
  }
  owner_->cursor.store(modes);
  return S_FALSE;
}

HRESULT ModeEnumW::Reset() {
  owner_->cursor.store(0);
  return S_OK;
}

HRESULT ModeEnumW::Clone(ITTSEnumW** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  auto* clone = new (std::nothrow) ModeEnum(owner_->outer(), owner_->destroyed());
  if (clone == nullptr) return E_OUTOFMEMORY;
  HRESULT hr = clone->Init() ? clone->QueryInterface(IID_ITTSEnumW, reinterpret_cast<void**>(out))
                             : E_OUTOFMEMORY;
  if (FAILED(hr)) {
    // No reference has been handed out yet, so the clone is deleted directly and not released.
    delete clone;
    return hr;
  }
  ++LiveObjectCount;
  clone->cursor.store(owner_->cursor.load());
  return S_OK;
}

namespace {

struct OfferedFormat {
  DWORD rate;
  WORD bits;
};

// Tried in this order, and the first format the audio object accepts is kept: the higher rate
// before the lower, and 16 bits before 8 at each rate.
constexpr OfferedFormat kFormats[] = {{11025, 16}, {11025, 8}, {8000, 16}, {8000, 8}};

}  // namespace

HRESULT ModeEnumW::Select(GUID modeId, PITTSCENTRALW* out, LPUNKNOWN audio) {
  if (out == nullptr || audio == nullptr) return E_INVALIDARG;
  const GUID& engine = Config().classId;
  const uint32_t index = modeId.Data4[7];
  // A mode ID is the engine's class ID with its last byte used as the table index. The first 15
  // bytes must match; an ID ending in 2 opens record 2, provided the table has at least three.
  if (std::memcmp(&modeId, &engine, 15) != 0 || index >= ModeCount()) return HR_BAD_MODE_ID;
  *out = nullptr;
  auto* mode = new (std::nothrow) TtsMode(nullptr, owner_->destroyed(), audio);
  if (mode == nullptr) return E_OUTOFMEMORY;
  mode->SetModeRecord(ModeRecord(index));
  mode->voice.store(static_cast<int32_t>(index));
  mode->sampleRate = 11025;
  mode->eightBitOutput = 0;

  if (FAILED(audio->QueryInterface(IID_IAudio, reinterpret_cast<void**>(&mode->audio))) ||
      mode->audio == nullptr ||
      FAILED(audio->QueryInterface(IID_IAudioDest, reinterpret_cast<void**>(&mode->audioDest))) ||
      mode->audioDest == nullptr) {
    delete mode;
    return E_INVALIDARG;
  }

  bool accepted = false;
  for (const OfferedFormat& f : kFormats) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = f.rate;
    format.nBlockAlign = static_cast<WORD>(f.bits / 8);
    // Mono, so a block is one sample: 11025 Hz at 16 bits gives 2 bytes a block and 22050 bytes a
    // second.
    format.nAvgBytesPerSec = f.rate * format.nBlockAlign;
    format.wBitsPerSample = f.bits;
    format.cbSize = 0;
    SDATA data{&format, sizeof format};
    if (SUCCEEDED(mode->audio->WaveFormatSet(data))) {
      mode->sampleRate = f.rate;
      mode->eightBitOutput = f.bits == 8 ? 1 : 0;
      accepted = true;
      break;
    }
  }
  if (!accepted) {
    delete mode;
    return HR_FORMAT_REFUSED;
  }

  HRESULT hr = mode->Init() ? mode->QueryInterface(IID_ITTSCentralW, reinterpret_cast<void**>(out))
                            : E_OUTOFMEMORY;
  if (FAILED(hr)) {
    *out = nullptr;
    delete mode;
    return hr;
  }
  ++LiveObjectCount;
  return S_OK;
}

void ModeInfoToNarrow(const TTSMODEINFOW& in, TTSMODEINFOA& out) {
  std::memset(&out, 0, sizeof out);
  auto convert = [](const WCHAR* src, char* dst, int size) {
    // The length of -1 converts up to and including the terminator. A failed conversion leaves an
    // empty string, and the last byte is forced to zero so that the field always ends.
    if (WideCharToMultiByte(CP_ACP, 0, src, -1, dst, size, nullptr, nullptr) == 0) dst[0] = 0;
    dst[size - 1] = 0;
  };
  out.gEngineID = in.gEngineID;
  convert(in.szMfgName, out.szMfgName, TTSI_NAMELEN);
  convert(in.szProductName, out.szProductName, TTSI_NAMELEN);
  out.gModeID = in.gModeID;
  convert(in.szModeName, out.szModeName, TTSI_NAMELEN);
  out.language.LanguageID = in.language.LanguageID;
  convert(in.language.szDialect, out.language.szDialect, LANG_LEN);
  convert(in.szSpeaker, out.szSpeaker, TTSI_NAMELEN);
  convert(in.szStyle, out.szStyle, TTSI_NAMELEN);
  out.wGender = in.wGender;
  out.wAge = in.wAge;
  out.dwFeatures = in.dwFeatures;
  out.dwInterfaces = in.dwInterfaces;
  out.dwEngineFeatures = in.dwEngineFeatures;
}

HRESULT ModeEnumA::Next(ULONG count, PTTSMODEINFOA records, ULONG* fetched) {
  // The wide call never delivers more records than the table holds, whatever the count asks.
  const ULONG room = count < ModeCount() ? count : ModeCount();
  std::unique_ptr<TTSMODEINFOW[]> wide(new (std::nothrow) TTSMODEINFOW[room > 0 ? room : 1]);
  if (!wide) return E_OUTOFMEMORY;
  // A null records pointer is passed on as null, so that the wide call applies its own checks in
  // its own order.
  HRESULT hr = wide_->Next(count, records != nullptr ? wide.get() : nullptr, fetched);
  if (FAILED(hr) || records == nullptr) return hr;
  // With no fetched pointer the wide call accepts only a count of 1, so S_OK means exactly one
  // record.
  const ULONG delivered = fetched != nullptr ? *fetched : (hr == S_OK ? 1 : 0);
  for (ULONG i = 0; i < delivered; ++i) ModeInfoToNarrow(wide[i], records[i]);
  return hr;
}

HRESULT ModeEnumA::Clone(ITTSEnumA** out) {
  if (out == nullptr) return E_INVALIDARG;
  ITTSEnumW* temporary = nullptr;
  HRESULT hr = wide_->Clone(&temporary);
  if (hr != S_OK) return hr;
  hr = temporary->QueryInterface(IID_ITTSEnumA, reinterpret_cast<void**>(out));
  // The narrow interface now holds its own reference on the same clone, so the temporary wide one
  // is given back.
  temporary->Release();
  return hr;
}

HRESULT ModeEnumA::Select(GUID modeId, PITTSCENTRALA* out, LPUNKNOWN audio) {
  if (out == nullptr) return E_INVALIDARG;
  ITTSCentralW* temporary = nullptr;
  HRESULT hr = wide_->Select(modeId, &temporary, audio);
  if (hr != S_OK) return hr;
  hr = temporary->QueryInterface(IID_ITTSCentralA, reinterpret_cast<void**>(out));
  temporary->Release();
  return hr;
}

}  // namespace vlmr::shell

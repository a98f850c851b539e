// The engine's enumerator of its voices, made by the class factory: lists the mode table through
// ITTSEnumW and ITTSEnumA and opens a voice with Select, which creates the mode object on the
// client's audio object and negotiates the PCM format with it.
#pragma once

#include <atomic>

#include "platform/speech.h"
#include "shell/server.h"

namespace vlmr::shell {

class ModeEnum;

class ModeEnumW final : public ITTSEnumW {
 public:
  ModeEnumW(ModeEnum* owner, IUnknown* controlling) : owner_(owner), controlling_(controlling) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Next(ULONG count, PTTSMODEINFOW records, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(ITTSEnumW** out) override;
  HRESULT STDMETHODCALLTYPE Select(GUID modeId, PITTSCENTRALW* out, LPUNKNOWN audio) override;

 private:
  std::atomic<ULONG> refs_{0};
  ModeEnum* owner_;
  IUnknown* controlling_;
};

class ModeEnumA final : public ITTSEnumA {
 public:
  explicit ModeEnumA(ModeEnumW* wide) : wide_(wide) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    return wide_->QueryInterface(iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return wide_->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return wide_->Release(); }
  HRESULT STDMETHODCALLTYPE Next(ULONG count, PTTSMODEINFOA records, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override { return wide_->Skip(count); }
  HRESULT STDMETHODCALLTYPE Reset() override { return wide_->Reset(); }
  HRESULT STDMETHODCALLTYPE Clone(ITTSEnumA** out) override;
  HRESULT STDMETHODCALLTYPE Select(GUID modeId, PITTSCENTRALA* out, LPUNKNOWN audio) override;

 private:
  ModeEnumW* wide_;
};

class ModeEnum final : public IUnknown {
 public:
  ModeEnum(IUnknown* outer, DestroyedCallback destroyed);
  ~ModeEnum();
  ModeEnum(const ModeEnum&) = delete;
  ModeEnum& operator=(const ModeEnum&) = delete;

  bool Init();
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  IUnknown* outer() const { return outer_; }
  DestroyedCallback destroyed() const { return destroyed_; }

  std::atomic<uint32_t> cursor{0};  // index of the next mode-table record

 private:
  std::atomic<ULONG> refs_{0};
  IUnknown* outer_;
  DestroyedCallback destroyed_;
  ModeEnumW* wide_ = nullptr;
  ModeEnumA* narrow_ = nullptr;
};

// Converts a wide mode record into the published narrow form.
void ModeInfoToNarrow(const TTSMODEINFOW& in, TTSMODEINFOA& out);

}  // namespace vlmr::shell

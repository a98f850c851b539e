#include "shell/mode_interfaces.h"

#include <cstdio>
#include <cstring>

#include "pipeline/owner.h"
#include "shell/engine_binding.h"
#include "shell/mode_enum.h"
#include "shell/mode_window.h"
#include "shell/tts_mode.h"

namespace vlmr::shell {

namespace {

// Speaking needs the engine's language module; an engine built without one says so.
HRESULT RefuseToSpeak() {
  if (BoundEngine().language == nullptr) {
    std::fprintf(stderr, "vlmr: the %s engine cannot speak: its language module is not part of "
                 "this build\n", Config().name);
  } else {
    std::fprintf(stderr, "vlmr: the %s engine cannot speak yet: this build has no speech "
                 "thread\n", Config().name);
  }
  return E_NOTIMPL;
}

}  // namespace

// ---- central ----------------------------------------------------------------------------------

HRESULT TtsCentralW::Inject(LPCWSTR) { return RefuseToSpeak(); }

HRESULT TtsCentralW::ModeGet(PTTSMODEINFOW mode) {
  if (mode == nullptr) return E_INVALIDARG;
  mode_->GetModeRecord(*mode);
  return S_OK;
}

HRESULT TtsCentralW::Phoneme(VOICECHARSET, DWORD, SDATA, PSDATA) { return RefuseToSpeak(); }

HRESULT TtsCentralW::PosnGet(QWORD* position) { return mode_->audio->PosnGet(position); }

HRESULT TtsCentralW::TextData(VOICECHARSET, DWORD, SDATA, PVOID, IID) { return RefuseToSpeak(); }

HRESULT TtsCentralW::ToFileTime(QWORD* position, FILETIME* fileTime) {
  return mode_->audio->ToFileTime(position, fileTime);
}

HRESULT TtsCentralW::AudioPause() {
  if (mode_->paused.load()) return HR_ALREADY_PAUSED;
  mode_->paused.store(1);
  ResetEvent(mode_->notPausedEvent);
  const HRESULT r = mode_->audio->Stop();
  if (mode_->audioClaimed.load() && SUCCEEDED(mode_->audio->UnClaim())) mode_->audioClaimed.store(0);
  return r;
}

HRESULT TtsCentralW::AudioResume() {
  if (!mode_->paused.load()) return HR_NOT_PAUSED;
  HRESULT r = mode_->audio->Claim();
  if (FAILED(r)) {
    if (mode_->claimCount.load() == 0) {
      mode_->audio->UnClaim();
      mode_->audioClaimed.store(0);
    }
    return r;
  }
  r = mode_->audio->Start();
  if (FAILED(r)) {
    mode_->audio->UnClaim();
    mode_->audioClaimed.store(0);
    return r;
  }
  mode_->audioClaimed.store(1);
  mode_->paused.store(0);
  SetEvent(mode_->notPausedEvent);
  mode_->PostOwnerMessage(WM_TTS_AUDIO_PUMP, 0, 0);
  if (mode_->claimCount.load() == 0) {
    mode_->audio->UnClaim();
    mode_->audioClaimed.store(0);
  }
  return S_OK;
}

HRESULT TtsCentralW::AudioReset() { return mode_->AudioReset(); }

HRESULT TtsCentralW::RegisterSink(PVOID notifyInterface, REFIID iid, DWORD* key) {
  if (notifyInterface == nullptr || key == nullptr) return E_INVALIDARG;
  auto* sink = static_cast<IUnknown*>(notifyInterface);
  const uint32_t k = NotifySinkAdd(*mode_, sink, iid);
  *key = k;
  if (k == 0) return E_OUTOFMEMORY;
  sink->AddRef();
  return S_OK;
}

HRESULT TtsCentralW::Register(PVOID notifyInterface, IID notifyIid, DWORD* key) {
  if (!IsEqualIID(notifyIid, IID_ITTSNotifySinkW)) return E_NOINTERFACE;
  return RegisterSink(notifyInterface, notifyIid, key);
}

HRESULT TtsCentralW::UnRegister(DWORD key) {
  IUnknown* sink = nullptr;
  {
    std::lock_guard<std::recursive_mutex> hold(mode_->notifySinkLock);
    BlobArray* list = mode_->notifySinkList;
    for (uint32_t i = 0; list != nullptr && i < list->Count(); ++i) {
      NotifySinkRecord record;
      std::memcpy(&record, list->DataAt(i), sizeof record);
      if (record.key == key) {
        sink = record.sink;
        break;
      }
    }
    if (!NotifySinkRemove(*mode_, key)) return HR_BAD_SINK_KEY;
  }
  if (sink != nullptr) sink->Release();
  return S_OK;
}

HRESULT TtsCentralA::Inject(LPCSTR) { return RefuseToSpeak(); }

HRESULT TtsCentralA::ModeGet(PTTSMODEINFOA mode) {
  if (mode == nullptr) return E_INVALIDARG;
  TTSMODEINFOW wide;
  const HRESULT hr = wide_->ModeGet(&wide);
  if (FAILED(hr)) return hr;
  ModeInfoToNarrow(wide, *mode);
  return hr;
}

HRESULT TtsCentralA::Phoneme(VOICECHARSET, DWORD, SDATA, PSDATA) { return RefuseToSpeak(); }

HRESULT TtsCentralA::TextData(VOICECHARSET charset, DWORD, SDATA, PVOID, IID) {
  if (charset != CHARSET_TEXT && charset != CHARSET_ENGINEPHONETIC) return HR_BAD_CHARSET;
  return RefuseToSpeak();
}

HRESULT TtsCentralA::Register(PVOID notifyInterface, IID notifyIid, DWORD* key) {
  if (!IsEqualIID(notifyIid, IID_ITTSNotifySinkA)) return E_NOINTERFACE;
  return wide_->RegisterSink(notifyInterface, notifyIid, key);
}

// ---- attributes -------------------------------------------------------------------------------

HRESULT TtsAttributesW::PitchGet(WORD* pitch) {
  if (pitch == nullptr) return E_INVALIDARG;
  *pitch = mode_->CurrentPitch();
  return S_OK;
}

HRESULT TtsAttributesW::PitchSet(WORD pitch) {
  if (pitch == 0) pitch = 50;
  if (pitch == 0xFFFF) pitch = 400;
  if (pitch < 50 || pitch > 400) return E_UNEXPECTED;
  mode_->SetCurrentPitch(pitch);
  mode_->PostOwnerMessage(WM_TTS_ATTRIB_CHANGED, ATTRIB_PITCH, 0);
  return S_OK;
}

HRESULT TtsAttributesW::RealTimeGet(DWORD* realTime) {
  if (realTime == nullptr) return E_INVALIDARG;
  *realTime = mode_->realTime.load();
  return S_OK;
}

HRESULT TtsAttributesW::RealTimeSet(DWORD realTime) {
  mode_->realTime.store(realTime);
  mode_->PostOwnerMessage(WM_TTS_ATTRIB_CHANGED, 0, 0);
  return S_OK;
}

HRESULT TtsAttributesW::SpeedGet(DWORD* speed) {
  if (speed == nullptr) return E_INVALIDARG;
  *speed = mode_->CurrentSpeed();
  return S_OK;
}

HRESULT TtsAttributesW::SpeedSet(DWORD speed) {
  if (speed == 0) speed = 50;
  if (speed == 0xFFFFFFFF) speed = 250;
  if (speed < 50 || speed > 250) return E_UNEXPECTED;
  mode_->SetCurrentSpeed(speed);
  mode_->PostOwnerMessage(WM_TTS_ATTRIB_CHANGED, ATTRIB_SPEED, 0);
  return S_OK;
}

HRESULT TtsAttributesW::VolumeGet(DWORD* volume) {
  if (volume == nullptr) return E_INVALIDARG;
  const uint32_t v = mode_->CurrentVolume() & 0xFFFF;
  *volume = (v << 16) | v;
  return S_OK;
}

HRESULT TtsAttributesW::VolumeSet(DWORD volume) {
  mode_->SetCurrentVolume(volume & 0xFFFF);
  mode_->PostOwnerMessage(WM_TTS_ATTRIB_CHANGED, ATTRIB_VOLUME, 0);
  return S_OK;
}

}  // namespace vlmr::shell

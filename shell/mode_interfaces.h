// The six interface objects of a mode (central, attributes and dialogs, wide and narrow). Each
// forwards QueryInterface, AddRef and Release to the mode's controlling IUnknown and works on the
// mode's state.
#pragma once

#include "platform/speech.h"

namespace vlmr::shell {

// The objects below store only a pointer to the mode, so this declaration is enough; the inline
// bodies in this header never dereference it.
class TtsMode;

// The bodies keep no count of their own: a reference taken through any of these interfaces is
// counted by the controlling object, and QueryInterface answers alike from each of them, as COM
// identity requires. A class that uses the macro must have a member named controlling_ and must
// expand it in its public section. The macro is undefined again at the end of the header.
#define VLMR_FORWARD_IUNKNOWN                                                              \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {             \
    return controlling_->QueryInterface(iid, out);                                        \
  }                                                                                       \
  ULONG STDMETHODCALLTYPE AddRef() override { return controlling_->AddRef(); }            \
  ULONG STDMETHODCALLTYPE Release() override { return controlling_->Release(); }

// Carries the central work for both text widths: TtsCentralA sends its width-independent calls
// here, so a change to one of those methods reaches narrow clients too.
class TtsCentralW final : public ITTSCentralW {
 public:
  // Both pointers are borrowed. Nothing here calls AddRef on them or releases them, so the mode
  // and its controlling object must outlive this object.
  TtsCentralW(TtsMode* mode, IUnknown* controlling) : mode_(mode), controlling_(controlling) {}
  VLMR_FORWARD_IUNKNOWN
  HRESULT STDMETHODCALLTYPE Inject(LPCWSTR tags) override;
  HRESULT STDMETHODCALLTYPE ModeGet(PTTSMODEINFOW mode) override;
  HRESULT STDMETHODCALLTYPE Phoneme(VOICECHARSET charset, DWORD flags, SDATA text,
                                    PSDATA phonemes) override;
  HRESULT STDMETHODCALLTYPE PosnGet(QWORD* position) override;
  HRESULT STDMETHODCALLTYPE TextData(VOICECHARSET charset, DWORD flags, SDATA text,
                                     PVOID notifyInterface, IID notifyIid) override;
  HRESULT STDMETHODCALLTYPE ToFileTime(QWORD* position, FILETIME* fileTime) override;
  HRESULT STDMETHODCALLTYPE AudioPause() override;
  HRESULT STDMETHODCALLTYPE AudioResume() override;
  HRESULT STDMETHODCALLTYPE AudioReset() override;
  // The key written here is what UnRegister later takes; key 0 is what NotifySinkAdd returns for a
  // failed append, so it never names a registered sink.
  HRESULT STDMETHODCALLTYPE Register(PVOID notifyInterface, IID notifyIid, DWORD* key) override;
  HRESULT STDMETHODCALLTYPE UnRegister(DWORD key) override;

  // Register under an already checked identifier (the narrow object registers narrow sinks).
  HRESULT RegisterSink(PVOID notifyInterface, REFIID iid, DWORD* key);

 private:
  TtsMode* mode_;
  IUnknown* controlling_;
};

// Splits the interface by whether a call depends on text width. Calls that carry strings, text
// data, a mode record or a sink have bodies of their own; the position and audio calls go straight
// to the wide object, so both widths act on the same audio state.
class TtsCentralA final : public ITTSCentralA {
 public:
  // The wide object is borrowed like the other two pointers and must stay alive as long as this
  // one, since the inline methods call it without a null check.
  TtsCentralA(TtsMode* mode, IUnknown* controlling, TtsCentralW* wide)
      : mode_(mode), controlling_(controlling), wide_(wide) {}
  VLMR_FORWARD_IUNKNOWN
  HRESULT STDMETHODCALLTYPE Inject(LPCSTR tags) override;
  HRESULT STDMETHODCALLTYPE ModeGet(PTTSMODEINFOA mode) override;
  HRESULT STDMETHODCALLTYPE Phoneme(VOICECHARSET charset, DWORD flags, SDATA text,
                                    PSDATA phonemes) override;
  HRESULT STDMETHODCALLTYPE PosnGet(QWORD* position) override { return wide_->PosnGet(position); }
  HRESULT STDMETHODCALLTYPE TextData(VOICECHARSET charset, DWORD flags, SDATA text,
                                     PVOID notifyInterface, IID notifyIid) override;
  HRESULT STDMETHODCALLTYPE ToFileTime(QWORD* position, FILETIME* fileTime) override {
    return wide_->ToFileTime(position, fileTime);
  }
  HRESULT STDMETHODCALLTYPE AudioPause() override { return wide_->AudioPause(); }
  HRESULT STDMETHODCALLTYPE AudioResume() override { return wide_->AudioResume(); }
  HRESULT STDMETHODCALLTYPE AudioReset() override { return wide_->AudioReset(); }
  HRESULT STDMETHODCALLTYPE Register(PVOID notifyInterface, IID notifyIid, DWORD* key) override;
  // Removal needs only the key: NotifySinkRemove compares keys without looking at the sink's
  // interface, so one path serves narrow and wide registrations.
  HRESULT STDMETHODCALLTYPE UnRegister(DWORD key) override { return wide_->UnRegister(key); }

 private:
  TtsMode* mode_;
  IUnknown* controlling_;
  TtsCentralW* wide_;
};

// Holds the only attribute implementation; the narrow object adds nothing to it, so range checks
// and stored values belong here.
class TtsAttributesW final : public ITTSAttributesW {
 public:
  TtsAttributesW(TtsMode* mode, IUnknown* controlling) : mode_(mode), controlling_(controlling) {}
  VLMR_FORWARD_IUNKNOWN
  HRESULT STDMETHODCALLTYPE PitchGet(WORD* pitch) override;
  HRESULT STDMETHODCALLTYPE PitchSet(WORD pitch) override;
  HRESULT STDMETHODCALLTYPE RealTimeGet(DWORD* realTime) override;
  HRESULT STDMETHODCALLTYPE RealTimeSet(DWORD realTime) override;
  HRESULT STDMETHODCALLTYPE SpeedGet(DWORD* speed) override;
  HRESULT STDMETHODCALLTYPE SpeedSet(DWORD speed) override;
  HRESULT STDMETHODCALLTYPE VolumeGet(DWORD* volume) override;
  HRESULT STDMETHODCALLTYPE VolumeSet(DWORD volume) override;

 private:
  TtsMode* mode_;
  IUnknown* controlling_;
};

// No attribute call carries text, so the narrow interface differs from the wide one only in its
// identity. All eight calls are passed on unchanged with their results, which is why this class
// needs no pointer to the mode.
class TtsAttributesA final : public ITTSAttributesA {
 public:
  // Takes no reference on either argument; both must outlive this object.
  TtsAttributesA(IUnknown* controlling, TtsAttributesW* wide)
      : controlling_(controlling), wide_(wide) {}
  VLMR_FORWARD_IUNKNOWN
  HRESULT STDMETHODCALLTYPE PitchGet(WORD* v) override { return wide_->PitchGet(v); }
  HRESULT STDMETHODCALLTYPE PitchSet(WORD v) override { return wide_->PitchSet(v); }
  HRESULT STDMETHODCALLTYPE RealTimeGet(DWORD* v) override { return wide_->RealTimeGet(v); }
  HRESULT STDMETHODCALLTYPE RealTimeSet(DWORD v) override { return wide_->RealTimeSet(v); }
  HRESULT STDMETHODCALLTYPE SpeedGet(DWORD* v) override { return wide_->SpeedGet(v); }
  HRESULT STDMETHODCALLTYPE SpeedSet(DWORD v) override { return wide_->SpeedSet(v); }
  HRESULT STDMETHODCALLTYPE VolumeGet(DWORD* v) override { return wide_->VolumeGet(v); }
  HRESULT STDMETHODCALLTYPE VolumeSet(DWORD v) override { return wide_->VolumeSet(v); }

 private:
  IUnknown* controlling_;
  TtsAttributesW* wide_;
};

// Does the dialog work for both widths, with titles already in UTF-16.
class TtsDialogsW final : public ITTSDialogsW {
 public:
  TtsDialogsW(TtsMode* mode, IUnknown* controlling) : mode_(mode), controlling_(controlling) {}
  VLMR_FORWARD_IUNKNOWN
  HRESULT STDMETHODCALLTYPE AboutDlg(HWND parent, LPCWSTR title) override;
  HRESULT STDMETHODCALLTYPE LexiconDlg(HWND parent, LPCWSTR title) override;
  HRESULT STDMETHODCALLTYPE GeneralDlg(HWND parent, LPCWSTR title) override;
  // There is no translation dialog: both arguments are ignored and the client is told so by
  // E_NOTIMPL.
  HRESULT STDMETHODCALLTYPE TranslateDlg(HWND, LPCWSTR) override { return E_NOTIMPL; }

 private:
  TtsMode* mode_;
  IUnknown* controlling_;
};

// Converts the title to UTF-16 and calls the wide opener.
class TtsDialogsA final : public ITTSDialogsA {
 public:
  // Both pointers are borrowed, and the wide object must exist before the first dialog call
  // arrives.
  TtsDialogsA(IUnknown* controlling, TtsDialogsW* wide) : controlling_(controlling), wide_(wide) {}
  VLMR_FORWARD_IUNKNOWN
  HRESULT STDMETHODCALLTYPE AboutDlg(HWND parent, LPCSTR title) override;
  HRESULT STDMETHODCALLTYPE LexiconDlg(HWND parent, LPCSTR title) override;
  HRESULT STDMETHODCALLTYPE GeneralDlg(HWND parent, LPCSTR title) override;
  // The title is dropped instead of converted, because the wide method ignores it and returns
  // E_NOTIMPL. If the wide method ever uses its title, this call has to convert and pass it as the
  // others do.
  HRESULT STDMETHODCALLTYPE TranslateDlg(HWND parent, LPCSTR) override {
    return wide_->TranslateDlg(parent, nullptr);
  }

 private:
  IUnknown* controlling_;
  TtsDialogsW* wide_;
};

#undef VLMR_FORWARD_IUNKNOWN

}  // namespace vlmr::shell

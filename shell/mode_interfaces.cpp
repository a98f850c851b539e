/*
 * Carries a client's calls on an open voice to the mode object: speaking, phoneme conversion,
 * pausing, notification sinks, dialogs and attributes. The narrow classes widen their text and
 * call the wide ones, which hold the logic. Text to be spoken is cleaned, turned into an 8-bit
 * block and queued together with a sink record under textQueueLock; the first block of a run also
 * claims the audio and starts the speech thread. The two queues must stay in step, so each failure
 * takes back what the call had added. Attribute setters store the value and then post a message to
 * the owner.
 */
#include "shell/mode_interfaces.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "pipeline/owner.h"
#include "platform/codepage.h"
#include "platform/com.h"
#include "platform/kernel.h"
#include "platform/window.h"
#include "resources/dialog_layout.h"
#include "shell/control_tags.h"
#include "shell/dialogs.h"
#include "shell/engine_binding.h"
#include "shell/mode_enum.h"
#include "shell/mode_window.h"
#include "shell/speech_thread.h"
#include "shell/tts_mode.h"

namespace vlmr::shell {

namespace {

// Speaking needs the engine's language module; an engine built without one says so.
HRESULT RefuseToSpeak() {
  std::fprintf(stderr, "vlmr: the %s engine cannot speak: its language module is not part of "
               "this build\n", Config().name);
  return E_NOTIMPL;
}

// Blocks here come from malloc or calloc, some of them from the converters and tag translators, so
// they must go back through free and not delete.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using HeapBlock = std::unique_ptr<T, FreeDeleter>;

// The units of a UTF-16 string up to its zero unit.
size_t WideLength(LPCWSTR text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// n UTF-16 units as Windows-1252 into a zeroed block of n + extra bytes at offset `at`.
bool ToNarrow(const char16_t* units, uint32_t n, char* out, uint32_t room) {
  // WideCharToMultiByte returns 0 for an empty input, which would read as a failure. Nothing is
  // written in this case and no terminator is added in the other, so callers pass zeroed blocks
  // with a spare byte.
  if (n == 0) return true;
  return WideCharToMultiByte(CP_ACP, 0, units, static_cast<int>(n), out, static_cast<int>(room),
                             nullptr, nullptr) != 0;
}

// The 8-bit text block that TextData queues, built by character set; NULL when memory runs out.
// ESC in the client's text is neutralised first: only the tag translator writes control
// sequences.
char* BuildTextBlock(VOICECHARSET charset, DWORD flags, const char16_t* text, uint32_t n,
                     TtsMode& mode) {
  HeapBlock<char16_t> clean(static_cast<char16_t*>(std::malloc((static_cast<size_t>(n) + 1) * 2)));
  if (!clean) return nullptr;
  // The count returned replaces n, and the sizes below are worked out from it.
  n = NeutraliseWideText(text, n, clean.get());
  clean.get()[n] = 0;

  HeapBlock<char> block;
  if (charset == CHARSET_TEXT) {
    block.reset(static_cast<char*>(std::calloc(static_cast<size_t>(n) + 1, 1)));
    if (!block || !ToNarrow(clean.get(), n, block.get(), n)) return nullptr;
  } else if (charset == CHARSET_IPAPHONETIC) {
    char* converted = nullptr;
    // This converter takes its length in bytes, hence two for each unit.
    if (!IpaToEnginePhonemes(clean.get(), n * 2, &converted, flags)) return nullptr;
    block.reset(converted);
  } else {
    // Room for the 4-byte opening sequence, n characters, the 4-byte closing sequence and the
    // terminator. For n = 3 that is 12 bytes.
    block.reset(static_cast<char*>(std::calloc(static_cast<size_t>(n) + 9, 1)));
    if (!block) return nullptr;
    std::memcpy(block.get(), "\x1b[1I", 4);
    if (!ToNarrow(clean.get(), n, block.get() + 4, n + 5)) return nullptr;
    // The closing sequence goes where the converted text ends, at its first zero byte. Five bytes
    // are copied so that the terminator comes along.
    std::memcpy(block.get() + 4 + std::strlen(block.get() + 4), "\x1b[0I", 5);
  }
  // Only tagged text goes through the translators. The second works on the output of the first,
  // and each reset frees the block that was just read.
  if (flags == 1) {
    char* translated = nullptr;
    if (!TranslateTags(block.get(), &translated, mode)) return nullptr;
    block.reset(translated);
    char* final = nullptr;
    if (!TranslateContextTags(block.get(), &final, mode, charset)) return nullptr;
    block.reset(final);
  }
  // Ownership passes to the caller, which has to release the block with free.
  return block.release();
}

}  // namespace

// ---- central ----------------------------------------------------------------------------------

HRESULT TtsCentralW::Inject(LPCWSTR tags) {
  if (tags == nullptr) return E_INVALIDARG;
  const size_t n = WideLength(tags);
  // Allows two bytes for each unit plus a terminator, which the zeroed block already supplies.
  HeapBlock<char> narrow(static_cast<char*>(std::calloc(2 * n + 1, 1)));
  if (!narrow) return E_OUTOFMEMORY;
  if (n > 0 && !ToNarrow(tags, static_cast<uint32_t>(n), narrow.get(), static_cast<uint32_t>(2 * n))) {
    narrow.get()[0] = 0;
  }
  ApplyInjectedTags(narrow.get(), *mode_);
  return S_OK;
}

HRESULT TtsCentralW::ModeGet(PTTSMODEINFOW mode) {
  if (mode == nullptr) return E_INVALIDARG;
  mode_->GetModeRecord(*mode);
  return S_OK;
}

// Converts text to phonemes without queuing anything. The arguments are checked before CanSpeak,
// so a bad call gets E_INVALIDARG even from an engine that cannot speak.
HRESULT TtsCentralW::Phoneme(VOICECHARSET charset, DWORD flags, SDATA text, PSDATA phonemes) {
  if (charset != CHARSET_IPAPHONETIC && charset != CHARSET_ENGINEPHONETIC) return E_INVALIDARG;
  if (phonemes == nullptr) return E_INVALIDARG;
  // The size is in bytes; an odd last byte is dropped, so 7 bytes count as 3 units.
  const uint32_t n = text.dwSize / 2;
  if (n > 0 && text.pData == nullptr) return E_INVALIDARG;
  if (!CanSpeak()) return RefuseToSpeak();
  HeapBlock<char16_t> clean(static_cast<char16_t*>(std::malloc((static_cast<size_t>(n) + 1) * 2)));
  HeapBlock<char> narrow(static_cast<char*>(std::calloc(static_cast<size_t>(n) + 1, 1)));
  if (!clean || !narrow) return E_OUTOFMEMORY;
  const uint32_t kept = NeutraliseWideText(static_cast<const char16_t*>(text.pData), n, clean.get());
  // If the conversion fails the text is treated as empty, and no half-converted bytes are passed
  // on.
  if (!ToNarrow(clean.get(), kept, narrow.get(), n)) narrow.get()[0] = 0;
  narrow.get()[n] = 0;
  return flags == 1 ? TaggedTextToPhonemes(charset, narrow.get(), phonemes)
                    : TextToPhonemes(charset, narrow.get(), phonemes);
}

HRESULT TtsCentralW::PosnGet(QWORD* position) { return mode_->audio->PosnGet(position); }

HRESULT TtsCentralW::TextData(VOICECHARSET charset, DWORD flags, SDATA text, PVOID notifyInterface,
                              IID notifyIid) {
  if (charset != CHARSET_TEXT && charset != CHARSET_IPAPHONETIC && charset != CHARSET_ENGINEPHONETIC) {
    return HR_BAD_CHARSET;
  }
  // The interface ID matters only when a sink is given; without one it is ignored.
  if (notifyInterface != nullptr && !IsEqualIID(notifyIid, IID_ITTSBufNotifySink)) return E_NOINTERFACE;
  const uint32_t n = text.dwSize / 2;
  if (n > 0 && text.pData == nullptr) return E_INVALIDARG;
  if (!CanSpeak()) return RefuseToSpeak();

  char* block = BuildTextBlock(charset, flags, static_cast<const char16_t*>(text.pData), n, *mode_);
  if (block == nullptr) return E_OUTOFMEMORY;
  // The terminator is queued with the text, so "abc" takes 4 bytes.
  const uint32_t length = StrLen(block) + 1;
  auto* sink = static_cast<ITTSBufNotifySink*>(notifyInterface);

  TtsMode& mode = *mode_;
  // Held from the first append until the thread is started or the block is taken back. This keeps
  // the two queues matched and makes Count() - 1 the index of the entry this call added.
  EnterCriticalSection(&mode.textQueueLock);
  const bool queued = mode.textQueue->Append(block, length);
  // Freed whether or not the append worked, so Append has to take the bytes and may not keep the
  // pointer.
  std::free(block);
  if (!queued) {
    LeaveCriticalSection(&mode.textQueueLock);
    return E_OUTOFMEMORY;
  }
  // A record is queued even when there is no sink, so that each text block has its partner in the
  // second queue.
  BufSinkRecord record{sink, 0};
  if (!mode.bufSinkQueue->Append(&record, sizeof record)) {
    mode.textQueue->RemoveAt(mode.textQueue->Count() - 1);
    LeaveCriticalSection(&mode.textQueueLock);
    return E_OUTOFMEMORY;
  }
  // The reference belongs to the queued record, so it is taken only once both appends have worked.
  // The failure paths below release it again.
  if (sink != nullptr) sink->AddRef();

  // Only a call that finds no run in progress claims the audio and starts a thread. While the flag
  // is set, a call just adds its block to the queue.
  if (!mode.speaking.load()) {
    mode.abort.store(0);
    HRESULT hr = mode.AudioClaim();
    if (FAILED(hr)) {
      mode.textQueue->RemoveAt(mode.textQueue->Count() - 1);
      mode.bufSinkQueue->RemoveAt(mode.bufSinkQueue->Count() - 1);
      if (sink != nullptr) sink->Release();
      LeaveCriticalSection(&mode.textQueueLock);
      return hr;
    }
    // The previous run's thread has cleared the flag and is ending: collect it first, so that
    // one mode never has two speech threads.
    mode.JoinSpeechThread();
    // A refused start is made to look like a failed CreateThread, last error included, so that
    // both take the same way out below.
    if (mode.refuseThreadStart.load()) {
      mode.speechThread = nullptr;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } else {
      mode.speechThread = CreateThread(nullptr, SPEECH_THREAD_STACK, &SpeechThreadProc, &mode, 0, nullptr);
    }
    if (mode.speechThread == nullptr) {
      // Read at once, because the clean-up calls that follow could change the thread's last error.
      const DWORD error = GetLastError();
      // Nothing speaks the block: it is taken back with its sink, so that a later run does not
      // speak it for a call that failed. (Only this block is queued: no thread was running.)
      mode.textQueue->RemoveAt(mode.textQueue->Count() - 1);
      mode.bufSinkQueue->RemoveAt(mode.bufSinkQueue->Count() - 1);
      if (sink != nullptr) sink->Release();
      LeaveCriticalSection(&mode.textQueueLock);
      // Gives back the claim made by AudioClaim above, after the queue lock has been dropped.
      mode.AudioUnclaim();
      // A failure is never reported as success, whatever the system says.
      return error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    // Set while the lock is still held, so that the next caller sees the run and does not start a
    // second thread.
    mode.speaking.store(1);
    // The speech thread takes the priority of the client thread that started the run.
    SetThreadPriority(mode.speechThread, GetThreadPriority(GetCurrentThread()));
  }
  LeaveCriticalSection(&mode.textQueueLock);
  return S_OK;
}

HRESULT TtsCentralW::ToFileTime(QWORD* position, FILETIME* fileTime) {
  return mode_->audio->ToFileTime(position, fileTime);
}

// Marks the mode as paused and resets the event before stopping the device. The claim is given up
// if one is held, and its flag is cleared only when UnClaim succeeds. The result is that of Stop
// alone.
HRESULT TtsCentralW::AudioPause() {
  if (mode_->paused.load()) return HR_ALREADY_PAUSED;
  mode_->paused.store(1);
  ResetEvent(mode_->notPausedEvent);
  const HRESULT r = mode_->audio->Stop();
  if (mode_->audioClaimed.load() && SUCCEEDED(mode_->audio->UnClaim())) mode_->audioClaimed.store(0);
  return r;
}

// Claims and starts the device before the pause is lifted. If either step fails the mode stays
// paused, so the client can try again.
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
  // Cleared before the event is set, so that a thread woken by the event finds the pause already
  // over.
  mode_->paused.store(0);
  SetEvent(mode_->notPausedEvent);
  mode_->PostOwnerMessage(WM_TTS_AUDIO_PUMP, 0, 0);
  // With no claim counted, the device was claimed only to restart it, so it is let go again.
  if (mode_->claimCount.load() == 0) {
    mode_->audio->UnClaim();
    mode_->audioClaimed.store(0);
  }
  return S_OK;
}

HRESULT TtsCentralW::AudioReset() { return mode_->AudioReset(); }

// Adds a sink for both the wide and the narrow Register, which check the interface ID first; the
// ID is stored with the sink. Key 0 means that the list could not take it, and then no reference
// is taken.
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

// Looks up the sink before removing its record, because the removal reports only success or
// failure and the pointer is still needed for Release.
HRESULT TtsCentralW::UnRegister(DWORD key) {
  IUnknown* sink = nullptr;
  {
    std::lock_guard<std::recursive_mutex> hold(mode_->notifySinkLock);
    BlobArray* list = mode_->notifySinkList;
    for (uint32_t i = 0; list != nullptr && i < list->Count(); ++i) {
      NotifySinkRecord record;
      // The list holds raw bytes, so the record is copied out into a proper object before its
      // fields are read.
      std::memcpy(&record, list->DataAt(i), sizeof record);
      if (record.key == key) {
        sink = record.sink;
        break;
      }
    }
    if (!NotifySinkRemove(*mode_, key)) return HR_BAD_SINK_KEY;
  }
  // Balances the AddRef in RegisterSink. It comes after the lock is dropped because Release may
  // run client code.
  if (sink != nullptr) sink->Release();
  return S_OK;
}

HRESULT TtsCentralA::Inject(LPCSTR tags) {
  if (tags == nullptr) return E_INVALIDARG;
  const size_t n = std::strlen(tags);
  // One unit for each byte is enough, plus a terminator from the zeroed block. If the conversion
  // fails, the wide call gets an empty string.
  HeapBlock<WCHAR> wide(static_cast<WCHAR*>(std::calloc(n + 1, sizeof(WCHAR))));
  if (!wide) return E_OUTOFMEMORY;
  if (n > 0 && MultiByteToWideChar(CP_ACP, 0, tags, static_cast<int>(n), wide.get(), static_cast<int>(n)) == 0) {
    wide.get()[0] = 0;
  }
  return wide_->Inject(wide.get());
}

HRESULT TtsCentralA::ModeGet(PTTSMODEINFOA mode) {
  if (mode == nullptr) return E_INVALIDARG;
  TTSMODEINFOW wide;
  const HRESULT hr = wide_->ModeGet(&wide);
  if (FAILED(hr)) return hr;
  ModeInfoToNarrow(wide, *mode);
  return hr;
}

namespace {

// size bytes of 8-bit text as size UTF-16 units in a heap block (NULL when memory runs out).
WCHAR* WidenBytes(const void* text, uint32_t size) {
  // The extra zero unit ends the text and also makes an empty input a valid block, so null means
  // only that memory ran out.
  auto* wide = static_cast<WCHAR*>(std::calloc(static_cast<size_t>(size) + 1, sizeof(WCHAR)));
  if (wide == nullptr || size == 0) return wide;
  const auto* bytes = static_cast<const char*>(text);
  if (MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(size), wide, static_cast<int>(size)) == 0) {
    // If the code page conversion fails, each byte becomes the unit of the same value. The cast
    // matters where char is signed: 0xE9 must become 0x00E9 and not 0xFFE9.
    for (uint32_t i = 0; i < size; ++i) wide[i] = static_cast<uint8_t>(bytes[i]);
  }
  return wide;
}

}  // namespace

// Widens the text, runs the wide conversion and narrows its result. Only the engine's own phonemes
// are offered here; the IPA character set is refused.
HRESULT TtsCentralA::Phoneme(VOICECHARSET charset, DWORD flags, SDATA text, PSDATA phonemes) {
  if (charset != CHARSET_ENGINEPHONETIC || phonemes == nullptr) return E_INVALIDARG;
  if (text.dwSize > 0 && text.pData == nullptr) return E_INVALIDARG;
  HeapBlock<WCHAR> wide(WidenBytes(text.pData, text.dwSize));
  if (!wide) return E_OUTOFMEMORY;
  SDATA wideText{wide.get(), 2 * text.dwSize};
  SDATA result{nullptr, 0};
  HRESULT hr = wide_->Phoneme(CHARSET_ENGINEPHONETIC, flags, wideText, &result);
  if (FAILED(hr)) return hr;
  const uint32_t units = result.dwSize / 2;
  HeapBlock<char> narrow(static_cast<char*>(std::calloc(static_cast<size_t>(units) + 1, 1)));
  if (!narrow) {
    // The wide call's result is ours until it is passed to the client, so it has to be freed on
    // this path.
    CoTaskMemFree(result.pData);
    return E_OUTOFMEMORY;
  }
  if (units > 0 && WideCharToMultiByte(CP_ACP, 0, static_cast<const WCHAR*>(result.pData),
                                       static_cast<int>(units), narrow.get(),
                                       static_cast<int>(units), nullptr, nullptr) == 0) {
    narrow.get()[0] = 0;
  }
  // The narrow text goes into the wide result's own block.
  std::memset(result.pData, 0, result.dwSize);
  // The block holds two bytes for each unit, so the narrow form fits: a 10-byte result becomes 5
  // bytes. Reusing it also means that the client gets memory from the same allocator as with the
  // wide call.
  std::memcpy(result.pData, narrow.get(), units);
  phonemes->pData = result.pData;
  phonemes->dwSize = units;
  return S_OK;
}

HRESULT TtsCentralA::TextData(VOICECHARSET charset, DWORD flags, SDATA text, PVOID notifyInterface,
                              IID notifyIid) {
  if (charset != CHARSET_TEXT && charset != CHARSET_ENGINEPHONETIC) return HR_BAD_CHARSET;
  if (text.dwSize > 0 && text.pData == nullptr) return E_INVALIDARG;
  HeapBlock<WCHAR> wide(WidenBytes(text.pData, text.dwSize));
  if (!wide) return E_OUTOFMEMORY;
  SDATA wideText{wide.get(), 2 * text.dwSize};
  // The widened copy lives only until this call returns, which is enough because the wide method
  // builds its own block from it before queuing.
  return wide_->TextData(charset, flags, wideText, notifyInterface, notifyIid);
}

HRESULT TtsCentralA::Register(PVOID notifyInterface, IID notifyIid, DWORD* key) {
  if (!IsEqualIID(notifyIid, IID_ITTSNotifySinkA)) return E_NOINTERFACE;
  // Calls RegisterSink and not the wide Register, which would refuse the narrow interface ID.
  return wide_->RegisterSink(notifyInterface, notifyIid, key);
}

// ---- dialogs ----------------------------------------------------------------------------------

HRESULT TtsDialogsW::AboutDlg(HWND parent, LPCWSTR title) {
  return OpenClientDialog(*mode_, resources::IDD_ABOUT, parent, title);
}

HRESULT TtsDialogsW::LexiconDlg(HWND parent, LPCWSTR title) {
  return OpenClientDialog(*mode_, resources::IDD_PRONUNCIATION, parent, title);
}

HRESULT TtsDialogsW::GeneralDlg(HWND parent, LPCWSTR title) {
  return OpenClientDialog(*mode_, resources::IDD_GENERAL, parent, title);
}

namespace {

using WideOpener = HRESULT (STDMETHODCALLTYPE TtsDialogsW::*)(HWND, LPCWSTR);

// Shared by the three narrow dialog methods, which differ only in the wide method they name. A
// null title stays null, and the length passed for widening includes the terminator.
HRESULT OpenNarrow(TtsDialogsW* wide, WideOpener open, HWND parent, LPCSTR title) {
  if (title == nullptr) return (wide->*open)(parent, nullptr);
  HeapBlock<WCHAR> wideTitle(WidenBytes(title, static_cast<DWORD>(std::strlen(title) + 1)));
  if (!wideTitle) return E_OUTOFMEMORY;
  return (wide->*open)(parent, wideTitle.get());
}

}  // namespace

HRESULT TtsDialogsA::AboutDlg(HWND parent, LPCSTR title) {
  return OpenNarrow(wide_, &TtsDialogsW::AboutDlg, parent, title);
}

HRESULT TtsDialogsA::LexiconDlg(HWND parent, LPCSTR title) {
  return OpenNarrow(wide_, &TtsDialogsW::LexiconDlg, parent, title);
}

HRESULT TtsDialogsA::GeneralDlg(HWND parent, LPCSTR title) {
  return OpenNarrow(wide_, &TtsDialogsW::GeneralDlg, parent, title);
}

// ---- attributes -------------------------------------------------------------------------------

HRESULT TtsAttributesW::PitchGet(WORD* pitch) {
  if (pitch == nullptr) return E_INVALIDARG;
  *pitch = mode_->CurrentPitch();
  return S_OK;
}

// 0 asks for the lowest pitch and 0xFFFF for the highest, and they become 50 and 400. Other values
// must lie within 50 to 400: a pitch of 49 gives E_UNEXPECTED and changes nothing.
HRESULT TtsAttributesW::PitchSet(WORD pitch) {
  if (pitch == 0) pitch = 50;
  if (pitch == 0xFFFF) pitch = 400;
  if (pitch < 50 || pitch > 400) return E_UNEXPECTED;
  mode_->SetCurrentPitch(pitch);
  // Posted after the new value is stored, so that whoever handles the message reads the new pitch.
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

// Works like PitchSet with the range 50 to 250: 0 becomes 50 and 0xFFFFFFFF becomes 250, while 251
// is refused.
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
  // One level serves both halves of the result: 0x8000 is returned as 0x80008000.
  const uint32_t v = mode_->CurrentVolume() & 0xFFFF;
  *volume = (v << 16) | v;
  return S_OK;
}

HRESULT TtsAttributesW::VolumeSet(DWORD volume) {
  // Only the low word is used, so 0x1234ABCD sets the level 0xABCD. Each 16-bit level is valid, so
  // there is no range check.
  mode_->SetCurrentVolume(volume & 0xFFFF);
  mode_->PostOwnerMessage(WM_TTS_ATTRIB_CHANGED, ATTRIB_VOLUME, 0);
  return S_OK;
}

}  // namespace vlmr::shell

#include "shell/tts_mode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "pipeline/language_module.h"
#include "platform/window.h"
#include "shell/dialogs.h"
#include "shell/engine_binding.h"
#include "shell/mode_interfaces.h"
#include "shell/mode_window.h"
#include "shell/user_lexicon.h"
#if VLMR_SHELL_TEST_ACCESS
#include "shell/shell_test_access.h"
#endif

namespace vlmr::shell {

namespace {

std::atomic<int32_t> g_instanceCount{0};
std::mutex g_helpPathLock;
char g_helpPath[PATH_BUFFER_SIZE] = {};

}  // namespace

int32_t ModeInstanceCount() { return g_instanceCount.load(); }

void VoiceDefaults(int32_t voice, uint16_t* pitch, uint32_t* wpm) {
  const LanguageModule* language = BoundEngine().language;
  const EngineConfig& config = Config();
  const bool voiceInTables = voice >= 0 && static_cast<uint32_t>(voice) < MAX_MODES;
  int32_t basePitch = voiceInTables ? config.voicePitch[voice] : 0;
  int32_t baseWpm = voiceInTables ? config.voiceWpm[voice] : 0;
  if (language != nullptr && voiceInTables && voice < language->voiceCount) {
    if (language->VoicePitchTable != nullptr) basePitch = language->VoicePitchTable[voice];
    if (language->VoiceWpmTable != nullptr) baseWpm = language->VoiceWpmTable[voice];
  }
  *pitch = static_cast<uint16_t>(basePitch);
  *wpm = static_cast<uint32_t>(baseWpm);
}

void GetHelpPath(char* out, size_t size) {
  std::lock_guard<std::mutex> hold(g_helpPathLock);
  std::snprintf(out, size, "%s", g_helpPath);
}

TtsMode::TtsMode(IUnknown* outerObject, DestroyedCallback destroyedCallback, IUnknown* audioObj)
    : outer(outerObject), destroyed(destroyedCallback), audioObject(audioObj) {
  InitializeCriticalSection(&textQueueLock);
  InitializeCriticalSection(&audioQueueLock);
  // The lexicon lock lives as long as the process (see LexiconLock), so nothing is made here.
  ++g_instanceCount;
}

bool TtsMode::Init() {
  IUnknown* controlling = outer != nullptr ? outer : static_cast<IUnknown*>(this);
  centralW = new (std::nothrow) TtsCentralW(this, controlling);
  if (centralW != nullptr) centralA = new (std::nothrow) TtsCentralA(this, controlling, centralW);
  dialogsW = new (std::nothrow) TtsDialogsW(this, controlling);
  if (dialogsW != nullptr) dialogsA = new (std::nothrow) TtsDialogsA(controlling, dialogsW);
  attributesW = new (std::nothrow) TtsAttributesW(this, controlling);
  if (attributesW != nullptr) attributesA = new (std::nothrow) TtsAttributesA(controlling, attributesW);
#if VLMR_SHELL_TEST_ACCESS
  testAccess = CreateShellTestAccess(this, controlling);
  const bool testAccessMade = testAccess != nullptr;
#else
  const bool testAccessMade = true;
#endif

  audioDestSink = new (std::nothrow) AudioDestSink(this);

  textQueue = new (std::nothrow) BlobArray();
  bufSinkQueue = new (std::nothrow) BlobArray();
  audioQueue = new (std::nothrow) BlobArray();
  notifySinkList = new (std::nothrow) BlobArray();
  abortedSinks = new (std::nothrow) BlobArray();

  notPausedEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  audioDrainedEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  dialogReadyEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);

  // The audio object keeps its own reference to the sink for as long as it wants it.
  if (audioDest != nullptr && audioDestSink != nullptr && audio != nullptr) {
    audio->PassNotify(static_cast<IAudioDestNotifySink*>(audioDestSink), IID_IAudioDestNotifySink);
  }

  const EngineConfig& config = Config();
  uint16_t basePitch = 0;
  uint32_t baseWpm = 0;
  VoiceDefaults(voice.load(), &basePitch, &baseWpm);
  volume.store(0xFFFF);
  defaultVolume = 0xFFFF;
  pitch.store(basePitch);
  defaultPitch = basePitch;
  speed.store(baseWpm);
  defaultSpeed = baseWpm;
  character.store(0);
  defaultCharacter = 0;
  textMode.store(0);
  defaultTextMode = 0;
  speaking.store(0);

  TTSMODEINFOW record;
  GetModeRecord(record);
  if (g_instanceCount.load() == 1) LoadUserLexiconForMode(record);

  char directory[PATH_BUFFER_SIZE];
  GetEngineDirectory(directory, sizeof directory, record);
  {
    std::lock_guard<std::mutex> hold(g_helpPathLock);
    std::snprintf(g_helpPath, sizeof g_helpPath, "%s%s", directory, config.helpFile);
  }

  lineMode = 1;
  normaliserOn = 1;

  modeWindow.store(CreateModeWindow(*this));

  // Without its window no notification or audio could flow, so that counts as a failure too.
  return centralW != nullptr && centralA != nullptr && dialogsW != nullptr &&
         dialogsA != nullptr && attributesW != nullptr && attributesA != nullptr &&
         testAccessMade && audio != nullptr && audioDest != nullptr &&
         notifySinkList != nullptr && abortedSinks != nullptr && audioDestSink != nullptr && textQueue != nullptr &&
         bufSinkQueue != nullptr && audioQueue != nullptr && notPausedEvent != nullptr &&
         audioDrainedEvent != nullptr && dialogReadyEvent != nullptr &&
         modeWindow.load() != nullptr;
}

TtsMode::~TtsMode() {
  // From here on a late notification of the audio object does nothing.
  if (audioDestSink != nullptr) audioDestSink->Detach();

  NotifySinkReleaseAll(*this);
  {
    std::lock_guard<std::recursive_mutex> hold(notifySinkLock);
    delete notifySinkList;
    notifySinkList = nullptr;
  }

  delete attributesA;
  delete attributesW;
  attributesA = nullptr;
  attributesW = nullptr;

  // Abort a run that is still going (its texts are reported aborted), and wait for the speech
  // thread to end whether or not the speaking flag is set: one that has just cleared the flag
  // may still be queuing its end marker.
  if (audio != nullptr && speaking.load()) AudioReset();
  abort.store(1);
  if (notPausedEvent != nullptr) SetEvent(notPausedEvent);
  if (audioDrainedEvent != nullptr) SetEvent(audioDrainedEvent);
  JoinSpeechThread();
  // What is still queued now that no thread adds to it (texts never spoken, audio not yet handed
  // on, the end marker that gives the run's claim back) is dropped the way a reset drops it.
  bool queued = false;
  EnterCriticalSection(&textQueueLock);
  if (textQueue != nullptr && textQueue->Count() > 0) queued = true;
  if (abortedSinks != nullptr && abortedSinks->Count() > 0) queued = true;
  LeaveCriticalSection(&textQueueLock);
  if (audioQueue != nullptr) {
    EnterCriticalSection(&audioQueueLock);
    queued = queued || audioQueue->Count() > 0;
    LeaveCriticalSection(&audioQueueLock);
  }
  if (audio != nullptr && queued) AudioReset();

  // Close the mode's dialogs and wait for their threads before anything they use goes.
  CloseModeDialogs(*this);

  delete centralA;
  delete centralW;
  delete dialogsA;
  delete dialogsW;
#if VLMR_SHELL_TEST_ACCESS
  DestroyShellTestAccess(testAccess);
  testAccess = nullptr;
#endif

  ReleaseQueuedReferences();
  delete textQueue;
  delete bufSinkQueue;
  delete audioQueue;
  delete abortedSinks;
  textQueue = bufSinkQueue = audioQueue = abortedSinks = nullptr;

  if (notPausedEvent != nullptr) CloseHandle(notPausedEvent);
  if (audioDrainedEvent != nullptr) CloseHandle(audioDrainedEvent);
  if (dialogReadyEvent != nullptr) CloseHandle(dialogReadyEvent);

  DestroyModeWindow(*this);

  if (audioDest != nullptr) audioDest->Release();
  if (audio != nullptr) audio->Release();
  if (audioObject != nullptr) audioObject->Release();

  if (audioDestSink != nullptr) audioDestSink->Release();

  DeleteCriticalSection(&textQueueLock);
  DeleteCriticalSection(&audioQueueLock);
  --g_instanceCount;
}

void TtsMode::ReleaseQueuedReferences() {
  // Whatever is still queued holds sink references: give them back without notifications.
  if (abortedSinks != nullptr) {
    while (abortedSinks->Count() > 0) {
      uintptr_t sink = 0;
      std::memcpy(&sink, abortedSinks->DataAt(0), sizeof sink);
      abortedSinks->RemoveAt(0);
      if (sink != 0) reinterpret_cast<ITTSBufNotifySink*>(sink)->Release();
    }
  }
  if (bufSinkQueue != nullptr) {
    while (bufSinkQueue->Count() > 0) {
      BufSinkRecord record;
      std::memcpy(&record, bufSinkQueue->DataAt(0), sizeof record);
      bufSinkQueue->RemoveAt(0);
      if (record.sink != nullptr) record.sink->Release();
    }
  }
  if (audioQueue != nullptr) {
    while (audioQueue->Count() > 0) {
      if (AudioQueueItemType(*audioQueue, 0) == AudioItemType::Bookmark) {
        AnswerBookmark(AudioQueueBookmark(*audioQueue, 0), 0, false);
      }
      audioQueue->RemoveAt(0);
    }
  }
}

void TtsMode::JoinSpeechThread() {
  if (speechThread == nullptr) return;
  WaitForSingleObject(speechThread, INFINITE);
  CloseHandle(speechThread);
  speechThread = nullptr;
}

HRESULT TtsMode::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  IUnknown* found = nullptr;
  if (IsEqualIID(iid, IID_IUnknown)) {
    found = static_cast<IUnknown*>(this);
  } else if (IsEqualIID(iid, IID_ITTSAttributesW)) {
    found = attributesW;
  } else if (IsEqualIID(iid, IID_ITTSAttributesA)) {
    found = attributesA;
  } else if (IsEqualIID(iid, IID_ITTSCentralW)) {
    found = centralW;
  } else if (IsEqualIID(iid, IID_ITTSCentralA)) {
    found = centralA;
  } else if (IsEqualIID(iid, IID_ITTSDialogsW)) {
    found = dialogsW;
  } else if (IsEqualIID(iid, IID_ITTSDialogsA)) {
    found = dialogsA;
  }
#if VLMR_SHELL_TEST_ACCESS
  if (IsEqualIID(iid, IID_IVlmrShellTest)) found = testAccess;
#endif
  if (found == nullptr) return E_NOINTERFACE;
  found->AddRef();
  *out = found;
  return S_OK;
}

ULONG TtsMode::AddRef() { return ++refs_; }

bool TtsMode::TryAddRef() {
  ULONG current = refs_.load();
  do {
    if (current == 0) return false;
  } while (!refs_.compare_exchange_weak(current, current + 1));
  return true;
}

ULONG TtsMode::Release() {
  const ULONG left = --refs_;
  if (left == 0) {
    if (destroyed != nullptr) destroyed();
    delete this;
  }
  return left;
}

HRESULT TtsMode::AudioClaim() {
  if (claimCount.load() == 0 && !paused.load()) {
    HRESULT hr = audio->Claim();
    if (FAILED(hr)) return hr;
    hr = audio->Start();
    if (FAILED(hr)) {
      audio->UnClaim();
      audioClaimed.store(0);
      return hr;
    }
    audioClaimed.store(1);
  }
  ++claimCount;
  return S_OK;
}

HRESULT TtsMode::AudioUnclaim() {
  if (claimCount.load() > 0) --claimCount;
  if (claimCount.load() == 0 && audioClaimed.load()) {
    const HRESULT hr = audio->UnClaim();
    audioClaimed.store(0);
    return hr;
  }
  return S_OK;
}

HRESULT TtsMode::AudioReset() {
  // With a speech thread running there is always something to abort, claimed or not.
  if (!audioClaimed.load() && !paused.load() && !speaking.load()) {
    const HRESULT r = audio->Stop();
    audio->Flush();
    return r;
  }
  HRESULT r = S_OK;
  if (!paused.load()) r = audio->Stop();
  audio->Flush();
  if (audioClaimed.load()) {
    audio->UnClaim();
    audioClaimed.store(0);
  }
  claimCount.store(0);
  abort.store(1);
  paused.store(0);
  SetEvent(notPausedEvent);
  SetEvent(audioDrainedEvent);
  // Nothing the speech thread uses is touched before it has ended: it sees the abort at its next
  // pass (every wait it makes was just released), so this wait is short.
  JoinSpeechThread();
  speaking.store(0);
  // Text-started messages of the ended run that the window has not handled yet are now stale.
  ++resets;
  QWORD position = 0;
  audio->TotalGet(&position);

  // In text order: blocks whose text done waits in the audio queue (their audio is dropped
  // below), the blocks the speech thread had taken, then those still queued. The end records
  // in the audio queue give the first group's references back; text-started items not yet
  // drained are dropped with the audio, so a sink told "aborted" hears nothing more.
  EnterCriticalSection(&audioQueueLock);
  BlobArray doneInQueue;
  for (uint32_t i = 0; i < audioQueue->Count(); ++i) {
    if (AudioQueueItemType(*audioQueue, i) != TEXT_DONE_ITEM) continue;
    const uintptr_t sink = AudioQueueItemSink(*audioQueue, i);
    doneInQueue.Append(&sink, sizeof sink);
  }
  LeaveCriticalSection(&audioQueueLock);
  for (uint32_t i = 0; i < doneInQueue.Count(); ++i) {
    uintptr_t sink = 0;
    std::memcpy(&sink, doneInQueue.DataAt(i), sizeof sink);
    if (sink != 0) reinterpret_cast<ITTSBufNotifySink*>(sink)->TextDataDone(position, TTSBNS_ABORTED);
  }

  EnterCriticalSection(&textQueueLock);
  while (abortedSinks->Count() > 0) {
    uintptr_t sink = 0;
    std::memcpy(&sink, abortedSinks->DataAt(0), sizeof sink);
    abortedSinks->RemoveAt(0);
    if (sink != 0) {
      auto* bufSink = reinterpret_cast<ITTSBufNotifySink*>(sink);
      bufSink->TextDataDone(position, TTSBNS_ABORTED);
      bufSink->Release();
    }
  }
  while (textQueue->Count() > 0) {
    BufSinkRecord record{nullptr, 0};
    if (bufSinkQueue->Count() > 0) std::memcpy(&record, bufSinkQueue->DataAt(0), sizeof record);
    if (record.sink != nullptr) {
      record.sink->TextDataDone(position, TTSBNS_ABORTED);
      record.sink->Release();
    }
    textQueue->RemoveAt(0);
    bufSinkQueue->RemoveAt(0);
  }
  LeaveCriticalSection(&textQueueLock);

  EnterCriticalSection(&audioQueueLock);
  while (audioQueue->Count() > 0) {
    if (AudioQueueItemType(*audioQueue, 0) == AudioItemType::Bookmark) {
      AnswerBookmark(AudioQueueBookmark(*audioQueue, 0), 0, false);
    }
    audioQueue->RemoveAt(0);
  }
  LeaveCriticalSection(&audioQueueLock);
  return r;
}

void TtsMode::SetModeRecord(const TTSMODEINFOW& record) {
  std::lock_guard<std::mutex> hold(recordLock_);
  record_ = record;
}

void TtsMode::GetModeRecord(TTSMODEINFOW& out) const {
  std::lock_guard<std::mutex> hold(recordLock_);
  out = record_;
}

void TtsMode::PostOwnerMessage(uint32_t message, uintptr_t wParam, uintptr_t lParam) {
  if (message == WM_TTS_TEXT_DONE && wParam == 0 && lParam != 0) {
    // The retire stage reports a block done just before it queues the block's last audio and
    // end record: held until that record is queued, then queued in front of it, so the client
    // hears "done" after the block's audio went to the destination.
    EnterCriticalSection(&audioQueueLock);
    const bool held = heldTextDone_.Append(&lParam, sizeof lParam);
    LeaveCriticalSection(&audioQueueLock);
    if (held) return;
  }
  HWND window = modeWindow.load();
  if (window == nullptr) return;
  if (message == WM_TTS_AUDIO_PUMP) {
    // A drain request that is still waiting covers this one: the drain takes every item queued
    // before it starts, and it clears the flag before it looks at the queue.
    if (pumpPosted_.exchange(true)) return;
    if (!PostMessageA(window, message, wParam, static_cast<LPARAM>(lParam))) pumpPosted_.store(false);
    return;
  }
  PostMessageA(window, message, wParam, static_cast<LPARAM>(lParam));
}

void TtsMode::PostHeldTextDoneLocked() {
  HWND window = modeWindow.load();
  while (heldTextDone_.Count() > 0) {
    uintptr_t sink = 0;
    std::memcpy(&sink, heldTextDone_.DataAt(0), sizeof sink);
    heldTextDone_.RemoveAt(0);
    // Into the audio queue behind the block's last audio; posted directly only when it cannot
    // be queued.
    if (!AppendTextDoneItem(*audioQueue, sink) && window != nullptr) {
      PostMessageA(window, WM_TTS_TEXT_DONE, 0, static_cast<LPARAM>(sink));
    }
  }
}

void TtsMode::PostHeldTextDone() {
  EnterCriticalSection(&audioQueueLock);
  PostHeldTextDoneLocked();
  LeaveCriticalSection(&audioQueueLock);
}

void TtsMode::QueueTextStarted(uintptr_t sink, bool pump) {
  if (sink == 0) return;  // nobody to tell
  bool queued = false;
  bool wasEmpty = false;
  if (audioQueue != nullptr) {
    EnterCriticalSection(&audioQueueLock);
    wasEmpty = audioQueue->Count() == 0;
    queued = AppendTextStartedItem(*audioQueue, sink);
    LeaveCriticalSection(&audioQueueLock);
  }
  if (!queued) {
    PostOwnerMessage(WM_TTS_TEXT_STARTED, resets.load(), sink);
  } else if (pump && wasEmpty) {
    PostOwnerMessage(WM_TTS_AUDIO_PUMP, 0, 0);
  }
}

bool TtsMode::AppendAudioItem(const AudioItem& item) {
  if (audioQueue == nullptr) return false;
  EnterCriticalSection(&audioQueueLock);
  // A block's end record follows its last audio: the text done held for it goes in first.
  if (item.type == AudioItemType::Bookmark && item.bookmark != nullptr && item.bookmark->mark == 0) {
    PostHeldTextDoneLocked();
  }
  const bool ok = AppendAudioQueueItem(*audioQueue, item);
  LeaveCriticalSection(&audioQueueLock);
  return ok;
}

void TtsMode::SetCurrentVoice(int32_t newVoice) {
  if (newVoice < 0 || static_cast<uint32_t>(newVoice) >= ModeCount()) return;
  voice.store(newVoice, std::memory_order_relaxed);
  SetModeRecord(ModeRecord(static_cast<uint32_t>(newVoice)));
}

}  // namespace vlmr::shell

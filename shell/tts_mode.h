// The mode object: one per voice that a client opened on one audio object. It is the controlling
// IUnknown of the central, attributes and dialogs interface objects, and it owns what a voice
// needs between the client's calls: the text queue and sink queue that feed the speech thread,
// the audio queue that its hidden window drains into the client's audio destination, the
// registered notification sinks, the locks and events that tie these threads together, the
// current and default settings, the client's audio interfaces and the audio-destination
// notification sink. The pipeline reaches it through the EngineOwner interface.
//
// Threads: the thread that called Select owns the hidden window and must pump its messages. The
// speech thread (started by TextData) reads the settings at each pass and appends to the audio
// queue under audioQueueLock; the text queue and the speaking flag are handed over under
// textQueueLock. The speech thread never closes its own handle: the mode keeps it, waits on it
// before starting the next thread and in its destructor, and closes it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "pipeline/owner.h"
#include "platform/kernel.h"
#include "platform/speech.h"
#include "shell/blob_array.h"
#include "shell/server.h"

namespace vlmr::shell {

class TtsAttributesW;
class TtsAttributesA;
class TtsCentralW;
class TtsCentralA;
class TtsDialogsW;
class TtsDialogsA;
class AudioDestSink;

inline constexpr size_t PATH_BUFFER_SIZE = 256;

// The dialogs a mode may have open, in the order of their window handles.
enum DialogIndex : int { DIALOG_GENERAL = 0, DIALOG_ADVANCED = 1, DIALOG_PRONUNCIATION = 2,
                         DIALOG_ABOUT = 3, DIALOG_COUNT = 4 };

class TtsMode final : public IUnknown, public EngineOwner {
 public:
  TtsMode(IUnknown* outer, DestroyedCallback destroyed, IUnknown* audioObject);
  ~TtsMode() override;
  TtsMode(const TtsMode&) = delete;
  TtsMode& operator=(const TtsMode&) = delete;

  // Second-phase construction, after Select has set the mode record, voice, sample rate, output
  // width, audio and audioDest. False when a part is missing; the caller then deletes the object.
  bool Init();

  // IUnknown (the controlling one).
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // Adds a reference unless the count has already reached 0 (the object is being destroyed).
  bool TryAddRef();

  // Claim of the client's audio object: the first claim (when not paused) claims and starts it;
  // the last unclaim gives it back.
  HRESULT AudioClaim();
  HRESULT AudioUnclaim();
  // Stops output, ends the speech thread, reports the waiting texts as aborted to their sinks on
  // the caller's thread and empties the queues (the central interface's AudioReset).
  HRESULT AudioReset();

  // The mode record (replaced on a voice change).
  void SetModeRecord(const TTSMODEINFOW& record);
  void GetModeRecord(TTSMODEINFOW& out) const;

  // EngineOwner.
  void PostOwnerMessage(uint32_t message, uintptr_t wParam, uintptr_t lParam) override;
  bool AppendAudioItem(const AudioItem& item) override;
  int32_t CurrentVoice() const override { return voice.load(std::memory_order_relaxed); }
  void SetCurrentVoice(int32_t newVoice) override;
  uint16_t CurrentPitch() const override { return pitch.load(std::memory_order_relaxed); }
  void SetCurrentPitch(uint16_t hz) override { pitch.store(hz, std::memory_order_relaxed); }
  uint32_t CurrentSpeed() const override { return speed.load(std::memory_order_relaxed); }
  void SetCurrentSpeed(uint32_t wpm) override { speed.store(wpm, std::memory_order_relaxed); }
  uint32_t CurrentVolume() const override { return volume.load(std::memory_order_relaxed); }
  void SetCurrentVolume(uint32_t v) override { volume.store(v, std::memory_order_relaxed); }
  int32_t CurrentCharacter() const override { return character.load(std::memory_order_relaxed); }
  void SetCurrentCharacter(int32_t c) override { character.store(c, std::memory_order_relaxed); }
  int32_t CurrentTextMode() const override { return textMode.load(std::memory_order_relaxed); }
  void SetCurrentTextMode(int32_t m) override { textMode.store(m, std::memory_order_relaxed); }

  // Waits for the speech thread (if one was ever started) to end and closes its handle.
  void JoinSpeechThread();

  // Posts the text-done notifications the pipeline asked for while their block's end record was
  // not yet queued (called by the speech thread after each step).
  void PostHeldTextDone();

  // Reports that the speech thread took a block (its sink, uintptr_t): queued in the audio queue
  // ahead of the block's first audio, so that the drain tells the sink before anything else of
  // the block reaches it, however late the window comes to it. When the queue was empty and
  // `pump` is set (the run is past its pre-roll) the window is asked to drain. Posted as a
  // message only when it cannot be queued.
  void QueueTextStarted(uintptr_t sink, bool pump);

  // ---- state (the interface objects, the window and the speech thread work on it) -------------
  IUnknown* outer;
  DestroyedCallback destroyed;
  TtsAttributesW* attributesW = nullptr;
  TtsAttributesA* attributesA = nullptr;
  TtsCentralW* centralW = nullptr;
  TtsCentralA* centralA = nullptr;
  TtsDialogsW* dialogsW = nullptr;
  TtsDialogsA* dialogsA = nullptr;
  IUnknown* testAccess = nullptr;  // the test build's private interface, else NULL
  IUnknown* audioObject;  // the client's reference, owned from Select on
  AudioDestSink* audioDestSink = nullptr;
  std::atomic<uint32_t> realTime{0};

  BlobArray* textQueue = nullptr;     // pending 8-bit text blocks
  BlobArray* bufSinkQueue = nullptr;  // their BufSinkRecords, item for item
  CRITICAL_SECTION textQueueLock;
  HANDLE notPausedEvent = nullptr;
  std::atomic<uint32_t> paused{0};
  std::atomic<uint32_t> abort{0};
  // Counts the resets. A text-started message (sent only when its audio-queue item could not be
  // queued) carries the count of its speech thread's run: one that is still waiting in the
  // window's queue when AudioReset reports its block aborted (and gives the sink back) is dropped,
  // so the sink hears nothing more about that text. A queued text-started item goes with the
  // audio that AudioReset drops.
  std::atomic<uint32_t> resets{0};
  std::atomic<int32_t> claimCount{0};
  std::atomic<int32_t> voice{0};
  uint32_t sampleRate = 11025;
  std::atomic<uint32_t> speaking{0};
  BlobArray* audioQueue = nullptr;  // typed items, see mode_window.h
  IAudio* audio = nullptr;
  IAudioDest* audioDest = nullptr;
  CRITICAL_SECTION audioQueueLock;
  HANDLE speechThread = nullptr;
  // Set only by the test build's access interface: the next speech-thread starts fail.
  std::atomic<uint32_t> refuseThreadStart{0};
  HANDLE audioDrainedEvent = nullptr;
  HANDLE dialogReadyEvent = nullptr;
  std::atomic<uint16_t> pitch{0};
  uint16_t defaultPitch = 0;
  std::atomic<uint32_t> speed{0};
  uint32_t defaultSpeed = 0;
  std::atomic<uint32_t> volume{0};
  uint32_t defaultVolume = 0;
  uint32_t eightBitOutput = 0;
  std::atomic<int32_t> character{0};
  int32_t defaultCharacter = 0;
  std::atomic<int32_t> textMode{0};
  int32_t defaultTextMode = 0;
  uint32_t lineMode = 0;
  uint32_t normaliserOn = 0;
  std::atomic<uint32_t> audioClaimed{0};
  std::atomic<HWND> modeWindow{nullptr};
  // Windows of the mode's open dialogs (NULL when closed); set and cleared by the dialog threads.
  std::atomic<HWND> dialogWindows[DIALOG_COUNT] = {};
  BlobArray* notifySinkList = nullptr;
  // Sinks (uintptr_t) of the blocks an aborted speech thread cut short, in text order; reported
  // by AudioReset before the texts still queued. Under textQueueLock.
  BlobArray* abortedSinks = nullptr;
  // Guards notifySinkList against Register/UnRegister on another thread during a dispatch.
  std::recursive_mutex notifySinkLock;

 private:
  void ReleaseQueuedReferences();
  void PostHeldTextDoneLocked();

 public:
  // Called by the window as it takes a drain request: the next request is posted again.
  void AudioPumpTaken() { pumpPosted_.store(false); }

 private:
  // Set while a drain request waits in the window's queue: further requests are not posted,
  // since that drain takes whatever is queued when it runs.
  std::atomic<bool> pumpPosted_{false};

  // Text-done notifications (sinks, uintptr_t) of blocks whose last audio the retire stage is
  // about to queue: posted once the block's end record goes into the audio queue, so that the
  // audio is queued before the client hears that the text is done. Under audioQueueLock.
  BlobArray heldTextDone_;

  std::atomic<ULONG> refs_{0};
  mutable std::mutex recordLock_;
  TTSMODEINFOW record_{};
};

// The base pitch and words per minute of a voice, from the language's voice tables (the
// engine's own tables while its language module has not landed).
void VoiceDefaults(int32_t voice, uint16_t* pitch, uint32_t* wpm);

// Process-wide state of the mode objects.
int32_t ModeInstanceCount();
// The engine directory followed by the help file name, rewritten by every Init.
void GetHelpPath(char* out, size_t size);

}  // namespace vlmr::shell

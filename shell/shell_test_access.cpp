// The mode object's private test interface. Compiled only into the test build of an engine
// library, which the shell's own test client loads; the shipped engine libraries answer
// QueryInterface for it with E_NOINTERFACE.
#include "shell/shell_test_access.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "pipeline/node_pool.h"
#include "platform/kernel.h"
#include "shell/control_tags.h"
#include "shell/mode_window.h"
#include "shell/speech_thread.h"
#include "shell/tts_mode.h"
#include "shell/user_lexicon.h"

namespace vlmr::shell {

namespace {

// A block of 200 zero bytes is 100 samples of 16-bit silence.
constexpr uint32_t STAND_IN_BLOCK_BYTES = 200;
constexpr uint32_t STAND_IN_QUEUE_LIMIT = 10;

// Stands in for the speech thread in the shell's own tests: it queues blocks of silence with the
// same flow control (wait for the drain at 10 queued items), honours pause and abort, and ends
// like a speech run (speaking flag cleared under the text-queue lock, end marker, pump).
DWORD StandInSpeechThread(LPVOID parameter) {
  // The loop never touches the text queue and has no end of its own: only the abort flag stops it,
  // and the blocks StartStandInRun queued stay where they are.
  auto* mode = static_cast<TtsMode*>(parameter);
  uint8_t silence[STAND_IN_BLOCK_BYTES] = {};
  for (;;) {
    // The pause is waited out before the abort flag is read, so an abort during a pause takes
    // effect only once notPausedEvent is set as well.
    if (mode->paused.load()) WaitForSingleObject(mode->notPausedEvent, INFINITE);
    if (mode->abort.load()) break;
    EnterCriticalSection(&mode->audioQueueLock);
    const uint32_t queued = mode->audioQueue->Count();
    LeaveCriticalSection(&mode->audioQueueLock);
    if (queued >= STAND_IN_QUEUE_LIMIT) {
      mode->PostOwnerMessage(WM_TTS_AUDIO_PUMP, 0, 0);
      ResetEvent(mode->audioDrainedEvent);
      if (!mode->abort.load()) WaitForSingleObject(mode->audioDrainedEvent, INFINITE);
      // Nothing was queued on this pass. Going round again rereads pause, abort and the count,
      // since any of them may have changed during the wait.
      continue;
    }
    AudioItem item{};
    item.type = AudioItemType::Block;
    item.pcm = silence;
    item.bytes = sizeof silence;
    // Only a block that found the queue empty asks for the pump. Counts 1 to 9 add a block
    // silently, and at 10 the branch above asks again and waits.
    if (mode->AppendAudioItem(item) && queued == 0) mode->PostOwnerMessage(WM_TTS_AUDIO_PUMP, 0, 0);
    Sleep(1);
  }
  // StartStandInRun tests the flag under this same lock, so it finds either a run still going or a
  // clear flag that lets it start a new one.
  EnterCriticalSection(&mode->textQueueLock);
  mode->speaking.store(0);
  LeaveCriticalSection(&mode->textQueueLock);
  AudioItem end{};
  end.type = AudioItemType::EndOfText;
  mode->AppendAudioItem(end);
  mode->PostOwnerMessage(WM_TTS_AUDIO_PUMP, 0, 0);
  return 0;
}

// Has no reference count of its own: AddRef and Release go to the controlling object, and the
// memory is freed only by DestroyShellTestAccess.
class ShellTestAccess final : public IVlmrShellTest {
 public:
  ShellTestAccess(TtsMode* mode, IUnknown* controlling) : mode_(mode), controlling_(controlling) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    // Forwarding keeps COM identity: a query for IUnknown here gives the same answer as one made
    // on the controlling object.
    return controlling_->QueryInterface(iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return controlling_->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return controlling_->Release(); }
  EngineOwner* STDMETHODCALLTYPE Owner() override { return mode_; }
  HRESULT STDMETHODCALLTYPE ClaimAudio() override { return mode_->AudioClaim(); }
  HRESULT STDMETHODCALLTYPE StartStandInRun(ITTSBufNotifySink* sink, DWORD blocks) override {
    // The lock is held from the first append until the flag is set, so the new thread, which
    // clears the flag under it, cannot do so before it is set here.
    EnterCriticalSection(&mode_->textQueueLock);
    for (DWORD i = 0; i < blocks; ++i) {
      const char text[] = "stand-in";
      BufSinkRecord record{sink, 0};
      // The size counts the terminating zero, 9 bytes for these 8 characters; the real speech
      // thread measures a block by that zero.
      if (!mode_->textQueue->Append(text, sizeof text)) break;
      if (!mode_->bufSinkQueue->Append(&record, sizeof record)) {
        // Text and sink records are paired by index, so a text without its record is taken back;
        // otherwise later blocks would report to the wrong sink.
        mode_->textQueue->RemoveAt(mode_->textQueue->Count() - 1);
        break;
      }
      // The reference is taken only once both halves are queued, so a block that was rolled back
      // leaves none behind.
      if (sink != nullptr) sink->AddRef();
    }
    HRESULT hr = S_OK;
    if (!mode_->speaking.load()) {
      // A flag left set by an earlier abort would end the new thread before its first block.
      mode_->abort.store(0);
      hr = mode_->AudioClaim();
      if (SUCCEEDED(hr)) {
        // The previous run's thread has ended (speaking is clear): collect it first.
        mode_->JoinSpeechThread();
        mode_->speechThread = CreateThread(nullptr, 50000, &StandInSpeechThread, mode_, 0, nullptr);
        if (mode_->speechThread == nullptr) {
          hr = HRESULT_FROM_WIN32(GetLastError());
          LeaveCriticalSection(&mode_->textQueueLock);
          // No thread exists to queue the end marker that would give the claim back, so it is
          // returned here.
          mode_->AudioUnclaim();
          return hr;
        }
        mode_->speaking.store(1);
      }
    }
    LeaveCriticalSection(&mode_->textQueueLock);
    return hr;
  }
  BOOL STDMETHODCALLTYPE Speaking() override { return mode_->speaking.load() != 0; }
  LONG STDMETHODCALLTYPE ModeInstances() override { return ModeInstanceCount(); }
  BOOL STDMETHODCALLTYPE LexAdd(const char* word, const char* pronunciation) override {
    return LexAddOrReplace(word, pronunciation);
  }
  void STDMETHODCALLTYPE LexRemoveWord(const char* word) override { LexRemove(word); }
  BOOL STDMETHODCALLTYPE LexSave(char* pathBuffer) override {
    return SaveLexicon(pathBuffer != nullptr ? pathBuffer : LexiconPath(), nullptr);
  }
  void STDMETHODCALLTYPE LexReloadFrom(const char* path) override { LexReload(path); }
  LONG STDMETHODCALLTYPE LexEntries() override {
    std::lock_guard<std::recursive_mutex> hold(LexiconLock());
    return LexCount();
  }
  BOOL STDMETHODCALLTYPE LexEntry(LONG i, char* key, char* pronunciation) override {
    // One hold covers the range check and both copies, so the row cannot change or disappear in
    // between.
    std::lock_guard<std::recursive_mutex> hold(LexiconLock());
    if (i < 0 || i >= LexCount()) return FALSE;
    std::snprintf(key, LEXICON_FIELD_READ + 1, "%s", LexEntryAt(i).key);
    std::snprintf(pronunciation, LEXICON_FIELD_READ + 1, "%s", LexEntryAt(i).pronunciation);
    return TRUE;
  }
  LONG STDMETHODCALLTYPE LexFindWord(const char* word) override {
    // The lock ends with the call, so the result holds only until the lexicon next changes.
    std::lock_guard<std::recursive_mutex> hold(LexiconLock());
    return LexFind(word);
  }
  void STDMETHODCALLTYPE LexPath(char* out) override {
    std::snprintf(out, PATH_BUFFER_SIZE, "%s", LexiconPath());
  }
  void STDMETHODCALLTYPE HelpPath(char* out) override { GetHelpPath(out, PATH_BUFFER_SIZE); }
  BOOL STDMETHODCALLTYPE TranslateTagged(const char* text, DWORD passes, char* out,
                                         DWORD size) override {
    char* first = nullptr;
    // With size 0 there is no room even for the terminating zero, so the call fails before
    // anything is allocated.
    if (size == 0 || !TranslateTags(text, &first, *mode_)) return FALSE;
    char* result = first;
    if (passes >= 2) {
      result = nullptr;
      const bool ok = TranslateContextTags(first, &result, *mode_, 0);
      // The first pass's text is released before the result is checked, so neither outcome leaks
      // it.
      std::free(first);
      if (!ok) return FALSE;
    }
    // A longer result is cut to size - 1 characters and still returns TRUE: size 8 keeps 7.
    std::snprintf(out, size, "%s", result);
    std::free(result);
    return TRUE;
  }
  void STDMETHODCALLTYPE RefuseThreadStart(BOOL refuse) override { mode_->refuseThreadStart.store(refuse ? 1 : 0); }
  // The qualifier is needed: the bare name would find this method and recurse.
  ULONGLONG STDMETHODCALLTYPE DroppedInsertions() override { return vlmr::DroppedInsertions(); }
  HRESULT STDMETHODCALLTYPE TestWord(const char* text, char** phonemes) override {
    return SpeakTestWord(text, phonemes, *mode_);
  }

 private:
  // Both pointers are borrowed; no reference is taken on either.
  TtsMode* mode_;
  IUnknown* controlling_;
};

}  // namespace

IUnknown* CreateShellTestAccess(TtsMode* mode, IUnknown* controlling) {
  return static_cast<IVlmrShellTest*>(new (std::nothrow) ShellTestAccess(mode, controlling));
}

// The cast back to the concrete class is required because IUnknown has no virtual destructor, so
// only pointers from CreateShellTestAccess may be passed; NULL does nothing.
void DestroyShellTestAccess(IUnknown* access) { delete static_cast<ShellTestAccess*>(access); }

}  // namespace vlmr::shell

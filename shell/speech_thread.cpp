#include "shell/speech_thread.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "pipeline/engine_context.h"
#include "pipeline/rings.h"
#include "pipeline/text_front_end.h"
#include "platform/codepage.h"
#include "platform/com.h"
#include "platform/kernel.h"
#include "shell/blob_array.h"
#include "shell/engine_binding.h"
#include "shell/mode_window.h"
#include "shell/tts_mode.h"

namespace vlmr::shell {

namespace {

// A synchronous run that never finishes is cut off after this many steps per byte of text (and a
// floor); a run that reaches it returns what it has.
constexpr int64_t STEPS_PER_BYTE = 20000;
constexpr int64_t STEPS_FLOOR = 2000000;

int64_t StepBudget(size_t textBytes) {
  return STEPS_FLOOR + STEPS_PER_BYTE * static_cast<int64_t>(textBytes);
}

int32_t Length(const char* text) { return static_cast<int32_t>(StrLen(text)); }

// Removes the first text block and its sink record (the block is completely in the input ring).
void RemoveFirstBlock(TtsMode& mode) {
  EnterCriticalSection(&mode.textQueueLock);
  mode.textQueue->RemoveAt(0);
  mode.bufSinkQueue->RemoveAt(0);
  LeaveCriticalSection(&mode.textQueueLock);
}

void AppendEndMarker(TtsMode& mode) {
  AudioItem end{};
  end.type = AudioItemType::EndOfText;
  // The marker gives the run's audio claim back; it is retried until it is queued.
  while (!mode.AppendAudioItem(end)) {
    if (mode.abort.load()) break;
    Sleep(500);
  }
  mode.PostOwnerMessage(WM_TTS_AUDIO_PUMP, 0, 0);
}

uint32_t QueuedItems(TtsMode& mode) {
  EnterCriticalSection(&mode.audioQueueLock);
  const uint32_t n = mode.audioQueue->Count();
  LeaveCriticalSection(&mode.audioQueueLock);
  return n;
}

// The items queued, and whether audio is among them.
uint32_t QueuedItems(TtsMode& mode, bool* audioQueued) {
  EnterCriticalSection(&mode.audioQueueLock);
  const BlobArray& queue = *mode.audioQueue;
  const uint32_t n = queue.Count();
  *audioQueued = false;
  for (uint32_t i = 0; i < n && !*audioQueued; ++i) {
    *audioQueued = AudioQueueItemType(queue, i) == AudioItemType::Block;
  }
  LeaveCriticalSection(&mode.audioQueueLock);
  return n;
}

// The output buffer as one audio block, with the flow control against the window's drain.
void QueueOutput(EngineContext& ctx, TtsMode& mode, bool& preroll) {
  AudioItem block{};
  block.type = AudioItemType::Block;
  block.pcm = ctx.outputBuffer;
  block.bytes = ctx.outputBytes;
  bool audioQueued = false;
  const uint32_t n = QueuedItems(mode, &audioQueued);
  if (n >= AUDIO_QUEUE_LIMIT) {
    // The event is reset before the drain is asked for, so a drain that finishes at once is
    // not missed.
    ResetEvent(mode.audioDrainedEvent);
    mode.PostOwnerMessage(WM_TTS_AUDIO_PUMP, 0, 0);
    if (!mode.abort.load()) WaitForSingleObject(mode.audioDrainedEvent, INFINITE);
    for (;;) {
      // The queue was drained: this block starts the next batch, which is asked for as such.
      if (mode.AppendAudioItem(block)) {
        ctx.outputBytes = 0;
        return;
      }
      if (mode.abort.load()) return;
      Sleep(500);
    }
  }
  for (;;) {
    if (mode.AppendAudioItem(block)) {
      ctx.outputBytes = 0;
      // The window drains only when asked. With no audio waiting before this block, the
      // destination may have played everything it was given (at the start of a run, after an
      // underrun) and nothing else wakes the window: the block is asked for at once. Behind
      // waiting audio, the window is asked once a batch of items waits (the pre-roll's size),
      // not for every block, since each request wakes its thread; the destination's own
      // free-space notices ask for the rest, and what is left below a batch goes with the run's
      // end marker, a bookmark, or before the thread waits for a resume.
      if (!audioQueued || n >= AUDIO_PREROLL) {
        preroll = false;
        mode.PostOwnerMessage(WM_TTS_AUDIO_PUMP, 0, 0);
      }
      return;
    }
    if (mode.abort.load()) return;
    WaitForSingleObject(mode.audioDrainedEvent, INFINITE);
    Sleep(1);
  }
}

// The run's output is handed to the audio queue once it holds this much (or the run has
// finished, or the thread takes a new text block or waits): one queue item per several steps'
// audio rather than per step. A step renders at most PENDING_AUDIO_LIMIT bytes and a frame more,
// so output below this size always leaves the next step the room it needs.
constexpr uint32_t AUDIO_ITEM_BYTES = PENDING_AUDIO_LIMIT;
static_assert(AUDIO_ITEM_BYTES + PENDING_AUDIO_LIMIT + 1024 < AUDIO_BUFFER_SIZE);

// Applies the mode's changed settings to the run.
void ApplyLiveSettings(EngineContext& ctx, TtsMode& mode) {
  const int32_t pitch = mode.CurrentPitch();
  if (pitch != ctx.cachedPitch) {
    ctx.cachedPitch = pitch;
    SetLivePitch(ctx, pitch);
  }
  const auto speed = static_cast<int32_t>(mode.CurrentSpeed());
  if (speed != ctx.cachedWpm) {
    ctx.cachedWpm = speed;
    SetLiveRate(ctx, speed);
  }
  const auto volume = static_cast<int32_t>(mode.CurrentVolume() & 0xFFFF);
  if (volume != ctx.cachedVolume) {
    ctx.cachedVolume = volume;
    SetLiveVolume(ctx, volume);
  }
  ctx.character = mode.CurrentCharacter();
  const int32_t voice = mode.CurrentVoice();
  if (voice != ctx.voice) {
    ctx.voice = voice;
    SetLiveVoice(ctx, voice);
  }
}

// The sinks of the blocks an abort cuts short, in text order: every end mark still in the node
// list, then the current block when it was completely fed but its end mark has not reached the
// node list yet. They are handed to AudioReset, which reports them before the queued texts.
void CollectAbortedBlocks(EngineContext& ctx, TtsMode& mode) {
  EnterCriticalSection(&mode.textQueueLock);
  const SegmentNode* end = ctx.pool.usedEnd;
  int32_t guard = NODE_POOL_SIZE;
  for (const SegmentNode* n = ctx.pool.usedStart->next; n != nullptr && n != end && guard-- > 0;
       n = n->next) {
    if (n->Kind() == NodeKind::Command && n->symbol == 'i' && n->value == 0 && n->cookie != 0) {
      mode.abortedSinks->Append(&n->cookie, sizeof n->cookie);
    }
  }
  const int codeBytes = CODE_RING_SIZE - 1 - GetCodeRingSpace(ctx);
  if (ctx.textComplete && ctx.currentSink != 0 && (!ctx.inputExhausted || codeBytes >= 7)) {
    mode.abortedSinks->Append(&ctx.currentSink, sizeof ctx.currentSink);
  }
  LeaveCriticalSection(&mode.textQueueLock);
}

// A pipeline run without an owner that collects phonemes (the test run and the Phoneme runs).
class CollectingRun {
 public:
  explicit CollectingRun(const LanguageModule& language) : ctx_(new (std::nothrow) EngineContext(language)) {}
  ~CollectingRun() {
    if (ctx_ == nullptr) return;
    const ShellLanguageOps* ops = BoundEngine().languageOps;
    ops->SetPhonemeBuffer(*ctx_, nullptr);
    DestroyFrontEnd(*ctx_);
    if (phonemes_.data != nullptr) CoTaskMemFree(phonemes_.data);
  }
  CollectingRun(const CollectingRun&) = delete;
  CollectingRun& operator=(const CollectingRun&) = delete;

  // False when the context or the collector could not be made.
  bool Start() {
    if (ctx_ == nullptr) return false;
    ctx_->phonemeBuffer = &phonemes_;
    ctx_->collectPhonemes = 1;
    return BoundEngine().languageOps->SetPhonemeBuffer(*ctx_, &phonemes_);
  }
  EngineContext& ctx() { return *ctx_; }
  TaskBuffer& phonemes() { return phonemes_; }
  // Hands the collected block (zero-terminated) to the caller; NULL when nothing could be kept.
  uint8_t* TakePhonemes(uint32_t* length) {
    phonemes_.AppendByte(0);
    if (phonemes_.data == nullptr || phonemes_.length == 0 ||
        phonemes_.data[phonemes_.length - 1] != 0) {
      return nullptr;
    }
    uint8_t* block = phonemes_.data;
    *length = phonemes_.length;
    phonemes_ = TaskBuffer{};
    return block;
  }

 private:
  // The context is about 40 KB: it lives on the heap here so that a client thread with a small
  // stack can call Phoneme.
  std::unique_ptr<EngineContext> ctx_;
  TaskBuffer phonemes_;
};

// Steps until the pipeline reports finished, feeding the rest of `text` through the front end.
void RunThroughFrontEnd(EngineContext& ctx, const char* text, int32_t length, int32_t& position) {
  int64_t budget = StepBudget(static_cast<size_t>(length));
  for (;;) {
    FeedPass(ctx, text, length, &position, FEED_MIN_ROOM);
    const int32_t r = StepPipeline(ctx);
    if ((r & STEP_FINISHED) && BlockPassed(ctx)) break;
    if (--budget <= 0) break;
  }
}

// One step of a text pushed straight into the parse ring; with a mode, the audio it made goes
// to the mode's audio queue.
int32_t StepPushed(EngineContext& ctx, TtsMode* mode) {
  const int32_t r = StepPipeline(ctx);
  if (mode != nullptr && (r & STEP_AUDIO_READY) && ctx.outputBytes > 0) {
    AudioItem block{};
    block.type = AudioItemType::Block;
    block.pcm = ctx.outputBuffer;
    block.bytes = ctx.outputBytes;
    if (mode->AppendAudioItem(block)) ctx.outputBytes = 0;
  }
  return r;
}

// Code-ring room kept free while text is pushed: the parse of one character writes at most one
// control record.
constexpr int PUSH_CODE_ROOM = 16;
// Once the room runs short the pipeline is stepped until this much is free again.
constexpr int PUSH_REFILL_ROOM = CODE_RING_SIZE / 2;
// Steps in a row that free no room after which the pipeline counts as stuck; the rest of the text
// is then pushed as it is, and what the ring cannot hold is lost rather than the run hanging.
constexpr int64_t PUSH_STUCK_STEPS = 200000;

// Pushes `text` (`length` bytes, no zero inside) and the end-of-text codes straight into the
// parse ring, as PushText does, and steps the run until the pipeline reports finished. The parse
// ring hands every character on to the code ring at once, so a long text is pushed in stretches
// the code ring can hold, with the pipeline stepped in between to make room.
void PushAndRun(EngineContext& ctx, const char* text, size_t length, TtsMode* mode) {
  int64_t budget = StepBudget(length);
  bool stuck = false;
  for (size_t i = 0; i < length; ++i) {
    if (!stuck && GetCodeRingSpace(ctx) < PUSH_CODE_ROOM) {
      ctx.noInput = 0;
      int best = GetCodeRingSpace(ctx);
      int64_t idle = 0;
      while (GetCodeRingSpace(ctx) < PUSH_REFILL_ROOM) {
        StepPushed(ctx, mode);
        const int room = GetCodeRingSpace(ctx);
        if (room > best) {
          best = room;
          idle = 0;
        } else if (++idle >= PUSH_STUCK_STEPS || --budget <= 0) {
          stuck = true;
          break;
        }
      }
    }
    PutParseChar(ctx, static_cast<uint8_t>(text[i]));
  }
  if (length > 0) {
    ctx.noInput = 0;
    for (int k = 0; k < END_OF_TEXT_LENGTH; ++k) {
      PutParseChar(ctx, static_cast<uint8_t>(END_OF_TEXT_CODES[k]));
    }
  }
  for (;;) {
    if (StepPushed(ctx, mode) & STEP_FINISHED) break;
    if (--budget <= 0) break;
  }
}

void PrepareSilentRun(EngineContext& ctx) {
  ctx.audioOn = 0;
  ctx.lineMode = 0;
  ctx.normaliserOn = 1;
  SetEngineDefaults(ctx);
  CreateFrontEnd(ctx);  // without one the text is copied raw
}

// The phoneme block P (L bytes, zero included) as the result of a Phoneme run. Tags (between
// backslashes) are kept as they are when `tags` is set.
HRESULT PhonemesToResult(uint32_t set, const uint8_t* p, uint32_t length, bool tags, SDATA* out) {
  if (set == CHARSET_IPAPHONETIC) {
    const ShellLanguageOps* ops = BoundEngine().languageOps;
    TaskBuffer c;
    uint32_t pos = 0;
    while (pos < length) {
      if (tags && p[pos] == '\\') {
        // The tag up to its closing backslash, searched from two characters further on.
        uint32_t close = pos + 2;
        while (close < length && p[close] != '\\') ++close;
        const uint32_t stop = close < length ? close + 1 : length;
        for (; pos < stop; ++pos) {
          if (p[pos] != 0) c.AppendWideChar(p[pos]);
        }
        continue;
      }
      const uint32_t before = pos;
      ops->PhonemeToIpa(c, pos, p, length);
      if (pos <= before) pos = before + 1;
    }
    c.AppendWideChar(0);
    if (c.data == nullptr || c.length < 2) {
      if (c.data != nullptr) CoTaskMemFree(c.data);
      return E_OUTOFMEMORY;
    }
    out->pData = c.data;
    out->dwSize = c.length;
    return S_OK;
  }
  auto* wide = static_cast<WCHAR*>(CoTaskMemAlloc(2 * static_cast<SIZE_T>(length)));
  if (wide == nullptr) return E_OUTOFMEMORY;
  // Byte for byte: the Windows-1252 code page maps every byte to one unit.
  if (MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(p), static_cast<int>(length),
                          wide, static_cast<int>(length)) != static_cast<int>(length)) {
    for (uint32_t i = 0; i < length; ++i) wide[i] = p[i];
  }
  out->pData = wide;
  out->dwSize = 2 * length;
  return S_OK;
}

}  // namespace

bool CanSpeak() {
  const EngineBinding& binding = BoundEngine();
  const ShellLanguageOps* ops = binding.languageOps;
  return binding.language != nullptr && ops != nullptr && ops->IpaToPhonemes != nullptr &&
         ops->PhonemeToIpa != nullptr && ops->SetPhonemeBuffer != nullptr;
}

DWORD SpeechThreadProc(LPVOID parameter) {
  TtsMode& mode = *static_cast<TtsMode*>(parameter);
  EngineContext ctx(*BoundEngine().language);
  bool active = false;
  bool preroll = true;
  int32_t position = 0;
  const char* block = nullptr;
  int32_t blockLength = 0;

  ctx.collectPhonemes = 0;
  ctx.owner = &mode;
  ctx.audioOn = 1;
  ctx.sampleRate = static_cast<uint16_t>(mode.sampleRate);
  SetEngineDefaults(ctx);
  ctx.lineMode = static_cast<uint8_t>(mode.lineMode);
  ctx.normaliserOn = static_cast<uint8_t>(mode.normaliserOn);

  auto* output = static_cast<uint8_t*>(std::calloc(AUDIO_BUFFER_SIZE, 1));
  if (output == nullptr) {
    EnterCriticalSection(&mode.textQueueLock);
    mode.speaking.store(0);
    LeaveCriticalSection(&mode.textQueueLock);
    AppendEndMarker(mode);
    return 255;
  }
  ctx.outputBuffer = output;
  ctx.outputCapacity = AUDIO_BUFFER_SIZE;
  ctx.outputBytes = 0;
  if (ctx.normaliserOn) CreateFrontEnd(ctx);

  for (;;) {
    if (mode.paused.load()) {
      // The audio made so far is not held back by the pause.
      if (ctx.outputBytes != 0) QueueOutput(ctx, mode, preroll);
      if (QueuedItems(mode) > 0) mode.PostOwnerMessage(WM_TTS_AUDIO_PUMP, 0, 0);
      WaitForSingleObject(mode.notPausedEvent, INFINITE);
    }
    if (mode.abort.load()) break;

    const bool wasComplete = ctx.textComplete != 0;
    const bool passed = FeedPass(ctx, block, blockLength, &position, FEED_MIN_ROOM);
    if (!wasComplete && ctx.textComplete) RemoveFirstBlock(mode);
    // Text reached the parse ring: the pipeline has work again, whatever it reported before.
    if (!ctx.noInput) active = true;
    if (passed) {
      EnterCriticalSection(&mode.textQueueLock);
      // Audio still held goes ahead of the next block's start and of the run's end. It is queued
      // without the lock: the queue may wait for the window, whose client may call TextData.
      if (ctx.outputBytes != 0 && (mode.textQueue->Count() != 0 || !active)) {
        LeaveCriticalSection(&mode.textQueueLock);
        QueueOutput(ctx, mode, preroll);
        if (mode.abort.load()) break;
        EnterCriticalSection(&mode.textQueueLock);
      }
      if (mode.textQueue->Count() == 0) {
        if (!active) {
          // End of the run, with the lock still held: a TextData that comes now either queued
          // its block before this point (and it was taken) or finds the flag clear.
          std::free(output);
          ctx.outputBuffer = nullptr;
          mode.PostHeldTextDone();
          mode.speaking.store(0);
          LeaveCriticalSection(&mode.textQueueLock);
          DestroyFrontEnd(ctx);
          AppendEndMarker(mode);
          return 0;
        }
        LeaveCriticalSection(&mode.textQueueLock);
      } else {
        block = reinterpret_cast<const char*>(mode.textQueue->DataAt(0));
        // The block's bytes up to its terminating zero.
        blockLength = Length(block);
        BufSinkRecord record{nullptr, 0};
        std::memcpy(&record, mode.bufSinkQueue->DataAt(0), sizeof record);
        position = 0;
        ctx.textComplete = 0;
        LeaveCriticalSection(&mode.textQueueLock);
        ctx.currentSink = reinterpret_cast<uintptr_t>(record.sink);
        // Through the audio queue, so the sink hears it before the block's audio and end.
        mode.QueueTextStarted(ctx.currentSink, !preroll);
        FeedText(ctx, block, blockLength, &position);
        if (ctx.textComplete) RemoveFirstBlock(mode);
        RunFrontEnd(ctx, true);
        active = true;
      }
    }

    ApplyLiveSettings(ctx, mode);
    const int32_t r = StepPipeline(ctx);
    // Text-done notifications of blocks whose end record could not be queued.
    mode.PostHeldTextDone();
    if ((r & STEP_AUDIO_READY) && ctx.outputBytes != 0 &&
        (ctx.outputBytes >= AUDIO_ITEM_BYTES || (r & STEP_FINISHED))) {
      QueueOutput(ctx, mode, preroll);
    }
    if (r & STEP_FINISHED) active = false;
  }

  // Abort: AudioReset (which set the flag) reports the blocks cut short and drops the audio.
  CollectAbortedBlocks(ctx, mode);
  mode.PostHeldTextDone();
  std::free(output);
  ctx.outputBuffer = nullptr;
  EnterCriticalSection(&mode.textQueueLock);
  mode.speaking.store(0);
  LeaveCriticalSection(&mode.textQueueLock);
  DestroyFrontEnd(ctx);
  AppendEndMarker(mode);
  return 0;
}

HRESULT SpeakTestWord(const char* text, char** phonemes, TtsMode& mode, const char* prefix) {
  if (text == nullptr || phonemes == nullptr) return E_INVALIDARG;
  if (!CanSpeak()) return E_NOTIMPL;
  CollectingRun run(*BoundEngine().language);
  auto* output = static_cast<uint8_t*>(std::calloc(AUDIO_BUFFER_SIZE, 1));
  if (output == nullptr || !run.Start()) {
    std::free(output);
    return E_OUTOFMEMORY;
  }
  EngineContext& ctx = run.ctx();
  ctx.voice = mode.CurrentVoice();
  ctx.outputBuffer = output;
  ctx.outputCapacity = AUDIO_BUFFER_SIZE;
  ctx.outputBytes = 0;
  ctx.audioOn = 1;
  ctx.sampleRate = static_cast<uint16_t>(mode.sampleRate);
  SetEngineDefaults(ctx);
  SetLiveVolume(ctx, static_cast<int32_t>(mode.CurrentVolume() & 0xFFFF));
  const int32_t voice = mode.CurrentVoice();
  const LanguageModule& language = *BoundEngine().language;
  if (language.VoicePitchTable != nullptr && voice >= 0 && voice < language.voiceCount) {
    SetLivePitch(ctx, language.VoicePitchTable[voice]);
  }
  // The word itself may not carry control sequences; the caller's prefix goes before it.
  const uint32_t prefixLength = prefix != nullptr ? StrLen(prefix) : 0;
  const uint32_t length = prefixLength + StrLen(text);
  std::unique_ptr<char[]> word(new (std::nothrow) char[length + 1]);
  if (!word) {
    std::free(output);
    return E_OUTOFMEMORY;
  }
  if (prefixLength > 0) std::memcpy(word.get(), prefix, prefixLength);
  std::memcpy(word.get() + prefixLength, text, length - prefixLength + 1);
  for (uint32_t i = prefixLength; i < length; ++i) {
    if (word[i] == static_cast<char>(ESC)) word[i] = ' ';
  }
  PushAndRun(ctx, word.get(), length, &mode);
  std::free(output);
  ctx.outputBuffer = nullptr;

  uint32_t collected = 0;
  uint8_t* block = run.TakePhonemes(&collected);
  AudioItem end{};
  end.type = AudioItemType::EndOfText;
  mode.AppendAudioItem(end);
  mode.PostOwnerMessage(WM_TTS_AUDIO_PUMP, 0, 0);
  if (block == nullptr) return E_OUTOFMEMORY;
  *phonemes = reinterpret_cast<char*>(block);
  return S_OK;
}

HRESULT TextToPhonemes(uint32_t set, const char* text, SDATA* out) {
  if (text == nullptr || out == nullptr) return E_INVALIDARG;
  if (!CanSpeak()) return E_NOTIMPL;
  CollectingRun run(*BoundEngine().language);
  if (!run.Start()) return E_OUTOFMEMORY;
  EngineContext& ctx = run.ctx();
  PrepareSilentRun(ctx);
  const int32_t length = Length(text);
  int32_t position = 0;
  ctx.textComplete = 0;
  FeedText(ctx, text, length, &position);
  RunFrontEnd(ctx, false);
  RunThroughFrontEnd(ctx, text, length, position);

  uint32_t collected = 0;
  uint8_t* p = run.TakePhonemes(&collected);
  if (p == nullptr) return E_OUTOFMEMORY;
  const HRESULT hr = PhonemesToResult(set, p, collected, false, out);
  CoTaskMemFree(p);
  return hr;
}

HRESULT TaggedTextToPhonemes(uint32_t set, const char* text, SDATA* out) {
  if (text == nullptr || out == nullptr) return E_INVALIDARG;
  if (!CanSpeak()) return E_NOTIMPL;
  CollectingRun run(*BoundEngine().language);
  if (!run.Start()) return E_OUTOFMEMORY;
  EngineContext& ctx = run.ctx();
  PrepareSilentRun(ctx);
  TaskBuffer& a = run.phonemes();
  std::string plain;  // B: text waiting to be spoken

  const size_t n = StrLen(text);
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c != '\\') {
      plain.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < n && text[i + 1] == '\\') {
      plain.push_back('\\');
      i += 2;
      continue;
    }
    // A tag: up to the next backslash found from two characters further on.
    size_t close = i + 2;
    while (close < n && text[close] != '\\') ++close;
    const size_t stop = close < n ? close + 1 : n;
    if (!plain.empty()) {
      PushAndRun(ctx, plain.c_str(), plain.size(), nullptr);
      plain.clear();
    }
    for (size_t k = i; k < stop; ++k) a.AppendByte(static_cast<uint8_t>(text[k]));
    if (stop < n && text[stop] == ' ') a.AppendByte(' ');
    i = stop;
  }
  if (!plain.empty()) {
    int32_t position = 0;
    const auto length = static_cast<int32_t>(plain.size());
    ctx.textComplete = 0;
    FeedText(ctx, plain.c_str(), length, &position);
    RunFrontEnd(ctx, false);
    RunThroughFrontEnd(ctx, plain.c_str(), length, position);
  }

  uint32_t collected = 0;
  uint8_t* p = run.TakePhonemes(&collected);
  if (p == nullptr) return E_OUTOFMEMORY;
  const HRESULT hr = PhonemesToResult(set, p, collected, true, out);
  CoTaskMemFree(p);
  return hr;
}

}  // namespace vlmr::shell

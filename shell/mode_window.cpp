#include "shell/mode_window.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/kernel.h"
#include "shell/server.h"
#include "shell/tts_mode.h"

namespace vlmr::shell {

// ---- audio queue items ----------------------------------------------------------------------

bool AppendAudioQueueItem(BlobArray& queue, const AudioItem& item) {
  switch (item.type) {
    case AudioItemType::Block: {
      if (item.pcm == nullptr || item.bytes == 0 || item.bytes > UINT32_MAX - 1) return false;
      auto* bytes = static_cast<uint8_t*>(std::malloc(item.bytes + 1u));
      if (bytes == nullptr) return false;
      bytes[0] = static_cast<uint8_t>(AudioItemType::Block);
      std::memcpy(bytes + 1, item.pcm, item.bytes);
      // The array copies the bytes; this temporary is freed at once.
      const bool ok = queue.Append(bytes, item.bytes + 1u);
      std::free(bytes);
      return ok;
    }
    case AudioItemType::Bookmark: {
      if (item.bookmark == nullptr) return false;
      uint8_t bytes[1 + sizeof(BookmarkRecord*)];
      bytes[0] = static_cast<uint8_t>(AudioItemType::Bookmark);
      std::memcpy(bytes + 1, &item.bookmark, sizeof(BookmarkRecord*));
      return queue.Append(bytes, sizeof bytes);
    }
    case AudioItemType::EndOfText: {
      const uint8_t type = static_cast<uint8_t>(AudioItemType::EndOfText);
      return queue.Append(&type, 1);
    }
  }
  return false;
}

namespace {

bool AppendSinkItem(BlobArray& queue, AudioItemType type, uintptr_t sink) {
  uint8_t bytes[1 + sizeof(uintptr_t)];
  bytes[0] = static_cast<uint8_t>(type);
  std::memcpy(bytes + 1, &sink, sizeof sink);
  return queue.Append(bytes, sizeof bytes);
}

}  // namespace

bool AppendTextDoneItem(BlobArray& queue, uintptr_t sink) {
  return AppendSinkItem(queue, TEXT_DONE_ITEM, sink);
}

bool AppendTextStartedItem(BlobArray& queue, uintptr_t sink) {
  return AppendSinkItem(queue, TEXT_STARTED_ITEM, sink);
}

uintptr_t AudioQueueItemSink(const BlobArray& queue, uint32_t i) {
  uintptr_t sink = 0;
  std::memcpy(&sink, queue.DataAt(i) + 1, sizeof sink);
  return sink;
}

AudioItemType AudioQueueItemType(const BlobArray& queue, uint32_t i) {
  return static_cast<AudioItemType>(queue.DataAt(i)[0]);
}

BookmarkRecord* AudioQueueBookmark(const BlobArray& queue, uint32_t i) {
  BookmarkRecord* record = nullptr;
  std::memcpy(&record, queue.DataAt(i) + 1, sizeof record);
  return record;
}

void AnswerBookmark(BookmarkRecord* record, uint64_t position, bool report) {
  if (record == nullptr) return;
  auto* sink = reinterpret_cast<ITTSBufNotifySink*>(record->sink);
  if (sink != nullptr) {
    if (record->mark == 0) {
      sink->Release();
    } else if (report) {
      sink->BookMark(position, record->mark);
    }
  }
  delete record;
}

// ---- bookmark identifiers -----------------------------------------------------------------------

namespace {

std::mutex g_bookmarkLock;
uint32_t g_nextBookmarkId = 1;

// Lives as long as the library: the table is given back when the library is unloaded, which
// happens only once no mode object is left.
std::unordered_map<uint32_t, BookmarkRecord*>& Bookmarks() {
  static std::unordered_map<uint32_t, BookmarkRecord*> map;
  return map;
}

}  // namespace

uint32_t RegisterBookmarkId(BookmarkRecord* record) {
  std::lock_guard<std::mutex> hold(g_bookmarkLock);
  auto& map = Bookmarks();
  uint32_t id = g_nextBookmarkId;
  while (id == 0 || map.count(id) != 0) ++id;
  g_nextBookmarkId = id + 1;
  map[id] = record;
  return id;
}

BookmarkRecord* TakeBookmarkId(uint32_t id) {
  std::lock_guard<std::mutex> hold(g_bookmarkLock);
  auto& map = Bookmarks();
  auto it = map.find(id);
  if (it == map.end()) return nullptr;
  BookmarkRecord* record = it->second;
  map.erase(it);
  return record;
}

// ---- notification sinks -----------------------------------------------------------------------

namespace {
std::atomic<uint32_t> g_nextSinkKey{1};
}

uint32_t NotifySinkAdd(TtsMode& mode, IUnknown* sink, REFIID iid) {
  std::lock_guard<std::recursive_mutex> hold(mode.notifySinkLock);
  if (mode.notifySinkList == nullptr) return 0;
  uint32_t key = g_nextSinkKey.fetch_add(1);
  if (key == 0) key = g_nextSinkKey.fetch_add(1);
  NotifySinkRecord record{sink, iid, key};
  return mode.notifySinkList->Append(&record, sizeof record) ? key : 0;
}

bool NotifySinkRemove(TtsMode& mode, uint32_t key) {
  std::lock_guard<std::recursive_mutex> hold(mode.notifySinkLock);
  BlobArray* list = mode.notifySinkList;
  if (list == nullptr) return false;
  for (uint32_t i = 0; i < list->Count(); ++i) {
    NotifySinkRecord record;
    std::memcpy(&record, list->DataAt(i), sizeof record);
    if (record.key == key) return list->RemoveAt(i);
  }
  return false;
}

void NotifySinkReleaseAll(TtsMode& mode) {
  std::lock_guard<std::recursive_mutex> hold(mode.notifySinkLock);
  BlobArray* list = mode.notifySinkList;
  if (list == nullptr) return;
  while (list->Count() > 0) {
    NotifySinkRecord record;
    std::memcpy(&record, list->DataAt(0), sizeof record);
    list->RemoveAt(0);
    if (record.sink != nullptr) record.sink->Release();
  }
}

void NotifySinkDispatch(TtsMode& mode, UINT message, WPARAM wParam, LPARAM lParam) {
  // Work on a copy of the records present now, each with a reference of its own, so that a sink
  // that registers or unregisters from its callback cannot disturb the walk.
  BlobArray snapshot;
  {
    std::lock_guard<std::recursive_mutex> hold(mode.notifySinkLock);
    BlobArray* list = mode.notifySinkList;
    if (list == nullptr) return;
    for (uint32_t i = 0; i < list->Count(); ++i) {
      NotifySinkRecord record;
      std::memcpy(&record, list->DataAt(i), sizeof record);
      if (snapshot.Append(&record, sizeof record) && record.sink != nullptr) record.sink->AddRef();
    }
  }
  const uint64_t position = (static_cast<uint64_t>(static_cast<uint32_t>(lParam)) << 32) |
                            static_cast<uint32_t>(wParam);
  for (uint32_t i = 0; i < snapshot.Count(); ++i) {
    NotifySinkRecord record;
    std::memcpy(&record, snapshot.DataAt(i), sizeof record);
    if (record.sink == nullptr) continue;
    // The wide and narrow sinks share the slots used here.
    if (IsEqualIID(record.iid, IID_ITTSNotifySinkW) || IsEqualIID(record.iid, IID_ITTSNotifySinkA)) {
      auto* sink = static_cast<ITTSNotifySinkW*>(record.sink);
      if (message == WM_TTS_ATTRIB_CHANGED) {
        sink->AttribChanged(static_cast<DWORD>(wParam));
      } else if (message == WM_TTS_AUDIO_START) {
        sink->AudioStart(position);
      } else if (message == WM_TTS_AUDIO_STOP) {
        sink->AudioStop(position);
      }
    }
    record.sink->Release();
  }
}

// ---- the drain ----------------------------------------------------------------------------------

void DrainAudioQueue(TtsMode& mode) {
  if (mode.audioClaimed.load() == 0 || mode.audioQueue == nullptr) return;
  bool failed = false;
  EnterCriticalSection(&mode.audioQueueLock);
  BlobArray& queue = *mode.audioQueue;
  // Items present now; the drain stops early when the destination has no room.
  uint32_t remaining = queue.Count();
  for (; remaining > 0; --remaining) {
    const AudioItemType type = AudioQueueItemType(queue, 0);
    if (type == TEXT_DONE_ITEM || type == TEXT_STARTED_ITEM) {
      // The client is called without the queue lock: it may call back into the mode (TextData,
      // AudioReset). The mode is held by the window procedure meanwhile; the block's sink keeps
      // its reference until the block's end record, which comes later in the queue.
      auto* sink = reinterpret_cast<ITTSBufNotifySink*>(AudioQueueItemSink(queue, 0));
      queue.RemoveAt(0);
      LeaveCriticalSection(&mode.audioQueueLock);
      if (sink != nullptr) {
        QWORD position = 0;
        mode.audio->TotalGet(&position);
        if (type == TEXT_STARTED_ITEM) {
          sink->TextDataStarted(position);
        } else {
          sink->TextDataDone(position, 0);
        }
      }
      EnterCriticalSection(&mode.audioQueueLock);
      remaining = queue.Count() + 1;
      if (mode.audioClaimed.load() == 0) {
        --remaining;
        break;
      }
    } else if (type == AudioItemType::EndOfText) {
      queue.RemoveAt(0);
      mode.AudioUnclaim();
    } else if (type == AudioItemType::Bookmark) {
      BookmarkRecord* record = AudioQueueBookmark(queue, 0);
      queue.RemoveAt(0);
      const uint32_t id = RegisterBookmarkId(record);
      if (FAILED(mode.audioDest->BookMark(id))) {
        // Refused: answered at once rather than dropped.
        TakeBookmarkId(id);
        QWORD position = 0;
        if (record->mark != 0) mode.audio->TotalGet(&position);
        AnswerBookmark(record, position, true);
      }
    } else {
      uint8_t* block = queue.DataAt(0) + 1;
      const uint32_t length = queue.LengthAt(0) - 1;
      const uint32_t size = mode.eightBitOutput ? length / 2 : length;
      DWORD freeBytes = 0;
      BOOL endOfData = FALSE;
      if (FAILED(mode.audioDest->FreeSpace(&freeBytes, &endOfData))) break;
      // The destination's next free-space notification posts a new pump.
      if (static_cast<uint64_t>(size) + 50 >= freeBytes) break;
      if (mode.eightBitOutput) {
        // 16-bit samples become unsigned 8-bit ones, in place.
        for (uint32_t k = 0; k < size; ++k) {
          int16_t sample;
          std::memcpy(&sample, block + 2 * k, 2);
          block[k] = static_cast<uint8_t>((sample >> 8) + 128);
        }
      }
      if (FAILED(mode.audioDest->DataSet(block, size))) {
        failed = true;
        break;
      }
      queue.RemoveAt(0);
    }
  }
  if (remaining == 0) SetEvent(mode.audioDrainedEvent);
  LeaveCriticalSection(&mode.audioQueueLock);
  if (failed) mode.AudioReset();
}

// ---- the window -------------------------------------------------------------------------------

namespace {

TtsMode* ModeOf(HWND window) { return reinterpret_cast<TtsMode*>(GetWindowLongPtrA(window, 0)); }

}  // namespace

LRESULT ModeWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return 0;
  }
  TtsMode* mode = ModeOf(window);
  if (message == WM_CLOSE) {
    // The mode destroys its window itself; a window whose mode is gone closes.
    if (mode == nullptr) DestroyWindow(window);
    return 0;
  }
  switch (message) {
    case WM_TTS_ATTRIB_CHANGED:
    case WM_TTS_AUDIO_START:
    case WM_TTS_AUDIO_STOP:
    case WM_TTS_AUDIO_PUMP:
    case WM_TTS_TEXT_DONE:
    case WM_TTS_TEXT_STARTED:
    case WM_TTS_CLAIM_AUDIO:
      break;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
  // Hold the mode while a client callback runs: a callback that releases the last reference
  // defers the destruction to the end of this message.
  // A mode that is going claims no more audio for a test word.
  if (mode == nullptr || !mode->TryAddRef()) return message == WM_TTS_CLAIM_AUDIO ? E_FAIL : 0;
  LRESULT result = 0;
  switch (message) {
    case WM_TTS_ATTRIB_CHANGED:
      if (HWND advanced = mode->dialogWindows[DIALOG_ADVANCED].load();
          advanced != nullptr && IsWindow(advanced)) {
        PostMessageA(advanced, message, wParam, lParam);
      }
      NotifySinkDispatch(*mode, message, wParam, lParam);
      break;
    case WM_TTS_AUDIO_START:
    case WM_TTS_AUDIO_STOP:
      NotifySinkDispatch(*mode, message, wParam, lParam);
      break;
    case WM_TTS_AUDIO_PUMP:
      mode->AudioPumpTaken();
      DrainAudioQueue(*mode);
      break;
    case WM_TTS_TEXT_DONE:
    case WM_TTS_TEXT_STARTED: {
      QWORD position = 0;
      mode->audio->TotalGet(&position);
      auto* sink = reinterpret_cast<ITTSBufNotifySink*>(lParam);
      if (sink != nullptr) {
        if (message == WM_TTS_TEXT_STARTED) {
          // Not after a reset that reported the text aborted and gave its sink back.
          if (static_cast<uint32_t>(wParam) == mode->resets.load()) sink->TextDataStarted(position);
        } else {
          sink->TextDataDone(position, static_cast<DWORD>(wParam));
          if (wParam == 1) sink->Release();
        }
      }
      break;
    }
    case WM_TTS_CLAIM_AUDIO:
      result = mode->AudioClaim();
      break;
    default:
      break;
  }
  mode->Release();
  return result;
}

HWND CreateModeWindow(TtsMode& mode) {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &ModeWndProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = ModuleInstance();
  wc.hIcon = nullptr;    // no icons or cursors exist in the port: the window is never shown
  wc.hCursor = nullptr;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_ACTIVECAPTION));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = MODE_WINDOW_CLASS;
  RegisterClassA(&wc);  // a repeated registration fails and is ignored
  return CreateWindowExA(0, MODE_WINDOW_CLASS, "Text to Speech Mode", WS_OVERLAPPEDWINDOW,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                         nullptr, ModuleInstance(), &mode);
}

void DestroyModeWindow(TtsMode& mode) {
  HWND window = mode.modeWindow.exchange(nullptr);
  if (window == nullptr) return;
  SetWindowLongPtrA(window, 0, 0);
  // Only the window's own thread may destroy it; from any other thread it is asked to close,
  // which a window without a mode does.
  if (!DestroyWindow(window)) PostMessageA(window, WM_CLOSE, 0, 0);
}

// ---- the audio-destination notification sink ----------------------------------------------

HRESULT AudioDestSink::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAudioDestNotifySink)) {
    *out = static_cast<IAudioDestNotifySink*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG AudioDestSink::AddRef() { return ++refs_; }

ULONG AudioDestSink::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

void AudioDestSink::Detach() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  mode_ = nullptr;
}

HRESULT AudioDestSink::PostPosition(UINT message) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (mode_ == nullptr) return S_OK;
  QWORD position = 0;
  if (mode_->audio != nullptr) mode_->audio->TotalGet(&position);
  mode_->PostOwnerMessage(message, static_cast<uint32_t>(position),
                          static_cast<uint32_t>(position >> 32));
  return S_OK;
}

HRESULT AudioDestSink::AudioStop(WORD /*reason*/) { return PostPosition(WM_TTS_AUDIO_STOP); }

HRESULT AudioDestSink::AudioStart() { return PostPosition(WM_TTS_AUDIO_START); }

HRESULT AudioDestSink::FreeSpace(DWORD /*freeBytes*/, BOOL /*endOfData*/) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (mode_ != nullptr) mode_->PostOwnerMessage(WM_TTS_AUDIO_PUMP, 0, 0);
  return S_OK;
}

HRESULT AudioDestSink::BookMark(DWORD mark, BOOL flushed) {
  BookmarkRecord* record = TakeBookmarkId(mark);
  if (record == nullptr) return S_OK;  // not one of ours, or already answered
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (mode_ == nullptr || flushed) {
    // No report: only the block's sink reference is given back.
    AnswerBookmark(record, 0, false);
    return S_OK;
  }
  QWORD position = 0;
  if (record->mark != 0 && mode_->audio != nullptr) mode_->audio->TotalGet(&position);
  AnswerBookmark(record, position, true);
  return S_OK;
}

}  // namespace vlmr::shell

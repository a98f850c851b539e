// The mode's hidden window and everything that crosses it: the engine's threads post messages to
// it, and its window procedure, on the thread that created the mode, calls into the client (the
// audio destination, the buffer notification sinks and the registered notification sinks). Also
// the audio queue's items, the notification-sink list and the engine's audio-destination
// notification sink.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "pipeline/owner.h"
#include "platform/speech.h"
#include "platform/window.h"
#include "shell/blob_array.h"

namespace vlmr::shell {

class TtsMode;

// ---- audio queue items ----------------------------------------------------------------------
// Each item of a mode's audio queue starts with its type byte: a PCM block (16-bit samples in
// host order follow), a bookmark (a BookmarkRecord pointer follows) or the end of a run.
bool AppendAudioQueueItem(BlobArray& queue, const AudioItem& item);
// The shell's own items, reported to the block's sink when the drain reaches them, so that the
// sink hears a block in the order of its queue: its text started (ahead of the block's first
// audio) and its text done (after the block's last audio, before its end record). The sink
// (uintptr_t) follows the type.
inline constexpr AudioItemType TEXT_DONE_ITEM = static_cast<AudioItemType>(0x10);
inline constexpr AudioItemType TEXT_STARTED_ITEM = static_cast<AudioItemType>(0x11);
bool AppendTextDoneItem(BlobArray& queue, uintptr_t sink);
bool AppendTextStartedItem(BlobArray& queue, uintptr_t sink);
// The sink of a text-done or text-started item.
uintptr_t AudioQueueItemSink(const BlobArray& queue, uint32_t i);
AudioItemType AudioQueueItemType(const BlobArray& queue, uint32_t i);
BookmarkRecord* AudioQueueBookmark(const BlobArray& queue, uint32_t i);
// Answers a bookmark record that will not reach the audio destination (or came back from it):
// mark 0 gives back the block's sink reference, any other mark reports the bookmark to the sink
// at `position` (when `report`); the record is freed.
void AnswerBookmark(BookmarkRecord* record, uint64_t position, bool report);

// ---- records of the text and sink queues ----------------------------------------------------
struct BufSinkRecord {
  ITTSBufNotifySink* sink;  // NULL when the client gave another interface or none
  uint32_t reserved;        // always 0
};

struct NotifySinkRecord {
  IUnknown* sink;  // ITTSNotifySinkW or ITTSNotifySinkA
  IID iid;
  uint32_t key;
};

// Appends {sink, iid, key} with the next process-wide key; returns the key, 0 when the append
// failed. Takes no reference.
uint32_t NotifySinkAdd(TtsMode& mode, IUnknown* sink, REFIID iid);
// Removes the first record with the key; false when there is none. Releases nothing.
bool NotifySinkRemove(TtsMode& mode, uint32_t key);
// Releases the sink of every record, first to last, removing each.
void NotifySinkReleaseAll(TtsMode& mode);
// Calls every registered sink for WM_TTS_ATTRIB_CHANGED, WM_TTS_AUDIO_START, WM_TTS_AUDIO_STOP.
void NotifySinkDispatch(TtsMode& mode, UINT message, WPARAM wParam, LPARAM lParam);

// ---- the window -------------------------------------------------------------------------------
inline constexpr char MODE_WINDOW_CLASS[] = "TTSModeClass";

// Registers the class (a repeated registration fails quietly) and creates the window on the
// calling thread with the mode as its creation parameter.
HWND CreateModeWindow(TtsMode& mode);
// Detaches the mode from its window and destroys it (or, from another thread, asks the window's
// own thread to destroy it).
void DestroyModeWindow(TtsMode& mode);
LRESULT ModeWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The drain of the audio queue into the client's IAudioDest (WM_TTS_AUDIO_PUMP).
void DrainAudioQueue(TtsMode& mode);

// ---- bookmark identifiers -----------------------------------------------------------------------
// A bookmark crosses IAudioDest::BookMark as a 32-bit id; the record stays here until the audio
// destination gives the id back. Ids are never 0 and unique among the records outstanding.
uint32_t RegisterBookmarkId(BookmarkRecord* record);
BookmarkRecord* TakeBookmarkId(uint32_t id);

// ---- the audio-destination notification sink ----------------------------------------------
// Counts its references: the audio object may keep it after the mode is gone, and a notification
// that arrives then does nothing (bookmark records it still names are answered silently).
class AudioDestSink final : public IAudioDestNotifySink {
 public:
  explicit AudioDestSink(TtsMode* mode) : mode_(mode) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE AudioStop(WORD reason) override;
  HRESULT STDMETHODCALLTYPE AudioStart() override;
  HRESULT STDMETHODCALLTYPE FreeSpace(DWORD freeBytes, BOOL endOfData) override;
  HRESULT STDMETHODCALLTYPE BookMark(DWORD mark, BOOL flushed) override;

  // Called by the mode's destructor: from then on notifications do nothing.
  void Detach();

 private:
  HRESULT PostPosition(UINT message);

  std::atomic<ULONG> refs_{1};
  // Held while a notification works on the mode, so the mode cannot be freed under it. Recursive:
  // a client callback made under it may release the mode's last reference on this thread.
  std::recursive_mutex lock_;
  TtsMode* mode_;
};

}  // namespace vlmr::shell

// The owner of a pipeline run (the engine's mode object) as the pipeline sees it: it can post a
// message to the owner's window, append an item to the owner's audio queue, and read and write the
// owner's current settings. Runs without an owner (test words, phoneme runs) have a NULL owner.
#pragma once

#include <cstdint>

namespace vlmr {

// Messages of the owner's hidden window.
inline constexpr uint32_t WM_TTS_ATTRIB_CHANGED = 0x46A;
inline constexpr uint32_t WM_TTS_AUDIO_START = 0x46B;
inline constexpr uint32_t WM_TTS_AUDIO_STOP = 0x46C;
inline constexpr uint32_t WM_TTS_AUDIO_PUMP = 0x4C8;
inline constexpr uint32_t WM_TTS_TEXT_DONE = 0x4C9;
inline constexpr uint32_t WM_TTS_TEXT_STARTED = 0x4CA;
inline constexpr uint32_t WM_TTS_CLAIM_AUDIO = 0x4CB;

// wParam of WM_TTS_ATTRIB_CHANGED.
inline constexpr uintptr_t ATTRIB_PITCH = 1;
inline constexpr uintptr_t ATTRIB_SPEED = 2;
inline constexpr uintptr_t ATTRIB_VOLUME = 3;

// A bookmark travelling through the audio queue: the text block's notification sink (the
// command node's cookie) and the 32-bit mark. Allocated by the retire stage; once appended, the
// queue owns it and frees it when it is delivered or dropped.
struct BookmarkRecord {
  uintptr_t sink;
  uint32_t mark;
};

enum class AudioItemType : uint8_t {
  Block,      // PCM bytes (16-bit samples in host order), copied by the queue
  Bookmark,   // a BookmarkRecord, owned by the queue once appended
  EndOfText,  // the end of a run
};

struct AudioItem {
  AudioItemType type;
  const uint8_t* pcm;        // Block
  uint32_t bytes;            // Block
  BookmarkRecord* bookmark;  // Bookmark
};

class EngineOwner {
 public:
  // Posts a message to the owner's window (never blocks).
  virtual void PostOwnerMessage(uint32_t message, uintptr_t wParam, uintptr_t lParam) = 0;
  // Appends one item to the audio queue under the queue's lock. False when the item could not be
  // queued (a bookmark record then still belongs to the caller).
  virtual bool AppendAudioItem(const AudioItem& item) = 0;

  // Current settings, written without a lock.
  virtual int32_t CurrentVoice() const = 0;
  // Sets the current voice and copies the mode table's record of that voice as the current mode.
  virtual void SetCurrentVoice(int32_t voice) = 0;
  virtual uint16_t CurrentPitch() const = 0;
  virtual void SetCurrentPitch(uint16_t hz) = 0;
  virtual uint32_t CurrentSpeed() const = 0;  // words per minute
  virtual void SetCurrentSpeed(uint32_t wpm) = 0;
  virtual uint32_t CurrentVolume() const = 0;  // 0-65535
  virtual void SetCurrentVolume(uint32_t volume) = 0;
  virtual int32_t CurrentCharacter() const = 0;  // 0 normal, 1 whisper, 2 monotone
  virtual void SetCurrentCharacter(int32_t character) = 0;
  virtual int32_t CurrentTextMode() const = 0;  // 0 normal, 4 e-mail
  virtual void SetCurrentTextMode(int32_t mode) = 0;

  virtual ~EngineOwner() = default;
};

}  // namespace vlmr

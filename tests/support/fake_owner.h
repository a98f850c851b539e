// A stand-in for the engine's mode object: records, in order, every message the pipeline posts
// and every item it appends to the audio queue, and keeps the current settings as plain fields.
// All storage is reserved up front so that recording allocates nothing during a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pipeline/owner.h"

namespace vlmr::test {

struct OwnerEvent {
  enum Kind : uint8_t { Message, Audio, Bookmark, EndOfText } kind;
  uint32_t message;   // Message
  uintptr_t wParam;   // Message
  uintptr_t lParam;   // Message
  uint32_t bytes;     // Audio
  uintptr_t sink;     // Bookmark
  uint32_t mark;      // Bookmark
};

class FakeOwner : public EngineOwner {
 public:
  explicit FakeOwner(std::size_t eventCapacity = 8192, std::size_t pcmCapacity = 4u << 20);
  ~FakeOwner() override = default;

  void PostOwnerMessage(uint32_t message, uintptr_t wParam, uintptr_t lParam) override;
  bool AppendAudioItem(const AudioItem& item) override;

  int32_t CurrentVoice() const override { return voice; }
  void SetCurrentVoice(int32_t v) override {
    voice = v;
    modeRecordVoice = v;
  }
  uint16_t CurrentPitch() const override { return pitch; }
  void SetCurrentPitch(uint16_t hz) override { pitch = hz; }
  uint32_t CurrentSpeed() const override { return speed; }
  void SetCurrentSpeed(uint32_t wpm) override { speed = wpm; }
  uint32_t CurrentVolume() const override { return volume; }
  void SetCurrentVolume(uint32_t v) override { volume = v; }
  int32_t CurrentCharacter() const override { return character; }
  void SetCurrentCharacter(int32_t c) override { character = c; }
  int32_t CurrentTextMode() const override { return textMode; }
  void SetCurrentTextMode(int32_t m) override { textMode = m; }

  // Only the audio-queue items (blocks, bookmarks, end markers), in queue order.
  std::vector<OwnerEvent> QueueItems() const;
  // Messages with this identifier, in order.
  std::vector<OwnerEvent> Messages(uint32_t message) const;
  std::size_t CountMessages(uint32_t message) const;
  uint64_t AudioBytes() const { return audioBytes; }

  std::vector<OwnerEvent> events;
  std::vector<uint8_t> pcm;  // every audio block's bytes, in order
  uint64_t audioBytes = 0;
  bool refuseAppends = false;  // makes AppendAudioItem fail (a full or failing queue)

  int32_t voice = 0;
  int32_t modeRecordVoice = -1;  // the voice whose mode record was last copied as current
  uint16_t pitch = 85;
  uint32_t speed = 150;
  uint32_t volume = 65535;
  int32_t character = 0;
  int32_t textMode = 0;
};

}  // namespace vlmr::test

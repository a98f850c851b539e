/*
 * Logs messages and queue items in one list, so a test can check their order relative to each
 * other, and filters that list by kind on request. Audio bytes go to a separate buffer that stops
 * at its capacity, while the byte total keeps counting.
 */
#include "fake_owner.h"

namespace vlmr::test {

FakeOwner::FakeOwner(std::size_t eventCapacity, std::size_t pcmCapacity) {
  events.reserve(eventCapacity);
  pcm.reserve(pcmCapacity);
}

void FakeOwner::PostOwnerMessage(uint32_t message, uintptr_t wParam, uintptr_t lParam) {
  OwnerEvent e{};
  e.kind = OwnerEvent::Message;
  e.message = message;
  e.wParam = wParam;
  e.lParam = lParam;
  events.push_back(e);
}

bool FakeOwner::AppendAudioItem(const AudioItem& item) {
  // Refusing comes first, so nothing is logged or counted and a bookmark record is not deleted.
  if (refuseAppends) return false;
  OwnerEvent e{};
  switch (item.type) {
    case AudioItemType::Block:
      e.kind = OwnerEvent::Audio;
      e.bytes = item.bytes;
      audioBytes += item.bytes;
      // A block that doesn't fit is left out whole, so pcm never reallocates: with 90 of 100 bytes
      // used, 20 more are skipped but still counted in audioBytes.
      if (pcm.size() + item.bytes <= pcm.capacity()) pcm.insert(pcm.end(), item.pcm, item.pcm + item.bytes);
      break;
    case AudioItemType::Bookmark:
      e.kind = OwnerEvent::Bookmark;
      e.sink = item.bookmark->sink;
      e.mark = item.bookmark->mark;
      delete item.bookmark;  // the queue owns the record; this queue delivers it at once
      break;
    case AudioItemType::EndOfText:
      e.kind = OwnerEvent::EndOfText;
      break;
  }
  events.push_back(e);
  return true;
}

std::vector<OwnerEvent> FakeOwner::QueueItems() const {
  std::vector<OwnerEvent> out;
  for (const OwnerEvent& e : events) {
    if (e.kind != OwnerEvent::Message) out.push_back(e);
  }
  return out;
}

std::vector<OwnerEvent> FakeOwner::Messages(uint32_t message) const {
  std::vector<OwnerEvent> out;
  for (const OwnerEvent& e : events) {
    // The kind is tested too, since other events carry a zero message.
    if (e.kind == OwnerEvent::Message && e.message == message) out.push_back(e);
  }
  return out;
}

std::size_t FakeOwner::CountMessages(uint32_t message) const {
  std::size_t n = 0;
  for (const OwnerEvent& e : events) n += (e.kind == OwnerEvent::Message && e.message == message);
  return n;
}

}  // namespace vlmr::test

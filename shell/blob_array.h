// Small containers of the shell. BlobArray: a growable array of owned byte blocks (every queue
// and list of a mode object is one). TaskBuffer: a growable byte buffer in COM task memory, so
// that what it holds can be handed to a client, who frees it with the task allocator. Neither
// locks anything: the owner of each instance serialises access.
#pragma once

#include <cstdint>

namespace vlmr {

class BlobArray {
 public:
  BlobArray() = default;
  ~BlobArray();
  BlobArray(const BlobArray&) = delete;
  BlobArray& operator=(const BlobArray&) = delete;

  // Makes room for n items; false (array unchanged) when it cannot grow.
  bool Reserve(uint32_t n);
  // Appends a copy of length bytes. False, with nothing stored, for NULL data, a zero length or
  // lack of memory. The caller keeps its own bytes.
  bool Append(const void* data, uint32_t length);
  // Frees item i and moves the later items down (order kept); false when i >= Count().
  bool RemoveAt(uint32_t i);
  uint32_t Count() const { return count_; }
  uint32_t LengthAt(uint32_t i) const { return i < count_ ? items_[i].length : 0; }
  // The item's block (still owned by the array); NULL when i >= Count().
  uint8_t* DataAt(uint32_t i) const { return i < count_ ? items_[i].data : nullptr; }
  // Items that fit without growing.
  uint32_t Capacity() const { return capacity_ / static_cast<uint32_t>(sizeof(Item)); }

 private:
  struct Item {
    uint8_t* data;
    uint32_t length;
  };
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;  // bytes of item storage
  Item* items_ = nullptr;
};

// The block lives in COM task memory. Destroying a TaskBuffer frees nothing: whoever takes
// `data` owns it (hands it to a client, or frees it with the task allocator).
struct TaskBuffer {
  uint8_t* data = nullptr;
  uint32_t capacity = 0;
  uint32_t length = 0;

  // Ensures capacity >= n (growing to n + 256); false, everything unchanged, on failure.
  bool Reserve(uint32_t n);
  // A byte that cannot be stored for lack of memory is dropped.
  void AppendByte(uint8_t b);
  // Every byte of the zero-terminated s, without its terminator.
  void AppendString(const char* s);
  // A UTF-16 string stored high byte first, up to (not including) its zero unit, appended as
  // 16-bit units in host byte order.
  void AppendBigEndianWide(const uint8_t* p);
  // The low 8 bits of c as one 16-bit unit in host byte order.
  void AppendWideChar(uint32_t c);
  // c below 256 as one byte; anything else appends nothing.
  void AppendNarrowChar(char16_t c);
};

// Bytes before the first zero byte.
uint32_t StrLen(const char* s);

}  // namespace vlmr

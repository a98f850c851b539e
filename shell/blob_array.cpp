/*
 * Grows owned storage in two ways: an array of separately allocated blocks on the C heap, and one
 * run of bytes in COM task memory. Appending goes through Reserve first and raises the count or
 * length last, so a failed allocation leaves the stored contents as they were. The text appends
 * all end in AppendByte, which drops what does not fit without telling its caller.
 */
#include "shell/blob_array.h"

#include <cstdlib>
#include <cstring>

#include "platform/com.h"

namespace vlmr {

BlobArray::~BlobArray() {
  if (items_ == nullptr) return;
  for (uint32_t i = 0; i < count_; ++i) std::free(items_[i].data);
  std::free(items_);
}

bool BlobArray::Reserve(uint32_t n) {
  // Computed in 64 bits so that a large n cannot wrap; capacity_ counts bytes, not items.
  const uint64_t needed = static_cast<uint64_t>(n) * sizeof(Item);
  if (needed <= capacity_) return true;
  // Grow by half of what is needed, so 1, 3, 6, 10, 16, 25, ... items fit in turn.
  const uint64_t grown = needed + needed / 2;
  if (grown > UINT32_MAX) return false;
  void* block = items_ == nullptr ? std::malloc(grown) : std::realloc(items_, grown);
  if (block == nullptr) return false;
  items_ = static_cast<Item*>(block);
  capacity_ = static_cast<uint32_t>(grown);
  return true;
}

bool BlobArray::Append(const void* data, uint32_t length) {
  if (data == nullptr || length == 0) return false;
  // At UINT32_MAX items count_ + 1 would wrap to 0, and Reserve(0) succeeds.
  if (count_ == UINT32_MAX || !Reserve(count_ + 1)) return false;
  auto* copy = static_cast<uint8_t*>(std::malloc(length));
  if (copy == nullptr) return false;
  std::memcpy(copy, data, length);
  items_[count_].data = copy;
  items_[count_].length = length;
  ++count_;
  return true;
}

bool BlobArray::RemoveAt(uint32_t i) {
  if (i >= count_) return false;
  std::free(items_[i].data);
  // Only the Item records move; the other items' blocks keep their addresses. For the last item
  // zero bytes are moved.
  std::memmove(&items_[i], &items_[i + 1], (count_ - i - 1) * sizeof(Item));
  --count_;
  return true;
}

bool TaskBuffer::Reserve(uint32_t n) {
  if (capacity >= n) return true;
  if (n > UINT32_MAX - 256) return false;
  // The 256 spare bytes save a reallocation per byte: the first append allocates 257.
  const uint32_t grown = n + 256;
  IMalloc* allocator = nullptr;
  if (FAILED(CoGetMalloc(MEMCTX_TASK, &allocator)) || allocator == nullptr) return false;
  void* block = data == nullptr ? allocator->Alloc(grown) : allocator->Realloc(data, grown);
  allocator->Release();
  if (block == nullptr) return false;
  data = static_cast<uint8_t*>(block);
  capacity = grown;
  return true;
}

void TaskBuffer::AppendByte(uint8_t b) {
  if (length == UINT32_MAX || !Reserve(length + 1)) return;
  data[length++] = b;
}

void TaskBuffer::AppendString(const char* s) {
  if (s == nullptr) return;
  while (*s != 0) AppendByte(static_cast<uint8_t>(*s++));
}

namespace {

// 0xFFFE stored as a 16-bit value: its first byte in memory tells the host's byte order.
const uint16_t kByteOrderProbe = 0xFFFE;

bool HostIsBigEndian() {
  uint8_t first;
  std::memcpy(&first, &kByteOrderProbe, 1);
  return first == 0xFF;
}

void AppendUnit(TaskBuffer& buffer, uint8_t high, uint8_t low) {
  if (HostIsBigEndian()) {
    buffer.AppendByte(high);
    buffer.AppendByte(low);
  } else {
    buffer.AppendByte(low);
    buffer.AppendByte(high);
  }
}

}  // namespace

void TaskBuffer::AppendBigEndianWide(const uint8_t* p) {
  if (p == nullptr) return;
  // Both bytes must be zero to end the string: "A" is 00 41, and a little-endian host stores it as
  // 41 00.
  for (; p[0] != 0 || p[1] != 0; p += 2) AppendUnit(*this, p[0], p[1]);
}

void TaskBuffer::AppendWideChar(uint32_t c) { AppendUnit(*this, 0, static_cast<uint8_t>(c)); }

void TaskBuffer::AppendNarrowChar(char16_t c) {
  if (c < 256) AppendByte(static_cast<uint8_t>(c));
}

uint32_t StrLen(const char* s) {
  uint32_t n = 0;
  if (s == nullptr) return 0;
  while (s[n] != 0) ++n;
  return n;
}

}  // namespace vlmr

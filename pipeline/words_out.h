// A bounded output for words spelled into a caller's buffer.
#pragma once

#include <cstdint>
#include <cstring>

namespace vlmr {

// An append that does not fit marks the output as overflowed and writes nothing more.
class WordsOut {
 public:
  WordsOut(char* buf, uint32_t size) : buf_(buf), size_(size) {
    if (size_ > 0) buf_[0] = 0;
  }
  void Add(const char* s) {
    const uint32_t n = static_cast<uint32_t>(std::strlen(s));
    if (overflow_ || len_ + n + 1 > size_) {
      overflow_ = true;
      return;
    }
    std::memcpy(buf_ + len_, s, n + 1);
    len_ += n;
  }
  bool overflow() const { return overflow_; }

 private:
  char* buf_;
  uint32_t size_;
  uint32_t len_ = 0;
  bool overflow_ = false;
};

}  // namespace vlmr

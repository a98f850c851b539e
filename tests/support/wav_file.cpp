/*
 * Writes a 44-byte RIFF/WAVE header field by field, then the samples as they are.
 */
#include "support/wav_file.h"

#include <cstdio>

namespace vlmr::test {

namespace {

// Shifting out the low byte first gives little-endian output on any host.
void PutLe(std::FILE* f, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

}  // namespace

bool WriteWavFile(const char* path, const std::vector<uint8_t>& pcm, uint32_t rate) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  const uint32_t data = static_cast<uint32_t>(pcm.size());
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: 1000 data bytes give 1036.
  PutLe(f, 36 + data, 4);
  std::fwrite("WAVEfmt ", 1, 8, f);
  PutLe(f, 16, 4);
  PutLe(f, 1, 2);  // PCM
  PutLe(f, 1, 2);  // mono
  PutLe(f, rate, 4);
  PutLe(f, rate * 2, 4);
  PutLe(f, 2, 2);
  PutLe(f, 16, 2);
  std::fwrite("data", 1, 4, f);
  PutLe(f, data, 4);
  std::fwrite(pcm.data(), 1, pcm.size(), f);
  const bool written = std::ferror(f) == 0;
  // fclose comes first so that the file is closed even after a failed write; it also reports
  // errors from the final flush.
  return std::fclose(f) == 0 && written;
}

}  // namespace vlmr::test

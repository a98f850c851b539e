// Writes 16-bit mono PCM as a RIFF/WAVE file: the listening tools' output.
#pragma once

#include <cstdint>
#include <vector>

namespace vlmr::test {

// Writes `pcm` (16-bit little-endian mono samples) at `rate` samples a second to `path`; false
// when the file cannot be opened or written (errno tells why).
bool WriteWavFile(const char* path, const std::vector<uint8_t>& pcm, uint32_t rate);

}  // namespace vlmr::test

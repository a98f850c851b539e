// Speaks German text through the whole German pipeline without the engine shell and writes the
// audio as a WAV file: a listening tool for whoever works on the German engine.
//   german_say [-r 8000|11025] out.wav "Text"     (the text is UTF-8; it is read as Windows-1252)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lang/german/german_module.h"
#include "support/pipeline_runner.h"

namespace {

// A 44-byte RIFF header for 16-bit mono PCM, then the samples.
bool WriteWav(const char* path, const std::vector<uint8_t>& pcm, uint32_t rate) {
  const uint32_t data = static_cast<uint32_t>(pcm.size());
  std::string header = "RIFF....WAVEfmt ....................data....";
  auto put = [&header](size_t at, uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) header[at + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
  };
  put(4, 36 + data, 4);
  put(16, 16, 4);        // format block size
  put(20, 1, 2);         // PCM
  put(22, 1, 2);         // mono
  put(24, rate, 4);
  put(28, rate * 2, 4);  // bytes a second
  put(32, 2, 2);         // block align
  put(34, 16, 2);        // bits a sample
  put(40, data, 4);
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  std::fwrite(header.data(), 1, header.size(), f);
  std::fwrite(pcm.data(), 1, pcm.size(), f);
  return std::fclose(f) == 0;
}

// UTF-8 letters of Latin-1 (umlauts, sharp s) to their single bytes; everything else as it is.
std::string ToWindows1252(const unsigned char* s) {
  std::string text;
  for (size_t i = 0; s[i];) {
    if (s[i] >= 0xC2 && s[i] <= 0xC3 && (s[i + 1] & 0xC0) == 0x80) {
      text.push_back(static_cast<char>(((s[i] & 0x1F) << 6) | (s[i + 1] & 0x3F)));
      i += 2;
    } else {
      text.push_back(static_cast<char>(s[i++]));
    }
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  uint16_t rate = 11025;
  int arg = 1;
  if (arg + 1 < argc && std::strcmp(argv[arg], "-r") == 0) {
    rate = static_cast<uint16_t>(std::atoi(argv[arg + 1]) == 8000 ? 8000 : 11025);
    arg += 2;
  }
  if (argc - arg != 2) {
    std::fprintf(stderr, "usage: german_say [-r 8000|11025] out.wav \"Text\"\n");
    return 1;
  }
  const char* path = argv[arg];
  const std::string text = ToWindows1252(reinterpret_cast<const unsigned char*>(argv[arg + 1]));
  vlmr::test::TestEngine engine(de::Module(), rate);
  const vlmr::test::RunResult r = engine.Speak(text, 4000000, false);
  if (!r.finished) {
    std::fprintf(stderr, "the pipeline did not finish (%d steps)\n", r.steps);
    return 1;
  }
  if (!WriteWav(path, engine.owner().pcm, rate)) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return 1;
  }
  std::printf("%s: %.2f s of audio\n", path, engine.owner().pcm.size() / 2.0 / rate);
  return 0;
}

// A listening tool: text of the test language to a WAV file through the whole pipeline.
//   tracks_say german|italian|spanish 11025|8000 out.wav "text"
#include <cstdio>
#include <cstring>
#include <string>

#include "pipeline/engine_context.h"
#include "support/pipeline_runner.h"
#include "test_language.h"

namespace {

void Put32(std::FILE* f, uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  std::fwrite(b, 1, 4, f);
}
void Put16(std::FILE* f, uint16_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  std::fwrite(b, 1, 2, f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: tracks_say german|italian|spanish 11025|8000 out.wav text\n");
    return 2;
  }
  using tracks::test::Variant;
  const std::string name = argv[1];
  const Variant v = name == "italian" ? Variant::Italian : (name == "spanish" ? Variant::Spanish : Variant::German);
  const uint16_t rate = std::strcmp(argv[2], "8000") == 0 ? 8000 : 11025;
  vlmr::test::TestEngine engine(tracks::test::TestLanguage(v), rate);
  engine.Feed(argv[4]);
  const vlmr::test::RunResult r = engine.RunToEnd(2000000, false);
  if (!r.finished) {
    std::fprintf(stderr, "the pipeline did not finish\n");
    return 1;
  }
  const std::vector<uint8_t>& pcm = engine.owner().pcm;
  std::FILE* f = std::fopen(argv[3], "wb");
  if (f == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  const uint32_t bytes = static_cast<uint32_t>(pcm.size());
  std::fwrite("RIFF", 1, 4, f);
  Put32(f, 36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  Put32(f, 16);
  Put16(f, 1);
  Put16(f, 1);
  Put32(f, rate);
  Put32(f, rate * 2u);
  Put16(f, 2);
  Put16(f, 16);
  std::fwrite("data", 1, 4, f);
  Put32(f, bytes);
  std::fwrite(pcm.data(), 1, pcm.size(), f);
  std::fclose(f);
  std::printf("%u bytes, %u text-done\n", bytes,
              static_cast<unsigned>(engine.owner().CountMessages(vlmr::WM_TTS_TEXT_DONE)));
  return 0;
}

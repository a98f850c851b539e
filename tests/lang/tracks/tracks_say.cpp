// A listening tool: text of the test language to a WAV file through the whole pipeline.
//   tracks_say german|italian|spanish 11025|8000 out.wav "text"
#include <cstdio>
#include <cstring>
#include <string>

#include "pipeline/engine_context.h"
#include "support/wav_file.h"
#include "support/pipeline_runner.h"
#include "test_language.h"

// Returns 2 for a wrong argument count and 1 when the run or the file fails.
int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: tracks_say german|italian|spanish 11025|8000 out.wav text\n");
    return 2;
  }
  using tracks::test::Variant;
  const std::string name = argv[1];
  // Names other than italian and spanish fall back to German, and rates other than 8000 to 11025,
  // without a message.
  const Variant v = name == "italian" ? Variant::Italian : (name == "spanish" ? Variant::Spanish : Variant::German);
  const uint16_t rate = std::strcmp(argv[2], "8000") == 0 ? 8000 : 11025;
  vlmr::test::TestEngine engine(tracks::test::TestLanguage(v), rate);
  engine.Feed(argv[4]);
  const vlmr::test::RunResult r = engine.RunToEnd(2000000, false);
  // The run has a fixed limit, and if it is reached no file is written.
  if (!r.finished) {
    std::fprintf(stderr, "the pipeline did not finish\n");
    return 1;
  }
  // Refers to the buffer inside the engine's owner, so the engine must outlive its use.
  const std::vector<uint8_t>& pcm = engine.owner().pcm;
  const uint32_t bytes = static_cast<uint32_t>(pcm.size());
  if (!vlmr::test::WriteWavFile(argv[3], pcm, rate)) {
    std::perror(argv[3]);
    return 1;
  }
  std::printf("%u bytes, %u text-done\n", bytes,
              static_cast<unsigned>(engine.owner().CountMessages(vlmr::WM_TTS_TEXT_DONE)));
  return 0;
}

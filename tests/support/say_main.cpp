/*
 * Turns one command-line text into a WAV file: options are read first, the text is converted to
 * Windows-1252, a fresh engine speaks it, and the PCM it collected is written out. Bad usage, an
 * unfinished run or a failed write gives exit status 1.
 */
#include "support/say_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/cp1252.h"
#include "support/pipeline_runner.h"
#include "support/wav_file.h"

namespace vlmr::test {

int SayMain(int argc, char** argv, const LanguageModule& module, const char* name) {
  uint16_t rate = 11025;
  bool normalise = true;
  int arg = 1;
  for (;;) {
    if (arg + 1 < argc && std::strcmp(argv[arg], "-r") == 0) {
      // Any value but 8000 falls back to 11025, so -r 16000 gives 11025.
      rate = static_cast<uint16_t>(std::atoi(argv[arg + 1]) == 8000 ? 8000 : 11025);
      arg += 2;
    } else if (arg < argc && std::strcmp(argv[arg], "-R") == 0) {
      normalise = false;
      ++arg;
    } else {
      break;
    }
  }
  if (argc - arg != 2) {
    std::fprintf(stderr, "usage: %s [-r 8000|11025] [-R] out.wav \"text\"   (-R: normaliser off)\n", name);
    return 1;
  }
  const char* path = argv[arg];
  const std::string text = ToCp1252(argv[arg + 1]);
  TestEngine engine(module, rate);
  if (normalise && !engine.SetNormaliser(true)) std::fprintf(stderr, "no text normaliser: the text is read raw\n");
  const RunResult r = engine.Speak(text, 4000000, false);
  if (!r.finished) {
    std::fprintf(stderr, "the pipeline did not finish (%d steps)\n", r.steps);
    return 1;
  }
  if (!WriteWavFile(path, engine.owner().pcm, rate)) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return 1;
  }
  // Two bytes a sample: 44100 bytes at 11025 Hz print as 2.00 s.
  std::printf("%s: %.2f s of audio\n", path, engine.owner().pcm.size() / 2.0 / rate);
  return 0;
}

}  // namespace vlmr::test

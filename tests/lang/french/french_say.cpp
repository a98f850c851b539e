// Speaks French text through the whole French pipeline without the engine shell and writes the
// audio as a WAV file: a listening tool for whoever works on the French engine. The text goes
// through the text normaliser, as in the engine, unless -R asks for a raw copy.
//   french_say [-r 8000|11025] [-R] out.wav "texte"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lang/french/french_module.h"
#include "support/pipeline_runner.h"
#include "support/wav_file.h"

int main(int argc, char** argv) {
  uint16_t rate = 11025;
  bool normalise = true;
  int arg = 1;
  for (;;) {
    if (arg + 1 < argc && std::strcmp(argv[arg], "-r") == 0) {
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
    std::fprintf(stderr, "usage: french_say [-r 8000|11025] [-R] out.wav \"texte\"   (-R: normaliser off)\n");
    return 1;
  }
  const char* path = argv[arg];
  // The command line is UTF-8; the engine reads Windows-1252.
  std::string text;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(argv[arg + 1]);
  for (size_t i = 0; s[i];) {
    if (s[i] >= 0xC2 && s[i] <= 0xC3 && (s[i + 1] & 0xC0) == 0x80) {
      text.push_back(static_cast<char>(((s[i] & 0x1F) << 6) | (s[i + 1] & 0x3F)));
      i += 2;
    } else {
      text.push_back(static_cast<char>(s[i]));
      ++i;
    }
  }
  vlmr::test::TestEngine engine(fr::Module(), rate);
  if (!engine.SetNormaliser(normalise)) {
    std::fprintf(stderr, "no text normaliser: the text is read raw\n");
  }
  const vlmr::test::RunResult r = engine.Speak(text, 4000000, false);
  if (!r.finished) {
    std::fprintf(stderr, "the pipeline did not finish (%d steps)\n", r.steps);
    return 1;
  }
  if (!vlmr::test::WriteWavFile(path, engine.owner().pcm, rate)) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return 1;
  }
  std::printf("%s: %.2f s of audio\n", path, engine.owner().pcm.size() / 2.0 / rate);
  return 0;
}

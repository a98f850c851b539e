// Speaks Spanish text through the whole Spanish pipeline without the engine shell and writes the
// audio as a WAV file: a listening tool for whoever works on the Spanish engine.
//   spanish_say [-r 8000|11025] [-R] out.wav "texto"
#include "lang/spanish/spanish_module.h"
#include "support/say_main.h"

int main(int argc, char** argv) { return vlmr::test::SayMain(argc, argv, es::Module(), "spanish_say"); }

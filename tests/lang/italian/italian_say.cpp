// Speaks Italian text through the whole Italian pipeline without the engine shell and writes the
// audio as a WAV file: a listening tool for whoever works on the Italian engine.
//   italian_say [-r 8000|11025] [-R] out.wav "Testo"     (the text is UTF-8; it is read as Windows-1252)
#include "lang/italian/italian_module.h"
#include "support/say_tool.h"

int main(int argc, char** argv) { return vlmr::test::SayMain(argc, argv, it::Module(), "italian_say"); }

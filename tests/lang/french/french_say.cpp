// Speaks French text through the whole French pipeline without the engine shell and writes the
// audio as a WAV file: a listening tool for whoever works on the French engine. The text goes
// through the text normaliser, as in the engine, unless -R asks for a raw copy.
//   french_say [-r 8000|11025] [-R] out.wav "texte"
#include "lang/french/french_module.h"
#include "support/say_tool.h"

int main(int argc, char** argv) { return vlmr::test::SayMain(argc, argv, fr::Module(), "french_say"); }

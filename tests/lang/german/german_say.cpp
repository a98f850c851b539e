// Speaks German text through the whole German pipeline without the engine shell and writes the
// audio as a WAV file: a listening tool for whoever works on the German engine.
//   german_say [-r 8000|11025] [-R] out.wav "Text"     (the text is UTF-8; it is read as Windows-1252)
#include "lang/german/german_module.h"
#include "support/say_main.h"

int main(int argc, char** argv) { return vlmr::test::SayMain(argc, argv, de::Module(), "german_say"); }

// The body of a language's listening tool: text through the whole pipeline of a language module
// into a WAV file, without the engine shell.
//   <tool> [-r 8000|11025] [-R] out.wav "text"   (UTF-8, read as Windows-1252; -R: normaliser off)
#pragma once

#include "pipeline/language_module.h"

namespace vlmr::test {

// Runs the tool named `name` on the module; the process's exit status.
int SayMain(int argc, char** argv, const LanguageModule& module, const char* name);

}  // namespace vlmr::test

// The fuzz targets that drive an engine library through the speech API, as a client does: the
// engine of the language under test (VLMR_FUZZ_LANGUAGE or --language=xx, French by default; fr,
// de, it or es) in its test build, a mode on an audio destination that takes everything at once, and a scratch
// file of this process that is removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/shell/shell_client.h"

namespace vlmr::fuzz {

// An engine the speech-API targets drive.
struct ApiEngine {
  const char* code;     // "fr"
  const char* library;  // the test build of the engine
  GUID engineClass;
  uint8_t modes;
  const char* registryValue;  // its value under the Dictionary key
  const char16_t* words;      // a few words of the language
};
// The engine under test (French unless VLMR_FUZZ_LANGUAGE or --language=xx names another).
const ApiEngine& Engine();

void ReadApiLanguageArgument(int argc, char** argv);
// Opens mode `index` (taken modulo the engine's modes) of the engine under test.
void OpenApiMode(shelltest::OpenMode& open, uint8_t index);
// A file of this process for inputs that must be read from a file (it and the files named by it
// plus a suffix are removed at exit).
const std::string& ScratchFile();
// Writes the bytes to the scratch file.
void WriteScratchFile(const uint8_t* data, size_t size);
[[noreturn]] void ApiFail(const char* what, const std::string& detail = "");

}  // namespace vlmr::fuzz

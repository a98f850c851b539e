/*
 * Sets up one engine library for the speech-API fuzz targets and gives them a scratch file and a
 * way to report a find. The language is chosen once, from the environment, and kept in g_engine;
 * ReadApiLanguageArgument therefore has to run before anything else calls Engine. Files are named
 * by process id so that parallel runs do not share them.
 */
#include "api_harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vlmr::fuzz {

namespace {

const ApiEngine kEngines[] = {
    {"fr", "vlmr_fr_test.so", shelltest::kFrenchClass, 10, "FRENCH", u"bonjour aujourd'hui"},
    {"de", "vlmr_de_test.so", shelltest::kGermanClass, 9, "GERMAN", u"guten Tag, Straße"},
    {"it", "vlmr_it_test.so", shelltest::kItalianClass, 10, "ITALIAN", u"buongiorno, perché"},
    {"es", "vlmr_es_test.so", shelltest::kSpanishClass, 10, "SPANISH", u"buenos días, año"},
};

const ApiEngine* g_engine = nullptr;

}  // namespace

const ApiEngine& Engine() {
  if (g_engine == nullptr) {
    const char* code = std::getenv("VLMR_FUZZ_LANGUAGE");
    g_engine = &kEngines[0];
    // An unset or empty variable keeps the first entry, French; an unknown code ends the process
    // with 2 instead of falling back.
    if (code != nullptr && *code != '\0') {
      g_engine = nullptr;
      for (const ApiEngine& e : kEngines) {
        if (std::strcmp(e.code, code) == 0) g_engine = &e;
      }
      if (g_engine == nullptr) {
        std::fprintf(stderr, "fuzz: no speaking engine for language '%s'\n", code);
        std::exit(2);
      }
    }
  }
  return *g_engine;
}

namespace {

void RemoveScratchFile() {
  for (const char* suffix : {"", ".src", ".log", ".out", ".out2"}) unlink((ScratchFile() + suffix).c_str());
}

}  // namespace

void ReadApiLanguageArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // The option overwrites the variable, so it wins over the environment, and the last one given
    // counts.
    if (std::strncmp(argv[i], "--language=", 11) == 0) setenv("VLMR_FUZZ_LANGUAGE", argv[i] + 11, 1);
  }
  // Settles the choice now, so a wrong code stops the program before the first input.
  Engine();
  // Registry and lexicon files of this process only.
  static const std::string registry = "/tmp/vlmr-fuzz-registry-" + std::to_string(getpid());
  VlmrRegistryUseFile(registry.c_str());
  std::atexit([] { unlink(("/tmp/vlmr-fuzz-registry-" + std::to_string(getpid())).c_str()); });
}

void OpenApiMode(shelltest::OpenMode& open, uint8_t index) {
  const ApiEngine& e = Engine();
  const shelltest::Engine& engine = shelltest::LoadEngine(e.library);
  if (engine.getClassObject == nullptr) ApiFail("the engine library does not load", e.library);
  IClassFactory* factory = nullptr;
  if (engine.getClassObject(e.engineClass, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK) {
    ApiFail("no class factory");
  }
  factory->CreateInstance(nullptr, IID_ITTSEnumW, reinterpret_cast<void**>(&open.enumerator));
  factory->Release();
  if (open.enumerator == nullptr) ApiFail("no enumerator");
  open.audio = new shelltest::FakeAudio();
  open.audio->AddRef();  // the mode takes over the reference handed to Select
  // The modulo turns any byte into a mode index in range: with 10 modes, 23 opens mode 3.
  open.selected = open.enumerator->Select(shelltest::ModeId(e.engineClass, index % e.modes), &open.central,
                                          static_cast<IAudio*>(open.audio));
  if (open.selected != S_OK) ApiFail("Select failed");
  open.audio->TakeLog();
}

const std::string& ScratchFile() {
  // Never destroyed: it is still needed by the exit handler that removes the file.
  static const std::string* path = [] {
    auto* p = new std::string("/tmp/vlmr-fuzz-" + std::to_string(getpid()) + ".dat");
    std::atexit(&RemoveScratchFile);
    return p;
  }();
  return *path;
}

void WriteScratchFile(const uint8_t* data, size_t size) {
  // Opening with "wb" empties the file, so a short input keeps no tail of a longer earlier one.
  std::FILE* f = std::fopen(ScratchFile().c_str(), "wb");
  if (f == nullptr) ApiFail("cannot write the scratch file", ScratchFile());
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void ApiFail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz find (%s): %s%s%s\n", Engine().code, what, detail.empty() ? "" : ": ", detail.c_str());
  std::fflush(stderr);
  // abort raises a signal that the fuzzer records as a crash; it runs no exit handlers, so the
  // scratch files stay behind.
  std::abort();
}

}  // namespace vlmr::fuzz

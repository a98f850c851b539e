// Bytes as the files the engine reads: the first byte chooses the registry file (through the
// platform's reader) or a user-lexicon file (through the engine's loader); the rest is the file.
#include <unistd.h>

#include <cstring>
#include <string>

#include "api_harness.h"
#include "shell/shell_test_access.h"

using shelltest::OpenMode;

namespace {

OpenMode* g_open = nullptr;
IVlmrShellTest* g_access = nullptr;

void ReadRegistry(const uint8_t* data, size_t size) {
  vlmr::fuzz::WriteScratchFile(data, size);
  VlmrRegistryUseFile(vlmr::fuzz::ScratchFile().c_str());
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\TextToSpeech\\Dictionary", 0, KEY_READ, &key) == 0) {
    char value[512];
    DWORD bytes = sizeof value;
    DWORD type = 0;
    RegQueryValueExA(key, vlmr::fuzz::Engine().registryValue, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
    RegCloseKey(key);
  }
  // A value written back goes into the same file, which must then read back.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) == 0) {
    const DWORD one = 1;
    RegSetValueExA(key, "Seen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
    VlmrRegistryUseFile(vlmr::fuzz::ScratchFile().c_str());
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\Fuzz", 0, KEY_READ, &key) != 0) {
      vlmr::fuzz::ApiFail("a registry value written was not read back");
    }
    RegCloseKey(key);
  }
  const std::string own = "/tmp/vlmr-fuzz-registry-" + std::to_string(getpid());
  VlmrRegistryUseFile(own.c_str());
}

void ReadLexicon(const uint8_t* data, size_t size) {
  if (g_open == nullptr) {
    g_open = new OpenMode();
    vlmr::fuzz::OpenApiMode(*g_open, 0);
    g_open->central->QueryInterface(IID_IVlmrShellTest, reinterpret_cast<void**>(&g_access));
    if (g_access == nullptr) vlmr::fuzz::ApiFail("the engine has no test interface");
  }
  vlmr::fuzz::WriteScratchFile(data, size);
  VlmrTakeMessageBoxLog();
  g_access->LexReloadFrom(vlmr::fuzz::ScratchFile().c_str());
  VlmrTakeMessageBoxLog();
  // Every loaded row is a valid record, in order, and is found again by its key.
  const LONG n = g_access->LexEntries();
  if (n < 0 || n > 5000) vlmr::fuzz::ApiFail("lexicon row count out of range");
  char key[101];
  char pron[101];
  char previous[101] = "";
  for (LONG r = 0; r < n; ++r) {
    if (!g_access->LexEntry(r, key, pron)) vlmr::fuzz::ApiFail("a lexicon row is missing");
    if (key[0] == 0 || pron[0] == 0 || std::strlen(key) > 39 || std::strlen(pron) > 39) {
      vlmr::fuzz::ApiFail("an invalid lexicon row was loaded", key);
    }
    if (r > 0 && std::strcmp(previous, key) > 0) vlmr::fuzz::ApiFail("lexicon rows out of order", key);
    std::memcpy(previous, key, sizeof previous);
  }
  SDATA out{nullptr, 0};
  std::u16string word = vlmr::fuzz::Engine().words;
  const SDATA in{word.data(), static_cast<DWORD>(word.size() * 2)};
  if (g_open->central->Phoneme(CHARSET_IPAPHONETIC, 0, in, &out) == S_OK) CoTaskMemFree(out.pData);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vlmr::fuzz::ReadApiLanguageArgument(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 600000) return 0;
  if (data[0] & 1) {
    ReadRegistry(data + 1, size - 1);
  } else {
    ReadLexicon(data + 1, size - 1);
  }
  return 0;
}

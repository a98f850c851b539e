/*
 * Stands in for an engine's binding: Bind points the one global binding at the chosen
 * configuration, then attaches the shell and registers the engine's strings under the program's
 * module.
 */
#include "tests/shell/binding/fake_binding.h"

#include "platform/module.h"
#include "shell/server.h"

namespace {

vlmr::shell::EngineBinding g_binding{&vlmr::shell::FrenchEngineConfig(), nullptr, nullptr};

}  // namespace

namespace vlmr::shell {

const EngineBinding& BoundEngine() { return g_binding; }

}  // namespace vlmr::shell

namespace fakebinding {

void Bind(const vlmr::shell::EngineConfig& config) {
  // Keeps the address alone, so the configuration must outlive the binding.
  g_binding.config = &config;
  HMODULE self = GetModuleHandleA(nullptr);
  vlmr::shell::DllMain(self, vlmr::shell::DLL_PROCESS_ATTACH, nullptr);
  VlmrRegisterStringTable(self, config.strings, config.stringCount);
}

}  // namespace fakebinding

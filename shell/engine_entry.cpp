#include "shell/engine_entry.h"

#include <mutex>

#include "pipeline/word_stage.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "shell/engine_binding.h"
#include "shell/mode_window.h"
#include "shell/server.h"
#include "shell/user_lexicon.h"

namespace vlmr::shell {

namespace {
std::once_flag g_attached;
}

void AttachEngine(const void* addressInLibrary) {
  std::call_once(g_attached, [addressInLibrary] {
    HMODULE module = VlmrModuleFromAddress(addressInLibrary);
    DllMain(module, DLL_PROCESS_ATTACH, nullptr);
    const EngineConfig& config = Config();
    if (module != nullptr) {
      VlmrRegisterInprocServer(config.classId, module);
      VlmrRegisterStringTable(module, config.strings, config.stringCount);
    }
    if (BoundEngine().language != nullptr) SetUserLexiconHook(&ApplyUserLexicon);
  });
}

void DetachEngine() {
  HINSTANCE module = ModuleInstance();
  if (module == nullptr) return;
  VlmrRegisterStringTable(module, nullptr, 0);
  UnregisterClassA(MODE_WINDOW_CLASS, module);
  DllMain(module, DLL_PROCESS_DETACH, nullptr);
}

}  // namespace vlmr::shell

#include "shell/engine_entry.h"

#include <mutex>

#include "pipeline/word_stage.h"
#include "platform/dialogs.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "resources/dialog_layout.h"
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
      // The dialogs in the engine's language, and the bitmaps they draw (kept for the process).
      if (config.dialogs != nullptr) {
        static const auto* templates = new resources::DialogTemplates(*config.dialogs);
        VlmrRegisterDialogTemplates(module, templates->data(), templates->count());
      }
      VlmrRegisterBitmaps(module, resources::DialogBitmaps(), resources::DIALOG_BITMAP_COUNT);
    }
    if (BoundEngine().language != nullptr) SetUserLexiconHook(&ApplyUserLexicon);
  });
}

void DetachEngine() {
  HINSTANCE module = ModuleInstance();
  if (module == nullptr) return;
  VlmrRegisterStringTable(module, nullptr, 0);
  VlmrRegisterDialogTemplates(module, nullptr, 0);
  VlmrRegisterBitmaps(module, nullptr, 0);
  UnregisterClassA(MODE_WINDOW_CLASS, module);
  DllMain(module, DLL_PROCESS_DETACH, nullptr);
}

}  // namespace vlmr::shell

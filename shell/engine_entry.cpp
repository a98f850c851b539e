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
// The dialogs in the engine's language, registered while the library is loaded and freed when it
// is unloaded (a plain pointer: it has no destructor of its own to run at unload).
const resources::DialogTemplates* g_templates = nullptr;
}

void AttachEngine(const void* addressInLibrary) {
  std::call_once(g_attached, [addressInLibrary] {
    HMODULE module = VlmrModuleFromAddress(addressInLibrary);
    DllMain(module, DLL_PROCESS_ATTACH, nullptr);
    const EngineConfig& config = Config();
    if (module != nullptr) {
      VlmrRegisterInprocServer(config.classId, module);
      VlmrRegisterStringTable(module, config.strings, config.stringCount);
      // The dialogs in the engine's language, and the bitmaps they draw.
      if (config.dialogs != nullptr) {
        g_templates = new resources::DialogTemplates(*config.dialogs);
        VlmrRegisterDialogTemplates(module, g_templates->data(), g_templates->count());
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
  delete g_templates;
  g_templates = nullptr;
  VlmrRegisterBitmaps(module, nullptr, 0);
  UnregisterClassA(MODE_WINDOW_CLASS, module);
  DllMain(module, DLL_PROCESS_DETACH, nullptr);
}

}  // namespace vlmr::shell

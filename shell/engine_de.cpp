// The German engine library: the shell bound to the German data and, when it is part of the
// build, the German language module. Exports only DllGetClassObject and DllCanUnloadNow.
#include "platform/com.h"
#include "shell/engine_binding.h"
#include "shell/engine_entry.h"
#include "shell/server.h"

#if VLMR_HAVE_GERMAN_MODULE
#include "lang/german/german_module.h"
#endif

namespace vlmr::shell {

const EngineBinding& BoundEngine() {
#if VLMR_HAVE_GERMAN_MODULE
  static const EngineBinding binding{&GermanEngineConfig(), &de::Module()};
#else
  // Without its language module the engine lists its voices but refuses to speak.
  static const EngineBinding binding{&GermanEngineConfig(), nullptr};
#endif
  return binding;
}

}  // namespace vlmr::shell

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID classId,
                                                                            REFIID iid,
                                                                            void** out) {
  vlmr::shell::AttachEngine(reinterpret_cast<const void*>(&DllGetClassObject));
  return vlmr::shell::ServerGetClassObject(classId, iid, out);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return vlmr::shell::ServerCanUnloadNow();
}

__attribute__((destructor)) static void EngineUnloaded() { vlmr::shell::DetachEngine(); }

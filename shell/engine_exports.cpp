// The two entry points every engine library exports (each engine library compiles this file
// once, next to its binding source).
#include "platform/com.h"
#include "shell/engine_entry.h"
#include "shell/server.h"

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

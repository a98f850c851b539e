// The engine library as an in-process COM server: its entry points, the class factory that makes
// the mode enumerator, the two counters that decide whether the library may be unloaded, and the
// mode table (the engine's voices as speech API mode records).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/speech.h"

namespace vlmr::shell {

// The library's module handle, stored by DllMain at process attach.
HINSTANCE ModuleInstance();

// Objects alive that were counted at creation (enumerators, mode objects).
extern std::atomic<int32_t> LiveObjectCount;
// Changed by IClassFactory::LockServer.
extern std::atomic<int32_t> ServerLockCount;

// The destroyed callback of every counted object.
using DestroyedCallback = void (*)();
void ObjectDestroyed();

uint32_t ModeCount();
const TTSMODEINFOW& ModeRecord(uint32_t index);  // index < ModeCount()
void BuildModeTable();

// The mode id of mode `index`: the engine's class id with its last byte replaced by the index.
GUID ModeIdOf(uint32_t index);

constexpr uint32_t DLL_PROCESS_DETACH = 0;
constexpr uint32_t DLL_PROCESS_ATTACH = 1;

BOOL DllMain(HINSTANCE instance, uint32_t reason, void* reserved);
HRESULT ServerGetClassObject(REFCLSID classId, REFIID iid, void** out);
HRESULT ServerCanUnloadNow();

}  // namespace vlmr::shell

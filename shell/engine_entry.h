// What an engine library does when it is first asked for its class object and when it is
// unloaded; each engine's binding source calls these around the shell's entry points.
#pragma once

namespace vlmr::shell {

// Once per process: learns the library's own module handle from an address inside it, runs
// DllMain's attach, answers the engine's InprocServer32 registration with the library's path,
// registers the string table and hooks the user lexicon into the word stage.
void AttachEngine(const void* addressInLibrary);
// At unload: withdraws the string table and the window class.
void DetachEngine();

}  // namespace vlmr::shell

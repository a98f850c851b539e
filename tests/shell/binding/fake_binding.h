// A binding of the shell for tests: no language module, and the data of whichever engine the
// test chooses, so the shell's rules can be checked against every engine's configuration.
#pragma once

#include "shell/engine_binding.h"

namespace fakebinding {

// Binds the shell to the engine's data (and its string table, under this program's module).
void Bind(const vlmr::shell::EngineConfig& config);

}  // namespace fakebinding

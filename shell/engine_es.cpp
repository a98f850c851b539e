// The Spanish engine library: the shell bound to the Spanish data and, when it is part of the
// build, the Spanish language module. Its entry points are in engine_exports.cpp.
#include "shell/engine_binding.h"
#include "shell/server.h"

#if VLMR_HAVE_SPANISH_MODULE
#include "lang/spanish/spanish_module.h"
#endif

namespace vlmr::shell {

const EngineBinding& BoundEngine() {
#if VLMR_HAVE_SPANISH_MODULE
  static const EngineBinding binding{&SpanishEngineConfig(), &es::Module()};
#else
  // Without its language module the engine lists its voices but refuses to speak.
  static const EngineBinding binding{&SpanishEngineConfig(), nullptr};
#endif
  return binding;
}

}  // namespace vlmr::shell

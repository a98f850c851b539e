// The Italian engine library: the shell bound to the Italian data and, when it is part of the
// build, the Italian language module. Its entry points are in engine_exports.cpp.
#include "shell/engine_binding.h"
#include "shell/server.h"

#if VLMR_HAVE_ITALIAN_MODULE
#include "lang/italian/italian_module.h"
#endif

namespace vlmr::shell {

const EngineBinding& BoundEngine() {
#if VLMR_HAVE_ITALIAN_MODULE
  static const EngineBinding binding{&ItalianEngineConfig(), &it::Module()};
#else
  // Without its language module the engine lists its voices but refuses to speak.
  static const EngineBinding binding{&ItalianEngineConfig(), nullptr};
#endif
  return binding;
}

}  // namespace vlmr::shell

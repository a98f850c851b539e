// The German engine library: the shell bound to the German data and, when it is part of the
// build, the German language module. Its entry points are in engine_exports.cpp.
#include "shell/engine_binding.h"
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

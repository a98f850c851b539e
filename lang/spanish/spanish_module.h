// The Spanish language module as the engine binds it.
#pragma once

#include "pipeline/language_module.h"

namespace es {

const vlmr::LanguageModule& Module();

}  // namespace es

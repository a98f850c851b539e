// The German language module as the pipeline and the engine shell see it.
#pragma once

#include "pipeline/language_module.h"

namespace de {

// The German engine's binding of every pipeline operation and data table.
const vlmr::LanguageModule& Module();

}  // namespace de

// The Italian language module as the pipeline and the engine shell see it.
#pragma once

#include "pipeline/language_module.h"

namespace it {

// The Italian engine's binding of every pipeline operation and data table.
const vlmr::LanguageModule& Module();

}  // namespace it

/*
 * Builds the table at compile time, so it is ready before any dynamic initialiser runs.
 */
#include "lang/common/char_classes_with_roman.h"

#include "lang/common/char_class_builders.h"

namespace common {

constinit const std::array<int32_t, 256> CharClassesWithRoman = MakeLangCharClasses(true);

}  // namespace common

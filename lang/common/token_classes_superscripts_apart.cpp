/*
 * Takes the shared builder's table and reclassifies two signs that it leaves as symbols.
 */
#include "lang/common/token_classes_superscripts_apart.h"

#include "lang/common/char_class_builders.h"
#include "pipeline/text_front_end.h"

namespace common {

namespace {

std::array<int32_t, 256> Make() {
  std::array<int32_t, 256> t = MakeTokenCharClasses("\x8C\x9C\xAA\xBA");
  for (size_t c : {size_t{0xD7}, size_t{0xF7}}) {
    // The symbol bit must go, because the builder keeps letter and symbol exclusive; other bits
    // stay.
    t[c] = (t[c] & ~vlmr::TOKEN_SYMBOL) | vlmr::TOKEN_LETTER;
  }
  return t;
}

}  // namespace

const std::array<int32_t, 256> TokenClassesSuperscriptsApart = Make();

}  // namespace common

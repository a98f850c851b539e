// The tokeniser's class word per character, read by the Italian and Spanish engines: the French
// builder's table with the ordinal indicators as letters, and the multiplication and division
// signs read as letters (as Thorn is). The superscript two and three stay symbols: the Italian
// and Spanish readings take them as the delimiter of the unit before them (m\xB2, km\xB3).
#include "lang/french/norm_char_classes.h"
#include "lang/french/norm_tables.h"
#include "lang/italian/norm_tables.h"
#include "pipeline/text_front_end.h"

namespace it {

namespace {

std::array<int32_t, 256> MakeTokenCharClasses() {
  std::array<int32_t, 256> t = fr::MakeTokenCharClasses("\x8C\x9C\xAA\xBA");
  for (size_t c : {size_t{0xD7}, size_t{0xF7}}) {
    t[c] = (t[c] & ~vlmr::TOKEN_SYMBOL) | vlmr::TOKEN_LETTER;
  }
  return t;
}

}  // namespace

const std::array<int32_t, 256> TokenCharClasses = MakeTokenCharClasses();

}  // namespace it

// The tokeniser's class word per character, read by the Italian and Spanish engines: the French
// table, with the multiplication and division signs read as letters (as Thorn is).
#include "lang/french/norm_tables.h"
#include "lang/italian/norm_tables.h"
#include "pipeline/text_front_end.h"

namespace it {

namespace {

std::array<int32_t, 256> MakeTokenCharClasses() {
  // The French table is constant-initialised, so it is complete before this runs.
  std::array<int32_t, 256> t = fr::TokenCharClasses;
  for (size_t c : {size_t{0xD7}, size_t{0xF7}}) {
    t[c] = (t[c] & ~vlmr::TOKEN_SYMBOL) | vlmr::TOKEN_LETTER;
  }
  return t;
}

}  // namespace

const std::array<int32_t, 256> TokenCharClasses = MakeTokenCharClasses();

}  // namespace it

// The classifier's class word per character with the letters of Roman numbers marked: the table
// that the French and Italian normalisers bind as it is.
#pragma once

#include <array>
#include <cstdint>

namespace common {

// vlmr::CHAR_* bits per Windows-1252 character; C, D, I, L, M, V and X are Roman digits.
extern const std::array<int32_t, 256> CharClassesWithRoman;

}  // namespace common

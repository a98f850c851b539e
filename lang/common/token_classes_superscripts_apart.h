// The tokeniser's class word per character for the readings that take the superscript two and
// three as the delimiter of the unit before them (m\xB2, km\xB3): the shared builder's table with
// the ordinal indicators as letters, and the multiplication and division signs read as letters
// (as Thorn is). The superscripts stay symbols. The Italian and Spanish engines bind it.
#pragma once

#include <array>
#include <cstdint>

namespace common {

// vlmr::TOKEN_* bits per Windows-1252 character.
extern const std::array<int32_t, 256> TokenClassesSuperscriptsApart;

}  // namespace common

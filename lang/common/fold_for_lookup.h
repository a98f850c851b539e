// Latin-1 folding of a character for the normaliser dictionary's second search, bound by every
// engine's front end.
#pragma once

#include <cstdint>

namespace common {

// Folds the byte in *io: gives the first plain character (0: the character is dropped) and
// leaves the second one in *io (0 when there is none).
uint8_t FoldForLookup(uint8_t* io);

}  // namespace common

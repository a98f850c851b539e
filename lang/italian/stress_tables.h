// Tables of the Italian stress placement.
#pragma once

#include <cstdint>

namespace it {

// A row of the irregular-stress table: the letter count, the word (NUL-padded) and one digit per
// vowel from the start (`1` the stressed one, `0` the others, NUL after the last).
struct StressWordRow {
  uint32_t count;
  char word[16];
  char digits[8];
};
const StressWordRow* StressWordRows(int& count);

// The ending patterns of a last-but-one letter, ended by a pattern beginning with `$`; NULL when
// the letter has none.
const char* const* EndingPatterns(uint8_t letter);

// The -ere stems of a consonant (NULL-ended), or NULL when the consonant has none.
const char* const* EreStemList(uint8_t consonant);

}  // namespace it

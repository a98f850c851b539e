// Where the IPA writers put a stress mark: before the first symbol of the stressed syllable. A
// vowel of the phoneme symbols carries its stress digit ('1' primary, '2' secondary) after it; the
// language says which symbols are vowels, which belong to the consonants of an onset, and how the
// consonants before a vowel group into syllables.
#pragma once

#include <cstdint>

namespace common {

inline constexpr char16_t kIpaPrimaryStressMark = 0x02C8;
inline constexpr char16_t kIpaSecondaryStressMark = 0x02CC;

inline bool IsStressDigit(uint8_t s) { return s == '1' || s == '2'; }

// Walks back over the consonant segments before the vowel at `vowel`, nearest first, until the
// previous vowel (or its stress digit) or a symbol that is no consonant. `take(j)` takes the
// segment that ends before j and gives its start. True when the walk stopped at a vowel.
template <class TakeSegment>
bool WalkSegmentsBack(const uint8_t* symbols, uint32_t vowel, bool (*isNucleus)(uint8_t),
                      bool (*isConsonant)(uint8_t), TakeSegment take) {
  uint32_t j = vowel;
  while (j > 0) {
    const uint8_t c = symbols[j - 1];
    if (isNucleus(c) || (IsStressDigit(c) && j >= 2 && isNucleus(symbols[j - 2]))) return true;
    if (!isConsonant(c)) return false;
    j = take(j);
  }
  return false;
}

// The stress mark to write before the symbol at `at` when it begins the syllable of a vowel
// followed by a stress digit (`syllableStart(v)` gives the first symbol of the syllable whose
// vowel stands at v); 0 for none.
template <class SyllableStart>
char16_t StressMarkBefore(const uint8_t* symbols, uint32_t at, uint32_t length, bool (*isNucleus)(uint8_t),
                          bool (*isConsonant)(uint8_t), SyllableStart syllableStart) {
  uint32_t v = at;
  while (v < length && isConsonant(symbols[v])) ++v;
  if (v >= length || !isNucleus(symbols[v]) || v + 1 >= length || !IsStressDigit(symbols[v + 1])) return 0;
  if (syllableStart(v) != at) return 0;
  return symbols[v + 1] == '1' ? kIpaPrimaryStressMark : kIpaSecondaryStressMark;
}

}  // namespace common

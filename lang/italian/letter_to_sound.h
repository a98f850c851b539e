// The compiled letter-to-sound rules of the Italian engine.
#pragma once

#include <cstdint>

namespace it {

inline constexpr int kLetterRuleCount = 305;
inline constexpr int kMaxRuleElements = 10;
// Nodes of one word that letter-to-sound reads (letters, stress marks and the end marker).
inline constexpr int kMaxConvertedNodes = 128;

struct LetterRule {
  uint8_t before = 0;        // context elements before the letter
  bool atStart = false;      // the first element is the word's first node
  uint8_t elementCount = 0;
  uint8_t list = 0;          // 0: plain output; 1, 2: the voicing list that chooses
  uint32_t elements[kMaxRuleElements] = {};  // A-Z bits 0-25, `1` bit 26, `#` bit 27
  char output[4] = {};       // first (or only) alternative; empty: no output
  char second[4] = {};       // second alternative
};

struct LetterRuleSet {
  LetterRule rules[kLetterRuleCount];
  uint16_t first[26];  // first rule of each letter
  uint16_t count[26];
  int total;
};

extern const LetterRuleSet LetterRules;

// Converts one word's symbols (letters, `1` marks before stressed vowels, `#` at the end) into
// phoneme symbols, a `1` after each stressed vowel's phonemes; returns the symbols written (at
// most `capacity`). Symbols other than A-Z and `1` produce nothing.
int ConvertLetters(const uint8_t* symbols, int count, uint8_t* out, int capacity);

// True when the word begins with an entry of voicing list 1 or 2 (stress marks passed over).
bool WordBeginsWithVoicingEntry(int list, const uint8_t* symbols, int count);

}  // namespace it

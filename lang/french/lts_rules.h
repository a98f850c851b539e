// The French letter-to-sound rules: for each letter symbol a word can hold, an ordered list of
// rules that turn the letter (and the letters just before it) into phonemes.
#pragma once

#include <cstdint>

namespace fr {

// Head bytes of a context pattern's alternatives (bits 5-7 give the kind).
inline constexpr uint8_t CTX_END = 0x00;          // a head of 0 ends the pattern
inline constexpr uint8_t CTX_NODE_ALL = 0x00;     // node test modes (bits 2-3)
inline constexpr uint8_t CTX_NODE_ANY = 0x04;
inline constexpr uint8_t CTX_NODE_NONE = 0x08;
inline constexpr uint8_t CTX_NODE_NOT_ALL = 0x0C;
inline constexpr uint8_t CTX_SEQUENCE = 0x10;     // bits 0-1: length - 2
inline constexpr uint8_t CTX_COUNT_2 = 0x20;      // the consonant count is 2 or more
inline constexpr uint8_t CTX_INITIAL = 0x40;      // no vowel between here and a boundary
inline constexpr uint8_t CTX_NOT_INITIAL = 0x60;
inline constexpr uint8_t CTX_DOUBLED = 0x80;      // the next letter is a consonant written twice
inline constexpr uint8_t CTX_FEATURE_ITEM = 0x80; // an item 0x80 | k tests feature class k

// One rule. Strings are NUL-terminated offsets into the rule set's pool.
struct LetterToSoundRule {
  uint16_t letters;   // letters covered to the left of the list's letter, nearest first
  uint16_t phonemes;  // phonemes that replace the covered letters, in word order
  uint16_t context;   // context pattern tested backward from the leftmost covered letter
  uint32_t c1, c2;    // condition on the right-context flags
  uint32_t s1, s2;    // right-context flags after the rule
};

inline constexpr int kLetterToSoundRuleCount = 194;
inline constexpr int kLetterToSoundPoolSize = 4096;

struct LetterToSoundRuleSet {
  uint8_t pool[kLetterToSoundPoolSize];
  LetterToSoundRule rules[kLetterToSoundRuleCount];
  uint8_t firstRule[128];  // first rule of each letter's list
  uint8_t ruleCount[128];  // 0: the symbol has no list

  const char* Letters(const LetterToSoundRule& r) const { return reinterpret_cast<const char*>(pool + r.letters); }
  const char* Phonemes(const LetterToSoundRule& r) const { return reinterpret_cast<const char*>(pool + r.phonemes); }
  const uint8_t* Context(const LetterToSoundRule& r) const { return pool + r.context; }
};

extern const LetterToSoundRuleSet LetterToSoundRules;

}  // namespace fr

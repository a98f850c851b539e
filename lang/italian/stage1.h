// The Italian stage-1 rule machine: the Italian conditions and actions of the text-rule machine,
// the character classes, the word-shape test of acronyms with its letter-pair table, the
// inline-prosody reader, and the Italian program with its word lists, phonetic-input character
// set, mask table and string pool.
#pragma once

#include <array>
#include <cstdint>

#include "pipeline/node_pool.h"
#include "pipeline/text_rules.h"

namespace vlmr {
struct EngineContext;
}

namespace it {

// One stage-1 step over the stage-1 span; true when nodes went on to stage 2.
bool RunTextRules(vlmr::EngineContext& ctx);

// Character classes of conditions 4 to 7: 4 a letter a-z or A-Z, or the grave mark after a letter
// (`afterLetter`: the node before holds a letter); 5 a digit; 6 lower case; 7 upper case; 14 a
// code below 32; 19 the full stop. Every other class is false. The look-ahead (condition 8) is
// the machine's own: there an apostrophe is a letter too (a 1 before an elided word is un) and a
// grave mark never decides (it cannot follow the blanks that the look-ahead passes over).
bool TestCharClass(int cls, uint8_t symbol, bool afterLetter = false);

// Condition 20: whether the capitals from the mark to the current node can be read as a word.
// When they can, a Letter node holding the grave mark goes after the first vowel (the stress).
bool TestWordShape(vlmr::EngineContext& ctx);

// Which capital may follow which inside a word: row s holds four words, bit 0x80 >> (k & 7) of
// word k >> 3 set when 'A' + k may follow 'A' + s.
extern const std::array<std::array<uint32_t, 4>, 26> LetterPairTable;
// True when capital `second` may follow capital `first`; false for any other symbol.
bool LetterPairAllowed(uint8_t first, uint8_t second);

// Reads the inline prosody written behind the word-start symbol: its opening mark (`!` or `/`)
// in the next node, then up to two numbers separated by `;`, ended by the same mark.
vlmr::RuleResult ReadInlineProsody(vlmr::EngineContext& ctx);

// The Italian handler table and program.
const vlmr::TextRuleOps& TextRuleTable();
const vlmr::TextRuleProgram& ItalianTextRuleProgram();

// Word lists (14 lists; lists 3, 4, 11, 12 and 13 are empty).
inline constexpr int kWordListCount = 14;
extern const char* const* const WordLists[kWordListCount];
// Symbols accepted as phonetic input: bit c & 7 of byte c >> 3.
extern const uint8_t PhoneticInputSet[16];
// N-bit masks of the mask condition: entry n is 1 << n.
extern const uint16_t NBitMasks[16];

// The assembled program and its string pool (generated at build time from text_rules.it).
extern const uint8_t kTextRuleCode[];
extern const uint32_t kTextRuleCodeSize;
extern const char kTextRulePool[];
extern const uint32_t kTextRulePoolSize;

}  // namespace it

// The German stage-1 rule machine: the German conditions and actions of the text-rule machine,
// the German character classes, the inline-prosody reader, and the German program with its word
// lists, symbol set, mask table and string pool.
#pragma once

#include <array>
#include <cstdint>

#include "pipeline/text_rules.h"

namespace vlmr {
struct EngineContext;
}

namespace de {

// One stage-1 step over the stage-1 span; true when nodes went on to stage 2.
bool RunTextRules(vlmr::EngineContext& ctx);

// The German character classes: 4 letter or apostrophe (65-93, 97-126, `'`), 5 digit, 6 lower
// case (97-126: a-z, `{` `|` `}` `~`), 7 upper case (65-93: A-Z, `[` `\` `]`), 14 a control code,
// 19 the full stop. The folded umlauts and the sharp s are letters.
bool TestCharClass(int cls, uint8_t symbol);

// Reads the inline prosody written after the word-start symbol: from the node two after it, up
// to two numbers separated by `;`, ended by `!` (relative) or `/` (absolute).
vlmr::RuleResult ReadInlineProsody(vlmr::EngineContext& ctx);

// The German handler table and program.
const vlmr::TextRuleOps& TextRuleTable();
const vlmr::TextRuleProgram& GermanTextRuleProgram();

// Word lists 0-10: letter names, symbol names, punctuation names, sentence marks, three empty
// abbreviation lists, digits, ten to nineteen, tens, large numbers.
inline constexpr int kWordListCount = 11;
extern const char* const* const WordLists[kWordListCount];
// The symbol set of the phonetic-input condition: bit c & 7 of byte c >> 3.
extern const std::array<uint8_t, 16> SymbolSet;
// N-bit masks of the mask condition: entry n is 1 << n.
extern const uint16_t NBitMasks[16];

// The assembled program and its string pool (generated at build time from text_rules.de).
extern const uint8_t kTextRuleCode[];
extern const uint32_t kTextRuleCodeSize;
extern const char kTextRulePool[];
extern const uint32_t kTextRulePoolSize;

}  // namespace de

// The French stage-1 rule machine: the French conditions and actions of the text-rule machine,
// the insertion of program symbols, the inline-prosody reader, and the French program with its
// word lists, phonetic-input character set, mask table and string pool.
#pragma once

#include <cstdint>

#include "pipeline/node_pool.h"
#include "pipeline/text_rules.h"

namespace vlmr {
struct EngineContext;
}

namespace fr {

// One stage-1 step over the stage-1 span; true when nodes went on to stage 2.
bool RunTextRules(vlmr::EngineContext& ctx);

// Inserts a program symbol before the word start. For Phonetic nodes, `#` and `*` become the word
// boundary `&` with the word class 14 or 17 in its second byte (number words whose last
// consonant depends on what follows).
void InsertSymbol(vlmr::EngineContext& ctx, uint8_t symbol, vlmr::NodeKind kind);

// Word classes set on the boundaries of number words.
inline constexpr uint8_t kClassLinkedNumber = 14;  // `#`
inline constexpr uint8_t kClassFinalConsonant = 17;  // `*`

// Reads the inline prosody written behind the word-start symbol (from the node two after it):
// up to two numbers separated by `;`, ended by `!` (relative) or `/` (absolute).
vlmr::RuleResult ReadInlineProsody(vlmr::EngineContext& ctx);

// The French handler table and program.
const vlmr::TextRuleOps& TextRuleTable();
const vlmr::TextRuleProgram& FrenchTextRuleProgram();

// Word lists (20 lists; lists 3 to 8, 18 and 19 are empty).
inline constexpr int kWordListCount = 20;
extern const char* const* const WordLists[kWordListCount];
// Symbols accepted as phonetic input: bit c & 7 of byte c >> 3.
extern const uint8_t PhoneticInputSet[16];
// N-bit masks of the mask condition: entry n is 1 << n.
extern const uint16_t NBitMasks[16];

// The assembled program and its string pool (generated at build time from text_rules.fr).
extern const uint8_t kTextRuleCode[];
extern const uint32_t kTextRuleCodeSize;
extern const char kTextRulePool[];
extern const uint32_t kTextRulePoolSize;

}  // namespace fr

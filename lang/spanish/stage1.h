// The Spanish stage-1 rule machine: the Spanish conditions and actions of the text-rule machine,
// the character classes, the insertion of stressed symbols, the written stress of a word made of
// Letter nodes (MarkOrthographicStress), the inline-prosody reader, and the Spanish program with
// its word lists, condition-3 character set, mask table and string pool.
#pragma once

#include <cstdint>

#include "pipeline/node_pool.h"
#include "pipeline/text_rules.h"

namespace vlmr {
struct EngineContext;
}

namespace es {

// One stage-1 step over the stage-1 span; true when nodes went on to stage 2.
bool RunTextRules(vlmr::EngineContext& ctx);

// Character classes of conditions 4 to 8: 4 a letter a-z or A-Z or one of the marks `'`, grave
// sign and `~`; 5 a digit; 6 lower case; 7 upper case; 14 a code below 32; 19 the full stop.
// Every other class is false.
bool TestCharClass(int cls, uint8_t symbol);

// False for the command letters C, F, I, N and x, true for every other.
bool IsPassThroughCommand(uint8_t letter);

// Inserts a node of the kind with the symbol before the word start (at the used list's end when
// the span has no word start); a stressed node gets stress level 2.
vlmr::SegmentNode* InsertRuleSymbol(vlmr::EngineContext& ctx, vlmr::NodeKind kind, uint8_t symbol,
                                    bool stressed);

// Inserts every symbol of a pool string or payload: a `'` is not inserted but makes the next
// inserted node stressed.
void InsertStressedString(vlmr::EngineContext& ctx, const char* symbols, vlmr::NodeKind kind);

// The nearest node before `node`, not before `wordStart`, whose symbol is A, E, I, O or U; NULL
// when there is none.
vlmr::SegmentNode* PreviousVowel(vlmr::SegmentNode* node, vlmr::SegmentNode* wordStart);

// Marks the stressed vowel of the word of Letter nodes from `first` to `last` by the Spanish
// spelling rules (the -mente adverbs get a second stress). `acuteSeen`: a vowel of the word
// carried a written accent and is stressed already.
void MarkOrthographicStress(vlmr::SegmentNode* first, vlmr::SegmentNode* last, bool acuteSeen);

// The unstressed words of 2 to 7 letters (upper case), by length: NULL-terminated lists.
extern const char* const* const UnstressedWords[8];

// Reads the inline prosody behind the word-start symbol: up to two numbers separated by `;`
// (at most 9 characters), ended by `!` (relative) or `/` (absolute).
vlmr::RuleResult ReadInlineProsody(vlmr::EngineContext& ctx);

// The Spanish handler table and program.
const vlmr::TextRuleOps& TextRuleTable();
const vlmr::TextRuleProgram& SpanishTextRuleProgram();

// Word lists (23 lists; 3 to 6, 8, 9, 12, 13 and 22 are empty).
inline constexpr int kWordListCount = 23;
extern const char* const* const WordLists[kWordListCount];
// Condition 3: letters, the apostrophe, the blank and " $ % & ) , . ? @ [ ] | ~ (bit c & 7 of
// byte c >> 3).
extern const uint8_t Condition3Set[16];
// N-bit masks of the mask condition: entry n is 1 << n.
extern const uint16_t NBitMasks[16];

// The assembled program and its string pool (generated at build time from text_rules.es).
extern const uint8_t kTextRuleCode[];
extern const uint32_t kTextRuleCodeSize;
extern const char kTextRulePool[];
extern const uint32_t kTextRulePoolSize;

}  // namespace es

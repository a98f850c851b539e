// French letter-to-sound conversion and lexical stress. The letters of a word that neither the
// user lexicon nor the exception dictionary took are turned into phonemes by the rules of
// lts_rules.h, from the word's last letter to its first; then the word gets its stress.
#pragma once

#include <cstdint>

#include "pipeline/node_pool.h"

namespace vlmr {
struct EngineContext;
}

namespace fr {

// Directions of MatchRuleContext.
inline constexpr int CONTEXT_BACKWARD = 0;
inline constexpr int CONTEXT_FORWARD = 1;

// True when the context pattern holds from `start` in `direction`. Node tests look at the nodes
// next to `start` inside the current cursor's span. `consonantCount` is the number of consonant
// phonemes produced since the last vowel to the right (the letter rules keep it; a caller with no
// such count passes the start-of-word value 1). A NULL pattern or start never holds.
bool MatchRuleContext(vlmr::EngineContext& ctx, const uint8_t* pattern, vlmr::SegmentNode* start,
                      int direction, int32_t consonantCount = 1);

// Converts the Letter nodes of the current word of the word window (between its boundary and its
// last node) into Phonetic nodes, from the right. Runs inside the stage-2 step (the stage-2
// cursor is current). The word window's last node always stays a live node: when the word's
// last letters are silent it moves to the node before them (the boundary when no phoneme is
// left). The previous word's boundary loses its flag 0x20, which asked for verb endings here.
void ApplyLetterToSound(vlmr::EngineContext& ctx);

// Gives the current word its stress: level 2, 3 when the word carried the emphasis mark, 1 when
// it carried the de-emphasis mark, on its last full vowel (its leftmost schwa when it has only
// schwas). `dictionaryStressByte` is the stress byte of a class-only dictionary entry (0 none):
// when it is set, the word is stressed only if one of its four 2-bit fields is 3.
void AssignLexicalStress(vlmr::EngineContext& ctx, uint8_t dictionaryStressByte = 0);

}  // namespace fr

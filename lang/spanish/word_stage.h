// The Spanish word stage: the Letter words of stage 1 become Phonetic nodes. A word is first
// offered to the built-in loanword lexicon and the user lexicon; otherwise each letter is
// rewritten in place by the letter rules (seseo, soft b d g, silent h and u, ll, tap and trill,
// voiced s, x), looking at its neighbours. The stress that stage 1 put on a vowel stays on it.
#pragma once

#include <cstdint>

#include "pipeline/node_pool.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/word_stage.h"

namespace vlmr {
struct EngineContext;
}

namespace es {

// What the previous letter of the word was (PrevLetterClass).
inline constexpr uint32_t kClassNone = 0;     // word start
inline constexpr uint32_t kClassNasal = 1;    // M, N, Ñ
inline constexpr uint32_t kClassLateral = 2;  // L, LL
inline constexpr uint32_t kClassOther = 3;

// Results of PeekLetterContext.
inline constexpr int32_t kContextWait = -1;       // input exhausted: wait for stage 1
inline constexpr int32_t kContextEnd = 0;         // a phrase mark or the end of a piece follows
inline constexpr int32_t kContextWordEnd = 1;     // the word ends (one `&` boundary follows)
inline constexpr int32_t kContextLetter = 2;      // a letter or phoneme follows

// Longest word (in letters) that the loanword lexicon is searched for.
inline constexpr int kLoanwordMaxKey = 40;

// Word-stage state, at the start of the context's word-stage storage block. The word start and
// word end (first and last letter of the current word) are the stage-2 cursor's work1 and work2.
struct SpanishWordStage {
  vlmr::WordStageShared shared;
  uint32_t PrevLetterClass;
  vlmr::SegmentNode* next;  // the word's next position, left by PeekLetterContext
  // The letter rules stopped inside a word waiting for more input; the next step goes on at
  // this letter without offering the rest of the word to the lexicons.
  vlmr::SegmentNode* resumeAt;
};

SpanishWordStage& WordStageState(vlmr::EngineContext& ctx);

// Language-module operations.
void ResetWordStage(vlmr::EngineContext& ctx);
bool RunWordStage(vlmr::EngineContext& ctx);

// Looks at what follows the current letter (the stage-2 cursor's scan node) and leaves the next
// node of the stage's kinds in the state's `next`: one of the kContext results.
int32_t PeekLetterContext(vlmr::EngineContext& ctx);
// Converts the current letter and moves the current position on; true.
bool ApplyLetterRule(vlmr::EngineContext& ctx);
// Replaces the word from work1 to work2 by its loanword pronunciation; true when it did.
bool ApplyLoanwordLexicon(vlmr::EngineContext& ctx);
// Builds the lexicon's index once per process; true when it was already built.
bool InitLoanwordIndex();

// Upper-case letters mapped before the rules (128 entries by code).
extern const uint8_t LetterMap[128];

// The loanword lexicon: records in the normaliser dictionary's format (word as key,
// pronunciation as expansion), sorted in its order.
inline constexpr uint32_t kLoanwordCount = 77;
const vlmr::NormLexicon& LoanwordLexicon();

}  // namespace es

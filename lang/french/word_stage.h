// The French word stage: turns each word that stage 1 left into phoneme nodes. A word already
// spelled in phonemes gets its boundary and stress; a word of letters goes through the user
// lexicon and the exception dictionary, is taken apart into prefixes, stem and suffixes that are
// looked up again, and whatever letters remain go through the letter-to-sound rules and lexical
// stress.
#pragma once

#include <cstdint>

#include "pipeline/node_pool.h"
#include "pipeline/word_stage.h"
#include "lang/french/exceptions.h"

namespace vlmr {
struct EngineContext;
}

namespace fr {

// Word classes kept in the second byte of a word's boundary node (0-31; 0 an ordinary word).
// The meanings are documented with the exception dictionary (lang/french/exceptions.txt).
enum WordClass : uint8_t {
  WC_NONE = 0,
  WC_LIAISON_WORD = 1,   // content word that links to the next (petit, grand, tres ...)
  WC_NO_LIAISON = 2,     // conjunction or preposition that never links (et, ou, mais, car, comme)
  WC_OBJECT_PRONOUN = 3, // me te se nous vous elle elles (m' s' t')
  WC_AUXILIARY = 4,      // forms of etre and avoir
  WC_DEFINITE = 5,       // le la les l' aux des
  WC_PRECLITIC = 6,      // lui leur y: pronouns before a verb, no liaison
  WC_PREPOSITION = 7,    // dans pour avec sur sous chez sans vers par ...
  WC_DETERMINER = 8,     // un une ce cet cette ces mon ma mes son sa ses ...
  WC_RELATIVE = 9,       // que qu' qui quoi dont ou quand comment pourquoi ...
  WC_DE = 10,            // de d' du
  WC_A = 11,             // a au
  WC_EN = 12,            // en
  WC_VERB = 13,          // a conjugated verb
  WC_NUMBER = 14,        // number words
  WC_NEGATION = 15,      // ne n' pas plus jamais rien point
  WC_SUBJECT = 16,       // je j' tu il ils on (and nous vous elle as subjects)
  WC_NUMBER_VARIABLE = 17,  // six huit dix neuf: final consonant depends on the next word
  WC_ADJECTIVE = 18,     // prenominal adjective: links only into its noun (petit ami, bon anniversaire)
};

// Flags of the boundary node and of phonemes used by the French word stage.
inline constexpr uint32_t BOUNDARY_PLURAL = 0x20;  // -s or -aux plural: right context of the next word
// Marks above the core's node bits. On a Letter: a hyphen stood before it inside the word (set by
// stage 1, which drops the hyphen). On a word's boundary: the word is a part of a hyphenated word
// and follows the part before it; or the word is a feminine noun (un before it becomes une).
inline constexpr uint32_t LETTER_AFTER_HYPHEN = 0x100;
inline constexpr uint32_t BOUNDARY_AFTER_HYPHEN = 0x100;
inline constexpr uint32_t BOUNDARY_FEMININE = 0x200;

// French word-stage state, at the start of the context's word-stage storage block. The shared
// word window comes first, as the shared reset of the window wants it.
struct AffixRecord;
struct FrenchWordStage {
  vlmr::WordStageShared shared;
  const AffixRecord* lastAffix;  // the last affix record that matched
  uint8_t dictionaryFlags;       // the flag byte of a class-only dictionary entry (0 none)
  uint8_t wordClass;             // the class being chosen for the current word (0 none)
  uint8_t elision;               // a prefix with a boundary value (d' l' ...) matched
  uint8_t lastNodeFreed;         // the current word's last node was freed without a successor
  uint8_t finishedLastDeleted;   // FinishWord deleted the previous word's last node
  uint8_t quatreBefore;          // the word finished before the previous one was quatre (quatre vingt)
};

FrenchWordStage& WordStageState(vlmr::EngineContext& ctx);

// Stage-2 operations of the language module. The reset clears the shared word window and the
// quatre-vingt state.
bool PhonetiseWord(vlmr::EngineContext& ctx);
void ResetWordStage(vlmr::EngineContext& ctx);

// Inside the module.
bool AnalyseMorphology(vlmr::EngineContext& ctx);
bool LookupExceptionDictionary(vlmr::EngineContext& ctx);
inline constexpr int AFFIX_PREFIX = 1;
inline constexpr int AFFIX_SUFFIX = 0;
const AffixRecord* MatchAffix(vlmr::EngineContext& ctx, vlmr::SegmentNode* first, vlmr::SegmentNode* last,
                              const AffixRecord* const* list, int forward);
void ApplyStressMarks(vlmr::EngineContext& ctx);
void MarkSyllableOnsets(vlmr::EngineContext& ctx, vlmr::SegmentNode* node);

// Error codes of a malformed word.
inline constexpr int ERROR_WORD_NO_BOUNDARY = 27;  // not `&` followed by a letter
inline constexpr int ERROR_WORD_BAD_LETTER = 28;   // a letter outside @-Z and 1-5

// Affix lists. A record: the affix (prefixes in reading order, suffixes written backwards from
// the last letter), a context pattern in the letter-to-sound rules' format (a prefix's tested
// forward over the letters after it, a suffix's backward over the letters before it), whether
// the rest is looked up again, the class, the boundary value, a spare byte and the records that
// may follow it (a NULL-terminated array).
struct AffixRecord {
  const char* affix;
  const uint8_t* context;
  uint8_t retry;
  uint8_t wordClass;
  int8_t boundaryValue;
  uint8_t spare;
  const AffixRecord* const* followedBy;
};

// The affix lists (NULL-terminated arrays of records; NULL when the letter has none): prefixes
// by the word's first letter, suffixes by its last.
const AffixRecord* const* PrefixList(uint8_t letter);
const AffixRecord* const* SuffixList(uint8_t letter);

}  // namespace fr

// The text normaliser's tokens: a doubly linked list of TextTokens hanging off the front end's
// head sentinel, each with a ClassSet of up to 96 token classes, plus the list operations the
// tokeniser, the classifier and the rule actions use.
#pragma once

#include <cstdint>

namespace vlmr {

class TextFrontEnd;
struct NormLexiconEntry;

// 96 token classes in three 32-bit words: class b is bit (b mod 32) of word 2 - (b div 32), so
// classes 0-31 live in words[2] and 64-95 in words[0]. Dictionary records store the same layout.
inline constexpr int32_t CLASS_COUNT = 96;

struct ClassSet {
  uint32_t words[3];
};

bool HasClass(int32_t cls, const ClassSet* set);  // false for a NULL set or a class out of range
void SetClass(int32_t cls, ClassSet* set);
void ClearClass(int32_t cls, ClassSet* set);
// The smallest class above `cls` that is in the set; 0 when there is none.
int32_t FindNextClass(int32_t cls, const ClassSet* set);
bool HasAllClasses(const ClassSet& a, const ClassSet& b);  // every class of a is in b
bool HasAnyClass(const ClassSet& a, const ClassSet& b);    // a and b share a class

// The classes the shared front end gives a fixed role; each language names its own numbers
// (-1: the language has no such class).
inline constexpr int32_t CASE_GROUP_SIZE = 4;

struct ClassRoles {
  int16_t transparent;        // passes the rules unchanged
  int16_t control;            // an escape sequence
  int16_t lineStart;          // a line feed token
  int16_t barrier;            // rules do not look across it
  int16_t delimiterSupplied;  // a blank delimiter was supplied by a reading action
  int16_t keepPeriod;         // a `.` delimiter stays when a reading replaces the token
  int16_t caseGroup[CASE_GROUP_SIZE];  // dictionary condition: any one of these
  int16_t exactKey;           // dictionary condition: the text equals the key with regard to case
  int16_t period;             // dictionary condition: the token's delimiter is `.`
};

// Per-character split marks of a word token.
inline constexpr uint8_t SPLIT_NONE = 1;
inline constexpr uint8_t SPLIT_LETTER_DIGIT = 2;  // a cut before this character
inline constexpr uint8_t SPLIT_JOINER = 3;        // this character joins two parts

// Limits of the token list.
inline constexpr int32_t MAX_TOKENS = 210;       // tokens the tokeniser fills the list with
inline constexpr int32_t MAX_TOKEN_CHARS = 100;  // characters the tokeniser puts in one token

struct TextToken {
  TextToken* prev;  // the head sentinel for the first token
  TextToken* next;  // NULL after the last
  uint16_t entryId;   // matched dictionary record's id (0 none)
  uint16_t secondId;  // its second id
  ClassSet classes;
  const NormLexiconEntry* entry;  // the matched record, NULL when none
  uint32_t listId;                // the list that produced the token
  char* text;                     // the token's characters, NUL-terminated (NULL: none)
  uint16_t length;                // characters of text
  char* reading;                  // spoken instead of the text (NULL: none)
  uint8_t* splitMarks;            // one SPLIT_* per character of text (NULL: none)
  uint8_t delimiter;              // the character that ended the token (0: none)
  uint16_t isWord;                // a word token still to be looked up and split
  uint16_t isNumber;              // a token of digits
  int32_t value;                  // the number's value (number tokens and rule actions)
  uint32_t extra;                 // one more word used by the German build
};

// Where to insert relative to a reference token, and which neighbour a removal gives back.
inline constexpr int32_t TOKEN_AFTER = 1;
inline constexpr int32_t TOKEN_BEFORE = -1;

// Error codes kept by TextFrontEnd::RecordError.
inline constexpr int32_t FE_ERR_NO_MEMORY = 1;
inline constexpr int32_t FE_ERR_NULL_REFERENCE = 2;   // a list operation without a reference
inline constexpr int32_t FE_ERR_NO_PREVIOUS = 3;      // insertion before the first token
inline constexpr int32_t FE_ERR_NO_CACHED_TOKEN = 4;  // reinsertion with an empty cache

// A zeroed token (isWord 1) linked after ref; it becomes the last token when ref was the last.
// NULL (error recorded) when ref is NULL or memory runs out.
TextToken* InsertTokenAfter(TextFrontEnd& fe, TextToken* ref);
// The same before ref; ref must have a previous token (the head counts).
TextToken* InsertTokenBefore(TextFrontEnd& fe, TextToken* ref);
// Links the cached (unlinked) token back, after ref (where TOKEN_AFTER) or before it; NULL when
// the cache is empty.
TextToken* ReinsertCachedToken(TextFrontEnd& fe, TextToken* ref, int32_t where);
// A new token after ref (where not TOKEN_BEFORE) or before it, whose reading is a copy of
// `reading` and whose delimiter is a blank: 1, or the recorded error (-1).
int32_t InsertTokenWithReading(TextFrontEnd& fe, TextToken* ref, const char* reading, int32_t where);
// Unlinks and frees the token with its strings; gives its next token (where not TOKEN_BEFORE)
// or its previous one. The front end's last token, rule cursor and emission state are repaired.
TextToken* DeleteToken(TextFrontEnd& fe, TextToken* token, int32_t where);
// Unlinks the token without freeing it and keeps it as the cached token (a token already in the
// cache is freed); gives its next token (where not TOKEN_BEFORE) or its previous one.
TextToken* UnlinkToken(TextFrontEnd& fe, TextToken* token, int32_t where = TOKEN_AFTER);
// Frees the string held in *field and, when n is not 0, allocates n + 1 zeroed bytes for it:
// 1, or -1 when memory runs out (the field is then NULL).
int32_t AllocString(char** field, uint32_t n);

// Frees a token that is not in any list, with its strings.
void FreeToken(TextToken* token);

}  // namespace vlmr

/*
 * Finds the entry for a text token in a sorted table of packed records and writes its ids and
 * extra classes into the token. The first use of a lexicon builds its offset index and checks the
 * records; if the check fails, lookups find nothing. MatchNormLexicon gets the run of records with
 * an equal key from FindNormEntries, trying a folded spelling if the plain one is absent, and
 * takes the first whose conditions hold.
 */
#include "pipeline/norm_lexicon.h"

#include <cstring>

#include "pipeline/engine_context.h"
#include "pipeline/text_front_end.h"

namespace vlmr {

namespace {

// Longest text that is folded for the second search (a fold gives at most two characters each).
constexpr uint32_t FOLD_BUFFER = 512;

// Needs a built index, so callers go through InitNormLexicon first.
const NormLexiconEntry* EntryAt(const NormLexicon& lexicon, uint32_t i) {
  return reinterpret_cast<const NormLexiconEntry*>(lexicon.records + lexicon.index->offsets[i]);
}

void BuildIndex(const NormLexicon& lexicon) {
  NormLexiconIndex& index = *lexicon.index;
  index.valid = false;
  if (lexicon.recordCount > 0 && (lexicon.records == nullptr || lexicon.offsets == nullptr)) return;
  if (index.offsets == nullptr) return;
  index.offsets[0] = 0;
  // The source offsets give where each record ends, so the index adds a leading 0. Source offsets
  // 40 and 72 become 0, 40, 72, and record 1 takes bytes 40 to 71.
  for (uint32_t i = 1; i <= lexicon.recordCount; ++i) index.offsets[i] = lexicon.offsets[i - 1];
  if (lexicon.recordCount > 0 && index.offsets[lexicon.recordCount] > lexicon.recordsSize) return;
  // Each record must fill exactly the room between its offset and the next, with its key and
  // its expansion NUL-terminated inside it.
  for (uint32_t i = 0; i < lexicon.recordCount; ++i) {
    const uint32_t at = index.offsets[i];
    const uint32_t end = index.offsets[i + 1];
    // The two extra bytes are the NULs of key and expansion. This test comes before the header is
    // read, so that a record too short to hold one is rejected first.
    if (end < at || end - at < NORM_RECORD_HEADER + 2) return;
    const NormLexiconEntry* e = reinterpret_cast<const NormLexiconEntry*>(lexicon.records + at);
    const uint32_t length = e->RecordLength();
    const uint32_t keyLength = e->KeyLength();
    if (length != end - at || NORM_RECORD_HEADER + keyLength + 2 > length) return;
    const uint8_t* bytes = lexicon.records + at;
    if (bytes[NORM_RECORD_HEADER + keyLength] != 0 || bytes[length - 1] != 0) return;
  }
  index.valid = true;
}

int CompareWithEntry(const char* key, uint32_t length, const NormLexiconEntry* e) {
  return CompareNormKeys(reinterpret_cast<const uint8_t*>(key), length,
                         reinterpret_cast<const uint8_t*>(e->Key()), e->KeyLength());
}

bool IsCaseGroup(const ClassRoles& roles, int32_t cls) {
  for (int16_t c : roles.caseGroup) {
    if (c >= 0 && c == cls) return true;
  }
  return false;
}

// The case-group classes and the exact-key condition are alternatives, of which one is enough;
// every other condition must hold by itself. An entry listing two case-group classes and the
// period role accepts a token with either class, but only if its delimiter is '.'. An entry
// without conditions accepts any token.
bool ConditionsHold(const NormLexiconEntry* e, const ClassRoles& roles, const TextToken* token) {
  const ClassSet conditions = e->Conditions();
  bool groupListed = false;
  bool groupHolds = false;
  // Conditions are evaluated from the smallest class up.
  for (int32_t c = 0; c < CLASS_COUNT; ++c) {
    if (!HasClass(c, &conditions)) continue;
    if (IsCaseGroup(roles, c)) {
      groupListed = true;
      if (!groupHolds && HasClass(c, &token->classes)) groupHolds = true;
    } else if (c == roles.exactKey) {
      groupListed = true;
      if (!groupHolds && token->length == e->KeyLength() && token->text != nullptr &&
          std::memcmp(token->text, e->Key(), token->length) == 0) {
        groupHolds = true;
      }
    } else if (c == roles.period) {
      if (token->delimiter != '.') return false;
    } else if (!HasClass(c, &token->classes)) {
      return false;
    }
  }
  return !groupListed || groupHolds;
}

}  // namespace

// Concurrent first callers wait for a single build, and its result is final: a lexicon that failed
// the check is not tried again.
bool InitNormLexicon(const NormLexicon& lexicon) {
  if (lexicon.index == nullptr) return false;
  std::call_once(lexicon.index->once, BuildIndex, std::cref(lexicon));
  return lexicon.index->valid;
}

const NormLexiconEntry* GetNormEntry(const NormLexicon& lexicon, uint32_t i) {
  if (!InitNormLexicon(lexicon) || i >= lexicon.recordCount) return nullptr;
  return EntryAt(lexicon, i);
}

// The records must be sorted in CompareNormKeys order for the halving to work. Returns the number
// of equal keys and leaves *first alone when there are none.
uint32_t FindNormEntries(const NormLexicon& lexicon, const char* key, uint32_t length, uint32_t* first) {
  if (key == nullptr || !InitNormLexicon(lexicon)) return 0;
  uint32_t lo = 0;
  uint32_t hi = lexicon.recordCount;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    const int order = CompareWithEntry(key, length, EntryAt(lexicon, mid));
    if (order == 0) {
      // The hit may be anywhere in a run of equal keys, so widen it both ways. With 5 records and
      // matches at 2 and 3, mid is 2, start stays 2, end becomes 4 and the result is 2.
      uint32_t start = mid;
      while (start > 0 && CompareWithEntry(key, length, EntryAt(lexicon, start - 1)) == 0) --start;
      uint32_t end = mid + 1;
      while (end < lexicon.recordCount && CompareWithEntry(key, length, EntryAt(lexicon, end)) == 0) ++end;
      if (first != nullptr) *first = start;
      return end - start;
    }
    if (order < 0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return 0;
}

int32_t MatchNormLexicon(const NormLexicon& lexicon, const ClassRoles& roles, FoldForLookupFn fold,
                         TextToken* token) {
  if (token == nullptr || token->text == nullptr || token->length == 0) return 0;
  uint32_t first = 0;
  uint32_t count = FindNormEntries(lexicon, token->text, token->length, &first);
  // Half the buffer is the limit because each character can yield two: 256 characters fill at most
  // 512 bytes.
  if (count == 0 && fold != nullptr && token->length <= FOLD_BUFFER / 2) {
    // Second search over the folded text, only when some character became two.
    char folded[FOLD_BUFFER];
    uint32_t n = 0;
    bool grew = false;
    for (uint32_t k = 0; k < token->length; ++k) {
      uint8_t io = static_cast<uint8_t>(token->text[k]);
      const uint8_t c = fold(&io);
      if (c != 0) folded[n++] = static_cast<char>(c);
      if (io != 0) {
        folded[n++] = static_cast<char>(io);
        grew = true;
      }
    }
    if (grew) count = FindNormEntries(lexicon, folded, n, &first);
  }
  // Among equal keys the record order decides, since the first entry that fits wins. A token that
  // matches none is left unchanged.
  for (uint32_t i = first; i < first + count; ++i) {
    const NormLexiconEntry* e = EntryAt(lexicon, i);
    if (!ConditionsHold(e, roles, token)) continue;
    token->entryId = e->Id();
    token->secondId = e->SecondId();
    token->entry = e;
    const ClassSet add = e->AddClasses();
    for (int k = 0; k < 3; ++k) token->classes.words[k] |= add.words[k];
    // Done after the merge, so the transparent class is gone even if the entry itself added it.
    ClearClass(roles.transparent, &token->classes);
    return 1;
  }
  return 0;
}

int32_t MatchNormLexicon(TextFrontEnd& fe, TextToken* token) {
  const FrontEndOps* ops = fe.Ops();
  // A language without a lexicon simply reports no match.
  if (ops == nullptr || ops->lexicon == nullptr) return 0;
  return MatchNormLexicon(*ops->lexicon, ops->roles, ops->FoldForLookup, token);
}

}  // namespace vlmr

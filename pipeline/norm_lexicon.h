// The normaliser dictionary: a language's read-only table of abbreviations, symbols and special
// words, searched by key without regard to case. A token whose text is a key, and whose classes
// satisfy one of the key's records, takes that record's classes and ids.
//
// Record format (little-endian, records contiguous, sorted by CompareNormKeys):
//   0  u16 id (unique, 1-based)        2 u16 reserved 0
//   4  u16 second id                   6 u16 reserved 0
//   8  12 bytes ClassSet of classes to add to a matching token
//   20 12 bytes ClassSet of conditions
//   32 u32 list id (the list under which a matching token is filed)
//   36 u32 own list id (the list of the record itself)
//   40 u16 record length = 44 + key length + 1 + expansion length + 1
//   42 u16 key length
//   44 key, NUL-terminated; then the expansion, NUL-terminated (may be empty)
// One key may have several records in a row; they are tried in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "pipeline/tokens.h"

namespace vlmr {

inline constexpr uint32_t NORM_RECORD_HEADER = 44;

// Case folding of Windows-1252 letters: capitals to their small letters (A-Z, the Latin-1
// capitals but the multiplication sign, and the capitals S, OE, Z and Y with diaeresis of
// 0x8A-0x9F). Every other byte is itself.
constexpr uint8_t FoldKeyCase(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<uint8_t>(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
  }
}

// The order of the dictionary, used both by the packer that writes it and by the search: bytes
// compared after FoldKeyCase, a key that is a prefix of another first. <0, 0 or >0.
constexpr int CompareNormKeys(const uint8_t* a, size_t aLength, const uint8_t* b, size_t bLength) {
  const size_t n = aLength < bLength ? aLength : bLength;
  for (size_t k = 0; k < n; ++k) {
    const uint8_t x = FoldKeyCase(a[k]);
    const uint8_t y = FoldKeyCase(b[k]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (aLength == bLength) return 0;
  return aLength < bLength ? -1 : 1;
}

// One record, read in place (byte-aligned view of the record's header).
struct NormLexiconEntry {
  uint8_t header[NORM_RECORD_HEADER];

  uint16_t Id() const { return U16(0); }
  uint16_t SecondId() const { return U16(4); }
  ClassSet AddClasses() const { return Set(8); }
  ClassSet Conditions() const { return Set(20); }
  uint32_t ListId() const { return U32(32); }
  uint32_t OwnListId() const { return U32(36); }
  uint16_t RecordLength() const { return U16(40); }
  uint16_t KeyLength() const { return U16(42); }
  const char* Key() const { return reinterpret_cast<const char*>(header) + NORM_RECORD_HEADER; }
  const char* Expansion() const { return Key() + KeyLength() + 1; }

 private:
  uint16_t U16(int at) const { return static_cast<uint16_t>(header[at] | (header[at + 1] << 8)); }
  uint32_t U32(int at) const {
    return static_cast<uint32_t>(header[at]) | (static_cast<uint32_t>(header[at + 1]) << 8) |
           (static_cast<uint32_t>(header[at + 2]) << 16) | (static_cast<uint32_t>(header[at + 3]) << 24);
  }
  ClassSet Set(int at) const { return ClassSet{{U32(at), U32(at + 4), U32(at + 8)}}; }
};
static_assert(sizeof(NormLexiconEntry) == NORM_RECORD_HEADER && alignof(NormLexiconEntry) == 1);

// The in-memory index of record offsets, built once per process by InitNormLexicon. Its storage
// is supplied with the dictionary (recordCount + 1 entries).
struct NormLexiconIndex {
  std::once_flag once;
  uint32_t* offsets;  // offsets[i]: record i; offsets[recordCount]: the end
  bool valid;         // every record lies inside the table and is well formed
};

struct NormLexicon {
  const uint8_t* records;   // the records, contiguous
  uint32_t recordsSize;     // bytes of records
  // Offsets of the second to the last record, then the end offset (recordCount entries; the
  // first record's offset 0 is implicit).
  const uint32_t* offsets;
  uint32_t recordCount;
  NormLexiconIndex* index;
};

// Builds the dictionary's index (once per process; safe from several threads). False when the
// table is malformed: every search then finds nothing.
bool InitNormLexicon(const NormLexicon& lexicon);

// Record i of the dictionary (NULL when out of range or the index is not valid).
const NormLexiconEntry* GetNormEntry(const NormLexicon& lexicon, uint32_t i);

// Binary search for the key without regard to case: the number of consecutive records with an
// equal key, the first of them in *first; 0 when the key is absent.
uint32_t FindNormEntries(const NormLexicon& lexicon, const char* key, uint32_t length, uint32_t* first);

// Folds one character for the second search (the FoldAccent contract: returns the first
// character, 0 for none, and leaves the second, 0 for none, in *io).
using FoldForLookupFn = uint8_t (*)(uint8_t* io);

// Looks the token up: the first record of its key whose conditions hold gives the token its
// entry, ids and classes (the transparent class is then cleared). 1 matched, 0 not.
int32_t MatchNormLexicon(const NormLexicon& lexicon, const ClassRoles& roles, FoldForLookupFn fold,
                         TextToken* token);
// The same with the language of the front end's context (0 when it has no dictionary).
int32_t MatchNormLexicon(TextFrontEnd& fe, TextToken* token);

}  // namespace vlmr

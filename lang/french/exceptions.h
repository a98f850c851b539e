// The French exception dictionary: whole words (and stems found behind affixes) whose letters the
// letter-to-sound rules would misread, with their phonemes and word class. The readable sources
// are lang/french/exceptions.txt and lang/french/exceptions_more.txt; tools/exdict_pack merges
// and packs them at build time into the binary form described here, which the word stage
// searches.
//
// Packed form. An index of 27 entries: 0-25 for the first letters A-Z, each giving where that
// letter's length array begins; entry 26 gives where the word that holds the end of all entries
// lies. A length array is indexed by k, the number of letters after the first: entry k is the
// offset of the first entry of the group (first letter, k), entry k + 1 the end of that group.
// Groups are searched linearly; the first matching entry wins.
//
// An entry, in bytes:
//  - byte 0: bits 0-4 the phoneme count n (0: a class-only entry), bits 5-7 bits 2-4 of the class;
//  - the key: the k letters after the first as 5-bit codes (A-Z 1-26, `@` 0, accent digits 1-5 as
//    27-31), in a cycle of three letters over two bytes: letter 1 in bits 2-6 of key byte 0,
//    letter 2 in bits 0-4 of key byte 1, letter 3 with its bits 2-4 in bits 5-7 of key byte 1 and
//    its bits 0-1 in bits 0-1 of key byte 2, letter 4 in bits 2-6 of key byte 2, and so on. Bits 0-1
//    of key byte 0 hold bits 0-1 of the class. The key has floor(2k / 3) + 1 bytes (1 for k = 0);
//  - n = 0: one flag byte (the stress byte);
//  - n > 0: the phonemes as 6-bit codes (symbol & 63; a phoneme's symbol is its code | 0x40), in a
//    cycle of four over three bytes b, b+1, b+2: A in bits 0-5 of b; B with bits 4-5 in bits 6-7
//    of b and bits 0-3 in bits 0-3 of b+1; C with bits 2-5 in bits 4-7 of b+1 and bits 0-1 in bits
//    0-1 of b+2; D in bits 2-7 of b+2. After a key whose last letter lies in bits 2-6 the first
//    phoneme is an A in the byte after the key; after one in bits 0-4 a B that begins in bits 6-7
//    of the last key byte; after one that ends in bits 0-1, and for k = 0, a D in bits 2-7 of the
//    last key byte. The entry ends with the byte that holds its last phoneme's last bits.
#pragma once

#include <cstdint>

namespace fr {

struct ExceptionDictionary {
  const uint32_t* index;  // 27 entries
  const uint32_t* groups;
  uint32_t groupCount;    // entries in `groups`
  const uint8_t* entries;
  uint32_t entriesSize;
  uint32_t entryCount;
};
extern const ExceptionDictionary FrenchExceptionDictionary;

// The source entries in source order, file by file (for checks and tests): the key as the word
// stage sees it (capitals, accents as digits, `@` for the apostrophe), the phonemes ("" for a
// class-only entry), the class, the stress byte (0 unless class-only), and where the entry is
// written (line and source file name).
struct ExceptionSourceEntry {
  const char* key;
  const char* phonemes;
  uint8_t wordClass;
  uint8_t stress;
  uint16_t line;
  const char* file;
};
extern const ExceptionSourceEntry FrenchExceptionEntries[];
extern const uint32_t FrenchExceptionEntryCount;

// The keys of the nouns that the sources mark feminine, sorted (strcmp order). The packed
// dictionary has no room for a gender; the word stage looks a word up here by the same key.
extern const char* const FrenchFeminineNouns[];
extern const uint32_t FrenchFeminineNounCount;

inline constexpr int DICTIONARY_LETTERS = 26;
inline constexpr int DICTIONARY_MAX_LOOKUP_LETTERS = 32;  // letters after the first that are tried
inline constexpr int DICTIONARY_MAX_KEY_LETTERS = 15;     // letters of a key in the source
inline constexpr int DICTIONARY_MAX_PHONEMES = 12;
inline constexpr int DICTIONARY_MAX_CLASS = 22;

// 5-bit code of a key letter.
inline constexpr uint8_t DictionaryLetterCode(uint8_t symbol) {
  return (symbol >= '1' && symbol <= '5') ? static_cast<uint8_t>(27 + symbol - '1')
                                          : static_cast<uint8_t>(symbol & 31);
}

// Key bytes for k letters after the first.
inline constexpr int DictionaryKeyBytes(int k) { return k == 0 ? 1 : (2 * k) / 3 + 1; }

// Stores letter i (1-based, among the letters after the first) into the key bytes.
inline void PackKeyLetter(uint8_t* key, int i, uint8_t code) {
  const int b = 2 * ((i - 1) / 3);
  switch ((i - 1) % 3) {
    case 0: key[b] = static_cast<uint8_t>(key[b] | ((code & 31) << 2)); break;
    case 1: key[b + 1] = static_cast<uint8_t>(key[b + 1] | (code & 31)); break;
    default:
      key[b + 1] = static_cast<uint8_t>(key[b + 1] | (((code >> 2) & 7) << 5));
      key[b + 2] = static_cast<uint8_t>(key[b + 2] | (code & 3));
      break;
  }
}

inline uint8_t UnpackKeyLetter(const uint8_t* key, int i) {
  const int b = 2 * ((i - 1) / 3);
  switch ((i - 1) % 3) {
    case 0: return static_cast<uint8_t>((key[b] >> 2) & 31);
    case 1: return static_cast<uint8_t>(key[b + 1] & 31);
    default: return static_cast<uint8_t>((((key[b + 1] >> 5) & 7) << 2) | (key[b + 2] & 3));
  }
}

// Mask of the bits of the last key byte that hold letters (k >= 1).
inline constexpr uint8_t LastKeyByteMask(int k) {
  return k == 1 ? 0x7C : (k % 3 == 1 ? 0x7F : (k % 3 == 2 ? 0x1F : 0x03));
}

// Where the phonemes of an entry with k letters after the first begin: the byte offset (from the
// first key byte) of the base of their first cycle, and the slot (0 A, 1 B, 2 C, 3 D) of the
// first phoneme in it.
struct PhonemeStart {
  int base;
  int slot;
};
inline constexpr PhonemeStart DictionaryPhonemeStart(int k) {
  const int last = DictionaryKeyBytes(k) - 1;
  if (k % 3 == 1) return {last + 1, 0};
  if (k % 3 == 2) return {last, 1};
  return {last - 2, 3};
}

// Byte (from the first key byte) and bit placement of phoneme i (0-based) of an entry.
inline int PhonemeEndByte(int k, int i) {
  const PhonemeStart s = DictionaryPhonemeStart(k);
  const int slot = s.slot + i;
  const int b = s.base + 3 * (slot / 4);
  static constexpr int kEnd[4] = {0, 1, 2, 2};
  return b + kEnd[slot % 4];
}

inline void PackPhoneme(uint8_t* key, int k, int i, uint8_t symbol) {
  const PhonemeStart s = DictionaryPhonemeStart(k);
  const int slot = s.slot + i;
  const int b = s.base + 3 * (slot / 4);
  const uint8_t code = symbol & 63;
  switch (slot % 4) {
    case 0: key[b] = static_cast<uint8_t>(key[b] | code); break;
    case 1:
      key[b] = static_cast<uint8_t>(key[b] | (((code >> 4) & 3) << 6));
      key[b + 1] = static_cast<uint8_t>(key[b + 1] | (code & 15));
      break;
    case 2:
      key[b + 1] = static_cast<uint8_t>(key[b + 1] | (((code >> 2) & 15) << 4));
      key[b + 2] = static_cast<uint8_t>(key[b + 2] | (code & 3));
      break;
    default: key[b + 2] = static_cast<uint8_t>(key[b + 2] | (code << 2)); break;
  }
}

inline uint8_t UnpackPhoneme(const uint8_t* key, int k, int i) {
  const PhonemeStart s = DictionaryPhonemeStart(k);
  const int slot = s.slot + i;
  const int b = s.base + 3 * (slot / 4);
  uint8_t code;
  switch (slot % 4) {
    case 0: code = key[b] & 63; break;
    case 1: code = static_cast<uint8_t>((((key[b] >> 6) & 3) << 4) | (key[b + 1] & 15)); break;
    case 2: code = static_cast<uint8_t>((((key[b + 1] >> 4) & 15) << 2) | (key[b + 2] & 3)); break;
    default: code = static_cast<uint8_t>((key[b + 2] >> 2) & 63); break;
  }
  return static_cast<uint8_t>(code | 0x40);
}

// Size in bytes of an entry with k letters after the first and n phonemes.
inline int DictionaryEntrySize(int k, int n) {
  if (n == 0) return 1 + DictionaryKeyBytes(k) + 1;
  return 1 + PhonemeEndByte(k, n - 1) + 1;
}

// The class of an entry from its first byte and first key byte.
inline uint8_t DictionaryEntryClass(const uint8_t* entry) {
  return static_cast<uint8_t>(((entry[0] >> 5) << 2) | (entry[1] & 3));
}

}  // namespace fr

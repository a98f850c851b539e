// The packed form of the Italian word and stem dictionaries, shared by the word stage that reads
// them and by the packer that writes them at build time.
//
// A dictionary is a directory of 27 entries (for each first letter A-Z the index of its block
// array, then the end of the data) over an array of block offsets: the block array of a letter
// holds 18 offsets into the data, entry n (0-16) the first entry of the words with n letters after
// the first, entry n + 1 its end. An entry is a header byte (bits 0-3 the number of pronunciation
// symbols, bits 4-7 an agreement nibble), the packed key (the letters after the first, 5 bits
// each, three letters to two bytes), then either a stress byte and a class byte or the packed
// 6-bit pronunciation symbols, which go on in the key's bit layout, and a class byte.
#pragma once

#include <cstdint>

namespace it {

inline constexpr int kDictionaryLetters = 26;
inline constexpr int kDictionaryMaxKeyLetters = 16;  // letters after the first
inline constexpr int kDictionaryMaxWordLetters = kDictionaryMaxKeyLetters + 1;
inline constexpr int kDictionaryBlocksPerLetter = kDictionaryMaxKeyLetters + 2;
inline constexpr int kDictionaryMaxSymbols = 15;
inline constexpr int kDictionaryMaxClass = 63;

struct PackedDictionary {
  const uint32_t* directory;  // 27 entries: block-array index of each letter; [26] the data size
  const uint32_t* blocks;     // 26 x 18 offsets into data
  const uint8_t* data;
  uint32_t dataSize;
};

// The 5-bit code of a key letter: A = 1 to Z = 26, the grave mark 0; -1 for any other symbol.
constexpr int KeyLetterCode(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c & 31;
  if (c == '`') return 0;
  return -1;
}

// Bytes of a key of k letters (after the first).
constexpr int KeyBytes(int k) { return (k / 3) * 2 + (k % 3 == 0 ? 0 : k % 3); }

// The mask under which the last key byte is compared.
constexpr uint8_t LastKeyMask(int k) { return k % 3 == 1 ? 31 : k % 3 == 2 ? 3 : 127; }

// Puts letter code `code` as letter i (0-based, after the first) into the key bytes.
constexpr void PackKeyLetter(uint8_t* key, int i, int code) {
  uint8_t* g = key + (i / 3) * 2;
  const auto c = static_cast<uint8_t>(code & 31);
  switch (i % 3) {
    case 0: g[0] = static_cast<uint8_t>(g[0] | c); break;
    case 1:
      g[0] = static_cast<uint8_t>(g[0] | ((c & 28) << 3));
      g[1] = static_cast<uint8_t>(g[1] | (c & 3));
      break;
    default: g[1] = static_cast<uint8_t>(g[1] | (c << 2)); break;
  }
}

// The 6-bit code of a pronunciation symbol; -1 for a symbol outside the set.
constexpr int SymbolCode(uint8_t s) {
  if (s == '@') return 0;
  if (s >= 'A' && s <= 'Z') return s - 'A' + 1;
  if (s == '[') return 27;
  if (s >= '0' && s <= '3') return 28 + (s - '0');
  if (s == '4') return 32;
  if (s >= 'a' && s <= 'z') return 33 + (s - 'a');
  if (s >= '{' && s <= '~') return 59 + (s - '{');
  if (s == 127) return 63;
  return -1;
}

constexpr uint8_t SymbolOfCode(int code) {
  if (code == 0) return '@';
  if (code <= 26) return static_cast<uint8_t>('A' + code - 1);
  if (code == 27) return '[';
  if (code <= 31) return static_cast<uint8_t>('0' + code - 28);
  if (code == 32) return '4';
  if (code <= 58) return static_cast<uint8_t>('a' + code - 33);
  if (code <= 62) return static_cast<uint8_t>('{' + code - 59);
  return 127;
}

// Where the pronunciation symbols of an entry with a key of k letters start: the byte offset
// (from the entry's header) of the first symbol's cycle and the symbol's place in it (0-3).
struct SymbolStart {
  int cycle;
  int slot;
};
constexpr SymbolStart FirstSymbolPlace(int k) {
  const int keyEnd = 1 + KeyBytes(k);  // offset of the byte after the key
  if (k % 3 == 1) return {keyEnd - 1, 1};
  if (k % 3 == 2) return {keyEnd - 3, 3};
  return {keyEnd, 0};
}

// Offset of the byte that holds symbol `index` bits last, and the cycle/slot of that symbol.
constexpr SymbolStart SymbolPlace(int k, int index) {
  SymbolStart p = FirstSymbolPlace(k);
  const int pos = p.slot + index;
  return {p.cycle + (pos / 4) * 3, pos % 4};
}
constexpr int LastSymbolByte(int k, int n) {
  const SymbolStart p = SymbolPlace(k, n - 1);
  return p.cycle + (p.slot == 0 ? 0 : p.slot == 1 ? 1 : 2);
}

// Size in bytes of an entry with a key of k letters and n pronunciation symbols.
constexpr int EntrySize(int k, int n) { return n == 0 ? 1 + KeyBytes(k) + 2 : LastSymbolByte(k, n) + 2; }

// Reads symbol `index` of an entry (e points at its header byte).
constexpr int ReadSymbolCode(const uint8_t* e, int k, int index) {
  const SymbolStart p = SymbolPlace(k, index);
  const uint8_t* c = e + p.cycle;
  switch (p.slot) {
    case 0: return c[0] & 63;
    case 1: return ((c[0] & 192) >> 2) | (c[1] & 15);
    case 2: return ((c[1] & 240) >> 2) | (c[2] & 3);
    default: return (c[2] & 252) >> 2;
  }
}

// Writes symbol `index` of an entry (the bytes it touches must start cleared of its bits).
constexpr void WriteSymbolCode(uint8_t* e, int k, int index, int code) {
  const SymbolStart p = SymbolPlace(k, index);
  uint8_t* c = e + p.cycle;
  const auto v = static_cast<uint8_t>(code & 63);
  switch (p.slot) {
    case 0: c[0] = static_cast<uint8_t>(c[0] | v); break;
    case 1:
      c[0] = static_cast<uint8_t>(c[0] | ((v & 48) << 2));
      c[1] = static_cast<uint8_t>(c[1] | (v & 15));
      break;
    case 2:
      c[1] = static_cast<uint8_t>(c[1] | ((v & 60) << 2));
      c[2] = static_cast<uint8_t>(c[2] | (v & 3));
      break;
    default: c[2] = static_cast<uint8_t>(c[2] | ((v & 63) << 2)); break;
  }
}

// Stress byte of an ambiguous entry: the grammar row (0-15) is split between the stress byte's
// bits 0-1 and the class byte's bits 6-7; the confirmed reading's position sits in bits 2-4, the
// other's in bits 5-6 plus 4 when bit 7 is set.
constexpr int GrammarRowOf(uint8_t stress, uint8_t cls) {
  return ((cls >> 7) & 1) * 2 + (stress & 3) * 4 + ((cls >> 6) & 1);
}
constexpr int ConfirmedStress(uint8_t stress) { return (stress >> 2) & 7; }
constexpr int OtherStress(uint8_t stress) { return ((stress >> 5) & 3) + ((stress & 0x80) != 0 ? 4 : 0); }
constexpr uint8_t AmbiguousStressByte(int row, int confirmed, int other) {
  return static_cast<uint8_t>(((row >> 2) & 3) | ((confirmed & 7) << 2) | ((other & 3) << 5) | (other >= 4 ? 0x80 : 0));
}
constexpr uint8_t AmbiguousClassByte(int row, int cls) {
  return static_cast<uint8_t>((cls & 63) | ((row & 1) << 6) | (((row >> 1) & 1) << 7));
}

}  // namespace it

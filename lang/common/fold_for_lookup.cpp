#include "lang/common/fold_for_lookup.h"

namespace common {

namespace {

// By (c & 31) for 0xC0-0xDE: the base letter in upper case and the second letter (0 none); a
// base of 0 drops the character.
struct FoldRow {
  char base;
  char second;
};
constexpr FoldRow kFoldRows[32] = {
    {'A', 0},   {'A', 0}, {'A', 0}, {'A', 0}, {'A', 'E'}, {'A', 0}, {'A', 0}, {'C', 0},  // 0xC0-0xC7
    {'E', 0},   {'E', 0}, {'E', 0}, {'E', 0}, {'I', 0},   {'I', 0}, {'I', 0}, {'I', 0},  // 0xC8-0xCF
    {0, 0},     {'N', 0}, {'O', 0}, {'O', 0}, {'O', 0},   {'O', 0}, {'O', 'E'}, {0, 0},  // 0xD0-0xD7
    {'O', 0},   {'U', 0}, {'U', 0}, {'U', 0}, {'U', 'E'}, {0, 0},   {0, 0},   {0, 0},    // 0xD8-0xDF
};

}  // namespace

uint8_t FoldForLookup(uint8_t* io) {
  const uint8_t c = *io;
  *io = 0;
  if (c == '\r') return 0;
  if (c < 0x80) return c;
  switch (c) {  // the Windows-1252 letters of 0x80-0x9F
    case 0x8C:  // OE ligature
    case 0x9C:
      *io = c == 0x9C ? 'e' : 'E';
      return c == 0x9C ? 'o' : 'O';
    case 0x8A: return 'S';  // S caron
    case 0x9A: return 's';
    case 0x8E: return 'Z';  // Z caron
    case 0x9E: return 'z';
    default: break;
  }
  if (c == 0xDF) {
    *io = 's';
    return 's';
  }
  if (c < 0xC0 || c > 0xFC) return 0;
  const FoldRow& row = kFoldRows[c & 31];
  if (row.base == 0) return 0;
  const int lower = c >= 0xE0 ? 32 : 0;
  if (row.second != 0) *io = static_cast<uint8_t>(row.second + lower);
  return static_cast<uint8_t>(row.base + lower);
}

}  // namespace common

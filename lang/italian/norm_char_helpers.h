// Character tests shared by the Italian classifier's and tokeniser's class tables (Latin-1 and
// the letters of Windows-1252).
#pragma once

namespace it::chars {

inline constexpr bool In(int c, const char* set) {
  for (; *set != 0; ++set) {
    if (static_cast<unsigned char>(*set) == c) return true;
  }
  return false;
}

// The letters of Windows-1252: the Latin-1 ones and S, OE, Z with caron or as a ligature and Y
// with diaeresis of 0x8A-0x9F.
inline constexpr bool IsWindowsCapital(int c) { return c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9F; }
inline constexpr bool IsWindowsSmall(int c) { return c == 0x9A || c == 0x9C || c == 0x9E; }
inline constexpr bool IsLatin1Letter(int c) {
  return (c >= 0xC0 && c != 0xD7 && c != 0xF7) || IsWindowsCapital(c) || IsWindowsSmall(c);
}
inline constexpr bool IsAsciiLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Accented vowels of Latin-1: the A, E, I, O, U and Y rows, capitals and small letters.
inline constexpr bool IsAccentedVowel(int c) {
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
  const int row = c & 31;
  return row <= 6 || (row >= 8 && row <= 15) || (row >= 18 && row <= 22) || (row >= 24 && row <= 29) ||
         c == 0xFF;
}
inline constexpr bool IsWindowsVowel(int c) { return c == 0x8C || c == 0x9C || c == 0x9F; }

}  // namespace it::chars

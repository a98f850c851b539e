// Writing IPA as the speech API's Phoneme call returns it: UTF-16 code units in host byte order,
// two bytes each, into a language's phonetic sink (any class with AppendByte(uint8_t)).
#pragma once

#include <cstdint>
#include <cstring>

namespace common {

template <class Sink>
void AppendIpaUnit(Sink& out, char16_t unit) {
  uint8_t bytes[2];
  static_assert(sizeof(unit) == sizeof(bytes));
  std::memcpy(bytes, &unit, sizeof(bytes));  // host byte order
  out.AppendByte(bytes[0]);
  out.AppendByte(bytes[1]);
}

// Writes a table string: big-endian UTF-16 code units ended by a zero unit.
template <class Sink>
void AppendIpaString(Sink& out, const uint8_t* bigEndianUnits) {
  for (const uint8_t* e = bigEndianUnits; e[0] != 0 || e[1] != 0; e += 2) {
    AppendIpaUnit(out, static_cast<char16_t>((e[0] << 8) | e[1]));
  }
}

}  // namespace common

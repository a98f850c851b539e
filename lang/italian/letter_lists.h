// Tables of word lists indexed by a capital letter, built at compile time from (letter, list)
// pairs; a letter with no pair has no list (NULL).
#pragma once

#include <array>
#include <cstddef>

namespace it {

struct LetterList {
  char letter;
  const char* const* list;
};

using ListsByLetter = std::array<const char* const*, 26>;

template <std::size_t N>
constexpr ListsByLetter ByLetter(const LetterList (&pairs)[N]) {
  ListsByLetter table{};
  for (const LetterList& p : pairs) {
    if (p.letter < 'A' || p.letter > 'Z' || table[p.letter - 'A'] != nullptr) throw "one list a capital letter";
    table[p.letter - 'A'] = p.list;
  }
  return table;
}

}  // namespace it

// UTF-8 text of the language sources (the Latin-1 range, the euro and per-mille signs) to the
// Windows-1252 bytes the packed data holds.
#pragma once

#include <string>

namespace vlmr::test {

inline std::string ToCp1252(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (s.compare(i, 3, "\xE2\x82\xAC") == 0) {  // U+20AC
      out += '\x80';
      i += 2;
    } else if (s.compare(i, 3, "\xE2\x80\xB0") == 0) {  // U+2030
      out += '\x89';
      i += 2;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
      out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F));
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace vlmr::test

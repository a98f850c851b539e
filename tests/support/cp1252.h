// UTF-8 text of the language sources (the Latin-1 range, the euro and per-mille signs) to the
// Windows-1252 bytes the packed data holds.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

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

// The `.entry "key" id` lines of a rule-program source, keys in Windows-1252.
struct ProgramEntry {
  std::string key;
  uint32_t id = 0;
};
struct ProgramEntries {
  bool opened = false;
  std::vector<ProgramEntry> entries;
  std::vector<std::string> malformed;  // entry lines without a closing quote
};

// Reads the program source at `path`, relative to the folder of the file `here` (a test's
// __FILE__).
inline ProgramEntries ReadProgramEntries(std::string here, const std::string& path) {
  here.resize(here.rfind('/'));
  ProgramEntries out;
  std::ifstream in(here + "/" + path);
  out.opened = in.good();
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(".entry \"", 0) != 0) continue;
    const size_t close = line.find('"', 8);
    if (close == std::string::npos) {
      out.malformed.push_back(line);
      continue;
    }
    out.entries.push_back({ToCp1252(line.substr(8, close - 8)), static_cast<uint32_t>(std::stoul(line.substr(close + 1)))});
  }
  return out;
}

}  // namespace vlmr::test

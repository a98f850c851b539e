// Builds an engine's default user-lexicon file from its text source. Each line of the source is
// empty, a comment starting with '#', or a key and a pronunciation separated by one tab. Keys are
// written in their stored form (accented letters already folded, capitals); the output holds the
// records sorted by key, each field followed by a zero byte. Malformed lines are refused with a
// file:line message.
//
//   lexicon_pack <source.txt> <output.dic> <pronunciation symbols>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: lexicon_pack <source.txt> <output.dic> <pronunciation symbols>\n";
    return 2;
  }
  const std::string source = argv[1];
  const std::string symbols = argv[3];
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << source << ": cannot open\n";
    return 1;
  }
  std::map<std::string, std::string> records;  // std::string compares bytes as unsigned
  std::string line;
  int number = 0;
  bool failed = false;
  auto fail = [&](const std::string& message) {
    std::cerr << source << ":" << number << ": " << message << "\n";
    failed = true;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || line.find('\t', tab + 1) != std::string::npos) {
      fail("expected a key and a pronunciation separated by one tab");
      continue;
    }
    const std::string key = line.substr(0, tab);
    const std::string pronunciation = line.substr(tab + 1);
    if (key.empty() || key.size() > 39) {
      fail("the key must hold 1 to 39 characters");
    } else if (std::any_of(key.begin(), key.end(), [](char c) {
                 const auto u = static_cast<unsigned char>(c);
                 return u < 35 || u > 126 || (u >= 'a' && u <= 'z');
               })) {
      fail("the key may hold only the characters '#' to '~', without small letters");
    } else if (pronunciation.empty() || pronunciation.size() > 39) {
      fail("the pronunciation must hold 1 to 39 characters");
    } else if (pronunciation.find_first_not_of(symbols) != std::string::npos) {
      fail(std::string("'") + pronunciation[pronunciation.find_first_not_of(symbols)] +
           "' is not a pronunciation symbol of this engine");
    } else if (!records.emplace(key, pronunciation).second) {
      fail("the key " + key + " is given twice");
    }
  }
  if (failed) return 1;
  const std::string output = argv[2];
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  for (const auto& [key, pronunciation] : records) {
    out.write(key.c_str(), static_cast<std::streamsize>(key.size() + 1));
    out.write(pronunciation.c_str(), static_cast<std::streamsize>(pronunciation.size() + 1));
  }
  out.close();
  if (!out) {
    std::cerr << output << ": cannot write\n";
    std::remove(output.c_str());
    return 1;
  }
  return 0;
}

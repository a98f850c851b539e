// exdict_pack: packs the French exception dictionary sources into C++ data.
//
//   exdict_pack exceptions.txt [more.txt ...] packed.cpp list.cpp
//
// The sources are read in the order given and merged into one dictionary; a key may be given
// only once over all of them.
// Source lines: `word phonemes class [stress] [fem]`, separated by blanks; `#` starts a comment. The
// word is UTF-8 French spelling (letters, Latin-1 accented letters, apostrophe, hyphen); it is
// keyed as the word stage sees it: capitals, an accented letter as its base letter and accent
// digit, the apostrophe as `@`, hyphens dropped. The phonemes are French phoneme symbols from
// `@` to `~` (codes 0x40-0x7F), or `-` for a class-only entry, which then needs a stress byte:
// `stressed`, `unstressed` or a non-zero hex byte 0xNN. The class is 0-22. A last field `fem`
// marks a feminine noun. A gender-only line, `word = fem`, gives the gender of a noun that the
// letter rules read right: it adds no entry to the packed dictionary.
// A malformed line stops the packer with a "file:line: message" diagnostic naming the source
// that holds it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lang/french/exceptions.h"

namespace {

struct Entry {
  std::string key;       // folded key
  std::string phonemes;  // empty: class-only
  int wordClass = 0;
  int stress = 0;
  int line = 0;
  size_t file = 0;  // index into the source names
  bool feminine = false;
  bool genderOnly = false;  // no packed entry
  std::vector<uint8_t> bytes;
};

std::vector<std::string> g_files;
size_t g_file = 0;  // the source being read

std::string Where(size_t file, int line) { return g_files[file] + ":" + std::to_string(line); }

[[noreturn]] void Fail(int line, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", Where(g_file, line).c_str(), message.c_str());
  std::exit(1);
}

// Base letter and second character of each Latin-1 letter 0xC0-0xDF / 0xE0-0xFF by its low bits.
struct Fold {
  char base;
  char second;
};
constexpr Fold kFold[32] = {
    {'A', '2'}, {'A', '1'}, {'A', '3'}, {'A', 'N'}, {'A', '4'}, {'O', 0},   {'A', 'E'}, {'C', '5'},
    {'E', '2'}, {'E', '1'}, {'E', '3'}, {'E', '4'}, {'I', '2'}, {'I', '1'}, {'I', '3'}, {'I', '4'},
    {'D', 0},   {'N', 0},   {'O', '2'}, {'O', '1'}, {'O', '3'}, {'O', 'N'}, {'O', '4'}, {0, 0},
    {'E', 'U'}, {'U', '2'}, {'U', '1'}, {'U', '3'}, {'U', '4'}, {'Y', 0},   {'T', 0},   {'Y', 0}};

std::string FoldWord(const std::string& word, int line) {
  std::string key;
  for (size_t i = 0; i < word.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    if (c < 0x80) {
      if (c >= 'a' && c <= 'z') {
        key += static_cast<char>(c - 'a' + 'A');
      } else if (c >= 'A' && c <= 'Z') {
        key += static_cast<char>(c);
      } else if (c == '\'') {
        key += '@';
      } else if (c == '-') {
        // stage 1 joins hyphenated words
      } else {
        Fail(line, "character '" + std::string(1, static_cast<char>(c)) + "' in a word");
      }
      continue;
    }
    // A two-byte UTF-8 sequence for U+00C0-U+00FF.
    if ((c & 0xE0) != 0xC0 || i + 1 >= word.size()) Fail(line, "word is not UTF-8 Latin-1 text");
    const unsigned char c2 = static_cast<unsigned char>(word[i + 1]);
    if ((c2 & 0xC0) != 0x80) Fail(line, "word is not UTF-8 Latin-1 text");
    const unsigned cp = ((c & 0x1Fu) << 6) | (c2 & 0x3Fu);
    ++i;
    if (cp < 0xC0 || cp > 0xFF) Fail(line, "character outside the Latin-1 letters in a word");
    if (cp == 0xDF) {
      key += "SS";
      continue;
    }
    const Fold& f = kFold[cp & 31];
    if (f.base == 0) Fail(line, "sign in a word");
    key += f.base;
    if (f.second != 0) key += f.second;
  }
  return key;
}

int ParseClass(const std::string& s, int line) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != 0 || v < 0 || v > fr::DICTIONARY_MAX_CLASS) {
    Fail(line, "class '" + s + "' is not a number from 0 to 22");
  }
  return static_cast<int>(v);
}

int ParseStress(const std::string& s, int line) {
  if (s == "stressed") return 0x03;
  if (s == "unstressed") return 0x01;
  if (s.size() == 4 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str() + 2, &end, 16);
    if (*end == 0 && v > 0 && v <= 255) return static_cast<int>(v);
  }
  Fail(line, "stress '" + s + "' is not stressed, unstressed or a non-zero byte 0xNN");
}

void Pack(Entry& e) {
  const int k = static_cast<int>(e.key.size()) - 1;
  const int n = static_cast<int>(e.phonemes.size());
  e.bytes.assign(static_cast<size_t>(fr::DictionaryEntrySize(k, n)), 0);
  uint8_t* key = e.bytes.data() + 1;
  e.bytes[0] = static_cast<uint8_t>(n | ((e.wordClass >> 2) << 5));
  key[0] = static_cast<uint8_t>(e.wordClass & 3);
  for (int i = 1; i <= k; ++i) {
    fr::PackKeyLetter(key, i, fr::DictionaryLetterCode(static_cast<uint8_t>(e.key[static_cast<size_t>(i)])));
  }
  if (n == 0) {
    e.bytes.back() = static_cast<uint8_t>(e.stress);
  } else {
    for (int i = 0; i < n; ++i) fr::PackPhoneme(key, k, i, static_cast<uint8_t>(e.phonemes[static_cast<size_t>(i)]));
  }
}

// Reads one source and appends its entries; `seen` maps every key read so far to its entry.
void ReadSource(size_t file, std::vector<Entry>& entries, std::map<std::string, size_t>& seen) {
  g_file = file;
  std::ifstream in(g_files[file], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open\n", g_files[file].c_str());
    std::exit(1);
  }
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const size_t hash = text.find('#');
    if (hash != std::string::npos) text.erase(hash);
    std::istringstream fields(text);
    std::vector<std::string> f;
    for (std::string s; fields >> s;) f.push_back(s);
    if (f.empty()) continue;
    Entry e;
    e.line = line;
    e.file = file;
    if (f.size() >= 2 && f[1] == "=") {
      if (f.size() != 3 || f[2] != "fem") Fail(line, "a gender-only line is: word = fem");
      e.genderOnly = true;
      e.feminine = true;
    } else if (f.size() >= 4 && f.back() == "fem") {
      e.feminine = true;
      f.pop_back();
    }
    if (e.genderOnly) {
      // word = fem
    } else if (f.size() < 3 || f.size() > 4) {
      Fail(line, "expected: word phonemes class [stress] [fem]");
    }
    e.key = FoldWord(f[0], line);
    if (e.key.empty() || e.key[0] < 'A' || e.key[0] > 'Z') Fail(line, "a word must begin with a letter A-Z");
    if (e.key.size() > static_cast<size_t>(fr::DICTIONARY_MAX_KEY_LETTERS)) {
      Fail(line, "key '" + e.key + "' has more than 15 letters");
    }
    for (char c : e.key) {
      if (!((c >= '@' && c <= 'Z') || (c >= '1' && c <= '5'))) Fail(line, "bad letter in key '" + e.key + "'");
    }
    if (e.genderOnly) {
      // only the gender
    } else if (f[1] != "-") {
      e.phonemes = f[1];
      if (e.phonemes.size() > static_cast<size_t>(fr::DICTIONARY_MAX_PHONEMES)) {
        Fail(line, "more than 12 phonemes");
      }
      for (char c : e.phonemes) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x40 || u > 0x7E) Fail(line, "phoneme '" + std::string(1, c) + "' outside @ to ~");
      }
    }
    if (!e.genderOnly) e.wordClass = ParseClass(f[2], line);
    if (e.genderOnly) {
      // no class, no stress
    } else if (e.phonemes.empty()) {
      if (f.size() != 4) Fail(line, "a class-only entry needs a stress byte");
      e.stress = ParseStress(f[3], line);
    } else if (f.size() == 4) {
      Fail(line, "a stress byte belongs only to a class-only entry (phonemes -)");
    }
    auto it = seen.find(e.key);
    if (it != seen.end()) {
      const Entry& first = entries[it->second];
      Fail(line, "key '" + e.key + "' already given at " + Where(first.file, first.line));
    }
    seen.emplace(e.key, entries.size());
    if (!e.genderOnly) Pack(e);
    entries.push_back(std::move(e));
  }
}

std::string CString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: exdict_pack exceptions.txt [more.txt ...] packed.cpp list.cpp\n");
    return 2;
  }
  const char* packedPath = argv[argc - 2];
  const char* listPath = argv[argc - 1];
  for (int i = 1; i < argc - 2; ++i) g_files.emplace_back(argv[i]);

  std::vector<Entry> all;
  std::map<std::string, size_t> seen;
  for (size_t file = 0; file < g_files.size(); ++file) ReadSource(file, all, seen);
  std::set<std::string> feminine;
  std::vector<Entry> entries;
  for (Entry& e : all) {
    if (e.feminine) feminine.insert(e.key);
    if (!e.genderOnly) entries.push_back(std::move(e));
  }
  if (entries.empty()) {
    std::fprintf(stderr, "exdict_pack: no entries in the sources\n");
    return 1;
  }

  // Order: first letter, then k; source order within a group.
  std::vector<std::vector<std::vector<const Entry*>>> groups(26);
  for (const Entry& e : entries) {
    auto& letter = groups[static_cast<size_t>(e.key[0] - 'A')];
    const size_t k = e.key.size() - 1;
    if (letter.size() <= k) letter.resize(k + 1);
    letter[k].push_back(&e);
  }
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> groupWords;
  uint32_t index[27];
  for (size_t l = 0; l < 26; ++l) {
    index[l] = static_cast<uint32_t>(groupWords.size());
    if (groups[l].empty()) continue;
    for (const auto& group : groups[l]) {
      groupWords.push_back(static_cast<uint32_t>(bytes.size()));
      for (const Entry* e : group) bytes.insert(bytes.end(), e->bytes.begin(), e->bytes.end());
    }
    groupWords.push_back(static_cast<uint32_t>(bytes.size()));
  }
  index[26] = static_cast<uint32_t>(groupWords.size());
  groupWords.push_back(static_cast<uint32_t>(bytes.size()));

  std::ofstream packed(packedPath, std::ios::binary);
  packed << "// Generated by exdict_pack from the exception dictionary sources. Do not edit.\n"
         << "#include \"lang/french/exceptions.h\"\n\nnamespace fr {\nnamespace {\n"
         << "constexpr uint8_t kEntries[" << bytes.size() << "] = {";
  for (size_t i = 0; i < bytes.size(); ++i) packed << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(bytes[i]) << ",";
  packed << "\n};\nconstexpr uint32_t kGroups[" << groupWords.size() << "] = {";
  for (size_t i = 0; i < groupWords.size(); ++i) packed << (i % 12 == 0 ? "\n    " : " ") << groupWords[i] << ",";
  packed << "\n};\nconstexpr uint32_t kIndex[27] = {";
  for (int i = 0; i < 27; ++i) packed << (i % 12 == 0 ? "\n    " : " ") << index[i] << ",";
  packed << "\n};\n}  // namespace\n\n"
         << "extern const ExceptionDictionary FrenchExceptionDictionary = {kIndex, kGroups, "
         << groupWords.size() << ", kEntries, " << bytes.size() << ", " << entries.size() << "};\n\n"
         << "}  // namespace fr\n";

  std::ofstream list(listPath, std::ios::binary);
  list << "// Generated by exdict_pack from the exception dictionary sources. Do not edit.\n"
       << "#include \"lang/french/exceptions.h\"\n\nnamespace fr {\n\n"
       << "extern const ExceptionSourceEntry FrenchExceptionEntries[] = {\n";
  for (const Entry& e : entries) {
    std::string name = g_files[e.file];
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    list << "    {" << CString(e.key) << ", " << CString(e.phonemes) << ", " << e.wordClass << ", " << e.stress
         << ", " << e.line << ", " << CString(name) << "},\n";
  }
  list << "};\nextern const uint32_t FrenchExceptionEntryCount = " << entries.size() << ";\n\n";
  list << "extern const char* const FrenchFeminineNouns[] = {";
  for (const std::string& key : feminine) list << "\n    " << CString(key) << ",";
  if (feminine.empty()) list << "nullptr";
  list << "\n};\nextern const uint32_t FrenchFeminineNounCount = " << feminine.size() << ";\n\n}  // namespace fr\n";
  if (!packed || !list) {
    std::fprintf(stderr, "exdict_pack: cannot write the output\n");
    return 1;
  }
  return 0;
}

// normdict_pack: packs a readable normaliser dictionary into its binary records, as C++ data.
//
//   normdict_pack source.txt out.cpp namespace symbol
//
// Writes `const vlmr::NormLexicon <namespace>::<symbol>`.
//
// Source: one record per line, `#` starts a comment (outside quotes), blank lines are skipped.
//
//   "key"  id=N [second=N] [list=N] [own=N] [add=c,c,...] [if=c,c,...]  ["expansion"]
//
// key: the text the record matches (not empty); id: unique, 1-65535; second: the second id;
// list: the list under which a matching token is filed; own: the record's own list; add: the
// classes given to a matching token; if: the conditions; the expansion may be left out (empty).
// Classes are 0-95. Strings are UTF-8, converted to Windows-1252; `\"`, `\\` and `\xNN` (a raw
// byte, not 00) may be used in them.
//
// A directive line `@exact-key N` names the language's exact-key condition class, which makes
// records whose keys differ only in case distinct conditions.
//
// Records must come in dictionary order (CompareNormKeys); records of the same key follow each
// other and are tried in order. A record that can never match (an earlier record of its key has
// no conditions, or the same conditions and a key that matches as well) is refused, as are
// unsorted records and malformed lines, with a "file:line: message" diagnostic.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pipeline/norm_lexicon.h"

namespace {

struct Record {
  std::string key;
  std::string expansion;
  uint32_t id = 0;
  uint32_t second = 0;
  uint32_t list = 0;
  uint32_t own = 0;
  uint32_t add[3] = {0, 0, 0};
  uint32_t conditions[3] = {0, 0, 0};
  bool hasConditions = false;
  int line = 0;
};

std::string g_file;

[[noreturn]] void Fail(int line, const std::string& message) {
  std::fprintf(stderr, "%s:%d: %s\n", g_file.c_str(), line, message.c_str());
  std::exit(1);
}

// Windows-1252 bytes 0x80-0x9F by Unicode code point (0 where the byte is undefined).
constexpr uint32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int ToCp1252(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int k = 0; k < 32; ++k) {
    if (kCp1252High[k] != 0 && kCp1252High[k] == cp) return 0x80 + k;
  }
  return -1;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted string at line[pos] (the opening quote) into Windows-1252 bytes.
std::string ReadString(const std::string& line, size_t& pos, int lineNo) {
  std::string out;
  ++pos;
  while (true) {
    if (pos >= line.size()) Fail(lineNo, "unterminated string");
    const unsigned char c = static_cast<unsigned char>(line[pos]);
    if (c == '"') {
      ++pos;
      return out;
    }
    if (c == '\\') {
      if (pos + 1 >= line.size()) Fail(lineNo, "unterminated string");
      const char e = line[pos + 1];
      if (e == '"' || e == '\\') {
        out += e;
        pos += 2;
        continue;
      }
      if (e == 'x') {
        const int hi = pos + 2 < line.size() ? HexDigit(line[pos + 2]) : -1;
        const int lo = pos + 3 < line.size() ? HexDigit(line[pos + 3]) : -1;
        if (hi < 0 || lo < 0) Fail(lineNo, "\\x needs two hex digits");
        const int byte = hi * 16 + lo;
        if (byte == 0) Fail(lineNo, "a string cannot hold a NUL byte");
        out += static_cast<char>(byte);
        pos += 4;
        continue;
      }
      Fail(lineNo, std::string("unknown escape \\") + e);
    }
    if (c < 0x20 || c == 0x7F) Fail(lineNo, "control character in a string");
    // UTF-8 sequence.
    uint32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      Fail(lineNo, "invalid UTF-8 in a string");
    }
    for (int k = 1; k <= extra; ++k) {
      if (pos + k >= line.size()) Fail(lineNo, "invalid UTF-8 in a string");
      const unsigned char d = static_cast<unsigned char>(line[pos + k]);
      if ((d & 0xC0) != 0x80) Fail(lineNo, "invalid UTF-8 in a string");
      cp = (cp << 6) | (d & 0x3F);
    }
    const int byte = ToCp1252(cp);
    if (byte < 0) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "U+%04X has no Windows-1252 byte", static_cast<unsigned>(cp));
      Fail(lineNo, buf);
    }
    out += static_cast<char>(byte);
    pos += 1 + extra;
  }
}

uint32_t ParseNumber(const std::string& text, uint64_t max, int lineNo, const std::string& what) {
  if (text.empty() || text.size() > 10) Fail(lineNo, "bad " + what + " \"" + text + "\"");
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') Fail(lineNo, "bad " + what + " \"" + text + "\"");
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) Fail(lineNo, what + " " + text + " is out of range");
  return static_cast<uint32_t>(v);
}

// A comma-separated class list into the three words of a class set.
void ParseClasses(const std::string& text, uint32_t set[3], int lineNo, const std::string& what) {
  std::stringstream in(text);
  std::string item;
  bool any = false;
  while (std::getline(in, item, ',')) {
    const uint32_t c = ParseNumber(item, vlmr::CLASS_COUNT - 1, lineNo, what + " class");
    uint32_t& word = set[2 - c / 32];
    const uint32_t bit = 1u << (c % 32);
    if (word & bit) Fail(lineNo, what + " class " + item + " is given twice");
    word |= bit;
    any = true;
  }
  if (!any || text.back() == ',') Fail(lineNo, "empty class list in " + what + "=");
}

bool SameSet(const uint32_t a[3], const uint32_t b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

bool HasBit(const uint32_t set[3], int c) { return c >= 0 && (set[2 - c / 32] & (1u << (c % 32))) != 0; }

int Compare(const std::string& a, const std::string& b) {
  return vlmr::CompareNormKeys(reinterpret_cast<const uint8_t*>(a.data()), a.size(),
                               reinterpret_cast<const uint8_t*>(b.data()), b.size());
}

std::string Printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

Record ParseRecord(const std::string& line, int lineNo) {
  Record r;
  r.line = lineNo;
  size_t pos = 0;
  auto skipBlanks = [&] {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  };
  skipBlanks();
  if (line[pos] != '"') Fail(lineNo, "a record starts with its quoted key");
  r.key = ReadString(line, pos, lineNo);
  if (r.key.empty()) Fail(lineNo, "empty key");
  bool haveId = false;
  bool haveExpansion = false;
  std::set<std::string> seen;
  while (true) {
    skipBlanks();
    if (pos >= line.size() || line[pos] == '#') break;
    if (haveExpansion) Fail(lineNo, "nothing may follow the expansion");
    if (line[pos] == '"') {
      r.expansion = ReadString(line, pos, lineNo);
      haveExpansion = true;
      continue;
    }
    const size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '#') ++pos;
    const std::string field = line.substr(start, pos - start);
    const size_t eq = field.find('=');
    if (eq == std::string::npos) Fail(lineNo, "expected name=value, got \"" + field + "\"");
    const std::string name = field.substr(0, eq);
    const std::string value = field.substr(eq + 1);
    if (!seen.insert(name).second) Fail(lineNo, "field " + name + " is given twice");
    if (name == "id") {
      r.id = ParseNumber(value, 0xFFFF, lineNo, "id");
      if (r.id == 0) Fail(lineNo, "id 0 is not allowed (ids are 1-based)");
      haveId = true;
    } else if (name == "second") {
      r.second = ParseNumber(value, 0xFFFF, lineNo, "second id");
    } else if (name == "list") {
      r.list = ParseNumber(value, 0xFFFFFFFFu, lineNo, "list id");
    } else if (name == "own") {
      r.own = ParseNumber(value, 0xFFFFFFFFu, lineNo, "own list id");
    } else if (name == "add") {
      ParseClasses(value, r.add, lineNo, "add");
    } else if (name == "if") {
      ParseClasses(value, r.conditions, lineNo, "if");
      r.hasConditions = true;
    } else {
      Fail(lineNo, "unknown field \"" + name + "\"");
    }
  }
  if (!haveId) Fail(lineNo, "missing id=");
  if (vlmr::NORM_RECORD_HEADER + r.key.size() + 1 + r.expansion.size() + 1 > 0xFFFF) {
    Fail(lineNo, "record longer than 65535 bytes");
  }
  return r;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: normdict_pack source.txt out.cpp namespace symbol\n");
    return 2;
  }
  g_file = argv[1];
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open\n", argv[1]);
    return 1;
  }

  std::vector<Record> records;
  std::set<uint32_t> ids;
  int exactKey = -1;
  std::string line;
  int lineNo = 0;
  size_t runStart = 0;  // first record of the current key
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    if (line[first] == '@') {
      std::stringstream words(line.substr(first));
      std::string directive, value, rest;
      words >> directive >> value >> rest;
      if (directive != "@exact-key" || value.empty() || (!rest.empty() && rest[0] != '#')) {
        Fail(lineNo, "unknown directive \"" + line.substr(first) + "\"");
      }
      if (!records.empty()) Fail(lineNo, "@exact-key must come before the records");
      exactKey = static_cast<int>(ParseNumber(value, vlmr::CLASS_COUNT - 1, lineNo, "exact-key class"));
      continue;
    }
    Record r = ParseRecord(line, lineNo);
    if (!ids.insert(r.id).second) Fail(lineNo, "id " + std::to_string(r.id) + " is used twice");
    if (!records.empty()) {
      const Record& prev = records.back();
      const int order = Compare(prev.key, r.key);
      if (order > 0) {
        Fail(lineNo, "\"" + Printable(r.key) + "\" is out of order: it sorts before \"" + Printable(prev.key) +
                         "\" on line " + std::to_string(prev.line));
      }
      if (order < 0) runStart = records.size();
      for (size_t k = runStart; order == 0 && k < records.size(); ++k) {
        const Record& e = records[k];
        if (!e.hasConditions) {
          Fail(lineNo, "record can never match: the record of the same key on line " + std::to_string(e.line) +
                           " has no conditions");
        }
        if (SameSet(e.conditions, r.conditions) && (!HasBit(e.conditions, exactKey) || e.key == r.key)) {
          Fail(lineNo, "record can never match: line " + std::to_string(e.line) +
                           " has the same key and the same conditions");
        }
      }
    } else {
      runStart = 0;
    }
    records.push_back(std::move(r));
  }

  std::vector<uint8_t> bytes;
  std::vector<uint32_t> offsets;
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    if (i > 0) offsets.push_back(static_cast<uint32_t>(bytes.size()));
    const uint32_t length = static_cast<uint32_t>(vlmr::NORM_RECORD_HEADER + r.key.size() + 1 + r.expansion.size() + 1);
    Put16(bytes, r.id);
    Put16(bytes, 0);
    Put16(bytes, r.second);
    Put16(bytes, 0);
    for (uint32_t w : r.add) Put32(bytes, w);
    for (uint32_t w : r.conditions) Put32(bytes, w);
    Put32(bytes, r.list);
    Put32(bytes, r.own);
    Put16(bytes, length);
    Put16(bytes, static_cast<uint32_t>(r.key.size()));
    for (char c : r.key) bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(0);
    for (char c : r.expansion) bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(0);
  }
  if (!records.empty()) offsets.push_back(static_cast<uint32_t>(bytes.size()));

  std::ostringstream out;
  out << "// Generated by normdict_pack from " << g_file << ": do not edit.\n";
  out << "#include \"pipeline/norm_lexicon.h\"\n\n";
  out << "namespace " << argv[3] << " {\n\nnamespace {\n\n";
  out << "const uint8_t kRecords[] = {";
  for (size_t k = 0; k < bytes.size(); ++k) out << (k % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[k]) << ",";
  if (bytes.empty()) out << "0";
  out << "};\n\nconst uint32_t kOffsets[] = {";
  for (size_t k = 0; k < offsets.size(); ++k) out << (k % 8 == 0 ? "\n    " : " ") << offsets[k] << "u,";
  if (offsets.empty()) out << "0";
  out << "};\n\n";
  out << "uint32_t kIndexOffsets[" << records.size() + 1 << "];\n";
  out << "vlmr::NormLexiconIndex kIndex{{}, kIndexOffsets, false};\n\n}  // namespace\n\n";
  out << "extern const vlmr::NormLexicon " << argv[4] << ";\n";
  out << "const vlmr::NormLexicon " << argv[4] << "{kRecords, " << bytes.size() << "u, kOffsets, " << records.size()
      << "u, &kIndex};\n\n}  // namespace " << argv[3] << "\n";

  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << out.str();
  if (!file) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  return 0;
}

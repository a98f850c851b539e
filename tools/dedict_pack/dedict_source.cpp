// Readers of the German dictionary sources and the writer of their C++ tables.
#include "tools/dedict_pack/dedict_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

namespace dedict {

namespace {

// German phoneme symbols (the blank, a pause, is no dictionary phoneme).
constexpr char kPhonemes[] = "@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz|~";
constexpr char kPatternMarks[] = "&$-#+\"?%";

bool IsPhoneme(char c) { return c != 0 && std::strchr(kPhonemes, c) != nullptr; }
bool IsKeyLetter(char c) { return (c >= 'A' && c <= 'Z') || c == '[' || c == '\\' || c == ']' || c == '^'; }

std::string Trim(const std::string& s) {
  size_t a = 0;
  size_t b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

// Lines without comments (`#` outside quotes to the end of the line), with their numbers; empty
// lines dropped.
std::vector<std::pair<int, std::string>> Lines(const std::string& text) {
  std::vector<std::pair<int, std::string>> out;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // A `#` outside quotes starts a comment (inside them it is a pattern character).
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\'') quoted = !quoted;
      if (line[i] == '#' && !quoted) {
        line.erase(i);
        break;
      }
    }
    line = Trim(line);
    if (!line.empty()) out.emplace_back(number, line);
  }
  return out;
}

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(Trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(Trim(cur));
  return out;
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

bool ReadNumber(const std::string& s, int& value) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 0);
  if (end == nullptr || *end != 0 || v < 0 || v > 255) return false;
  value = static_cast<int>(v);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Condition notation.

struct Token {
  std::string text;
  bool quoted = false;
};

bool Tokenise(const std::string& s, std::vector<Token>& out, std::string& error) {
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '{' || c == '}') {
      out.push_back({std::string(1, c), false});
      ++i;
    } else if (c == '\'') {
      const size_t end = s.find('\'', i + 1);
      if (end == std::string::npos) {
        error = "a pattern without its closing quote";
        return false;
      }
      out.push_back({s.substr(i + 1, end - i - 1), true});
      i = end + 1;
    } else {
      size_t j = i;
      while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '{' && s[j] != '}' && s[j] != '\'') ++j;
      out.push_back({s.substr(i, j - i), false});
      i = j;
    }
  }
  return true;
}

struct ContextName {
  const char* name;
  uint8_t bit;
};
constexpr ContextName kContextNames[] = {{"end", 0x01},   {"start", 0x02}, {"after", 0x04},
                                         {"before", 0x08}, {"onset", 0x10}, {"coda", 0x20}};

struct FlagName {
  const char* name;
  uint8_t op;  // without the inversion bit
};
constexpr FlagName kFlagNames[] = {
    {"nextclass0", 0x60},     {"nextclass1", 0x61},    {"nextclass2", 0x62},     {"nextclass3", 0x63},
    {"nextclass4", 0x64},     {"nextconsonant", 0x65}, {"nextvowel", 0x66},      {"nextstarts", 0x67},
    {"prevclass0", 0x68},     {"prevclass1", 0x69},    {"prevclass2", 0x6A},     {"prevclass3", 0x6B},
    {"prevclass4", 0x6C},     {"prevconsonant", 0x6D}, {"prevvowel", 0x6E},      {"firststarts", 0x6F},
};

class ConditionCompiler {
 public:
  ConditionCompiler(const std::vector<Token>& t, const std::vector<std::string>& programs)
      : t_(t), programs_(programs) {}

  bool Program(size_t end, std::vector<uint8_t>& out) {
    while (pos_ < end) {
      if (!Test(out)) return false;
    }
    return true;
  }
  bool Run(std::vector<uint8_t>& out) { return Program(t_.size(), out) && error.empty(); }
  std::string error;

 private:
  bool Fail(const std::string& e) {
    if (error.empty()) error = e;
    return false;
  }
  bool Block(std::vector<uint8_t>& out) {
    if (pos_ >= t_.size() || t_[pos_].quoted || t_[pos_].text != "{") return Fail("'{' expected");
    ++pos_;
    std::vector<uint8_t> body;
    while (pos_ < t_.size() && !(t_[pos_].text == "}" && !t_[pos_].quoted)) {
      if (!Test(body)) return false;
    }
    if (pos_ >= t_.size()) return Fail("'}' expected");
    ++pos_;
    if (body.size() > 255) return Fail("a group longer than 255 bytes");
    out.push_back(static_cast<uint8_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return true;
  }
  bool ProgramNumber(uint8_t& number) {
    if (pos_ >= t_.size() || t_[pos_].quoted) return Fail("a program name expected");
    const auto it = std::find(programs_.begin(), programs_.end(), t_[pos_].text);
    if (it == programs_.end()) return Fail("no program named '" + t_[pos_].text + "' before this line");
    ++pos_;
    number = static_cast<uint8_t>(it - programs_.begin());
    return true;
  }
  bool Test(std::vector<uint8_t>& out) {
    if (pos_ >= t_.size()) return Fail("a test expected");
    const Token tok = t_[pos_++];
    if (tok.quoted) return Fail("a pattern without next or prev");
    std::string word = tok.text;
    bool inverted = false;
    if (word.size() > 1 && word.back() == '!') {
      inverted = true;
      word.pop_back();
    }
    if (word == "ctx" && !inverted) {
      if (pos_ >= t_.size() || t_[pos_].quoted) return Fail("ctx needs its checks (or none)");
      const std::string names = t_[pos_++].text;
      uint8_t bits = 0;
      if (names != "none") {
        for (const std::string& n : Split(names, '+')) {
          bool found = false;
          for (const ContextName& c : kContextNames) {
            if (n == c.name) {
              bits |= c.bit;
              found = true;
            }
          }
          if (!found) return Fail("unknown context check '" + n + "'");
        }
      }
      out.push_back(bits);
      return true;
    }
    if (word == "next" || word == "prev") {
      std::vector<std::string> patterns;
      while (pos_ < t_.size() && t_[pos_].quoted) patterns.push_back(t_[pos_++].text);
      if (patterns.empty()) return Fail(word + " needs a quoted pattern");
      const size_t n = patterns[0].size();
      if (n < 1 || n > 8) return Fail("a pattern holds 1 to 8 characters");
      for (const std::string& p : patterns) {
        if (p.size() != n) return Fail("the patterns of one list must be of one length");
        for (char c : p) {
          if (!IsKeyLetter(c) && std::strchr(kPatternMarks, c) == nullptr) {
            return Fail(std::string("'") + c + "' is no pattern character");
          }
        }
      }
      if (patterns.size() > 127) return Fail("more than 127 patterns in a list");
      out.push_back(static_cast<uint8_t>(0x40 | (n - 1) | (word == "prev" ? 0x08 : 0) | (inverted ? 0x10 : 0)));
      if (patterns.size() > 1) out.push_back(static_cast<uint8_t>(0x80 | patterns.size()));
      for (const std::string& p : patterns) out.insert(out.end(), p.begin(), p.end());
      return true;
    }
    for (const FlagName& f : kFlagNames) {
      if (word == f.name) {
        out.push_back(static_cast<uint8_t>(f.op | (inverted ? 0x10 : 0)));
        return true;
      }
    }
    if (word == "endingvowel") {
      out.push_back(inverted ? 0xD0 : 0xC0);
      return true;
    }
    if (inverted) return Fail("'" + word + "' cannot be inverted with '!'");
    if (word == "call") {
      uint8_t number = 0;
      if (!ProgramNumber(number)) return false;
      if (number > 63) return Fail("more than 64 shared programs");
      out.push_back(static_cast<uint8_t>(0x80 | number));
      return true;
    }
    if (word == "vowel") {
      int v = 0;
      if (pos_ >= t_.size() || !ReadNumber(t_[pos_].text, v) || v > 7) return Fail("vowel takes a number 0-7");
      ++pos_;
      out.push_back(static_cast<uint8_t>(0xE0 | v));
      return true;
    }
    if (word == "not" || word == "not2") {
      out.push_back(word == "not" ? 0xEC : 0xED);
      return Test(out);
    }
    if (word == "all" || word == "any") {
      out.push_back(word == "all" ? 0xEE : 0xEF);
      return Block(out);
    }
    if (word == "nested") {
      bool call = false;
      uint8_t program = 0;
      std::string phonemes;
      bool hasPhonemes = false;
      while (pos_ < t_.size() && !t_[pos_].quoted && (t_[pos_].text == "call" || t_[pos_].text == "phonemes")) {
        const std::string what = t_[pos_++].text;
        if (what == "call") {
          if (call || !ProgramNumber(program)) return Fail("nested takes one program");
          call = true;
        } else {
          if (hasPhonemes || pos_ >= t_.size() || !t_[pos_].quoted) return Fail("phonemes takes one quoted field");
          phonemes = t_[pos_++].text;
          for (char c : phonemes) {
            if (c != '.' && !IsPhoneme(c)) return Fail(std::string("'") + c + "' is no German phoneme");
          }
          hasPhonemes = true;
        }
      }
      out.push_back(static_cast<uint8_t>(0xE8 | (call ? 2 : 0) | (hasPhonemes ? 1 : 0)));
      if (!Block(out)) return false;
      if (call) out.push_back(program);
      if (hasPhonemes) {
        if (phonemes.size() > 255) return Fail("a phoneme field longer than 255");
        out.push_back(static_cast<uint8_t>(phonemes.size()));
        for (char c : phonemes) out.push_back(c == '.' ? 0 : static_cast<uint8_t>(c));
      }
      return true;
    }
    return Fail("unknown test '" + tok.text + "'");
  }

  const std::vector<Token>& t_;
  const std::vector<std::string>& programs_;
  size_t pos_ = 0;
};

// Decompiles one test at code[pc]; false when malformed.
bool DecompileTest(const std::vector<uint8_t>& code, size_t end, size_t& pc,
                   const std::vector<std::string>& programs, std::string& out);

bool DecompileBody(const std::vector<uint8_t>& code, size_t end, size_t& pc, const std::vector<std::string>& programs,
                   std::string& out) {
  while (pc < end) {
    if (!out.empty()) out += ' ';
    if (!DecompileTest(code, end, pc, programs, out)) return false;
  }
  return true;
}

bool Group(const std::vector<uint8_t>& code, size_t end, size_t& pc, const std::vector<std::string>& programs,
           std::string& out) {
  if (pc >= end) return false;
  const size_t length = code[pc++];
  if (pc + length > end) return false;
  out += "{";
  size_t bpc = pc;
  std::string body;
  if (!DecompileBody(code, pc + length, bpc, programs, body)) return false;
  if (!body.empty()) out += " " + body;
  out += " }";
  pc += length;
  return true;
}

bool DecompileTest(const std::vector<uint8_t>& code, size_t end, size_t& pc,
                   const std::vector<std::string>& programs, std::string& out) {
  if (pc >= end) return false;
  const uint8_t op = code[pc++];
  if (op < 0x40) {
    out += "ctx ";
    if (op == 0) {
      out += "none";
    } else {
      bool first = true;
      for (const ContextName& c : kContextNames) {
        if ((op & c.bit) == 0) continue;
        if (!first) out += '+';
        out += c.name;
        first = false;
      }
    }
    return true;
  }
  if (op < 0x60) {
    const size_t n = (op & 7) + 1;
    size_t count = 1;
    if (pc >= end) return false;
    if ((code[pc] & 0x80) != 0) {
      count = code[pc++] & 0x7F;
      if (count < 2) return false;  // the notation writes a list of one as a plain pattern
    }
    if (pc + n * count > end) return false;
    out += (op & 0x08) != 0 ? "prev" : "next";
    if ((op & 0x10) != 0) out += '!';
    for (size_t i = 0; i < count; ++i) {
      out += " '";
      for (size_t k = 0; k < n; ++k) {
        const char c = static_cast<char>(code[pc++]);
        if (!IsKeyLetter(c) && std::strchr(kPatternMarks, c) == nullptr) return false;
        out += c;
      }
      out += "'";
    }
    return true;
  }
  if (op < 0x80) {
    for (const FlagName& f : kFlagNames) {
      if ((op & ~0x10) == f.op) {
        out += f.name;
        if ((op & 0x10) != 0) out += '!';
        return true;
      }
    }
    return false;
  }
  if (op < 0xC0) {
    const size_t number = op & 63;
    if (number >= programs.size()) return false;
    out += "call " + programs[number];
    return true;
  }
  if (op < 0xE0) {
    if ((op & 0x0F) != 0) return false;  // only 0xC0 and 0xD0 are written
    out += (op & 0x10) != 0 ? "endingvowel!" : "endingvowel";
    return true;
  }
  if (op < 0xE8) {
    out += "vowel " + std::to_string(op & 7);
    return true;
  }
  if (op < 0xEC) {
    out += "nested";
    std::string group;
    size_t gpc = pc;
    if (!Group(code, end, gpc, programs, group)) return false;
    if ((op & 2) != 0) {
      if (gpc >= end || code[gpc] >= programs.size()) return false;
      out += " call " + programs[code[gpc++]];
    }
    if ((op & 1) != 0) {
      if (gpc >= end) return false;
      const size_t count = code[gpc++];
      if (gpc + count > end) return false;
      out += " phonemes '";
      for (size_t i = 0; i < count; ++i) {
        const uint8_t c = code[gpc++];
        if (c != 0 && !IsPhoneme(static_cast<char>(c))) return false;
        out += c == 0 ? '.' : static_cast<char>(c);
      }
      out += "'";
    }
    out += " " + group;
    pc = gpc;
    return true;
  }
  if (op == 0xEC || op == 0xED) {
    out += op == 0xEC ? "not " : "not2 ";
    return DecompileTest(code, end, pc, programs, out);
  }
  out += op == 0xEE ? "all " : "any ";
  return Group(code, end, pc, programs, out);
}

}  // namespace

bool CompileCondition(const std::string& text, const std::vector<std::string>& programs, std::vector<uint8_t>& code,
                      std::string& error) {
  std::vector<Token> tokens;
  if (!Tokenise(text, tokens, error)) return false;
  ConditionCompiler c(tokens, programs);
  std::vector<uint8_t> out;
  if (!c.Run(out)) {
    error = c.error;
    return false;
  }
  if (out.size() > 255) {
    error = "a condition longer than 255 bytes";
    return false;
  }
  code = out;
  return true;
}

bool DecompileCondition(const std::vector<uint8_t>& code, const std::vector<std::string>& programs,
                        std::string& text) {
  std::string out;
  size_t pc = 0;
  if (!DecompileBody(code, code.size(), pc, programs, out)) return false;
  text = out;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Words.

bool WordKey(const std::string& utf8, std::string& key) {
  key.clear();
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 'a' && c <= 'z') {
      key += static_cast<char>(c - 32);
    } else if (c >= 'A' && c <= 'Z') {
      key += static_cast<char>(c);
    } else if (c == 0xC3 && i + 1 < utf8.size()) {
      const unsigned char d = static_cast<unsigned char>(utf8[++i]);
      switch (d) {
        case 0xA4: case 0x84: key += '['; break;   // ä Ä
        case 0xB6: case 0x96: key += '\\'; break;  // ö Ö
        case 0xBC: case 0x9C: key += ']'; break;   // ü Ü
        case 0x9F: key += '^'; break;              // ß
        default: return false;
      }
    } else {
      return false;
    }
  }
  return !key.empty();
}

bool CellKey(const std::string& utf8, std::string& key) {
  std::string letters;
  if (!WordKey(utf8, letters)) return false;
  key.clear();
  for (char c : letters) {
    switch (c) {
      case '[': key += "AE"; break;
      case '\\': key += "OE"; break;
      case ']': key += "UE"; break;
      case '^': key += "SS"; break;
      default: key += c; break;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Readers.

bool ReadExceptions(const std::string& text, const std::string& file, std::vector<ExceptionSource>& out,
                    std::string& error) {
  std::map<std::string, int> seen;
  for (const auto& [line, content] : Lines(text)) {
    const std::vector<std::string> f = Words(content);
    if (f.size() < 2 || f.size() > 3 || (f.size() == 3 && f[2][0] != '=') || (f.size() == 3 && f[1][0] == '=')) {
      error = Where(file, line) + "expected: word phonemes, word =attribute, or word phonemes =attribute";
      return false;
    }
    ExceptionSource e;
    e.line = line;
    if (!CellKey(f[0], e.word)) {
      error = Where(file, line) + "'" + f[0] + "' is not a word of letters";
      return false;
    }
    if (e.word.size() > 48) {
      error = Where(file, line) + "a word of more than 48 letters";
      return false;
    }
    const std::string& attribute = f.back();
    if (attribute[0] == '=') {
      if (!ReadNumber(attribute.substr(1), e.attribute) || e.attribute < 1 || e.attribute > 31) {
        error = Where(file, line) + "an attribute is a number 1-31";
        return false;
      }
    }
    if (f[1][0] != '=') {
      int cells = 0;
      for (char c : f[1]) {
        if (IsPhoneme(c)) {
          ++cells;
        } else if (c != '[' && !(c >= '0' && c <= '4')) {
          error = Where(file, line) + "'" + std::string(1, c) + "' is no German phoneme, boundary or stress digit";
          return false;
        }
      }
      if (cells == 0 || cells > 48) {
        error = Where(file, line) + "a phoneme string fills 1 to 48 cells";
        return false;
      }
      e.phonemes = f[1];
    }
    const auto [it, fresh] = seen.emplace(e.word, line);
    if (!fresh) {
      error = Where(file, line) + "'" + f[0] + "' already given at " + file + ":" + std::to_string(it->second);
      return false;
    }
    out.push_back(e);
  }
  return true;
}

bool ReadMorphFile(const std::string& text, const std::string& file, MorphFile& out, std::string& error) {
  std::set<std::string> seen;
  for (const auto& [line, content] : Lines(text)) {
    const std::string at = Where(file, line);
    if (content.rfind("class ", 0) == 0) {
      const std::string name = Trim(content.substr(6));
      const char* const names[] = {"onset", "coda", "ending", "stem", "suffix"};
      int cls = 0;
      for (int i = 0; i < 5; ++i) {
        if (name == names[i]) cls = i + 2;
      }
      if (cls == 0 || out.cls != 0) {
        error = at + "class is one of onset, coda, ending, stem, suffix, given once";
        return false;
      }
      out.cls = cls;
      continue;
    }
    if (out.cls == 0) {
      error = at + "the file must begin with its class";
      return false;
    }
    if (content.rfind("program ", 0) == 0) {
      const size_t eq = content.find('=');
      const std::string name = eq == std::string::npos ? "" : Trim(content.substr(8, eq - 8));
      if (name.empty() || name.find(' ') != std::string::npos ||
          std::find(out.programNames.begin(), out.programNames.end(), name) != out.programNames.end()) {
        error = at + "expected: program NAME = condition, with a new name";
        return false;
      }
      std::vector<uint8_t> code;
      std::string why;
      if (!CompileCondition(content.substr(eq + 1), out.programNames, code, why)) {
        error = at + why;
        return false;
      }
      if (out.programs.size() >= 64) {
        error = at + "more than 64 shared programs";
        return false;
      }
      out.programNames.push_back(name);
      out.programs.push_back(code);
      continue;
    }
    const std::vector<std::string> f = Split(content, '|');
    if (f.size() > 5) {
      error = at + "expected: key | phonemes | stress class | condition | stress";
      return false;
    }
    MorphSource m;
    m.line = line;
    if (!CellKey(f[0], m.key) || m.key.size() > 48) {
      error = at + "'" + f[0] + "' is not a key of letters";
      return false;
    }
    if (f.size() > 1 && !f[1].empty()) {
      if (f[1].size() != m.key.size()) {
        error = at + "give one phoneme (or '.') for each letter of the key";
        return false;
      }
      for (char c : f[1]) {
        if (c != '.' && !IsPhoneme(c)) {
          error = at + "'" + std::string(1, c) + "' is no German phoneme";
          return false;
        }
        m.phonemes += c == '.' ? '\0' : c;
      }
    }
    if (f.size() > 2 && !f[2].empty()) {
      if (!ReadNumber(f[2], m.attribute) || (m.attribute & 0x1F) != 0) {
        error = at + "a stress class is 0, 0x20, 0x40 ... 0xE0";
        return false;
      }
    }
    if (f.size() > 3 && !f[3].empty()) {
      std::string why;
      if (!CompileCondition(f[3], out.programNames, m.condition, why)) {
        error = at + why;
        return false;
      }
    }
    if (f.size() > 4 && !f[4].empty()) {
      for (const std::string& pair : Words(f[4])) {
        const size_t colon = pair.find(':');
        int offset = 0;
        int level = 0;
        if (colon == std::string::npos || !ReadNumber(pair.substr(0, colon), offset) ||
            !ReadNumber(pair.substr(colon + 1), level) || offset >= static_cast<int>(m.key.size()) || level < 1 ||
            level > 4) {
          error = at + "stress data is a list of offset:level (an offset in the key, a level 1-4)";
          return false;
        }
        m.stress.push_back(static_cast<uint8_t>(offset));
        m.stress.push_back(static_cast<uint8_t>(level));
      }
    }
    const std::string identity = m.key + '|' + std::string(m.condition.begin(), m.condition.end());
    if (!seen.insert(identity).second) {
      error = at + "'" + f[0] + "' with this condition is already given";
      return false;
    }
    out.entries.push_back(m);
  }
  if (out.cls == 0) {
    error = file + ":1: the file must begin with its class";
    return false;
  }
  if (out.entries.size() > 65535) {
    error = file + ":1: more than 65535 entries";
    return false;
  }
  return true;
}

bool ReadCompounds(const std::string& text, const std::string& file, CompoundSource& out, std::string& error) {
  std::map<std::string, int> seen;  // list name and key -> line
  for (const auto& [line, content] : Lines(text)) {
    const std::string at = Where(file, line);
    const size_t colon = content.find(':');
    const std::string list = colon == std::string::npos ? "" : Trim(content.substr(0, colon));
    std::vector<std::string>* target = nullptr;
    if (list == "gprefix") target = &out.gPrefixes;
    if (list == "st") target = &out.st;
    if (list == "sp") target = &out.sp;
    if (target == nullptr && list != "stem") {
      error = at + "expected: gprefix:, stem:, st: or sp: and words";
      return false;
    }
    for (const std::string& w : Words(content.substr(colon + 1))) {
      std::string key;
      if (!WordKey(w, key)) {
        error = at + "'" + w + "' is not a word of letters";
        return false;
      }
      std::vector<std::string>* into = target;
      if (list == "gprefix" && (key.size() < 2 || key.back() != 'G')) {
        error = at + "a G-prefix ends in G: '" + w + "'";
        return false;
      }
      if (list == "stem") {
        const char* vowels = "AIOU";
        const char* v = std::strchr(vowels, key.back());
        if (key.size() < 2 || v == nullptr) {
          error = at + "a listed stem ends in A, I, O or U: '" + w + "'";
          return false;
        }
        into = &out.vowelStems[v - vowels];
      }
      const auto [it, fresh] = seen.emplace(list + ":" + key, line);
      if (!fresh) {
        error = at + "'" + w + "' is already in its list at " + file + ":" + std::to_string(it->second);
        return false;
      }
      if (list == "stem") {
        key.pop_back();
        std::reverse(key.begin(), key.end());
      }
      into->push_back(key);
    }
  }
  std::sort(out.gPrefixes.begin(), out.gPrefixes.end());
  for (auto& v : out.vowelStems) std::sort(v.begin(), v.end());
  std::sort(out.st.begin(), out.st.end());
  std::sort(out.sp.begin(), out.sp.end());
  return true;
}

// ---------------------------------------------------------------------------------------------
// Writer.

namespace {

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Bytes(const std::vector<uint8_t>& b) {
  std::string out;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i != 0) out += ", ";
    out += std::to_string(b[i]);
  }
  return out;
}

std::string StringList(std::ostringstream& o, const std::string& name, const std::vector<std::string>& v) {
  if (v.empty()) return "{nullptr, 0}";
  o << "const char* const " << name << "[] = {";
  for (size_t i = 0; i < v.size(); ++i) o << (i ? ", " : "") << Quoted(v[i]);
  o << "};\n";
  return "{" + name + ", " + std::to_string(v.size()) + "}";
}

}  // namespace

std::string WriteTables(const std::vector<ExceptionSource>& exceptions, const std::vector<MorphFile>& morph,
                        const CompoundSource& compounds) {
  std::ostringstream o;
  o << "// Generated by dedict_pack from the German dictionary sources; do not edit.\n"
    << "#include \"lang/german/dictionaries.h\"\n\nnamespace de {\nnamespace {\n\n";
  std::vector<ExceptionSource> ex = exceptions;
  std::sort(ex.begin(), ex.end(), [](const auto& a, const auto& b) { return a.word < b.word; });
  std::string lexicon = "{nullptr, 0}";
  if (!ex.empty()) {
    o << "const ExceptionEntry kExceptions[] = {\n";
    for (const auto& e : ex) {
      o << "    {" << Quoted(e.word) << ", " << (e.phonemes.empty() ? "nullptr" : Quoted(e.phonemes)) << ", "
        << e.attribute << "},\n";
    }
    o << "};\n\n";
    lexicon = "{kExceptions, " + std::to_string(ex.size()) + "}";
  }
  std::string dicts[8];
  for (auto& d : dicts) d = "nullptr";
  for (const MorphFile& f : morph) {
    if (f.entries.empty()) continue;
    const std::string p = "kM" + std::to_string(f.cls);
    for (size_t i = 0; i < f.entries.size(); ++i) {
      const MorphSource& m = f.entries[i];
      if (!m.phonemes.empty()) {
        o << "const uint8_t " << p << "Ph" << i << "[] = {"
          << Bytes(std::vector<uint8_t>(m.phonemes.begin(), m.phonemes.end())) << "};\n";
      }
      if (!m.condition.empty()) o << "const uint8_t " << p << "C" << i << "[] = {" << Bytes(m.condition) << "};\n";
      if (!m.stress.empty()) o << "const uint8_t " << p << "S" << i << "[] = {" << Bytes(m.stress) << "};\n";
    }
    o << "const MorphEntry " << p << "[] = {\n";
    size_t longest = 0;
    size_t shortest = 255;
    for (size_t i = 0; i < f.entries.size(); ++i) {
      const MorphSource& m = f.entries[i];
      longest = std::max(longest, m.key.size());
      shortest = std::min(shortest, m.key.size());
      const std::string n = std::to_string(i);
      o << "    {" << Quoted(m.key) << ", " << (m.phonemes.empty() ? "nullptr" : p + "Ph" + n) << ", " << m.attribute
        << ", " << (m.condition.empty() ? "nullptr" : p + "C" + n) << ", " << m.condition.size() << ", "
        << (m.stress.empty() ? "nullptr" : p + "S" + n) << ", " << m.stress.size() << "},\n";
    }
    o << "};\n";
    std::vector<uint16_t> fwd(f.entries.size());
    for (size_t i = 0; i < fwd.size(); ++i) fwd[i] = static_cast<uint16_t>(i);
    std::vector<uint16_t> bwd = fwd;
    std::stable_sort(fwd.begin(), fwd.end(), [&](uint16_t a, uint16_t b) { return f.entries[a].key < f.entries[b].key; });
    auto rev = [&](uint16_t a) { return std::string(f.entries[a].key.rbegin(), f.entries[a].key.rend()); };
    std::stable_sort(bwd.begin(), bwd.end(), [&](uint16_t a, uint16_t b) { return rev(a) < rev(b); });
    o << "const uint16_t " << p << "F[] = {";
    for (size_t i = 0; i < fwd.size(); ++i) o << (i ? ", " : "") << fwd[i];
    o << "};\nconst uint16_t " << p << "B[] = {";
    for (size_t i = 0; i < bwd.size(); ++i) o << (i ? ", " : "") << bwd[i];
    o << "};\n";
    std::string programs = "nullptr";
    if (!f.programs.empty()) {
      for (size_t i = 0; i < f.programs.size(); ++i) {
        o << "const uint8_t " << p << "P" << i << "[] = {" << (f.programs[i].empty() ? "0" : Bytes(f.programs[i]))
          << "};\n";
      }
      o << "const ConditionProgram " << p << "P[] = {";
      for (size_t i = 0; i < f.programs.size(); ++i) {
        o << (i ? ", " : "") << "{" << p << "P" << i << ", " << f.programs[i].size() << "}";
      }
      o << "};\n";
      programs = p + "P";
    }
    o << "const MorphDictionary " << p << "Dict = {" << p << ", " << f.entries.size() << ", " << longest << ", "
      << shortest << ", " << p << "F, " << p << "B, " << programs << ", " << f.programs.size() << "};\n\n";
    dicts[f.cls] = "&" + p + "Dict";
  }
  const std::string g = StringList(o, "kGPrefixes", compounds.gPrefixes);
  std::string stems[4];
  const char* const vowelNames[] = {"A", "I", "O", "U"};
  for (int v = 0; v < 4; ++v) stems[v] = StringList(o, std::string("kStems") + vowelNames[v], compounds.vowelStems[v]);
  const std::string st = StringList(o, "kST", compounds.st);
  const std::string sp = StringList(o, "kSP", compounds.sp);
  o << "\nconst GermanDictionaries kDictionaries = {\n    " << lexicon << ",\n    {";
  for (int i = 0; i < 8; ++i) o << (i ? ", " : "") << dicts[i];
  o << "},\n    {" << g << ", {" << stems[0] << ", " << stems[1] << ", " << stems[2] << ", " << stems[3] << "}, "
    << st << ", " << sp << "}};\n\n}  // namespace\n\n"
    << "const GermanDictionaries& BuiltInDictionaries() { return kDictionaries; }\n\n}  // namespace de\n";
  return o.str();
}

}  // namespace dedict

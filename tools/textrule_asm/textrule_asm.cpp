// textrule_asm: assembles a stage-1 text-rule program from readable source into the machine's
// byte format, and writes it with its string pool as a C++ source file.
//
//   textrule_asm INPUT OUTPUT.cpp NAMESPACE PREFIX [LISTING]
//
// Source format (one statement per line; `;` starts a comment outside quotes):
//   .condition NAME CODE KIND... [moves]  declares a condition byte and its operand kinds
//       (`moves`: evaluating it moves the current node, so a rule may jump back to itself)
//   .action NAME CODE KIND... [ends]  declares an action (`ends`: it ends the branch, as a return)
//       KIND: byte, var, char, list (one byte each) or string (a pool offset, two bytes)
//   .var NAME N / .list NAME N / .const NAME N   names for numbers
//   .string NAME "text"            a pool string (inline "text" operands are pooled as well)
//   LABEL:                         names the next rule's offset
//   if [not] COND OPERANDS [then ACTIONS] [else ACTIONS]
//   then ACTIONS / else ACTIONS    continue the branches of the rule above
//   do ACTIONS                     a rule on the condition named `always`
//   goto LABEL                     short for `do goto LABEL`
// ACTIONS are separated by commas: `NAME OPERANDS`, `goto LABEL` (a jump) or `call LABEL`.
// Operands: numbers (decimal or 0x hex), names, 'c' characters, "strings"; escapes \\ \' \" \xHH.
//
// The assembler computes the count bytes and the offsets, and refuses malformed source with a
// FILE:LINE: message: unknown names, operands out of range, a branch longer than 15 bytes, code
// after a jump in the same branch, undefined or duplicate labels, offsets beyond 14 bits, a
// program whose last rule can run past its end, and a branch that only jumps back to its own rule
// on a condition that does not move the current node (the machine would loop without reading).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Kind { Byte, Var, Char, List, String };

struct OpDef {
  int code = 0;
  std::vector<Kind> kinds;
  bool ends = false;
  bool moves = false;  // conditions: evaluating it moves the current node
};

struct Token {
  enum Type { Word, Number, Char, String, Comma } type;
  std::string text;
  long value = 0;
};

struct Action {
  enum Type { Op, Jump, Call } type = Op;
  int code = 0;
  std::vector<int> bytes;     // operand bytes (resolved, except pool offsets)
  std::vector<int> poolRefs;  // index into bytes where a pool offset (2 bytes) starts, with string id
  std::vector<int> poolIds;
  std::string label;          // jump or call target
  bool ends = false;
  int line = 0;
  int Size() const { return type == Op ? 1 + static_cast<int>(bytes.size()) : 2; }
};

struct Rule {
  int code = 0;
  bool moves = false;  // the condition moves the current node
  std::vector<int> bytes;
  std::vector<int> poolRefs;
  std::vector<int> poolIds;
  bool negate = false;
  std::vector<Action> thenActs, elseActs;
  std::vector<std::string> labels;
  int line = 0;
  int offset = 0;
};

std::string g_file;
int g_errors = 0;

void Error(int line, const std::string& msg) {
  std::fprintf(stderr, "%s:%d: error: %s\n", g_file.c_str(), line, msg.c_str());
  ++g_errors;
}

[[noreturn]] void Fatal(int line, const std::string& msg) {
  Error(line, msg);
  std::exit(1);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads one escaped character of a quoted literal; i points after the backslash.
char ReadEscape(const std::string& s, size_t& i, int line) {
  if (i >= s.size()) Fatal(line, "unfinished escape");
  char c = s[i++];
  switch (c) {
    case '\\': return '\\';
    case '\'': return '\'';
    case '"': return '"';
    case 'x': {
      int h = i < s.size() ? HexDigit(s[i]) : -1;
      int l = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
      if (h < 0 || l < 0) Fatal(line, "bad \\x escape: two hex digits expected");
      i += 2;
      int v = h * 16 + l;
      if (v == 0) Fatal(line, "\\x00 cannot appear in a symbol string");
      return static_cast<char>(v);
    }
    default:
      Fatal(line, std::string("unknown escape \\") + c);
  }
}

std::vector<Token> Tokenize(const std::string& line, int lineNo) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ';') break;
    if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
    if (c == ',') { out.push_back({Token::Comma, ",", 0}); ++i; continue; }
    if (c == '"') {
      std::string s;
      ++i;
      for (;;) {
        if (i >= line.size()) Fatal(lineNo, "unterminated string");
        char d = line[i++];
        if (d == '"') break;
        if (d == '\\') d = ReadEscape(line, i, lineNo);
        else if (static_cast<unsigned char>(d) >= 0x80) Fatal(lineNo, "non-ASCII byte in a string: write it as \\xHH");
        s += d;
      }
      out.push_back({Token::String, s, 0});
      continue;
    }
    if (c == '\'') {
      ++i;
      if (i >= line.size()) Fatal(lineNo, "unterminated character");
      char d = line[i++];
      if (d == '\\') d = ReadEscape(line, i, lineNo);
      if (i >= line.size() || line[i] != '\'') Fatal(lineNo, "character literal must hold one character");
      ++i;
      out.push_back({Token::Char, std::string(1, d), static_cast<unsigned char>(d)});
      continue;
    }
    size_t j = i;
    while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])) && line[j] != ',' &&
           line[j] != ';' && line[j] != '"' && line[j] != '\'') {
      ++j;
    }
    std::string w = line.substr(i, j - i);
    i = j;
    if (std::isdigit(static_cast<unsigned char>(w[0]))) {
      char* end = nullptr;
      long v = std::strtol(w.c_str(), &end, 0);
      if (*end != '\0') Fatal(lineNo, "bad number '" + w + "'");
      out.push_back({Token::Number, w, v});
    } else {
      out.push_back({Token::Word, w, 0});
    }
  }
  return out;
}

bool IsName(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  return true;
}

class Assembler {
 public:
  std::map<std::string, OpDef> conditions, actions;
  std::map<std::string, long> vars, lists, consts;
  std::map<std::string, int> namedStrings;  // name -> string id
  std::vector<std::string> strings;         // pool strings by id
  std::map<std::string, int> stringIds;     // text -> id
  std::vector<Rule> rules;
  std::vector<std::string> pendingLabels;
  std::map<std::string, int> labelLine;
  bool lastWasRule = false;

  int StringId(const std::string& text) {
    auto it = stringIds.find(text);
    if (it != stringIds.end()) return it->second;
    int id = static_cast<int>(strings.size());
    strings.push_back(text);
    stringIds[text] = id;
    return id;
  }

  void CheckNewName(const std::string& name, int line) {
    if (!IsName(name)) Fatal(line, "bad name '" + name + "'");
    if (conditions.count(name) || actions.count(name) || vars.count(name) || lists.count(name) ||
        consts.count(name) || namedStrings.count(name) || name == "goto" || name == "call" ||
        name == "if" || name == "then" || name == "else" || name == "do" || name == "not") {
      Fatal(line, "name '" + name + "' is already in use");
    }
  }

  long NumberOf(const Token& t, const std::map<std::string, long>& names, const char* what, int line) {
    if (t.type == Token::Number || t.type == Token::Char) return t.value;
    if (t.type == Token::Word) {
      auto it = names.find(t.text);
      if (it != names.end()) return it->second;
      auto c = consts.find(t.text);
      if (c != consts.end()) return c->second;
    }
    Fatal(line, std::string("expected a ") + what + ", found '" + t.text + "'");
  }

  // Reads the operands of an op from tokens[i...] up to a comma or a then/else keyword.
  void ReadOperands(const OpDef& def, const std::string& name, const std::vector<Token>& toks, size_t& i,
                    std::vector<int>& bytes, std::vector<int>& poolRefs, std::vector<int>& poolIds, int line) {
    for (Kind k : def.kinds) {
      if (i >= toks.size() || toks[i].type == Token::Comma ||
          (toks[i].type == Token::Word && (toks[i].text == "then" || toks[i].text == "else"))) {
        Fatal(line, "'" + name + "' needs " + std::to_string(def.kinds.size()) + " operand(s)");
      }
      const Token& t = toks[i++];
      long v = 0;
      switch (k) {
        case Kind::Byte:
          // A variable's name is no number: `set a b` cannot copy one variable into another.
          if (t.type == Token::Word && vars.count(t.text) && !consts.count(t.text)) {
            Fatal(line, "'" + t.text + "' is a variable; '" + name + "' needs a number here");
          }
          v = NumberOf(t, consts, "number", line);
          break;
        case Kind::Var: v = NumberOf(t, vars, "variable", line); break;
        case Kind::Char:
          if (t.type != Token::Char && t.type != Token::Number) Fatal(line, "expected a character, found '" + t.text + "'");
          v = t.value;
          break;
        case Kind::List: v = NumberOf(t, lists, "word list", line); break;
        case Kind::String: {
          int id;
          if (t.type == Token::String) {
            id = StringId(t.text);
          } else if (t.type == Token::Word && namedStrings.count(t.text)) {
            id = namedStrings[t.text];
          } else {
            Fatal(line, "expected a pool string, found '" + t.text + "'");
          }
          poolRefs.push_back(static_cast<int>(bytes.size()));
          poolIds.push_back(id);
          bytes.push_back(0);
          bytes.push_back(0);
          continue;
        }
      }
      if (v < 0 || v > 255) Fatal(line, "operand " + std::to_string(v) + " of '" + name + "' is outside 0-255");
      bytes.push_back(static_cast<int>(v));
    }
    if (i < toks.size() && toks[i].type != Token::Comma &&
        !(toks[i].type == Token::Word && (toks[i].text == "then" || toks[i].text == "else"))) {
      Fatal(line, "too many operands for '" + name + "'");
    }
  }

  // Reads a comma-separated list of actions up to the end or a then/else keyword.
  void ReadActions(const std::vector<Token>& toks, size_t& i, std::vector<Action>& out, int line) {
    bool expectAction = true;
    while (i < toks.size()) {
      const Token& t = toks[i];
      if (t.type == Token::Word && (t.text == "then" || t.text == "else")) break;
      if (t.type == Token::Comma) {
        if (expectAction) Fatal(line, "empty action");
        expectAction = true;
        ++i;
        continue;
      }
      if (!expectAction) Fatal(line, "missing comma before '" + t.text + "'");
      if (t.type != Token::Word) Fatal(line, "expected an action, found '" + t.text + "'");
      Action a;
      a.line = line;
      ++i;
      if (t.text == "goto" || t.text == "call") {
        a.type = t.text == "goto" ? Action::Jump : Action::Call;
        if (i >= toks.size() || toks[i].type != Token::Word || !IsName(toks[i].text)) {
          Fatal(line, "'" + t.text + "' needs a label");
        }
        a.label = toks[i++].text;
        a.ends = a.type == Action::Jump;
      } else {
        auto it = actions.find(t.text);
        if (it == actions.end()) Fatal(line, "unknown action '" + t.text + "'");
        a.code = it->second.code;
        a.ends = it->second.ends;
        ReadOperands(it->second, t.text, toks, i, a.bytes, a.poolRefs, a.poolIds, line);
      }
      out.push_back(a);
      expectAction = false;
    }
    if (expectAction && !out.empty()) Fatal(line, "action list ends with a comma");
  }

  void Declare(const std::vector<Token>& toks, int line) {
    const std::string& d = toks[0].text;
    if (d == ".condition" || d == ".action") {
      if (toks.size() < 3 || toks[1].type != Token::Word) Fatal(line, d + " NAME CODE KIND...");
      CheckNewName(toks[1].text, line);
      OpDef def;
      if (toks[2].type != Token::Number || toks[2].value < 0 || toks[2].value > 127) {
        Fatal(line, "code must be a number 0-127");
      }
      def.code = static_cast<int>(toks[2].value);
      for (size_t i = 3; i < toks.size(); ++i) {
        const std::string& k = toks[i].text;
        if (k == "byte") def.kinds.push_back(Kind::Byte);
        else if (k == "var") def.kinds.push_back(Kind::Var);
        else if (k == "char") def.kinds.push_back(Kind::Char);
        else if (k == "list") def.kinds.push_back(Kind::List);
        else if (k == "string") def.kinds.push_back(Kind::String);
        else if (k == "ends" && d == ".action" && i + 1 == toks.size()) def.ends = true;
        else if (k == "moves" && d == ".condition" && i + 1 == toks.size()) def.moves = true;
        else Fatal(line, "unknown operand kind '" + k + "'");
      }
      (d == ".condition" ? conditions : actions)[toks[1].text] = def;
    } else if (d == ".var" || d == ".list" || d == ".const") {
      if (toks.size() != 3 || toks[1].type != Token::Word || toks[2].type != Token::Number) {
        Fatal(line, d + " NAME NUMBER");
      }
      CheckNewName(toks[1].text, line);
      if (toks[2].value < 0 || toks[2].value > 255) Fatal(line, "value outside 0-255");
      (d == ".var" ? vars : d == ".list" ? lists : consts)[toks[1].text] = toks[2].value;
    } else if (d == ".string") {
      if (toks.size() != 3 || toks[1].type != Token::Word || toks[2].type != Token::String) {
        Fatal(line, ".string NAME \"text\"");
      }
      CheckNewName(toks[1].text, line);
      namedStrings[toks[1].text] = StringId(toks[2].text);
    } else {
      Fatal(line, "unknown directive '" + d + "'");
    }
  }

  void Statement(std::vector<Token> toks, int line) {
    // Labels.
    while (!toks.empty() && toks[0].type == Token::Word && toks[0].text.size() > 1 && toks[0].text.back() == ':') {
      std::string name = toks[0].text.substr(0, toks[0].text.size() - 1);
      if (!IsName(name)) Fatal(line, "bad label '" + name + "'");
      if (labelLine.count(name)) {
        Error(line, "label '" + name + "' already defined at line " + std::to_string(labelLine[name]));
      }
      labelLine[name] = line;
      pendingLabels.push_back(name);
      toks.erase(toks.begin());
      lastWasRule = false;
    }
    if (toks.empty()) return;
    if (toks[0].type == Token::Word && toks[0].text[0] == '.') {
      if (!rules.empty() || !pendingLabels.empty()) {
        // Declarations may appear anywhere, but not between a label and its rule.
        if (!pendingLabels.empty()) Fatal(line, "a declaration cannot follow a label");
      }
      Declare(toks, line);
      return;
    }
    if (toks[0].type != Token::Word) Fatal(line, "expected a statement");
    const std::string& kw = toks[0].text;
    size_t i = 1;
    if (kw == "then" || kw == "else") {
      if (!lastWasRule || rules.empty()) Fatal(line, "'" + kw + "' without a rule above it");
      Rule& r = rules.back();
      std::vector<Action>& branch = (kw == "then") != r.negate ? r.thenActs : r.elseActs;
      ReadActions(toks, i, branch, line);
      if (i < toks.size()) Fatal(line, "unexpected '" + toks[i].text + "'");
      return;
    }
    Rule r;
    r.line = line;
    r.labels = pendingLabels;
    pendingLabels.clear();
    if (kw == "do" || kw == "goto") {
      // `goto LABEL` alone is short for `do goto LABEL`.
      auto it = conditions.find("always");
      if (it == conditions.end()) Fatal(line, "'" + kw + "' needs a condition named 'always'");
      r.code = it->second.code;
      if (kw == "goto") i = 0;
      ReadActions(toks, i, r.thenActs, line);
      if (i < toks.size()) Fatal(line, "unexpected '" + toks[i].text + "'");
    } else if (kw == "if") {
      if (i < toks.size() && toks[i].type == Token::Word && toks[i].text == "not") {
        r.negate = true;
        ++i;
      }
      if (i >= toks.size() || toks[i].type != Token::Word) Fatal(line, "'if' needs a condition");
      auto it = conditions.find(toks[i].text);
      if (it == conditions.end()) Fatal(line, "unknown condition '" + toks[i].text + "'");
      std::string name = toks[i++].text;
      r.code = it->second.code;
      r.moves = it->second.moves;
      ReadOperands(it->second, name, toks, i, r.bytes, r.poolRefs, r.poolIds, line);
      while (i < toks.size()) {
        const Token& t = toks[i];
        if (t.type == Token::Word && (t.text == "then" || t.text == "else")) {
          ++i;
          std::vector<Action>& branch = (t.text == "then") != r.negate ? r.thenActs : r.elseActs;
          ReadActions(toks, i, branch, line);
        } else {
          Fatal(line, "unexpected '" + t.text + "'");
        }
      }
    } else {
      Fatal(line, "unknown statement '" + kw + "'");
    }
    rules.push_back(r);
    lastWasRule = true;
  }

  static int BranchSize(const std::vector<Action>& acts) {
    int n = 0;
    for (const Action& a : acts) n += a.Size();
    return n;
  }

  static bool BranchEnds(const std::vector<Action>& acts) { return !acts.empty() && acts.back().ends; }

  void CheckBranch(const std::vector<Action>& acts, int line) {
    for (size_t k = 0; k + 1 < acts.size(); ++k) {
      if (acts[k].ends) Error(acts[k + 1].line, "unreachable action after a jump or return");
    }
    if (BranchSize(acts) > 15) {
      Error(line, "branch of " + std::to_string(BranchSize(acts)) + " bytes: at most 15 (use a call or a jump)");
    }
  }

  std::vector<uint8_t> Assemble(std::vector<int>& poolOffsets) {
    if (rules.empty()) Fatal(1, "empty program");
    if (!pendingLabels.empty()) Error(labelLine[pendingLabels[0]], "label at the end of the program names no rule");
    // Pool offsets.
    uint32_t at = 0;
    poolOffsets.clear();
    for (const std::string& s : strings) {
      poolOffsets.push_back(static_cast<int>(at));
      at += static_cast<uint32_t>(s.size()) + 1;
    }
    if (at > 65536) Fatal(1, "string pool larger than 64 KiB");
    // Offsets of the rules.
    std::map<std::string, int> labels;
    int offset = 0;
    for (Rule& r : rules) {
      r.offset = offset;
      for (const std::string& l : r.labels) labels[l] = offset;
      CheckBranch(r.thenActs, r.line);
      CheckBranch(r.elseActs, r.line);
      offset += 2 + static_cast<int>(r.bytes.size()) + BranchSize(r.thenActs) + BranchSize(r.elseActs);
    }
    for (const Rule& r : rules) {
      if (r.moves) continue;
      for (const std::vector<Action>* acts : {&r.thenActs, &r.elseActs}) {
        if (acts->size() == 1 && (*acts)[0].type == Action::Jump) {
          auto it = labels.find((*acts)[0].label);
          if (it != labels.end() && it->second == r.offset) {
            Error((*acts)[0].line, "'goto " + (*acts)[0].label + "' jumps back to its own rule: the machine would loop without reading");
          }
        }
      }
    }
    const Rule& lastRule = rules.back();
    if (!BranchEnds(lastRule.thenActs) ||
        (!BranchEnds(lastRule.elseActs) && lastRule.code != conditions["always"].code)) {
      Error(lastRule.line, "the last rule may run past the end of the program (end both branches with goto)");
    }
    if (offset > 16384) Error(lastRule.line, "program of " + std::to_string(offset) + " bytes: offsets are 14 bits");
    std::vector<uint8_t> code;
    auto emitOperands = [&](std::vector<int> bytes, const std::vector<int>& refs, const std::vector<int>& ids) {
      for (size_t k = 0; k < refs.size(); ++k) {
        bytes[refs[k]] = poolOffsets[ids[k]] >> 8;
        bytes[refs[k] + 1] = poolOffsets[ids[k]] & 255;
      }
      for (int b : bytes) code.push_back(static_cast<uint8_t>(b));
    };
    auto emitBranch = [&](const std::vector<Action>& acts) {
      for (const Action& a : acts) {
        if (a.type == Action::Op) {
          code.push_back(static_cast<uint8_t>(a.code));
          emitOperands(a.bytes, a.poolRefs, a.poolIds);
        } else {
          auto it = labels.find(a.label);
          int target = 0;
          if (it == labels.end()) Error(a.line, "undefined label '" + a.label + "'");
          else target = it->second;
          if (target >= 16384) Error(a.line, "label '" + a.label + "' lies beyond 14 bits");
          code.push_back(static_cast<uint8_t>((a.type == Action::Jump ? 0x80 : 0xC0) | ((target >> 8) & 63)));
          code.push_back(static_cast<uint8_t>(target & 255));
        }
      }
    };
    for (const Rule& r : rules) {
      code.push_back(static_cast<uint8_t>(r.code));
      emitOperands(r.bytes, r.poolRefs, r.poolIds);
      int t = BranchSize(r.thenActs), f = BranchSize(r.elseActs);
      code.push_back(static_cast<uint8_t>(((t & 15) << 4) | (f & 15)));
      emitBranch(r.thenActs);
      emitBranch(r.elseActs);
    }
    listing.clear();
    for (const Rule& r : rules) {
      for (const std::string& l : r.labels) listing += std::to_string(r.offset) + " " + l + "\n";
    }
    return code;
  }

  std::string listing;
};

void WriteBytes(std::ostream& os, const std::vector<uint8_t>& bytes, bool asChars) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) os << "\n   ";
    char buf[16];
    std::snprintf(buf, sizeof buf, asChars ? " '\\x%02X'," : " 0x%02X,", bytes[i]);
    os << buf;
  }
  os << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: textrule_asm INPUT OUTPUT.cpp NAMESPACE PREFIX [LISTING]\n");
    return 2;
  }
  g_file = argv[1];
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open\n", argv[1]);
    return 1;
  }
  Assembler as;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    as.Statement(Tokenize(line, lineNo), lineNo);
  }
  std::vector<int> poolOffsets;
  std::vector<uint8_t> code = as.Assemble(poolOffsets);
  if (g_errors > 0) return 1;

  std::vector<uint8_t> pool;
  for (const std::string& s : as.strings) {
    for (char c : s) pool.push_back(static_cast<uint8_t>(c));
    pool.push_back(0);
  }
  if (pool.empty()) pool.push_back(0);

  std::ostringstream os;
  const std::string ns = argv[3], prefix = argv[4];
  os << "// Generated by textrule_asm from " << argv[1] << ". Do not edit.\n"
     << "#include <cstdint>\n\nnamespace " << ns << " {\n\n"
     << "extern const uint8_t " << prefix << "Code[];\n"
     << "extern const uint32_t " << prefix << "CodeSize;\n"
     << "extern const char " << prefix << "Pool[];\n"
     << "extern const uint32_t " << prefix << "PoolSize;\n\n"
     << "const uint8_t " << prefix << "Code[] = {";
  WriteBytes(os, code, false);
  os << "};\nconst uint32_t " << prefix << "CodeSize = " << code.size() << ";\n\n"
     << "const char " << prefix << "Pool[] = {";
  WriteBytes(os, pool, true);
  os << "};\nconst uint32_t " << prefix << "PoolSize = " << pool.size() << ";\n\n}  // namespace " << ns
     << "\n";

  std::ofstream out(argv[2], std::ios::binary);
  out << os.str();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  if (argc == 6) {
    std::ofstream lst(argv[5], std::ios::binary);
    lst << as.listing;
  }
  return 0;
}

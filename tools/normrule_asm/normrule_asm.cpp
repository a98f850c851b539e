// normrule_asm: assembles the normaliser's rule programs from readable source into the 16-bit
// word format that the rule interpreter runs, and writes them as a C++ source file.
//
//   normrule_asm INPUT OUTPUT.cpp NAMESPACE NAME [LISTING]
//
// The output defines `extern const vlmr::NormRuleProgram* const NAME[96]` in NAMESPACE: the
// program of each token class (NULL for a class without one).
//
// Source format (UTF-8; `#` starts a comment outside quotes and backquotes):
//   .build fr | it | es | de     the opcode numbering to use (once, before the first program)
//   .entry "key" ID              names the dictionary record id that `entry "key"` tests
//   program C                    starts the program of class C (0-95); its rules follow
//   .words W W ...               a rule stored word for word as written (decimal or 0x hex
//                                 words; its length word is added), for a rule whose words do
//                                 not form whole expressions and must be kept exactly
//   [N.] EXPR; EXPR => MARKER; ...   one rule; it may run over several lines and ends with the
//                                 marker OK, FAIL or LEAVE (NEXT only goes on with the rule)
//
// Expressions:
//   not(x)  and(x, y, ...)  or(x, y, ...)  same(x)  grew(x)  shrank(x)  true  false
//   reg = k | reg == k | reg in lo..hi | reg < k | reg > k
//   reg = first char | reg = last char | reg = length | reg = value
//   back n | back skip n | fwd n | fwd skip n | home | move by reg
//   entry "key" | entry id k | delim C | has c | has any c1 c2 [c3] | has all c1 c2 [c3]
//   back|fwd|near any|all c1 ... within d | near list l1 [l2] within d
//   expand! | expand | vocab! k ["word"] | vocab k ["word"] | spell out
//   set class c | clear class c | set delim C | insert k ["word"] after|before
//   delete | unlink | reinsert before|after | join previous
//   date | ordinal | cardinal | number | count | fraction | grouped 0|1 | digit pairs | value
//   capital word
// C is a character in backquotes (`.`), none (0), blank (32) or a number.
//
// A rule is encoded as its length word, then each expression in prefix form followed by its
// marker word (OK 0x8315, NEXT 2, FAIL 0x8316, LEAVE 1; none when two expressions follow each
// other directly); a program ends with the word 0. Malformed source is refused with a FILE:LINE:
// message: unknown operations, operations the build lacks, wrong operand counts, values out of
// range, unknown entry keys and rules without a final marker.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds and their opcode numbering.
enum Build { FR, ITES, DE, BUILD_COUNT };

// An operation with a range of operand counts: its opcode for n is base + (n - minCount).
struct OpCode {
  int base;      // 0: the build lacks the operation
  int minCount;  // sub-expressions or classes
  int maxCount;
};

enum Op {
  NOT, AND, OR, TRUE_, FALSE_, REG_SET, REG_EQ, SAME, REG_IN, REG_LT, GREW, REG_GT, SHRANK,
  BACK, BACK_SKIP, FWD, FWD_SKIP, HOME, MOVE_BY_REG, ENTRY, DELIM, HAS, HAS_ANY, HAS_ALL,
  BACK_ANY, BACK_ALL, FWD_ANY, FWD_ALL, NEAR_ANY, NEAR_ALL, NEAR_LIST, EXPAND1, EXPAND0,
  VOCAB1, VOCAB0, SPELL_OUT, SET_CLASS, CLEAR_CLASS, SET_DELIM, INSERT_AFTER, INSERT_BEFORE,
  DELETE, UNLINK, REINSERT_BEFORE, REINSERT_AFTER, JOIN_PREVIOUS, DATE, ORDINAL, CARDINAL,
  NUMBER, COUNT, FRACTION, GROUPED0, GROUPED1, DIGIT_PAIRS, VALUE, CAPITAL_WORD, REG_FIRST,
  REG_LAST, REG_LENGTH, REG_VALUE, OP_COUNT
};

// By operation: French; Italian and Spanish; German.
const OpCode kCodes[OP_COUNT][BUILD_COUNT] = {
    /* NOT */ {{3, 1, 1}, {3, 1, 1}, {2, 1, 1}},
    /* AND */ {{4, 2, 5}, {4, 2, 6}, {3, 2, 5}},
    /* OR */ {{8, 2, 5}, {9, 2, 5}, {7, 2, 5}},
    /* TRUE */ {{12, 0, 0}, {13, 0, 0}, {11, 0, 0}},
    /* FALSE */ {{13, 0, 0}, {14, 0, 0}, {12, 0, 0}},
    /* REG_SET */ {{14, 0, 0}, {15, 0, 0}, {13, 0, 0}},
    /* REG_EQ */ {{15, 0, 0}, {16, 0, 0}, {14, 0, 0}},
    /* SAME */ {{16, 1, 1}, {17, 1, 1}, {15, 1, 1}},
    /* REG_IN */ {{17, 0, 0}, {18, 0, 0}, {16, 0, 0}},
    /* REG_LT */ {{18, 0, 0}, {19, 0, 0}, {17, 0, 0}},
    /* GREW */ {{19, 1, 1}, {20, 1, 1}, {18, 1, 1}},
    /* REG_GT */ {{20, 0, 0}, {21, 0, 0}, {19, 0, 0}},
    /* SHRANK */ {{21, 1, 1}, {22, 1, 1}, {20, 1, 1}},
    /* BACK */ {{22, 0, 0}, {23, 0, 0}, {21, 0, 0}},
    /* BACK_SKIP */ {{23, 0, 0}, {24, 0, 0}, {22, 0, 0}},
    /* FWD */ {{24, 0, 0}, {25, 0, 0}, {23, 0, 0}},
    /* FWD_SKIP */ {{25, 0, 0}, {26, 0, 0}, {24, 0, 0}},
    /* HOME */ {{26, 0, 0}, {27, 0, 0}, {25, 0, 0}},
    /* MOVE_BY_REG */ {{27, 0, 0}, {28, 0, 0}, {26, 0, 0}},
    /* ENTRY */ {{28, 0, 0}, {29, 0, 0}, {27, 0, 0}},
    /* DELIM */ {{32, 0, 0}, {33, 0, 0}, {31, 0, 0}},
    /* HAS */ {{33, 0, 0}, {34, 0, 0}, {32, 0, 0}},
    /* HAS_ANY */ {{34, 2, 3}, {35, 2, 3}, {33, 2, 3}},
    /* HAS_ALL */ {{36, 2, 3}, {37, 2, 3}, {35, 2, 3}},
    /* BACK_ANY */ {{38, 1, 4}, {39, 1, 5}, {37, 1, 4}},
    /* BACK_ALL */ {{42, 2, 3}, {44, 2, 3}, {41, 2, 3}},
    /* FWD_ANY */ {{44, 1, 3}, {46, 1, 5}, {43, 1, 3}},
    /* FWD_ALL */ {{47, 2, 3}, {51, 2, 3}, {46, 2, 3}},
    /* NEAR_ANY */ {{49, 1, 3}, {53, 1, 5}, {48, 1, 3}},
    /* NEAR_ALL */ {{52, 2, 3}, {58, 2, 3}, {51, 2, 3}},
    /* NEAR_LIST */ {{54, 1, 2}, {60, 1, 2}, {53, 1, 2}},
    /* EXPAND1 */ {{56, 0, 0}, {62, 0, 0}, {55, 0, 0}},
    /* EXPAND0 */ {{57, 0, 0}, {63, 0, 0}, {56, 0, 0}},
    /* VOCAB1 */ {{58, 0, 0}, {64, 0, 0}, {57, 0, 0}},
    /* VOCAB0 */ {{59, 0, 0}, {65, 0, 0}, {58, 0, 0}},
    /* SPELL_OUT */ {{60, 0, 0}, {66, 0, 0}, {59, 0, 0}},
    /* SET_CLASS */ {{62, 0, 0}, {68, 0, 0}, {61, 0, 0}},
    /* CLEAR_CLASS */ {{63, 0, 0}, {69, 0, 0}, {62, 0, 0}},
    /* SET_DELIM */ {{64, 0, 0}, {70, 0, 0}, {63, 0, 0}},
    /* INSERT_AFTER */ {{65, 0, 0}, {71, 0, 0}, {64, 0, 0}},
    /* INSERT_BEFORE */ {{66, 0, 0}, {72, 0, 0}, {65, 0, 0}},
    /* DELETE */ {{67, 0, 0}, {73, 0, 0}, {66, 0, 0}},
    /* UNLINK */ {{68, 0, 0}, {74, 0, 0}, {67, 0, 0}},
    /* REINSERT_BEFORE */ {{69, 0, 0}, {75, 0, 0}, {68, 0, 0}},
    /* REINSERT_AFTER */ {{70, 0, 0}, {76, 0, 0}, {69, 0, 0}},
    /* JOIN_PREVIOUS */ {{71, 0, 0}, {77, 0, 0}, {70, 0, 0}},
    /* DATE */ {{72, 0, 0}, {78, 0, 0}, {71, 0, 0}},
    /* ORDINAL */ {{73, 0, 0}, {79, 0, 0}, {72, 0, 0}},
    /* CARDINAL */ {{74, 0, 0}, {80, 0, 0}, {73, 0, 0}},
    /* NUMBER */ {{75, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    /* COUNT */ {{0, 0, 0}, {81, 0, 0}, {0, 0, 0}},
    /* FRACTION */ {{85, 0, 0}, {82, 0, 0}, {74, 0, 0}},
    /* GROUPED0 */ {{76, 0, 0}, {83, 0, 0}, {75, 0, 0}},
    /* GROUPED1 */ {{77, 0, 0}, {84, 0, 0}, {76, 0, 0}},
    /* DIGIT_PAIRS */ {{78, 0, 0}, {85, 0, 0}, {77, 0, 0}},
    /* VALUE */ {{79, 0, 0}, {86, 0, 0}, {78, 0, 0}},
    /* CAPITAL_WORD */ {{80, 0, 0}, {87, 0, 0}, {79, 0, 0}},
    /* REG_FIRST */ {{81, 0, 0}, {88, 0, 0}, {80, 0, 0}},
    /* REG_LAST */ {{82, 0, 0}, {89, 0, 0}, {0, 0, 0}},
    /* REG_LENGTH */ {{83, 0, 0}, {90, 0, 0}, {81, 0, 0}},
    /* REG_VALUE */ {{84, 0, 0}, {91, 0, 0}, {82, 0, 0}},
};

constexpr int kMarkerOk = 0x8315;
constexpr int kMarkerNext = 2;
constexpr int kMarkerFail = 0x8316;
constexpr int kMarkerLeave = 1;
constexpr int kClassCount = 96;

const char* const kBuildNames[BUILD_COUNT] = {"fr", "it/es", "de"};

std::string g_file;
int g_errors = 0;

void Error(int line, const std::string& msg) {
  std::fprintf(stderr, "%s:%d: error: %s\n", g_file.c_str(), line, msg.c_str());
  ++g_errors;
}

// Thrown to abandon the current rule after its error was reported.
struct RuleError {};

[[noreturn]] void Fail(int line, const std::string& msg) {
  Error(line, msg);
  throw RuleError{};
}

// UTF-8 to Windows-1252. Returns false for a sequence that has no Windows-1252 byte.
bool ToCp1252(const std::string& in, std::string& out) {
  static const struct { unsigned cp; unsigned char b; } kSpecial[] = {
      {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85},
      {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A},
      {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92},
      {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97},
      {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C},
      {0x017E, 0x9E}, {0x0178, 0x9F}};
  out.clear();
  for (size_t i = 0; i < in.size();) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    unsigned cp;
    size_t n;
    if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
    else return false;
    if (i + n > in.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(in[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    i += n;
    if (cp >= 0xA0 && cp <= 0xFF) {
      out += static_cast<char>(cp);
      continue;
    }
    bool found = false;
    for (const auto& s : kSpecial) {
      if (s.cp == cp) {
        out += static_cast<char>(s.b);
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

struct Token {
  enum Type { Word, Number, String, Char, Punct, End } type = End;
  std::string text;  // word, punctuation, or the Windows-1252 bytes of a string or character
  long value = 0;
  int line = 0;
};

// Splits rule text into tokens. Words may end with `!` (expand!, vocab!).
void Tokenize(const std::string& s, int line, std::vector<Token>& out) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) { ++i; continue; }
    Token t;
    t.line = line;
    if (std::isalpha(c) || c == '_') {
      size_t j = i;
      while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
      if (j < s.size() && s[j] == '!') ++j;
      t.type = Token::Word;
      t.text = s.substr(i, j - i);
      i = j;
    } else if (std::isdigit(c) || (c == '-' && i + 1 < s.size() &&
                                   std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      size_t j = i + (c == '-' ? 1 : 0);
      int base = 10;
      if (s.compare(j, 2, "0x") == 0 || s.compare(j, 2, "0X") == 0) { base = 16; j += 2; }
      size_t start = j;
      while (j < s.size() && std::isxdigit(static_cast<unsigned char>(s[j])) &&
             (base == 16 || std::isdigit(static_cast<unsigned char>(s[j]))))
        ++j;
      if (j == start) Fail(line, "malformed number");
      t.type = Token::Number;
      t.value = std::strtol(s.substr(start, j - start).c_str(), nullptr, base);
      if (c == '-') t.value = -t.value;
      t.text = s.substr(i, j - i);
      i = j;
    } else if (c == '"' || c == '`') {
      char q = static_cast<char>(c);
      size_t j = s.find(q, i + 1);
      if (j == std::string::npos) Fail(line, c == '"' ? "unterminated string" : "unterminated character");
      std::string raw = s.substr(i + 1, j - i - 1);
      if (!ToCp1252(raw, t.text)) Fail(line, "text with a character outside Windows-1252");
      t.type = c == '"' ? Token::String : Token::Char;
      if (t.type == Token::Char && t.text.size() != 1) Fail(line, "a character in backquotes must be one character");
      i = j + 1;
    } else {
      static const char* const kPunct[] = {"=>", "==", "..", "(", ")", ",", ";", "=", "<", ">", "."};
      t.type = Token::Punct;
      for (const char* p : kPunct) {
        if (s.compare(i, std::char_traits<char>::length(p), p) == 0) {
          t.text = p;
          break;
        }
      }
      if (t.text.empty()) Fail(line, std::string("unexpected character '") + s[i] + "'");
      i += t.text.size();
    }
    out.push_back(t);
  }
}

class RuleParser {
 public:
  RuleParser(const std::vector<Token>& toks, Build build, const std::map<std::string, int>& entries)
      : toks_(toks), build_(build), entries_(entries) {}

  // Encodes one rule (without its length word) into words.
  void Parse(std::vector<int>& words) {
    // An optional rule number "N." as written in the rule tables.
    if (Peek().type == Token::Number && PeekAt(1).type == Token::Punct && PeekAt(1).text == ".") pos_ += 2;
    for (;;) {
      if (Peek().type == Token::End) Fail(LastLine(), "rule ends without => OK, => FAIL or => LEAVE");
      Expr(words);
      if (AcceptPunct("=>")) {
        const Token& m = Next();
        int marker;
        if (m.type == Token::Word && m.text == "OK") marker = kMarkerOk;
        else if (m.type == Token::Word && m.text == "FAIL") marker = kMarkerFail;
        else if (m.type == Token::Word && m.text == "LEAVE") marker = kMarkerLeave;
        else if (m.type == Token::Word && m.text == "NEXT") marker = kMarkerNext;
        else Fail(m.line, "unknown marker '" + m.text + "' (OK, FAIL, NEXT or LEAVE)");
        words.push_back(marker);
        if (marker != kMarkerNext) {
          if (Peek().type != Token::End) Fail(Peek().line, "text after the rule's final marker");
          return;
        }
      }
      if (Peek().type == Token::End) Fail(LastLine(), "rule ends without => OK, => FAIL or => LEAVE");
      ExpectPunct(";");
    }
  }

 private:
  const Token& Peek() const { return PeekAt(0); }
  const Token& PeekAt(size_t k) const {
    static const Token kEnd;
    return pos_ + k < toks_.size() ? toks_[pos_ + k] : kEnd;
  }
  const Token& Next() {
    const Token& t = Peek();
    if (pos_ < toks_.size()) ++pos_;
    return t;
  }
  int LastLine() const { return toks_.empty() ? 0 : toks_.back().line; }
  int Line() const { return Peek().type == Token::End ? LastLine() : Peek().line; }

  bool AcceptPunct(const char* p) {
    if (Peek().type == Token::Punct && Peek().text == p) { ++pos_; return true; }
    return false;
  }
  bool AcceptWord(const char* w) {
    if (Peek().type == Token::Word && Peek().text == w) { ++pos_; return true; }
    return false;
  }
  void ExpectPunct(const char* p) {
    if (!AcceptPunct(p)) Fail(Line(), std::string("expected '") + p + "'" + Found());
  }
  void ExpectWord(const char* w) {
    if (!AcceptWord(w)) Fail(Line(), std::string("expected '") + w + "'" + Found());
  }
  std::string Found() const {
    if (Peek().type == Token::End) return " at the end of the rule";
    return " before '" + Peek().text + "'";
  }

  long Number(const char* what, long lo, long hi) {
    const Token& t = Peek();
    if (t.type != Token::Number) Fail(Line(), std::string("expected ") + what + Found());
    ++pos_;
    if (t.value < lo || t.value > hi)
      Fail(t.line, std::string(what) + " " + t.text + " out of range " + std::to_string(lo) + ".." +
                       std::to_string(hi));
    return t.value;
  }
  int Constant() { return static_cast<int>(Number("a constant", -32768, 65535)) & 0xFFFF; }
  int Class() { return static_cast<int>(Number("a class", 0, kClassCount - 1)); }

  // A delimiter character: `c`, none, blank or a number.
  int CharSpec() {
    const Token& t = Peek();
    if (t.type == Token::Char) { ++pos_; return static_cast<unsigned char>(t.text[0]); }
    if (AcceptWord("none")) return 0;
    if (AcceptWord("blank")) return 32;
    if (t.type == Token::Number) return static_cast<int>(Number("a character", 0, 255));
    Fail(Line(), "expected a character (`c`, none, blank or a number)" + Found());
  }

  // Emits the opcode of op for n operands, refusing counts and operations the build lacks.
  void Emit(std::vector<int>& words, Op op, const std::string& name, int n, int line) {
    const OpCode& c = kCodes[op][build_];
    if (c.base == 0) Fail(line, "'" + name + "' does not exist in the " + kBuildNames[build_] + " build");
    if (n < c.minCount || n > c.maxCount) {
      std::string range = c.minCount == c.maxCount ? std::to_string(c.minCount)
                                                   : std::to_string(c.minCount) + " to " + std::to_string(c.maxCount);
      Fail(line, "'" + name + "' takes " + range + " operands in the " + kBuildNames[build_] +
                     " build, not " + std::to_string(n));
    }
    words.push_back(c.base + (n - c.minCount));
  }

  // op(x) or op(x, y, ...).
  void SubList(std::vector<int>& words, Op op, const std::string& name, int line) {
    ExpectPunct("(");
    std::vector<std::vector<int>> subs;
    do {
      subs.emplace_back();
      Expr(subs.back());
    } while (AcceptPunct(","));
    ExpectPunct(")");
    Emit(words, op, name, static_cast<int>(subs.size()), line);
    for (const auto& s : subs) words.insert(words.end(), s.begin(), s.end());
  }

  // Classes up to `within`, then the distance.
  void Search(std::vector<int>& words, Op op, const std::string& name, int line, bool lists) {
    std::vector<int> operands;
    while (Peek().type == Token::Number) {
      operands.push_back(lists ? Constant() : Class());
    }
    if (!AcceptWord("within")) Fail(Line(), "expected a class or 'within'" + Found());
    int d = static_cast<int>(Number("a distance", 0, 255));
    Emit(words, op, name, static_cast<int>(operands.size()), line);
    words.insert(words.end(), operands.begin(), operands.end());
    words.push_back(d);
  }

  // Has any/all with its classes.
  void ClassList(std::vector<int>& words, Op op, const std::string& name, int line) {
    std::vector<int> classes;
    while (Peek().type == Token::Number) classes.push_back(Class());
    Emit(words, op, name, static_cast<int>(classes.size()), line);
    words.insert(words.end(), classes.begin(), classes.end());
  }

  void Simple(std::vector<int>& words, Op op, const std::string& name, int line) {
    Emit(words, op, name, 0, line);
  }

  void OptionalWord() {
    if (Peek().type == Token::String) ++pos_;  // the vocabulary word, for the reader only
  }

  void Expr(std::vector<int>& words) {
    const Token& t = Next();
    int line = t.line;
    if (t.type != Token::Word) Fail(line, "expected an operation, found '" + t.text + "'");
    const std::string& w = t.text;
    if (w == "not") return SubList(words, NOT, w, line);
    if (w == "and") return SubList(words, AND, w, line);
    if (w == "or") return SubList(words, OR, w, line);
    if (w == "same") return SubList(words, SAME, w, line);
    if (w == "grew") return SubList(words, GREW, w, line);
    if (w == "shrank") return SubList(words, SHRANK, w, line);
    if (w == "true") return Simple(words, TRUE_, w, line);
    if (w == "false") return Simple(words, FALSE_, w, line);
    if (w == "reg") {
      if (AcceptPunct("==")) { Simple(words, REG_EQ, "reg ==", line); words.push_back(Constant()); return; }
      if (AcceptPunct("<")) { Simple(words, REG_LT, "reg <", line); words.push_back(Constant()); return; }
      if (AcceptPunct(">")) { Simple(words, REG_GT, "reg >", line); words.push_back(Constant()); return; }
      if (AcceptWord("in")) {
        Simple(words, REG_IN, "reg in", line);
        words.push_back(Constant());
        ExpectPunct("..");
        words.push_back(Constant());
        return;
      }
      ExpectPunct("=");
      if (AcceptWord("first")) { ExpectWord("char"); return Simple(words, REG_FIRST, "reg = first char", line); }
      if (AcceptWord("last")) { ExpectWord("char"); return Simple(words, REG_LAST, "reg = last char", line); }
      if (AcceptWord("length")) return Simple(words, REG_LENGTH, "reg = length", line);
      if (AcceptWord("value")) return Simple(words, REG_VALUE, "reg = value", line);
      Simple(words, REG_SET, "reg =", line);
      words.push_back(Constant());
      return;
    }
    if (w == "back" || w == "fwd") {
      bool back = w == "back";
      if (AcceptWord("any")) return Search(words, back ? BACK_ANY : FWD_ANY, w + " any", line, false);
      if (AcceptWord("all")) return Search(words, back ? BACK_ALL : FWD_ALL, w + " all", line, false);
      if (AcceptWord("skip")) {
        Simple(words, back ? BACK_SKIP : FWD_SKIP, w + " skip", line);
        words.push_back(static_cast<int>(Number("a count", 0, 255)));
        return;
      }
      Simple(words, back ? BACK : FWD, w, line);
      words.push_back(static_cast<int>(Number("a count", 0, 255)));
      return;
    }
    if (w == "near") {
      if (AcceptWord("any")) return Search(words, NEAR_ANY, "near any", line, false);
      if (AcceptWord("all")) return Search(words, NEAR_ALL, "near all", line, false);
      if (AcceptWord("list")) return Search(words, NEAR_LIST, "near list", line, true);
      Fail(Line(), "expected 'any', 'all' or 'list' after 'near'" + Found());
    }
    if (w == "home") return Simple(words, HOME, w, line);
    if (w == "move") {
      ExpectWord("by");
      ExpectWord("reg");
      return Simple(words, MOVE_BY_REG, "move by reg", line);
    }
    if (w == "entry") {
      Simple(words, ENTRY, w, line);
      if (AcceptWord("id")) { words.push_back(Constant()); return; }
      const Token& k = Next();
      if (k.type != Token::String) Fail(k.line, "expected a \"key\" or 'id' after 'entry'");
      auto it = entries_.find(k.text);
      if (it == entries_.end()) Fail(k.line, "no .entry names the key \"" + k.text + "\"");
      words.push_back(it->second);
      return;
    }
    if (w == "delim") { Simple(words, DELIM, w, line); words.push_back(CharSpec()); return; }
    if (w == "has") {
      if (AcceptWord("any")) return ClassList(words, HAS_ANY, "has any", line);
      if (AcceptWord("all")) return ClassList(words, HAS_ALL, "has all", line);
      Simple(words, HAS, w, line);
      words.push_back(Class());
      return;
    }
    if (w == "expand!") return Simple(words, EXPAND1, w, line);
    if (w == "expand") return Simple(words, EXPAND0, w, line);
    if (w == "vocab!" || w == "vocab") {
      Simple(words, w == "vocab!" ? VOCAB1 : VOCAB0, w, line);
      words.push_back(Constant());
      OptionalWord();
      return;
    }
    if (w == "spell") { ExpectWord("out"); return Simple(words, SPELL_OUT, "spell out", line); }
    if (w == "set" || w == "clear") {
      if (AcceptWord("class")) {
        Simple(words, w == "set" ? SET_CLASS : CLEAR_CLASS, w + " class", line);
        words.push_back(Class());
        return;
      }
      if (w == "set" && AcceptWord("delim")) {
        Simple(words, SET_DELIM, "set delim", line);
        words.push_back(CharSpec());
        return;
      }
      Fail(Line(), "expected 'class'" + std::string(w == "set" ? " or 'delim'" : "") + " after '" + w + "'" + Found());
    }
    if (w == "insert") {
      std::vector<int> operand;
      operand.push_back(Constant());
      OptionalWord();
      if (AcceptWord("after")) Simple(words, INSERT_AFTER, "insert after", line);
      else if (AcceptWord("before")) Simple(words, INSERT_BEFORE, "insert before", line);
      else Fail(Line(), "expected 'after' or 'before'" + Found());
      words.insert(words.end(), operand.begin(), operand.end());
      return;
    }
    if (w == "delete") return Simple(words, DELETE, w, line);
    if (w == "unlink") return Simple(words, UNLINK, w, line);
    if (w == "reinsert") {
      if (AcceptWord("before")) return Simple(words, REINSERT_BEFORE, "reinsert before", line);
      if (AcceptWord("after")) return Simple(words, REINSERT_AFTER, "reinsert after", line);
      Fail(Line(), "expected 'before' or 'after'" + Found());
    }
    if (w == "join") { ExpectWord("previous"); return Simple(words, JOIN_PREVIOUS, "join previous", line); }
    if (w == "date") return Simple(words, DATE, w, line);
    if (w == "ordinal") return Simple(words, ORDINAL, w, line);
    if (w == "cardinal") return Simple(words, CARDINAL, w, line);
    if (w == "number") return Simple(words, NUMBER, w, line);
    if (w == "count") return Simple(words, COUNT, w, line);
    if (w == "fraction") return Simple(words, FRACTION, w, line);
    if (w == "grouped") {
      long v = Number("a variant", 0, 1);
      return Simple(words, v == 0 ? GROUPED0 : GROUPED1, "grouped", line);
    }
    if (w == "digit") { ExpectWord("pairs"); return Simple(words, DIGIT_PAIRS, "digit pairs", line); }
    if (w == "value") return Simple(words, VALUE, w, line);
    if (w == "capital") { ExpectWord("word"); return Simple(words, CAPITAL_WORD, "capital word", line); }
    Fail(line, "unknown operation '" + w + "'");
  }

  const std::vector<Token>& toks_;
  size_t pos_ = 0;
  Build build_;
  const std::map<std::string, int>& entries_;
};

// Strips a `#` comment that stands outside quotes and backquotes.
std::string StripComment(const std::string& s) {
  char quote = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '`') {
      quote = c;
    } else if (c == '#') {
      return s.substr(0, i);
    }
  }
  return s;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// True when the text ends with a final marker (the rule is complete).
bool EndsRule(const std::string& s) {
  for (const char* m : {"OK", "FAIL", "LEAVE"}) {
    size_t n = std::char_traits<char>::length(m);
    if (s.size() >= n && s.compare(s.size() - n, n, m) == 0) {
      std::string before = Trim(s.substr(0, s.size() - n));
      if (before.size() >= 2 && before.compare(before.size() - 2, 2, "=>") == 0) return true;
    }
  }
  return false;
}

struct RuleOut {
  int line;
  std::vector<int> words;
};

struct Program {
  int line = 0;
  std::vector<RuleOut> rules;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) {
    std::fprintf(stderr, "usage: normrule_asm INPUT OUTPUT.cpp NAMESPACE NAME [LISTING]\n");
    return 2;
  }
  g_file = argv[1];
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "%s: error: cannot open\n", argv[1]);
    return 1;
  }

  int build = -1;
  std::map<std::string, int> entries;
  std::map<int, Program> programs;
  Program* current = nullptr;
  std::string pending;  // rule text that continues on the next line
  int pendingLine = 0;
  std::vector<Token> pendingTokens;

  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = Trim(StripComment(raw));
    if (line.empty()) continue;
    if (!pending.empty() && (line[0] == '.' || line.compare(0, 8, "program ") == 0)) {
      Error(pendingLine, "rule ends without => OK, => FAIL or => LEAVE");
      pending.clear();
    }
    try {
      if (pending.empty() && line[0] == '.') {
        std::vector<Token> toks;
        std::istringstream ss(line);
        std::string directive;
        ss >> directive;
        Tokenize(line.substr(directive.size()), lineNo, toks);
        if (directive == ".build") {
          if (toks.size() != 1 || toks[0].type != Token::Word) Fail(lineNo, ".build takes fr, it, es or de");
          if (build >= 0) Fail(lineNo, "a second .build");
          if (!programs.empty()) Fail(lineNo, ".build after the first program");
          const std::string& b = toks[0].text;
          if (b == "fr") build = FR;
          else if (b == "it" || b == "es") build = ITES;
          else if (b == "de") build = DE;
          else Fail(lineNo, "unknown build '" + b + "' (fr, it, es or de)");
        } else if (directive == ".entry") {
          if (toks.size() != 2 || toks[0].type != Token::String || toks[1].type != Token::Number)
            Fail(lineNo, ".entry takes \"key\" and an id");
          if (toks[1].value < 1 || toks[1].value > 65535) Fail(lineNo, "entry id out of range 1..65535");
          if (!entries.emplace(toks[0].text, static_cast<int>(toks[1].value)).second)
            Fail(lineNo, "duplicate .entry \"" + toks[0].text + "\"");
        } else if (directive == ".words") {
          if (!current) Fail(lineNo, ".words outside a program");
          std::vector<int> words;
          std::string w;
          while (ss >> w) {
            char* endp = nullptr;
            const long v = std::strtol(w.c_str(), &endp, 0);
            if (endp == w.c_str() || *endp != 0 || v < 0 || v > 0xFFFF) Fail(lineNo, "bad word '" + w + "'");
            words.push_back(static_cast<int>(v));
          }
          if (words.empty()) Fail(lineNo, ".words takes at least one word");
          words.insert(words.begin(), static_cast<int>(words.size()) + 1);
          current->rules.push_back({lineNo, words});
        } else {
          Fail(lineNo, "unknown directive '" + directive + "'");
        }
        continue;
      }
      if (pending.empty() && line.compare(0, 8, "program ") == 0) {
        std::vector<Token> toks;
        Tokenize(line.substr(8), lineNo, toks);
        if (toks.size() != 1 || toks[0].type != Token::Number) Fail(lineNo, "program takes a class number");
        if (toks[0].value < 0 || toks[0].value >= kClassCount) Fail(lineNo, "class out of range 0..95");
        if (build < 0) Fail(lineNo, "program before .build");
        int c = static_cast<int>(toks[0].value);
        if (programs.count(c)) Fail(lineNo, "a second program for class " + std::to_string(c));
        current = &programs[c];
        current->line = lineNo;
        continue;
      }
      if (!current) Fail(lineNo, "rule outside a program");
      if (pending.empty()) {
        pendingLine = lineNo;
        pendingTokens.clear();
      }
      pending += line + " ";
      Tokenize(line, lineNo, pendingTokens);
      if (!EndsRule(line)) continue;
      std::vector<int> words;
      pending.clear();
      RuleParser(pendingTokens, static_cast<Build>(build), entries).Parse(words);
      if (words.size() + 1 > 0xFFFF) Fail(pendingLine, "rule longer than 65535 words");
      words.insert(words.begin(), static_cast<int>(words.size()) + 1);
      current->rules.push_back({pendingLine, words});
    } catch (const RuleError&) {
      pending.clear();
    }
  }
  if (!pending.empty()) Error(pendingLine, "rule ends without => OK, => FAIL or => LEAVE");
  if (build < 0 && g_errors == 0) Error(lineNo, "no .build");
  if (g_errors) return 1;

  std::ostringstream out;
  out << "// Generated by normrule_asm from " << argv[1] << "; do not edit.\n"
      << "#include <cstdint>\n\n#include \"pipeline/norm_rules.h\"\n\nnamespace " << argv[3] << " {\n\n";
  for (const auto& [cls, prog] : programs) {
    size_t size = 1;
    out << "static const uint16_t " << argv[4] << "Words" << cls << "[] = {\n";
    for (const auto& r : prog.rules) {
      out << "    ";
      for (int w : r.words) out << "0x" << std::hex << w << std::dec << ", ";
      out << " // line " << r.line << "\n";
      size += r.words.size();
    }
    out << "    0x0};\n";
    out << "static const vlmr::NormRuleProgram " << argv[4] << "Class" << cls << " = {" << argv[4] << "Words"
        << cls << ", " << size << "};\n\n";
  }
  out << "extern const vlmr::NormRuleProgram* const " << argv[4] << "[" << kClassCount << "];\n";
  out << "const vlmr::NormRuleProgram* const " << argv[4] << "[" << kClassCount << "] = {\n";
  for (int c = 0; c < kClassCount; ++c) {
    if (programs.count(c)) out << "    &" << argv[4] << "Class" << c << ",\n";
    else out << "    nullptr,\n";
  }
  out << "};\n\n}  // namespace " << argv[3] << "\n";

  std::ofstream o(argv[2], std::ios::binary);
  o << out.str();
  if (!o) {
    std::fprintf(stderr, "%s: error: cannot write\n", argv[2]);
    return 1;
  }
  if (argc == 6) {
    std::ofstream l(argv[5]);
    for (const auto& [cls, prog] : programs) {
      l << "program " << cls << " (line " << prog.line << ")\n";
      for (const auto& r : prog.rules) {
        l << "  line " << r.line << ":";
        for (int w : r.words) l << ' ' << w;
        l << "\n";
      }
    }
  }
  return 0;
}

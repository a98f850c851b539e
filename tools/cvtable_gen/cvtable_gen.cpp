// Generator of the Spanish consonant-vowel transition table: reads the readable model (vowel
// nuclei, consonant loci, trajectory keys, alternatives, rows and shapes kept as given) and
// writes the packed tables as a C++ source. Usage:
//   cvtable_gen MODEL.txt OUT.cpp [--report]
// A malformed line, or a model whose rows leave the formant ranges, stops it with
// "file:line: message" and exit status 1. --report prints how far the model's own rows lie from
// the rows kept as given.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lang/spanish/cv_table.h"

namespace {

using es::kCvClassCount;
using es::kCvFormants;
using es::kCvVowelCount;

struct Failure {
  std::string message;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw Failure{where + ": " + what}; }

// ---------------------------------------------------------------------------------------------
// The model.

struct Vowel {
  bool set = false;
  double target[4];  // the vowel's targets, Hz: its value at a pause edge
  double f[4];       // nucleus, Hz: what the trajectories pass through
  double bw[3];      // B1-B3 at the middle of the vowel, Hz
};

struct Consonant {
  bool set = false;
  bool pause = false;
  double locus[4];
  double k1, k;  // weight of the vowel at the edge: F1, F2-F4
  double widen;  // bandwidth factor at this edge
  std::string where;
};

struct FixedRow {
  int vowel, previous, next;
  int shape[4];
  int start[4], end[4];
  int fields[9];
  std::string where;
};

struct FixedShape {
  int vowel, formant, index;
  std::array<uint8_t, 6> entry;
  std::string where;
};

struct Alternative {
  int nasal;
  int stops[2];
  int count;
};

struct Model {
  Vowel vowels[kCvVowelCount];
  Consonant cons[kCvVowelCount][kCvClassCount];  // per vowel, per class
  bool consSeen[kCvClassCount] = {};
  int keyTimes[4] = {-1, -1, -1, -1};
  std::string keyTimesWhere;
  double onsetShare[4] = {-1, -1, -1, -1};   // of (onset edge - nucleus) left at each key
  double offsetShare[4] = {-1, -1, -1, -1};  // of (offset edge - nucleus) reached at each key
  double sharpen = -1;
  int shapeBits[4] = {0, 0, 0, 0};
  bool noPrevious[kCvClassCount] = {};
  bool noNext[kCvClassCount] = {};
  std::vector<Alternative> alternatives;
  std::vector<int> alternativeOrder;
  std::vector<FixedRow> rows;
  std::vector<FixedShape> shapes;
};

int ClassOf(const std::string& token, const std::string& where) {
  const std::string t = token == "_" ? " " : token;
  if (t.size() == 1) {
    const uint8_t c = es::CvConsonantClass(static_cast<uint8_t>(t[0]));
    if (c != es::kCvNoClass) return c;
  }
  Fail(where, "'" + token + "' is no consonant class");
}

int VowelOf(const std::string& token, const std::string& where) {
  if (token.size() == 1) {
    const int v = es::CvVowelIndex(static_cast<uint8_t>(token[0]));
    if (v >= 0) return v;
  }
  Fail(where, "'" + token + "' is no vowel of AEIOU");
}

int FormantOf(const std::string& token, const std::string& where) {
  if (token == "F1") return 0;
  if (token == "F2") return 1;
  if (token == "F3") return 2;
  if (token == "F4") return 3;
  Fail(where, "'" + token + "' is no formant of F1-F4");
}

class Line {
 public:
  Line(std::vector<std::string> words, std::string where) : w_(std::move(words)), where_(std::move(where)) {}
  const std::string& where() const { return where_; }
  size_t size() const { return w_.size(); }
  const std::string& Word(size_t i) const {
    if (i >= w_.size()) Fail(where_, "missing value after '" + w_.back() + "'");
    return w_[i];
  }
  double Number(size_t i, double lo, double hi) const {
    const std::string& s = Word(i);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != 0) Fail(where_, "'" + s + "' is no number");
    if (v < lo || v > hi) {
      std::ostringstream m;
      m << "'" << s << "' is outside " << lo << "-" << hi;
      Fail(where_, m.str());
    }
    return v;
  }
  int Integer(size_t i, int lo, int hi) const {
    const double v = Number(i, lo, hi);
    if (v != std::floor(v)) Fail(where_, "'" + Word(i) + "' is no whole number");
    return static_cast<int>(v);
  }
  void Expect(size_t i, const char* keyword) const {
    if (Word(i) != keyword) Fail(where_, std::string("expected '") + keyword + "', found '" + Word(i) + "'");
  }
  void End(size_t n) const {
    if (w_.size() > n) Fail(where_, "unexpected '" + w_[n] + "'");
  }

 private:
  std::vector<std::string> w_;
  std::string where_;
};

// Time percentages as the two nibble bytes of a shape entry; -1 when one is not representable.
int TimeNibbles(const int t[4]) {
  const int a = t[0] - 10, b = t[1] - 20, c = t[2] - 50, d = t[3] - 65;
  if (a < 0 || a > 15 || b < 0 || b > 30 || b % 2 || c < 0 || c > 30 || c % 2 || d < 0 || d > 30 || d % 2) return -1;
  return ((a << 4 | b / 2) << 8) | (c / 2) << 4 | d / 2;
}

void ParseLine(Model& m, const Line& l) {
  const std::string& kw = l.Word(0);
  const std::string& at = l.where();
  if (kw == "vowel") {
    Vowel& v = m.vowels[VowelOf(l.Word(1), at)];
    if (v.set) Fail(at, "vowel " + l.Word(1) + " given twice");
    v.set = true;
    const double low[4] = {200, 600, 1500, 2000};
    const double high[4] = {1000, 2540, 3600, 4080};
    l.Expect(2, "target");
    for (int i = 0; i < 4; ++i) v.target[i] = l.Number(3 + i, low[i], high[i]);
    l.Expect(7, "nucleus");
    for (int i = 0; i < 4; ++i) v.f[i] = l.Number(8 + i, low[i], high[i]);
    l.Expect(12, "bandwidths");
    for (int i = 0; i < 3; ++i) v.bw[i] = l.Number(13 + i, 20, 400);
    l.End(16);
  } else if (kw == "consonant") {
    const int c = ClassOf(l.Word(1), at);
    const std::string& vowels = l.Word(2);
    Consonant k;
    k.set = true;
    k.where = at;
    if (l.Word(3) == "pause") {
      k.pause = true;
      l.End(4);
    } else {
      k.locus[0] = l.Number(3, 150, 1000);
      k.locus[1] = l.Number(4, 600, 2540);
      k.locus[2] = l.Number(5, 1500, 3600);
      k.locus[3] = l.Number(6, 2000, 4080);
      l.Expect(7, "weights");
      k.k1 = l.Number(8, 0, 1);
      k.k = l.Number(9, 0, 1);
      l.Expect(10, "widen");
      k.widen = l.Number(11, 0.5, 3);
      l.End(12);
    }
    if (vowels == "*") {
      if (m.consSeen[c]) Fail(at, "consonant " + l.Word(1) + " given twice for all vowels");
      m.consSeen[c] = true;
      for (auto& row : m.cons) row[c] = k;
    } else {
      if (!m.consSeen[c]) Fail(at, "consonant " + l.Word(1) + " needs its line for all vowels (*) first");
      for (char ch : vowels) m.cons[VowelOf(std::string(1, ch), at)][c] = k;
    }
  } else if (kw == "keytimes") {
    for (int i = 0; i < 4; ++i) m.keyTimes[i] = l.Integer(1 + i, 0, 100);
    l.End(5);
    if (TimeNibbles(m.keyTimes) < 0) Fail(at, "key times cannot be written as time nibbles");
    m.keyTimesWhere = at;
  } else if (kw == "onsetshare" || kw == "offsetshare") {
    double* share = kw == "onsetshare" ? m.onsetShare : m.offsetShare;
    for (int i = 0; i < 4; ++i) share[i] = l.Number(1 + i, 0, 1);
    l.End(5);
  } else if (kw == "sharpen") {
    m.sharpen = l.Number(1, 0, 1);
    l.End(2);
  } else if (kw == "shapebits") {
    int sum = 0;
    for (int i = 0; i < 4; ++i) sum += m.shapeBits[i] = l.Integer(1 + i, 1, 16);
    l.End(5);
    if (sum > 32) Fail(at, "shape numbers wider than 32 bits");
  } else if (kw == "nopairs") {
    const bool previous = l.Word(1) == "previous";
    if (!previous && l.Word(1) != "next") Fail(at, "expected 'previous' or 'next'");
    for (size_t i = 2; i < l.size(); ++i) (previous ? m.noPrevious : m.noNext)[ClassOf(l.Word(i), at)] = true;
  } else if (kw == "alternative") {
    Alternative a{};
    a.nasal = ClassOf(l.Word(1), at);
    a.count = static_cast<int>(l.size()) - 2;
    if (a.count < 1 || a.count > 2) Fail(at, "an alternative names one or two stops");
    for (int i = 0; i < a.count; ++i) a.stops[i] = ClassOf(l.Word(2 + i), at);
    m.alternatives.push_back(a);
  } else if (kw == "alternativeorder") {
    for (size_t i = 1; i < l.size(); ++i) m.alternativeOrder.push_back(ClassOf(l.Word(i), at));
  } else if (kw == "row") {
    FixedRow r{};
    r.where = at;
    r.vowel = VowelOf(l.Word(1), at);
    r.previous = ClassOf(l.Word(2), at);
    r.next = ClassOf(l.Word(3), at);
    l.Expect(4, "shapes");
    for (int i = 0; i < 4; ++i) r.shape[i] = l.Integer(5 + i, 0, 65535);
    l.Expect(9, "start");
    for (int i = 0; i < 4; ++i) r.start[i] = l.Integer(10 + i, 0, 255);
    l.Expect(14, "end");
    for (int i = 0; i < 4; ++i) r.end[i] = l.Integer(15 + i, 0, 255);
    l.Expect(19, "fields");
    for (int i = 0; i < 9; ++i) r.fields[i] = l.Integer(20 + i, 0, (1 << es::kCvFieldWidths[i]) - 1);
    l.End(29);
    m.rows.push_back(r);
  } else if (kw == "shape") {
    FixedShape s{};
    s.where = at;
    s.vowel = VowelOf(l.Word(1), at);
    s.formant = FormantOf(l.Word(2), at);
    s.index = l.Integer(3, 0, 65535);
    l.Expect(4, "keys");
    for (int i = 0; i < 4; ++i) s.entry[i] = static_cast<uint8_t>(l.Integer(5 + i, 0, 255));
    l.Expect(9, "at");
    int t[4];
    for (int i = 0; i < 4; ++i) t[i] = l.Integer(10 + i, 0, 100);
    l.End(14);
    const int n = TimeNibbles(t);
    if (n < 0) Fail(at, "key times cannot be written as time nibbles");
    s.entry[4] = static_cast<uint8_t>(n >> 8);
    s.entry[5] = static_cast<uint8_t>(n & 255);
    m.shapes.push_back(s);
  } else {
    Fail(at, "unknown keyword '" + kw + "'");
  }
}

Model ReadModel(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path + ":1", "cannot be read");
  Model m;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    const size_t hash = text.find('#');
    if (hash != std::string::npos) text.resize(hash);
    std::istringstream s(text);
    std::vector<std::string> words;
    std::string w;
    while (s >> w) words.push_back(w);
    if (words.empty()) continue;
    ParseLine(m, Line(words, path + ":" + std::to_string(number)));
  }
  const std::string end = path + ":" + std::to_string(number);
  for (int v = 0; v < kCvVowelCount; ++v) {
    if (!m.vowels[v].set) Fail(end, std::string("vowel ") + es::CvVowels[v] + " is missing");
  }
  for (int c = 0; c < kCvClassCount; ++c) {
    if (!m.consSeen[c]) {
      Fail(end, std::string("consonant '") + (c == kCvClassCount - 1 ? '_' : es::kCvClassSymbols[c]) + "' is missing");
    }
  }
  if (m.keyTimes[0] < 0) Fail(end, "keytimes are missing");
  if (m.onsetShare[0] < 0) Fail(end, "onsetshare is missing");
  if (m.offsetShare[0] < 0) Fail(end, "offsetshare is missing");
  if (m.sharpen < 0) Fail(end, "sharpen is missing");
  if (m.shapeBits[0] == 0) Fail(end, "shapebits are missing");
  // The alternative order names every previous class that has rows, once.
  int named[kCvClassCount] = {};
  for (int c : m.alternativeOrder) ++named[c];
  for (int c = 0; c < kCvClassCount; ++c) {
    if (named[c] != (m.noPrevious[c] ? 0 : 1) && !m.alternatives.empty()) {
      Fail(end, "alternativeorder must name '" + std::string(1, c == kCvClassCount - 1 ? '_' : es::kCvClassSymbols[c]) +
                    (m.noPrevious[c] ? "' never" : "' once"));
    }
  }
  return m;
}

// ---------------------------------------------------------------------------------------------
// Rows.

struct Row {
  std::array<uint8_t, 4> start, end;
  std::array<uint8_t, 6> shape[4];  // the shape entry this row wants
  int shapeNumber[4];
  int fields[9];
  int alternative = 0;
  bool fixed = false;
};

int ToByte(int formant, double hz) {
  double b = formant == 0 ? hz / 4 : formant == 1 ? (hz - 500) / 8 : hz / 16;
  return std::clamp(static_cast<int>(std::lround(b)), 0, 255);
}

// The vowel-side value of an edge next to consonant k (`toward`: a second consonant whose loci
// are averaged in, as a nasal's place follows the stop after it).
double Edge(const Model& m, int v, const Consonant& k, const Consonant* toward, double weightFactor, int f) {
  const double target = m.vowels[v].f[f];
  if (k.pause) return m.vowels[v].target[f];
  double locus = k.locus[f];
  if (toward != nullptr && !toward->pause && f > 0) locus = (locus + toward->locus[f]) / 2;
  const double w = (f == 0 ? k.k1 : k.k) * weightFactor;
  return locus + w * (target - locus);
}

Row ModelRow(const Model& m, int v, int previous, int next, int stop) {
  const Consonant& p = m.cons[v][previous];
  const Consonant& n = m.cons[v][next];
  const Consonant* s = stop >= 0 ? &m.cons[v][stop] : nullptr;
  Row r{};
  const int nibbles = TimeNibbles(m.keyTimes);
  for (int f = 0; f < 4; ++f) {
    const double target = m.vowels[v].f[f];
    const double on = Edge(m, v, p, nullptr, 1.0, f);
    const double off = Edge(m, v, n, s, s != nullptr ? m.sharpen : 1.0, f);
    r.start[f] = static_cast<uint8_t>(ToByte(f, on));
    r.end[f] = static_cast<uint8_t>(ToByte(f, off));
    for (int i = 0; i < 4; ++i) {
      const double hz = target + (on - target) * m.onsetShare[i] + (off - target) * m.offsetShare[i];
      r.shape[f][i] = static_cast<uint8_t>(ToByte(f, hz));
    }
    r.shape[f][4] = static_cast<uint8_t>(nibbles >> 8);
    r.shape[f][5] = static_cast<uint8_t>(nibbles & 255);
  }
  // Bandwidths: wider at a consonant edge by its factor; the first target in steps of 4 bytes,
  // the others in steps of 6 (of the field's value).
  const double widenOn = p.pause ? 1.0 : p.widen;
  const double widenOff = n.pause ? 1.0 : n.widen;
  for (int b = 0; b < 3; ++b) {
    const double mid = m.vowels[v].bw[b] / 2;
    r.fields[b] = std::clamp(static_cast<int>(std::lround(mid * widenOn / 4)), 1, 63);
    r.fields[3 + b] = std::clamp(static_cast<int>(std::lround(mid / 6)), 1, 31);
    r.fields[6 + b] = std::clamp(static_cast<int>(std::lround(mid * widenOff / 6)), 1, 31);
  }
  return r;
}

double Hz(int f, int byte) { return f == 0 ? byte * 4.0 : f == 1 ? byte * 8.0 + 500 : byte * 16.0; }

// The formant ranges every row must keep, at its start, keys and end; a fault is reported at the
// line of the consonant on that side (the keys: the nearer edge's consonant).
void CheckRow(const Row& r, const std::string& onsetWhere, const std::string& offsetWhere, const std::string& what) {
  auto check = [&](const double hz[4], const char* point, const std::string& where) {
    std::string bad;
    if (hz[0] < 200 || hz[0] > 1000) bad = "F1";
    else if (hz[1] < 600 || hz[1] > 2700) bad = "F2";
    else if (hz[2] < 1500 || hz[2] > 3600) bad = "F3";
    else if (hz[3] > 4095) bad = "F4";
    else if (!(hz[0] < hz[1] && hz[1] < hz[2] && hz[2] < hz[3])) bad = "the formant order";
    if (!bad.empty()) Fail(where, what + ": " + bad + " out of range at " + point);
  };
  double hz[4];
  for (int f = 0; f < 4; ++f) hz[f] = Hz(f, r.start[f]);
  check(hz, "the start", onsetWhere);
  for (int f = 0; f < 4; ++f) hz[f] = Hz(f, r.end[f]);
  check(hz, "the end", offsetWhere);
  for (int i = 0; i < 4; ++i) {
    for (int f = 0; f < 4; ++f) hz[f] = Hz(f, r.shape[f][i]);
    check(hz, "a key", i < 2 ? onsetWhere : offsetWhere);
  }
}

std::string Name(int c) { return c == kCvClassCount - 1 ? std::string("_") : std::string(1, es::kCvClassSymbols[c]); }

struct VowelTable {
  std::vector<uint8_t> pairMap, header, rows, alternatives;
  std::vector<uint8_t> shapes[4];
  int rowCount = 0;
};

VowelTable BuildVowel(const Model& m, int v, bool report) {
  const std::string vname(1, es::CvVowels[v]);
  // Pair rows, by previous class then next class.
  std::vector<Row> rows;
  std::map<std::pair<int, int>, int> rowOf;
  VowelTable out;
  out.pairMap.assign(es::kCvPairMapBytes, 0);
  for (int p = 0; p < kCvClassCount; ++p) {
    for (int n = 0; n < kCvClassCount; ++n) {
      if (m.noPrevious[p] || m.noNext[n]) continue;
      const int bit = n + kCvClassCount * p;
      out.pairMap[bit >> 3] |= static_cast<uint8_t>(0x80 >> (bit & 7));
      rowOf[{p, n}] = static_cast<int>(rows.size());
      Row r = ModelRow(m, v, p, n, -1);
      CheckRow(r, m.cons[v][p].where, m.cons[v][n].where, vname + " between " + Name(p) + " and " + Name(n));
      rows.push_back(r);
    }
  }
  const int pairRows = static_cast<int>(rows.size());

  // Alternatives: per previous class in the model's order, the first stops of every nasal, then
  // their second stops.
  std::vector<std::pair<uint8_t, uint8_t>> entries;
  for (int p : m.alternativeOrder) {
    std::vector<std::pair<int, int>> firstRows;  // (alternative row, alternative line)
    for (size_t a = 0; a < m.alternatives.size(); ++a) {
      const Alternative& alt = m.alternatives[a];
      auto it = rowOf.find({p, alt.nasal});
      if (it == rowOf.end()) continue;
      entries.push_back({1, static_cast<uint8_t>(es::kCvClassSymbols[alt.stops[0]])});
      rows[it->second].alternative = static_cast<int>(entries.size());
      Row r = ModelRow(m, v, p, alt.nasal, alt.stops[0]);
      rows.push_back(r);
      firstRows.push_back({static_cast<int>(rows.size()) - 1, static_cast<int>(a)});
    }
    for (auto [row, a] : firstRows) {
      const Alternative& alt = m.alternatives[a];
      if (alt.count < 2) continue;
      entries.push_back({1, static_cast<uint8_t>(es::kCvClassSymbols[alt.stops[1]])});
      rows[row].alternative = static_cast<int>(entries.size());
      rows.push_back(ModelRow(m, v, p, alt.nasal, alt.stops[1]));
    }
  }
  if (static_cast<int>(rows.size()) - pairRows != static_cast<int>(entries.size()) || entries.size() > 255) {
    Fail("alternatives", "more than 255 alternative rows");
  }

  // Rows kept as given.
  for (const FixedRow& f : m.rows) {
    if (f.vowel != v) continue;
    auto it = rowOf.find({f.previous, f.next});
    if (it == rowOf.end()) Fail(f.where, "the pair has no row");
    Row& r = rows[it->second];
    if (report) {
      int worst = 0;
      for (int i = 0; i < 4; ++i) {
        worst = std::max({worst, std::abs(r.start[i] - f.start[i]), std::abs(r.end[i] - f.end[i])});
      }
      std::printf("%s: model row %d edges within %d bytes of the row given;", f.where.c_str(), it->second, worst);
      std::printf(" model start %d %d %d %d end %d %d %d %d\n", r.start[0], r.start[1], r.start[2], r.start[3],
                  r.end[0], r.end[1], r.end[2], r.end[3]);
      for (int k = 0; k < 4; ++k) {
        std::printf("  F%d model keys %d %d %d %d\n", k + 1, r.shape[k][0], r.shape[k][1], r.shape[k][2],
                    r.shape[k][3]);
      }
      std::printf("  model fields");
      for (int i = 0; i < 9; ++i) std::printf(" %d", r.fields[i]);
      std::printf("\n");
    }
    const int alternative = r.alternative;
    r = Row{};
    r.fixed = true;
    r.alternative = alternative;
    for (int i = 0; i < 4; ++i) {
      r.start[i] = static_cast<uint8_t>(f.start[i]);
      r.end[i] = static_cast<uint8_t>(f.end[i]);
      r.shapeNumber[i] = f.shape[i];
    }
    for (int i = 0; i < 9; ++i) r.fields[i] = f.fields[i];
  }

  // Shapes: the model's shapes clustered (keys rounded to a step, widened until they fit), with
  // the shapes kept as given at their numbers.
  int counts[4];
  for (int f = 0; f < 4; ++f) {
    std::map<int, std::array<uint8_t, 6>> fixedAt;
    for (const FixedShape& s : m.shapes) {
      if (s.vowel == v && s.formant == f) fixedAt[s.index] = s.entry;
    }
    std::vector<std::array<uint8_t, 6>> list;
    for (int step = 1;; ++step) {
      std::set<std::array<uint8_t, 6>> distinct;
      for (const Row& r : rows) {
        if (r.fixed) continue;
        std::array<uint8_t, 6> e = r.shape[f];
        for (int i = 0; i < 4; ++i) {
          e[i] = static_cast<uint8_t>(std::min(255L, std::lround(e[i] / double(step)) * step));
        }
        distinct.insert(e);
      }
      const size_t total = distinct.size() + fixedAt.size();
      if (total <= (1u << m.shapeBits[f])) {
        list.assign(distinct.begin(), distinct.end());
        break;
      }
    }
    // Interleave: the numbers of the kept shapes, the model's shapes in the others.
    std::vector<std::array<uint8_t, 6>> table;
    size_t next = 0;
    const size_t total = list.size() + fixedAt.size();
    for (const FixedShape& s : m.shapes) {
      if (s.vowel == v && s.formant == f && s.index >= static_cast<int>(total)) {
        Fail(s.where, "shape number beyond the shape count");
      }
    }
    for (size_t i = 0; i < total; ++i) {
      auto it = fixedAt.find(static_cast<int>(i));
      table.push_back(it != fixedAt.end() ? it->second : list[next++]);
    }
    counts[f] = static_cast<int>(table.size());
    // Each row takes the nearest shape (exact when it is in the table).
    for (Row& r : rows) {
      if (r.fixed) continue;
      int best = 0;
      long bestCost = -1;
      for (size_t i = 0; i < table.size(); ++i) {
        long cost = 0;
        for (int k = 0; k < 6; ++k) {
          const long d = static_cast<long>(table[i][k]) - r.shape[f][k];
          cost += d * d;
        }
        if (bestCost < 0 || cost < bestCost) {
          bestCost = cost;
          best = static_cast<int>(i);
        }
      }
      r.shapeNumber[f] = best;
      for (int k = 0; k < 4; ++k) r.shape[f][k] = table[best][k];
    }
    for (const auto& e : table) out.shapes[f].insert(out.shapes[f].end(), e.begin(), e.end());
  }
  for (const FixedRow& fr : m.rows) {
    if (fr.vowel != v) continue;
    for (int f = 0; f < 4; ++f) {
      if (fr.shape[f] >= counts[f]) Fail(fr.where, "shape number beyond the shape count");
    }
  }
  // Rows after clustering still keep the ranges.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].fixed) {
      CheckRow(rows[i], m.keyTimesWhere, m.keyTimesWhere, vname + " row " + std::to_string(i) + " after clustering");
    }
  }

  // Header and packing.
  int widths[4];
  for (int f = 0; f < 4; ++f) widths[f] = es::CvShapeWidth(counts[f]);
  const int e = 4;  // shapebits keeps the four shape numbers within four bytes
  if (counts[3] > 255) Fail(m.keyTimesWhere, "more than 255 F4 shapes");
  out.header = {static_cast<uint8_t>(e),
                static_cast<uint8_t>(counts[0] >> 8), static_cast<uint8_t>(counts[0]),
                static_cast<uint8_t>(counts[1] >> 8), static_cast<uint8_t>(counts[1]),
                static_cast<uint8_t>(counts[2] >> 8), static_cast<uint8_t>(counts[2]),
                static_cast<uint8_t>(counts[3]), static_cast<uint8_t>(entries.size()), 1};
  for (const Row& r : rows) {
    std::vector<uint8_t> bytes(e + es::kCvRowTailBytes, 0);
    int pos = 0;
    auto put = [&](uint32_t value, int width) {
      for (int i = width - 1; i >= 0; --i, ++pos) {
        if ((value >> i) & 1) bytes[pos >> 3] |= static_cast<uint8_t>(0x80 >> (pos & 7));
      }
    };
    for (int f = 0; f < 4; ++f) put(static_cast<uint32_t>(r.shapeNumber[f]), widths[f]);
    for (int f = 0; f < 4; ++f) {
      bytes[e + f] = r.start[f];
      bytes[e + 4 + f] = r.end[f];
    }
    pos = 8 * (e + 8);
    for (int i = 0; i < 9; ++i) put(static_cast<uint32_t>(r.fields[i]), es::kCvFieldWidths[i]);
    bytes[e + 14] = static_cast<uint8_t>(r.alternative);
    out.rows.insert(out.rows.end(), bytes.begin(), bytes.end());
  }
  for (auto [flag, symbol] : entries) {
    out.alternatives.push_back(flag);
    out.alternatives.push_back(symbol);
  }
  out.rowCount = static_cast<int>(rows.size());
  return out;
}

void WriteArray(std::ostream& o, const std::string& name, const std::vector<uint8_t>& bytes) {
  o << "constexpr uint8_t " << name << "[" << std::max<size_t>(bytes.size(), 1) << "] = {";
  for (size_t i = 0; i < bytes.size(); ++i) o << (i % 20 == 0 ? "\n    " : " ") << int(bytes[i]) << ",";
  o << "\n};\n";
}

std::string WriteSource(const VowelTable (&tables)[kCvVowelCount]) {
  std::ostringstream o;
  o << "// Generated by cvtable_gen from cv_model.txt; do not edit.\n"
    << "#include \"lang/spanish/cv_table.h\"\n\nnamespace es {\n\nnamespace {\n\n";
  for (int v = 0; v < kCvVowelCount; ++v) {
    const std::string p = std::string("k") + es::CvVowels[v];
    WriteArray(o, p + "PairMap", tables[v].pairMap);
    WriteArray(o, p + "Header", tables[v].header);
    WriteArray(o, p + "Rows", tables[v].rows);
    WriteArray(o, p + "Alternatives", tables[v].alternatives);
    for (int f = 0; f < 4; ++f) WriteArray(o, p + "ShapesF" + std::to_string(f + 1), tables[v].shapes[f]);
    o << "\n";
  }
  o << "}  // namespace\n\nconst CvVowelTable CvTransitionTable[kCvVowelCount] = {\n";
  for (int v = 0; v < kCvVowelCount; ++v) {
    const std::string p = std::string("k") + es::CvVowels[v];
    o << "    {" << p << "PairMap, " << p << "Header, " << p << "Rows, " << tables[v].rowCount << ", " << p
      << "Alternatives, {" << p << "ShapesF1, " << p << "ShapesF2, " << p << "ShapesF3, " << p << "ShapesF4}},\n";
  }
  o << "};\n\n}  // namespace es\n";
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--report")) {
    std::fprintf(stderr, "usage: cvtable_gen MODEL.txt OUT.cpp [--report]\n");
    return 1;
  }
  try {
    const Model m = ReadModel(argv[1]);
    VowelTable tables[kCvVowelCount];
    for (int v = 0; v < kCvVowelCount; ++v) tables[v] = BuildVowel(m, v, argc == 4);
    const std::string source = WriteSource(tables);
    std::ofstream o(argv[2], std::ios::binary);
    if (!o || !(o << source)) {
      std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
      return 1;
    }
  } catch (const Failure& f) {
    std::fprintf(stderr, "%s\n", f.message.c_str());
    return 1;
  }
  return 0;
}

// The Spanish phonetic alphabet: phoneme numbers, feature table, accent folding and IPA.
#include "lang/spanish/alphabet.h"

#include <cstring>

#include "lang/common/ipa_units.h"
#include "lang/common/syllable_stress_marks.h"

namespace es {

namespace {

// ---------------------------------------------------------------------------------------------
// Phoneme numbers, in number order (a blank is the pause, 43).

constexpr char kPhonemesInOrder[] = "aehijkmopqtuvwAEIOULRlyBPDTrYCGKbFdZSgXMNn~ ";
static_assert(sizeof kPhonemesInOrder - 1 == kPhonemeCount);

constexpr std::array<uint8_t, 128> BuildPhonemeIndexMap() {
  std::array<uint8_t, 128> map{};
  for (auto& e : map) e = kNoPhoneme;
  for (int n = 0; n < kPhonemeCount; ++n) map[static_cast<uint8_t>(kPhonemesInOrder[n])] = static_cast<uint8_t>(n);
  return map;
}

// ---------------------------------------------------------------------------------------------
// Feature bytes of planes 0 to 3 by symbol; every code not listed is 0 in all four planes.

struct FeatureRow {
  char symbol;
  uint8_t plane[kFeaturePlanes];
};

constexpr FeatureRow kFeatureRows[] = {
    {' ', {0x80, 0x00, 0x00, 0x02}}, {'!', {0x00, 0xc1, 0x00, 0x00}},
    {'%', {0x08, 0x00, 0x00, 0x00}}, {'&', {0x08, 0x00, 0x00, 0x00}},
    {')', {0x00, 0xc0, 0x00, 0x00}}, {',', {0x00, 0xc1, 0x00, 0x80}},
    {'.', {0x00, 0xc1, 0x00, 0x80}}, {'?', {0x00, 0xc1, 0x00, 0x80}},
    {'A', {0x87, 0x00, 0x02, 0x00}}, {'B', {0xa4, 0x20, 0x11, 0x00}},
    {'C', {0xa0, 0x28, 0x01, 0x04}}, {'D', {0xa4, 0x30, 0x01, 0x00}},
    {'E', {0x87, 0x00, 0x22, 0x00}}, {'F', {0xc0, 0x20, 0x10, 0x00}},
    {'G', {0xa4, 0x20, 0x81, 0x00}}, {'I', {0x87, 0x02, 0x22, 0x48}},
    {'K', {0xa0, 0x20, 0x81, 0x00}}, {'L', {0x86, 0x20, 0x44, 0x01}},
    {'M', {0x94, 0x20, 0x11, 0x00}}, {'N', {0x94, 0x20, 0x05, 0x00}},
    {'O', {0x87, 0x00, 0x02, 0x20}}, {'P', {0xa0, 0x20, 0x11, 0x00}},
    {'R', {0x86, 0x20, 0x04, 0x01}}, {'S', {0xc0, 0x20, 0x04, 0x00}},
    {'T', {0xa0, 0x30, 0x01, 0x00}}, {'U', {0x87, 0x06, 0x02, 0x20}},
    {'X', {0xc0, 0x20, 0x80, 0x00}}, {'Y', {0xa4, 0x2a, 0x01, 0x4d}},
    {'Z', {0xc4, 0x30, 0x00, 0x00}}, {'a', {0x87, 0x00, 0x0a, 0x50}},
    {'b', {0xc6, 0x20, 0x10, 0x00}}, {'d', {0xc6, 0x30, 0x00, 0x00}},
    {'e', {0x87, 0x00, 0x2a, 0x50}}, {'g', {0xc6, 0x20, 0x80, 0x00}},
    {'h', {0x87, 0x02, 0x22, 0x18}}, {'i', {0x87, 0x02, 0x22, 0x18}},
    {'j', {0x87, 0x02, 0x22, 0x18}}, {'k', {0x87, 0x06, 0x22, 0x18}},
    {'l', {0x86, 0x20, 0x40, 0x05}}, {'m', {0x87, 0x02, 0x02, 0x30}},
    {'n', {0x94, 0x20, 0x01, 0x04}}, {'o', {0x87, 0x00, 0x0a, 0x70}},
    {'p', {0x87, 0x02, 0x02, 0x30}}, {'q', {0x87, 0x02, 0x02, 0x70}},
    {'r', {0x84, 0x20, 0x05, 0x01}}, {'t', {0x87, 0x02, 0x02, 0x30}},
    {'u', {0x87, 0x04, 0x0a, 0x30}}, {'v', {0x87, 0x04, 0x0a, 0x10}},
    {'w', {0x87, 0x04, 0x2a, 0x10}}, {'y', {0xc6, 0x22, 0x00, 0x4d}},
    {'~', {0x94, 0x20, 0x81, 0x00}},
};

constexpr std::array<uint8_t, kFeaturePlanes * 128> BuildFeatureTable() {
  std::array<uint8_t, kFeaturePlanes * 128> table{};
  for (const FeatureRow& row : kFeatureRows) {
    for (int p = 0; p < kFeaturePlanes; ++p) table[p * 128 + static_cast<uint8_t>(row.symbol)] = row.plane[p];
  }
  return table;
}

constexpr std::array<uint8_t, 128> BuildValidAscii() {
  std::array<uint8_t, 128> table{};
  for (int c : {9, 10, 13, 18, 19, 27, 30}) table[c] = 1;
  for (int c = 32; c <= 126; ++c) table[c] = 1;
  return table;
}

// ---------------------------------------------------------------------------------------------
// IPA strings, big-endian UTF-16 with a zero unit at the end.

constexpr uint8_t kIpaEmpty[] = {0, 0};
constexpr uint8_t kIpaBlank[] = {0x00, 0x20, 0, 0};  // the pause and the word boundary
constexpr uint8_t kIpaBang[] = {0x00, 0x21, 0, 0};
constexpr uint8_t kIpaPercent[] = {0x00, 0x25, 0, 0};
constexpr uint8_t kIpaComma[] = {0x00, 0x2C, 0, 0};
constexpr uint8_t kIpaPeriod[] = {0x00, 0x2E, 0, 0};
constexpr uint8_t kIpaQuestion[] = {0x00, 0x3F, 0, 0};
constexpr uint8_t kIpaOne[] = {0x00, 0x31, 0, 0};
constexpr uint8_t kIpaTwo[] = {0x00, 0x32, 0, 0};
constexpr uint8_t kIpaThree[] = {0x02, 0x5A, 0, 0};
constexpr uint8_t kIpaFour[] = {0x00, 0x69, 0x02, 0x79, 0, 0};
constexpr uint8_t kIpaFive[] = {0x00, 0x61, 0x02, 0x6A, 0x02, 0x79, 0, 0};
constexpr uint8_t kIpaSchwa[] = {0x02, 0x59, 0, 0};
constexpr uint8_t kIpaDzh[] = {0x02, 0xA4, 0, 0};    // J
constexpr uint8_t kIpaV[] = {0x00, 0x76, 0, 0};      // V
constexpr uint8_t kIpaW[] = {0x00, 0x77, 0, 0};      // W
constexpr uint8_t kIpaEsh[] = {0x02, 0x83, 0, 0};    // s
constexpr uint8_t kIpaGlottal[] = {0x02, 0x94, 0, 0};  // |

// Diphthongs.
constexpr uint8_t kIpaAj[] = {0x00, 0x61, 0x00, 0x6A, 0, 0};
constexpr uint8_t kIpaEj[] = {0x00, 0x65, 0x00, 0x6A, 0, 0};
constexpr uint8_t kIpaJa[] = {0x00, 0x6A, 0x00, 0x61, 0, 0};
constexpr uint8_t kIpaJe[] = {0x00, 0x6A, 0x00, 0x65, 0, 0};
constexpr uint8_t kIpaJo[] = {0x00, 0x6A, 0x00, 0x6F, 0, 0};
constexpr uint8_t kIpaJu[] = {0x00, 0x6A, 0x00, 0x75, 0, 0};
constexpr uint8_t kIpaWa[] = {0x00, 0x77, 0x00, 0x61, 0, 0};
constexpr uint8_t kIpaOj[] = {0x00, 0x6F, 0x00, 0x6A, 0, 0};
constexpr uint8_t kIpaWe[] = {0x00, 0x77, 0x00, 0x65, 0, 0};
constexpr uint8_t kIpaWi[] = {0x00, 0x77, 0x00, 0x69, 0, 0};
constexpr uint8_t kIpaWo[] = {0x00, 0x77, 0x00, 0x6F, 0, 0};
constexpr uint8_t kIpaOw[] = {0x00, 0x6F, 0x00, 0x77, 0, 0};
constexpr uint8_t kIpaAw[] = {0x00, 0x61, 0x00, 0x77, 0, 0};
constexpr uint8_t kIpaEw[] = {0x00, 0x65, 0x00, 0x77, 0, 0};

// Vowels and consonants of one code unit.
constexpr uint8_t kIpaA[] = {0x00, 0x61, 0, 0};
constexpr uint8_t kIpaE[] = {0x00, 0x65, 0, 0};
constexpr uint8_t kIpaI[] = {0x00, 0x69, 0, 0};
constexpr uint8_t kIpaO[] = {0x00, 0x6F, 0, 0};
constexpr uint8_t kIpaU[] = {0x00, 0x75, 0, 0};
constexpr uint8_t kIpaL[] = {0x00, 0x6C, 0, 0};
constexpr uint8_t kIpaTrill[] = {0x00, 0x72, 0, 0};   // R
constexpr uint8_t kIpaJ[] = {0x00, 0x6A, 0, 0};       // y and the affricate Y
constexpr uint8_t kIpaB[] = {0x00, 0x62, 0, 0};
constexpr uint8_t kIpaP[] = {0x00, 0x70, 0, 0};
constexpr uint8_t kIpaD[] = {0x00, 0x64, 0, 0};
constexpr uint8_t kIpaT[] = {0x00, 0x74, 0, 0};
constexpr uint8_t kIpaTap[] = {0x02, 0x7E, 0, 0};     // r
constexpr uint8_t kIpaTsh[] = {0x02, 0xA7, 0, 0};     // C
constexpr uint8_t kIpaScriptG[] = {0x02, 0x61, 0, 0};  // G
constexpr uint8_t kIpaK[] = {0x00, 0x6B, 0, 0};
constexpr uint8_t kIpaBeta[] = {0x03, 0xB2, 0, 0};    // b
constexpr uint8_t kIpaF[] = {0x00, 0x66, 0, 0};
constexpr uint8_t kIpaEth[] = {0x00, 0xF0, 0, 0};     // d
constexpr uint8_t kIpaZ[] = {0x00, 0x7A, 0, 0};
constexpr uint8_t kIpaS[] = {0x00, 0x73, 0, 0};
constexpr uint8_t kIpaGamma[] = {0x02, 0x63, 0, 0};   // g: read back as g
constexpr uint8_t kIpaX[] = {0x00, 0x78, 0, 0};
constexpr uint8_t kIpaM[] = {0x00, 0x6D, 0, 0};
constexpr uint8_t kIpaN[] = {0x00, 0x6E, 0, 0};
constexpr uint8_t kIpaPalatalN[] = {0x02, 0x72, 0, 0};  // n
constexpr uint8_t kIpaVelarN[] = {0x01, 0x4B, 0, 0};    // ~

constexpr int IpaIndex(char c) { return static_cast<uint8_t>(c) - kIpaFirstSymbol; }

constexpr std::array<const uint8_t*, kIpaSymbolCount> BuildIpaTable() {
  std::array<const uint8_t*, kIpaSymbolCount> t{};
  for (auto& e : t) e = kIpaEmpty;
  struct Entry {
    char symbol;
    const uint8_t* ipa;
  };
  const Entry entries[] = {
      {'a', kIpaAj},   {'e', kIpaEj},      {'h', kIpaJa},      {'i', kIpaJe},   {'j', kIpaJo},
      {'k', kIpaJu},   {'m', kIpaWa},      {'o', kIpaOj},      {'p', kIpaWe},   {'q', kIpaWi},
      {'t', kIpaWo},   {'u', kIpaOw},      {'v', kIpaAw},      {'w', kIpaEw},   {'A', kIpaA},
      {'E', kIpaE},    {'I', kIpaI},       {'O', kIpaO},       {'U', kIpaU},    {'L', kIpaL},
      {'R', kIpaTrill}, {'y', kIpaJ},      {'B', kIpaB},       {'P', kIpaP},    {'D', kIpaD},
      {'T', kIpaT},    {'r', kIpaTap},     {'Y', kIpaJ},       {'C', kIpaTsh},  {'G', kIpaScriptG},
      {'K', kIpaK},    {'b', kIpaBeta},    {'F', kIpaF},       {'d', kIpaEth},  {'Z', kIpaZ},
      {'S', kIpaS},    {'g', kIpaGamma},   {'X', kIpaX},       {'M', kIpaM},    {'N', kIpaN},
      {'n', kIpaPalatalN}, {'~', kIpaVelarN}, {' ', kIpaBlank},
      {'!', kIpaBang}, {'%', kIpaPercent}, {'&', kIpaBlank},   {',', kIpaComma}, {'.', kIpaPeriod},
      {'1', kIpaOne},  {'2', kIpaTwo},     {'3', kIpaThree},   {'4', kIpaFour}, {'5', kIpaFive},
      {'?', kIpaQuestion}, {'@', kIpaSchwa}, {'J', kIpaDzh},   {'V', kIpaV},    {'W', kIpaW},
      {'s', kIpaEsh},  {'|', kIpaGlottal},
  };
  for (const Entry& e : entries) t[IpaIndex(e.symbol)] = e.ipa;
  return t;
}

// ---------------------------------------------------------------------------------------------
// IPA code points of one symbol.

struct IpaSymbol {
  char16_t codePoint;
  uint8_t symbol;
};

constexpr IpaSymbol kIpaConsonants[] = {
    {u'b', 'B'},    {u'd', 'D'},    {u'f', 'F'},    {u'k', 'K'},    {u'l', 'L'},    {u'm', 'M'},
    {u'n', 'N'},    {u'p', 'P'},    {u's', 'S'},    {u't', 'T'},    {u'x', 'X'},    {0x00F0, 'd'},
    {0x014B, '~'},  {0x0261, 'G'},  {0x0263, 'g'},  {0x0272, 'n'},  {0x02A4, 'Y'},  {0x02A7, 'C'},
    {0x03B2, 'b'},  {u' ', ' '},    {u'!', '!'},    {u'%', '%'},    {u'&', '&'},    {u',', ','},
    {u'.', '.'},    {u'1', '1'},    {u'2', '2'},    {u'?', '?'},
};

constexpr char16_t kCapitalR = u'R';

}  // namespace

constexpr std::array<uint8_t, 128> PhonemeIndexMap = BuildPhonemeIndexMap();
constexpr std::array<uint8_t, kFeaturePlanes * 128> PhoneticFeatureTable = BuildFeatureTable();
constexpr std::array<uint8_t, 128> ValidAsciiTable = BuildValidAscii();
constexpr std::array<const uint8_t*, kIpaSymbolCount> IpaStringTable = BuildIpaTable();

constexpr std::array<FoldRow, 32> FoldTable = {{
    {kAcute, 'A'}, {kAcute, 'A'}, {'A', 0}, {'A', 0},            // À Á Â Ã
    {'A', 0},      {'O', 0},      {'e', 'A'}, {'C', 0},          // Ä Å Æ Ç
    {'E', 0},      {kAcute, 'E'}, {'E', 0},   {'E', 0},          // È É Ê Ë
    {kAcute, 'I'}, {kAcute, 'I'}, {'I', 0},   {'I', 0},          // Ì Í Î Ï
    {'D', 0},      {kTilde, 'N'}, {kAcute, 'O'}, {kAcute, 'O'},  // Ð Ñ Ò Ó
    {'O', 0},      {'O', 0},      {'O', 0},   {0, 0},            // Ô Õ Ö × ÷
    {'O', 0},      {kAcute, 'U'}, {kAcute, 'U'}, {'U', 0},       // Ø Ù Ú Û
    {kGraveSign, 'U'}, {'Y', 0},  {'T', 0},   {'Y', 0},          // Ü Ý Þ ÿ
}};

uint8_t FoldAccent(uint8_t* c) {
  if (c == nullptr) return 0;
  const uint8_t in = *c;
  *c = 0;
  if (in < 0x80) return ValidAsciiTable[in] != 0 ? in : 0;
  if (in < 0xC0) return 0;
  if (in == 0xDF) {  // sharp s
    *c = 's';
    return 'S';
  }
  const FoldRow& row = FoldTable[in & 31];
  *c = row.second;
  return row.first;
}

uint8_t UnfoldAccent(const uint8_t* current, const uint8_t* previous) {
  if (current == nullptr) return 0;
  const uint8_t k = *current;
  const uint8_t p = previous != nullptr ? *previous : ' ';
  if (k == kAcute || k == kGraveSign || k == kTilde) return 0;
  if (p == kAcute) {
    switch (k) {
      case 'A': return 0xC1;
      case 'E': return 0xC9;
      case 'I': return 0xCD;
      case 'O': return 0xD3;
      case 'U': return 0xDA;
      default: break;
    }
  }
  if (p == kGraveSign && k == 'U') return 0xDC;
  if (p == kTilde && k == 'N') return 0xD1;
  return k;
}

namespace {

// Passes symbols on, and puts a waiting stress digit after the first vowel that follows.
class StressingSink final : public PhoneticSink {
 public:
  StressingSink(PhoneticSink& out, uint32_t& pending) : out_(out), pending_(pending) {}
  void AppendByte(uint8_t b) override {
    out_.AppendByte(b);
    if (pending_ != 0 && b < 128 && HasFeature(b, FEA_VOWEL_NUCLEUS)) {
      out_.AppendByte(static_cast<uint8_t>(pending_));
      pending_ = 0;
    }
  }

 private:
  PhoneticSink& out_;
  uint32_t& pending_;
};

}  // namespace

void IpaToPhonemes(const char16_t* text, uint32_t length, uint32_t& pos, PhoneticSink& sink,
                   uint32_t& stress) {
  if (text == nullptr || pos >= length) {
    ++pos;
    return;
  }
  const uint32_t at = pos++;
  const char16_t u = text[at];
  const char16_t next = at + 1 < length ? text[at + 1] : 0;
  const char16_t afterNext = at + 2 < length ? text[at + 2] : 0;
  // The marks and palatals that PhonemeToIpa writes read back as the symbols they came from: a
  // stress mark waits for the vowel of its syllable.
  switch (u) {
    case 0x02C8:  // primary stress
    case 0x02B9:  // modifier prime, taken as primary stress
      stress = '1';
      return;
    case 0x02CC:
      stress = '2';
      return;
    case 0x029D:
      sink.AppendByte('y');
      return;
    case 0x028E:
      sink.AppendByte('l');
      return;
    case 0x025F:
      if (next == 0x029D) {
        sink.AppendByte('Y');
        ++pos;
      }
      return;
    default:
      break;
  }
  StressingSink out(sink, stress);
  // Takes the next code point with this one.
  auto pair = [&](uint8_t symbol) {
    out.AppendByte(symbol);
    ++pos;
  };
  switch (u) {
    case u'a':
      if (next == u'j') return pair('a');
      if (next == u'w') return pair('v');
      out.AppendByte('A');
      return;
    case u'e':
      if (next == u'j') return pair('e');
      if (next == u'w') return pair('w');
      out.AppendByte('E');
      return;
    case u'o':
      if (next == u'j') return pair('o');
      if (next == u'w') return pair('u');
      out.AppendByte('O');
      return;
    case u'i':
      out.AppendByte('I');
      return;
    case u'u':
      out.AppendByte('U');
      return;
    case u'j':
      if (next == u'a') return pair('h');
      if (next == u'e') return pair('i');
      if (next == u'o') return pair('j');
      if (next == u'u') return pair('k');
      out.AppendByte('y');
      return;
    case u'w':
      if (next == u'a') return pair('m');
      if (next == u'e') return pair('p');
      if (next == u'i') return pair('q');
      if (next == u'o') return pair('t');
      return;  // a w alone gives nothing
    case u'r':
      if (next == kCapitalR || afterNext == kCapitalR) return;
      out.AppendByte('r');
      out.AppendByte('R');
      out.AppendByte('r');
      return;
    case 0x027E:
      if (next == kCapitalR || (at > 0 && text[at - 1] == kCapitalR)) return;
      out.AppendByte('r');
      return;
    default:
      break;
  }
  for (const IpaSymbol& m : kIpaConsonants) {
    if (m.codePoint == u) {
      out.AppendByte(m.symbol);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Phonemes to IPA.

namespace {

constexpr char16_t kIpaTrillUnit = u'r';
constexpr char16_t kIpaTapUnit = 0x027E;
constexpr char16_t kIpaPalatalFricative = 0x029D;  // y
constexpr char16_t kIpaPalatalStop = 0x025F;       // first half of the affricate Y
constexpr char16_t kIpaPalatalLateral = 0x028E;    // l

void AppendTableString(PhoneticSink& out, uint8_t symbol) {
  if (symbol < kIpaFirstSymbol || symbol > 126) return;
  common::AppendIpaString(out, IpaStringTable[symbol - kIpaFirstSymbol]);
}

bool IsR(uint8_t s) { return s == 'r' || s == 'R'; }
using common::IsStressDigit;
bool IsNucleus(uint8_t s) { return s < 128 && HasFeature(s, FEA_VOWEL_NUCLEUS); }
bool IsConsonantSymbol(uint8_t s) { return s < 128 && HasFeature(s, FEA_CONSONANT); }

// The end of the run of r symbols that starts at `at`.
uint32_t RunEnd(const uint8_t* symbols, uint32_t at, uint32_t length) {
  uint32_t end = at;
  while (end < length && IsR(symbols[end])) ++end;
  return end;
}

// The start of the run of r symbols that ends just before `end`.
uint32_t RunStart(const uint8_t* symbols, uint32_t end) {
  while (end > 0 && IsR(symbols[end - 1])) --end;
  return end;
}

// Whether the run of r symbols [start, end) is the trill. The word stage writes the trill as
// r R r R r, the tap as r, a syllable-final r as r R R r, and a tap after a consonant as r R r; the
// IPA reader writes the trill as r R r. A word's first r is always the trill.
bool RunIsTrill(const uint8_t* symbols, uint32_t start, uint32_t end) {
  for (uint32_t i = start; i + 2 < end; ++i) {
    if (symbols[i] == 'R' && symbols[i + 1] == 'r' && symbols[i + 2] == 'R') return true;
  }
  const uint8_t before = start > 0 ? symbols[start - 1] : 0;
  const bool wordStart = !IsConsonantSymbol(before) && !IsNucleus(before) && !IsStressDigit(before);
  if (wordStart) return true;
  return end - start == 3 && symbols[start] == 'r' && symbols[start + 1] == 'R' &&
         symbols[start + 2] == 'r' && !IsConsonantSymbol(before);
}

// A consonant and a liquid that begin a syllable together (pl, br, tr, gl, fr, ...): the second
// segment starts at `second`.
bool IsOnsetPair(const uint8_t* symbols, uint32_t first, uint32_t second, uint32_t length) {
  const uint8_t a = symbols[first];
  const uint8_t b = symbols[second];
  if (std::strchr("PBbTDdKGgF", a) == nullptr || a == 0) return false;
  if (b == 'L') return a != 'D' && a != 'd';
  if (!IsR(b)) return false;
  return !RunIsTrill(symbols, second, RunEnd(symbols, second, length));
}

// The first symbol of the syllable whose vowel stands at `vowel`: the consonants before it back
// to the word's start, or from the previous vowel on the last consonant, or the last two when
// they begin a syllable together.
uint32_t SyllableStart(const uint8_t* symbols, uint32_t vowel, uint32_t length) {
  uint32_t nearest = vowel;      // the segment just before the vowel
  uint32_t secondNearest = vowel;  // the one before that
  uint32_t furthest = vowel;
  int segments = 0;
  const auto take = [&](uint32_t j) {
    const uint32_t start = IsR(symbols[j - 1]) ? RunStart(symbols, j) : j - 1;
    if (segments == 0) nearest = start;
    else if (segments == 1) secondNearest = start;
    furthest = start;
    ++segments;
    return start;
  };
  const bool afterVowel = common::WalkSegmentsBack(symbols, vowel, IsNucleus, IsConsonantSymbol, take);
  if (segments == 0) return vowel;
  if (!afterVowel) return furthest;
  if (segments >= 2 && IsOnsetPair(symbols, secondNearest, nearest, length)) return secondNearest;
  return nearest;
}

char16_t StressMarkBefore(const uint8_t* symbols, uint32_t at, uint32_t length) {
  return common::StressMarkBefore(symbols, at, length, IsNucleus, IsConsonantSymbol,
                                  [symbols, length](uint32_t v) { return SyllableStart(symbols, v, length); });
}

}  // namespace

void PhonemeToIpa(PhoneticSink& out, uint32_t& pos, const uint8_t* symbols, uint32_t length) {
  if (symbols == nullptr || pos >= length) {
    ++pos;
    return;
  }
  const uint32_t at = pos;
  const uint8_t s = symbols[at];
  ++pos;
  if (s < kIpaFirstSymbol || s > 126) return;
  if (IsStressDigit(s) && at > 0 && IsNucleus(symbols[at - 1])) return;  // written before the syllable
  if (IsNucleus(s) || IsConsonantSymbol(s)) {
    const char16_t mark = StressMarkBefore(symbols, at, length);
    if (mark != 0) common::AppendIpaUnit(out, mark);
  }
  if (IsR(s)) {
    const uint32_t end = RunEnd(symbols, at, length);
    common::AppendIpaUnit(out, RunIsTrill(symbols, at, end) ? kIpaTrillUnit : kIpaTapUnit);
    pos = end;
    return;
  }
  switch (s) {
    case 'y':
      common::AppendIpaUnit(out, kIpaPalatalFricative);
      return;
    case 'Y':
      common::AppendIpaUnit(out, kIpaPalatalStop);
      common::AppendIpaUnit(out, kIpaPalatalFricative);
      return;
    case 'l':
      common::AppendIpaUnit(out, kIpaPalatalLateral);
      return;
    default:
      AppendTableString(out, s);
      return;
  }
}

}  // namespace es

// The Italian phonetic alphabet: feature table, pronounceable symbols, accent folding, IPA
// conversions and the rows of the examples dialog.
#include "lang/italian/alphabet.h"

#include <cstring>

#include "lang/common/ipa_units.h"
#include "lang/common/syllable_stress_marks.h"
#include "lang/italian/target_tables.h"

namespace it {

namespace {

// ---------------------------------------------------------------------------------------------
// Feature table, as the members of each bit. `|` is the glottal stop and a blank the pause.

struct FeatureBit {
  int plane;
  uint8_t mask;
  const char* members;
};

constexpr FeatureBit kFeatureBits[] = {
    {0, 0x01, "4@AEIOUabcefgijklmnouvwy|"},                     // vowel
    {0, 0x02, "4@AEHILMNORUWYabcdefghijklmnopruvwy|~"},         // sonorant
    {0, 0x04, "4@ABDEGIJLMNOQRUVWYZabcdefghijklmnopqruvwxyz|~"},  // voiced
    {0, 0x08, "%&["},                                           // word boundary
    {0, 0x10, "MNgmn|~"},                                       // nasal
    {0, 0x20, "BCDGJKPTqt"},                                    // stop
    {0, 0x40, "FSVXZsxz"},                                      // fricative
    {0, 0x80, " 4@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz|~"},  // phoneme
    {1, 0x01, "!,.:?]^}"},
    {1, 0x02, "\"12"},                                          // stress marks
    {1, 0x04, "\"1"},
    {1, 0x08, "CJ"},                                            // affricate onset
    {1, 0x10, "@p"},                                            // transition vowel
    {1, 0x20, "BCDFGHJKLMNPQSTVWXZdghjqstxz~"},                 // consonant
    {1, 0x40, "!),.:?]^{}"},                                    // break punctuation
    {1, 0x80, "!,]^}"},
    {2, 0x01, "BCDGJKMNPQTmnqt~"},                              // closure (stop or nasal)
    {2, 0x02, "4@AEIORUabcefijkopruvwy|"},                      // vowel letter
    {2, 0x04, "DNSTZnqt"},                                      // alveolar
    {2, 0x10, "BFMPVWhm"},                                      // labial
    {2, 0x20, "4EIaeik"},                                       // front
    {2, 0x40, "Ll"},                                            // lateral
    {2, 0x80, "GK~"},                                           // velar
    {3, 0x01, "LWYhl"},                                         // liquid or glide
    {3, 0x02, " HQd"},                                          // blank or weak
    {3, 0x04, "CJYgsz"},                                        // palatal
    {3, 0x08, "Y"},
    {3, 0x10, "4bcfgikuwy"},
    {3, 0x20, "Wbchuwy"},                                       // rounded
    {3, 0x40, "$="},                                            // joined boundary
    {3, 0x80, "@ipuw"},
    {4, 0x01, "4IUWYbchiu"},                                    // high vowel or glide
    {4, 0x02, "4ck"},
    {4, 0x04, "OUbf"},                                          // back rounded
    {4, 0x08, "!.:?"},                                          // break symbol
    {4, 0x10, "AEIOUWYaeo"},                                    // vowel or glide
    {4, 0x20, "Hdh"},                                           // aspirate
    {4, 0x40, "@lmn"},
    {4, 0x80, "CPT"},
};

constexpr std::array<uint8_t, kFeaturePlanes * 128> BuildFeatureTable() {
  std::array<uint8_t, kFeaturePlanes * 128> table{};
  for (const FeatureBit& bit : kFeatureBits) {
    for (const char* p = bit.members; *p != 0; ++p) {
      table[bit.plane * 128 + static_cast<uint8_t>(*p)] |= bit.mask;
    }
  }
  return table;
}

// ---------------------------------------------------------------------------------------------
// Pronounceable symbols. A Letter word holds capitals and grave marks behind its boundary `&`,
// with the emphasis mark `~` first. A Phonetic node may hold every symbol that phonetic input
// lets through and the phrase marks that the stage-1 program writes.

constexpr char kLetterSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ`~&";
constexpr char kPhoneticSymbols[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234"  // phonemes and stress digits
    " \"$%&),.?@[]|~"                                           // phonetic-input signs
    "!^}{:";                                                    // phrase marks

constexpr std::array<uint8_t, 128> BuildPronounceable() {
  std::array<uint8_t, 128> table{};
  for (const char* p = kLetterSymbols; *p != 0; ++p) table[static_cast<uint8_t>(*p)] |= PRONOUNCEABLE_LETTER;
  for (const char* p = kPhoneticSymbols; *p != 0; ++p) table[static_cast<uint8_t>(*p)] |= PRONOUNCEABLE_PHONETIC;
  return table;
}

// TAB, LF, CR, the control codes 18, 19, ESC and 30, and the printable characters but the
// backquote (the engine's grave mark).
constexpr std::array<uint8_t, 128> BuildValidAscii() {
  std::array<uint8_t, 128> table{};
  for (int c : {9, 10, 13, 18, 19, 27, 30}) table[c] = 1;
  for (int c = 32; c <= 126; ++c) table[c] = c != '`' ? 1 : 0;
  return table;
}

// ---------------------------------------------------------------------------------------------
// IPA strings, big-endian UTF-16 with a zero unit at the end.

constexpr uint8_t kIpaEmpty[] = {0, 0};
constexpr uint8_t kIpaBlank[] = {0x00, 0x20, 0, 0};
constexpr uint8_t kIpaBang[] = {0x00, 0x21, 0, 0};
constexpr uint8_t kIpaPercent[] = {0x00, 0x25, 0, 0};
constexpr uint8_t kIpaComma[] = {0x00, 0x2C, 0, 0};
constexpr uint8_t kIpaPeriod[] = {0x00, 0x2E, 0, 0};
constexpr uint8_t kIpaQuestion[] = {0x00, 0x3F, 0, 0};
constexpr uint8_t kIpaPrimary[] = {0x02, 0xC8, 0, 0};     // 1
constexpr uint8_t kIpaSecondary[] = {0x02, 0xCC, 0, 0};   // 2
constexpr uint8_t kIpaDigit3[] = {0x02, 0x5A, 0, 0};
constexpr uint8_t kIpaDigit4[] = {0x00, 0x69, 0x02, 0x79, 0, 0};
constexpr uint8_t kIpaDigit5[] = {0x00, 0x61, 0x02, 0x6A, 0x02, 0x79, 0, 0};
constexpr uint8_t kIpaSchwa[] = {0x02, 0x59, 0, 0};       // @
constexpr uint8_t kIpaOpenE[] = {0x02, 0x5B, 0, 0};       // a, e
constexpr uint8_t kIpaPalatalN[] = {0x02, 0x72, 0, 0};    // g, ~
constexpr uint8_t kIpaPalatalL[] = {0x02, 0x8E, 0, 0};    // j
constexpr uint8_t kIpaVelarN[] = {0x01, 0x4B, 0, 0};      // n
constexpr uint8_t kIpaOpenO[] = {0x02, 0x54, 0, 0};       // o
constexpr uint8_t kIpaDz[] = {0x02, 0xA3, 0, 0};          // q
constexpr uint8_t kIpaSh[] = {0x02, 0x83, 0, 0};          // s
constexpr uint8_t kIpaDzh[] = {0x02, 0xA4, 0, 0};         // J
constexpr uint8_t kIpaJ[] = {0x00, 0x6A, 0, 0};           // Y
constexpr uint8_t kIpaScriptG[] = {0x02, 0x61, 0, 0};     // G
constexpr uint8_t kIpaGlottal[] = {0x02, 0x94, 0, 0};     // |
constexpr uint8_t kIpaT[] = {0x00, 0x74, 0, 0};           // t, T
constexpr uint8_t kIpaU[] = {0x00, 0x75, 0, 0};           // u, U

// The three strings that stand apart from the table.
constexpr char16_t kIpaTsh = 0x02A7;  // t s
constexpr char16_t kIpaTap = 0x027E;  // r R
constexpr char16_t kIpaTrill = u'r';  // r R r, or r R beside @

// The other capitals: their lower-case IPA letter.
constexpr uint8_t kIpaLower[26][4] = {
    {0, 'a', 0, 0}, {0, 'b', 0, 0}, {0, 'c', 0, 0}, {0, 'd', 0, 0}, {0, 'e', 0, 0}, {0, 'f', 0, 0},
    {0, 'g', 0, 0}, {0, 'h', 0, 0}, {0, 'i', 0, 0}, {0, 'j', 0, 0}, {0, 'k', 0, 0}, {0, 'l', 0, 0},
    {0, 'm', 0, 0}, {0, 'n', 0, 0}, {0, 'o', 0, 0}, {0, 'p', 0, 0}, {0, 'q', 0, 0}, {0, 'r', 0, 0},
    {0, 's', 0, 0}, {0, 't', 0, 0}, {0, 'u', 0, 0}, {0, 'v', 0, 0}, {0, 'w', 0, 0}, {0, 'x', 0, 0},
    {0, 'y', 0, 0}, {0, 'z', 0, 0},
};

constexpr int IpaIndex(char c) { return static_cast<uint8_t>(c) - kIpaFirstSymbol; }

constexpr std::array<const uint8_t*, kIpaSymbolCount> BuildIpaTable() {
  std::array<const uint8_t*, kIpaSymbolCount> t{};
  for (auto& e : t) e = kIpaEmpty;
  for (int k = 0; k < 26; ++k) t[IpaIndex(static_cast<char>('A' + k))] = kIpaLower[k];
  t[IpaIndex(' ')] = kIpaBlank;
  t[IpaIndex('&')] = kIpaBlank;
  t[IpaIndex('!')] = kIpaBang;
  t[IpaIndex('%')] = kIpaPercent;
  t[IpaIndex(',')] = kIpaComma;
  t[IpaIndex('.')] = kIpaPeriod;
  t[IpaIndex('?')] = kIpaQuestion;
  t[IpaIndex('1')] = kIpaPrimary;
  t[IpaIndex('2')] = kIpaSecondary;
  t[IpaIndex('3')] = kIpaDigit3;
  t[IpaIndex('4')] = kIpaDigit4;
  t[IpaIndex('5')] = kIpaDigit5;
  t[IpaIndex('@')] = kIpaSchwa;
  t[IpaIndex('a')] = kIpaOpenE;
  t[IpaIndex('e')] = kIpaOpenE;
  t[IpaIndex('g')] = kIpaPalatalN;
  t[IpaIndex('~')] = kIpaPalatalN;
  t[IpaIndex('j')] = kIpaPalatalL;
  t[IpaIndex('n')] = kIpaVelarN;
  t[IpaIndex('o')] = kIpaOpenO;
  t[IpaIndex('q')] = kIpaDz;
  t[IpaIndex('s')] = kIpaSh;
  t[IpaIndex('J')] = kIpaDzh;
  t[IpaIndex('Y')] = kIpaJ;
  t[IpaIndex('G')] = kIpaScriptG;
  t[IpaIndex('t')] = kIpaT;
  t[IpaIndex('T')] = kIpaT;
  t[IpaIndex('u')] = kIpaU;
  t[IpaIndex('U')] = kIpaU;
  t[IpaIndex('|')] = kIpaGlottal;
  return t;
}

// ---------------------------------------------------------------------------------------------
// IPA code points and the symbols they give.

struct IpaMapping {
  char16_t codePoint;
  const char* symbols;
};

constexpr IpaMapping kIpaMappings[] = {
    {u' ', "&"},      {u'&', "&"},      {u'!', "!"},      {u'%', "%"},      {u',', ","},
    {u'.', "."},      {u'?', "?"},      {u'1', "1"},      {u'2', "2"},      {u'a', "A"},
    {u'b', "B"},      {u'd', "D"},      {u'e', "E"},      {u'f', "F"},      {u'i', "I"},
    {u'j', "Y"},      {u'k', "K"},      {u'l', "L"},      {u'm', "M"},      {u'n', "N"},
    {u'o', "O"},      {u'p', "P"},      {u's', "S"},      {u'u', "U"},      {u'v', "V"},
    {u'w', "W"},      {u'z', "Z"},      {0x014B, "n"},    {0x0254, "o"},    {0x025B, "a"},
    {0x0261, "G"},    {0x0272, "g"},    {0x027E, "rR"},   {0x0283, "s"},    {0x028E, "j"},
    {0x02A3, "qZ"},   {0x02A4, "Jz"},   {0x02A6, "tS"},   {0x02A7, "ts"},
};

constexpr char16_t kPrimaryStress = 0x02C8;
constexpr char16_t kModifierPrime = 0x02B9;
constexpr char16_t kSecondaryStress = 0x02CC;

// The first symbol that a code point gives (0 for none); t and the trill by their own rules.
uint8_t FirstSymbolOf(char16_t u) {
  if (u == u't') return 'T';
  if (u == u'r') return 'r';
  for (const IpaMapping& m : kIpaMappings) {
    if (m.codePoint == u) return static_cast<uint8_t>(m.symbols[0]);
  }
  return 0;
}

bool IsConsonantCodePoint(char16_t u) { return HasFeature(FirstSymbolOf(u), FEA_CONSONANT); }

// A stress digit waits for one of these: the vowels, not the glides.
bool TakesStress(uint8_t symbol) { return std::strchr("AEIOUoa", symbol) != nullptr && symbol != 0; }

void AppendTableString(PhoneticSink& out, uint8_t symbol) {
  if (symbol < kIpaFirstSymbol || symbol >= 128) return;
  common::AppendIpaString(out, IpaStringTable[symbol - kIpaFirstSymbol]);
}

bool IsR(uint8_t s) { return s == 'r' || s == 'R'; }

// ---------------------------------------------------------------------------------------------
// Syllables, for the stress mark written before the stressed syllable.

bool IsNucleus(uint8_t s) { return s != 0 && std::strchr("AEIOUaeou", s) != nullptr; }
bool IsGlide(uint8_t s) { return s == 'Y' || s == 'W'; }
using common::IsStressDigit;
// A symbol that belongs to a syllable's consonants: letters other than the vowels, and the
// transition vowel, which is never shown.
bool IsSegmentSymbol(uint8_t s) {
  return ((s >= 'A' && s <= 'Z') || (s >= 'a' && s <= 'z') || s == '~' || s == '|' || s == '@') &&
         !IsNucleus(s);
}

// The second symbol of the affricate that `first` begins (t s, t S, J z, q Z), or 0.
bool IsAffricatePair(uint8_t first, uint8_t second) {
  return (first == 't' && (second == 's' || second == 'S')) || (first == 'J' && second == 'z') ||
         (first == 'q' && second == 'Z');
}

struct Segment {
  uint32_t start;
  uint8_t symbol;  // the first symbol; `r` for a run of r and R
};

// The consonants, glides included, before the vowel at `vowel`, back to the previous vowel or
// the word's start (afterVowel tells which), nearest first. Affricates and runs of r are one
// segment each; the transition vowel is none. The nearest `capacity` are kept; `farthest` is the
// start of the farthest one.
int SegmentsBefore(const uint8_t* symbols, uint32_t vowel, Segment* nearest, int capacity,
                   bool& afterVowel, uint32_t& farthest) {
  farthest = vowel;
  int count = 0;
  afterVowel = common::WalkSegmentsBack(symbols, vowel, IsNucleus, IsSegmentSymbol, [&](uint32_t j) {
    const uint8_t c = symbols[j - 1];
    uint32_t start = j - 1;
    if (c == '@') return start;
    uint8_t symbol = c;
    if (IsR(c)) {
      while (start > 0 && IsR(symbols[start - 1])) --start;
      symbol = 'r';
    } else if (start > 0 && IsAffricatePair(symbols[start - 1], c)) {
      --start;
      symbol = symbols[start];
    }
    if (count < capacity) nearest[count++] = Segment{start, symbol};
    farthest = start;
    return start;
  });
  return count;
}

bool IsObstruent(uint8_t s) { return s != 0 && std::strchr("PBTDKGFV", s) != nullptr; }

// The first symbol of the syllable whose vowel stands at `vowel`: at the word's start all the
// consonants before it; after a vowel the glides before it and the last consonant, or the last
// two when a stop or f, v is followed by l or r (so a doubled consonant is split, and s before a
// consonant closes the syllable before).
uint32_t SyllableStart(const uint8_t* symbols, uint32_t vowel) {
  constexpr int kKept = 8;
  Segment nearest[kKept];
  bool afterVowel = false;
  uint32_t farthest = vowel;
  const int n = SegmentsBefore(symbols, vowel, nearest, kKept, afterVowel, farthest);
  if (n == 0) return vowel;
  if (!afterVowel) return farthest;
  int k = 0;
  while (k < n && IsGlide(nearest[k].symbol)) ++k;  // glides go with the vowel
  if (k == n) return nearest[n - 1].start;
  const Segment& last = nearest[k];
  if (k + 1 < n) {
    const Segment& before = nearest[k + 1];
    if ((last.symbol == 'L' || last.symbol == 'r') && IsObstruent(before.symbol)) return before.start;
  }
  return last.start;
}

char16_t StressMarkBefore(const uint8_t* symbols, uint32_t at, uint32_t length) {
  return common::StressMarkBefore(symbols, at, length, IsNucleus, IsSegmentSymbol,
                                  [symbols](uint32_t v) { return SyllableStart(symbols, v); });
}

// ---------------------------------------------------------------------------------------------
// Examples dialog, in the order of insertion (each at index 0: the lists show them reversed).

constexpr const char* kVowelRows[] = {
    " D     Dono", " G     Grande", " K     Carta", " T     Tono", " B     Basta",
    " P     Pane", " Y     Ieri",   " W    Uomo",   " U     mUro", " o     trOppo",
    " O    sOno",  " I      nIdo",  " E     acEto", " a     cErto", " A     cAsa",
};
constexpr const char* kConsonantRows[] = {
    " rR    Roma",  " j      eGLi",    " L     Luna",  " n     luNGo", " g     oGNi", " N     Numero",
    " M     Mano",  " Jz    Gelo",     " ts    Cera",  " qZ   Zebra",  " tS    Zappa",
    " s     creSCere", " Z     caSo", " S     Santo", " V     Velo",  " F     Falso",
};
// Lists 1060 to 1065: à è é ì ò ù.
constexpr const char* kAccentedLetterRows[kExamplesLetterListCount] = {
    " \xE0", " \xE8", " \xE9", " \xEC", " \xF2", " \xF9",
};

}  // namespace

constexpr std::array<uint8_t, kFeaturePlanes * 128> PhoneticFeatureTable = BuildFeatureTable();
constexpr std::array<uint8_t, 128> PronounceableSymbols = BuildPronounceable();

// Every phoneme symbol has its row of targets (a segment of any other symbol takes the blank row).
static_assert([] {
  for (int c = 0; c < 128; ++c) {
    if ((PhoneticFeatureTable[c] & (FEA_PHONEME & 0xFF)) != 0 && TargetRowMap[c] == kNoRow) return false;
  }
  return true;
}());
constexpr std::array<uint8_t, 128> ValidAsciiTable = BuildValidAscii();
constexpr std::array<const uint8_t*, kIpaSymbolCount> IpaStringTable = BuildIpaTable();

constexpr std::array<uint8_t, 32> FoldBaseRow = {
    'A', 'A', 'A', 'A', 'A', 'O', 'A', 'S',  // À Á Â Ã Ä Å Æ Ç
    'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',  // È É Ê Ë Ì Í Î Ï
    0,   'N', 'O', 'O', 'O', 'O', 'O', 0,    // Ð Ñ Ò Ó Ô Õ Ö ×÷
    'O', 'U', 'U', 'U', 'U', 'Y', 'T', 'Y',  // Ø Ù Ú Û Ü Ý Þ ÿ
};
constexpr std::array<uint8_t, 32> FoldSecondRow = {
    '`', 0,   0,   0,   0, 0, 'e', 0,  // À Á Â Ã Ä Å Æ Ç
    '`', '`', 0,   0,   '`', 0, 0, 0,  // È É Ê Ë Ì Í Î Ï
    0,   'j', '`', '`', 0, 0, 0,   0,  // Ð Ñ Ò Ó Ô Õ Ö ×÷
    0,   '`', 0,   0,   0, 0, 0,   0,  // Ø Ù Ú Û Ü Ý Þ ÿ
};

uint8_t FoldAccent(uint8_t* c) {
  const uint8_t in = *c;
  *c = 0;
  if (in < 128) return ValidAsciiTable[in] != 0 ? in : 0;
  switch (in) {
    case 170:  // feminine ordinal indicator
      return 'a';
    case 176:  // degree sign
    case 186:  // masculine ordinal indicator
      return 'o';
    case 223:  // sharp s
      return 's';
    default:
      break;
  }
  if (in < 192) return 0;
  const int i = in < 224 ? in - 192 : in - 224;
  if (FoldBaseRow[i] == 0) return 0;
  *c = FoldSecondRow[i];
  return FoldBaseRow[i];
}

uint8_t UnfoldAccent(const uint8_t* key, const uint8_t*) {
  if (key == nullptr) return 0;
  const uint8_t c = key[0];
  if (c == 0 || c == kGraveMark) return 0;
  if (key[1] == kGraveMark) {
    switch (c) {
      case 'A': return 0xC0;
      case 'E': return 0xC8;
      case 'I': return 0xCC;
      case 'O': return 0xD2;
      case 'U': return 0xD9;
      default: break;
    }
  }
  return c;
}

void IpaToPhonemes(const char16_t* text, uint32_t length, uint32_t& pos, PhoneticSink& out,
                   uint32_t& pendingStress) {
  if (text == nullptr || pos >= length) {
    ++pos;
    return;
  }
  const uint32_t at = pos++;
  const char16_t u = text[at];
  const char16_t next = pos < length ? text[pos] : 0;
  const char* symbols = nullptr;
  if (u == kPrimaryStress || u == kModifierPrime) {
    pendingStress = '1';
    return;
  }
  if (u == kSecondaryStress) {
    pendingStress = '2';
    return;
  }
  if (u == u't') {
    symbols = (next == 0x0283 || next == u's') ? "t" : "T";
  } else if (u == u'd' && (next == u'z' || (next == u'd' && pos + 1 < length && text[pos + 1] == u'z'))) {
    symbols = "q";  // dz (and the d that doubles it), as PhonemeToIpa writes q Z
  } else if (u == u'r' && (next == u'r' || (at > 0 && text[at - 1] == u'r'))) {
    // The doubled r, as the letter rules write it: r R, then r R r.
    out.AppendByte('r');
    out.AppendByte('R');
    if (next != u'r') out.AppendByte('r');
    return;
  } else if (u == u'r') {
    // The trill: a transition vowel on each side that touches a consonant or the text's start.
    if (at == 0 || IsConsonantCodePoint(text[at - 1])) out.AppendByte('@');
    out.AppendByte('r');
    out.AppendByte('R');
    if (next != 0 && IsConsonantCodePoint(next)) out.AppendByte('@');
    return;
  } else {
    for (const IpaMapping& m : kIpaMappings) {
      if (m.codePoint == u) {
        symbols = m.symbols;
        break;
      }
    }
  }
  if (symbols == nullptr) return;
  for (const char* s = symbols; *s != 0; ++s) out.AppendByte(static_cast<uint8_t>(*s));
  if (pendingStress != 0 && symbols[1] == 0 && TakesStress(static_cast<uint8_t>(symbols[0]))) {
    out.AppendByte(static_cast<uint8_t>(pendingStress));
    pendingStress = 0;
  }
}

void PhonemeToIpa(PhoneticSink& out, uint32_t& pos, const uint8_t* symbols, uint32_t length) {
  if (symbols == nullptr || pos >= length) {
    ++pos;
    return;
  }
  const uint8_t s = symbols[pos];
  if (s < 32 || s >= 127) {
    ++pos;
    return;
  }
  const uint8_t n = pos + 1 < length ? symbols[pos + 1] : 0;
  uint32_t consumed = 1;
  if (IsStressDigit(n) && IsNucleus(s)) {
    consumed = 2;  // the mark stands before the syllable's onset
  } else if (IsStressDigit(n)) {
    common::AppendIpaUnit(out, n == '1' ? kPrimaryStress : kSecondaryStress);
    consumed = 2;
  }
  if (IsNucleus(s) || IsSegmentSymbol(s)) {
    const char16_t mark = StressMarkBefore(symbols, pos, length);
    if (mark != 0) common::AppendIpaUnit(out, mark);
  }
  if (s == '@') {
    // The transition vowel is never shown.
  } else if (IsR(s)) {
    uint32_t end = pos + 1;
    if (consumed == 1) {
      while (end < length && IsR(symbols[end])) ++end;
      consumed = end - pos;
    }
    const uint8_t before = pos > 0 ? symbols[pos - 1] : 0;
    const uint8_t after = pos + consumed < length ? symbols[pos + consumed] : 0;
    const bool trill = end - pos >= 3 || before == '@' || after == '@';
    common::AppendIpaUnit(out, trill ? kIpaTrill : kIpaTap);
    // The doubled r (r R then r R r) is written doubled, as the other long consonants are.
    if (end - pos >= 4) common::AppendIpaUnit(out, kIpaTrill);
  } else if (s == 't' && n == 's') {
    common::AppendIpaUnit(out, kIpaTsh);
    consumed = 2;
  } else if (s == 'q' && (n == 'Z' || n == 'q')) {
    // The voiced affricate written in two letters, as its voiceless pair t S is: q Z is dz, and
    // the q that doubles it (q q Z) is d.
    common::AppendIpaUnit(out, u'd');
    if (n == 'Z') {
      common::AppendIpaUnit(out, u'z');
      consumed = 2;
    }
  } else if (s == '%') {
    // The boundary of an elided clitic (l', dell', un') is not a sound.
  } else {
    AppendTableString(out, s);
  }
  pos += consumed;
}

int FillExamples(ExampleLists& dialog) {
  for (int i = 0; i < kExamplesLetterListCount; ++i) {
    dialog.InsertString(kExamplesFirstLetterList + i, 0, kAccentedLetterRows[i]);
  }
  for (const char* row : kVowelRows) dialog.InsertString(kExamplesVowelList, 0, row);
  for (const char* row : kConsonantRows) dialog.InsertString(kExamplesConsonantList, 0, row);
  return 0;
}

}  // namespace it

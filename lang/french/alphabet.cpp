// The French phonetic alphabet: feature table, pronounceable symbols, accent folding, IPA
// conversions and the rows of the examples dialog.
#include "lang/french/alphabet.h"

#include <array>
#include <cstring>

namespace fr {

namespace {

// ---------------------------------------------------------------------------------------------
// Feature table, as rows of (first symbol, last symbol, bytes of planes 0 to 4). Codes that no
// row names are zero in every plane.

struct FeatureRow {
  uint8_t first;
  uint8_t last;
  uint8_t planes[kFeaturePlanes];
};

constexpr FeatureRow kFeatureRows[] = {
    {' ', ' ', {0x80, 0x00, 0x00, 0x02, 0x00}},
    {'!', '!', {0x00, 0xc1, 0x00, 0x00, 0x08}},
    {'"', '"', {0x00, 0x02, 0x00, 0x00, 0x00}},
    {'#', '#', {0x80, 0x04, 0x00, 0x02, 0x00}},
    {'%', '%', {0x08, 0x00, 0x00, 0x00, 0x00}},
    {'&', '&', {0x08, 0x00, 0x00, 0x00, 0x00}},
    {')', ')', {0x00, 0xc0, 0x00, 0x00, 0x00}},
    {',', ',', {0x00, 0xc1, 0x00, 0xa0, 0x08}},
    {'.', '.', {0x00, 0xc1, 0x00, 0x00, 0x08}},
    {'0', '9', {0x80, 0x04, 0x00, 0x00, 0x00}},
    {':', ':', {0x00, 0x02, 0x00, 0x00, 0x00}},
    {'?', '?', {0x00, 0xc1, 0x00, 0x00, 0x08}},
    {'@', '@', {0x87, 0x10, 0x02, 0x00, 0x00}},
    {'A', 'A', {0x87, 0x00, 0x22, 0x00, 0x80}},
    {'B', 'B', {0xa4, 0x20, 0x11, 0x00, 0x00}},
    {'C', 'C', {0xc0, 0x00, 0x01, 0x04, 0x00}},
    {'D', 'D', {0xa4, 0x20, 0x05, 0x00, 0x00}},
    {'E', 'E', {0x87, 0x00, 0x22, 0x00, 0x00}},
    {'F', 'F', {0xc0, 0x00, 0x11, 0x00, 0x00}},
    {'G', 'G', {0xa4, 0x20, 0x81, 0x00, 0x04}},
    {'H', 'H', {0x80, 0x00, 0x01, 0x00, 0x00}},
    {'I', 'I', {0x87, 0x00, 0x22, 0x08, 0x40}},
    {'d', 'd', {0x97, 0x00, 0x22, 0xa0, 0x00}},
    {'e', 'e', {0x87, 0x00, 0x22, 0x80, 0x00}},
    {'h', 'h', {0x86, 0x00, 0x11, 0x61, 0x40}},
    {'i', 'i', {0x97, 0x00, 0x22, 0x00, 0x00}},
    {'n', 'n', {0x96, 0x20, 0x81, 0x00, 0x00}},
    {'x', 'x', {0x82, 0x00, 0x01, 0x02, 0x00}},
    {'~', '~', {0x96, 0x20, 0x09, 0x00, 0x00}},
    {'J', 'J', {0xc4, 0x00, 0x01, 0x04, 0x00}},
    {'K', 'K', {0xa0, 0x20, 0x81, 0x00, 0x00}},
    {'L', 'L', {0x86, 0x00, 0x41, 0x11, 0x00}},
    {'M', 'M', {0x96, 0x20, 0x11, 0x00, 0x00}},
    {'N', 'N', {0x96, 0x20, 0x05, 0x00, 0x00}},
    {'O', 'O', {0x87, 0x00, 0x02, 0x20, 0x00}},
    {'P', 'P', {0xa0, 0x20, 0x11, 0x00, 0x00}},
    {'Q', 'Q', {0x87, 0x00, 0x22, 0x20, 0x04}},
    {'R', 'R', {0x86, 0x00, 0x01, 0x11, 0x00}},
    {'S', 'S', {0xc0, 0x00, 0x05, 0x00, 0x00}},
    {'T', 'T', {0xa0, 0x20, 0x05, 0x00, 0x00}},
    {'U', 'U', {0x87, 0x00, 0x22, 0x20, 0x40}},
    {'V', 'V', {0xc4, 0x00, 0x11, 0x00, 0x00}},
    {'W', 'W', {0x86, 0x00, 0x11, 0x61, 0x40}},
    {'Y', 'Y', {0x86, 0x00, 0x01, 0x4d, 0x40}},
    {'Z', 'Z', {0xc4, 0x00, 0x05, 0x00, 0x00}},
    {'[', '[', {0x08, 0x00, 0x00, 0x00, 0x00}},
    {']', ']', {0x00, 0xc1, 0x00, 0x00, 0x08}},
    {'_', '_', {0x08, 0x80, 0x00, 0x00, 0x00}},
    {'a', 'a', {0x87, 0x00, 0x02, 0x80, 0x80}},
    {'b', 'b', {0x97, 0x00, 0x02, 0x00, 0x80}},
    {'c', 'c', {0x97, 0x00, 0x02, 0xa0, 0x80}},
    {'o', 'o', {0x87, 0x00, 0x02, 0xa0, 0x80}},
    {'q', 'q', {0x87, 0x00, 0x22, 0x00, 0x80}},
    {'r', 'r', {0xc0, 0x00, 0x81, 0x00, 0x00}},
    {'u', 'u', {0x87, 0x00, 0x02, 0x20, 0x40}},
    {'w', 'w', {0x86, 0x10, 0x02, 0x80, 0x00}},
    {'|', '|', {0x80, 0x01, 0x00, 0x02, 0x00}},
};

constexpr std::array<uint8_t, kFeaturePlanes * 128> BuildFeatureTable() {
  std::array<uint8_t, kFeaturePlanes * 128> table{};
  for (const FeatureRow& row : kFeatureRows) {
    for (int c = row.first; c <= row.last; ++c) {
      for (int p = 0; p < kFeaturePlanes; ++p) table[p * 128 + c] = row.planes[p];
    }
  }
  return table;
}

// ---------------------------------------------------------------------------------------------
// Pronounceable symbols. A Letter node may hold a letter `@`-`Z` (the apostrophe is `@`), an
// accent digit, the word boundary `&` and the emphasis marks `~` and backquote that the word
// stage reads behind the boundary. A Phonetic node may hold any symbol of the alphabet: the
// phonemes, the boundaries, the stress digits and marks, and the punctuation marks.

constexpr char kLetterSymbols[] = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ12345&~`";
constexpr char kPhoneticSymbols[] =
    "AaEeIOoUuQq@bicdFVSZCJPBTDKGRrLWYhMN~n"  // phonemes
    " &%_[!,.?])\":"                           // pause, boundaries, punctuation, marks
    "0123456789#Hwx|";                         // stress digits, number marks, releases, stop

constexpr std::array<uint8_t, 128> BuildPronounceable() {
  std::array<uint8_t, 128> table{};
  for (const char* p = kLetterSymbols; *p != 0; ++p) table[static_cast<uint8_t>(*p)] |= PRONOUNCEABLE_LETTER;
  for (const char* p = kPhoneticSymbols; *p != 0; ++p) table[static_cast<uint8_t>(*p)] |= PRONOUNCEABLE_PHONETIC;
  return table;
}

// ---------------------------------------------------------------------------------------------
// Accent folding: rows by the low five bits of 0xC0-0xFF; base 0 drops the character.

struct FoldRow {
  uint8_t base;
  uint8_t second;
};

constexpr FoldRow kFoldTable[32] = {
    {'A', '2'}, {'A', '1'}, {'A', '3'}, {'A', 'N'},  // À Á Â Ã
    {'A', '4'}, {'O', 0},   {'A', 'E'}, {'C', '5'},  // Ä Å Æ Ç
    {'E', '2'}, {'E', '1'}, {'E', '3'}, {'E', '4'},  // È É Ê Ë
    {'I', '2'}, {'I', '1'}, {'I', '3'}, {'I', '4'},  // Ì Í Î Ï
    {'D', 0},   {'N', 0},   {'O', '2'}, {'O', '1'},  // Ð Ñ Ò Ó
    {'O', '3'}, {'O', 'N'}, {'O', '4'}, {0, 0},      // Ô Õ Ö ×÷
    {'E', 'U'}, {'U', '2'}, {'U', '1'}, {'U', '3'},  // Ø Ù Ú Û
    {'U', '4'}, {'Y', 0},   {'T', 0},   {'Y', 0},    // Ü Ý Þ ÿ
};

// Windows-1252 places letters and the typographic signs of everyday text in 0x80-0x9F: their
// folds by the low five bits. The letters fold as the accented letters do (a capital base, the
// ligature as its two letters), quotes and apostrophes to the ASCII ones, the dashes to a blank
// and a hyphen (never glued to the word before them, so stage 1 reads them as a pause and not as
// the hyphen of a compound word), the ellipsis to periods (stage 1
// reads a run of periods as one sentence end; two are as many as a fold writes) and the bullet to
// a blank so that the words around it stay apart. The euro sign and the other signs are read by
// the normaliser before the fold; here they are dropped.
constexpr FoldRow kWindowsFoldTable[32] = {
    {0, 0},    {0, 0},    {'\'', 0}, {'F', 0},   // euro, -, low single quote, f with hook
    {'"', 0},  {'.', '.'}, {0, 0},    {0, 0},     // low double quote, ellipsis, dagger, double dagger
    {0, 0},    {0, 0},    {'S', 0},   {'"', 0},   // circumflex accent, per mille, S caron, single angle quote
    {'O', 'E'}, {0, 0},   {'Z', 0},   {0, 0},     // OE ligature, -, Z caron, -
    {0, 0},    {'\'', 0}, {'\'', 0}, {'"', 0},  // -, left and right single quotes, left double quote
    {'"', 0},  {' ', 0},  {' ', '-'}, {' ', '-'}, // right double quote, bullet, en dash, em dash
    {0, 0},    {0, 0},    {'S', 0},   {'"', 0},   // small tilde, trade mark, s caron, single angle quote
    {'O', 'E'}, {0, 0},   {'Z', 0},   {'Y', 0},   // oe ligature, -, z caron, Y with diaeresis
};

// The accented capital shown for a base letter and an accent digit, 0 when the letter does not
// take that accent. These are exactly the letter and digit pairs that the fold table writes.
uint8_t AccentedCapital(uint8_t base, uint8_t digit) {
  switch (digit) {
    case '1':  // acute
      switch (base) {
        case 'A': return 0xC1;
        case 'E': return 0xC9;
        case 'I': return 0xCD;
        case 'O': return 0xD3;
        case 'U': return 0xDA;
        default: return 0;
      }
    case '2':  // grave
      switch (base) {
        case 'A': return 0xC0;
        case 'E': return 0xC8;
        case 'I': return 0xCC;
        case 'O': return 0xD2;
        case 'U': return 0xD9;
        default: return 0;
      }
    case '3':  // circumflex
      switch (base) {
        case 'A': return 0xC2;
        case 'E': return 0xCA;
        case 'I': return 0xCE;
        case 'O': return 0xD4;
        case 'U': return 0xDB;
        default: return 0;
      }
    case '4':  // diaeresis
      switch (base) {
        case 'A': return 0xC4;
        case 'E': return 0xCB;
        case 'I': return 0xCF;
        case 'O': return 0xD6;
        case 'U': return 0xDC;
        default: return 0;
      }
    case '5':  // cedilla
      return base == 'C' ? 0xC7 : 0;
    default:
      return 0;
  }
}

bool IsAccentDigit(uint8_t c) { return c >= '1' && c <= '5'; }
bool IsCapitalLetter(uint8_t c) { return c >= 'A' && c <= 'Z'; }

// ---------------------------------------------------------------------------------------------
// IPA strings, big-endian UTF-16 with a zero unit at the end.

constexpr uint8_t kIpaEmpty[] = {0, 0};
constexpr uint8_t kIpaBlank[] = {0x00, 0x20, 0, 0};
constexpr uint8_t kIpaBang[] = {0x00, 0x21, 0, 0};
constexpr uint8_t kIpaComma[] = {0x00, 0x2C, 0, 0};
constexpr uint8_t kIpaPeriod[] = {0x00, 0x2E, 0, 0};
constexpr uint8_t kIpaQuestion[] = {0x00, 0x3F, 0, 0};
constexpr uint8_t kIpaDigit3[] = {0x02, 0x5A, 0, 0};
constexpr uint8_t kIpaDigit4[] = {0x00, 0x69, 0x02, 0x79, 0, 0};
constexpr uint8_t kIpaDigit5[] = {0x00, 0x61, 0x02, 0x6A, 0x02, 0x79, 0, 0};
constexpr uint8_t kIpaSchwa[] = {0x02, 0x59, 0, 0};           // @
constexpr uint8_t kIpaA[] = {0x00, 0x61, 0, 0};               // A
constexpr uint8_t kIpaB[] = {0x00, 0x62, 0, 0};               // B
constexpr uint8_t kIpaC[] = {0x02, 0x83, 0, 0};               // C
constexpr uint8_t kIpaD[] = {0x00, 0x64, 0, 0};               // D
constexpr uint8_t kIpaE[] = {0x00, 0x65, 0, 0};               // E
constexpr uint8_t kIpaF[] = {0x00, 0x66, 0, 0};               // F
constexpr uint8_t kIpaG[] = {0x02, 0x61, 0, 0};               // G
constexpr uint8_t kIpaI[] = {0x00, 0x69, 0, 0};               // I
constexpr uint8_t kIpaJ[] = {0x02, 0x92, 0, 0};               // J
constexpr uint8_t kIpaK[] = {0x00, 0x6B, 0, 0};               // K
constexpr uint8_t kIpaL[] = {0x00, 0x6C, 0, 0};               // L
constexpr uint8_t kIpaM[] = {0x00, 0x6D, 0, 0};               // M
constexpr uint8_t kIpaN[] = {0x00, 0x6E, 0, 0};               // N
constexpr uint8_t kIpaO[] = {0x00, 0x6F, 0, 0};               // O
constexpr uint8_t kIpaP[] = {0x00, 0x70, 0, 0};               // P
constexpr uint8_t kIpaQ[] = {0x00, 0xF8, 0, 0};               // Q
constexpr uint8_t kIpaR[] = {0x02, 0x81, 0, 0};               // R
constexpr uint8_t kIpaS[] = {0x00, 0x73, 0, 0};               // S
constexpr uint8_t kIpaT[] = {0x00, 0x74, 0, 0};               // T
constexpr uint8_t kIpaU[] = {0x00, 0x79, 0, 0};               // U
constexpr uint8_t kIpaV[] = {0x00, 0x76, 0, 0};               // V
constexpr uint8_t kIpaW[] = {0x00, 0x77, 0, 0};               // W
constexpr uint8_t kIpaY[] = {0x00, 0x6A, 0, 0};               // Y
constexpr uint8_t kIpaZ[] = {0x00, 0x7A, 0, 0};               // Z
constexpr uint8_t kIpaLowA[] = {0x02, 0x51, 0, 0};            // a
constexpr uint8_t kIpaLowB[] = {0x02, 0x51, 0x03, 0x03, 0, 0};  // b
constexpr uint8_t kIpaLowC[] = {0x02, 0x54, 0x03, 0x03, 0, 0};  // c
constexpr uint8_t kIpaLowD[] = {0x01, 0x53, 0x03, 0x03, 0, 0};  // d
constexpr uint8_t kIpaLowE[] = {0x02, 0x5B, 0, 0};            // e
constexpr uint8_t kIpaLowH[] = {0x02, 0x65, 0, 0};            // h
constexpr uint8_t kIpaLowI[] = {0x02, 0x5B, 0x03, 0x03, 0, 0};  // i
constexpr uint8_t kIpaLowN[] = {0x01, 0x4B, 0, 0};            // n
constexpr uint8_t kIpaLowO[] = {0x02, 0x54, 0, 0};            // o
constexpr uint8_t kIpaLowQ[] = {0x01, 0x53, 0, 0};            // q
constexpr uint8_t kIpaLowR[] = {0x03, 0xC7, 0, 0};            // r
constexpr uint8_t kIpaLowU[] = {0x00, 0x75, 0, 0};            // u
constexpr uint8_t kIpaTilde[] = {0x02, 0x72, 0, 0};           // ~
constexpr uint8_t kIpaBar[] = {0x02, 0x94, 0, 0};             // |

// The examples of one phoneme list, in the order in which the dialog shows them.
constexpr const char* kVowelRows[] = {
    " A     pAtte", " a     grAs",  " @    cEci",  " E     chEz", " e     pAIx", " I      pIe",
    " O     pOt",   " o     pOche", " U     pU",   " u     pOU",  " Q     pEU",  " q     pEUr",
    " b     pENte", " i      pIN",  " c     pONt", " d     commUN",
};
constexpr const char* kConsonantRows[] = {
    " F     Fais", " V     Vais", " S     Sais", " Z     Zone", " C     CHez", " J     Jeu",
    " P     Papa", " B     Bon",  " T     Tout", " D     Doux", " K     Coup", " G     Gout",
};
constexpr const char* kOtherRows[] = {
    " R     Rat",   " r     pRis", " L     Lit",   " W    OUi",  " Y     voYage",
    " h     HUit",  " M     Maman", " N     Notre", " ~     aGNeau", " n     parkiNG",
};
// Lists 1060 to 1069: é à è ù â ê î ô û ç.
constexpr const char* kAccentedLetterRows[] = {
    " \xE9", " \xE0", " \xE8", " \xF9", " \xE2", " \xEA", " \xEE", " \xF4", " \xFB", " \xE7",
};

template <int N>
void InsertRows(ExampleLists& dialog, int listId, const char* const (&rows)[N]) {
  for (int i = N - 1; i >= 0; --i) dialog.InsertString(listId, 0, rows[i]);
}

}  // namespace

constexpr std::array<uint8_t, kFeaturePlanes * 128> PhoneticFeatureTable = BuildFeatureTable();
constexpr std::array<uint8_t, 128> PronounceableSymbols = BuildPronounceable();

namespace {

// Index of symbol c in IpaStringTable.
constexpr int IpaIndex(char c) { return static_cast<uint8_t>(c) - kIpaFirstSymbol; }

constexpr std::array<const uint8_t*, kIpaSymbolCount> BuildIpaTable() {
  std::array<const uint8_t*, kIpaSymbolCount> t{};
  for (auto& e : t) e = kIpaEmpty;
  t[IpaIndex(' ')] = kIpaBlank;
  t[IpaIndex('!')] = kIpaBang;
  t[IpaIndex(',')] = kIpaComma;
  t[IpaIndex('.')] = kIpaPeriod;
  t[IpaIndex('?')] = kIpaQuestion;
  t[IpaIndex('3')] = kIpaDigit3;
  t[IpaIndex('4')] = kIpaDigit4;
  t[IpaIndex('5')] = kIpaDigit5;
  t[IpaIndex('@')] = kIpaSchwa;
  t[IpaIndex('A')] = kIpaA;
  t[IpaIndex('B')] = kIpaB;
  t[IpaIndex('C')] = kIpaC;
  t[IpaIndex('D')] = kIpaD;
  t[IpaIndex('E')] = kIpaE;
  t[IpaIndex('F')] = kIpaF;
  t[IpaIndex('G')] = kIpaG;
  t[IpaIndex('I')] = kIpaI;
  t[IpaIndex('J')] = kIpaJ;
  t[IpaIndex('K')] = kIpaK;
  t[IpaIndex('L')] = kIpaL;
  t[IpaIndex('M')] = kIpaM;
  t[IpaIndex('N')] = kIpaN;
  t[IpaIndex('O')] = kIpaO;
  t[IpaIndex('P')] = kIpaP;
  t[IpaIndex('Q')] = kIpaQ;
  t[IpaIndex('R')] = kIpaR;
  t[IpaIndex('S')] = kIpaS;
  t[IpaIndex('T')] = kIpaT;
  t[IpaIndex('U')] = kIpaU;
  t[IpaIndex('V')] = kIpaV;
  t[IpaIndex('W')] = kIpaW;
  t[IpaIndex('Y')] = kIpaY;
  t[IpaIndex('Z')] = kIpaZ;
  t[IpaIndex('a')] = kIpaLowA;
  t[IpaIndex('b')] = kIpaLowB;
  t[IpaIndex('c')] = kIpaLowC;
  t[IpaIndex('d')] = kIpaLowD;
  t[IpaIndex('e')] = kIpaLowE;
  t[IpaIndex('h')] = kIpaLowH;
  t[IpaIndex('i')] = kIpaLowI;
  t[IpaIndex('n')] = kIpaLowN;
  t[IpaIndex('o')] = kIpaLowO;
  t[IpaIndex('q')] = kIpaLowQ;
  t[IpaIndex('r')] = kIpaLowR;
  t[IpaIndex('u')] = kIpaLowU;
  t[IpaIndex('|')] = kIpaBar;
  t[IpaIndex('~')] = kIpaTilde;
  return t;
}

// IPA code points read as French vowels and glides (a stress digit waiting is written after
// them), and those read as consonants (a stress digit keeps waiting).
struct IpaMapping {
  char16_t codePoint;
  uint8_t symbol;
};

constexpr IpaMapping kIpaVowels[] = {
    {0x0061, 'A'}, {0x0065, 'E'}, {0x0069, 'I'}, {0x006F, 'O'}, {0x0075, 'u'},
    {0x0079, 'U'}, {0x006A, 'Y'}, {0x0077, 'W'}, {0x00F8, 'Q'}, {0x0259, '@'},
    {0x0265, 'h'}, {0x0251, 'a'}, {0x0254, 'o'}, {0x025B, 'e'}, {0x0153, 'q'},
};

constexpr IpaMapping kIpaConsonants[] = {
    {0x0062, 'B'}, {0x0064, 'D'}, {0x0066, 'F'}, {0x006B, 'K'}, {0x006C, 'L'},
    {0x006D, 'M'}, {0x006E, 'N'}, {0x0070, 'P'}, {0x0073, 'S'}, {0x0074, 'T'},
    {0x0076, 'V'}, {0x007A, 'Z'}, {0x0261, 'G'}, {0x014B, 'n'}, {0x0272, '~'},
    {0x0281, 'R'}, {0x0283, 'C'}, {0x0292, 'J'}, {0x03C7, 'r'},
};

constexpr char16_t kCombiningTilde = 0x0303;

// The nasal vowel of an oral vowel followed by a combining tilde, 0 for the other vowels.
uint8_t NasalOf(uint8_t oral) {
  switch (oral) {
    case 'a': return 'b';
    case 'o': return 'c';
    case 'e': return 'i';
    case 'q': return 'd';
    default: return 0;
  }
}

}  // namespace

constexpr std::array<const uint8_t*, kIpaSymbolCount> IpaStringTable = BuildIpaTable();

uint8_t FoldAccent(uint8_t* c) {
  const uint8_t in = *c;
  if (in < 0x80) {
    *c = 0;
    return in == '&' ? ' ' : in;
  }
  if (in == 0xDF) {  // sharp s: two letters s
    *c = 's';
    return 's';
  }
  if (in == 0xA0) {  // no-break space: a blank, so that the words around it stay apart
    *c = 0;
    return ' ';
  }
  if (in == 0xB0) {  // degree sign
    *c = 0;
    return 'o';
  }
  if (in < 0xA0) {  // the Windows-1252 signs and letters of 0x80-0x9F
    const FoldRow& row = kWindowsFoldTable[in & 31];
    *c = row.second;
    return row.base;
  }
  if (in < 0xC0) {
    *c = 0;
    return 0;
  }
  const FoldRow& row = kFoldTable[in & 31];
  *c = row.second;
  return row.base;
}

uint8_t UnfoldAccent(const uint8_t* current, const uint8_t* previous) {
  const uint8_t k = *current;
  const uint8_t next = k != 0 ? current[1] : 0;
  if (IsAccentDigit(next)) {
    // k is shown combined with the digit at the next character, unless it is a letter that does
    // not take that accent: then both are shown as they are.
    if (!IsCapitalLetter(k) || AccentedCapital(k, next) != 0) return 0;
  }
  if (IsAccentDigit(k)) {
    const uint8_t accented = AccentedCapital(*previous, k);
    if (accented != 0) return accented;
  }
  return k;
}

void IpaToPhonemes(const char16_t* text, uint32_t length, uint32_t& pos, PhoneticSink& out,
                   uint32_t& pendingStress) {
  if (text == nullptr || pos >= length) {
    ++pos;
    return;
  }
  const char16_t u = text[pos];
  const uint32_t at = pos;
  ++pos;

  for (const IpaMapping& m : kIpaVowels) {
    if (m.codePoint != u) continue;
    uint8_t symbol = m.symbol;
    const uint8_t nasal = NasalOf(symbol);
    if (nasal != 0 && pos < length && text[pos] == kCombiningTilde) {
      symbol = nasal;
      ++pos;
    }
    out.AppendByte(symbol);
    if (pendingStress != 0) {
      out.AppendByte(static_cast<uint8_t>(pendingStress));
      pendingStress = 0;
    }
    return;
  }
  for (const IpaMapping& m : kIpaConsonants) {
    if (m.codePoint == u) {
      out.AppendByte(m.symbol);
      return;
    }
  }
  switch (u) {
    case 0x02C8:  // primary stress
    case 0x02B9:  // modifier prime, taken as primary stress
      pendingStress = '1';
      return;
    case 0x02CC:  // secondary stress
      pendingStress = '2';
      return;
    case u'%':
    case u'!':
    case u',':
    case u'.':
    case u'?':
      out.AppendByte(static_cast<uint8_t>(u));
      return;
    case u' ':
      // A run of blanks gives one word boundary.
      if (at == 0 || text[at - 1] != u' ') out.AppendByte('&');
      return;
    default:
      return;  // not a French sound
  }
}

void PhonemeToIpaWithTable(const uint8_t* const* table, PhoneticSink& out, uint32_t& pos,
                           const uint8_t* symbols, uint32_t length) {
  if (symbols == nullptr || pos >= length) {
    ++pos;
    return;
  }
  const uint8_t symbol = symbols[pos];
  ++pos;
  if (symbol < kIpaFirstSymbol || symbol > 126) return;
  const uint8_t* entry = table[symbol - kIpaFirstSymbol];
  for (; entry[0] != 0 || entry[1] != 0; entry += 2) {
    const char16_t unit = static_cast<char16_t>((entry[0] << 8) | entry[1]);
    uint8_t bytes[2];
    static_assert(sizeof(unit) == sizeof(bytes));
    std::memcpy(bytes, &unit, sizeof(bytes));  // host byte order
    out.AppendByte(bytes[0]);
    out.AppendByte(bytes[1]);
  }
}

void PhonemeToIpa(PhoneticSink& out, uint32_t& pos, const uint8_t* symbols, uint32_t length) {
  PhonemeToIpaWithTable(IpaStringTable.data(), out, pos, symbols, length);
}

int FillExamples(ExampleLists& dialog) {
  InsertRows(dialog, kExamplesVowelList, kVowelRows);
  InsertRows(dialog, kExamplesConsonantList, kConsonantRows);
  InsertRows(dialog, kExamplesOtherList, kOtherRows);
  for (int i = 0; i < 10; ++i) dialog.InsertString(kExamplesFirstLetterList + i, 0, kAccentedLetterRows[i]);
  return 0;
}

}  // namespace fr

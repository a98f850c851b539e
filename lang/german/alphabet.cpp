// The German phonetic alphabet: feature table, pronounceable symbols, letter folding, IPA
// conversions and the rows of the examples dialog.
#include "lang/german/alphabet.h"

#include <cstddef>

namespace de {

namespace {

// ---------------------------------------------------------------------------------------------
// Feature table, typed in as the set lists of the phoneme rules: each row names a plane, a bit
// and the symbols that have it (two strings, so that a set written as "the vowels and ..." reads
// that way). Symbols that no row names are zero in every plane.

constexpr char kVowels[] = "@ACEIOUWYabdefghiklmnopuvwy";

struct FeatureSet {
  int plane;
  uint8_t bit;
  const char* symbols;
  const char* moreSymbols;
};

constexpr FeatureSet kFeatureSets[] = {
    {0, 0x01, kVowels, ""},                          // vowel
    {0, 0x02, kVowels, "HJLMNRr~"},                  // sonorant
    {0, 0x04, kVowels, "BDGJLMNRVZjrz|~"},           // voiced
    {0, 0x08, "%&", ""},                             // word boundary
    {0, 0x10, "MNmn~", ""},                          // nasal
    {0, 0x20, "BDGKPQTcjqt", ""},                    // stop
    {0, 0x40, "FSVXZsxz", ""},                       // fricative
    {0, 0x80, " @ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz|~"},  // phoneme
    {1, 0x01, ",.?", ""},                            // clause end
    {1, 0x02, "\"123", ""},                          // stress digit
    {1, 0x04, "\"1", ""},                            // primary stress
    {1, 0x08, "Qcjqt", ""},                          // affricate
    {1, 0x10, "@", ""},                              // schwa
    {1, 0x20, "BDFGHKLMNPQRSTVXZcjqrstxz|~", ""},    // consonant
    {1, 0x40, "!),.?", ""},                          // punctuation
    {1, 0x80, "!),.?]", ""},                         // break punctuation
    {2, 0x01, "BDGKMNPQTcjmnqt|~", ""},              // closure
    {2, 0x02, "@ACEIOUWYabdefghikopuvwy", ""},       // vowel nucleus
    {2, 0x04, "DNSTZjnt", ""},                       // alveolar
    {2, 0x08, "Rr", ""},                             // rhotic
    {2, 0x10, "BFMPVmq", ""},                        // labial
    {2, 0x20, "CEIWYehikpvy", ""},                   // front vowel
    {2, 0x40, "Ll", ""},                             // lateral
    {2, 0x80, "GKQX~", ""},                          // velar
    {3, 0x01, "JLRlr", ""},                          // liquid
    {3, 0x02, " H|", ""},                            // pause or glottal
    {3, 0x04, "Jsxz", ""},                           // palatal
    {3, 0x08, "Ji", ""},                             // palatal glide
    {3, 0x10, "dfg", ""},                            // diphthong
    {3, 0x20, "COUYbgopuy", ""},                     // rounded
    {3, 0x40, "degi", ""},                           // front glide
    {3, 0x80, "@EIOUWh", ""},                        // lax vowel
    {4, 0x01, "IJUYiuy", ""},                        // high vowel
    {4, 0x02, "bkw", ""},                            // open vowel
    {4, 0x04, "fou", ""},                            // back rounded
    {4, 0x08, "!),.?]", ""},                         // break
    {4, 0x20, "H", ""},                              // aspirate
    {4, 0x40, "@Clmnpv", ""},                        // reduced
    {4, 0x80, "PTjt", ""},                           // voiceless stop onset
    {5, 0x01, "HKLMNPTj|", ""},                      // prosody class 1
    {5, 0x02, "NRr", ""},                            // prosody class 2
    {5, 0x04, "PRSTjr", ""},                         // prosody class 3
    {5, 0x08, "BDFGPTj", ""},                        // prosody class 4
    {5, 0x10, "BFGPj", ""},                          // prosody class 5
    {5, 0x20, "LNRr", ""},                           // prosody class 6
    {5, 0x40, "OUou", ""},                           // prosody class 7
    {5, 0x80, "[", ""},                              // morpheme boundary
};

constexpr std::array<uint8_t, kFeaturePlanes * 128> BuildFeatureTable() {
  std::array<uint8_t, kFeaturePlanes * 128> table{};
  for (const FeatureSet& set : kFeatureSets) {
    for (const char* list : {set.symbols, set.moreSymbols}) {
      for (const char* p = list; *p != 0; ++p) {
        table[set.plane * 128 + static_cast<uint8_t>(*p)] |= set.bit;
      }
    }
  }
  return table;
}

// ---------------------------------------------------------------------------------------------
// Pronounceable symbols. A Letter node holds a folded letter `@`-`^` (the apostrophe is `@`, the
// sharp s `^`), the word boundary `&` or the emphasis mark `~` behind it. A Phonetic node holds a
// phoneme, a stress digit or mark, a boundary, the glottal stop or a break mark: pruning must
// not take word boundaries, emphasis or stress away.

constexpr char kLetterSymbols[] = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^&~";
constexpr char kPhoneticSymbols[] =
    "AahEe@YiOIoCpUuydfgWmnlx"  // vowels, diphthongs, syllabic consonants, ich-sound
    "BDGPTKQcRLJrHMN~FSZXVsz|"  // consonants and the glottal stop
    "bkvwjtq"                   // nasal vowels and affricates of loan words
    "123\""                     // stress digits and the stress mark
    " &%["                      // pause, word and morpheme boundaries
    "!),.?]";                   // break punctuation

constexpr std::array<uint8_t, 128> BuildPronounceable() {
  std::array<uint8_t, 128> table{};
  for (const char* p = kLetterSymbols; *p != 0; ++p) table[static_cast<uint8_t>(*p)] |= PRONOUNCEABLE_LETTER;
  for (const char* p = kPhoneticSymbols; *p != 0; ++p) table[static_cast<uint8_t>(*p)] |= PRONOUNCEABLE_PHONETIC;
  return table;
}

// ---------------------------------------------------------------------------------------------
// Letter folding: rows for 0xC0-0xDE and 0xE0-0xFE alike (index b & 31); first 0 drops the
// character. 0xDF (sharp s) is handled before the table; row 31 is then only ÿ.

struct FoldRow {
  uint8_t first;
  uint8_t second;
};

constexpr FoldRow kFoldTable[32] = {
    {'A', 0},   {'A', 0},  {'A', 0},  {'A', 0},    // À Á Â Ã
    {'[', 0},   {'O', 'H'}, {'[', 0}, {'S', 'S'},  // Ä Å Æ Ç
    {'[', 0},   {'E', 'E'}, {'[', 0}, {'E', 0},    // È É Ê Ë
    {'I', 0},   {'I', 0},  {'I', 0},  {'I', 0},    // Ì Í Î Ï
    {'D', 0},   {'N', 'J'}, {'O', 0}, {'O', 0},    // Ð Ñ Ò Ó
    {'O', 0},   {'O', 0},  {'\\', 0}, {0, 0},      // Ô Õ Ö ×÷
    {'\\', 0},  {'U', 0},  {'U', 0},  {']', 0},    // Ø Ù Ú Û
    {']', 0},   {'Y', 0},  {'T', 'H'}, {'Y', 0},   // Ü Ý Þ ÿ
};

constexpr uint8_t kSharpS = 0xDF;

// ---------------------------------------------------------------------------------------------
// IPA strings: UTF-16 stored high byte first, with a zero unit at the end. Every vowel the
// engine speaks long (the tense vowels, the long open e and the nasal vowels of loan words) is
// written with the length mark ː; the reading side takes ː or a plain colon after a vowel.

template <size_t N>
struct BigEndianWide {
  uint8_t bytes[2 * N]{};
  constexpr explicit BigEndianWide(const char16_t (&text)[N]) {
    for (size_t i = 0; i < N; ++i) {
      bytes[2 * i] = static_cast<uint8_t>(text[i] >> 8);
      bytes[2 * i + 1] = static_cast<uint8_t>(text[i] & 0xFF);
    }
  }
};

struct IpaEntry {
  char symbol;
  const uint8_t* ipa;
};

constexpr BigEndianWide kPrimary(u"\u02C8");    // ˈ
constexpr BigEndianWide kSecondary(u"\u02CC");  // ˌ

constexpr BigEndianWide kIpaA(u"a");
constexpr BigEndianWide kIpaLongA(u"a\u02D0");       // aː
constexpr BigEndianWide kIpaLongOpenE(u"\u025B\u02D0");  // ɛː
constexpr BigEndianWide kIpaOpenE(u"\u025B");        // ɛ
constexpr BigEndianWide kIpaLongE(u"e\u02D0");       // eː
constexpr BigEndianWide kIpaSchwa(u"\u0259");        // ə
constexpr BigEndianWide kIpaSmallCapY(u"\u028F");    // ʏ
constexpr BigEndianWide kIpaLongI(u"i\u02D0");       // iː
constexpr BigEndianWide kIpaOpenO(u"\u0254");        // ɔ
constexpr BigEndianWide kIpaSmallCapI(u"\u026A");    // ɪ
constexpr BigEndianWide kIpaLongO(u"o\u02D0");       // oː
constexpr BigEndianWide kIpaOe(u"\u0153");           // œ
constexpr BigEndianWide kIpaLongSlashedO(u"\u00F8\u02D0");  // øː
constexpr BigEndianWide kIpaUpsilon(u"\u028A");      // ʊ
constexpr BigEndianWide kIpaLongU(u"u\u02D0");       // uː
// The tense vowels short, without stress.
constexpr BigEndianWide kIpaShortE(u"e");
constexpr BigEndianWide kIpaShortI(u"i");
constexpr BigEndianWide kIpaShortO(u"o");
constexpr BigEndianWide kIpaShortU(u"u");
constexpr BigEndianWide kIpaShortY(u"y");
constexpr BigEndianWide kIpaShortSlashedO(u"\u00F8");  // ø
constexpr BigEndianWide kIpaLongY(u"y\u02D0");       // yː
constexpr BigEndianWide kIpaAi(u"a\u026A");          // aɪ
constexpr BigEndianWide kIpaAu(u"a\u028A");          // aʊ
constexpr BigEndianWide kIpaOy(u"\u0254\u028F");     // ɔʏ
constexpr BigEndianWide kIpaSyllabicM(u"m\u0329");   // m̩
constexpr BigEndianWide kIpaSyllabicN(u"n\u0329");   // n̩
constexpr BigEndianWide kIpaSyllabicL(u"l\u0329");   // l̩
constexpr BigEndianWide kIpaCCedilla(u"\u00E7");     // ç
constexpr BigEndianWide kIpaB(u"b");
constexpr BigEndianWide kIpaD(u"d");
constexpr BigEndianWide kIpaScriptG(u"\u0261");      // ɡ
constexpr BigEndianWide kIpaP(u"p");
constexpr BigEndianWide kIpaT(u"t");
constexpr BigEndianWide kIpaK(u"k");
constexpr BigEndianWide kIpaFrontedK(u"k\u031F");    // k̟
constexpr BigEndianWide kIpaTs(u"\u02A6");           // ʦ
constexpr BigEndianWide kIpaUvularR(u"\u0281");      // ʁ
constexpr BigEndianWide kIpaL(u"l");
constexpr BigEndianWide kIpaJ(u"j");
constexpr BigEndianWide kIpaTurnedA(u"\u0250");      // ɐ
constexpr BigEndianWide kIpaH(u"h");
constexpr BigEndianWide kIpaM(u"m");
constexpr BigEndianWide kIpaN(u"n");
constexpr BigEndianWide kIpaEng(u"\u014B");          // ŋ
constexpr BigEndianWide kIpaF(u"f");
constexpr BigEndianWide kIpaS(u"s");
constexpr BigEndianWide kIpaZ(u"z");
constexpr BigEndianWide kIpaX(u"x");
constexpr BigEndianWide kIpaV(u"v");
constexpr BigEndianWide kIpaEsh(u"\u0283");          // ʃ
constexpr BigEndianWide kIpaEzh(u"\u0292");          // ʒ
constexpr BigEndianWide kIpaGlottalStop(u"\u0294");  // ʔ
constexpr BigEndianWide kIpaNasalO(u"\u00F5\u02D0");  // õː
constexpr BigEndianWide kIpaNasalE(u"\u025B\u0303\u02D0");  // ɛ̃ː
constexpr BigEndianWide kIpaNasalOe(u"\u0153\u0303\u02D0");  // œ̃ː
constexpr BigEndianWide kIpaNasalA(u"\u00E3\u02D0");  // ãː
constexpr BigEndianWide kIpaDzh(u"\u02A4");          // ʤ
constexpr BigEndianWide kIpaTsh(u"\u02A7");          // ʧ
constexpr BigEndianWide kIpaPf(u"pf");
constexpr BigEndianWide kIpaRhoticSchwa(u"\u025A");  // ɚ
constexpr BigEndianWide kIpaIr(u"i\u0279");          // iɹ
constexpr BigEndianWide kIpaAir(u"a\u026A\u0279");   // aɪɹ
constexpr BigEndianWide kIpaBlank(u" ");
constexpr BigEndianWide kIpaPercent(u"%");
constexpr BigEndianWide kIpaBang(u"!");
constexpr BigEndianWide kIpaComma(u",");
constexpr BigEndianWide kIpaPeriod(u".");
constexpr BigEndianWide kIpaQuestion(u"?");

constexpr IpaEntry kIpaEntries[] = {
    {'A', kIpaA.bytes},         {'a', kIpaLongA.bytes},      {'h', kIpaLongOpenE.bytes},
    {'E', kIpaOpenE.bytes},     {'e', kIpaLongE.bytes},      {'@', kIpaSchwa.bytes},
    {'Y', kIpaSmallCapY.bytes}, {'i', kIpaLongI.bytes},      {'O', kIpaOpenO.bytes},
    {'I', kIpaSmallCapI.bytes}, {'o', kIpaLongO.bytes},      {'C', kIpaOe.bytes},
    {'p', kIpaLongSlashedO.bytes}, {'U', kIpaUpsilon.bytes}, {'u', kIpaLongU.bytes},
    {'y', kIpaLongY.bytes},     {'d', kIpaAi.bytes},         {'f', kIpaAu.bytes},
    {'g', kIpaOy.bytes},        {'W', kIpaOpenE.bytes},      {'m', kIpaSyllabicM.bytes},
    {'n', kIpaSyllabicN.bytes}, {'l', kIpaSyllabicL.bytes},  {'x', kIpaCCedilla.bytes},
    {'B', kIpaB.bytes},         {'D', kIpaD.bytes},          {'G', kIpaScriptG.bytes},
    {'P', kIpaP.bytes},         {'T', kIpaT.bytes},          {'K', kIpaK.bytes},
    {'Q', kIpaFrontedK.bytes},  {'c', kIpaTs.bytes},         {'R', kIpaUvularR.bytes},
    {'L', kIpaL.bytes},         {'J', kIpaJ.bytes},          {'r', kIpaTurnedA.bytes},
    {'H', kIpaH.bytes},         {'M', kIpaM.bytes},          {'N', kIpaN.bytes},
    {'~', kIpaEng.bytes},       {'F', kIpaF.bytes},          {'S', kIpaS.bytes},
    {'Z', kIpaZ.bytes},         {'X', kIpaX.bytes},          {'V', kIpaV.bytes},
    {'s', kIpaEsh.bytes},       {'z', kIpaEzh.bytes},        {'|', kIpaGlottalStop.bytes},
    {'b', kIpaNasalO.bytes},    {'k', kIpaNasalE.bytes},     {'v', kIpaNasalOe.bytes},
    {'w', kIpaNasalA.bytes},    {'j', kIpaDzh.bytes},        {'t', kIpaTsh.bytes},
    {'q', kIpaPf.bytes},        {'1', kPrimary.bytes},       {'2', kSecondary.bytes},
    {'3', kIpaRhoticSchwa.bytes}, {'4', kIpaIr.bytes},       {'5', kIpaAir.bytes},
    {' ', kIpaBlank.bytes},     {'&', kIpaBlank.bytes},      {'%', kIpaPercent.bytes},
    {'!', kIpaBang.bytes},      {',', kIpaComma.bytes},      {'.', kIpaPeriod.bytes},
    {'?', kIpaQuestion.bytes},
};

constexpr std::array<const uint8_t*, 128> BuildIpaTable() {
  std::array<const uint8_t*, 128> table{};
  for (const IpaEntry& e : kIpaEntries) table[static_cast<uint8_t>(e.symbol)] = e.ipa;
  return table;
}

// IPA readings: a code point, optionally the code point that must follow it to make the sound
// (0: none), and the symbols written. Two-point readings come before the one-point reading of
// the same first code point.
struct IpaReading {
  char16_t first;
  char16_t second;
  const char* symbols;
};

constexpr char16_t kColon = u':';
constexpr char16_t kLength = 0x02D0;     // ː, the length mark the engine writes
constexpr char16_t kTilde = 0x0303;      // combining tilde
constexpr char16_t kSyllabic = 0x0329;   // combining vertical line below
constexpr char16_t kAdvanced = 0x031F;   // combining plus sign below

constexpr IpaReading kIpaReadings[] = {
    // Vowels (a held stress digit is written after them).
    {u'a', kColon, "a"},   {u'a', kLength, "a"}, {u'a', 0x026A, "d"},  {u'a', 0x028A, "f"},
    {u'a', 0, "A"},        {0x025B, kColon, "h"}, {0x025B, kLength, "h"}, {0x025B, kTilde, "k"},
    {0x025B, 0, "E"},      {u'e', kLength, "e"},  {u'e', 0, "e"},       {0x0259, 0, "@"},
    {0x026A, 0, "I"},      {u'i', kLength, "i"},  {u'i', 0, "i"},       {0x0254, 0x028F, "g"},
    {0x0254, 0, "O"},      {u'o', kLength, "o"},  {u'o', 0, "o"},       {0x0153, kTilde, "v"},
    {0x0153, 0, "C"},      {0x00F8, kLength, "p"}, {0x00F8, 0, "p"},    {0x028A, 0, "U"},
    {u'u', kLength, "u"},  {u'u', 0, "u"},        {0x028F, 0, "Y"},     {u'y', kLength, "y"},
    {u'y', 0, "y"},        {0x00F5, 0, "b"},
    {0x00E3, 0, "w"},      {0x0250, 0, "r"},
    // Consonants.
    {u'b', 0, "B"},        {u'd', 0, "D"},        {u'f', 0, "F"},       {u'h', 0, "H"},
    {u'j', 0, "J"},        {u'k', kAdvanced, "Q"}, {u'k', 0, "K"},      {u'l', kSyllabic, "l"},
    {u'l', 0, "L"},        {u'm', kSyllabic, "m"}, {u'm', 0, "M"},      {u'n', kSyllabic, "n"},
    {u'n', 0, "N"},        {u'p', u'f', "q"},     {u'p', 0, "P"},       {u's', 0, "S"},
    {u't', 0, "T"},        {u'v', 0, "V"},        {u'x', 0, "X"},       {u'z', 0, "Z"},
    {0x00E7, 0, "x"},      {0x0261, 0, "G"},      {0x0281, 0, "R"},     {0x0283, 0, "s"},
    {0x0292, 0, "z"},      {0x0294, 0, "|"},      {0x02A4, 0, "j"},     {0x02A6, 0, "cS"},
    {0x02A7, 0, "t"},      {0x014B, 0, "~"},
    // Signs written as themselves.
    {u'%', 0, "%"},        {u'!', 0, "!"},        {u'?', 0, "?"},       {u',', 0, ","},
    {u'.', 0, "."},
};

// The IPA consonants the engine reads (the first code point of each).
bool IsConsonantPoint(char16_t u) {
  constexpr char16_t kConsonants[] = u"bdfhjklmnpstvxz\u00E7\u0261\u0281\u0283\u0292\u0294\u02A4\u02A6\u02A7\u014B";
  for (const char16_t* p = kConsonants; *p != 0; ++p) {
    if (*p == u) return true;
  }
  return false;
}

// The vowel symbols after which a held stress digit is written.
constexpr char kStressBearers[] = "AadfEhke@IiOgoCvpUuYybw";

bool BearsStress(uint8_t symbol) {
  for (const char* p = kStressBearers; *p != 0; ++p) {
    if (static_cast<uint8_t>(*p) == symbol) return true;
  }
  return false;
}

// The engine speaks the glottal stop inside a word (be|achten, Ver|ein) as a pause of one frame.
// A pause right between a sound of the word (or its stress digit) and a vowel is that glottal
// stop; pauses between words and phrases stand next to a boundary or a break mark.
bool IsGlottalPause(const uint8_t* symbols, uint32_t pos, uint32_t length) {
  if (pos == 0 || pos + 1 >= length || !BearsStress(symbols[pos + 1])) return false;
  uint8_t before = symbols[pos - 1];
  if ((before == '1' || before == '2') && pos >= 2) before = symbols[pos - 2];
  return before != ' ' && HasSymbolFeature(before, FEA_PHONEME);
}

// Whether the symbol at `pos` ends a word's symbols: a word boundary, punctuation, a pause that
// is no glottal stop, a control byte (the block's closing zero), or the end.
bool EndsWordAt(const uint8_t* symbols, uint32_t pos, uint32_t length) {
  if (pos >= length) return true;
  const uint8_t c = symbols[pos];
  if (c < 32 || c == '&' || c == '%' || HasSymbolFeature(c, FEA_PUNCTUATION)) return true;
  return c == ' ' && !IsGlottalPause(symbols, pos, length);
}

// The tense vowels have one symbol for their long and their short form: without stress they are
// short before the word's primary stress (MUSIK muˈziːk, TELEFON teleˈfoːn, MOMENT moˈmɛnt) and
// at the word's end after it (AUTO ˈaʊ̯to); a vocalic r after one keeps it long (VORBEI), and so
// does a later stem after the stress (BAHNHOF ˈbaːnhoːf). Whether the unstressed tense vowel at
// `pos` is short.
bool ShortTenseVowelAt(const uint8_t* symbols, uint32_t pos, uint32_t length) {
  if (pos + 1 < length && symbols[pos + 1] == 'r') return false;
  for (uint32_t j = pos + 1; !EndsWordAt(symbols, j, length); ++j) {
    if (symbols[j] == '1') return true;
  }
  uint32_t end = pos + 1;
  if (!EndsWordAt(symbols, end, length)) return false;
  for (uint32_t j = pos; j-- > 0 && !EndsWordAt(symbols, j, length);) {
    if (symbols[j] == '1') return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Examples dialog rows, in the order in which they are inserted.

constexpr const char* kLetterRows[] = {" \xE4", " \xC4", " \xF6", " \xD6", " \xFC", " \xDC", " \xDF"};

constexpr const char* kVowelRows[] = {
    " A     lAchen", " a     hAbe",  " h     k\xC4me",   " E     kEnnen",  " e     lEben",
    " @     gEf\xE4llig", " Y     w\xDCrdig", " i     stIEHlt", " O     vOll",  " I     bIllig",
    " o     GrO\xDF", " C     k\xD6pfe", " p     \xD6" "fen", " U     lUstig", " u     Ute",
    " y     s\xDC\xDF" "e", " d     sEIn", " f     sAUber",
};

constexpr const char* kConsonantRows[] = {
    " g     hEUte", " W     h\xC4tte", " R     Reich", " L     Link", " J     Ja",
    " r     vieR",  " H     Hier",     " M     Mark",  " N     Nein", " ~     briNGen",
    " F     Falsch", " S     loS",     " Z     leSen", " X     suCHen", " V     Wein",
    " s     SCHein", " z     Genie",
};

constexpr const char* kOtherRows[] = {
    "        Stop", "  (space) Glottal", "        Stress", " 2     Secondary", "        Stress",
    " 1     Primary", " x     bi\xDF" "CHen ", " B     Blatt", " D     Dietrich", " G     Gast",
    " P     Platz", " T     Tasse", " K     Kind", " Q     eXtrahieren", " c     Zahl",
    " m     grossEM", " n     ladEN", " l      eitEL",
};

template <typename T, size_t N>
constexpr uint32_t Count(const T (&)[N]) {
  return static_cast<uint32_t>(N);
}

constexpr ExampleList kExampleLists[] = {
    {kExamplesFirstLetterList + 0, &kLetterRows[0], 1},
    {kExamplesFirstLetterList + 1, &kLetterRows[1], 1},
    {kExamplesFirstLetterList + 2, &kLetterRows[2], 1},
    {kExamplesFirstLetterList + 3, &kLetterRows[3], 1},
    {kExamplesFirstLetterList + 4, &kLetterRows[4], 1},
    {kExamplesFirstLetterList + 5, &kLetterRows[5], 1},
    {kExamplesFirstLetterList + 6, &kLetterRows[6], 1},
    {kExamplesVowelList, kVowelRows, Count(kVowelRows)},
    {kExamplesConsonantList, kConsonantRows, Count(kConsonantRows)},
    {kExamplesOtherList, kOtherRows, Count(kOtherRows)},
};

}  // namespace

constexpr std::array<uint8_t, kFeaturePlanes * 128> PhoneticFeatureTable = BuildFeatureTable();
constexpr std::array<uint8_t, 128> PronounceableSymbols = BuildPronounceable();
constexpr std::array<const uint8_t*, 128> IpaTable = BuildIpaTable();

const ExampleTable GermanExamples = {kExampleLists, Count(kExampleLists)};

uint8_t FoldAccent(uint8_t* c) {
  const uint8_t in = *c;
  *c = 0;
  if ((in >= '[' && in <= ']') || (in >= '{' && in <= '}')) return 0;
  if (in < 0x80) return in;
  if (in < 0xC0) return 0;
  if (in == kSharpS) return '~';
  const FoldRow& row = kFoldTable[in & 31];
  if (row.first != 0) *c = row.second;
  return row.first;
}

uint8_t UnfoldAccent(const uint8_t* current, const uint8_t* previous) {
  (void)previous;  // every internal letter stands for one Latin-1 letter on its own
  const uint8_t k = current != nullptr ? *current : 0;
  switch (k) {
    case '[': return 0xC4;  // Ä
    case '\\': return 0xD6;  // Ö
    case ']': return 0xDC;  // Ü
    case '^':
    case '~': return 0xDF;  // ß
    case '{': return 0xE4;  // ä
    case '|': return 0xF6;  // ö
    case '}': return 0xFC;  // ü
    default: return k;
  }
}

void IpaToPhonemes(const char16_t* text, uint32_t length, uint32_t& pos, PhoneticSink& out,
                   uint32_t& heldStress) {
  if (text == nullptr || pos >= length) {
    ++pos;
    return;
  }
  const char16_t u = text[pos];
  const char16_t next = pos + 1 < length ? text[pos + 1] : 0;
  switch (u) {
    case 0x02C8:  // primary stress
    case 0x02B9:  // modifier prime, taken as primary stress
      heldStress = '1';
      ++pos;
      return;
    case 0x02CC:  // secondary stress
      heldStress = '2';
      ++pos;
      return;
    case 0x0250:
      // ɐ after a consonant is the unstressed -er, which the engine writes as a schwa and the
      // vocalic r (as the IPA it writes reads back); after a vowel it is the vocalic r alone.
      if (pos > 0 && IsConsonantPoint(text[pos - 1])) out.AppendByte('@');
      out.AppendByte('r');
      ++pos;
      return;
    case u' ':
      // A run of blanks gives one word boundary.
      if (pos == 0 || text[pos - 1] != u' ') out.AppendByte('&');
      ++pos;
      return;
    default:
      break;
  }
  for (const IpaReading& r : kIpaReadings) {
    if (r.first != u || (r.second != 0 && r.second != next)) continue;
    pos += r.second != 0 ? 2 : 1;
    for (const char* s = r.symbols; *s != 0; ++s) out.AppendByte(static_cast<uint8_t>(*s));
    if (heldStress != 0 && BearsStress(static_cast<uint8_t>(r.symbols[0]))) {
      out.AppendByte(static_cast<uint8_t>(heldStress));
      heldStress = 0;
    }
    return;
  }
  ++pos;  // not a German sound
}

void PhonemeToIpa(PhoneticSink& out, uint32_t& pos, const uint8_t* symbols, uint32_t length) {
  if (symbols == nullptr || pos >= length) {
    ++pos;
    return;
  }
  const uint8_t c = symbols[pos];
  if (c == ' ' && IsGlottalPause(symbols, pos, length)) {
    out.AppendBigEndianWide(kIpaGlottalStop.bytes);
    ++pos;
    return;
  }
  if (c >= 32 && c <= 126) {
    if (pos + 1 < length) {
      const uint8_t next = symbols[pos + 1];
      if (next == '1') {
        out.AppendBigEndianWide(kPrimary.bytes);
        ++pos;
      } else if (next == '2') {
        out.AppendBigEndianWide(kSecondary.bytes);
        ++pos;
      } else if (c == 'c' && next == 'S') {
        ++pos;  // cS is one sound
      } else if (c == '@' && next == 'r') {
        // A schwa and the vocalic r after it are one sound: the unstressed -er of Lehrer, Eltern.
        out.AppendBigEndianWide(kIpaTurnedA.bytes);
        pos += 2;
        return;
      }
    }
    const bool stressed = pos + 1 < length && (symbols[pos + 1] == '1' || symbols[pos + 1] == '2');
    const uint8_t* shortForm = c == 'e' ? kIpaShortE.bytes
                               : c == 'i' ? kIpaShortI.bytes
                               : c == 'o' ? kIpaShortO.bytes
                               : c == 'u' ? kIpaShortU.bytes
                               : c == 'y' ? kIpaShortY.bytes
                               : c == 'p' ? kIpaShortSlashedO.bytes
                                          : nullptr;
    if (shortForm != nullptr && !stressed && ShortTenseVowelAt(symbols, pos, length)) {
      out.AppendBigEndianWide(shortForm);
    } else {
      out.AppendBigEndianWide(IpaTable[c]);
    }
  }
  ++pos;
}

int FillExamples(ExampleLists& dialog) { return common::FillExamples(dialog, GermanExamples); }

}  // namespace de

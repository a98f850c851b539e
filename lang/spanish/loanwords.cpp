// The built-in loanword lexicon: English words in everyday Spanish use, with their Spanish
// pronunciation. A stress digit stands after the symbol it stresses (`1` primary, `2` secondary);
// a word without one is stressed on its first vowel. The records are packed at compile time into
// the normaliser dictionary's record format and searched with its search.
#include <array>
#include <cstddef>
#include <cstdint>

#include "lang/spanish/word_stage.h"

namespace es {

namespace {

struct Loanword {
  const char* word;  // capitals, Windows-1252
  const char* pronunciation;
};

// Sorted in the dictionary's order (CompareNormKeys). The key of AÑO holds the Latin-1 Ñ, which
// never reaches the word stage (stage 1 writes it as `@`), so that record is never matched.
constexpr Loanword kLoanwords[] = {
    {"A\xD1O", "Anj"},
    {"BABY", "BEbI"},
    {"BIRDIE", "BI1rRRrDI"},
    {"BLUES", "BLU1S"},
    {"BOGEY", "BO1GI"},
    {"BOOM", "BU1M"},
    {"BOOMERANG", "BUMErRRrA1~"},
    {"BUFFER", "BU1FErRRr"},
    {"BULLDOZER", "BU2LDO1SErRRr"},
    {"BUNGALOW", "BU1~GALO"},
    {"BUNKER", "BU1~KErRRr"},
    {"BYTE", "Ba1T"},
    {"CAKE", "Ke1K"},
    {"CAMPING", "KA1MPI~G"},
    {"CHARTER", "CA1rRRrTErRRr"},
    {"CHEF", "CE1F"},
    {"COCKTAIL", "KOKTE1L"},
    {"CORNER", "KO1rRRrNErRRr"},
    {"DOLL", "DO1L"},
    {"DOSSIER", "DOSyE1"},
    {"EAGLE", "I1GLE"},
    {"EASY", "I1SI"},
    {"FOOTING", "FU1TI~G"},
    {"GIGABYTE", "XI1gABaT"},
    {"GREEN", "GrRRrI1N"},
    {"HANDICAP", "A1NDIKAP"},
    {"HARDWARE", "XA1rRRrDmrRRr"},
    {"HOBBY", "O1BI"},
    {"HOW", "Xv"},
    {"JAZZ", "CA1S"},
    {"JEANS", "CI1NS"},
    {"JEEP", "CI1P"},
    {"JET", "CE1T"},
    {"JOCKEY", "XO1KI"},
    {"JOYSTICK", "Co1STIK"},
    {"KILLER", "KI1LErRRr"},
    {"KILOBYTE", "KI1LOBaT"},
    {"KITSCH", "KI1C"},
    {"KLEENEX", "KLI1NEKS"},
    {"KNOCK", "NO1K"},
    {"KNOW", "Nu1"},
    {"MAINFRAME", "Me1NFrReM"},
    {"MANAGER", "MA1NACErRRr"},
    {"MEGABYTE", "ME1gABaT"},
    {"MOUSE", "Mv1S"},
    {"NYLON", "Na1LON"},
    {"OFFICE", "O1FIS"},
    {"OK", "OKe1"},
    {"OUT", "v1T"},
    {"PHONE", "Fu1N"},
    {"PLAYBOY", "PLa1Bo"},
    {"PULLOVER", "PU1LObErRRr"},
    {"QUICKPLAY", "KUI1KPLe"},
    {"RALLY", "rRRrA1LI"},
    {"RECORD", "rRRrE1KOrRRrD"},
    {"RIDER", "rRRra1DErRRr"},
    {"SANDWICH", "SA1NDqC"},
    {"SCOUT", "SKv1T"},
    {"SELLER", "SE1LErRRr"},
    {"SHOW", "Cu1"},
    {"SLALOM", "SLA1LOM"},
    {"SLOGAN", "SLO1GAN"},
    {"SOFTWARE", "SO1FTmrRRr"},
    {"SPOILER", "SPo1LErRRr"},
    {"SPONSOR", "SPO1NSOrRRr"},
    {"STARTER", "STA1rRRrTErRRr"},
    {"STRIPTEASE", "STrRRrIPTI1S"},
    {"TALKIE", "TO1KI"},
    {"THRILLER", "TRrI1LErRRr"},
    {"TOILETS", "To1LES"},
    {"TREKKING", "TrRRrE1KI~"},
    {"VOICE", "Bo1S"},
    {"WALKIE", "GUO1KI"},
    {"WALKMAN", "GUO1KMEN"},
    {"WESTERN", "GUE1STErRRrN"},
    {"WINDSURF", "GUI1NSUrRRr"},
    {"ZOOM", "SU1M"},
};
static_assert(std::size(kLoanwords) == kLoanwordCount);

constexpr size_t Length(const char* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

constexpr size_t RecordLength(const Loanword& w) {
  return vlmr::NORM_RECORD_HEADER + Length(w.word) + 1 + Length(w.pronunciation) + 1;
}

constexpr size_t BlockSize() {
  size_t n = 0;
  for (const Loanword& w : kLoanwords) n += RecordLength(w);
  return n;
}

struct Packed {
  std::array<uint8_t, BlockSize() + vlmr::NORM_RECORD_HEADER> records{};  // a zero record ends it
  std::array<uint32_t, kLoanwordCount> offsets{};  // second to last record, then the end
};

constexpr void Put16(uint8_t* at, size_t v) {
  at[0] = static_cast<uint8_t>(v & 0xFF);
  at[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

constexpr Packed Pack() {
  Packed p{};
  size_t at = 0;
  for (size_t i = 0; i < kLoanwordCount; ++i) {
    const Loanword& w = kLoanwords[i];
    const size_t keyLength = Length(w.word);
    Put16(&p.records[at], i + 1);  // id
    Put16(&p.records[at + 40], RecordLength(w));
    Put16(&p.records[at + 42], keyLength);
    size_t k = at + vlmr::NORM_RECORD_HEADER;
    for (size_t c = 0; c < keyLength; ++c) p.records[k++] = static_cast<uint8_t>(w.word[c]);
    p.records[k++] = 0;
    for (const char* s = w.pronunciation; *s != 0; ++s) p.records[k++] = static_cast<uint8_t>(*s);
    p.records[k++] = 0;
    at = k;
    p.offsets[i] = static_cast<uint32_t>(at);
  }
  return p;
}

constexpr Packed kPacked = Pack();

uint32_t g_indexOffsets[kLoanwordCount + 1];
vlmr::NormLexiconIndex g_index{{}, g_indexOffsets, false};

const vlmr::NormLexicon kLexicon = {kPacked.records.data(), static_cast<uint32_t>(BlockSize()),
                                    kPacked.offsets.data(), kLoanwordCount, &g_index};

}  // namespace

const vlmr::NormLexicon& LoanwordLexicon() { return kLexicon; }

}  // namespace es

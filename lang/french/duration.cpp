// French duration model. All arithmetic is 32-bit integer arithmetic truncated toward zero, in the
// order the rules give it (products before divisions).
#include "lang/french/duration.h"

#include <algorithm>
#include <cstring>

#include "lang/french/alphabet.h"
#include "lang/french/prosody.h"
#include "pipeline/engine_context.h"

namespace fr {

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

// Tests a feature but answers false for symbol 0, whatever the table holds at index 0, so callers
// can pass an empty neighbour slot directly.
bool Has(uint8_t s, uint16_t code) { return s != 0 && HasFeature(s, code); }
// The zero test is needed because strchr also finds the terminating zero of the set, which would
// make symbol 0 a member of every set.
bool IsIn(uint8_t s, const char* set) { return s != 0 && std::strchr(set, s) != nullptr; }

bool IsOralVowel(uint8_t s) { return IsIn(s, "AEIOUQaeoqu"); }
bool IsNasalVowel(uint8_t s) { return IsIn(s, "bcdi"); }
bool IsModelConsonant(uint8_t s) { return IsIn(s, "BCDFGJKLMNPRSTVWYZhnrx~"); }
// Not the plain opposite of voiced: zero, a boundary or a punctuation symbol without the phoneme
// bit is neither voiced nor voiceless here.
bool IsVoiceless(uint8_t s) { return Has(s, FEA_PHONEME) && !Has(s, FEA_VOICED); }
bool IsVowelOrGlide(uint8_t s) { return Has(s, FEA_VOWEL_OR_GLIDE); }

// Multiplies a factor by num/64, truncating toward zero.
int32_t Scale64(int32_t v, int32_t num) { return v * num / 64; }

// Intrinsic durations in ms, by symbol.
struct IntrinsicEntry {
  char symbol;
  int16_t ms;
};
// Symbols left out of this list keep 0 ms. They then get no accent compression and end at the
// minimum duration set in ComputeSegmentDuration.
constexpr IntrinsicEntry kIntrinsicDurations[] = {
    {'@', 70},  {'A', 90},  {'B', 109}, {'C', 176}, {'D', 109}, {'E', 140}, {'F', 176},
    {'G', 109}, {'I', 90},  {'J', 150}, {'K', 116}, {'L', 101}, {'M', 108}, {'N', 123},
    {'O', 140}, {'P', 116}, {'Q', 90},  {'R', 133}, {'S', 176}, {'T', 116}, {'U', 90},
    {'V', 115}, {'W', 143}, {'Y', 143}, {'Z', 128}, {'a', 140}, {'b', 200}, {'c', 200},
    {'d', 200}, {'e', 90},  {'h', 143}, {'i', 200}, {'n', 80},  {'o', 90},  {'q', 90},
    {'r', 113}, {'u', 90},  {'w', 25},  {'x', 30},  {'|', 30},  {'~', 142},
};

// Cluster codes (first, second, third consonant of an onset) that differ from the defaults.
struct ClusterCodeEntry {
  // The codes are digits of a mixed-radix cell number built by ClusterIndex: c1 must stay in 0-15,
  // c2 in 0-13 and c3 in 0-5, or cells of different clusters would overlap.
  char symbol;
  uint8_t c1, c2, c3;
};
constexpr uint8_t kDefaultClusterCodes[3] = {15, 13, 5};
constexpr ClusterCodeEntry kClusterCodes[] = {
    {'x', 0, 0, 0},   {'B', 0, 13, 5},  {'C', 1, 13, 5},  {'D', 2, 13, 5},  {'F', 3, 0, 5},
    {'G', 4, 13, 5},  {'J', 5, 13, 5},  {'K', 6, 1, 5},   {'L', 7, 2, 1},   {'M', 8, 3, 5},
    {'N', 9, 4, 5},   {'P', 10, 5, 5},  {'R', 11, 6, 2},  {'S', 12, 7, 5},  {'T', 13, 8, 5},
    {'V', 14, 9, 5},  {'W', 15, 10, 3}, {'h', 15, 11, 4}, {'Y', 15, 12, 5},
};

// Consonant sequences that may open a syllable.
constexpr const char* kOnsetPairs[] = {
    "BL", "BR", "BW", "Bh", "BY", "CW", "Ch", "CY", "DR", "DW", "Dh", "DY", "FL", "FR",
    "FW", "Fh", "FY", "GL", "GR", "GW", "JW", "Jh", "JY", "KL", "KM", "KR", "KW", "Kh",
    "KY", "LW", "Lh", "LY", "MW", "Mh", "MY", "NW", "Nh", "NY", "PL", "PR", "PS", "PW",
    "Ph", "PY", "RW", "Rh", "RY", "SF", "SK", "SL", "SM", "SN", "SP", "ST", "SV", "SW",
    "Sh", "SY", "TR", "TS", "TW", "Th", "TY", "VR", "VW", "VY",
};
constexpr const char* kOnsetTriples[] = {
    "BRW", "BRh", "DRW", "DRh", "FRW", "FRh", "GLW", "GRW", "KLW",
    "KRW", "PLW", "PLh", "PRW", "SKR", "SKW", "SPL", "STR", "TRW",
};
static_assert(sizeof(kOnsetPairs) / sizeof(kOnsetPairs[0]) == 66);
static_assert(sizeof(kOnsetTriples) / sizeof(kOnsetTriples[0]) == 18);

// The code table has one row for each 7-bit symbol, so a symbol of 128 or above takes the default
// code instead of reading past the end.
int C1(const DurationTables& t, uint8_t s) { return s < 128 ? t.ClusterCodes[s][0] : kDefaultClusterCodes[0]; }
int C2(const DurationTables& t, uint8_t s) { return s < 128 ? t.ClusterCodes[s][1] : kDefaultClusterCodes[1]; }
int C3(const DurationTables& t, uint8_t s) { return s < 128 ? t.ClusterCodes[s][2] : kDefaultClusterCodes[2]; }

// Clamps the stage 3 rate level to 0-25 so that it can index DurationRateTable.
int32_t RateIndex(EngineContext& ctx) {
  int32_t r = ctx.Cursor(vlmr::STAGE_3).rateLevel;
  return r < 0 ? 0 : (r > 25 ? 25 : r);
}

}  // namespace

// Clears the table first, because the list has gaps and a missing symbol must read as 0. The index
// is not checked, so a symbol added to the list has to lie in the range that starts at
// kIntrinsicFirst.
void LoadIntrinsicDurations(EngineContext& ctx) {
  DurationTables& t = GetProsodyState(ctx).Tables;
  for (int32_t& ms : t.IntrinsicDuration) ms = 0;
  for (const IntrinsicEntry& e : kIntrinsicDurations) t.IntrinsicDuration[e.symbol - kIntrinsicFirst] = e.ms;
}

// Order matters: the cluster codes must be complete before the legal cells are marked, since
// ClusterIndex computes each cell from those same codes. Defaults go in first and the listed
// symbols then overwrite them.
void BuildOnsetClusterTable(EngineContext& ctx) {
  DurationTables& t = GetProsodyState(ctx).Tables;
  for (auto& codes : t.ClusterCodes) {
    codes[0] = kDefaultClusterCodes[0];
    codes[1] = kDefaultClusterCodes[1];
    codes[2] = kDefaultClusterCodes[2];
  }
  for (const ClusterCodeEntry& e : kClusterCodes) {
    t.ClusterCodes[static_cast<uint8_t>(e.symbol)][0] = e.c1;
    t.ClusterCodes[static_cast<uint8_t>(e.symbol)][1] = e.c2;
    t.ClusterCodes[static_cast<uint8_t>(e.symbol)][2] = e.c3;
  }
  std::memset(t.OnsetClusterTable, 0, sizeof t.OnsetClusterTable);
  for (const char* p : kOnsetPairs) t.OnsetClusterTable[ClusterIndex(t, 2, p[0], p[1], 0, 0)] = 1;
  for (const char* p : kOnsetTriples) t.OnsetClusterTable[ClusterIndex(t, 3, p[0], p[1], p[2], 0)] = 1;
  t.OnsetClusterTable[15] = 0;  // the "no cluster" cell is never legal
}

// Maps a cluster to its cell; 15 is the answer for a cluster that has none. BL gives 2 * 16 + 0 =
// 32, and STR gives (2 * 14 + 8) * 16 + 12 = 588. The largest possible cell is (5 * 14 + 13) * 16
// + 15 = 1343.
int ClusterIndex(const DurationTables& t, int n, uint8_t s1, uint8_t s2, uint8_t s3, uint8_t s4) {
  switch (n) {
    case 2:
      if (s2 == 'x') return 15;
      return C2(t, s2) * 16 + C1(t, s1);
    case 3:
      // An inner 'x' is skipped, so a three-symbol group with 'x' in the middle shares the cell of
      // the pair around it. A final 'x' has third code 0, which also leads to the cell of the
      // first two symbols.
      if (s2 != 'x') return (C3(t, s3) * 14 + C2(t, s2)) * 16 + C1(t, s1);
      return C2(t, s3) * 16 + C1(t, s1);
    case 4:
      if (s2 == 'x') return (C3(t, s4) * 14 + C2(t, s3)) * 16 + C1(t, s1);
      if (s3 == 'x') return (C3(t, s4) * 14 + C2(t, s2)) * 16 + C1(t, s1);
      // Four symbols without an inner 'x' are not an onset, since the table describes at most
      // three real consonants.
      return 15;
    default:
      return 15;
  }
}

bool IsLegalOnset(const DurationTables& t, int n, uint8_t s1, uint8_t s2, uint8_t s3, uint8_t s4) {
  int cell = ClusterIndex(t, n, s1, s2, s3, s4);
  return cell >= 0 && cell < kOnsetClusterCells && t.OnsetClusterTable[cell] != 0;
}

// Pulls the factor toward m, the factor at which the segment would last about 80 ms (5120 / 64),
// keeping pct/64 of the distance. With intrinsic 140, factor 64 and pct 26, m is 36 and the result
// is 28 * 26 / 64 + 36 = 47. An intrinsic below 80 ms puts m above 64, so a neutral factor is
// raised. Zero returns early to avoid dividing by it.
void ApplyIncompressibility(int32_t pct, int32_t intrinsic, int32_t& factor) {
  if (intrinsic == 0) return;
  int32_t m = 5120 / intrinsic;
  factor = (factor - m) * pct / 64 + m;
}

// ---------------------------------------------------------------------------------------------
// Syllable position of consonants.

void SyllabifyConsonant(EngineContext& ctx) {
  // Runs at the first consonant of a group. After the word's last vowel the whole run is a coda,
  // and before its first vowel it is an onset. Between vowels DecideSyllableOnset splits the run,
  // and the part it leaves pending is picked up here when the next group starts.
  ProsodyState& st = GetProsodyState(ctx);
  DurationState& d = st.Dur;
  const PhraseIntonation& ph = st.Phrase;
  d.FirstOfCluster = 1;
  int run = CountConsonantRun(ctx);
  if (ph.WordVowelsLeft == 0) {
    d.ClusterLeft = run;
    d.InCluster = run > 1;
    d.OnsetCluster = 0;
  } else if (ph.WordVowelsLeft == ph.WordVowels) {
    d.ClusterLeft = run;
    d.InCluster = run > 1;
    d.OnsetCluster = 1;
  } else if (d.PendingConsonants != 0) {
    // Second half of a split run: the count and the onset flag were stored by DecideSyllableOnset.
    // Clearing the count lets the next run between vowels be split afresh.
    d.ClusterLeft = d.PendingConsonants;
    d.PendingConsonants = 0;
    d.InCluster = d.PendingOnset;
    d.OnsetCluster = d.PendingOnset;
  } else {
    d.PendingConsonants = run;
    DecideSyllableOnset(ctx);
  }
}

// Splits a run between two vowels by looking for the longest legal onset at its end; what comes
// before closes the previous syllable. For R T R the triple is not legal but TR is, so R stands
// alone and two consonants stay pending as an onset.
void DecideSyllableOnset(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  DurationState& d = st.Dur;
  const DurationTables& t = st.Tables;
  const uint8_t c = st.Seg.symbol, r1 = st.Seg.R1, r2 = st.Seg.R2, r3 = st.Seg.R3;
  // Sets ClusterLeft, InCluster, OnsetCluster (-1: keep), PendingConsonants, PendingOnset (-1: keep).
  auto set = [&d](int left, int in, int onset, int pending, int pendingOnset) {
    d.ClusterLeft = left;
    d.InCluster = in;
    if (onset >= 0) d.OnsetCluster = onset;
    d.PendingConsonants = pending;
    if (pendingOnset >= 0) d.PendingOnset = pendingOnset;
  };
  // The run length includes the current consonant. Runs of more than four are not split and are
  // treated as one group without cluster rules. Leaving OnsetCluster unchanged is harmless when
  // InCluster is 0, because its readers test InCluster as well.
  const int k = d.PendingConsonants;
  if (k <= 1) {
    set(1, 0, -1, 0, -1);
  } else if (k == 2) {
    if (IsLegalOnset(t, 2, c, r1)) set(2, 1, 1, 0, -1);
    else set(2, 0, -1, 0, -1);
  } else if (k == 3) {
    if (IsLegalOnset(t, 3, c, r1, r2)) set(3, 1, 1, 0, -1);
    else if (IsLegalOnset(t, 2, r1, r2)) set(1, 0, -1, 2, 1);
    else if (r1 != 'x' && r2 != 'x') set(2, 1, 0, 1, 0);
    else set(3, 0, -1, 0, -1);
  } else if (k == 4) {
    // Tries four, then three, then two consonants as the onset. K S T R fails as a whole, but STR
    // is legal, so K is timed alone and three consonants stay pending.
    if (IsLegalOnset(t, 4, c, r1, r2, r3)) set(4, 1, 1, 0, -1);
    else if (IsLegalOnset(t, 3, r1, r2, r3)) set(1, 0, -1, 3, 1);
    else if (IsLegalOnset(t, 2, r2, r3)) set(2, 1, 0, 2, 1);
    else if (r3 == 'x') set(2, 1, 0, 2, 0);
    else set(3, 1, 0, 1, 0);
  } else {
    set(k, 0, -1, 0, -1);
  }
}

// ---------------------------------------------------------------------------------------------
// Consonant rules.

void OnsetConsonantRules(EngineContext& ctx, uint8_t s, uint8_t v) {
  // Adjusts F, the duration factor in 64ths (64 is neutral), by the class of the following vowel
  // v. The nasal test comes first, so a nasal vowel never takes the close or open change. L, R, W,
  // Y, h and r are in none of the lists and keep F.
  int32_t& F = GetProsodyState(ctx).Dur.F;
  const bool nasal = Has(v, FEA_NASAL);
  const bool close = Has(v, kFeatCloseVowel);
  const bool open = Has(v, kFeatOpenVowel);
  if (IsIn(s, "BCDFGJSVZx")) {
    if (nasal) F -= 10;
    else if (close) F += 8;
    else if (open) F -= 7;
  } else if (IsIn(s, "KPT")) {
    if (nasal) F -= 10;
    else if (close) F += Has(v, kFeatBackRounded) ? 25 : -13;
    else if (open) F -= 7;
  } else if (IsIn(s, "MNn~")) {
    if (nasal) F += 10;
    else if (close) F += 8;
    else if (open) F -= 7;
  }
}

// Changes only F, so it adds to the scaling of d.I done by CodaConsonantRules. Vowels outside
// these sets leave F alone.
void AdjustForPrecedingVowel(EngineContext& ctx, uint8_t p) {
  int32_t& F = GetProsodyState(ctx).Dur.F;
  if (IsIn(p, "Aaoq")) F -= 7;
  else if (IsIn(p, "IUu")) F += 7;
  else if (IsIn(p, "bc")) F -= 25;
  else if (IsIn(p, "di")) F -= 19;
}

void CodaConsonantRules(EngineContext& ctx, uint8_t s, uint8_t p) {
  DurationState& d = GetProsodyState(ctx).Dur;
  // Scales the intrinsic duration rather than the factor. ApplyIncompressibility later derives its
  // pivot from d.I, so this also changes how strongly the accent step compresses. For L, 101 ms
  // becomes 101 * 118 / 64 = 186.
  auto scaleI = [&d](int32_t r) { d.I = d.I * r / 64; };
  const bool nasalOrBack = Has(p, FEA_NASAL) || Has(p, kFeatBackRounded);
  if (IsIn(s, "BDG")) {
    scaleI(78);
    AdjustForPrecedingVowel(ctx, p);
  } else if (IsIn(s, "CKPSTx")) {
    scaleI(87);
    AdjustForPrecedingVowel(ctx, p);
  } else if (s == 'F') {
    scaleI(87);
  } else if (s == 'J') {
    scaleI(78);
    if (nasalOrBack) d.F -= 10;
  } else if (s == 'L') {
    scaleI(118);
    AdjustForPrecedingVowel(ctx, p);
  } else if (IsIn(s, "MNn~")) {
    scaleI(97);
  } else if (s == 'R') {
    scaleI(68);
  } else if (IsIn(s, "VZ")) {
    scaleI(78);
    if (nasalOrBack) d.F += 13;
  } else if (IsIn(s, "WYh")) {
    scaleI(91);
  }
}

// Handles the first consonant of an onset cluster; n is the full cluster length and counts an 'x'.
// From a neutral F of 64, B before L gives 43 in a pair, while in a triple it gives 43 * 83 / 64 =
// 55.
void OnsetClusterFirstRules(EngineContext& ctx, int n) {
  ProsodyState& st = GetProsodyState(ctx);
  int32_t& F = st.Dur.F;
  const uint8_t s = st.Seg.symbol, r1 = st.Seg.R1, r2 = st.Seg.R2;
  switch (s) {
    case 'B':
      if (n == 2) F += (r1 == 'L' || r1 == 'R') ? -21 : 8;
      else F = Scale64(F - 21, 83);
      break;
    case 'D':
      if (n == 2) F += r1 == 'R' ? -21 : 8;
      else F = Scale64(F - 21, 51);
      break;
    case 'G':
      if (n == 2) F += r1 == 'W' ? 8 : -21;
      else F = Scale64(F - 21, 51);
      break;
    case 'J':
    case 'V':
      F -= 12;
      break;
    case 'K':
      if (n == 2) F -= 16;
      else if (n == 3 && r1 == 'x') F += r2 == 'M' ? 20 : -16;
      else F = Scale64(F - 16, 51);
      break;
    case 'L':
    case 'R':
      F += r1 == 'h' ? 8 : -8;
      break;
    case 'N':
      if (r1 != 'Y') F -= 22;
      break;
    case 'P':
      if (r1 == 'R') {
        F -= 16;
        if (n == 3) F = Scale64(F, 83);
      } else if (r1 == 'x') {
        F -= 16;
        if (n == 4) F = Scale64(F, 83);
      } else {
        F -= 39;
      }
      break;
    case 'S':
      if (r1 != 'x') {
        F -= 15;
        if (n == 4) F = Scale64(F, 60);
      }
      break;
    case 'T':
      F -= r1 == 'S' ? 39 : 16;
      break;
    default:
      break;
  }
}

// Handles the later consonants of an onset cluster. left includes the current consonant, so 1
// means the last one before the vowel.
void OnsetClusterRules(EngineContext& ctx, int left, int n) {
  ProsodyState& st = GetProsodyState(ctx);
  DurationState& d = st.Dur;
  int32_t& F = d.F;
  const SegmentContext& w = st.Seg;
  const uint8_t s = w.symbol, l1 = w.L1, l2 = w.L2, r1 = w.R1;
  switch (s) {
    case 'F':
    case 'K':
    case 'N':
    case 'P':
    case 'T':
    case 'V':
      // Setting d.D fixes the duration in ms: ComputeSegmentDuration then skips ApplyAccentFactor,
      // and the value of F no longer matters. Rate and lengthening still apply.
      d.D = 74;
      break;
    case 'L':
      if (left > 1) {
        if (l1 == 'G') {
          F = Scale64(F - 16, 84);
        } else {
          // Both values are replaced, so the earlier vowel-dependent changes to F are dropped. The
          // accent step still runs, because d.D stays 0.
          d.I = 55;
          F = 84;
        }
      } else if (l1 == 'x') {
        d.D = 55;
      } else {
        F -= 16;
      }
      break;
    case 'M':
      if (l2 == 'K') F -= 20;
      else d.D = 74;
      break;
    case 'R':
      if (Has(l1, FEA_VOICED)) {
        if (left != 1) F = Scale64(F, 79);
      } else {
        // Rewrites the node but not the local symbol, which stays 'R'. ApplyRateAndLengthening
        // recognises a devoiced R by exactly this difference.
        if (w.node) w.node->symbol = 'r';
        if (!Has(l1, FEA_STOP)) {
          F -= 25;
          if (left != 1) F = Scale64(F, 79);
        } else {
          F += 5;
          // In a three-consonant onset such as STR, the final R goes from a neutral 64 to 69 and
          // then to 69 * 40 / 64 = 43.
          if (left != 1) F = Scale64(F, 79);
          else if (n == 3) F = Scale64(F, 40);
        }
      }
      break;
    case 'S':
      F -= 20;
      break;
    case 'W':
    case 'h':
      if (l1 == 'x') d.D = 74;
      else if (l1 == 'R' || l1 == 'r') {
        if (n == 3 && Has(l2, FEA_STOP)) F = Scale64(F, 39);
      } else if (l1 == 'L') {
        F += 10;
        if (n != 2) F = Scale64(F, 52);
      } else if (Has(l1, FEA_NASAL)) {
        // nothing
      } else {
        F -= 6;
      }
      break;
    case 'Y':
      if (l1 == 'x') d.D = 74;
      else if (l1 == 'L') F += 10;
      else if (l1 == 'R') {
        // nothing
      } else {
        F -= 6;
      }
      break;
    case 'x':
      if (l1 == 'P') {
        if (r1 == 'L') {
          F += 14;
          if (n == 4 && left == 1) F -= 24;
        } else if (Has(r1, kFeatGlide)) {
          F += 51;
        } else {
          F -= 40;
        }
      } else if (l1 == 'K') {
        if (r1 == 'L') {
          F += 66;
        } else if (Has(r1, kFeatGlide)) {
          F += 103;
          if (n == 4) F -= 24;
        } else if (left > 1) {
          // With an intrinsic of 0 the accent step yields 0 whatever F is, so this 'x' ends at the
          // minimum duration.
          d.I = 0;
          F += 22;
        } else {
          F += 13;
        }
      } else if (l1 == 'T') {
        F += left > 1 ? 82 : -9;
      } else {
        if (Has(l1, FEA_FRICATIVE)) d.I = 19;
        if (Has(r1, kFeatGlide)) F += 64;
      }
      break;
    default:
      break;
  }
}

// Handles the first consonant of a coda cluster, mostly shortening it according to the next
// consonant. The branches that set d.D give a fixed 70 ms and bypass the accent step.
void CodaClusterFirstRules(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  DurationState& d = st.Dur;
  int32_t& F = d.F;
  const uint8_t s = st.Seg.symbol, r1 = st.Seg.R1;
  switch (s) {
    case 'B':
    case 'G':
      F -= r1 == 'R' ? 24 : 12;
      break;
    case 'D':
      if (r1 == 'R') F -= 24;
      else d.D = 70;
      break;
    case 'F':
      F -= r1 == 'x' ? 12 : (r1 == 'R' ? 24 : 30);
      break;
    case 'K':
      if (r1 == 'x') F -= 12;
      else if (r1 == 'T') F -= 16;
      else if (r1 == 'R') F -= 24;
      else d.D = 70;
      break;
    case 'L':
      F -= 19;
      break;
    case 'P':
      if (r1 == 'x') F -= 12;
      else if (r1 == 'T') F -= 16;
      else d.D = 70;
      break;
    case 'R':
      // An R before a voiceless consonant is devoiced in the node, which later brings in the cap
      // for devoiced R and excludes it from lengthening.
      if (IsVoiceless(r1) && st.Seg.node) st.Seg.node->symbol = 'r';
      if (Has(r1, FEA_STOP)) F -= 6;
      break;
    case 'S':
      F -= r1 == 'x' ? 12 : 30;
      break;
    case 'T':
      if (r1 == 'x') F -= 12;
      else if (r1 == 'R') F -= 24;
      else d.D = 70;
      break;
    case 'V':
      F -= 24;
      break;
    default:
      break;
  }
}

// Handles the later consonants of a coda cluster, judged mainly by the consonant before them. n is
// the full cluster length, not the number left.
void CodaClusterRules(EngineContext& ctx, int n) {
  ProsodyState& st = GetProsodyState(ctx);
  DurationState& d = st.Dur;
  int32_t& F = d.F;
  const uint8_t s = st.Seg.symbol, l1 = st.Seg.L1, r1 = st.Seg.R1;
  switch (s) {
    case 'B':
    case 'D':
    case 'G':
      F -= 23;
      if (n == 3) F = Scale64(F, 54);
      break;
    case 'C':
      F -= l1 == 'r' ? 8 : 13;
      break;
    case 'F':
    case 'V':
      F -= 8;
      break;
    case 'J':
      F += l1 == 'R' ? -8 : 15;
      break;
    case 'K':
      if (l1 == 'S') F -= 31;
      else if (n == 4) F = Scale64(F, 54);
      else F -= 23;
      break;
    case 'L':
    case 'M':
    case 'N':
      if (l1 == 'R' || l1 == 'L') F -= 23;
      else d.D = 72;
      break;
    case 'P':
      F -= l1 == 'S' ? 31 : 23;
      break;
    case 'R':
      if (l1 == 'L') {
        F -= 23;
      } else {
        // When the preceding consonant is voiceless, the fixed 72 ms is capped later. At a rate of
        // 100 percent it drops to 50 ms, is stored as 5 and gets 1 more for an R that does not
        // follow a boundary, giving 6.
        d.D = 72;
        if (IsVoiceless(l1) && st.Seg.node) st.Seg.node->symbol = 'r';
      }
      break;
    case 'S':
      if (!Has(l1, FEA_STOP)) {
        F -= 8;
      } else {
        F -= 13;
        if (r1 == 'T') F = Scale64(F, 38);
        else if (n == 3) F -= 20;
      }
      break;
    case 'T':
      if (Has(l1, kFeatLiquid)) {
        F -= 23;
        if (n == 3 && r1 == 'R') F = Scale64(F, 54);
      } else {
        F -= 31;
        if (n >= 3 && r1 == 'R') F = Scale64(F, 54);
      }
      break;
    case 'x':
      d.D = 20;
      break;
    default:
      break;
  }
}

void ConsonantDurationRules(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  DurationState& d = st.Dur;
  const SegmentContext& w = st.Seg;
  const uint8_t s = w.symbol;
  // A consonant outside a cluster is treated as an onset while the phrase still has a vowel to
  // come, even at the end of a word. Otherwise the preceding symbol decides through the coda
  // rules.
  if (st.Phrase.PhraseVowelsLeft != 0 && (d.InCluster == 0 || d.OnsetCluster == 1)) {
    if (IsVowelOrGlide(w.R1)) OnsetConsonantRules(ctx, s, w.R1);
    else if (w.R1 == 'x' && IsVowelOrGlide(w.R2)) OnsetConsonantRules(ctx, s, w.R2);
  } else {
    CodaConsonantRules(ctx, s, w.L1);
  }
  // Runs after the context rules, so its changes add to theirs, except where a branch replaces F,
  // d.I or d.D outright.
  if (d.InCluster) {
    if (d.OnsetCluster) {
      if (d.FirstOfCluster) OnsetClusterFirstRules(ctx, d.ClusterLength);
      else OnsetClusterRules(ctx, d.ClusterLeft, d.ClusterLength);
    } else {
      if (d.FirstOfCluster) CodaClusterFirstRules(ctx);
      else CodaClusterRules(ctx, d.ClusterLength);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Vowel rules.

void VowelDurationRules(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  DurationState& d = st.Dur;
  const SegmentContext& w = st.Seg;
  const PhraseIntonation& ph = st.Phrase;
  const uint8_t s = w.symbol;
  int32_t& F = d.F;

  // The last vowel of a phrase is lengthened only if another vowel came before it: F goes from 64
  // to 116.
  if (ph.PhraseVowelsLeft == 1 && ph.VowelsBefore >= 1) F += 52;
  // Before a non-phoneme or another vowel, 163 ms replaces the vowel's own intrinsic, and the
  // consonant-based rules below do not apply.
  if (!Has(w.R1, FEA_PHONEME) || IsVowelOrGlide(w.R1)) {
    d.I = 163;
    return;
  }
  // An 'x' between the stop and the vowel is skipped, so the stop still counts as the preceding
  // consonant.
  const bool afterStop = w.L1 == 'x' ? Has(w.L2, FEA_STOP) : Has(w.L1, FEA_STOP);
  if (Has(w.L1, FEA_PHONEME) && afterStop) F += Has(s, kFeatCloseVowel) ? 33 : 16;
  if (IsNasalVowel(s)) {
    const bool voicelessStop = Has(w.R1, FEA_STOP) && IsVoiceless(w.R1);
    const bool phonemeAfter = Has(w.R2, FEA_PHONEME) && w.R2 != ' ';
    // A nasal vowel gains only when the following consonant is not a voiceless stop and no phoneme
    // comes after that consonant.
    if (!voicelessStop && !phonemeAfter) F += 22;
    return;
  }
  const bool open = Has(s, kFeatOpenVowel);
  if (open) F += 45;
  else if (!Has(s, kFeatCloseVowel)) F += 21;

  // The changes by following consonant below apply only in a marked group; elsewhere the vowel
  // keeps what it has gathered so far.
  if (!ph.GroupMarked) return;
  const uint8_t r1 = w.R1, r2 = w.R2;
  const bool r2Voiceless = IsVoiceless(r2);
  if (IsIn(r1, "CFSr")) {
    F += open ? 2 : 15;
  } else if (IsIn(r1, "JVZ")) {
    F += 124;
  } else if (IsIn(r1, "KPTx")) {
    if (open) F -= 13;
  } else if (r1 == 'L') {
    F += r2Voiceless ? 27 : 39;
  } else if (IsIn(r1, "MNn~")) {
    F += 27;
  } else if (r1 == 'R') {
    // R with a consonant after it lengthens the vowel only if that consonant is voiced. With no
    // consonant after it, the gain is the larger 84.
    if (Has(r2, FEA_PHONEME) && !IsVowelOrGlide(r2)) {
      if (Has(r2, FEA_VOICED)) F += open ? 49 : 36;
    } else {
      F += 84;
    }
  } else if (IsIn(r1, "WYh")) {
    if (open && !r2Voiceless) F += 52;
  } else {
    // Of the model consonants, only B, D and G reach this branch.
    F += 39;
  }
}

// ---------------------------------------------------------------------------------------------
// Accent factor, rate and lengthening.

void ApplyAccentFactor(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  DurationState& d = st.Dur;
  const PhraseIntonation& ph = st.Phrase;
  const SegmentContext& w = st.Seg;
  const uint8_t s = w.symbol;
  auto inc = [&d](int32_t pct) { ApplyIncompressibility(pct, d.I, d.F); };
  // The word-position narrowing that consonants share.
  auto consonantTests = [&]() {
    const bool coda = d.InCluster && !d.OnsetCluster;
    if (ph.WordVowelsLeft > 1) d.F = Scale64(d.F, coda ? 38 : 51);
    else if (ph.WordVowelsLeft == 1 && coda) d.F = Scale64(d.F, 38);
  };

  if (ph.GroupMarked) {
    if (IsOralVowel(s) || s == '@' || s == 'w') {
      inc(26);
      if (ph.WordVowels != 1) {
        // The calls compound: 26/64 and then 16/64 leave about a tenth of the distance to the 80
        // ms pivot, so vowels before the word's last one are nearly levelled.
        if (ph.WordVowelsLeft >= 2) inc(16);
      } else if (ph.PhraseVowelsLeft >= 2) {
        inc(51);
      }
    } else if (IsNasalVowel(s)) {
      inc(26);
      if (ph.WordVowels == 1) inc(51);
      else if (ph.WordVowelsLeft >= 2) inc(26);
    } else if (s == 'x') {
      if (Has(w.L1, FEA_STOP)) d.F = Scale64(d.F, 48);
      else consonantTests();
    } else if (IsModelConsonant(s)) {
      if (ph.WordVowels == 1) {
        inc(w.WordStart ? 48 : 26);
      } else {
        inc(26);
        consonantTests();
      }
    }
  } else {
    // Outside a marked group all position tests are replaced by one flat reduction, milder for
    // labials.
    d.F = Scale64(d.F, Has(s, kFeatLabial) ? 54 : 37);
  }
  // The subtractive rules can push F below zero, which would give a negative duration.
  if (d.F < 0) d.F = 0;
  d.D = d.I * d.F / 64;
}

// The longest closure of a voiceless stop (or devoiced R) at the default rate, in ms.
constexpr int32_t kLongestClosureMs = 60;
// The longest devoiced R at the default rate, in ms: a short faint noise after or before the stop.
constexpr int32_t kLongestDevoicedRMs = 50;

void ApplyRateAndLengthening(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  DurationState& d = st.Dur;
  const PhraseIntonation& ph = st.Phrase;
  const SegmentContext& w = st.Seg;
  const uint8_t s = w.symbol;
  const bool vowel = Has(s, FEA_VOWEL);
  int32_t D = d.D;

  const int32_t ratePercent = static_cast<int32_t>(DurationRateTable[RateIndex(ctx)]);
  // Works in ms from here on; only the last step converts to tens of ms. The rate comes before the
  // caps below, which are scaled by the same percentage.
  D = ratePercent * D / 100;

  // The closure of a voiceless stop is silence, and an R devoiced next to a voiceless consonant
  // is a faint noise: lengthening them before a pause or in a short sentence only widens a hole
  // inside the word, so they take none of the lengthenings below, and they last no longer than a
  // closure does in running speech.
  const bool devoicedR = s == 'R' && w.node != nullptr && w.node->symbol == 'r';
  const bool silentClosure = IsIn(s, "KPT") || devoicedR;
  if (devoicedR) {
    D = std::min(D, kLongestDevoicedRMs * ratePercent / 100);
  } else if (silentClosure) {
    D = std::min(D, kLongestClosureMs * ratePercent / 100);
    // Before another stop the closure runs on into the next one's: one silence, not two.
    if (IsIn(w.R1, "BDGKPT")) D /= 2;
  }
  // Phrase-final position covers the last vowel itself and everything after it; the vowel counts
  // still include the vowel being timed. Before a non-phoneme the gain is 100/64, otherwise 80/64.
  if (ph.PhraseVowelsLeft == 0 || (ph.PhraseVowelsLeft == 1 && vowel) || ph.OneWordBefore) {
    if (!Has(s, kFeatNoFinalLength) && !silentClosure) D = Scale64(D, Has(w.R1, FEA_PHONEME) ? 80 : 100);
  } else if (ph.BreakBefore && (ph.WordVowelsLeft == 0 || (ph.WordVowelsLeft == 1 && vowel))) {
    const bool beforeBreak = IsVowelOrGlide(w.L1) && !Has(w.R1, FEA_PHONEME);
    if (vowel) D = Scale64(D, 83);
    else if (IsIn(s, "BDG")) {
      if (beforeBreak) D = Scale64(D, 111);
    } else if (IsModelConsonant(s)) {
      if (beforeBreak) D = Scale64(D, 83);
    }
  }

  if (s == '@') {
    if (D < 45) D = 45;
  } else if (vowel) {
    // Takes the time of a preceding 'x' out of the vowel. The node value is in tens of ms, hence
    // the factor 10: a 90 ms vowel after a value of 3 becomes 60 ms, with a floor of 45. The
    // earlier node must already have been timed.
    if (!w.WordStart && w.L1 == 'x' && w.l1) {
      D -= 10 * static_cast<int32_t>(w.l1->value > 255 ? 255 : w.l1->value);
      if (D < 45) D = 45;
    }
  } else if (IsIn(s, "WYh")) {
    if (!w.WordStart && !IsVowelOrGlide(w.L1)) D = Scale64(D, 45);
  }

  // A sentence of two vowels has a bonus of 16, so D grows by 80/64. This comes after the 45 ms
  // floors and can lift a segment above them.
  if (d.ShortSentence && !silentClosure) D = D * (64 + d.ShortBonus) / 64;
  // Rounds up to tens of ms: 70 gives 7 and 71 gives 8.
  d.D = (D + 9) / 10;
}

// Times one segment and stores the result in its node. The duration and onset tables must be
// loaded first. Segments have to come in text order, because the cluster counters and pending
// consonants carry over from one call to the next, and a vowel reads the value already stored for
// an 'x' before it.
void ComputeSegmentDuration(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  DurationState& d = st.Dur;
  const SegmentContext& w = st.Seg;
  SegmentNode* node = w.node;
  const uint8_t s = w.symbol;

  // The bonus grows by 4 for each vowel short of six: five vowels give 4, one vowel gives 20.
  if (st.SentenceVowels < 6) {
    d.ShortSentence = 1;
    d.ShortBonus = 4 * (6 - st.SentenceVowels);
  } else {
    d.ShortSentence = 0;
    d.ShortBonus = 0;
  }
  d.F = 64;
  d.I = (s >= kIntrinsicFirst && s < kIntrinsicFirst + kIntrinsicCount)
            ? st.Tables.IntrinsicDuration[s - kIntrinsicFirst]
            : 0;
  d.D = 0;

  // These two take their intrinsic duration as fixed, so neither context rules nor the accent
  // factor touch them.
  if (s == '@' || s == 'w') {
    d.D = d.I;
  } else if (IsOralVowel(s) || IsNasalVowel(s)) {
    VowelDurationRules(ctx);
  } else if (IsModelConsonant(s)) {
    // A count of 0 means the previous group is used up and a new one begins. ClusterLength keeps
    // the starting size while ClusterLeft counts down; outside clusters it is not updated, and the
    // cluster rules that read it are not called.
    if (d.ClusterLeft == 0) {
      SyllabifyConsonant(ctx);
      if (d.InCluster) d.ClusterLength = d.ClusterLeft;
    }
    ConsonantDurationRules(ctx);
    // Cleared only after the rules have run, since they use it to choose between the
    // first-consonant and later-consonant rules.
    d.FirstOfCluster = 0;
    if (d.ClusterLeft > 0) d.ClusterLeft--;
  }
  // A nonzero d.D is a fixed duration from one of the rules. Symbols that belong to none of the
  // sets above also come through here, with F still at 64.
  if (d.D == 0) ApplyAccentFactor(ctx);
  ApplyRateAndLengthening(ctx);

  int32_t D = d.D;
  int32_t v = D;
  if (s == 'R') {
    // The final corrections are in tens of ms. An R after a boundary loses 3 but does not fall
    // below 3, and elsewhere it gains 1.
    if (!Has(w.L1, FEA_BOUNDARY)) v = D + 1;
    else v = D >= 6 ? D - 3 : 3;
  } else if (s == 'w') {
    const SegmentNode* prev = node ? node->prev : nullptr;
    v = (prev && Has(prev->symbol, FEA_STOP)) ? D + 3 : D;
  }
  if (s == 'B' && node && node->prev && node->next && node->prev->symbol == '&' &&
      node->next->symbol == 'o') {
    v = D * 3 / 10;
  }
  // No segment is stored shorter than 3, that is 30 ms, including symbols with an intrinsic of 0.
  if (v <= 3) v = 3;
  if (node) node->value = static_cast<uint32_t>(v);
}

}  // namespace fr

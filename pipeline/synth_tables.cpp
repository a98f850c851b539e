// Tables of the formant synthesiser. Tables given value by value are typed in; tables given by a
// rule are built at compile time by that rule and checked against their known anchor values.
#include "pipeline/synth_tables.h"

#include <cstddef>
#include <initializer_list>
#include <utility>

namespace vlmr {

namespace {

// ---------------------------------------------------------------------------------------------
// Compile-time arithmetic for the tables built by rule.

constexpr double kPi = 3.14159265358979323846;
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kLn10 = 2.30258509299404568402;

// Splits x into k·ln 2 + r, sums the series for e^r, then scales by 2^k. The cast truncates toward
// zero, so r keeps the sign of x and stays smaller than ln 2 in size, where 30 terms are ample.
// For x = -2, k is -2 and r about -0.614; the sum 0.541 halved twice gives 0.135.
constexpr double ConstExp(double x) {
  int k = static_cast<int>(x / kLn2);
  double r = x - k * kLn2;
  double term = 1.0;
  double sum = 1.0;
  for (int n = 1; n < 30; ++n) {
    term *= r / n;
    sum += term;
  }
  // The sign of k decides which of the two loops runs; with k = 0 neither does.
  for (; k > 0; --k) sum *= 2.0;
  for (; k < 0; ++k) sum /= 2.0;
  return sum;
}

constexpr double ConstCos(double x) {
  const double twoPi = 2.0 * kPi;
  // Truncation leaves x between -2π and 2π with its sign kept, so both corrections below are
  // needed to reach -π to π, where the series converges quickly.
  x -= static_cast<long>(x / twoPi) * twoPi;
  if (x > kPi) x -= twoPi;
  if (x < -kPi) x += twoPi;
  const double x2 = x * x;
  double term = 1.0;
  double sum = 1.0;
  for (int i = 1; i < 30; ++i) {
    // Each term comes from the one before: i = 1 gives -x²/2, i = 2 gives x⁴/24.
    term *= -x2 / ((2.0 * i - 1.0) * (2.0 * i));
    sum += term;
  }
  return sum;
}

constexpr int32_t RoundNearest(double v) {
  return v >= 0 ? static_cast<int32_t>(v + 0.5) : -static_cast<int32_t>(-v + 0.5);
}

// A table given as runs of equal values: {value, count} pairs.
template <typename T, size_t N>
constexpr std::array<T, N> FromRuns(std::initializer_list<std::pair<T, int>> runs) {
  std::array<T, N> out{};
  size_t at = 0;
  for (const auto& run : runs) {
    for (int k = 0; k < run.second; ++k) {
      if (at >= N) throw "too many values";  // not a constant expression: a compile error
      out[at++] = run.first;
    }
  }
  // A miscounted run therefore stops the build instead of shifting the entries after it.
  if (at != N) throw "too few values";
  return out;
}

// ---------------------------------------------------------------------------------------------
// Shared tables.

constexpr std::array<int32_t, LEVEL_TABLE_SIZE> BuildLevelTable() {
  std::array<int32_t, LEVEL_TABLE_SIZE> t{};
  // The index is a level in dB with 200 as unity (8192), so 20 steps are a factor of ten: entry
  // 180 is 819. Values are truncated, not rounded: entry 212 is 32612 from 32612.9.
  for (int i = 119; i < LEVEL_TABLE_SIZE - 1; ++i) {
    const double v = 8192.0 * ConstExp(kLn10 * (i - 200) / 20.0);
    const int32_t truncated = static_cast<int32_t>(v);
    // Entries 119 to 121 would truncate to 0; they are held at 1 so that the lowest levels in
    // range do not vanish.
    t[i] = truncated < 1 ? 1 : truncated;
  }
  return t;  // entries below 119 and the last one stay 0
}

constexpr std::array<int16_t, COSINE_TABLE_SIZE> BuildCosineTable() {
  std::array<int16_t, COSINE_TABLE_SIZE> t{};
  for (int i = 0; i < COSINE_TABLE_SIZE; ++i) {
    // Index 256 is half a turn. The peak of 32760 keeps both extremes inside 16 bits; entry 64, at
    // 45 degrees, is 23165.
    t[i] = static_cast<int16_t>(RoundNearest(32760.0 * ConstCos(kPi * i / 256.0)));
  }
  return t;
}

// Entries 0 to 3 stay 0, which also keeps the division away from i = 0. For i = 4 the sum is
// 205883 / 8, giving 25735.
constexpr std::array<int32_t, OPEN_PHASE_STEP_SIZE> BuildOpenPhaseStep() {
  std::array<int32_t, OPEN_PHASE_STEP_SIZE> t{};
  // 102939.5 / i rounded to nearest, in integers.
  for (int i = 4; i < OPEN_PHASE_STEP_SIZE; ++i) t[i] = (205879 + i) / (2 * i);
  return t;
}

constexpr auto kLevelTable = BuildLevelTable();
static_assert(kLevelTable[0] == 0 && kLevelTable[118] == 0 && kLevelTable[119] == 1);
static_assert(kLevelTable[140] == 8 && kLevelTable[160] == 81 && kLevelTable[180] == 819);
static_assert(kLevelTable[200] == 8192 && kLevelTable[212] == 32612 && kLevelTable[213] == 0);

constexpr auto kCosineTable = BuildCosineTable();
static_assert(kCosineTable[0] == 32760 && kCosineTable[128] == 0 && kCosineTable[256] == -32760);

constexpr auto kOpenPhaseStep = BuildOpenPhaseStep();
static_assert(kOpenPhaseStep[0] == 0 && kOpenPhaseStep[3] == 0);
static_assert(kOpenPhaseStep[4] == 25735 && kOpenPhaseStep[5] == 20588 &&
              kOpenPhaseStep[6] == 17157 && kOpenPhaseStep[7] == 14706 &&
              kOpenPhaseStep[8] == 12867 && kOpenPhaseStep[10] == 10294 &&
              kOpenPhaseStep[130] == 792 && kOpenPhaseStep[139] == 741);

// ---------------------------------------------------------------------------------------------
// Per-rate tables.

constexpr RateTables BuildRateTables(int fs, std::array<int32_t, NASAL_GAIN_SIZE> nasalGain) {
  // The fixed resonator words are still 0 on return; the builder for each rate fills them in.
  RateTables r{};
  r.sampleRate = fs;
  for (int i = 0; i < COS_TABLE_SIZE; ++i) {
    // Entry i stands for 8·i Hz. The scale of 16384 is twice that of the radius tables, so an
    // entry is 2·cos in their units. At 8000 samples per second entry 125 is 1000 Hz and holds
    // 11585.
    r.cosTable[i] = RoundNearest(16384.0 * ConstCos(2.0 * kPi * 8.0 * i / fs));
  }
  for (int j = 0; j < RADIUS_TABLE_SIZE; ++j) {
    r.radiusTable[j] = RoundNearest(8192.0 * ConstExp(-kPi * 4.0 * j / fs));
    // The index counts bandwidth in steps of 4 Hz. The square is computed from its own
    // exponential, not from the rounded radius: for 100 Hz at 8000 (j = 25) this gives 7573, while
    // squaring the rounded 7877 would give 7574.
    r.radiusSquaredTable[j] = RoundNearest(8192.0 * ConstExp(-2.0 * kPi * 4.0 * j / fs));
  }
  r.nasalGainTable = nasalGain;
  return r;
}

constexpr RateTables Build11025() {
  RateTables r = BuildRateTables(
      11025, {12685, 10918, 9491, 8323, 7356, 6546, 5862, 5279, 4779, 4346, 3969, 3639, 3348,
              3091, 2862, 2658, 2475, 2310});
  r.inputA = 11354;
  r.inputB = 0;
  r.inputC = 0;
  r.res5B = -24550;
  r.res5C = 28898;
  r.res5A = 27691;
  r.nasalK = -7956;
  // The wordN fields carry the numbers of the SynthWord entries they belong to: 2 and 3 are
  // resonator 6, 12 and 13 the nasal pole, 19 the first cascade gain, 33 the C of the nasal zero.
  r.word2 = -24759;
  r.word3 = 20770;
  r.word12 = 31521;
  r.word13 = 30905;
  r.word19 = 8192;
  // Same value as word13: the nasal zero and the nasal pole share C, so they differ only through
  // B. Change both together.
  r.word33 = 30905;
  r.word17 = 17368;
  return r;
}

constexpr RateTables Build8000() {
  RateTables r = BuildRateTables(
      8000, {12679, 10913, 9487, 8320, 7354, 6545, 5863, 5281, 4781, 4349, 3973, 3643, 3353, 3096,
             2868, 2664, 2481, 0});
  r.inputA = 5000;
  r.inputB = 0;
  r.inputC = 0;
  r.res5B = -28924;
  r.res5C = 25889;
  r.res5A = 13991;
  r.nasalK = -7870;
  r.word2 = -23422;
  r.word3 = 17481;
  r.word12 = 30914;
  r.word13 = 30245;
  r.word19 = 8192;
  r.word33 = 30245;
  r.word17 = 0;
  return r;
}

constexpr RateTables kRate11025 = Build11025();
constexpr RateTables kRate8000 = Build8000();
// Ends of the rule-built tables: cos 0 is 16384; a quarter of 8000 Hz lies at index 250.
static_assert(kRate11025.cosTable[0] == 16384 && kRate8000.cosTable[0] == 16384);
// Index 500 is 4000 Hz, half the sample rate, where the cosine reaches -1.
static_assert(kRate8000.cosTable[250] == 0 && kRate8000.cosTable[500] == -16384);
static_assert(kRate11025.radiusTable[0] == 8192 && kRate11025.radiusSquaredTable[0] == 8192);

// The runs lengthen as the level rises, making a roughly logarithmic curve: indices 16, 32 and 64
// give 54, 60 and 66, about 6 more for each doubling. The last entry is 0, not a continuation of
// the curve.
constexpr auto kFormantLevel = FromRuns<int32_t, FORMANT_LEVEL_SIZE>({
    {24, 1}, {33, 1}, {38, 1}, {40, 1}, {43, 1}, {44, 1}, {46, 1}, {47, 1}, {48, 1}, {49, 1},
    {50, 1}, {51, 1}, {52, 2}, {53, 2}, {54, 2}, {55, 2}, {56, 2}, {57, 3}, {58, 3}, {59, 3},
    {60, 4}, {61, 4}, {62, 5}, {63, 6}, {64, 6}, {65, 6}, {66, 8}, {67, 8}, {68, 10}, {69, 11},
    {70, 12}, {71, 10}, {0, 1}});

// The falling part fills 17 entries and the zero run takes the rest, so a change to those counts
// must also change the 17.
constexpr auto kSpacingLevel = FromRuns<int32_t, SPACING_LEVEL_SIZE>({
    {11, 2}, {10, 2}, {9, 1}, {8, 2}, {7, 1}, {6, 2}, {5, 1}, {4, 2}, {3, 1}, {2, 2}, {1, 1},
    {0, SPACING_LEVEL_SIZE - 17}});

// Positive and negative runs mirror each other, so a uniformly drawn index averages to 0; 24 of
// the 64 entries (20 to 43) are exactly 0.
constexpr auto kJitterNoise = FromRuns<int32_t, 64>({
    {5280, 1}, {3960, 3}, {2640, 6}, {1320, 10}, {0, 24}, {-1320, 10}, {-2640, 6}, {-3960, 3},
    {-5280, 1}});

static_assert(kFormantLevel[0] == 24 && kFormantLevel[39] == 62 && kFormantLevel[120] == 71 &&
              kFormantLevel[121] == 0);
static_assert(kSpacingLevel[0] == 11 && kSpacingLevel[16] == 1 && kSpacingLevel[17] == 0);
static_assert(kJitterNoise[0] == 5280 && kJitterNoise[20] == 0 && kJitterNoise[63] == -5280);

}  // namespace

// The initialisers are constant expressions, so these tables are filled before any dynamic
// initialisation runs.
const std::array<int32_t, LEVEL_TABLE_SIZE> LevelTable = kLevelTable;
const std::array<int16_t, COSINE_TABLE_SIZE> CosineTable = kCosineTable;
const std::array<int32_t, OPEN_PHASE_STEP_SIZE> OpenPhaseStep = kOpenPhaseStep;
const std::array<int32_t, FORMANT_LEVEL_SIZE> FormantLevel = kFormantLevel;
const std::array<int32_t, SPACING_LEVEL_SIZE> SpacingLevel = kSpacingLevel;
const std::array<int32_t, 64> JitterNoise = kJitterNoise;

const RateTables RateTables11025 = kRate11025;
const RateTables RateTables8000 = kRate8000;

// Entries are in track order, as in the limit tables below, and each lies within both sets of
// limits.
const std::array<uint8_t, TRACK_COUNT> NeutralFrameTracks = {
    60, 0, 0, 0, 0, 0, 0, 0, 0, 100, 113, 144, 206, 50, 50, 70, 14, 50, 16, 8, 0, 0};

// Limits are inclusive. A limit of 255 is the full range of a byte, so it does not narrow a track
// stored as one.
const std::array<uint32_t, TRACK_COUNT> TrackLimitsItalian = {
    80, 80, 80, 80, 80, 80, 80, 80, 80, 255, 255, 255, 255, 204, 204, 204, 255, 255, 31, 15, 15, 15};

// Differs from the Italian limits only in the last track, which may reach 127 instead of 15.
const std::array<uint32_t, TRACK_COUNT> TrackLimitsSpanishGerman = {
    80, 80, 80, 80, 80, 80, 80, 80, 80, 255, 255, 255, 255, 204, 204, 204, 255, 255, 31, 15, 15, 127};

}  // namespace vlmr

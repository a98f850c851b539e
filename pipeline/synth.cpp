// Formant synthesiser: the frame converter (one frame of the frame ring into 40 control words),
// the frame hand-over, and the renderer.
#include "pipeline/synth.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "pipeline/engine_context.h"
#include "pipeline/errors.h"
#include "pipeline/synth_tables.h"

namespace vlmr {

namespace {

constexpr int ERR_LOW_F0 = 101;
constexpr int32_t MIN_F0_HZ = 60;
constexpr int32_t LOW_F0_REPLACEMENT_HZ = 65;
constexpr int32_t MAX_ASPIRATION = 107;
constexpr int32_t MAX_PARALLEL_LEVEL = 160;
constexpr int32_t MAX_SAMPLES_PER_FRAME = 65535 / 100 + 1;

// The quality row every language defines as row 0, for a language that binds no synthesiser data.
constexpr VoiceQualityRow kNeutralRows[VOICE_QUALITY_ROWS] = {
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
constexpr int32_t kNeutralSourceGain[VOICE_QUALITY_ROWS] = {17368, 17368, 17368, 17368, 17368,
                                                            17368, 17368, 17368, 17368, 17368};

// Held at the 16-bit limits; compiles to two conditional moves.
inline int32_t Sat16(int32_t v) { return std::min(std::max(v, int32_t{-32768}), int32_t{32767}); }

// Bounded table lookup: the index is clamped to the table.
template <typename Table>
inline int32_t At(const Table& table, int32_t index) {
  const int32_t last = static_cast<int32_t>(table.size()) - 1;
  return table[index < 0 ? 0 : (index > last ? last : index)];
}

// Level lookup in 1 dB steps. Indices past the loudest step read the loudest step: the table's
// last entry is a closing zero, and a level above the top must not fall silent.
inline int32_t Level(int32_t index) {
  constexpr int32_t loudest = LEVEL_TABLE_SIZE - 2;
  return LevelTable[index < 0 ? 0 : (index > loudest ? loudest : index)];
}

inline int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline int32_t Signed(uint16_t word) { return static_cast<int16_t>(word); }
inline uint16_t Word(int32_t v) { return static_cast<uint16_t>(v); }

// One step of the 8-bit flutter generator; gives its low 6 bits.
inline int32_t FlutterStep(uint8_t& x) {
  x = static_cast<uint8_t>((x >> 1) + ((((x << 1) ^ x) & 2) * 64));
  return x & 63;
}

// Filter products are scaled back to nearest in a branch that its sources drive, and toward zero
// in a branch without input, so that its ring decays to exactly zero.
template <bool kDecay>
inline int32_t ScaleDown(int32_t a, int k) {
  return kDecay ? ShiftTowardZero(a, k) : ShiftToNearest(a, k);
}

// Coefficients of one formant resonator from its bandwidth and frequency indices; gives A.
int32_t SetResonator(SynthFrame& f, const RateTables& rt, int32_t bandwidthIndex,
                     int32_t frequencyIndex, int wordB, int wordC) {
  const int32_t r = At(rt.radiusTable, bandwidthIndex);
  const int32_t s = At(rt.radiusSquaredTable, bandwidthIndex);
  const int32_t c = At(rt.cosTable, frequencyIndex);
  f.w[wordB] = Word(FixMul12(r, c));
  f.w[wordC] = Word(s * 4);
  return s - (WrapMul(r, c) >> 13) + 8192;
}

}  // namespace

void InitSynthTables(EngineContext& ctx) {
  const RateTables& rt = RateTablesFor(ctx.sampleRate);
  SynthFrame& f = ctx.synthFrame;
  f = SynthFrame{};
  f.w[SW_R6_B] = Word(rt.word2);
  f.w[SW_R6_C] = Word(rt.word3);
  f.w[SW_NP_B] = Word(rt.word12);
  f.w[SW_NP_C] = Word(rt.word13);
  f.w[SW_CASCADE_GAIN] = Word(rt.word19);
  f.w[SW_NZ_C] = Word(rt.word33);
  f.w[SW_VOICE_GAIN] = Word(rt.word17);
  ctx.frameReady = 0;
  ctx.frameClaimed = 0;
  ctx.hold = 0;
}

void ResetRenderer(EngineContext& ctx, int sampleRate) {
  ctx.synth = SynthState{};
  ctx.synth.noise = 0xAAAA;
  ctx.synth.samplesPerFrame = sampleRate / 100;
}

void ResetFrameConverter(EngineContext& ctx) {
  ctx.synth.flutter = 85;
  ctx.synth.silentFrames = 0;
  ctx.synth.unvoiced = 0;
}

bool ControlFrameHandover(EngineContext& ctx, int op) {
  switch (op) {
    case HANDOVER_CLAIM:
      if (ctx.frameReady || ctx.frameClaimed) return false;
      ctx.frameClaimed = 1;
      return true;
    case HANDOVER_MARK_READY:
      ctx.frameReady = 1;
      ctx.frameClaimed = 0;
      return true;
    case HANDOVER_IS_READY:
      return ctx.frameReady != 0;
    case HANDOVER_CLEAR_READY:
      ctx.frameReady = 0;
      return true;
    default:
      return false;
  }
}

void FillTrackFrames(EngineContext& ctx, int track, int start, int n, int value) {
  if (track < 0 || track >= TRACK_COUNT) return;
  if (n > RING_FRAMES) n = RING_FRAMES;
  uint8_t* row = ctx.frameRing.tracks[track];
  for (int k = 0; k < n; ++k) row[(start + k) & (RING_FRAMES - 1)] = static_cast<uint8_t>(value);
}

void FrameToSynthControls(EngineContext& ctx) {
  const LanguageModule* lang = ctx.lang;
  if (lang == nullptr || lang->FrameRingControl == nullptr) return;
  if (!lang->FrameRingControl(ctx, RING_FRAME_READY, 0)) return;
  if (!ControlFrameHandover(ctx, HANDOVER_CLAIM)) return;

  const SynthData* data = lang->synth;
  const VoiceQualityRow* rows = data && data->voiceQualityRows ? data->voiceQualityRows : kNeutralRows;
  const int32_t* sourceGains = data && data->voiceSourceGain ? data->voiceSourceGain : kNeutralSourceGain;
  const bool noiseControl = data ? data->noiseControlInWord0 : true;
  const int32_t fricationAttenuation = data ? data->fricationAttenuation : 0;
  const bool fricationFloor = data && data->fricationFormantFloor && data->neutralFrame;

  const RateTables& rt = RateTablesFor(ctx.sampleRate);
  const int32_t fs = rt.sampleRate;
  SynthState& s = ctx.synth;
  SynthFrame& f = ctx.synthFrame;
  FrameRing& ring = ctx.frameRing;
  const int frame = ring.readCounter & (RING_FRAMES - 1);

  // A language's floor of the sources holds for frames that sound. A frame whose three sources
  // are all 0 stands for silence and stays so: lifted, it would feed the aspiration (with a
  // voice's aspiration increment, a steady noise floor) through every pause and the end of the
  // text.
  if (data && data->lowestSoundingAmplitude != 0 &&
      (ring.tracks[P_AV][frame] | ring.tracks[P_AF][frame] | ring.tracks[P_AH][frame]) != 0) {
    for (int t : {P_AV, P_AF, P_AH}) {
      if (ring.tracks[t][frame] < data->lowestSoundingAmplitude) ring.tracks[t][frame] = data->lowestSoundingAmplitude;
    }
  }

  // 1. Marks of this frame.
  if (ring.segmentEnd.Test(frame)) {
    ++ring.playedSegments;
    ring.segmentEnd.Clear(frame);
  }
  const bool tone = ring.tone.Test(frame);
  ring.tone.Clear(frame);

  // 2. The frame's values, with the voice-quality row applied.
  int32_t par[TRACK_COUNT];
  for (int t = 0; t < TRACK_COUNT; ++t) par[t] = ring.tracks[t][frame];
  int32_t f0 = par[P_F0] * 2;
  const int32_t rowIndex = Clamp(par[P_VQ] >> 4, 0, VOICE_QUALITY_ROWS - 1);
  const int32_t* q = rows[rowIndex].v;
  const int32_t f1 = par[P_F1] + q[0] * par[P_F1] / 100;
  const int32_t b1 = par[P_B1] + q[1] * par[P_B1] / 100;
  const int32_t f2 = par[P_F2] + q[2] * par[P_F2] / 100;
  const int32_t b2 = par[P_B2] + q[3] * par[P_B2] / 100;
  const int32_t f3 = par[P_F3] + q[4] * par[P_F3] / 100;
  const int32_t b3 = par[P_B3] + q[5] * par[P_B3] / 100;
  int32_t f4 = par[P_F4] + q[6] * par[P_F4] / 100;
  if (f4 < f3 + 20) f4 = f3 + 20;
  int32_t src = par[P_SRC];
  int32_t srcLevel = par[P_SRCLVL];
  if (rowIndex != 0) {
    src = q[13];
    srcLevel = q[14];
  }
  src = Clamp(src, 0, static_cast<int32_t>(SourceShape.size()) - 1);
  const int32_t av = par[P_AV];
  const int32_t af = par[P_AF];
  int32_t ah = par[P_AH] + q[12];
  if (ah > MAX_ASPIRATION) ah = MAX_ASPIRATION;
  const int32_t flutterDepth = At(FlutterDepth, q[10]);
  const int32_t shimmerDepth = At(ShimmerDepth, q[11]);

  // 3. Silence bookkeeping.
  if (av == 0 && af == 0 && ah == 0) {
    s.unvoiced = 1;
    ++s.silentFrames;
  } else {
    s.unvoiced = 0;
    s.silentFrames = 0;
  }

  // 4. Periods and amplitudes of the glottal source.
  if (av == 0) f0 = 0;
  if (f0 != 0) {
    if (f0 == 74 || f0 == 84 || f0 == 90) ++f0;
    const int32_t r1 = FlutterStep(s.flutter);
    if (f0 < MIN_F0_HZ) {
      ReportPipelineError(ERR_LOW_F0);
      DebugPrint("ParL[P_F0]= %d\n", par[P_F0]);
      f0 = LOW_F0_REPLACEMENT_HZ;
    }
    const int32_t d = FixMulQ15(f0, flutterDepth);
    const int32_t periodA = f0 + 8 * FixMulQ15(d, JitterNoise[r1]);
    const int32_t r2 = FlutterStep(s.flutter);
    const int32_t periodB = f0 + 8 * FixMulQ15(d, JitterNoise[r2]);
    // Jitter never takes more than two thirds of F0 (F0 >= 60, depth < 1/2), so both are > 0.
    const int32_t samplesA = (2 * fs / periodA) / 2;
    const int32_t samplesB = (2 * fs / periodB) / 2;
    f.w[SW_PERIOD_A] = Word(samplesA);
    f.w[SW_PERIOD_B] = Word(samplesB);

    f.w[SW_SOURCE] = Word(src);
    int32_t t = FixMulQ15(FixMulQ15(samplesA, srcLevel * 2048), SourceScale[src]);
    f.w[SW_OPEN_STEP] = Word(At(OpenPhaseStep, t));

    int32_t v = Level(140 + av);
    v = FixMulQ15(v, SourceGain[src]);
    v = FixMulQ15(v, At(SourceLevelGain, srcLevel)) >> 3;
    v = static_cast<int16_t>(WrapMul(samplesA >> 2, v));
    f.w[SW_AMP_A] = Word(v + 8 * FixMulQ15(FixMulQ15(v, shimmerDepth), JitterNoise[r2]));
    const int32_t r3 = FlutterStep(s.flutter);
    f.w[SW_AMP_B] = Word(v + 8 * FixMulQ15(FixMulQ15(v, shimmerDepth), JitterNoise[r3]));
  } else {
    f.w[SW_SOURCE] = 0;
    f.w[SW_PERIOD_A] = 0;
    f.w[SW_PERIOD_B] = 0;
    f.w[SW_AMP_A] = 0;
    f.w[SW_AMP_B] = 0;
  }

  // 5. Silence: muted, or the third and later frame without any sound.
  if (ctx.mute) f.w[SW_SOURCE] |= SOURCE_SILENCE;
  if (s.silentFrames > 2) {
    f.w[SW_SOURCE] |= SOURCE_SILENCE;
    s.silentFrames = 2;
  }

  // 6. Aspiration and the noise control.
  f.w[SW_ASP_GAIN] = Word(Level(105 + ah));
  if (af > 49 && noiseControl) f.w[SW_SOURCE] |= Word(((par[P_NZ] & 0xF0) << 4) + 0x100);

  // 7. Fixed words of the rate.
  f.w[SW_IN_A] = Word(rt.inputA);
  f.w[SW_IN_B] = Word(rt.inputB);
  f.w[SW_IN_C] = Word(rt.inputC);
  f.w[SW_R5_B] = Word(rt.res5B);
  f.w[SW_R5_C] = Word(rt.res5C);
  f.w[SW_R5_A] = Word(rt.res5A);

  // 8. Formant resonators. F1-F3 count in 10 Hz units in a tone frame.
  const int32_t half = fs / 2;
  if (f4 * 16 >= half) f4 = (half - 10) / 16;
  const int32_t f1Index = tone ? f1 * 10 / 8 : f1 / 2;
  const int32_t f2Index = tone ? f2 * 10 / 8 : f2 + 63;
  const int32_t f3Index = tone ? f3 * 10 / 8 : f3 * 2;
  const int32_t a4 = SetResonator(f, rt, q[7] / 4, f4 * 2, SW_F4_B, SW_F4_C);
  const int32_t a3 = SetResonator(f, rt, b3 / 2, f3Index, SW_F3_B, SW_F3_C);
  const int32_t a2 = SetResonator(f, rt, b2 / 2, f2Index, SW_F2_B, SW_F2_C);
  const int32_t a1 = SetResonator(f, rt, b1 / 2, f1Index, SW_F1_B, SW_F1_C);
  f.w[SW_F4_A] = Word(a4);
  f.w[SW_F3_A] = Word(a3);
  f.w[SW_F2_A] = Word(a2);
  f.w[SW_F1_A] = Word((a1 < 2047 ? a1 : 2047) * 16);
  f.w[SW_VOICE_GAIN] = Word(sourceGains[rowIndex]);

  // 9. Nasal zero and nasal gain.
  f.w[SW_NZ_B] = Word(FixMul12(rt.nasalK, At(rt.cosTable, par[P_FN] / 2 + 24)));
  f.w[SW_NASAL_GAIN] = Word(At(rt.nasalGainTable, par[P_FN] / 4) * 2);

  // 10. Parallel gains of the frication branch.
  if (af > 0) {
    // The attenuation is taken off the two high branches only: a sibilant's hiss lies near
    // 4-5 kHz, while bursts and the weak fricatives (/f/, /x/) sound through the lower branches and
    // the bypass and would sink towards silence.
    const int32_t fricationLevel = af - fricationAttenuation;
    // The levels follow the frame's own formants. A voice's percentage changes move the
    // resonators, but they must not make its frication louder or softer: through the steep low end
    // of FormantLevel a row that raises F1 and F2 by a third lifts every parallel level by 10 dB
    // (and one that lowers them drops it by as much), while its vowels keep their level. Where the
    // language asks for it, F1 and F2 count no lower than the neutral frame's (see SynthData).
    const int32_t ownF1 = fricationFloor ? std::max<int32_t>(par[P_F1], data->neutralFrame[P_F1]) : par[P_F1];
    const int32_t ownF2 = fricationFloor ? std::max<int32_t>(par[P_F2], data->neutralFrame[P_F2]) : par[P_F2];
    const int32_t ownF3 = par[P_F3];
    int32_t ownF4 = std::max(par[P_F4], ownF3 + 20);
    if (ownF4 * 16 >= half) ownF4 = (half - 10) / 16;
    const int32_t s1 = tone ? ownF1 * 10 / 32 : ownF1 / 8;
    const int32_t s2 = tone ? ownF2 * 10 / 32 : ownF2 / 4 + 16;
    const int32_t s3 = tone ? ownF3 * 10 / 32 : ownF3 / 2;
    const int32_t s4 = ownF4 / 2;
    const int32_t g1 = At(FormantLevel, s1);
    const int32_t g2 = At(FormantLevel, s2);
    const int32_t base = 2 * (g1 + g2) - 235;
    int32_t d21 = s2 - s1;
    int32_t d32 = s3 - s2 - 2;
    int32_t d43 = s4 - s3 - 5;
    if (d21 < 3) d21 = 0;
    if (d32 < 3) d32 = 0;
    if (d43 < 3) d43 = 0;
    const int32_t l21 = At(SpacingLevel, d21);
    const int32_t l32 = At(SpacingLevel, d32);
    const int32_t l43 = At(SpacingLevel, d43);
    auto level = [](int32_t v, int32_t cap) { return v < 0 ? 0 : (v > cap ? cap : v); };
    constexpr int32_t kNoCap = 0x7FFFFFFF;

    const int32_t lv2 = level(2 * g1 - g2 - 44 + 2 * l21 + 30 + l32 + af + par[P_A2], kNoCap);
    int32_t gain2 = Level(lv2);
    if (gain2 > MAX_PARALLEL_LEVEL) gain2 = MAX_PARALLEL_LEVEL;
    f.w[SW_PAR2_GAIN] = Word(FixMul11(gain2, a2));
    const int32_t lv3 = level(base + 2 * l32 + 22 + l43 + af + par[P_A3], MAX_PARALLEL_LEVEL);
    f.w[SW_PAR3_GAIN] = Word(-FixMul11(Level(lv3), a3));
    const int32_t lv4 = level(base + 2 * l43 + par[P_A4] + af + 17, MAX_PARALLEL_LEVEL);
    f.w[SW_PAR4_GAIN] = Word(FixMul11(Level(lv4), a4));
    const int32_t lv5 = level(base + fricationLevel + par[P_A5] + 16, kNoCap);
    f.w[SW_PAR5_GAIN] = Word(-FixMul11(Level(lv5), rt.res5A));
    const int32_t lv6 = level(base + fricationLevel + par[P_A6] + 15, kNoCap);
    f.w[SW_PAR6_GAIN] = Word(FixMul11(Level(lv6), 25888));
    f.w[SW_BYPASS_GAIN] = Word(4 * Level(37 + par[P_AB] + af));
  } else {
    f.w[SW_PAR6_GAIN] = 0;
    f.w[SW_PAR5_GAIN] = 0;
    f.w[SW_PAR4_GAIN] = 0;
    f.w[SW_PAR3_GAIN] = 0;
    f.w[SW_PAR2_GAIN] = 0;
    f.w[SW_BYPASS_GAIN] = 0;
  }

  // 11. The frame leaves the ring and waits for the renderer.
  lang->FrameRingControl(ctx, RING_TAKE_FRAME, 0);
  ControlFrameHandover(ctx, HANDOVER_MARK_READY);
}

namespace {

// How a branch of the renderer runs through a frame.
enum class Branch {
  kIdle,     // no input and every state zero: it stays silent, nothing to compute
  kRingOut,  // no input: its ring decays, products rounded toward zero
  kDriven,   // its sources drive it: products rounded to nearest
};

// Sat16(ScaleDown<kTowardZero>(a, 15)) with the limits applied before the shift: a value at or
// past the first one that scales to a limit is held there, and the shift cannot overflow.
template <bool kTowardZero>
inline int32_t ScaleDownSat16(int32_t a) {
  if constexpr (kTowardZero) {
    a = std::min(std::max(a, int32_t{-32768 * 32768}), int32_t{32767 * 32768});
    return (a + ((a >> 31) & 0x7FFF)) >> 15;
  } else {
    a = std::min(std::max(a, int32_t{-32768 * 32768 - 16384}), int32_t{32767 * 32768 - 16384});
    return (a + 16384) >> 15;
  }
}

// Cascade resonator on state (y1, y2): y = sat((-C y2 + 2 (A x + B y1)) / 2^15), every product
// a 32-bit product. negC is -C, twoA and twoB are 2A and 2B (modulo 2^32, as the products are).
template <bool kTowardZero>
inline int32_t Resonate(int32_t& y1, int32_t& y2, uint32_t twoA, uint32_t twoB, uint32_t negC,
                        int32_t x) {
  const uint32_t acc = negC * static_cast<uint32_t>(y2) + twoA * static_cast<uint32_t>(x) +
                       twoB * static_cast<uint32_t>(y1);
  const int32_t y = ScaleDownSat16<kTowardZero>(static_cast<int32_t>(acc));
  y2 = y1;
  y1 = y;
  return y;
}

// Parallel resonator on the noise: y = (-C y2 + 2 B y1 + G n) / 2^15 (not saturated).
template <bool kTowardZero>
inline int32_t ResonateParallel(int32_t& y1, int32_t& y2, uint32_t twoB, uint32_t negC,
                                uint32_t g, int32_t n) {
  const uint32_t acc = negC * static_cast<uint32_t>(y2) + twoB * static_cast<uint32_t>(y1) +
                       g * static_cast<uint32_t>(n);
  const int32_t y = ScaleDown<kTowardZero>(static_cast<int32_t>(acc), 15);
  y2 = y1;
  y1 = y;
  return y;
}

// Coefficients doubled or negated modulo 2^32 as the resonators use them, and back (the words are
// 16-bit values, so nothing is lost).
inline uint32_t TwoTimes(int32_t v) { return 2u * static_cast<uint32_t>(v); }
inline uint32_t Negated(int32_t v) { return 0u - static_cast<uint32_t>(v); }
inline int32_t Halved(uint32_t v) { return static_cast<int32_t>(v) / 2; }
inline int32_t Negative(uint32_t v) { return static_cast<int32_t>(0u - v); }

// The pitch-synchronous words, which take effect at a period start, doubled or negated where the
// resonators use them so.
struct SyncCoefficients {
  uint32_t f1B2, f1Cn, f2B2, f2Cn, f2A2, f3B2, f3Cn, f3A2, nasalGain2;
  int32_t f1A, nasalZeroB;
};

SyncCoefficients PrepareSync(int32_t f1B, int32_t f1C, int32_t f1A, int32_t f2B, int32_t f2C,
                             int32_t f2A, int32_t f3B, int32_t f3C, int32_t f3A,
                             int32_t nasalZeroB, int32_t nasalGain) {
  return {TwoTimes(f1B), Negated(f1C), TwoTimes(f2B), Negated(f2C), TwoTimes(f2A),
          TwoTimes(f3B), Negated(f3C), TwoTimes(f3A), TwoTimes(nasalGain), f1A, nasalZeroB};
}

// The words of one frame as the renderer reads them, with the per-frame work done once: signs,
// the doubled and negated coefficients, and the values a period start copies.
struct FrameWords {
  bool rate8000;
  bool silent;
  int32_t shapeFlag, step, shape;  // the pulse of a period starting in this frame
  int32_t aspirationGain, voiceGain;
  uint32_t inA2, inB2, inC;
  uint32_t cascadeGain2, r5B2, r5C, r5A2, f4B2, f4C, f4A2, npB2, npC;
  uint32_t cascadeR5B2, cascadeR5C;  // resonator 5 in the cascade
  int32_t nzC;
  uint32_t r6B2, r6C;
  uint32_t g6, g5, g4, g3, g2;
  int32_t bypass;
  int32_t periods[2];
  int32_t amplitudes[2];
  // Copied at a period start.
  SyncCoefficients sync;
};

FrameWords ReadFrameWords(const SynthFrame& frame, bool rate8000) {
  const uint16_t* w = frame.w;
  auto sw = [&](int word) { return Signed(w[word]); };
  FrameWords k{};
  k.rate8000 = rate8000;
  k.silent = (w[SW_SOURCE] & SOURCE_SILENCE) != 0;
  const int32_t src = w[SW_SOURCE] & 31;
  k.shapeFlag = src >= 15;
  k.step = (static_cast<int32_t>(w[SW_OPEN_STEP]) * 20861) >> 15;
  k.shape = SourceShape[src];
  k.aspirationGain = w[SW_ASP_GAIN];
  k.voiceGain = w[SW_VOICE_GAIN];
  k.inA2 = TwoTimes(w[SW_IN_A]);
  k.inB2 = TwoTimes(sw(SW_IN_B));
  k.inC = Negated(w[SW_IN_C]);
  k.cascadeGain2 = TwoTimes(w[SW_CASCADE_GAIN]);
  k.r5B2 = TwoTimes(sw(SW_R5_B));
  k.r5C = Negated(w[SW_R5_C]);
  k.cascadeR5B2 = k.r5B2;
  k.cascadeR5C = k.r5C;
  k.r5A2 = TwoTimes(w[SW_R5_A]);
  k.f4B2 = TwoTimes(sw(SW_F4_B));
  k.f4C = Negated(w[SW_F4_C]);
  k.f4A2 = TwoTimes(w[SW_F4_A]);
  k.npB2 = TwoTimes(sw(SW_NP_B));
  k.npC = Negated(w[SW_NP_C]);
  k.nzC = w[SW_NZ_C];
  k.r6B2 = TwoTimes(sw(SW_R6_B));
  k.r6C = Negated(w[SW_R6_C]);
  k.g6 = static_cast<uint32_t>(sw(SW_PAR6_GAIN));
  k.g5 = static_cast<uint32_t>(sw(SW_PAR5_GAIN));
  k.g4 = static_cast<uint32_t>(sw(SW_PAR4_GAIN));
  k.g3 = static_cast<uint32_t>(sw(SW_PAR3_GAIN));
  k.g2 = static_cast<uint32_t>(sw(SW_PAR2_GAIN));
  k.bypass = w[SW_BYPASS_GAIN];
  k.periods[0] = w[SW_PERIOD_A];
  k.periods[1] = w[SW_PERIOD_B];
  k.amplitudes[0] = sw(SW_AMP_A);
  k.amplitudes[1] = sw(SW_AMP_B);
  k.sync = PrepareSync(sw(SW_F1_B), w[SW_F1_C], sw(SW_F1_A), sw(SW_F2_B), w[SW_F2_C], w[SW_F2_A],
                       sw(SW_F3_B), w[SW_F3_C], w[SW_F3_A], sw(SW_NZ_B), w[SW_NASAL_GAIN]);
  return k;
}

// True when the frame's sources can put something into the cascade: a glottal period, or an
// aspiration gain large enough for the noise to pass the input stage (with a smaller one the
// largest excitation, the gain itself, gives less than one unit there).
bool CascadeDriven(const FrameWords& k) {
  return k.periods[0] != 0 || k.periods[1] != 0 ||
         static_cast<uint64_t>(k.inA2) * static_cast<uint32_t>(k.aspirationGain) >= 32768;
}

// True when the frame's frication reaches the parallel branch.
bool ParallelDriven(const FrameWords& k) {
  return (k.g6 | k.g5 | k.g4 | k.g3 | k.g2 | static_cast<uint32_t>(k.bypass)) != 0;
}

// True when the cascade is silent and stays so through a frame without input: no glottal period
// running (a countdown of 0 only starts a period of length 0, whose pulse is silent), no pulse
// left to differentiate, every memory zero.
bool CascadeAtRest(const SynthState& s) {
  return s.countdown <= 0 && s.previousPulse == 0 &&
         (s.input.y1 | s.input.y2 | s.res5.y1 | s.res5.y2 | s.f4.y1 | s.f4.y2 | s.f3.y1 |
          s.f3.y2 | s.f2.y1 | s.f2.y2 | s.nasalPole.y1 | s.nasalPole.y2 | s.nasalX1 | s.nasalX2 |
          s.f1.y1 | s.f1.y2) == 0;
}

bool ParallelAtRest(const SynthState& s) {
  return (s.par6.y1 | s.par6.y2 | s.par5.y1 | s.par5.y2 | s.par4.y1 | s.par4.y2 | s.par3.y1 |
          s.par3.y2 | s.par2.y1 | s.par2.y2) == 0;
}

// The glottal pulse of one sample in the voiced state: a raised cosine while opening, a shaped
// fall while closing; 0 once closed.
inline int32_t PulseSample(uint32_t& phase, int32_t step, int32_t& pulseState, int32_t a,
                           int32_t shape, int32_t shapeFlag) {
  if ((pulseState & 1) != 0) return 0;
  phase += static_cast<uint32_t>(step);
  if (phase > 0xFFFF) {
    phase &= 0xFFFF;
    pulseState |= (pulseState & 2) ? 1 : 2;
    if ((pulseState & 1) != 0) return 0;
  }
  const int32_t index = static_cast<int32_t>(phase >> 8);
  const int32_t slopeIndex = index < 128 ? 128 - index : index - 128;
  const int32_t c =
      CosineTable[index] - ((static_cast<int32_t>(phase & 255) * CosineTable[slopeIndex]) >> 15);
  if ((pulseState & 2) == 0) {
    const int32_t halfA = a / 2;
    return halfA - (WrapMul(halfA, c) >> 15);
  }
  const int32_t h = WrapMul(shape, c - 32768) >> 15;
  if (!shapeFlag) {
    const int32_t level = h + 32767;
    if (level < 0) {
      pulseState |= 1;
      return 0;
    }
    return WrapMul(a, level) >> 15;
  }
  const int64_t fine =
      static_cast<int64_t>(h) * 65536 + (WrapMul(shape, c) & 0x7FFF) * 2 + 0x7FFFFF;
  if (fine < 0) {
    pulseState |= 1;
    return 0;
  }
  return WrapMul(a, static_cast<int32_t>((fine & 0xFFFF00) >> 8)) >> 15;
}

// The cascade's pitch-synchronous coefficients in force before the frame's first period start.
SyncCoefficients SyncOf(const SynthState& st) {
  return PrepareSync(st.syncF1B, st.syncF1C, st.syncF1A, st.syncF2B, st.syncF2C, st.syncF2A,
                     st.syncF3B, st.syncF3C, st.syncF3A, st.syncNasalZeroB, st.syncNasalGain);
}

void StoreSync(const SyncCoefficients& c, SynthState& st) {
  st.syncF1B = Halved(c.f1B2);
  st.syncF1C = Negative(c.f1Cn);
  st.syncF1A = c.f1A;
  st.syncF2B = Halved(c.f2B2);
  st.syncF2C = Negative(c.f2Cn);
  st.syncF2A = Halved(c.f2A2);
  st.syncF3B = Halved(c.f3B2);
  st.syncF3C = Negative(c.f3Cn);
  st.syncF3A = Halved(c.f3A2);
  st.syncNasalZeroB = c.nasalZeroB;
  st.syncNasalGain = Halved(c.nasalGain2);
}

// The nasal zero on the nasal pole's output x and its two previous values; its B term keeps an
// even resolution (B x1 / 2^14 with the lowest bit cleared).
template <bool kTowardZero>
inline int32_t NasalZero(int32_t x, int32_t x1, int32_t x2, int32_t b, int32_t c) {
  return x + 2 * ScaleDown<kTowardZero>(WrapMul(b, x1), 15) +
         ScaleDown<kTowardZero>(WrapMul(c, x2), 15);
}

// The last stage of a sample: the cascade's output (F1 A x / 2^14, even) plus the differentiated
// parallel branch, through the output filter, into the sample. The cascade hands each F1 output
// on as soon as it has it, so that this filter's own chain runs beside the cascade's.
template <bool kCascadeTowardZero, bool kOutputTowardZero>
struct OutputStage {
  const int32_t* differentiated;
  int16_t* samples;
  int32_t previous;  // the output filter's memory
  int32_t f1ABefore, f1AAfter, switchAt;

  void Emit(int32_t t, int32_t cascade) {
    const int32_t out = static_cast<int16_t>(
        differentiated[t] - ScaleDown<kOutputTowardZero>(WrapMul(previous, 7537), 15) + cascade);
    previous = out;
    samples[t] = OutputSample(out);
  }
  void Put(int32_t t, int32_t f1) {
    const int32_t f1A = t < switchAt ? f1ABefore : f1AAfter;
    Emit(t, Sat16(2 * ScaleDown<kCascadeTowardZero>(WrapMul(f1A, f1), 15)));
  }
};

// The cascade of one frame, sample by sample: excitation e[t] in, F1's output to the output
// stage. Samples before switchAt use the pitch-synchronous coefficients `before`, the others the
// frame's.
template <bool kTowardZero, typename Output>
void RunCascade(const FrameWords& k, const SyncCoefficients& before, int32_t switchAt,
                const int32_t* e, Output& output, int32_t n, SynthState& st) {
  int32_t in1 = st.input.y1, in2 = st.input.y2;
  int32_t r51 = st.res5.y1, r52 = st.res5.y2;
  int32_t f41 = st.f4.y1, f42 = st.f4.y2;
  int32_t f31 = st.f3.y1, f32 = st.f3.y2;
  int32_t f21 = st.f2.y1, f22 = st.f2.y2;
  int32_t np1 = st.nasalPole.y1, np2 = st.nasalPole.y2;
  int32_t nx1 = st.nasalX1, nx2 = st.nasalX2;
  int32_t f11 = st.f1.y1, f12 = st.f1.y2;
  for (int32_t t = 0; t < n; ++t) {
    const SyncCoefficients& c = t < switchAt ? before : k.sync;
    int32_t x = Resonate<kTowardZero>(in1, in2, k.inA2, k.inB2, k.inC, e[t]);
    if (!k.rate8000) {
      x = Resonate<kTowardZero>(r51, r52, k.cascadeGain2, k.cascadeR5B2, k.cascadeR5C, x);
      x = Resonate<kTowardZero>(f41, f42, k.r5A2, k.f4B2, k.f4C, x);
    } else {
      x = Resonate<kTowardZero>(f41, f42, k.cascadeGain2, k.f4B2, k.f4C, x);
    }
    x = Resonate<kTowardZero>(f31, f32, k.f4A2, c.f3B2, c.f3Cn, x);
    x = Resonate<kTowardZero>(f21, f22, c.f3A2, c.f2B2, c.f2Cn, x);
    x = Resonate<kTowardZero>(np1, np2, c.f2A2, k.npB2, k.npC, x);
    const int32_t z = NasalZero<kTowardZero>(x, nx1, nx2, c.nasalZeroB, k.nzC);
    nx2 = nx1;
    nx1 = x;
    output.Put(t, Resonate<kTowardZero>(f11, f12, c.nasalGain2, c.f1B2, c.f1Cn, z));
  }
  st.input = {in1, in2};
  st.res5 = {r51, r52};
  st.f4 = {f41, f42};
  st.f3 = {f31, f32};
  st.f2 = {f21, f22};
  st.nasalPole = {np1, np2};
  st.nasalX1 = nx1;
  st.nasalX2 = nx2;
  st.f1 = {f11, f12};
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(VLMR_SCALAR_CASCADE)
#define VLMR_VECTOR_CASCADE 1

using Lanes = int32_t __attribute__((vector_size(32)));
using LanesU = uint32_t __attribute__((vector_size(32)));

// The same cascade with its eight stages side by side in the lanes of one AVX2 vector, skewed by
// one sample a stage: at step T lane j works on sample T - j, taking the output lane j - 1 gave
// at step T - 1. Lanes: 0 input stage, 1 resonator 5 (at 8000 Hz a stage that hands its input on
// unchanged), 2 F4, 3 F3, 4 F2, 5 nasal pole, 6 none (the nasal zero, which is not a resonator,
// is computed beside the vector and fed to lane 7), 7 F1. The pipeline fills at the frame's start
// and drains at its end, so nothing crosses a frame but the stages' memories.
template <bool kTowardZero, typename Output>
__attribute__((target("avx2"))) void RunCascadeVector(const FrameWords& k,
                                                       const SyncCoefficients& before,
                                                       int32_t switchAt, const int32_t* e,
                                                       Output& output, int32_t n,
                                                       SynthState& st) {
  const bool r8000 = k.rate8000;
  const SyncCoefficients& after = k.sync;
  auto i32 = [](uint32_t v) { return static_cast<int32_t>(v); };
  const int32_t passA = 32768;  // 2A with A = 16384: y = x exactly
  const Lanes aBefore = {i32(k.inA2), r8000 ? passA : i32(k.cascadeGain2),
                         i32(r8000 ? k.cascadeGain2 : k.r5A2), i32(k.f4A2), i32(before.f3A2),
                         i32(before.f2A2), 0, i32(before.nasalGain2)};
  const Lanes bBefore = {i32(k.inB2), r8000 ? 0 : i32(k.cascadeR5B2), i32(k.f4B2), i32(before.f3B2),
                         i32(before.f2B2), i32(k.npB2), 0, i32(before.f1B2)};
  const Lanes cBefore = {i32(k.inC), r8000 ? 0 : i32(k.cascadeR5C), i32(k.f4C), i32(before.f3Cn),
                         i32(before.f2Cn), i32(k.npC), 0, i32(before.f1Cn)};
  const Lanes aAfter = {aBefore[0], aBefore[1], aBefore[2], aBefore[3], i32(after.f3A2),
                        i32(after.f2A2), 0, i32(after.nasalGain2)};
  const Lanes bAfter = {bBefore[0], bBefore[1], bBefore[2], i32(after.f3B2), i32(after.f2B2),
                        bBefore[5], 0, i32(after.f1B2)};
  const Lanes cAfter = {cBefore[0], cBefore[1], cBefore[2], i32(after.f3Cn), i32(after.f2Cn),
                        cBefore[5], 0, i32(after.f1Cn)};
  const Lanes lane = {0, 1, 2, 3, 4, 5, 6, 7};
  const int32_t lowLimit = kTowardZero ? -32768 * 32768 : -32768 * 32768 - 16384;
  const int32_t highLimit = kTowardZero ? 32767 * 32768 : 32767 * 32768 - 16384;
  const Lanes low = Lanes{} + lowLimit;
  const Lanes high = Lanes{} + highLimit;

  Lanes y1 = {st.input.y1, r8000 ? 0 : st.res5.y1, st.f4.y1, st.f3.y1, st.f2.y1,
              st.nasalPole.y1, 0, st.f1.y1};
  Lanes y2 = {st.input.y2, r8000 ? 0 : st.res5.y2, st.f4.y2, st.f3.y2, st.f2.y2,
              st.nasalPole.y2, 0, st.f1.y2};
  Lanes a = switchAt > 0 ? aBefore : aAfter;
  Lanes b = switchAt > 0 ? bBefore : bAfter;
  Lanes c = switchAt > 0 ? cBefore : cAfter;
  Lanes y = y1;  // the outputs of the previous step
  int32_t nx1 = st.nasalX1, nx2 = st.nasalX2;
  int32_t zPending = 0;  // the nasal zero's output for lane 7's next sample

  for (int32_t T = 0; T < n + 7; ++T) {
    // Lanes reaching the frame's first period start take its coefficients.
    const int32_t reached = T - switchAt;
    if (reached >= 0 && reached < 8) {
      const Lanes takes = lane <= reached;
      a = takes ? aAfter : aBefore;
      b = takes ? bAfter : bBefore;
      c = takes ? cAfter : cBefore;
    }
    // The nasal zero of sample T - 6, from the pole's output of the previous step.
    const int32_t zSample = T - 6;
    int32_t z = 0;
    if (zSample >= 0 && zSample < n) {
      const int32_t x = y[5];
      z = NasalZero<kTowardZero>(x, nx1, nx2,
                                 zSample < switchAt ? before.nasalZeroB : after.nasalZeroB, k.nzC);
      nx2 = nx1;
      nx1 = x;
    }
    // Each lane takes the output of the lane before it; lane 0 the excitation, lane 7 the
    // nasal zero (blended in: inserting a lane of the upper half lengthens every step).
    Lanes x = __builtin_shufflevector(y, y, 0, 0, 1, 2, 3, 4, 5, 6);
    x = Lanes(_mm256_blend_epi32(__m256i(x), _mm256_set1_epi32(T < n ? e[T] : 0), 0x01));
    x = Lanes(_mm256_blend_epi32(__m256i(x), _mm256_set1_epi32(zPending), 0x80));
    zPending = z;
    // The resonators' sums, every product a 32-bit product (unsigned lanes wrap as the scalar
    // products do), held short of the values that would scale past the 16-bit limits.
    Lanes v = Lanes(LanesU(a) * LanesU(x) + LanesU(b) * LanesU(y1) + LanesU(c) * LanesU(y2));
    v = v < low ? low : v;
    v = v > high ? high : v;
    if constexpr (kTowardZero) {
      y = (v + ((v >> 31) & 0x7FFF)) >> 15;
    } else {
      y = (v + 16384) >> 15;
    }
    if (T >= 7 && T < n) {
      y2 = y1;
      y1 = y;
    } else {
      const Lanes valid = (lane <= T) & (lane > T - n);
      y2 = valid ? y1 : y2;
      y1 = valid ? y : y1;
    }
    if (T >= 7) output.Put(T - 7, y[7]);
  }

  st.input = {y1[0], y2[0]};
  if (!r8000) st.res5 = {y1[1], y2[1]};
  st.f4 = {y1[2], y2[2]};
  st.f3 = {y1[3], y2[3]};
  st.f2 = {y1[4], y2[4]};
  st.nasalPole = {y1[5], y2[5]};
  st.nasalX1 = nx1;
  st.nasalX2 = nx2;
  st.f1 = {y1[7], y2[7]};
}

bool VectorCascadeAvailable() {
  static const bool available = [] {
    __builtin_cpu_init();  // may run before the processor model is set up (a library's loading)
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available;
}
#endif

std::atomic<bool> vectorCascadeWanted{true};

template <bool kTowardZero, typename Output>
void Cascade(const FrameWords& k, const SyncCoefficients& before, int32_t switchAt,
             const int32_t* e, Output& output, int32_t n, SynthState& st) {
#ifdef VLMR_VECTOR_CASCADE
  if (VectorCascadeAvailable() && vectorCascadeWanted.load(std::memory_order_relaxed)) {
    RunCascadeVector<kTowardZero>(k, before, switchAt, e, output, n, st);
    return;
  }
#endif
  RunCascade<kTowardZero>(k, before, switchAt, e, output, n, st);
}

// Renders n samples of one frame in two passes: the sources, the parallel branch and the period
// bookkeeping sample by sample; then the cascade on the whole frame's excitation, each of its
// outputs going straight through the output filter. The state lives in locals for the frame so
// that the compiler can keep it in registers; a branch that is idle is not computed at all.
template <Branch kCascade, Branch kParallel>
void RenderSamples(const FrameWords& k, SynthState& st, int16_t* samples, int32_t n) {
  constexpr bool kCascadeTowardZero = kCascade != Branch::kDriven;
  constexpr bool kParallelTowardZero = kParallel != Branch::kDriven;
  constexpr bool kOutputTowardZero = kCascadeTowardZero && kParallelTowardZero;

  // Period and pulse.
  int32_t countdown = st.countdown;
  int32_t halfCounter = st.halfCounter;
  int32_t voicing = st.voicing;
  int32_t periodIndex = st.periodIndex;
  uint32_t phase = st.phase;
  int32_t step = st.step;
  int32_t pulseState = st.pulseState;
  int32_t pulseAmplitude = st.pulseAmplitude;
  int32_t pulseShape = st.pulseShape;
  int32_t shapeFlag = st.shapeFlag;
  int32_t previousPulse = st.previousPulse;
  // Noise.
  uint32_t noiseState = st.noise;
  uint32_t previousNoise = st.previousNoise;
  // Parallel.
  int32_t p61 = st.par6.y1, p62 = st.par6.y2;
  int32_t p51 = st.par5.y1, p52 = st.par5.y2;
  int32_t p41 = st.par4.y1, p42 = st.par4.y2;
  int32_t p31 = st.par3.y1, p32 = st.par3.y2;
  int32_t p21 = st.par2.y1, p22 = st.par2.y2;
  int32_t previousParallel = st.previousParallel;
  // Pitch-synchronous coefficients: those in force, and from the first period start on the
  // frame's.
  const SyncCoefficients before = SyncOf(st);
  uint32_t f2B2 = before.f2B2, f2Cn = before.f2Cn, f3B2 = before.f3B2, f3Cn = before.f3Cn;
  int32_t switchAt = n;

  int32_t excitation[MAX_SAMPLES_PER_FRAME];
  int32_t differentiated[MAX_SAMPLES_PER_FRAME];
  for (int32_t i = 0; i < n; ++i) {
    // 1. Period bookkeeping. A period of P samples starts every P samples.
    const int32_t period = k.periods[periodIndex];
    bool periodStart = false;
    if (period != 0 || countdown >= 0) {
      if (--countdown < 0) {
        periodStart = true;
        voicing = -1;
        if (switchAt == n) {
          switchAt = i;
          f2B2 = k.sync.f2B2;
          f2Cn = k.sync.f2Cn;
          f3B2 = k.sync.f3B2;
          f3Cn = k.sync.f3Cn;
        }
        countdown = period - 1;
        halfCounter = period / 2;
        // 2. A new pulse.
        phase = 0;
        pulseState = 0;
        shapeFlag = k.shapeFlag;
        pulseAmplitude = k.amplitudes[periodIndex];
        step = k.step;
        pulseShape = k.shape;
        periodIndex ^= 1;
      } else {
        voicing = 1;
        --halfCounter;
      }
    } else {
      voicing = 0;
      countdown = 0;
      halfCounter = 0;
    }

    // 4. Noise.
    const uint32_t d = previousNoise ^ noiseState;
    previousNoise = noiseState;
    const uint32_t next = (((d & 0xFC00) >> 7) | (d << 6)) & 0xFFFF;
    noiseState = next != 0 ? next : 0xAAAA;
    const int32_t noise = static_cast<int16_t>(noiseState);

    if constexpr (kCascade != Branch::kIdle) {
      // 2, 3. Glottal pulse and voicing, the differentiated pulse.
      int32_t g = 0;
      if (!periodStart && voicing != 0) {
        g = PulseSample(phase, step, pulseState, pulseAmplitude, pulseShape, shapeFlag);
      }
      const int32_t v =
          ScaleDownSat16<kCascadeTowardZero>(WrapMul(k.voiceGain, 8 * (g - previousPulse)));
      previousPulse = g;
      // 5. Excitation of the cascade.
      excitation[i] = ScaleDown<kCascadeTowardZero>(WrapMul(k.aspirationGain, noise), 15) + v;
    }

    int32_t p = 0;
    if constexpr (kParallel != Branch::kIdle) {
      // 7. Parallel branch on the noise, halved in the second half of a voiced period.
      const int32_t fn = (countdown != 0 && halfCounter < 0) ? noise >> 1 : noise;
      int32_t sum = ResonateParallel<kParallelTowardZero>(p61, p62, k.r6B2, k.r6C, k.g6, fn);
      sum = Sat16(sum + ResonateParallel<kParallelTowardZero>(p51, p52, k.r5B2, k.r5C, k.g5, fn));
      sum = Sat16(sum + ResonateParallel<kParallelTowardZero>(p41, p42, k.f4B2, k.f4C, k.g4, fn));
      sum = Sat16(sum + ResonateParallel<kParallelTowardZero>(p31, p32, f3B2, f3Cn, k.g3, fn));
      sum = Sat16(sum + ResonateParallel<kParallelTowardZero>(p21, p22, f2B2, f2Cn, k.g2, fn));
      p = (WrapMul(k.bypass, fn) >> 15) + sum;
    }
    // 8. The parallel branch differentiated.
    const int32_t q = WrapMul(p, 6221) >> 15;
    differentiated[i] = q - previousParallel;
    previousParallel = q;
  }

  // 6. The cascade branch, and 8. the output stage.
  OutputStage<kCascadeTowardZero, kOutputTowardZero> output{
      differentiated, samples, st.previousOutput, before.f1A, k.sync.f1A, switchAt};
  if constexpr (kCascade != Branch::kIdle) {
    // The first pass wrote the excitation of every sample of the frame.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    Cascade<kCascadeTowardZero>(k, before, switchAt, excitation, output, n, st);
#pragma GCC diagnostic pop
  } else if (kParallel == Branch::kIdle && st.previousParallel == 0 && st.previousOutput == 0) {
    // Nothing sounds and the output filter is at rest: the frame is silence.
    std::memset(samples, 0, sizeof(int16_t) * static_cast<size_t>(n));
  } else {
    for (int32_t i = 0; i < n; ++i) output.Emit(i, 0);
  }

  st.countdown = countdown;
  st.halfCounter = halfCounter;
  st.voicing = voicing;
  st.periodIndex = periodIndex;
  st.phase = phase;
  st.step = step;
  st.pulseState = pulseState;
  st.pulseAmplitude = pulseAmplitude;
  st.pulseShape = pulseShape;
  st.shapeFlag = shapeFlag;
  st.previousPulse = previousPulse;
  st.noise = noiseState;
  st.previousNoise = previousNoise;
  st.par6 = {p61, p62};
  st.par5 = {p51, p52};
  st.par4 = {p41, p42};
  st.par3 = {p31, p32};
  st.par2 = {p21, p22};
  st.previousParallel = previousParallel;
  st.previousOutput = output.previous;
  StoreSync(switchAt < n ? k.sync : before, st);
}

template <Branch kCascade>
void RenderWithCascade(Branch parallel, const FrameWords& k, SynthState& s, int16_t* samples,
                       int32_t n) {
  switch (parallel) {
    case Branch::kIdle:
      RenderSamples<kCascade, Branch::kIdle>(k, s, samples, n);
      break;
    case Branch::kRingOut:
      RenderSamples<kCascade, Branch::kRingOut>(k, s, samples, n);
      break;
    case Branch::kDriven:
      RenderSamples<kCascade, Branch::kDriven>(k, s, samples, n);
      break;
  }
}

}  // namespace

bool UseVectorCascade(bool on) {
  vectorCascadeWanted.store(on, std::memory_order_relaxed);
#ifdef VLMR_VECTOR_CASCADE
  return on && VectorCascadeAvailable();
#else
  return false;
#endif
}

void RenderFrame(EngineContext& ctx, int sampleRate, const SynthFrame& frame) {
  int32_t n = sampleRate / 100;
  if (n < 0) n = 0;
  if (n > MAX_SAMPLES_PER_FRAME) n = MAX_SAMPLES_PER_FRAME;
  FrameWords k = ReadFrameWords(frame, sampleRate == 8000);
  // A language may widen the fixed pole of the cascade (at 8000 samples/s it is not in it).
  const SynthData* data = ctx.lang != nullptr ? ctx.lang->synth : nullptr;
  if (!k.rate8000 && data != nullptr && data->cascadePoleC != 0) {
    k.cascadeR5B2 = TwoTimes(data->cascadePoleB);
    k.cascadeR5C = Negated(data->cascadePoleC);
    k.cascadeGain2 = TwoTimes(data->cascadePoleGain);
  }

  // Work on a local copy: the output bytes would otherwise alias the state.
  SynthState s = ctx.synth;
  int16_t samples[MAX_SAMPLES_PER_FRAME];
  // A branch without input rings out with its products rounded toward zero; once it has rung
  // out it is idle until its sources come back.
  const Branch cascade = CascadeDriven(k) ? Branch::kDriven
                         : CascadeAtRest(s) ? Branch::kIdle
                                            : Branch::kRingOut;
  const Branch parallel = ParallelDriven(k) ? Branch::kDriven
                          : ParallelAtRest(s) ? Branch::kIdle
                                              : Branch::kRingOut;
  switch (cascade) {
    case Branch::kIdle:
      RenderWithCascade<Branch::kIdle>(parallel, k, s, samples, n);
      break;
    case Branch::kRingOut:
      RenderWithCascade<Branch::kRingOut>(parallel, k, s, samples, n);
      break;
    case Branch::kDriven:
      RenderWithCascade<Branch::kDriven>(parallel, k, s, samples, n);
      break;
  }
  ctx.synth = s;
  if (k.silent) std::memset(samples, 0, sizeof samples);

  // Append to the output buffer, never past its end.
  if (ctx.outputBuffer == nullptr) return;
  const uint32_t room = ctx.outputCapacity > ctx.outputBytes ? ctx.outputCapacity - ctx.outputBytes : 0;
  uint32_t bytes = static_cast<uint32_t>(n) * 2;
  if (bytes > room) bytes = room & ~1u;
  std::memcpy(ctx.outputBuffer + ctx.outputBytes, samples, bytes);
  ctx.outputBytes += bytes;
}

}  // namespace vlmr

// Formant synthesiser: the frame converter (one frame of the frame ring into 40 control words),
// the frame hand-over, and the per-sample renderer.
#include "pipeline/synth.h"

#include <cstring>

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

inline int32_t Sat16(int32_t v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }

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

// Cascade resonator: y = sat((-C y2 + 2 (A x + B y1)) / 2^15), all products 32-bit.
template <bool kDecay>
inline int32_t Resonate(ResonatorMemory& m, uint32_t a, uint32_t b, uint32_t c, int32_t x) {
  const uint32_t acc = (0u - c) * static_cast<uint32_t>(m.y2) +
                       2u * (a * static_cast<uint32_t>(x) + b * static_cast<uint32_t>(m.y1));
  const int32_t y = Sat16(ScaleDown<kDecay>(static_cast<int32_t>(acc), 15));
  m.y2 = m.y1;
  m.y1 = y;
  return y;
}

// Parallel resonator on the noise: y = (-C y2 + 2 B y1 + G n) / 2^15.
template <bool kDecay>
inline int32_t ResonateParallel(ResonatorMemory& m, uint32_t b, uint32_t c, uint32_t g, int32_t n) {
  const uint32_t acc = (0u - c) * static_cast<uint32_t>(m.y2) +
                       2u * b * static_cast<uint32_t>(m.y1) + g * static_cast<uint32_t>(n);
  const int32_t y = ScaleDown<kDecay>(static_cast<int32_t>(acc), 15);
  m.y2 = m.y1;
  m.y1 = y;
  return y;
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

  const RateTables& rt = RateTablesFor(ctx.sampleRate);
  const int32_t fs = rt.sampleRate;
  SynthState& s = ctx.synth;
  SynthFrame& f = ctx.synthFrame;
  FrameRing& ring = ctx.frameRing;
  const int frame = ring.readCounter & (RING_FRAMES - 1);

  if (data && data->raiseLowAmplitudes) {
    for (int t : {P_AV, P_AF, P_AH}) {
      if (ring.tracks[t][frame] < 22) ring.tracks[t][frame] = 22;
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
    const int32_t s1 = tone ? f1 * 10 / 32 : f1 / 8;
    const int32_t s2 = tone ? f2 * 10 / 32 : f2 / 4 + 16;
    const int32_t s3 = tone ? f3 * 10 / 32 : f3 / 2;
    const int32_t s4 = f4 / 2;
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
    const int32_t lv5 = level(base + af + par[P_A5] + 16, kNoCap);
    f.w[SW_PAR5_GAIN] = Word(-FixMul11(Level(lv5), rt.res5A));
    const int32_t lv6 = level(base + af + par[P_A6] + 15, kNoCap);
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

// The words of one frame as the renderer reads them.
struct FrameWords {
  const uint16_t* w;
  bool rate8000;
  int32_t src;
  uint32_t aspirationGain, voiceGain;
  uint32_t inA, inB, inC;
  uint32_t cascadeGain;
  uint32_t r5B, r5C, r5A;
  uint32_t f4B, f4C, f4A;
  uint32_t npB, npC, nzC;
  uint32_t r6B, r6C;
  uint32_t g6, g5, g4, g3, g2, bypass;
  int32_t periods[2];
  int32_t amplitudes[2];
};

FrameWords ReadFrameWords(const SynthFrame& frame, bool rate8000) {
  const uint16_t* w = frame.w;
  auto sw = [&](int word) { return static_cast<uint32_t>(Signed(w[word])); };
  FrameWords k{};
  k.w = w;
  k.rate8000 = rate8000;
  k.src = w[SW_SOURCE] & 31;
  k.aspirationGain = w[SW_ASP_GAIN];
  k.voiceGain = w[SW_VOICE_GAIN];
  k.inA = w[SW_IN_A];
  k.inB = sw(SW_IN_B);
  k.inC = w[SW_IN_C];
  k.cascadeGain = w[SW_CASCADE_GAIN];
  k.r5B = sw(SW_R5_B);
  k.r5C = w[SW_R5_C];
  k.r5A = w[SW_R5_A];
  k.f4B = sw(SW_F4_B);
  k.f4C = w[SW_F4_C];
  k.f4A = w[SW_F4_A];
  k.npB = sw(SW_NP_B);
  k.npC = w[SW_NP_C];
  k.nzC = w[SW_NZ_C];
  k.r6B = sw(SW_R6_B);
  k.r6C = w[SW_R6_C];
  k.g6 = sw(SW_PAR6_GAIN);
  k.g5 = sw(SW_PAR5_GAIN);
  k.g4 = sw(SW_PAR4_GAIN);
  k.g3 = sw(SW_PAR3_GAIN);
  k.g2 = sw(SW_PAR2_GAIN);
  k.bypass = w[SW_BYPASS_GAIN];
  k.periods[0] = w[SW_PERIOD_A];
  k.periods[1] = w[SW_PERIOD_B];
  k.amplitudes[0] = Signed(w[SW_AMP_A]);
  k.amplitudes[1] = Signed(w[SW_AMP_B]);
  return k;
}

// True when the frame's sources can put something into the cascade: a glottal period, or an
// aspiration gain large enough for the noise to pass the input stage (with a smaller one the
// largest excitation, the gain itself, gives less than one unit there).
bool CascadeDriven(const FrameWords& k) {
  return k.periods[0] != 0 || k.periods[1] != 0 ||
         2 * static_cast<uint64_t>(k.inA) * k.aspirationGain >= 32768;
}

// True when the frame's frication reaches the parallel branch.
bool ParallelDriven(const FrameWords& k) {
  return (k.g6 | k.g5 | k.g4 | k.g3 | k.g2 | k.bypass) != 0;
}

// Renders n samples of one frame into samples.
template <bool kCascadeDecay, bool kParallelDecay>
void RenderSamples(const FrameWords& k, SynthState& s, int16_t* samples, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    // 1. Period bookkeeping. A period of P samples starts every P samples.
    const int32_t period = k.periods[s.periodIndex];
    bool periodStart = false;
    int32_t amplitude = 0;
    if (period != 0 || s.countdown >= 0) {
      if (--s.countdown < 0) {
        periodStart = true;
        s.voicing = -1;
        s.syncF1B = Signed(k.w[SW_F1_B]);
        s.syncF1C = k.w[SW_F1_C];
        s.syncF1A = Signed(k.w[SW_F1_A]);
        s.syncF2B = Signed(k.w[SW_F2_B]);
        s.syncF2C = k.w[SW_F2_C];
        s.syncF2A = k.w[SW_F2_A];
        s.syncF3B = Signed(k.w[SW_F3_B]);
        s.syncF3C = k.w[SW_F3_C];
        s.syncF3A = k.w[SW_F3_A];
        s.syncNasalZeroB = Signed(k.w[SW_NZ_B]);
        s.syncNasalGain = k.w[SW_NASAL_GAIN];
        s.countdown = period - 1;
        amplitude = k.amplitudes[s.periodIndex];
        s.periodIndex ^= 1;
        s.halfCounter = period / 2;
      } else {
        s.voicing = 1;
        --s.halfCounter;
      }
    } else {
      s.voicing = 0;
      s.countdown = 0;
      s.halfCounter = 0;
    }

    // 2. Glottal pulse: a raised cosine while opening, a shaped fall while closing.
    int32_t g = 0;
    if (periodStart) {
      s.phase = 0;
      s.pulseState = 0;
      s.shapeFlag = k.src >= 15;
      s.pulseAmplitude = amplitude;
      s.step = (static_cast<int32_t>(k.w[SW_OPEN_STEP]) * 20861) >> 15;
      s.pulseShape = SourceShape[k.src];
    } else if (s.voicing != 0 && (s.pulseState & 1) == 0) {
      s.phase += static_cast<uint32_t>(s.step);
      if (s.phase > 0xFFFF) {
        s.phase &= 0xFFFF;
        s.pulseState |= (s.pulseState & 2) ? 1 : 2;
      }
      if ((s.pulseState & 1) == 0) {
        const int32_t index = static_cast<int32_t>(s.phase >> 8);
        const int32_t slopeIndex = index < 128 ? 128 - index : index - 128;
        const int32_t c = CosineTable[index] -
                          ((static_cast<int32_t>(s.phase & 255) * CosineTable[slopeIndex]) >> 15);
        const int32_t a = s.pulseAmplitude;
        if ((s.pulseState & 2) == 0) {
          const int32_t halfA = a / 2;
          g = halfA - (WrapMul(halfA, c) >> 15);
        } else {
          const int32_t h = WrapMul(s.pulseShape, c - 32768) >> 15;
          if (!s.shapeFlag) {
            const int32_t level = h + 32767;
            if (level < 0) {
              s.pulseState |= 1;
            } else {
              g = WrapMul(a, level) >> 15;
            }
          } else {
            const int64_t fine = static_cast<int64_t>(h) * 65536 +
                                 (WrapMul(s.pulseShape, c) & 0x7FFF) * 2 + 0x7FFFFF;
            if (fine < 0) {
              s.pulseState |= 1;
            } else {
              g = WrapMul(a, static_cast<int32_t>((fine & 0xFFFF00) >> 8)) >> 15;
            }
          }
        }
      }
    }

    // 3. Voicing: the differentiated pulse.
    const int32_t v = Sat16(ScaleDown<kCascadeDecay>(
        WrapMul(static_cast<int32_t>(k.voiceGain), 8 * (g - s.previousPulse)), 15));
    s.previousPulse = g;

    // 4. Noise.
    const uint32_t d = s.previousNoise ^ s.noise;
    s.previousNoise = s.noise;
    const uint32_t next = (((d & 0xFC00) >> 7) | (d << 6)) & 0xFFFF;
    s.noise = next != 0 ? next : 0xAAAA;
    const int32_t noise = static_cast<int16_t>(s.noise);

    // 5. Excitation.
    const int32_t e =
        ScaleDown<kCascadeDecay>(WrapMul(static_cast<int32_t>(k.aspirationGain), noise), 15) + v;

    // 6. Cascade branch.
    int32_t x = Resonate<kCascadeDecay>(s.input, k.inA, k.inB, k.inC, e);
    if (!k.rate8000) {
      x = Resonate<kCascadeDecay>(s.res5, k.cascadeGain, k.r5B, k.r5C, x);
      x = Resonate<kCascadeDecay>(s.f4, k.r5A, k.f4B, k.f4C, x);
    } else {
      x = Resonate<kCascadeDecay>(s.f4, k.cascadeGain, k.f4B, k.f4C, x);
    }
    x = Resonate<kCascadeDecay>(s.f3, k.f4A, static_cast<uint32_t>(s.syncF3B),
                         static_cast<uint32_t>(s.syncF3C), x);
    x = Resonate<kCascadeDecay>(s.f2, static_cast<uint32_t>(s.syncF3A), static_cast<uint32_t>(s.syncF2B),
                         static_cast<uint32_t>(s.syncF2C), x);
    x = Resonate<kCascadeDecay>(s.nasalPole, static_cast<uint32_t>(s.syncF2A), k.npB, k.npC, x);
    // The B term keeps its even resolution (B x1 / 2^14 with the lowest bit cleared).
    const int32_t z = x + 2 * ScaleDown<kCascadeDecay>(WrapMul(s.syncNasalZeroB, s.nasalX1), 15) +
                      ScaleDown<kCascadeDecay>(WrapMul(static_cast<int32_t>(k.nzC), s.nasalX2), 15);
    s.nasalX2 = s.nasalX1;
    s.nasalX1 = x;
    x = Resonate<kCascadeDecay>(s.f1, static_cast<uint32_t>(s.syncNasalGain),
                         static_cast<uint32_t>(s.syncF1B), static_cast<uint32_t>(s.syncF1C), z);
    // F1 A x / 2^14, even (lowest bit cleared).
    const int32_t cascade = 2 * ScaleDown<kCascadeDecay>(WrapMul(s.syncF1A, x), 15);

    // 7. Parallel branch on the noise, halved in the second half of a voiced period.
    int32_t fricationNoise = noise;
    if (s.countdown != 0 && s.halfCounter < 0) fricationNoise >>= 1;
    int32_t sum = ResonateParallel<kParallelDecay>(s.par6, k.r6B, k.r6C, k.g6, fricationNoise);
    sum = Sat16(sum + ResonateParallel<kParallelDecay>(s.par5, k.r5B, k.r5C, k.g5, fricationNoise));
    sum = Sat16(sum + ResonateParallel<kParallelDecay>(s.par4, k.f4B, k.f4C, k.g4, fricationNoise));
    sum = Sat16(sum + ResonateParallel<kParallelDecay>(s.par3, static_cast<uint32_t>(s.syncF3B),
                                               static_cast<uint32_t>(s.syncF3C), k.g3,
                                               fricationNoise));
    sum = Sat16(sum + ResonateParallel<kParallelDecay>(s.par2, static_cast<uint32_t>(s.syncF2B),
                                               static_cast<uint32_t>(s.syncF2C), k.g2,
                                               fricationNoise));
    const int32_t p = (WrapMul(static_cast<int32_t>(k.bypass), fricationNoise) >> 15) + sum;

    // 8. Output: the differentiated parallel branch plus the cascade, then the output filter.
    const int32_t qv = WrapMul(p, 6221) >> 15;
    const int32_t r = qv - s.previousParallel;
    s.previousParallel = qv;
    const int32_t out = static_cast<int16_t>(
        r - ScaleDown<kCascadeDecay && kParallelDecay>(WrapMul(s.previousOutput, 7537), 15) + Sat16(cascade));
    s.previousOutput = out;
    samples[i] = OutputSample(out);
  }
}

}  // namespace

void RenderFrame(EngineContext& ctx, int sampleRate, const SynthFrame& frame) {
  int32_t n = sampleRate / 100;
  if (n < 0) n = 0;
  if (n > MAX_SAMPLES_PER_FRAME) n = MAX_SAMPLES_PER_FRAME;
  const FrameWords k = ReadFrameWords(frame, sampleRate == 8000);

  // Work on a local copy: the output bytes would otherwise alias the state.
  SynthState s = ctx.synth;
  int16_t samples[MAX_SAMPLES_PER_FRAME];
  // A branch without input rings out with its products rounded toward zero.
  const bool cascadeDriven = CascadeDriven(k);
  const bool parallelDriven = ParallelDriven(k);
  if (cascadeDriven) {
    if (parallelDriven) {
      RenderSamples<false, false>(k, s, samples, n);
    } else {
      RenderSamples<false, true>(k, s, samples, n);
    }
  } else if (parallelDriven) {
    RenderSamples<true, false>(k, s, samples, n);
  } else {
    RenderSamples<true, true>(k, s, samples, n);
  }
  ctx.synth = s;
  if ((frame.w[SW_SOURCE] & SOURCE_SILENCE) != 0) std::memset(samples, 0, sizeof samples);

  // Append to the output buffer, never past its end.
  if (ctx.outputBuffer == nullptr) return;
  const uint32_t room =
      ctx.outputCapacity > ctx.outputBytes ? ctx.outputCapacity - ctx.outputBytes : 0;
  uint32_t bytes = static_cast<uint32_t>(n) * 2;
  if (bytes > room) bytes = room & ~1u;
  std::memcpy(ctx.outputBuffer + ctx.outputBytes, samples, bytes);
  ctx.outputBytes += bytes;
}

}  // namespace vlmr

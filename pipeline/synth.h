// Formant synthesiser: turns each frame of the frame ring into 40 control words and renders
// them as 16-bit mono PCM at 11025 or 8000 samples per second: a glottal-pulse source with jitter
// and shimmer, a noise source, a cascade of resonators for voiced sound and a parallel bank for
// frication, in 16-bit fixed point with saturation.
#pragma once

#include <cstdint>

#include "pipeline/frame_ring.h"

namespace vlmr {

struct EngineContext;

inline constexpr int VOICE_QUALITY_ROWS = 10;  // rows 0-9 are defined in every language

// Per voice-quality changes of formants, bandwidths, flutter, shimmer and aspiration.
// v[0..6]: percent changes of F1, B1, F2, B2, F3, B3, F4; v[7]: F4 bandwidth in Hz; v[8], v[9]:
// not used by the synthesiser; v[10]: flutter depth index; v[11]: shimmer depth index;
// v[12]: aspiration increment; v[13]: replacement source shape; v[14]: replacement source level.
struct VoiceQualityRow {
  int32_t v[15];
};

// Language data the synthesiser reads (bound in the language module).
struct SynthData {
  const uint8_t* neutralFrame;             // 22 bytes: each track at rest
  const uint32_t* trackLimits;             // 22: the highest value of each track
  const VoiceQualityRow* voiceQualityRows; // rows 0-9
  const int32_t* voiceSourceGain;          // by voice-quality row, 10 entries
  // The lowest AV, AF and AH of a frame that sounds (the Spanish build lifts them to 22); 0
  // lifts nothing.
  uint8_t lowestSoundingAmplitude;
  bool noiseControlInWord0;                // every build but the Spanish one
  // dB taken off the frication amplitude in the high parallel levels (A5, A6); 0 keeps
  // the levels as the frame asks.
  int32_t fricationAttenuation;
  // The parallel frication levels follow the frame's F1 and F2 only down to the neutral frame's.
  // A fricative's noise comes from the cavity in front of the constriction: an /s/ must not sink
  // 15-20 dB because its frames' F1 and F2 move toward the locus of the stop after it (an /s/
  // before /p/ or /t/) or rest low (a word-final /s/), nor a burst because its locus is low.
  bool fricationFormantFloor = false;
  // The fixed cascade pole near 4.4 kHz at 11025 samples/s, in the cascade only (the parallel
  // branch of resonator 5 keeps the standard pole): B and C as in the frame words and the cascade
  // gain in front of it. All 0 keeps the standard pole.
  int32_t cascadePoleB = 0;
  int32_t cascadePoleC = 0;
  int32_t cascadePoleGain = 0;
};

// Words of the SynthFrame.
enum SynthWord : int {
  SW_SOURCE = 0,         // bits 0-4 source shape, bit 7 silence, bits 8-12 noise control
  SW_OPEN_STEP = 1,      // open-phase step of the glottal pulse
  SW_R6_B = 2,           // fixed parallel resonator 6 (static)
  SW_R6_C = 3,
  SW_R5_B = 4,           // fixed resonator 5
  SW_R5_C = 5,
  SW_F4_B = 6,
  SW_F4_C = 7,
  SW_F3_B = 8,
  SW_F3_C = 9,
  SW_F2_B = 10,
  SW_F2_C = 11,
  SW_NP_B = 12,          // fixed nasal pole (static)
  SW_NP_C = 13,
  SW_F1_B = 14,
  SW_F1_C = 15,
  SW_ASP_GAIN = 16,      // aspiration gain
  SW_VOICE_GAIN = 17,    // voicing gain
  SW_PAR6_GAIN = 18,     // parallel gains of resonator 6, 5, F4, F3, F2
  SW_CASCADE_GAIN = 19,  // first cascade gain (static 8192)
  SW_PAR5_GAIN = 20,
  SW_R5_A = 21,
  SW_PAR4_GAIN = 22,
  SW_F4_A = 23,
  SW_PAR3_GAIN = 24,
  SW_F3_A = 25,
  SW_PAR2_GAIN = 26,
  SW_F2_A = 27,
  SW_BYPASS_GAIN = 28,
  SW_NASAL_GAIN = 29,
  SW_PERIOD_A = 30,      // two glottal periods in samples (jitter)
  SW_PERIOD_B = 31,
  SW_NZ_B = 32,          // nasal zero
  SW_NZ_C = 33,          // (static)
  SW_AMP_A = 34,         // two glottal amplitudes (shimmer)
  SW_AMP_B = 35,
  SW_F1_A = 36,          // min(A, 2047) x 16
  SW_IN_A = 37,          // input stage
  SW_IN_B = 38,
  SW_IN_C = 39,
  SYNTH_FRAME_WORDS = 40,
};

inline constexpr uint16_t SOURCE_SILENCE = 0x80;  // bit of SW_SOURCE: output forced to 0

// The 40 control words of one frame. Each is a 16-bit word: the resonators' B coefficients, the
// negated parallel gains, the nasal-zero B, the glottal amplitudes and SW_F1_A are read as signed
// values; every other word (C coefficients, A gains, periods, steps, gains) as unsigned.
struct SynthFrame {
  uint16_t w[SYNTH_FRAME_WORDS];
};

// Two memories of one resonator.
struct ResonatorMemory {
  int32_t y1;
  int32_t y2;
};

// Renderer and converter state; lives in the engine context.
struct SynthState {
  // Glottal period bookkeeping.
  int32_t countdown;      // samples left in the current period
  int32_t halfCounter;    // samples left in the first half of the period
  int32_t voicing;        // -1 period start, 0 unvoiced, 1 voiced
  int32_t periodIndex;    // 0: SW_PERIOD_A / SW_AMP_A are current, 1: the B words
  // Glottal pulse.
  uint32_t phase;
  int32_t step;
  int32_t pulseState;     // bit 0 closed, bit 1 falling
  int32_t pulseAmplitude;
  int32_t pulseShape;
  int32_t shapeFlag;
  int32_t previousPulse;
  // Noise generator.
  uint32_t noise;
  uint32_t previousNoise;
  // Cascade memories.
  ResonatorMemory input, res5, f4, f3, f2, nasalPole, f1;
  int32_t nasalX1, nasalX2;  // the nasal pole's two previous outputs (the nasal zero's input)
  // Parallel memories.
  ResonatorMemory par6, par5, par4, par3, par2;
  int32_t previousParallel;  // previous q
  int32_t previousOutput;
  // Pitch-synchronous copies of the words that change only at period starts.
  int32_t syncF1B, syncF1C, syncF1A;
  int32_t syncF2B, syncF2C, syncF2A;
  int32_t syncF3B, syncF3C, syncF3A;
  int32_t syncNasalZeroB;
  int32_t syncNasalGain;
  int32_t samplesPerFrame;  // sample rate / 100: 110 or 80
  // Frame converter.
  uint8_t flutter;       // 8-bit random generator of the jitter and shimmer
  int32_t silentFrames;  // consecutive frames with AV, AF and AH all 0 (held at 2)
  uint8_t unvoiced;
};

void InitSynthTables(EngineContext& ctx);
void ResetRenderer(EngineContext& ctx, int sampleRate);
void ResetFrameConverter(EngineContext& ctx);
bool ControlFrameHandover(EngineContext& ctx, int op);
void FrameToSynthControls(EngineContext& ctx);
void RenderFrame(EngineContext& ctx, int sampleRate, const SynthFrame& frame);
void FillTrackFrames(EngineContext& ctx, int track, int start, int n, int value);

// The renderer runs the cascade's stages side by side in one vector where the processor has
// AVX2, sample by sample otherwise; both give the same samples. Tests turn the vector off to
// check the other; gives whether the vector is in use.
bool UseVectorCascade(bool on);

// ControlFrameHandover operations.
inline constexpr int HANDOVER_CLAIM = 3;        // claim the slot: true when free and unclaimed
inline constexpr int HANDOVER_MARK_READY = 4;   // the frame is ready; the claim is released
inline constexpr int HANDOVER_IS_READY = 5;     // true when a frame is ready
inline constexpr int HANDOVER_CLEAR_READY = 6;  // clears the ready mark

// Fixed-point products on signed 32-bit values. The product is a 32-bit product: it wraps
// modulo 2^32 exactly as 32-bit integer hardware does, without undefined behaviour.
inline int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t FixMul11(int32_t a, int32_t b) { return WrapMul(a, b) >> 11; }
inline int32_t FixMul12(int32_t a, int32_t b) { return WrapMul(a, b) >> 12; }
inline int32_t FixMul13(int32_t a, int32_t b) { return WrapMul(a, b) >> 13; }
// (a x b) / 32767, rounding toward zero.
inline int32_t FixMulQ15(int32_t a, int32_t b) { return WrapMul(a, b) / 32767; }

// a / 2^k rounded to nearest (halves up) and rounded toward zero (0 < k < 31). The renderer
// scales its filter products back with these rather than with a plain arithmetic shift, which
// rounds toward minus infinity: a steady bias of half a unit per step that the narrow low
// resonators amplify into an offset of the whole output. Rounding to nearest has no bias;
// rounding toward zero lets a resonator without input settle at exactly zero.
inline int32_t ShiftToNearest(int32_t a, int k) {
  return static_cast<int32_t>((int64_t{a} + (int64_t{1} << (k - 1))) >> k);
}
inline int32_t ShiftTowardZero(int32_t a, int k) {
  return (a + ((a >> 31) & ((int32_t{1} << k) - 1))) >> k;
}

// The sample written for the output filter's value: eight times it, up to the knee; above it the
// sample bends smoothly toward full scale and never reaches it. Loud voices (those whose quality
// rows add 3-5 dB of source gain) on a close, narrow F1 with a harmonic on it peak over full
// scale: cut flat there, their tops click and buzz; bent, the few peaks lose a little level and
// keep their shape. Below the knee (-1.7 dBFS) nothing changes.
inline constexpr int32_t OUTPUT_KNEE = 27000;
inline constexpr int32_t OUTPUT_FULL_SCALE = 32767;
inline int16_t OutputSample(int32_t out) {
  const int32_t v = out * 8;  // out is a 16-bit value
  const int32_t magnitude = v < 0 ? -v : v;
  if (magnitude <= OUTPUT_KNEE) return static_cast<int16_t>(v);
  const int64_t room = OUTPUT_FULL_SCALE - OUTPUT_KNEE;
  const int64_t over = magnitude - OUTPUT_KNEE;
  const int32_t bent = OUTPUT_KNEE + static_cast<int32_t>(over * room / (room + over));
  return static_cast<int16_t>(v < 0 ? -bent : bent);
}

}  // namespace vlmr

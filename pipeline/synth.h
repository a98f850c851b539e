// Formant synthesiser: turns each frame of the frame ring into 40 control words and renders
// them as 16-bit mono PCM at 11025 or 8000 samples per second.
#pragma once

#include <cstdint>

#include "pipeline/frame_ring.h"

namespace vlmr {

struct EngineContext;

// Per voice-quality changes of formants, bandwidths, flutter, shimmer and aspiration.
struct VoiceQualityRow {
  int32_t v[15];
};

// Language data the synthesiser reads (bound in the language module).
struct SynthData {
  const uint8_t* neutralFrame;             // 22 bytes: each track at rest
  const uint32_t* trackLimits;             // 22: the highest value of each track
  const VoiceQualityRow* voiceQualityRows; // rows 0-9
  const int32_t* voiceSourceGain;          // by voice-quality row
  bool raiseLowAmplitudes;                 // Spanish build: AV/AF/AH never below 22
  bool noiseControlInWord0;                // every build but the Spanish one
};

// The 40 control words of one frame.
struct SynthFrame {
  int32_t w[40];
};

// Renderer and converter state; lives in the engine context. Filled in by the synthesiser.
struct SynthState {
  int32_t placeholder;
};

void InitSynthTables(EngineContext& ctx);
void ResetRenderer(EngineContext& ctx, int sampleRate);
void ResetFrameConverter(EngineContext& ctx);
bool ControlFrameHandover(EngineContext& ctx, int op);
void FrameToSynthControls(EngineContext& ctx);
void RenderFrame(EngineContext& ctx, int sampleRate, const SynthFrame& frame);
void FillTrackFrames(EngineContext& ctx, int track, int start, int n, int value);

inline int32_t FixMul11(int32_t a, int32_t b) { return (a * b) >> 11; }
inline int32_t FixMul12(int32_t a, int32_t b) { return (a * b) >> 12; }
inline int32_t FixMul13(int32_t a, int32_t b) { return (a * b) >> 13; }
inline int32_t FixMulQ15(int32_t a, int32_t b) { return (a * b) / 32767; }

}  // namespace vlmr

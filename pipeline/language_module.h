// The table through which the pipeline core reaches one language: its stage operations and
// resets, its data tables and its per-build switches. Each engine fills one LanguageModule in its
// binding source, naming for each operation which module provides it. The core's own fields come
// first; each other piece of the pipeline keeps its operations in its own struct, declared in
// that piece's header.
#pragma once

#include <cstdint>

namespace tracks {
struct TrackLanguage;  // lang/tracks/track_language.h
}

namespace vlmr {

struct EngineContext;
struct SynthData;
struct TextRuleOps;   // pipeline/text_rules.h
struct WordStageOps;  // pipeline/word_stage.h
struct FrontEndOps;   // pipeline/text_front_end.h

// FrameRingControl operations.
inline constexpr int RING_HAS_ROOM = 1;     // true when the ring has room for n frames
inline constexpr int RING_COMMIT = 2;       // commit n written frames
inline constexpr int RING_FRAME_READY = 3;  // true when a frame waits for the converter
inline constexpr int RING_TAKE_FRAME = 4;   // the converter takes one frame

// Results of RunSynthesisByRule.
inline constexpr int32_t STAGE4_DONE = 0;       // nothing left to do
inline constexpr int32_t STAGE4_RING_FULL = 1;  // no room; framesNeeded holds the room asked for
inline constexpr int32_t STAGE4_MORE = 2;       // more to do

struct LanguageModule {
  // Stage operations, called by the scheduler.
  bool (*RunTextRules)(EngineContext& ctx);     // stage 1; true when nodes went on to stage 2
  bool (*RunWordStage)(EngineContext& ctx);     // stage 2; true when nodes went on to stage 3
  bool (*RunProsodyStage)(EngineContext& ctx);  // stage 3; true when nodes went on to stage 4
  int32_t (*RunSynthesisByRule)(EngineContext& ctx);  // stage 4; STAGE4_DONE/RING_FULL/MORE
  bool (*FrameRingControl)(EngineContext& ctx, int op, int32_t n);

  // Resets, called by ResetEngine (in this order: FrameRings, TrackState, ProsodyStage,
  // WordStage). Each stage reset sets its cursor's kind mask.
  void (*ResetWordStage)(EngineContext& ctx);
  void (*ResetProsodyStage)(EngineContext& ctx);
  void (*ResetTrackState)(EngineContext& ctx);
  void (*ResetFrameRings)(EngineContext& ctx);

  // Accent folding of the escape-sequence parser: given one text byte, returns the first 7-bit
  // character to emit (0: none) and leaves the second one (0: none) in *io.
  uint8_t (*FoldAccent)(uint8_t* io);

  // Voice tables, by voice number (voiceCount entries; 10 in every module).
  const int32_t* VoicePitchTable;      // base pitch in Hz
  const int32_t* VoiceRateIndexTable;  // rate level 0-25
  const int32_t* VoiceWpmTable;        // words per minute
  int32_t voiceCount;                  // voices the engine offers: 10 (German build: 9)
  const uint8_t* RateCaps;             // 10 entries by skim level (DefaultRateCaps in rings.h)

  // 128 entries by 7-bit symbol: bit 0 a pronounceable letter, bit 1 a pronounceable phoneme.
  // NULL in builds without pruning (nothing is then unpronounceable).
  const uint8_t* PronounceableSymbols;
  // Planes of 128 bytes by 7-bit symbol; a feature code is plane x 256 + bit mask.
  const uint8_t* PhoneticFeatureTable;
  int32_t phoneticFeaturePlanes;  // 5 (German module: 6)

  // Synthesiser data: NeutralFrame, TrackLimits, voice-quality rows, source gains.
  const SynthData* synth;

  // Per-build switches of the core.
  uint8_t sCommandMax;  // highest value of the `s` control sequence: 255 (German build: 100)

  // The other pieces' operations.
  const TextRuleOps* textRules;
  const WordStageOps* wordStage;
  const FrontEndOps* frontEnd;
  // The frame-track back end's description of the language (German, Italian and Spanish
  // builds); NULL in builds with a stage 4 of their own.
  const tracks::TrackLanguage* frameTracks = nullptr;
};

}  // namespace vlmr

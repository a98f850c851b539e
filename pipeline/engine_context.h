// The engine context: everything of one speaking run (rings and escape parser, node pool and stage
// cursors, live voice settings, the state of every stage, the frame ring, the synthesiser and the
// output buffer), and the scheduler that steps it. A context lives on the stack of the thread that
// speaks; it allocates nothing on the heap while it runs (bookmark records handed to the owner
// excepted).
#pragma once

#include <cstdint>

#include "pipeline/frame_ring.h"
#include "pipeline/language_module.h"
#include "pipeline/language_storage.h"
#include "pipeline/node_pool.h"
#include "pipeline/owner.h"
#include "pipeline/rings.h"
#include "pipeline/synth.h"

namespace vlmr {

struct TaskBuffer;    // the shell's growable task-memory buffer
class TextFrontEnd;   // pipeline/text_front_end.h

// Results of StepPipeline (bit 1: finished, bit 2: audio ready).
inline constexpr int32_t STEP_NOTHING = 0;
inline constexpr int32_t STEP_FINISHED = 1;
inline constexpr int32_t STEP_AUDIO_READY = 2;
inline constexpr int32_t STEP_FINISHED_WITH_AUDIO = 3;

// Results of RunRetireStage.
inline constexpr int32_t RETIRE_WAITING = 0;  // stopped at a segment that is not played yet
inline constexpr int32_t RETIRE_DONE = 2;     // the whole span was retired

// Free nodes a stage needs before it may run.
inline constexpr int32_t STAGE0_MIN_FREE = 16;
inline constexpr int32_t STAGE12_MIN_FREE = 56;
inline constexpr int32_t STAGE3_MIN_FREE = 106;

// The render loop stops once the output buffer holds more than this.
inline constexpr uint32_t PENDING_AUDIO_LIMIT = 12000;

// Defaults of the live settings.
inline constexpr int32_t DEFAULT_P = 1;
inline constexpr int32_t DEFAULT_RATE_LEVEL = 13;
inline constexpr int32_t DEFAULT_WPM = 150;
inline constexpr int32_t DEFAULT_PITCH_HZ = 85;
inline constexpr uint32_t DEFAULT_N_BITS = 6016;
inline constexpr uint32_t DEFAULT_A_BITS = 64;
inline constexpr int32_t MAX_VOLUME = 65535;

struct EngineContext {
  explicit EngineContext(const LanguageModule& language);
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  const LanguageModule* lang{};

  // Back-end block: the scheduler's view of the frame ring, and the language's stage-4 state.
  FrameRing frameRing{};
  LanguageStorage<BACK_END_STORAGE_SIZE> backEndStorage{};

  // Frame hand-over between the converter and the renderer.
  uint8_t hold{};          // set by ESC [H, cleared by ESC [C and ESC [x: frames are not rendered
  uint8_t frameReady{};    // synthFrame holds a converted frame not yet rendered
  uint8_t frameClaimed{};  // the converter has claimed the frame slot
  // Segments whose last frame is the one in synthFrame: credited to frameRing.playedSegments
  // only once that frame is rendered, so that nothing is retired ahead of its own audio.
  uint8_t readyFrameSegments{};
  SynthFrame synthFrame{};

  // Live settings (the parser's and the setters'; each stage cursor holds its own copies).
  int32_t i{};
  int32_t p{};
  int32_t rateLevel{};
  int32_t wpm{};
  int32_t pitchHz{};
  int32_t attenuation{};  // dB, 0-15
  int32_t skim{};
  uint32_t nBits{};
  uint32_t aBits{};
  int32_t voice{};
  uint8_t neutralFrame[TRACK_COUNT]{};  // the language's NeutralFrame, changed by ESC [l

  // Parser and stage state.
  int32_t savedRateLevel{};  // rate level kept while skimming (`f` command)
  int32_t lineState{};       // FeedText's line-mode state
  int32_t parseState{};      // PARSE_TEXT, PARSE_AFTER_ESC, PARSE_PARAMS
  int32_t digitRun{};        // digits parsed in a row
  uint8_t draining{};
  uint8_t paramIndex{};
  uint8_t paramOverflow{};
  int32_t params[MAX_ESCAPE_PARAMS]{};  // -1: absent
  int32_t phonemeInput{};               // characters go to the code ring unfolded
  LanguageStorage<TEXT_RULE_STORAGE_SIZE> textRuleStorage{};  // the stage-1 machine
  LanguageStorage<WORD_STAGE_STORAGE_SIZE> wordStageStorage{};  // the word window and stage 2
  // The parse-ring writer's start-of-text flag: raised when text arrives while at least
  // IDLE_FREE_NODES nodes are free and stage3IdleLatch is clear; stage 3 reads and clears it.
  uint8_t stage3Idle{};
  uint8_t stage3IdleLatch{};
  uint8_t trackNeutral[TRACK_COUNT]{};  // track-override table (`l`), loaded by ResetTrackState
  LanguageStorage<PROSODY_STORAGE_SIZE> prosodyStorage{};  // the language's stage-3 state
  uint8_t mute{};
  SynthState synth{};

  // Run state.
  uint8_t lineMode{};
  uint8_t textComplete{};  // the whole current text, with its end codes, is in the input ring
  uint8_t normaliserOn{};
  TextFrontEnd* frontEnd{};
  EngineOwner* owner{};  // NULL when the run has no mode object
  // The owner's settings as last applied, compared by the driver with the owner's current ones.
  int32_t cachedPitch{};   // Hz
  int32_t cachedWpm{};
  int32_t cachedVolume{};  // 0-65535
  int32_t character{};     // 0 normal, 1 whisper, 2 monotone
  uint16_t sampleRate{};   // 8000 or 11025
  uint16_t cachedVoice{};
  uint8_t inputExhausted{};  // the front end found the input ring empty
  uint8_t noInput{};         // stage 0 found nothing
  uint8_t stage1Pending{};
  uint8_t stage2Pending{};
  uint8_t stage3Pending{};
  uint8_t stage4Pending{};
  uint8_t ringFull{};
  int32_t retireResult{};
  uint8_t resetRequest{};
  uint8_t textEnded{};  // an ESC [x was parsed since the last reset
  uint32_t resumeValue{};
  uint32_t outputBytes{};
  uint8_t* outputBuffer{};    // 16-bit PCM samples in host order, outputCapacity bytes
  uint32_t outputCapacity{};
  uint16_t collectPhonemes{};
  uint16_t audioOn{};         // render frames into the output buffer
  TaskBuffer* phonemeBuffer{};
  uintptr_t currentSink{};    // the current text block's notification sink (bookmark cookie)

  NodePool pool{};

  InputRing inputRing{};
  ParseRing parseRing{};
  CodeRing codeRing{};
  int32_t lookahead{};  // stage 0's next code byte; -1 none
  uint32_t stage0NBits{};
  uint32_t stage0ABits{};

  StageCursor& Cursor(StageIndex s) { return pool.cursors[s]; }
};

void SetEngineDefaults(EngineContext& ctx);
uint32_t ResetEngine(EngineContext& ctx);
int32_t StepPipeline(EngineContext& ctx);
void PushText(EngineContext& ctx, const char* text);

void SetLivePitch(EngineContext& ctx, int32_t hz);
void SetLiveRate(EngineContext& ctx, int32_t wpm);
void SetLiveVolume(EngineContext& ctx, int32_t volume);
void SetLiveVoice(EngineContext& ctx, int32_t voice);

void ResetRetireStage(EngineContext& ctx);
int32_t RunRetireStage(EngineContext& ctx);
bool SynthesiseNextFrame(EngineContext& ctx);

// Points the stage-1 machine at the language's program (defined with the stage-1 machine).
void ResetTextRules(EngineContext& ctx);

// Hands the output buffer to the owner's audio queue as one block (when there is an owner and
// audio in it) and empties it. Used ahead of a bookmark so that the audio before a bookmark is
// always queued before it.
void FlushOutputToOwner(EngineContext& ctx);

}  // namespace vlmr

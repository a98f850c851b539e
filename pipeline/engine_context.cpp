#include "pipeline/engine_context.h"

#include <cmath>
#include <new>

#include "pipeline/control_command.h"
#include "pipeline/errors.h"

namespace vlmr {

EngineContext::EngineContext(const LanguageModule& language) : lang(&language) {
  // Every other field is already zero.
  sampleRate = 8000;
  owner = nullptr;
  currentSink = 0;
  textComplete = 1;
  voice = 0;
  cachedVoice = 0;
  character = 0;
  phonemeInput = 0;
  lineState = 1;
  cachedPitch = DEFAULT_PITCH_HZ;
  cachedWpm = DEFAULT_WPM;
  cachedVolume = MAX_VOLUME;
}

void SetEngineDefaults(EngineContext& ctx) {
  ctx.p = DEFAULT_P;
  ctx.rateLevel = DEFAULT_RATE_LEVEL;
  ctx.wpm = DEFAULT_WPM;
  ctx.pitchHz = DEFAULT_PITCH_HZ;
  ctx.nBits = DEFAULT_N_BITS;
  ctx.aBits = DEFAULT_A_BITS;
  ctx.i = 0;
  ctx.attenuation = 0;
  ctx.skim = 0;
  ctx.voice = 0;
  const SynthData* synth = ctx.lang->synth;
  for (int t = 0; t < TRACK_COUNT; ++t) {
    ctx.neutralFrame[t] = (synth && synth->neutralFrame) ? synth->neutralFrame[t] : 0;
  }
  ctx.textEnded = 0;
  ResetEngine(ctx);
}

uint32_t ResetEngine(EngineContext& ctx) {
  const uint32_t result = ctx.textEnded ? ctx.resumeValue : 0xFFFFFFFFu;
  ctx.inputExhausted = 1;
  ctx.noInput = 1;
  ctx.stage1Pending = ctx.stage2Pending = ctx.stage3Pending = ctx.stage4Pending = 0;
  ctx.ringFull = 0;
  ctx.resetRequest = 0;
  ctx.textEnded = 0;
  ctx.retireResult = RETIRE_DONE;
  ctx.readyFrameSegments = 0;

  const LanguageModule& lang = *ctx.lang;
  ResetEscapeParser(ctx);
  ResetNodePool(ctx);
  lang.ResetFrameRings(ctx);
  InitSynthTables(ctx);
  ResetInputRings(ctx);
  ResetRenderer(ctx, ctx.sampleRate);
  ResetRetireStage(ctx);
  ResetFrameConverter(ctx);
  lang.ResetTrackState(ctx);
  lang.ResetProsodyStage(ctx);
  lang.ResetWordStage(ctx);
  ResetTextRules(ctx);
  return result;
}

namespace {

// Bytes one rendered frame adds to the output buffer.
uint32_t FrameBytes(const EngineContext& ctx) { return 2u * (ctx.sampleRate / 100u); }

bool OutputHasRoomForFrame(const EngineContext& ctx) {
  if (!ctx.audioOn || ctx.outputBuffer == nullptr) return true;
  return ctx.outputBytes + FrameBytes(ctx) <= ctx.outputCapacity;
}

// Frames written by stage 4 that have not been rendered yet (and can be).
bool FramesRemain(EngineContext& ctx) {
  if (ctx.hold || ctx.frameRing.drained) return false;
  return ctx.frameReady || ctx.lang->FrameRingControl(ctx, RING_FRAME_READY, 0);
}

// Renders frames until this step has added more than PENDING_AUDIO_LIMIT bytes to the output or
// no converted frame waits, retiring what the rendered frames completed. The limit counts what the
// step renders, not what the driver has still to take: a driver that gathers several steps' audio
// before taking it sees every step render exactly what it would had it taken the output at once,
// so the frames stage 4 finds played, and with them the audio, do not depend on the driver. The
// step keeps its own count: a bookmark or a text-done met on the way hands the output to the
// owner, and the output may then hold less than when the step began.
int32_t RenderLoop(EngineContext& ctx) {
  bool audioReady = false;
  uint32_t rendered = 0;
  while (!ctx.frameRing.drained && !ctx.hold) {
    if (ctx.frameReady && !OutputHasRoomForFrame(ctx)) {
      // The driver has not taken the output yet: hand it over before rendering on.
      audioReady = true;
      break;
    }
    const uint32_t before = ctx.outputBytes;
    SynthesiseNextFrame(ctx);
    rendered += ctx.outputBytes - before;
    if (!ctx.frameReady) break;
    if (ctx.frameRing.playedSegments != 0) {
      audioReady = true;
      ctx.retireResult = RunRetireStage(ctx);
      if (rendered > PENDING_AUDIO_LIMIT) break;
    } else if (rendered > PENDING_AUDIO_LIMIT) {
      audioReady = true;
      break;
    }
  }
  ctx.retireResult = RunRetireStage(ctx);
  return audioReady ? STEP_AUDIO_READY : STEP_NOTHING;
}

// Whether rendering can still free nodes for a stage that lacks them: only frames stage 4 has
// written and not yet rendered free nodes (through the retire stage). Nodes are freed only by
// rendering, so a hold that keeps the pool full is released.
bool RenderingFreesNodes(EngineContext& ctx) {
  ctx.hold = 0;
  return FramesRemain(ctx);
}

// A stage could not run for lack of free nodes: rendering what stage 4 has written is then the
// only way to free nodes, so do that instead of waiting.
int32_t Refused(EngineContext& ctx) {
  if (RenderingFreesNodes(ctx)) return RenderLoop(ctx);
  return STEP_NOTHING;
}

}  // namespace

int32_t StepPipeline(EngineContext& ctx) {
  const LanguageModule& lang = *ctx.lang;
  if (ctx.resetRequest) ResetEngine(ctx);
  if (ctx.retireResult != RETIRE_DONE) ctx.retireResult = RunRetireStage(ctx);
  if (ctx.ringFull) {
    if (lang.FrameRingControl(ctx, RING_HAS_ROOM, ctx.frameRing.framesNeeded)) {
      ctx.ringFull = 0;
    } else if (ctx.hold) {
      // Held frames are not rendered, so a full ring would never make room: let them play.
      ctx.hold = 0;
    }
  }
  if (!ctx.ringFull && ctx.stage4Pending) {
    int32_t r = lang.RunSynthesisByRule(ctx);
    if (r == STAGE4_DONE) {
      ctx.stage4Pending = 0;
    } else if (r == STAGE4_RING_FULL) {
      ctx.ringFull = 1;
    }
    return RenderLoop(ctx);
  }

  const int32_t freeCount = ctx.pool.freeCount;
  if (ctx.stage3Pending) {
    // Short of free nodes, stage 3 waits while rendering frees some. With nothing left to render
    // every used node is upstream of stage 4: the words stage 2 holds and the group stage 3 has
    // scanned or is part-way through (its own insertions may be what took the pool under the
    // threshold). Waiting would then free nothing ever, so stage 3 runs on the nodes that are
    // free: each insertion it makes is skipped when the pool is empty, and the group it hands to
    // stage 4 is rendered and frees the pool.
    if (freeCount < STAGE3_MIN_FREE && RenderingFreesNodes(ctx)) return RenderLoop(ctx);
    if (lang.RunProsodyStage(ctx)) {
      ctx.stage4Pending = 1;
    } else {
      ctx.stage3Pending = 0;
    }
  } else if (ctx.stage2Pending) {
    if (freeCount < STAGE12_MIN_FREE) return Refused(ctx);
    if (lang.RunWordStage(ctx)) {
      ctx.stage3Pending = 1;
    } else {
      ctx.stage2Pending = 0;
    }
  } else if (ctx.stage1Pending) {
    if (freeCount < STAGE12_MIN_FREE) return Refused(ctx);
    if (lang.RunTextRules(ctx)) {
      ctx.stage2Pending = 1;
    } else {
      ctx.stage1Pending = 0;
    }
  } else if (ctx.noInput) {
    // Finished only once every frame is rendered and stage 4 has nothing left: otherwise the
    // tail of the audio and the commands behind it would be lost.
    if (FramesRemain(ctx)) return RenderLoop(ctx);
    if (ctx.stage4Pending || ctx.ringFull) return STEP_NOTHING;
    return ctx.outputBytes > 0 ? STEP_FINISHED_WITH_AUDIO : STEP_FINISHED;
  } else {
    if (freeCount < STAGE0_MIN_FREE) return Refused(ctx);
    if (ReadInputSymbols(ctx)) {
      ctx.stage1Pending = 1;
    } else {
      ctx.noInput = 1;
    }
  }
  return STEP_NOTHING;
}

void PushText(EngineContext& ctx, const char* text) {
  if (text == nullptr || *text == '\0') return;
  for (const char* s = text; *s; ++s) PutParseChar(ctx, static_cast<uint8_t>(*s));
  ctx.noInput = 0;
  for (int k = 0; k < END_OF_TEXT_LENGTH; ++k) PutParseChar(ctx, static_cast<uint8_t>(END_OF_TEXT_CODES[k]));
}

void SetLivePitch(EngineContext& ctx, int32_t hz) {
  ctx.pitchHz = hz;
  for (StageCursor& c : ctx.pool.cursors) c.pitchHz = hz;
}

void SetLiveRate(EngineContext& ctx, int32_t wpm) {
  ctx.wpm = wpm;
  int32_t level = (wpm - 46) / 8;
  // The level indexes the languages' rate tables: keep it in range whatever the caller passes.
  if (level < 0) level = 0;
  if (level > 25) level = 25;
  ctx.rateLevel = level;
  for (StageCursor& c : ctx.pool.cursors) c.rateLevel = level;
}

void SetLiveVolume(EngineContext& ctx, int32_t volume) {
  if (volume < 80) {
    ctx.mute = 1;
    return;
  }
  ctx.mute = 0;
  double db = -10.0 * std::log10(static_cast<double>(volume) / 65535.0);
  int32_t att = static_cast<int32_t>(db);  // truncation toward zero
  if (att > 15) att = 15;
  if (att < 0) att = 0;
  ctx.attenuation = att;
  for (StageCursor& c : ctx.pool.cursors) c.attenuation = att;
}

void SetLiveVoice(EngineContext& ctx, int32_t voice) {
  if (voice < 0 || voice >= ctx.lang->voiceCount) return;
  ctx.voice = voice;
  for (StageCursor& c : ctx.pool.cursors) c.voice = voice;
}

void ResetRetireStage(EngineContext& ctx) { ctx.Cursor(STAGE_RETIRE).kindMask = RETIRE_KIND_MASK; }

int32_t RunRetireStage(EngineContext& ctx) {
  StageCursor& c = ctx.Cursor(STAGE_RETIRE);
  if (!BeginStage(ctx, c)) {
    EndStage(ctx);
    return RETIRE_DONE;
  }
  for (SegmentNode* n = c.scan; n != nullptr; n = NextNode(ctx, n)) {
    NodeKind kind = n->Kind();
    if (kind == NodeKind::Command) {
      ApplyControlCommand(ctx, n);
    } else if (kind == NodeKind::Segment) {
      if (ctx.frameRing.playedSegments > 0) {
        ctx.frameRing.playedSegments--;
      } else {
        c.boundary = n;
        c.firstMasked = n;
        EndStage(ctx);
        return RETIRE_WAITING;
      }
    }
  }
  c.boundary = nullptr;
  c.firstMasked = nullptr;
  EndStage(ctx);
  return RETIRE_DONE;
}

bool SynthesiseNextFrame(EngineContext& ctx) {
  FrameRing& ring = ctx.frameRing;
  if (!ctx.hold && !ring.drained && ctx.frameReady) {
    // A full output buffer keeps the frame until the driver has taken the audio.
    if (!OutputHasRoomForFrame(ctx)) return false;
    if (ctx.audioOn && ctx.outputBuffer != nullptr) RenderFrame(ctx, ctx.sampleRate, ctx.synthFrame);
    ctx.frameReady = 0;
    // The segments that ended with this frame are played now.
    ring.playedSegments += ctx.readyFrameSegments;
    ctx.readyFrameSegments = 0;
    if (ring.readCounter == ring.endFrame) ring.drained = 1;
  }
  const int32_t before = ring.playedSegments;
  FrameToSynthControls(ctx);
  if (ring.playedSegments != before) {
    // Counted when the frame is rendered (above), not when it is converted.
    ctx.readyFrameSegments = static_cast<uint8_t>(ctx.readyFrameSegments + (ring.playedSegments - before));
    ring.playedSegments = before;
  }
  return true;
}

void FlushOutputToOwner(EngineContext& ctx) {
  if (ctx.owner == nullptr || ctx.outputBytes == 0 || ctx.outputBuffer == nullptr) return;
  AudioItem item{};
  item.type = AudioItemType::Block;
  item.pcm = ctx.outputBuffer;
  item.bytes = ctx.outputBytes;
  if (ctx.owner->AppendAudioItem(item)) ctx.outputBytes = 0;
}

}  // namespace vlmr

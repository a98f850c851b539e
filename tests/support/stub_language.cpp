/*
 * Implements the stub as free functions that MakeStub gathers into a LanguageModule. Stages 1 to 3
 * walk the context's node list and change node kinds in place, RawChar to Letter to Phonetic to
 * Segment, applying commands on the way. Stage 4 turns Segment nodes into frames, asking the ring
 * for room before each chunk and committing after it. The write position and the half-written
 * segment live in StubBackEnd inside the context, so stage 4 can stop on a full ring and go on
 * later. The reset functions must run first: they set the kind masks, the neutral track values and
 * the counters the stages rely on.
 */
#include "stub_language.h"

#include "pipeline/control_command.h"
#include "pipeline/engine_context.h"
#include "pipeline/errors.h"
#include "pipeline/synth.h"

namespace vlmr::test {

const int32_t kStubVoicePitch[10] = {85, 95, 105, 75, 80, 90, 110, 160, 180, 70};
const int32_t kStubVoiceRateIndex[10] = {13, 12, 14, 11, 13, 15, 10, 16, 12, 14};
const int32_t kStubVoiceWpm[10] = {150, 140, 160, 130, 150, 170, 120, 180, 140, 160};
const uint8_t kStubNeutralFrame[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 113, 144, 206,
                                       50, 50, 70, 14, 100, 17, 8, 0, 0};
const uint32_t kStubTrackLimits[22] = {80, 80, 80, 80, 80, 60, 60, 60, 60, 255, 255,
                                       255, 255, 255, 255, 255, 255, 255, 31, 15, 15, 15};

namespace {

constexpr bool IsStubLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsStubDigit(uint8_t c) { return c >= '0' && c <= '9'; }

StubBackEnd& State(EngineContext& ctx) { return ctx.backEndStorage.As<StubBackEnd>(); }

bool StubRunTextRules(EngineContext& ctx) {
  StageCursor& c = ctx.Cursor(STAGE_1);
  if (!BeginStage(ctx, c)) return EndStage(ctx);
  for (SegmentNode* n = c.first; n != nullptr; n = NextNode(ctx, n)) {
    // Digits and `&` become Letter nodes too. Later stages tell them apart by symbol, not by kind.
    if (n->Kind() == NodeKind::RawChar) {
      n->SetKind(NodeKind::Letter);
    } else if (n->Kind() == NodeKind::Command) {
      ApplyControlCommand(ctx, n);
    }
  }
  // The loop has run to the end of the list, so no node is left marked as a stopping point; stage
  // 4 marks one when the ring is full.
  c.boundary = nullptr;
  PruneUnpronounceable(ctx);
  return EndStage(ctx);
}

bool StubRunWordStage(EngineContext& ctx) {
  StageCursor& c = ctx.Cursor(STAGE_2);
  if (!BeginStage(ctx, c)) return EndStage(ctx);
  for (SegmentNode* n = c.scan; n != nullptr; n = NextNode(ctx, n)) {
    if (n->Kind() == NodeKind::Letter) {
      // Only the kind changes: the symbol stays, and stage 3 derives the duration from it.
      n->SetKind(NodeKind::Phonetic);
    } else if (!IsKindInStageMask(ctx, n)) {
      ApplyControlCommand(ctx, n);
    }
  }
  c.boundary = nullptr;
  return EndStage(ctx);
}

bool StubRunProsodyStage(EngineContext& ctx) {
  StageCursor& c = ctx.Cursor(STAGE_3);
  if (!BeginStage(ctx, c)) return EndStage(ctx);
  for (SegmentNode* n = c.scan; n != nullptr; n = NextNode(ctx, n)) {
    if (n->Kind() == NodeKind::Phonetic) {
      n->SetKind(NodeKind::Segment);
      // Stage 4 reads the duration in frames from `value`: a '3' gives (3 + 1) x 50 = 200, a
      // letter 10.
      n->value = static_cast<uint32_t>(StubSegmentFrames(n->symbol));
      // Half the pitch fits a byte where the full value may not: 180 Hz is kept as 90. WriteFrames
      // copies it to the F0 track unchanged, and 512 Hz or more would wrap.
      n->second = static_cast<uint8_t>(c.pitchHz / 2);
    } else if (n->Kind() == NodeKind::Command) {
      ApplyControlCommand(ctx, n);
    }
  }
  c.boundary = nullptr;
  return EndStage(ctx);
}

// Writes `count` frames at the write position and commits them. The caller must have checked for
// room, and `count` must be at least 1.
void WriteFrames(EngineContext& ctx, const SegmentNode* segment, int32_t count, bool endsSegment) {
  StubBackEnd& st = State(ctx);
  FrameRing& ring = ctx.frameRing;
  const bool voiced = IsStubLetter(segment->symbol);
  for (int32_t k = 0; k < count; ++k) {
    // The counters keep growing and only the slot wraps; the mask works because RING_FRAMES is a
    // power of two.
    const int slot = (st.writeCounter + k) & (RING_FRAMES - 1);
    for (int t = 0; t < TRACK_COUNT; ++t) ring.tracks[t][slot] = ctx.trackNeutral[t];
    ring.tracks[P_AV][slot] = voiced ? STUB_VOICED_AV : 0;
    ring.tracks[P_AF][slot] = 0;
    ring.tracks[P_AH][slot] = 0;
    ring.tracks[P_F0][slot] = voiced ? segment->second : 0;
    // Slots are reused, so marks from the previous trip round the ring have to go.
    ring.segmentEnd.Clear(slot);
    ring.tone.Clear(slot);
  }
  // Marks the last frame: from write position 40, ten frames put it on frame 49. This must follow
  // the loop, which clears marks, and precede the commit, which moves writeCounter.
  if (endsSegment) ring.segmentEnd.Set((st.writeCounter + count - 1) & (RING_FRAMES - 1));
  ctx.lang->FrameRingControl(ctx, RING_COMMIT, count);
}

// Returns STAGE4_DONE when BeginStage declines, STAGE4_RING_FULL when it stops inside a segment,
// and STAGE4_MORE after a pass over the whole list.
int32_t StubRunSynthesisByRule(EngineContext& ctx) {
  StageCursor& c = ctx.Cursor(STAGE_4);
  StubBackEnd& st = State(ctx);
  if (!BeginStage(ctx, c)) {
    EndStage(ctx);
    return STAGE4_DONE;
  }
  for (SegmentNode* n = c.scan; n != nullptr; n = NextNode(ctx, n)) {
    if (n->Kind() == NodeKind::Command) {
      ApplyControlCommand(ctx, n);
      continue;
    }
    if (n->Kind() != NodeKind::Segment) continue;
    // On re-entry after a full ring this is still the same node, and its remaining count must be
    // kept; reloading it would write the first frames twice.
    if (st.segment != n) {
      st.segment = n;
      st.segmentFramesLeft = static_cast<int32_t>(n->value);
    }
    while (st.segmentFramesLeft > 0) {
      // A '9' lasts 500 frames: fifteen chunks of 32, then one of 20. Chunks let a segment longer
      // than the ring pass through it.
      int32_t chunk = st.segmentFramesLeft < STUB_CHUNK_FRAMES ? st.segmentFramesLeft : STUB_CHUNK_FRAMES;
      if (!ctx.lang->FrameRingControl(ctx, RING_HAS_ROOM, chunk)) {
        ctx.frameRing.framesNeeded = chunk;
        // Parks the cursor on the unfinished node so that a later pass can resume there.
        c.scan = c.boundary = c.firstMasked = n;
        EndStage(ctx);
        return STAGE4_RING_FULL;
      }
      st.segmentFramesLeft -= chunk;
      WriteFrames(ctx, n, chunk, st.segmentFramesLeft == 0);
    }
    st.segmentsWritten++;
    // Were the pointer kept, a later node at the same address would look half-written with no
    // frames left, and be skipped.
    st.segment = nullptr;
  }
  c.boundary = nullptr;
  EndStage(ctx);
  return STAGE4_MORE;
}

bool StubFrameRingControl(EngineContext& ctx, int op, int32_t n) {
  StubBackEnd& st = State(ctx);
  FrameRing& ring = ctx.frameRing;
  switch (op) {
    case RING_HAS_ROOM:
      // Both counters are absolute, so their difference is the number of unread frames: write 100,
      // read 60 and n 32 need a ring of at least 72.
      return (st.writeCounter - ring.readCounter) + n <= RING_FRAMES;
    case RING_COMMIT:
      st.writeCounter += n;
      st.framesWritten += static_cast<uint32_t>(n);
      ring.endFrame = st.writeCounter;
      ring.drained = 0;
      return true;
    case RING_FRAME_READY:
      return ring.readCounter < st.writeCounter;
    // Advances without a check, so RING_FRAME_READY has to be asked first.
    case RING_TAKE_FRAME:
      ring.readCounter++;
      return true;
    default:
      ReportPipelineError(ERR_UNKNOWN_RING_OP);
      return false;
  }
}

void StubResetWordStage(EngineContext& ctx) { ctx.Cursor(STAGE_2).kindMask = STAGE2_KIND_MASK; }
void StubResetProsodyStage(EngineContext& ctx) { ctx.Cursor(STAGE_3).kindMask = STAGE3_KIND_MASK; }

void StubResetTrackState(EngineContext& ctx) {
  ctx.Cursor(STAGE_4).kindMask = STAGE4_KIND_MASK;
  // WriteFrames starts each frame from these values, so ctx.neutralFrame must be filled before
  // this runs.
  for (int t = 0; t < TRACK_COUNT; ++t) ctx.trackNeutral[t] = ctx.neutralFrame[t];
  StubBackEnd& st = State(ctx);
  // Forgets a half-written segment but leaves the write position and totals alone.
  st.segment = nullptr;
  st.segmentFramesLeft = 0;
}

void StubResetFrameRings(EngineContext& ctx) {
  // The ring holds the read counter and the back end the write counter; they are reset together
  // because their difference is the fill level.
  ctx.frameRing = FrameRing{};
  ctx.frameRing.endFrame = -1;
  State(ctx) = StubBackEnd{};
}

// Plain 7-bit characters pass; e-acute becomes `e` and the accent code `1`; other 8-bit
// characters are dropped.
uint8_t StubFoldAccent(uint8_t* io) {
  // The base character is returned and the accent code goes back through `io`, 0 meaning none.
  uint8_t c = *io;
  if (c < 128) {
    *io = 0;
    return c;
  }
  if (c == 0xE9) {
    *io = '1';
    return 'e';
  }
  *io = 0;
  return 0;
}

struct PronounceableTable {
  uint8_t bits[128];
  constexpr PronounceableTable() : bits{} {
    for (int c = 0; c < 128; ++c) {
      // `&` is included so that word boundaries survive stage 1.
      if (IsStubLetter(static_cast<uint8_t>(c)) || IsStubDigit(static_cast<uint8_t>(c)) || c == '&') bits[c] = 3;
    }
  }
};
constexpr PronounceableTable kPronounceable{};
// One plane is 128 symbols; the five must agree with phoneticFeaturePlanes in MakeStub.
constexpr uint8_t kFeatures[5 * 128] = {};

const VoiceQualityRow kRows[10] = {
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}}, {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}}, {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}}, {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}}, {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}}, {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
};
const int32_t kSourceGain[10] = {17368, 17368, 17368, 17368, 17368, 17368, 17368, 17368, 17368, 17368};

SynthData MakeSynthData() {
  SynthData d{};
  d.neutralFrame = kStubNeutralFrame;
  d.trackLimits = kStubTrackLimits;
  d.voiceQualityRows = kRows;
  d.voiceSourceGain = kSourceGain;
  d.lowestSoundingAmplitude = 0;
  d.noiseControlInWord0 = true;
  return d;
}
// Modules keep a pointer to this object, so it needs static lifetime.
const SynthData kSynth = MakeSynthData();

LanguageModule MakeStub(int32_t voiceCount) {
  LanguageModule m{};
  m.RunTextRules = StubRunTextRules;
  m.RunWordStage = StubRunWordStage;
  m.RunProsodyStage = StubRunProsodyStage;
  m.RunSynthesisByRule = StubRunSynthesisByRule;
  m.FrameRingControl = StubFrameRingControl;
  m.ResetWordStage = StubResetWordStage;
  m.ResetProsodyStage = StubResetProsodyStage;
  m.ResetTrackState = StubResetTrackState;
  m.ResetFrameRings = StubResetFrameRings;
  m.FoldAccent = StubFoldAccent;
  m.VoicePitchTable = kStubVoicePitch;
  m.VoiceRateIndexTable = kStubVoiceRateIndex;
  m.VoiceWpmTable = kStubVoiceWpm;
  // The voice tables have ten entries whatever the count, so it must not exceed 10.
  m.voiceCount = voiceCount;
  m.RateCaps = DefaultRateCaps;
  m.PronounceableSymbols = kPronounceable.bits;
  m.PhoneticFeatureTable = kFeatures;
  m.phoneticFeaturePlanes = 5;
  m.synth = &kSynth;
  m.sCommandMax = 255;
  return m;
}

}  // namespace

int32_t StubSegmentFrames(uint8_t symbol) {
  if (IsStubDigit(symbol)) return (symbol - '0' + 1) * STUB_PAUSE_FRAMES_PER_DIGIT;
  // Everything but a digit lasts this long, `&` included, though WriteFrames voices only letters.
  return STUB_LETTER_FRAMES;
}

const LanguageModule& StubLanguage() {
  static const LanguageModule module = MakeStub(10);
  return module;
}

LanguageModule StubLanguageWithVoices(int32_t voiceCount) { return MakeStub(voiceCount); }

}  // namespace vlmr::test

// The stage-4 driver: walks the Segment and FrameCommand nodes of the stage-4 span with the
// previous, current and next segments in the cursor's boundary, scan and firstMasked, looks
// ahead for what ends an utterance, inserts the pauses it needs, holds playback at the start of
// speech until enough is written, and has each segment drawn by the language's rules.
#include <algorithm>

#include "lang/tracks/frame_track.h"
#include "pipeline/engine_context.h"
#include "pipeline/errors.h"

namespace tracks {

using namespace vlmr;

namespace {

constexpr int32_t LEAD_IN_FRAMES = 4;
constexpr int32_t CLAUSE_PAUSE_FRAMES = 15;
constexpr int32_t END_PAUSE_FRAMES = 4;
constexpr int32_t LOOK_AHEAD_LIMIT = 10;
constexpr uint8_t NO_CURRENT_PITCH = 50;
constexpr uint8_t WHISPER = 1;
constexpr int32_t WHISPER_F0 = 100;
constexpr uint32_t FAST_LEADS_BIT = 0x2000;
// A text ends in at least 250 ms of exact zeros. The synthesiser renders two frames after the
// last sounding one (the resonators ring out) before its output falls to zero, and the third
// may still begin with the end of a glottal period.
constexpr int32_t END_SILENCE_FRAMES = 25;
constexpr int32_t RING_OUT_FRAMES = 3;

int32_t Ahead(EngineContext& ctx) {
  const TrackState& S = StateOf(ctx);
  return S.writtenFrame - ctx.frameRing.readCounter - S.lead;
}

// 2 when nodes went on downstream or a lead-in pause was freed in this step, else 0.
int32_t Finish(EngineContext& ctx) {
  const bool handedOn = EndStage(ctx);
  return (handedOn || StateOf(ctx).leadInFreed) ? STAGE4_MORE : STAGE4_DONE;
}

// Waiting for room (or for the converter): 2 when nodes went on downstream, else 1.
int32_t Wait(EngineContext& ctx) { return EndStage(ctx) ? STAGE4_MORE : STAGE4_RING_FULL; }

bool IsSegment(const SegmentNode* n) { return n != nullptr && n->Kind() == NodeKind::Segment; }

SegmentNode* NewPause(EngineContext& ctx, SegmentNode* ref, int mode, int32_t frames, int stress, uint8_t second,
                      uint8_t character) {
  SegmentNode* n = AllocNode(ctx, ref, mode, NodeKind::Segment, ' ');
  if (n == nullptr) return nullptr;
  n->value = static_cast<uint32_t>(frames);
  n->second = second;
  n->character = character;
  n->flags &= ~(NODE_MARK_20 | NODE_MARK_40);
  n->SetStress(stress);
  return n;
}

// A current segment needs a distinct segment before it as context: else a short lead-in pause
// goes in front of it.
bool EnsureLeadIn(EngineContext& ctx) {
  StageCursor& cursor = ctx.Cursor(STAGE_4);
  SegmentNode* current = cursor.scan;
  SegmentNode* previous = cursor.boundary;
  if (current == nullptr || (IsSegment(previous) && previous != current)) return true;
  if (ctx.pool.freeCount < 1) return false;
  SegmentNode* pause =
      NewPause(ctx, current, NODE_BEFORE, LEAD_IN_FRAMES, LEAD_IN_PAUSE, current->second, current->character);
  if (pause == nullptr) return false;
  cursor.boundary = pause;
  return true;
}

// Holds every track's last value on up to frame `until` (exclusive).
void HoldTracksUntil(EngineContext& ctx, int32_t until) {
  TrackState& S = StateOf(ctx);
  for (int k = 0; k < TRACKS; ++k) {
    uint8_t* r = ctx.frameRing.tracks[k];
    const uint8_t last = r[(S.trackEnd[k] - 1) & (RING_FRAMES - 1)];
    for (int32_t f = S.trackEnd[k]; f < until; ++f) r[f & (RING_FRAMES - 1)] = last;
    S.trackEnd[k] = std::max(S.trackEnd[k], until);
    S.trackStart[k] = std::max(S.trackStart[k], S.trackEnd[k] - S.lead);
  }
  S.writtenFrame = std::max(S.writtenFrame, until);
  S.highFrame = std::max(S.highFrame, until);
}

bool SoundingFrame(const FrameRing& ring, int32_t frame) {
  const int i = frame & (RING_FRAMES - 1);
  return (ring.tracks[P_AV][i] | ring.tracks[P_AF][i] | ring.tracks[P_AH][i]) != 0;
}

// The end of a text: the pauses that close it are played only up to the look-ahead, and a
// final stop draws its release and aspiration into them, so after "Tag!" (a short pause) only
// about 100 ms stay silent. The silence the text closes with is held on until the played end
// lies END_SILENCE_FRAMES of exact zeros after the last sounding frame.
void HoldEndSilence(EngineContext& ctx) {
  TrackState& S = StateOf(ctx);
  const FrameRing& ring = ctx.frameRing;
  // Held frames repeat the last written one: only silence may be held on.
  if (SoundingFrame(ring, S.writtenFrame - 1)) return;
  const int32_t end = S.writtenFrame - S.lead;  // the first frame that is not played
  // Only the frames that could shorten the silence are looked at (a ring holds far more, played
  // or not, so they are all still there).
  const int32_t span = RING_OUT_FRAMES + END_SILENCE_FRAMES;
  int32_t wanted = end;
  for (int32_t f = end - 1; f >= end - span; --f) {
    if (SoundingFrame(ring, f)) {
      wanted = f + 1 + span;
      break;
    }
  }
  // Never past what the ring can hold ahead of the frame being played.
  const int32_t most = ring.readCounter + RING_FRAMES - 1 - S.secondLead;
  const int32_t until = std::min(wanted, most - S.lead) + S.lead;
  if (until > S.writtenFrame) HoldTracksUntil(ctx, until);
}

// The text's last segment counts as done when the last frame before the look-ahead is played.
// Its mark moves there; when that frame is not after the mark before it (or is already
// played), the tracks are held on until it is.
void MoveEndMark(EngineContext& ctx) {
  TrackState& S = StateOf(ctx);
  FrameRing& ring = ctx.frameRing;
  const int32_t lowest = std::max(S.earlierMark + 1, ring.readCounter);
  int32_t mark = S.writtenFrame - S.lead - 1;
  if (mark < lowest) {
    HoldTracksUntil(ctx, lowest + S.lead + 1);
    mark = lowest;
  }
  ring.segmentEnd.Clear(S.lastMark);
  ring.segmentEnd.Set(mark);
  S.lastMark = mark;
  ring.endFrame = S.writtenFrame - S.lead;
}

int32_t CommandStep(EngineContext& ctx) {
  TrackState& S = StateOf(ctx);
  StageCursor& cursor = ctx.Cursor(STAGE_4);
  const int32_t left = EmitCommandFrames(ctx);
  FrameRingControl(ctx, RING_COMMIT, 0);
  S.afterCommandFrames = 1;
  ctx.frameRing.framesNeeded = left > 0 ? 1 : 0;
  if (left == 0) {
    SegmentNode* command = cursor.scan;
    if (command != nullptr && command->Kind() == NodeKind::FrameCommand) {
      cursor.boundary = command;
      cursor.scan = cursor.firstMasked = NextNode(ctx, command);
    }
    S.lookAheadState = AHEAD_SEGMENT;
  }
  S.holdState = 5;
  return Wait(ctx);
}

// The language's rules, or, when it has none, every track held for the segment's frames.
void RunRules(EngineContext& ctx, const SegmentNode* current) {
  TrackState& S = StateOf(ctx);
  const TrackLanguage& lang = LanguageOf(ctx);
  if (lang.RunPhonemeRules != nullptr) {
    lang.RunPhonemeRules(ctx);
    return;
  }
  for (int k = 0; k < TRACKS; ++k) {
    S.transitions[k] = TrackTransition{4, 0, 0, static_cast<int32_t>(current->value), 0, 0, S.currentValue[k]};
    DrawTrack(ctx, k);
  }
}

}  // namespace

SegmentNode* InsertBoundarySegments(EngineContext& ctx, SegmentNode* after, int kind) {
  TrackState& S = StateOf(ctx);
  StageCursor& cursor = ctx.Cursor(STAGE_4);
  SegmentNode* current = cursor.scan;
  // Two pauses, and a lead-in before the first when it becomes the current segment.
  const int32_t needed = current != nullptr ? 2 : 3;
  if (after == nullptr) return nullptr;
  if (ctx.pool.freeCount < needed) {
    S.nodesLacking = 1;
    return nullptr;
  }
  const uint8_t second = current != nullptr ? current->second : NO_CURRENT_PITCH;
  const uint8_t character = current != nullptr ? current->character : 0;
  const int32_t frames = kind == AHEAD_CLAUSE ? CLAUSE_PAUSE_FRAMES : S.lead + S.secondLead + 10;
  SegmentNode* first = NewPause(ctx, after, NODE_AFTER, frames, BOUNDARY_PAUSE, second, character);
  SegmentNode* end = NewPause(ctx, first, NODE_AFTER, END_PAUSE_FRAMES, END_PAUSE, second, character);
  SegmentNode* result = first;
  if (current == nullptr) {
    cursor.scan = first;
    result = end;
  }
  ReleaseHold(ctx);
  return result;
}

SegmentNode* FindNextSegment(EngineContext& ctx) {
  TrackState& S = StateOf(ctx);
  const TrackLanguage& lang = LanguageOf(ctx);
  StageCursor& cursor = ctx.Cursor(STAGE_4);
  if (!EnsureLeadIn(ctx)) {
    S.nodesLacking = 1;
    return nullptr;
  }
  SegmentNode* current = cursor.scan;

  // With no current node (a finished frame command, the nodes behind it all passed), the scan
  // starts behind the previous node, so that what ends the utterance is found.
  SegmentNode* from = current != nullptr ? current : cursor.boundary;
  int passed = 0;
  SegmentNode* found = nullptr;
  SegmentNode* command = nullptr;  // the `C`, `x` or `i` that stopped the scan
  bool endFound = false;
  for (SegmentNode* n = from != nullptr ? NextNode(ctx, from) : nullptr; n != nullptr; n = NextNode(ctx, n)) {
    const NodeKind kind = n->Kind();
    if (kind == NodeKind::Segment) {
      found = n;
      break;
    }
    if (kind == NodeKind::FrameCommand) {
      S.lookAheadState = AHEAD_COMMAND;
      found = n;
      break;
    }
    if (kind == NodeKind::Phonetic && SymbolHasFeature(ctx, n->symbol, lang.breakSymbol)) ReleaseHold(ctx);
    if (kind == NodeKind::Command) {
      if (n->symbol == 'C') {
        S.lookAheadState = AHEAD_CLAUSE;
        command = n;
        break;
      }
      if (n->symbol == 'x' || (n->symbol == 'i' && ctx.resetRequest != 0)) {
        command = n;
        endFound = true;
        break;
      }
    }
    ++passed;
  }

  if (endFound) {
    command->flags |= NODE_MARK_20;
    S.lookAheadState = AHEAD_END;
  }
  if (IsSegment(found)) {
    if (S.lookAheadState == AHEAD_COMMAND && IsPause(found, END_PAUSE)) return found;
    S.lookAheadState = AHEAD_SEGMENT;
  }
  if (passed >= LOOK_AHEAD_LIMIT) S.lookAheadState = AHEAD_NOTHING;

  const bool nothing = found == nullptr && command == nullptr;
  SegmentNode* result = nullptr;
  if (S.lookAheadState == AHEAD_SEGMENT || (nothing && S.lookAheadState != AHEAD_NOTHING)) {
    if (!lang.keepHoldMarkOnSegment) {
      ctx.frameRing.endFrame = NO_HOLD;
      ctx.frameRing.drained = 0;
    }
    return found;
  }
  switch (S.lookAheadState) {
    case AHEAD_CLAUSE:
    case AHEAD_END:
      result = InsertBoundarySegments(ctx, command, S.lookAheadState);
      break;
    case AHEAD_NOTHING:
      result = InsertBoundarySegments(ctx, cursor.last, AHEAD_NOTHING);
      break;
    case AHEAD_COMMAND:
      if (!lang.pausesBeforeFrameCommand) return found;
      result = InsertBoundarySegments(ctx, PrevNode(ctx, found), AHEAD_COMMAND);
      break;
    default:
      break;
  }
  // Pauses made the current segment: it needs its lead-in too.
  if (result != nullptr && !EnsureLeadIn(ctx)) {
    S.nodesLacking = 1;
    return nullptr;
  }
  return result;
}

int32_t RunSynthesisByRule(EngineContext& ctx) {
  TrackState& S = StateOf(ctx);
  const TrackLanguage& lang = LanguageOf(ctx);
  FrameRing& ring = ctx.frameRing;
  StageCursor& cursor = ctx.Cursor(STAGE_4);
  S.leadInFreed = 0;
  S.nodesLacking = 0;

  // 1.
  BeginStage(ctx, cursor);
  if (cursor.boundary == nullptr && cursor.scan == nullptr && cursor.firstMasked == nullptr) return Finish(ctx);

  // 2. Leads.
  if ((cursor.nBits & FAST_LEADS_BIT) == 0 && cursor.rateLevel < lang.fastLeadRateLevel) {
    S.lead = 12;
    S.secondLead = 15;
    S.thirdLead = 20;
  } else {
    S.lead = 2;
    S.secondLead = 3;
    S.thirdLead = 4;
  }

  // 3.
  if (ring.endFrame != NO_HOLD && Ahead(ctx) < 9 && S.holdState == 0) S.holdState = 1;

  // 4.
  SegmentNode* current = cursor.scan;
  if (S.lookAheadState == AHEAD_END && IsPause(current, END_PAUSE)) return Finish(ctx);
  if (current != nullptr) {
    // 5. Frame commands.
    if (S.lookAheadState == AHEAD_COMMAND || !IsSegment(current)) {
      S.lookAheadState = AHEAD_COMMAND;
      if (!IsSegment(current) || IsPause(current, END_PAUSE)) return CommandStep(ctx);
    }
    // 6. Room for the segment. One longer than an empty ring can take is cut to what it can.
    const int32_t most = std::max(0, RING_FRAMES - 1 - S.secondLead - S.lead - (S.highFrame - S.writtenFrame));
    if (current->value > static_cast<uint32_t>(most)) current->value = static_cast<uint32_t>(most);
    const int32_t frames = static_cast<int32_t>(current->value);
    ring.framesNeeded = frames;
    if (!FrameRingControl(ctx, RING_HAS_ROOM, frames)) {
      ReleaseHold(ctx);
      return Wait(ctx);
    }
    if (lang.releaseFarAhead && Ahead(ctx) > 64) {
      ReleaseHold(ctx);
      ctx.stage3Idle = 0;
    }
    if (cursor.p == 0) ReleaseHold(ctx);
  }

  // 7.
  SegmentNode* next = FindNextSegment(ctx);
  cursor.firstMasked = next;
  if (next == nullptr) {
    if (S.nodesLacking) {
      EndStage(ctx);
      return STAGE4_MORE;
    }
    return Finish(ctx);
  }
  if (current == nullptr) {
    if (cursor.scan == nullptr) return Finish(ctx);
    // Pauses closing the utterance after a frame command became the current segment: it is
    // drawn in the next step, once there is room for it.
    FrameRingControl(ctx, RING_COMMIT, 0);
    EndStage(ctx);
    return STAGE4_MORE;
  }
  current = cursor.scan;

  // 8.
  if (current->symbol != ' ') {
    if (S.holdState == 0) {
      S.holdState = 4;
    } else if (S.holdState == 1) {
      S.holdState = 2;
    }
  }

  // 9. The first segment after a reset has no pitch before it: a voiced one sets in on its own
  // pitch instead of gliding from the tracks' default (100 Hz), a scoop of up to an octave in a
  // high voice.
  if (S.pitchUnset) {
    if (current->second != 0 && HasFeature(ctx, current, lang.voiced))
      S.currentValue[P_F0] = TrackByteToUnit(P_F0, current->second);
    S.pitchUnset = 0;
  }
  RunRules(ctx, current);
  AdvanceTrackTimes(ctx);

  // 10.
  if (!HasFeature(ctx, current, lang.voiced)) S.currentValue[P_F0] = S.lastVoicedF0;
  if (current->character == WHISPER) S.lastVoicedF0 = S.currentValue[P_F0] = WHISPER_F0;

  // 11.
  if (IsPause(cursor.boundary, LEAD_IN_PAUSE)) {
    FreeNode(ctx, cursor.boundary, NODE_AFTER);
    S.leadInFreed = 1;
  }

  // 12.
  if (S.holdState == 2 && Ahead(ctx) > 8) {
    ReleaseHold(ctx);
    S.holdState = 3;
  }

  // 13.
  cursor.boundary = current;
  cursor.scan = NextNode(ctx, current);
  cursor.firstMasked = NextNode(ctx, next);

  // 14.
  SegmentNode* now = cursor.scan;
  if (!IsPause(now, END_PAUSE)) {
    FrameRingControl(ctx, RING_COMMIT, 0);
    return Finish(ctx);
  }

  // 15. Utterance end: playback stops before the look-ahead frames.
  ring.drained = 0;
  ring.endFrame = S.writtenFrame - S.lead;
  for (SegmentNode* n = NextNode(ctx, now); n != nullptr; n = NextNode(ctx, n)) {
    if (n->Kind() == NodeKind::Segment || n->Kind() == NodeKind::FrameCommand) {
      FrameRingControl(ctx, RING_COMMIT, 0);
      return Finish(ctx);
    }
  }
  FreeNode(ctx, now, NODE_AFTER);
  cursor.boundary = cursor.scan = cursor.firstMasked = nullptr;
  HoldEndSilence(ctx);
  MoveEndMark(ctx);
  FrameRingControl(ctx, RING_COMMIT, 0);
  return Finish(ctx);
}

}  // namespace tracks

// The French stage-4 driver and frame ring: the ring's accounting, the resets, the six-state
// machine that walks the segments of the stage-4 span, the look-ahead with its inserted boundary
// pauses, and the frame commands `g`, `s` and `t`.
#include "lang/french/stage4.h"

#include <algorithm>
#include <cstring>

#include "lang/french/stage4_tables.h"
#include "pipeline/engine_context.h"
#include "pipeline/errors.h"
#include "pipeline/language_module.h"
#include "pipeline/text_front_end.h"

namespace fr {

using namespace vlmr;

Stage4& Stage4Of(EngineContext& ctx) { return ctx.backEndStorage.As<Stage4>(); }

uint32_t CommittedFrameCount(EngineContext& ctx) { return Stage4Of(ctx).CommittedTotal; }

bool FrameRingControl(EngineContext& ctx, int op, int32_t n) {
  Stage4& S = Stage4Of(ctx);
  FrameRing& ring = ctx.frameRing;
  switch (op) {
    case RING_HAS_ROOM:
      return ring.framesNeeded <= S.Room;
    case RING_COMMIT:
      S.Written += n;
      S.CommittedTotal += static_cast<uint32_t>(n);
      S.Available += n;
      S.Room -= n;
      if (ring.readCounter >= REBASE_AT) {
        for (int32_t& end : S.TrackEnd) end -= REBASE_BY;
        S.Written -= REBASE_BY;
        ring.readCounter -= REBASE_BY;
        if (ring.endFrame != -1) ring.endFrame -= REBASE_BY;
      }
      return true;
    case RING_FRAME_READY:
      return ring.readCounter + S.Lead < S.Written;
    case RING_TAKE_FRAME:
      ring.readCounter += 1;
      S.Available -= 1;
      S.Room = std::min(S.Room + 1, RING_FRAMES);
      return true;
    default:
      ReportPipelineError(ERR_UNKNOWN_RING_OP);
      return false;
  }
}

void SetFrameNeed(EngineContext& ctx, int32_t n) { ctx.frameRing.framesNeeded = n; }

void ResetFrameRings(EngineContext& ctx) {
  Stage4& S = Stage4Of(ctx);
  FrameRing& ring = ctx.frameRing;
  for (int t = 0; t < TRACKS; ++t) {
    S.Track[t].Shape = SHAPE_PLAIN;
    S.Track[t].DelayFrames = 0;
    S.TrackEnd[t] = 10;
    std::memset(ring.tracks[t], TrackDefaults[t], RESET_WRITTEN);
  }
  // The converter starts held a lead behind the writer, where an end boundary leaves it: the rest
  // frames before the hold mark count as played and are not rendered. A text that follows
  // another in the same run starts after the lead of the boundary pause before it; had the fresh
  // ring played its first frames too, the same texts would give more audio spoken in two runs
  // than in one, and whether the speech thread ends its run between two queued texts depends on
  // when the client's calls reach it.
  ring.readCounter = RESET_WRITTEN - RING_LEAD;
  S.Written = RESET_WRITTEN;
  S.Available = RING_LEAD;
  S.Room = RING_FRAMES - RING_LEAD;
  ring.framesNeeded = 0;
  ring.endFrame = RESET_WRITTEN - RING_LEAD;
  ring.drained = 1;
  S.CommittedTotal = 10;
  ring.playedSegments = 0;
  S.Lead = RING_LEAD;
  S.ForwardCap = RING_FORWARD_CAP;
  ring.segmentEnd = FrameMarkBits{};
  ring.tone = ToneFrameBits{};
}

void ResetTrackState(EngineContext& ctx) {
  Stage4& S = Stage4Of(ctx);
  S.State = S4_FIND;
  ctx.Cursor(STAGE_4).kindMask = STAGE4_KIND_MASK;
  std::memcpy(ctx.trackNeutral, ctx.neutralFrame, TRACKS);
  for (int t = 0; t < TRACKS; ++t) S.Previous[t] = TrackByteToUnit(t, TrackDefaults[t]);
  // The node pool is rebuilt with the stages: nothing of the old span is kept.
  S.current = S.previous = S.beforePrevious = S.next = S.afterNext = nullptr;
  S.FrameCommandLeft = 0;
}

namespace {

constexpr uint8_t WHISPER = 1;

bool IsSegment(const SegmentNode* n) { return n != nullptr && n->Kind() == NodeKind::Segment; }

// A blank that stage 4 inserted itself (before a segment, or as a boundary pause).
bool IsInsertedBlank(const SegmentNode* n) { return IsSegment(n) && n->symbol == ' ' && n->Stress() == 1; }

void ReleaseHold(EngineContext& ctx) {
  ctx.frameRing.endFrame = -1;
  ctx.frameRing.drained = 0;
}

SegmentNode* NewBlank(EngineContext& ctx, SegmentNode* ref, int mode, const SegmentNode* model) {
  SegmentNode* n = AllocNode(ctx, ref, mode, NodeKind::Segment, ' ');
  if (n == nullptr) return nullptr;
  n->value = INSERTED_BLANK_FRAMES;
  n->second = model != nullptr ? model->second : 0;
  n->character = model != nullptr ? model->character : 0;
  n->flags &= ~(NODE_MARK_20 | NODE_MARK_40);
  n->SetStress(1);
  n->extra = 0;
  return n;
}

// The node after the finished current one becomes current; the next BeginStage applies the
// commands from there up to the next segment or frame command.
void MoveOn(EngineContext& ctx, SegmentNode* x) {
  Stage4& S = Stage4Of(ctx);
  StageCursor& cursor = ctx.Cursor(STAGE_4);
  S.current = x;
  cursor.scan = x;
  cursor.firstMasked = x;
}

int32_t Finish(EngineContext& ctx, int32_t result) {
  Stage4& S = Stage4Of(ctx);
  if (S.beforePrevious != nullptr) ctx.Cursor(STAGE_4).boundary = S.beforePrevious;
  const bool handedOn = EndStage(ctx);
  if (result == STAGE4_DONE || result == STAGE4_RING_FULL) return handedOn ? STAGE4_MORE : result;
  return STAGE4_MORE;
}

void CommandDone(EngineContext& ctx, SegmentNode* command) {
  Stage4& S = Stage4Of(ctx);
  SegmentNode* x = NextNode(ctx, command);
  // With no segment behind it, the command itself may go on to the retire stage.
  if (S.beforePrevious == nullptr) ctx.Cursor(STAGE_4).boundary = x;
  MoveOn(ctx, x);
  S.State = S4_FIND;
}

void LookAhead(EngineContext& ctx) {
  Stage4& S = Stage4Of(ctx);
  S.next = FindNextSegment(ctx, S.current);
  if (S.next == nullptr) {
    S.State = S4_WAIT_NEXT;
    return;
  }
  S.afterNext = FindNextSegment(ctx, S.next);
  S.State = S.afterNext != nullptr ? S4_READY : S4_WAIT_AFTER;
}

// Draws the current segment into the ring.
int32_t RealiseCurrent(EngineContext& ctx) {
  Stage4& S = Stage4Of(ctx);
  StageCursor& cursor = ctx.Cursor(STAGE_4);
  FrameRing& ring = ctx.frameRing;
  SegmentNode* c = S.current;

  c->value = std::clamp<uint32_t>(c->value, 1, MAX_SEGMENT_FRAMES);
  SetFrameNeed(ctx, static_cast<int32_t>(c->value) + NEED_MARGIN);
  if (!FrameRingControl(ctx, RING_HAS_ROOM, ring.framesNeeded)) {
    ReleaseHold(ctx);
    return Finish(ctx, STAGE4_RING_FULL);
  }
  if (cursor.p == 0) ReleaseHold(ctx);

  if (!IsSegment(S.beforePrevious) || S.beforePrevious == c) {
    if (ctx.pool.freeCount < 2) return Finish(ctx, STAGE4_MORE);  // wait for the retire stage
    SegmentNode* nearer = NewBlank(ctx, c, NODE_BEFORE, c);
    SegmentNode* other = NewBlank(ctx, nearer, NODE_BEFORE, c);
    S.previous = nearer;
    S.beforePrevious = other;
  }

  DispatchPhonemeRule(ctx);
  if (c->character == WHISPER) S.Previous[P_F0] = 100;

  if (IsInsertedBlank(S.beforePrevious)) FreeNode(ctx, S.beforePrevious, NODE_AFTER);
  S.beforePrevious = S.previous;
  const int32_t n = static_cast<int32_t>(c->value);

  if (!IsInsertedBlank(c)) {
    S.previous = c;
    ring.segmentEnd.Set(S.Written + n - 1);
    MoveOn(ctx, NextNode(ctx, c));
    S.State = S4_FIND;
    if (S.Written - S.Lead - ring.readCounter < 9) {
      FrameRingControl(ctx, RING_COMMIT, n);
      return Finish(ctx, STAGE4_MORE);
    }
    ring.endFrame = -1;
  } else {
    // The first of three boundary pauses: it is drawn, and all three go.
    SegmentNode* x = FreeNode(ctx, c, NODE_AFTER);
    for (int k = 0; k < 2 && IsInsertedBlank(x); ++k) x = FreeNode(ctx, x, NODE_AFTER);
    S.afterNext = x;
    S.State = (x != nullptr && x->Kind() == NodeKind::Command && (x->flags & NODE_MARK_20) != 0) ? S4_STOPPED
                                                                                                : S4_FIND;
    if (IsInsertedBlank(S.beforePrevious)) FreeNode(ctx, S.beforePrevious, NODE_AFTER);
    // No segment before the next one: it gets fresh blanks, and all before x is finished.
    S.beforePrevious = nullptr;
    S.previous = nullptr;
    cursor.boundary = x;
    MoveOn(ctx, x);
    // The converter stops a lead short of the end of what is written, pause included.
    ring.endFrame = S.Written + n - S.Lead;
  }
  ring.drained = 0;
  FrameRingControl(ctx, RING_COMMIT, n);
  return Finish(ctx, STAGE4_MORE);
}

}  // namespace

int32_t RunSynthesisByRule(EngineContext& ctx) {
  Stage4& S = Stage4Of(ctx);
  StageCursor& cursor = ctx.Cursor(STAGE_4);
  BeginStage(ctx, cursor);
  switch (S.State) {
    case S4_FIND: {
      SegmentNode* c = cursor.firstMasked;
      S.current = c;
      if (c == nullptr) break;
      if (c->Kind() == NodeKind::FrameCommand) {
        S.FrameCommandLeft = static_cast<int32_t>(c->value & 255);
        S.FrameCommandLeft = WriteCommandFrames(ctx, c->symbol, S.FrameCommandLeft, S.Room, true);
        ReleaseHold(ctx);
        if (S.FrameCommandLeft == 0) CommandDone(ctx, c);
        else S.State = S4_COMMAND;
        return Finish(ctx, STAGE4_MORE);
      }
      if (c->Kind() == NodeKind::Segment) LookAhead(ctx);
      break;
    }
    case S4_WAIT_NEXT:
      if (IsSegment(S.current)) LookAhead(ctx);
      break;
    case S4_WAIT_AFTER:
      S.afterNext = FindNextSegment(ctx, S.next);
      if (S.afterNext != nullptr) S.State = S4_READY;
      break;
    case S4_COMMAND: {
      SegmentNode* c = S.current;
      if (c == nullptr) {
        S.State = S4_FIND;
        break;
      }
      S.FrameCommandLeft = WriteCommandFrames(ctx, c->symbol, S.FrameCommandLeft, S.Room, false);
      if (S.FrameCommandLeft == 0) CommandDone(ctx, c);
      // Frames still to write wait for room: the converter makes it between two runs.
      return Finish(ctx, STAGE4_MORE);
    }
    default:
      break;
  }
  if (S.State != S4_READY) return Finish(ctx, STAGE4_DONE);
  return RealiseCurrent(ctx);
}

SegmentNode* InsertBoundarySegments(EngineContext& ctx, SegmentNode* node, bool after) {
  Stage4& S = Stage4Of(ctx);
  if (node == nullptr || ctx.pool.freeCount < 3) return nullptr;
  const int mode = after ? NODE_AFTER : NODE_BEFORE;
  SegmentNode* a = NewBlank(ctx, node, mode, S.current);
  SegmentNode* b = NewBlank(ctx, a, mode, S.current);
  SegmentNode* c = NewBlank(ctx, b, mode, S.current);
  SegmentNode* first = after ? a : c;
  first->value = static_cast<uint32_t>(S.Lead + 10);
  return first;
}

namespace {

// True when the rest of the phrase is still on its way to stage 4: an earlier stage has work, or
// text of the block is still to be fed, held by the front end or waiting in the rings, and the
// pool leaves the prosody stage room to run. Whether stage 0 happened to find the rings empty at
// this step does not count, so the answer is the same however the text is handed in.
bool MoreSegmentsComing(const EngineContext& ctx) {
  if (ctx.pool.freeCount < STAGE3_MIN_FREE) return false;
  return ctx.stage3Pending || ctx.stage2Pending || ctx.stage1Pending || !ctx.noInput || !vlmr::BlockPassed(ctx);
}

}  // namespace

SegmentNode* FindNextSegment(EngineContext& ctx, SegmentNode* node) {
  Stage4& S = Stage4Of(ctx);
  if (node == nullptr) return nullptr;
  int passed = 0;
  // A pause segment or break punctuation on the way: the phrase ends here.
  bool phraseEnds = node->Kind() == NodeKind::Segment && node->symbol == ' ' && node->extra != PAUSE_INSIDE_PHRASE;
  for (SegmentNode* n = node;;) {
    SegmentNode* following = NextNode(ctx, n);
    if (following == nullptr) {
      if (passed < 10) {
        if (S.Written - ctx.frameRing.readCounter - S.Lead > 8) return nullptr;
        // The prosody stage hands a long phrase on in parts (a group cut by size, the short
        // first group of a text), and the render loop has played everything up to the lead by
        // the time the part is drawn. A boundary pause here would be a hole in the middle of the
        // phrase: wait for the rest, which is on its way.
        if (!phraseEnds && MoreSegmentsComing(ctx)) return nullptr;
      }
      return InsertBoundarySegments(ctx, ctx.Cursor(STAGE_4).last, true);
    }
    n = following;
    ++passed;
    switch (n->Kind()) {
      case NodeKind::Segment:
        return n;
      case NodeKind::FrameCommand:
        return InsertBoundarySegments(ctx, n, false);
      case NodeKind::Phonetic:
        if (n->symbol != 0 && std::strchr("!,.?]", n->symbol) != nullptr) {
          ReleaseHold(ctx);
          phraseEnds = true;
        }
        break;
      case NodeKind::Command:
        if (n->symbol == 'C') return InsertBoundarySegments(ctx, n, false);
        // An end of text stops the stage until the reset it causes. A bookmark becomes an end
        // mark only while a reset is already requested: a client's bookmark never resets the
        // pipeline, so the text behind it and its text-done are never lost.
        if (n->symbol == 'x' || (n->symbol == 'i' && ctx.resetRequest != 0)) {
          n->flags |= NODE_MARK_20;
          return InsertBoundarySegments(ctx, n, false);
        }
        break;
      default:
        break;
    }
  }
}

int32_t WriteCommandFrames(EngineContext& ctx, uint8_t symbol, int32_t count, int32_t room, bool first) {
  Stage4& S = Stage4Of(ctx);
  FrameRing& ring = ctx.frameRing;
  if (first) {
    S.ToneF0 = 0;
    const SegmentNode* node = S.current;
    switch (symbol) {
      case 'g':
        std::memcpy(S.CommandFrame, ctx.trackNeutral, TRACKS);
        break;
      case 's':
        std::memcpy(S.CommandFrame, TrackDefaults, TRACKS);
        break;
      case 't': {
        if (node == nullptr) break;
        const int row = node->Stress() + ((node->flags & NODE_MARK_20) != 0 ? 4 : 0) +
                        ((node->flags & NODE_MARK_40) != 0 ? 8 : 0);
        if (row >= TONE_ROWS) break;  // no such tone: the previous frame is kept
        const uint8_t* src = ToneFrameRows[row];
        if (src[P_F1] == TONE_FROM_CONTEXT) S.ToneF0 = node->second;
        const int32_t attenuation = ctx.Cursor(STAGE_4).attenuation;
        for (int t = 0; t < TRACKS; ++t) {
          int32_t b = src[t];
          if (b == TONE_FROM_CONTEXT) {
            if (t == P_F1 || t == P_F2 || t == P_F3) {
              b = S.ToneF0;
            } else if (t == P_F0) {
              b = node->second;
            } else if (t == P_AV || t == P_AF) {
              b = std::max(1, 60 - attenuation - (S.ToneF0 != 0 ? ToneAttenuation[S.ToneF0 / 16] : 0));
            }
          }
          S.CommandFrame[t] = static_cast<uint8_t>(b);
        }
        break;
      }
      default:
        break;
    }
  }
  const int32_t k = std::max(0, std::min({COMMAND_FRAMES_PER_RUN, count, room}));
  for (int32_t f = 0; f < k; ++f) {
    const int32_t frame = S.Written + f;
    for (int t = 0; t < TRACKS; ++t) ring.tracks[t][frame & 255] = S.CommandFrame[t];
    if (S.ToneF0 != 0) ring.tone.Set(frame - 1);
  }
  // Command frames take room like segment frames, so nothing unread is overwritten.
  S.Written += k;
  S.Room -= k;
  S.Available += k;
  for (int32_t& end : S.TrackEnd) end = S.Written - S.Lead;
  return count - k;
}

}  // namespace fr

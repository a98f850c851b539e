// Frame commands: `g` writes the neutral frame, `s` the silent frame, `t` a row of the tone
// table, each for the command's count of frames, as room in the ring allows.
#include <algorithm>
#include <cstring>

#include "lang/tracks/frame_track.h"
#include "lang/tracks/tables.h"
#include "pipeline/engine_context.h"

namespace tracks {

using namespace vlmr;

namespace {

constexpr int32_t WIDE_TONE_PITCH = 180;
constexpr uint8_t WIDE_TONE_BANDWIDTH = 45;
constexpr int32_t TONE_LEVEL = 60;

// The frame of a `t` command; false when its row has no table (the previous frame is kept).
bool LoadToneFrame(EngineContext& ctx, const SegmentNode* node) {
  TrackState& S = StateOf(ctx);
  const TrackLanguage& lang = LanguageOf(ctx);
  // Stress gives the low part of the row and the two marks add 4 and 8: stress 2 with only
  // NODE_MARK_40 set reads row 10.
  const int row = node->Stress() + ((node->flags & NODE_MARK_20) != 0 ? 4 : 0) +
                  ((node->flags & NODE_MARK_40) != 0 ? 8 : 0);
  if (row >= TONE_ROWS) return false;
  const uint8_t* src = ToneFrameRows[row];
  const bool pitched = src[P_F1] == FROM_CONTEXT;
  // Only rows that take F1 from the node set the pitch; for others it stays at the 0
  // WriteCommandFrames put there, so no tone is marked and no level dropped.
  if (pitched) S.tonePitch = node->second;
  const int32_t attenuation = ctx.Cursor(STAGE_4).attenuation;
  for (int k = 0; k < TRACKS; ++k) {
    int32_t b = src[k];
    if (pitched && lang.wideToneBandwidths && k >= P_B1 && k <= P_B3 && S.tonePitch > WIDE_TONE_PITCH) {
      b = WIDE_TONE_BANDWIDTH;
    } else if (b == FROM_CONTEXT) {
      if (k == P_F1 || k == P_F2 || k == P_F3) {
        b = S.tonePitch;
      } else if (k == P_F0) {
        b = node->second;
      } else if (k == P_AV || k == P_AF) {
        const int32_t drop = S.tonePitch != 0 ? ToneAttenuation[(S.tonePitch / 16) & 15] : 0;
        // The floor of 1 keeps the level from reaching 0 or wrapping in the byte: 60 - 10 - 5
        // gives 45, but 60 - 50 - 15 gives 1.
        b = std::max(1, TONE_LEVEL - attenuation - drop);
      }
    }
    S.commandFrame[k] = static_cast<uint8_t>(b);
  }
  return true;
}

}  // namespace

// Builds the frame only on the first call and keeps it in commandFrame, so a command longer than
// the room goes on unchanged later: 40 frames with room for 25 writes 25 and returns 15.
int32_t WriteCommandFrames(EngineContext& ctx, uint8_t symbol, int32_t n, int32_t room, bool first) {
  TrackState& S = StateOf(ctx);
  FrameRing& ring = ctx.frameRing;
  if (first) {
    S.tonePitch = 0;
    const SegmentNode* node = CurrentSegment(ctx);
    switch (symbol) {
      case 'g':
        std::memcpy(S.commandFrame, ctx.trackNeutral, TRACKS);
        break;
      case 's': {
        const uint8_t* defaults = LanguageOf(ctx).trackDefaults;
        std::memcpy(S.commandFrame, defaults != nullptr ? defaults : TrackDefaults, TRACKS);
        break;
      }
      case 't':
        if (node != nullptr) LoadToneFrame(ctx, node);
        break;
      default:
        break;
    }
  }
  int32_t f = S.writtenFrame;
  while (n > 0 && room >= 1) {
    for (int k = 0; k < TRACKS; ++k) ring.tracks[k][f & (RING_FRAMES - 1)] = S.commandFrame[k];
    if (S.tonePitch != 0) ring.tone.Set(f - 1);
    ++f;
    --n;
    --room;
  }
  // All tracks now end at the same frame, with the last lead frames before it open to a later
  // backward blend.
  for (int k = 0; k < TRACKS; ++k) {
    S.trackStart[k] = f - S.lead;
    S.trackEnd[k] = f;
  }
  S.writtenFrame = S.highFrame = f;
  return n;
}

int32_t EmitCommandFrames(EngineContext& ctx) {
  TrackState& S = StateOf(ctx);
  StageCursor& cursor = ctx.Cursor(STAGE_4);
  if (S.newCommand) {
    SegmentNode* node = cursor.scan;
    // The utterance-end pause in front of a frame command is not drawn.
    if (node != nullptr && node->Kind() == NodeKind::Segment) {
      FreeNode(ctx, node, NODE_AFTER);
      node = cursor.scan;
    }
    if (node == nullptr || node->Kind() != NodeKind::FrameCommand) return 0;
    S.commandSymbol = node->symbol;
    S.commandFramesLeft = static_cast<int32_t>(node->value & 255);
    ResetTrackTimes(ctx);
    S.lookAheadState = AHEAD_COMMAND;
    S.newCommand = 0;
    S.firstCommandWrite = 1;
  }
  // Frames that fit without overwriting those still to be played: read counter 1000, secondLead
  // 15, highFrame 1100 and a ring of 256 leave 141.
  const int32_t room = ctx.frameRing.readCounter - S.secondLead - S.highFrame + RING_FRAMES;
  if (S.commandFramesLeft != 0 && room > 0) {
    S.commandFramesLeft = WriteCommandFrames(ctx, S.commandSymbol, S.commandFramesLeft, room, S.firstCommandWrite);
    if (S.firstCommandWrite) ReleaseHold(ctx);
    // Stays set while the ring has no room, so that the frame is still built at the first real
    // write.
    S.firstCommandWrite = 0;
  }
  // A count of 0 also ends here, having written nothing; the next call then takes a new command
  // from the cursor.
  if (S.commandFramesLeft == 0) S.newCommand = 1;
  return S.commandFramesLeft;
}

}  // namespace tracks

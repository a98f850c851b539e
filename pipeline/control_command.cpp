/*
 * Carries out one command node for whichever stage cursor is current: the letter picks the
 * setting, and the node's value and second byte give the operand. The setting goes into that
 * cursor at once, while the cached copies and the reports to the owner are written at one chosen
 * stage, so a node that passes several stages is reported once. Bookmarks take a longer way:
 * pending audio is flushed into the owner's queue before the mark is appended.
 */
#include "pipeline/control_command.h"

#include <cmath>
#include <new>

#include "pipeline/engine_context.h"

namespace vlmr {

namespace {

// Keeps the number usable as a table index: 12 with 10 voices gives 9, and a voice count of 0 or
// less is treated as one voice, so the result is 0.
int32_t ClampVoice(const EngineContext& ctx, uint32_t v) {
  int32_t voices = ctx.lang->voiceCount > 0 ? ctx.lang->voiceCount : 1;
  return v >= static_cast<uint32_t>(voices) ? voices - 1 : static_cast<int32_t>(v);
}

// A bookmark reaches the owner's audio queue behind the audio produced before it.
void QueueBookmark(EngineContext& ctx, uintptr_t sink, uint32_t mark) {
  // The owner is used unchecked from here on, so a caller tests it first, as case 'i' does.
  FlushOutputToOwner(ctx);
  BookmarkRecord* record = new (std::nothrow) BookmarkRecord{sink, mark};
  if (record == nullptr) return;
  AudioItem item{};
  item.type = AudioItemType::Bookmark;
  item.bookmark = record;
  // The record is freed here only when the append fails; once queued, the item still points at it.
  if (!ctx.owner->AppendAudioItem(item)) {
    delete record;
    return;
  }
  ctx.owner->PostOwnerMessage(WM_TTS_AUDIO_PUMP, 0, 0);
}

}  // namespace

bool ApplyControlCommand(EngineContext& ctx, SegmentNode* node) {
  StageCursor* cur = ctx.pool.current;
  if (node == nullptr || cur == nullptr) return true;
  // The stage number is the cursor's distance from the start of the array, so `current` has to
  // point into `cursors`.
  const int stage = static_cast<int>(cur - ctx.pool.cursors);
  const NodeKind kind = node->Kind();
  // This test comes before the general one below, which would answer true for a FrameCommand and
  // let stage 3 run past it.
  if (stage == STAGE_3 && kind == NodeKind::FrameCommand) return false;
  if (kind != NodeKind::Command) return true;

  const uint8_t letter = node->symbol;
  // Only 'i' keeps the whole value, since a bookmark number may exceed a byte: 300 would otherwise
  // become 44.
  const uint32_t v = (letter == 'i') ? node->value : (node->value & 0xFF);
  const uint32_t h = node->second;
  EngineOwner* owner = ctx.owner;
  const LanguageModule& lang = *ctx.lang;

  switch (letter) {
    case 'A':
      cur->aBits = h * 256 + v;
      break;
    case 'N':
      cur->nBits = h * 256 + v;
      break;
    case 'I':
      cur->i = static_cast<int32_t>(v);
      break;
    case 'P':
      cur->p = static_cast<int32_t>(h * 256 + v);
      break;
    case 'C':
      if (stage == STAGE_1) AllocNode(ctx, node, NODE_BEFORE, NodeKind::Phonetic, ']');
      break;
    case 'x':
      // When stage 1 comes to this new node, case 'C' puts the `]` in front of it.
      if (stage == STAGE_1) {
        SegmentNode* c = AllocNode(ctx, node, NODE_AFTER, NodeKind::Command, 'C');
        if (c != nullptr) c->cookie = 0;
      } else if (stage == STAGE_RETIRE) {
        ctx.resumeValue = 0;
        ctx.resetRequest = 1;
      }
      break;
    case 'V': {
      const int32_t voice = ClampVoice(ctx, v);
      cur->voice = voice;
      // Pitch and rate fall back to the voice's own, so an earlier 'p' or 'r' lasts only until the
      // next 'V'.
      cur->pitchHz = lang.VoicePitchTable[voice];
      cur->rateLevel = lang.VoiceRateIndexTable[voice];
      if (stage == STAGE_4) {
        ctx.cachedVoice = static_cast<uint16_t>(voice);
        ctx.cachedWpm = lang.VoiceWpmTable[voice];
        ctx.cachedPitch = cur->pitchHz;
        if (owner != nullptr) {
          owner->SetCurrentVoice(voice);
          owner->SetCurrentPitch(static_cast<uint16_t>(ctx.cachedPitch));
          owner->SetCurrentSpeed(static_cast<uint32_t>(ctx.cachedWpm));
        }
      }
      break;
    }
    case 'a':
      cur->attenuation = static_cast<int32_t>(v);
      if (stage == STAGE_4) {
        // 16 stands for silence: the reported volume is 0, and stage 4 takes 100 off the source
        // amplitudes instead of 16.
        if (v == 16) {
          ctx.cachedVolume = 0;
          cur->attenuation = 100;
        } else {
          // Each 10 steps divide the volume by ten: 0 gives 65535, 3 gives 32845 and 10 gives
          // 6553.
          ctx.cachedVolume = static_cast<int32_t>(65535.0 * std::pow(10.0, -static_cast<double>(v) / 10.0));
          ctx.mute = 0;
        }
        if (owner != nullptr) {
          owner->SetCurrentVolume(static_cast<uint32_t>(ctx.cachedVolume));
          owner->PostOwnerMessage(WM_TTS_ATTRIB_CHANGED, ATTRIB_VOLUME, 0);
        }
      }
      break;
    case 'c':
      if (stage == STAGE_3 && owner != nullptr) {
        ctx.character = static_cast<int32_t>(v);
        owner->SetCurrentCharacter(static_cast<int32_t>(v));
      }
      break;
    case 'f':
      // Saved only while skim is 0, so a second 'f' during skimming does not replace the normal
      // rate with the skimming one.
      if (cur->skim == 0) ctx.savedRateLevel = cur->rateLevel;
      cur->skim = static_cast<int32_t>(v);
      cur->rateLevel = static_cast<int32_t>(h);
      if (v == 0) cur->rateLevel = ctx.savedRateLevel;
      break;
    case 'g':
    case 's':
    case 't':
      // This call still returns true; the changed kind makes the next call on the node at stage 3
      // return false.
      if (stage == STAGE_3) node->SetKind(NodeKind::FrameCommand);
      break;
    case 'i':
      if (stage == STAGE_RETIRE) {
        if (owner != nullptr && node->cookie != 0) {
          if (v == 0) {
            // The block's audio goes into the queue before the client hears it is done.
            FlushOutputToOwner(ctx);
            owner->PostOwnerMessage(WM_TTS_TEXT_DONE, 0, node->cookie);
          }
          QueueBookmark(ctx, node->cookie, v);
        }
        // Does not depend on the owner or the cookie: the reset is requested even when nobody is
        // to be told.
        if (node->flags & NODE_MARK_20) {
          ctx.resumeValue = v;
          ctx.resetRequest = 1;
        }
      }
      break;
    case 'l':
      if (v < static_cast<uint32_t>(TRACK_COUNT)) ctx.trackNeutral[v] = static_cast<uint8_t>(h);
      break;
    case 'p':
      cur->pitchHz = static_cast<int32_t>(2 * v);
      if (stage == STAGE_3) {
        ctx.cachedPitch = cur->pitchHz;
        if (owner != nullptr) {
          owner->SetCurrentPitch(static_cast<uint16_t>(ctx.cachedPitch));
          owner->PostOwnerMessage(WM_TTS_ATTRIB_CHANGED, ATTRIB_PITCH, 0);
        }
      }
      break;
    case 'r':
    case 'v':
      cur->rateLevel = static_cast<int32_t>(v);
      if (stage == STAGE_3) {
        // Eight words per step plus 50, cut down to a multiple of ten: level 19 gives 202,
        // reported as 200.
        ctx.cachedWpm = static_cast<int32_t>((8 * v + 50) / 10 * 10);
        if (owner != nullptr) {
          owner->SetCurrentSpeed(static_cast<uint32_t>(ctx.cachedWpm));
          owner->PostOwnerMessage(WM_TTS_ATTRIB_CHANGED, ATTRIB_SPEED, 0);
        }
      }
      break;
    default:
      break;
  }
  return true;
}

}  // namespace vlmr

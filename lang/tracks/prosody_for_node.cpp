// The shared stage-3 step for one Phonetic node.
#include "lang/tracks/prosody_step.h"

#include "pipeline/engine_context.h"
#include "pipeline/word_stage.h"

namespace tracks {

using vlmr::EngineContext;
using vlmr::SegmentNode;

const ProsodyHooks& ProsodyHooksOf(const EngineContext& ctx) {
  static constexpr ProsodyHooks kNone{};
  const TrackLanguage* lang = ctx.lang != nullptr ? ctx.lang->frameTracks : nullptr;
  return lang != nullptr && lang->prosody != nullptr ? *lang->prosody : kNone;
}

SegmentNode* NextPhoneticOf(EngineContext& ctx, SegmentNode* node) {
  const ProsodyHooks& hooks = ProsodyHooksOf(ctx);
  return hooks.FindNextPhonetic != nullptr ? hooks.FindNextPhonetic(ctx, node)
                                           : vlmr::FindNextPhonetic(ctx, node);
}

SegmentNode* PrevPhoneticOf(EngineContext& ctx, SegmentNode* node) {
  const ProsodyHooks& hooks = ProsodyHooksOf(ctx);
  return hooks.FindPrevPhonetic != nullptr ? hooks.FindPrevPhonetic(ctx, node)
                                           : vlmr::FindPrevPhonetic(ctx, node);
}

void ProsodyForNode(EngineContext& ctx) {
  const ProsodyHooks& hooks = ProsodyHooksOf(ctx);
  vlmr::StageCursor& cur = ctx.Cursor(vlmr::STAGE_3);
  if (cur.scan == nullptr) return;
  // An absolute length written in the text is read back as a signed byte when it is 128 or more;
  // the written value is kept to put back a length that comes out negative.
  const uint32_t written = cur.scan->value;
  const bool relative = (cur.scan->flags & vlmr::NODE_MARK_80) != 0;
  vlmr::ApplyProsodyOverrides(ctx, vlmr::OVERRIDE_CAPTURE);
  if (hooks.SetSegmentContext != nullptr) hooks.SetSegmentContext(ctx);
  if (hooks.ProsodyForSegment != nullptr) hooks.ProsodyForSegment(ctx);
  // The hooks may have moved the current node (a node taken away, a node split).
  SegmentNode* n = cur.scan;
  if (n == nullptr) return;
  if (hooks.punctuation != 0 && HasFeature(ctx, n, hooks.punctuation, 0) &&
      hooks.InsertPunctuationPause != nullptr) {
    hooks.InsertPunctuationPause(ctx);
  }
  n = cur.scan;
  if (n != nullptr && n->Kind() == vlmr::NodeKind::Phonetic && hooks.phoneme != 0 &&
      HasFeature(ctx, n, hooks.phoneme, 0)) {
    n->SetKind(vlmr::NodeKind::Segment);
    vlmr::ApplyProsodyOverrides(ctx, vlmr::OVERRIDE_APPLY);
    if (static_cast<int32_t>(n->value) < 0) n->value = relative ? 1 : written;
  }
}

}  // namespace tracks

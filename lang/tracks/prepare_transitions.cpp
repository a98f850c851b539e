// The set-up step that the German and Italian per-phoneme rules share once the targets are
// loaded: the F0 movement toward a stressed vowel starts early, formants start at their
// targets after a pause, and nothing blends backward across a stop or an unvoiced segment.
#include <algorithm>

#include "lang/tracks/frame_track.h"
#include "pipeline/engine_context.h"

namespace tracks {

using namespace vlmr;

namespace {

constexpr int32_t FULL_WEIGHT = 32766;

bool IsStressedVowel(const EngineContext& ctx, const SegmentNode* node) {
  const TrackLanguage& lang = LanguageOf(ctx);
  if (!HasFeature(ctx, node, lang.vowel) || (node->flags & NODE_MARK_20) == 0) return false;
  return !(lang.lengtheningSkipsMark40 && (node->flags & NODE_MARK_40) != 0);
}

}  // namespace

void PrepareTransitions(EngineContext& ctx) {
  TrackState& S = StateOf(ctx);
  const TrackLanguage& lang = LanguageOf(ctx);
  const SegmentNode* previous = PreviousSegment(ctx);
  const SegmentNode* current = CurrentSegment(ctx);
  const SegmentNode* next = NextSegment(ctx);
  TrackTransition& f0 = S.transitions[P_F0];

  f0.shape = 6;
  if (IsStressedVowel(ctx, current)) {
    f0.frameCount -= S.rules.f0Lengthening;
    S.rules.f0Lengthening = 0;
  }
  if (IsStressedVowel(ctx, next) && !(lang.lengtheningSkipsPauses && HasFeature(ctx, current, lang.pauseOrGlottal))) {
    const int32_t lengthening = std::min(static_cast<int32_t>(next->value / 4), S.secondLead);
    S.rules.f0Lengthening = lengthening;
    f0.frameCount += lengthening;
  }
  if (HasFeature(ctx, previous, lang.pauseOrGlottal)) {
    S.rules.locusWeight[P_F1] = S.rules.locusWeight[P_F2] = S.rules.locusWeight[P_F3] = FULL_WEIGHT;
  }
  if (HasFeature(ctx, previous, lang.stop)) S.trackStart[P_AF] = S.trackEnd[P_AF];
  if (!HasFeature(ctx, previous, lang.voiced)) {
    S.transitions[P_AV].shape = 6;
    S.trackStart[P_F0] = S.trackEnd[P_F0];
  }
}

}  // namespace tracks

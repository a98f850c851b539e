// Feature test of one node, for the stage-3 rules of the frame-track languages.
#include "lang/tracks/prosody_step.h"

#include "lang/tracks/frame_track.h"
#include "pipeline/engine_context.h"

namespace tracks {

bool HasFeature(const vlmr::EngineContext& ctx, const vlmr::SegmentNode* node, int32_t code, int32_t invert) {
  if (node == nullptr) return false;
  const bool absent = code < 0;
  const int64_t magnitude = absent ? -static_cast<int64_t>(code) : code;
  // A code beyond 16 bits names no feature.
  const FeatureCode feature = magnitude > 0xFFFF ? 0 : static_cast<FeatureCode>(magnitude);
  bool result = SymbolHasFeature(ctx, node->symbol, feature);
  if (absent) result = !result;
  if (invert < 0) result = !result;
  return result;
}

}  // namespace tracks

// A diphthong's glide drawn on one formant track at once, for the German and Spanish rules.
#pragma once

#include <cstdint>

#include "pipeline/engine_context.h"

namespace tracks {

// Draws a diphthong's glide on one formant track at once: the first `held` frames keep the
// track's end target, the rest moves from `from` to `target` along TCon `tcon`. The transition,
// trackStart and trackEnd are then put back as they were, with shape 3, so that the final
// drawing only blends the frames drawn here.
void DrawDiphthongGlide(vlmr::EngineContext& ctx, int k, int32_t held, int32_t from, int32_t tcon, int32_t target);

}  // namespace tracks

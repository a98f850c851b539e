// The defaults of the frame-track transitions that the German and Spanish rules share: the
// forward TCon of every track and the locus weights by manner class.
#pragma once

#include <cstdint>

#include "pipeline/frame_ring.h"

namespace tracks {

// Default forward TCon of every track (ParL order).
inline constexpr int32_t DefaultTCon[vlmr::TRACK_COUNT] = {2, 4, 2, 3, 3, 3, 3, 3, 3, 6, 6,
                                                          6, 5, 5, 5, 6, 12, 12, 2, 2, 2, 2};

// Locus weights (Q15; 32766: all the way to the new target) by previous (row) and current
// (column) manner class: nucleus 0, sonorant 1, other 2, closure 3.
inline constexpr int32_t LocusWeights[4][4] = {
    {16400, 24600, 16400, 11480},
    {8200, 16400, 8200, 11480},
    {16400, 24600, 16400, 16400},
    {21320, 21320, 16400, 16400},
};

}  // namespace tracks

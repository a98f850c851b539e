// The weight curves and the curve-shaped writes on one track ring: Extend (a transition then a
// hold), the backward and forward blends toward a target, and a bump added to frames already
// written. Ring indices wrap (frame & 255); every TCon is read as 0-20.
#pragma once

#include <cstdint>

#include "lang/tracks/track_language.h"

namespace vlmr {
struct EngineContext;
}

namespace tracks {

// Curve n: n weights round(256 x ((n - k) / n)^2), capped at 255, then 0. A table built with a
// non-zero curve3Second takes that as the second weight of curve 3.
constexpr CurveTable MakeCurveTable(uint8_t curve3Second = 0) {
  CurveTable t{};
  for (int n = 1; n < CURVE_COUNT; ++n) {
    for (int k = 0; k < n; ++k) {
      const int num = 256 * (n - k) * (n - k);
      const int den = n * n;
      const int w = (2 * num + den) / (2 * den);
      t.weights[n][k] = static_cast<uint8_t>(w > 255 ? 255 : w);
    }
  }
  if (curve3Second != 0) t.weights[3][1] = curve3Second;
  return t;
}

inline constexpr CurveTable TransitionCurveTable = MakeCurveTable();

// The curves of the language's description (TransitionCurveTable when it names none).
const CurveTable& CurvesOf(const vlmr::EngineContext& ctx);

// Writes count frames from frame on: from `from` to `to` along curve TCon, then `to`. A TCon
// above 20 is reported and drawn with curve 20.
void Extend(vlmr::EngineContext& ctx, uint8_t* ring, int32_t frame, int32_t tcon, int32_t count, int32_t from,
            int32_t to);
// Moves at most n frames before frame toward target, the nearest most (curve from its second
// weight).
void BlendBackward(vlmr::EngineContext& ctx, uint8_t* ring, int32_t frame, int32_t tcon, int32_t n, int32_t target);
// Moves at most n frames from frame on toward target, the first most.
void BlendForward(vlmr::EngineContext& ctx, uint8_t* ring, int32_t frame, int32_t tcon, int32_t n, int32_t target);
// Adds a curve-weighted delta to at most n frames before frame, the nearest most. The frame
// before `frame` never goes below 0; AV, AF and AH never below 0; every result is held at 0-255.
void AddTrackBump(vlmr::EngineContext& ctx, uint8_t* ring, int track, int32_t frame, int32_t tcon, int32_t n,
                  int32_t delta);

}  // namespace tracks

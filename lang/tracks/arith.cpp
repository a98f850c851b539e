/*
 * Draws curve-shaped values into a track's frame ring, either writing frames anew or bending those
 * already there. Each writer picks a row of weights by its TCon, scales a difference by weight /
 * 256 and leaves the curve at the row's closing 0, so the TCon bounds how far a change reaches.
 * Nothing is kept between calls: the blends work on whatever values earlier writes left in the
 * ring.
 */
#include "lang/tracks/arith.h"

#include <algorithm>

#include "pipeline/engine_context.h"
#include "pipeline/errors.h"
#include "pipeline/synth.h"

namespace tracks {

using namespace vlmr;

namespace {

// Checks of the transition curves at build time: curve n (n > 0) holds n + 1 weights falling from
// 255 to its closing 0, curve 0 the single 0; the rest of each row is 0.
constexpr bool CurveIs(const CurveTable& t, int n, std::initializer_list<int> expected) {
  int k = 0;
  for (int w : expected) {
    if (t.weights[n][k++] != w) return false;
  }
  for (; k < CURVE_BYTES; ++k) {
    if (t.weights[n][k] != 0) return false;
  }
  return true;
}
static_assert(CurveIs(TransitionCurveTable, 0, {0}));
static_assert(CurveIs(TransitionCurveTable, 1, {255, 0}));
static_assert(CurveIs(TransitionCurveTable, 3, {255, 114, 28, 0}));
static_assert(CurveIs(TransitionCurveTable, 5, {255, 164, 92, 41, 10, 0}));
static_assert(CurveIs(TransitionCurveTable, 10, {255, 207, 164, 125, 92, 64, 41, 23, 10, 3, 0}));
static_assert(CurveIs(TransitionCurveTable, 20, {255, 231, 207, 185, 164, 144, 125, 108, 92, 77, 64, 52, 41, 31,
                                                 23, 16, 10, 6, 3, 1, 0}));
static_assert(CurveIs(MakeCurveTable(144), 3, {255, 144, 28, 0}));

// The mask wraps only because RING_FRAMES is a power of two; it also maps frame -1 to the last
// slot, which the backward writers need near frame 0.
inline int At(int32_t frame) { return frame & (RING_FRAMES - 1); }

int32_t ClampTCon(int32_t tcon) { return std::clamp(tcon, 0, MAX_TCON); }

// A weight as its Q15 factor.
inline int32_t Q15(uint8_t w) { return static_cast<int32_t>(w) * 128; }

}  // namespace

const CurveTable& CurvesOf(const EngineContext& ctx) {
  const TrackLanguage* lang = ctx.lang != nullptr ? ctx.lang->frameTracks : nullptr;
  return (lang != nullptr && lang->curves != nullptr) ? *lang->curves : TransitionCurveTable;
}

void Extend(EngineContext& ctx, uint8_t* ring, int32_t frame, int32_t tcon, int32_t count, int32_t from, int32_t to) {
  if (tcon > MAX_TCON) {
    DebugPrint("ERROR: Arith Extend():   TCon=%d \n", tcon);
    tcon = MAX_TCON;
  }
  tcon = ClampTCon(tcon);
  // More than a ring's worth of frames would only write the ring over again.
  count = std::min(count, RING_FRAMES);
  from &= 255;
  to &= 255;
  const uint8_t* w = CurvesOf(ctx).weights[tcon];
  int32_t k = 0;
  // A weight of 255 is just under 1, so the first frame lies almost at from. TCon 0 in the default
  // table has no weight before its 0 and gives to at once.
  for (; k < count && w[k] != 0; ++k) ring[At(frame + k)] = static_cast<uint8_t>(to + FixMulQ15(from - to, Q15(w[k])));
  for (; k < count; ++k) ring[At(frame + k)] = static_cast<uint8_t>(to);
}

void BlendBackward(EngineContext& ctx, uint8_t* ring, int32_t frame, int32_t tcon, int32_t n, int32_t target) {
  const uint8_t* w = CurvesOf(ctx).weights[ClampTCon(tcon)];
  target &= 255;
  n = std::min(n, RING_FRAMES);
  // Weight 0 belongs to frame itself, so the loop starts at 1. With the default curve 3 only two
  // frames move: values of 100 blended toward 200 become about 144 next to frame and 111 before
  // that.
  for (int32_t k = 1; k <= n && k < CURVE_BYTES && w[k] != 0; ++k) {
    uint8_t& v = ring[At(frame - k)];
    v = static_cast<uint8_t>(v + FixMulQ15(target - v, Q15(w[k])));
  }
}

void BlendForward(EngineContext& ctx, uint8_t* ring, int32_t frame, int32_t tcon, int32_t n, int32_t target) {
  const uint8_t* w = CurvesOf(ctx).weights[ClampTCon(tcon)];
  target &= 255;
  n = std::min(n, RING_FRAMES);
  for (int32_t k = 0; k < n && k < CURVE_BYTES && w[k] != 0; ++k) {
    uint8_t& v = ring[At(frame + k)];
    v = static_cast<uint8_t>(v + FixMulQ15(target - v, Q15(w[k])));
  }
}

void AddTrackBump(EngineContext& ctx, uint8_t* ring, int track, int32_t frame, int32_t tcon, int32_t n,
                  int32_t delta) {
  const uint8_t* w = CurvesOf(ctx).weights[ClampTCon(tcon)];
  const int32_t x = ring[At(frame - 1)];
  // Limits a drop to the nearest frame's own value: with 3 there, -4 becomes -3. The sum is 64-bit
  // so that a large delta cannot overflow it.
  if (static_cast<int64_t>(x) + delta < 0) delta = -x;
  const bool amplitude = track == P_AV || track == P_AF || track == P_AH;
  n = std::min(n, RING_FRAMES);
  for (int32_t k = 1; k <= n && k < CURVE_BYTES && w[k] != 0; ++k) {
    uint8_t& slot = ring[At(frame - k)];
    int32_t v = slot + FixMulQ15(delta, Q15(w[k]));
    if (amplitude && v <= 0) v = 0;
    slot = static_cast<uint8_t>(std::clamp(v, 0, 255));
  }
}

}  // namespace tracks

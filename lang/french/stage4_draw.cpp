// Drawing the French parameter tracks: holds, quadratic and straight transitions, backward blends
// into the previous segment, bumps and the flap modulation, and the realisation of the 22 tracks
// of one segment from their shaping records.
#include <algorithm>

#include "lang/french/stage4.h"
#include "lang/french/stage4_tables.h"
#include "pipeline/engine_context.h"

namespace fr {

using namespace vlmr;

namespace {

// Turns the shaping records of a segment into bytes in a 256-frame ring, where any frame number
// wraps through its low eight bits. RealiseTracks converts each track's record to byte values,
// then picks the drawing by Shape, and DrawMainPart or DrawTargetAndTail picks the strokes by
// SubShape. Backward strokes rewrite frames already drawn, so segments must be realised in order.
// TrackEnd and Lead bound how far back the main blend reaches, and Previous carries the closing
// value of each track onward. Written is read here but not advanced.
uint8_t& At(EngineContext& ctx, int track, int32_t frame) { return ctx.frameRing.tracks[track][frame & 255]; }

void Fill(EngineContext& ctx, int track, int32_t start, int32_t count, int32_t value) {
  for (int32_t k = 0; k < count; ++k) At(ctx, track, start + k) = static_cast<uint8_t>(value & 255);
}

// Amplitude and source tracks move along straight lines; formants, bandwidths and F0 along the
// quadratic curve; the first four formants never jump by more than CURVE_JUMP_LIMIT per frame.
bool IsLinearTrack(int track) { return track <= P_AB || track >= P_SRC; }
bool IsJumpLimited(int track) { return track >= P_F1 && track <= P_F4; }
constexpr int32_t CURVE_JUMP_LIMIT = 120;

// Expects frames of at least 0, since only the upper end is clamped. The table may give fewer
// points than frames: 7 frames use 6 points, and anything above 30 uses 30.
int32_t CurveStepsFor(int32_t frames) { return CurveSteps[std::min(frames, CURVE_STEP_LIMIT)]; }

// v moved toward target by the Q15 weight w.
int32_t MoveToward(int32_t v, int32_t target, int32_t w) { return v + (target - v) * w / 32767; }

int32_t Limit(int32_t v, int32_t reference) {
  return std::clamp(v, reference - CURVE_JUMP_LIMIT, reference + CURVE_JUMP_LIMIT);
}

}  // namespace

void FillMarkedFrames(EngineContext& ctx, int track, int32_t start, int32_t count, int32_t value) {
  for (int32_t k = 0; k < count; ++k) {
    At(ctx, track, start + k) = static_cast<uint8_t>(value & 255);
    ctx.frameRing.tone.Set(start + k);
  }
}

// The first frame holds `from`, and `to` is reached on the frame after the last drawn point. If
// the transition fills the whole count, the segment therefore ends short of its target. Equal ends
// skip the drawing and leave a plain fill.
void DrawCurvedTransition(EngineContext& ctx, int track, int32_t start, int32_t count, int32_t frames,
                          int32_t from, int32_t to) {
  if (count <= 0) return;
  int32_t n = std::clamp(frames, 0, count);
  if (from == to) n = 0;
  const int32_t d = from - to;
  int32_t drawn = 0;
  if (n > 0) {
    if (IsLinearTrack(track)) {
      // Five fraction bits keep the slope accurate without floating point. From 60 to 20 over 4
      // frames, step is 320 and the frames read 60, 50, 40, 30, then 20 from the fill.
      const int32_t step = 32 * d / n;
      for (int32_t k = 0; k < n; ++k) At(ctx, track, start + k) = static_cast<uint8_t>((to + ((32 * d - k * step) >> 5)) & 255);
      drawn = n;
    } else {
      const int32_t m = CurveStepsFor(n);
      const int32_t stride = 120 / m;
      int32_t before = from;
      for (int32_t k = 0; k < m; ++k) {
        // The curve is walked from its top down, so the change is fastest at the start: from 100
        // to 20 in 4 points gives 100, 65, 40, 25.
        int32_t v = to + d * QuadraticCurve[120 - k * stride] / 32767;
        if (IsJumpLimited(track)) v = Limit(v, before);
        At(ctx, track, start + k) = static_cast<uint8_t>(v & 255);
        before = v;
      }
      drawn = m;
    }
  }
  Fill(ctx, track, start + drawn, count - drawn, to);
}

// Pulls the frames before `start` toward the target, most strongly next to the boundary. It works
// on the bytes in place, so a second call would pull them further. When the last frame already
// equals the target, nothing is touched.
void DrawBackwardTransition(EngineContext& ctx, int track, int32_t start, int32_t frames, int32_t target) {
  if (frames < 1) return;
  if (At(ctx, track, start - 1) == static_cast<uint8_t>(target & 255)) return;
  if (IsLinearTrack(track)) {
    // With 4 frames the weights are 24576, 16385, 8194 and 3, so the earliest frame is practically
    // unchanged and the blend joins the older contour smoothly.
    const int32_t fall = 32767 / frames;
    for (int32_t k = 1; k <= frames; ++k) {
      uint8_t& cell = At(ctx, track, start - k);
      cell = static_cast<uint8_t>(MoveToward(cell, target, 32767 - k * fall) & 255);
    }
    return;
  }
  const int32_t m = CurveStepsFor(frames);
  if (m == 0) return;
  const int32_t stride = 120 / m;
  // The walk runs backward in time, so the jump limit compares each frame with the one that
  // follows it, beginning with the target itself.
  int32_t after = target;
  for (int32_t k = 1; k <= m; ++k) {
    uint8_t& cell = At(ctx, track, start - k);
    int32_t v = MoveToward(cell, target, QuadraticCurve[120 - k * stride]);
    if (IsJumpLimited(track)) v = Limit(v, after);
    cell = static_cast<uint8_t>(v & 255);
    after = v;
  }
}

// Frame `at` gets the full amount and earlier frames get linearly less. Amplitude tracks stop at
// 0, because a negative sum would wrap to a loud byte.
void AddFadingBump(EngineContext& ctx, int track, int32_t at, int32_t frames, int32_t amount) {
  if (frames <= 0) return;
  const int32_t scaled = TrackUnitToScale(track, amount);
  const int32_t fall = 32767 / frames;
  int32_t w = 32767;
  for (int32_t k = 0; k < frames; ++k) {
    uint8_t& cell = At(ctx, track, at - k);
    int32_t v = cell + scaled * w / 32767;
    if (track <= P_AB && v < 1) v = 0;
    cell = static_cast<uint8_t>(v & 255);
    w -= fall;
  }
}

void ApplyFlapModulation(EngineContext& ctx, int track, int32_t start, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    if (((k / 2) & 1) == 0) continue;  // two frames kept, two lowered
    uint8_t& cell = At(ctx, track, start + k);
    // Takes off 18 percent, rounded down: 50 becomes 41, while bytes of 5 or less stay as they
    // are.
    cell = static_cast<uint8_t>(cell - (18 * cell) / 100);
  }
}

namespace {

// Filled once per track by RealiseTracks, with the frame counts already capped by Lead and
// ForwardCap, so both drawing functions work in ring bytes.
struct TrackBytes {
  int32_t back;      // Lb: frames of the backward blend
  int32_t forward;   // Lf: frames of the forward transition
  int32_t from;      // A: start of the forward transition (byte)
  int32_t backTo;    // B: what the backward blend moves toward (byte)
  int32_t target;    // T (byte)
};

// The segment's main part of one track, from frame s over count frames.
void DrawMainPart(EngineContext& ctx, Stage4& st, int i, int32_t s, int32_t count, int32_t avail,
                  const TrackBytes& b) {
  ParamTrack& pt = st.Track[i];
  const int32_t blend = std::min(b.back, avail);
  switch (pt.SubShape) {
    case SUB_HOLD:
    case SUB_RAW:
      Fill(ctx, i, s, count, b.target);
      // Marks the segment start as the limit for later backward blends. The blending sub-shapes
      // leave TrackEnd alone, so a later blend may reach back through this segment.
      st.TrackEnd[i] = st.Written;
      break;
    case SUB_BLEND_HOLD:
      DrawBackwardTransition(ctx, i, s, blend, b.backTo);
      Fill(ctx, i, s, count, b.target);
      break;
    case SUB_TRANSITION:
      DrawCurvedTransition(ctx, i, s, count, b.forward, b.from, b.target);
      st.TrackEnd[i] = st.Written;
      break;
    case SUB_BLEND_TRANSITION:
      DrawBackwardTransition(ctx, i, s, blend, b.backTo);
      DrawCurvedTransition(ctx, i, s, count, b.forward, b.from, b.target);
      break;
    case SUB_TONE:
      FillMarkedFrames(ctx, i, s, count, b.target);
      st.TrackEnd[i] = st.Written;
      break;
    default:
      break;
  }
  if (pt.Shape == SHAPE_FLAP) ApplyFlapModulation(ctx, i, s, count);
  // A raw or tone segment leaves the rest value in Previous, so its own bytes do not become the
  // starting point of what follows.
  if (pt.SubShape == SUB_RAW || pt.SubShape == SUB_TONE)
    st.Previous[i] = TrackByteToUnit(i, TrackDefaults[i]);
  else
    st.Previous[i] = TrackByteToUnit(i, At(ctx, i, s + count - 1));
}

// Shape 2: the first three quarters toward the target, the rest toward the mean of the target
// and the track's tail target.
void DrawTargetAndTail(EngineContext& ctx, Stage4& st, int i, int32_t N, int32_t avail, const TrackBytes& b) {
  ParamTrack& pt = st.Track[i];
  const int32_t s = st.Written + pt.DelayFrames;
  const int32_t M = std::max(0, N - pt.DelayFrames);
  pt.DelayFrames = 0;
  // For 18 frames this gives 13 and 5, and the rounding remainder goes to the tail.
  const int32_t first = M / 2 + M / 4;
  const int32_t second = M - first;
  const int32_t blend = std::min(b.back, avail);
  switch (pt.SubShape) {
    case SUB_HOLD:
      Fill(ctx, i, s, first, b.target);
      st.TrackEnd[i] = st.Written;
      break;
    case SUB_BLEND_HOLD:
      DrawBackwardTransition(ctx, i, s, blend, b.backTo);
      Fill(ctx, i, s, first, b.target);
      break;
    case SUB_TRANSITION:
      DrawCurvedTransition(ctx, i, s, first, b.forward, b.from, b.target);
      st.TrackEnd[i] = st.Written;
      break;
    case SUB_BLEND_TRANSITION:
      DrawBackwardTransition(ctx, i, s, blend, b.backTo);
      DrawCurvedTransition(ctx, i, s, first, b.forward, b.from, b.target);
      break;
    default:
      break;
  }
  const int32_t s2 = s + first;
  // The two strokes meet at q, a quarter of the way to the tail value. With target 100 and tail
  // 150, mid is 125 and q is 112.
  const int32_t mid = (b.target + TailTargets[i]) / 2;
  const int32_t q = (mid + b.target) / 2;
  constexpr int32_t TAIL_FRAMES = 6;
  DrawBackwardTransition(ctx, i, s2, TAIL_FRAMES, q);
  DrawCurvedTransition(ctx, i, s2, second, TAIL_FRAMES, q, mid);
  st.Previous[i] = TrackByteToUnit(i, At(ctx, i, s + M - 1));
}

}  // namespace

void RealiseTracks(EngineContext& ctx, int32_t N) {
  Stage4& st = Stage4Of(ctx);
  const int32_t need = ctx.frameRing.framesNeeded;
  for (int i = 0; i < TRACKS; ++i) {
    ParamTrack& pt = st.Track[i];
    TrackBytes b;
    b.back = std::min<int32_t>(pt.BackwardFrames, st.Lead);
    b.forward = std::min<int32_t>(pt.ForwardFrames, st.ForwardCap);
    b.backTo = TrackUnitToByte(i, std::max(pt.BackTarget, 0));
    b.from = TrackUnitToByte(i, std::max(pt.StartValue, 0));
    b.target = TrackUnitToByte(i, st.Target[i]);
    int32_t s = st.Written;
    // Turns negative when an earlier carry ran past Written, and the backward blend then draws
    // nothing.
    int32_t avail = std::min(st.Written - st.TrackEnd[i], st.Lead);
    int32_t count = N;
    switch (pt.Shape) {
      case SHAPE_PLAIN:
      case SHAPE_FLAP: {
        const int32_t d = pt.DelayFrames;
        // A delay of 3 in a segment of 10 starts the track 3 frames late and draws 7. A delay
        // longer than the segment leaves its remainder in DelayFrames.
        if (d > 0) {
          s += d;
          if (d > N) {
            count = 0;
            pt.DelayFrames = static_cast<uint8_t>(d - N);
          } else {
            pt.DelayFrames = 0;
            count = N - d;
          }
        }
        DrawMainPart(ctx, st, i, s, count, avail, b);
        break;
      }
      case SHAPE_OFF:
        if (pt.SubShape == SUB_BLEND_HOLD) DrawBackwardTransition(ctx, i, s, std::min(b.back, avail), b.backTo);
        Fill(ctx, i, s, N, 0);
        st.TrackEnd[i] = s + N;
        // Previous takes the target instead of the zero just drawn, so the track's value survives
        // the silent stretch.
        st.Previous[i] = st.Target[i];
        break;
      case SHAPE_TARGET_AND_TAIL:
        DrawTargetAndTail(ctx, st, i, N, avail, b);
        break;
      case SHAPE_PULSE: {
        const int32_t d = pt.DelayFrames;
        if (d > 0) {
          s += d;
          if (d > N) {
            count = 0;
            pt.DelayFrames = static_cast<uint8_t>(d - N);
          } else {
            pt.DelayFrames = 0;
            count = N - d;
          }
        }
        // Here the forward count is the length of the pulse, not of a transition; the remaining
        // frames are zero.
        const int32_t on = std::min(b.forward, count);
        Fill(ctx, i, s, on, b.target);
        Fill(ctx, i, s + on, count - on, 0);
        st.TrackEnd[i] = s + count;
        st.Previous[i] = TrackByteToUnit(i, At(ctx, i, s + count - 1));
        break;
      }
      case SHAPE_OFF_CARRY:
        // The carry past the segment is cut to the frames still needed: with need 20, N 12 and a
        // delay of 10, it becomes 8.
        pt.DelayFrames = static_cast<uint8_t>(std::clamp<int32_t>(need - N, 0, pt.DelayFrames));
        Fill(ctx, i, s, N, 0);
        Fill(ctx, i, s + N, pt.DelayFrames, b.target);
        st.TrackEnd[i] = s + N + pt.DelayFrames;
        st.Previous[i] = st.Target[i];
        break;
      case SHAPE_EARLY_CARRY:
        pt.DelayFrames = static_cast<uint8_t>(std::clamp<int32_t>(need - N, 0, pt.DelayFrames));
        s -= pt.EarlyFrames;
        // The early start uses up part of the room for blending, so the same number of frames
        // comes off avail.
        avail -= pt.EarlyFrames;
        count = pt.EarlyFrames + N + pt.DelayFrames;
        DrawMainPart(ctx, st, i, s, count, avail, b);
        break;
      case SHAPE_BUMP:
        pt.EarlyFrames = static_cast<uint8_t>(std::clamp<int32_t>(avail, 0, pt.EarlyFrames));
        // The bump goes in before the main part, so a backward blend there works on the raised
        // frames.
        AddFadingBump(ctx, i, s, pt.EarlyFrames, pt.BumpAmount);
        DrawMainPart(ctx, st, i, s, count, avail, b);
        break;
      default:
        break;
    }
  }
}

}  // namespace fr

/*
 * Borrows a track's own transition for one early DrawTrack call, then restores it for the final
 * drawing.
 */
#include "lang/tracks/diphthong_glide.h"

#include "lang/tracks/arith.h"
#include "lang/tracks/rule_view.h"

namespace tracks {

void DrawDiphthongGlide(vlmr::EngineContext& ctx, int k, int32_t held, int32_t from, int32_t tcon, int32_t target) {
  rules::Rule r(ctx);
  TrackTransition& t = r.T(k);
  const TrackTransition saved = t;
  const int32_t savedStart = r.S.trackStart[k];
  const int32_t savedEnd = r.S.trackEnd[k];
  if (held > 0) {
    r.Fill(k, savedEnd, held, TrackUnitToByte(k, t.endTarget));
    t.frameCount -= held;
    r.S.trackEnd[k] += held;
  }
  t.startValue = t.backwardTarget = from;
  t.endTarget = target;
  t.backwardTCon = t.forwardTCon = tcon;
  // A backward blend can reach only the held frames: with held 6 the span before trackEnd is 6,
  // with 0 there is none.
  r.S.trackStart[k] = savedEnd;
  DrawTrack(r.ctx, k);
  t = saved;
  t.shape = 3;
  r.S.trackStart[k] = savedStart;
  r.S.trackEnd[k] = savedEnd;
}

}  // namespace tracks

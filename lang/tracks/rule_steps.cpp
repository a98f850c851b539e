// The closing steps that the languages' per-phoneme rules share: the attenuation of the source
// amplitudes, the drawing of every track, the redraw of F0 for a low-pitched onset and the F0
// shapes next to segments without pitch.
#include <algorithm>

#include "lang/tracks/rule_view.h"

namespace tracks::rules {

void AttenuateSources(Rule& r) {
  for (int k : {P_AV, P_AF, P_AH}) {
    TrackTransition& t = r.T(k);
    t.endTarget = std::max(t.endTarget - r.attenuation, 0);
    t.startValue = std::max(t.startValue - r.attenuation, 0);
    t.backwardTarget = std::max(t.backwardTarget - r.attenuation, 0);
  }
}

void DrawSegmentTracks(Rule& r) {
  if (r.S.afterCommandFrames) {
    for (int k = 0; k < kTracks; ++k) r.S.trackStart[k] = r.S.trackEnd[k];
    r.S.afterCommandFrames = 0;
  }
  for (int k = 0; k < kTracks; ++k) DrawTrack(r.ctx, k);
}

void DrawLowPitchedOnset(Rule& r) {
  TrackTransition& f0 = r.T(P_F0);
  f0.backwardTCon = 5;
  f0.backwardTarget = f0.startValue = 40;
  f0.forwardTCon = 3;
  f0.shape = 3;
  DrawTrack(r.ctx, P_F0);
}

void UnpitchedF0Shapes(Rule& r, bool prevVoiced) {
  TrackTransition& f0 = r.T(P_F0);
  if (r.CurSecond() == 0) {
    f0.shape &= ~2;
    r.End(P_AH) = r.End(P_AV) + 5;
    r.End(P_AV) = 0;
  }
  if (!prevVoiced || r.PrevSecond() == 0) f0.shape &= ~1;
}

}  // namespace tracks::rules

// The German rule steps that set where each formant transition starts: the loci of consonants,
// the rhotic glides, the limits on every transition and the blend of the amplitude tracks.
#include "lang/german/target_rule_view.h"
#include "lang/german/targets.h"

namespace de {

using namespace de::rules;

void FormantLocusRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  int32_t* w = r.R.locusWeight;
  // Seen from a segment of a higher manner class (a closure after a vowel, say), the transition
  // runs the other way: the current values and end targets trade places and the weights are
  // complemented while the rule runs. The current segment's own targets are then the current
  // values, its neighbour's the end targets.
  const bool swapped = r.R.previousClass < r.R.currentClass;
  auto swapSides = [&r, w] {
    for (int k : F1toF3) {
      std::swap(r.Now(k), r.End(k));
      w[k] = kFullWeight - w[k];
    }
  };
  auto own = [&r, swapped](int k) -> int32_t& { return swapped ? r.Now(k) : r.End(k); };
  auto neighbour = [&r, swapped](int k) -> int32_t { return swapped ? r.End(k) : r.Now(k); };
  if (swapped) swapSides();

  if (IsRhotic(r.prev) || IsRhotic(r.cur)) w[P_F2] = w[P_F3] = 24600;
  if ((IsPalatal(r.prev) && !IsVowel(r.prev)) || (IsPalatal(r.cur) && !IsVowel(r.cur))) {
    w[P_F2] = 6560;
    r.T(P_F2).forwardTCon += 3;
  }
  if (IsClosure(r.cur) && !IsClosure(r.prev)) {
    w[P_F1] = 16400;
    w[P_F2] = w[P_F3] = 0;
    if (IsLabial(r.cur)) {
      if (IsRhotic(r.next)) {
        w[P_F2] = 6560;
        own(P_F3) = 1750;
      } else if (IsFrontVowel(r.next)) {
        w[P_F2] = 21320;
        w[P_F3] = 6560;
      } else {
        w[P_F2] = 6560;
        w[P_F3] = 22960;
      }
    } else if (IsAlveolar(r.cur)) {
      own(P_F2) = r.cur == 'N' ? 1800 : (IsLateral(r.next) ? 1050 : 1600);
      own(P_F3) = IsRhotic(r.next) ? 2300 : 2620;
    } else if (IsVelar(r.cur)) {
      const ConsonantTargets& column = ConsonantClassTargets[CLASS_VELAR];
      int32_t f2 = neighbour(P_F2) + 2 * neighbour(P_F1) - 600;
      int32_t f3 = f2 + (IsLabial(r.next) ? 800 : 400);
      if (IsFrontVowel(r.next) || r.next == 'a') {
        f2 = column.f2;
        f3 = column.f3;
      } else if (r.cur == '~') {
        f2 = (f2 + column.f2) / 2;
        f3 = (f3 + column.f3) / 2;
      }
      own(P_F2) = f2;
      own(P_F3) = f3;
    }
  }
  if (IsNasal(r.cur) && !IsNasal(r.prev)) w[P_FN] = 0;
  if (r.cur == 'K' && !IsVowel(r.prev) && r.next == 'i') {
    own(P_F2) = 1948;
    own(P_F3) = 2336;
  }

  if (swapped) swapSides();
}

void RhoticGlideRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  if (IsRhotic(r.prev) || IsOpenVowel(r.prev)) {
    if (IsAlveolar(r.cur)) {
      r.End(P_F4) -= 500;
      r.End(P_F2) = 1850;
      r.End(P_F3) = 2200;
    } else if (IsVelar(r.cur)) {
      r.End(P_F2) = 1700;
      r.End(P_F3) = 1900;
    }
  }
  if (IsRhotic(r.cur)) {
    if (IsLabial(r.prev)) {
      r.Now(P_F3) = 1700;
    } else if (IsAlveolar(r.prev)) {
      r.Now(P_F3) = 2100;
    } else if (IsVelar(r.prev)) {
      r.Now(P_F2) = 1100;
      r.Now(P_F3) = 1300;
    }
  }
  if (IsFrontGlide(r.cur) && IsAlveolar(r.next)) r.End(P_F2) = 1900;
  if (IsVelar(r.cur) && IsBackRounded(r.prev)) {
    r.End(P_F2) = 900;
    r.End(P_F3) = 2000;
  }
  if (IsPalatalGlide(r.cur) && IsAlveolar(r.prev) && IsClosure(r.prev)) r.Now(P_F2) = 1850;
}

namespace {

void SetStartAndBack(Rule& r, int k, int32_t v) { r.T(k).startValue = r.T(k).backwardTarget = v; }

}  // namespace

void TransitionLimitRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  if (IsPalatalGlide(r.prev)) r.T(P_F2).forwardTCon -= 2;
  if (r.End(P_AV) > 0 || r.End(P_AH) >= 1) {
    r.End(P_F2) = std::max(r.End(P_F2), r.End(P_F1) + 200);
    r.End(P_F3) = std::max(r.End(P_F3), r.End(P_F2) + 200);
    r.End(P_F4) = std::max(r.End(P_F4), r.End(P_F3) + 200);
  }
  // A pause keeps its length; a longer phoneme segment draws 60 frames. Every track loses the
  // same frames, so that tracks which start early or run on into the next segment stay with the
  // others. A released stop's frication keeps its burst and loses silent closure frames before
  // it (the burst's drawing already starts after them).
  const int32_t excess = r.cur == BLANK ? 0 : std::max(r.Frames() - kMaxDrawnFrames, 0);
  const bool releasedStop = r.R.language[RELEASED_STOP] != 0;
  for (int k = 0; k < kTracks; ++k) {
    tracks::TrackTransition& t = r.T(k);
    t.forwardTCon = std::clamp(t.forwardTCon, 0, std::max(r.S.thirdLead, 0));
    t.backwardTCon = t.forwardTCon;
    if (k == P_AF && releasedStop) {
      r.S.trackEnd[P_AF] -= excess;
    } else {
      t.frameCount = std::max(t.frameCount - excess, 0);
    }
  }
  for (int k = P_F1; k <= P_F0; ++k) {
    const int32_t weight = r.R.locusWeight[k];
    SetStartAndBack(r, k, FixMulQ15(r.Now(k), kFullWeight - weight) + FixMulQ15(r.End(k), weight));
  }
  if (IsLateral(r.prev)) {
    for (int k : {P_F1, P_F2}) {
      r.T(k).backwardTarget -= 50;
      r.T(k).startValue += 50;
    }
  }
  tracks::TrackTransition& f0 = r.T(P_F0);
  f0.forwardTCon = std::min(std::max(f0.frameCount, 7), r.S.thirdLead);
  f0.backwardTCon = 0;
  if (r.cur == 'L' && IsStop(r.next)) {
    for (int k : F1toF3) r.T(k).backwardTCon = 0;
  }
  if (!IsClosure(r.cur) && IsStop(r.prev)) {
    // The burst ends the stop; its spectrum fades over the first frames of this segment, where
    // its frication runs on, instead of stopping dead at the boundary.
    for (int k : A2toA6) {
      r.T(k).backwardTCon = r.R.releaseCount;
      r.T(k).startValue = r.Now(k);
    }
  }
  if (In(r.cur, "RL") && In(r.prev, "PTK")) r.T(P_AH).backwardTCon += 2;
  if (In(r.cur, "uU")) {
    if (r.prev == 'K') SetStartAndBack(r, P_F2, 1148);
    if (r.prev == 'G') SetStartAndBack(r, P_F2, 1200);
  }
  if (r.cur == 'G' && r.next == 'e') {
    r.End(P_F2) = 2012;
    r.End(P_F3) = 2220;
    SetStartAndBack(r, P_F2, 1812);
  }
  if ((r.cur == 'e' && r.prev == 'G') || r.prev == 'd') r.T(P_F2).shape = 6;
}

namespace {

// How far under its own level a voiceless fricative's noise sets in after a sonorant.
constexpr int32_t kFricativeOnsetDrop = 12;

}  // namespace

void AmplitudeBlendRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  for (int k : {P_AV, P_AF, P_AH, P_SRC, P_SRCLVL, P_NZ, P_VQ}) {
    // The start is the mean of the current value and the backward target, but not more than
    // `reach` below the higher of the two.
    int32_t reach = 9;
    if (r.next == BLANK) reach = 15;
    if (!IsVoiced(r.prev)) reach = 10;
    if (k == P_AV && IsNasal(r.cur) && r.prev == BLANK) reach = 20;
    if (k == P_AH || k > P_AH) reach = 0;
    const int32_t now = r.Now(k);
    const int32_t back = r.T(k).backwardTarget;
    r.T(k).startValue = std::max((now + back) / 2, std::max(now, back) - reach);
  }
  // A voiceless fricative after a sonorant takes over from the voicing: its noise, and the
  // resonances that shape it, set in near their own level under the voicing's last frames, not
  // from silence.
  if (IsFricative(r.cur) && !IsVoiced(r.cur) && IsSonorant(r.prev)) {
    for (int k : {P_AF, P_A2, P_A3, P_A4, P_A5, P_A6, P_AB}) {
      tracks::TrackTransition& t = r.T(k);
      t.startValue = std::max(t.startValue, t.endTarget - kFricativeOnsetDrop);
    }
  }
  if (IsVoiced(r.prev)) {
    const bool voicedObstruentBefore = IsStop(r.prev) || IsFricative(r.prev);
    if (!IsVoiced(r.cur) || !IsSonorant(r.cur)) {
      r.T(P_AV).backwardTarget -= 6;
    } else if (IsVowel(r.cur) && (IsClosure(r.prev) || IsFricative(r.prev))) {
      r.T(P_AV).backwardTarget -= 4;
    }
    if (IsVoiced(r.cur) && IsSonorant(r.cur) && voicedObstruentBefore) r.T(P_AV).startValue -= 9;
  }
  if (In(r.cur, "RL")) {
    if (In(r.prev, "TK")) {
      r.T(P_AH).backwardTarget -= 38;
    } else if (r.prev == 'P') {
      r.T(P_AH).backwardTarget -= 20;
      r.T(P_AH).startValue = r.T(P_AH).backwardTarget;
    }
  }
  if (IsNucleus(r.cur) && r.prev == 'N' && r.BeforePrev() == 'K') {
    tracks::TrackTransition& ah = r.T(P_AH);
    ah.backwardTCon += 3;
    ah.shape = 7;
    ah.backwardTarget = ah.startValue = 0;
  }
}

}  // namespace de

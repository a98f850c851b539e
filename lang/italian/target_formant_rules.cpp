// The Italian rule steps that set where each formant transition starts: the loci of consonants,
// the glides after alveolars, the limits on every transition and the blend of the amplitude
// tracks.
#include "lang/italian/target_rule_view.h"
#include "lang/italian/targets.h"

namespace it {

using namespace it::rules;

namespace rules {

// Works out, for a pair of previous and current segment, the values from which the tracks start at
// their boundary. FormantLocusRule leaves locus values in the current and end values and weights
// in locusWeight, RhoticGlideRule replaces some of both, and TransitionLimitRule mixes them into
// starts, so it has to come after those two. AmplitudeBlendRule does the like for the amplitudes
// and then moves the two sides of AV apart. The three helpers at the top also serve the
// special-pair path.
void RaiseFormantEnds(ItalianRule& r) {
  if (r.End(P_AV) <= 0 && r.End(P_AH) < 1) return;
  // Works upward because each floor uses the formant just raised: ends of 700, 750 and 900 for F1
  // to F3 become 700, 900 and 1100.
  r.End(P_F2) = std::max(r.End(P_F2), r.End(P_F1) + 200);
  r.End(P_F3) = std::max(r.End(P_F3), r.End(P_F2) + 200);
  r.End(P_F4) = std::max(r.End(P_F4), r.End(P_F3) + 200);
}

int32_t DrawnFrames(const ItalianRule& r, int32_t count) {
  return r.cur == BLANK ? count : std::min(count, kMaxDrawnFrames);
}

void BlendAmplitudeStarts(ItalianRule& r) {
  for (int k : AVtoAB) {
    // Later tests override earlier ones, so AH gets 10 after a voiceless segment in spite of its
    // 0.
    int32_t limit = 9;
    if (r.cur == BLANK) limit = 15;
    if (k == P_AH) limit = 0;
    if (!IsVoiced(r.prev) && (k == P_AV || k == P_AF || k == P_AH)) limit = 10;
    if (k >= P_A2) limit = 0;
    if (k == P_AV && IsNasal(r.cur) && r.prev == BLANK) limit = 20;
    const int32_t end = r.End(k);
    const int32_t now = r.Now(k);
    // The start is the mean, but at most `limit` under the louder side: from 60 to 0 with a limit
    // of 9 it is 51, not 30. A limit of 0 gives the louder side itself.
    r.SetStart(k, std::max({Mean(now, end), end - limit, now - limit}));
  }
}

}  // namespace rules

void FormantLocusRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  // C is the segment of the higher manner class (the consonant side), V the other one. For F1-F3
  // the previous segment's side is the track's current value and the current segment's its end
  // target; a weight is the weight of V's value in the start value.
  const bool cIsPrev = r.R.previousClass >= r.R.currentClass;
  const uint8_t c = cIsPrev ? r.prev : r.cur;
  const uint8_t v = cIsPrev ? r.cur : r.prev;
  auto cValue = [&r, cIsPrev](int k) -> int32_t& { return cIsPrev ? r.Now(k) : r.End(k); };
  auto vValue = [&r, cIsPrev](int k) -> int32_t& { return cIsPrev ? r.End(k) : r.Now(k); };
  // locusWeight counts toward the end target. That is V's side when C comes first; otherwise V is
  // the current value and the weight has to be turned round.
  auto weight = [&r, cIsPrev](int k, int32_t w) { r.R.locusWeight[k] = cIsPrev ? w : kFullWeight - w; };

  if (IsPalatal(c) && !IsSonorant(c)) {
    weight(P_F2, 6560);
    r.T(P_F2).forwardTCon += 3;
  }
  if (IsPalatal(v) && IsAffricateOnset(c)) vValue(P_F3) += 300;
  if (!IsClosure(v) && IsClosure(c)) {
    weight(P_F1, 16400);
    weight(P_F2, 0);
    weight(P_F3, 0);
    if (IsNasal(c)) {
      weight(P_F1, 8200);
      r.T(P_FN).shape = 6;
    }
    if (IsLabial(c)) {
      weight(P_F2, 6560);
      weight(P_F3, 22960);
      if (IsFront(v)) {
        weight(P_F2, 21320);
        weight(P_F3, 6560);
      }
    }
    if (IsAlveolar(c)) {
      cValue(P_F2) = c == 'N' ? 1400 : (IsLateral(v) ? 1050 : 1600);
      cValue(P_F3) = 2620;
    }
    if (IsVelar(c)) {
      // With F1 at 700 and F2 at 1200 in V, the locus is 1200 + 1400 - 600 = 2000. The tests below
      // replace or shift this result, so their order matters.
      cValue(P_F2) = vValue(P_F2) + 2 * vValue(P_F1) - 600;
      cValue(P_F3) = cValue(P_F2) + (IsLabial(v) ? 800 : 400);
      if (IsFront(v)) {
        cValue(P_F2) = 1950;
        cValue(P_F3) = 2800;
      }
      if (c == '~') {
        cValue(P_F2) = (vValue(P_F2) + cValue(P_F2)) / 2 + (IsFront(v) ? 0 : 300);
        cValue(P_F3) = (vValue(P_F3) + cValue(P_F3)) / 2;
      }
      if (v == 'I') {
        cValue(P_F2) += 250;
        cValue(P_F3) = vValue(P_F3) + 50;
      }
    }
  }
  if (!IsNasal(v) && IsNasal(c)) r.R.locusWeight[P_FN] = 0;
  // Full weight starts FN at the nasal's own target on entry; the 0 above keeps the nasal's value
  // when leaving one.
  if (IsNasal(r.cur)) {
    r.T(P_FN).shape = 7;
    r.R.locusWeight[P_FN] = kFullWeight;
  }
}

void RhoticGlideRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  const bool afterAlveolarClosure = IsAlveolar(r.prev) && IsClosure(r.prev);
  if (r.cur == 'W' && afterAlveolarClosure) {
    r.Now(P_F2) = 1200;
    r.Now(P_F3) = 2050;
    r.Now(P_F4) = 2500;
    r.R.locusWeight[P_F4] = 0;
    r.T(P_F4).forwardTCon = 3;
  }
  if (IsVelar(r.cur) && IsBackRounded(r.prev)) {
    r.End(P_F2) = 900;
    r.End(P_F3) = 2000;
  }
  if (r.cur == 'Y' && afterAlveolarClosure) r.Now(P_F2) = 1850;
}

void TransitionLimitRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  if (r.prev == 'Y' && !IsNasal(r.cur)) r.T(P_F2).forwardTCon -= 2;
  RaiseFormantEnds(r);
  const bool trill = IsTrill(r.cur) || IsTrill(r.prev);
  for (int k = 0; k < kTracks; ++k) {
    tracks::TrackTransition& t = r.T(k);
    if (!trill) t.forwardTCon = std::min(t.forwardTCon, r.S.thirdLead);
    // Copying forward to backward here would lose the unequal pairs that VowelGlideRule sets
    // around a trill.
    const bool keepsBackward = trill && (k == P_F1 || k == P_F2 || k == P_F3 || k == P_FN);
    if (!keepsBackward) t.backwardTCon = t.forwardTCon;
    if (trill && k >= P_B1 && k <= P_B3) {
      t.backwardTCon = t.forwardTCon = 0;
      t.shape = 4;
    }
    t.frameCount = DrawnFrames(r, t.frameCount);
    if (k >= P_F1) r.SetStart(k, Mix(r.Now(k), t.endTarget, r.R.locusWeight[k]));
  }
  r.T(P_VQ).shape = 4;
  // Done after the loop, since SetStart writes both sides alike: a boundary at 400 becomes 350
  // before it and 450 after it.
  if (IsLateral(r.prev)) {
    for (int k : {P_F1, P_F2}) {
      r.T(k).backwardTarget -= 50;
      r.T(k).startValue += 50;
    }
    if (IsPalatal(r.cur)) {
      r.T(P_F2).backwardTCon = 3;
      r.T(P_F3).backwardTCon = 3;
    }
  }
  tracks::TrackTransition& f0 = r.T(P_F0);
  f0.forwardTCon = std::min(std::max(f0.frameCount, 7), r.S.thirdLead);
  f0.backwardTCon = 0;
}

void AmplitudeBlendRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  // Has to come first, as it overwrites the starts and backward targets adjusted below.
  BlendAmplitudeStarts(r);
  tracks::TrackTransition& av = r.T(P_AV);
  if (r.cur == 'r' && r.prev != 'R') {
    av.backwardTCon = 2;
    av.forwardTCon = 0;
    av.shape = 5;
  } else if ((r.cur == 'R' && r.prev == 'r') || (r.cur == 'r' && r.prev == 'R')) {
    av.backwardTCon = av.forwardTCon = 0;
    av.shape = 4;
  } else if (!IsTrill(r.cur) && IsTrill(r.prev)) {
    av.backwardTCon = 0;
    av.forwardTCon = 2;
    av.shape = 6;
  }
  if (IsVowelLetter(r.cur) && In(r.prev, "PTKBGD")) {
    r.SetStart(P_AF, 0);
    r.T(P_AF).shape = 4;
    av.shape = 4;
  }
  r.T(P_VQ).shape = 4;
  if (r.cur == 'S' && r.prev == 't') {
    r.T(P_AF).shape = 6;
    r.T(P_AF).startValue = 20;
    r.T(P_AF).forwardTCon = 4;
  }
  // The two sides are lowered separately: for a vowel after a voiced fricative, a common value of
  // 55 becomes 51 before the boundary and 46 after it.
  if (IsVoiced(r.prev)) {
    const bool voicedSonorant = IsVoiced(r.cur) && IsSonorant(r.cur);
    if (!voicedSonorant) av.backwardTarget -= 6;
    if (IsSonorant(r.cur) && !IsNasal(r.cur) && (IsClosure(r.prev) || IsFricative(r.prev))) av.backwardTarget -= 4;
    if (voicedSonorant && !IsSonorant(r.prev)) av.startValue -= 9;
  }
}

}  // namespace it

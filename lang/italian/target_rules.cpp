// The ordinary Italian rule steps that shape the source and amplitude tracks around the current
// segment: voiceless onsets, bursts and releases, sonorants and the trills, obstruent spectra,
// fricatives, closures, stop releases, nasals and the aspiration after a voiced fricative.
#include "lang/italian/target_rule_view.h"
#include "lang/italian/targets.h"
#include "lang/tracks/arith.h"

namespace it {

using namespace it::rules;

// Shapes the source, amplitude and formant transitions around the current segment, partly through
// transition fields and partly by rewriting frames in the track ring. When frames are written
// directly, the track's end and its frame count move by equal and opposite amounts, so the segment
// keeps its length. Steps hand values on through the shared rule state: ObstruentSourceRule lowers
// the frication level that StopReleaseRule reads, and StopReleaseRule leaves the burst length that
// BurstRule uses when the stop has become the previous segment. SonorantRule calls AspirationRule
// itself.
void VoicelessOnsetRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  r.R.aspirationTarget = std::max(r.R.voicingLevel - r.attenuation, 0);
  // Speech running into a pause is tested first, so it gets its onset whatever the class of the
  // last segment, with a target 6 lower.
  if (r.cur == BLANK && r.prevNode != nullptr && r.prev != BLANK) {
    r.R.onsetFrames = 1;
    r.R.aspirationTarget -= 6;
  } else if (!IsSonorant(r.prev) || IsClosure(r.cur)) {
    r.T(P_F0).shape = 4;
    r.T(P_AV).shape = 5;
    return;
  } else {
    r.R.onsetFrames = 1;
    if (IsFricative(r.cur) && r.S.trackEnd[P_AF] >= 2) {
      // The frication starts 2 frames early.
      r.S.trackEnd[P_AF] -= 2;
      // End and count change together: 20 and 8 become 18 and 10, and the segment still ends at
      // 28.
      r.T(P_AF).frameCount += 2;
    }
  }
  // The call receives just the context, so the onset length, target and frication start must be
  // settled before it.
  tracks::ShapeVoicelessOnset(ctx);
  r.T(P_F0).shape = 4;
  r.T(P_AV).shape = 5;
}

void BurstRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  const int32_t n = IsAffricateOnset(r.prev) ? 2 : 1;
  // With the track's end at 40 and a burst of 3, AB is set at frame 38, and at 39 too after an
  // affricate onset.
  r.Fill(P_AB, r.S.trackEnd[P_AB] - r.R.burstFrames + 1, n, 55);
  if (!IsAffricateOnset(r.prev) && !In(r.prev, "tq")) r.SetShape({P_AV, P_AF}, 4);
  if (In(r.prev, "DGB")) {
    // Voicing stops for the stop's last frame and the vowel's first one (the frame the AV track
    // steps over is written silent rather than left as it was).
    const int32_t e = r.S.trackEnd[P_AV];
    r.Fill(P_AV, e - 1, 2, 0);
    r.S.trackEnd[P_AV] = e + 1;
    r.T(P_AV).frameCount -= 1;
  }
}

void ReleaseRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  r.SetForward(F1toFN, PlaceReleaseTCon[PlaceOf(r.prev)]);
  // F1 moves faster than the other formants: a place value of 8 gives 5.
  r.T(P_F1).forwardTCon = r.T(P_F1).forwardTCon / 2 + 1;
  r.SetShape(AVtoAB, 6);
  r.SetShape(F1toFN, 7);
  if (IsNasal(r.prev) && IsVoiced(r.cur)) r.T(P_AV).shape = 4;
}

void SonorantRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  if (IsLiquidOrGlide(r.cur) && IsFricative(r.prev) && IsVoiced(r.prev)) AspirationRule(ctx);
  if (IsLiquidOrGlide(r.prev)) r.SetForward(F1toFN, r.prev == 'Y' && IsRounded(r.cur) ? 11 : 7);
  if (IsBackRounded(r.prev)) {
    // So small a weight leaves the starts almost at the previous segment's values.
    for (int k : F1toF3) r.R.locusWeight[k] = 100;
  }
  // Adds to the value set above, so 7 becomes 12; before that call the increase would be lost.
  if (IsRounded(r.cur) && IsPalatal(r.prev)) r.T(P_F2).forwardTCon += 5;
}

void AspirationRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  int32_t target = std::max(r.R.voicingLevel - r.attenuation, 0);
  if (!r.PrevHasMark(MARK_20)) target -= 3;
  r.R.aspirationTarget = target;
  // One frame before a vowel, otherwise half the segment: 9 frames give 4. The next line keeps
  // this within the AH and AV counts.
  int32_t a = IsVowel(r.cur) ? 1 : r.T(P_AH).frameCount / 2;
  a = std::min({a, r.T(P_AH).frameCount, r.T(P_AV).frameCount});
  if (a <= 0) return;

  const int32_t ahEnd = r.S.trackEnd[P_AH];
  // Bends the AH frames already drawn by the difference to the target, so the aspiration does not
  // begin with a jump.
  tracks::AddTrackBump(ctx, ctx.frameRing.tracks[P_AH], P_AH, ahEnd, 3, ahEnd - r.S.trackStart[P_AH],
                       target - r.Now(P_AH));
  r.Fill(P_AV, r.S.trackEnd[P_AV], a, 0);
  r.Fill(P_AH, r.S.trackEnd[P_AH], a, target);
  r.Fill(P_B1, r.S.trackEnd[P_B1], a, 75);  // 150 Hz
  r.Now(P_AH) = target;
  // The current value is in Hz, while the frames written above hold half of it.
  r.Now(P_B1) = 150;
  for (int k : {P_AH, P_AV, P_B1}) {
    r.T(k).frameCount -= a;
    r.S.trackEnd[k] += a;
  }
  r.T(P_AV).shape = 6;
}

void VowelGlideRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  if (r.prev == 'Y' && IsRounded(r.cur)) r.T(P_F2).forwardTCon += 5;

  struct TrillTrack {
    int32_t shape, backward, forward;
  };
  auto set = [&r](int k, TrillTrack t) {
    r.T(k).shape = t.shape;
    r.SetTCons(k, t.backward, t.forward);
  };
  // Into a trill the movement lies before the boundary, out of it after the boundary, and between
  // `r` and `R` F2 and F3 share it.
  if (r.cur == 'r' && r.prev != 'R') {
    set(P_F1, {4, 0, 0});
    set(P_F2, {5, 4, 0});
    set(P_F3, {5, 3, 0});
  } else if ((r.cur == 'R' && r.prev == 'r') || (r.cur == 'r' && r.prev == 'R')) {
    set(P_F1, {4, 0, 0});
    r.SetTCons({P_F2, P_F3}, 2, 2);
  } else if (!IsTrill(r.cur) && IsTrill(r.prev)) {
    set(P_F1, {6, 0, 3});
    set(P_F2, {6, 0, 5});
    set(P_F3, {6, 0, 3});
  }
}

void SonorantConsonantRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  if (r.prev == BLANK && IsVoiced(r.cur)) {
    r.End(P_AV) = 56;
  } else if (r.cur == 'L' && IsVowelLetter(r.next)) {
    // The lateral's F2 moves a tenth of the way toward the vowel after it.
    r.End(P_AV) -= 3;
    // A target of 1300 before a vowel at 2300 becomes about 1300 - 130 + 230 = 1400.
    r.End(P_F2) = r.End(P_F2) - FixMulQ15(r.End(P_F2), 3280) + FixMulQ15(TargetsOf(r.next).f2, 3280);
  }
  if (IsLateral(r.cur) && IsSonorant(r.prev) && !IsNasal(r.prev)) {
    // About nine tenths of the start comes from the lateral's own target.
    for (int k : F1toF3) r.R.locusWeight[k] = 29520;
  }
  int32_t tcon = 9;
  if (IsLiquidOrGlide(r.cur)) tcon = IsLiquidOrGlide(r.prev) ? 5 : 7;
  r.SetForward(F1toFN, tcon);
}

void ObstruentSourceRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  if (IsAlveolar(r.cur) && IsStop(r.cur) && !IsAlveolar(r.next)) {
    if (r.cur != 'T') r.End(P_A3) = 52;
    r.SetEach({P_A4, P_A5, P_A6}, {60, 70, 73});
  }
  if (In(r.cur, "GK")) {
    if (IsFront(r.next)) r.SetEach(A2toA6, {30, 64, 20, 53, 5});
    // Subtracts from the shared level, which StopReleaseRule then adjusts further.
    if (!IsVowelLetter(r.next)) r.R.fricationLevel -= 5;
  }
}

void FricativeRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  if (IsVoiced(r.cur) && r.next == BLANK) r.End(P_AV) += 8;
  const int32_t count = r.T(P_AF).frameCount;
  // A short fricative standing alone is made louder by the frames it lacks: 5 frames add 3.
  if (!IsFricative(r.prev) && !IsClosure(r.prev) && !IsFricative(r.next) && count < 8) r.End(P_AF) += 8 - count;
  if (In(r.cur, "sz") && IsRounded(r.next)) {
    r.End(P_F2) -= 50;
    r.End(P_F3) -= 200;
  }
}

void ClosureRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  if (!IsClosure(r.prev)) {
    for (int k = P_AV; k <= P_F1; ++k) r.T(k).shape = 5;
    for (int k = P_F2; k <= P_FN; ++k) r.T(k).shape = 7;
  }
  // Must follow the loops above, which would set these two back to 7.
  if (IsLateral(r.prev)) r.SetShape({P_F2, P_F3}, 6);
  r.SetForward(F1toFN, IsHighVowelOrGlide(r.prev) ? 5 : PlaceReleaseTCon[PlaceOf(r.cur)]);
  r.T(P_F1).forwardTCon = r.T(P_F1).forwardTCon / 2 + 1;
}

void StopReleaseRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  tracks::TrackTransition& af = r.T(P_AF);
  int32_t burst = PlaceBurstFrames[PlaceOf(r.cur)];
  if (!IsVoiced(r.cur) && !IsLabial(r.cur)) burst += 1;
  if (r.cur == 'G') burst += 1;
  // A burst that would fill the segment is halved to leave room for the closure: 4 in 4 frames
  // becomes 2, then 3 with the extra frame, and 1 frame is silent.
  if (burst >= af.frameCount) burst = af.frameCount / 2;
  burst += 1;
  if (In(r.cur, "TP")) burst = 1;
  burst = std::max(burst, 1);
  r.R.burstFrames = burst;

  const int32_t start = r.S.trackEnd[P_AF];
  // Lowers the end of the preceding frication by 20 before the closure is written.
  tracks::AddTrackBump(ctx, ctx.frameRing.tracks[P_AF], P_AF, start, 3, start - r.S.trackStart[P_AF], -20);
  if (burst < af.frameCount) {
    const int32_t silent = af.frameCount - burst;
    r.Fill(P_AF, start, silent, 0);
    r.S.trackEnd[P_AF] += silent;
  }
  r.Now(P_AF) = 0;
  af.frameCount = burst;

  int32_t level = r.R.fricationLevel;
  if (!IsVoiced(r.cur)) level += 6;
  // The corrections add up: a voiceless stop without the mark, after a nasal and before a
  // fricative, gets 6 - 6 - 3 = -3.
  if (!r.CurHasMark(MARK_20)) {
    level -= IsNasal(r.prev) ? 6 : 3;
    if (IsVoiced(r.cur)) level -= 4;
  }
  if (IsFricative(r.next)) level -= 3;
  r.R.fricationLevel = level;
  af.shape = 4;
  // `T` and `t` have a fixed burst level; the computed one is still stored for later steps.
  af.endTarget = In(r.cur, "Tt") ? 63 : level;
}

void NasalRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  r.T(P_F1).shape = 7;
  r.T(P_FN).shape = 7;
  r.T(P_FN).forwardTCon = 6;
  // FN starts at the nasal's target instead of gliding there from the previous segment.
  r.R.locusWeight[P_FN] = kFullWeight;
  r.T(P_F2).forwardTCon = 5;
  r.T(P_AV).shape = IsVoiced(r.prev) ? 4 : 6;
}

}  // namespace it

// The building blocks of the French target rules.
#include "lang/french/target_rules_blocks.h"

namespace fr::rules {

void VoicingAttack(Rule& r) {
  r.W(P_F0, 5904);
  r.Fwd(P_AV, 1);
  r.Sub(P_F0, SUB_TRANSITION);
  r.Sub(P_AV, SUB_TRANSITION);
}

void NasalTransition(Rule& r, int32_t f2Locus, int32_t f3Locus) {
  r.W(P_F1, 21320);
  r.W(P_F3, 16400);
  r.W(P_FN, 19680);
  r.W(P_F2, r.s.NasalLoci[NL_F2_WEIGHT]);
  r.Tgt(P_F2) = f2Locus;
  r.W(Bandwidths, 22960);
  r.Tgt(P_F3) = f3Locus;
}

void NasalTransition(Rule& r) { NasalTransition(r, r.s.NasalLoci[NL_F2], r.s.NasalLoci[NL_F3]); }

void ObstruentRelease(Rule& r) {
  r.Sub(AFtoAB, SUB_BLEND_TRANSITION);
  r.W(P_F1, 16400);
  r.W(P_F2, 0);
  r.W(P_F3, 0);
}

void ReleaseAfterFricative(Rule& r) {
  ObstruentRelease(r);
  r.Sub(P_F0, SUB_HOLD);
  r.Sub(P_AV, SUB_HOLD);
  r.Fwd(P_AV, 1);
  // The change is relative: a target of 50 becomes 40 after a marked segment and 37 otherwise, and
  // a second call would subtract again.
  r.Tgt(P_AH) -= r.prevMarked ? 10 : 13;
}

void FrontVowelLocus(Rule& r) {
  if (r.next == 'h') {
    r.Prev(P_F2) = 1700;
  } else if (In(r.next, "eEIi")) {
    r.Prev(P_F3) = 2700;
    // Derived from the current F2 target, which must therefore be final by now: 2100 gives a
    // previous value of 1800. The 'h' branch uses a fixed value and leaves F3 alone.
    r.Prev(P_F2) = r.Tgt(P_F2) - 300;
  }
}

void StopReleaseOnset(Rule& r) {
  // HalveF1 reads the frame count it replaces, so it must not be repeated by accident: 8 becomes
  // 5, and a second call makes that 3.
  r.HalveF1();
  r.Sub(P_F0, SUB_HOLD);
  r.Sub(P_AV, SUB_HOLD);
  r.W(P_F2, 0);
  r.W(P_F1, 16400);
  r.W(P_F3, 0);
}

void AspiratedRelease(Rule& r) {
  StopReleaseOnset(r);
  r.Sub(P_AH, SUB_HOLD);
  r.Fwd(P_AV, 1);
  if (!r.prevMarked) r.Tgt(P_AH) -= 3;
  r.Tgt(P_B1) = 220;
}

void LabialF3Raise(Rule& r) {
  if (In(r.next, "BFMPVWh")) r.Prev(P_F3) += 400;
}

void PauseAfterVowel(Rule& r) {
  r.Shape(P_AH, SHAPE_EARLY_CARRY);
  r.Delay(P_AH, 0);
  r.Early(P_AH, 3);
  r.Fwd(P_AH, 3);
  r.Prev(P_AH) = 30;
  r.Shape(P_AV, SHAPE_BUMP);
  r.Early(P_AV, 10);
  r.Bump(P_AV, -4);
}

void PauseAfterNasal(Rule& r) {
  r.Sub(P_F0, SUB_BLEND_HOLD);
  // PauseAfterVowel sets no SubShape, so the ones given here for F0, AV and AH hold in either
  // order.
  PauseAfterVowel(r);
  r.Shape(P_B1, SHAPE_BUMP);
  r.Early(P_B1, 6);
  r.Bump(P_B1, 100);
  r.Sub(F1toFN, SUB_TRANSITION);
  r.Sub(P_F2, SUB_BLEND_TRANSITION);
  r.W(P_F1, 18368);
  r.W(P_F3, 16400);
  r.Sub(P_AV, SUB_TRANSITION);
  r.Sub(P_AH, SUB_TRANSITION);
}

// The F2 track's highest value: byte 255.
constexpr int32_t F2_CEILING = 255 * 8 + 500;

void VelarF2Locus(Rule& r) {
  // Extrapolates from the current F1 and F2 but stays at least 200 below the previous F3. With F1K
  // 400, F2K 1500 and previous F3 2600 the candidates are 1900 and 2400, giving 1900; with F1K 700
  // and F2K 1800 they are 2800 and 2400, giving 2400. The ceiling of 2540 can only bite when the
  // previous F3 is above 2740.
  const int32_t locus = std::min(2 * r.s.F1K - 400 + r.s.F2K, r.Prev(P_F3) - 200);
  r.Prev(P_F2) = std::min(locus, F2_CEILING);
}

void VowelOnsetWeights(Rule& r) { r.W(F1toB3, 27880); }

void ClearBandwidthWeights(Rule& r) { r.W(Bandwidths, 0); }

// VoicingAttack weights only F0, so clearing F1 to F3 afterwards undoes none of it.
void AttackWithoutLoci(Rule& r) {
  VoicingAttack(r);
  r.W(F1toF3, 0);
}

void FricativeToVowel(Rule& r) {
  r.Sub(A2toAB, SUB_BLEND_TRANSITION);
  r.Sub(P_AF, SUB_BLEND_TRANSITION);
  r.W(P_F1, 16400);
  r.W(P_F2, 0);
  r.W(P_F3, 0);
}

void FricativeBeforeRelease(Rule& r) {
  // Tests the segment two back, not the direct neighbour; otherwise the tracks stay as loaded.
  if (IsFricative(r.pp)) {
    r.Sub(A2toAB, SUB_BLEND_TRANSITION);
    r.Sub(P_AF, SUB_BLEND_TRANSITION);
  }
}

void StopToVowel(Rule& r) {
  r.W(P_F1, 16400);
  r.HalveF1();
  r.Sub(P_AH, SUB_TRANSITION);
  r.Sub(P_AV, SUB_TRANSITION);
  r.W(P_F2, 0);
  r.W(P_F3, 0);
}

void HalveF1Transition(Rule& r) { r.HalveF1(); }

void SlowFormants(Rule& r) {
  r.Fwd(P_AV, 2);
  // Assigns the frames outright, so an earlier HalveF1 or AddFwd on these tracks is lost. Blocks
  // that adjust frames have to follow this one.
  r.Fwd(F1toFN, 9);
}

void GlideFormants(Rule& r) { r.Fwd(F1toFN, 7); }

void LateralFormants(Rule& r) {
  GlideFormants(r);
  r.Sub(F1toF3, SUB_TRANSITION);
}

void PalatalNasalLocus(Rule& r) {
  // Adds to the frames already set: after GlideFormants, which gives 7, F1 ends at 10 and F2 at
  // 12.
  r.AddFwd(P_F1, 3);
  r.AddFwd(P_F2, 5);
  r.W(P_F1, 6560);
  r.W(P_F2, 8200);
  r.Prev(P_F2) = 2450;
}

void NasalToVowel(Rule& r) {
  r.Sub(F1toFN, SUB_TRANSITION);
  r.Sub(P_AH, SUB_TRANSITION);
  r.Sub(P_AV, SUB_TRANSITION);
  r.W(P_B2, 26568);
  r.W(P_F1, 18368);
  r.W(P_F3, 16400);
  r.HalveF1();
}

void VelarNasalToVowel(Rule& r) {
  NasalToVowel(r);
  r.W(P_F2, 26568);
  // Moves the previous values halfway to the current ones: F2K 1500 and a previous 2100 give 1800.
  // A second call would halve the distance again, to 1650.
  r.Prev(P_F2) = (r.s.F2K + r.Prev(P_F2)) / 2;
  r.Prev(P_F3) = (r.s.F3K + r.Prev(P_F3)) / 2;
}

void FricationOnset(Rule& r) {
  // Only AF's shape is tested, yet the whole group is set. The first branch itself makes AF
  // early-carry, so a second call would take the other branch and raise EarlyFrames from 1 to 2.
  // That other branch keeps the loaded DelayFrames.
  if (r.T(P_AF).Shape != SHAPE_EARLY_CARRY) {
    r.Shape(AFtoAB, SHAPE_EARLY_CARRY);
    r.Sub(AFtoAB, SUB_BLEND_TRANSITION);
    r.Early(AFtoAB, 1);
    r.Delay(AFtoAB, 0);
  } else {
    r.Early(AFtoAB, 2);
    r.Sub(AFtoAB, SUB_BLEND_TRANSITION);
  }
  r.Shape(P_AH, SHAPE_EARLY_CARRY);
  r.Early(P_AH, 1);
  r.Delay(P_AH, 0);
  r.Fwd(P_AH, 3);
  r.Prev(P_AH) = 36;
}

void FricativeAfterVowelSoft(Rule& r) {
  r.Sub(AFtoAB, SUB_BLEND_HOLD);
  r.Sub(F1toFN, SUB_TRANSITION);
  r.Sub(P_AV, SUB_TRANSITION);
  r.Sub(P_AH, SUB_TRANSITION);
  r.W(P_F1, 18368);
  r.W(P_F3, 16400);
  r.HalveF1();
}

void FricativeAfterNasal(Rule& r) {
  r.Shape(P_B1, SHAPE_BUMP);
  r.Early(P_B1, 6);
  r.Bump(P_B1, 100);
  r.Sub(P_F0, SUB_BLEND_HOLD);
  FricationOnset(r);
  r.Sub(F1toFN, SUB_TRANSITION);
  r.Sub(P_AH, SUB_TRANSITION);
  r.Sub(P_AV, SUB_TRANSITION);
  r.W(P_F1, 18368);
  r.W(P_F3, 16400);
  r.HalveF1();
}

void VoicelessFricativeTail(Rule& r) {
  r.Sub(P_F0, SUB_HOLD);
  r.Sub(P_AV, SUB_HOLD);
  r.Sub(AFtoAB, SUB_BLEND_TRANSITION);
  r.W(P_F2, 0);
  r.W(P_F3, 0);
  r.W(P_F1, 16400);
  if (r.prev == 'C') r.AddFwd(P_F2, 3);
}

void VoicedFricativeTail(Rule& r) {
  r.Sub(AFtoAB, SUB_BLEND_TRANSITION);
  r.Sub(P_F0, SUB_TRANSITION);
  r.Sub(P_AV, SUB_TRANSITION);
  r.W(P_F0, 5904);
  r.W(P_F2, 0);
  r.W(P_F3, 0);
  r.W(P_F1, 16400);
  if (r.prev == 'C') r.AddFwd(P_F2, 3);
}

// Unlike the two tails above, this one leaves F0 and AV as loaded and lengthens F2 after 'J'
// instead of 'C'.
void FricativeAfterVoicedFricative(Rule& r) {
  r.Sub(AFtoAB, SUB_BLEND_TRANSITION);
  r.W(P_F2, 0);
  r.W(P_F3, 0);
  r.W(P_F1, 16400);
  if (r.prev == 'J') r.AddFwd(P_F2, 3);
}

void FricativeAfterStop(Rule& r) {
  r.Sub(P_AH, SUB_TRANSITION);
  r.Sub(A2toAB, SUB_TRANSITION);
  r.W(P_F1, 16400);
  r.HalveF1();
  r.W(P_F2, 0);
  r.W(P_F3, 0);
  // Same formula as VelarF2Locus but without F2_CEILING, so the two are not interchangeable when
  // the previous F3 is high.
  if (r.prev == 'K' || r.prev == 'G') r.Prev(P_F2) = std::min(2 * r.s.F1K - 400 + r.s.F2K, r.Prev(P_F3) - 200);
}

void ShortFricationBoost(Rule& r) {
  if (In(r.next, "CFJSVZr")) return;
  const int32_t d = r.Duration();
  // Makes up for short durations one unit per missing frame: 5 adds 3, while 8 or more adds
  // nothing. The duration must be final before this runs.
  if (d < 8) r.Tgt(P_AF) += 8 - d;
}

void LowF1Attack(Rule& r) {
  r.AddFwd(P_AV, 2);
  r.Tgt(P_F1) = 850;
}

void VoicedFricationSource(Rule& r) {
  r.Tgt(P_SRC) = 8;
  r.Tgt(P_SRCLVL) = 15;
}

void LiquidVelarLocus(Rule& r) { r.Prev(P_F2) = std::min(2 * r.s.F1K - 400 + r.s.F2K, r.Prev(P_F3) - 200); }

void LiquidAfterStop(Rule& r) {
  r.W(P_F1, 16400);
  r.Sub(P_AH, SUB_TRANSITION);
  r.Sub(P_AV, SUB_TRANSITION);
  r.W(P_F2, 0);
  r.W(P_F3, 0);
}

void LiquidFormants5(Rule& r) { r.Fwd(F1toFN, 5); }

void LiquidAfterNasal(Rule& r) {
  r.Sub(F1toFN, SUB_TRANSITION);
  r.Sub(P_AV, SUB_TRANSITION);
  r.Sub(P_AH, SUB_TRANSITION);
  r.W(P_AV, 30504);
  r.W(P_B2, 26568);
  r.W(P_F1, 18368);
  r.W(P_F3, 16400);
  r.HalveF1();
}

void LiquidAfterRelease(Rule& r) {
  VoicingAttack(r);
  r.W(F1toF3, 0);
  if (IsFricative(r.pp)) r.Sub(AFtoAB, SUB_BLEND_TRANSITION);
}

void LiquidAfterVoicedStop(Rule& r) {
  // Frames and weights are separate fields, so LiquidAfterStop keeps the halved count; a later
  // LiquidFormants5 or LiquidFormants9 would overwrite it.
  r.HalveF1();
  LiquidAfterStop(r);
}

void LeaveTargetsUnchanged(Rule&) {}

void LiquidFormants9(Rule& r) { r.Fwd(F1toFN, 9); }

void LiquidAfterStop9(Rule& r) {
  LiquidAfterStop(r);
  LiquidFormants9(r);
}

void LiquidAfterFricative9(Rule& r) {
  ObstruentRelease(r);
  LiquidFormants9(r);
}

void LiquidAfterVelarNasal(Rule& r) {
  LiquidAfterNasal(r);
  r.W(P_F2, 26568);
  r.Prev(P_F2) = (r.s.F2K + r.Prev(P_F2)) / 2;
  r.Prev(P_F3) = (r.s.F3K + r.Prev(P_F3)) / 2;
}

void RhoticAfterVowel(Rule& r) {
  r.Fwd(F1toFN, 9);
  r.Fwd(P_AV, 2);
  // Pulls F2 a quarter of the way to the previous symbol's table value, not to its value in
  // Previous: F2K 1200 and a table value of 2000 give 1400. F2K is updated too, so blocks that run
  // later and read it start from the shifted F2.
  r.s.F2K = r.Tgt(P_F2) = (3 * r.s.F2K + TableUnit(r.prev, P_F2)) / 4;
  if (r.next == BLANK || HasFeature(r.next, FEA_CONSONANT) || In(r.next, "@IUw")) r.Tgt(P_AV) -= 2;
}

void StopBreathyBump(Rule& r) {
  r.Bump(P_B1, 100);
  r.Shape(P_B1, SHAPE_BUMP);
  r.Early(P_B1, 6);
}

// Rebuilds the target from F1K, discarding a change made to the target alone. Since the velar
// formula uses twice F1K, running this first raises that candidate by 200.
void RaiseF1(Rule& r) { r.s.F1K = r.Tgt(P_F1) = r.s.F1K + 100; }

void StopAspiration(Rule& r) {
  r.Shape(P_AH, SHAPE_EARLY_CARRY);
  r.Delay(P_AH, 0);
  r.Fwd(P_AH, 3);
  r.Early(P_AH, 1);
  r.Sub(P_AH, SUB_BLEND_HOLD);
  r.Prev(P_AH) = 30;
}

void VoicedStopBurst(Rule& r) {
  if (IsVowelOrW(r.next) || In(r.next, "LRWYh")) {
    r.Shape(P_AF, SHAPE_OFF_CARRY);
    r.Delay(P_AF, 1);
    r.Shape(A2toAB, SHAPE_EARLY_CARRY);
    r.Delay(A2toAB, 1);
    r.Early(A2toAB, 0);
  } else {
    // Without a following vowel, 'w' or listed symbol only the AF target is cleared; the shapes
    // and the A2 to AB tracks stay as loaded.
    r.Tgt(P_AF) = 0;
  }
}

void VoicedStopClosure(Rule& r) {
  r.W(P_F1, 16400);
  r.W(P_F3, 32766);
  r.Sub(P_AV, SUB_BLEND_HOLD);
  r.Sub(P_AH, SUB_BLEND_HOLD);
  r.Sub(P_F1, SUB_BLEND_HOLD);
}

void ClosureSpectrum(Rule& r) { r.Sub(A2toAB, SUB_BLEND_TRANSITION); }

void StopAfterPause(Rule& r) {
  r.Sub(P_AV, SUB_HOLD);
  r.Sub(P_AH, SUB_BLEND_HOLD);
  r.Sub(P_F0, SUB_HOLD);
  r.Sub(P_F1, SUB_BLEND_HOLD);
  r.W(P_F1, 16400);
  r.W(P_F2, 32766);
  r.W(P_F3, 32766);
}

// Differs from StopAfterPause in blending F0 and AV instead of plainly holding them, and in
// leaving AH untouched.
void StopAfterVowel(Rule& r) {
  r.W(P_F1, 16400);
  r.Sub(P_F0, SUB_BLEND_HOLD);
  r.Sub(P_AV, SUB_BLEND_HOLD);
  r.Sub(P_F1, SUB_BLEND_HOLD);
  r.W(P_F2, 32766);
  r.W(P_F3, 32766);
}

void VoicedStopSource(Rule& r) {
  r.Tgt(P_SRC) = 10;
  r.Tgt(P_SRCLVL) = 8;
}

}  // namespace fr::rules

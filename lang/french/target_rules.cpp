// The French target rules of the vowels, nasals, liquids, glides and the release `x`, and the two
// finishers that every rule ends with. Each rule first looks at the segments after the current
// one, then switches on the previous segment.
#include "lang/french/target_rules.h"

#include "lang/french/target_rules_blocks.h"

namespace fr {

using namespace fr::rules;

// Sets how each segment joins its neighbours. A rule, chosen for the current symbol, edits
// targets, locus weights, frame counts, sub-shapes and the stored previous values, which it often
// replaces with a fixed locus. A finisher must run after it: SetTransitionStarts turns those
// values into start and back targets, and the finisher then corrects them for the previous symbol.
// All of them share the Stage4 state through Rule. MeanOrDrop gives the boundary level of
// amplitudes, the mean but at most c under the louder side: 60 and 20 with c 9 give 51.
int32_t MeanOrDrop(int32_t a, int32_t b, int32_t c) { return std::max((a + b) / 2, std::max(a, b) - c); }

// Needs the weights and previous values that the rule left, and overwrites start and back targets,
// so corrections to those must come later.
void SetTransitionStarts(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  Stage4& s = r.s;
  auto fromPrevious = [&](int t) {
    // Weight 0 starts at the previous value or locus, and a weight near 32767 starts at the
    // target. From 1650 to 1850 with weight 16400 the start is about 1750.
    r.StartAndBack(t, r.Prev(t) + MulQ15(r.Tgt(t) - r.Prev(t), r.T(t).LocusWeight));
  };
  for (int t : F1toF3) {
    fromPrevious(t);
    r.Back(t, r.T(t).ForwardFrames);
  }
  // The starts of F1 to F3 were computed above from the targets as the rule left them; now F1K,
  // F2K and F3K replace those targets. A rule that wants a lasting change of F2 or F3 therefore
  // has to write both places. The maxima keep formants apart: F1K 700 with F2K 850 gives an F2
  // target of 900.
  if (!IsRaw(r.cur)) {
    r.Tgt(P_F1) = s.F1K;
    r.Tgt(P_F2) = std::max(s.F1K + 200, s.F2K);
    r.Tgt(P_F3) = std::max(s.F3K, s.F2K + 200);
    r.Tgt(P_F4) = std::max(r.Tgt(P_F4), r.Tgt(P_F3) + 200);
  }
  // F4 comes after the spacing step, so its start is computed from the target that may just have
  // been raised.
  for (int t : {P_F4, P_B1, P_B2, P_B3, P_FN}) {
    fromPrevious(t);
    r.Back(t, r.T(t).ForwardFrames);
  }
  for (int t : {P_SRC, P_SRCLVL, P_NZ, P_VQ}) {
    fromPrevious(t);
    r.Fwd(t, 2);
    r.Back(t, 2);
  }
  fromPrevious(P_F0);

  // These are the largest drops below the louder side. With c2 at 0 the breath track takes the
  // louder of the two levels outright. With c1 at 9, levels 60 and 40 meet at 51, while 60 and 50
  // meet at their mean, 55.
  int32_t c1 = r.cur == BLANK ? 15 : 9;
  int32_t c2 = 0;
  if (!IsVoiced(r.prev)) c1 = c2 = 6;
  r.StartAndBack(P_AF, MeanOrDrop(r.Tgt(P_AF), r.Prev(P_AF), c1));
  r.StartAndBack(P_AH, MeanOrDrop(r.Tgt(P_AH), r.Prev(P_AH), c2));
  r.StartAndBack(P_AV, MeanOrDrop(r.Tgt(P_AV), r.Prev(P_AV), c1));
  for (int t : {P_AF, P_AH, P_AV}) r.Back(t, r.T(t).ForwardFrames);

  // A2 stands for the whole group here: when it is held, none of these tracks gets a boundary
  // level. Otherwise the louder side sets it.
  if (r.T(P_A2).SubShape != SUB_HOLD) {
    for (int t : A2toAB) {
      r.StartAndBack(t, std::max(r.Tgt(t), r.Prev(t)));
      r.Back(t, r.T(t).ForwardFrames);
    }
  }
}

namespace {

// Reads the start that SetTransitionStarts computed, so it has to run after it. The result may
// fall below zero; RealiseTracks raises negative starts and back targets to 0 before drawing.
void LowerVoicingStart(Rule& r, int32_t by) { r.StartAndBack(P_AV, r.T(P_AV).StartValue - by); }

void EveryTrackSub(Rule& r, int v) {
  for (int t = 0; t < TRACKS; ++t) r.Sub(t, v);
}

}  // namespace

// The start values are computed first, and each branch then adjusts them for the previous symbol.
// A fresh Rule is made after that step.
void FinishObstruent(vlmr::EngineContext& ctx, bool strong) {
  SetTransitionStarts(ctx);
  Rule r(ctx);
  if (strong) {
    // The backward counts were copied from the forward counts in SetTransitionStarts, so these
    // three extra frames lengthen only the forward side. After a blank, a segment that is not raw
    // gets 2 frames below instead.
    r.AddFwd(F1toFN, 3);
    if (r.prev == BLANK) r.Sub(P_AF, SUB_BLEND_TRANSITION);
  }
  const uint8_t p = r.prev;
  if (p == BLANK) {
    if (!IsRaw(r.cur)) {
      r.Sub(F1toFN, SUB_BLEND_TRANSITION);
      r.Fwd(F1toFN, 2);
    }
  } else if (IsVowelOrW(p)) {
    // Short backward blends leave most of the vowel's own contour untouched.
    r.Back(F1toB3, 2);
    r.Back(P_AV, 3);
    LowerVoicingStart(r, 6);
  } else if (In(p, "BDG")) {
    // With start equal to target, DrawCurvedTransition skips the ramp and the frication stands at
    // full level from the first frame. The back target keeps its computed value.
    r.T(P_AF).StartValue = r.Tgt(P_AF);
    LowerVoicingStart(r, 6);
  } else if (In(p, "CFSr")) {
    r.AddBack(F1toFN, 3);
  } else if (In(p, "JVZ")) {
    LowerVoicingStart(r, 6);
    r.AddBack(F1toFN, 3);
  } else if (In(p, "KPT")) {
    if (r.cur != 'r') r.T(P_AF).StartValue = r.Tgt(P_AF);
  } else if (p == 'L') {
    r.T(P_F1).StartValue += 50;
    r.T(P_F2).StartValue += 50;
    LowerVoicingStart(r, 6);
  } else if (In(p, "MNRWYhn~")) {
    LowerVoicingStart(r, 6);
  }
  // Comes last because it overrides every sub-shape chosen above. SUB_TRANSITION has no backward
  // blend, so the frames of the raw segment stay as they were given.
  if (IsRaw(p)) EveryTrackSub(r, SUB_TRANSITION);
}

// Works like FinishObstruent for sonorant segments. The nasal flag has one effect: it leaves out
// the lowering of the voicing start by 4 after J, V, Z and after B, D, G.
void FinishSonorant(vlmr::EngineContext& ctx, bool nasal) {
  SetTransitionStarts(ctx);
  Rule r(ctx);
  const uint8_t p = r.prev;
  if (p == BLANK) {
    r.Sub(F1toFN, SUB_BLEND_TRANSITION);
    // An `R` after a pause has no real neighbour to start from, so before a vowel or glide fixed
    // boundary values replace the computed ones.
    if (r.cur == 'R') {
      r.Fwd(F1toF3, 5);
      r.Fwd(P_AF, 2);
      r.Fwd(P_AH, 2);
      r.Back(P_AV, 4);
      r.Back(P_AF, 3);
      if (IsVowelOrGlide(r.next)) {
        r.StartAndBack(P_F1, 600);
        r.StartAndBack(P_F2, 1044);
        r.StartAndBack(P_F3, 2960);
        r.StartAndBack(P_AV, 43);
        r.T(P_AH).StartValue = 28;
        r.StartAndBack(P_AF, 25);
      }
    }
  } else if (IsVowelOrW(p)) {
    r.Back(P_AV, 3);
  } else if (In(p, "CFSr")) {
    r.AddBack(F1toFN, 3);
  } else if (In(p, "JVZ")) {
    if (!nasal) LowerVoicingStart(r, 4);
    r.AddBack(F1toFN, 3);
  } else if (In(p, "KPT")) {
    r.T(P_AF).StartValue = r.Tgt(P_AF);
  } else if (p == 'L') {
    r.T(P_F1).StartValue += 50;
    r.T(P_F2).StartValue += 50;
  } else if (p == 'R') {
    // The sound after an utterance-initial `R`. The F1 back target of 600 matches the start which
    // that `R` was given above. F1 starts lower for some vowels, and those not listed keep the
    // computed start.
    if (r.pp == BLANK && IsVowelOrGlide(r.cur)) {
      r.Fwd(P_AV, 3);
      r.T(P_AF).BackTarget = 35;
      r.T(P_F1).BackTarget = 600;
      if (In(r.cur, "EIUbu")) r.T(P_F1).StartValue = 524;
      else if (In(r.cur, "OQcdoq")) r.T(P_F1).StartValue = 572;
      else if (In(r.cur, "ei")) r.T(P_F1).StartValue = 592;
    }
  } else if (p == 'x') {
    if (r.cur == 'w') r.Back(P_AV, 4);
  } else if (In(p, "BDG")) {
    if (p == 'G') {
      if (r.cur == 'O') r.Fwd(P_F1, 8);
      else if (r.cur == 'u') r.Fwd(P_F1, 6);
    }
    if (!nasal) LowerVoicingStart(r, 4);
    r.T(P_AF).StartValue = r.Tgt(P_AF);
    // For vowels and glides this replaces the lowering by 4 just made: voicing starts 10 under its
    // target, so 55 starts at 45. SUB_TRANSITION keeps the rise from blending back into the stop.
    if (IsVowelOrGlide(r.cur)) {
      r.Sub(P_AV, SUB_TRANSITION);
      r.StartAndBack(P_AV, r.Tgt(P_AV) - 10);
    }
    // Looks one node before the previous segment. The list can end there or hold another kind of
    // node, so the pointer and the kind are checked before symbol is read.
    const vlmr::SegmentNode* linkedBefore = r.s.previous != nullptr ? r.s.previous->prev : nullptr;
    const bool blankBefore = linkedBefore != nullptr && linkedBefore->Kind() == vlmr::NodeKind::Segment &&
                             linkedBefore->symbol == BLANK;
    if (p == 'B' && r.cur == 'o' && blankBefore) {
      r.Back(P_B1, 3);
      r.T(P_B1).BackTarget = 80;
      r.T(P_B1).StartValue = 90;
      r.StartAndBack(P_F1, 200);
      r.StartAndBack(P_F2, 1000);
    } else if (p == 'D' && r.cur == 'e') {
      r.Back(P_B1, 3);
      r.T(P_B1).BackTarget = 80;
      r.T(P_B1).StartValue = 90;
      // Overrides the start of target minus 10 set above, so voicing climbs from a much lower
      // level in this pair.
      r.StartAndBack(P_AV, 10);
      r.Fwd(P_B1, 1);
      r.StartAndBack(P_F1, 250);
    }
  }
  if (IsRaw(p)) EveryTrackSub(r, SUB_TRANSITION);
}

namespace {

// Loci of the nasal consonants before a vowel or glide.
void AfterLabialNasal(Rule& r, int32_t f3) {
  // With the previous F2 set to 0, the start becomes a fixed share of the vowel's own F2, about 81
  // percent: a target of 1500 starts near 1216. The labial locus thus moves with the vowel.
  r.W(P_F2, 26568);
  r.Prev(P_F2) = 0;
  r.Prev(P_F3) = f3;
}
void AfterDentalNasal(Rule& r, int32_t f2, int32_t f3) {
  // About half weight, so F2 starts midway between the locus and the vowel's target.
  r.W(P_F2, 16400);
  r.Prev(P_F2) = f2;
  r.Prev(P_F3) = f3;
}
// `B` or `V` before a rounded vowel.
void LabialRoundedLocus(Rule& r) {
  // F2 gets a fixed locus, while F3 is lowered relative to its present value, so calling this
  // twice would lower F3 twice.
  r.Prev(P_F2) = 600;
  r.Prev(P_F3) -= 200;
}
// The schwa and `w` take a third of the next segment's F3, of the previous value and their own.
void AverageF3WithNext(Rule& r) {
  // The table stores F3 in ring bytes, hence the factor 16. Row value 150 with previous 2600 and
  // own 2500 gives 2500. Both F3K and the target are written, because SetTransitionStarts later
  // copies F3K over the target.
  r.s.F3K = r.Tgt(P_F3) = (16 * RowOf(r.next).target[P_F3] + r.Prev(P_F3) + r.s.F3K) / 3;
}

}  // namespace

// @ A E Q U a e q
void OpenVowelRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  // Must come before the switch: several cases replace the previous F3 with a locus, and the
  // average needs the value that was really there.
  if (r.cur == '@') AverageF3WithNext(r);
  switch (r.prev) {
    case BLANK:
      VoicingAttack(r);
      VowelOnsetWeights(r);
      break;
    case 'B':
      StopToVowel(r);
      ClearBandwidthWeights(r);
      break;
    case 'D':
      StopToVowel(r);
      break;
    case 'G':
      StopToVowel(r);
      VelarF2Locus(r);
      if (In(r.cur, "AEQaq")) ClearBandwidthWeights(r);
      break;
    case 'J':
      FricativeToVowel(r);
      r.AddFwd(P_F2, 3);
      break;
    case 'L':
      LateralFormants(r);
      break;
    case 'M':
      NasalToVowel(r);
      if (r.cur == 'a' || r.cur == '@') r.Sub(P_F2, SUB_BLEND_TRANSITION);
      // For `e` and `E` the F3 locus is the vowel's own F3K, which leaves F3 nearly level. The
      // other vowels rise or fall from 2200.
      AfterLabialNasal(r, In(r.cur, "eE") ? r.s.F3K : 2200);
      break;
    case 'N':
      NasalToVowel(r);
      if (In(r.cur, "eE")) AfterDentalNasal(r, r.s.F2K - 200, r.s.F3K);
      else AfterDentalNasal(r, 1650, 2770);
      break;
    case 'R':
      SlowFormants(r);
      // A word-initial `R` colours the vowel for longer. F3 first gets a weight that starts it
      // practically at its target, and some vowels then choose their own weights, so the general
      // values must be set before the inner switch.
      if (r.pp == BLANK) {
        r.Fwd(F1toF3, 7);
        r.W(P_F3, 32766);
        switch (r.cur) {
          case 'A': r.W(P_F1, 24272); r.W(P_F2, 28864); break;
          case 'E':
          case 'U': r.W(P_F2, 19680); r.W(P_F3, 26240); break;
          case 'Q':
          case 'q': r.W(P_F2, 15744); break;
          case 'a': r.W(P_F1, 19680); r.W(P_F2, 28864); break;
          case 'e': r.W(P_F2, 21320); break;
          default: break;
        }
      }
      break;
    case 'V':
    case 'Z':
      FricativeToVowel(r);
      break;
    case 'W':
    case 'h':
      if (In(r.cur, "QqU")) r.Fwd(F1toFN, 11);
      else GlideFormants(r);
      break;
    case 'n':
      VelarNasalToVowel(r);
      break;
    case 'r':
      FricativeToVowel(r);
      VoicingAttack(r);
      r.Fwd(P_AF, 1);
      break;
    case 'x':
      AttackWithoutLoci(r);
      FricativeBeforeRelease(r);
      // Behind a release the consonant that shapes the vowel is two segments back, so the choice
      // is made on pp, not on prev.
      if (IsStop(r.pp)) {
        HalveF1Transition(r);
        if (r.pp == 'K') {
          VelarF2Locus(r);
        } else if (r.pp == 'P') {
          r.Fwd(P_F2, r.T(P_F2).ForwardFrames / 2);
          if (r.cur == 'A') ClearBandwidthWeights(r);
        }
      }
      break;
    case '~':
      NasalToVowel(r);
      PalatalNasalLocus(r);
      r.Prev(P_F3) = 3100;
      break;
    default:
      break;
  }
}

// I
void CloseFrontVowelRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  switch (r.prev) {
    case BLANK:
      VoicingAttack(r);
      VowelOnsetWeights(r);
      break;
    case 'B':
      StopToVowel(r);
      // Weight 0 makes F2 start exactly at its previous value, with no share of the vowel's
      // target.
      r.W(P_F2, 0);
      ClearBandwidthWeights(r);
      break;
    case 'D':
      StopToVowel(r);
      r.Prev(P_F2) = 1850;
      r.Prev(P_F3) = 3000;
      break;
    case 'G':
      StopToVowel(r);
      r.Prev(P_F3) = 3000;
      VelarF2Locus(r);
      break;
    case 'J':
      FricativeToVowel(r);
      r.AddFwd(P_F2, 3);
      break;
    case 'L':
      LateralFormants(r);
      break;
    case 'M':
      NasalToVowel(r);
      r.Sub(P_F2, SUB_BLEND_TRANSITION);
      AfterLabialNasal(r, r.s.F3K);
      break;
    case 'N':
      NasalToVowel(r);
      r.W(P_F2, 24600);
      r.Prev(P_F2) = 1850;
      r.Prev(P_F3) = r.s.F3K;
      break;
    case 'R':
      r.W(P_F2, 20336);
      SlowFormants(r);
      if (r.pp == BLANK) {
        r.Fwd(F1toF3, 7);
        r.W(P_F2, 13120);
        r.W(P_F3, 21320);
      }
      break;
    case 'V':
      FricativeToVowel(r);
      r.W(P_F2, 16400);
      break;
    case 'Z':
      FricativeToVowel(r);
      r.Prev(P_F3) = 3000;
      break;
    case 'W':
    case 'Y':
      GlideFormants(r);
      break;
    case 'h':
      r.W(P_F2, 30504);
      GlideFormants(r);
      break;
    case 'n':
      VelarNasalToVowel(r);
      break;
    case 'r':
      FricativeToVowel(r);
      VoicingAttack(r);
      r.Fwd(P_AF, 1);
      r.Prev(P_F3) = 3000;
      // Keeps the F2 start 200 under the F3 locus of 3000 just set, so that the two formants do
      // not meet at the boundary.
      if (r.s.F2K > 2800) r.Prev(P_F2) = 2800;
      break;
    case 'x':
      AttackWithoutLoci(r);
      FricativeBeforeRelease(r);
      // The order of the tests matters: labials are taken first, whether stop or fricative. Of the
      // rest, dentals get a high F3 locus, and the F2 locus of 1850 is added for stops alone. The
      // final branch is left with the stops that are neither labial nor dental.
      if (HasFeature(r.pp, SET_LABIAL)) {
        r.Prev(P_F2) = 1850;
        r.W(P_F2, 16400);
      } else if (!IsStop(r.pp)) {
        if (HasFeature(r.pp, SET_DENTAL)) r.Prev(P_F3) = 3000;
        else r.AddFwd(P_F2, 3);
      } else if (HasFeature(r.pp, SET_DENTAL)) {
        r.Prev(P_F3) = 3000;
        r.Prev(P_F2) = 1850;
      } else {
        VelarF2Locus(r);
      }
      break;
    case '~':
      NasalToVowel(r);
      PalatalNasalLocus(r);
      r.Prev(P_F3) = 2800;
      break;
    default:
      break;
  }
}

// O o u
void RoundedVowelRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  if (r.cur == 'o' && r.next == 'R') r.Tgt(P_F2) -= 200;
  switch (r.prev) {
    case BLANK:
      VoicingAttack(r);
      VowelOnsetWeights(r);
      break;
    case 'B':
      StopToVowel(r);
      LabialRoundedLocus(r);
      break;
    case 'V':
      FricativeToVowel(r);
      LabialRoundedLocus(r);
      break;
    case 'C':
      FricativeToVowel(r);
      VoicingAttack(r);
      break;
    case 'D':
      StopToVowel(r);
      break;
    case 'G':
      StopToVowel(r);
      if (r.cur == 'u') ClearBandwidthWeights(r);
      break;
    case 'J':
      FricativeToVowel(r);
      r.AddFwd(P_F2, 3);
      break;
    case 'L':
      LateralFormants(r);
      break;
    case 'M':
      NasalToVowel(r);
      r.Sub(P_F2, SUB_BLEND_TRANSITION);
      AfterLabialNasal(r, 2200);
      break;
    case 'N':
      NasalToVowel(r);
      AfterDentalNasal(r, 1650, 2770);
      break;
    case 'R':
      SlowFormants(r);
      if (r.pp == BLANK) {
        r.Fwd(P_AV, 6);
        r.Fwd(F1toF3, 7);
        r.W(P_F2, 16400);
        r.W(P_F3, 16400);
      }
      break;
    case 'W':
    case 'h':
      GlideFormants(r);
      break;
    case 'Y':
      r.Fwd(F1toFN, 11);
      break;
    case 'Z':
      FricativeToVowel(r);
      break;
    case 'n':
      VelarNasalToVowel(r);
      break;
    case 'r':
      FricativeToVowel(r);
      VoicingAttack(r);
      r.Fwd(P_AF, 1);
      // Starts F2 at the vowel's own value, but no closer than 200 under F3. With F2K 2500 and a
      // previous F3 of 2600 the start locus is 2400.
      r.Prev(P_F2) = std::min(r.s.F2K, r.Prev(P_F3) - 200);
      break;
    case 'x':
      AttackWithoutLoci(r);
      FricativeBeforeRelease(r);
      if (r.pp == 'C') r.AddFwd(P_F2, 3);
      else if (r.pp == 'F' || r.pp == 'P') LabialRoundedLocus(r);
      break;
    case '~':
      NasalToVowel(r);
      PalatalNasalLocus(r);
      // Written after PalatalNasalLocus so that these values for rounded vowels are the ones that
      // count.
      r.Prev(P_F2) = 2200;
      r.Prev(P_F3) = 2350;
      break;
    default:
      break;
  }
}

// b c d i
void NasalVowelRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  // Long nasal vowels that do not end before a pause drift toward the tail values in their last
  // part. DrawTargetAndTail would split 18 frames into 13 on the target and 5 of drift. Shorter
  // vowels would have too little room for both parts.
  if (r.Duration() > 17 && r.next != BLANK) {
    r.Shape(F1toFN, SHAPE_TARGET_AND_TAIL);
    r.Shape(P_AV, SHAPE_TARGET_AND_TAIL);
  }
  if (In(r.prev, "BDG")) ClearBandwidthWeights(r);
  switch (r.prev) {
    case BLANK:
      VoicingAttack(r);
      VowelOnsetWeights(r);
      break;
    case 'B':
      StopToVowel(r);
      if (r.cur == 'c') LabialRoundedLocus(r);
      break;
    case 'D':
      StopToVowel(r);
      break;
    case 'G':
      StopToVowel(r);
      VelarF2Locus(r);
      break;
    case 'J':
      FricativeToVowel(r);
      r.AddFwd(P_F2, 3);
      break;
    case 'L':
      LateralFormants(r);
      break;
    case 'M':
      NasalToVowel(r);
      if (r.cur == 'b' || r.cur == 'c') r.Sub(P_F2, SUB_BLEND_TRANSITION);
      AfterLabialNasal(r, r.cur == 'i' ? r.s.F3K : 2200);
      break;
    case 'N':
      NasalToVowel(r);
      if (r.cur == 'i') AfterDentalNasal(r, r.s.F2K - 200, r.s.F3K);
      else AfterDentalNasal(r, 1650, 2770);
      break;
    case 'R':
      SlowFormants(r);
      if (r.pp == BLANK) {
        // The voicing start is derived from this value and the target, so 42 stands in for the
        // level that the `R` really had.
        r.Prev(P_AV) = 42;
        r.W(P_F3, 32766);
        r.Fwd(F1toF3, 7);
        // Holds the frication target from the first frame and blends only backward, into the `R`.
        r.Sub(P_AF, SUB_BLEND_HOLD);
        r.Fwd(P_AV, 6);
        switch (r.cur) {
          case 'b': r.W(P_F1, 32766); r.W(P_F2, 23288); break;
          case 'c': r.W(P_F2, 16400); r.W(P_F3, 16400); break;
          case 'd': r.W(P_F2, 21320); break;
          case 'i': r.W(P_F2, 16400); break;
          default: break;
        }
      }
      break;
    case 'V':
      FricativeToVowel(r);
      if (r.cur == 'c') LabialRoundedLocus(r);
      break;
    case 'W':
    case 'h':
      GlideFormants(r);
      break;
    case 'Y':
      if (r.cur == 'c' || r.cur == 'd') r.Fwd(F1toFN, 11);
      else GlideFormants(r);
      break;
    case 'Z':
      FricativeToVowel(r);
      break;
    case 'n':
      VelarNasalToVowel(r);
      break;
    case 'r':
      FricativeToVowel(r);
      VoicingAttack(r);
      r.Fwd(P_AF, 1);
      // Unlike the rounded vowels, this keeps the real previous F2 unless the vowel's own F2 would
      // come within 200 of F3 or above it.
      if (r.s.F2K > r.Prev(P_F3) - 200) r.Prev(P_F2) = r.Prev(P_F3) - 200;
      break;
    case 'x':
      AttackWithoutLoci(r);
      FricativeBeforeRelease(r);
      if (HasFeature(r.pp, SET_LABIAL)) {
        if (r.pp == 'P') ClearBandwidthWeights(r);
        if (r.cur == 'c') LabialRoundedLocus(r);
      }
      break;
    case '~':
      NasalToVowel(r);
      PalatalNasalLocus(r);
      r.Prev(P_F3) = r.cur == 'i' ? 2800 : 2350;
      break;
    default:
      break;
  }
}

// w
void SchwaGlideRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  // Averaged before the switch for the same reason as for `@`: the cases below overwrite the
  // previous F3.
  AverageF3WithNext(r);
  switch (r.prev) {
    case BLANK:
      VoicingAttack(r);
      // The schwa is weakened according to what precedes it: 20 off after a pause or one of the
      // consonants C, F, S, K, P, T and r, and 4 off after B, D or G.
      r.Tgt(P_AV) -= 20;
      break;
    case 'B':
    case 'D':
      StopToVowel(r);
      r.Tgt(P_AV) -= 4;
      break;
    case 'G':
      StopToVowel(r);
      VelarF2Locus(r);
      r.Tgt(P_AV) -= 4;
      break;
    case 'C':
      FricativeToVowel(r);
      VoicingAttack(r);
      r.Tgt(P_AV) -= 20;
      r.AddFwd(P_F2, 3);
      break;
    case 'F':
    case 'S':
      FricativeToVowel(r);
      r.Tgt(P_AV) -= 20;
      break;
    case 'J':
      FricativeToVowel(r);
      r.AddFwd(P_F2, 3);
      break;
    case 'K':
      VoicingAttack(r);
      StopToVowel(r);
      VelarF2Locus(r);
      r.Tgt(P_AV) -= 20;
      break;
    case 'P':
    case 'T':
      VoicingAttack(r);
      StopToVowel(r);
      r.Tgt(P_AV) -= 20;
      break;
    case 'L':
      LateralFormants(r);
      break;
    case 'M':
      NasalToVowel(r);
      r.Sub(P_F2, SUB_BLEND_TRANSITION);
      AfterLabialNasal(r, 2200);
      break;
    case 'N':
      NasalToVowel(r);
      AfterDentalNasal(r, 1650, 2770);
      break;
    case 'R':
      SlowFormants(r);
      break;
    case 'V':
    case 'Z':
      FricativeToVowel(r);
      break;
    case 'W':
    case 'Y':
    case 'h':
      GlideFormants(r);
      break;
    case 'n':
      VelarNasalToVowel(r);
      break;
    case 'r':
      FricativeToVowel(r);
      VoicingAttack(r);
      r.Tgt(P_AV) -= 20;
      r.Fwd(P_AF, 1);
      break;
    case 'x':
      AttackWithoutLoci(r);
      r.Tgt(P_SRC) = 14;
      r.Tgt(P_AV) -= 7;
      r.Sub(P_AV, SUB_BLEND_TRANSITION);
      FricativeBeforeRelease(r);
      // The end of a word released before a pause (huit, sept, cinq): a voiceless stop's
      // release ends in breath, not in a voiced schwa.
      if (r.cur == 'w') r.Tgt(P_AV) = 0;
      break;
    case '~':
      NasalToVowel(r);
      PalatalNasalLocus(r);
      r.Prev(P_F3) = 2350;
      break;
    default:
      break;
  }
}

// M N n ~
void NasalRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  // The table is shared state in Stage4, so it has to be filled for the current nasal before the
  // branches on the previous symbol use it. The entries taken from the previous F3 also need its
  // value before any change.
  int32_t* loci = r.s.NasalLoci;
  switch (r.cur) {
    case 'M':
      loci[NL_F2] = 0;
      loci[NL_F3] = 2200;
      loci[NL_F2_AFTER_FRONT] = 0;
      loci[NL_F3_AFTER_FRONT] = r.Prev(P_F3);
      loci[NL_F2_AFTER_R] = 3000;
      loci[NL_F2_WEIGHT] = 6560;
      break;
    case 'N':
      loci[NL_F2] = 1650;
      loci[NL_F3] = 2770;
      loci[NL_F2_AFTER_FRONT] = 2300;
      loci[NL_F3_AFTER_FRONT] = r.Prev(P_F3);
      loci[NL_F2_AFTER_R] = 1650;
      loci[NL_F2_WEIGHT] = 32766;
      break;
    case 'n': {
      // This nasal has no fixed locus. It takes the mean of the previous value and its own, so
      // 1500 and 1900 give 1700, and the same F2 serves after front vowels and after `R`.
      const int32_t f2 = (r.Prev(P_F2) + r.s.F2K) / 2;
      const int32_t f3 = (r.Prev(P_F3) + r.s.F3K) / 2;
      loci[NL_F2] = loci[NL_F2_AFTER_FRONT] = loci[NL_F2_AFTER_R] = f2;
      loci[NL_F3] = loci[NL_F3_AFTER_FRONT] = f3;
      loci[NL_F2_WEIGHT] = 32766;
      break;
    }
    case '~':
      loci[NL_F2] = 2300;
      loci[NL_F3] = 2800;
      loci[NL_F2_WEIGHT] = 26240;
      // Not given for this nasal: the loci after a front vowel and after `R` are those of the
      // nearest nasal, `N`.
      loci[NL_F2_AFTER_FRONT] = 2300;
      loci[NL_F3_AFTER_FRONT] = r.Prev(P_F3);
      loci[NL_F2_AFTER_R] = 1650;
      break;
    default:
      break;
  }
  // The default holds the nasal's targets from its first frame and blends only into the previous
  // segment. Branches below switch single tracks to a forward transition as well, so this must
  // come first.
  r.Sub(F1toB3, SUB_BLEND_HOLD);
  r.Sub(P_AV, SUB_BLEND_HOLD);
  r.Sub(P_AH, SUB_BLEND_HOLD);
  r.W(Bandwidths, 16400);
  r.W(P_FN, 32766);

  const uint8_t p = r.prev;
  if (p == BLANK) {
    VoicingAttack(r);
    NasalTransition(r);
  } else if (In(p, "EIei")) {
    // After front vowels the loci meant for them are passed explicitly, and F2 to F4 glide into
    // the nasal instead of jumping to their held targets.
    NasalTransition(r, loci[NL_F2_AFTER_FRONT], loci[NL_F3_AFTER_FRONT]);
    r.Sub(P_F2, SUB_BLEND_TRANSITION);
    r.Sub(P_F3, SUB_BLEND_TRANSITION);
    r.Sub(P_F4, SUB_BLEND_TRANSITION);
  } else if (IsVowelOrW(p)) {
    NasalTransition(r);
    r.Sub(P_F2, SUB_BLEND_TRANSITION);
  } else if (In(p, "CFSr")) {
    r.Sub(AFtoAB, SUB_BLEND_TRANSITION);
    VoicingAttack(r);
    NasalTransition(r);
  } else if (In(p, "JVZ")) {
    r.Sub(AFtoAB, SUB_BLEND_TRANSITION);
    NasalTransition(r);
  } else if (In(p, "KPT")) {
    VoicingAttack(r);
  } else if (In(p, "LWYh")) {
    NasalTransition(r);
  } else if (In(p, "MNn~")) {
    r.W(P_AV, 30504);
  } else if (p == 'R') {
    NasalTransition(r, loci[NL_F2_AFTER_R], loci[NL_F3]);
  } else if (p == 'x') {
    VoicingAttack(r);
    NasalTransition(r);
    // Frication left by the fricative before the release is faded through the boundary; after a
    // stop's release the default stays.
    if (IsFricative(r.pp)) r.Sub(AFtoAB, SUB_BLEND_TRANSITION);
  }
}

// x
// dB added to the breath of a voiceless stop's release before a sound.
constexpr int kReleaseBreathLift = 10;

void ReleaseRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  // RealiseTracks draws zeros for F0 through the whole release but keeps the target in Previous,
  // so the next segment still has a pitch to start from.
  r.Shape(P_F0, SHAPE_OFF);
  r.W(P_F0, 26568);
  r.Fwd(A2toAB, 2);
  switch (r.prev) {
    case BLANK:
      r.Fwd(P_AV, 1);
      // SUB_HOLD on a track that is off means no backward blend, so the pitch before the release
      // is left alone.
      r.Sub(P_F0, SUB_HOLD);
      r.Sub(P_AV, SUB_HOLD);
      if (!r.prevMarked) r.Tgt(P_AH) -= 3;
      break;
    case 'C':
      ReleaseAfterFricative(r);
      r.AddFwd(P_F2, 3);
      break;
    case 'F':
      ReleaseAfterFricative(r);
      FrontVowelLocus(r);
      break;
    case 'S':
      ReleaseAfterFricative(r);
      break;
    case 'r':
      ReleaseAfterFricative(r);
      LabialF3Raise(r);
      break;
    case 'K':
      AspiratedRelease(r);
      LabialF3Raise(r);
      // Breath is cut by 11 to 18 depending on the next sound, most before `I`. When the lift at
      // the end applies, the net change before `I` is 8 down.
      if (In(r.next, "Ee")) {
        r.Tgt(P_AH) -= 14;
      } else if (r.next == 'I') {
        r.Tgt(P_AH) -= 18;
      } else if (In(r.next, "Ocou")) {
        r.AddFwd(P_F2, 8);
        r.W(P_B1, 0);
        // Freezes F3 at the value of the closure. F3K is set too, since otherwise
        // SetTransitionStarts would bring the old target back.
        r.s.F3K = r.Tgt(P_F3) = r.Prev(P_F3);
        r.Tgt(P_AH) -= 11;
      } else {
        r.Tgt(P_AH) -= 11;
      }
      break;
    case 'P':
      AspiratedRelease(r);
      // A lower F2 locus for the release of `P` before rounded sounds, set before FrontVowelLocus
      // runs.
      if (In(r.next, "OWchou")) r.Prev(P_F2) = 800;
      FrontVowelLocus(r);
      if (In(r.next, "Ibc")) r.Tgt(P_AH) -= 8;
      break;
    case 'T':
      AspiratedRelease(r);
      if (r.next == 'I') r.Tgt(P_AH) -= 6;
      else if (In(r.next, "Qadeioq")) r.Tgt(P_AH) -= 8;
      break;
    default:
      break;
  }
  // A voiceless stop released into its vowel or liquid: the burst and its short breath come
  // some 20-25 dB under the vowel. At the levels above they sank 30-38 dB under it, and the
  // release read as part of the closure, a hole of 100 ms before every such syllable. A final
  // release (its breath `w` follows) keeps its soft level.
  if (In(r.prev, "KPT") && r.next != 'w' && (IsVowel(r.next) || HasFeature(r.next, FEA_SONORANT))) {
    r.Tgt(P_AH) += kReleaseBreathLift;
  }
}

namespace {

// K, P, T before `L`: the F2 target halfway to the next segment's.
void MeanF2WithNext(Rule& r) { r.s.F2K = r.Tgt(P_F2) = (r.s.F2K + TableUnit(r.next, P_F2)) / 2; }

// Only ever lowers F2. With F3 at 2600, a previous F2 of 2500 becomes 2400 and one of 2000 stays.
void CapF2BelowF3(Rule& r) { r.Prev(P_F2) = std::min(r.Prev(P_F2), r.Prev(P_F3) - 200); }

// Integer division rounds the cut down: 10 becomes 8, and a duration below 4 is unchanged.
void ShortenByQuarter(Rule& r) { r.SetDuration(r.Duration() - r.Duration() / 4); }

}  // namespace

// L
void LateralRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  const uint8_t p = r.prev;
  if (p == BLANK) {
    VoicingAttack(r);
    // Can combine with the cut at the end of the rule: an `L` between two pauses' neighbours, with
    // a blank before it and a blank after the next segment, goes from 16 to 12 and then to 9.
    ShortenByQuarter(r);
  } else if (In(p, "@AEIOQUaeoquw")) {
    r.W(F1toF3, 28536);
  } else if (p == 'B' || p == 'D') {
    LiquidAfterVoicedStop(r);
  } else if (p == 'C') {
    VoicingAttack(r);
    ObstruentRelease(r);
    r.AddFwd(P_F2, 3);
  } else if (p == 'F' || p == 'S') {
    VoicingAttack(r);
    ObstruentRelease(r);
  } else if (p == 'G') {
    LiquidAfterVoicedStop(r);
    LiquidVelarLocus(r);
  } else if (p == 'J') {
    ObstruentRelease(r);
    r.AddFwd(P_F2, 3);
  } else if (p == 'K') {
    VoicingAttack(r);
    LiquidAfterVoicedStop(r);
    // After K, P and T the lateral takes on half of the next segment's F2. The result goes into
    // F2K as well, so it survives the finisher.
    MeanF2WithNext(r);
    LiquidVelarLocus(r);
  } else if (p == 'P' || p == 'T') {
    VoicingAttack(r);
    LiquidAfterVoicedStop(r);
    MeanF2WithNext(r);
  } else if (In(p, "LRWYh")) {
    r.W(F1toF3, 28536);
    LiquidFormants5(r);
  } else if (p == 'M') {
    LiquidAfterNasal(r);
    r.Sub(P_F2, SUB_BLEND_TRANSITION);
    AfterLabialNasal(r, 2200);
  } else if (p == 'N') {
    LiquidAfterNasal(r);
    AfterDentalNasal(r, 1650, 2770);
  } else if (p == 'V' || p == 'Z') {
    ObstruentRelease(r);
  } else if (p == 'n') {
    LiquidAfterVelarNasal(r);
  } else if (p == 'r') {
    VoicingAttack(r);
    ObstruentRelease(r);
    CapF2BelowF3(r);
  } else if (p == 'x') {
    LiquidAfterRelease(r);
  } else if (p == '~') {
    LiquidAfterNasal(r);
    AfterDentalNasal(r, 2300, 2350);
  }
  // Added after the averaging above, so the 200 comes on top of the mean. Both copies of F2 are
  // written to keep them equal.
  if (In(r.next, "IUh")) r.s.F2K = r.Tgt(P_F2) = r.s.F2K + 200;
  if (r.nn == BLANK) ShortenByQuarter(r);
}

// R
void RhoticRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  VoicedFricationSource(r);
  // The flap shape lowers voicing by 18 percent in two frames out of every four, which gives the
  // tapped flutter between sounds. Before `w` the track stays unmodulated.
  if ((IsVowelOrGlide(r.next) || HasFeature(r.next, SET_GLIDE)) && r.next != 'w') r.Shape(P_AV, SHAPE_FLAP);
  const uint8_t p = r.prev;
  if (p == BLANK) {
    VoicingAttack(r);
    r.Fwd(F1toFN, 9);
    r.Fwd(P_AV, 6);
    // After a pause the stored voicing level is replaced by 30, so the onset does not climb from
    // silence. Both amplitude tracks then blend back as well as forward.
    r.Prev(P_AV) = 30;
    r.Sub(P_AV, SUB_BLEND_TRANSITION);
    r.Sub(P_AF, SUB_BLEND_TRANSITION);
  } else if (IsVowel(p)) {
    RhoticAfterVowel(r);
    // The same B3 target is set at the end when `E` or `e` follows, so either neighbour is enough.
    if (p == 'E' || p == 'e') r.Tgt(P_B3) = 100;
  } else if (p == 'B' || p == 'D') {
    LiquidAfterStop9(r);
  } else if (p == 'C') {
    VoicingAttack(r);
    LiquidAfterFricative9(r);
    r.AddFwd(P_F2, 3);
  } else if (p == 'F' || p == 'S') {
    VoicingAttack(r);
    LiquidAfterFricative9(r);
  } else if (p == 'G') {
    LiquidAfterStop9(r);
    LiquidVelarLocus(r);
  } else if (p == 'J') {
    LiquidAfterFricative9(r);
    r.AddFwd(P_F2, 3);
  } else if (p == 'K') {
    VoicingAttack(r);
    LiquidAfterStop9(r);
    LiquidVelarLocus(r);
  } else if (p == 'P' || p == 'T') {
    VoicingAttack(r);
    LiquidAfterStop9(r);
  } else if (p == 'V' || p == 'Z') {
    LiquidAfterFricative9(r);
  } else if (In(p, "LRWYh")) {
    LiquidFormants5(r);
  } else if (p == 'M') {
    LiquidAfterNasal(r);
    LiquidFormants9(r);
    r.Sub(P_F2, SUB_BLEND_TRANSITION);
    // Set after the helpers so that it holds. F2 starts from a locus of 3000 moved 81 percent
    // toward the target: for 1200 that is about 1541. NasalRule uses the same 3000 for `M` after
    // `R`.
    r.W(P_F2, 26568);
    r.Prev(P_F2) = 3000;
    r.Prev(P_F3) = 2200;
  } else if (p == 'N') {
    LiquidAfterNasal(r);
    LiquidFormants9(r);
    AfterDentalNasal(r, 1650, 2770);
  } else if (p == 'n') {
    LiquidAfterVelarNasal(r);
    LiquidFormants9(r);
  } else if (p == 'r') {
    VoicingAttack(r);
    LiquidAfterFricative9(r);
    CapF2BelowF3(r);
  } else if (p == '~') {
    LiquidAfterNasal(r);
    LiquidFormants9(r);
    AfterDentalNasal(r, 2300, 2350);
  }
  if (r.next == 'E' || r.next == 'e') r.Tgt(P_B3) = 100;
  else if (IsVowel(r.next)) LeaveTargetsUnchanged(r);
}

namespace {

// `G` (and `K`, `r`) before `W`: F2 toward the segment's own, F3 raised.
void VelarBeforeLabialGlide(Rule& r) {
  // The limit looks as if it lay above F3, but F3 is raised by 400 on the next line. With F3 at
  // 2200, F2 is capped at 2400 and F3 becomes 2600, which leaves the usual gap of 200. Swapping
  // the two lines would lose it.
  r.Prev(P_F2) = std::min(r.s.F2K, r.Prev(P_F3) + 200);
  r.Prev(P_F3) += 400;
}

// `D` and `T` before `W`.
void DentalBeforeLabialGlide(Rule& r) {
  LiquidAfterVoicedStop(r);
  // Weight 0 makes F4 start exactly at the 2500 set below, and three frames bring it quickly to
  // its target.
  r.W(P_F4, 0);
  r.Fwd(P_F4, 3);
  r.Prev(P_F2) = 1200;
  r.Prev(P_F3) = 2050;
  r.Prev(P_F4) = 2500;
}

}  // namespace

// W
void LabialGlideRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  const uint8_t p = r.prev;
  if (p == BLANK) {
    VoicingAttack(r);
  } else if (p == 'B') {
    LiquidAfterVoicedStop(r);
    // F2 is given the same low locus as before rounded vowels, and every labial obstruent in this
    // rule, B, P, F and V, gets it.
    LabialRoundedLocus(r);
  } else if (p == 'P') {
    VoicingAttack(r);
    LiquidAfterVoicedStop(r);
    LabialRoundedLocus(r);
  } else if (p == 'C') {
    VoicingAttack(r);
    ObstruentRelease(r);
    r.AddFwd(P_F2, 3);
  } else if (p == 'D') {
    DentalBeforeLabialGlide(r);
  } else if (p == 'T') {
    VoicingAttack(r);
    DentalBeforeLabialGlide(r);
  } else if (p == 'F') {
    VoicingAttack(r);
    ObstruentRelease(r);
    LabialRoundedLocus(r);
  } else if (p == 'S') {
    VoicingAttack(r);
    ObstruentRelease(r);
  } else if (p == 'V') {
    ObstruentRelease(r);
    LabialRoundedLocus(r);
  } else if (p == 'Z') {
    ObstruentRelease(r);
  } else if (p == 'G') {
    LiquidAfterVoicedStop(r);
    VelarBeforeLabialGlide(r);
  } else if (p == 'K') {
    VoicingAttack(r);
    LiquidAfterVoicedStop(r);
    VelarBeforeLabialGlide(r);
  } else if (p == 'r') {
    VoicingAttack(r);
    ObstruentRelease(r);
    VelarBeforeLabialGlide(r);
  } else if (p == 'J') {
    ObstruentRelease(r);
    r.AddFwd(P_F2, 3);
  } else if (In(p, "LRWYh")) {
    LiquidFormants5(r);
  } else if (p == 'M') {
    LiquidAfterNasal(r);
    r.Sub(P_F2, SUB_BLEND_TRANSITION);
    // F2 starts at the value it had in the nasal; no labial locus is put in its place.
    r.W(P_F2, 0);
  } else if (p == 'N') {
    LiquidAfterNasal(r);
    AfterDentalNasal(r, 1650, 2770);
  } else if (p == 'n') {
    LiquidAfterVelarNasal(r);
  } else if (p == 'x') {
    LiquidAfterRelease(r);
  } else if (p == '~') {
    LiquidAfterNasal(r);
    AfterDentalNasal(r, 2300, 2350);
  }
}

// h
void LabioPalatalGlideRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  const uint8_t p = r.prev;
  if (p == BLANK) {
    VoicingAttack(r);
  } else if (p == 'B' || p == 'D') {
    LiquidAfterVoicedStop(r);
  } else if (p == 'P' || p == 'T') {
    VoicingAttack(r);
    LiquidAfterVoicedStop(r);
  } else if (p == 'C') {
    VoicingAttack(r);
    ObstruentRelease(r);
    r.AddFwd(P_F2, 3);
  } else if (p == 'F' || p == 'S') {
    VoicingAttack(r);
    ObstruentRelease(r);
  } else if (p == 'G' || p == 'K') {
    // `K` and `G` share their loci and differ in the voicing attack, which belongs to the
    // voiceless one.
    if (p == 'K') VoicingAttack(r);
    LiquidAfterVoicedStop(r);
    r.Prev(P_F3) += 400;
    LiquidVelarLocus(r);
  } else if (p == 'J') {
    ObstruentRelease(r);
    r.AddFwd(P_F2, 3);
  } else if (p == 'V' || p == 'Z') {
    ObstruentRelease(r);
  } else if (In(p, "LRWYh")) {
    LiquidFormants5(r);
  } else if (p == 'M') {
    LiquidAfterNasal(r);
    AfterLabialNasal(r, 2200);
  } else if (p == 'N') {
    LiquidAfterNasal(r);
    AfterDentalNasal(r, 1650, 2770);
  } else if (p == 'n') {
    LiquidAfterVelarNasal(r);
  } else if (p == 'r') {
    VoicingAttack(r);
    ObstruentRelease(r);
    // The raise comes before the cap, so F2 is measured against the new F3: 2200 becomes 2600 and
    // F2 may reach 2400. Unlike VelarBeforeLabialGlide, this keeps the previous F2 when it is
    // lower.
    r.Prev(P_F3) += 400;
    CapF2BelowF3(r);
  } else if (p == 'x') {
    LiquidAfterRelease(r);
  } else if (p == '~') {
    LiquidAfterNasal(r);
    AfterDentalNasal(r, 2300, 2350);
  }
}

// Y
void PalatalGlideRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  const uint8_t p = r.prev;
  if (p == BLANK) {
    VoicingAttack(r);
  } else if (p == 'B' || p == 'D') {
    LiquidAfterVoicedStop(r);
    // The same F2 locus that CloseFrontVowelRule uses after `D`; `T` gets it below.
    if (p == 'D') r.Prev(P_F2) = 1850;
  } else if (p == 'P' || p == 'T') {
    VoicingAttack(r);
    LiquidAfterVoicedStop(r);
    if (p == 'T') r.Prev(P_F2) = 1850;
  } else if (p == 'C') {
    VoicingAttack(r);
    ObstruentRelease(r);
    r.AddFwd(P_F2, 3);
  } else if (p == 'F' || p == 'S') {
    VoicingAttack(r);
    ObstruentRelease(r);
  } else if (p == 'G' || p == 'K') {
    if (p == 'K') VoicingAttack(r);
    LiquidAfterVoicedStop(r);
    LiquidVelarLocus(r);
  } else if (p == 'J') {
    ObstruentRelease(r);
    r.AddFwd(P_F2, 3);
  } else if (p == 'V' || p == 'Z') {
    ObstruentRelease(r);
  } else if (In(p, "LRWYh")) {
    LiquidFormants5(r);
  } else if (p == 'M') {
    LiquidAfterNasal(r);
    // About a tenth of the way to the target, so F2 starts close to its value in the nasal and
    // makes most of its movement inside the glide.
    r.W(P_F2, 3280);
  } else if (p == 'N') {
    LiquidAfterNasal(r);
    AfterDentalNasal(r, 1650, 2770);
  } else if (p == 'n') {
    LiquidAfterVelarNasal(r);
  } else if (p == 'r') {
    VoicingAttack(r);
    ObstruentRelease(r);
    r.Prev(P_F2) = std::min(r.s.F2K, r.Prev(P_F3) - 200);
  } else if (p == 'x') {
    LiquidAfterRelease(r);
  } else if (p == '~') {
    LiquidAfterNasal(r);
    AfterDentalNasal(r, 2300, 2350);
  }
  // After a vowel or glide the segment loses a third, rounded down: 10 becomes 7, and 2 stays 2.
  if (IsVowelOrGlide(p)) r.SetDuration(r.Duration() - r.Duration() / 3);
}

}  // namespace fr

// The Italian special-pair rules: for the listed pairs of previous and current symbol (stops and
// nasals next to vowels, the laterals, the glide `j` and the palatal nasal `g`) the transitions
// are set by these rules instead of the ordinary rule steps.
#include "lang/italian/target_rule_view.h"
#include "lang/italian/targets.h"

namespace it {

using namespace it::rules;

namespace {

// Sets the transitions of the listed symbol pairs in layers. ApplySpecialPairRule first gives the
// tracks a general start, limit and amplitude blend, then calls the handlers that match the pair,
// and these overwrite what they need; whatever a handler leaves alone keeps the general value.
// Inside a handler the same holds, with group settings first and single tracks after them, so
// moving a line up can undo it. Stops go to three rules that also fix the burst length and silence
// the closure. The geminate-lateral flag carries over from one pair to a later one.
constexpr std::initializer_list<int> F1toB3 = {P_F1, P_F2, P_F3, P_F4, P_B1, P_B2, P_B3};
constexpr std::initializer_list<int> F1toF4 = {P_F1, P_F2, P_F3, P_F4};

// The transition limits of the special-pair path: every track moves at most as fast as the third
// lead allows and blends backward alike.
void LimitTransitions(ItalianRule& r) {
  for (int k = 0; k < kTracks; ++k) {
    tracks::TrackTransition& t = r.T(k);
    t.forwardTCon = std::min(t.forwardTCon, r.S.thirdLead);
    t.backwardTCon = t.forwardTCon;
    t.frameCount = DrawnFrames(r, t.frameCount);
    // A general start, which the pair handlers replace for the tracks they set. The amplitude
    // tracks before F1 get theirs from BlendAmplitudeStarts.
    if (k >= P_F1) r.SetStart(k, Mix(r.Now(k), t.endTarget, r.R.locusWeight[k]));
  }
  r.T(P_VQ).shape = 4;
  tracks::TrackTransition& f0 = r.T(P_F0);
  f0.forwardTCon = std::min(std::max(f0.frameCount, 7), r.S.thirdLead);
  f0.backwardTCon = 0;
}

void GlidePair(ItalianRule& r) {
  r.SetTCons(F1toB3, 4, 4);
  r.SetTCons(P_AV, 4, 4);
  r.SetStart(P_F1, Mean(r.End(P_F1), r.Now(P_F1)));
  if (r.prev == 'j') r.T(P_F1).backwardTCon = 6;
  r.SetStart(P_F2, 1600);
  r.SetStart(P_B2, 300);
  if (r.prev == 'j') {
    // Leaving the glide is quicker than entering it, which takes 5 and 8. This replaces the 4 and
    // 4 given to the whole group above.
    r.SetTCons({P_F2, P_B2}, 3, 5);
  } else {
    r.SetTCons({P_F2, P_B2}, 5, 8);
  }
  r.SetStart(P_F3, 2400);
  // A front neighbour on either side of the glide raises both starts, replacing the 1600 and 2400
  // set above.
  if ((r.cur == 'j' && IsFront(r.prev)) || (IsFront(r.cur) && r.prev == 'j')) {
    r.SetStart(P_F2, 1800);
    r.SetStart(P_F3, 2700);
  }
  // The pair `jE` has its own values, so this test must stay last; F1 also loses its mean here.
  if (r.cur == 'E' && r.prev == 'j') {
    r.SetStart(P_F1, 300);
    r.SetStart(P_F2, 1950);
    r.SetStart(P_F3, 3000);
  }
}

void PalatalNasalPair(ItalianRule& r) {
  r.SetTCons(F1toFN, 4, 4);
  if (r.cur == 'g' && !IsFront(r.prev)) {
    r.SetTCons(P_F2, 6, 7);
    r.SetStart(P_F2, 1600);
  }
  if (r.prev == 'g' && !IsFront(r.cur)) {
    r.T(P_F2).backwardTCon = 3;
    r.SetStart(P_F2, 1600);
  }
  if (r.cur == 'g') {
    // Set before the call at the end that takes the mean for FN, because that mean uses this
    // target.
    r.End(P_FN) = 450;
    r.T(P_F3).forwardTCon = 6;
    // Keeps four fifths of the neighbour's F3: 2500 beside a target of 3000 gives about 2600. The
    // case with `g` first swaps the arguments to get the same share.
    r.SetStart(P_F3, Mix(r.Now(P_F3), r.End(P_F3), 6560));
  }
  if (r.prev == 'g') r.SetStart(P_F3, Mix(r.End(P_F3), r.Now(P_F3), 6560));
  r.SetStart(P_B2, 150);
  r.SetStart(P_B3, 300);
  r.T(P_AV).shape = 7;
  r.StartAtMean({P_AV});
  r.T(P_FN).shape = 7;
  r.StartAtMean({P_FN});
}

void VelarNasalPair(ItalianRule& r) {
  r.StartAtMean(F1toFN);
  r.SetTCons(F1toFN, 2, 2);
  r.StartAtMean({P_AV});
  r.SetTCons(P_AV, 2, 2);
  // B1 takes the current segment's value at once instead of the mean.
  r.SetStart(P_B1, r.End(P_B1));
  if (r.cur == 'N') {
    r.T(P_FN).backwardTCon = 4;
    // The nasal formant is fully in place when the nasal begins, so the approach falls into the
    // vowel before it.
    r.SetStart(P_FN, r.End(P_FN));
  }
  r.SetStart(P_F3, 2700);
  r.SetStart(P_F2, IsFront(r.prev) || IsFront(r.cur) ? 1700 : 1400);
  // Replaces the group's 2 and 2 for F2, which moves more slowly than the other formants on the
  // vowel's side and on the nasal's.
  if (IsVowelLetter(r.prev)) r.SetTCons(P_F2, 5, 6);
  if (IsVowelLetter(r.cur)) r.SetTCons(P_F2, 3, 5);
}

void LabialNasalPair(ItalianRule& r) {
  r.StartAtMean(F1toFN);
  r.SetTCons(F1toFN, 4, 2);
  r.SetTCons(P_AV, 4, 3);
  r.StartAtMean({P_AV});
  if (r.prev == 'A' || r.cur == 'A') r.SetStart(P_F1, 350);
  // Looks one symbol ahead, so that the nasal's own F2 is already low when `A` follows. The
  // callers' test makes `M` the current symbol in both cases.
  if (r.prev == 'A' || (r.cur == 'M' && r.next == 'A')) {
    r.End(P_F2) = 900;
    r.SetStart(P_F2, 1000);
  }
  // Replaces the F2 start set above; in the other branch that start, or the mean, stays.
  if (IsFront(r.cur)) {
    r.SetStart(P_F2, r.cur == 'I' && r.prev == 'M' ? 1550 : 1950);
    r.SetStart(P_F3, 2600);
    r.SetStart(P_B2, 130);
  } else {
    r.SetStart(P_F3, 2400);
    r.SetStart(P_B1, 100);
    r.SetStart(P_B2, 200);
  }
}

void LateralAfterVowel(ItalianRule& r) {
  // A single lateral takes its F2 from both neighbours; with one front and one not, the table's
  // target stays. This precedes the mean below, which uses the target: from 2000 to 1800 the start
  // is 1900.
  if (r.next != 'L') {
    if (IsFront(r.prev) && IsFront(r.next)) r.End(P_F2) = 1800;
    if (!IsFront(r.prev) && !IsFront(r.next)) r.End(P_F2) = 1300;
  }
  r.StartAtMean(F1toB3);
  r.SetTCons(F1toB3, 5, 3);
  // Before a second `L` the formants have a whole further lateral to settle in, so the forward
  // value rises from 3 to 7.
  if (r.next == 'L') r.SetForward(F1toF4, 7);
  r.StartAtMean({P_AV});
  r.SetTCons(P_AV, 2, 2);
  if (IsFront(r.prev) || IsFront(r.next)) {
    r.End(P_B2) = 300;
    r.T(P_B2).backwardTCon = 3;
    r.SetStart(P_B2, 80);
  } else {
    r.SetStart(P_B2, 150);
  }
  if (r.prev == 'I') {
    // Written field by field because the two sides differ: AV falls to 60 before the boundary and
    // goes on from 56.
    r.T(P_AV).backwardTarget = 60;
    r.T(P_AV).startValue = 56;
    r.SetStart(P_F2, 2050);
  }
}

void VowelAfterLateral(ItalianRule& r) {
  r.StartAtMean(F1toB3);
  r.SetTCons(F1toB3, 2, 5);
  // The flag was left by an earlier `LL` pair; it lengthens the backward blend of F1 to F4 from 2
  // to 5.
  if (r.GeminateLateral() != 0) {
    for (int k : F1toF4) r.T(k).backwardTCon = 5;
  }
  r.StartAtMean({P_AV});
  r.SetTCons(P_AV, 2, 2);
  if (IsFront(r.cur)) {
    r.SetTCons(P_B2, 5, 3);
    r.SetStart(P_B2, 80);
  } else {
    r.SetStart(P_B2, 150);
  }
  if (r.cur == 'I') {
    r.T(P_F1).backwardTCon = 5;
    r.SetStart(P_F1, 320);
    r.SetStart(P_F2, 2100);
    r.SetStart(P_AV, 62);
    r.SetStart(P_B1, 65);
    r.SetTCons(P_F2, 7, 7);
  }
  // Cleared so that a later single lateral is not taken for a geminate.
  r.GeminateLateral() = 0;
}

// The stop's frication keeps its last `burstFrames` frames; the frames before them are silent.
void ClosureSilence(ItalianRule& r) {
  tracks::TrackTransition& af = r.T(P_AF);
  // With 10 frames and a burst of 3, 7 silent frames are written, the track's end moves on by 7
  // and 3 frames remain. A burst as long as the segment leaves no silence.
  if (r.R.burstFrames < af.frameCount) {
    const int32_t silent = af.frameCount - r.R.burstFrames;
    r.Fill(P_AF, r.S.trackEnd[P_AF], silent, 0);
    r.S.trackEnd[P_AF] += silent;
    af.frameCount = r.R.burstFrames;
  }
  // The burst follows silence, so the track's current value must be 0 and not the previous
  // segment's level.
  r.Now(P_AF) = 0;
  af.shape = 4;
}

}  // namespace

void ApplySpecialPairRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  // The formant ends are raised first, since LimitTransitions mixes them into the starts.
  RaiseFormantEnds(r);
  LimitTransitions(r);
  BlendAmplitudeStarts(r);
  r.T(P_VQ).shape = 4;

  // These tests are independent, so a pair such as `j` beside `g` passes through both handlers and
  // the later one wins where they set the same track.
  if (r.cur == 'j' || r.prev == 'j') GlidePair(r);
  if (r.cur == 'g' || r.prev == 'g') PalatalNasalPair(r);
  if ((r.cur == 'N' && IsVowelLetter(r.prev)) || (IsVowelLetter(r.cur) && r.prev == 'N')) VelarNasalPair(r);
  if ((r.cur == 'M' && IsVowelLetter(r.prev)) || (IsVowelLetter(r.cur) && r.prev == 'M')) LabialNasalPair(r);
  if (r.cur == 'L') {
    if (IsVowelLetter(r.prev)) LateralAfterVowel(r);
    if (r.prev == 'L') {
      // VowelAfterLateral reads this when the vowel after the second `L` is reached.
      r.GeminateLateral() = 1;
      r.SetStart(P_B2, 150);
    }
  }
  if (r.prev == 'L' && IsVowelLetter(r.cur)) VowelAfterLateral(r);
  if (IsStop(r.cur)) {
    if (IsVowelLetter(r.prev) || r.prev == 'Y') {
      VowelStopRule(ctx);
    } else if (r.prev == r.cur) {
      GeminateStopRule(ctx);
    }
  }
  if (IsStop(r.prev) && IsVowelLetter(r.cur)) StopVowelRule(ctx);
}

void VowelStopRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  const bool front = IsFront(r.prev);
  // Before `G` the start keeps four fifths of the vowel's value, before other stops half: from 700
  // to 300 it is about 620 or 500.
  for (int k : F1toFN) r.SetStart(k, r.cur == 'G' ? Mix(r.Now(k), r.End(k), 6560) : Mean(r.End(k), r.Now(k)));
  r.SetTCons(F1toFN, 5, 3);

  switch (r.cur) {
    case 'G':
      // F1 leans the other way from the group setting, four fifths toward the stop, so 700 to 300
      // starts at about 380.
      r.SetStart(P_F1, Mix(r.End(P_F1), r.Now(P_F1), 6560));
      r.T(P_F1).forwardTCon = 7;
      r.SetTCons(P_B1, 5, 2);
      r.SetStart(P_B1, Mix(r.End(P_B1), r.Now(P_B1), 3280));
      if (front) {
        r.SetStart(P_F2, 2250);
        r.SetTCons(P_F2, 6, 8);
      } else if (r.prev == 'A') {
        r.SetStart(P_F2, 1500);
        r.SetTCons(P_F2, 6, 8);
      } else {
        r.SetTCons(P_F2, 8, 8);
      }
      r.SetStart(P_F3, Mix(r.End(P_F3), r.Now(P_F3), 6560));
      r.SetTCons(P_B3, 3, 6);
      r.T(P_F4).shape = 5;
      r.SetStart(P_F4, r.End(P_F4));
      r.End(P_AF) = 0;
      r.SetEach({P_A2, P_A3}, {50, 50});
      break;
    case 'K':
      r.SetStart(P_F1, Mix(r.Now(P_F1), r.End(P_F1), 3280));
      r.SetTCons(P_F1, 2, 10);
      r.T(P_B1).forwardTCon = 2;
      if (!IsFront(r.next)) {
        r.End(P_B2) = 150;
        if (r.next != 'A') r.End(P_F2) = 1600;
        // Before a back vowel the burst's compact peak lies at 1-2 kHz, in A2 and A3; with the
        // row's A3 of 25 the release sounded 25-30 dB under the vowel.
        r.SetEach({P_A2, P_A3}, {72, 62});
      }
      if (front) {
        r.SetStart(P_F2, 2250);
      } else if (r.prev == 'A') {
        r.SetStart(P_F2, 1400);
        r.T(P_F2).backwardTCon = 10;
      } else {
        r.SetStart(P_F2, 1600);
      }
      r.T(P_F2).forwardTCon = 10;
      // After a vowel that is not front this also covers a following `A`, which the test further
      // up leaves out.
      if (!front && !IsFront(r.next)) r.End(P_F2) = 1600;
      for (int k : {P_F3, P_F4}) {
        r.T(k).shape = 5;
        r.SetStart(k, r.End(k));
      }
      // After `A` F3 gets a real transition from 2300, replacing the step to the target set in the
      // loop.
      if (r.prev == 'A') {
        r.T(P_F3).shape = 7;
        r.SetStart(P_F3, 2300);
        r.T(P_F3).forwardTCon = 5;
      }
      r.T(P_B3).shape = 5;
      break;
    case 'T':
      r.T(P_B1).forwardTCon = 10;
      r.SetStart(P_B1, Mix(r.Now(P_B1), r.End(P_B1), 3280));
      // Keeps nine tenths of the vowel's F2; after other vowels the mean from the top remains.
      if (front || r.prev == 'A') {
        r.T(P_F2).forwardTCon = 5;
        r.SetStart(P_F2, Mix(r.Now(P_F2), r.End(P_F2), 3280));
      }
      r.SetStart(P_B2, Mix(r.Now(P_B2), r.End(P_B2), 3280));
      break;
    default:
      break;
  }

  r.R.aspirationTarget = std::max(r.R.voicingLevel - r.attenuation, 0);
  // Without a vowel to follow, the release is weaker: a voicing level of 60 and an attenuation of
  // 4 give 56 for aspiration and 51 for frication.
  if (!IsVowelLetter(r.next)) r.R.fricationLevel = r.R.aspirationTarget - 5;

  r.SetShape(AVtoAB, 5);
  const int32_t burst = PlaceBurstFrames[PlaceOf(r.cur)];
  switch (r.cur) {
    case 'G':
      // Has to follow the group's shape 5, which would otherwise replace it.
      r.T(P_AV).shape = 7;
      r.R.burstFrames = burst + 3;
      r.SetTCons(P_AV, 5, 5);
      r.StartAtMean({P_AV});
      break;
    case 'K': {
      r.R.burstFrames = burst + 4;
      // Voicing fades over the vowel's last three frames; the fade stands in for the backward
      // blend of AV.
      const int32_t e = r.S.trackEnd[P_AV];
      r.Fill(P_AV, e - 1, 1, 32);
      r.Fill(P_AV, e - 2, 1, 48);
      r.Fill(P_AV, e - 3, 1, 56);
      // With the start moved up to the end, no frames are left for a backward blend to change the
      // fade.
      r.S.trackStart[P_AV] = std::max(r.S.trackStart[P_AV], e);
      break;
    }
    case 'T':
      r.R.burstFrames = burst + 1;
      break;
    default:
      break;
  }
  // Needs the burst length chosen in the switch above.
  ClosureSilence(r);
  // The first half of a geminate has no release; the burst comes with the second half, in
  // GeminateStopRule.
  if (r.next == r.cur) r.End(P_AF) = 0;
}

void GeminateStopRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  // Gives the lengths used after a vowel: the place's value plus 1 for `T`, 4 for `K` and, after
  // the step below, 3 for `G`.
  int32_t burst = PlaceBurstFrames[PlaceOf(r.cur)] + (r.cur == 'T' ? 1 : 4);
  if (IsVoiced(r.cur)) burst -= 1;
  r.R.burstFrames = burst;
  ClosureSilence(r);
}

void StopVowelRule(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  // One fifth of the stop and four fifths of the vowel; the branches below refine this for `G`,
  // `T` and `K`, and the other stops keep it.
  for (int k : F1toFN) r.SetStart(k, Mix(r.End(k), r.Now(k), 6560));
  r.SetTCons(F1toFN, 3, 5);
  const bool front = IsFront(r.cur);

  if (r.prev == 'G') {
    r.SetStart(P_B1, Mix(r.Now(P_B1), r.End(P_B1), 6560));
    if (front) {
      r.T(P_F2).forwardTCon = 7;
      r.SetStart(P_F2, 2250);
    }
    if (r.cur == 'A') {
      r.T(P_F2).forwardTCon = 8;
      r.SetStart(P_F2, 1600);
    }
    // Before a front vowel F3 starts nine tenths of the way to the vowel, otherwise halfway.
    r.SetStart(P_F3, front ? Mix(r.End(P_F3), r.Now(P_F3), 3280) : Mean(r.End(P_F3), r.Now(P_F3)));
    r.T(P_F3).backwardTCon = 5;
    r.T(P_B3).backwardTCon = 6;
    r.T(P_F4).shape = 5;
    r.SetStart(P_AV, 58);
    r.SetTCons(P_AV, 4, 3);
    r.T(P_AV).shape = 7;
    r.End(P_AV) = 63;
    r.T(P_AF).shape = 3;
    r.SetStart(P_AF, 0);
    r.SetTCons(P_AF, 3, 5);
    for (int k : {P_A3, P_A4, P_A5}) {
      r.T(k).shape = 3;
      r.SetTCons(k, 3, 3);
      // A5 starts strongest, so the release noise fades from that band while AF itself starts at
      // 0.
      r.SetStart(k, k == P_A5 ? 55 : 40);
    }
    r.T(P_A6).shape = 3;
    r.T(P_A6).backwardTCon = 3;
    r.SetStart(P_A6, 30);
    r.T(P_AB).shape = 4;
    r.SetStart(P_AB, 0);
    r.SetTCons(P_AB, 0, 0);
    r.End(P_AB) = 0;
    return;
  }
  if (r.prev == 'T') {
    r.SetStart(P_F1, Mean(r.End(P_F1), r.Now(P_F1)));
    r.SetStart(P_B1, Mean(r.End(P_B1), r.Now(P_B1)));
    // For the remaining vowels F2 starts halfway, further from the vowel than the group's four
    // fifths.
    if (!front && r.cur != 'A') {
      r.SetStart(P_F2, Mean(r.Now(P_F2), r.End(P_F2)));
      r.T(P_B2).backwardTCon = 5;
    }
    r.SetStart(P_F3, 2500);
    r.SetStart(P_B3, 225);
    r.SetStart(P_F4, Mean(r.Now(P_F4), r.End(P_F4)));
    r.SetStart(P_AV, 64);
  }
  if (r.prev == 'K') {
    if (front) {
      r.SetStart(P_F3, Mean(r.End(P_F3), r.Now(P_F3)));
    } else {
      r.SetStart(P_F3, 2100);
      r.T(P_F3).backwardTCon = 6;
      if (r.cur != 'A') r.SetTCons(P_F3, 3, 7);
    }
    // Replaces the 2100 and the shorter blend just set for vowels that are not front.
    if (r.cur == 'A') {
      r.SetStart(P_F3, 2000);
      r.SetTCons(P_F3, 10, 10);
    }
    r.T(P_F4).shape = 5;
    r.SetStart(P_B3, 180);
    r.T(P_AV).shape = 4;
    r.SetStart(P_AV, 64);
    r.T(P_AV).forwardTCon = 5;
  }
}

}  // namespace it

// Spanish synthesis by rule: the back end's description, the targets of each phoneme, the order
// of the rule cascade, the final adjustments and the vowel-reduction pass.
#include "lang/spanish/targets.h"

#include "lang/spanish/target_rules.h"
#include "lang/tracks/arith.h"
#include "lang/tracks/tables.h"

namespace es {

using namespace es::rules;

// Turns one segment into drawn synthesis tracks. RunPhonemeRules first has LoadPhonemeTargets fill
// each track's end target and default transition from the tables, then passes one Rule through the
// cascade, whose steps edit those values in place. The steps share the rule values and the track
// transitions held in the engine context, so a later step sees and may override what an earlier
// one wrote. Drawing comes after the final adjustments, and the vowel reduction then edits the
// drawn F2 and F3 bytes in the frame rings.
int PhonemeNumber(uint8_t symbol) {
  const uint8_t n = PhonemeIndex(symbol);
  // Replaced here because callers index the phoneme tables with the result without a further
  // check.
  return n == kNoPhoneme ? kPauseNumber : n;
}

int MannerClass(uint8_t symbol) {
  // Vowels also count as sonorants, so this test has to come before the sonorant one. The numbers
  // matter: they index MannerPairWeights, and Reduction compares them by size.
  if (IsVowel(symbol)) return 0;
  if (IsClosure(symbol)) return 3;
  if (IsSonorant(symbol)) return 1;
  return 2;
}

int VowelClassByEnd(uint8_t symbol) {
  if (!IsVowel(symbol)) return 0;
  // A symbol can fall in different classes at its two ends: 'h' is 1 here but 3 in
  // VowelClassByStart, and 'a' is 3 here but 1 there.
  if (In(symbol, "Ahm")) return 1;
  if (In(symbol, "Eip")) return 2;
  if (In(symbol, "Iaeoq")) return 3;
  if (In(symbol, "Ojt")) return 4;
  return 5;  // U k u v w
}

int VowelClassByStart(uint8_t symbol) {
  if (!IsVowel(symbol)) return 0;
  if (In(symbol, "Aav")) return 1;
  if (In(symbol, "Eew")) return 2;
  if (In(symbol, "Ihijk")) return 3;
  if (In(symbol, "Oou")) return 4;
  return 5;  // U m p q t
}

namespace {

// F1-F3 (Hz) and B1-B3 (Hz) of a phoneme's row.
void FormantTargets(int number, int32_t* out) {
  const TargetBytes& t = PhonemeTargetTable[number];
  out[0] = tracks::TrackByteToUnit(P_F1, t.f1);
  out[1] = tracks::TrackByteToUnit(P_F2, t.f2);
  out[2] = tracks::TrackByteToUnit(P_F3, t.f3);
  out[3] = tracks::TrackByteToUnit(P_B1, t.b1);
  out[4] = tracks::TrackByteToUnit(P_B2, t.b2);
  out[5] = tracks::TrackByteToUnit(P_B3, t.b3);
}

}  // namespace

void LoadPhonemeTargets(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  const int cur = PhonemeNumber(r.cur);
  const int prev = PhonemeNumber(r.prev);
  r.R.previousClass = MannerClass(r.prev);
  r.R.currentClass = MannerClass(r.cur);
  // A diphthong leaves off at its second element, so as the previous segment it is placed by its
  // end. Its rows come first in the numbering, which is why one comparison picks them out.
  r.R.language[RV_PREV_PLACE] = prev < kDiphthongCount ? DiphthongEndPlace[prev] : PlaceWeight[prev];
  r.R.language[RV_CUR_PLACE] = PlaceWeight[cur];
  r.R.language[RV_CV_DONE] = 0;
  r.R.onsetFrames = kNoOnset;

  // Kept below the ring size so that a segment's frames cannot wrap round onto its own start.
  const int32_t frames = std::clamp(r.Frames(), 0, tracks::RING_FRAMES - 1);
  r.R.language[RV_FRAMES] = frames;
  const int32_t weight = MannerPairWeights[r.R.previousClass][r.R.currentClass];
  for (int i = 0; i < 3; ++i) r.R.language[RV_LOCUS_F1 + i] = weight;

  // End targets.
  int32_t formants[6];
  FormantTargets(cur, formants);
  const TargetBytes& row = PhonemeTargetTable[cur];
  r.SetEach({P_F1, P_F2, P_F3, P_B1, P_B2, P_B3},
            {formants[0], formants[1], formants[2], formants[3], formants[4], formants[5]});
  r.End(P_F4) = tracks::TrackByteToUnit(P_F4, row.f4) + VoiceF4Offset[r.voice];
  r.End(P_AV) = row.av;
  // Rows below kFirstConsonantRow have no entry in ConsonantAmplitudeRows; they get zero AF, AH
  // and AB.
  if (cur >= kFirstConsonantRow) {
    const ConsonantAmplitudes& a = ConsonantAmplitudeRows[cur - kFirstConsonantRow];
    r.SetEach({P_AF, P_AH, P_A2, P_A3, P_A4, P_A5, P_A6, P_AB}, {a.af, a.ah, a.a2, a.a3, a.a4, a.a5, a.a6, a.ab});
  } else {
    r.SetEach({P_AF, P_AH, P_A2, P_A3, P_A4, P_A5, P_A6, P_AB}, {0, 0, 60, 60, 60, 60, 60, 0});
  }
  r.End(P_FN) = cur >= kFirstNasalRow ? tracks::TrackByteToUnit(P_FN, NasalPoleBytes[cur - kFirstNasalRow])
                                      : kOralNasalPole;
  r.End(P_F0) = (r.curNode != nullptr ? r.curNode->second : 0) * 2;
  const tracks::VoiceSource& source = VoiceSourceBytes[r.voice];
  r.End(P_SRC) = source.src;
  r.End(P_SRCLVL) = source.srcLevel;
  r.End(P_NZ) = source.noise;
  r.End(P_VQ) = source.quality;

  // Transition defaults.
  for (int k = 0; k < kTracks; ++k) {
    tracks::TrackTransition& t = r.T(k);
    t.shape = 7;
    t.backwardTCon = 0;
    t.forwardTCon = DefaultTCon[k];
    t.frameCount = frames;
    // Start and backward target equal the end target, so a track is level until a rule moves one
    // of them. This must follow the end targets set above.
    t.backwardTarget = t.startValue = t.endTarget;
    r.R.locusWeight[k] = weight;
  }
  r.T(P_NZ).shape = 4;
  r.T(P_VQ).shape = 4;

  // A diphthong's second element; the next segment's targets for the rules.
  if (cur < kDiphthongCount) {
    // Filled for diphthong rows only; for other phonemes this function leaves glideTarget
    // untouched.
    const GlideBytes& g = DiphthongSecondTargets[cur];
    r.R.glideTarget[0] = tracks::TrackByteToUnit(P_F1, g.f1);
    r.R.glideTarget[1] = tracks::TrackByteToUnit(P_F2, g.f2);
    r.R.glideTarget[2] = tracks::TrackByteToUnit(P_F3, g.f3);
  }
  int32_t next[6];
  FormantTargets(PhonemeNumber(r.next), next);
  // Before a vowel only F1 to F3 are passed on, and the three bandwidth entries are zero.
  const int nextCount = IsVowel(r.next) ? 3 : 6;
  for (int i = 0; i < 6; ++i) r.R.nextTarget[i] = i < nextCount ? next[i] : 0;
}

namespace {

// Step 7: F0 codes, pitchless segments, attenuation, the voice's formant scale and the voice and
// attenuation bits, the fixed cases.
void FinalAdjustments(Rule& r) {
  tracks::TrackTransition& f0 = r.T(P_F0);
  if (!IsVoiced(r.cur)) {
    // Clears the bit of value 2, so shape 7 becomes 5. The end target is saved before it is
    // zeroed, since it could not be recovered afterwards.
    f0.shape &= ~2;
    r.R.language[RV_F0_KEPT] = f0.endTarget;
    f0.endTarget = 0;
  }
  UnpitchedF0Shapes(r, IsVoiced(r.prev));

  // The attenuation comes off the start value too: the start was set from the unattenuated end
  // target, and would otherwise lift every segment's first frames by part of the attenuation.
  AttenuateSources(r);
  if (r.voice != 0) {
    const int32_t scale = VoiceFormantScale[r.voice];
    // The scale is a Q15 fraction added to the target: 3277 (about 0.1) takes 500 to 550. Voice 0
    // keeps the table values.
    for (int k : {P_F1, P_F2, P_F3}) r.End(k) += FixMulQ15(r.End(k), scale);
    r.End(P_F4) = std::min(r.End(P_F4) + FixMulQ15(r.End(P_F4), scale), 4095);
  }
  // The voice goes above the low four bits, so quality 5 with voice 3 gives 53. The quality must
  // stay below 16 for the two to remain separable.
  r.End(P_VQ) |= r.voice * 16;
  r.End(P_NZ) |= r.attenuation * 16;

  if (r.cur == 'B') {
    tracks::TrackTransition& av = r.T(P_AV);
    av.backwardTarget = av.startValue = 0;
    av.shape = 7;
    av.forwardTCon = 5;
  }
  if (r.cur == 'K' && IsPause(r.prev)) {
    tracks::TrackTransition& af = r.T(P_AF);
    af.startValue = af.endTarget = 68;
    af.frameCount = std::min(af.frameCount, 2);
    af.shape = 4;
    r.SetEach({P_A2, P_A3, P_A4, P_A5, P_A6}, {65, 20, 20, 60, 0});
    r.T(P_A5).shape = 4;
    // Set after the voice scaling, so these two frequencies are the same for every voice.
    r.End(P_F2) = 1900;
    r.End(P_F3) = 2200;
  }
}

// Step 10: the reduction of a vowel run between places of opposite sides.
void Reduction(Rule& r) {
  // A vowel whose trajectory came from the consonant-vowel table is not reshaped a second time.
  if (r.R.language[RV_CV_DONE] != 0 && (IsVowel(r.cur) || IsVowel(r.prev))) return;
  const int32_t a = r.R.language[RV_PREV_PLACE];
  const int32_t b = r.R.language[RV_CUR_PLACE];
  // Going on takes magnitudes of at least 6560 and at least one negative place. For example, 8000
  // and -7000 pass with an amount of 7500, while 8000 and 7000 return.
  if (std::abs(a) < 6560 || std::abs(b) < 6560 || std::min(a / 2, b / 2) > 0) return;
  // The run starts c frames before the F2 track end, earlier when the manner class rises. With
  // equal classes and an F2 frameCount of 4, c is 6 and n is 10, so nine frames change.
  const int32_t c = r.R.currentClass < r.R.previousClass ? 3 : (r.R.currentClass == r.R.previousClass ? 6 : 9);
  const int32_t n = std::min(c + r.T(P_F2).frameCount, 12);
  ReduceVowelRun(r.ctx, r.S.trackEnd[P_F2] - c, n, std::abs(a / 2 - b / 2));
}

}  // namespace

void RunPhonemeRules(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  if (r.curNode == nullptr || r.curNode->Kind() != vlmr::NodeKind::Segment) return;
  // Must precede the rules, which adjust the targets and transitions it writes through its own
  // Rule on the same context.
  LoadPhonemeTargets(ctx);
  ResetRuleState(r);
  VoicingRules(r);
  ClosureRules(r);
  if (IsSonorant(r.cur)) {
    SonorantOnsetRule(r);
    if (IsVowel(r.cur)) {
      VowelRule(r);
    } else {
      SonorantConsonantRule(r);
    }
  }
  // Nasals are sonorants too, so they go through both this step and the sonorant rules above.
  if (!IsSonorant(r.cur) || IsNasal(r.cur)) ObstruentRules(r);
  ApplyFormantLoci(r);
  SecondFormantRule(r);
  ApplyPairTargets(r);
  LimitTrackEndpoints(r);
  FinalAdjustments(r);

  DrawSegmentTracks(r);

  // F0 alone is set up again and redrawn, replacing the curve just drawn for it.
  if (r.CurHasMark(MARK_40)) {
    tracks::TrackTransition& f0 = r.T(P_F0);
    f0.backwardTarget = f0.startValue = 40;
    f0.backwardTCon = 5;
    f0.forwardTCon = 2;
    f0.shape = 3;
    tracks::DrawTrack(ctx, P_F0);
  }
  // Works on ring bytes, so it has to wait until the tracks are drawn.
  Reduction(r);
}

namespace {

// A 12-point raised-cosine window (Q15).
constexpr int32_t kReductionWindow[12] = {1877, 7077, 14409, 22193, 28647, 32291,
                                          32291, 28647, 22193, 14409, 7077, 1877};

}  // namespace

void ReduceVowelRun(vlmr::EngineContext& ctx, int32_t first, int32_t n, int32_t amount) {
  uint8_t* f2 = ctx.frameRing.tracks[P_F2];
  uint8_t* f3 = ctx.frameRing.tracks[P_F3];
  // The cap matches the window's 12 entries; an n of 1 or less changes nothing.
  const int32_t frames = std::min(n - 1, 12);
  for (int32_t i = 0; i < frames; ++i) {
    // Masking wraps the index round the ring, which relies on RING_FRAMES being a power of two.
    uint8_t& b2 = f2[(first + i) & (tracks::RING_FRAMES - 1)];
    uint8_t& b3 = f3[(first + i) & (tracks::RING_FRAMES - 1)];
    // The effect is strongest where c is near zero, and the factor in d is positive only while |c|
    // is below 200. With b2 150, b3 100 and amount 16384, c is 100 and d is 25; at the window's
    // peak b2 drops by 3 and b3 rises by 1.
    const int32_t c = (b2 - 2 * b3) * 8 + 500;
    const int32_t d = FixMulQ15(100 - std::abs(c) / 2, amount);
    const int32_t e = FixMulQ15(d, kReductionWindow[i]);
    b2 = static_cast<uint8_t>(std::clamp(b2 - e / 8, 0, 255));
    b3 = static_cast<uint8_t>(std::clamp(b3 + e / 16, 0, 255));
  }
}

const tracks::CurveTable SpanishCurves = tracks::MakeCurveTable(144);

// The values are matched by position and the inline labels are not checked, so a field added or
// moved in TrackLanguage needs the same change here.
const tracks::TrackLanguage SpanishTracks{
    RunPhonemeRules,
    tracks::TrackDefaults,
    &SpanishCurves,
    /*prefillFrames=*/12,
    /*initialHoldMark=*/-1,
    /*fastLeadRateLevel=*/19,
    /*releaseFarAhead=*/false,
    /*pausesBeforeFrameCommand=*/true,
    /*keepHoldMarkOnSegment=*/false,
    /*wideToneBandwidths=*/true,
    /*reportBandwidthTargets=*/true,
    /*shapeOneBlendsBackward=*/true,
    /*onsetQuickSymbols=*/nullptr,
    /*onsetStrongStops=*/nullptr,
    /*lengtheningSkipsMark40=*/false,
    /*lengtheningSkipsPauses=*/false,
    FEA_VOWEL_NUCLEUS,
    FEA_VOICED,
    FEA_STOP,
    FEA_CLOSURE,
    FEA_PAUSE,
    FEA_BREAK,
};

}  // namespace es

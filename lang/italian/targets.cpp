// Italian synthesis by rule: the back end's description, the targets of each phoneme and the
// per-segment sequence of rule steps that ends in drawing the 22 tracks.
#include "lang/italian/targets.h"

#include "lang/italian/target_rule_view.h"
#include "lang/tracks/arith.h"
#include "lang/tracks/tables.h"

namespace it {

using namespace it::rules;

namespace {

// The order of the tests decides for a symbol with several features: a closure that is also a
// sonorant gets the closure class, and a vowel letter is never tested further.
int MannerClassOf(uint8_t symbol) {
  if (IsVowelLetter(symbol)) return MANNER_VOWEL_LETTER;
  if (IsClosure(symbol)) return MANNER_CLOSURE;
  if (IsSonorant(symbol)) return MANNER_SONORANT;
  return MANNER_OTHER;
}

}  // namespace

void LoadPhonemeTargets(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  // The old class must move over before the new one is written. This makes the call once-only per
  // segment: a second call would turn the segment's own class into its previous one and pick the
  // wrong locus weight.
  r.R.previousClass = r.R.currentClass;
  r.R.currentClass = MannerClassOf(r.cur);
  r.R.voicingLevel = 51;
  r.R.fricationLevel = 57;

  const PhonemeTargets& t = TargetsOf(r.cur);
  r.SetEach({P_F1, P_F2, P_F3, P_F4, P_B1, P_B2, P_B3, P_FN}, {t.f1, t.f2, t.f3, t.f4, t.b1, t.b2, t.b3, t.fn});
  r.SetEach(AVtoAB, {t.av, t.af, t.ah, t.a2, t.a3, t.a4, t.a5, t.a6, t.ab});
  r.End(P_F0) = r.CurSecond() * 2;
  const VoiceSource& source = VoiceSourceBytes[r.voice];
  r.SetEach({P_SRC, P_SRCLVL, P_NZ, P_VQ}, {source.src, source.srcLevel, source.noise, source.quality});

  const int32_t frames = std::clamp(r.Frames(), 0, tracks::RING_FRAMES - 1);
  // A vowel letter after a closure takes row 3, column 0: 21320 / 32768, so about 65% of the
  // formant start value comes from the end target. The masks keep both indexes inside the 4 by 4
  // table.
  const int32_t weight = LocusWeightTable[r.R.previousClass & 3][r.R.currentClass & 3];
  for (int k = 0; k < kTracks; ++k) {
    tracks::TrackTransition& tr = r.T(k);
    tr.shape = 7;
    tr.forwardTCon = DefaultTCon[k];
    tr.frameCount = frames;
    r.R.locusWeight[k] = weight;
  }
  // This has to follow the loop, which gives every track shape 7.
  r.T(P_VQ).shape = 4;
}

namespace {

// Step 3: the ordinary rules, chosen by the features of the current segment and its neighbours.
void RunOrdinaryRules(vlmr::EngineContext& ctx, ItalianRule& r) {
  if (!IsVoiced(r.cur)) VoicelessOnsetRule(ctx);
  // Leaving a closure takes the release step whatever the closure was, but the burst only after a
  // stop, and before the release.
  if (!IsClosure(r.cur) && IsClosure(r.prev)) {
    if (IsStop(r.prev)) BurstRule(ctx);
    ReleaseRule(ctx);
  }
  if (IsSonorant(r.cur)) {
    if (!(r.cur == 'L' && r.prev == 'Z')) SonorantRule(ctx);
    if (IsVowelLetter(r.cur)) {
      VowelGlideRule(ctx);
    } else {
      SonorantConsonantRule(ctx);
    }
  }
  // Nasals pass here even when they count as sonorants, because they still need the closure and
  // nasal steps below.
  if (!IsSonorant(r.cur) || IsNasal(r.cur)) {
    if (IsStop(r.cur) || IsFricative(r.cur)) {
      ObstruentSourceRule(ctx);
      if (IsFricative(r.cur)) FricativeRule(ctx);
    }
    if (IsClosure(r.cur)) {
      ClosureRule(ctx);
      if (IsStop(r.cur) && !IsClosure(r.next) && r.next != BLANK && !r.CurHasMark(MARK_40)) StopReleaseRule(ctx);
      if (IsNasal(r.cur)) NasalRule(ctx);
    }
    // The table gives `g` an FN of 250, like the non-nasal rows, so it is sent to the nasal step
    // by symbol; SymbolOverrides later sets its FN to 450.
    if (r.cur == 'g') NasalRule(ctx);
  }
  FormantLocusRule(ctx);
  RhoticGlideRule(ctx);
  TransitionLimitRule(ctx);
  AmplitudeBlendRule(ctx);
}

// Step 4: adjustments of single symbols.
void SymbolOverrides(ItalianRule& r) {
  // These overrides run after either rule path, so their values replace what the rules left.
  if (r.cur == 'g') r.SetEach({P_FN, P_B1, P_B2, P_B3}, {450, 100, 300, 300});
  if (r.cur == 'G') {
    r.End(P_F2) = 1900;
    r.End(P_F3) = 2200;
    if (r.prev == BLANK) {
      r.SetStart(P_AV, 0);
      // This adds to the current target, so the table's 63 becomes 68 unless a rule has already
      // changed it.
      r.End(P_AF) += 5;
      r.T(P_AV).forwardTCon = 3;
      r.T(P_AV).shape = 3;
    } else if (r.prevNode != nullptr) {
      r.End(P_AF) = 58;
      r.End(P_A5) = 60;
    }
  }
  if (r.prev == 'G') {
    // Clearing the lowest bit keeps the rest of the shape: 7 becomes 6.
    r.T(P_F2).shape &= ~1;
    r.T(P_F3).shape &= ~1;
  }
  if (r.cur == 'P' && !IsClosure(r.next)) {
    r.End(P_AF) = 64;
    r.End(P_AB) = 62;
  }
  if (r.cur == 'K' && r.prev == BLANK) {
    r.SetEach({P_AF, P_A5, P_F2}, {63, 60, 1800});
    r.SetShape({P_AF, P_A5}, 4);
  }
  if (r.cur == 'V' && r.prev == BLANK) {
    r.End(P_AV) = 50;
    r.T(P_AV).shape = 7;
    r.T(P_AV).backwardTCon = 7;
  }
  // A floor, not a fixed start: 900 is raised to 1500, while 1700 stays. It needs the start value
  // the rules have already worked out.
  if (r.cur == 'Y' && r.T(P_F2).startValue < 1500) r.SetStart(P_F2, 1500);
  if (r.cur == 'L' && r.prev == 'Z') {
    r.SetStart(P_AF, 0);
    r.End(P_AV) = 64;
  }
  // This and the next block shape the two sides of one junction: `M` aims F2 at 1200 instead of
  // 1396, then `E` starts it at 1600 on the way to its own target.
  if (r.cur == 'M' && r.next == 'E') {
    r.End(P_F2) = 1200;
    r.T(P_F2).backwardTCon = 4;
    r.SetStart(P_F2, 1400);
  }
  if (r.cur == 'E' && r.prev == 'M') {
    r.T(P_F2).forwardTCon = 4;
    r.SetStart(P_F2, 1600);
  }
}

// Step 5: the F0 transition over the whole segment. A phoneme segment draws at most 60 frames
// on every track, F0 included; a pause keeps its whole length.
void SetUpF0(ItalianRule& r) {
  tracks::TrackTransition& f0 = r.T(P_F0);
  const int32_t frames = std::clamp(r.Frames(), 0, tracks::RING_FRAMES - 1);
  f0.shape = 6;
  // The time constant keeps the full length even when fewer frames are drawn: 80 frames give a
  // constant of 80 but only 60 drawn frames for a phoneme.
  f0.forwardTCon = frames;
  f0.frameCount = r.cur == BLANK ? frames : std::min(frames, kMaxDrawnFrames);
  f0.startValue = r.Now(P_F0);
  if (!IsVoiced(r.cur)) {
    f0.shape = 4;
    // The target must be saved before it is zeroed, or the pitch this unvoiced segment was given
    // would be lost.
    r.S.lastVoicedF0 = f0.endTarget;
    f0.endTarget = 0;
  }
  UnpitchedF0Shapes(r, IsVoiced(r.prev));
}

}  // namespace

void RunPhonemeRules(vlmr::EngineContext& ctx) {
  ItalianRule r(ctx);
  if (r.curNode == nullptr || r.curNode->Kind() != vlmr::NodeKind::Segment) return;
  LoadPhonemeTargets(ctx);
  tracks::PrepareTransitions(ctx);
  // The order of the pair matters: `A` after `K` is listed and takes the special path, `A` after
  // `P` is not and takes the ordinary rules.
  if (r.cur != BLANK && r.prev != BLANK && IsSpecialPair(r.cur, r.prev)) {
    ApplySpecialPairRule(ctx);
  } else {
    RunOrdinaryRules(ctx, r);
  }
  SymbolOverrides(r);
  SetUpF0(r);
  AttenuateSources(r);
  // The voice number goes in from bit 4 upwards, above the quality value: voice 3 sets 48, voice 9
  // sets 144. It must be in place before the tracks are drawn.
  r.End(P_VQ) |= r.voice * 16;
  DrawSegmentTracks(r);
  if (r.CurHasMark(MARK_40)) DrawLowPitchedOnset(r);
  if (In(r.prev, "PTKBDG") && IsVowelLetter(r.cur) && r.cur != '@') {
    // The pitch of a vowel after a stop starts level. A vowel shorter than five frames holds its
    // last frame instead of the fifth.
    const int32_t drawn = r.T(P_F0).frameCount;
    // With no frames drawn, the source index below would be -1.
    if (drawn > 0) {
      const int32_t start = r.S.trackEnd[P_VQ];
      // Counted from 0: 12 drawn frames give index 4, 3 drawn frames give index 2. The value is
      // read back from the ring, so this works only after drawing, and the mask wraps the index at
      // the ring's end.
      const int32_t source = std::min<int32_t>(4, drawn - 1);
      const uint8_t value = ctx.frameRing.tracks[P_F0][(start + source) & (tracks::RING_FRAMES - 1)];
      r.Fill(P_F0, start, source, value);
    }
  }
}

int32_t GeminateLateral(vlmr::EngineContext& ctx) { return tracks::StateOf(ctx).rules.language[GEMINATE_LATERAL]; }

// The values are matched by position and the inline names are only labels, so two swapped switches
// would still compile. Keep the order of the TrackLanguage fields.
const tracks::TrackLanguage ItalianTracks{
    RunPhonemeRules,
    tracks::TrackDefaultsItalian,
    &tracks::TransitionCurveTable,
    /*prefillFrames=*/22,
    /*initialHoldMark=*/tracks::NO_HOLD,
    /*fastLeadRateLevel=*/20,
    /*releaseFarAhead=*/false,
    /*pausesBeforeFrameCommand=*/true,
    /*keepHoldMarkOnSegment=*/false,
    /*wideToneBandwidths=*/false,
    /*reportBandwidthTargets=*/true,
    /*shapeOneBlendsBackward=*/false,
    /*onsetQuickSymbols=*/nullptr,
    /*onsetStrongStops=*/nullptr,
    /*lengtheningSkipsMark40=*/true,
    /*lengtheningSkipsPauses=*/false,
    FEA_VOWEL,
    FEA_VOICED,
    FEA_STOP,
    FEA_CLOSURE,
    FEA_BLANK_OR_WEAK,
    FEA_BREAK_SYMBOL,
};

}  // namespace it

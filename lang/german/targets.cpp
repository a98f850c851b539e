// German synthesis by rule: the back end's description, the targets of each phoneme and the
// per-segment sequence of rule steps that ends in drawing the 22 tracks.
#include "lang/german/targets.h"

#include "lang/german/target_rule_view.h"
#include "lang/tracks/arith.h"
#include "lang/tracks/tables.h"

namespace de {

using namespace de::rules;

namespace {

// The order of the tests decides for a symbol with several features: a sonorant that is also a
// nucleus is classed as nucleus, and one that is also a closure as closure.
int MannerClassOf(uint8_t symbol) {
  if (IsNucleus(symbol)) return MANNER_NUCLEUS;
  if (IsClosure(symbol)) return MANNER_CLOSURE;
  if (IsSonorant(symbol)) return MANNER_SONORANT;
  return MANNER_OTHER;
}

// F1-F3 and B1-B3 targets of a symbol: the vowel table for a vowel-like symbol, else the
// consonant class's.
void FormantTargetsOf(uint8_t symbol, int32_t* out, bool vowelFormantsOnly) {
  // A vowel-like symbol without a table entry falls through to the consonant classes. That path
  // fills all six values even when vowelFormantsOnly is set, so `out` must have room for six in
  // either case.
  const VowelTargets* v = IsVowelLike(symbol) ? VowelTargetsOf(symbol) : nullptr;
  if (v != nullptr) {
    out[0] = v->f1;
    out[1] = v->f2;
    out[2] = v->f3;
    if (vowelFormantsOnly) return;
    out[3] = v->b1;
    out[4] = v->b2;
    out[5] = v->b3;
    return;
  }
  const ConsonantTargets& c = ConsonantClassTargets[ConsonantClassOf(symbol)];
  out[0] = c.f1;
  out[1] = c.f2;
  out[2] = c.f3;
  out[3] = c.b1;
  out[4] = c.b2;
  out[5] = c.b3;
}

// Must keep the order in which FormantTargetsOf fills its output, because LoadPhonemeTargets pairs
// the two by index.
constexpr int kFormantTracks[6] = {P_F1, P_F2, P_F3, P_B1, P_B2, P_B3};

}  // namespace

void LoadPhonemeTargets(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  // The old class has to be saved before the next line overwrites it. A second call for the same
  // segment would make the segment its own predecessor and pick the wrong locus weight.
  r.R.previousClass = r.R.currentClass;
  r.R.currentClass = MannerClassOf(r.cur);
  r.R.voicingLevel = 51;
  r.R.fricationLevel = 57;
  r.R.language[RELEASED_STOP] = 0;

  r.SetEnds(AVtoAB, 0);
  r.End(P_F4) = 3600;
  r.End(P_FN) = 220;
  r.End(P_F0) = (r.curNode != nullptr ? r.curNode->second : 0) * 2;
  const VoiceSource& source = VoiceSourceBytes[r.voice];
  r.End(P_SRC) = source.src;
  r.End(P_SRCLVL) = source.srcLevel;
  r.End(P_NZ) = source.noise;
  r.End(P_VQ) = source.quality;

  const int32_t frames = std::clamp(r.Frames(), 0, tracks::RING_FRAMES - 1);
  const int32_t weight = LocusWeights[r.R.previousClass & 3][r.R.currentClass & 3];
  for (int k = 0; k < kTracks; ++k) {
    tracks::TrackTransition& t = r.T(k);
    t.shape = 7;
    t.backwardTCon = t.forwardTCon = DefaultTCon[k];
    t.frameCount = frames;
    // Copies endTarget as it stands at this point. The F1-F3 and B1-B3 ends are assigned only
    // after the loop, so their new values do not reach startValue or backwardTarget here.
    t.backwardTarget = t.startValue = t.endTarget;
    r.R.locusWeight[k] = weight;
  }
  r.T(P_NZ).shape = 4;
  r.T(P_VQ).shape = 4;

  int32_t targets[6];
  FormantTargetsOf(r.cur, targets, false);
  for (int i = 0; i < 6; ++i) r.End(kFormantTracks[i]) = targets[i];
  // Without a next node, nextTarget keeps what it held before.
  if (r.nextNode != nullptr) FormantTargetsOf(r.next, r.R.nextTarget, true);

  // For a symbol that is no diphthong, or has no entry, glideWeight and glideTarget are left as
  // they were.
  if (const DiphthongGlide* glide = IsDiphthong(r.cur) ? DiphthongGlideOf(r.cur) : nullptr) {
    r.R.glideWeight = glide->glideFactor;
    r.R.glideTarget[0] = glide->f1;
    r.R.glideTarget[1] = glide->f2;
    r.R.glideTarget[2] = glide->f3;
  }
}

namespace {

// Step 3 to 5: the rules chosen by the features of the current segment and its neighbours.
void RunContextRules(vlmr::EngineContext& ctx, Rule& r) {
  if (IsVoiced(r.cur)) {
    VoicingRule(ctx);
  } else {
    VoicelessOnsetRule(ctx);
  }
  // A release needs a closure before and none now; 'N' after K or G is let through even when it is
  // a closure itself. The beforeRelease test below makes the same exception from the stop's side.
  if ((!IsClosure(r.cur) || (r.cur == 'N' && In(r.prev, "KG"))) && IsClosure(r.prev)) {
    if (IsStop(r.prev)) BurstRule(ctx);
    ReleaseRule(ctx);
  }
  if (IsSonorant(r.cur)) {
    SonorantRule(ctx);
    if (IsNucleus(r.cur)) {
      VowelGlideRule(ctx);
    } else {
      SonorantConsonantRule(ctx);
    }
  }
  // Nasals take this branch as well as the sonorant one above, so the closure and nasal rules work
  // on targets the sonorant rules have already adjusted.
  if (!IsSonorant(r.cur) || IsNasal(r.cur)) {
    if (IsStop(r.cur) || IsFricative(r.cur)) {
      ObstruentSourceRule(ctx);
      if (IsFricative(r.cur)) FricativeRule(ctx);
    }
    if (IsClosure(r.cur)) {
      ClosureRule(ctx);
      const bool beforeRelease = !IsClosure(r.next) || (In(r.cur, "KG") && r.next == 'N');
      if (IsStop(r.cur) && !r.CurHasMark(MARK_40) && beforeRelease) StopReleaseRule(ctx);
      if (IsNasal(r.cur)) NasalRule(ctx);
    }
  }
}

// Step 7: adjustments of single phonemes and of unvoiced or pitchless segments.
void FixedAdjustments(Rule& r) {
  if (r.cur == 'I' && r.next == 'T') r.End(P_F1) += 40;
  if (r.cur == '@' && In(r.next, "&. ")) {
    r.End(P_F2) -= 150;
    r.End(P_F3) += 200;
    r.End(P_AV) -= 5;
  }
  tracks::TrackTransition& f0 = r.T(P_F0);
  if (!IsVoiced(r.cur)) {
    // Clears one bit of the shape, so 7 becomes 5. The end target is saved in lastVoicedF0 before
    // it is zeroed, as it would otherwise be lost.
    f0.shape &= ~2;
    r.S.lastVoicedF0 = f0.endTarget;
    f0.endTarget = 0;
  }
  UnpitchedF0Shapes(r, IsVoiced(r.prev));
}

// Steps 8 to 10: attenuation, the voice's formant scale and the voice and attenuation bits.
void VoiceAdjustments(Rule& r) {
  AttenuateSources(r);
  if (r.voice != 0) {
    const int32_t scale = VoiceFormantScale[r.voice];
    for (int k : F1toF3) r.End(k) += FixMulQ15(r.End(k), scale);
    // F4 moves by a share of F3, not of itself, and F3 has already been scaled by the loop above.
    // The sum is capped at 4095.
    r.End(P_F4) = std::min(r.End(P_F4) + FixMulQ15(r.End(P_F3), scale), 4095);
  }
  // The voice number goes in from bit 4 upwards, so voice 3 adds 48. The value below it must stay
  // under 16 or the two would mix.
  r.End(P_VQ) |= r.voice * 16;
  r.End(P_NZ) |= r.attenuation * 16;
}

}  // namespace

void RunPhonemeRules(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  if (r.curNode == nullptr || r.curNode->Kind() != vlmr::NodeKind::Segment) return;
  LoadPhonemeTargets(ctx);
  tracks::PrepareTransitions(ctx);
  RunContextRules(ctx, r);
  FormantLocusRule(ctx);
  RhoticGlideRule(ctx);
  TransitionLimitRule(ctx);
  AmplitudeBlendRule(ctx);
  FixedAdjustments(r);
  // Comes after all the context rules, so that they work on unscaled formants and the voice's
  // scale is applied once, to their result.
  VoiceAdjustments(r);

  DrawSegmentTracks(r);

  if (r.CurHasMark(MARK_40)) DrawLowPitchedOnset(r);
  if (r.cur == 'R') {
    // All three formants use F1's frame count, which keeps the trill equally long and in step on
    // each track. It changes frames in place and so has to follow the drawing.
    const int32_t n = std::min(r.Frames(), r.T(P_F1).frameCount);
    ModulateUvularTrill(ctx.frameRing.tracks[P_F1], r.S.trackEnd[P_F1], n, 25);
    ModulateUvularTrill(ctx.frameRing.tracks[P_F2], r.S.trackEnd[P_F2], n, 30);
    ModulateUvularTrill(ctx.frameRing.tracks[P_F3], r.S.trackEnd[P_F3], n, 30);
  }
}

void ModulateUvularTrill(uint8_t* ring, int32_t frame, int32_t n, int32_t amplitude) {
  if (ring == nullptr) return;
  // One percent is about 328 in Q15, so amplitude 25 gives 8200 and a ring value of 100 swings
  // through roughly 75, 100 and 125.
  const int32_t k = amplitude * 328;
  // At most one full turn of the ring, so that no frame is modulated twice.
  n = std::clamp(n, 0, tracks::RING_FRAMES);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t factor = i % 3 == 0 ? -k : (i % 3 == 1 ? 0 : k);
    // The mask wraps the index and works only while RING_FRAMES is a power of two.
    uint8_t& b = ring[(frame + i) & (tracks::RING_FRAMES - 1)];
    b = static_cast<uint8_t>(std::clamp(b + FixMulQ15(b, factor), 0, 255));
  }
}

// Filled by position: entries must stay in the order TrackLanguage declares its fields.
const tracks::TrackLanguage GermanTracks{
    RunPhonemeRules,
    tracks::TrackDefaults,
    &tracks::TransitionCurveTable,
    /*prefillFrames=*/12,
    /*initialHoldMark=*/10,
    /*fastLeadRateLevel=*/19,
    /*releaseFarAhead=*/true,
    /*pausesBeforeFrameCommand=*/false,
    /*keepHoldMarkOnSegment=*/true,
    /*wideToneBandwidths=*/true,
    /*reportBandwidthTargets=*/false,
    /*shapeOneBlendsBackward=*/false,
    /*onsetQuickSymbols=*/" SF",
    /*onsetStrongStops=*/"TK",
    /*lengtheningSkipsMark40=*/false,
    /*lengtheningSkipsPauses=*/true,
    FEA_VOWEL,
    FEA_VOICED,
    FEA_STOP,
    FEA_CLOSURE,
    FEA_PAUSE_OR_GLOTTAL,
    FEA_BREAK,
};

}  // namespace de

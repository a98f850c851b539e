// The German rule steps that shape the source and amplitude tracks around the current segment:
// voicing, voiceless onsets, bursts and releases, sonorants and diphthong glides, obstruent
// spectra, fricatives, closures, stop releases, nasals and the aspiration after a voiceless
// consonant.
#include "lang/german/target_rule_view.h"
#include "lang/german/targets.h"
#include "lang/tracks/arith.h"

namespace de {

using namespace de::rules;

void VoicingRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  r.End(P_AV) = 60;
  if (IsNasal(r.cur) || IsLiquid(r.cur)) {
    r.End(P_AV) = 57;
  } else if (IsFricative(r.cur)) {
    r.End(P_AV) = IsNucleus(r.prev) && IsNucleus(r.next) ? 54 : 50;
    r.End(P_B1) += 100;
  } else if (IsStop(r.cur)) {
    r.End(P_AV) = 50;
    r.End(P_SRC) = 8;
    r.End(P_SRCLVL) = 15;
  }
}

void VoicelessOnsetRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  r.R.aspirationTarget = std::max(r.R.voicingLevel - r.attenuation, 0);
  auto noOnset = [&r] {
    r.T(P_F0).shape = 4;
    r.T(P_AV).shape = 5;
  };
  auto lowerTarget = [&r](int32_t by) { r.R.aspirationTarget = std::max(r.R.aspirationTarget - by, 0); };

  if (IsDiphthong(r.prev) && r.next == BLANK) return noOnset();
  // After a sonorant, a word's last consonant starts as it does inside the word: the voicing
  // holds up to the closure or the noise, it is not breathed away over the sonorant's end.
  if (r.next == BLANK && r.prev != BLANK && !IsSonorant(r.prev)) {
    if (IsStop(r.prev)) {
      if (In(r.prev, "TK")) {
        r.R.onsetFrames = 3;
      } else {
        r.R.onsetFrames = 2;
        lowerTarget(2);
      }
    } else {
      r.R.onsetFrames = 3;
      lowerTarget(6);
    }
  } else if (IsSonorant(r.prev) && !IsClosure(r.cur)) {
    r.R.onsetFrames = 1;
    if (IsFricative(r.cur)) {
      r.S.trackEnd[P_AF] -= 2;
      r.T(P_AF).frameCount += 2;
    }
  } else if (r.prev == 'P' && In(r.cur, "SF")) {
    r.R.onsetFrames = 2;
  } else if (r.prev == 'c' && r.cur == 'S') {
    r.R.onsetFrames = 3;
    lowerTarget(38);
  } else {
    return noOnset();
  }
  tracks::ShapeVoicelessOnset(ctx);
  noOnset();
}

void BurstRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  int32_t level;
  if (r.prev == 'K' && (In(r.cur, "SF") || r.cur == BLANK)) {
    level = 57;
  } else if (r.prev != 'c' && r.cur != BLANK) {
    level = 60;
  } else {
    level = 55;
  }
  const int32_t offset = (r.cur == BLANK || In(r.cur, "SF")) ? 0 : 1;
  r.Fill(P_AB, r.S.trackEnd[P_AB] - r.R.burstFrames + offset, 1, level);
}

void ReleaseRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  const int32_t tcon = ConsonantClassTargets[ConsonantClassOf(r.prev)].forwardTCon;
  r.SetForward(F1toFN, tcon);
  r.T(P_F1).forwardTCon = tcon / 2 + 1;
  r.SetShape(AVtoAB, 6);
  r.SetShape(F1toFN, 7);
  if (IsStop(r.prev)) r.SetShape(A2toA6, 7);
  if (r.prev == 'P' && r.cur == 'S') r.T(P_A6).shape = 6;
  if (In(r.cur, "RL") && In(r.prev, "PTK")) r.T(P_AH).shape = 7;
  if (IsNasal(r.prev) && IsVoiced(r.cur)) r.T(P_AV).shape = 4;
}

void SonorantRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  // A stop held into a nasal (kommt man, Atmung) is not released, so there is no aspiration to
  // take the nasal's voicing; K and G release into N (Knie).
  const bool unreleasedStop = IsStop(r.prev) && IsClosure(r.cur) && !(r.cur == 'N' && In(r.prev, "KG"));
  const bool afterVoiceless =
      !IsVoiced(r.prev) && r.prev != BLANK && r.prev != 'H' && !r.PrevHasMark(MARK_40) && !unreleasedStop;
  const bool liquidAfterVoicedFricative = IsLiquid(r.cur) && IsFricative(r.prev) && IsVoiced(r.prev);
  if (afterVoiceless || liquidAfterVoicedFricative) AspirationRule(ctx);
  if (IsStop(r.prev) || IsFricative(r.prev)) r.T(P_AF).frameCount -= r.R.fricationOverlap;
  if (r.prev == 'P' && In(r.cur, "LR")) {
    r.T(P_AF).forwardTCon += 3;
    for (int k : A2toA6) r.T(k).forwardTCon += 1;
  }
  if (IsLiquid(r.prev)) {
    r.SetForward(F1toFN, 7);
    if (IsRhotic(r.prev)) r.T(P_F3).forwardTCon = 9;
  }
}

void VowelGlideRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  if (In(r.cur, "bkvw")) r.End(P_FN) = 350;
  if (r.cur == '@' && r.next == 'r') {
    r.End(P_F1) = 520;
    r.End(P_F2) = 1300;
  }
  const DiphthongGlide* glide = DiphthongGlideOf(r.cur);
  const int32_t d = DiphthongDuration(r.cur);
  if (glide == nullptr || d <= 0) return;

  const int32_t c = std::max(r.T(P_F1).frameCount, 0);
  const int32_t g0 = glide->initialGlide;
  const int32_t g = (g0 + c * g0 / d) / 2;
  int32_t m = glide->glideFactor * c / d;
  if (r.prev == 'H' && !IsLax(r.cur)) m = FixMulQ15(m, 21976);
  r.R.glideFrames = m;
  const int32_t tcon = std::min(g, r.S.thirdLead);

  for (int k : F1toF3) {
    const int32_t target = r.R.glideTarget[k - P_F1];
    int32_t held = 0;
    int32_t from = (r.End(k) + target) / 2;
    if (m > 0) {
      held = m;
      if (c <= m) {
        r.T(k).shape = 3;
        held = c;
        from = target;
      }
    }
    DrawDiphthongGlide(ctx, k, held, from, tcon, target);
  }
}

void SonorantConsonantRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  if (r.cur == 'H') {
    r.End(P_SRCLVL) = 15;
    r.End(P_SRC) = 8;
    r.End(P_AH) = 60;
    r.End(P_B1) = 150;
  }
  if (IsVoiced(r.cur) && r.prev == BLANK) r.End(P_AV) = 56;
  if (r.cur == 'r' && IsNucleus(r.prev) && r.prev != '@') {
    if (const VowelTargets* v = VowelTargetsOf(r.prev)) {
      r.MoveToward(P_F1, v->f1, 8200);
      r.MoveToward(P_F2, v->f2, 8200);
      r.MoveToward(P_F3, v->f3, 8200);
    }
  }
  if (r.cur == 'L' && IsNucleus(r.next) && !In(r.next, "OUou")) {
    const bool frontAllowed = !IsFrontVowel(r.next) || (IsFrontVowel(r.prev) && !IsRounded(r.prev));
    const VowelTargets* v = VowelTargetsOf(r.next);
    if (frontAllowed && v != nullptr) {
      r.MoveToward(P_F1, v->f1, 9840);
      r.MoveToward(P_F2, v->f2, 16400);
      r.MoveToward(P_F3, v->f3, 16400);
    }
  }
  int32_t tcon = 9;
  if (IsLiquid(r.cur)) tcon = IsLiquid(r.prev) ? 5 : 7;
  r.SetForward(F1toFN, tcon);
  if (IsRhotic(r.cur)) r.T(P_F3).forwardTCon = 9;
}

namespace {

// Sets A2-A5 from a spectrum row (an A5 of kThenFifty: 50).
void SetSpectrum(Rule& r, const VelarSpectrum& s) {
  r.SetEach({P_A2, P_A3, P_A4, P_A5}, {s.a2, s.a3, s.a4, s.a5 == kThenFifty ? 50 : s.a5});
}

template <size_t N>
const VelarSpectrum* FindSpectrum(const VelarSpectrum (&rows)[N], uint8_t symbol) {
  for (const VelarSpectrum& s : rows) {
    if (In(symbol, s.nextSymbols)) return &s;
  }
  return nullptr;
}

void AddToBandwidths(Rule& r, int32_t b1, int32_t b2, int32_t b3) {
  r.SetEach(B1toB3, {r.End(P_B1) + b1, r.End(P_B2) + b2, r.End(P_B3) + b3});
}

void LabialSpectra(Rule& r) {
  r.SetEnds(A2toA6, 0);
  r.End(P_AB) = 72;
  if (In(r.cur, "BP")) r.End(P_AB) = 0;
  if (In(r.cur, "FV")) {
    // The voiceless /f/ is the weakest fricative, but not 25 dB under the vowel (Hof, Schaf).
    r.End(P_AB) = r.cur == 'F' ? 70 : 64;
    r.End(P_F2) = 1130;
  }
  if (In(r.cur, "PB") && r.next != BLANK) {
    r.SetEnds(A2toA6, r.cur == 'P' ? 40 : 45);
    if (r.cur == 'B') {
      r.End(P_AV) += IsNucleus(r.prev) && IsNucleus(r.next) ? 5 : 23;
      AddToBandwidths(r, 148, 166, 180);
    }
  } else if (r.cur == 'P' && r.next == BLANK) {
    r.SetEach(A2toA6, {60, 45, 45, 45, 50});
  }
}

void AlveolarSpectra(Rule& r) {
  r.SetEach(A2toA6, {0, 0, 0, 50, 82});
  r.End(P_F2) -= 200;
  if (IsStop(r.cur) && (!IsVoiced(r.next) || IsRhotic(r.next))) {
    r.SetEach({P_A3, P_A4, P_A5, P_A6}, {52, 60, 70, 73});
    if (IsRhotic(r.next)) r.SetEach({P_A3, P_A5, P_A6}, {67, 65, 65});
  }
  if (r.cur == 'D' && r.next != BLANK) {
    r.End(P_AV) = r.prev == 'N' ? r.Now(P_AV) : r.End(P_AV) + 23;
    r.T(P_AV).shape = 6;
    r.SetEach(B1toB3, {270, 220, 260});
  }
}

void PalatalSpectra(Rule& r) {
  r.SetEach(A2toA6, {0, 73, 52, 60, 63});
  r.End(P_F4) -= 150;
}

void KSpectra(Rule& r) {
  const VelarSpectrum* s = nullptr;
  if (IsNucleus(r.prev) && IsNucleus(r.next)) s = FindSpectrum(KBetweenVowels, r.next);
  if (s == nullptr && r.next != BLANK && !In(r.next, "SF") && !In(r.prev, "SF")) {
    const uint8_t after = r.AfterNext();
    if (r.next == 'L' && In(after, KLBeforeFront.nextSymbols)) {
      s = &KLBeforeFront;
    } else if (r.next == 'R') {
      s = FindSpectrum(KRBefore, after);
    }
    if (s == nullptr) s = FindSpectrum(KBeforeSymbol, r.next);
  }
  if (s != nullptr) {
    SetSpectrum(r, *s);
  } else {
    r.End(P_A2) = 80;
  }
}

void VelarSpectra(Rule& r) {
  r.SetEach(A2toA6, {72 - r.R.nextTarget[0] / 32, 25, 25, 50, 8});
  if (r.next == '@') r.End(P_A4) = 60;
  if (IsFrontVowel(r.next)) r.SetEach(A2toA6, {30, 60, 20, 50, 5});
  if (r.cur == 'G') {
    const bool between = IsNucleus(r.prev) && IsNucleus(r.next);
    const VelarSpectrum* s = between ? FindSpectrum(GBetweenVowels, r.next) : FindSpectrum(GOtherwise, r.next);
    if (s != nullptr) SetSpectrum(r, *s);
    if (between) {
      r.End(P_AV) += 5;
      AddToBandwidths(r, 158, 176, 190);
    } else {
      r.End(P_AV) += 23;
      AddToBandwidths(r, 148, 166, 180);
    }
  } else if (r.cur == 'K') {
    KSpectra(r);
  }
  if (!IsVowel(r.next)) r.R.fricationLevel -= 5;
}

}  // namespace

void ObstruentSourceRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  if (!IsVowel(r.next)) r.End(P_AV) -= IsFricative(r.cur) ? 30 : 10;
  if (!IsVoiced(r.cur) && !IsPauseOrGlottal(r.cur)) r.End(P_F1) += 100;

  if (IsLabial(r.cur)) {
    LabialSpectra(r);
  } else if (IsAlveolar(r.cur)) {
    AlveolarSpectra(r);
  } else if (IsPalatal(r.cur)) {
    PalatalSpectra(r);
  } else if (IsVelar(r.cur)) {
    VelarSpectra(r);
  } else if (r.cur == 'c') {
    r.SetEach({P_A2, P_A3, P_A4, P_A5}, {52, 60, 70, 73});
  }

  r.R.fricationOverlap = 0;
  if (IsSonorant(r.next)) {
    const int32_t nextFrames = r.nextNode != nullptr ? static_cast<int32_t>(r.nextNode->value) : 0;
    r.R.fricationOverlap = std::clamp(IsStop(r.cur) ? 1 : 2, 0, std::max(nextFrames - 1, 0));
    r.T(P_AF).frameCount += r.R.fricationOverlap;
  }
  if (IsStop(r.cur) && IsVoiced(r.cur)) {
    if (IsSonorant(r.prev) && IsVoiced(r.prev)) {
      r.End(P_AV) = std::min(r.End(P_AV), 60);
    } else {
      r.End(P_AV) -= 30;
    }
  }
  r.End(P_AV) = std::min(r.End(P_AV), 60);
}

void FricativeRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  switch (r.cur) {
    case 'x':
      r.SetEach({P_A2, P_A3}, {50, 52});
      r.SetEach({P_F1, P_F2, P_F3, P_F4}, {450, 2440, 2900, 3300});
      r.SetEnds({P_A4, P_A5, P_A6, P_AB}, 0);
      break;
    case 'X':
      // The ach sound's noise lies at 1-2 kHz, under the vowel by some 15-20 dB (Buch, Nacht),
      // not 30.
      r.SetEach({P_A2, P_A3, P_A4, P_A5}, {92, 84, 40, 20});
      r.End(P_F1) = 250;
      r.SetEnds({P_AB, P_A6}, 0);
      break;
    case 's':
      r.End(P_A3) = 78;
      r.End(P_F3) = 2000;
      r.End(P_AF) = 57;
      break;
    default:
      break;
  }
  r.End(P_F1) += 100;
  if (r.cur != 's') r.End(P_AF) = 60;
  if (IsVoiced(r.cur) || r.next == BLANK) {
    r.End(P_SRC) = 8;
    r.End(P_SRCLVL) = 14;
    r.End(P_AF) -= IsVoiced(r.cur) ? 5 : 4;
    r.T(P_SRC).forwardTCon = 3;
    r.T(P_SRCLVL).forwardTCon = 3;
  }
  if (!IsFricative(r.prev) && !IsClosure(r.prev) && !IsFricative(r.next) && r.T(P_AF).frameCount < 8) {
    r.End(P_AF) += 8 - r.T(P_AF).frameCount;
  }
  if (!IsVoiced(r.cur)) r.End(P_AH) = r.R.voicingLevel - 20;
}

void ClosureRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  if (!IsClosure(r.prev)) {
    for (int k = P_AV; k <= P_F1; ++k) r.T(k).shape = 5;
    for (int k = P_F2; k <= P_FN; ++k) r.T(k).shape = 7;
  }
  const int32_t tcon = IsHighVowel(r.prev) ? 5 : ConsonantClassTargets[ConsonantClassOf(r.cur)].forwardTCon;
  r.SetForward(F1toFN, tcon);
  r.T(P_F1).forwardTCon = tcon / 2 + 1;
}

void StopReleaseRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  tracks::TrackTransition& af = r.T(P_AF);
  int32_t burst = ConsonantClassTargets[ConsonantClassOf(r.cur)].burstFrames;
  if (!IsVoiced(r.cur) && !IsLabial(r.cur)) burst += 1;
  if (r.cur == 'T' && IsRhotic(r.next)) burst += 2;
  burst = std::max(std::min(burst, std::max(af.frameCount, 0) / 2) + 1, 1);
  r.R.burstFrames = burst;

  // The closure is silent and the burst releases it: the frication frames before the last
  // `burst` ones are 0, and the burst runs on into the aspiration and the vowel. (A burst at the
  // start of the stop would stand alone before the closure silence, cut from its vowel.)
  const int32_t start = r.S.trackEnd[P_AF];
  tracks::AddTrackBump(ctx, ctx.frameRing.tracks[P_AF], P_AF, start, 3, start - r.S.trackStart[P_AF], -20);
  const int32_t silent = std::max(af.frameCount - burst, 0);
  r.Fill(P_AF, start, silent, 0);
  r.S.trackEnd[P_AF] += silent;
  af.frameCount -= silent;
  r.R.releaseCount = 0;  // no frication frames are left after the burst
  r.R.language[RELEASED_STOP] = 1;

  int32_t level = r.R.fricationLevel;
  if (!IsVoiced(r.cur)) level += 6;
  if (!r.CurHasMark(MARK_20)) level -= IsNasal(r.prev) ? 6 : 3;
  if ((In(r.cur, "PK") && r.next == BLANK) || (r.cur == 'K' && In(r.next, "SF"))) level -= 5;
  if (r.cur == 'K' && r.next == 'N') level += 5;
  if (r.cur == 'T' && r.next == BLANK) level -= 10;
  r.R.fricationLevel = level;
  af.endTarget = level;
  af.shape = 4;
}

void NasalRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  r.End(P_F1) = 520;
  r.SetEnds(B1toB3, 200);
  r.End(P_FN) = 420;
  r.T(P_FN).shape = 5;
  r.R.locusWeight[P_FN] = kFullWeight;
  r.T(P_AV).shape = 4;
  switch (r.cur) {
    case 'N': r.SetEach(F1toF3, {280, 1800, 2400}); break;
    case 'M': r.SetEach(F1toF3, {300, 1100, 2500}); break;
    case '~': r.SetEach(F1toF3, {200, 2000, 2400}); break;
    default: break;
  }
}

constexpr int32_t kStopAspirationRaise = 6;

void AspirationRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  int32_t target = std::max(r.R.voicingLevel - r.attenuation, 0);
  int32_t f = 4;
  if (!r.PrevHasMark(MARK_20)) {
    f = 2;
    target = std::max(target - 3, 0);
  }
  if (!IsVowel(r.cur)) f = 5;
  if (In(r.prev, "PTK")) {
    if (In(r.cur, "AOWaho")) f = 3;
    if (In(r.cur, "CEYeipuy")) f = 4;
    // The aspiration of /k/ takes the start of a following nasal (Knie, Knall), not the whole of
    // it: the nasal sounds voiced before the vowel.
    if (r.prev == 'K' && r.cur == 'N') f = 3;
  }
  if (IsStop(r.prev)) {
    const int32_t b = ConsonantClassTargets[ConsonantClassOf(r.prev)].burstFrames;
    f += b;
    for (int k : {P_AH, P_AV, P_B1}) {
      r.T(k).frameCount += b;
      r.S.trackEnd[k] -= b;
    }
    r.S.trackStart[P_AH] = r.S.trackEnd[P_AH];
  }
  if (IsFricative(r.prev)) f = IsVowel(r.cur) ? 1 : r.T(P_AH).frameCount / 2;
  f = std::min({f, r.T(P_AH).frameCount, r.T(P_AV).frameCount});
  r.R.aspirationTarget = target;
  r.R.aspirationFrames = std::max(f, 0);
  if (f <= 0) return;

  if (IsRhotic(r.cur) && IsAlveolar(r.prev)) target += 9;
  // The aspiration of a voiceless stop is breath noise through the open glottis, some 15-20 dB
  // under the vowel after it; at the voicing level it lay 30 dB under, and the closure, the burst
  // and the aspiration read as one silence (Montag, Abteil, kaputt).
  if (In(r.prev, "PTK")) target += kStopAspirationRaise;
  r.R.aspirationTarget = target;
  const int32_t ahEnd = r.S.trackEnd[P_AH];
  const int32_t avEnd = r.S.trackEnd[P_AV];
  if (IsFricative(r.prev)) {
    tracks::AddTrackBump(ctx, ctx.frameRing.tracks[P_AH], P_AH, ahEnd, 3, ahEnd - r.S.trackStart[P_AH],
                         target - r.Now(P_AH));
  }
  r.Fill(P_AV, avEnd, f, 0);
  int32_t held = 0;
  int32_t heldLevel = 0;
  if (r.prev == 'P' && In(r.cur, "LR")) {
    held = 2;
    heldLevel = 57;
  } else if (In(r.prev, "TK") && r.cur == 'R') {
    held = 3;
    heldLevel = 56;
  } else if (In(r.prev, "TK") && r.cur == 'L') {
    // In /tl/ and /kl/ the lateral's voicing sets in under the release noise (Händler,
    // deutlich, Klasse), before the aspiration has died away.
    held = 2;
    heldLevel = 56;
  }
  held = std::min(held, f);
  r.Fill(P_AV, avEnd + f - held, held, heldLevel);

  int32_t early = 0;
  if (r.prev == 'T' && r.cur == 'R') {
    early = 2;
  } else if (In(r.prev, "TK")) {
    early = 1;
  }
  r.Fill(P_AH, ahEnd - early, f + early, target);
  r.Fill(P_B1, r.S.trackEnd[P_B1], f, 75);

  r.Now(P_AH) = target;
  r.Now(P_B1) = 150;
  r.T(P_AV).shape = 6;
  for (int k : {P_AH, P_AV, P_B1}) {
    r.T(k).frameCount -= f;
    r.S.trackEnd[k] += f;
  }
}

}  // namespace de

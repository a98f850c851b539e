// The Spanish rule cascade: voicing and the trill and tap, bursts and closure transitions,
// sonorant onsets, vowels and diphthong glides, sonorant consonants, obstruents with their
// releases and nasals, formant loci, the F2 rule, pair targets and the endpoint limits.
#include "lang/spanish/target_rules.h"

#include <cstring>

#include "lang/spanish/cv_transition.h"
#include "lang/spanish/prosody_tables.h"
#include "lang/tracks/arith.h"
#include "lang/tracks/diphthong_glide.h"

namespace es::rules {

namespace {

// F1-F3 end targets (Hz) from a class-target row.
void SetClassFormants(Rule& r, const ClassTargetBytes& t) {
  r.End(P_F1) = t.f1 * 4;
  r.End(P_F2) = t.f2 * 8 + 500;
  r.End(P_F3) = t.f3 * 16;
}

// The class deciding a consonant's targets: P's class (by its end) when only P is a vowel, else
// N's (by its start); 0 when neither is a vowel.
struct VowelSides {
  int prevClass;  // 0: P is no vowel
  int nextClass;  // 0: N is no vowel
};

VowelSides SidesOf(const Rule& r) {
  return {IsVowel(r.prev) ? VowelClassByEnd(r.prev) : 0, IsVowel(r.next) ? VowelClassByStart(r.next) : 0};
}

void BlendTrackStart(Rule& r, int k, int32_t w) {
  tracks::TrackTransition& t = r.T(k);
  const int32_t previous = r.Now(k);
  const int32_t v = FixMulQ15(previous, kFullWeight - w) + FixMulQ15(t.endTarget, w);
  t.startValue = t.backwardTarget = v;
}

// End targets that a consonant takes by the class (1-5) of the vowel beside it, on the side that
// decides: VOWEL_BEFORE when only the previous segment is a vowel, VOWEL_AFTER when the next one
// is. Every row whose side, class and consonant match is applied, in order. Formants in Hz,
// amplitudes and bandwidths in track units.
enum VowelSide : uint8_t { VOWEL_BEFORE = 1, VOWEL_AFTER = 2, VOWEL_EITHER = 3 };
inline constexpr uint8_t C1 = 1 << 1, C2 = 1 << 2, C3 = 1 << 3, C4 = 1 << 4, C5 = 1 << 5;
inline constexpr uint8_t ANY_CLASS = C1 | C2 | C3 | C4 | C5;

struct Target {
  int8_t track = -1;  // -1: no more targets in the row
  int16_t value = 0;
};

struct TargetCase {
  uint8_t sides;
  uint8_t classes;
  const char* consonants;
  Target targets[12];
};

constexpr const char* kVelars = "GKXg~";

// The stop release and aspiration rule.
constexpr TargetCase kStopReleaseTargets[] = {
    {VOWEL_EITHER, C1, kVelars, {{P_A2, 43}, {P_A4, 46}, {P_A6, 36}}},
    {VOWEL_EITHER, C1, "B", {{P_AB, 50}}},
    {VOWEL_BEFORE, C1, "D", {{P_A5, 59}, {P_A6, 55}}},
    {VOWEL_EITHER, C1, "C", {{P_B2, 150}, {P_B3, 250}}},
    {VOWEL_EITHER, C1, "P", {{P_A4, 50}}},
    {VOWEL_EITHER, C4 | C5, "T", {{P_A3, 36}, {P_A4, 58}, {P_A5, 48}, {P_A6, 47}}},
    {VOWEL_BEFORE, C4 | C5, "D", {{P_A3, 56}, {P_A5, 48}, {P_A6, 36}}},
    {VOWEL_EITHER, C4, "C", {{P_A2, 30}, {P_A3, 72}, {P_B2, 100}, {P_B3, 240}}},
    {VOWEL_EITHER, C5, "C", {{P_A3, 59}, {P_A4, 56}, {P_B2, 100}, {P_B3, 240}}},
    {VOWEL_BEFORE, C4 | C5, "G",
     {{P_A2, 80}, {P_A3, 75}, {P_A4, 40}, {P_A5, 72}, {P_A6, 50}, {P_B1, 80}, {P_B2, 100}, {P_B3, 140}}},
    {VOWEL_BEFORE, C4 | C5, "KXg~",
     {{P_A2, 72}, {P_A3, 75}, {P_A4, 40}, {P_A5, 72}, {P_A6, 50}, {P_B1, 80}, {P_B2, 100}, {P_B3, 140}}},
    {VOWEL_AFTER, C1, "D", {{P_F2, 1524}, {P_AV, 40}, {P_A5, 65}, {P_A6, 70}}},
    {VOWEL_AFTER, C2, "D", {{P_F2, 1700}, {P_A5, 65}, {P_A6, 70}}},
    {VOWEL_AFTER, C3, "D", {{P_F2, 1980}, {P_F3, 2832}, {P_AV, 42}, {P_A5, 65}, {P_A6, 70}}},
    {VOWEL_AFTER, C4, "D", {{P_F2, 1516}, {P_A3, 48}, {P_A4, 60}, {P_A5, 65}, {P_A6, 70}}},
    {VOWEL_AFTER, C4, kVelars,
     {{P_A2, 45}, {P_A3, 40}, {P_A4, 30}, {P_A5, 40}, {P_A6, 45}, {P_B1, 80}, {P_B2, 100}, {P_B3, 140}}},
    {VOWEL_AFTER, C5, "D",
     {{P_F1, 308}, {P_F2, 1300}, {P_F3, 2208}, {P_F4, 3200}, {P_AV, 40}, {P_A2, 0}, {P_A3, 48}, {P_A4, 60},
      {P_A5, 65}, {P_A6, 70}, {P_B1, 80}, {P_B3, 100}}},
    {VOWEL_AFTER, C5, "G",
     {{P_A2, 45}, {P_A3, 40}, {P_A4, 30}, {P_A5, 40}, {P_A6, 35}, {P_B1, 80}, {P_B2, 100}, {P_B3, 140}}},
    {VOWEL_AFTER, C5, "KXg~",
     {{P_A2, 72}, {P_A3, 75}, {P_A4, 40}, {P_A5, 72}, {P_A6, 50}, {P_B1, 80}, {P_B2, 100}, {P_B3, 140}}},
    // The release of /k/ before /a/ and /o/ keeps the strong low-mid burst of its own row: with
    // the soft levels of the other velars there it lay 40 dB under the vowel. Before /o/ the
    // burst's compact peak lies near 1-1.5 kHz (the low F2 of the vowel), in A2 and A3: with A3 40
    // the release sounded 30 dB under the vowel and read as one hole with the closure.
    {VOWEL_AFTER, C1, "K", {{P_A2, 65}}},
    {VOWEL_AFTER, C4, "K", {{P_A2, 72}, {P_A3, 62}, {P_A4, 40}}},
};

// The nasal rule.
constexpr TargetCase kNasalTargets[] = {
    {VOWEL_EITHER, C2, "N~", {{P_B1, 160}}},
    {VOWEL_EITHER, C3, "MN~", {{P_B1, 250}}},
    {VOWEL_EITHER, C4, "N", {{P_F4, 3600}, {P_B1, 100}, {P_B2, 300}, {P_B3, 70}}},
    {VOWEL_BEFORE, C4, "~", {{P_F4, 3600}, {P_B1, 200}, {P_B2, 300}, {P_B3, 250}}},
    {VOWEL_AFTER, C4, "~", {{P_F4, 3600}, {P_B1, 100}, {P_B2, 300}, {P_B3, 70}}},
    {VOWEL_EITHER, C5, "N", {{P_B1, 70}, {P_B2, 300}, {P_B3, 300}}},
    {VOWEL_BEFORE, C5, "~", {{P_B1, 250}, {P_B2, 300}, {P_B3, 300}}},
    {VOWEL_AFTER, C5, "~", {{P_B1, 70}, {P_B2, 300}, {P_B3, 300}}},
};

// The sonorant consonant rule's amplitudes.
constexpr TargetCase kSonorantTargets[] = {
    {VOWEL_EITHER, C1, "g", {{P_AV, 40}, {P_A2, 43}, {P_A3, 52}, {P_A4, 46}, {P_A6, 36}}},
    {VOWEL_EITHER, C4 | C5, "g", {{P_A3, 52}, {P_A5, 65}}},
    {VOWEL_EITHER, C4, "L", {{P_AV, 54}}},
    {VOWEL_BEFORE, C5, "d", {{P_A3, 56}, {P_A5, 48}, {P_A6, 36}}},
    {VOWEL_AFTER, C1 | C4, "b", {{P_AB, 45}}},
    {VOWEL_AFTER, ANY_CLASS, "d", {{P_AF, 56}, {P_A4, 60}, {P_A5, 65}, {P_A6, 57}}},
};

template <size_t N>
void ApplyTargetCases(Rule& r, const TargetCase (&cases)[N], VowelSide side, int vowelClass) {
  if (vowelClass < 1 || vowelClass > 5) return;
  for (const TargetCase& c : cases) {
    if ((c.sides & side) == 0 || (c.classes & (1 << vowelClass)) == 0 || !In(r.cur, c.consonants)) continue;
    for (const Target& t : c.targets) {
      if (t.track < 0) break;
      r.End(t.track) = t.value;
    }
  }
}

// The burst of a released closure, by the consonant released and the symbol after it (NULL: any
// other); the first row that matches is drawn.
struct Burst {
  int8_t track = -1;  // -1: no more bursts in the row
  int8_t frames = 0;
  int16_t level = 0;
};

struct BurstCase {
  uint8_t released;
  const char* before;
  Burst bursts[2];
};

constexpr BurstCase kBursts[] = {
    {'B', nullptr, {{P_AB, 1, 55}}},
    {'C', nullptr, {{P_AB, 7, 66}}},
    {'D', "AO", {{P_AF, 1, 50}}},
    {'D', "I", {{P_AF, 1, 53}}},
    {'D', "r", {{P_AF, 1, 65}}},
    {'D', "U", {{P_AF, 1, 55}, {P_AV, 1, 46}}},
    {'D', nullptr, {{P_AF, 1, 55}}},
    {'G', "OU", {{P_AF, 1, 50}}},
    {'G', nullptr, {{P_AF, 1, 55}}},
    {'P', "A", {{P_AF, 1, 50}}},
    {'P', "r", {{P_AF, 1, 45}, {P_AB, 1, 50}}},
    {'P', nullptr, {{P_AF, 1, 55}, {P_AB, 1, 60}}},
    {'T', "r", {{P_AF, 1, 63}}},
    {'T', nullptr, {{P_AF, 1, 55}, {P_AB, 1, 60}}},
};

// The number of a vowel with a consonant-vowel trajectory table: A E I O U are 0-4; -1 else.
int StressableVowelNumber(uint8_t symbol) {
  static constexpr char kVowels[] = "AEIOU";
  const char* p = symbol != 0 ? std::strchr(kVowels, symbol) : nullptr;
  return p != nullptr ? static_cast<int>(p - kVowels) : -1;
}

}  // namespace

void ResetRuleState(Rule& r) {
  r.T(P_F0).shape = 6;
  if (IsPause(r.prev)) {
    for (int i = 0; i < 3; ++i) LocusWeight(r, i) = kFullWeight;
  }
  if (!IsVowel(r.prev) && !IsPause(r.prev)) r.S.trackStart[P_AF] = r.S.trackEnd[P_AF];
  if (!IsVoiced(r.cur)) {
    r.T(P_AV).shape = 6;
    r.S.trackStart[P_F0] = r.S.trackEnd[P_F0];
  }
}

void VoicingRules(Rule& r) {
  if (IsVoiced(r.cur)) {
    if (r.cur == 'R') {
      if (IsSonorant(r.prev) || IsNasal(r.next)) r.End(P_AV) = 59;
      if (r.next == 'r') {
        r.End(P_AV) = 55;
        r.SetEach({P_AF, P_A3, P_A6}, {30, 50, 50});
        r.SetEach({P_B1, P_B2, P_B3}, {120, 200, 300});
      }
    }
    if (TapNextToTrill(r)) {
      r.End(P_AV) = 25;
      // The tap joined to the trill: every amplitude and formant track jumps, after a one-frame
      // onset.
      for (int k = P_AV; k <= P_F1; ++k) r.T(k).shape = 4;
      r.R.onsetFrames = 1;
    }
    return;
  }
  r.T(P_AV).shape = 5;
  r.T(P_F0).shape = 4;
  if (IsVoiced(r.prev) && r.prev != 'r' && IsPause(r.next) && !IsPause(r.cur)) {
    // One frame of silence before the voiceless consonant.
    r.Fill(P_AV, r.S.trackEnd[P_AV], 1, 0);
    r.R.onsetFrames = 1;
  }
}

void ClosureRules(Rule& r) {
  if (IsClosure(r.cur) && !In(r.prev, "DPT")) return;
  if (!IsClosure(r.prev)) return;
  // The burst of the released consonant at the start of the current segment. Its frames are
  // taken from the track's transition, so that drawing the segment does not write over them.
  for (const BurstCase& c : kBursts) {
    if (c.released != r.prev || (c.before != nullptr && !In(r.cur, c.before))) continue;
    for (const Burst& b : c.bursts) {
      if (b.track < 0) break;
      const int32_t n = std::clamp<int32_t>(b.frames, 0, std::max(r.T(b.track).frameCount, 0));
      r.Fill(b.track, r.S.trackEnd[b.track], n, b.level);
      r.S.trackEnd[b.track] += n;
      r.S.trackStart[b.track] = r.S.trackEnd[b.track];
      r.T(b.track).frameCount -= n;
    }
    break;
  }
  // The closure transition.
  r.SetForward(F1toFN, PlaceTCon(r.prev));
  for (int k = P_AV; k <= P_AB; ++k) r.T(k).shape = 6;
  for (int k = P_F1; k <= P_FN; ++k) r.T(k).shape = 7;
  if (TapNextToTrill(r)) {
    for (int k = P_AV; k <= P_F1; ++k) r.T(k).shape = 4;
  }
}

namespace {

// A breathy onset at the start of the current segment after an unvoiced consonant.
void VoicedOnsetRule(Rule& r) {
  int32_t n = IsVowel(r.cur) ? 4 : 5;
  if (!r.PrevHasMark(MARK_20) && IsVowel(r.cur)) n = 2;
  if (r.cur == 'p') n = 7;
  if (IsStop(r.prev)) n += kBurstFrames;
  if (IsFricative(r.prev)) n = IsVowel(r.cur) ? 1 : r.T(P_AF).frameCount / 2;
  n = std::min({n, r.T(P_AV).frameCount, r.T(P_AH).frameCount});
  if (n <= 0) return;
  const int32_t level = r.PrevHasMark(MARK_20) ? 51 : 48;
  r.Fill(P_AV, r.S.trackEnd[P_AV], n, 0);
  r.Fill(P_AH, r.S.trackEnd[P_AH], n, level);
  r.Fill(P_B1, r.S.trackEnd[P_B1], n, 75);
  r.Now(P_AH) = level;
  r.Now(P_B1) = 150;
  r.Now(P_AV) = 0;
  for (int k : {P_AV, P_AH, P_B1}) {
    r.T(k).frameCount -= n;
    r.S.trackEnd[k] += n;
  }
  r.T(P_AV).shape = 6;
  r.R.onsetFrames = n;
}

}  // namespace

void SonorantOnsetRule(Rule& r) {
  if (!IsRounded(r.cur) && !IsLateral(r.cur) && r.cur != 'I') {
    if (r.prev == 'S' && IsVoiced(r.cur)) {
      r.SetEnds({P_AF, P_AH}, 0);
    } else if (!IsVoiced(r.prev) && !In(r.prev, "CKPT") && !r.PrevHasMark(MARK_40) && !IsPause(r.prev)) {
      VoicedOnsetRule(r);
    }
  }
  if (r.prev == 'C') r.T(P_AF).shape = 4;
  if (IsLiquid(r.prev)) r.SetForward(F1toFN, r.prev == 'Y' && IsRounded(r.cur) ? 11 : 7);
  if (IsFrontGlideEnding(r.prev)) {
    for (int i = 0; i < 3; ++i) LocusWeight(r, i) = 11480;
  }
  if (r.cur == 'y') {
    r.SetEach({P_A2, P_A4, P_AF, P_A5, P_AB, P_AH, P_A3, P_A6}, {55, 46, 25, 46, 55, 30, 52, 60});
    r.SetEach({P_B1, P_B2, P_B3}, {180, 300, 350});
  }
  if (IsRounded(r.cur) && IsPalatal(r.prev)) r.T(P_F2).forwardTCon += 5;
}

void VowelRule(Rule& r) {
  const int v = StressableVowelNumber(r.cur);
  if (v >= 0) {
    if (IsVowel(r.prev)) r.R.onsetFrames = kNoOnset;
    if (ApplyCvTransition(r.ctx, v)) {
      r.R.onsetFrames = kNoOnset;
      r.R.language[RV_CV_DONE] = 1;
      return;
    }
  }
  int32_t& f2 = r.End(P_F2);
  int32_t& second = r.R.glideTarget[1];
  if (r.next == 'L' && IsFront(r.cur)) f2 -= 100;
  if (r.next == 'L' && IsFrontGlideEnding(r.cur)) second -= 100;
  if (r.cur == 'U' && r.prev == 'K') f2 = 950;
  if (r.prev == 'L' && IsFront(r.cur)) f2 -= 100;
  if (In(r.cur, "kw") && In(r.next, "DT")) second += 200;
  if (IsRounded(r.cur) && IsPalatalGlide(r.prev)) r.T(P_F2).forwardTCon += 5;
  if (IsFrontGlideEnding(r.cur) && In(r.next, "LNRSr")) second = std::max(second - 150, f2);
  if (IsPalatalGlide(r.cur)) r.T(P_F2).forwardTCon = std::max(r.T(P_F2).forwardTCon - 2, 0);
  if (!IsDiphthong(r.cur)) return;

  // The diphthong's glide, drawn here in F1-F3.
  const int number = PhonemeNumber(r.cur);
  if (number >= kDiphthongCount) return;
  const int32_t n = std::max(r.T(P_F1).frameCount, 0);
  // The diphthong's intrinsic duration (never 0 for a diphthong; held at 1 all the same).
  const int32_t intrinsic = std::max<int32_t>(IntrinsicDuration[r.cur & 127], 1);
  const int32_t t = std::min((4 + 4 * n / intrinsic) >> 1, r.S.thirdLead);
  for (int i = 0; i < 3; ++i) {
    const int k = P_F1 + i;
    int32_t hold = DiphthongHold[number] * n / intrinsic;
    if (k == P_F3 && r.cur == 'k') hold -= 3;
    const int32_t e = r.End(k);
    const int32_t s = r.R.glideTarget[i];
    int32_t m = e;
    if (hold > 0) {
      m = (e + s) / 2;
      r.T(k).shape = 7;
      if (hold >= r.T(k).frameCount) {
        hold = r.T(k).frameCount;
        r.T(k).shape = 3;
        m = s;
      }
    }
    tracks::DrawDiphthongGlide(r.ctx, k, std::max(hold, 0), m, t, s);
  }
}

void SonorantConsonantRule(Rule& r) {
  if (!In(r.cur, "LRbdglry")) return;
  if (IsLateral(r.cur) && IsSonorant(r.prev)) {
    for (int i = 0; i < 3; ++i) LocusWeight(r, i) = 29520;
  }
  int32_t tcon = 9;
  if (IsLiquid(r.cur)) tcon = IsLiquid(r.prev) ? 5 : 7;
  r.SetForward(F1toFN, tcon);
  if (r.cur == 'R') r.T(P_F1).forwardTCon = 1;
  if (r.cur == 'd' && r.next == 'L') r.SetEach({P_AF, P_A4, P_A5, P_A6}, {56, 60, 65, 57});

  const VowelSides side = SidesOf(r);
  if (side.prevClass == 0 && side.nextClass == 0) return;
  const ClassTargetBytes* p = ClassTargetsOf(r.cur, side.prevClass);
  const ClassTargetBytes* n = ClassTargetsOf(r.cur, side.nextClass);
  if (p != nullptr && n != nullptr) {
    r.End(P_F1) = (p->f1 * 4 + n->f1 * 4) >> 1;
    r.End(P_F2) = (p->f2 * 8 + 500 + n->f2 * 8 + 500) >> 1;
    r.End(P_F3) = (p->f3 * 16 + n->f3 * 16) >> 1;
  } else if (p != nullptr || n != nullptr) {
    SetClassFormants(r, p != nullptr ? *p : *n);
  }
  if (side.nextClass == 0) {
    ApplyTargetCases(r, kSonorantTargets, VOWEL_BEFORE, side.prevClass);
  } else {
    ApplyTargetCases(r, kSonorantTargets, VOWEL_AFTER, side.nextClass);
  }
}

void ObstruentRules(Rule& r) {
  if (IsStop(r.cur) || IsFricative(r.cur)) {
    // Fricatives and the affricate draw their frication from the start value to the end target
    // (shape 6): a blend alone (shape 2) would leave the segment's frication frames unwritten.
    if (IsFricative(r.cur) || r.cur == 'C') r.T(P_AF).shape = 6;
    if (r.next == 'r') {
      if (r.cur == 'K') r.End(P_F2) = 1200;
      if (r.cur == 'B') r.End(P_AV) = 45;
      if (r.cur == 'D') r.SetEach({P_AF, P_A6}, {56, 57});
    }
    if (IsFricative(r.cur)) {
      if (r.cur == 'Z' && r.next == 'A') {
        r.End(P_F2) += 200;
      } else {
        r.End(P_F1) += 100;
      }
      if (IsPause(r.prev)) r.SetShape(A2toA6, 4);
    }
  }
  if (!IsClosure(r.cur)) return;
  if (!IsClosure(r.prev)) {
    for (int k = P_AV; k <= P_F1; ++k) r.T(k).shape = 5;
    for (int k = P_F2; k <= P_FN; ++k) r.T(k).shape = 7;
  }
  const int32_t tcon = IsHighOnset(r.next) ? 5 : PlaceTCon(r.cur);
  r.SetForward(F1toFN, tcon);
  r.T(P_F1).forwardTCon = r.cur == 'r' ? 1 : tcon / 2 + 1;
  if (TapNextToTrill(r)) {
    for (int k = P_AV; k <= P_F1; ++k) r.T(k).shape = 4;
    r.T(P_F1).forwardTCon = r.T(P_F1).backwardTCon = 1;
  }
  if (!IsNasal(r.cur) && !r.CurHasMark(MARK_40) && !IsPause(r.next) &&
      (!IsClosure(r.next) || In(r.cur, "DPT"))) {
    StopReleaseRule(r);
  }
  if (IsNasal(r.cur)) NasalRule(r);
}

void StopReleaseRule(Rule& r) {
  int32_t release = 0;
  switch (r.cur) {
    case 'C': release = 6; break;
    case 'K': release = 3; break;
    case 'T': release = 2; break;
    case 'G': release = r.next == 'U' ? 2 : 1; break;
    case 'B':
    case 'D':
    case 'P': release = 1; break;
    case 'Y': release = In(r.next, "AEIOU") ? r.T(P_AF).frameCount : 0; break;
    default: break;
  }
  if (r.cur == 'P' && r.next == 'r') r.End(P_A4) = 50;
  tracks::TrackTransition& af = r.T(P_AF);
  const int32_t start = r.S.trackEnd[P_AF];
  tracks::AddTrackBump(r.ctx, r.ctx.frameRing.tracks[P_AF], P_AF, start, 3, start - r.S.trackStart[P_AF], -20);
  if (release < af.frameCount) {
    const int32_t closed = af.frameCount - release;
    r.Fill(P_AF, start, closed, 0);
    r.S.trackEnd[P_AF] += closed;
    af.frameCount = release;
    if (r.cur == 'C') {
      tracks::TrackTransition& ah = r.T(P_AH);
      const int32_t n = std::min(closed, std::max(ah.frameCount, 0));
      r.Fill(P_AH, r.S.trackEnd[P_AH], n, 0);
      r.S.trackEnd[P_AH] += n;
      ah.frameCount = release;
      ah.shape = 5;
    }
  }
  af.shape = 4;

  const VowelSides side = SidesOf(r);
  if (side.prevClass == 0 && side.nextClass == 0) return;
  const bool after = side.nextClass == 0;  // only P is a vowel
  const int c = after ? side.prevClass : side.nextClass;
  if (const ClassTargetBytes* t = ClassTargetsOf(r.cur, c)) SetClassFormants(r, *t);
  ApplyTargetCases(r, kStopReleaseTargets, after ? VOWEL_BEFORE : VOWEL_AFTER, c);
}

void NasalRule(Rule& r) {
  r.T(P_FN).shape = 5;
  r.R.locusWeight[P_FN] = kFullWeight;
  r.T(P_AV).shape = 4;
  const VowelSides side = SidesOf(r);
  if (side.prevClass == 0 && side.nextClass == 0) return;
  const bool after = side.nextClass == 0;  // the vowel is on the P side
  const int c = after ? side.prevClass : side.nextClass;
  if (const ClassTargetBytes* t = ClassTargetsOf(r.cur, c)) SetClassFormants(r, *t);
  ApplyTargetCases(r, kNasalTargets, after ? VOWEL_BEFORE : VOWEL_AFTER, c);
}

// The locus rule is stated for a consonant k followed by a vowel v. Our reading: k is the current
// segment when it is a consonant; v is the next segment when it is a vowel, else the previous one
// (a vowel before a consonant), whose values are the tracks' last written values. Each formant of
// k ends at its locus moved toward v's formant by the formant's locus weight (0: the locus
// itself, 32766: the vowel's value); a vowel before the consonant takes the weights 32766 - w.
void ApplyFormantLoci(Rule& r) {
  if (IsPause(r.prev) || IsVowel(r.cur)) return;
  const bool vowelAfter = IsVowel(r.next);
  const bool vowelBefore = !vowelAfter && IsVowel(r.prev);
  if (!vowelAfter && !vowelBefore) return;
  const uint8_t k = r.cur;
  const uint8_t v = vowelAfter ? r.next : r.prev;
  int32_t vf[3];
  for (int i = 0; i < 3; ++i) vf[i] = vowelAfter ? r.R.nextTarget[i] : r.Now(P_F1 + i);
  int32_t w[3];
  for (int i = 0; i < 3; ++i) w[i] = vowelBefore ? kFullWeight - LocusWeight(r, i) : LocusWeight(r, i);
  int32_t locus[3] = {r.End(P_F1), r.End(P_F2), r.End(P_F3)};
  bool drawn = false;

  if (IsPalatal(k) && !IsSonorant(k)) {
    w[1] = 6560;
    r.T(P_F2).forwardTCon += 3;
  }
  if (In(k, "CY") && IsPalatal(v)) locus[2] += 300;
  if (In(k, "bdg") && v == 'r') r.SetShape(A2toA6, 4);
  if (IsClosure(k) && !IsClosure(v)) {
    drawn = true;
    w[0] = 16400;
    w[1] = w[2] = 0;
    if (IsNasal(k)) {
      w[0] = 0;
      r.T(P_B3).shape = 6;
    }
    if (IsLabial(k)) {
      w[1] = IsFront(v) ? 21320 : 6560;
      w[2] = IsFront(v) ? 6560 : 22960;
    } else if (IsAlveolar(k)) {
      locus[1] = k == 'N' ? 1400 : (IsLateral(v) ? 1050 : 1600);
      locus[2] = 2620;
    } else if (IsVelar(k)) {
      int32_t f2 = vf[1] + 2 * vf[0] - 600;
      int32_t f3 = f2 + 2 * vf[0] - 200 + (IsDiphthong(v) ? 400 : 0);
      if (k == '~') {
        f2 = (f2 + vf[1]) / 2;
        f3 = (f3 + vf[2]) / 2;
      }
      if (In(v, "Ia")) {
        f2 += 250;
        f3 = vf[2] + 50;
      }
      locus[1] = f2;
      locus[2] = f3;
    }
  }
  if (IsNasal(k) && !IsNasal(v)) r.R.locusWeight[P_FN] = 0;
  if (!drawn && !(IsPalatal(k) && !IsSonorant(k))) return;
  for (int i = 0; i < 3; ++i) r.End(P_F1 + i) = locus[i] + FixMulQ15(vf[i] - locus[i], w[i]);
}

void SecondFormantRule(Rule& r) {
  if (IsFrontGlideEnding(r.prev) && IsAlveolar(r.next)) r.End(P_F2) = 1900;
  if (IsVelar(r.cur) && (!IsVoiced(r.prev) || In(r.next, "Umpt"))) {
    r.End(P_F2) = 900;
    r.End(P_F3) = 1600;
    if (IsFrontGlideEnding(r.prev)) LocusWeight(r, 1) = LocusWeight(r, 2) = 16400;
  }
  if (IsPalatalGlide(r.cur) && IsAlveolar(r.prev) && IsClosure(r.prev)) r.End(P_F2) = 1850;
  if (In(r.cur, "I~") && In(r.next, "KG")) r.End(P_F2) = 2250;
  if (IsVoiced(r.cur) && In(r.prev, "KG")) LocusWeight(r, 1) = LocusWeight(r, 2) = 0;
}

void ApplyPairTargets(Rule& r) {
  if (In(r.cur, "LEg") && In(r.next, "OU")) r.SetEach({P_F2, P_F3, P_F4}, {1908, 2832, 3504});
  if (r.cur == 'r' && !TapNextToTrill(r)) {
    for (int i = 0; i < 3; ++i) {
      const int k = P_F1 + i;
      r.End(k) = FixMulQ15(r.End(k) + r.R.nextTarget[i] + r.Now(k), 10824);
    }
  }
  // While voicing or aspiration is on, F2 and F3 of the next segment's set stay at least 200 Hz
  // above the formant below them.
  if (r.End(P_AV) > 0 || r.End(P_AH) > 0) {
    for (int i = 1; i < 3; ++i) r.R.nextTarget[i] = std::max(r.R.nextTarget[i], r.R.nextTarget[i - 1] + 200);
  }
  if (r.cur == 'r' && r.prev == 'D') r.SetEach({P_B1, P_B2, P_B3}, {300, 250, 400});
  if (r.cur == 'M' && IsVowel(r.prev)) LocusWeight(r, 1) = LocusWeight(r, 2) = 0;
  if (IsNasal(r.cur) && IsVowel(r.next) && !IsVowel(r.prev)) r.End(P_F1) = 270;

  const bool cvDrawn = r.R.language[RV_CV_DONE] != 0;
  for (int k = 0; k < kTracks; ++k) {
    if (cvDrawn && ((k >= P_F1 && k <= P_F3) || (k >= P_B1 && k <= P_B3))) continue;
    tracks::TrackTransition& t = r.T(k);
    t.backwardTCon = std::min(t.backwardTCon, r.S.thirdLead);
    t.forwardTCon = std::min(t.forwardTCon, r.S.thirdLead);
    t.frameCount = std::min(t.frameCount, kMaxDrawnFrames);
    const int32_t w = (k >= P_F1 && k <= P_F3) ? LocusWeight(r, k - P_F1) : r.R.locusWeight[k];
    BlendTrackStart(r, k, w);
  }

  // An obstruent before a stressable vowel heads for the start of that vowel's trajectory: the
  // row for this consonant and the one after the vowel (a word boundary passed over; when no
  // segment follows the vowel yet, the pause that ends the text).
  const int vowel = CvVowelIndex(r.next);
  if (vowel >= 0 && (!IsSonorant(r.cur) || IsNasal(r.cur)) && !In(r.cur, "BCKPTLMNRYbnr~")) {
    const vlmr::SegmentNode* after = tracks::rules::NearSegment(r.nextNode, +1);
    if (after != nullptr && In(after->symbol, "&%")) after = tracks::rules::NearSegment(after, +1);
    const CvNeighbours around{r.prev, r.cur, after != nullptr ? after->symbol : static_cast<uint8_t>(' '),
                              tracks::rules::SymbolOf(tracks::rules::NearSegment(after, +1))};
    int32_t starts[kCvFormants];
    if (CvRowStartValues(vowel, around, starts)) {
      for (int i = 0; i < kCvFormants; ++i) r.End(P_F1 + i) = starts[i];
    }
  }

  // After a plain vowel an obstruent takes the kept next-segment formants (the sonorant
  // consonants and the tap keep the targets of their own rules).
  if (!IsVowel(r.cur) && !IsSonorant(r.cur) && !IsNasal(r.cur) && r.cur != 'r' && IsVowel(r.prev) &&
      !IsDiphthong(r.prev)) {
    for (int i = 0; i < 3; ++i) {
      tracks::TrackTransition& t = r.T(P_F1 + i);
      t.endTarget = t.backwardTarget = r.R.nextTarget[i];
      t.shape = 6;
    }
  }
  if (r.cur == 'I') {
    if (In(r.next, "MX")) r.End(P_B1) = std::max(r.End(P_B1) - 200, 20);
    if (In(r.next, "Nn")) r.T(P_F2).forwardTCon = 4;
  }
  if (r.prev == 'L' || r.next == 'L') {
    for (int k : {P_F1, P_F2, P_F3}) {
      r.T(k).forwardTCon = 3;
      r.T(k).backwardTCon = 4;
    }
  }
  if (In(r.cur, "BCKPT") && ((IsVowel(r.prev) && !IsDiphthong(r.prev)) || (IsVowel(r.next) && !IsDiphthong(r.next)))) {
    for (int k : {P_F1, P_F2, P_F3}) {
      r.T(k).backwardTCon = 2;
      r.T(k).forwardTCon = 3;
    }
  }
}

void LimitTrackEndpoints(Rule& r) {
  if (r.cur == 'D') r.SetEach({P_B1, P_B2, P_B3}, {300, 250, 400});
  const int32_t d0 = IsPause(r.cur) ? 15 : (!IsVoiced(r.prev) ? 10 : 9);
  for (int k = 0; k < kTracks; ++k) {
    if (!(k <= P_AB || k >= P_SRC)) continue;
    tracks::TrackTransition& t = r.T(k);
    int32_t start = (r.Now(k) + t.endTarget) / 2;
    if (k <= P_AH) {
      const int32_t d = k == P_AH ? 0 : d0;
      start = std::max({start, r.Now(k) - d, t.endTarget - d});
      if (k == P_AH) start = std::min(start, std::max(r.Now(k), t.endTarget));
    }
    t.startValue = t.backwardTarget = std::max(start, 0);
  }
  tracks::TrackTransition& av = r.T(P_AV);
  if (IsVoiced(r.prev)) {
    const bool voicedSonorant = IsVoiced(r.cur) && IsSonorant(r.cur);
    if (!voicedSonorant) av.backwardTarget -= 6;
    if (IsSonorant(r.cur) && (IsClosure(r.prev) || IsFricative(r.prev))) av.backwardTarget -= 4;
    if (voicedSonorant && !IsSonorant(r.prev)) av.startValue -= 9;
    av.backwardTarget = std::max(av.backwardTarget, 0);
    av.startValue = std::max(av.startValue, 0);
  }
  if (IsVoiced(r.cur) && r.prev == 'S') av.shape = 4;
}

}  // namespace es::rules

// The French target rules of the stops, the fricatives, the pause and the raw targets. A voiceless
// stop or fricative before its release `x` carries its frication spectrum into the release
// (shapes 4 and 5 with delay frames) while its voicing is switched off.
#include "lang/french/obstruent_rules.h"

#include "lang/french/stage4_tables.h"
#include "lang/french/target_rules_blocks.h"

namespace fr {

using namespace fr::rules;

namespace {

// The mask limits the index to 0-7, so BurstFrames must hold eight entries whatever the place
// field contains.
int BurstOf(uint8_t symbol) { return BurstFrames[RowOf(symbol).place & 7]; }

// Subtracts instead of setting, so calls add up: an unmarked K between i and x loses 3 for its
// release and 3 more for the vowel before it, 6 in total.
void LowerAFUnlessMarked(Rule& r) {
  if (!r.curMarked) r.Tgt(P_AF) -= 3;
}

// The frication of a fricative before its release starts with it and reaches into the release.
void CarryFricationIntoRelease(Rule& r, int delay) {
  // The delay depends on the caller: the burst length of the consonant's place for C, F and S, 1
  // for J, V and Z, 2 for r.
  r.Shape(AFtoAB, SHAPE_EARLY_CARRY);
  r.Delay(AFtoAB, delay);
  r.Early(AFtoAB, 0);
}

// The burst of a voiceless stop before its release (or a fricative).
void StopBurst(Rule& r) {
  // AF and the amplitudes A2 to AB get the same delay, taken from the stop's place, but different
  // shapes. A rule that wants another delay on one of these tracks has to set it after this call,
  // as the K rule does for AB.
  r.Shape(P_AF, SHAPE_OFF_CARRY);
  r.Delay(P_AF, BurstOf(r.cur));
  r.Shape(A2toAB, SHAPE_EARLY_CARRY);
  r.Delay(A2toAB, BurstOf(r.cur));
  r.Early(A2toAB, 0);
}

// Loci of a nasal consonant before a fricative or stop, shared by the S-like rules.
void NasalLociBefore(Rule& r) {
  // Besides the weight of the current segment this rewrites the formants kept for the previous
  // one. For n they move halfway toward F2K and F3K: with F2K 1400 and a previous F2 of 2000 the
  // result is 1700. Callers must therefore finish their changes to F2K and F3K first.
  switch (r.prev) {
    case 'M':
      r.W(P_F2, 26568);
      r.Sub(P_F2, SUB_BLEND_TRANSITION);
      r.Prev(P_F2) = 0;
      r.Prev(P_F3) = 2200;
      break;
    case 'N':
      r.W(P_F2, 16400);
      r.Prev(P_F2) = 1650;
      r.Prev(P_F3) = 2770;
      break;
    case 'n':
      r.W(P_F2, 26568);
      r.Prev(P_F2) = (r.s.F2K + r.Prev(P_F2)) / 2;
      r.Prev(P_F3) = (r.s.F3K + r.Prev(P_F3)) / 2;
      break;
    case '~':
      r.W(P_F2, 16400);
      r.Prev(P_F2) = 2300;
      r.Prev(P_F3) = 2350;
      break;
    default:
      break;
  }
}

bool IsNasalConsonant(uint8_t c) { return In(c, "MNn~"); }
bool IsBackVowel(uint8_t c) { return In(c, "OQUcdoqu"); }
// Wider than the vowels alone: L, R, W, Y and h take the same branch. Symbols are case-sensitive,
// so R here is not the fricative r.
bool AfterSonorantVowel(uint8_t c) { return IsVowelOrW(c) || In(c, "LRWYh"); }

void LowerBackVowelFormants(Rule& r) {
  // The right-hand assignment runs first, so F2K and F3K receive the already lowered targets and
  // stay equal to them: an F2 target of 1400 leaves 1350 in both places.
  r.s.F2K = r.Tgt(P_F2) = r.Tgt(P_F2) - 50;
  r.s.F3K = r.Tgt(P_F3) = r.Tgt(P_F3) - 200;
}

// --- The voiceless fricatives C, F, S -------------------------------------------------------

enum class Voiceless { S, C, F };

// Frication after a vowel or sonorant (the vowel case of the S rule).
void FricativeAfterVowel(Rule& r) {
  r.Bump(P_B1, 100);
  r.Shape(P_B1, SHAPE_BUMP);
  r.Early(P_B1, 6);
  r.Sub(P_F0, SUB_BLEND_HOLD);
  r.Sub(P_AV, SUB_BLEND_HOLD);
  FricationOnset(r);
  ShortFricationBoost(r);
  // Written after the two helpers so that these formant weights are the ones that stand; a caller
  // wanting another weight must set it after this function returns.
  r.W(P_F2, 32766);
  r.W(P_F3, 32766);
  r.W(P_F1, 16400);
}

// Works in two passes: first what follows (the release x and the segment after it, nn), then what
// precedes. The order matters for C after n, because LowerBackVowelFormants changes F2K and F3K
// and NasalLociBefore averages with them at the end.
void VoicelessFricative(Rule& r, Voiceless kind) {
  r.Shape(P_F0, SHAPE_OFF);
  r.W(P_F0, 26568);
  if (kind == Voiceless::F) r.W(P_AF, 16400);
  // Before the pause a voiceless fricative keeps its noise: lowered, the final /s/, /f/, /sh/
  // (tasse, neuf, riche) fell more than 20 dB under the vowel before them.
  if (r.next == 'x') {
    CarryFricationIntoRelease(r, BurstOf(r.cur));
    if (!HasFeature(r.nn, SET_HIGH_ROUNDED)) RaiseF1(r);
    // Only C shifts its formants for a back vowel, and it looks at nn, since next is the release x
    // and not the vowel itself.
    if (kind == Voiceless::C && IsBackVowel(r.nn)) LowerBackVowelFormants(r);
  }

  const uint8_t p = r.prev;
  if (p == BLANK) {
    r.Sub(P_F0, SUB_HOLD);
    r.Sub(P_AV, SUB_HOLD);
    ShortFricationBoost(r);
  } else if (AfterSonorantVowel(p)) {
    FricativeAfterVowel(r);
    // The common vowel block has already run, so these cases only refine it. They must stay behind
    // it, or its weights would replace theirs.
    switch (kind) {
      case Voiceless::S:
        if (p == 'I') r.Tgt(P_F3) = 3000;
        break;
      case Voiceless::C:
        LowF1Attack(r);
        r.AddFwd(P_F2, 3);
        break;
      case Voiceless::F:
        if (p == 'I') {
          LowF1Attack(r);
          // Replaces the F3 weight of 32766 that FricativeAfterVowel has just written.
          r.W(P_F3, 26568);
          r.Tgt(P_F2) = 1550;
        } else if (In(p, "OWcou")) {
          LowF1Attack(r);
          r.Tgt(P_F2) = 600;
        } else if (IsVowelOrW(p) || In(p, "LRYh")) {
          LowF1Attack(r);
        }
        break;
    }
  } else if (In(p, "BDG")) {
    r.Sub(P_F0, SUB_BLEND_HOLD);
    r.Sub(P_AV, SUB_TRANSITION);
    FricativeAfterStop(r);
  } else if (In(p, "CFSr")) {
    VoicelessFricativeTail(r);
  } else if (In(p, "JVZ")) {
    // F takes the transition form for both pitch and voicing after a voiced fricative; S and C
    // blend and hold.
    const int voicing = kind == Voiceless::F ? SUB_TRANSITION : SUB_BLEND_HOLD;
    r.Sub(P_F0, voicing);
    r.Sub(P_AV, voicing);
    FricativeAfterVoicedFricative(r);
  } else if (In(p, "KPT")) {
    r.Sub(P_F0, SUB_HOLD);
    r.Sub(P_AV, SUB_HOLD);
    FricativeAfterStop(r);
  } else if (IsNasalConsonant(p)) {
    FricativeAfterNasal(r);
    NasalLociBefore(r);
  }
}

// --- The voiced fricatives J, V, Z ----------------------------------------------------------

enum class Voiced { J, V, Z };

void VoicedFricative(Rule& r, Voiced kind) {
  // The source comes first, because the changes below are relative: V adds 100 to the B1 target
  // and the blank takes 4 from AF.
  VoicedFricationSource(r);
  if (kind == Voiced::V) {
    r.Tgt(P_B1) += 100;
    r.AddFwd(P_AV, 3);
  }
  // The two cases exclude each other: frication is weakened before a blank and carried on, by one
  // frame, before a vowel, a sonorant, w, x or ~. Before anything else neither happens.
  if (r.next == BLANK) {
    r.Tgt(P_AF) -= 4;
  } else if (IsVowel(r.next) || HasFeature(r.next, FEA_SONORANT) || In(r.next, "wx~")) {
    CarryFricationIntoRelease(r, 1);
    if (kind == Voiced::J && IsBackVowel(r.nn)) LowerBackVowelFormants(r);
  }

  const uint8_t p = r.prev;
  if (p == BLANK) {
    r.Sub(P_F0, SUB_TRANSITION);
    r.Sub(P_AV, SUB_TRANSITION);
    r.W(P_F0, 5904);
    ShortFricationBoost(r);
  } else if (AfterSonorantVowel(p)) {
    r.Sub(AFtoAB, SUB_BLEND_HOLD);
    ShortFricationBoost(r);
    r.W(P_F2, 32766);
    r.W(P_F3, 32766);
    r.W(P_F1, 16400);
    // Splits the symbols that AfterSonorantVowel lumped together, because J handles the forward
    // frames of F2 differently after a vowel and after one of these.
    const bool sonorant = In(p, "LRWYh");
    if (kind == Voiced::J) {
      if (sonorant) r.Fwd(P_F2, 3);
      else r.AddFwd(P_F2, 3);
    } else if (kind == Voiced::V) {
      if (In(p, "Ocou")) {
        r.Tgt(P_F2) = 600;
        // The extra 3 on AF applies only when no vowel or glide follows, and not after W, which
        // gets just the low F2 target.
        if (!IsVowelOrGlide(r.next)) r.Tgt(P_AF) += 3;
      } else if (p == 'W') {
        r.Tgt(P_F2) = 600;
      }
    } else if (p == 'I') {
      r.Tgt(P_F3) = 3000;
    }
  } else if (In(p, "BDG")) {
    r.Sub(P_AV, SUB_TRANSITION);
    FricativeAfterStop(r);
  } else if (In(p, "CFSr")) {
    VoicedFricativeTail(r);
  } else if (In(p, "JVZ")) {
    FricativeAfterVoicedFricative(r);
  } else if (In(p, "KPT")) {
    // Pitch and voicing get the same settings as after a blank, since K, P and T are voiceless and
    // leave no voicing to continue.
    r.Sub(P_F0, SUB_TRANSITION);
    r.Sub(P_AV, SUB_TRANSITION);
    r.W(P_F0, 5904);
    FricativeAfterStop(r);
  } else if (IsNasalConsonant(p)) {
    FricativeAfterVowelSoft(r);
    NasalLociBefore(r);
  }
}

// The vowel blocks of the voiceless stops.
void StopAfterVowelBlocks(Rule& r) {
  // The shared sequence for T, K and P after a vowel or sonorant. After J, V or Z these rules call
  // StopAfterVowel alone, without the aspiration and the breathy bump.
  StopAfterVowel(r);
  StopAspiration(r);
  StopBreathyBump(r);
}

void StopAfterNasal(Rule& r) {
  r.Sub(P_F0, SUB_BLEND_HOLD);
  StopAspiration(r);
  StopBreathyBump(r);
  LowerAFUnlessMarked(r);
}

// Keeps F2 at least 200 below F3: with F2 at 2400 and F3 at 2500, F2 becomes 2300. Only the target
// is limited, F2K is left alone. It has to run after the last change to either target, which is
// why the K, G and r rules end with it.
void CapF2BelowF3Target(Rule& r) { r.Tgt(P_F2) = std::min(r.Tgt(P_F2), r.Tgt(P_F3) - 200); }

// The voiced stops' source: stronger after a voiced segment.
void VoicedStopSourceBy(Rule& r, int32_t srcAfterVoiceless) {
  VoicedStopSource(r);
  // The argument counts only after an unvoiced segment: 12 for B, 10 for D, 8 for G. After a
  // voiced one SRC is 10 for all three and SRCLVL is set to 15 as well.
  if (IsVoiced(r.prev)) {
    r.Tgt(P_SRCLVL) = 15;
    r.Tgt(P_SRC) = 10;
  } else {
    r.Tgt(P_SRC) = srcAfterVoiceless;
  }
}

// The closure of B and D by the previous segment; f2Weight is B's 16400 or D's 32766.
void VoicedStopByPrevious(Rule& r, int32_t f2Weight, bool labial) {
  const uint8_t p = r.prev;
  // The weight follows VoicedStopClosure so that the caller's value is the one that remains.
  auto closure = [&] {
    VoicedStopClosure(r);
    r.W(P_F2, f2Weight);
  };
  auto voicingFromPause = [&] {
    r.Sub(P_F0, SUB_TRANSITION);
    r.W(P_F0, 5904);
  };
  if (p == BLANK || p == 'x') {
    voicingFromPause();
    closure();
  } else if (In(p, "OWcou")) {
    // The rounded symbols are tested ahead of the general vowel case, which would also accept
    // them. For D both branches do the same here; only B gets the F2 target of 600.
    closure();
    if (labial) r.Tgt(P_F2) = 600;
  } else if (IsVowelOrW(p) || In(p, "LRYh")) {
    closure();
    if (!labial && p == 'I') r.Tgt(P_F3) = 3000;
  } else if (In(p, "CFSr")) {
    ClosureSpectrum(r);
    voicingFromPause();
    closure();
  } else if (In(p, "JVZ")) {
    ClosureSpectrum(r);
    closure();
  } else if (In(p, "KPT")) {
    // After another stop there is no new closure; only pitch and voicing get a transition.
    r.Sub(P_F0, SUB_TRANSITION);
    r.Sub(P_AV, SUB_TRANSITION);
    r.W(P_F0, 5904);
  }
}

}  // namespace

// The blank.
void SilenceRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  // Fills every track with its default before anything else, so the pitch from the node below
  // replaces the default F0 and not the other way round. A missing node or a zero second byte
  // keeps the default.
  for (int t = 0; t < TRACKS; ++t) r.Tgt(t) = TrackByteToUnit(t, TrackDefaults[t]);
  // A pause keeps the pitch the sentence melody gave it: the voicing that dies into it glides
  // toward that pitch (down after a statement, up after a question), not toward a fixed 100 Hz.
  if (r.node != nullptr && r.node->second != 0) r.Tgt(P_F0) = TrackByteToUnit(P_F0, r.node->second);
  // Copied before the branches on the previous segment, because NasalLociBefore averages with F2K
  // and F3K after n.
  r.s.F1K = r.Tgt(P_F1);
  r.s.F2K = r.Tgt(P_F2);
  r.s.F3K = r.Tgt(P_F3);
  r.Shape(P_F0, SHAPE_OFF);
  r.W(P_F0, 26568);
  const uint8_t p = r.prev;
  auto afterSonorant = [&] {
    r.Sub(P_F0, SUB_BLEND_HOLD);
    r.Sub(P_AV, SUB_BLEND_HOLD);
    PauseAfterVowel(r);
    r.Shape(P_B1, SHAPE_BUMP);
    r.Early(P_B1, 6);
    r.Bump(P_B1, 100);
  };
  if (p == BLANK) {
    r.Sub(P_F0, SUB_HOLD);
    r.Sub(P_AV, SUB_HOLD);
  } else if (IsVowelOrW(p)) {
    r.W(std::span<const int>(F1toB3.data(), 4), 4920);  // F1-F4
    afterSonorant();
  } else if (In(p, "LRWYh")) {
    afterSonorant();
  } else if (In(p, "BDG")) {
    // B, D and G also give AV a transition, which K, P and T below do not, as they carry no
    // voicing. Of the six, the velars G and K add the F2 locus.
    StopReleaseOnset(r);
    r.Sub(P_AV, SUB_TRANSITION);
    r.Sub(P_AH, SUB_TRANSITION);
    r.Sub(P_F0, SUB_BLEND_HOLD);
    if (p == 'G') VelarF2Locus(r);
  } else if (p == 'K') {
    StopReleaseOnset(r);
    r.Sub(P_AH, SUB_TRANSITION);
    VelarF2Locus(r);
  } else if (p == 'P' || p == 'T') {
    StopReleaseOnset(r);
    r.Sub(P_AH, SUB_TRANSITION);
  } else if (In(p, "CFSr")) {
    r.Sub(P_F0, SUB_HOLD);
    r.Sub(P_AV, SUB_HOLD);
    ObstruentRelease(r);
    if (p == 'C') r.AddFwd(P_F2, 3);
  } else if (In(p, "JVZ")) {
    r.Sub(P_F0, SUB_BLEND_HOLD);
    r.Sub(P_AV, SUB_BLEND_HOLD);
    ObstruentRelease(r);
    if (p == 'J') r.AddFwd(P_F2, 3);
  } else if (IsNasalConsonant(p)) {
    PauseAfterNasal(r);
    NasalLociBefore(r);
  } else if (p == 'x') {
    r.Sub(P_F0, SUB_HOLD);
    r.Sub(P_AV, SUB_HOLD);
    PauseAfterVowel(r);
    // Comes after PauseAfterVowel so that the zero weights on F1 to F3 are the last ones written.
    r.W(F1toF3, 0);
  }
}

// # and the digits.
void RawTargetRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  Stage4& s = r.s;
  // The old class must be saved before it is overwritten. Both # and the digits then count as
  // vowels for whatever reads CurrentClass.
  s.PreviousClass = s.CurrentClass;
  s.CurrentClass = CLASS_VOWEL;
  for (int t = 0; t < TRACKS; ++t) {
    ParamTrack& pt = s.Track[t];
    pt.Shape = SHAPE_PLAIN;
    pt.SubShape = SUB_RAW;
    pt.ForwardFrames = 0;
    pt.BackwardFrames = 0;
    // Depends on the numbering of the tracks: the formant tracks must start at P_F1, and the locus
    // weight of the tracks below it is left untouched.
    if (t >= P_F1) pt.LocusWeight = 0;
  }
  if (r.cur == '#') {
    for (int t = 0; t < TRACKS; ++t) r.Tgt(t) = TrackByteToUnit(t, TrackDefaults[t]);
  } else if (r.cur >= '0' && r.cur <= '9') {
    const uint8_t* row = ToneFrameRows[r.cur - '0'];
    // The node's byte is doubled and kept to eight bits: 70 gives 140, while 130 gives 260 and
    // wraps to 4. Without a node it is 0.
    const int32_t f0Byte = (2 * (r.node != nullptr ? r.node->second : 0)) & 255;
    int32_t tone = 0;
    // The F1 cell decides for the whole row: when it holds the marker, each track switches to
    // SUB_TONE and the pitch byte becomes the tone. Otherwise tone stays 0.
    if (row[P_F1] == TONE_FROM_CONTEXT) {
      for (int t = 0; t < TRACKS; ++t) r.Sub(t, SUB_TONE);
      tone = f0Byte;
    }
    for (int t = 0; t < TRACKS; ++t) {
      int32_t byte = row[t];
      if (byte == TONE_FROM_CONTEXT && t <= P_F0) {
        switch (t) {
          case P_AV:
          case P_AF:
            // tone is at most 255, so tone / 16 stays within 0-15 and the table needs sixteen
            // entries. A tone of 140 reads entry 8; with tone 0 the table is not consulted and
            // only the engine's attenuation is taken from 60.
            byte = 60 - s.attenuation - (tone != 0 ? ToneAttenuation[tone / 16] : 0);
            break;
          case P_F1:
          case P_F2:
          case P_F3:
            byte = tone;
            break;
          case P_B1:
          case P_B2:
          case P_B3:
            if (tone > 180) byte = 45;
            break;
          case P_F0:
            byte = f0Byte;
            break;
          default:
            break;
        }
      }
      r.Tgt(t) = TrackByteToUnit(t, byte);
    }
  }
  // Runs after both branches, so these copies match the converted targets whether the symbol was #
  // or a digit.
  s.F1K = r.Tgt(P_F1);
  s.F2K = r.Tgt(P_F2);
  s.F3K = r.Tgt(P_F3);
}

void StopTRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  r.Shape(P_F0, SHAPE_OFF);
  // T has its burst before C, F, S and r as well as before the release x; K and P have theirs only
  // before x. Without a burst the frication target is 0.
  if (In(r.next, "CFSrx")) {
    StopBurst(r);
    LowerAFUnlessMarked(r);
  } else {
    r.Tgt(P_AF) = 0;
  }
  r.W(P_F0, 26568);
  if (In(r.next, "LMNRn~")) {
    RaiseF1(r);
  } else if (r.next == 'x') {
    const uint8_t n = r.nn;
    // These subtractions come on top of LowerAFUnlessMarked above: an unmarked T before x and a
    // loses 3 + 5 = 8 on AF and 5 on AB.
    if (In(n, "@AOQUabdeoqu")) {
      r.Tgt(P_AF) -= 5;
      r.Tgt(P_AB) -= 5;
      RaiseF1(r);
    } else if (n == 'E' || n == 'I') {
      if (n == 'I') r.Tgt(P_A6) = 42;
      r.Tgt(P_AF) -= 5;
      r.Tgt(P_AB) -= 5;
      r.s.F2K = r.Tgt(P_F2) = 1850;
    } else if (n == 'c' || n == 'i') {
      r.Tgt(P_B1) -= 180;
      r.Tgt(P_B2) -= 100;
      r.Tgt(P_B3) -= 140;
      r.Tgt(P_AF) -= 5;
      r.Tgt(P_AB) -= 5;
      RaiseF1(r);
    } else if (n == 'w') {
      r.Tgt(P_AB) -= 5;
      RaiseF1(r);
    }
  }
  const uint8_t p = r.prev;
  if (p == BLANK) {
    StopAfterPause(r);
  } else if (AfterSonorantVowel(p)) {
    StopAfterVowelBlocks(r);
    if (p == 'I') r.Tgt(P_F3) = 3000;
  } else if (In(p, "CFSr")) {
    StopAfterPause(r);
    ClosureSpectrum(r);
  } else if (In(p, "JVZ")) {
    StopAfterVowel(r);
    ClosureSpectrum(r);
  } else if (In(p, "KPT")) {
    // After another stop only pitch and voicing are held; none of the closure helpers runs a
    // second time.
    r.Sub(P_F0, SUB_HOLD);
    r.Sub(P_AV, SUB_HOLD);
  } else if (IsNasalConsonant(p)) {
    StopAfterNasal(r);
  } else if (p == 'x') {
    StopAfterPause(r);
    StopAspiration(r);
  }
}

void StopKRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  r.Shape(P_F0, SHAPE_OFF);
  if (r.next == 'x') {
    StopBurst(r);
    // Must follow StopBurst, which gives AB the longer delay of the whole A2 to AB range; here AB
    // alone is cut to 1.
    r.Delay(P_AB, 1);
    if (IsVowelOrGlide(r.nn)) {
      // A base for a following vowel or glide, which the switch on nn corrects later. For I, A3
      // ends at 22 - 22 = 0 and A5 at -10 - 20 = -30 against the starting targets; for U both
      // return to 0.
      r.Tgt(P_A3) += 22;
      r.Tgt(P_A5) -= 10;
    }
    LowerAFUnlessMarked(r);
  } else {
    r.Tgt(P_AF) = 0;
  }
  r.W(P_F0, 26568);
  auto asA = [&] {
    RaiseF1(r);
    r.Tgt(P_A2) -= 19;
    r.Tgt(P_A4) += 16;
    r.Tgt(P_B2) += 100;
    r.Tgt(P_AF) -= 2;
  };
  // Differs from asA only in leaving B2 alone; asA widens it by 100.
  auto asLowA = [&] {
    r.Tgt(P_A2) -= 19;
    r.Tgt(P_A4) += 16;
    r.Tgt(P_AF) -= 2;
    RaiseF1(r);
  };
  auto asQ = [&] {
    RaiseF1(r);
    r.Tgt(P_A2) -= 12;
    r.Tgt(P_A3) -= 2;
    r.Tgt(P_AF) -= 2;
  };
  if (In(r.next, "LMNRn~")) {
    RaiseF1(r);
  } else if (r.next == 'x') {
    switch (r.nn) {
      case '@': r.Tgt(P_AF) -= 2; RaiseF1(r); break;
      case 'A': asA(); break;
      case 'E':
      case 'e': r.Tgt(P_AB) -= 5; asA(); break;
      case 'I':
        r.s.F2K = r.Tgt(P_F2) = 2500;
        r.Tgt(P_AF) -= 10;
        r.Tgt(P_AB) -= 10;
        r.Tgt(P_A2) -= 19;
        r.Tgt(P_A3) -= 22;
        r.Tgt(P_A5) -= 20;
        r.Tgt(P_B2) += 100;
        break;
      case 'O':
      case 'c':
      case 'o':
      case 'u':
        RaiseF1(r);
        // The F2 target set here is often replaced below by the locus from the previous segment,
        // but F2K keeps the 1400. The two can thus differ: one follows the sound before the stop,
        // the other the sound after it.
        r.s.F2K = r.Tgt(P_F2) = 1400;
        r.s.F3K = r.Tgt(P_F3) = 1700;
        r.Tgt(P_AF) -= 2;
        r.Tgt(P_AB) = r.Tgt(P_A4) = r.Tgt(P_A5) = r.Tgt(P_A6) = 0;
        r.Tgt(P_B1) = 70;
        r.Tgt(P_B2) = 96;
        r.Tgt(P_B3) = 120;
        break;
      case 'Q':
      case 'q': asQ(); break;
      case 'U':
        r.Tgt(P_AF) -= 2;
        r.Tgt(P_AB) -= 13;
        r.Tgt(P_A3) -= 22;
        r.Tgt(P_A5) += 10;
        r.Tgt(P_A6) += 6;
        break;
      case 'a': asLowA(); break;
      case 'b':
        // asLowA takes another 2 from AF, so the vowel costs 4 in all, or 7 with the 3 for an
        // unmarked K.
        r.Tgt(P_AF) -= 2;
        r.Tgt(P_A3) -= 22;
        r.Tgt(P_B1) -= 180;
        r.Tgt(P_B2) -= 140;
        r.Tgt(P_B3) -= 170;
        r.W(Bandwidths, 0);
        asLowA();
        break;
      case 'd':
      case 'i':
        r.Tgt(P_B1) -= 180;
        r.Tgt(P_B2) -= 140;
        r.Tgt(P_B3) -= 170;
        asQ();
        break;
      case 'h':
        r.Tgt(P_A2) -= 12;
        r.Tgt(P_A3) -= 2;
        r.Tgt(P_B2) += 100;
        break;
      case 'w': RaiseF1(r); break;
      default: break;
    }
  }
  const uint8_t p = r.prev;
  // Derives the F2 target from the previous segment: with its F1 at 500 and F2 at 1500 this gives
  // 2 * 500 - 400 + 1500 = 2100. After O, W, o, u and c the previous F2 is taken over unchanged
  // instead.
  auto velarLocus = [&] { r.Tgt(P_F2) = 2 * r.Prev(P_F1) - 400 + r.Prev(P_F2); };
  if (p == BLANK) {
    StopAfterPause(r);
    velarLocus();
  } else if (In(p, "OWou") || p == 'c') {
    StopAfterVowelBlocks(r);
    if (p == 'c') LowerAFUnlessMarked(r);
    r.Tgt(P_F2) = r.Prev(P_F2);
  } else if (In(p, "@AELQRUYaehqw") || In(p, "bdi")) {
    StopAfterVowelBlocks(r);
    if (In(p, "bdi")) LowerAFUnlessMarked(r);
    velarLocus();
  } else if (In(p, "CFSr")) {
    StopAfterPause(r);
    ClosureSpectrum(r);
    velarLocus();
  } else if (p == 'I') {
    StopAfterVowelBlocks(r);
    r.Tgt(P_F3) = 2500;
    velarLocus();
  } else if (In(p, "JVZ")) {
    StopAfterVowel(r);
    ClosureSpectrum(r);
    velarLocus();
  } else if (p == 'x') {
    StopAspiration(r);
    StopAfterPause(r);
    velarLocus();
  } else if (In(p, "KPT")) {
    r.Sub(P_F0, SUB_HOLD);
    r.Sub(P_AV, SUB_HOLD);
  } else if (IsNasalConsonant(p)) {
    StopAfterNasal(r);
  }
  // Needed because the two targets can come from different neighbours: a previous F1 of 400 and F2
  // of 2000 give a locus of 2400, while a following O has set F3 to 1700. F2 then ends at 1500.
  CapF2BelowF3Target(r);
}

void StopPRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  r.Shape(P_F0, SHAPE_OFF);
  if (r.next == 'x') {
    StopBurst(r);
    LowerAFUnlessMarked(r);
  } else {
    r.Tgt(P_AF) = 0;
  }
  r.W(P_F0, 26568);
  if (In(r.next, "LMNRn~")) {
    RaiseF1(r);
  } else if (r.next == 'x') {
    // As in T and K, the vowel is nn, as next is the release. The amplitude cuts add to the 3
    // already taken from an unmarked P.
    const uint8_t n = r.nn;
    if (n == '@' || n == 'a') {
      RaiseF1(r);
    } else if (n == 'A') {
      r.Tgt(P_B1) += 50;
      r.Tgt(P_B2) += 10;
      r.Tgt(P_B3) -= 34;
      RaiseF1(r);
    } else if (In(n, "EQeq")) {
      r.Tgt(P_AF) -= 5;
      r.Tgt(P_AB) -= 5;
      RaiseF1(r);
    } else if (In(n, "IUu")) {
      r.Tgt(P_AF) -= 10;
      r.Tgt(P_AB) -= 5;
      RaiseF1(r);
    } else if (In(n, "Oo")) {
      r.Tgt(P_AF) -= 10;
      r.Tgt(P_AB) -= 10;
      RaiseF1(r);
    } else if (In(n, "bcdi")) {
      r.Tgt(P_AF) -= 10;
      r.Tgt(P_AB) -= 10;
      // c sets B1 to a fixed 200, while b, d and i subtract from the target they start with; B2
      // and B3 are lowered alike for all four.
      if (n == 'c') r.Tgt(P_B1) = 200;
      else r.Tgt(P_B1) -= 180;
      r.Tgt(P_B2) -= 110;
      r.Tgt(P_B3) -= 100;
      RaiseF1(r);
    } else if (n == 'w') {
      r.Tgt(P_AF) -= 7;
      r.Tgt(P_AB) -= 5;
      RaiseF1(r);
    }
  }
  const uint8_t p = r.prev;
  if (p == BLANK) {
    StopAfterPause(r);
    r.W(P_F2, 16400);
  } else if (In(p, "@AELQRUYaehq")) {
    StopAfterVowelBlocks(r);
    r.W(P_F2, 16400);
  } else if (In(p, "CFSr")) {
    StopAfterPause(r);
    ClosureSpectrum(r);
    r.W(P_F2, 16400);
  } else if (p == 'I') {
    StopAfterVowelBlocks(r);
    r.W(P_F2, 16400);
    r.W(P_F3, 26568);
    r.Tgt(P_F2) = 1550;
  } else if (In(p, "JVZ")) {
    StopAfterVowel(r);
    ClosureSpectrum(r);
    r.W(P_F2, 16400);
  } else if (In(p, "KPT")) {
    r.Sub(P_F0, SUB_HOLD);
    r.Sub(P_AV, SUB_HOLD);
  } else if (IsNasalConsonant(p)) {
    StopAfterNasal(r);
  } else if (In(p, "OWou")) {
    StopAfterVowelBlocks(r);
    r.W(P_F2, 16400);
    r.Tgt(P_F2) = 600;
  } else if (In(p, "bcdi")) {
    // c shares the low F2 of 600 with O, W, o and u, but sits in this group because, like b, d and
    // i, it also lowers AF.
    if (p == 'c') r.Tgt(P_F2) = 600;
    StopAfterVowelBlocks(r);
    r.W(P_F2, 16400);
    LowerAFUnlessMarked(r);
  } else if (p == 'x') {
    StopAfterPause(r);
    StopAspiration(r);
    r.W(P_F2, 16400);
  }
}

void StopBRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  VoicedStopSourceBy(r, 12);
  VoicedStopBurst(r);
  // Voiced stops look at next for the vowel, where the voiceless ones look past the release x at
  // nn.
  if (IsVowelOrGlide(r.next)) {
    r.Shape(P_AB, SHAPE_OFF_CARRY);
    r.Delay(P_AB, 1);
    switch (r.next) {
      case 'A':
        r.W(P_F2, 13120);
        // Raises the 12 that VoicedStopSourceBy chose after an unvoiced segment; after a voiced
        // one the 10 stays.
        if (!IsVoiced(r.prev)) r.Tgt(P_SRC) = 15;
        break;
      case 'I': r.Tgt(P_B2) += 120; r.Tgt(P_B3) += 220; break;
      case 'a': r.Tgt(P_AB) -= 5; r.Tgt(P_A6) = 42; break;
      case 'b': r.Tgt(P_A6) = 46; r.Tgt(P_B2) += 70; r.Tgt(P_B3) += 120; break;
      case 'c': r.Tgt(P_B2) += 10; r.Tgt(P_AB) += 5; r.Tgt(P_AF) += 5; break;
      case 'd':
      case 'i': r.Tgt(P_AB) += 5; r.Tgt(P_AF) += 5; break;
      case 'q':
      case 'u': r.Tgt(P_AV) += 5; break;
      case 'w': r.Tgt(P_AV) += 5; r.Tgt(P_AB) -= 5; r.Tgt(P_AF) -= 2; break;
      default: break;
    }
  } else if (r.next == 'R') {
    r.SetDuration(r.Duration() / 2);
  }
  VoicedStopByPrevious(r, 16400, true);
}

void StopDRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  VoicedStopSourceBy(r, 10);
  VoicedStopBurst(r);
  // Named for E but also used by d, i, e and u; the last two lower AV as well.
  auto bandwidthsAsE = [&] {
    r.Tgt(P_B1) -= 110;
    r.Tgt(P_B2) -= 120;
    r.Tgt(P_B3) -= 220;
  };
  switch (r.next) {
    case 'A':
      r.Shape(P_AB, SHAPE_OFF_CARRY);
      r.Delay(P_AB, 1);
      r.Tgt(P_AB) = 55;
      break;
    case 'E':
    case 'd':
    case 'i': bandwidthsAsE(); break;
    case 'I': r.Tgt(P_F3) -= 200; break;
    case 'O': r.Tgt(P_AF) -= 5; break;
    case 'b': r.Tgt(P_AF) -= 5; r.Tgt(P_B1) -= 60; break;
    case 'c': r.Tgt(P_B1) += 20; r.Tgt(P_B2) -= 120; r.Tgt(P_B3) -= 220; break;
    case 'e': r.Tgt(P_AV) -= 5; bandwidthsAsE(); break;
    case 'u': r.Tgt(P_AV) -= 10; bandwidthsAsE(); break;
    case 'w': r.Tgt(P_AV) += 5; r.Tgt(P_AF) -= 7; break;
    default: break;
  }
  VoicedStopByPrevious(r, 32766, false);
  // Only F2K changes here; the F2 target, which the closure weights, is left as it is.
  if (r.next == 'I' || r.next == 'e') r.s.F2K = 1850;
}

void StopGRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  VoicedStopSourceBy(r, 8);
  VoicedStopBurst(r);
  const uint8_t p = r.prev;
  // The same locus formula as in the K rule, with the F2 weight added. It reads the previous F1
  // and F2, so it must run before the switch on next, where back() overwrites the previous F2.
  auto velarLocus = [&] {
    r.Tgt(P_F2) = 2 * r.Prev(P_F1) - 400 + r.Prev(P_F2);
    r.W(P_F2, 32766);
  };
  auto fromPause = [&] {
    r.Sub(P_F0, SUB_TRANSITION);
    r.W(P_F0, 5904);
  };
  if (p == BLANK || p == 'x') {
    fromPause();
    VoicedStopClosure(r);
    velarLocus();
  } else if (In(p, "Ocou") || p == 'W') {
    r.Tgt(P_F2) = r.Prev(P_F2);
    r.W(P_F2, 32766);
    VoicedStopClosure(r);
    // Based on F3K, not on the present F3 target, so an earlier change to the target does not add
    // up; V and h do the same, while F adds 400 to the target itself.
    if (p == 'W') r.Tgt(P_F3) = r.s.F3K + 400;
  } else if (In(p, "@AELQRUYabdeiqw")) {
    VoicedStopClosure(r);
    velarLocus();
  } else if (In(p, "CSrF")) {
    ClosureSpectrum(r);
    fromPause();
    VoicedStopClosure(r);
    velarLocus();
    if (p == 'F') r.Tgt(P_F3) += 400;
  } else if (p == 'I') {
    VoicedStopClosure(r);
    r.Tgt(P_F3) = 2500;
    velarLocus();
  } else if (In(p, "JZV")) {
    ClosureSpectrum(r);
    VoicedStopClosure(r);
    velarLocus();
    if (p == 'V') r.Tgt(P_F3) = r.s.F3K + 400;
  } else if (p == 'h') {
    VoicedStopClosure(r);
    r.Tgt(P_F3) = r.s.F3K + 400;
    velarLocus();
  } else if (In(p, "KPT")) {
    r.W(P_F0, 5904);
    r.Sub(P_F0, SUB_TRANSITION);
    r.Sub(P_AV, SUB_TRANSITION);
  }

  const bool afterVoiceless = !IsVoiced(p);
  auto front = [&] {
    r.Tgt(P_A2) = 0;
    r.Tgt(P_A3) += 22;
    r.Tgt(P_A4) += 16;
    r.Tgt(P_A5) -= 14;
    r.Tgt(P_A6) = 45;
  };
  auto back = [&] {
    // Sets F2 and F3 on both sides of the stop, in F2K and F3K, in the targets and in the previous
    // segment, which discards the velar locus computed above. The gap of 500 means the final cap
    // does not touch them.
    r.s.F2K = r.Tgt(P_F2) = r.Prev(P_F2) = 1200;
    r.s.F3K = r.Tgt(P_F3) = r.Prev(P_F3) = 1700;
    r.Tgt(P_AF) -= 7;
    r.Tgt(P_B1) = 70;
    r.Tgt(P_B2) = 96;
    r.Tgt(P_B3) = 120;
    r.Tgt(P_AB) = r.Tgt(P_A4) = r.Tgt(P_A5) = r.Tgt(P_A6) = 0;
  };
  auto middle = [&] {
    r.Tgt(P_B1) = 70;
    r.Tgt(P_B2) = 80;
    r.Tgt(P_B3) = 80;
    r.Tgt(P_A2) -= 12;
    r.Tgt(P_A3) += 20;
  };
  auto plain = [&] {
    r.Tgt(P_A2) -= 12;
    r.Tgt(P_A3) += 20;
    r.Tgt(P_B2) += 100;
  };
  switch (r.next) {
    case 'A':
      r.Tgt(P_B1) = 70;
      r.Tgt(P_B2) = 80;
      r.Tgt(P_B3) = 80;
      r.Tgt(P_AF) -= 5;
      // Replaces the 8 that G starts with after an unvoiced segment; A, a and b share this.
      if (afterVoiceless) r.Tgt(P_SRC) = 15;
      front();
      break;
    case 'e': front(); break;
    case 'E':
      r.Tgt(P_A2) -= 12;
      r.Tgt(P_A3) += 20;
      r.Tgt(P_A6) = 36;
      r.Tgt(P_B1) -= 100;
      break;
    case 'I':
      r.Tgt(P_AF) -= 7;
      r.Tgt(P_A2) -= 6;
      r.Tgt(P_A5) -= 24;
      r.Tgt(P_A6) = 42;
      r.Tgt(P_B2) += 100;
      r.s.F2K = 2500;
      break;
    case 'u': r.Tgt(P_A3) += 22; back(); break;
    case 'O':
    case 'c':
    case 'o': back(); break;
    case 'Q':
    case 'i': r.Tgt(P_AF) -= 5; middle(); break;
    case 'd': middle(); break;
    // The 5 is set against the 12 that plain() takes, so A2 falls by 7.
    case 'U': r.Tgt(P_A2) += 5; plain(); break;
    case 'h':
    case 'q': plain(); break;
    case 'a':
      r.Tgt(P_AF) -= 5;
      r.Tgt(P_A2) -= 26;
      r.Tgt(P_A6) = 47;
      r.Tgt(P_B1) = 70;
      r.Tgt(P_B2) = 80;
      r.Tgt(P_B3) = 80;
      r.Tgt(P_A5) -= 10;
      if (afterVoiceless) r.Tgt(P_SRC) = 15;
      break;
    case 'b':
      r.Tgt(P_AF) -= 5;
      r.Tgt(P_A6) = 46;
      r.Tgt(P_B1) += 80;
      r.Tgt(P_B2) += 50;
      r.Tgt(P_B3) += 110;
      if (afterVoiceless) r.Tgt(P_SRC) = 15;
      break;
    case 'w': r.Tgt(P_AF) -= 7; r.Tgt(P_AV) += 5; break;
    default: break;
  }
  // Has to stay last: the branches above and the switch both move F2 or F3, so an earlier cap
  // could be undone.
  CapF2BelowF3Target(r);
}

void FricativeSRule(vlmr::EngineContext& ctx) {
  // This and the five rules below differ only in the kind they pass; the behaviour shared by S, C
  // and F or by J, V and Z is changed in the two common functions.
  Rule r(ctx);
  VoicelessFricative(r, Voiceless::S);
}

void FricativeCRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  VoicelessFricative(r, Voiceless::C);
}

void FricativeFRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  VoicelessFricative(r, Voiceless::F);
}

void FricativeJRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  VoicedFricative(r, Voiced::J);
}

void FricativeVRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  VoicedFricative(r, Voiced::V);
}

void FricativeZRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  VoicedFricative(r, Voiced::Z);
}

// r
void FricativeRRule(vlmr::EngineContext& ctx) {
  Rule r(ctx);
  r.Shape(P_F0, SHAPE_OFF);
  r.W(P_F0, 26568);
  if (r.next == BLANK) {
    r.Tgt(P_AF) -= 4;
  } else if (r.next != 'x' && (IsVowel(r.next) || HasFeature(r.next, FEA_SONORANT) || In(r.next, "w~"))) {
    CarryFricationIntoRelease(r, 2);
  }
  const uint8_t p = r.prev;
  auto afterVowel = [&] {
    StopBreathyBump(r);
    r.Sub(P_F0, SUB_BLEND_HOLD);
    r.Sub(P_AV, SUB_BLEND_HOLD);
    FricationOnset(r);
    ShortFricationBoost(r);
    r.W(P_F1, 16400);
    r.W(P_F2, 32766);
    r.W(P_F3, 32766);
  };
  if (In(p, "@AEQUabdeiq")) {
    afterVowel();
  } else if (p == 'I') {
    afterVowel();
    // Follows afterVowel() and feeds the cap at the end: with F3 at 2500, F2 cannot stay above
    // 2300.
    r.Tgt(P_F3) = 2500;
  } else if (In(p, "Ocou")) {
    afterVowel();
    r.Tgt(P_F2) = r.Prev(P_F2);
  } else if (In(p, "CFSr")) {
    VoicelessFricativeTail(r);
    // Gives the listed amplitudes 3 forward frames each, after the shared tail so that these
    // values stand.
    for (int t : {P_A2, P_A3, P_A4, P_A5, P_AB}) r.Fwd(t, 3);
  } else if (In(p, "KPT")) {
    r.Sub(P_F0, SUB_HOLD);
    r.Sub(P_AV, SUB_HOLD);
    r.Sub(P_AF, SUB_TRANSITION);
    FricativeAfterStop(r);
    // Changes the frication level kept for the stop before r, so the transition requested for AF
    // starts from 60. The formants get 10 forward frames after K and 7 after P or T.
    r.Prev(P_AF) = 60;
    r.Fwd(F1toF3, p == 'K' ? 10 : 7);
  }
  CapF2BelowF3Target(r);
}

}  // namespace fr

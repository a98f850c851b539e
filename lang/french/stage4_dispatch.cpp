// Loading a segment's targets from the phoneme table, running its target rule and finisher, and
// the corrections applied to every segment before its tracks are drawn.
#include <algorithm>

#include "lang/french/obstruent_rules.h"
#include "lang/french/stage4_tables.h"
#include "lang/french/target_rules.h"
#include "lang/french/target_rules_blocks.h"

namespace fr {

using namespace vlmr;
using rules::In;
using rules::IsRaw;
using rules::RowOf;

// Fills the targets and shaping records with table defaults, which the symbol's rule then adjusts.
// A raw symbol returns at once, so targets, shapes and classes stay as the segment before left
// them. StartValue and BackTarget are not written here; the rule or finisher has to supply them.
void LoadPhonemeTargets(EngineContext& ctx) {
  Stage4& S = Stage4Of(ctx);
  const SegmentNode* node = S.current;
  const uint8_t s = rules::SymbolOf(node);
  if (IsRaw(s)) return;
  const PhonemeTargetRow& row = RowOf(s);
  for (int t = 0; t < TARGET_TRACKS; ++t) S.Target[t] = TrackByteToUnit(t, row.target[t]);
  // The node's second value counts double in track units, so 60 gives a target of 120.
  S.Target[P_F0] = 2 * (node != nullptr ? node->second : 0);
  S.Target[P_SRC] = 17;
  S.Target[P_SRCLVL] = 8;
  S.Target[P_NZ] = 0;
  S.Target[P_VQ] = 0;
  if (s == 'x') {
    const uint8_t next = rules::SymbolOf(S.next);
    // The formants move a quarter of the way from the previous values to the next symbol's table:
    // 400 before and 800 in the table give (800 + 1200) / 4 = 500.
    for (int t = P_F1; t <= P_FN; ++t) S.Target[t] = (rules::TableUnit(next, t) + 3 * S.Previous[t]) / 4;
  }
  // Copied after the blend for 'x', so these hold the blended formants for that symbol.
  S.F1K = S.Target[P_F1];
  S.F2K = S.Target[P_F2];
  S.F3K = S.Target[P_F3];

  // CurrentClass still holds the class of the last segment that was not raw, so it must be shifted
  // before it is overwritten. Previous class 2 and current class 1 select entry 2 * 4 + 1 = 9, and
  // the masks keep the index within 0 to 15.
  S.PreviousClass = S.CurrentClass;
  S.CurrentClass = row.phonemeClass;
  const int32_t w = ClassPairWeights[(S.PreviousClass & 3) * 4 + (S.CurrentClass & 3)];

  for (int t = P_AV; t <= P_AB; ++t) {
    ParamTrack& pt = S.Track[t];
    pt.Shape = SHAPE_PLAIN;
    pt.SubShape = SUB_HOLD;
    pt.ForwardFrames = DefaultForwardFrames[t];
    pt.LocusWeight = w;
  }
  // These must follow the loop above, which sets SUB_HOLD on the tracks it covers.
  S.Track[P_AV].SubShape = SUB_BLEND_TRANSITION;
  S.Track[P_AH].SubShape = SUB_BLEND_TRANSITION;
  for (int t : {P_SRC, P_SRCLVL, P_NZ}) {
    S.Track[t].SubShape = SUB_BLEND_TRANSITION;
    S.Track[t].LocusWeight = 16400;
  }
  S.Track[P_VQ].SubShape = SUB_HOLD;
  S.Track[P_VQ].LocusWeight = 0;

  const bool stopOrNasal = In(s, "BDGKMNPTn~");
  for (int t = P_F1; t <= P_FN; ++t) {
    ParamTrack& pt = S.Track[t];
    pt.Shape = SHAPE_PLAIN;
    pt.SubShape = SUB_BLEND_TRANSITION;
    pt.LocusWeight = w;
    if (stopOrNasal) {
      const int frames = PlaceForwardFrames[row.place & 7];
      // The first formant arrives sooner in longer transitions: 8 frames for the others give it 5.
      pt.ForwardFrames = static_cast<uint8_t>(t == P_F1 ? frames / 2 + 1 : frames);
    } else if (In(s, "LRWYh")) {
      pt.ForwardFrames = 7;
    } else if (s == 'x') {
      pt.ForwardFrames = 2;
    } else {
      pt.ForwardFrames = DefaultForwardFrames[t];
    }
  }
  const int32_t duration = node != nullptr ? static_cast<int32_t>(node->value) : 0;
  const int32_t previousDuration = S.previous != nullptr ? static_cast<int32_t>(S.previous->value) : 0;
  ParamTrack& f0 = S.Track[P_F0];
  f0.Shape = SHAPE_PLAIN;
  f0.SubShape = SUB_BLEND_TRANSITION;
  f0.LocusWeight = w;
  // Half the segment, at least 6 frames and within a byte: 30 frames give 15, 8 give 6. The
  // backward blend may span the whole previous segment, with the same limits.
  f0.ForwardFrames = static_cast<uint8_t>(std::clamp(duration / 2, 6, 255));
  f0.BackwardFrames = static_cast<uint8_t>(std::clamp(previousDuration, 6, 255));
}

namespace {

// The rule and finisher of each symbol.
bool RunRule(EngineContext& ctx, uint8_t s) {
  // The rule runs before its finisher in each case. A symbol without a case returns false and
  // keeps the table defaults; the caller ignores the result.
  switch (s) {
    case ' ': SilenceRule(ctx); FinishObstruent(ctx, false); return true;
    case '#':
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      RawTargetRule(ctx); FinishObstruent(ctx, true); return true;
    case '@': case 'A': case 'E': case 'Q': case 'U': case 'a': case 'e': case 'q':
      OpenVowelRule(ctx); FinishSonorant(ctx, false); return true;
    case 'I': CloseFrontVowelRule(ctx); FinishSonorant(ctx, false); return true;
    case 'O': case 'o': case 'u': RoundedVowelRule(ctx); FinishSonorant(ctx, false); return true;
    case 'b': case 'c': case 'd': case 'i': NasalVowelRule(ctx); FinishSonorant(ctx, true); return true;
    case 'w': SchwaGlideRule(ctx); FinishSonorant(ctx, false); return true;
    case 'x': ReleaseRule(ctx); FinishSonorant(ctx, false); return true;
    case 'M': case 'N': case 'n': case '~': NasalRule(ctx); FinishSonorant(ctx, true); return true;
    case 'L': LateralRule(ctx); FinishSonorant(ctx, false); return true;
    case 'R': RhoticRule(ctx); FinishSonorant(ctx, false); return true;
    case 'W': LabialGlideRule(ctx); FinishSonorant(ctx, false); return true;
    case 'Y': PalatalGlideRule(ctx); FinishSonorant(ctx, false); return true;
    case 'h': LabioPalatalGlideRule(ctx); FinishSonorant(ctx, false); return true;
    case 'B': StopBRule(ctx); FinishObstruent(ctx, false); return true;
    case 'D': StopDRule(ctx); FinishObstruent(ctx, false); return true;
    case 'G': StopGRule(ctx); FinishObstruent(ctx, false); return true;
    case 'K': StopKRule(ctx); FinishObstruent(ctx, false); return true;
    case 'P': StopPRule(ctx); FinishObstruent(ctx, false); return true;
    case 'T': StopTRule(ctx); FinishObstruent(ctx, false); return true;
    case 'C': FricativeCRule(ctx); FinishObstruent(ctx, true); return true;
    case 'F': FricativeFRule(ctx); FinishObstruent(ctx, true); return true;
    case 'J': FricativeJRule(ctx); FinishObstruent(ctx, true); return true;
    case 'S': FricativeSRule(ctx); FinishObstruent(ctx, true); return true;
    case 'V': FricativeVRule(ctx); FinishObstruent(ctx, true); return true;
    case 'Z': FricativeZRule(ctx); FinishObstruent(ctx, true); return true;
    case 'r': FricativeRRule(ctx); FinishObstruent(ctx, true); return true;
    default: return false;
  }
}

constexpr int32_t BAR_F0_DROP = 30;

}  // namespace

// Runs once for each segment RealiseCurrent draws, after it has checked for room and made sure two
// earlier segments exist. The order matters: load, rule, corrections, save, draw. RealiseCurrent
// reads node->value again afterwards to commit the frames, so a length changed here also moves the
// ring.
void DispatchPhonemeRule(EngineContext& ctx) {
  Stage4& S = Stage4Of(ctx);
  SegmentNode* node = S.current;
  const StageCursor& cursor = ctx.Cursor(STAGE_4);
  S.attenuation = cursor.attenuation;
  S.voice = cursor.voice;
  const uint8_t s = rules::SymbolOf(node);

  LoadPhonemeTargets(ctx);
  if (s == '|') {
    // Repeats the last targets for four frames, a little lower.
    for (int t = P_AV; t <= P_NZ; ++t) {
      // Saved holds the targets as last drawn, with corrections applied. Start and back values get
      // the same number, so the transitions begin with no distance to cover.
      S.Target[t] = S.Saved[t];
      S.Track[t].StartValue = S.Saved[t];
      S.Track[t].BackTarget = S.Saved[t];
    }
    S.Track[P_F0].SubShape = SUB_HOLD;
    S.Target[P_F0] -= BAR_F0_DROP;
    if (node != nullptr) node->value = 4;
  } else {
    RunRule(ctx, s);
  }

  const bool raw = IsRaw(s);
  if (!raw) {
    // Formant spacing of the transition starts.
    for (int t : {P_F2, P_F3, P_F4}) {
      // Each formant is kept at least 200 units above the one below, working upward so that a
      // raised value pushes the next: 500, 600, 850 become 500, 700, 900. Using t - 1 relies on
      // the formant tracks being numbered in sequence.
      ParamTrack& pt = S.Track[t];
      const ParamTrack& below = S.Track[t - 1];
      pt.StartValue = std::max(pt.StartValue, below.StartValue + 200);
      pt.BackTarget = std::max(pt.BackTarget, below.BackTarget + 200);
    }
  }
  // With a second value of zero the P_AV level moves to P_AH, 5 higher, and must be read before it
  // is cleared. Doing this before the attenuation lets the moved level be reduced too: 50 becomes
  // 55, then 45 at an attenuation of 10.
  if (node != nullptr && node->second == 0) {
    S.Target[P_AH] = S.Target[P_AV] + 5;
    S.Target[P_AV] = 0;
  }
  if (!raw) {
    const int32_t att = S.attenuation;
    for (int t : {P_AV, P_AF, P_AH}) {
      ParamTrack& pt = S.Track[t];
      // Target, start and back values drop together, so the transitions keep matching levels at
      // both ends; none goes below 0.
      S.Target[t] = std::max(0, S.Target[t] - att);
      pt.StartValue = std::max(0, pt.StartValue - att);
      pt.BackTarget = std::max(0, pt.BackTarget - att);
    }
  }
  // Voice and attenuation ride in the high nibbles of their bytes (a muted stage counts as 15).
  S.Target[P_VQ] |= (16 * S.voice) & 0xF0;
  // The clamp keeps the shifted value inside the high nibble: 3 adds 48, and 20 counts as 15 and
  // adds 240.
  S.Target[P_NZ] |= 16 * std::clamp(S.attenuation, 0, 15);
  // Saved after all corrections, for a '|' that may follow.
  std::copy(std::begin(S.Target), std::end(S.Target), std::begin(S.Saved));
  if (node != nullptr && node->value < 1) node->value = 1;
  RealiseTracks(ctx, node != nullptr ? static_cast<int32_t>(node->value) : 0);
}

}  // namespace fr

// Shared pieces of the French target rules: the view of the current segment and its neighbours,
// track groups, symbol sets and the building blocks that the rules are made of.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "lang/french/alphabet.h"
#include "lang/french/stage4.h"
#include "lang/french/stage4_target_table.h"
#include "lang/tracks/track_names.h"
#include "pipeline/engine_context.h"

namespace fr::rules {

using namespace ::tracks::names;

// Track groups.
inline constexpr std::array<int, 8> F1toFN = {P_F1, P_F2, P_F3, P_F4, P_B1, P_B2, P_B3, P_FN};
inline constexpr std::array<int, 7> F1toB3 = {P_F1, P_F2, P_F3, P_F4, P_B1, P_B2, P_B3};
inline constexpr std::array<int, 3> F1toF3 = {P_F1, P_F2, P_F3};
inline constexpr std::array<int, 3> Bandwidths = {P_B1, P_B2, P_B3};
inline constexpr std::array<int, 7> AFtoAB = {P_AF, P_A2, P_A3, P_A4, P_A5, P_A6, P_AB};
// AFtoAB without AF, for blocks that must give AF its own shape or leave it as it is.
inline constexpr std::array<int, 6> A2toAB = {P_A2, P_A3, P_A4, P_A5, P_A6, P_AB};

// Feature codes of the sets the rules test.
inline constexpr uint16_t SET_LABIAL = 0x0210;       // B F M P V W h
inline constexpr uint16_t SET_DENTAL = 0x0204;       // D N S T Z
inline constexpr uint16_t SET_HIGH_ROUNDED = 0x0440; // I U W Y h u
inline constexpr uint16_t SET_GLIDE = 0x0340;        // W Y h

// strchr also matches the terminating zero, so without the first test symbol 0 would belong to
// every set. Case matters: 'e' and 'E' are different symbols.
inline bool In(uint8_t c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }
inline bool IsVowel(uint8_t c) { return HasFeature(c, FEA_VOWEL); }
inline bool IsVowelOrW(uint8_t c) { return IsVowel(c) || c == 'w'; }  // "a vowel, @ or w"
inline bool IsVowelOrGlide(uint8_t c) { return HasFeature(c, FEA_VOWEL_OR_GLIDE); }
inline bool IsVoiced(uint8_t c) { return HasFeature(c, FEA_VOICED); }
inline bool IsFricative(uint8_t c) { return HasFeature(c, FEA_FRICATIVE); }
inline bool IsStop(uint8_t c) { return HasFeature(c, FEA_STOP); }
inline bool IsRaw(uint8_t c) { return c == '#' || (c >= '0' && c <= '9'); }

inline constexpr uint8_t BLANK = ' ';

// Q15 product, truncated toward zero.
inline int32_t MulQ15(int32_t a, int32_t w) {
  // The product is formed in 64 bits because 100000 * 32767 already exceeds int32_t. Dividing by
  // 32767 rather than shifting makes a weight of 32767 return a exactly, and rounds both signs
  // toward zero: 1000 with 16400 gives 500, and -1000 gives -500.
  return static_cast<int32_t>(static_cast<int64_t>(a) * w / 32767);
}

// Table row of a symbol (the blank's for symbols without one).
inline const PhonemeTargetRow& RowOf(uint8_t symbol) {
  // The range test keeps symbols of 128 and above from indexing SymbolToRow; they get the blank's
  // row 0 like those marked NO_TARGET_ROW.
  const uint8_t row = symbol < 128 ? SymbolToRow[symbol] : NO_TARGET_ROW;
  return PhonemeTargetTable[row == NO_TARGET_ROW ? 0 : row];
}
// A track's table value of a symbol, in track units (tracks AV .. FN).
inline int32_t TableUnit(uint8_t symbol, int track) {
  return TrackByteToUnit(track, RowOf(symbol).target[track]);
}

// A missing neighbour reads as a blank, so rules at either end of the chain need no null tests of
// their own.
inline uint8_t SymbolOf(const vlmr::SegmentNode* n) { return n != nullptr ? n->symbol : BLANK; }

// The current segment seen by a rule.
struct Rule {
  // Symbols and marks are copied once, here, while s refers to the live stage state. A Rule
  // therefore has to be built after current and its neighbours are set, and built anew for the
  // next segment. The members are initialised in declaration order, so s must stay declared ahead
  // of node and the symbols that read it.
  explicit Rule(vlmr::EngineContext& context)
      : ctx(context),
        s(Stage4Of(context)),
        node(s.current),
        cur(SymbolOf(s.current)),
        prev(SymbolOf(s.previous)),
        pp(SymbolOf(s.beforePrevious)),
        next(SymbolOf(s.next)),
        nn(SymbolOf(s.afterNext)),
        curMarked(s.current != nullptr && (s.current->flags & vlmr::NODE_MARK_20) != 0),
        prevMarked(s.previous != nullptr && (s.previous->flags & vlmr::NODE_MARK_20) != 0) {}

  vlmr::EngineContext& ctx;
  Stage4& s;
  // Null when there is no current segment; Duration and SetDuration handle that case, but direct
  // users must test it.
  vlmr::SegmentNode* node;
  uint8_t cur, prev, pp, next, nn;
  bool curMarked, prevMarked;

  // These three return references into the shared state, so a write is seen at once by every later
  // block. The index is not range-checked.
  ParamTrack& T(int t) { return s.Track[t]; }
  int32_t& Tgt(int t) { return s.Target[t]; }
  int32_t& Prev(int t) { return s.Previous[t]; }
  int32_t Duration() const { return node != nullptr ? static_cast<int32_t>(node->value) : 0; }
  // Never stores less than 1: both 0 and -3 become 1. Without a node the call does nothing.
  void SetDuration(int32_t d) {
    if (node != nullptr) node->value = static_cast<uint32_t>(std::max(d, 1));
  }

  // Group setters replace the field on each listed track, so the last call wins and the other
  // fields of the track are kept. Values are narrowed to a byte.
  void Sub(std::span<const int> g, int v) { for (int t : g) s.Track[t].SubShape = static_cast<uint8_t>(v); }
  void Shape(std::span<const int> g, int v) { for (int t : g) s.Track[t].Shape = static_cast<uint8_t>(v); }
  void Fwd(std::span<const int> g, int v) { for (int t : g) s.Track[t].ForwardFrames = static_cast<uint8_t>(v); }
  void AddFwd(std::span<const int> g, int v) {
    // The sum is cut to eight bits and wraps instead of saturating: 250 plus 10 gives 4.
    // Adjustments have to keep it within 0 to 255.
    for (int t : g) s.Track[t].ForwardFrames = static_cast<uint8_t>(s.Track[t].ForwardFrames + v);
  }
  void AddBack(std::span<const int> g, int v) {
    for (int t : g) s.Track[t].BackwardFrames = static_cast<uint8_t>(s.Track[t].BackwardFrames + v);
  }
  void Back(std::span<const int> g, int v) { for (int t : g) s.Track[t].BackwardFrames = static_cast<uint8_t>(v); }
  // Weights are stored at full width, unlike the byte fields, so values such as 32766 fit.
  void W(std::span<const int> g, int32_t v) { for (int t : g) s.Track[t].LocusWeight = v; }
  void Early(std::span<const int> g, int v) { for (int t : g) s.Track[t].EarlyFrames = static_cast<uint8_t>(v); }
  void Delay(std::span<const int> g, int v) { for (int t : g) s.Track[t].DelayFrames = static_cast<uint8_t>(v); }

  void Sub(int t, int v) { s.Track[t].SubShape = static_cast<uint8_t>(v); }
  void Shape(int t, int v) { s.Track[t].Shape = static_cast<uint8_t>(v); }
  void Fwd(int t, int v) { s.Track[t].ForwardFrames = static_cast<uint8_t>(v); }
  void AddFwd(int t, int v) { s.Track[t].ForwardFrames = static_cast<uint8_t>(s.Track[t].ForwardFrames + v); }
  void Back(int t, int v) { s.Track[t].BackwardFrames = static_cast<uint8_t>(v); }
  void W(int t, int32_t v) { s.Track[t].LocusWeight = v; }
  void Early(int t, int v) { s.Track[t].EarlyFrames = static_cast<uint8_t>(v); }
  void Delay(int t, int v) { s.Track[t].DelayFrames = static_cast<uint8_t>(v); }
  // Signed, so a bump can also dip: PauseAfterVowel passes -4 for AV. It sets only the amount; the
  // blocks select SHAPE_BUMP and the early frames separately.
  void Bump(int t, int32_t v) { s.Track[t].BumpAmount = v; }
  // Start and back target together.
  void StartAndBack(int t, int32_t v) { s.Track[t].StartValue = s.Track[t].BackTarget = v; }

  // "Halve F1 Fwd".
  void HalveF1() { Fwd(P_F1, s.Track[P_F1].ForwardFrames / 2 + 1); }
};

// Building blocks (each applied in the order of its settings).
void VoicingAttack(Rule& r);
void NasalTransition(Rule& r, int32_t f2Locus, int32_t f3Locus);
void NasalTransition(Rule& r);
void ObstruentRelease(Rule& r);
void ReleaseAfterFricative(Rule& r);
void FrontVowelLocus(Rule& r);
void StopReleaseOnset(Rule& r);
void AspiratedRelease(Rule& r);
// Adds to the previous F3, so apply it once per segment, and before VelarF2Locus if the limit
// there is to follow the raised value.
void LabialF3Raise(Rule& r);
void PauseAfterVowel(Rule& r);
void PauseAfterNasal(Rule& r);
void VelarF2Locus(Rule& r);
void VowelOnsetWeights(Rule& r);
void ClearBandwidthWeights(Rule& r);
void AttackWithoutLoci(Rule& r);
void FricativeToVowel(Rule& r);
void FricativeBeforeRelease(Rule& r);
void StopToVowel(Rule& r);
void HalveF1Transition(Rule& r);
void SlowFormants(Rule& r);
void GlideFormants(Rule& r);
void LateralFormants(Rule& r);
void PalatalNasalLocus(Rule& r);
// Sets no F2 weight; VelarNasalToVowel adds one, and otherwise the weight already in place stays.
void NasalToVowel(Rule& r);
void VelarNasalToVowel(Rule& r);
void FricationOnset(Rule& r);
void FricativeAfterVowelSoft(Rule& r);
void FricativeAfterNasal(Rule& r);
void VoicelessFricativeTail(Rule& r);
void VoicedFricativeTail(Rule& r);
void FricativeAfterVoicedFricative(Rule& r);
void FricativeAfterStop(Rule& r);
void ShortFricationBoost(Rule& r);
void LowF1Attack(Rule& r);
void VoicedFricationSource(Rule& r);
void LiquidVelarLocus(Rule& r);
void LiquidAfterStop(Rule& r);
void LiquidFormants5(Rule& r);
// Like NasalToVowel, but it also weights AV.
void LiquidAfterNasal(Rule& r);
void LiquidAfterRelease(Rule& r);
void LiquidAfterVoicedStop(Rule& r);
// Takes a Rule like the other blocks but does nothing, so everything set before it stands.
void LeaveTargetsUnchanged(Rule& r);
void LiquidFormants9(Rule& r);
void LiquidAfterStop9(Rule& r);
void LiquidAfterFricative9(Rule& r);
void LiquidAfterVelarNasal(Rule& r);
// Changes F2K as well as the target, so its place relative to blocks that read F2K affects their
// result.
void RhoticAfterVowel(Rule& r);
void StopBreathyBump(Rule& r);
void RaiseF1(Rule& r);
void StopAspiration(Rule& r);
void VoicedStopBurst(Rule& r);
void VoicedStopClosure(Rule& r);
void ClosureSpectrum(Rule& r);
void StopAfterPause(Rule& r);
void StopAfterVowel(Rule& r);
void VoicedStopSource(Rule& r);


}  // namespace fr::rules

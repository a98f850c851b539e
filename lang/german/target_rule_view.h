// What every German rule step looks at: the current segment with its neighbours, the 22 track
// transitions and the rule values of the back end, and the symbol sets the rules test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "lang/german/alphabet.h"
#include "lang/german/target_tables.h"
#include "lang/tracks/frame_track.h"
#include "lang/tracks/track_names.h"
#include "pipeline/engine_context.h"
#include "pipeline/synth.h"

namespace de::rules {

using namespace tracks::names;

inline constexpr int kTracks = vlmr::TRACK_COUNT;
inline constexpr int32_t kMaxDrawnFrames = 60;  // frames a phoneme segment draws at most

// Rule values of the German rules beyond the shared ones (indices into RuleValues::language).
inline constexpr int RELEASED_STOP = 0;  // the current segment's burst was drawn by StopReleaseRule
inline constexpr uint8_t BLANK = ' ';
inline constexpr uint32_t MARK_20 = vlmr::NODE_MARK_20;
inline constexpr uint32_t MARK_40 = vlmr::NODE_MARK_40;

// Track groups.
inline constexpr std::initializer_list<int> F1toF3 = {P_F1, P_F2, P_F3};
inline constexpr std::initializer_list<int> F1toFN = {P_F1, P_F2, P_F3, P_F4, P_B1, P_B2, P_B3, P_FN};
inline constexpr std::initializer_list<int> A2toA6 = {P_A2, P_A3, P_A4, P_A5, P_A6};
inline constexpr std::initializer_list<int> AVtoAB = {P_AV, P_AF, P_AH, P_A2, P_A3, P_A4, P_A5, P_A6, P_AB};
inline constexpr std::initializer_list<int> B1toB3 = {P_B1, P_B2, P_B3};

inline bool In(uint8_t c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }
inline bool Has(uint8_t c, uint16_t code) { return HasSymbolFeature(c, code); }

inline bool IsVowel(uint8_t c) { return Has(c, FEA_VOWEL); }
inline bool IsSonorant(uint8_t c) { return Has(c, FEA_SONORANT); }
inline bool IsVoiced(uint8_t c) { return Has(c, FEA_VOICED); }
inline bool IsNasal(uint8_t c) { return Has(c, FEA_NASAL); }
inline bool IsStop(uint8_t c) { return Has(c, FEA_STOP); }
inline bool IsFricative(uint8_t c) { return Has(c, FEA_FRICATIVE); }
inline bool IsClosure(uint8_t c) { return Has(c, FEA_CLOSURE); }
inline bool IsNucleus(uint8_t c) { return Has(c, FEA_VOWEL_NUCLEUS); }
inline bool IsAlveolar(uint8_t c) { return Has(c, FEA_ALVEOLAR); }
inline bool IsRhotic(uint8_t c) { return Has(c, FEA_RHOTIC); }
inline bool IsLabial(uint8_t c) { return Has(c, FEA_LABIAL); }
inline bool IsFrontVowel(uint8_t c) { return Has(c, FEA_FRONT_VOWEL); }
inline bool IsLateral(uint8_t c) { return Has(c, FEA_LATERAL); }
inline bool IsVelar(uint8_t c) { return Has(c, FEA_VELAR); }
inline bool IsLiquid(uint8_t c) { return Has(c, FEA_LIQUID); }
inline bool IsPalatal(uint8_t c) { return Has(c, FEA_PALATAL); }
inline bool IsPalatalGlide(uint8_t c) { return Has(c, FEA_PALATAL_GLIDE); }
inline bool IsDiphthong(uint8_t c) { return Has(c, FEA_DIPHTHONG); }
inline bool IsRounded(uint8_t c) { return Has(c, FEA_ROUNDED); }
inline bool IsFrontGlide(uint8_t c) { return Has(c, FEA_FRONT_GLIDE); }
inline bool IsLax(uint8_t c) { return Has(c, FEA_LAX_VOWEL); }
inline bool IsHighVowel(uint8_t c) { return Has(c, FEA_HIGH_VOWEL); }
inline bool IsOpenVowel(uint8_t c) { return Has(c, FEA_OPEN_VOWEL); }
inline bool IsBackRounded(uint8_t c) { return Has(c, FEA_BACK_ROUNDED); }
inline bool IsPauseOrGlottal(uint8_t c) { return Has(c, FEA_PAUSE_OR_GLOTTAL); }
inline bool IsVowelLike(uint8_t c) { return IsSonorant(c) && !IsNasal(c); }

// The symbol of a Segment node; 0 (no feature) for anything else.
inline uint8_t SymbolOf(const vlmr::SegmentNode* n) {
  return (n != nullptr && n->Kind() == vlmr::NodeKind::Segment) ? n->symbol : 0;
}

// The nearest Segment after (step +1) or before (step -1) a node, looking at a few nodes only.
inline const vlmr::SegmentNode* NearSegment(const vlmr::SegmentNode* n, int step) {
  for (int k = 0; k < 8 && n != nullptr; ++k) {
    n = step > 0 ? n->next : n->prev;
    if (n == nullptr || n->Kind() == vlmr::NodeKind::Sentinel || n->Kind() == vlmr::NodeKind::Free) return nullptr;
    if (n->Kind() == vlmr::NodeKind::Segment) return n;
  }
  return nullptr;
}

struct Rule {
  vlmr::EngineContext& ctx;
  tracks::TrackState& S;
  tracks::RuleValues& R;
  const vlmr::SegmentNode* prevNode;
  const vlmr::SegmentNode* curNode;
  const vlmr::SegmentNode* nextNode;
  uint8_t prev, cur, next;  // symbols; 0 where there is no segment
  int32_t attenuation;
  int32_t voice;  // 0-9

  explicit Rule(vlmr::EngineContext& c)
      : ctx(c),
        S(tracks::StateOf(c)),
        R(S.rules),
        prevNode(tracks::PreviousSegment(c)),
        curNode(tracks::CurrentSegment(c)),
        nextNode(tracks::NextSegment(c)),
        prev(SymbolOf(prevNode)),
        cur(SymbolOf(curNode)),
        next(SymbolOf(nextNode)),
        attenuation(std::max(c.Cursor(vlmr::STAGE_4).attenuation, 0)),
        voice(std::clamp(c.Cursor(vlmr::STAGE_4).voice, 0, kVoices - 1)) {}

  tracks::TrackTransition& T(int k) { return S.transitions[k]; }
  int32_t& End(int k) { return S.transitions[k].endTarget; }
  int32_t& Now(int k) { return S.currentValue[k]; }  // value of the track's last written frame
  int32_t Frames() const { return curNode != nullptr ? static_cast<int32_t>(curNode->value) : 0; }
  bool PrevHasMark(uint32_t mark) const { return prevNode != nullptr && (prevNode->flags & mark) != 0; }
  bool CurHasMark(uint32_t mark) const { return curNode != nullptr && (curNode->flags & mark) != 0; }
  uint8_t PrevSecond() const { return prevNode != nullptr ? prevNode->second : 0; }
  // Symbol of the segment after the next one, and of the one before the previous one.
  uint8_t AfterNext() const { return SymbolOf(NearSegment(nextNode, +1)); }
  uint8_t BeforePrev() const { return SymbolOf(NearSegment(prevNode, -1)); }

  void SetEnds(std::initializer_list<int> group, int32_t v) {
    for (int k : group) End(k) = v;
  }
  // Sets the end targets of a group of tracks to one value each, in order.
  void SetEach(std::initializer_list<int> group, std::initializer_list<int32_t> values) {
    const int32_t* v = values.begin();
    for (int k : group) {
      if (v == values.end()) break;
      End(k) = *v++;
    }
  }
  void SetShape(std::initializer_list<int> group, int32_t shape) {
    for (int k : group) T(k).shape = shape;
  }
  void SetForward(std::initializer_list<int> group, int32_t tcon) {
    for (int k : group) T(k).forwardTCon = tcon;
  }
  // Moves a track's end target toward a value by a Q15 weight.
  void MoveToward(int k, int32_t value, int32_t weight) { End(k) += FixMulQ15(value - End(k), weight); }
  // Fills ring frames of one track.
  void Fill(int track, int32_t start, int32_t n, int32_t byte) {
    if (n > 0) vlmr::FillTrackFrames(ctx, track, start, n, byte);
  }
};

}  // namespace de::rules

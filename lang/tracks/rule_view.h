// What every language's per-phoneme rule step looks at: the current segment with its neighbours,
// the 22 track transitions and the rule values of the back end, with the small helpers the rule
// tables use to set groups of tracks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "lang/tracks/frame_track.h"
#include "lang/tracks/track_names.h"
#include "pipeline/engine_context.h"
#include "pipeline/synth.h"

namespace tracks::rules {

using namespace tracks::names;

inline constexpr int kTracks = vlmr::TRACK_COUNT;
inline constexpr int kRuleVoices = 10;          // voices 0-9
inline constexpr int32_t kMaxDrawnFrames = 60;  // frames a phoneme segment draws at most
inline constexpr int32_t kFullWeight = 32766;   // Q15: all the way to the new target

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
        voice(std::clamp(c.Cursor(vlmr::STAGE_4).voice, 0, kRuleVoices - 1)) {}

  tracks::TrackTransition& T(int k) { return S.transitions[k]; }
  int32_t& End(int k) { return S.transitions[k].endTarget; }
  int32_t& Now(int k) { return S.currentValue[k]; }  // value of the track's last written frame
  int32_t Frames() const { return curNode != nullptr ? static_cast<int32_t>(curNode->value) : 0; }
  bool PrevHasMark(uint32_t mark) const { return prevNode != nullptr && (prevNode->flags & mark) != 0; }
  bool CurHasMark(uint32_t mark) const { return curNode != nullptr && (curNode->flags & mark) != 0; }
  uint8_t PrevSecond() const { return prevNode != nullptr ? prevNode->second : 0; }
  uint8_t CurSecond() const { return curNode != nullptr ? curNode->second : 0; }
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
  // Sets where a track starts: its start value and backward target.
  void SetStart(int k, int32_t v) { T(k).startValue = T(k).backwardTarget = v; }
  // Moves a track's end target toward a value by a Q15 weight.
  void MoveToward(int k, int32_t value, int32_t weight) { End(k) += FixMulQ15(value - End(k), weight); }
  // Fills ring frames of one track.
  void Fill(int track, int32_t start, int32_t n, int32_t byte) {
    if (n > 0) vlmr::FillTrackFrames(ctx, track, start, n, byte);
  }
};

}  // namespace tracks::rules

namespace tracks::rules {

// The attenuation of the stage-4 cursor off the end, start and backward target of AV, AF and AH,
// each held at 0.
void AttenuateSources(Rule& r);
// Draws all 22 tracks of the current segment; right after frame commands nothing blends back
// into the frames they wrote.
void DrawSegmentTracks(Rule& r);
// Draws F0 again from 40 for a segment with a low-pitched onset.
void DrawLowPitchedOnset(Rule& r);
// A segment without pitch sounds its voicing as aspiration (AH 5 above AV, AV off) and F0 does
// not blend forward out of it; F0 does not blend back into a previous segment that is unvoiced
// (`prevVoiced` false: the language's own voicing feature) or without pitch.
void UnpitchedF0Shapes(Rule& r, bool prevVoiced);

}  // namespace tracks::rules

// Drawing a Spanish vowel between two consonants from the consonant-vowel transition table: F1-F4
// along the row's shapes from its start to its end value, and B1-B3 along the row's three
// bandwidth targets, written into the frame-track back end's rings.
#pragma once

#include <cstdint>

#include "lang/spanish/cv_table.h"

namespace vlmr {
struct EngineContext;
struct SegmentNode;
}

namespace es {

// Writes `frames` frames from `first` on, moving linearly from `from` to `to` (track bytes); the
// last frame takes `to`. No frames: nothing is written.
void InterpolateTrack(uint8_t* ring, int32_t first, int32_t frames, int32_t from, int32_t to);

// What one formant's course is drawn from.
struct CvTrackPlan {
  int formant;        // 0-3: F1-F4
  uint8_t start;      // track bytes
  uint8_t end;
  CvShape shape;
  uint8_t fields[3];  // for F1-F3: the bandwidth fields of the first, second and third target
  int32_t usable;     // X: the frames of the vowel after the onset, less one
  int32_t onset;      // the onset's frames (0: none)
  CvNeighbours around;
};

// Draws one formant track (and, for F1-F3, its bandwidth track) of the current segment.
void WriteTransitionTrack(vlmr::EngineContext& ctx, const CvTrackPlan& plan);

// The symbols around the stage-4 current segment (the segments before and after, word
// boundaries and commands passed over).
CvNeighbours CvNeighboursOf(vlmr::EngineContext& ctx);

// Draws F1-F4 (and B1-B3) of the current segment, vowel `vowel` (0-4), from its row. False, with
// nothing written, when the pair has no row or the vowel has no usable frame.
bool ApplyCvTransition(vlmr::EngineContext& ctx, int vowel);

// The start values F1-F4 (track units) of the row of vowel `vowel` between the neighbours; false
// when there is no row.
bool CvRowStartValues(int vowel, const CvNeighbours& around, int32_t units[kCvFormants]);

}  // namespace es

// Italian intonation: a declination line over each prosodic group, divided at its internal
// punctuation, and a contour machine over the stressed syllables chosen by the sentence type.
#pragma once

#include <cstdint>

namespace vlmr {
struct EngineContext;
}

namespace it {

// Frequency ratios of 0 to 12 semitones.
struct Ratio {
  int32_t num;
  int32_t den;
};
inline constexpr Ratio SemitoneRatioTable[13] = {{1, 1},   {18, 17}, {46, 41}, {44, 37}, {34, 27},
                                                 {4, 3},   {41, 29}, {3, 2},   {27, 17}, {37, 22},
                                                 {41, 23}, {17, 9},  {2, 1}};

// Pitch of the contour states' glides, by the phonemes they count.
inline constexpr int32_t GLIDE_TO_STRESS = 100;     // up to the next stressed node
inline constexpr int32_t GLIDE_TO_BREAK = 200;      // up to the next break punctuation (short runs only)
inline constexpr int32_t GLIDE_TWO_PHONEMES = 300;  // at most two phonemes

inline constexpr int32_t kMinF0 = 50;
inline constexpr int32_t kMaxF0 = 500;

// f shifted by s tenths of a semitone (negative: down).
int32_t ShiftPitch(int32_t f, int32_t s);
// The declination line's pitch at the current position.
int32_t BaselinePitch(vlmr::EngineContext& ctx);
// Starts a glide of `shift` tenths over the phonemes that `mode` counts, going to state `next`;
// with no phoneme to glide over, to `otherwise`.
void PlanGlide(vlmr::EngineContext& ctx, int32_t shift, int32_t mode, int32_t next, int32_t otherwise);
// One step of the glide in progress; its last step goes to state `next`.
void AdvanceGlide(vlmr::EngineContext& ctx, int32_t sign, int32_t next);
// The contour state that starts at the current node.
int32_t ChooseContour(vlmr::EngineContext& ctx);
// `state` unless the node after the current one is break punctuation (then `other`).
int32_t StateByNextBreak(vlmr::EngineContext& ctx, int32_t state, int32_t other);
// Sets the F0 of the stage-3 current node (its second byte, in 2 Hz units).
void StepIntonation(vlmr::EngineContext& ctx);

}  // namespace it

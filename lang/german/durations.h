// German segment durations: the inherent and minimum length of every phoneme, the rate table,
// and the percentage model that lengthens and shortens a segment by its context.
#pragma once

#include <array>
#include <cstdint>

namespace vlmr {
struct EngineContext;
}

namespace de {

// Inherent and minimum duration of each phoneme symbol, in 10 ms steps (0: not a phoneme).
// Every phoneme has inherent >= minimum >= 1; the diphthongs' inherent durations are the ones the
// vowel-glide rule of the targets divides by.
extern const std::array<uint8_t, 128> InherentDuration;
extern const std::array<uint8_t, 128> MinimumDuration;

// Percentage applied to every duration, by rate level 0-25.
inline constexpr int32_t kRateLevels = 26;
inline constexpr int32_t DurationRateTable[kRateLevels] = {175, 163, 150, 132, 120, 108, 100, 91, 82,
                                                           75,  69,  66,  63,  60,  55,  51,  48, 44,
                                                           42,  40,  36,  34,  32,  30,  28,  26};

// Longest segment in frames.
inline constexpr int32_t kMaxSegmentFrames = 55;

// Computes the percentage model for the current node (its inherent and minimum duration and the
// factors of its context). True when the node is a phoneme whose length the model sets (a pause
// gets its explicit length here, non-phonemes 0).
bool ComputeSegmentDuration(vlmr::EngineContext& ctx);
// Applies the factors of the neighbouring segments and the rate, and writes the frame count.
void FinishSegmentDuration(vlmr::EngineContext& ctx);
// A stop or fricative that repeats the previous segment takes that segment over.
void MergeGeminate(vlmr::EngineContext& ctx);
// Word, syllable and manner classes of the current node.
void SegmentContextClasses(vlmr::EngineContext& ctx);

}  // namespace de

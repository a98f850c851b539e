// Italian segment durations: the inherent and minimum length of every phoneme and the
// percentage model that places a segment between them by its context and the speech rate.
#pragma once

#include <array>
#include <cstdint>

namespace vlmr {
struct EngineContext;
}

namespace it {

// Inherent and minimum duration of each symbol in 10 ms steps (0: not timed by the model).
extern const std::array<uint8_t, 128> InherentDuration;
extern const std::array<uint8_t, 128> MinimumDuration;
// Place of articulation of each symbol (0: none), read by the duration and target rules.
extern const std::array<uint8_t, 128> PlaceTable;

// Factor by the class of the consonant after a vowel (index 1-4; see ClassifyVowelContext).
inline constexpr int32_t VowelContextFactor[5] = {100, 100, 70, 160, 120};

inline constexpr int32_t kRateLevels = 26;
inline constexpr int32_t DurationRateTable[kRateLevels] = {200, 200, 195, 190, 185, 180, 175, 170, 160,
                                                           150, 140, 130, 120, 110, 100, 89,  78,  73,
                                                           69,  65,  58,  51,  39,  35,  29,  25};

// Per-voice factors, by the stage-3 voice number: A for stops, nasals and affricates, B for
// fricatives, C for a sentence's first and for emphasised stressed vowels. Voices without a
// character of their own keep the neutral 100.
inline constexpr int kVoices = 10;
inline constexpr int32_t VoiceFactorA[kVoices] = {100, 116, 100, 100, 100, 100, 100, 100, 100, 100};
inline constexpr int32_t VoiceFactorB[kVoices] = {100, 156, 100, 100, 100, 100, 100, 100, 100, 100};
inline constexpr int32_t VoiceFactorC[kVoices] = {100, 79, 100, 100, 100, 100, 100, 100, 100, 100};

inline constexpr uint32_t kMaxSegmentFrames = 55;
inline constexpr uint32_t kMaxPauseFrames = 255;
inline constexpr uint8_t kPauseF0Byte = 50;

// Sets the word-final and phrase-final flags of the current vowel and the class of the
// consonant after it.
void ClassifyVowelContext(vlmr::EngineContext& ctx);
// Starts the model of a vowel or glide and adds the factors of its stress and position.
void VowelDuration(vlmr::EngineContext& ctx);
// Starts the model of a consonant or pause. True when the rules went on to factors (no fixed
// length).
bool ConsonantDuration(vlmr::EngineContext& ctx);
void VowelCluster(vlmr::EngineContext& ctx);
void ConsonantCluster(vlmr::EngineContext& ctx);
// Scales the model by the rate and writes the segment's frame count.
void ComputeSegmentDuration(vlmr::EngineContext& ctx);
// Lengthens a word's first consonant after a stressed final vowel or a short word.
void WordInitialLengthening(vlmr::EngineContext& ctx);

// The whole duration of the current segment: the vowel or consonant rules, the rate, and the
// lengthening of a word's first consonant. The window's neighbours are the previous Segment and
// the next phoneme (UseSegmentNeighbours).
void SegmentDuration(vlmr::EngineContext& ctx);

}  // namespace it

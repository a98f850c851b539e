// A minimal language for driving the pipeline core in tests: stage 1 turns raw characters into
// letters (dropping everything but letters, digits and the word boundary &), stage 2 letters
// into phonemes, stage 3 phonemes into fixed-length segments, stage 4 writes constant frames
// into the frame ring.
// Letters give STUB_LETTER_FRAMES voiced frames; a digit d gives a pause of (d + 1) x
// STUB_PAUSE_FRAMES_PER_DIGIT silent frames (a '9' is longer than the frame ring).
#pragma once

#include <cstdint>

#include "pipeline/language_module.h"
#include "pipeline/node_pool.h"

namespace vlmr::test {

inline constexpr int32_t STUB_LETTER_FRAMES = 10;
inline constexpr int32_t STUB_PAUSE_FRAMES_PER_DIGIT = 50;
inline constexpr int32_t STUB_CHUNK_FRAMES = 32;  // stage 4 writes a segment in chunks of this
inline constexpr uint8_t STUB_VOICED_AV = 50;

// The stub's stage-4 state, kept in the context's back-end storage.
struct StubBackEnd {
  int32_t writeCounter;        // next frame stage 4 writes
  SegmentNode* segment;        // the segment being written
  int32_t segmentFramesLeft;   // its frames not yet written
  uint32_t segmentsWritten;    // segments whose frames are all written
  uint32_t framesWritten;      // frames written since the last reset
};

// The stub's voice tables (10 voices).
extern const int32_t kStubVoicePitch[10];
extern const int32_t kStubVoiceRateIndex[10];
extern const int32_t kStubVoiceWpm[10];
extern const uint8_t kStubNeutralFrame[22];
extern const uint32_t kStubTrackLimits[22];

// The stub module with ten voices.
const LanguageModule& StubLanguage();
// A copy of the stub module with another voice count (the German build has nine).
LanguageModule StubLanguageWithVoices(int32_t voiceCount);

// Frames a segment of this phoneme symbol lasts.
int32_t StubSegmentFrames(uint8_t symbol);

}  // namespace vlmr::test

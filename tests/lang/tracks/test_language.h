// A test language on the frame-track back end: the stub language's stages 1 and 2, a small
// stage 3 that times letters and digits (break punctuation stays a Phonetic node), the shared
// stage 4 with a small RunPhonemeRules (targets by symbol, a few features), bound once per
// build variant so that one test binary covers the German, Italian and Spanish behaviour.
//
// Symbols: vowels a e i o u (upper case: stressed, mark 0x20); voiced consonants b d g j l m n
// r v w y z; voiceless p t k (stops) and f s h c q x (h is a glottal); digits d are pauses of
// (d + 1) x 50 frames; `. , ? ! ]` are break symbols.
#pragma once

#include "lang/tracks/frame_track.h"
#include "pipeline/language_module.h"

namespace tracks::test {

enum class Variant { German, Italian, Spanish };

inline constexpr Variant kVariants[] = {Variant::German, Variant::Italian, Variant::Spanish};
const char* VariantName(Variant v);

const vlmr::LanguageModule& TestLanguage(Variant v);
const TrackLanguage& TestDescription(Variant v);

// Feature codes of the test language's table.
inline constexpr FeatureCode TEST_VOWEL = 0x0001;
inline constexpr FeatureCode TEST_VOICED = 0x0004;
inline constexpr FeatureCode TEST_STOP = 0x0020;
inline constexpr FeatureCode TEST_CLOSURE = 0x0201;
inline constexpr FeatureCode TEST_PAUSE_OR_GLOTTAL = 0x0302;
inline constexpr FeatureCode TEST_BREAK_GERMAN_ITALIAN = 0x0408;
inline constexpr FeatureCode TEST_BREAK_SPANISH = 0x0380;

// The test rules' end targets of a symbol, in track units.
void TestTargets(uint8_t symbol, uint8_t second, const uint8_t* defaults, int32_t* targets);

}  // namespace tracks::test

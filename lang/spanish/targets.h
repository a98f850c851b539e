// Spanish synthesis by rule on the frame-track back end: the description the back end is handed,
// the loading of each phoneme's targets, the rule cascade that adjusts them by context, the
// consonant-vowel trajectory seam and the vowel-reduction pass.
#pragma once

#include <cstdint>

#include "lang/tracks/track_language.h"

namespace vlmr {
struct EngineContext;
}

namespace es {

// What the Spanish LanguageModule points its frameTracks at (its prosody hooks are added by the
// module's binding).
extern const tracks::TrackLanguage SpanishTracks;
// The Spanish weight curves: curve 3's second weight is 144.
extern const tracks::CurveTable SpanishCurves;

// Indices of the Spanish rule values in RuleValues::language.
// The onset length (frames at the start of the segment taken by an onset before a CV trajectory;
// kNoOnset: none) is the back end's RuleValues::onsetFrames.
inline constexpr int RV_FRAMES = 1;        // the segment's frame count, kept for the trajectories
inline constexpr int RV_PREV_PLACE = 2;    // PlaceWeight of the previous segment (its end)
inline constexpr int RV_CUR_PLACE = 3;     // PlaceWeight of the current segment
inline constexpr int RV_LOCUS_F1 = 4;      // Q15 locus weights of F1, F2, F3 (4, 5, 6)
inline constexpr int RV_CV_DONE = 7;       // a CV trajectory was drawn for the current vowel
inline constexpr int RV_F0_KEPT = 8;       // F0's end target before an unvoiced segment cleared it
inline constexpr int32_t kNoOnset = 127;
inline constexpr int32_t kFullWeight = 32766;

// The phoneme number of a symbol; a symbol outside the alphabet counts as the pause.
int PhonemeNumber(uint8_t symbol);
// Manner class: 0 vowel, 3 closure, 1 sonorant, 2 anything else.
int MannerClass(uint8_t symbol);
// Vowel class (1-5) of a vowel symbol taken by its end (after a consonant) or by its start
// (before one); 0 for a symbol that is no vowel.
int VowelClassByEnd(uint8_t symbol);
int VowelClassByStart(uint8_t symbol);

// The per-segment hook of stage 4.
void RunPhonemeRules(vlmr::EngineContext& ctx);
// First step of RunPhonemeRules: manner classes, places, default shapes and the end targets.
void LoadPhonemeTargets(vlmr::EngineContext& ctx);

// Draws F1-F4 of the current vowel (vowel number 0-4, A E I O U) between two consonants from the
// consonant-vowel trajectory table; false when the pair has no row.
bool ApplyCvTransition(vlmr::EngineContext& ctx, int vowel);

// Lowers F2 and raises F3 over n - 1 frames from `first` in the rings, by `amount` (Q15) shaped
// by a 12-point raised-cosine window and by the F2-F3 distance.
void ReduceVowelRun(vlmr::EngineContext& ctx, int32_t first, int32_t n, int32_t amount);

}  // namespace es

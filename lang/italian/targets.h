// Italian synthesis by rule on the frame-track back end: the description the back end is handed
// (build switches, feature codes and the per-segment hook), the loading of each phoneme's targets
// and the rule steps that adjust them by context: the special-pair rules of listed symbol pairs
// and the ordinary rule steps of every other segment.
#pragma once

#include <cstdint>

#include "lang/tracks/track_language.h"

namespace vlmr {
struct EngineContext;
}

namespace it {

// What the Italian LanguageModule points its frameTracks at (without the stage-3 hooks).
extern const tracks::TrackLanguage ItalianTracks;

// The per-segment hook of stage 4: loads the targets of the current segment, runs the rule steps
// and draws the 22 tracks.
void RunPhonemeRules(vlmr::EngineContext& ctx);

// First step of RunPhonemeRules: manner classes, end targets and default shapes of every track.
void LoadPhonemeTargets(vlmr::EngineContext& ctx);

// The special-pair path and its three stop rules.
void ApplySpecialPairRule(vlmr::EngineContext& ctx);
void VowelStopRule(vlmr::EngineContext& ctx);
void GeminateStopRule(vlmr::EngineContext& ctx);
void StopVowelRule(vlmr::EngineContext& ctx);

// Ordinary rule steps, in the order RunPhonemeRules runs them.
void VoicelessOnsetRule(vlmr::EngineContext& ctx);
void BurstRule(vlmr::EngineContext& ctx);
void ReleaseRule(vlmr::EngineContext& ctx);
void SonorantRule(vlmr::EngineContext& ctx);
void AspirationRule(vlmr::EngineContext& ctx);
void VowelGlideRule(vlmr::EngineContext& ctx);
void SonorantConsonantRule(vlmr::EngineContext& ctx);
void ObstruentSourceRule(vlmr::EngineContext& ctx);
void FricativeRule(vlmr::EngineContext& ctx);
void ClosureRule(vlmr::EngineContext& ctx);
void StopReleaseRule(vlmr::EngineContext& ctx);
void NasalRule(vlmr::EngineContext& ctx);
void FormantLocusRule(vlmr::EngineContext& ctx);
void RhoticGlideRule(vlmr::EngineContext& ctx);
void TransitionLimitRule(vlmr::EngineContext& ctx);
void AmplitudeBlendRule(vlmr::EngineContext& ctx);

// Set at an `LL` pair, cleared by the next pair of `L` and a vowel letter.
int32_t GeminateLateral(vlmr::EngineContext& ctx);

}  // namespace it

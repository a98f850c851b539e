// German synthesis by rule on the frame-track back end: the description the back end is handed
// (build switches, feature codes and the per-segment hook), the loading of each phoneme's targets,
// the rule steps that adjust them by context and the uvular trill.
#pragma once

#include <cstdint>

#include "lang/tracks/diphthong_glide.h"
#include "lang/tracks/track_language.h"

namespace vlmr {
struct EngineContext;
}

namespace de {

// What the German LanguageModule points its frameTracks at.
extern const tracks::TrackLanguage GermanTracks;

// The per-segment hook of stage 4: loads the targets of the current segment, runs the rule steps
// and draws the 22 tracks.
void RunPhonemeRules(vlmr::EngineContext& ctx);

// First step of RunPhonemeRules: manner classes, end targets and default shapes of every track.
void LoadPhonemeTargets(vlmr::EngineContext& ctx);

// Rule steps, in the order RunPhonemeRules runs them.
void VoicingRule(vlmr::EngineContext& ctx);
void VoicelessOnsetRule(vlmr::EngineContext& ctx);
void BurstRule(vlmr::EngineContext& ctx);
void ReleaseRule(vlmr::EngineContext& ctx);
void SonorantRule(vlmr::EngineContext& ctx);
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
void AspirationRule(vlmr::EngineContext& ctx);

// Draws a diphthong's glide on one formant track at once (the back end's).
using tracks::DrawDiphthongGlide;

// Modulates n ring frames from `frame` on by amplitude percent: -, none, +, -, none, +, ...
void ModulateUvularTrill(uint8_t* ring, int32_t frame, int32_t n, int32_t amplitude);

}  // namespace de

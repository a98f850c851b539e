// The French phoneme target rules: after LoadPhonemeTargets has loaded a segment's table targets,
// the rule of its symbol shapes it by its neighbours (shapes, transition frames, locus weights,
// consonant loci, bursts, bumps), and one of two finishers computes where every transition
// starts. Each rule works on the current segment of stage 4.
#pragma once

#include <cstdint>

namespace vlmr {
struct EngineContext;
}

namespace fr {

// Finishers.
void FinishObstruent(vlmr::EngineContext& ctx, bool strong);  // finisher A
void FinishSonorant(vlmr::EngineContext& ctx, bool nasal);    // finisher B
void SetTransitionStarts(vlmr::EngineContext& ctx);

int32_t MeanOrDrop(int32_t a, int32_t b, int32_t c);

// Rules of the vowels, nasals, liquids, glides and the release.
void OpenVowelRule(vlmr::EngineContext& ctx);     // @ A E Q U a e q
void CloseFrontVowelRule(vlmr::EngineContext& ctx);  // I
void RoundedVowelRule(vlmr::EngineContext& ctx);  // O o u
void NasalVowelRule(vlmr::EngineContext& ctx);    // b c d i
void SchwaGlideRule(vlmr::EngineContext& ctx);    // w
void ReleaseRule(vlmr::EngineContext& ctx);       // x
void NasalRule(vlmr::EngineContext& ctx);         // M N n ~
void LateralRule(vlmr::EngineContext& ctx);       // L
void RhoticRule(vlmr::EngineContext& ctx);        // R
void LabialGlideRule(vlmr::EngineContext& ctx);   // W
void LabioPalatalGlideRule(vlmr::EngineContext& ctx);  // h
void PalatalGlideRule(vlmr::EngineContext& ctx);  // Y

}  // namespace fr

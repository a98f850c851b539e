// The French target rules of the stops, the fricatives, the pause and the raw-target symbols
// (`#` and the digits). They share the building blocks and finishers of the other target rules.
#pragma once

#include <cstdint>

namespace vlmr {
struct EngineContext;
}

namespace fr {

// Frames by which the burst of a voiceless stop or fricative reaches into its release, by place.
inline constexpr uint8_t BurstFrames[8] = {0, 1, 1, 2, 2, 2, 2, 0};

void SilenceRule(vlmr::EngineContext& ctx);    // the blank
void RawTargetRule(vlmr::EngineContext& ctx);  // # and 0-9
void StopBRule(vlmr::EngineContext& ctx);
void StopDRule(vlmr::EngineContext& ctx);
void StopGRule(vlmr::EngineContext& ctx);
void StopKRule(vlmr::EngineContext& ctx);
void StopPRule(vlmr::EngineContext& ctx);
void StopTRule(vlmr::EngineContext& ctx);
void FricativeCRule(vlmr::EngineContext& ctx);
void FricativeFRule(vlmr::EngineContext& ctx);
void FricativeJRule(vlmr::EngineContext& ctx);
void FricativeSRule(vlmr::EngineContext& ctx);
void FricativeVRule(vlmr::EngineContext& ctx);
void FricativeZRule(vlmr::EngineContext& ctx);
void FricativeRRule(vlmr::EngineContext& ctx);  // r

}  // namespace fr

// A synthesiser context for the synthesiser's tests and benchmarks: the engine context over a
// language module with the given synthesiser data, writing into the given buffer, reset for a
// sample rate as the engine resets it.
#pragma once

#include <cstdint>
#include <memory>

#include "pipeline/engine_context.h"
#include "pipeline/synth.h"

namespace vlmr::test {

inline std::unique_ptr<EngineContext> MakeSynthContext(LanguageModule& lang, int sampleRate,
                                                       uint8_t* buffer, uint32_t capacity) {
  auto ctx = std::make_unique<EngineContext>(lang);
  ctx->sampleRate = static_cast<uint16_t>(sampleRate);
  ctx->audioOn = 1;
  ctx->outputBuffer = buffer;
  ctx->outputCapacity = capacity;
  InitSynthTables(*ctx);
  ResetRenderer(*ctx, sampleRate);
  ResetFrameConverter(*ctx);
  return ctx;
}

}  // namespace vlmr::test

// The stage-2 reset of the shared word window, for the engines whose word-stage state keeps that
// window first and sets the rest anew at every word.
#pragma once

namespace vlmr {
struct EngineContext;
}

namespace common {

// Stage 2 takes every node kind again, and the word window (current, previous and older word,
// lookahead, skim count, schwa and liaison state) is cleared.
void ResetWordWindow(vlmr::EngineContext& ctx);

}  // namespace common

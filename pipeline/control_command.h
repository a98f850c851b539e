// The control-command interpreter: applies a Command node at the current stage cursor (each cursor
// keeps its own copy of the voice settings, so every stage sees a change at the same place in the
// text), and carries out what belongs to one stage only: the end-of-text reset and bookmarks at
// the retire stage, the owner's reported settings at stages 3 and 4, frame commands at stage 3.
#pragma once

#include "pipeline/node_pool.h"

namespace vlmr {

struct EngineContext;

// Acts on `node` at the current cursor. Returns false only at stage 3 for a FrameCommand node
// (stage 3's command scan stops in front of it); any other node returns true.
bool ApplyControlCommand(EngineContext& ctx, SegmentNode* node);

}  // namespace vlmr

// Stage-3 pieces shared by the languages of the frame-track back end: the step that turns one
// Phonetic node into a Segment, and the feature tests on nodes and runs of nodes. The language's
// own hooks are reached through its description (TrackLanguage::prosody).
#pragma once

#include <cstdint>

#include "lang/tracks/track_language.h"

namespace vlmr {
struct EngineContext;
struct SegmentNode;
}

namespace tracks {

// Everything done for the stage-3 cursor's current Phonetic node: explicit prosody captured, the
// language's segment context and segment prosody, punctuation pauses at punctuation, and a
// phoneme made a Segment with its explicit prosody applied.
void ProsodyForNode(vlmr::EngineContext& ctx);

// Feature test of a node: `code` is plane x 256 + mask of the language's PhoneticFeatureTable; a
// negative code tests that the feature -code is absent; a negative `invert` inverts the result.
// A NULL node gives false.
bool HasFeature(const vlmr::EngineContext& ctx, const vlmr::SegmentNode* node, int32_t code, int32_t invert);

// Modes of ScanForFeature: which of `want` and `pass` is a stress level instead of a feature.
inline constexpr int32_t SCAN_FEATURES = 0;
inline constexpr int32_t SCAN_WANT_STRESS = 1;
inline constexpr int32_t SCAN_PASS_STRESS = 2;

// Walks up to n phonetic nodes from the stage-3 current node, forward (direction 1, the
// language's FindNextPhonetic) or backward (any other direction, FindPrevPhonetic). True when a
// node satisfies `want` before a node fails `pass`. A feature is tested with HasFeature; a stress
// level s is met at level 3 (s = 3), at levels 2 and 3 (s = 2), at levels 1-3 (s = 1); a negative
// level is met when that is not so.
bool ScanForFeature(vlmr::EngineContext& ctx, int32_t direction, int32_t n, int32_t want, int32_t pass,
                    int32_t mode);

// True when the frames written beyond the look-ahead lead and not yet read are fewer than 33:
// the stage-3 step then ends the run early, so that stage 4 starts.
bool FewFramesAhead(vlmr::EngineContext& ctx);

// The language's prosody hooks (an empty set when it has none).
const ProsodyHooks& ProsodyHooksOf(const vlmr::EngineContext& ctx);
vlmr::SegmentNode* NextPhoneticOf(vlmr::EngineContext& ctx, vlmr::SegmentNode* node);
vlmr::SegmentNode* PrevPhoneticOf(vlmr::EngineContext& ctx, vlmr::SegmentNode* node);

}  // namespace tracks

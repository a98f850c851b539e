// What a language hands the frame-track back end: its per-segment rules, its tables and the
// switches in which the German, Italian and Spanish builds of the back end differ. The language
// points its LanguageModule::frameTracks at one of these; the back end reads nothing else of the
// language beyond the module's PhoneticFeatureTable.
#pragma once

#include <cstdint>

#include "pipeline/frame_ring.h"

namespace vlmr {
struct EngineContext;
struct SegmentNode;
}

namespace tracks {

inline constexpr int MAX_TCON = 20;
inline constexpr int CURVE_COUNT = MAX_TCON + 1;
// Curve n holds n weights and a closing 0; the longest (curve 20) takes 21 bytes.
inline constexpr int CURVE_BYTES = MAX_TCON + 1;

// The 21 weight curves, indexed by TCon.
struct CurveTable {
  uint8_t weights[CURVE_COUNT][CURVE_BYTES];
};

// A phonetic feature: plane x 256 + bit mask of the language's PhoneticFeatureTable.
using FeatureCode = uint16_t;

// The language's stage-3 hooks that the shared segment step and the feature scans call.
struct ProsodyHooks {
  void (*SetSegmentContext)(vlmr::EngineContext& ctx);
  void (*ProsodyForSegment)(vlmr::EngineContext& ctx);
  void (*InsertPunctuationPause)(vlmr::EngineContext& ctx);
  // Neighbours of a node within the stage's span (NULL: none). NULL hooks: the core's
  // FindNextPhonetic and FindPrevPhonetic.
  vlmr::SegmentNode* (*FindNextPhonetic)(vlmr::EngineContext& ctx, vlmr::SegmentNode* node);
  vlmr::SegmentNode* (*FindPrevPhonetic)(vlmr::EngineContext& ctx, vlmr::SegmentNode* node);
  FeatureCode phoneme;      // a symbol that becomes a Segment
  FeatureCode punctuation;  // a symbol that gets punctuation pauses
};

struct TrackLanguage {
  // Fills the 22 TrackTransitions of the current segment and draws them (DrawTrack).
  void (*RunPhonemeRules)(vlmr::EngineContext& ctx);

  const uint8_t* trackDefaults;  // 22 bytes: the silent frame (ring pre-fill, `s`, reset values)
  const CurveTable* curves;      // TransitionCurveTable, or a copy with another curve 3

  int32_t prefillFrames;     // frames filled with trackDefaults at reset (12; Italian 22)
  int32_t initialHoldMark;   // hold mark after reset (10; Italian and Spanish -1: none)
  int32_t fastLeadRateLevel; // rate level from which the short leads are used (19; Italian 20)
  bool releaseFarAhead;      // more than 64 frames ahead releases the hold (German)
  bool pausesBeforeFrameCommand;  // a frame command ahead gets boundary pauses (Italian, Spanish)
  bool keepHoldMarkOnSegment;     // the look-ahead leaves the hold mark as it is (German)
  bool wideToneBandwidths;        // tone bandwidths 45 above tone pitch 180 (German, Spanish)
  bool reportBandwidthTargets;    // a B1-B3 end byte below 1 reports error 48 (Italian, Spanish)
  bool shapeOneBlendsBackward;    // DrawTrack shape 1: backward blend only (Spanish)

  // ShapeVoicelessOnset: after a stop, a current symbol in onsetQuickSymbols takes aspiration
  // TCon 1 and forward TCon 5, or 6 after a stop in onsetStrongStops. NULL: always 3.
  const char* onsetQuickSymbols;
  const char* onsetStrongStops;

  // PrepareTransitions: a vowel with mark 0x40 gets no F0 lengthening (Italian); no lengthening
  // toward a vowel from a pause or glottal (German).
  bool lengtheningSkipsMark40;
  bool lengtheningSkipsPauses;

  // Features the back end tests.
  FeatureCode vowel;
  FeatureCode voiced;
  FeatureCode stop;
  FeatureCode closure;
  FeatureCode pauseOrGlottal;
  FeatureCode breakSymbol;

  // Stage 3: the hooks of the shared segment step (NULL in languages that do not use it).
  const ProsodyHooks* prosody = nullptr;
};

}  // namespace tracks

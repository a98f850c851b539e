// What a frame-track language's binding takes from the shared back end: its track description
// with its stage-3 hooks, and the LanguageModule fields the back end serves.
#pragma once

#include "lang/tracks/frame_track.h"
#include "lang/tracks/track_language.h"
#include "pipeline/language_module.h"

namespace tracks {

// The language's back-end description with the stage-3 hooks of the shared segment step.
inline TrackLanguage WithProsodyHooks(TrackLanguage language, const ProsodyHooks* hooks) {
  language.prosody = hooks;
  return language;
}

// Points the module's stage 4, frame-ring control and track and ring resets at the back end, and
// its frameTracks at `language`, which must live as long as the module.
inline void BindFrameTracks(vlmr::LanguageModule& m, const TrackLanguage& language) {
  m.RunSynthesisByRule = RunSynthesisByRule;
  m.FrameRingControl = FrameRingControl;
  m.ResetTrackState = ResetTrackState;
  m.ResetFrameRings = ResetFrameRings;
  m.frameTracks = &language;
}

}  // namespace tracks

// German stage 3 between the stub's first two stages and the frame-track back end: text runs
// through to PCM with its text-done, and the rate lengthens and shortens the speech.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/german/alphabet.h"
#include "lang/german/prosody.h"
#include "lang/german/synth_data.h"
#include "lang/tracks/arith.h"
#include "lang/tracks/frame_track.h"
#include "lang/tracks/tables.h"
#include "pipeline/owner.h"
#include "pipeline/word_stage.h"
#include "support/pipeline_runner.h"

namespace {

using vlmr::test::RunResult;
using vlmr::test::TestEngine;

// The initialiser is positional, so its values must stay in the order of the struct's fields. Both
// leading pointers are null.
const vlmr::WordStageOps kGermanLimits = {nullptr, nullptr, 100, 50, 200, false, true};

// The braces zero the whole struct first, so a field not set below is zero, false or null rather
// than garbage.
tracks::TrackLanguage MakeDescription() {
  tracks::TrackLanguage d{};
  d.trackDefaults = tracks::TrackDefaults;
  d.curves = &tracks::TransitionCurveTable;
  // The same 12 frames that the German stage's reset puts into the back end's lead.
  d.prefillFrames = 12;
  d.initialHoldMark = 10;
  d.fastLeadRateLevel = 19;
  d.releaseFarAhead = true;
  d.keepHoldMarkOnSegment = true;
  d.vowel = de::FEA_VOWEL;
  d.voiced = de::FEA_VOICED;
  d.stop = de::FEA_STOP;
  d.closure = de::FEA_CLOSURE;
  d.pauseOrGlottal = de::FEA_PAUSE_OR_GLOTTAL;
  d.breakSymbol = de::FEA_BREAK;
  d.prosody = &de::GermanProsodyHooks;
  return d;
}

// The module keeps only a pointer to this, so it needs static storage to outlive the engines.
const tracks::TrackLanguage kDescription = MakeDescription();

// Starts from the stub, which supplies the first two stages, and then replaces stage 3 and the
// back end. The assignments must follow the copy or the stub's entries would stay.
vlmr::LanguageModule MakeModule() {
  vlmr::LanguageModule m = vlmr::test::StubLanguageWithVoices(9);
  m.RunProsodyStage = de::RunProsodyStage;
  m.ResetProsodyStage = de::ResetProsodyStage;
  m.RunSynthesisByRule = tracks::RunSynthesisByRule;
  m.FrameRingControl = tracks::FrameRingControl;
  m.ResetTrackState = tracks::ResetTrackState;
  m.ResetFrameRings = tracks::ResetFrameRings;
  m.PhoneticFeatureTable = de::PhoneticFeatureTable.data();
  m.phoneticFeaturePlanes = de::kFeaturePlanes;
  m.synth = &de::SynthTables();
  m.wordStage = &kGermanLimits;
  m.frameTracks = &kDescription;
  return m;
}

// Built once, on the first call from a test, when the namespace-scope description it points to is
// already initialised.
const vlmr::LanguageModule& Module() {
  static const vlmr::LanguageModule m = MakeModule();
  return m;
}

struct Spoken {
  bool finished = false;
  size_t textDone = 0;
  std::vector<uint8_t> pcm;
  int32_t freeNodes = 0;
};

// Results are copied out because the engine dies on return. The step limit turns a stall into
// `finished == false` instead of a hang. The invariant check is an EXPECT since an ASSERT cannot
// return from a non-void function.
Spoken Speak(const std::string& text, uint16_t sampleRate = 11025) {
  TestEngine engine(Module(), sampleRate);
  engine.Feed(text);
  const RunResult r = engine.RunToEnd(400000);
  EXPECT_EQ(r.invariantFailure, nullptr) << text;
  Spoken s;
  s.finished = r.finished;
  s.textDone = engine.owner().CountMessages(vlmr::WM_TTS_TEXT_DONE);
  s.pcm = engine.owner().pcm;
  s.freeNodes = engine.ctx().pool.freeCount;
  return s;
}

const char kText[] = "ANNA BAUT EIN HAUS AM SEE UND MALT DIE WAND";

TEST(GermanStage3Pipeline, SpeaksToTheEndDeterministically) {
  for (uint16_t rate : {uint16_t{11025}, uint16_t{8000}}) {
    const Spoken a = Speak(kText, rate);
    ASSERT_TRUE(a.finished) << rate;
    EXPECT_EQ(a.textDone, 1u) << rate;
    EXPECT_EQ(a.freeNodes, vlmr::NODE_POOL_SIZE) << rate;
    // Bytes in 10 ms of 16-bit samples: 22050 / 100 = 220 at 11025 Hz (rounded down), 160 at 8000
    // Hz.
    const size_t frameBytes = 2u * rate / 100u;
    // About forty phonemes of 4-20 frames each.
    EXPECT_GT(a.pcm.size(), 150u * frameBytes) << rate;
    EXPECT_LT(a.pcm.size(), 900u * frameBytes) << rate;
    // A second run on a fresh engine must match byte for byte; state leaking between engines would
    // show here.
    EXPECT_EQ(Speak(kText, rate).pcm, a.pcm) << rate;
  }
}

TEST(GermanStage3Pipeline, RateLevelZeroIsLongerAndTwentyFiveShorter) {
  const size_t normal = Speak(kText).pcm.size();
  const size_t slow = Speak(std::string("\x1b[0v") + kText).pcm.size();
  const size_t fast = Speak(std::string("\x1b[25v") + kText).pcm.size();
  EXPECT_GT(slow, normal);
  EXPECT_LT(fast, normal);
}

TEST(GermanStage3Pipeline, LongTextsAndCommandsNeverStall) {
  std::string text;
  // 60 x 25 = 1500 characters without punctuation, so phrases have to be cut by their length.
  for (int i = 0; i < 60; ++i) text += "DER MANN GEHT NACH HAUSE ";
  text += "\x1b[3v ABER LANGSAM \x1b[20v UND SCHNELL \x1b[200p HOCH";
  const Spoken s = Speak(text);
  ASSERT_TRUE(s.finished);
  EXPECT_EQ(s.textDone, 1u);
  // A full pool shows that the nodes of commands, as well as those of text, were given back.
  EXPECT_EQ(s.freeNodes, vlmr::NODE_POOL_SIZE);
}

}  // namespace

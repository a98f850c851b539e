/*
 * Builds an engine whose stage-4 work is done by the real track code with the German rules, while
 * the rest of its language module comes from a stub. Tests either append nodes to a span for the
 * driver to walk, or place three nodes at the cursor and run the phoneme rules once. Both ways
 * write into the frame rings, which are then read back directly or played out as frames.
 */
#include "target_fixture.h"

#include "lang/german/alphabet.h"
#include "lang/german/targets.h"
#include "lang/tracks/tables.h"
#include "support/stub_language.h"

namespace de::test {

using namespace vlmr;

namespace {

LanguageModule MakeModule() {
  LanguageModule m = vlmr::test::StubLanguage();
  m.RunSynthesisByRule = tracks::RunSynthesisByRule;
  m.FrameRingControl = tracks::FrameRingControl;
  m.ResetTrackState = tracks::ResetTrackState;
  m.ResetFrameRings = tracks::ResetFrameRings;
  m.PhoneticFeatureTable = de::PhoneticFeatureTable.data();
  m.phoneticFeaturePlanes = de::kFeaturePlanes;
  // Static because the returned module keeps a pointer to it; the stub's own data is copied, so it
  // stays unchanged.
  static const SynthData synth = [] {
    SynthData d = *vlmr::test::StubLanguage().synth;
    d.neutralFrame = tracks::NeutralFrame;
    return d;
  }();
  m.synth = &synth;
  m.frameTracks = &de::GermanTracks;
  return m;
}

}  // namespace

const LanguageModule& GermanTrackModule() {
  static const LanguageModule module = MakeModule();
  return module;
}

GermanTrackContext::GermanTrackContext(Leads leads) : GermanTrackContext(leads, GermanTrackModule()) {}

GermanTrackContext::GermanTrackContext(Leads leads, const LanguageModule& module) : engine_(module) {
  EngineContext& c = ctx();
  c.audioOn = 0;
  tracks::ResetFrameRings(c);
  tracks::ResetTrackState(c);
  tracks::TrackState& S = state();
  // Fast keeps the leads that ResetTrackState left; Slow replaces them before ResetTrackTimes
  // runs.
  if (leads == Leads::Slow) {
    S.lead = 12;
    S.secondLead = 15;
    S.thirdLead = 20;
  }
  tracks::ResetTrackTimes(c);
  cursor().attenuation = 0;
  cursor().voice = 0;
}

// Adds a node at the end of the pool's list without moving the cursor; null when allocation fails.
SegmentNode* GermanTrackContext::Segment(uint8_t symbol, uint32_t frames, uint8_t second, uint32_t marks) {
  EngineContext& c = ctx();
  c.pool.current = nullptr;
  SegmentNode* n = AllocNode(c, c.pool.usedEnd, NODE_BEFORE, NodeKind::Segment, symbol);
  if (n == nullptr) return nullptr;
  n->value = frames;
  n->second = second;
  n->character = 0;
  n->flags |= marks;
  return n;
}

SegmentNode* GermanTrackContext::AppendToSpan(NodeKind kind, uint8_t symbol, uint32_t value, uint8_t second) {
  EngineContext& c = ctx();
  c.pool.current = nullptr;
  SegmentNode* n = AllocNode(c, c.pool.usedEnd, NODE_BEFORE, kind, symbol);
  if (n == nullptr) return nullptr;
  n->value = value;
  n->second = second;
  n->character = 0;
  StageCursor& s4 = cursor();
  s4.last = n;
  // Only the first node sets these; later calls move just the end of the span, so a scan under way
  // keeps its place.
  if (s4.first == nullptr) s4.first = s4.boundary = s4.scan = s4.firstMasked = n;
  return n;
}

// A frame still ready when the limit is reached is not counted here; the next call counts it
// first.
int GermanTrackContext::Play(int limit) {
  EngineContext& c = ctx();
  int rendered = 0;
  while (rendered < limit && !c.frameRing.drained) {
    if (!c.frameReady && !tracks::FrameRingControl(c, RING_FRAME_READY, 0)) break;
    if (c.frameReady) ++rendered;
    SynthesiseNextFrame(c);
    if (!c.frameReady) break;
  }
  return rendered;
}

void GermanTrackContext::Place(SegmentNode* prev, SegmentNode* cur, SegmentNode* next) {
  StageCursor& s4 = cursor();
  s4.boundary = prev;
  s4.scan = cur;
  s4.firstMasked = next;
}

void GermanTrackContext::Triple(uint8_t prev, uint8_t cur, uint8_t next, uint32_t frames, uint32_t marks) {
  SegmentNode* p = Segment(prev, 10);
  SegmentNode* c = Segment(cur, frames, 60, marks);
  SegmentNode* n = Segment(next, 20);
  Place(p, c, n);
}

void GermanTrackContext::Run() {
  // Saved before the rules run, so that Ring still measures from this segment's start after the
  // track ends advance.
  for (int k = 0; k < TRACK_COUNT; ++k) segmentStart_[k] = state().trackEnd[k];
  ctx().lang->frameTracks->RunPhonemeRules(ctx());
}

void GermanTrackContext::RunAndAdvance() {
  Run();
  tracks::AdvanceTrackTimes(ctx());
}

uint8_t GermanTrackContext::Ring(int track, int32_t offset) const {
  const EngineContext& c = const_cast<vlmr::test::TestEngine&>(engine_).ctx();
  // The mask wraps the index, so offset -1 from start 0 reads slot RING_FRAMES - 1.
  return c.frameRing.tracks[track][(segmentStart_[track] + offset) & (RING_FRAMES - 1)];
}

// Offsets count from the current track ends, not from the starts saved by Run, so values meant as
// a segment's past go in before Run.
void GermanTrackContext::SetRing(int track, int32_t offset, int32_t n, uint8_t value) {
  for (int32_t k = 0; k < n; ++k) {
    ctx().frameRing.tracks[track][(state().trackEnd[track] + offset + k) & (RING_FRAMES - 1)] = value;
  }
}

}  // namespace de::test

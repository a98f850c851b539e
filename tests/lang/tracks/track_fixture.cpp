/*
 * Lets a test feed stage 4 by hand and play the result. Append links nodes into the stage-4 span,
 * Step runs the rules that draw them into the ring, and Play takes the finished frames out again.
 * All of them work on the one engine context, so what a test sets in the state or the ring between
 * calls takes effect in the next one.
 */
#include "track_fixture.h"

#include "pipeline/engine_context.h"

namespace tracks::test {

using namespace vlmr;

TrackContext::TrackContext(Variant v, uint16_t sampleRate) : TrackContext(TestLanguage(v), sampleRate) {}

TrackContext::TrackContext(const LanguageModule& module, uint16_t sampleRate) : engine_(module, sampleRate) {
  ctx().audioOn = 0;
}

SegmentNode* TrackContext::Append(NodeKind kind, uint8_t symbol) {
  EngineContext& c = ctx();
  c.pool.current = nullptr;
  SegmentNode* n = AllocNode(c, c.pool.usedEnd, NODE_BEFORE, kind, symbol);
  if (n == nullptr) return nullptr;
  n->character = 0;
  n->cookie = 0;
  StageCursor& s4 = cursor();
  s4.last = n;
  // These pointers are set only when empty. A span already in progress keeps its position, and one
  // that was used up resumes at the new node.
  if (s4.first == nullptr) s4.first = n;
  if (s4.boundary == nullptr) s4.boundary = n;
  if (s4.scan == nullptr) s4.scan = n;
  if (s4.firstMasked == nullptr) s4.firstMasked = n;
  return n;
}

SegmentNode* TrackContext::Segment(uint8_t symbol, uint32_t frames, uint8_t second, uint32_t marks) {
  SegmentNode* n = Append(NodeKind::Segment, symbol);
  n->value = frames;
  n->second = second;
  n->flags |= marks;
  return n;
}

SegmentNode* TrackContext::Command(uint8_t letter, uint32_t value) {
  SegmentNode* n = Append(NodeKind::Command, letter);
  n->value = value;
  return n;
}

SegmentNode* TrackContext::Phonetic(uint8_t symbol) { return Append(NodeKind::Phonetic, symbol); }

SegmentNode* TrackContext::FrameCommand(uint8_t letter, uint32_t value, int row, uint8_t second) {
  SegmentNode* n = Append(NodeKind::FrameCommand, letter);
  n->value = value;
  n->second = second;
  // Row is packed: bits 0 and 1 are the stress, 4 and 8 the two marks. Row 13 gives stress 1 with
  // both marks.
  n->SetStress(row & 3);
  if (row & 4) n->flags |= NODE_MARK_20;
  if (row & 8) n->flags |= NODE_MARK_40;
  return n;
}

int32_t TrackContext::Step() { return RunSynthesisByRule(ctx()); }

int32_t TrackContext::StepUntilSettled(int limit) {
  int32_t r = STAGE4_MORE;
  // If the limit runs out, the result is still STAGE4_MORE, which tells a test that the stage did
  // not settle.
  for (int k = 0; k < limit && r == STAGE4_MORE; ++k) r = Step();
  return r;
}

int TrackContext::Play(int limit) {
  EngineContext& c = ctx();
  int rendered = 0;
  while (rendered < limit && !c.frameRing.drained) {
    // The ring is asked only when no converted frame is waiting. The first pass therefore converts
    // without rendering, and a frame is counted before the call that renders it and fetches the
    // next.
    if (!c.frameReady && !FrameRingControl(c, RING_FRAME_READY, 0)) break;
    if (c.frameReady) ++rendered;
    SynthesiseNextFrame(c);
    if (!c.frameReady) break;
  }
  return rendered;
}

std::string TrackContext::Span() {
  std::string s;
  StageCursor& s4 = cursor();
  if (s4.first == nullptr) return s;
  for (SegmentNode* n = s4.first;; n = n->next) {
    if (n->Kind() == NodeKind::Segment) s += n->symbol == ' ' ? '_' : static_cast<char>(n->symbol);
    if (n->Kind() == NodeKind::FrameCommand) s += static_cast<char>(n->symbol);
    // Tested after the node is handled because last belongs to the span.
    if (n == s4.last) break;
  }
  return s;
}

}  // namespace tracks::test

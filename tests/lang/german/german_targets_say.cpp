// A listening tool: German phoneme segments, typed as symbol and frames, through the frame-track
// back end with the German rules and the synthesiser into a WAV file.
//   german_targets_say out.wav "_20 g8 u'16 t9 @6 n8 _15 t10 a'18 K9 _30"
// `_` is a pause; `'` after the frames marks a stressed vowel. The pitch falls over the phrase.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "lang/tracks/frame_track.h"
#include "pipeline/engine_context.h"
#include "support/wav_file.h"
#include "target_fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: german_targets_say out.wav \"_20 g8 u'16 t9 ...\"\n");
    return 2;
  }
  using namespace vlmr;
  vlmr::test::TestEngine engine(de::test::GermanTrackModule(), 11025);
  EngineContext& c = engine.ctx();
  ResetNodePool(c);
  c.lang->ResetFrameRings(c);
  c.lang->ResetTrackState(c);
  StageCursor& s4 = c.Cursor(STAGE_4);

  std::vector<std::string> items;
  std::istringstream in(argv[2]);
  for (std::string w; in >> w;) items.push_back(w);
  const size_t count = items.size();
  size_t k = 0;
  for (const std::string& w : items) {
    const uint8_t symbol = w[0] == '_' ? ' ' : static_cast<uint8_t>(w[0]);
    c.pool.current = nullptr;
    SegmentNode* n = AllocNode(c, c.pool.usedEnd, NODE_BEFORE, NodeKind::Segment, symbol);
    if (n == nullptr) break;
    n->value = static_cast<uint32_t>(std::atoi(w.c_str() + 1));
    n->second = static_cast<uint8_t>(70 - 20 * k / (count > 1 ? count - 1 : 1));  // 140 Hz down to 100 Hz
    n->character = 0;
    if (w.find('\'') != std::string::npos) n->flags |= NODE_MARK_20;
    s4.last = n;
    if (s4.first == nullptr) s4.first = s4.boundary = s4.scan = s4.firstMasked = n;
    ++k;
  }

  std::vector<uint8_t> pcm;
  c.audioOn = 1;
  for (int step = 0; step < 10000; ++step) {
    const SegmentNode* drawn = s4.scan;
    const int32_t r = tracks::RunSynthesisByRule(c);
    if (std::getenv("SAY_TRACE") != nullptr) {
      std::fprintf(stderr, "step %d r %d cur %c written %d read %u:", step, r, drawn ? drawn->symbol : '-',
                   tracks::StateOf(c).writtenFrame, c.frameRing.readCounter);
      for (int t = 0; t < TRACK_COUNT; ++t) {
        std::fprintf(stderr, " %d", tracks::StateOf(c).trackEnd[t] - tracks::StateOf(c).writtenFrame);
      }
      std::fprintf(stderr, "\n");
    }
    for (int f = 0; f < 300; ++f) {
      if (c.frameRing.drained) break;
      if (!c.frameReady && !tracks::FrameRingControl(c, RING_FRAME_READY, 0)) break;
      SynthesiseNextFrame(c);
      if (c.outputBytes > 8000) {
        pcm.insert(pcm.end(), c.outputBuffer, c.outputBuffer + c.outputBytes);
        c.outputBytes = 0;
      }
      if (!c.frameReady) break;
    }
    pcm.insert(pcm.end(), c.outputBuffer, c.outputBuffer + c.outputBytes);
    c.outputBytes = 0;
    if (r == 0 && s4.scan == nullptr) break;
  }

  const uint32_t bytes = static_cast<uint32_t>(pcm.size());
  if (!vlmr::test::WriteWavFile(argv[1], pcm, 11025)) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%u bytes\n", bytes);
  return 0;
}

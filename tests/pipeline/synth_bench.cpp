// Speed of the formant synthesiser: converting and rendering frames of a typical mix of vowels,
// fricatives, breathy and silent frames. The counter "audio_s_per_cpu_s" gives seconds of audio
// rendered per second of CPU time.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "pipeline/engine_context.h"
#include "pipeline/synth.h"
#include "synth_context.h"

namespace vlmr {
namespace {

struct BenchRing {
  int32_t written;
};

bool BenchFrameRingControl(EngineContext& ctx, int op, int32_t) {
  auto& st = ctx.backEndStorage.As<BenchRing>();
  if (op == RING_FRAME_READY) return ctx.frameRing.readCounter < st.written;
  if (op == RING_TAKE_FRAME) {
    ++ctx.frameRing.readCounter;
    return true;
  }
  return false;
}

constexpr VoiceQualityRow kRow0 = {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}};
constexpr VoiceQualityRow kRow5 = {{-12, -8, -1, -7, -8, -8, -2, 300, 3800, 200, 1, 1, 6, 12, 9}};
constexpr VoiceQualityRow kRows[VOICE_QUALITY_ROWS] = {kRow0, kRow0, kRow0, kRow0, kRow0,
                                                       kRow5, kRow0, kRow0, kRow0, kRow0};
constexpr int32_t kGains[VOICE_QUALITY_ROWS] = {17368, 17368, 17368, 30000, 17368,
                                                24000, 24000, 17368, 17368, 20000};

using Frame = std::array<uint8_t, TRACK_COUNT>;

// One second of frames: vowels with moving formants, fricatives, a breathy vowel, silence.
std::vector<Frame> TypicalMix() {
  const Frame vowel = {60, 0, 0, 0, 0, 0, 0, 0, 0, 125, 113, 144, 206, 50, 50, 70, 14, 55, 17, 8, 0, 0};
  Frame fricative = vowel;
  fricative[P_AV] = 0;
  fricative[P_AF] = 60;
  fricative[P_A3] = 50;
  fricative[P_A4] = 55;
  fricative[P_A5] = 60;
  fricative[P_A6] = 60;
  fricative[P_AB] = 30;
  fricative[P_NZ] = 0x50;
  Frame voicedFricative = fricative;
  voicedFricative[P_AV] = 50;
  Frame breathy = vowel;
  breathy[P_AH] = 50;
  breathy[P_VQ] = 0x50;
  Frame silent = vowel;
  silent[P_AV] = 0;
  std::vector<Frame> mix;
  for (int k = 0; k < 30; ++k) {
    Frame f = vowel;
    f[P_F1] = uint8_t(100 + k);
    f[P_F2] = uint8_t(80 + 2 * k);
    f[P_F0] = uint8_t(50 + k / 3);
    mix.push_back(f);
  }
  for (int k = 0; k < 15; ++k) mix.push_back(fricative);
  for (int k = 0; k < 10; ++k) mix.push_back(voicedFricative);
  for (int k = 0; k < 25; ++k) mix.push_back(breathy);
  for (int k = 0; k < 10; ++k) mix.push_back(silent);
  for (int k = 0; k < 10; ++k) mix.push_back(vowel);
  return mix;
}

// A synthesiser over the bench's frame ring, with the bench's voice-quality rows.
class BenchSynth {
 public:
  explicit BenchSynth(int sampleRate) : sampleRate_(sampleRate) {
    lang_.FrameRingControl = BenchFrameRingControl;
    lang_.synth = &data_;
    ctx_ = test::MakeSynthContext(lang_, sampleRate, buffer_.data(),
                                  static_cast<uint32_t>(buffer_.size()));
  }

  // Converts and renders the frames once per iteration; reports seconds of audio per CPU second.
  void Run(benchmark::State& state, const std::vector<Frame>& mix) {
    EngineContext& ctx = *ctx_;
    int64_t frames = 0;
    for (auto _ : state) {
      auto& ring = ctx.backEndStorage.As<BenchRing>();
      for (const Frame& f : mix) {
        const int slot = ring.written & (RING_FRAMES - 1);
        for (int t = 0; t < TRACK_COUNT; ++t) ctx.frameRing.tracks[t][slot] = f[t];
        ++ring.written;
      }
      for (;;) {
        FrameToSynthControls(ctx);
        if (!ctx.frameReady) break;
        ctx.outputBytes = 0;
        RenderFrame(ctx, sampleRate_, ctx.synthFrame);
        ctx.frameReady = 0;
        ++frames;
      }
      benchmark::DoNotOptimize(buffer_.data());
      benchmark::ClobberMemory();
    }
    // Each frame is 10 ms of audio; a rate counter divides by the CPU time.
    state.counters["audio_s_per_cpu_s"] =
        benchmark::Counter(static_cast<double>(frames) / 100.0, benchmark::Counter::kIsRate);
  }

 private:
  int sampleRate_;
  SynthData data_ = {nullptr, nullptr, kRows, kGains, false, true, 0};
  LanguageModule lang_{};
  std::unique_ptr<EngineContext> ctx_;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(13500);
};

void BM_RenderTypicalMix(benchmark::State& state) {
  BenchSynth(static_cast<int>(state.range(0))).Run(state, TypicalMix());
}
BENCHMARK(BM_RenderTypicalMix)->Arg(11025)->Arg(8000);

// Pauses: one vowel frame, then 99 frames without any source, in the voice-quality row that adds
// a little aspiration (so that the frames are not silenced and the rings have to die out).
std::vector<Frame> PauseMix() {
  Frame vowel = {60, 0, 0, 0, 0, 0, 0, 0, 0, 125, 113, 144, 206, 50, 50, 70, 14, 55, 17, 8, 0, 0x50};
  Frame pause = vowel;
  pause[P_AV] = 0;
  std::vector<Frame> mix(99, pause);
  mix.insert(mix.begin(), vowel);
  return mix;
}

void BM_RenderPauses(benchmark::State& state) {
  BenchSynth(static_cast<int>(state.range(0))).Run(state, PauseMix());
}
BENCHMARK(BM_RenderPauses)->Arg(11025)->Arg(8000);

}  // namespace
}  // namespace vlmr

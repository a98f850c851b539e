// Tests of the formant synthesiser: the frame converter, the renderer, the frame hand-over and
// the fixed-point helpers, driven by a small test language whose frame ring serves the frames
// the test writes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "pipeline/engine_context.h"
#include "pipeline/errors.h"
#include "pipeline/synth.h"
#include "pipeline/synth_tables.h"
#include "support/pipeline_runner.h"
#include "support/stub_language.h"
#include "synth_context.h"

namespace vlmr {
namespace {

// ---------------------------------------------------------------------------------------------
// A test language: its frame ring serves every frame written and not yet taken.

struct TestRingState {
  int32_t written;
};

bool TestFrameRingControl(EngineContext& ctx, int op, int32_t) {
  auto& st = ctx.backEndStorage.As<TestRingState>();
  switch (op) {
    case RING_FRAME_READY:
      return ctx.frameRing.readCounter < st.written;
    case RING_TAKE_FRAME:
      ++ctx.frameRing.readCounter;
      return true;
    default:
      return false;
  }
}

// Voice-quality rows of the test language: row 0 neutral, row 3 with a source of its own and a
// strong aspiration increment, row 5 with flutter and shimmer.
constexpr VoiceQualityRow kRows[VOICE_QUALITY_ROWS] = {
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
    {{-18, -19, -25, -25, -22, -22, -18, 280, 3500, 230, 1, 1, 17, 11, 10}},
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
    {{-8, -8, -8, -7, -7, -8, -5, 300, 3800, 200, 15, 15, 6, 10, 9}},
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
    {{0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 17, 8}},
};
constexpr int32_t kSourceGain[VOICE_QUALITY_ROWS] = {17368, 17368, 17368, 30000, 17368,
                                                     24000, 24000, 17368, 17368, 20000};

// A vowel at rest: AV 60, F0 100 Hz, F1 500 Hz, F2 1404 Hz, F3 2304 Hz, F4 3296 Hz.
constexpr std::array<uint8_t, TRACK_COUNT> kVowel = {60,  0,  0,  0,  0,   0,  0, 0, 0, 125, 113,
                                                     144, 206, 50, 50, 70, 14, 50, 17, 8, 0, 0};

std::array<uint8_t, TRACK_COUNT> Fricative() {
  auto f = kVowel;
  f[P_AV] = 0;
  f[P_AF] = 60;
  f[P_A2] = 40;
  f[P_A3] = 50;
  f[P_A4] = 55;
  f[P_A5] = 60;
  f[P_A6] = 60;
  f[P_AB] = 30;
  f[P_NZ] = 0x50;
  return f;
}

std::array<uint8_t, TRACK_COUNT> Silent() {
  auto f = kVowel;
  f[P_AV] = f[P_AF] = f[P_AH] = 0;
  return f;
}

int observedError = 0;
int errorCount = 0;
void RecordError(int code) {
  observedError = code;
  ++errorCount;
}

class Synth {
 public:
  explicit Synth(int sampleRate, bool spanish = false) {
    data_ = {kVowel.data(), nullptr, kRows, kSourceGain, static_cast<uint8_t>(spanish ? 22 : 0), !spanish, 0};
    lang_.FrameRingControl = TestFrameRingControl;
    lang_.synth = &data_;
    ctx_ = test::MakeSynthContext(lang_, sampleRate, buffer_.data(),
                                  static_cast<uint32_t>(buffer_.size()));
  }

  EngineContext& ctx() { return *ctx_; }
  void SetFricationAttenuation(int32_t db) { data_.fricationAttenuation = db; }
  void SetFricationFormantFloor(bool on) { data_.fricationFormantFloor = on; }

  // Converts the next waiting frame; gives its control words.
  SynthFrame Convert() {
    FrameToSynthControls(*ctx_);
    const SynthFrame f = ctx_->synthFrame;
    ctx_->frameReady = 0;
    return f;
  }

  void Push(const std::array<uint8_t, TRACK_COUNT>& par, int count = 1, bool tone = false,
            bool segmentEnd = false) {
    auto& st = ctx_->backEndStorage.As<TestRingState>();
    for (int k = 0; k < count; ++k) {
      const int frame = st.written & 255;
      for (int t = 0; t < TRACK_COUNT; ++t) ctx_->frameRing.tracks[t][frame] = par[t];
      if (tone) ctx_->frameRing.tone.Set(frame);
      if (segmentEnd) ctx_->frameRing.segmentEnd.Set(frame);
      ++st.written;
    }
  }

  // Converts and renders every waiting frame; gives the samples of each frame.
  std::vector<std::vector<int16_t>> RenderAll() {
    std::vector<std::vector<int16_t>> frames;
    for (;;) {
      FrameToSynthControls(*ctx_);
      if (!ctx_->frameReady) break;
      ctx_->outputBytes = 0;
      RenderFrame(*ctx_, ctx_->sampleRate, ctx_->synthFrame);
      ctx_->frameReady = 0;
      std::vector<int16_t> pcm(ctx_->outputBytes / 2);
      std::memcpy(pcm.data(), buffer_.data(), ctx_->outputBytes);
      frames.push_back(std::move(pcm));
    }
    return frames;
  }

  std::vector<int16_t> RenderJoined() {
    std::vector<int16_t> all;
    for (const auto& f : RenderAll()) all.insert(all.end(), f.begin(), f.end());
    return all;
  }

 private:
  SynthData data_{};
  LanguageModule lang_{};
  std::unique_ptr<EngineContext> ctx_;
  std::array<uint8_t, 13500> buffer_{};
};

bool AllZero(const std::vector<int16_t>& s) {
  for (int16_t v : s)
    if (v != 0) return false;
  return true;
}

// The lag in [minLag, maxLag] with the strongest autocorrelation.
int StrongestLag(const std::vector<int16_t>& s, size_t from, size_t length, int minLag, int maxLag) {
  int best = 0;
  double bestValue = -1e300;
  for (int lag = minLag; lag <= maxLag; ++lag) {
    double sum = 0;
    for (size_t i = from; i < from + length; ++i) sum += double(s[i]) * double(s[i + lag]);
    if (sum > bestValue) {
      bestValue = sum;
      best = lag;
    }
  }
  return best;
}

// ---------------------------------------------------------------------------------------------

struct RateCase {
  int sampleRate;
  int samplesPerFrame;
  int16_t word2, word3, word12, word13, word33, word17;
};

class SynthRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(SynthRate, ResetLoadsTheStaticWordsOfTheRate) {
  const RateCase& rc = GetParam();
  Synth s(rc.sampleRate);
  EngineContext& ctx = s.ctx();
  ctx.frameReady = ctx.frameClaimed = ctx.hold = 1;
  ctx.synthFrame.w[SW_PERIOD_A] = 99;
  InitSynthTables(ctx);
  const uint16_t* w = ctx.synthFrame.w;
  EXPECT_EQ(int16_t(w[2]), rc.word2);
  EXPECT_EQ(int16_t(w[3]), rc.word3);
  EXPECT_EQ(int16_t(w[12]), rc.word12);
  EXPECT_EQ(int16_t(w[13]), rc.word13);
  EXPECT_EQ(w[19], 8192);
  EXPECT_EQ(int16_t(w[33]), rc.word33);
  EXPECT_EQ(int16_t(w[17]), rc.word17);
  for (int i : {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 18, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                29, 30, 31, 32, 34, 35, 36, 37, 38, 39})
    EXPECT_EQ(w[i], 0) << "word " << i;
  EXPECT_EQ(ctx.frameReady, 0);
  EXPECT_EQ(ctx.frameClaimed, 0);
  EXPECT_EQ(ctx.hold, 0);
  EXPECT_EQ(ctx.synth.noise, 0xAAAAu);
  EXPECT_EQ(ctx.synth.samplesPerFrame, rc.samplesPerFrame);
  EXPECT_EQ(ctx.synth.flutter, 85);
}

// The resonator tables, built by rule, must give back the fixed resonators' coefficients that
// are given as numbers: resonator 6 (about 4950 Hz, 800 Hz wide at 11025 Hz; 3740 Hz at 8000 Hz)
// and the nasal pole (about 242 Hz, 100 Hz wide).
TEST_P(SynthRate, RuleBuiltTablesReproduceTheFixedResonators) {
  const RateCase& rc = GetParam();
  const RateTables& rt = RateTablesFor(rc.sampleRate);
  auto b = [&](int hz, int bw) {
    return FixMul12(rt.radiusTable[bw / 4], rt.cosTable[(hz + 4) / 8]);
  };
  auto c = [&](int bw) { return rt.radiusSquaredTable[bw / 4] * 4; };
  const int r6 = rc.sampleRate == 8000 ? 3740 : 4950;
  EXPECT_NEAR(b(r6, 800), rc.word2, 120);
  EXPECT_NEAR(c(800), rc.word3, 120);
  EXPECT_NEAR(b(242, 100), rc.word12, 120);
  EXPECT_NEAR(c(100), rc.word13, 120);
}

TEST_P(SynthRate, ConstantVoicedFrameHasThePitchPeriodOfF0) {
  const RateCase& rc = GetParam();
  Synth s(rc.sampleRate);
  s.Push(kVowel, 40);
  const auto frames = s.RenderAll();
  ASSERT_EQ(frames.size(), 40u);
  for (const auto& f : frames) ASSERT_EQ(f.size(), size_t(rc.samplesPerFrame));
  std::vector<int16_t> pcm;
  for (const auto& f : frames) pcm.insert(pcm.end(), f.begin(), f.end());
  EXPECT_FALSE(AllZero(pcm));
  // 100 Hz: 110 samples at 11025 Hz, 80 at 8000 Hz.
  const int expected = rc.sampleRate / 100;
  EXPECT_EQ(StrongestLag(pcm, 10 * rc.samplesPerFrame, 20 * rc.samplesPerFrame, 40, 150), expected);
}

TEST_P(SynthRate, FramesWithoutSoundFallSilentFromTheThird) {
  const RateCase& rc = GetParam();
  Synth s(rc.sampleRate);
  s.Push(kVowel, 10);
  s.Push(Silent(), 6);
  s.Push(kVowel, 3);
  const auto frames = s.RenderAll();
  ASSERT_EQ(frames.size(), 19u);
  EXPECT_FALSE(AllZero(frames[10]));  // the first silent frame still rings
  for (int k = 12; k < 16; ++k) EXPECT_TRUE(AllZero(frames[k])) << "frame " << k;
  EXPECT_FALSE(AllZero(frames[17]));  // sound comes back with the next sounding frame
}

// Pause frames of a voice whose quality row adds aspiration (row 3: AH 17, a level too low to
// be heard) never count as silent frames, so nothing forces their samples to 0: the resonators'
// rings must die out by themselves, to exactly zero, within a few frames, and stay there. Row 5
// adds AH 6; row 0 adds nothing (its pause frames are silenced from the third on).
TEST_P(SynthRate, RingsDecayToDigitalZeroWhenEverySourceIsOff) {
  const RateCase& rc = GetParam();
  for (uint8_t row : {0x00, 0x30, 0x50}) {
    SCOPED_TRACE(::testing::Message() << "row " << (row >> 4));
    Synth s(rc.sampleRate);
    auto vowel = kVowel;
    auto fricative = Fricative();
    auto pause = Silent();
    vowel[P_VQ] = fricative[P_VQ] = pause[P_VQ] = row;
    s.Push(vowel, 20);
    s.Push(fricative, 10);
    s.Push(vowel, 10);
    s.Push(pause, 100);
    s.Push(vowel, 5);
    const auto frames = s.RenderAll();
    ASSERT_EQ(frames.size(), 145u);
    EXPECT_FALSE(AllZero(frames[39]));
    for (int k = 44; k < 140; ++k) EXPECT_TRUE(AllZero(frames[k])) << "pause frame " << k - 40;
    EXPECT_FALSE(AllZero(frames[141]));  // and the voice comes back
  }
}

// Each branch rings out on its own: after a fricative the parallel branch's memories reach zero
// while the vowel that follows goes on sounding through the cascade, and after a vowel the
// cascade's reach zero while a fricative without voicing or aspiration sounds.
TEST_P(SynthRate, EachBranchRingsOutToZeroWhileTheOtherSounds) {
  const RateCase& rc = GetParam();
  auto parallelMemories = [](const SynthState& st) {
    return std::vector<int32_t>{st.par6.y1, st.par6.y2, st.par5.y1, st.par5.y2, st.par4.y1,
                                st.par4.y2, st.par3.y1, st.par3.y2, st.par2.y1, st.par2.y2};
  };
  auto cascadeMemories = [](const SynthState& st) {
    return std::vector<int32_t>{st.input.y1, st.input.y2, st.f4.y1,        st.f4.y2,
                                st.f3.y1,    st.f3.y2,    st.f2.y1,        st.f2.y2,
                                st.nasalPole.y1, st.nasalPole.y2, st.nasalX1, st.nasalX2,
                                st.f1.y1,    st.f1.y2};
  };
  const std::vector<int32_t> zeros10(10, 0);
  const std::vector<int32_t> zeros14(14, 0);

  Synth s(rc.sampleRate);
  s.Push(Fricative(), 10);
  s.RenderAll();
  EXPECT_NE(parallelMemories(s.ctx().synth), zeros10);
  s.Push(kVowel, 5);
  const auto vowel = s.RenderAll();
  EXPECT_EQ(parallelMemories(s.ctx().synth), zeros10);
  EXPECT_FALSE(AllZero(vowel.back()));

  EXPECT_NE(cascadeMemories(s.ctx().synth), zeros14);
  s.Push(Fricative(), 5);  // AV 0, AH 0: nothing reaches the cascade
  const auto fricative = s.RenderAll();
  EXPECT_EQ(cascadeMemories(s.ctx().synth), zeros14);
  EXPECT_FALSE(AllZero(fricative.back()));
}

// A long steady vowel carries no offset: its mean sample, over whole pitch periods, lies within
// one step of the output filter (the sample is 8 times its value) of zero. (Row 5's extreme
// jitter makes the periods uneven, so it is left out.)
TEST_P(SynthRate, LongVowelHasNoOffset) {
  const RateCase& rc = GetParam();
  for (uint8_t row : {0x00, 0x30}) {
    SCOPED_TRACE(::testing::Message() << "row " << (row >> 4));
    Synth s(rc.sampleRate);
    auto vowel = kVowel;
    vowel[P_VQ] = row;
    s.Push(vowel, 120);
    const auto pcm = s.RenderJoined();
    ASSERT_EQ(pcm.size(), 120u * rc.samplesPerFrame);
    // From the 20th frame: 100 frames of 10 ms, 100 periods of the vowel's 100 Hz.
    double sum = 0;
    for (size_t i = 20u * rc.samplesPerFrame; i < pcm.size(); ++i) sum += pcm[i];
    const double mean = sum / (100.0 * rc.samplesPerFrame);
    EXPECT_LT(std::abs(mean), 8.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, SynthRate,
                         ::testing::Values(RateCase{11025, 110, -24759, 20770, 31521, 30905, 30905,
                                                    17368},
                                           RateCase{8000, 80, -23422, 17481, 30914, 30245, 30245,
                                                    0}));

// Every converted frame carries the fixed words of its rate (input stage 37-39, resonator 5 in
// 4, 5, 21), and F4 (bandwidth 300 Hz of row 0) at or above half the sample rate is lowered to
// (rate / 2 - 10) / 16: 249, 3984 Hz, at 8000 Hz. Expected coefficients from the resonator rule
// B = R c >> 12, C = 4 S, A = S - (R c >> 13) + 8192 with R = 7282, S = 6472 at 8000 Hz and
// R = 7521, S = 6905 at 11025 Hz, and c = CosTable[F4 x 2].
TEST(SynthConverter, FixedWordsOfTheRateAndF4BelowHalfTheRate) {
  struct Case {
    int rate;
    uint8_t f4;
    int16_t b, c;
    uint16_t a;
  };
  const Case cases[] = {
      {8000, 255, -29127, 25888, 29228},   // 4080 Hz: lowered to 3984 Hz (c = -16383)
      {8000, 250, -29127, 25888, 29228},   // exactly 4000 Hz: lowered too
      {8000, 248, -29120, 25888, 29224},   // 3968 Hz: kept (c = -16379)
      {11025, 255, -20604, 27620, 25399},  // 4080 Hz is below 5512 Hz: kept (c = -11221)
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.rate << " Hz, F4 track " << int(k.f4));
    Synth s(k.rate);
    auto frame = kVowel;
    frame[P_F4] = k.f4;
    s.Push(frame);
    FrameToSynthControls(s.ctx());
    ASSERT_TRUE(s.ctx().frameReady);
    const uint16_t* w = s.ctx().synthFrame.w;
    EXPECT_EQ(int16_t(w[SW_F4_B]), k.b);
    EXPECT_EQ(int16_t(w[SW_F4_C]), k.c);
    EXPECT_EQ(w[SW_F4_A], k.a);
    const bool r8000 = k.rate == 8000;
    EXPECT_EQ(w[SW_IN_A], r8000 ? 5000 : 11354);
    EXPECT_EQ(w[SW_IN_B], 0);
    EXPECT_EQ(w[SW_IN_C], 0);
    EXPECT_EQ(int16_t(w[SW_R5_B]), r8000 ? -28924 : -24550);
    EXPECT_EQ(w[SW_R5_C], r8000 ? 25889 : 28898);
    EXPECT_EQ(w[SW_R5_A], r8000 ? 13991 : 27691);
  }
}

TEST(SynthConverter, SilenceBitFromTheThirdSilentFrameOnly) {
  Synth s(11025);
  s.Push(Silent(), 4);
  s.Push(Fricative(), 1);
  std::vector<bool> silent;
  for (;;) {
    FrameToSynthControls(s.ctx());
    if (!s.ctx().frameReady) break;
    silent.push_back(s.ctx().synthFrame.w[SW_SOURCE] & SOURCE_SILENCE);
    s.ctx().frameReady = 0;
  }
  EXPECT_EQ(silent, (std::vector<bool>{false, false, true, true, false}));
}

TEST(SynthConverter, MuteSilencesFromTheNextConversion) {
  Synth s(11025);
  s.Push(kVowel, 5);
  s.Push(Fricative(), 5);
  s.ctx().mute = 1;
  EXPECT_TRUE(AllZero(s.RenderJoined()));
  s.ctx().mute = 0;
  s.Push(kVowel, 3);
  EXPECT_FALSE(AllZero(s.RenderJoined()));
}

TEST(SynthConverter, LowF0IsReportedAndRaisedTo65Hz) {
  Synth s(11025);
  auto low = kVowel;
  low[P_F0] = 20;  // 40 Hz
  s.Push(low);
  errorCount = 0;
  SetPipelineErrorObserver(RecordError);
  s.RenderAll();
  SetPipelineErrorObserver(nullptr);
  EXPECT_EQ(errorCount, 1);
  EXPECT_EQ(observedError, 101);
  EXPECT_EQ(s.ctx().synthFrame.w[SW_PERIOD_A], 11025 / 65);
  EXPECT_EQ(s.ctx().synthFrame.w[SW_PERIOD_B], 11025 / 65);
}

TEST(SynthConverter, UnvoicedFrameHasNoPeriodsAndFricationGetsItsNoiseControl) {
  Synth s(11025);
  s.Push(Fricative());
  s.RenderAll();
  const uint16_t* w = s.ctx().synthFrame.w;
  EXPECT_EQ(w[SW_PERIOD_A], 0);
  EXPECT_EQ(w[SW_PERIOD_B], 0);
  EXPECT_EQ(w[SW_AMP_A], 0);
  // P_NZ high nibble 5, plus one, in bits 8-12.
  EXPECT_EQ(w[SW_SOURCE], 6 << 8);
  EXPECT_NE(w[SW_BYPASS_GAIN], 0);
  EXPECT_NE(w[SW_PAR2_GAIN], 0);
}

TEST(SynthConverter, VoicingAboveTheTopLevelStaysAtTheLoudestStep) {
  // AV may reach 80 but the level table's loudest step is at AV 72; louder frames must keep
  // their voicing, never fall silent on the table's closing zero.
  auto loud = kVowel;
  loud[P_AV] = 80;
  Synth top(11025);
  top.Push(loud);
  top.RenderAll();
  auto atTop = kVowel;
  atTop[P_AV] = 72;
  Synth reference(11025);
  reference.Push(atTop);
  reference.RenderAll();
  EXPECT_NE(top.ctx().synthFrame.w[SW_AMP_A], 0);
  EXPECT_EQ(top.ctx().synthFrame.w[SW_AMP_A], reference.ctx().synthFrame.w[SW_AMP_A]);
}

TEST(SynthConverter, VoiceQualityRowReplacesSourceAndCapsAspiration) {
  Synth s(11025);
  auto f = kVowel;
  f[P_VQ] = 0x30;
  f[P_AH] = 100;  // + 17 of the row, capped at 107
  s.Push(f);
  s.RenderAll();
  const uint16_t* w = s.ctx().synthFrame.w;
  EXPECT_EQ(w[SW_SOURCE] & 31, 11);
  EXPECT_EQ(w[SW_VOICE_GAIN], 30000);
  EXPECT_EQ(w[SW_ASP_GAIN], 32612);  // level 105 + 107
}

TEST(SynthConverter, FlutterAndShimmerVaryThePeriodsAndAmplitudes) {
  Synth s(11025);
  auto f = kVowel;
  f[P_VQ] = 0x50;
  s.Push(f, 20);
  std::vector<int> periods;
  std::vector<int> amplitudes;
  for (;;) {
    FrameToSynthControls(s.ctx());
    if (!s.ctx().frameReady) break;
    periods.push_back(s.ctx().synthFrame.w[SW_PERIOD_A]);
    periods.push_back(s.ctx().synthFrame.w[SW_PERIOD_B]);
    amplitudes.push_back(int16_t(s.ctx().synthFrame.w[SW_AMP_A]));
    s.ctx().frameReady = 0;
  }
  int distinctPeriods = 0;
  for (size_t i = 1; i < periods.size(); ++i) distinctPeriods += periods[i] != periods[0];
  EXPECT_GT(distinctPeriods, 0);
  int distinctAmps = 0;
  for (size_t i = 1; i < amplitudes.size(); ++i) distinctAmps += amplitudes[i] != amplitudes[0];
  EXPECT_GT(distinctAmps, 0);
  for (int p : periods) {
    EXPECT_GT(p, 0);
    EXPECT_LT(p, 11025 / 30);
  }
}

TEST(SynthConverter, SegmentAndToneMarksAreTakenAndCleared) {
  Synth s(11025);
  s.Push(kVowel, 1, /*tone=*/true, /*segmentEnd=*/true);
  s.Push(kVowel, 1);
  FrameToSynthControls(s.ctx());
  EXPECT_EQ(s.ctx().frameRing.playedSegments, 1);
  EXPECT_FALSE(s.ctx().frameRing.segmentEnd.Test(0));
  EXPECT_FALSE(s.ctx().frameRing.tone.Test(0));
  // A tone frame counts F1 in 10 Hz units: a different F1 coefficient from the plain frame.
  const uint16_t toneF1 = s.ctx().synthFrame.w[SW_F1_B];
  s.ctx().frameReady = 0;
  FrameToSynthControls(s.ctx());
  EXPECT_EQ(s.ctx().frameRing.playedSegments, 1);
  EXPECT_NE(s.ctx().synthFrame.w[SW_F1_B], toneF1);
}

TEST(SynthConverter, NothingHappensWithoutAFrameOrWhileTheSlotIsTaken) {
  Synth s(11025);
  FrameToSynthControls(s.ctx());
  EXPECT_EQ(s.ctx().frameReady, 0);
  EXPECT_EQ(s.ctx().frameClaimed, 0);
  s.Push(kVowel, 2);
  FrameToSynthControls(s.ctx());
  EXPECT_EQ(s.ctx().frameReady, 1);
  EXPECT_EQ(s.ctx().frameRing.readCounter, 1);
  FrameToSynthControls(s.ctx());  // the ready frame has not been rendered: the next one waits
  EXPECT_EQ(s.ctx().frameRing.readCounter, 1);
}

TEST(SynthConverter, SpanishBuildRaisesLowAmplitudesInTheRing) {
  Synth s(11025, /*spanish=*/true);
  auto f = Fricative();
  f[P_AV] = 0;
  f[P_AH] = 30;
  s.Push(f);
  s.RenderAll();
  EXPECT_EQ(s.ctx().frameRing.tracks[P_AV][0], 22);
  EXPECT_EQ(s.ctx().frameRing.tracks[P_AF][0], 60);
  EXPECT_EQ(s.ctx().frameRing.tracks[P_AH][0], 30);
  EXPECT_EQ(s.ctx().synthFrame.w[SW_SOURCE] & 0x1F00, 0);  // no noise control in word 0
}

// A Spanish frame with AV, AF and AH all 0 stands for silence: it is not lifted, and from the
// third such frame on the output is digital zero even in a voice whose row adds aspiration.
TEST(SynthConverter, SpanishBuildLeavesSilentFramesSilent) {
  Synth s(11025, /*spanish=*/true);
  auto vowel = kVowel;
  auto pause = Silent();
  vowel[P_VQ] = pause[P_VQ] = 0x30;  // row 3 adds 17 to AH
  s.Push(vowel, 10);
  s.Push(pause, 30);
  const auto frames = s.RenderAll();
  ASSERT_EQ(frames.size(), 40u);
  for (int t : {P_AV, P_AF, P_AH}) EXPECT_EQ(s.ctx().frameRing.tracks[t][20], 0) << t;
  for (int k = 13; k < 40; ++k) EXPECT_TRUE(AllZero(frames[k])) << "pause frame " << k - 10;
}

// Every track at its extremes, alone and together, in plain and tone frames, at both rates:
// every lookup stays inside its table (the sanitizer build checks) and each frame gives its
// samples.
TEST(SynthConverter, ExtremeTrackValuesStayInsideEveryTable) {
  for (int rate : {11025, 8000}) {
    Synth s(rate);
    std::vector<std::array<uint8_t, TRACK_COUNT>> frames;
    for (int t = 0; t < TRACK_COUNT; ++t) {
      for (uint8_t v : {uint8_t(0), uint8_t(1), uint8_t(254), uint8_t(255)}) {
        auto f = kVowel;
        f[P_AF] = 60;
        f[t] = v;
        frames.push_back(f);
      }
    }
    std::array<uint8_t, TRACK_COUNT> all{};
    all.fill(255);
    frames.push_back(all);
    all.fill(0);
    frames.push_back(all);
    uint32_t seed = 12345;
    for (int k = 0; k < 200; ++k) {
      std::array<uint8_t, TRACK_COUNT> f{};
      for (auto& v : f) {
        seed = seed * 1103515245u + 12345u;
        v = uint8_t(seed >> 16);
      }
      frames.push_back(f);
    }
    size_t pushed = 0;
    size_t rendered = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      s.Push(frames[i], 3, /*tone=*/i % 2 == 1);
      pushed += 3;
      for (const auto& pcm : s.RenderAll()) {
        ASSERT_EQ(pcm.size(), size_t(rate / 100));
        ++rendered;
      }
    }
    EXPECT_EQ(rendered, pushed);
  }
}

TEST(SynthRenderer, SameFramesGiveTheSamePcmByteForByte) {
  auto run = [](Synth& s) {
    auto f = kVowel;
    f[P_VQ] = 0x50;  // jitter and shimmer
    s.Push(f, 30);
    s.Push(Fricative(), 20);
    auto breathy = kVowel;
    breathy[P_AH] = 50;
    breathy[P_AF] = 20;
    s.Push(breathy, 20);
    return s.RenderJoined();
  };
  Synth a(11025);
  Synth b(11025);
  const auto first = run(a);
  const auto second = run(b);
  ASSERT_EQ(first.size(), 70u * 110u);
  EXPECT_FALSE(AllZero(first));
  EXPECT_EQ(first, second);
  // A fresh reset of a used context gives the same audio again: no state outside the context.
  InitSynthTables(a.ctx());
  ResetRenderer(a.ctx(), 11025);
  ResetFrameConverter(a.ctx());
  EXPECT_EQ(run(a), first);
}

// FNV-1a (64 bits) of the samples' bytes, little-endian.
uint64_t Checksum(const std::vector<int16_t>& samples) {
  uint64_t h = 14695981039346656037ull;
  for (int16_t v : samples) {
    for (int shift : {0, 8}) {
      h ^= (static_cast<uint16_t>(v) >> shift) & 0xFF;
      h *= 1099511628211ull;
    }
  }
  return h;
}

// A fixed sequence of frames that goes through every path of the renderer: moving vowels, the
// jitter and shimmer row, fricatives voiced and not, breathy frames, tone frames, the nasal zero
// over its range, pauses that decay and pauses that are silenced, and pseudo-random frames (every
// track anywhere in its byte) that drive the resonators into saturation.
std::vector<int16_t> RenderFixedSequence(int sampleRate) {
  Synth s(sampleRate);
  for (int k = 0; k < 30; ++k) {
    auto f = kVowel;
    f[P_F1] = static_cast<uint8_t>(100 + 2 * k);
    f[P_F2] = static_cast<uint8_t>(80 + 3 * k);
    f[P_F0] = static_cast<uint8_t>(45 + k);
    s.Push(f);
  }
  auto jittered = kVowel;
  jittered[P_VQ] = 0x50;
  s.Push(jittered, 20);
  s.Push(Fricative(), 15);
  auto voicedFricative = Fricative();
  voicedFricative[P_AV] = 50;
  s.Push(voicedFricative, 10);
  auto breathy = kVowel;
  breathy[P_AH] = 50;
  breathy[P_AF] = 20;
  breathy[P_VQ] = 0x30;
  s.Push(breathy, 20);
  s.Push(kVowel, 10, /*tone=*/true);
  for (int k = 0; k < 10; ++k) {
    auto nasal = kVowel;
    nasal[P_FN] = static_cast<uint8_t>(k * 28);
    s.Push(nasal);
  }
  auto decaying = Silent();
  decaying[P_VQ] = 0x30;
  s.Push(decaying, 12);
  s.Push(kVowel, 5);
  s.Push(Silent(), 12);
  uint32_t seed = 2024;
  for (int k = 0; k < 60; ++k) {
    std::array<uint8_t, TRACK_COUNT> f{};
    for (auto& v : f) {
      seed = seed * 1103515245u + 12345u;
      v = static_cast<uint8_t>(seed >> 16);
    }
    s.Push(f, 2, /*tone=*/k % 7 == 3);
  }
  s.Push(kVowel, 10);
  return s.RenderJoined();
}

// Checksums of the fixed sequence, recorded from the renderer as it stood after the silence mends
// and before its speed work. Any change of any sample changes them: the renderer's arithmetic is
// fixed, and work on its speed must leave every sample as it is.
TEST(SynthRenderer, ChecksumOfAFixedFrameSequence) {
  struct Case {
    int rate;
    size_t samples;
    uint64_t checksum;
  };
  const Case cases[] = {
      {11025, 274u * 110u, 0xaafa36da78afbc93ull},
      {8000, 274u * 80u, 0x4fe8f48b2bc711c2ull},
  };
  // Both ways of running the cascade (the vector one only where the processor has it).
  for (bool vector : {true, false}) {
    SCOPED_TRACE(UseVectorCascade(vector) ? "vector cascade" : "sample-by-sample cascade");
    for (const Case& c : cases) {
      const std::vector<int16_t> pcm = RenderFixedSequence(c.rate);
      EXPECT_EQ(pcm.size(), c.samples) << c.rate;
      EXPECT_EQ(Checksum(pcm), c.checksum) << c.rate << " Hz: 0x" << std::hex << Checksum(pcm);
    }
  }
  UseVectorCascade(true);
}

// A voice's quality row moves the resonators but not the frication levels: the gains of the
// fixed parallel resonators and of the bypass, which no formant moves, are those of the frame
// itself (row 3 lowers F1-F4 by a fifth or more).
TEST(SynthConverter, QualityRowLeavesTheFricationLevelsAlone) {
  Synth s(11025);
  auto fricative = Fricative();
  fricative[P_AB] = 30;
  s.Push(fricative);
  fricative[P_VQ] = 0x30;
  s.Push(fricative);
  const SynthFrame own = s.Convert();
  const SynthFrame lowered = s.Convert();
  for (int word : {SW_PAR6_GAIN, SW_PAR5_GAIN, SW_BYPASS_GAIN}) {
    EXPECT_NE(own.w[word], 0) << word;
    EXPECT_EQ(lowered.w[word], own.w[word]) << word;
  }
  EXPECT_NE(lowered.w[SW_F2_B], own.w[SW_F2_B]);  // while the resonators do move
}

// The language's frication attenuation lowers every parallel level as that many dB less
// frication would, and leaves the frame the fricative it is: a frication of 60 attenuated by 11
// has the parallel gains of a frication of 49 and keeps the noise control of one above 49.
TEST(SynthConverter, FricationAttenuationLowersOnlyTheHighParallelLevels) {
  auto convert = [](int32_t db, uint8_t af) {
    Synth s(11025);
    s.SetFricationAttenuation(db);
    auto fricative = Fricative();
    fricative[P_AB] = 60;
    fricative[P_AF] = af;
    fricative[P_NZ] = 0x30;
    s.Push(fricative);
    return s.Convert();
  };
  const SynthFrame full = convert(0, 60);
  const SynthFrame soft = convert(11, 60);
  const SynthFrame weaker = convert(0, 49);
  // The branches near 4-5 kHz, where a sibilant's hiss lies, take the attenuation as 11 dB less AF.
  for (int word : {SW_PAR6_GAIN, SW_PAR5_GAIN}) EXPECT_EQ(soft.w[word], weaker.w[word]) << word;
  EXPECT_LT(static_cast<int16_t>(soft.w[SW_PAR6_GAIN]), static_cast<int16_t>(full.w[SW_PAR6_GAIN]));
  // The lower branches and the bypass (the bursts, /f/, /x/) keep their level.
  for (int word : {SW_PAR4_GAIN, SW_PAR3_GAIN, SW_PAR2_GAIN, SW_BYPASS_GAIN}) {
    EXPECT_EQ(soft.w[word], full.w[word]) << word;
  }
  EXPECT_EQ(soft.w[SW_BYPASS_GAIN], 4 * LevelTable[37 + 60 + 60]);
  EXPECT_EQ(soft.w[SW_SOURCE], full.w[SW_SOURCE]);
  EXPECT_NE(soft.w[SW_SOURCE] & 0x1F00, 0);
  EXPECT_EQ(soft.w[SW_ASP_GAIN], full.w[SW_ASP_GAIN]);
}

// With the formant floor, a fricative whose F1 and F2 lie at a stop's low locus takes the
// parallel gains of one at the neutral frame's F1 and F2 (the vowel above: F1 500 Hz, F2 1404
// Hz); without it, every frication branch sinks with them. Above the neutral formants the floor
// changes nothing.
TEST(SynthConverter, FricationFormantFloorKeepsAFricativeAtALowLocusAudible) {
  auto convert = [](bool floor, uint8_t f1, uint8_t f2) {
    Synth s(11025);
    s.SetFricationFormantFloor(floor);
    auto fricative = Fricative();
    fricative[P_F1] = f1;
    fricative[P_F2] = f2;
    s.Push(fricative);
    return s.Convert();
  };
  const SynthFrame neutral = convert(false, kVowel[P_F1], kVowel[P_F2]);
  const SynthFrame lowFloored = convert(true, 75, 50);
  const SynthFrame low = convert(false, 75, 50);
  for (int word : {SW_PAR6_GAIN, SW_PAR5_GAIN, SW_PAR4_GAIN, SW_PAR3_GAIN}) {
    EXPECT_EQ(lowFloored.w[word], neutral.w[word]) << word;
    EXPECT_LT(std::abs(static_cast<int16_t>(low.w[word])), std::abs(static_cast<int16_t>(neutral.w[word]))) << word;
  }
  const SynthFrame highFloored = convert(true, 175, 160);
  const SynthFrame high = convert(false, 175, 160);
  for (int word : {SW_PAR6_GAIN, SW_PAR5_GAIN, SW_PAR4_GAIN, SW_PAR3_GAIN, SW_PAR2_GAIN}) {
    EXPECT_EQ(highFloored.w[word], high.w[word]) << word;
  }
}

TEST(SynthRenderer, FricationAloneProducesSound) {
  Synth s(8000);
  s.Push(Fricative(), 10);
  const auto pcm = s.RenderJoined();
  ASSERT_EQ(pcm.size(), 800u);
  EXPECT_FALSE(AllZero(pcm));
}

TEST(SynthRenderer, NeverWritesPastTheOutputBuffer) {
  Synth s(11025);
  s.Push(kVowel);
  FrameToSynthControls(s.ctx());
  std::array<uint8_t, 64> small{};
  small.fill(0x5A);
  s.ctx().outputBuffer = small.data();
  s.ctx().outputCapacity = 40;
  s.ctx().outputBytes = 10;
  RenderFrame(s.ctx(), 11025, s.ctx().synthFrame);
  EXPECT_EQ(s.ctx().outputBytes, 40u);
  for (size_t i = 40; i < small.size(); ++i) EXPECT_EQ(small[i], 0x5A);
}

TEST(SynthHandover, Operations) {
  Synth s(11025);
  EngineContext& ctx = s.ctx();
  EXPECT_FALSE(ControlFrameHandover(ctx, HANDOVER_IS_READY));
  EXPECT_TRUE(ControlFrameHandover(ctx, HANDOVER_CLAIM));
  EXPECT_FALSE(ControlFrameHandover(ctx, HANDOVER_CLAIM));  // already claimed
  EXPECT_TRUE(ControlFrameHandover(ctx, HANDOVER_MARK_READY));
  EXPECT_EQ(ctx.frameClaimed, 0);
  EXPECT_TRUE(ControlFrameHandover(ctx, HANDOVER_IS_READY));
  EXPECT_FALSE(ControlFrameHandover(ctx, HANDOVER_CLAIM));  // a frame is ready
  ControlFrameHandover(ctx, HANDOVER_CLEAR_READY);
  EXPECT_FALSE(ControlFrameHandover(ctx, HANDOVER_IS_READY));
  EXPECT_TRUE(ControlFrameHandover(ctx, HANDOVER_CLAIM));
  for (int op : {0, 1, 2, 7, -1}) EXPECT_FALSE(ControlFrameHandover(ctx, op)) << op;
}

TEST(SynthHelpers, FillTrackFramesWrapsAroundTheRing) {
  Synth s(11025);
  EngineContext& ctx = s.ctx();
  FillTrackFrames(ctx, P_F2, 250, 10, 77);
  for (int f = 0; f < RING_FRAMES; ++f) {
    const bool inside = f >= 250 || f <= 3;
    EXPECT_EQ(ctx.frameRing.tracks[P_F2][f], inside ? 77 : 0) << f;
  }
  EXPECT_EQ(ctx.frameRing.tracks[P_F1][250], 0);
  FillTrackFrames(ctx, TRACK_COUNT, 0, 10, 1);  // no such track: nothing is written
  FillTrackFrames(ctx, -1, 0, 10, 1);
  for (int t = 0; t < TRACK_COUNT; ++t) EXPECT_EQ(ctx.frameRing.tracks[t][5], 0);
}

struct MulCase {
  int32_t a, b, q15, m11, m12, m13;
};

// Eight times the filter value up to -1.7 dBFS; above, a smooth bend that keeps growing with the
// value, stays symmetric and never reaches full scale, however loud the filter gets.
TEST(SynthHelpers, OutputSampleIsEightTimesTheFilterValueAndBendsBelowFullScale) {
  for (int32_t out : {0, 1, -1, 100, -100, 3000, -3000, 3375, -3375}) {
    EXPECT_EQ(OutputSample(out), out * 8) << out;
  }
  int previous = OutputSample(3375);
  for (int32_t out = 3376; out <= 32767; ++out) {
    const int sample = OutputSample(out);
    EXPECT_GE(sample, previous) << out;
    EXPECT_LE(sample - previous, 8) << out;  // no step at the knee or above it
    EXPECT_LT(sample, 32767) << out;
    EXPECT_EQ(OutputSample(-out), -sample) << out;
    previous = sample;
  }
  EXPECT_GT(OutputSample(4096), 29000);  // what was full scale still sounds near it
  EXPECT_LT(OutputSample(-32768), -32000);
  EXPECT_GT(OutputSample(-32768), -32767);
}

TEST(SynthHelpers, ScalingBackRoundsToNearestOrTowardZero) {
  struct Case {
    int32_t a;
    int k;
    int32_t nearest, towardZero;
  };
  const Case cases[] = {
      {0, 15, 0, 0},
      {-1, 15, 0, 0},            // an arithmetic shift would give -1
      {16383, 15, 0, 0},
      {16384, 15, 1, 0},         // a half rounds up
      {-16384, 15, 0, 0},
      {-16385, 15, -1, 0},
      {-32768, 15, -1, -1},
      {-65535, 15, -2, -1},
      {98303, 15, 3, 2},
      {24576, 14, 2, 1},
      {-24576, 14, -1, -1},
      {2147483647, 15, 65536, 65535},  // no overflow at the ends of the range
      {-2147483647 - 1, 15, -65536, -65536},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShiftToNearest(c.a, c.k), c.nearest) << c.a << " / 2^" << c.k;
    EXPECT_EQ(ShiftTowardZero(c.a, c.k), c.towardZero) << c.a << " / 2^" << c.k;
  }
}

TEST(SynthHelpers, FixedPointProducts) {
  const MulCase cases[] = {
      {32767, 32767, 32767, 524256, 262128, 131064},
      {-1, 16384, 0, -8, -4, -2},          // Q15 rounds toward zero; shifts round down
      {-32768, 32767, -32768, -524272, -262136, -131068},
      {1000, -3, 0, -2, -1, -1},
      {65536, 65536, 0, 0, 0, 0},          // the 32-bit product wraps to 0
      {12345, 6789, 2557, 40922, 20461, 10230},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FixMulQ15(c.a, c.b), c.q15) << c.a << " x " << c.b;
    EXPECT_EQ(FixMul11(c.a, c.b), c.m11) << c.a << " x " << c.b;
    EXPECT_EQ(FixMul12(c.a, c.b), c.m12) << c.a << " x " << c.b;
    EXPECT_EQ(FixMul13(c.a, c.b), c.m13) << c.a << " x " << c.b;
  }
}

// A whole run through the scheduler with the stub language: every frame stage 4 wrote comes
// out as one frame of samples, and the voiced ones are heard.
TEST(SynthPipeline, StubLanguageRunGivesSoundOfTheFrameLength) {
  for (int rate : {11025, 8000}) {
    test::TestEngine engine(test::StubLanguage(), static_cast<uint16_t>(rate));
    engine.Feed("one two");
    const test::RunResult run = engine.RunToEnd();
    ASSERT_TRUE(run.finished);
    const auto& pcm = engine.owner().pcm;
    EXPECT_EQ(pcm.size(), size_t(engine.FramesWritten()) * size_t(rate / 100) * 2);
    size_t nonZero = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) nonZero += (pcm[i] | pcm[i + 1]) != 0;
    EXPECT_GT(nonZero, pcm.size() / 8) << rate;
  }
}

}  // namespace
}  // namespace vlmr

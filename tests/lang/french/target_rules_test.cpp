// Rule-level tests of the French target rules: a current segment with hand-built neighbours,
// its table targets loaded, its rule and finisher run, and the shaping records checked.
#include "lang/french/target_rules.h"

#include <gtest/gtest.h>

#include <memory>

#include "lang/french/obstruent_rules.h"
#include "lang/french/stage4.h"
#include "lang/french/stage4_tables.h"
#include "lang/french/stage4_target_table.h"
#include "pipeline/engine_context.h"
#include "support/stub_language.h"

namespace {

using namespace vlmr;

// Checks the French target rules one segment at a time, by shaping a hand-built middle segment and
// reading back the tracks, targets and durations the rules leave in stage 4. Place links five
// nodes and points stage 4 at them; then the targets are loaded, the symbol's rule adjusts them
// and a finisher works on the result, an order the tests keep when they make those calls
// themselves. Other tests go through DispatchPhonemeRule and read the Saved values. The context
// and the nodes belong to the fixture, so state carries over between Place calls until SetUp
// replaces the context.
class TargetRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Table-driven tests call SetUp again for each case, so that no Previous or ring state leaks
    // from one case into the next. It destroys the old context, so a reference taken earlier
    // through ctx(), st() or T() must not be used afterwards.
    ctx_ = std::make_unique<EngineContext>(test::StubLanguage());
    ResetNodePool(ctx());
    fr::ResetFrameRings(ctx());
    fr::ResetTrackState(ctx());
  }
  EngineContext& ctx() { return *ctx_; }
  fr::Stage4& st() { return fr::Stage4Of(ctx()); }

  // Segments PP PREV CUR NEXT NN, linked in that order; CUR lasts `frames`.
  void Place(const char* symbols, uint32_t frames = 12) {
    // Reads exactly five characters, so shorter contexts must be padded with spaces; index 2 is
    // the segment under test.
    for (int k = 0; k < 5; ++k) {
      nodes_[k] = SegmentNode{};
      nodes_[k].flags = static_cast<uint32_t>(NodeKind::Segment);
      nodes_[k].symbol = static_cast<uint8_t>(symbols[k]);
      nodes_[k].value = 10;
      nodes_[k].second = 60;
      nodes_[k].prev = k > 0 ? &nodes_[k - 1] : nullptr;
      nodes_[k].next = k < 4 ? &nodes_[k + 1] : nullptr;
    }
    // Must follow the loop, which gives all five nodes a duration of 10.
    nodes_[2].value = frames;
    st().beforePrevious = &nodes_[0];
    st().previous = &nodes_[1];
    st().current = &nodes_[2];
    st().next = &nodes_[3];
    st().afterNext = &nodes_[4];
  }
  SegmentNode& Cur() { return nodes_[2]; }
  const fr::ParamTrack& T(int t) { return st().Track[t]; }

  // The symbol's rule with its finisher, as stage 4 runs it (without drawing).
  void Shape() {
    // Loading comes first because the rules modify the loaded targets; Place must already have set
    // the current segment.
    fr::LoadPhonemeTargets(ctx());
    switch (Cur().symbol) {
      case '@': case 'A': case 'E': case 'Q': case 'U': case 'a': case 'e': case 'q':
        fr::OpenVowelRule(ctx()); fr::FinishSonorant(ctx(), false); break;
      case 'L': fr::LateralRule(ctx()); fr::FinishSonorant(ctx(), false); break;
      case 'R': fr::RhoticRule(ctx()); fr::FinishSonorant(ctx(), false); break;
      case 'Y': fr::PalatalGlideRule(ctx()); fr::FinishSonorant(ctx(), false); break;
      case 'w': fr::SchwaGlideRule(ctx()); fr::FinishSonorant(ctx(), false); break;
      case 'T': fr::StopTRule(ctx()); fr::FinishObstruent(ctx(), false); break;
      case 'K': fr::StopKRule(ctx()); fr::FinishObstruent(ctx(), false); break;
      case 'G': fr::StopGRule(ctx()); fr::FinishObstruent(ctx(), false); break;
      case 'B': fr::StopBRule(ctx()); fr::FinishObstruent(ctx(), false); break;
      case ' ': fr::SilenceRule(ctx()); fr::FinishObstruent(ctx(), false); break;
      // FAIL returns from Shape only, so the calling test still runs its remaining checks.
      default: FAIL() << "no rule in this test for " << Cur().symbol;
    }
  }

  std::unique_ptr<EngineContext> ctx_;
  SegmentNode nodes_[5];
};

TEST_F(TargetRulesTest, MeanOrDrop) {
  // With 40 and 0 the mean is 20: a drop of 9 gives 31, which wins, while a drop of 30 gives 10,
  // so the mean wins. When the second value is the larger, it is expected back whole, 40 and not
  // the mean.
  EXPECT_EQ(fr::MeanOrDrop(40, 0, 9), 31);
  EXPECT_EQ(fr::MeanOrDrop(40, 0, 30), 20);
  EXPECT_EQ(fr::MeanOrDrop(0, 40, 0), 40);
  EXPECT_EQ(fr::MeanOrDrop(10, 10, 6), 10);
}

TEST_F(TargetRulesTest, OpenVowelsAfterNasalsStartFromTheNasalLocus) {
  struct Case {
    const char* symbols;
    int32_t weight;
    int sub;
    int32_t start;
  };
  // The weight is a fraction of 32767 and the division truncates. For `a` after `N`, -406 * 16400
  // / 32767 is -203, so F2 starts at 1447; for `a` after `M`, 1244 * 26568 / 32767 gives 1008.
  const Case cases[] = {
      // `a` after `N`: halfway between the locus 1650 and its own F2 (1244 Hz).
      {" Na  ", 16400, fr::SUB_TRANSITION, 1650 + (1244 - 1650) * 16400 / 32767},
      // `a` and `@` after `M`: from the locus 0, weight 26568, blend and transition.
      {" Ma  ", 26568, fr::SUB_BLEND_TRANSITION, 1244 * 26568 / 32767},
      {" M@  ", 26568, fr::SUB_BLEND_TRANSITION, (102 * 8 + 500) * 26568 / 32767},
  };
  for (const Case& c : cases) {
    SetUp();
    Place(c.symbols);
    Shape();
    EXPECT_EQ(T(P_F2).LocusWeight, c.weight) << c.symbols;
    EXPECT_EQ(T(P_F2).SubShape, c.sub) << c.symbols;
    EXPECT_EQ(T(P_F2).StartValue, c.start) << c.symbols;
    EXPECT_EQ(T(P_F2).BackTarget, c.start) << c.symbols;
  }
}

TEST_F(TargetRulesTest, OpenVowelEAfterNStartsBelowItsOwnF2) {
  Place(" Ne  ");
  Shape();
  // Works out to 1900 Hz, so the locus is 1700 and the expected start is 1700 + 100 = 1800.
  const int32_t f2k = 175 * 8 + 500;
  const int32_t locus = f2k - 200;
  EXPECT_EQ(T(P_F2).StartValue, locus + (f2k - locus) * 16400 / 32767);
}

TEST_F(TargetRulesTest, RBeforeAVowelOrGlideIsAFlap) {
  struct Case {
    const char* symbols;
    bool flap;
  };
  const Case cases[] = {{"aaRa ", true}, {"aaRY ", true}, {"aaRI ", true},
                        {"aaRw ", false}, {"aaRT ", false}, {"aaR  ", false}};
  for (const Case& c : cases) {
    SetUp();
    Place(c.symbols);
    Shape();
    // Comparing with the flag also makes the test fail if a flap appears where none is wanted.
    EXPECT_EQ(T(P_AV).Shape == fr::SHAPE_FLAP, c.flap) << c.symbols;
  }
}

TEST_F(TargetRulesTest, FlapIsDrawnOnVoicing) {
  Place("aaRa ", 8);
  fr::LoadPhonemeTargets(ctx());
  fr::RhoticRule(ctx());
  fr::FinishSonorant(ctx(), false);
  // State and ring are saved after shaping and before drawing, so that both draws start from the
  // same point and differ only in the voicing shape.
  const fr::Stage4 shaped = st();
  const FrameRing ring = ctx().frameRing;
  fr::RealiseTracks(ctx(), 8);
  const FrameRing flapped = ctx().frameRing;
  st() = shaped;
  ctx().frameRing = ring;
  st().Track[P_AV].Shape = fr::SHAPE_PLAIN;
  fr::RealiseTracks(ctx(), 8);
  // Two frames kept, two lowered by 18 %, over the segment's frames.
  for (int k = 0; k < 8; ++k) {
    const int v = ctx().frameRing.tracks[P_AV][22 + k];
    // Frames 2, 3, 6 and 7 are the lowered ones. The cut is truncated before it is subtracted: a
    // plain value of 60 loses 10, not 10.8, and gives 50.
    const int want = ((k / 2) & 1) != 0 ? v - (18 * v) / 100 : v;
    EXPECT_EQ(flapped.tracks[P_AV][22 + k], want) << "frame " << k;
  }
}

TEST_F(TargetRulesTest, SegmentDurationsChangedByTheRules) {
  struct Case {
    const char* symbols;
    uint32_t frames, want;
  };
  // Fractions truncate, and the order of the steps shows: 12 becomes 9, then loses 9 / 4 = 2 to
  // give 7. For `B`, 9 halves to 4, while 1 would halve to 0 and is held at 1.
  const Case cases[] = {
      {"a L a", 12, 9},   // `L` after a pause: three quarters
      {"a La ", 12, 7},   // ... and a quarter less again before a pause after next
      {"aaLa ", 12, 9},   // after a vowel, a pause after next
      {"aaLab", 12, 12},  // nothing to shorten
      {"aaYa ", 12, 8},   // `Y` after a vowel: two thirds
      {"a#Ya ", 12, 12},
      {"aaBRa", 1, 1},    // `B` before `R` halves, but keeps a frame
      {"aaBRa", 9, 4},
  };
  for (const Case& c : cases) {
    SetUp();
    Place(c.symbols, c.frames);
    Shape();
    EXPECT_EQ(Cur().value, c.want) << c.symbols;
  }
}

TEST_F(TargetRulesTest, EveryTrackBlendsAfterARawTarget) {
  for (const char* symbols : {"a#Ya ", "a3Ya ", "a#T  "}) {
    SetUp();
    Place(symbols);
    Shape();
    for (int t = 0; t < TRACK_COUNT; ++t) EXPECT_EQ(T(t).SubShape, fr::SUB_TRANSITION) << symbols << " track " << t;
  }
}

TEST_F(TargetRulesTest, StrongObstruentFinisherAddsThreeFormantFrames) {
  Place("aaSa ");
  fr::LoadPhonemeTargets(ctx());
  fr::FricativeSRule(ctx());
  // Both finisher runs need the same input, so the state after the rule is restored before the
  // strong one.
  const fr::Stage4 before = st();
  fr::FinishObstruent(ctx(), false);
  const fr::Stage4 weak = st();
  st() = before;
  fr::FinishObstruent(ctx(), true);
  for (int t = 0; t < TRACK_COUNT; ++t) {
    // The range test relies on the formant tracks being numbered consecutively from P_F1 to P_FN.
    const int add = (t >= P_F1 && t <= P_FN) ? 3 : 0;
    EXPECT_EQ(T(t).ForwardFrames, weak.Track[t].ForwardFrames + add) << "track " << t;
  }
}

TEST_F(TargetRulesTest, VoicingStartsAtMeanOrDrop) {
  // After a voiced segment the aspiration starts at the larger of target and previous value.
  Place("aaLa ");
  // Set before Shape, because the start values are worked out from Previous during shaping.
  st().Previous[P_AH] = 30;
  st().Previous[P_AV] = 10;
  Shape();
  EXPECT_EQ(T(P_AH).StartValue, 30);
  // The lateral's own voicing target, from the table.
  const int32_t lateralAV = fr::PhonemeTargetTable[fr::SymbolToRow['L']].target[P_AV];
  EXPECT_EQ(T(P_AV).StartValue, fr::MeanOrDrop(lateralAV, 10, 9));
}

TEST_F(TargetRulesTest, SchwaAndWAverageTheirF3WithTheNext) {
  for (const char* symbols : {"aa@T ", "aawT "}) {
    SetUp();
    Place(symbols);
    st().Previous[P_F3] = 2600;
    fr::LoadPhonemeTargets(ctx());
    // Read between loading and the rule, since the rule overwrites F3K with the average.
    const int32_t own = st().F3K;
    if (Cur().symbol == '@') fr::OpenVowelRule(ctx());
    else fr::SchwaGlideRule(ctx());
    // The three terms are the next segment's F3 (16 * 181 = 2896), the previous value and the
    // segment's own. An own F3 of 2504 would give 8000 / 3 = 2666.
    EXPECT_EQ(st().F3K, (16 * 181 + 2600 + own) / 3) << symbols;
  }
}

TEST_F(TargetRulesTest, StopBurstsDependOnTheVowelAfterTheRelease) {
  struct Case {
    const char* symbols;
    int32_t f2k, f3k;  // 0: unchanged from the table
  };
  // With an `x` after the stop, the vowel that decides the burst is the one after next; `G` here
  // has its vowel directly next.
  const Case cases[] = {
      {"aaTxE", 1850, 0}, {"aaTxI", 1850, 0}, {"aaKxI", 2500, 0},
      {"aaKxo", 1400, 1700}, {"aaKxu", 1400, 1700}, {"aaGo ", 1200, 1700},
  };
  for (const Case& c : cases) {
    SetUp();
    Place(c.symbols);
    Shape();
    EXPECT_EQ(st().F2K, c.f2k) << c.symbols;
    // A zero in the table skips the F3 check for that case.
    if (c.f3k != 0) {
      EXPECT_EQ(st().F3K, c.f3k) << c.symbols;
    }
  }
  // The velar loci are set too before a back rounded vowel.
  SetUp();
  Place("aaGo ");
  Shape();
  EXPECT_EQ(st().Previous[P_F2], 1200);
  EXPECT_EQ(st().Previous[P_F3], 1700);
}

TEST_F(TargetRulesTest, VoicelessStopCarriesItsBurstIntoTheRelease) {
  Place("aaTxa");
  Shape();
  EXPECT_EQ(T(P_AF).Shape, fr::SHAPE_OFF_CARRY);
  // Both noise tracks must agree on two delay frames, though their shapes differ; F0 is switched
  // off without a carry.
  EXPECT_EQ(T(P_AF).DelayFrames, 2);
  EXPECT_EQ(T(P_A3).Shape, fr::SHAPE_EARLY_CARRY);
  EXPECT_EQ(T(P_A3).DelayFrames, 2);
  EXPECT_EQ(T(P_F0).Shape, fr::SHAPE_OFF);
}

TEST_F(TargetRulesTest, PauseAfterAVowelBumpsB1AndFadesVoicing) {
  Place("aa  a");
  Shape();
  EXPECT_EQ(T(P_B1).Shape, fr::SHAPE_BUMP);
  EXPECT_EQ(T(P_B1).EarlyFrames, 6);
  // The bump is signed: +100 raises the bandwidth, while the -4 below lowers voicing.
  EXPECT_EQ(T(P_B1).BumpAmount, 100);
  EXPECT_EQ(T(P_AV).Shape, fr::SHAPE_BUMP);
  EXPECT_EQ(T(P_AV).EarlyFrames, 10);
  EXPECT_EQ(T(P_AV).BumpAmount, -4);
}

TEST_F(TargetRulesTest, DigitSegmentIsATone) {
  Place("aa0a ");
  // Has to come after Place, which sets this field to 60. The value 100 is expected as track byte
  // 200 in both F1 and F0, and 200 / 16 selects entry 12 of the attenuation table.
  Cur().second = 100;
  fr::LoadPhonemeTargets(ctx());
  fr::RawTargetRule(ctx());
  for (int t = 0; t < TRACK_COUNT; ++t) EXPECT_EQ(T(t).SubShape, fr::SUB_TONE);
  EXPECT_EQ(st().Target[P_F1], fr::TrackByteToUnit(P_F1, 200));
  EXPECT_EQ(st().Target[P_F0], fr::TrackByteToUnit(P_F0, 200));
  EXPECT_EQ(st().Target[P_B1], fr::TrackByteToUnit(P_B1, 15));  // the row's own bandwidth
  EXPECT_EQ(st().Target[P_AV], 60 - 50);                        // ToneAttenuation[200 / 16]
  SetUp();
  Place("aa#a ");
  // No targets are loaded here: for `#` the rule itself must fill every track from the defaults.
  fr::RawTargetRule(ctx());
  for (int t = 0; t < TRACK_COUNT; ++t) EXPECT_EQ(st().Target[t], fr::TrackByteToUnit(t, fr::TrackDefaults[t]));
}

TEST_F(TargetRulesTest, UnvoicedSegmentMovesVoicingIntoAspiration) {
  Place("aaaa ");
  // Zero in this field is what makes the segment unvoiced; Place would otherwise leave 60.
  Cur().second = 0;
  fr::DispatchPhonemeRule(ctx());
  EXPECT_EQ(st().Saved[P_AV], 0);
  EXPECT_EQ(st().Saved[P_AH], 56 + 5);
}

TEST_F(TargetRulesTest, VerticalBarRepeatsTheLastTargetsLower) {
  Place("aaaa ");
  fr::DispatchPhonemeRule(ctx());
  const fr::Stage4 before = st();
  // There is deliberately no SetUp before this, because `|` builds on the targets left by the `a`
  // just dispatched. Its 9 frames are halved to 4.
  Place("aa|a ", 9);
  fr::DispatchPhonemeRule(ctx());
  EXPECT_EQ(Cur().value, 4u);
  EXPECT_EQ(st().Saved[P_F0], before.Saved[P_F0] - 30);
  EXPECT_EQ(st().Saved[P_F2], before.Saved[P_F2]);
}

TEST_F(TargetRulesTest, MutedStageKeepsTheNoiseNibbleInItsByte) {
  Place("aaaa ");
  ctx().Cursor(STAGE_4).attenuation = 100;
  fr::DispatchPhonemeRule(ctx());
  // Muting brings voicing to 0 but must leave this track at 0xF0, with the high nibble full and
  // the low one clear.
  EXPECT_EQ(st().Saved[P_NZ], 0xF0);
  EXPECT_EQ(st().Saved[P_AV], 0);
}

}  // namespace

namespace {

TEST_F(TargetRulesTest, EveryNeighbourhoodShapesAndDrawsWithinTheRing) {
  // The array includes its terminating zero, which both loops skip.
  const char symbols[] = " @ABCDEFGIJKLMNOPQRSTUVWYZabcdehinoqruwx~|#05";
  for (char cur : symbols) {
    if (cur == 0) continue;
    for (char prev : symbols) {
      if (prev == 0) continue;
      for (const char* after : {" a", "x@", "Ra", "xI", "  "}) {
        SetUp();
        const char place[6] = {'a', prev, cur, after[0], after[1], 0};
        // One frame is the hardest duration for rules that shorten, as truncation could reach 0;
        // the checks below hold the result between 1 and 4.
        Place(place, 1);
        fr::DispatchPhonemeRule(ctx());
        ASSERT_GE(Cur().value, 1u) << place;
        ASSERT_LE(Cur().value, 4u) << place;
      }
    }
  }
}

}  // namespace

// PrepareTransitions: the early F0 movement toward a stressed vowel, formants after a pause, and
// no backward blend of frication after a stop or of voicing and F0 after an unvoiced segment.
#include <gtest/gtest.h>

#include "track_fixture.h"

namespace tracks::test {
namespace {

using namespace vlmr;

struct Three {
  SegmentNode* previous;
  SegmentNode* current;
  SegmentNode* next;
};

// Puts the three segments where PrepareTransitions looks for them: previous at boundary, current
// at scan, next at firstMasked. Tracks begin with shape 7 and 10 frames, and with start 90 and end
// 100 kept different, so a test can see when a start has been moved onto the end.
Three Set(TrackContext& t, uint8_t p, uint8_t c, uint8_t n, uint32_t nextFrames = 12, uint32_t nextMarks = NODE_MARK_20) {
  Three s{t.Segment(p, 10), t.Segment(c, 10), t.Segment(n, nextFrames, 60, nextMarks)};
  t.cursor().boundary = s.previous;
  t.cursor().scan = s.current;
  t.cursor().firstMasked = s.next;
  TrackState& S = t.state();
  // Caps the lengthening: a quarter of 100 frames would be 25, but 15 is expected.
  S.secondLead = 15;
  for (int k = 0; k < TRACKS; ++k) {
    S.transitions[k] = TrackTransition{7, 3, 3, 10, 0, 0, 0};
    S.trackStart[k] = 90;
    S.trackEnd[k] = 100;
  }
  return s;
}

struct LengtheningCase {
  const char* name;
  Variant variant;
  uint8_t current;
  uint32_t nextFrames;
  uint32_t nextMarks;
  int32_t lengthening;
};

TEST(PrepareTransitions, F0LengtheningTowardAStressedVowel) {
  const LengtheningCase cases[] = {
      {"a quarter of the vowel", Variant::German, 'l', 12, NODE_MARK_20, 3},
      {"at most the second lead", Variant::German, 'l', 100, NODE_MARK_20, 15},
      {"not toward an unstressed vowel", Variant::German, 'l', 12, 0, 0},
      {"German: not from a pause", Variant::German, ' ', 12, NODE_MARK_20, 0},
      {"German: not from a glottal", Variant::German, 'h', 12, NODE_MARK_20, 0},
      {"German: mark 0x40 does not matter", Variant::German, 'l', 12, NODE_MARK_20 | NODE_MARK_40, 3},
      {"Italian: from a pause too", Variant::Italian, ' ', 12, NODE_MARK_20, 3},
      {"Italian: not toward a vowel with mark 0x40", Variant::Italian, 'l', 12, NODE_MARK_20 | NODE_MARK_40, 0},
  };
  for (const LengtheningCase& c : cases) {
    TrackContext t(c.variant);
    Set(t, 'a', c.current, 'a', c.nextFrames, c.nextMarks);
    PrepareTransitions(t.ctx());
    // Shape 6 is expected in rows without lengthening too; only the frame count tells the rows
    // apart, such as 10 + 12 / 4 = 13.
    EXPECT_EQ(t.state().transitions[P_F0].shape, 6) << c.name;
    EXPECT_EQ(t.state().transitions[P_F0].frameCount, 10 + c.lengthening) << c.name;
    // The amount is also stored, because the next segment has to subtract it from its own F0
    // movement.
    EXPECT_EQ(t.state().rules.f0Lengthening, c.lengthening) << c.name;
  }
}

TEST(PrepareTransitions, TheStressedVowelGivesTheLengtheningBack) {
  TrackContext t(Variant::German);
  Set(t, 'l', 'A', 'b', 10, 0);
  // Set marks only the next segment, so the stress on the current vowel is added by hand.
  t.cursor().scan->flags |= NODE_MARK_20;
  // Stands for what the preceding segment would have left: 10 - 3 gives 7 frames, and the store
  // returns to 0 so that it is not taken off twice.
  t.state().rules.f0Lengthening = 3;
  PrepareTransitions(t.ctx());
  EXPECT_EQ(t.state().transitions[P_F0].frameCount, 7);
  EXPECT_EQ(t.state().rules.f0Lengthening, 0);
}

// The three flags vary independently: a voiced stop changes the start of AF but leaves voicing and
// F0 alone, while a voiceless fricative does the reverse.
struct ContextCase {
  const char* name;
  uint8_t previous;
  bool fullLocus;
  bool afStartsAtEnd;
  bool unvoicedBefore;
};

TEST(PrepareTransitions, ByThePreviousSegment) {
  const ContextCase cases[] = {
      {"after a pause", ' ', true, false, true},  {"after a glottal", 'h', true, false, true},
      {"after a voiceless stop", 't', false, true, true}, {"after a voiced stop", 'd', false, true, false},
      {"after a fricative", 's', false, false, true},     {"after a vowel", 'a', false, false, false},
  };
  for (Variant v : {Variant::German, Variant::Italian}) {
    for (const ContextCase& c : cases) {
      TrackContext t(v);
      // The next segment is an unmarked consonant, which keeps F0 lengthening out of these cases.
      Set(t, c.previous, 'a', 'l', 10, 0);
      PrepareTransitions(t.ctx());
      const TrackState& S = t.state();
      for (int k : {P_F1, P_F2, P_F3}) EXPECT_EQ(S.rules.locusWeight[k], c.fullLocus ? 32766 : 0) << c.name;
      // F4 keeps weight 0 even after a pause, unlike the three lower formants.
      EXPECT_EQ(S.rules.locusWeight[P_F4], 0) << c.name;
      // With the start equal to the end, 100, no difference from the previous segment is left to
      // blend.
      EXPECT_EQ(S.trackStart[P_AF], c.afStartsAtEnd ? 100 : 90) << c.name;
      EXPECT_EQ(S.transitions[P_AV].shape, c.unvoicedBefore ? 6 : 7) << c.name;
      EXPECT_EQ(S.trackStart[P_F0], c.unvoicedBefore ? 100 : 90) << c.name;
      // F1 serves as the control: its start stays at 90 in all the cases.
      EXPECT_EQ(S.trackStart[P_F1], 90) << c.name;
    }
  }
}

// A frame command as the next node is no vowel, whatever its letter.
TEST(PrepareTransitions, AFrameCommandAheadGivesNoLengthening) {
  TrackContext t(Variant::German);
  Set(t, 'l', 'l', 'a');
  // Replaces the marked vowel that Set placed here, which would have given 3 extra frames, with a
  // command of the same letter and length; the count must stay 10.
  t.cursor().firstMasked = t.FrameCommand('a', 12, 4);
  PrepareTransitions(t.ctx());
  EXPECT_EQ(t.state().transitions[P_F0].frameCount, 10);
}

}  // namespace
}  // namespace tracks::test

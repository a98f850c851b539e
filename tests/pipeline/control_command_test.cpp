// The control-command interpreter at each of the five stage cursors.
#include <gtest/gtest.h>

#include <cstring>

#include "pipeline/control_command.h"
#include "pipeline/engine_context.h"
#include "support/fake_owner.h"
#include "support/stub_language.h"

namespace vlmr::test {
namespace {

class Commands : public ::testing::Test {
 protected:
  Commands() : ctx(StubLanguage()) {
    ctx.owner = &owner;
    ctx.outputBuffer = output;
    ctx.outputCapacity = sizeof output;
    ctx.audioOn = 1;
    // Comes after the owner is attached, yet must send it nothing: several tests expect an empty
    // event list afterwards.
    SetEngineDefaults(ctx);
  }

  // A command node in the stage-1 span.
  SegmentNode* Command(uint8_t letter, uint32_t value, uint8_t second = 0, uintptr_t cookie = 0) {
    // The node is put into the stage-1 span whatever stage it is meant for; Apply hands it to the
    // chosen cursor directly.
    SegmentNode* n = AppendInputNode(ctx, NodeKind::Command, letter);
    n->value = value;
    n->second = second;
    n->cookie = cookie;
    return n;
  }

  // Applies the node with `stage` as the current cursor.
  bool Apply(StageIndex stage, SegmentNode* n) {
    // The interpreter learns the stage from pool.current alone. It is cleared again afterwards, so
    // that nodes added between two calls are not made under that stage.
    ctx.pool.current = &ctx.Cursor(stage);
    bool r = ApplyControlCommand(ctx, n);
    ctx.pool.current = nullptr;
    return r;
  }

  // Declared before ctx, which points to both the owner and the buffer. Members are destroyed in
  // reverse order, so the context goes first.
  FakeOwner owner;
  uint8_t output[13500] = {};
  EngineContext ctx;
};

TEST_F(Commands, SettingCopiesChangeOnlyTheCurrentCursor) {
  Apply(STAGE_2, Command('A', 0x34, 0x12));
  Apply(STAGE_2, Command('N', 0x01, 0x02));
  Apply(STAGE_2, Command('I', 1));
  Apply(STAGE_2, Command('P', 0));
  Apply(STAGE_2, Command('p', 60));
  Apply(STAGE_2, Command('r', 20));
  const StageCursor& c = ctx.Cursor(STAGE_2);
  // The second byte is the high half: 0x12 and 0x34 give 0x1234. Pitch is sent halved, so 60
  // becomes 120.
  EXPECT_EQ(c.aBits, 0x1234u);
  EXPECT_EQ(c.nBits, 0x0201u);
  EXPECT_EQ(c.i, 1);
  EXPECT_EQ(c.p, 0);
  EXPECT_EQ(c.pitchHz, 120);
  EXPECT_EQ(c.rateLevel, 20);
  const StageCursor& other = ctx.Cursor(STAGE_3);
  EXPECT_EQ(other.pitchHz, 85);
  EXPECT_EQ(other.rateLevel, 13);
  // Not at stage 3: nothing reported to the owner.
  EXPECT_TRUE(owner.events.empty());
  EXPECT_EQ(ctx.cachedPitch, 85);
}

TEST_F(Commands, VoiceChangesEachCursorButTheOwnerOnlyAtStageFour) {
  // One node is applied at stage after stage, as it would travel through the pipeline. The first
  // three change their own cursor and leave the owner's voice at 0 and its mode record at -1.
  SegmentNode* v = Command('V', 7);
  for (StageIndex s : {STAGE_1, STAGE_2, STAGE_3}) {
    Apply(s, v);
    EXPECT_EQ(ctx.Cursor(s).voice, 7);
    EXPECT_EQ(ctx.Cursor(s).pitchHz, kStubVoicePitch[7]);
    EXPECT_EQ(ctx.Cursor(s).rateLevel, kStubVoiceRateIndex[7]);
    EXPECT_EQ(owner.voice, 0);
    EXPECT_EQ(owner.modeRecordVoice, -1);
  }
  Apply(STAGE_4, v);
  EXPECT_EQ(owner.voice, 7);
  EXPECT_EQ(owner.modeRecordVoice, 7);
  EXPECT_EQ(owner.pitch, kStubVoicePitch[7]);
  EXPECT_EQ(owner.speed, static_cast<uint32_t>(kStubVoiceWpm[7]));
  EXPECT_EQ(ctx.cachedVoice, 7);
  EXPECT_EQ(ctx.cachedWpm, kStubVoiceWpm[7]);
  EXPECT_EQ(ctx.cachedPitch, kStubVoicePitch[7]);
  EXPECT_EQ(owner.CountMessages(WM_TTS_ATTRIB_CHANGED), 0u);  // a voice change is not announced
}

TEST_F(Commands, VoiceBeyondTheModeTableIsNeverRead) {
  LanguageModule nine = StubLanguageWithVoices(9);
  EngineContext c9(nine);
  SetEngineDefaults(c9);
  SegmentNode* v = AppendInputNode(c9, NodeKind::Command, 'V');
  v->value = 9;
  c9.pool.current = &c9.Cursor(STAGE_4);
  ApplyControlCommand(c9, v);
  c9.pool.current = nullptr;
  // Nine voices are numbered 0 to 8, so the request for 9 ends at the last one instead of indexing
  // past the tables.
  EXPECT_EQ(c9.Cursor(STAGE_4).voice, 8);
  EXPECT_EQ(c9.Cursor(STAGE_4).pitchHz, kStubVoicePitch[8]);
}

struct VolumeCase {
  uint32_t v;
  int32_t volume;
  int32_t attenuation;
};
class AttenuationAtStageFour : public Commands, public ::testing::WithParamInterface<VolumeCase> {};
TEST_P(AttenuationAtStageFour, ReportsTheVolume) {
  const VolumeCase& tc = GetParam();
  // Starts muted, to show that any listed level but 16 lifts the mute.
  ctx.mute = 1;
  Apply(STAGE_4, Command('a', tc.v));
  EXPECT_EQ(ctx.cachedVolume, tc.volume);
  EXPECT_EQ(owner.volume, static_cast<uint32_t>(tc.volume));
  EXPECT_EQ(ctx.Cursor(STAGE_4).attenuation, tc.attenuation);
  EXPECT_EQ(ctx.mute, tc.v == 16 ? 1 : 0);
  auto m = owner.Messages(WM_TTS_ATTRIB_CHANGED);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].wParam, ATTRIB_VOLUME);
}
INSTANTIATE_TEST_SUITE_P(Cases, AttenuationAtStageFour,
                         ::testing::Values(VolumeCase{16, 0, 100}, VolumeCase{0, 65535, 0},
                                           VolumeCase{3, 32845, 3}, VolumeCase{10, 6553, 10}));

TEST_F(Commands, AttenuationElsewhereOnlyChangesTheCursor) {
  Apply(STAGE_3, Command('a', 5));
  EXPECT_EQ(ctx.Cursor(STAGE_3).attenuation, 5);
  EXPECT_EQ(ctx.cachedVolume, 65535);
  EXPECT_TRUE(owner.events.empty());
}

struct SpeedCase {
  char letter;
  uint32_t v;
  uint32_t wpm;
};
class SpeedAtStageThree : public Commands, public ::testing::WithParamInterface<SpeedCase> {};
TEST_P(SpeedAtStageThree, ReportsWordsPerMinuteRoundedDownToTens) {
  const SpeedCase& tc = GetParam();
  Apply(STAGE_3, Command(static_cast<uint8_t>(tc.letter), tc.v));
  // The cursor keeps the exact level; only the reported figure is rounded. Levels 0 and 1 both
  // report 50, level 2 reports 60.
  EXPECT_EQ(ctx.Cursor(STAGE_3).rateLevel, static_cast<int32_t>(tc.v));
  EXPECT_EQ(owner.speed, tc.wpm);
  EXPECT_EQ(ctx.cachedWpm, static_cast<int32_t>(tc.wpm));
  auto m = owner.Messages(WM_TTS_ATTRIB_CHANGED);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].wParam, ATTRIB_SPEED);
}
INSTANTIATE_TEST_SUITE_P(Cases, SpeedAtStageThree,
                         ::testing::Values(SpeedCase{'v', 25, 250}, SpeedCase{'v', 13, 150}, SpeedCase{'r', 0, 50},
                                           SpeedCase{'r', 1, 50}, SpeedCase{'r', 2, 60}));

TEST_F(Commands, PitchAtStageThreeIsReported) {
  Apply(STAGE_3, Command('p', 55));
  EXPECT_EQ(ctx.Cursor(STAGE_3).pitchHz, 110);
  EXPECT_EQ(ctx.cachedPitch, 110);
  EXPECT_EQ(owner.pitch, 110);
  auto m = owner.Messages(WM_TTS_ATTRIB_CHANGED);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].wParam, ATTRIB_PITCH);
}

TEST_F(Commands, CharacterOnlyAtStageThreeAndOnlyWithAnOwner) {
  Apply(STAGE_2, Command('c', 1));
  EXPECT_EQ(ctx.character, 0);
  Apply(STAGE_3, Command('c', 2));
  EXPECT_EQ(ctx.character, 2);
  EXPECT_EQ(owner.character, 2);
  ctx.owner = nullptr;
  // Without an owner the command is ignored even at stage 3, so the 2 set before remains.
  Apply(STAGE_3, Command('c', 1));
  EXPECT_EQ(ctx.character, 2);
}

TEST_F(Commands, SkimSavesAndRestoresTheRateLevel) {
  StageCursor& c = ctx.Cursor(STAGE_2);
  c.rateLevel = 22;
  Apply(STAGE_2, Command('f', 3, 13));
  EXPECT_EQ(c.skim, 3);
  EXPECT_EQ(c.rateLevel, 13);
  EXPECT_EQ(ctx.savedRateLevel, 22);
  // Saving again here would store the skimming level 13 and lose the 22 that has to come back.
  Apply(STAGE_2, Command('f', 1, 20));  // already skimming: the saved level stays
  EXPECT_EQ(ctx.savedRateLevel, 22);
  // On leaving, the saved 22 wins and the command's own second value of 20 is not used.
  Apply(STAGE_2, Command('f', 0, 20));
  EXPECT_EQ(c.skim, 0);
  EXPECT_EQ(c.rateLevel, 22);
}

TEST_F(Commands, EndOfTextAtStageOneAddsContinueAndThatAddsAPhraseEnd) {
  SegmentNode* x = Command('x', 0);
  // Set by hand instead of through Apply, because two commands are applied in a row under the same
  // cursor.
  ctx.pool.current = &ctx.Cursor(STAGE_1);
  ApplyControlCommand(ctx, x);
  SegmentNode* c = x->next;
  ASSERT_EQ(c->Kind(), NodeKind::Command);
  EXPECT_EQ(c->symbol, 'C');
  EXPECT_EQ(ctx.Cursor(STAGE_1).last, c);
  ApplyControlCommand(ctx, c);
  // The phrase end goes in before the continue command, not after it, so the order is x, ], C.
  SegmentNode* bracket = c->prev;
  EXPECT_EQ(bracket->Kind(), NodeKind::Phonetic);
  EXPECT_EQ(bracket->symbol, ']');
  EXPECT_EQ(bracket->prev, x);
  ctx.pool.current = nullptr;
  EXPECT_EQ(ctx.resetRequest, 0);
  // A null result means that the check found the node links consistent after both insertions.
  EXPECT_EQ(CheckNodePool(ctx), nullptr);
  // Elsewhere than stage 1 the continue command does nothing.
  uint32_t before = static_cast<uint32_t>(ctx.pool.freeCount);
  Apply(STAGE_3, c);
  // An unchanged free count proves that no node was taken from the pool.
  EXPECT_EQ(static_cast<uint32_t>(ctx.pool.freeCount), before);
}

TEST_F(Commands, EndOfTextAtRetireRequestsAReset) {
  // A value other than 0, so the check below shows that the end of text clears it.
  ctx.resumeValue = 9;
  Apply(STAGE_RETIRE, Command('x', 0));
  EXPECT_EQ(ctx.resetRequest, 1);
  EXPECT_EQ(ctx.resumeValue, 0u);
}

TEST_F(Commands, FrameCommandsAreMadeAtStageThreeAndStopItsScan) {
  for (char letter : {'g', 's', 't'}) {
    SegmentNode* n = Command(static_cast<uint8_t>(letter), 100);
    Apply(STAGE_2, n);
    EXPECT_EQ(n->Kind(), NodeKind::Command);
    // The call that converts the node still returns true. Only meeting the converted node again at
    // stage 3 returns false, which stops that stage's scan there; stages 4 and retire pass over
    // it.
    EXPECT_TRUE(Apply(STAGE_3, n));
    EXPECT_EQ(n->Kind(), NodeKind::FrameCommand) << letter;
    EXPECT_FALSE(Apply(STAGE_3, n));
    EXPECT_TRUE(Apply(STAGE_4, n));
    EXPECT_TRUE(Apply(STAGE_RETIRE, n));
  }
}

TEST_F(Commands, NonCommandNodesAreLeftAlone) {
  // The letter is also a valid command letter. If the symbol were looked at before the kind, the
  // pitch would become 198.
  SegmentNode* n = AppendInputNode(ctx, NodeKind::Letter, 'p');
  n->value = 99;
  EXPECT_TRUE(Apply(STAGE_3, n));
  EXPECT_EQ(ctx.Cursor(STAGE_3).pitchHz, 85);
}

TEST_F(Commands, TrackOverride) {
  Apply(STAGE_4, Command('l', 9, 77));
  EXPECT_EQ(ctx.trackNeutral[9], 77);
  // The number must be checked before the write, as it would land outside the track table.
  Apply(STAGE_4, Command('l', 40, 77));  // no such track: ignored
}

TEST_F(Commands, BookmarkAtRetireQueuesBehindTheAudioBeforeIt) {
  // Pending audio has to be queued before the bookmark, or the mark would be reached too early.
  // The 440 bytes go out as the first item and the count returns to 0.
  ctx.outputBytes = 440;
  Apply(STAGE_RETIRE, Command('i', 7, 0, 0x77));
  auto items = owner.QueueItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, OwnerEvent::Audio);
  EXPECT_EQ(items[0].bytes, 440u);
  EXPECT_EQ(items[1].kind, OwnerEvent::Bookmark);
  EXPECT_EQ(items[1].sink, 0x77u);
  EXPECT_EQ(items[1].mark, 7u);
  EXPECT_EQ(ctx.outputBytes, 0u);
  EXPECT_EQ(owner.CountMessages(WM_TTS_AUDIO_PUMP), 1u);
  // Mark 7 is an ordinary bookmark; text-done is kept for mark 0.
  EXPECT_EQ(owner.CountMessages(WM_TTS_TEXT_DONE), 0u);
  EXPECT_EQ(ctx.resetRequest, 0);
}

TEST_F(Commands, MarkZeroEndsTheBlockAndStillQueuesABookmark) {
  Apply(STAGE_RETIRE, Command('i', 0, 0, 0x99));
  auto done = owner.Messages(WM_TTS_TEXT_DONE);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].wParam, 0u);
  EXPECT_EQ(done[0].lParam, 0x99u);
  auto items = owner.QueueItems();
  // No audio was pending, so the bookmark is the single item and no empty audio block precedes it.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].mark, 0u);
}

TEST_F(Commands, BookmarkWithoutSinkOrOwnerQueuesNothing) {
  // A cookie of 0 means there is no sink to notify, so even mark 0 sends no text-done message.
  Apply(STAGE_RETIRE, Command('i', 0, 0, 0));
  EXPECT_TRUE(owner.events.empty());
  ctx.owner = nullptr;
  Apply(STAGE_RETIRE, Command('i', 0, 0, 0x99));
  EXPECT_TRUE(owner.events.empty());
}

TEST_F(Commands, BookmarkOnlyAtRetire) {
  for (StageIndex s : {STAGE_1, STAGE_2, STAGE_3, STAGE_4}) Apply(s, Command('i', 3, 0, 0x99));
  EXPECT_TRUE(owner.events.empty());
}

TEST_F(Commands, RefusedBookmarkIsDroppedWithoutLeaking) {
  owner.refuseAppends = true;
  Apply(STAGE_RETIRE, Command('i', 3, 0, 0x99));
  // The pump message announces a queued item, so a refused one must not send it.
  EXPECT_EQ(owner.CountMessages(WM_TTS_AUDIO_PUMP), 0u);
}

TEST_F(Commands, EngineMarkOnABookmarkResets) {
  SegmentNode* n = Command('i', 5, 0, 0);
  // This mark sets an engine's own bookmark apart from one in the text. It asks for a reset that
  // resumes at the bookmark's value, 5, and needs neither an owner nor a sink.
  n->flags |= NODE_MARK_20;
  ctx.owner = nullptr;
  Apply(STAGE_RETIRE, n);
  EXPECT_EQ(ctx.resetRequest, 1);
  EXPECT_EQ(ctx.resumeValue, 5u);
}

TEST_F(Commands, BookmarkFromTextWithThreeParametersDoesNotReset) {
  const char text[] = "\x1b[4;0;0i";
  // Goes through the real parser, since the question is which marks the parser gives the node.
  // Extra parameters in the text must not have the effect of the engine's own mark.
  for (const char* s = text; *s; ++s) PutParseChar(ctx, static_cast<uint8_t>(*s));
  ASSERT_TRUE(ReadInputSymbols(ctx));
  SegmentNode* n = ctx.Cursor(STAGE_1).last;
  ASSERT_EQ(n->symbol, 'i');
  Apply(STAGE_RETIRE, n);
  EXPECT_EQ(ctx.resetRequest, 0);
}

}  // namespace
}  // namespace vlmr::test

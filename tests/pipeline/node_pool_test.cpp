// The node pool: free and used lists, the cursor repairs of AllocNode and FreeNode, and the
// hand-over of spans between stage cursors.
#include <gtest/gtest.h>

#include <vector>

#include "pipeline/engine_context.h"
#include "pipeline/errors.h"
#include "support/stub_language.h"

namespace vlmr::test {
namespace {

// The tests compare this whole vector, so both the number of reported codes and their order
// matter. It sits at file scope because the observer is a plain function that carries no context
// pointer.
std::vector<int> gErrors;
void RecordError(int code) { gErrors.push_back(code); }

// Each test gets its own context, but the observer is set without naming one. The destructor
// therefore unhooks it, so that a later test of another suite does not report into this vector.
class NodePoolTest : public ::testing::Test {
 protected:
  NodePoolTest() : ctx(StubLanguage()) {
    SetEngineDefaults(ctx);
    // Cleared before the observer is hooked in, so a test sees neither the codes of the test
    // before it nor any raised while the defaults were set.
    gErrors.clear();
    SetPipelineErrorObserver(RecordError);
  }
  ~NodePoolTest() override { SetPipelineErrorObserver(nullptr); }

  // Appends raw characters for stage 1 and returns the nodes.
  std::vector<SegmentNode*> Append(const char* symbols) {
    std::vector<SegmentNode*> out;
    // The returned vector runs parallel to the string, so n[2] is the node of the third character.
    // Later checks compare these pointers, which shows that nodes are relinked and not copied.
    for (const char* s = symbols; *s; ++s) out.push_back(AppendInputNode(ctx, NodeKind::RawChar, *s));
    return out;
  }

  // Symbols of a cursor's span, first to last.
  std::string Span(StageIndex s) {
    std::string out;
    StageCursor& c = ctx.Cursor(s);
    // A null first is the mark of an empty span. Without this return the loop would read through a
    // null pointer.
    if (c.first == nullptr) return out;
    // The end test stands after the append, so a span of one node (first == last) still gives its
    // symbol. The walk must stop at last and not at a null next, because the node behind it may
    // belong to another stage's span.
    for (SegmentNode* n = c.first;; n = n->next) {
      out += static_cast<char>(n->symbol);
      if (n == c.last) break;
    }
    return out;
  }

  EngineContext ctx;
};

TEST_F(NodePoolTest, ResetPutsEveryNodeInTheFreeListBothWays) {
  int forward = 0;
  // freeStart and freeEnd are sentinels: the walk begins behind one and stops at the other, so
  // neither is counted in NODE_POOL_SIZE. Walking both ways catches a broken prev link that the
  // forward walk would miss.
  for (SegmentNode* n = ctx.pool.freeStart->next; n != ctx.pool.freeEnd; n = n->next) {
    EXPECT_EQ(n->Kind(), NodeKind::Free);
    ++forward;
  }
  int backward = 0;
  for (SegmentNode* n = ctx.pool.freeEnd->prev; n != ctx.pool.freeStart; n = n->prev) ++backward;
  EXPECT_EQ(forward, NODE_POOL_SIZE);
  EXPECT_EQ(backward, NODE_POOL_SIZE);
  EXPECT_EQ(ctx.pool.freeCount, NODE_POOL_SIZE);
  // An empty used list is its two sentinels linked to each other, with null on the outer sides.
  EXPECT_EQ(ctx.pool.usedStart->next, ctx.pool.usedEnd);
  EXPECT_EQ(ctx.pool.usedStart->prev, nullptr);
  EXPECT_EQ(ctx.pool.usedEnd->next, nullptr);
  EXPECT_EQ(CheckNodePool(ctx), nullptr);
  // Kind masks as the stage resets leave them.
  const uint32_t masks[STAGE_COUNT] = {23, 6, 28, 40, 63};
  for (int s = 0; s < STAGE_COUNT; ++s) EXPECT_EQ(ctx.pool.cursors[s].kindMask, masks[s]) << s;
}

TEST_F(NodePoolTest, AppendInputNodeGrowsTheStageOneSpan) {
  auto n = Append("abc");
  StageCursor& c = ctx.Cursor(STAGE_1);
  // The first append sets all the cursor's pointers to the new node. The later two only move last,
  // since no stage has yet worked on anything and scan and boundary must stay at the oldest node.
  EXPECT_EQ(c.first, n[0]);
  EXPECT_EQ(c.scan, n[0]);
  EXPECT_EQ(c.boundary, n[0]);
  EXPECT_EQ(c.firstMasked, n[0]);
  EXPECT_EQ(c.last, n[2]);
  EXPECT_EQ(ctx.pool.freeCount, NODE_POOL_SIZE - 3);
  EXPECT_EQ(CheckNodePool(ctx), nullptr);
}

TEST_F(NodePoolTest, AllocNodeClearsArgumentsAndMarksButKeepsCharacterAndHighFlags) {
  SegmentNode* n = Append("a")[0];
  // Dirties the fields before the node is freed, so the checks below tell which ones a reuse
  // resets and which it leaves alone.
  n->flags |= 0xFF00 | NODE_MARK_20 | NODE_STRESS_MASK;
  n->value = 9;
  n->character = 2;
  n->cookie = 77;
  ctx.pool.current = &ctx.Cursor(STAGE_1);
  // FreeNode repairs the cursor that current points to, so it is set for the call. This was the
  // only node in the stage 1 span, which becomes empty.
  FreeNode(ctx, n, NODE_AFTER);
  ctx.pool.current = nullptr;
  // Free list is first in, first out: take the 617 older free nodes first.
  SegmentNode* again = nullptr;
  // With n freed, all NODE_POOL_SIZE nodes are free and n is the last of them, so exactly the
  // final round of this loop returns it. Inserting before usedEnd appends at the tail of the used
  // list.
  for (int k = 0; k < NODE_POOL_SIZE; ++k) again = AllocNode(ctx, ctx.pool.usedEnd, NODE_BEFORE, NodeKind::Letter, 'z');
  ASSERT_EQ(again, n);
  EXPECT_EQ(again->Kind(), NodeKind::Letter);
  // 0xF8 covers bits 3 to 7, which must come back clear. 0xFF00 covers bits 8 to 15, which survive
  // the trip through the free list.
  EXPECT_EQ(again->flags & 0xF8u, 0u);
  EXPECT_EQ(again->flags & 0xFF00u, 0xFF00u);
  EXPECT_EQ(again->value, 0u);
  EXPECT_EQ(again->character, 2);
  EXPECT_EQ(again->cookie, 77u);
  EXPECT_EQ(ctx.pool.freeCount, 0);
  // The pool is empty now: each insertion asked for is dropped, and counted.
  const uint64_t dropped = DroppedInsertions();
  EXPECT_EQ(AllocNode(ctx, ctx.pool.usedEnd, NODE_BEFORE, NodeKind::Letter, 'y'), nullptr);
  EXPECT_EQ(AllocNode(ctx, again, NODE_AFTER, NodeKind::Phonetic, '_'), nullptr);
  EXPECT_EQ(DroppedInsertions() - dropped, 2u);
  // A stage that keeps nodes in hand skips its insertion, and that is counted too.
  ctx.pool.freeCount = 3;
  EXPECT_TRUE(InsertionHasRoom(ctx, 3));
  EXPECT_EQ(DroppedInsertions() - dropped, 2u);
  // Three free nodes are enough for a request of 3 but not of 4. A refusal adds one to the counter
  // whatever the number asked for: the difference goes from 2 to 3, not to 6.
  EXPECT_FALSE(InsertionHasRoom(ctx, 4));
  EXPECT_EQ(DroppedInsertions() - dropped, 3u);
  ctx.pool.freeCount = 0;
  // Two codes for three drops: AllocNode reports an error when it finds no node, while
  // InsertionHasRoom only counts its refusal.
  EXPECT_EQ(gErrors, (std::vector<int>{ERR_ALLOC_EMPTY_FREE_LIST, ERR_ALLOC_EMPTY_FREE_LIST}));
  EXPECT_EQ(CheckNodePool(ctx), nullptr);
}

struct AllocCase {
  int refIndex;  // into the span "abc"
  int mode;
  const char* span;  // the span after the insertion of 'X'
};

class AllocRepair : public NodePoolTest, public ::testing::WithParamInterface<AllocCase> {};

TEST_P(AllocRepair, CurrentSpanEndsFollowInsertionsAtTheEnds) {
  const AllocCase& tc = GetParam();
  auto n = Append("abc");
  // AllocNode adjusts the ends of the current stage's span, so without this X could be linked into
  // the list and still lie outside the span that Span reads.
  ctx.pool.current = &ctx.Cursor(STAGE_1);
  ASSERT_NE(AllocNode(ctx, n[tc.refIndex], tc.mode, NodeKind::Letter, 'X'), nullptr);
  ctx.pool.current = nullptr;
  EXPECT_EQ(Span(STAGE_1), tc.span);
  EXPECT_EQ(CheckNodePool(ctx), nullptr);
}

// The first two cases insert outside an end, so first or last must move to X. The other three
// insert inside, where the ends stay. "abXc" is reached from both sides, before c and after b.
INSTANTIATE_TEST_SUITE_P(Cases, AllocRepair,
                         ::testing::Values(AllocCase{0, NODE_BEFORE, "Xabc"}, AllocCase{2, NODE_AFTER, "abcX"},
                                           AllocCase{0, NODE_AFTER, "aXbc"}, AllocCase{2, NODE_BEFORE, "abXc"},
                                           AllocCase{1, NODE_AFTER, "abXc"}));

// The parameter is the mode of FreeNode, which chooses the neighbour to return. For an only node
// both modes must return null.
class FreeOnlyNode : public NodePoolTest, public ::testing::WithParamInterface<int> {};

TEST_P(FreeOnlyNode, LeavesAnEmptySpanAndNothingToGoOnWith) {
  // These two nodes stay in the used list ahead of the freed one, so it has a real predecessor. A
  // FreeNode that followed prev without looking at the span's start would return y in mode
  // NODE_BEFORE.
  Append("xy");
  auto n = Append("a");
  // Make the stage-1 span hold only the last node.
  StageCursor& c = ctx.Cursor(STAGE_1);
  c.first = c.scan = c.boundary = c.firstMasked = c.last = n[0];
  ctx.pool.current = &c;
  EXPECT_EQ(FreeNode(ctx, n[0], GetParam()), nullptr);
  EXPECT_EQ(c.first, nullptr);
  EXPECT_EQ(c.last, nullptr);
  EXPECT_EQ(c.scan, nullptr);
  EXPECT_EQ(c.boundary, nullptr);
  ctx.pool.current = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Modes, FreeOnlyNode, ::testing::Values(NODE_BEFORE, NODE_AFTER));

TEST_F(NodePoolTest, FreeingBoundaryOrScanMovesItToTheNextNode) {
  auto n = Append("abcd");
  StageCursor& c = ctx.Cursor(STAGE_1);
  c.boundary = n[1];
  c.scan = n[2];
  ctx.pool.current = &c;
  // Boundary stood on b and moves to c, which is also the node returned, as the mode asks for the
  // one after.
  EXPECT_EQ(FreeNode(ctx, n[1], NODE_AFTER), n[2]);
  EXPECT_EQ(c.boundary, n[2]);
  // Scan and boundary both stand on c now, and both move on to d. The mode affects only the return
  // value, here a; the cursor repair goes forward in either mode.
  EXPECT_EQ(FreeNode(ctx, n[2], NODE_BEFORE), n[0]);
  EXPECT_EQ(c.scan, n[3]);
  EXPECT_EQ(c.boundary, n[3]);
  // The first node: mode 0 has nothing before it inside the span.
  EXPECT_EQ(FreeNode(ctx, n[0], NODE_BEFORE), nullptr);
  EXPECT_EQ(c.first, n[3]);
  ctx.pool.current = nullptr;
  EXPECT_EQ(Span(STAGE_1), "d");
  // Four nodes were taken and three given back.
  EXPECT_EQ(ctx.pool.freeCount, NODE_POOL_SIZE - 1);
  EXPECT_EQ(CheckNodePool(ctx), nullptr);
}

TEST_F(NodePoolTest, FreeingTheLastNodeInModeOneEndsTheWalk) {
  auto n = Append("ab");
  ctx.pool.current = &ctx.Cursor(STAGE_1);
  EXPECT_EQ(FreeNode(ctx, n[1], NODE_AFTER), nullptr);
  // last has no next node to move to inside the span, so it falls back to the one before.
  EXPECT_EQ(ctx.Cursor(STAGE_1).last, n[0]);
  ctx.pool.current = nullptr;
}

TEST_F(NodePoolTest, NextAndPrevStopAtTheSpanEnds) {
  auto n = Append("abc");
  ctx.pool.current = &ctx.Cursor(STAGE_1);
  EXPECT_EQ(NextNode(ctx, n[0]), n[1]);
  // Reaching the end of the span is a normal way to stop and records no error, unlike the null
  // arguments below.
  EXPECT_EQ(NextNode(ctx, n[2]), nullptr);
  EXPECT_EQ(PrevNode(ctx, n[1]), n[0]);
  EXPECT_EQ(PrevNode(ctx, n[0]), nullptr);
  EXPECT_EQ(NextNode(ctx, nullptr), nullptr);
  EXPECT_EQ(PrevNode(ctx, nullptr), nullptr);
  EXPECT_EQ(FreeNode(ctx, nullptr, NODE_AFTER), nullptr);
  EXPECT_EQ(AllocNode(ctx, nullptr, NODE_AFTER, NodeKind::Letter, 'q'), nullptr);
  ctx.pool.current = nullptr;
  // One code for each null argument, in the order of the calls. The two stops at the span ends
  // above have added nothing.
  EXPECT_EQ(gErrors, (std::vector<int>{ERR_NEXT_NULL, ERR_PREV_NULL, ERR_FREE_NULL, ERR_ALLOC_NO_REFERENCE}));
}

TEST_F(NodePoolTest, EndStageWithBoundaryAtFirstHandsNothingOn) {
  Append("ab");
  StageCursor& c = ctx.Cursor(STAGE_1);
  ASSERT_TRUE(BeginStage(ctx, c));
  // The boundary is the first node the stage has not finished. On the first node it means that
  // nothing is finished, so EndStage returns false, but it still clears current.
  c.boundary = c.first;
  EXPECT_FALSE(EndStage(ctx));
  EXPECT_EQ(ctx.pool.current, nullptr);
  EXPECT_EQ(Span(STAGE_1), "ab");
  EXPECT_EQ(Span(STAGE_2), "");
}

TEST_F(NodePoolTest, EndStageHandsOnTheFinishedRunAndTheRestLater) {
  auto n = Append("abcd");
  StageCursor& c1 = ctx.Cursor(STAGE_1);
  ASSERT_TRUE(BeginStage(ctx, c1));
  // EndStage moves the nodes before the boundary, here a and b, and leaves the boundary node and
  // those after it.
  c1.boundary = c1.scan = c1.firstMasked = n[2];  // as a stage leaves them after two nodes
  EXPECT_TRUE(EndStage(ctx));
  EXPECT_EQ(Span(STAGE_1), "cd");
  EXPECT_EQ(Span(STAGE_2), "ab");
  StageCursor& c2 = ctx.Cursor(STAGE_2);
  // The same nodes are relinked under the next cursor. As stage 2 was empty, all its pointers
  // start at the first node it receives.
  EXPECT_EQ(c2.scan, n[0]);
  EXPECT_EQ(c2.boundary, n[0]);
  EXPECT_EQ(c2.firstMasked, n[0]);
  EXPECT_EQ(CheckNodePool(ctx), nullptr);

  // Boundary NULL: the whole rest goes on, the downstream span grows at its end.
  ASSERT_TRUE(BeginStage(ctx, c1));
  c1.boundary = nullptr;
  EXPECT_TRUE(EndStage(ctx));
  EXPECT_EQ(Span(STAGE_1), "");
  EXPECT_EQ(c1.scan, nullptr);
  EXPECT_EQ(c1.firstMasked, nullptr);
  EXPECT_EQ(Span(STAGE_2), "abcd");
  // Only the end of a span that already has nodes moves, so stage 2 keeps its place at a.
  EXPECT_EQ(c2.first, n[0]);
  EXPECT_EQ(CheckNodePool(ctx), nullptr);
}

TEST_F(NodePoolTest, EndStageOnTheRetireCursorFreesTheRunInOrder) {
  auto n = Append("abcd");
  // Move the four nodes down to the retire cursor.
  for (int s = STAGE_1; s < STAGE_RETIRE; ++s) {
    // Current is set by hand because only the hand-over is wanted, without the command handling of
    // BeginStage. A null boundary passes the whole span down at each step.
    ctx.pool.current = &ctx.pool.cursors[s];
    ctx.pool.cursors[s].boundary = nullptr;
    ASSERT_TRUE(EndStage(ctx));
  }
  StageCursor& r = ctx.Cursor(STAGE_RETIRE);
  ASSERT_EQ(Span(STAGE_RETIRE), "abcd");
  ctx.pool.current = &r;
  r.boundary = n[2];
  EXPECT_TRUE(EndStage(ctx));
  EXPECT_EQ(Span(STAGE_RETIRE), "cd");
  EXPECT_EQ(ctx.pool.freeCount, NODE_POOL_SIZE - 2);
  // Freed in order at the free list's end.
  EXPECT_EQ(ctx.pool.freeEnd->prev, n[1]);
  EXPECT_EQ(ctx.pool.freeEnd->prev->prev, n[0]);
  EXPECT_EQ(CheckNodePool(ctx), nullptr);
}

TEST_F(NodePoolTest, BeginStageAppliesCommandsInFrontOfTheFirstNodeOfItsKinds) {
  // Stage 2 handles letters only: commands ahead of the first letter are applied and passed.
  SegmentNode* cmd = AppendInputNode(ctx, NodeKind::Command, 'P');
  cmd->value = 0;
  SegmentNode* letter = AppendInputNode(ctx, NodeKind::Letter, 'a');
  // Stage 1 is passed by hand, so that command and letter reach stage 2 together.
  ctx.pool.current = &ctx.Cursor(STAGE_1);
  ctx.Cursor(STAGE_1).boundary = nullptr;
  ASSERT_TRUE(EndStage(ctx));
  StageCursor& c2 = ctx.Cursor(STAGE_2);
  // A precondition of the test: p must start at a value other than the command's 0, or applying
  // the command would not show.
  ASSERT_EQ(c2.p, 1);
  EXPECT_TRUE(BeginStage(ctx, c2));
  EXPECT_EQ(c2.p, 0);
  EXPECT_EQ(c2.scan, letter);
  EXPECT_EQ(c2.boundary, letter);
  EXPECT_EQ(c2.firstMasked, letter);
  EXPECT_EQ(EndStage(ctx), true);  // the command goes on untouched
  // Applying a command does not use it up. The boundary is on the letter, so the command alone
  // moves on and stage 3 can apply it in its turn.
  EXPECT_EQ(ctx.Cursor(STAGE_3).first, cmd);
  EXPECT_EQ(ctx.Cursor(STAGE_3).last, cmd);
}

TEST_F(NodePoolTest, BeginStageWithOnlyCommandsFindsNothingButPassesThem) {
  AppendInputNode(ctx, NodeKind::Command, 'I')->value = 1;
  ctx.pool.current = &ctx.Cursor(STAGE_1);
  ctx.Cursor(STAGE_1).boundary = nullptr;
  ASSERT_TRUE(EndStage(ctx));
  StageCursor& c2 = ctx.Cursor(STAGE_2);
  // False says that there is no node to work on, yet the command has been applied and the boundary
  // is null. EndStage must therefore still be called, or the command would stay in stage 2.
  EXPECT_FALSE(BeginStage(ctx, c2));
  EXPECT_EQ(c2.i, 1);
  EXPECT_EQ(c2.boundary, nullptr);
  EXPECT_TRUE(EndStage(ctx));
  EXPECT_EQ(Span(STAGE_2), "");
}

// left is the expected return value: whether anything remains in the span.
struct PruneCase {
  const char* letters;  // Letter nodes of the span; '&' is a word boundary
  bool left;
  const char* span;
};

class Prune : public NodePoolTest, public ::testing::WithParamInterface<PruneCase> {};

TEST_P(Prune, RemovesUnpronounceableNodesAndALoneWordBoundary) {
  const PruneCase& tc = GetParam();
  for (const char* s = tc.letters; *s; ++s) AppendInputNode(ctx, NodeKind::Letter, *s);
  ctx.pool.current = &ctx.Cursor(STAGE_1);
  ctx.Cursor(STAGE_1).boundary = nullptr;
  EXPECT_EQ(PruneUnpronounceable(ctx), tc.left);
  ctx.pool.current = nullptr;
  EXPECT_EQ(Span(STAGE_1), tc.span);
  EXPECT_EQ(CheckNodePool(ctx), nullptr);
}

// In "&," the comma goes first, which leaves the boundary alone, so it goes too and the result is
// false. In "a&" a letter remains beside it, and the boundary stays.
INSTANTIATE_TEST_SUITE_P(Cases, Prune,
                         ::testing::Values(PruneCase{"a,b", true, "ab"}, PruneCase{"&", false, ""},
                                           PruneCase{"&,", false, ""}, PruneCase{".&.", false, ""},
                                           PruneCase{"a&", true, "a&"}, PruneCase{"!?", false, ""}));

// The same comma gives different answers by kind: a raw character or a command may still need it.
TEST_F(NodePoolTest, UnpronounceableOnlyForLettersAndPhonemes) {
  EXPECT_TRUE(IsUnpronounceable(ctx, ',', NodeKind::Letter));
  EXPECT_TRUE(IsUnpronounceable(ctx, ',', NodeKind::Phonetic));
  EXPECT_FALSE(IsUnpronounceable(ctx, ',', NodeKind::RawChar));
  EXPECT_FALSE(IsUnpronounceable(ctx, ',', NodeKind::Command));
  EXPECT_FALSE(IsUnpronounceable(ctx, 'a', NodeKind::Letter));
}

}  // namespace
}  // namespace vlmr::test

// The node pool: one fixed array of linked nodes inside the engine context, with a free list and
// a used list, and the five stage cursors that own consecutive spans of the used list. Stage 0
// appends at the used list's end; stages 1 to 4 rewrite the nodes of their own span and hand the
// finished part on downstream; the retire stage frees what the synthesiser has played.
#pragma once

#include <cstdint>

namespace vlmr {

struct EngineContext;

inline constexpr int NODE_POOL_SIZE = 618;

enum class NodeKind : uint8_t {
  Command = 0,       // a control command (stage 0 makes it from an escape record)
  RawChar = 1,       // a character from stage 0
  Letter = 2,        // stage-1 output: a letter or a word boundary
  Phonetic = 3,      // a phoneme symbol
  Segment = 4,       // stage-3 output: a timed phoneme or pause
  FrameCommand = 5,  // a frame command (g, s, t) for stage 4
  Free = 6,          // in the free list
  Sentinel = 7,      // a list end
};

// Bit of each kind in a stage cursor's kind mask, indexed by NodeKind.
inline constexpr uint32_t NodeKindMaskBit[8] = {16, 1, 2, 4, 8, 32, 0, 0};

// Node flag bits.
inline constexpr uint32_t NODE_KIND_MASK = 0x07;
inline constexpr uint32_t NODE_STRESS_MASK = 0x18;  // stress level 0-3 in bits 3-4
inline constexpr int NODE_STRESS_SHIFT = 3;
inline constexpr uint32_t NODE_MARK_20 = 0x20;  // on an `i`: the engine's end mark; on a `t`: tone row bit 2
inline constexpr uint32_t NODE_MARK_40 = 0x40;  // on a `t`: tone row bit 3
inline constexpr uint32_t NODE_MARK_80 = 0x80;  // relative prosody marker or a language stage's mark

// Kind masks of the five cursors (set by the stage resets).
inline constexpr uint32_t STAGE1_KIND_MASK = 23;
inline constexpr uint32_t STAGE2_KIND_MASK = 6;
inline constexpr uint32_t STAGE3_KIND_MASK = 28;
inline constexpr uint32_t STAGE4_KIND_MASK = 40;
inline constexpr uint32_t RETIRE_KIND_MASK = 63;

struct SegmentNode {
  SegmentNode* next;
  SegmentNode* prev;
  uint32_t flags;      // bits 0-2 kind, 3-4 stress, 5-7 marks; 8-31 kept as they are by the core
  uint32_t value;      // a command's argument, a segment's frame count, a marker's value
  uint8_t second;      // a command's high argument byte, a word class, F0 in 2 Hz units
  uint8_t symbol;      // character, letter, phoneme symbol or command letter
  uint8_t character;   // voice character at this node: 0 normal, 1 whisper, 2 monotone
  uintptr_t cookie;    // a bookmark's text-block sink (set by stage 0 on `i` commands)
  uint32_t extra;      // free for the language stages

  NodeKind Kind() const { return static_cast<NodeKind>(flags & NODE_KIND_MASK); }
  void SetKind(NodeKind k) { flags = (flags & ~NODE_KIND_MASK) | static_cast<uint32_t>(k); }
  int Stress() const { return static_cast<int>((flags & NODE_STRESS_MASK) >> NODE_STRESS_SHIFT); }
  void SetStress(int s) {
    flags = (flags & ~NODE_STRESS_MASK) | ((static_cast<uint32_t>(s) << NODE_STRESS_SHIFT) & NODE_STRESS_MASK);
  }
};

// Index of each cursor in NodePool::cursors.
enum StageIndex : int {
  STAGE_1 = 0,
  STAGE_2 = 1,
  STAGE_3 = 2,
  STAGE_4 = 3,
  STAGE_RETIRE = 4,
  STAGE_COUNT = 5,
};

struct StageCursor {
  SegmentNode* first;        // first node of the span (NULL: empty span)
  SegmentNode* boundary;     // first node not finished; EndStage hands [first, boundary) on
  SegmentNode* scan;         // read position; BeginStage applies the commands in front of it
  SegmentNode* firstMasked;  // where BeginStage looks for the first node of the stage's kinds
  SegmentNode* last;         // last node of the span (inclusive)
  SegmentNode* work1;        // private to the owning stage
  SegmentNode* work2;        // private to the owning stage
  int32_t i;                 // copy of the I setting
  int32_t p;                 // copy of the P setting
  int32_t rateLevel;
  int32_t pitchHz;
  int32_t attenuation;       // dB, 0-15 (100 when muted at stage 4)
  int32_t skim;
  uint32_t nBits;
  uint32_t aBits;
  uint32_t kindMask;         // OR of NodeKindMaskBit of the kinds the stage processes
  int32_t voice;
  int32_t languageWord;      // one more word, used only by the German stages
};

struct NodePool {
  StageCursor* current;  // the cursor of the running stage; NULL between stages
  int32_t freeCount;
  StageCursor cursors[STAGE_COUNT];
  SegmentNode* usedEnd;    // -> usedSentinels[1]
  SegmentNode* usedStart;  // -> usedSentinels[0]
  SegmentNode usedSentinels[2];  // [0] start, [1] end
  SegmentNode* freeEnd;
  SegmentNode* freeStart;
  SegmentNode freeSentinels[2];
  SegmentNode nodes[NODE_POOL_SIZE];
};

// Allocation modes of AllocNode and walking directions of FreeNode.
inline constexpr int NODE_BEFORE = 0;  // AllocNode: link before ref; FreeNode: go on with prev
inline constexpr int NODE_AFTER = 1;   // AllocNode: link after ref; FreeNode: go on with next

void ResetNodePool(EngineContext& ctx);
// AllocNode finds no free node: the node the caller meant to insert (a pause, a glottal stop, a
// copied phoneme) is skipped and the text is spoken without it. The pipeline goes on, so these
// drops are counted, process-wide and since the process began, for tests and soak runs to check.
uint64_t DroppedInsertions();
// For the stages that keep a few nodes in hand and skip an insertion (a pause or a pause piece, a
// glottal stop, a trill, a lengthening copy) rather than take the last ones: true when at least
// `nodes` nodes are free; false when they are not, and the insertion the caller meant to make is
// then counted as dropped.
bool InsertionHasRoom(EngineContext& ctx, int32_t nodes);
SegmentNode* AllocNode(EngineContext& ctx, SegmentNode* ref, int mode, NodeKind kind, uint8_t symbol);
SegmentNode* AppendInputNode(EngineContext& ctx, NodeKind kind, uint8_t symbol);
SegmentNode* FreeNode(EngineContext& ctx, SegmentNode* node, int mode);
SegmentNode* NextNode(EngineContext& ctx, SegmentNode* node);
SegmentNode* PrevNode(EngineContext& ctx, SegmentNode* node);
bool IsKindInStageMask(EngineContext& ctx, const SegmentNode* node);
bool BeginStage(EngineContext& ctx, StageCursor& cursor);
bool EndStage(EngineContext& ctx);
void LinkNodeBefore(SegmentNode* node, SegmentNode* at);
SegmentNode* UnlinkNode(SegmentNode* node);
bool IsUnpronounceable(EngineContext& ctx, uint8_t symbol, NodeKind kind);
bool PruneUnpronounceable(EngineContext& ctx);

// Checks the pool's invariants (both lists well linked in both directions, every node in exactly
// one list, the free count, the spans disjoint and in order). Returns NULL when they hold, else a
// short description of the first broken one. For tests and debugging.
const char* CheckNodePool(const EngineContext& ctx);

}  // namespace vlmr

/*
 * Moves text through the stages by relinking nodes of a fixed array and shifting cursor pointers,
 * so no node is copied when a stage hands its work on. A stage runs between BeginStage, which
 * makes its cursor pool.current and applies the commands at its read position, and EndStage, which
 * gives the nodes before boundary to the next cursor or, at the retire cursor, frees them. In
 * between, AllocNode and FreeNode keep the current span's pointers right, and NextNode and
 * PrevNode stop at its ends. ResetNodePool must have built both lists before a node is taken or
 * walked.
 */
#include "pipeline/node_pool.h"

#include <atomic>

#include "pipeline/control_command.h"
#include "pipeline/engine_context.h"
#include "pipeline/errors.h"

namespace vlmr {

namespace {

// Shared by the whole process, hence atomic; relaxed order is enough because no other data is
// published through it.
std::atomic<uint64_t> droppedInsertions{0};

// Leaves an empty list whose ends point at each other. With a sentinel on both sides, a node
// linked between them has two neighbours even when it is the only one.
void InitSentinels(SegmentNode* start, SegmentNode* end) {
  *start = SegmentNode{};
  *end = SegmentNode{};
  start->flags = static_cast<uint32_t>(NodeKind::Sentinel);
  end->flags = static_cast<uint32_t>(NodeKind::Sentinel);
  start->prev = nullptr;
  start->next = end;
  end->prev = start;
  end->next = nullptr;
}

// NULL counts as a list end too, so callers need one test for both.
bool IsSentinel(const SegmentNode* n) { return n == nullptr || n->Kind() == NodeKind::Sentinel; }

// The cursor after `cur` in pipeline order (NULL for the retire cursor).
StageCursor* NextCursor(EngineContext& ctx, StageCursor* cur) {
  // The array order is the pipeline order: STAGE_1 (0) gives STAGE_2 (1), while STAGE_RETIRE (4)
  // gives NULL, which EndStage takes as the sign to free the nodes.
  int index = static_cast<int>(cur - ctx.pool.cursors);
  if (index < 0 || index >= STAGE_RETIRE) return nullptr;
  return &ctx.pool.cursors[index + 1];
}

}  // namespace

// Drops everything in flight, so node pointers held from before the reset no longer mean anything.
// The nodes are threaded onto the free list in array order.
void ResetNodePool(EngineContext& ctx) {
  NodePool& pool = ctx.pool;
  pool.current = nullptr;
  pool.freeCount = NODE_POOL_SIZE;

  pool.usedStart = &pool.usedSentinels[0];
  pool.usedEnd = &pool.usedSentinels[1];
  InitSentinels(pool.usedStart, pool.usedEnd);
  pool.freeStart = &pool.freeSentinels[0];
  pool.freeEnd = &pool.freeSentinels[1];
  InitSentinels(pool.freeStart, pool.freeEnd);

  SegmentNode* prev = pool.freeStart;
  for (SegmentNode& n : pool.nodes) {
    n.SetKind(NodeKind::Free);
    n.prev = prev;
    prev->next = &n;
    prev = &n;
  }
  prev->next = pool.freeEnd;
  pool.freeEnd->prev = prev;

  // kindMask is not set here; the stage resets do that, and BeginStage depends on it.
  for (StageCursor& c : pool.cursors) {
    c.first = c.boundary = c.scan = c.firstMasked = c.last = nullptr;
    c.work1 = c.work2 = nullptr;
    c.i = ctx.i;
    c.p = ctx.p;
    c.rateLevel = ctx.rateLevel;
    c.pitchHz = ctx.pitchHz;
    c.attenuation = ctx.attenuation;
    c.skim = ctx.skim;
    c.nBits = ctx.nBits;
    c.voice = ctx.voice;
  }
}

// The node must already be out of its old list, since its former neighbours are not touched.
// Neither this nor UnlinkNode adjusts freeCount or the cursors; AllocNode and FreeNode do.
void LinkNodeBefore(SegmentNode* node, SegmentNode* at) {
  node->prev = at->prev;
  node->next = at;
  if (at->prev) at->prev->next = node;
  at->prev = node;
}

SegmentNode* UnlinkNode(SegmentNode* node) {
  if (node->prev) node->prev->next = node->next;
  if (node->next) node->next->prev = node->prev;
  node->next = node->prev = nullptr;
  return node;
}

uint64_t DroppedInsertions() { return droppedInsertions.load(std::memory_order_relaxed); }

// Counts one drop per refused insertion, not per node: asking for 3 nodes with 2 free adds 1.
bool InsertionHasRoom(EngineContext& ctx, int32_t nodes) {
  if (ctx.pool.freeCount >= nodes) return true;
  droppedInsertions.fetch_add(1, std::memory_order_relaxed);
  return false;
}

// `ref` must be linked, and with NODE_AFTER it must not be the end sentinel, which has no next.
// Returns NULL when `ref` is NULL or the free list is empty, so callers have to check.
SegmentNode* AllocNode(EngineContext& ctx, SegmentNode* ref, int mode, NodeKind kind, uint8_t symbol) {
  NodePool& pool = ctx.pool;
  if (ref == nullptr) {
    ReportPipelineError(ERR_ALLOC_NO_REFERENCE);
    return nullptr;
  }
  SegmentNode* node = pool.freeStart->next;
  if (IsSentinel(node)) {
    droppedInsertions.fetch_add(1, std::memory_order_relaxed);
    ReportPipelineError(ERR_ALLOC_EMPTY_FREE_LIST);
    return nullptr;
  }
  UnlinkNode(node);
  pool.freeCount--;
  if (mode == NODE_AFTER) {
    LinkNodeBefore(node, ref->next);
  } else {
    LinkNodeBefore(node, ref);
  }
  // Keeps a recycled node from carrying over its old stress or marks. Flag bits 8 and up,
  // character, cookie and extra still hold what the last use left there, so a caller that relies
  // on them must set them.
  node->flags &= ~(NODE_KIND_MASK | NODE_STRESS_MASK | NODE_MARK_20 | NODE_MARK_40 | NODE_MARK_80);
  node->SetKind(kind);
  node->symbol = symbol;
  node->value = 0;
  node->second = 0;

  // A node added at an edge of the running stage's span must become the new edge, or NextNode and
  // PrevNode would stop short of it.
  if (StageCursor* cur = pool.current) {
    if (mode == NODE_AFTER && ref == cur->last) {
      cur->last = node;
    } else if (mode == NODE_BEFORE && ref == cur->first) {
      cur->first = node;
    }
  }
  return node;
}

SegmentNode* AppendInputNode(EngineContext& ctx, NodeKind kind, uint8_t symbol) {
  SegmentNode* node = AllocNode(ctx, ctx.pool.usedEnd, NODE_BEFORE, kind, symbol);
  if (node == nullptr) return nullptr;
  StageCursor& c = ctx.pool.cursors[STAGE_1];
  c.last = node;
  // A NULL pointer here means stage 1 had used up its input, so the new node is where it resumes;
  // otherwise only last moves.
  if (c.firstMasked == nullptr) c.firstMasked = node;
  if (c.scan == nullptr) c.scan = node;
  if (c.boundary == nullptr) c.boundary = node;
  if (c.first == nullptr) c.first = node;
  return node;
}

SegmentNode* FreeNode(EngineContext& ctx, SegmentNode* node, int mode) {
  NodePool& pool = ctx.pool;
  if (node == nullptr) {
    ReportPipelineError(ERR_FREE_NULL);
    return nullptr;
  }
  // Read before UnlinkNode clears the links.
  SegmentNode* result = (mode == NODE_AFTER) ? node->next : node->prev;
  if (StageCursor* cur = pool.current) {
    const bool wasLast = (node == cur->last);
    // The node that follows inside the span (none after the span's last node).
    SegmentNode* following = wasLast ? nullptr : node->next;
    if (wasLast) {
      if (node == cur->first) {
        // The span's only node: the span becomes empty and there is nothing to go on with.
        cur->first = cur->last = nullptr;
        result = nullptr;
      } else {
        cur->last = node->prev;
        // The list may go on past the span with nodes of an earlier stage, so the walk ends here.
        // In a span A B C, freeing C with NODE_AFTER makes B the last node and returns NULL.
        if (mode == NODE_AFTER) result = nullptr;
      }
    }
    if (node == cur->first) {
      cur->first = node->next;
      if (mode == NODE_BEFORE) result = nullptr;
    }
    // Pointers to the freed node slide to its successor within the span, or to NULL, so none is
    // left pointing into the free list.
    if (node == cur->boundary) cur->boundary = following;
    if (node == cur->scan) cur->scan = following;
    if (node == cur->firstMasked) cur->firstMasked = following;
  }
  if (IsSentinel(result)) result = nullptr;
  UnlinkNode(node);
  // Freed nodes join the tail while AllocNode takes from the head, so a node just freed is reused
  // last.
  LinkNodeBefore(node, pool.freeEnd);
  pool.freeCount++;
  node->SetKind(NodeKind::Free);
  return result;
}

SegmentNode* NextNode(EngineContext& ctx, SegmentNode* node) {
  if (node == nullptr) {
    ReportPipelineError(ERR_NEXT_NULL);
    return nullptr;
  }
  StageCursor* cur = ctx.pool.current;
  if (cur && node == cur->last) return nullptr;
  return IsSentinel(node->next) ? nullptr : node->next;
}

SegmentNode* PrevNode(EngineContext& ctx, SegmentNode* node) {
  if (node == nullptr) {
    ReportPipelineError(ERR_PREV_NULL);
    return nullptr;
  }
  StageCursor* cur = ctx.pool.current;
  if (cur && node == cur->first) return nullptr;
  return IsSentinel(node->prev) ? nullptr : node->prev;
}

bool IsKindInStageMask(EngineContext& ctx, const SegmentNode* node) {
  if (node == nullptr || ctx.pool.current == nullptr) return false;
  // Stage 2's mask 6 is 2 + 4, the bits of Letter and Phonetic; a Command has bit 16, and 16 & 6
  // is 0. Free and Sentinel have no bit and never match.
  return (NodeKindMaskBit[static_cast<int>(node->Kind())] & ctx.pool.current->kindMask) != 0;
}

bool BeginStage(EngineContext& ctx, StageCursor& cursor) {
  // Set first, because the mask test and NextNode below both read pool.current. It stays set even
  // when the result is false, until EndStage clears it.
  ctx.pool.current = &cursor;

  SegmentNode* n = cursor.firstMasked;
  while (n != nullptr && !IsKindInStageMask(ctx, n)) n = NextNode(ctx, n);
  cursor.firstMasked = n;

  while (cursor.scan != nullptr && !IsKindInStageMask(ctx, cursor.scan)) {
    SegmentNode* passed = cursor.scan;
    // A false result holds scan on this command, so the next BeginStage tries it again.
    if (!ApplyControlCommand(ctx, passed)) break;
    cursor.scan = NextNode(ctx, passed);
    // boundary follows only if it stood on the passed command, which then counts as finished and
    // can go downstream with the nodes before it.
    if (cursor.boundary == passed) cursor.boundary = cursor.scan;
  }
  return cursor.firstMasked != nullptr;
}

bool EndStage(EngineContext& ctx) {
  StageCursor* cur = ctx.pool.current;
  if (cur == nullptr) return false;
  // An empty span, or a boundary still on the first node, means nothing is finished and the span
  // stays as it is.
  if (cur->first == nullptr || cur->boundary == cur->first) {
    ctx.pool.current = nullptr;
    return false;
  }
  // A NULL boundary means the whole span is finished.
  SegmentNode* runLast = cur->boundary ? cur->boundary->prev : cur->last;
  if (StageCursor* next = NextCursor(ctx, cur)) {
    // The next stage's span lies directly before this one in the used list, so extending its last
    // takes the run over without relinking. Its other pointers are filled only where it had run
    // dry.
    next->last = runLast;
    if (next->firstMasked == nullptr) next->firstMasked = cur->first;
    if (next->scan == nullptr) next->scan = cur->first;
    if (next->boundary == nullptr) next->boundary = cur->first;
    if (next->first == nullptr) next->first = cur->first;
  } else {
    SegmentNode* stop = cur->boundary;
    SegmentNode* n = cur->first;
    while (n != nullptr && n != stop) n = FreeNode(ctx, n, NODE_AFTER);
  }
  if (cur->boundary == nullptr) {
    cur->first = cur->scan = cur->firstMasked = cur->last = nullptr;
  } else {
    cur->first = cur->boundary;
  }
  ctx.pool.current = nullptr;
  return true;
}

bool IsUnpronounceable(EngineContext& ctx, uint8_t symbol, NodeKind kind) {
  if (kind != NodeKind::Letter && kind != NodeKind::Phonetic) return false;
  const uint8_t* table = ctx.lang ? ctx.lang->PronounceableSymbols : nullptr;
  if (table == nullptr) return false;
  const uint8_t bit = (kind == NodeKind::Letter) ? 1 : 2;
  return (table[symbol & 127] & bit) == 0;
}

// Works on the finished part [first, boundary) only, and returns false when nothing of it is left
// to hand on.
bool PruneUnpronounceable(EngineContext& ctx) {
  StageCursor* cur = ctx.pool.current;
  if (cur == nullptr) return false;
  SegmentNode* n = cur->first;
  while (n != nullptr && n != cur->boundary) {
    if (IsUnpronounceable(ctx, n->symbol, n->Kind())) {
      n = FreeNode(ctx, n, NODE_AFTER);
    } else {
      n = NextNode(ctx, n);
    }
  }
  SegmentNode* only = cur->first;
  if (only != nullptr && only != cur->boundary) {
    SegmentNode* after = NextNode(ctx, only);
    // True when a single node remains before boundary; a lone '&' is then removed as well.
    const bool alone = (after == nullptr) ? (cur->boundary == nullptr) : (after == cur->boundary);
    if (alone && only->symbol == '&') FreeNode(ctx, only, NODE_AFTER);
  }
  return cur->first != nullptr && cur->first != cur->boundary;
}

const char* CheckNodePool(const EngineContext& ctx) {
  const NodePool& pool = ctx.pool;
  if (pool.usedStart == nullptr || pool.freeStart == nullptr) return "pool not reset";

  // Positions of used nodes along the used list (0 = not in the used list).
  int position[NODE_POOL_SIZE] = {};
  // Shared by both list walks, so it catches a node that sits in both lists as well as a loop in
  // either.
  uint8_t seen[NODE_POOL_SIZE] = {};
  auto indexOf = [&](const SegmentNode* n) -> int {
    if (n < pool.nodes || n >= pool.nodes + NODE_POOL_SIZE) return -1;
    return static_cast<int>(n - pool.nodes);
  };

  int count = 0;
  const SegmentNode* prev = pool.usedStart;
  if (pool.usedStart->prev != nullptr) return "used start sentinel has a prev";
  for (const SegmentNode* n = pool.usedStart->next; n != pool.usedEnd; n = n->next) {
    if (n == nullptr) return "used list broken";
    int k = indexOf(n);
    if (k < 0) return "foreign node in used list";
    if (seen[k]) return "node twice in lists";
    seen[k] = 1;
    if (n->prev != prev) return "used list prev link broken";
    NodeKind kind = n->Kind();
    if (kind == NodeKind::Free || kind == NodeKind::Sentinel) return "free or sentinel kind in used list";
    position[k] = ++count;
    prev = n;
  }
  if (pool.usedEnd->prev != prev) return "used end sentinel prev broken";
  if (pool.usedEnd->next != nullptr) return "used end sentinel has a next";

  int freeCount = 0;
  prev = pool.freeStart;
  for (const SegmentNode* n = pool.freeStart->next; n != pool.freeEnd; n = n->next) {
    if (n == nullptr) return "free list broken";
    int k = indexOf(n);
    if (k < 0) return "foreign node in free list";
    if (seen[k]) return "node twice in lists";
    seen[k] = 1;
    if (n->prev != prev) return "free list prev link broken";
    if (n->Kind() != NodeKind::Free) return "non-free kind in free list";
    ++freeCount;
    prev = n;
  }
  if (pool.freeEnd->prev != prev) return "free end sentinel prev broken";
  if (count + freeCount != NODE_POOL_SIZE) return "a node is in neither list";
  if (freeCount != pool.freeCount) return "free count wrong";

  // Spans: retire oldest, stage 1 newest; disjoint; each a run from first to last.
  int previousEnd = 0;
  // The oldest text is at the front of the used list, so positions must rise from retire to stage
  // 1. If retire covers positions 1 to 3, the next non-empty span must start at 4 or later.
  for (int s = STAGE_RETIRE; s >= STAGE_1; --s) {
    const StageCursor& c = pool.cursors[s];
    if (c.first == nullptr) {
      if (c.last != nullptr) return "span with last but no first";
      continue;
    }
    if (c.last == nullptr) return "span with first but no last";
    int a = indexOf(c.first), b = indexOf(c.last);
    if (a < 0 || b < 0 || position[a] == 0 || position[b] == 0) return "span end not in used list";
    if (position[a] > position[b]) return "span first after last";
    if (position[a] <= previousEnd) return "spans overlap or out of order";
    auto inSpan = [&](const SegmentNode* n) {
      if (n == nullptr) return true;
      int k = indexOf(n);
      return k >= 0 && position[k] >= position[a] && position[k] <= position[b];
    };
    if (!inSpan(c.boundary)) return "boundary outside its span";
    if (!inSpan(c.scan)) return "scan outside its span";
    previousEnd = position[b];
  }
  return nullptr;
}

}  // namespace vlmr

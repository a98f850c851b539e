// The shared word-stage driver, the segment navigation helpers and the explicit-prosody
// overrides.
#include "pipeline/word_stage.h"

#include <atomic>

#include "pipeline/engine_context.h"
#include "pipeline/errors.h"
#include "pipeline/language_module.h"

namespace vlmr {

namespace {

// Limits used when a language module binds no word-stage operations.
constexpr WordStageOps kDefaultLimits = {
    nullptr, nullptr, PAUSE_DURATION_MAX, RELATIVE_F0_MIN, RELATIVE_F0_MAX, false, false};

const WordStageOps& Ops(const EngineContext& ctx) {
  if (ctx.lang != nullptr && ctx.lang->wordStage != nullptr) return *ctx.lang->wordStage;
  return kDefaultLimits;
}

std::atomic<UserLexiconHook> g_userLexicon{nullptr};

// One node back or forward inside the current cursor's span (the whole used list when no cursor
// is current); NULL at the span's ends and at the list's sentinels.
SegmentNode* StepBack(EngineContext& ctx, SegmentNode* node) {
  const StageCursor* cur = ctx.pool.current;
  if (cur != nullptr && node == cur->first) return nullptr;
  SegmentNode* prev = node->prev;
  if (prev == nullptr || prev->Kind() == NodeKind::Sentinel) return nullptr;
  return prev;
}

SegmentNode* StepForward(EngineContext& ctx, SegmentNode* node) {
  const StageCursor* cur = ctx.pool.current;
  if (cur != nullptr && node == cur->last) return nullptr;
  SegmentNode* next = node->next;
  if (next == nullptr || next->Kind() == NodeKind::Sentinel) return nullptr;
  return next;
}

// A word that the language refused: its first node goes, and with a Letter word the letters
// after it up to the next `&` boundary or a node of another kind. The stage-2 cursor's current
// node moves to the next node of the stage's kinds.
void DropMalformedWord(EngineContext& ctx, SegmentNode* node) {
  StageCursor& cur = ctx.Cursor(STAGE_2);
  WordStageShared& ww = SharedWordStage(ctx);
  const bool letterWord = node->Kind() == NodeKind::Letter;
  SegmentNode* next = StepForward(ctx, node);
  FreeNode(ctx, node, NODE_AFTER);
  while (letterWord && next != nullptr && next->Kind() == NodeKind::Letter && next->symbol != '&') {
    SegmentNode* after = StepForward(ctx, next);
    FreeNode(ctx, next, NODE_AFTER);
    next = after;
  }
  while (next != nullptr && !IsKindInStageMask(ctx, next)) next = StepForward(ctx, next);
  cur.firstMasked = next;
  ww.curBoundary = ww.curFirst = ww.curLast = nullptr;
}

// Ends the step. When everything went downstream, the window forgets the nodes it pointed at.
bool FinishStep(EngineContext& ctx) {
  const bool handedOn = EndStage(ctx);
  if (ctx.Cursor(STAGE_2).first == nullptr) {
    WordStageShared& ww = SharedWordStage(ctx);
    ww.prevBoundary = ww.prevLast = ww.olderLast = nullptr;
    ww.curBoundary = ww.curFirst = ww.curLast = nullptr;
    ww.lookahead = nullptr;
    ww.lookaheadCount = 0;
  }
  return handedOn;
}

}  // namespace

bool HasFeature(const LanguageModule& lang, uint8_t symbol, FeatureCode code) {
  const int plane = FeaturePlane(code);
  if (symbol >= 128 || lang.PhoneticFeatureTable == nullptr || plane >= lang.phoneticFeaturePlanes) {
    return false;
  }
  return (lang.PhoneticFeatureTable[plane * 128 + symbol] & FeatureMask(code)) != 0;
}

bool HasFeature(const EngineContext& ctx, uint8_t symbol, FeatureCode code) {
  return ctx.lang != nullptr && HasFeature(*ctx.lang, symbol, code);
}

WordStageShared& SharedWordStage(EngineContext& ctx) {
  return ctx.wordStageStorage.As<WordStageShared>();
}

void ResetProsodyOverrides(EngineContext& ctx) { SharedWordStage(ctx).override = ProsodyOverride{}; }

void AdvanceWordWindow(EngineContext& ctx) {
  WordStageShared& ww = SharedWordStage(ctx);
  if (Ops(ctx).trackOlderWord) ww.olderLast = ww.prevLast;
  ww.lookaheadCount = 0;
  ww.prevBoundary = ww.curBoundary;
  ww.prevLast = ww.curLast;
  ww.lookahead = ww.prevLast;
  ww.curBoundary = ww.curFirst = ww.curLast = nullptr;
}

bool ScanWordLookahead(EngineContext& ctx) {
  StageCursor& cur = ctx.Cursor(STAGE_2);
  WordStageShared& ww = SharedWordStage(ctx);
  for (;;) {
    SegmentNode* next;
    if (ww.lookahead == nullptr) {
      next = cur.first;
      if (next == nullptr) return false;
    } else {
      if (ww.lookahead == cur.last) {
        cur.firstMasked = ww.lookahead;
        return false;
      }
      next = ww.lookahead->next;
    }
    ww.lookahead = next;
    if (IsKindInStageMask(ctx, next)) {
      cur.firstMasked = next;
      return true;
    }
    ++ww.lookaheadCount;
    if (ww.lookaheadCount >= WORD_LOOKAHEAD_LIMIT ||
        (next->Kind() == NodeKind::Command && next->symbol == 'C')) {
      cur.firstMasked = next;
      return true;
    }
  }
}

bool RunWordStage(EngineContext& ctx) {
  StageCursor& cur = ctx.Cursor(STAGE_2);
  WordStageShared& ww = SharedWordStage(ctx);
  const WordStageOps& ops = Ops(ctx);
  BeginStage(ctx, cur);
  if (ops.PhonetiseWord == nullptr || ops.FinishWord == nullptr) return FinishStep(ctx);
  if (ops.trackOlderWord) ww.olderLast = nullptr;

  // No word in hand: phonetise the first one. A malformed word is dropped and the next one tried.
  while (cur.firstMasked == cur.boundary || ww.prevBoundary == nullptr) {
    if (cur.firstMasked == nullptr) return FinishStep(ctx);
    if (ops.PhonetiseWord(ctx)) {
      AdvanceWordWindow(ctx);
      break;
    }
    DropMalformedWord(ctx, cur.firstMasked);
  }

  // The next word has come into view: phonetise it, then finish the word in hand.
  while (ScanWordLookahead(ctx)) {
    if (!ops.PhonetiseWord(ctx)) {
      DropMalformedWord(ctx, cur.firstMasked);
      ww.lookahead = ww.prevLast;
      ww.lookaheadCount = 0;
      continue;
    }
    SegmentNode* n = ops.FinishWord(ctx);
    cur.scan = n;
    cur.boundary = n;
    cur.firstMasked = ww.curLast != nullptr ? StepForward(ctx, ww.curLast) : nullptr;
    AdvanceWordWindow(ctx);
    // A finished word that was dropped whole (skimming) leaves nothing to hand on: go on with
    // the next word rather than end the step empty-handed, which would leave the words behind
    // it waiting for more text.
    if (cur.first != nullptr && cur.boundary == cur.first) continue;
    return FinishStep(ctx);
  }

  // The next word is not there yet: break punctuation in hand goes on at once.
  SegmentNode* b = cur.boundary;
  bool passedWord = false;
  while (b != nullptr && HasFeature(ctx, b->symbol, FEATURE_BREAK_PUNCTUATION)) {
    if (b == ww.prevLast) passedWord = true;
    ww.liaison = 0;
    const bool scanHere = cur.scan == b;
    b = StepForward(ctx, b);
    if (scanHere) cur.scan = b;
  }
  if (b != cur.boundary) {
    cur.boundary = b;
    // Once the word in hand has gone downstream the window must not point at it any more.
    if (passedWord) {
      ww.prevBoundary = ww.prevLast = nullptr;
      ww.lookahead = nullptr;
      ww.lookaheadCount = 0;
    }
  }
  return FinishStep(ctx);
}

SegmentNode* FindPrevPhonetic(EngineContext& ctx, SegmentNode* node) {
  if (node == nullptr) return nullptr;
  for (SegmentNode* n = StepBack(ctx, node); n != nullptr; n = StepBack(ctx, n)) {
    if (n->Kind() == NodeKind::Phonetic || n->Kind() == NodeKind::Segment) return n;
  }
  return nullptr;
}

SegmentNode* FindNextPhonetic(EngineContext& ctx, SegmentNode* node) {
  if (node == nullptr) return nullptr;
  for (SegmentNode* n = StepForward(ctx, node); n != nullptr; n = StepForward(ctx, n)) {
    if (n->Kind() == NodeKind::Phonetic) return n;
  }
  return nullptr;
}

void ApplyProsodyOverrides(EngineContext& ctx, int mode) {
  SegmentNode* node = ctx.Cursor(STAGE_3).scan;
  if (node == nullptr) return;
  ProsodyOverride& o = SharedWordStage(ctx).override;
  const WordStageOps& ops = Ops(ctx);

  if (mode == OVERRIDE_CAPTURE) {
    o.node = node;
    o.f0 = static_cast<int8_t>(node->second);
    o.duration = (node->value & 0x80) != 0 ? static_cast<int8_t>(node->value & 0xFF)
                                           : static_cast<int32_t>(node->value & 0x7FFFFFFF);
    o.symbol = node->symbol;
    o.previousFlags = o.flags;
    o.flags = (node->flags & NODE_MARK_80) != 0 ? OVERRIDE_RELATIVE : 0;
    if (o.duration != 0) o.flags |= OVERRIDE_DURATION;
    if (o.f0 != 0) o.flags |= OVERRIDE_F0;
    if (node->symbol == ' ' && o.duration > ops.pauseDurationMax) o.duration = ops.pauseDurationMax;
    return;
  }

  if (node != o.node || node->symbol != o.symbol) return;
  if (ops.blankDefaultF0 && node->symbol == ' ' && node->second == 0) node->second = 50;
  if ((o.flags & OVERRIDE_DURATION) != 0) {
    if ((o.flags & OVERRIDE_RELATIVE) != 0) {
      int64_t d = static_cast<int64_t>(node->value) + o.duration;
      if (d < RELATIVE_DURATION_MIN) d = RELATIVE_DURATION_MIN;
      if (d > RELATIVE_DURATION_MAX) d = RELATIVE_DURATION_MAX;
      o.duration = static_cast<int32_t>(d);
    }
    node->value = static_cast<uint32_t>(o.duration);
  }
  if ((o.flags & OVERRIDE_F0) != 0) {
    if ((o.flags & OVERRIDE_RELATIVE) != 0) {
      int32_t f = node->second + o.f0;
      if (f < ops.relativeF0Min) f = ops.relativeF0Min;
      if (f > ops.relativeF0Max) f = ops.relativeF0Max;
      o.f0 = f;
    } else if (o.f0 == 1) {
      o.f0 = 0;
    }
    node->second = static_cast<uint8_t>(o.f0);
  }
}

void SetUserLexiconHook(UserLexiconHook hook) { g_userLexicon.store(hook); }

UserLexiconHook GetUserLexiconHook() { return g_userLexicon.load(); }

bool CallUserLexicon(EngineContext& ctx) {
  UserLexiconHook hook = g_userLexicon.load();
  return hook != nullptr && hook(ctx);
}

size_t MakeWordKey(const LanguageModule& lang, const char* text, char* out, size_t capacity) {
  if (out == nullptr || capacity == 0) return 0;
  size_t n = 0;
  auto put = [&](uint8_t c) {
    if (c == 0 || c == '-') return;
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    if (c == '\'') c = '@';
    if (n + 1 < capacity) out[n++] = static_cast<char>(c);
  };
  for (const char* p = text; p != nullptr && *p != 0; ++p) {
    uint8_t second = static_cast<uint8_t>(*p);
    uint8_t first = second;
    if (lang.FoldAccent != nullptr) {
      first = lang.FoldAccent(&second);
    } else {
      second = 0;
    }
    if (first == 0) continue;
    put(first);
    put(second);
  }
  out[n] = 0;
  return n;
}

}  // namespace vlmr

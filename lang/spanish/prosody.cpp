// Spanish prosody stage: the stage run, the collection of units and the walk over their nodes.
#include "lang/spanish/prosody.h"

#include <atomic>
#include <cstring>

#include "lang/spanish/prosody_internal.h"
#include "lang/spanish/prosody_tables.h"
#include "pipeline/control_command.h"
#include "pipeline/engine_context.h"

namespace es {

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;
using vlmr::StageCursor;

// Phonetic nodes a unit cut by the phrase limit waits for after its end (or a phrase mark or a
// `C` command), so that its look-ahead sees the same nodes however the text arrives.
constexpr int32_t kLookahead = 20;

std::atomic<uint32_t> g_minorBreaks{0};

bool IsStressMarker(uint8_t s) { return s == '"' || s == '1' || s == '2'; }
bool EndsUnit(uint8_t s) { return s == ',' || s == '.' || s == '?'; }
uint8_t Argument(const SegmentNode* n) { return static_cast<uint8_t>(n->value & 0xFF); }

// Word classes between which an automatic `,` may go.
bool BreakClass(uint8_t c) { return c == 3 || c == 4; }

// The rules for a command passed by the collection or by the current node.
void NoteCommand(EngineContext& ctx, SegmentNode* n) {
  ProsodyState& st = GetProsodyState(ctx);
  if (n->symbol == 'r' || n->symbol == 'v') st.lastRateValue = Argument(n);
}

SegmentNode* InsertBefore(EngineContext& ctx, SegmentNode* ref, NodeKind kind, uint8_t symbol) {
  if (!vlmr::InsertionHasRoom(ctx, kMinFreeForInsert)) return nullptr;
  return vlmr::AllocNode(ctx, ref, vlmr::NODE_BEFORE, kind, symbol);
}

SegmentNode* InsertAfter(EngineContext& ctx, SegmentNode* ref, NodeKind kind, uint8_t symbol) {
  if (!vlmr::InsertionHasRoom(ctx, kMinFreeForInsert)) return nullptr;
  return vlmr::AllocNode(ctx, ref, vlmr::NODE_AFTER, kind, symbol);
}

// A unit cut by the phrase limit is converted once what follows it is known.
bool LookaheadKnown(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  if (st.unitAtMark || st.unitEnd == nullptr) return true;
  int32_t seen = 0;
  for (SegmentNode* n = vlmr::NextNode(ctx, st.unitEnd); n != nullptr; n = vlmr::NextNode(ctx, n)) {
    if (IsCommand(n, 'C')) return true;
    if (!IsPhonetic(n)) continue;
    if (HasFeature(n->symbol, FEA_PHRASE_MARK) || ++seen >= kLookahead) return true;
  }
  return false;
}

// Everything done for the current Phonetic node.
void ConvertNode(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);
  SetSegmentContext(ctx);
  const bool phoneticInput = cur.i == 1 && (cur.nBits & kAllophonesInPhoneticInput) == 0;
  if (!phoneticInput) ApplyAllophoneRules(ctx);

  SegmentNode* n = cur.scan;
  // An absolute length written in the text is read back as a signed byte when it is 128 or
  // more; the written value is kept to put back a length that comes out negative.
  const uint32_t written = n->value;
  const bool relative = (n->flags & vlmr::NODE_MARK_80) != 0;
  vlmr::ApplyProsodyOverrides(ctx, vlmr::OVERRIDE_CAPTURE);
  PhonemeProsody(ctx);

  n = cur.scan;
  if (ctx.collectPhonemes && st.phonemeSink != nullptr) {
    st.phonemeSink->AppendByte(n->symbol);
    if (HasFeature(n->symbol, FEA_VOWEL_NUCLEUS)) {
      if (n->Stress() >= 2) st.phonemeSink->AppendByte('1');
      else if (n->Stress() == 1) st.phonemeSink->AppendByte('2');
    }
  }
  if (HasFeature(n->symbol, FEA_PUNCTUATION)) InsertPunctuationPause(ctx);
  if (HasFeature(n->symbol, FEA_PHONEME)) {
    n->SetKind(NodeKind::Segment);
    n->SetStress(0);
    vlmr::ApplyProsodyOverrides(ctx, vlmr::OVERRIDE_APPLY);
    if (static_cast<int32_t>(n->value) < 0) {
      uint32_t v = relative ? vlmr::RELATIVE_DURATION_MIN : written;
      const auto pauseMax = static_cast<uint32_t>(ProsodyOverrideLimits().pauseDurationMax);
      if (n->symbol == kBlank && v > pauseMax) v = pauseMax;
      n->value = v;
    }
    n->character = static_cast<uint8_t>(ctx.character);
  }
}

}  // namespace

ProsodyState& GetProsodyState(EngineContext& ctx) { return ctx.prosodyStorage.As<ProsodyState>(); }

void SetPhonemeSink(EngineContext& ctx, PhoneticSink* sink) { GetProsodyState(ctx).phonemeSink = sink; }

uint32_t MinorBreakCount() { return g_minorBreaks.load(std::memory_order_relaxed); }

const vlmr::WordStageOps& ProsodyOverrideLimits() {
  static constexpr vlmr::WordStageOps kLimits = {
      nullptr, nullptr, kPauseDurationMax, vlmr::RELATIVE_F0_MIN, vlmr::RELATIVE_F0_MAX, true, false};
  return kLimits;
}

const tracks::ProsodyHooks SpanishProsodyHooks = {
    SetSegmentContext, nullptr, InsertPunctuationPause, FindNextPhonetic, FindPrevPhonetic,
    FEA_PHONEME,       FEA_PUNCTUATION};

SegmentNode* FindNextPhonetic(EngineContext& ctx, SegmentNode* node) {
  if (node == nullptr) return nullptr;
  for (SegmentNode* n = vlmr::NextNode(ctx, node); n != nullptr; n = vlmr::NextNode(ctx, n)) {
    if (IsCommand(n, 'C')) return nullptr;
    if (IsPhonetic(n)) return n;
  }
  return nullptr;
}

SegmentNode* FindPrevPhonetic(EngineContext& ctx, SegmentNode* node) { return vlmr::FindPrevPhonetic(ctx, node); }

// ---------------------------------------------------------------------------------------------
// Reset and stage run.

void ResetProsodyStage(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  PhoneticSink* sink = st.phonemeSink;
  std::memset(static_cast<void*>(&st), 0, sizeof st);
  st.phonemeSink = sink;
  vlmr::ResetProsodyOverrides(ctx);
  Cur(ctx).kindMask = vlmr::STAGE3_KIND_MASK;
  st.newUnit = 1;
  st.phraseLimit = kPhraseLimit;
  st.wordThreshold = kWordThreshold;
  st.lastRateValue = kDefaultRateValue;
}

void ResetPhraseState(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  st.collected = st.unitEnd = nullptr;
  st.phonemeCount = 0;
  st.unitReady = st.unitAtMark = st.emphasis = 0;
  st.accentStep = kAccentStep;
  st.baseOffset = kBaseOffset;
  st.stressedCount = 0;
}

bool RunProsodyStage(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);
  if (st.newUnit) {
    ResetPhraseState(ctx);
    st.newUnit = 0;
  }
  const bool found = vlmr::BeginStage(ctx, cur);
  if (!found && st.phonemeCount < st.phraseLimit && !st.unitAtMark) return vlmr::EndStage(ctx);
  SkipToPhonetic(ctx);

  // Each turn converts one node; a unit has at most a few hundred.
  bool unitDone = false;
  for (int guard = 0; guard < 4 * vlmr::NODE_POOL_SIZE; ++guard) {
    while (!st.unitReady && st.phonemeCount < st.phraseLimit) {
      if (!FillPhraseWindow(ctx)) break;
    }
    if (!st.unitReady || !LookaheadKnown(ctx)) break;
    SegmentNode* n = cur.scan;
    if (n == nullptr) break;
    if (IsPhonetic(n)) ConvertNode(ctx);
    if (!AdvanceProsodyNode(ctx)) {
      unitDone = st.newUnit != 0;
      break;
    }
  }
  // A unit cut by the phrase limit keeps its last segment back; when its geminates merged into
  // that one segment nothing is handed on, yet the unit is done and the next one can go: the run
  // still counts as work, or the scheduler would stop calling the stage with the rest of the text
  // (and its text-done) left behind.
  const bool handedOn = vlmr::EndStage(ctx);
  return handedOn || unitDone;
}

// ---------------------------------------------------------------------------------------------
// The walk of the current node.

void SkipToPhonetic(EngineContext& ctx) {
  StageCursor& cur = Cur(ctx);
  ProsodyState& st = GetProsodyState(ctx);
  while (cur.scan != nullptr && !IsPhonetic(cur.scan) && !IsCommand(cur.scan, 'C') && cur.scan != st.unitEnd) {
    SegmentNode* passed = cur.scan;
    if (passed->Kind() == NodeKind::Command) {
      vlmr::ApplyControlCommand(ctx, passed);
      NoteCommand(ctx, passed);
    }
    cur.scan = vlmr::NextNode(ctx, passed);
    if (cur.boundary == passed) cur.boundary = cur.scan;
  }
}

bool AdvanceProsodyNode(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);
  SegmentNode* n = cur.scan;
  if (n == nullptr) return false;
  if (n == st.unitEnd) {
    if (n->Kind() == NodeKind::Command) vlmr::ApplyControlCommand(ctx, n);
    SegmentNode* next = vlmr::NextNode(ctx, n);
    // A unit cut by the phrase limit keeps its last segment back as the context of the next.
    cur.boundary = (!st.unitAtMark && n->Kind() == NodeKind::Segment) ? n : next;
    cur.scan = cur.firstMasked = next;
    st.newUnit = 1;
    return false;
  }
  cur.scan = vlmr::NextNode(ctx, n);
  SkipToPhonetic(ctx);
  return cur.scan != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Units.

SegmentNode* DropNode(EngineContext& ctx, SegmentNode* node, SegmentNode* survivor) {
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);
  SegmentNode* before = node->prev;
  const bool first = ctx.pool.current != nullptr ? node == ctx.pool.current->first : false;
  // The span's last node, not finished: without it every node of the span is finished and goes
  // downstream at the end of the run, so nothing of it may stay collected.
  const bool handsOnAll = node == cur.last && node == cur.boundary;
  if (st.unitEnd == node) st.unitEnd = survivor;
  if (st.collected == node) st.collected = first || handsOnAll ? nullptr : before;
  if (st.afterQ == node) st.afterQ = nullptr;
  SegmentNode* next = vlmr::FreeNode(ctx, node, vlmr::NODE_AFTER);
  if (cur.firstMasked == node) cur.firstMasked = next;
  return next;
}

SegmentNode* CollectPhrase(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);
  SegmentNode* n = st.collected != nullptr ? vlmr::NextNode(ctx, st.collected) : cur.scan;
  for (int guard = 0; n != nullptr && guard < 2 * vlmr::NODE_POOL_SIZE; ++guard) {
    if (!IsPhonetic(n)) {
      if (IsCommand(n, 'C')) {
        st.nonPhonetic = 0;
        return n;
      }
      if (n->Kind() == NodeKind::Command) {
        NoteCommand(ctx, n);
        if (n->symbol == 'x') {
          SegmentNode* after = vlmr::NextNode(ctx, n);
          if (!IsCommand(after, 'C')) InsertAfter(ctx, n, NodeKind::Command, 'C');
        }
      }
      st.collected = n;
      if (++st.nonPhonetic > kNonPhoneticRun) {
        st.nonPhonetic = 0;
        if (SegmentNode* c = InsertAfter(ctx, n, NodeKind::Command, 'C')) return c;
      }
      n = vlmr::NextNode(ctx, n);
      continue;
    }
    st.nonPhonetic = 0;
    const uint8_t s = n->symbol;
    if (s == 'Q') {
      st.markNext = 1;
      if (vlmr::PrevNode(ctx, n) == nullptr) {
        n->symbol = kBlank;
        return n;
      }
      n = DropNode(ctx, n, nullptr);
      continue;
    }
    if (st.markNext && s != kBlank && HasFeature(s, FEA_PHONEME)) {
      st.afterQ = n;
      st.markNext = 0;
    }
    if (s == '&' || s == '%') {
      const bool afterWord = s == '%' && st.lastBoundary == '&';
      if (cur.p == 1) {
        st.words++;
        if (afterWord && st.words > st.wordThreshold && BreakClass(st.lastBoundaryClass) && BreakClass(n->second)) {
          if (SegmentNode* comma = InsertBefore(ctx, n, NodeKind::Phonetic, ',')) {
            st.words = 0;
            return comma;
          }
        }
      }
      if (afterWord && st.lastRateValue < kSlowRateValue) {
        const uint32_t count = g_minorBreaks.fetch_add(1, std::memory_order_relaxed);
        if ((MinorBreakPattern(st.lastRateValue) >> (count % 16)) & 1)
          InsertBefore(ctx, n, NodeKind::Phonetic, ')');
      }
      st.lastBoundary = s;
      st.lastBoundaryClass = n->second;
    }
    if (EndsUnit(s)) st.words = 0;
    return n;
  }
  return nullptr;
}

bool FillPhraseWindow(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  SegmentNode* n = CollectPhrase(ctx);
  if (n == nullptr) return false;
  st.collected = n;
  if (n->Kind() == NodeKind::Command) {
    st.unitReady = st.unitAtMark = 1;
    st.unitEnd = n;
    return true;
  }
  if (IsStressMarker(n->symbol)) {
    // With a node before it the marker goes; without one it stays as a blank.
    const bool staysBlank = vlmr::PrevNode(ctx, n) == nullptr;
    SegmentNode* vowel = ApplyStressMarks(ctx, n);
    if (vowel != nullptr && vowel->Stress() >= 2) {
      MarkStressedSyllable(ctx, vowel);
      if (vowel->Stress() == 3) st.emphasis = 1;
    }
    if (!staysBlank) return true;
  } else if (HasFeature(n->symbol, FEA_VOWEL_NUCLEUS) && n->Stress() >= 2) {
    MarkStressedSyllable(ctx, n);
    if (n->Stress() == 3) st.emphasis = 1;
  }
  if (HasFeature(n->symbol, FEA_PHONEME)) st.phonemeCount++;
  if (EndsUnit(n->symbol)) {
    st.unitReady = st.unitAtMark = 1;
    st.unitEnd = n;
  } else if (st.phonemeCount >= st.phraseLimit) {
    st.unitReady = 1;
    st.unitEnd = n;
  }
  return true;
}

SegmentNode* ApplyStressMarks(EngineContext& ctx, SegmentNode* marker) {
  SegmentNode* prev = vlmr::PrevNode(ctx, marker);
  if (prev == nullptr) {
    marker->symbol = kBlank;
    return nullptr;
  }
  const int level = marker->symbol == '"' ? 3 : (marker->symbol == '1' ? 2 : 1);
  DropNode(ctx, marker, nullptr);
  if (!IsPhonetic(prev) || !HasFeature(prev->symbol, FEA_VOWEL)) return nullptr;
  prev->SetStress(level);
  return prev;
}

void MarkStressedSyllable(EngineContext& ctx, SegmentNode* vowel) {
  auto onset = [](const SegmentNode* c) {
    return IsPhoneticOrSegment(c) && HasFeature(c->symbol, FEA_CONSONANT) && HasFeature(c->symbol, FEA_CLOSURE) &&
           c->symbol != '~';
  };
  vowel->flags |= vlmr::NODE_MARK_20;
  SegmentNode* before = vlmr::PrevNode(ctx, vowel);
  if (onset(before)) {
    before->flags |= vlmr::NODE_MARK_20;
    before = vlmr::PrevNode(ctx, before);
    if (onset(before)) {
      SegmentNode* beyond = vlmr::PrevNode(ctx, before);
      if (IsPhoneticOrSegment(beyond) && HasFeature(beyond->symbol, FEA_VOWEL_NUCLEUS)) {
        before->flags |= vlmr::NODE_MARK_20;
        before = beyond;
      }
    }
  }
  if (IsPhoneticOrSegment(before) && before->symbol == 'S') before->flags |= vlmr::NODE_MARK_20;
}

}  // namespace es

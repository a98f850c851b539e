// Italian prosody stage.
#include "lang/italian/prosody.h"

#include <atomic>
#include <cstring>

#include "lang/italian/alphabet.h"
#include "lang/italian/durations.h"
#include "lang/italian/intonation.h"
#include "lang/italian/joins.h"
#include "lang/tracks/frame_track.h"
#include "lang/tracks/prosody_step.h"
#include "pipeline/control_command.h"
#include "pipeline/engine_context.h"
#include "pipeline/errors.h"
#include "pipeline/word_stage.h"

namespace it {

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;
using vlmr::StageCursor;

constexpr uint8_t kBlank = ' ';
constexpr int32_t kMaxPausePiece = 50;
constexpr int32_t kCommaSpacing = 6;

std::atomic<uint32_t> RateCounter{0};

StageCursor& Cur(EngineContext& ctx) { return ctx.Cursor(vlmr::STAGE_3); }
bool Has(const SegmentNode* n, uint16_t code) { return n != nullptr && HasFeature(n->symbol, code); }
bool IsPhonetic(const SegmentNode* n) { return n != nullptr && n->Kind() == NodeKind::Phonetic; }
bool IsWordBoundary(const SegmentNode* n) { return IsPhonetic(n) && (n->symbol == '%' || n->symbol == '&'); }
bool IsSentenceEndSymbol(uint8_t s) { return s == '.' || s == '?' || s == '!' || s == ':'; }
uint8_t Argument(const SegmentNode* n) { return static_cast<uint8_t>(n->value & 0xFF); }

void ClearGroupCounters(ProsodyState& st) {
  st.nodes = st.phonemes = st.wordPhonemes = 0;
  for (int i = 0; i < kWordGroups; ++i) {
    st.wordGroupStart[i] = nullptr;
    st.wordGroupWords[i] = 0;
  }
  st.slowRate = 0;
  st.wordGroupPending = 1;
  st.wordGroupCount = 0;
  st.lastCutPoint = nullptr;
}

void ClearSentence(ProsodyState& st) {
  st.sentenceFirstClass = -1;
  st.vowelContextClass = kVowelContextDefault;
  st.sentenceStart = 1;
  st.wordEmphasised = st.sentenceEmphasised = 0;
  st.wordFinalVowel = st.phraseFinalVowel = 0;
}

void CommandAhead(EngineContext& ctx, SegmentNode* n) {
  ProsodyState& st = GetProsodyState(ctx);
  if (n->Kind() != NodeKind::Command) return;
  if (n->symbol == 'P') st.commaCutMode = Argument(n) == 0 ? 1 : 0;
}

int32_t LeadFor(EngineContext& ctx) { return Cur(ctx).rateLevel > kFastRate ? kFastLead : kLead; }

// The word group being filled: opened at `n` when a new one is pending.
int WordGroupSlot(ProsodyState& st, SegmentNode* n) {
  const int slot = st.wordGroupCount < kWordGroups ? st.wordGroupCount : kWordGroups - 1;
  if (st.wordGroupPending) {
    st.wordGroupStart[slot] = n;
    st.wordGroupPending = 0;
  }
  return slot;
}

void Collect(EngineContext& ctx, ProsodyState& st, uint8_t symbol) {
  if (!ctx.collectPhonemes || st.phonemeSink == nullptr || st.collectResume != nullptr) return;
  st.phonemeSink->AppendByte(symbol);
}

// A phoneme, with the stress digit after a vowel letter.
void CollectPhoneme(EngineContext& ctx, ProsodyState& st, const SegmentNode* n) {
  Collect(ctx, st, n->symbol);
  if (!Has(n, FEA_VOWEL_LETTER)) return;
  const int stress = n->Stress();
  if (stress >= 2) Collect(ctx, st, '1');
  else if (stress == 1) Collect(ctx, st, '2');
}

SegmentNode* InsertPhoneticBefore(EngineContext& ctx, SegmentNode* ref, uint8_t symbol) {
  if (!vlmr::InsertionHasRoom(ctx, 3)) return nullptr;
  return vlmr::AllocNode(ctx, ref, vlmr::NODE_BEFORE, NodeKind::Phonetic, symbol);
}

void InsertPause(EngineContext& ctx, SegmentNode* punct, int32_t frames) {
  if (frames < 1 || !vlmr::InsertionHasRoom(ctx, 3)) return;
  SegmentNode* p = vlmr::AllocNode(ctx, punct, vlmr::NODE_BEFORE, NodeKind::Segment, kBlank);
  if (p == nullptr) return;
  p->value = static_cast<uint32_t>(frames);
  p->second = kPauseF0Byte;
  p->character = static_cast<uint8_t>(ctx.character);
}

// The sentence type from the group's first word classes and its sentence end.
void FindSentenceType(EngineContext& ctx, SegmentNode* first) {
  ProsodyState& st = GetProsodyState(ctx);
  st.questionWord = st.yesNoQuestion = st.exclamation = 0;
  SegmentNode* last = Cur(ctx).firstMasked;
  auto questionClass = [](uint8_t c) { return c == 18 || c == 19 || c == 20 || c == 37 || c == 38; };
  SegmentNode* boundary = nullptr;
  int words = 0;
  SegmentNode* n = first;
  for (int i = 0; n != nullptr && i < vlmr::NODE_POOL_SIZE; ++i) {
    if (IsWordBoundary(n)) {
      if (boundary == nullptr) boundary = n;
      if (questionClass(n->second)) st.questionWord = 1;
      if (++words == 2 || st.questionWord) break;
    }
    if (n == last || Has(n, FEA_BREAK_SYMBOL)) break;
    n = vlmr::NextNode(ctx, n);
  }
  n = boundary != nullptr ? boundary : first;
  for (int i = 0; n != nullptr && i < vlmr::NODE_POOL_SIZE; ++i) {
    if (Has(n, FEA_BREAK_SYMBOL) || n == last) break;
    n = vlmr::NextNode(ctx, n);
  }
  if (n == nullptr) return;
  if (n->symbol == '!') st.exclamation = 1;
  if (n->symbol == '?') (st.questionWord ? st.questionWord : st.yesNoQuestion) = 1;
}

}  // namespace

uint32_t NextRateCount() { return RateCounter.fetch_add(1, std::memory_order_relaxed); }

const tracks::ProsodyHooks ItalianProsodyHooks = {
    SetSegmentContext, ProsodyForSegment, InsertPunctuationPause, nullptr, nullptr,
    FEA_PHONEME,       FEA_BREAK_PUNCTUATION};

// ---------------------------------------------------------------------------------------------
// Reset and stage run.

void SetPhonemeSink(EngineContext& ctx, PhoneticSink* sink) { GetProsodyState(ctx).phonemeSink = sink; }

void ResetProsodyStage(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  PhoneticSink* sink = st.phonemeSink;
  std::memset(static_cast<void*>(&st), 0, sizeof st);
  st.phonemeSink = sink;
  vlmr::ResetProsodyOverrides(ctx);
  Cur(ctx).kindMask = vlmr::STAGE3_KIND_MASK;
  st.groupEnd = GROUP_SENTENCE_END;
  st.phonemeBudget = kPhonemeBudget;
  st.sentenceFirstClass = -1;
  st.tone.positionStep = 6;
  tracks::StateOf(ctx).lead = kLead;
  ctx.stage3Idle = 0;
}

bool RunProsodyStage(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);
  vlmr::BeginStage(ctx, cur);
  st.stepCountdown = 2;
  if (ctx.stage3Idle && cur.rateLevel < kFastRate) st.phonemeBudget = kStartPhonemeBudget;

  bool output = false;
  const int32_t r = ScanPhrase(ctx);
  if (r != GROUP_OPEN) {
    if (r != GROUP_IN_PROGRESS) BreakLongPhrases(ctx);
    st.phonemeBudget = kPhonemeBudget;
    ctx.stage3Idle = 0;
    for (int guard = 0; guard < 4 * vlmr::NODE_POOL_SIZE; ++guard) {
      const int step = NextProsodyStep(ctx);
      if (step == STEP_COMMAND) {
        if (cur.scan != nullptr && cur.scan->Kind() == NodeKind::Command) {
          vlmr::ApplyControlCommand(ctx, cur.scan);
          CommandAhead(ctx, cur.scan);
        }
        st.phonemeBudget = kPhonemeBudget;
        tracks::StateOf(ctx).lead = LeadFor(ctx);
      } else if (step == STEP_PHONETIC) {
        tracks::ProsodyForNode(ctx);
      } else if (step == STEP_GROUP_DONE) {
        break;
      } else {
        output = true;
        break;
      }
    }
  }
  const bool handed = vlmr::EndStage(ctx);
  return handed || output;
}

// ---------------------------------------------------------------------------------------------
// Node stepping.

int NextProsodyStep(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  const vlmr::ProsodyStepFields fields{st.groupEnd, st.savedGroupEnd, st.stepState, st.stepCountdown,
                                       st.commaCutMode};
  // No comma release: a comma is stepped over like any other node.
  static constexpr vlmr::ProsodyStepRules kRules{GROUP_IN_PROGRESS, nullptr, tracks::FewFramesAhead};
  return vlmr::NextProsodyStep(ctx, fields, kRules);
}

// ---------------------------------------------------------------------------------------------
// Group cutting.

int32_t ScanPhrase(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);
  if (st.groupEnd != GROUP_OPEN && st.groupEnd != GROUP_IN_PROGRESS) {
    ClearGroupCounters(st);
    if (st.groupEnd == GROUP_SENTENCE_END || st.groupEnd == GROUP_COMMA) ClearSentence(st);
  }

  // Commands in front of the group are carried out here and handed on.
  while (cur.boundary != nullptr && cur.boundary == cur.firstMasked && !IsPhonetic(cur.boundary)) {
    SegmentNode* n = cur.boundary;
    vlmr::ApplyControlCommand(ctx, n);
    CommandAhead(ctx, n);
    st.phonemeBudget = kPhonemeBudget;
    tracks::StateOf(ctx).lead = kLead;
    SegmentNode* next = vlmr::NextNode(ctx, n);
    cur.boundary = cur.scan = cur.firstMasked = next;
  }
  if (cur.rateLevel < kSlowRate) st.slowRate = 1;
  if (st.groupEnd == GROUP_IN_PROGRESS) return GROUP_IN_PROGRESS;

  st.groupEnd = GROUP_OPEN;
  while (cur.firstMasked != nullptr && st.groupEnd == GROUP_OPEN) {
    SegmentNode* n = cur.firstMasked;
    st.nodes++;
    const uint8_t s = n->symbol;
    const bool phonetic = IsPhonetic(n);
    if (phonetic && (Has(n, FEA_PHONEME) || s == '[')) {
      st.wordPhonemes++;
      if (s != '[') CollectPhoneme(ctx, st, n);
      if (Has(n, FEA_VOWEL) && n->Stress() == 3) st.wordEmphasised++;
    } else {
      st.phonemes += st.wordPhonemes;
      st.sentenceEmphasised += st.wordEmphasised;
      st.wordPhonemes = st.wordEmphasised = 0;
      st.lastCutPoint = n;
      if (phonetic) {
        if (s == '%' || s == '&') {
          st.wordGroupWords[WordGroupSlot(st, n)]++;
          Collect(ctx, st, s);
        } else if (IsSentenceEndSymbol(s)) {
          WordGroupSlot(st, n);
          Collect(ctx, st, s);
          st.groupEnd = GROUP_SENTENCE_END;
        } else if ((s == ',' || s == '^') && st.commaCutMode) {
          st.groupEnd = GROUP_COMMA;
        }
        if (Has(n, FEA_BREAK_PUNCTUATION)) {
          st.wordGroupPending = 1;
          st.wordGroupCount++;
        }
      } else if (n->Kind() == NodeKind::Command) {
        if (s == 'P') st.commaCutMode = Argument(n) == 0 ? 1 : 0;
        else if (s == 'C') st.groupEnd = GROUP_AT_COMMAND;
        else if (s == 'v' && Argument(n) < kSlowRate) st.slowRate = 1;
      }
    }
    if (n == st.collectResume) st.collectResume = nullptr;
    if (st.groupEnd != GROUP_OPEN) break;
    if (st.nodes < kMaxGroupNodes && st.phonemes < st.phonemeBudget && st.wordGroupCount < kWordGroups) {
      SegmentNode* next = vlmr::NextNode(ctx, n);
      if (next == nullptr) {
        // The scan goes on from this node once more text arrives: it is collected only once.
        if (st.collectResume == nullptr) st.collectResume = n;
        break;
      }
      cur.firstMasked = next;
      continue;
    }
    // Cut before the last word end scanned: that word starts the next group. With none after
    // the group's first node the group ends at the node scanned.
    SegmentNode* end = n;
    if (st.lastCutPoint != nullptr && st.lastCutPoint != cur.boundary) {
      SegmentNode* before = vlmr::PrevNode(ctx, st.lastCutPoint);
      if (before != nullptr) end = before;
    }
    st.sentenceEmphasised -= st.wordEmphasised;
    st.nodes -= st.wordPhonemes;
    if (end != n) st.collectResume = n;
    cur.firstMasked = end;
    st.groupEnd = GROUP_SIZE_LIMIT;
  }
  return st.groupEnd;
}

// ---------------------------------------------------------------------------------------------
// Comma breaks and slow-rate pauses.

void MarkBreakNeighbour(EngineContext& ctx, SegmentNode* node, int side) {
  if (node == nullptr) return;
  if (side == 0 && Has(node, FEA_CLOSURE)) {
    if (Cur(ctx).rateLevel < kFastRate && node->symbol != 'C' && node->symbol != 'J' && vlmr::InsertionHasRoom(ctx, 3))
      vlmr::AllocNode(ctx, node, vlmr::NODE_AFTER, NodeKind::Phonetic, 'p');
    return;
  }
  if (Has(node, FEA_VOWEL_LETTER) && node->symbol != 'U') node->flags |= vlmr::NODE_MARK_40;
}

void BreakLongPhrases(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  SegmentNode* groupEnd = Cur(ctx).firstMasked;
  int groups = 0;
  while (groups < kWordGroups - 1 && st.wordGroupWords[groups] != 0) ++groups;
  st.wordGroupCount = groups;

  for (int g = 0; g < groups; ++g) {
    const int words = st.wordGroupWords[g] >= 50 ? 49 : st.wordGroupWords[g];
    if (words < 8 || st.wordGroupStart[g] == nullptr) continue;
    SegmentNode* bounds[50] = {};
    int n = 0;
    for (SegmentNode* m = st.wordGroupStart[g]; m != nullptr && n < words; m = vlmr::NextNode(ctx, m)) {
      if (IsWordBoundary(m)) bounds[++n] = m;
      if (m == groupEnd) break;
    }
    for (int k = 3; k <= n - 2; ++k) {
      SegmentNode* b = bounds[k];
      if (b->second != 20 || (b->flags & vlmr::NODE_MARK_40) != 0) continue;
      SegmentNode* comma = InsertPhoneticBefore(ctx, b, ',');
      if (comma == nullptr) break;
      MarkBreakNeighbour(ctx, vlmr::PrevNode(ctx, comma), 0);
      MarkBreakNeighbour(ctx, vlmr::NextNode(ctx, b), 1);
      k += kCommaSpacing - 1;
    }
  }

  if (!st.slowRate || st.wordGroupStart[0] == nullptr) return;
  int32_t rate = Cur(ctx).rateLevel;
  uint8_t previousBoundary = 0;
  for (SegmentNode* m = st.wordGroupStart[0]; m != nullptr; m = vlmr::NextNode(ctx, m)) {
    if (m->Kind() == NodeKind::Command && (m->symbol == 'v' || m->symbol == 'r')) {
      // Both carry a rate level (a speed tag's or the text's).
      rate = Argument(m);
      if (m->symbol == 'r') vlmr::DebugPrint("SpeechRate %d\n", rate);
    }
    if (IsWordBoundary(m)) {
      SegmentNode* before = vlmr::PrevNode(ctx, m);
      if (m->symbol == '%' && previousBoundary == '&' && rate >= 0 && rate < kSlowRate &&
          !(IsPhonetic(before) && before->symbol == ',')) {
        const uint32_t count = NextRateCount();
        if ((SlowRateMasks[rate] >> (count % 16)) & 1) InsertPhoneticBefore(ctx, m, ')');
      }
      previousBoundary = m->symbol;
    }
    if (m == groupEnd) break;
  }
}

// ---------------------------------------------------------------------------------------------
// Segments.

void ProsodyForSegment(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);
  SegmentNode* n = cur.scan;
  if (n == nullptr) return;
  if (st.seg.vowel) ClassifyVowelContext(ctx);
  if (n == cur.boundary && st.sentenceFirstClass == -1) FindSentenceType(ctx, n);
  if (n == cur.boundary && Has(cur.firstMasked, FEA_BREAK_PUNCTUATION)) {
    for (int32_t& e : st.joinQueue) e = 0;
    st.previousWordClass = 0;
  }
  if (IsPhonetic(n) && (n->symbol == '&' || n->symbol == '%' || n->symbol == '$' || n->symbol == '=')) ApplyJoinRules(ctx);
  StepIntonation(ctx);
  if (Has(n, FEA_PHONEME)) {
    UseSegmentNeighbours(ctx);
    SegmentDuration(ctx);
    SetSegmentContext(ctx);
  }
}

void InsertPunctuationPause(EngineContext& ctx) {
  StageCursor& cur = Cur(ctx);
  SegmentNode* punct = cur.scan;
  if (punct == nullptr) return;
  const uint8_t s = punct->symbol;
  const int32_t rate = cur.rateLevel < 0 ? 0 : cur.rateLevel;
  if (rate >= 20) {
    InsertPause(ctx, punct, 5);
    InsertPause(ctx, punct, 5);
  } else {
    const bool sentenceEnd = IsSentenceEndSymbol(s);
    int32_t weight = 10;
    if (sentenceEnd) weight = punct == cur.boundary ? 24 : 50;
    else if (s == ',' || s == '^') weight = 24;
    int32_t length = PauseRateTable[rate] * weight / 100;
    if (length > static_cast<int32_t>(kMaxPauseFrames)) length = kMaxPauseFrames;
    while (length >= kMaxPausePiece && vlmr::InsertionHasRoom(ctx, 3)) {
      InsertPause(ctx, punct, kMaxPausePiece);
      length -= kMaxPausePiece;
    }
    if (sentenceEnd) {
      InsertPause(ctx, punct, length / 3);
      InsertPause(ctx, punct, length * 2 / 3);
    } else {
      InsertPause(ctx, punct, length);
    }
  }
  SetSegmentContext(ctx);
}

}  // namespace it

// The Spanish word stage: its own stage-2 driver, the letter rules and the loanword lexicon.
#include "lang/spanish/word_stage.h"

#include <atomic>
#include <cstddef>

#include "lang/spanish/alphabet.h"
#include "pipeline/engine_context.h"

namespace es {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;
using vlmr::StageCursor;

static_assert(offsetof(SpanishWordStage, shared) == 0, "the shared word window must come first");

namespace {

constexpr uint32_t kFlagDiaeresis = 0x40;  // a U that carried a diaeresis (stage 1)

StageCursor& Stage2(EngineContext& ctx) { return ctx.Cursor(vlmr::STAGE_2); }

bool IsWordLetter(const SegmentNode* n) {
  return n != nullptr && n->Kind() == NodeKind::Letter && n->symbol >= '@' && n->symbol <= 'Z';
}
bool IsBoundary(uint8_t s) { return HasFeature(s, FEA_BOUNDARY); }
bool IsPhraseMark(const SegmentNode* n) { return HasFeature(n->symbol, FEA_PHRASE_MARK); }
bool IsStressDigit(uint8_t s) { return s == '"' || s == '1' || s == '2'; }

// The symbol of the node before `n` (the previous converted node, or the boundary before the
// word); 0 when there is none.
uint8_t PrevSymbol(const SegmentNode* n) {
  const SegmentNode* p = n->prev;
  return p != nullptr && p->Kind() != NodeKind::Sentinel ? p->symbol : 0;
}

// The symbol before `p`, stress digits passed over; nullptr at the word's start.
const SegmentNode* BackOverDigits(const SegmentNode* p) {
  while (p != nullptr && p->Kind() != NodeKind::Sentinel && (p->symbol == '1' || p->symbol == '2')) p = p->prev;
  return p == nullptr || p->Kind() == NodeKind::Sentinel ? nullptr : p;
}

// Whether the letters (or phonemes) before `n` spell `prefix` from the word's start; the b of
// the prefix may already be the soft b.
bool WordStartsWith(const SegmentNode* n, const char* prefix, size_t length) {
  const SegmentNode* p = n->prev;
  for (size_t k = length; k-- > 0;) {
    p = BackOverDigits(p);
    if (p == nullptr) return false;
    const uint8_t s = p->symbol;
    if (prefix[k] == 'B' ? (s != 'b' && s != 'B') : s != static_cast<uint8_t>(prefix[k])) return false;
    p = p->prev;
  }
  p = BackOverDigits(p);
  return p == nullptr || IsBoundary(p->symbol) || p->symbol == ' ';
}

// Whether the letters after `n` begin with `stem`.
bool LettersAfter(EngineContext& ctx, SegmentNode* n, const char* stem) {
  SegmentNode* p = n;
  for (const char* c = stem; *c != 0; ++c) {
    do {
      p = vlmr::NextNode(ctx, p);
    } while (p != nullptr && (p->symbol == '1' || p->symbol == '2'));
    if (!IsWordLetter(p) || p->symbol != static_cast<uint8_t>(*c)) return false;
  }
  return true;
}

// Whether `n` (an r) opens a stem after a Latin prefix ending in b: the b closes the prefix's
// syllable and the r is word-initial in its stem, so it is trilled. After sub- always
// (subrayar, subrogar, subregión, subrepticio); after ab- and ob- only in the words built on
// such a stem (ab-rogar, ab-rupto, ob-repción): abrir, abrazo, obrero keep the tap of br.
bool AfterPrefixBeforeStem(EngineContext& ctx, SegmentNode* n) {
  if (WordStartsWith(n, "SUB", 3)) return true;
  if (WordStartsWith(n, "AB", 2)) return LettersAfter(ctx, n, "OG") || LettersAfter(ctx, n, "UPT");
  if (WordStartsWith(n, "OB", 2)) return LettersAfter(ctx, n, "EP");
  return false;
}

struct Follow {
  int32_t result;
  SegmentNode* next;
};

// What follows `from` (see PeekLetterContext). Blanks and boundaries after a word are reduced to
// one Phonetic `&`.
Follow PeekFrom(EngineContext& ctx, SegmentNode* from) {
  SegmentNode* n = vlmr::NextNode(ctx, from);
  while (n != nullptr && !vlmr::IsKindInStageMask(ctx, n)) {
    if (IsPhraseMark(n)) break;
    if (n->Kind() == NodeKind::Command && n->symbol == 'C') return {kContextEnd, n};
    n = vlmr::NextNode(ctx, n);
  }
  if (n == nullptr) return {kContextWait, nullptr};
  if (IsPhraseMark(n)) return {kContextEnd, n};
  if (n->Kind() == NodeKind::Phonetic && !IsBoundary(n->symbol)) return {kContextLetter, n};
  if (n->symbol != ' ' && !IsBoundary(n->symbol)) return {kContextLetter, n};
  // A blank or boundary: the blanks and boundaries after it go.
  SegmentNode* m = vlmr::NextNode(ctx, n);
  while (m != nullptr) {
    if (!vlmr::IsKindInStageMask(ctx, m)) {
      if (IsPhraseMark(m) || (m->Kind() == NodeKind::Command && m->symbol == 'C')) break;
      m = vlmr::NextNode(ctx, m);
    } else if (m->symbol == ' ' || IsBoundary(m->symbol)) {
      m = vlmr::FreeNode(ctx, m, vlmr::NODE_AFTER);
    } else {
      break;
    }
  }
  if (m == nullptr) return {kContextWait, nullptr};
  if (IsPhraseMark(m)) {
    vlmr::FreeNode(ctx, n, vlmr::NODE_AFTER);
    return {kContextEnd, m};
  }
  n->symbol = '&';
  n->SetKind(NodeKind::Phonetic);
  return {kContextWordEnd, n};
}

// Inserts Phonetic nodes with the symbols after `at`; the last one inserted.
SegmentNode* InsertAfter(EngineContext& ctx, SegmentNode* at, const char* symbols) {
  for (const char* s = symbols; *s != 0 && at != nullptr; ++s) {
    SegmentNode* node = vlmr::AllocNode(ctx, at, vlmr::NODE_AFTER, NodeKind::Phonetic, static_cast<uint8_t>(*s));
    if (node == nullptr) break;
    at = node;
  }
  return at;
}

// The first letter of the word after the boundary `amp`, and whether it stands alone.
bool NextWordStartsWithVowelSound(EngineContext& ctx, SegmentNode* amp) {
  SegmentNode* w = vlmr::NextNode(ctx, amp);
  if (!IsWordLetter(w)) return false;
  if (w->symbol == 'H' || HasFeature(w->symbol, FEA_VOWEL_NUCLEUS)) return true;
  if (w->symbol != 'Y') return false;
  return !IsWordLetter(vlmr::NextNode(ctx, w));
}

// The word's last letter from its first; NULL when the word may still grow (it reaches the
// span's end).
SegmentNode* WordEnd(EngineContext& ctx, SegmentNode* first) {
  SegmentNode* last = first;
  for (;;) {
    SegmentNode* n = vlmr::NextNode(ctx, last);
    if (n == nullptr) return nullptr;
    if (!IsWordLetter(n)) return last;
    last = n;
  }
}

}  // namespace

const uint8_t LetterMap[128] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,
    16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,
    32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,
    48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,
    'n', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'X', 'K', 'L', 'M', 'N', 'O',
    'P', 'Q', 'R', 'S', 'T', 'U', 'B', 'U', 'x', 'Y', 'S', 91,  92,  93,  94,  95,
    96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127,
};

SpanishWordStage& WordStageState(EngineContext& ctx) { return ctx.wordStageStorage.As<SpanishWordStage>(); }

void ResetWordStage(EngineContext& ctx) {
  Stage2(ctx).kindMask = vlmr::STAGE2_KIND_MASK;
  SpanishWordStage& st = WordStageState(ctx);
  const vlmr::ProsodyOverride keep = st.shared.override;
  st = SpanishWordStage{};
  st.shared.override = keep;
  st.PrevLetterClass = kClassNone;
}

int32_t PeekLetterContext(EngineContext& ctx) {
  SpanishWordStage& st = WordStageState(ctx);
  SegmentNode* cur = Stage2(ctx).scan;
  if (cur == nullptr) return kContextWait;
  const Follow f = PeekFrom(ctx, cur);
  st.next = f.next;
  return f.result;
}

bool ApplyLetterRule(EngineContext& ctx) {
  SpanishWordStage& st = WordStageState(ctx);
  StageCursor& cur = Stage2(ctx);
  SegmentNode* n = cur.scan;
  if (n == nullptr) return true;
  Follow f{PeekLetterContext(ctx), st.next};
  if (f.result == kContextWait) return true;  // everything stays for the next step

  const uint8_t before = PrevSymbol(n);
  const bool afterBoundary = before == 0 || IsBoundary(before);
  const bool inside = st.PrevLetterClass != kClassNone && !afterBoundary;
  const uint32_t prevClass = st.PrevLetterClass;
  const bool softens = prevClass == kClassLateral || prevClass == kClassOther;
  uint8_t m = LetterMap[n->symbol & 127];
  uint32_t cls = kClassOther;

  // The follower `f.next` is dropped (a silent letter); false when what comes after it is not
  // there yet (nothing changed).
  auto dropNext = [&]() {
    const Follow after = PeekFrom(ctx, f.next);
    if (after.result == kContextWait) return false;
    vlmr::FreeNode(ctx, f.next, vlmr::NODE_AFTER);
    f = after;
    return true;
  };
  const auto nextSymbol = [&]() -> uint8_t { return f.result == kContextLetter ? f.next->symbol : 0; };
  const auto nextIsLetter = [&](const SegmentNode* x) { return f.result == kContextLetter && IsWordLetter(x); };

  switch (m) {
    case 'B': {
      const uint8_t s = nextSymbol();
      if (softens && s != 'J' && s != 'S' && s != 'T') m = 'b';
      break;
    }
    case 'C': {
      const uint8_t s = nextSymbol();
      if (s == 'E' || s == 'I' || s == 'Y') {
        m = 'S';
      } else if (s == 'H' && nextIsLetter(f.next)) {
        if (!dropNext()) return true;
        m = 'C';
      } else {
        m = 'K';
      }
      break;
    }
    case 'D':
      if (softens) m = 'd';
      break;
    case 'G': {
      const uint8_t s = nextSymbol();
      if (s == 'E' || s == 'I') {
        m = 'X';
        break;
      }
      if (s == 'U' && nextIsLetter(f.next)) {
        SegmentNode* u = f.next;
        if ((u->flags & kFlagDiaeresis) != 0) {
          u->flags &= ~kFlagDiaeresis;  // read: later stages give 0x40 another meaning
        } else {
          SegmentNode* v = vlmr::NextNode(ctx, u);
          if (IsWordLetter(v) && (v->symbol == 'E' || v->symbol == 'I' || v->symbol == 'U')) {
            if (!dropNext()) return true;
          }
        }
      }
      if (softens) m = 'g';
      break;
    }
    case 'H': {
      if (f.result == kContextEnd) {
        // A silent H ends the word: it goes, and what follows is handed on.
        SegmentNode* next = f.next;
        vlmr::FreeNode(ctx, n, vlmr::NODE_AFTER);
        if (next != nullptr && next->Kind() == NodeKind::Letter) next->SetKind(NodeKind::Phonetic);
        cur.scan = next;
        st.PrevLetterClass = kClassNone;
        return true;
      }
      SegmentNode* a = f.result == kContextLetter && IsWordLetter(f.next) ? f.next : nullptr;
      SegmentNode* b = a != nullptr ? vlmr::NextNode(ctx, a) : nullptr;
      const uint8_t bs = IsWordLetter(b) ? b->symbol : 0;
      const bool aeo = bs == 'A' || bs == 'E' || bs == 'O';
      if (a != nullptr && a->symbol == 'U' &&
          (aeo || (bs == 'I' && HasFeature(before, FEA_PHONEME) && !IsBoundary(before)))) {
        m = 'g';
        break;
      }
      SegmentNode* next = f.next;
      if (a != nullptr && a->symbol == 'I' && a->Stress() == 0 && aeo) {
        // HIE, HIA, HIO: the I is the consonant y, written at once.
        a->symbol = 'Y';
        a->SetKind(NodeKind::Phonetic);
        next = b;
      }
      vlmr::FreeNode(ctx, n, vlmr::NODE_AFTER);
      cur.scan = next;
      st.PrevLetterClass = kClassOther;
      return true;
    }
    case 'L':
      if (nextSymbol() == 'L' && nextIsLetter(f.next)) {
        if (!dropNext()) return true;
        m = prevClass == kClassNasal || prevClass == kClassLateral ? 'Y' : 'y';
      }
      cls = kClassLateral;
      break;
    case 'N': {
      const uint8_t s = nextSymbol();
      if (s == 'B' || s == 'P' || s == 'V') m = 'M';
      cls = kClassNasal;
      break;
    }
    case 'M':
    case 'n':
      cls = kClassNasal;
      break;
    case 'Q': {
      if (nextSymbol() == 'U' && nextIsLetter(f.next)) {
        SegmentNode* v = vlmr::NextNode(ctx, f.next);
        if (IsWordLetter(v) && (v->symbol == 'I' || v->symbol == 'E')) {
          if (!dropNext()) return true;
        }
      }
      m = 'K';
      break;
    }
    case 'R': {
      bool trill = false;
      if (nextSymbol() == 'R' && nextIsLetter(f.next)) {
        if (!dropNext()) return true;
        trill = true;
      } else if (!inside || before == 'L' || before == 'N' || before == 'S' || before == 'Z' ||
                 AfterPrefixBeforeStem(ctx, n)) {
        trill = true;
      }
      m = 'r';
      if (trill) {
        InsertAfter(ctx, n, "RrRr");
      } else if (f.result == kContextLetter && HasFeature(f.next->symbol, FEA_VOWEL_NUCLEUS)) {
        // a tap
      } else if (f.result == kContextWordEnd && HasFeature(before, FEA_VOWEL) &&
                 NextWordStartsWithVowelSound(ctx, f.next)) {
        // a tap: the r is linked to the vowel of the next word
      } else {
        InsertAfter(ctx, n, "RRr");
      }
      break;
    }
    case 'S': {
      const uint8_t s = nextSymbol();
      if (HasFeature(before, FEA_VOICED) && HasFeature(s, FEA_VOICED) && HasFeature(s, FEA_CONSONANT)) m = 'Z';
      break;
    }
    case 'Y':
      // Before a letter of the word the consonant; at the word's end (also before the end-of-text
      // mark) the vowel.
      m = nextIsLetter(f.next) ? 'y' : 'I';
      break;
    case 'x':
      if (inside) vlmr::AllocNode(ctx, n, vlmr::NODE_BEFORE, NodeKind::Phonetic, 'K');
      m = 'S';
      break;
    default:
      break;
  }

  n->symbol = m;
  n->SetKind(NodeKind::Phonetic);
  // A diaeresis has no reading outside GÜ; the later stages give the flag another meaning.
  n->flags &= ~kFlagDiaeresis;
  if (f.result != kContextEnd) {
    cur.scan = f.next;
    st.PrevLetterClass = cls;
    return true;
  }
  SegmentNode* next = f.next;
  if (next != nullptr && next->Kind() == NodeKind::Letter) next->SetKind(NodeKind::Phonetic);
  cur.scan = next;
  st.PrevLetterClass = kClassNone;
  return true;
}

bool InitLoanwordIndex() {
  static std::atomic<bool> done{false};
  if (done.load(std::memory_order_acquire)) return true;
  vlmr::InitNormLexicon(LoanwordLexicon());
  done.store(true, std::memory_order_release);
  return false;
}

bool ApplyLoanwordLexicon(EngineContext& ctx) {
  InitLoanwordIndex();
  StageCursor& cur = Stage2(ctx);
  SegmentNode* first = cur.work1;
  SegmentNode* last = cur.work2;
  if (first == nullptr || last == nullptr) return false;
  char key[kLoanwordMaxKey + 1];
  uint32_t length = 0;
  for (SegmentNode* n = first;; n = n->next) {
    if (n == nullptr || n->Kind() == NodeKind::Sentinel) return false;
    if (length >= static_cast<uint32_t>(kLoanwordMaxKey)) return false;  // too long: not looked up
    key[length++] = static_cast<char>(n->symbol);
    if (n == last) break;
  }
  key[length] = 0;
  const vlmr::NormLexicon& lexicon = LoanwordLexicon();
  uint32_t index = 0;
  if (vlmr::FindNormEntries(lexicon, key, length, &index) == 0) return false;
  const vlmr::NormLexiconEntry* entry = vlmr::GetNormEntry(lexicon, index);
  if (entry == nullptr) return false;

  const vlmr::WordStageShared& w = WordStageState(ctx).shared;
  const int wordStress = w.emphasis != 0 ? 3 : (w.deemphasis != 0 ? 1 : 2);
  // The new nodes go in front of the word, then the word's letters are freed.
  SegmentNode* newFirst = nullptr;
  SegmentNode* newLast = nullptr;
  SegmentNode* firstVowel = nullptr;
  bool explicitStress = false;
  for (const char* p = entry->Expansion(); *p != 0; ++p) {
    const auto c = static_cast<uint8_t>(*p);
    if (c == '0' || c == '1' || c == '2') continue;
    SegmentNode* node = vlmr::AllocNode(ctx, first, vlmr::NODE_BEFORE, NodeKind::Phonetic, c);
    if (node == nullptr) break;
    if (newFirst == nullptr) newFirst = node;
    newLast = node;
    const char after = p[1];
    if (after == '1') {
      node->SetStress(wordStress);
      explicitStress = true;
    } else if (after == '2') {
      node->SetStress(1);
    } else if (after != '0' && !explicitStress && firstVowel == nullptr && HasFeature(c, FEA_VOWEL)) {
      firstVowel = node;
    }
  }
  if (!explicitStress && firstVowel != nullptr) firstVowel->SetStress(wordStress);
  for (SegmentNode* n = first;;) {
    SegmentNode* next = n->next;
    const bool end = n == last;
    vlmr::FreeNode(ctx, n, vlmr::NODE_AFTER);
    if (end) break;
    n = next;
  }
  cur.work1 = newFirst;
  cur.work2 = newLast;
  return true;
}

namespace {

// Ends the step; the stage goes on from its current position next time.
bool Finish(EngineContext& ctx) {
  StageCursor& cur = Stage2(ctx);
  cur.firstMasked = cur.scan;
  return vlmr::EndStage(ctx);
}

}  // namespace

bool RunWordStage(EngineContext& ctx) {
  StageCursor& cur = Stage2(ctx);
  SpanishWordStage& st = WordStageState(ctx);
  if (!vlmr::BeginStage(ctx, cur)) return vlmr::EndStage(ctx);
  if (cur.scan == nullptr) return Finish(ctx);

  // A phoneme at the span's start gets a word boundary in front of it, unless it goes on a
  // phonetic word whose start went downstream already.
  SegmentNode* s = cur.scan;
  const uint8_t handedOn = PrevSymbol(s);
  const bool continues = handedOn != ' ' && HasFeature(handedOn, FEA_PHONEME);
  if (s == cur.first && !continues && s->Kind() == NodeKind::Phonetic && HasFeature(s->symbol, FEA_PHONEME) &&
      !IsBoundary(s->symbol)) {
    SegmentNode* copy = vlmr::AllocNode(ctx, s, vlmr::NODE_AFTER, NodeKind::Phonetic, s->symbol);
    if (copy != nullptr) {
      copy->value = s->value;
      copy->second = s->second;
      copy->flags = (copy->flags & ~vlmr::NODE_STRESS_MASK) | (s->flags & vlmr::NODE_STRESS_MASK);
      s->symbol = '&';
      s->SetStress(0);
    }
  }

  // Nodes that are no letters to convert are handed on.
  for (;;) {
    SegmentNode* n = cur.scan;
    if (n == nullptr) return Finish(ctx);
    if (!vlmr::IsKindInStageMask(ctx, n)) return Finish(ctx);
    if (IsWordLetter(n)) break;
    st.PrevLetterClass = kClassNone;
    st.resumeAt = nullptr;
    SegmentNode* next = vlmr::NextNode(ctx, n);
    if (IsPhraseMark(n) || IsStressDigit(n->symbol)) {
      n->SetKind(NodeKind::Phonetic);
      cur.boundary = cur.scan = next;
    } else if (n->Kind() == NodeKind::Phonetic && HasFeature(n->symbol, FEA_PHONEME)) {
      cur.boundary = cur.scan = next;
    } else if (!IsBoundary(n->symbol)) {
      vlmr::FreeNode(ctx, n, vlmr::NODE_AFTER);
      Finish(ctx);
      return true;
    } else {
      n->SetKind(NodeKind::Phonetic);
      cur.boundary = cur.scan = next;
    }
  }

  // A word of letters.
  SegmentNode* start = cur.scan;
  if (st.resumeAt != start) {
    st.resumeAt = nullptr;
    SegmentNode* end = WordEnd(ctx, start);
    if (end == nullptr) return Finish(ctx);  // the rest of the word is still to come
    SegmentNode* after = end->next;
    cur.work1 = start;
    cur.work2 = end;
    if (ApplyLoanwordLexicon(ctx) || vlmr::CallUserLexicon(ctx)) {
      cur.scan = cur.boundary = after;
      st.PrevLetterClass = kClassNone;
      Finish(ctx);
      return true;
    }
  }
  st.resumeAt = nullptr;

  // Letter by letter.
  for (;;) {
    SegmentNode* at = cur.scan;
    ApplyLetterRule(ctx);
    if (cur.scan == at && IsWordLetter(at)) {
      st.resumeAt = at;  // waiting for what follows the word
      return Finish(ctx);
    }
    if (!IsWordLetter(cur.scan)) break;
  }
  cur.boundary = cur.scan;
  return Finish(ctx);
}

}  // namespace es

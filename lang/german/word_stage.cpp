// The German word stage: PhonetiseWord and FinishWord for the shared driver, the compound
// pre-splitting, the stress marks and the phoneme post-rules.
#include "lang/german/word_stage.h"

#include <cstddef>
#include <cstring>

#include "lang/german/alphabet.h"
#include "pipeline/engine_context.h"
#include "pipeline/language_module.h"

namespace de {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;
using vlmr::StageCursor;

static_assert(offsetof(GermanWordStage, shared) == 0, "the shared word window must come first");

namespace {

// The null dictionary pointer makes Dictionaries() fall back to the built-in set.
constexpr GermanWordStageOps kOps = {{PhonetiseWord, FinishWord, 100, 50, 200, false, true}, nullptr};

StageCursor& Stage2(EngineContext& ctx) { return ctx.Cursor(vlmr::STAGE_2); }

bool IsPhoneme(uint8_t s) { return HasSymbolFeature(s, FEA_PHONEME); }
bool IsVowelPhoneme(uint8_t s) { return HasSymbolFeature(s, FEA_VOWEL); }
bool IsPunctuation(uint8_t s) { return HasSymbolFeature(s, FEA_PUNCTUATION); }

}  // namespace

GermanWordStage& GermanState(EngineContext& ctx) { return ctx.wordStageStorage.As<GermanWordStage>(); }

const GermanWordStageOps& WordStageOpsTable() { return kOps; }

const GermanDictionaries& Dictionaries(EngineContext& ctx) {
  const vlmr::WordStageOps* ops = ctx.lang != nullptr ? ctx.lang->wordStage : nullptr;
  // The cast below is valid only because `base` is the first member of GermanWordStageOps.
  // Comparing the PhonetiseWord pointer tells German operations from those of another language; a
  // plain WordStageOps that bound this function would be read past its end.
  if (ops != nullptr && ops->PhonetiseWord == PhonetiseWord) {
    const auto* german = reinterpret_cast<const GermanWordStageOps*>(ops);
    if (german->dictionaries != nullptr) return *german->dictionaries;
  }
  return BuiltInDictionaries();
}

// ---------------------------------------------------------------------------------------------
// Navigation.

SegmentNode* FindNextPhonetic(EngineContext& ctx, SegmentNode* node) {
  // The vlmr:: qualifier matters: an unqualified call would find this function itself. Several `[`
  // in a row are all passed over.
  for (SegmentNode* n = vlmr::FindNextPhonetic(ctx, node); n != nullptr; n = vlmr::FindNextPhonetic(ctx, n)) {
    if (n->symbol != '[') return n;
  }
  return nullptr;
}

SegmentNode* FindPrevPhonetic(EngineContext& ctx, SegmentNode* node) {
  for (SegmentNode* n = vlmr::FindPrevPhonetic(ctx, node); n != nullptr; n = vlmr::FindPrevPhonetic(ctx, n)) {
    if (n->symbol != '[') return n;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Compound pre-splitting.

namespace {

// Letters of a word, with their nodes.
struct WordLetters {
  // Letters beyond this number stay in the word but are not looked at for joints.
  static constexpr int kMax = 96;
  SegmentNode* node[kMax];
  char letter[kMax + 1];
  int count;
};

// Binary search for the first n characters of `s`, which need not end there. The list must be
// sorted by byte value.
bool InList(const StringList& list, const char* s, size_t n) {
  size_t lo = 0;
  size_t hi = list.count;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    const char* item = list.items[mid];
    int c = std::strncmp(item, s, n);
    // strncmp also gives 0 when the item is longer than n, so such an item is counted as greater:
    // looking for AB at item ABC continues in the lower half.
    if (c == 0 && item[n] != 0) c = 1;
    if (c == 0) return true;
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return false;
}

// The length of the longest entry of `list` that begins `s` (0: none).
size_t ListPrefixOf(const StringList& list, const char* s) {
  // Scans the whole list, so its order does not matter. `s` must be terminated; an empty entry can
  // never win because n has to exceed best.
  size_t best = 0;
  for (size_t i = 0; i < list.count; ++i) {
    const size_t n = std::strlen(list.items[i]);
    if (n > best && std::strncmp(list.items[i], s, n) == 0) best = n;
  }
  return best;
}

bool InsertBoundary(EngineContext& ctx, SegmentNode* before) {
  // The `@` becomes a Letter node of its own in front of `before`. Callers ignore the result: if
  // no node can be had, the word merely stays unsplit at that joint.
  return vlmr::AllocNode(ctx, before, vlmr::NODE_BEFORE, NodeKind::Letter, '@') != nullptr;
}

// The results index lists.vowelStems, so they must follow its order. E gives -1 like a consonant,
// which is why the ANG test below checks for it separately.
int VowelList(char c) {
  switch (c) {
    case 'A': return 0;
    case 'I': return 1;
    case 'O': return 2;
    case 'U': return 3;
    default: return -1;
  }
}

}  // namespace

void PresegmentCompound(EngineContext& ctx) {
  vlmr::WordStageShared& win = GermanState(ctx).shared;
  const CompoundSplitLists& lists = Dictionaries(ctx).compounds;
  if (win.curFirst == nullptr || win.curLast == nullptr) return;
  WordLetters w;
  w.count = 0;
  // The letters and their nodes are copied before any boundary goes in, so the indices used below
  // stay valid while `@` nodes are added to the list.
  for (SegmentNode* x = win.curFirst; x != nullptr && w.count < WordLetters::kMax; x = vlmr::NextNode(ctx, x)) {
    if (x->Kind() == NodeKind::Letter) {
      w.node[w.count] = x;
      w.letter[w.count++] = static_cast<char>(x->symbol);
    }
    if (x == win.curLast) break;
  }
  w.letter[w.count] = 0;
  if (w.count < 2) return;

  // A G-prefix at the word's start.
  for (size_t i = 0; i < lists.gPrefixes.count; ++i) {
    const char* p = lists.gPrefixes.items[i];
    const int n = static_cast<int>(std::strlen(p));
    // The prefix must leave at least one letter after it. This also keeps the look at letter[n +
    // 1] within the terminated array.
    if (n < 1 || n >= w.count || std::strncmp(w.letter, p, static_cast<size_t>(n)) != 0) continue;
    if (w.letter[n] == 'S' && w.letter[n + 1] == 'T') continue;
    // Nor in the words of one stem: ANGEL and ANGER before no vowel (ANGELN, ANGELRUTE; not
    // AN-GELEGT, AN-GERUFEN), ANGO (ANGOLA, ANGORA); UN-GERN keeps its prefix.
    if (std::strcmp(p, "ANG") == 0) {
      if (w.letter[n] == 'E' && (w.letter[n + 1] == 'L' || w.letter[n + 1] == 'R') &&
          VowelList(w.letter[n + 2]) < 0 && w.letter[n + 2] != 'E') {
        continue;
      }
      if (w.letter[n] == 'O') continue;
    }
    // The boundary goes before the prefix's last letter, the G. For ANG in ANGELEGT n is 3, so it
    // lands before node 2 and gives AN@GELEGT. Only the first prefix that gets this far is used.
    InsertBoundary(ctx, w.node[n - 1]);
    break;
  }

  char reversed[WordLetters::kMax + 1];
  for (int k = 1; k < w.count; ++k) {
    const char c = w.letter[k];
    const int list = VowelList(c);
    if (list >= 0 && k + 1 < w.count) {
      // The stem lists are keyed by everything before the vowel, read backwards, and the whole
      // head has to match. With the vowel at k = 2 in XYIZ the key is YX, and a hit puts the
      // boundary after the vowel, before Z.
      for (int j = 0; j < k; ++j) reversed[j] = w.letter[k - 1 - j];
      reversed[k] = 0;
      if (InList(lists.vowelStems[list], reversed, static_cast<size_t>(k))) InsertBoundary(ctx, w.node[k + 1]);
      continue;
    }
    // An S after anything but A, I, O or U may open a new part when ST or SP is followed by a
    // listed continuation. At the last letter, letter[k + 1] is the terminator and the test fails.
    if (c == 'S' && VowelList(w.letter[k - 1]) < 0 && (w.letter[k + 1] == 'T' || w.letter[k + 1] == 'P') &&
        k + 2 < w.count) {
      const StringList& cont = w.letter[k + 1] == 'T' ? lists.stContinuations : lists.spContinuations;
      const size_t n = ListPrefixOf(cont, w.letter + k + 2);
      if (n > 0) {
        InsertBoundary(ctx, w.node[k]);
        // Goes on behind the matched continuation: with S at 3 and a continuation of two letters k
        // becomes 6, and the loop resumes at 7. No joint is sought inside the matched letters.
        k += 1 + static_cast<int>(n);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Stress marks.

void ApplyStressMarks(EngineContext& ctx) {
  vlmr::WordStageShared& win = GermanState(ctx).shared;
  if (win.curFirst == nullptr || win.curLast == nullptr) return;
  // A phonetic word may begin with a phoneme in its start node.
  SegmentNode* prev = win.curBoundary != nullptr && win.curBoundary->Kind() == NodeKind::Phonetic ? win.curBoundary
                                                                                                 : nullptr;
  // `prev` is the last node kept, so several marks in a row all apply to the same phoneme and the
  // last one wins: `"` followed by `1` leaves stress 2.
  for (SegmentNode* x = win.curFirst; x != nullptr;) {
    const bool last = x == win.curLast;
    SegmentNode* next = last ? nullptr : vlmr::NextNode(ctx, x);
    const uint8_t s = x->symbol;
    bool removed = false;
    if (prev != nullptr && x->Kind() == NodeKind::Phonetic && IsPhoneme(prev->symbol)) {
      if (s == '"' || s == '1' || s == '2') {
        // A mark after a phoneme that is no vowel, or after a blank, is still removed, but sets no
        // stress.
        if (IsVowelPhoneme(prev->symbol) && prev->symbol != ' ') {
          prev->SetStress(s == '"' ? 3 : (s == '1' ? 2 : 1));
          prev->flags |= vlmr::NODE_MARK_20;
        }
        removed = true;
      } else if (s == '4' && !IsVowelPhoneme(prev->symbol)) {
        removed = true;
      }
    }
    if (removed) {
      // The word window must not point at a freed node. If the only node is removed, curFirst
      // becomes null and curLast falls back to the boundary.
      if (x == win.curFirst) win.curFirst = next;
      if (last) win.curLast = prev;
      vlmr::FreeNode(ctx, x, vlmr::NODE_AFTER);
    } else {
      prev = x;
    }
    x = next;
  }
}

// ---------------------------------------------------------------------------------------------
// PhonetiseWord.

bool PhonetiseWord(EngineContext& ctx) {
  // Returns false only when there is no node to start from or no boundary can be allocated. A node
  // that is no word gives true with curFirst null and curLast on the node itself.
  StageCursor& cur = Stage2(ctx);
  GermanWordStage& st = GermanState(ctx);
  vlmr::WordStageShared& win = st.shared;
  SegmentNode* n = cur.firstMasked;
  if (n == nullptr) return false;
  // fromUserLexicon still describes the previous word here. FinishWord needs it for that word, so
  // it is saved before being cleared for the new one.
  st.finishedFromUserLexicon = win.fromUserLexicon;
  win.fromUserLexicon = 0;
  win.emphasis = 0;
  st.wordAttribute = 0;
  win.curBoundary = n;
  win.curFirst = nullptr;
  win.curLast = n;

  if (n->Kind() == NodeKind::Phonetic) {
    SegmentNode* last = n;
    for (SegmentNode* x = vlmr::NextNode(ctx, n); x != nullptr && x->Kind() == NodeKind::Phonetic;
         x = vlmr::NextNode(ctx, x)) {
      // Ready-made phonemes run up to the first symbol that is neither phoneme nor stress digit.
      // The start node itself is not tested, so it may be a boundary or already a phoneme.
      if (!IsPhoneme(x->symbol) && !HasSymbolFeature(x->symbol, FEA_STRESS_DIGIT)) break;
      last = x;
    }
    win.curLast = last;
    win.curFirst = last != n ? vlmr::NextNode(ctx, n) : nullptr;
    ApplyStressMarks(ctx);
    return true;
  }
  if (n->Kind() != NodeKind::Letter) return true;

  if (n->symbol != '&') {
    // A word without its boundary: give it one.
    SegmentNode* b = vlmr::AllocNode(ctx, n, vlmr::NODE_BEFORE, NodeKind::Phonetic, '&');
    if (b == nullptr) return false;
    // The cursor's span has to begin at the new boundary, or the boundary would lie outside it.
    if (cur.firstMasked == n) cur.firstMasked = b;
    n = b;
    win.curBoundary = win.curLast = n;
  }
  SegmentNode* p = n == cur.last ? nullptr : vlmr::NextNode(ctx, n);
  if (p != nullptr && p->Kind() == NodeKind::Letter && p->symbol == '~') {
    // The successor is fetched before `~` is freed, and is null at the end of the span so that the
    // walk does not run past it.
    SegmentNode* after = p == cur.last ? nullptr : vlmr::NextNode(ctx, p);
    vlmr::FreeNode(ctx, p, vlmr::NODE_AFTER);
    win.emphasis = 1;
    p = after;
  }
  n->SetKind(NodeKind::Phonetic);
  n->symbol = '&';
  SegmentNode* last = nullptr;
  // A Letter `&` is the boundary of the next word and ends this one. With no letters at all the
  // word consists of its boundary alone.
  for (SegmentNode* x = p; x != nullptr && x->Kind() == NodeKind::Letter && x->symbol != '&';
       x = vlmr::NextNode(ctx, x)) {
    last = x;
  }
  if (last == nullptr) return true;
  win.curFirst = p;
  win.curLast = last;
  // work1 and work2 hand the letters to the user lexicon and, on a hit, bring back the ends of
  // what replaced them. A null work2 leaves only the boundary.
  cur.work1 = p;
  cur.work2 = last;
  if (vlmr::CallUserLexicon(ctx)) {
    win.fromUserLexicon = 1;
    win.curFirst = cur.work1;
    win.curLast = cur.work2 != nullptr ? cur.work2 : n;
  } else {
    // Must precede WordToPhonemes, which reads the `@` nodes as morpheme starts.
    PresegmentCompound(ctx);
    // The pre-splitting may have put a boundary before the last letter: the word still ends there.
    WordToPhonemes(ctx);
    if (win.curLast == nullptr) win.curLast = n;
  }
  // The attribute is kept on the boundary node, where FinishWord reads it to decide whether the
  // word may be skimmed.
  if (st.wordAttribute != 0) n->second = st.wordAttribute;
  // Runs for both sources, since a user lexicon entry can carry stress marks as well.
  ApplyStressMarks(ctx);
  if (win.curLast == nullptr) win.curLast = n;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Post-rules.

namespace {

bool IsStop(uint8_t s) { return HasSymbolFeature(s, FEA_STOP); }

// A word boundary, punctuation or the end of the span after `node`.
bool BoundaryAfter(EngineContext& ctx, SegmentNode* node) {
  SegmentNode* n = vlmr::NextNode(ctx, node);
  while (n != nullptr && n->Kind() == NodeKind::Phonetic && n->symbol == '[') n = vlmr::NextNode(ctx, n);
  if (n == nullptr || n->Kind() != NodeKind::Phonetic) return true;
  return HasSymbolFeature(n->symbol, FEA_BOUNDARY) || IsPunctuation(n->symbol) || n->symbol == ' ';
}

// The neighbouring phoneme, or NULL at punctuation.
SegmentNode* NextPhoneme(EngineContext& ctx, SegmentNode* node) {
  SegmentNode* n = de::FindNextPhonetic(ctx, node);
  return n != nullptr && IsPunctuation(n->symbol) ? nullptr : n;
}
SegmentNode* PrevPhoneme(EngineContext& ctx, SegmentNode* node) {
  SegmentNode* n = de::FindPrevPhonetic(ctx, node);
  return n != nullptr && (n->Kind() != NodeKind::Phonetic || IsPunctuation(n->symbol)) ? nullptr : n;
}

// The second half of an affricate written as one symbol, or 0 when the symbol is none.
uint8_t AffricateRest(uint8_t s) {
  switch (s) {
    case 'c': return 'S';
    case 'j': return 'z';
    case 't': return 's';
    case 'q': return 'F';
    case 'Q': return 'S';
    default: return 0;
  }
}

}  // namespace

// Applies at most one main rule to the node and returns the node to go on from, which lies behind
// any node it inserted after this one.
SegmentNode* ApplyPhonemePostRules(EngineContext& ctx, SegmentNode* node) {
  if (node == nullptr) return nullptr;
  vlmr::WordStageShared& win = GermanState(ctx).shared;
  SegmentNode* prev = PrevPhoneme(ctx, node);
  SegmentNode* next = NextPhoneme(ctx, node);
  if (prev != nullptr) win.lastSymbol = 0;
  const uint8_t s = node->symbol;

  // A stress digit right after a boundary with a long extra gets a pause before it.
  if (HasSymbolFeature(s, FEA_STRESS_DIGIT)) {
    SegmentNode* before = vlmr::PrevNode(ctx, node);
    if (before != nullptr && (before->symbol == '&' || before->symbol == '%') && before->extra > 6) {
      SegmentNode* blank = vlmr::AllocNode(ctx, node, vlmr::NODE_BEFORE, NodeKind::Phonetic, ' ');
      if (blank != nullptr) blank->flags |= vlmr::NODE_MARK_40;
    }
    return vlmr::NextNode(ctx, node);
  }
  // The glottal stop: a blank before a low onset.
  if (s == '|') {
    node->symbol = ' ';
    node->flags |= vlmr::NODE_MARK_40;
    if (next != nullptr) next->flags |= vlmr::NODE_MARK_40;
    return vlmr::NextNode(ctx, node);
  }
  // The node after the word being finished is never deleted.
  const SegmentNode* keep = GermanState(ctx).keep;
  if (s == 'c' && next != nullptr && next->symbol == 'c' && next != keep) {
    vlmr::FreeNode(ctx, next, vlmr::NODE_AFTER);
    // The neighbour has just been freed and must be looked up again, because the affricate rule
    // below reads it.
    next = NextPhoneme(ctx, node);
  }
  if (const uint8_t rest = AffricateRest(s); rest != 0) {
    // The rest is added only if it is not there yet: `t` before `s` stays as it is, while `t`
    // before a vowel gets an `s`. The new node takes over the stress mark flag and is skipped on
    // return.
    if (next == nullptr || next->symbol != rest) {
      SegmentNode* part = vlmr::AllocNode(ctx, node, vlmr::NODE_AFTER, NodeKind::Phonetic, rest);
      if (part != nullptr) {
        part->flags |= node->flags & vlmr::NODE_MARK_20;
        return vlmr::NextNode(ctx, part);
      }
    }
    return vlmr::NextNode(ctx, node);
  }
  // A schwa between an obstruent and a sonorant becomes the syllabic sonorant.
  if (s == '@' && prev != nullptr && next != nullptr &&
      (IsStop(prev->symbol) || std::strchr("FSVZsz", prev->symbol) != nullptr) &&
      (next->symbol == 'L' || next->symbol == 'M' || next->symbol == 'N') && next != keep) {
    // At rate level 19 and above this happens anywhere in the word, below that only at its end. T
    // @ N before a boundary becomes T n: the schwa's node takes the new symbol and the sonorant's
    // node is freed.
    if (Stage2(ctx).rateLevel >= 19 || BoundaryAfter(ctx, next)) {
      node->symbol = static_cast<uint8_t>(next->symbol == 'L' ? 'l' : (next->symbol == 'M' ? 'm' : 'n'));
      vlmr::FreeNode(ctx, next, vlmr::NODE_AFTER);
    }
    return vlmr::NextNode(ctx, node);
  }
  // The same syllabic `l` where no schwa stands between: an L after a consonant at the end of the
  // word.
  if (s == 'L' && prev != nullptr && HasSymbolFeature(prev->symbol, FEA_CONSONANT) && BoundaryAfter(ctx, node)) {
    node->symbol = 'l';
  }
  return vlmr::NextNode(ctx, node);
}

// ---------------------------------------------------------------------------------------------
// FinishWord.

SegmentNode* FinishWord(EngineContext& ctx) {
  StageCursor& cur = Stage2(ctx);
  GermanWordStage& st = GermanState(ctx);
  vlmr::WordStageShared& win = st.shared;
  // Works on the previous word's window, not on the one PhonetiseWord sets. Without a previous
  // word the walk starts at the span's first node; a punctuation node is passed over unchanged.
  SegmentNode* first = win.prevBoundary;
  SegmentNode* last = win.prevLast != nullptr ? win.prevLast : first;
  if (first == nullptr) return cur.firstMasked;
  if (first->Kind() != NodeKind::Phonetic || IsPunctuation(first->symbol)) {
    return vlmr::NextNode(ctx, last);
  }
  // Taken before anything is freed, as it is both the return value and the fixed end of the word.
  SegmentNode* after = vlmr::NextNode(ctx, last);

  // Skimming: of the words of classes 1-6 only every n-th is kept.
  const int skim = cur.skim;
  if (skim > 0 && first->second >= 1 && first->second <= 6) {
    // Only words of these classes advance the counter. From 0 with skim 3 it runs 1, 2, 0, so two
    // words are dropped and the third is kept; with skim 1 it stays 0 and nothing is dropped.
    win.skimCounter = (win.skimCounter + 1) % skim;
    if (win.skimCounter != 0) {
      for (SegmentNode* x = first; x != nullptr;) {
        const bool end = x == last;
        SegmentNode* next = end ? nullptr : vlmr::NextNode(ctx, x);
        vlmr::FreeNode(ctx, x, vlmr::NODE_AFTER);
        x = next;
      }
      // Both pointers refer to freed nodes now and must not be used again.
      win.prevBoundary = win.prevLast = nullptr;
      return after;
    }
  }

  // Words from the user lexicon skip the post-rules, so their phonemes stay as entered.
  if ((cur.nBits & 0x100) != 0 && cur.i == 0 && st.finishedFromUserLexicon == 0) {
    // Each rule returns the node to go on from; the node after the word stays.
    st.keep = after;
    // The loop ends by meeting `after`, so a rule that freed that node would let it run into the
    // next word. `keep` prevents this.
    for (SegmentNode* x = vlmr::NextNode(ctx, first); x != nullptr && x != after;) {
      if (x->Kind() == NodeKind::Phonetic && (IsPhoneme(x->symbol) || HasSymbolFeature(x->symbol, FEA_STRESS_DIGIT))) {
        x = ApplyPhonemePostRules(ctx, x);
      } else {
        x = vlmr::NextNode(ctx, x);
      }
    }
    st.keep = nullptr;
    // The rules may have deleted the last node or added one behind it, so the end is found again
    // from `after`, or by walking to the end of the list when nothing follows.
    last = after != nullptr ? vlmr::PrevNode(ctx, after) : nullptr;
    if (last == nullptr) {
      last = first;
      while (SegmentNode* x = vlmr::NextNode(ctx, last)) last = x;
    }
    win.prevLast = last;
  }
  win.lastSymbol = last != nullptr ? last->symbol : 0;
  return after;
}

}  // namespace de

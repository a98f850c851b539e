// The Italian word stage: PhonetiseWord, the dictionary look-ups with their word classes, the
// stress marks and FinishWord.
#include "lang/italian/word_stage.h"

#include <cstddef>

#include "lang/italian/alphabet.h"
#include "lang/italian/dictionaries.h"
#include "pipeline/engine_context.h"
#include "pipeline/errors.h"

namespace it {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;
using vlmr::StageCursor;

static_assert(offsetof(ItalianWordStage, shared) == 0, "the shared word window must come first");

namespace {

StageCursor& Stage2(EngineContext& ctx) { return ctx.Cursor(vlmr::STAGE_2); }

constexpr uint16_t FEA_STRESS_DIGIT = 0x0102;  // the stress marks " 1 2

bool IsCapitalOrGrave(uint8_t s) { return (s >= 'A' && s <= 'Z') || s == kGraveMark; }

// The rows of the grammar of ambiguous words, with a-b ranges written out.
struct GrammarRows {
  uint8_t rows[kGrammarRows][kGrammarRowSize];
};

constexpr GrammarRows MakeGrammar() {
  // Each row: pairs (lo, hi) of inclusive ranges, ended by (0, 0).
  constexpr uint8_t kRanges[kGrammarRows][40] = {
      {1, 1, 6, 10, 22, 22, 26, 38, 61, 62, 66, 66, 69, 70, 86, 98, 101, 101},
      {6, 10, 22, 22, 26, 38, 61, 62, 66, 66, 69, 70, 86, 98, 101, 101},
      {11, 11, 2, 5, 13, 13, 16, 16, 19, 21, 23, 24},
      {11, 11, 2, 2, 4, 5, 13, 13, 16, 16, 19, 21, 23, 24},
      {11, 11, 2, 3, 5, 5, 13, 13, 16, 16, 19, 21, 23, 24},
      {11, 11, 2, 4, 13, 13, 16, 16, 19, 21, 23, 24},
      {39, 40, 22, 22, 101, 101},
      {39, 42, 22, 22},
      {1, 2, 4, 4, 7, 10, 22, 22, 26, 38},
      {41, 42, 22, 22},
      {2, 2, 8, 10, 22, 22, 26, 38, 62, 62, 69, 70, 86, 98, 39, 40, 102, 102},
      {39, 40, 101, 101},
      {1, 1, 9, 9, 22, 22, 26, 38, 11, 11, 2, 5},
      {39, 40, 21, 21, 23, 24},
      {8, 8},
      {1, 1, 7, 10, 26, 38, 61, 61, 69, 70, 86, 98, 101, 101, 45, 46},
  };
  GrammarRows g{};
  for (int r = 0; r < kGrammarRows; ++r) {
    int n = 0;
    for (int i = 0; i + 1 < 40 && kRanges[r][i] != 0; i += 2) {
      for (int c = kRanges[r][i]; c <= kRanges[r][i + 1]; ++c) g.rows[r][n++] = static_cast<uint8_t>(c);
    }
    g.rows[r][n] = 0;
  }
  return g;
}

constexpr GrammarRows kGrammar = MakeGrammar();

// Frees the nodes from `first` to `last` inclusive.
void FreeRange(EngineContext& ctx, SegmentNode* first, SegmentNode* last) {
  for (SegmentNode* n = first; n != nullptr;) {
    SegmentNode* next = n->next;
    const bool end = n == last;
    vlmr::FreeNode(ctx, n, vlmr::NODE_AFTER);
    if (end) break;
    n = next;
  }
}

// Clitic class and agreement of a phonetic word `%X` (or `%ts`, c').
void CliticClass(uint8_t symbol, uint8_t& cls, uint8_t& agreement) {
  cls = 0;
  agreement = 0;
  switch (symbol) {
    case 'A': case 'D': cls = CLASS_PREPOSITION; break;
    case 'C': case 'M': case 'N': case 'S': case 'T': case 'V': cls = CLASS_CLITIC; break;
    case 'E': case 'O': cls = CLASS_CONJUNCTION; break;
    case 'I': cls = CLASS_ARTICLE; agreement = AGREE_E; break;
    case 'L': cls = CLASS_ARTICLE; agreement = AGREE_O; break;
    default: break;
  }
}

// The boundary of a word takes its class only when it is a word boundary: the second byte of a
// phoneme written in phonetic input holds its own pitch.
void StoreClass(SegmentNode* boundary, uint8_t cls) {
  if (boundary != nullptr && (boundary->symbol == '&' || boundary->symbol == '%')) boundary->second = cls;
}

void PhoneticWord(EngineContext& ctx, SegmentNode* n) {
  ItalianWordStage& st = WordStageState(ctx);
  SegmentNode* last = n;
  for (SegmentNode* x = vlmr::NextNode(ctx, n); x != nullptr && x->Kind() == NodeKind::Phonetic;
       x = vlmr::NextNode(ctx, x)) {
    if (!HasFeature(x->symbol, FEA_PHONEME) && !HasFeature(x->symbol, FEA_STRESS_DIGIT)) break;
    last = x;
  }
  st.shared.curLast = last;
  st.wordClass = 0;
  st.agreement = 0;
  if (n->symbol == '%' && last != n) {
    SegmentNode* first = n->next;
    if (first == last) {
      CliticClass(last->symbol, st.wordClass, st.agreement);
    } else if (first->symbol == 't' && first->next == last && last->symbol == 's') {
      CliticClass('C', st.wordClass, st.agreement);  // c' is written %ts
    }
  }
  ShiftClassHistory(ctx);
  StoreClass(n, st.wordClass);
  ApplyStressMarks(ctx);
}

// Letters of the range from `first` to `last` packed as a key; false when the range holds more
// than 16 letters after the first, a symbol outside the key's letters, or does not end.
bool PackRange(EngineContext& ctx, SegmentNode* first, SegmentNode* last, uint8_t* key, int& count) {
  count = 0;
  for (SegmentNode* x = first; x != last;) {
    x = vlmr::NextNode(ctx, x);
    if (x == nullptr || count >= kDictionaryMaxKeyLetters) return false;
    const int code = KeyLetterCode(x->symbol);
    if (code < 0) return false;
    PackKeyLetter(key, count++, code);
  }
  return true;
}

const uint8_t* FindEntry(const PackedDictionary& d, uint8_t firstLetter, const uint8_t* key, int k) {
  if (firstLetter < 'A' || firstLetter > 'Z' || k > kDictionaryMaxKeyLetters) return nullptr;
  const int letter = firstLetter - 'A';
  const uint32_t base = d.directory[letter];
  const uint32_t nextFirst = letter + 1 < kDictionaryLetters ? d.blocks[d.directory[letter + 1]] : d.dataSize;
  const uint32_t start = d.blocks[base + k];
  const uint32_t end = d.blocks[base + k + 1];
  if (start >= end || end > nextFirst || end > d.dataSize) return nullptr;
  const int m = KeyBytes(k);
  for (uint32_t off = start; off < end;) {
    const uint8_t* e = d.data + off;
    const int n = e[0] & 15;
    const auto size = static_cast<uint32_t>(EntrySize(k, n));
    if (off + size > end) return nullptr;
    bool match = true;
    for (int i = 0; match && i < m; ++i) {
      const uint8_t mask = i == m - 1 ? LastKeyMask(k) : 0xFF;
      match = (e[1 + i] & mask) == (key[i] & mask);
    }
    if (match) return e;
    off += size;
  }
  return nullptr;
}

}  // namespace

const uint8_t* WordClassGrammarRow(int row) { return row >= 0 && row < kGrammarRows ? kGrammar.rows[row] : nullptr; }

ItalianWordStage& WordStageState(EngineContext& ctx) { return ctx.wordStageStorage.As<ItalianWordStage>(); }

void ResetWordStage(EngineContext& ctx) {
  Stage2(ctx).kindMask = vlmr::STAGE2_KIND_MASK;
  ItalianWordStage& st = WordStageState(ctx);
  const vlmr::ProsodyOverride keep = st.shared.override;
  st = ItalianWordStage{};
  st.shared.override = keep;
}

void ShiftClassHistory(EngineContext& ctx) {
  ItalianWordStage& st = WordStageState(ctx);
  st.olderClass = st.prevClass;
  st.olderAgreement = st.prevAgreement;
  st.prevClass = st.wordClass;
  st.prevAgreement = st.agreement;
}

bool LookUpDictionaryIn(EngineContext& ctx, const PackedDictionary& dict) {
  ItalianWordStage& st = WordStageState(ctx);
  vlmr::WordStageShared& w = st.shared;
  StageCursor& cur = Stage2(ctx);
  SegmentNode* ks = cur.work1;
  SegmentNode* ke = cur.work2;
  if (ks == nullptr || ke == nullptr) return false;
  uint8_t key[KeyBytes(kDictionaryMaxKeyLetters) + 1] = {};
  int k = 0;
  if (!PackRange(ctx, ks, ke, key, k)) return false;
  const uint8_t* e = FindEntry(dict, ks->symbol, key, k);
  if (e == nullptr) return false;

  const int n = e[0] & 15;
  st.dictNibble = w.emphasis != 0 ? 0 : static_cast<uint8_t>(e[0] >> 4);
  if (n == 0) {
    st.dictStress = e[1 + KeyBytes(k)];
    st.dictClass = e[2 + KeyBytes(k)];
    return true;
  }
  // The pronunciation replaces the letters: new nodes first, then the letters go, so that a pool
  // that runs dry leaves the word as it was.
  SegmentNode* prev = vlmr::PrevNode(ctx, ks);
  if (prev == nullptr) return false;
  SegmentNode* firstNew = nullptr;
  SegmentNode* lastNew = nullptr;
  int pending = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t s = SymbolOfCode(ReadSymbolCode(e, k, i));
    if (s == '0' || s == '1' || s == '2') {
      pending = s == '1' ? (w.emphasis != 0 ? 3 : 2) : s == '2' ? 1 : 0;
      continue;
    }
    SegmentNode* node = vlmr::AllocNode(ctx, ks, vlmr::NODE_BEFORE, NodeKind::Phonetic, s);
    if (node == nullptr) break;
    if (pending != 0) node->SetStress(pending);
    pending = 0;
    if (firstNew == nullptr) firstNew = node;
    lastNew = node;
  }
  if (firstNew == nullptr) return false;
  const bool atFirst = ks == st.firstLetter;
  const bool atLast = ke == w.curLast;
  FreeRange(ctx, ks, ke);
  cur.work1 = firstNew;
  cur.work2 = lastNew;
  if (atFirst) st.firstLetter = firstNew;
  if (atLast) w.curLast = lastNew;
  st.found = 1;
  st.dictStress = 0;
  st.dictClass = e[LastSymbolByte(k, n) + 1];
  return true;
}

bool LookUpDictionary(EngineContext& ctx, int which) {
  return LookUpDictionaryIn(ctx, which == STEM_DICTIONARY ? StemDictionary : WordDictionary);
}

bool GuessWordClass(EngineContext& ctx) {
  ItalianWordStage& st = WordStageState(ctx);
  const uint8_t cls = st.dictClass & 63;
  const uint8_t agr = st.dictNibble;
  const int row = GrammarRowOf(st.dictStress, st.dictClass);
  const bool agrees = cls == 1 || cls == 6 || cls == 9 || cls == 10 || (cls >= 26 && cls <= 29) ||
                      (cls >= 34 && cls <= 38);
  const bool person = cls >= 13 && cls <= 16;
  for (const uint8_t* c = kGrammar.rows[row]; *c != 0; ++c) {
    bool holds = false;
    uint8_t other = st.prevAgreement;
    if (*c < 60) {
      holds = st.prevClass == *c;
    } else if (*c <= 100) {
      holds = st.olderClass == *c - 60;
      other = st.olderAgreement;
    } else if (*c == 101) {
      holds = st.prevClass == 42 && st.prevAgreement < 4;
    } else if (*c == 102) {
      holds = st.prevClass == 42 && (st.prevAgreement == 0 || st.prevAgreement >= 4);
    }
    if (!holds) continue;
    if (agrees && agr != other && agr != 0 && other != 0) {
      if (((agr < 3 || other < 3) && (agr + other) % 2 == 1) || (agr >= 3 && other >= 3)) continue;
    }
    if (person && agr != other && agr != 0) continue;
    st.wordClass = cls;
    st.agreement = agr;
    st.stressPosition = static_cast<uint8_t>(ConfirmedStress(st.dictStress));
    return true;
  }
  st.agreement = 0;
  st.stressPosition = static_cast<uint8_t>(OtherStress(st.dictStress));
  switch (row) {
    case 0: case 1: case 6: case 8: case 10: case 15: st.wordClass = CLASS_NOUN_OR_VERB; break;
    case 12: case 13: st.wordClass = CLASS_ADVERB; break;
    default: st.wordClass = 0; break;
  }
  return false;
}

// Whether the word from `first` to `last` is è right after an elided or truncated word (c'è,
// dov'è, com'è, cos'è, qual è): there the verb carries the stress of the pair.
bool IsVerbAfterElidedWord(const SegmentNode* first, const SegmentNode* last) {
  if (first == nullptr || first->symbol != 'E' || first->next != last || last == nullptr ||
      last->symbol != kGraveMark) {
    return false;
  }
  const SegmentNode* b = first->prev;
  if (b == nullptr || b->Kind() != NodeKind::Phonetic || (b->symbol != '&' && b->symbol != '%')) return false;
  const SegmentNode* p = b->prev;
  if (p == nullptr || p->Kind() != NodeKind::Phonetic) return false;
  if (p->symbol == '@') {
    // the transition vowel after a word's final consonant
    const SegmentNode* q = p->prev;
    return q != nullptr && q->Kind() == NodeKind::Phonetic && HasFeature(q->symbol, FEA_CONSONANT);
  }
  // c' is written %ts
  const SegmentNode* t = p->prev;
  return p->symbol == 's' && t != nullptr && t->symbol == 't' && t->prev != nullptr && t->prev->symbol == '%';
}

// Whether the word from `first` to `last` ends in an accented e that is open. Accent folding
// leaves è and é alike, so the closed ones are told by the word: -ché (perché, poiché), -tré
// (ventitré) and the monosyllables né, sé, fé; every other final accented e is open (tè, cioè,
// caffè, bebè, canapè). Words against this rule are in the dictionary.
bool EndsInOpenAccentedE(const SegmentNode* first, const SegmentNode* last) {
  if (first == nullptr || last == nullptr || last->symbol != kGraveMark) return false;
  const SegmentNode* e = last->prev;
  if (e == nullptr || e->Kind() != NodeKind::Letter || e->symbol != 'E') return false;
  if (e == first) return true;  // è
  const SegmentNode* c = e->prev;
  if (c == nullptr || c->Kind() != NodeKind::Letter) return true;
  if (c == first) return c->symbol != 'N' && c->symbol != 'S' && c->symbol != 'F';
  const SegmentNode* b = c->prev;
  if (b == nullptr || b->Kind() != NodeKind::Letter) return true;
  if (c->symbol == 'H' && b->symbol == 'C') return false;
  if (c->symbol == 'R' && b->symbol == 'T') return false;
  return true;
}

// Whether the word from the boundary `b` to `last` is said alone: no word before it in its
// sentence (the list's start, or a sentence's closing mark), and nothing after it but blanks,
// punctuation and the end of the text. A word whose following text has not come in yet is not
// taken as alone.
bool IsSaidAlone(const SegmentNode* b, const SegmentNode* last) {
  const auto endsSentence = [](uint8_t c) { return c == '.' || c == '?' || c == '!'; };
  const SegmentNode* x = b->prev;
  while (x != nullptr && x->Kind() == NodeKind::Command) x = x->prev;
  if (x != nullptr && x->Kind() != NodeKind::Sentinel &&
      !(x->Kind() == NodeKind::Phonetic && endsSentence(x->symbol))) {
    return false;
  }
  for (x = last->next; x != nullptr; x = x->next) {
    switch (x->Kind()) {
      case NodeKind::Command:
        if (x->symbol == 'i' && x->value == 0) return true;  // the end of the text
        break;
      case NodeKind::RawChar:
        if ((x->symbol >= '0' && x->symbol <= '9') || ((x->symbol | 0x20) >= 'a' && (x->symbol | 0x20) <= 'z') ||
            x->symbol >= 0xC0) {
          return false;
        }
        if (endsSentence(x->symbol)) return true;
        break;
      case NodeKind::Phonetic:
        if (endsSentence(x->symbol)) return true;
        if (x->symbol == '&' || x->symbol == '%') return false;
        break;
      case NodeKind::Letter:
        return false;
      default:
        return false;
    }
  }
  return false;
}

// Marks the stress after the read word from the boundary `b`: on its second vowel from the end,
// or on its only one.
void StressPhonemeVowel(EngineContext& ctx, SegmentNode* b) {
  vlmr::WordStageShared& w = WordStageState(ctx).shared;
  SegmentNode* vowels[2] = {};
  for (SegmentNode* x = b->next; x != nullptr && x->Kind() == NodeKind::Phonetic && x->symbol != '&' &&
                                 x->symbol != '%';
       x = x->next) {
    if (x->symbol == 'A' || x->symbol == 'E' || x->symbol == 'a' || x->symbol == 'I' || x->symbol == 'O' ||
        x->symbol == 'o' || x->symbol == 'U') {
      vowels[0] = vowels[1];
      vowels[1] = x;
    }
    if (x == w.curLast) break;
  }
  SegmentNode* v = vowels[0] != nullptr ? vowels[0] : vowels[1];
  if (v == nullptr) return;
  SegmentNode* mark = vlmr::AllocNode(ctx, v, vlmr::NODE_AFTER, NodeKind::Phonetic, '1');
  if (mark != nullptr && v == w.curLast) w.curLast = mark;
}

bool LookUpWord(EngineContext& ctx) {
  ItalianWordStage& st = WordStageState(ctx);
  vlmr::WordStageShared& w = st.shared;
  StageCursor& cur = Stage2(ctx);
  cur.work1 = st.firstLetter;
  cur.work2 = w.curLast;
  if (vlmr::CallUserLexicon(ctx)) {
    w.fromUserLexicon = 1;
    st.found = 1;
    st.firstLetter = cur.work1;
    if (cur.work2 == nullptr) w.curLast = w.curBoundary;
    ShiftClassHistory(ctx);
    return true;
  }
  if (LookUpDictionary(ctx, WORD_DICTIONARY)) {
    if (st.dictStress <= 7) {
      st.stressPosition = st.dictStress;
      if (st.stressPosition == 0 && IsVerbAfterElidedWord(st.firstLetter, w.curLast)) st.stressPosition = 1;
      st.wordClass = st.dictClass & 63;
      st.agreement = st.dictNibble;
    } else {
      GuessWordClass(ctx);
    }
    ShiftClassHistory(ctx);
    return true;
  }
  int letters = 0;
  for (SegmentNode* x = st.firstLetter; x != nullptr; x = vlmr::NextNode(ctx, x)) {
    ++letters;
    if (x == w.curLast) break;
  }
  SegmentNode* vowel = w.curLast;
  uint8_t code = 0;
  if (vowel != nullptr && vowel->Kind() == NodeKind::Letter) {
    switch (vowel->symbol) {
      case 'O': code = AGREE_O; break;
      case 'I': code = AGREE_I; break;
      case 'A': code = AGREE_A; break;
      case 'E': code = AGREE_E; break;
      default: break;
    }
  }
  if (letters >= 3 && code != 0) {
    cur.work1 = st.firstLetter;
    cur.work2 = vlmr::PrevNode(ctx, vowel);
    if (LookUpDictionary(ctx, STEM_DICTIONARY)) {
      cur.work2 = vowel;
      if (st.found != 0) vowel->SetKind(NodeKind::Phonetic);
      st.agreement = static_cast<uint8_t>(code + st.dictNibble);
      st.wordClass = st.dictClass & 63;
      st.stressPosition = st.dictStress & 7;
      ShiftClassHistory(ctx);
      return true;
    }
    cur.work1 = st.firstLetter;
    cur.work2 = vowel;
  }
  st.wordClass = 0;
  st.agreement = 0;
  st.stressPosition = 0;
  ShiftClassHistory(ctx);
  return false;
}

void ApplyStressMarks(EngineContext& ctx) {
  vlmr::WordStageShared& w = WordStageState(ctx).shared;
  SegmentNode* boundary = w.curBoundary;
  if (boundary == nullptr || w.curLast == nullptr) return;
  const int level = w.emphasis != 0 ? 3 : 2;
  for (SegmentNode* x = boundary; x != nullptr;) {
    bool isLast = x == w.curLast;
    if (!isLast) {
      SegmentNode* mark = vlmr::NextNode(ctx, x);
      if (mark != nullptr && mark->Kind() == NodeKind::Phonetic &&
          (mark->symbol == '1' || mark->symbol == '2' || mark->symbol == '"')) {
        if (HasFeature(x->symbol, FEA_VOWEL)) x->SetStress(level);
        if (mark == w.curLast) {
          w.curLast = x;
          isLast = true;
        }
        vlmr::FreeNode(ctx, mark, vlmr::NODE_AFTER);
      }
    }
    if (x->Stress() > 0) x->flags |= vlmr::NODE_MARK_20;
    if (isLast) break;
    x = vlmr::NextNode(ctx, x);
  }
}

bool PhonetiseWord(EngineContext& ctx) {
  StageCursor& cur = Stage2(ctx);
  ItalianWordStage& st = WordStageState(ctx);
  vlmr::WordStageShared& w = st.shared;
  SegmentNode* n = cur.firstMasked;
  if (n == nullptr) return false;
  w.curBoundary = n;
  w.curLast = n;
  w.curFirst = nullptr;
  w.fromUserLexicon = 0;
  st.firstLetter = nullptr;

  if (n->Kind() == NodeKind::Phonetic) {
    PhoneticWord(ctx, n);
    return true;
  }
  if (n->Kind() != NodeKind::Letter) return true;

  SegmentNode* p = vlmr::NextNode(ctx, n);
  const bool boundaryIsWordStart = n->symbol == '&';
  if (p != nullptr && p->Kind() == NodeKind::Letter) {
    if ((boundaryIsWordStart && !IsCapitalOrGrave(p->symbol) && p->symbol != '~') ||
        (!boundaryIsWordStart && p->symbol != kGraveMark)) {
      vlmr::ReportPipelineError(ERROR_WORD_NO_BOUNDARY);
    }
    if (p->symbol == kGraveMark) p->symbol = 'I';
  }
  w.emphasis = 0;
  if (p != nullptr && p->Kind() == NodeKind::Letter && p->symbol == '~') {
    w.emphasis = 1;
    SegmentNode* after = vlmr::NextNode(ctx, p);
    vlmr::FreeNode(ctx, p, vlmr::NODE_AFTER);
    p = after;
  }
  n->SetKind(NodeKind::Phonetic);
  st.found = 0;
  st.stressPosition = 0;
  st.wordClass = 0;
  st.agreement = 0;
  st.dictStress = st.dictClass = st.dictNibble = 0;

  // The letters: up to the next `&`, a node of another kind or the span's end.
  SegmentNode* last = nullptr;
  for (SegmentNode* x = p; x != nullptr && x->Kind() == NodeKind::Letter && x->symbol != '&';
       x = vlmr::NextNode(ctx, x)) {
    if (!IsCapitalOrGrave(x->symbol)) vlmr::ReportPipelineError(ERROR_WORD_BAD_LETTER);
    last = x;
  }
  if (last == nullptr) {
    // Nothing to read: the boundary stands alone.
    ShiftClassHistory(ctx);
    StoreClass(n, 0);
    return true;
  }
  st.firstLetter = p;
  w.curFirst = p;
  w.curLast = last;

  const bool verbAfterElision = IsVerbAfterElidedWord(p, last);
  const bool openFinalE = EndsInOpenAccentedE(p, last);
  const bool known = LookUpWord(ctx);
  if (st.found != 0) {
    StoreClass(n, st.wordClass);
    ApplyStressMarks(ctx);
    return true;
  }
  // A word read without stress in a phrase is stressed when it is said alone. The stress rules
  // count the silent i of gli- as a vowel (and gl before a stressed i is hard), so the clitics
  // gli, glielo, gliene take their stress after the letters are read, on the second vowel
  // from the end.
  const bool alone = known && st.stressPosition == 0 && st.found == 0 && IsSaidAlone(n, last);
  const bool cliticGli = alone && p->symbol == 'G' && p->next != nullptr && p->next->symbol == 'L' &&
                         p->next->next != nullptr && p->next->next->symbol == 'I';
  if (known) {
    if (st.stressPosition != 0 || (alone && !cliticGli)) PlaceStress(ctx);
  } else if (!StressFromWordTable(ctx, st.firstLetter)) {
    PlaceStress(ctx);
  }
  RunLetterToSound(ctx);
  if (cliticGli) StressPhonemeVowel(ctx, n);
  if (verbAfterElision) {
    // the stressed è is open (the accent folding leaves è and é alike)
    int k = 0;
    for (SegmentNode* x = n->next; x != nullptr && k < 4 && x->Kind() == NodeKind::Phonetic &&
                                   x->symbol != '&' && x->symbol != '%';
         x = x->next, ++k) {
      if (x->symbol == 'E') x->symbol = 'a';
    }
  }
  if (openFinalE) {
    // the word's last e is the accented one; an unstressed function word (the verb è inside a
    // phrase) keeps its closed e
    SegmentNode* lastE = nullptr;
    bool stressed = false;
    for (SegmentNode* x = n->next; x != nullptr && x->Kind() == NodeKind::Phonetic && x->symbol != '&' &&
                                   x->symbol != '%';
         x = x->next) {
      if (x->symbol == '1') stressed = true;
      if (x->symbol == 'E') lastE = x;
      if (x == w.curLast) break;
    }
    if (lastE != nullptr && stressed) lastE->symbol = 'a';
  }
  StoreClass(n, st.wordClass);
  ApplyStressMarks(ctx);
  return true;
}

SegmentNode* FinishWord(EngineContext& ctx) {
  ItalianWordStage& st = WordStageState(ctx);
  vlmr::WordStageShared& w = st.shared;
  StageCursor& cur = Stage2(ctx);
  SegmentNode* first = w.prevBoundary;
  if (first == nullptr) return w.curBoundary;
  if (w.prevLast == nullptr) w.prevLast = first;
  if (first->Kind() != NodeKind::Phonetic || HasFeature(first->symbol, FEA_BREAK_PUNCTUATION)) {
    return vlmr::NextNode(ctx, first);
  }

  // Skimming: every s-th word of class 0 or 6 is kept, no word of another class.
  if (cur.skim > 0) {
    bool keep = false;
    if (first->second == 0 || first->second == 6) {
      w.skimCounter = (w.skimCounter + 1) % cur.skim;
      keep = w.skimCounter == 0;
    }
    if (!keep) {
      SegmentNode* after = vlmr::NextNode(ctx, w.prevLast);
      FreeRange(ctx, first, w.prevLast);
      w.prevBoundary = w.prevLast = nullptr;
      return after;
    }
  }

  // Affix marks go, up to the node after the word.
  SegmentNode* stop = vlmr::NextNode(ctx, w.prevLast);
  for (SegmentNode* x = first; x != nullptr;) {
    SegmentNode* next = x == stop ? nullptr : vlmr::NextNode(ctx, x);
    if (x->symbol == '[' && x != first && x != w.curBoundary) {
      if (x == w.prevLast) w.prevLast = vlmr::PrevNode(ctx, x);
      vlmr::FreeNode(ctx, x, vlmr::NODE_AFTER);
    }
    x = next;
  }

  if (!(cur.i != 0 && (cur.nBits & 0x100) == 0)) AdjustTrills(ctx);
  return vlmr::NextNode(ctx, w.prevLast);
}

const vlmr::WordStageOps& WordStageTable() {
  static const vlmr::WordStageOps kOps = {
      .PhonetiseWord = PhonetiseWord,
      .FinishWord = FinishWord,
      .pauseDurationMax = vlmr::PAUSE_DURATION_MAX,
      .relativeF0Min = vlmr::RELATIVE_F0_MIN,
      .relativeF0Max = vlmr::RELATIVE_F0_MAX,
      .blankDefaultF0 = false,
      .trackOlderWord = false,
  };
  return kOps;
}

}  // namespace it

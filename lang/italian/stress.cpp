// Italian stress placement: a Phonetic `1` goes before the Letter node of the stressed vowel of
// each word that no lexicon pronounced. The irregular-word table, the enclitic pronouns, a
// written accent, a dictionary position, then the rules for short and consonant-final words, the
// ending patterns and the antepenultimate default.
#include <cstring>

#include "lang/italian/alphabet.h"
#include "lang/italian/stress_tables.h"
#include "lang/italian/word_stage.h"
#include "pipeline/engine_context.h"

namespace it {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

namespace {

// Marks the stressed vowel of a word held as a list of letter nodes. Outside the word table, whose
// digits run from the start, a position counts vowels from the end, 1 being the last, and
// CollectVowels must have filled the vowel table before StressVowel can turn it into a node.
// StressFromWordTable tries whole words, then enclitics, on its own copy of the letters.
// PlaceStress runs the other rules in order and stops at the first that applies. The cursor and
// the word state hold the word's bounds, shared by these steps.
constexpr int kMaxTableLetters = 26;
constexpr int kMaxBackLetters = 64;

bool IsVowelLetter(uint8_t c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }

vlmr::StageCursor& Stage2(EngineContext& ctx) { return ctx.Cursor(vlmr::STAGE_2); }

// Inserts the mark `digit` before `vowel`; the word's first node moves to it when the vowel was.
void MarkBefore(EngineContext& ctx, SegmentNode* vowel, uint8_t digit) {
  ItalianWordStage& st = WordStageState(ctx);
  vlmr::StageCursor& cur = Stage2(ctx);
  SegmentNode* mark = vlmr::AllocNode(ctx, vowel, vlmr::NODE_BEFORE, NodeKind::Phonetic, digit);
  if (mark == nullptr) return;
  // Backward walks end at firstLetter, so both bounds must move to the mark, or a mark before the
  // first vowel would lie outside the word.
  if (cur.work1 == vowel) cur.work1 = mark;
  if (st.firstLetter == vowel) st.firstLetter = mark;
}

// The vowel table: the vowel Letter nodes from the word's last letter back to its first, at most
// 12. With `accents`, a grave mark met on the way becomes a `1` before its vowel (true returned).
bool CollectVowels(EngineContext& ctx, bool accents) {
  ItalianWordStage& st = WordStageState(ctx);
  vlmr::StageCursor& cur = Stage2(ctx);
  st.vowelCount = 0;
  bool accent = false;
  SegmentNode* stop = st.firstLetter;
  for (SegmentNode* x = cur.work2; x != nullptr; x = vlmr::PrevNode(ctx, x)) {
    if (x->Kind() == NodeKind::Letter) {
      // A grave on the first node has no vowel of this word before it and stays as it is.
      if (accents && x->symbol == kGraveMark && x != stop) {
        SegmentNode* before = vlmr::PrevNode(ctx, x);
        if (before != nullptr && before->Kind() == NodeKind::Letter && before->symbol != kGraveMark) {
          // The two nodes swap roles, so nothing is allocated: in C I T T A plus grave, the A node
          // becomes the `1` and the grave node becomes the A.
          x->symbol = before->symbol;
          before->symbol = '1';
          before->SetKind(NodeKind::Phonetic);
          accent = true;
          if (st.vowelCount < kMaxVowels && IsVowelLetter(x->symbol)) st.vowels[st.vowelCount++] = x;
          if (before == stop) break;
          x = before;
          continue;
        }
      }
      if (IsVowelLetter(x->symbol) && st.vowelCount < kMaxVowels) st.vowels[st.vowelCount++] = x;
    }
    if (x == stop || x == st.shared.curBoundary) break;
  }
  return accent;
}

void StressVowel(EngineContext& ctx, int k) {
  ItalianWordStage& st = WordStageState(ctx);
  // k = 1 is vowels[0], the last vowel; a k outside the table adds no mark.
  if (k < 1 || k > st.vowelCount) return;
  MarkBefore(ctx, st.vowels[k - 1], '1');
}

// The word's letters backwards from its last (index 0), at most kMaxBackLetters.
int LettersBackward(EngineContext& ctx, uint8_t* back) {
  ItalianWordStage& st = WordStageState(ctx);
  int n = 0;
  for (SegmentNode* x = Stage2(ctx).work2; x != nullptr && n < kMaxBackLetters; x = vlmr::PrevNode(ctx, x)) {
    if (x->Kind() == NodeKind::Letter) back[n++] = x->symbol;
    if (x == st.firstLetter || x == st.shared.curBoundary) break;
  }
  return n;
}

bool InSet(const char* set, int length, uint8_t c) {
  // A leading `#` negates the set: `#AE` takes any letter except A and E.
  if (length > 0 && set[0] == '#') {
    for (int i = 1; i < length; ++i) {
      if (static_cast<uint8_t>(set[i]) == c) return false;
    }
    return true;
  }
  for (int i = 0; i < length; ++i) {
    if (static_cast<uint8_t>(set[i]) == c) return true;
  }
  return false;
}

// Matches one ending pattern against the letters from the end; the stressed vowel or 0.
int MatchEnding(const char* pattern, const uint8_t* back, int count) {
  const bool free = pattern[0] == '%';
  int index = 0;
  const char* p = pattern;
  for (;;) {
    const char* end = p;
    while (*end != ',' && *end != '=') ++end;
    const int length = static_cast<int>(end - p);
    // With `%` the last letter is free, and the one before it has already chosen the list, so
    // neither is compared. CENTRICI against `I,C,I,R,T,N,E=3` passes all seven sets and gives 3,
    // the E.
    const bool tested = !(free && (index == 0 || index == 1));
    if (tested) {
      if (index >= count) return 0;
      if (!InSet(p, length, back[index])) return 0;
    }
    ++index;
    if (*end == '=') return end[1] - '0';
    p = end + 1;
  }
}

// Compares letters[pos], letters[pos - 1], ... with `stem`; a missing letter matches nothing.
bool StemMatches(const uint8_t* letters, int pos, const char* stem) {
  for (int i = 0; stem[i] != 0; ++i) {
    if (pos - i < 0 || letters[pos - i] != static_cast<uint8_t>(stem[i])) return false;
  }
  return true;
}

}  // namespace

int32_t FindEncliticStress(int count, const uint8_t* letters) {
  if (count < 6 || letters == nullptr) return 0;
  // c(i): the i-th letter back from the last; 0 before the word's first.
  auto c = [&](int i) -> uint8_t { return i < count ? letters[count - 1 - i] : 0; };
  // L is the number of letters taken by the pronouns: 2, 3 for GLI, 4 for a pair such as MELO, 6
  // for GLIELO.
  int L = 0;
  bool combinable = false;
  if (c(0) == 'I' && (c(1) == 'C' || c(1) == 'M' || c(1) == 'S' || c(1) == 'T' || c(1) == 'V')) {
    L = 2;
  } else if (c(0) == 'I' && c(1) == 'L') {
    if (c(2) == 'G') {
      L = 3;
    } else {
      L = 2;
      combinable = true;
    }
  } else if (c(0) == 'E' && c(1) == 'N') {
    L = 2;
    combinable = true;
  } else if ((c(0) == 'E' || c(0) == 'A' || c(0) == 'O') && c(1) == 'L') {
    L = 2;
    combinable = true;
  } else {
    return 0;
  }
  if (combinable && c(L) == 'E') {
    const uint8_t b = c(L + 1);
    if (b == 'C' || b == 'M' || b == 'S' || b == 'V') {
      L += 2;
    } else if (b == 'I' && c(L + 2) == 'L' && c(L + 3) == 'G') {
      L += 4;
    } else if (b == 'T' && c(L + 2) == 'R') {
      L += 2;
    } else if (b == 'T' && c(L + 2) == 'I') {
      return 4;
    }
  }
  const uint8_t v = c(L);
  if (v != 'R') {
    // Two pronouns on a form without R: DANDOCELO has O, E, O, A from the end, so 4 is the A.
    if (L > 3) return 4;
    if (v == 'E' && c(L + 1) == 'T' && (c(L + 2) == 'A' || c(L + 2) == 'E' || c(L + 2) == 'I')) return 3;
    if (v == 'I' && c(L + 1) == 'C' && c(L + 2) == 'S' && c(L + 3) == 'I') return 3;
    if (v == 'O' && c(L + 1) == 'D' && c(L + 2) == 'N' && (c(L + 3) == 'A' || c(L + 3) == 'E')) return 3;
    if (v == 'O' && c(L + 1) == 'M' && c(L + 2) == 'A' && c(L + 3) == 'I') return 3;
    return 0;
  }
  const uint8_t r = c(L + 1);
  // The pronouns hold one vowel when L is 2 or 3, two when it is 4 and three when it is 6; the
  // infinitive's own vowel comes next, and the stem vowel one further.
  auto onEnding = [&] { return L == 6 ? 4 : L < 4 ? 2 : 3; };
  auto onStem = [&] { return L == 6 ? 5 : L < 4 ? 3 : 4; };
  if (r == 'A' || r == 'I') return onEnding();
  if (r != 'E') return 0;
  if (count - L < 2) return 0;
  const uint8_t consonant = c(L + 2);
  const char* const* list = EreStemList(consonant);
  if (list == nullptr) return onStem();
  const int pos = count - 1 - (L + 3);  // the letter before the consonant
  // VEDERLO has consonant D and pos 1; the stem `EV` matches E, V, so the result is 2, the E of
  // the ending. LEGGERLO has no list for G and gets 3.
  for (; *list != nullptr; ++list) {
    if (StemMatches(letters, pos, *list)) return onEnding();
  }
  return onStem();
}

bool StressFromWordTable(EngineContext& ctx, SegmentNode* first) {
  ItalianWordStage& st = WordStageState(ctx);
  if (first == nullptr) return false;
  uint8_t letters[kMaxTableLetters + 1] = {};
  int count = 0;
  for (SegmentNode* x = first; x != nullptr; x = vlmr::NextNode(ctx, x)) {
    const uint8_t s = x->symbol;
    // Marks already in the word are stepped over, so they do not hide it from the lookup.
    if (x->Kind() == NodeKind::Phonetic && (s == '1' || s == '2')) {
      if (x == st.shared.curLast) break;
      continue;
    }
    if (x->Kind() != NodeKind::Letter || !((s >= 'A' && s <= 'Z') || s == kGraveMark)) break;
    if (count >= kMaxTableLetters) return false;
    letters[count++] = s;
    if (x == st.shared.curLast) break;
  }
  // The table first: its -ite imperatives with enclitics would otherwise be read by the enclitic
  // rules (finítela, not fínitela).
  if (count >= 5 && count <= 15) {
    const char* digits = FindStressWordRow(reinterpret_cast<const char*>(letters), count);
    if (digits != nullptr) {
      int k = 0;
      SegmentNode* marks[8] = {};
      uint8_t which[8] = {};
      int n = 0;
      // digits has one character per vowel from the start of the word. The marks are inserted only
      // after the walk, so the list does not change under it.
      for (SegmentNode* x = first; x != nullptr && k < 8 && digits[k] != 0; x = vlmr::NextNode(ctx, x)) {
        if (x->Kind() == NodeKind::Letter && IsVowelLetter(x->symbol)) {
          if (digits[k] == '1' || digits[k] == '2') {
            marks[n] = x;
            which[n++] = static_cast<uint8_t>(digits[k]);
          }
          ++k;
        }
        if (x == st.shared.curLast) break;
      }
      for (int i = 0; i < n; ++i) MarkBefore(ctx, marks[i], which[i]);
      return true;
    }
  }
  const int32_t n = FindEncliticStress(count, letters);
  if (n > 0) {
    // StressVowel needs the table of this word; false leaves grave marks untouched.
    CollectVowels(ctx, false);
    StressVowel(ctx, n);
    return true;
  }
  return false;
}

bool StressShortWord(EngineContext& ctx) {
  ItalianWordStage& st = WordStageState(ctx);
  SegmentNode* lastNode = Stage2(ctx).work2;
  if (lastNode == nullptr) return false;
  const uint8_t last = lastNode->symbol;
  if ((HasFeature(last, FEA_CONSONANT) || last == 'R') && st.vowelCount >= 2) {
    // A final S puts the stress one vowel further back: LAPIS gets its A, HOTEL its E.
    StressVowel(ctx, last == 'S' ? 2 : 1);
    return true;
  }
  if (st.vowelCount == 2) {
    StressVowel(ctx, 2);
    return true;
  }
  if (st.vowelCount == 1) {
    StressVowel(ctx, 1);
    return true;
  }
  return false;
}

bool StressByEnding(EngineContext& ctx) {
  ItalianWordStage& st = WordStageState(ctx);
  uint8_t back[kMaxBackLetters];
  const int count = LettersBackward(ctx, back);
  if (count < 2) return false;
  const uint8_t p = back[1];
  // A or O before a final letter other than E takes the stress itself, as in PARLERAI. The node is
  // checked because `back` skips nodes that are not letters.
  if ((p == 'A' || p == 'O') && back[0] != 'E') {
    SegmentNode* pn = vlmr::PrevNode(ctx, Stage2(ctx).work2);
    if (pn != nullptr && pn->Kind() == NodeKind::Letter) {
      MarkBefore(ctx, pn, '1');
      return true;
    }
  }
  const char* const* list = EndingPatterns(p);
  if (list == nullptr) return false;
  for (; (*list)[0] != '$'; ++list) {
    const int n = MatchEnding(*list, back, count);
    // A pattern asking for more vowels than the word has is passed over: ERANO matches
    // `O,N,A,R,E=4` but has three vowels, and ends up with the default, its E.
    if (n > 0 && n <= st.vowelCount) {
      StressVowel(ctx, n);
      return true;
    }
  }
  return false;
}

void StressDefault(EngineContext& ctx) {
  ItalianWordStage& st = WordStageState(ctx);
  if (st.vowelCount >= 4) {
    SegmentNode* v3 = st.vowels[2];
    if ((v3->symbol == 'I' || v3->symbol == 'U') && v3->next == st.vowels[1]) {
      StressVowel(ctx, 4);
      return;
    }
  }
  StressVowel(ctx, 3);
}

void PlaceStress(EngineContext& ctx) {
  ItalianWordStage& st = WordStageState(ctx);
  // This call also fills the vowel table for the steps below, so it has to come first; a written
  // accent ends the search.
  if (CollectVowels(ctx, true)) return;
  if (st.stressPosition != 0) {
    StressVowel(ctx, st.stressPosition);
    return;
  }
  if (StressShortWord(ctx)) return;
  if (StressByEnding(ctx)) return;
  StressDefault(ctx);
}

}  // namespace it

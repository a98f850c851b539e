// Accent groups of the Italian prosody stage.
#include "lang/italian/joins.h"

#include "lang/italian/alphabet.h"
#include "lang/italian/prosody_state.h"
#include "pipeline/engine_context.h"

namespace it {

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

// Decides, one word boundary of stage 3 at a time, whether a word gives up its stress and runs on
// into the next word. ApplyJoinRules takes the decision from the front of joinQueue or, when that
// is 0, asks ClassRules, which weighs the word's class, the class before it and the boundaries
// ahead. A chain of classes 26 to 38 is settled in one go: StressWordChain queues decisions for
// the later words, and the queue shifts by one at each boundary. So the boundaries must be visited
// in text order, with the prosody state kept between them.
constexpr int kMaxChain = 6;

// Starts with each class as its own type, then gives classes that share rules a type of 100 or
// more, which cannot clash with a class number below 53. Class 30 gets 104, class 18 stays 18. The
// case labels in ClassRules are these types, so both must change together.
constexpr std::array<uint8_t, kWordClasses> BuildJoinTable() {
  std::array<uint8_t, kWordClasses> t{};
  for (int c = 0; c < kWordClasses; ++c) t[c] = static_cast<uint8_t>(c);
  for (int c = 1; c <= 5; ++c) t[c] = 100;
  for (int c = 7; c <= 9; ++c) t[c] = 101;
  t[13] = t[14] = 103;
  t[17] = t[19] = 102;
  for (int c = 26; c <= 38; ++c) t[c] = 104;
  t[39] = t[40] = 105;
  t[41] = t[42] = 106;
  for (int c = 47; c <= 52; ++c) t[c] = 107;
  return t;
}

// Count 0 makes ClassInRanges answer false, so a class without a row is not held back by that
// list.
constexpr ClassRangeList kNone{false, 0, {}};

struct ListRow {
  uint8_t from;
  uint8_t to;
  ClassRangeList list;
};

// Both bounds are exclusive: {6, 10} holds classes 7, 8 and 9. A hit on the previous word's class
// stops the join.
constexpr ListRow kListA[] = {
    {12, 12, {false, 1, {{6, 10}}}},
    {13, 14, {false, 2, {{6, 9}, {16, 20}}}},
    {18, 18, {false, 1, {{0, 6}}}},
    {22, 22, {false, 1, {{0, 6}}}},
    {23, 23, {false, 2, {{38, 43}, {46, 53}}}},
};

// A hit on the next word's class stops the join, so a negated row names the only classes the word
// may join: class 12 may join 2, 3, 5, 11 or 35. {10, 12} is class 11 alone.
constexpr ListRow kListB[] = {
    {6, 6, {false, 6, {{0, 10}, {10, 12}, {12, 25}, {26, 35}, {35, 43}, {46, 53}}}},
    {10, 10, {false, 5, {{0, 10}, {16, 21}, {22, 26}, {26, 30}, {35, 39}}}},
    {12, 12, {true, 4, {{1, 4}, {4, 6}, {10, 12}, {34, 36}}}},
    {13, 14, {false, 3, {{0, 10}, {16, 20}, {22, 39}}}},
    {18, 18, {false, 3, {{6, 10}, {16, 20}, {21, 23}}}},
    {22, 22, {false, 2, {{6, 10}, {16, 20}}}},
    {23, 23, {false, 5, {{0, 10}, {16, 20}, {38, 41}, {41, 43}, {46, 53}}}},
    {25, 25, {true, 4, {{0, 6}, {11, 17}, {35, 37}, {37, 39}}}},
    {26, 26, {false, 6, {{0, 10}, {10, 12}, {12, 27}, {27, 30}, {35, 43}, {46, 53}}}},
    {27, 28, {false, 6, {{0, 10}, {10, 12}, {12, 26}, {26, 35}, {35, 43}, {46, 53}}}},
    {29, 34, {false, 8, {{0, 10}, {10, 12}, {12, 21}, {21, 26}, {27, 30}, {35, 38}, {38, 43}, {46, 53}}}},
    {35, 35, {false, 7, {{0, 10}, {10, 12}, {12, 25}, {25, 27}, {27, 35}, {38, 43}, {46, 53}}}},
    {36, 36, {false, 6, {{0, 10}, {10, 12}, {12, 26}, {28, 30}, {35, 43}, {46, 53}}}},
    {37, 37, {false, 6, {{0, 10}, {10, 12}, {12, 26}, {27, 35}, {35, 43}, {46, 53}}}},
    {38, 38, {false, 7, {{0, 10}, {10, 12}, {12, 26}, {27, 33}, {33, 35}, {35, 43}, {46, 53}}}},
    {39, 40, {false, 5, {{0, 10}, {10, 12}, {12, 18}, {18, 21}, {24, 37}}}},
    {47, 52, {false, 5, {{0, 10}, {10, 12}, {12, 18}, {18, 21}, {24, 37}}}},
    {41, 42, {false, 4, {{6, 10}, {10, 12}, {12, 18}, {18, 20}}}},
};

template <size_t N>
const ClassRangeList& Find(const ListRow (&rows)[N], uint8_t cls) {
  // The class spans within a table do not overlap, so the order of the rows does not matter.
  for (const ListRow& r : rows)
    if (cls >= r.from && cls <= r.to) return r.list;
  return kNone;
}

// A class beyond the table gets type 0, which ClassRules answers with no join.
uint8_t TypeOf(uint8_t cls) { return cls < kWordClasses ? ClassJoinTable[cls] : 0; }
bool IsBoundary(const SegmentNode* n) {
  return n != nullptr && n->Kind() == NodeKind::Phonetic && (n->symbol == '%' || n->symbol == '&');
}
bool InA(uint8_t cls, uint8_t previous) { return ClassInRanges(previous, ClassRangesA(cls)); }
bool InB(uint8_t cls, uint8_t next) { return ClassInRanges(next, ClassRangesB(cls)); }

// Takes the stress off the word that begins at `n` and makes the boundary after it a joined one.
void JoinWord(EngineContext& ctx, SegmentNode* n, int state) {
  SegmentNode* last = ctx.Cursor(vlmr::STAGE_3).firstMasked;
  SegmentNode* prev = n;
  for (SegmentNode* m = vlmr::NextNode(ctx, n); m != nullptr; prev = m, m = vlmr::NextNode(ctx, m)) {
    if (m->Kind() == NodeKind::Phonetic && m->symbol == '&' && prev->symbol != 'r') {
      m->symbol = '$';
      return;
    }
    if (m->Stress() == 2) {
      m->SetStress(0);
      // States 1 and 2 both remove the stress; only state 2 clears this mark as well.
      if (state == 2) m->flags &= ~vlmr::NODE_MARK_20;
    }
    if (m == last || HasFeature(m->symbol, FEA_BREAK_PUNCTUATION)) return;
  }
}

// The class rules for the boundary `n` of class c: the join state (0 none).
int ClassRules(EngineContext& ctx, SegmentNode* n) {
  ProsodyState& st = GetProsodyState(ctx);
  const uint8_t c = n->second;
  const uint8_t t = TypeOf(c);
  const bool question = st.questionWord || st.yesNoQuestion;
  // In a question these classes keep their accent whatever stands next to them.
  if (question && (c == 18 || c == 20 || c == 37 || c == 38)) return 0;
  if (t < 6 || t > 107) return 0;
  // A word joins the accent group of the word after it; the last word before punctuation or the
  // group's end has none to join and keeps its accent (else a short sentence such as "Viene
  // domani?" would lose its only accent and with it the final rise or fall).
  SegmentNode* next = NextWordBoundary(ctx, n);
  if (next == nullptr) return 0;
  const uint8_t nc = next->second;
  switch (t) {
    case 6:
    case 10:
    case 25:
      return !InB(c, nc) ? 2 : 0;
    case 12:
    case 18:
    case 22:
    case 103:
      return !InA(c, st.previousWordClass) && !InB(c, nc) ? 1 : 0;
    case 23:
    case 106: {
      if (t == 23 && InA(c, st.previousWordClass)) return 0;
      if (InB(c, nc)) return 0;
      if (TypeOf(nc) != 104) return 2;
      SegmentNode* after = NextWordBoundary(ctx, next);
      // The next word is of classes 26 to 38 and cannot join onward, so it has to carry the
      // accent: its queue entry is set to 3 in advance, and this word joins it.
      if (after == nullptr || InB(nc, after->second)) {
        st.joinQueue[1] = 3;
        st.previousWordClass = nc;
        return -2;  // state 2, the previous class already set
      }
      return 0;
    }
    case 104: {
      if (InB(c, nc)) return 0;
      if (TypeOf(nc) != 104) return 2;
      // The run of neighbouring words of classes 26 to 38 is collected first, because
      // StressWordChain shares out the accents by comparing them all.
      uint8_t classes[kMaxChain] = {c, nc};
      int count = 2;
      int state = 0;
      SegmentNode* word = next;
      while (count < kMaxChain) {
        SegmentNode* following = NextWordBoundary(ctx, word);
        if (following == nullptr) break;
        const uint8_t fc = following->second;
        if (InB(classes[count - 1], fc)) {
          // Index count is the word just past the chain, which StressWordChain does not write, so
          // this 3 survives the call below.
          if (count < kJoinQueue) st.joinQueue[count] = 3;
          // With only two words in the chain the current one joins, whatever StressWordChain puts
          // in entry 0.
          if (count == 2) state = 2;
          break;
        }
        if (TypeOf(fc) != 104) break;
        classes[count++] = fc;
        word = following;
      }
      StressWordChain(ctx, count, classes);
      return state != 0 ? state : st.joinQueue[0];
    }
    case 105:
    case 107:
      return !InB(c, nc) ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace

const std::array<uint8_t, kWordClasses> ClassJoinTable = BuildJoinTable();

const ClassRangeList& ClassRangesA(uint8_t cls) { return Find(kListA, cls); }
const ClassRangeList& ClassRangesB(uint8_t cls) { return Find(kListB, cls); }

bool ClassInRanges(uint8_t cls, const ClassRangeList& list) {
  if (list.count == 0) return false;
  bool inside = false;
  for (int i = 0; i < list.count && i < 8; ++i)
    if (list.ranges[i].lo < cls && cls < list.ranges[i].hi) inside = true;
  return list.negated ? !inside : inside;
}

SegmentNode* NextWordBoundary(EngineContext& ctx, SegmentNode* node) {
  SegmentNode* last = ctx.Cursor(vlmr::STAGE_3).firstMasked;
  if (node == nullptr || node == last) return nullptr;
  for (SegmentNode* m = vlmr::NextNode(ctx, node); m != nullptr; m = vlmr::NextNode(ctx, m)) {
    if (m->Kind() == NodeKind::Phonetic) {
      if (m->symbol == ',' || m->symbol == '.' || m->symbol == '^') return nullptr;
      if (IsBoundary(m)) return m;
    }
    // Tested after the symbol, so a boundary that is itself the last node is still found.
    if (m == last) return nullptr;
  }
  return nullptr;
}

// Values below 3 first get 2 and the rest 3; then neighbours of equal value are told apart, and a
// last step corrects a chain that is weak or strong throughout.
void StressWordChain(EngineContext& ctx, int count, const uint8_t* classes) {
  ProsodyState& st = GetProsodyState(ctx);
  if (count > kMaxChain) count = kMaxChain;
  int lowest = -1, highest = -1, lowPos = 0, highPos = 0, previous = -1;
  int last = -1;
  for (int i = 0; i < count && i < kJoinQueue; ++i) {
    const uint8_t k = classes[i];
    if (k < 26 || k > 38) continue;
    const int v = ChainStressTable[k - 26];
    st.joinQueue[i] = v < 3 ? 2 : 3;
    if (lowest < 0) {
      lowest = highest = v;
      lowPos = highPos = i;
    } else if (v == previous) {
      // Of two neighbours with value 3 the second keeps its accent; with value 1 or 4 the first
      // does.
      if (v == 3) {
        st.joinQueue[last] = 2;
        st.joinQueue[i] = 3;
      } else if (v == 1 || v == 4) {
        st.joinQueue[i] = 2;
        st.joinQueue[last] = 3;
      }
    } else {
      if (v < lowest) {
        lowest = v;
        lowPos = i;
      }
      if (v > highest) {
        highest = v;
        highPos = i;
      }
    }
    previous = v;
    last = i;
  }
  if (lowest < 0) return;
  // A chain of weak words still needs one accent, and the highest value gets it: classes 36, 37
  // have values 0 and 2, so 2, 2 becomes 2, 3.
  if (lowest < 3 && highest <= 2) {
    st.joinQueue[highPos] = 3;
  } else if (lowest >= 3 && lowPos != last && lowPos + 1 < kJoinQueue && st.joinQueue[lowPos + 1] != 2) {
    // Classes 30, 28 have values 3 and 4 and start as 3, 3; the weaker one joins, which gives 2,
    // 3.
    st.joinQueue[lowPos] = 2;
  }
}

void ApplyJoinRules(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  SegmentNode* n = ctx.Cursor(vlmr::STAGE_3).scan;
  if (n == nullptr) return;
  int state = st.joinQueue[0];
  bool keepPrevious = false;
  // An entry other than 0 was decided at an earlier boundary and takes the place of the class
  // rules; 3 then simply means no join.
  if (state == 0) {
    state = ClassRules(ctx, n);
    if (state == -2) {
      state = 2;
      keepPrevious = true;
    }
    if (state < 0) state = 0;
  }
  if (!keepPrevious) st.previousWordClass = n->second;
  if (state == 1 || state == 2) JoinWord(ctx, n, state);
  // Entry 0 belongs to the boundary just handled; after the shift, entry 0 is the next one's.
  for (int i = 0; i + 1 < kJoinQueue; ++i) st.joinQueue[i] = st.joinQueue[i + 1];
  st.joinQueue[kJoinQueue - 1] = 0;
}

}  // namespace it

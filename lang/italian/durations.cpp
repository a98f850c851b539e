// Italian segment durations.
#include "lang/italian/durations.h"

#include "lang/italian/alphabet.h"
#include "lang/italian/prosody_state.h"
#include "lang/tracks/prosody_step.h"
#include "pipeline/engine_context.h"
#include "pipeline/word_stage.h"

namespace it {

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

// Each table is indexed directly by symbol code. The inherent and minimum entries count 10 ms
// units, which StartModel turns into milliseconds; a symbol that BuildTables does not set keeps 0
// in its row.
struct DurationTables {
  std::array<uint8_t, 128> inherent{};
  std::array<uint8_t, 128> minimum{};
  std::array<uint8_t, 128> place{};
};

// Position in this string is the only link between a symbol and its two durations, so a symbol
// must be inserted or removed at the same index in all three lists. `A` is at index 4 and so gets
// 20 and 9, that is 200 ms inherent and 90 ms minimum. `Q` is absent and reads 0 in both tables.
constexpr const char kTimedSymbols[] = " 34@ABCDEFGHIJKLMNOPRSTUVWXYZabcdefghijklmnopqrstuvwxyz|~";
constexpr uint8_t kInherent[] = {10, 18, 23, 12, 20, 15, 7,  10, 20, 10, 8,  8,  20, 7,  10, 8,  7,  6,  20,
                                 10, 8,  10, 7,  20, 7,  7,  7,  11, 9,  20, 21, 23, 7,  20, 26, 34, 7,  13,
                                 19, 24, 16, 17, 17, 20, 7,  7,  26, 10, 7,  16, 14, 24, 7,  28, 8,  12, 9};
constexpr uint8_t kMinimum[] = {10, 8, 10, 5, 9,  6,  5, 5,  9,  8,  6,  2, 9, 5,  6, 4,  6, 5, 9,
                                5,  3, 6,  5, 9,  4,  5, 6,  8,  6,  9,  7, 11, 2, 9, 10, 13, 6, 4,
                                14, 13, 11, 11, 10, 9, 7, 5, 12, 8, 5, 6, 5, 10, 3, 15, 4, 5, 6};
// The -1 drops the string's terminating zero. The check catches a length mismatch at build time,
// but not two values swapped within a list.
static_assert(sizeof kTimedSymbols - 1 == sizeof kInherent && sizeof kInherent == sizeof kMinimum);

struct PlaceRow {
  const char* symbols;
  uint8_t place;
};
// ConsonantCluster compares these numbers for equality alone, so their size has no meaning there.
// Symbols in no row share place 0 and would compare as equal.
constexpr PlaceRow kPlaces[] = {{" ", 7},       {"BFMPVm", 1}, {"Xx", 2},  {"DNSTZlnqt", 3},
                                {"CJgsz", 4}, {"GK~", 6},    {"HQd", 7}};

constexpr DurationTables BuildTables() {
  DurationTables t{};
  for (int i = 0; kTimedSymbols[i] != 0; ++i) {
    const auto s = static_cast<uint8_t>(kTimedSymbols[i]);
    t.inherent[s] = kInherent[i];
    t.minimum[s] = kMinimum[i];
  }
  for (const PlaceRow& row : kPlaces)
    for (int i = 0; row.symbols[i] != 0; ++i) t.place[static_cast<uint8_t>(row.symbols[i])] = row.place;
  return t;
}

constexpr DurationTables kTables = BuildTables();

// Feature codes of the scans; a negative code is the absence of the feature.
constexpr int32_t V = FEA_VOWEL_OR_GLIDE;
constexpr int32_t B = FEA_BOUNDARY;
constexpr int32_t P = FEA_BREAK_PUNCTUATION;
constexpr int32_t TV = FEA_TRANSITION_VOWEL;
constexpr uint16_t kPlane4High = 0x0480;  // C P T

constexpr uint8_t kBlank = ' ';

ProsodyState& St(EngineContext& ctx) { return GetProsodyState(ctx); }
DurationModel& Dur(EngineContext& ctx) { return GetProsodyState(ctx).dur; }

// Symbol 0 stands for a missing node and has no feature, so a test on a neighbour past either end
// of the list fails quietly and callers need no null checks of their own.
bool Has(uint8_t s, uint16_t code) { return s != 0 && HasFeature(s, code); }
bool Has(const SegmentNode* n, uint16_t code) { return n != nullptr && Has(n->symbol, code); }
uint8_t Sym(const SegmentNode* n) { return n == nullptr ? 0 : n->symbol; }
bool OneOf(uint8_t s, const char* set) {
  for (; s != 0 && *set != 0; ++set)
    if (static_cast<uint8_t>(*set) == s) return true;
  return false;
}
bool ConsonantOrR(uint8_t s) { return s == 'r' || Has(s, FEA_CONSONANT); }
// Tests the node's flag, not its Stress() level. The two can differ: after `%` or `=` a flagged
// vowel with level 0 still takes the StressedVowel path, but as a clitic.
bool Stressed(const SegmentNode* n) { return n != nullptr && (n->flags & vlmr::NODE_MARK_20) != 0; }

// Scans from the current node (see tracks::ScanForFeature).
bool Fwd(EngineContext& ctx, int32_t n, int32_t want, int32_t over) {
  return tracks::ScanForFeature(ctx, 1, n, want, over, tracks::SCAN_FEATURES);
}
bool Back(EngineContext& ctx, int32_t n, int32_t want, int32_t over) {
  return tracks::ScanForFeature(ctx, -1, n, want, over, tracks::SCAN_FEATURES);
}
// The k-th phonetic node from `from` (k negative: backwards).
SegmentNode* AtFrom(EngineContext& ctx, SegmentNode* from, int k) {
  // With k = 0 this returns `from` itself. Once a step runs off the list the null is kept, so
  // chained lookups such as AtFrom(ctx, s.r1, 2) are fine near the end of the text or with a null
  // start.
  SegmentNode* n = from;
  for (; n != nullptr && k > 0; --k) n = tracks::NextPhoneticOf(ctx, n);
  for (; n != nullptr && k < 0; ++k) n = tracks::PrevPhoneticOf(ctx, n);
  return n;
}
SegmentNode* At(EngineContext& ctx, int k) { return AtFrom(ctx, ctx.Cursor(vlmr::STAGE_3).scan, k); }
bool BoundaryOrPunct(const SegmentNode* n) { return Has(n, FEA_BOUNDARY) || Has(n, FEA_BREAK_PUNCTUATION); }

// Within n nodes forward, a node with `want` comes before any node with `stop`.
bool MetBefore(EngineContext& ctx, int n, bool (*want)(const SegmentNode*), bool (*stop)(const SegmentNode*)) {
  // Starts at the node after the scan cursor, so the current segment is not tested. A node that
  // satisfies both predicates counts as met, because `want` is asked first; reaching the end of
  // the list counts as not met.
  SegmentNode* node = ctx.Cursor(vlmr::STAGE_3).scan;
  for (int i = 0; i < n; ++i) {
    node = tracks::NextPhoneticOf(ctx, node);
    if (node == nullptr) return false;
    if (want(node)) return true;
    if (stop(node)) return false;
  }
  return false;
}
bool IsTransition(const SegmentNode* n) { return Has(n, FEA_TRANSITION_VOWEL); }
bool IsVowelOrGlide(const SegmentNode* n) { return Has(n, FEA_VOWEL_OR_GLIDE); }
bool IsConsonant(const SegmentNode* n) { return Has(n, FEA_CONSONANT); }
bool IsPunct(const SegmentNode* n) { return Has(n, FEA_BREAK_PUNCTUATION); }
bool IsAspirate(const SegmentNode* n) { return Has(n, FEA_ASPIRATE); }
bool IsBoundaryOrPunct(const SegmentNode* n) { return BoundaryOrPunct(n); }
bool IsBoundary(const SegmentNode* n) { return Has(n, FEA_BOUNDARY); }
bool IsAnyBoundary(const SegmentNode* n) { return Has(n, FEA_BOUNDARY) || Has(n, FEA_JOINED_BOUNDARY); }
bool Never(const SegmentNode*) { return false; }

// A node with `want` within n nodes forward.
bool Within(EngineContext& ctx, int n, bool (*want)(const SegmentNode*)) { return MetBefore(ctx, n, want, Never); }

// R1 and the node after it hold the same symbol.
bool Geminate(EngineContext& ctx) {
  // Looks at the pair after the current segment, not at the current symbol itself.
  // ConsonantCluster has its own `gem` test for a consonant that is itself half of a double.
  const SegmentNode* r1 = St(ctx).seg.r1;
  return r1 != nullptr && Sym(AtFrom(ctx, St(ctx).seg.r1, 1)) == r1->symbol;
}

// The factor is a percentage. It has no effect until ApplySlots runs, and a factor that arrives
// when the slots are full is dropped without notice.
void AddSlot(EngineContext& ctx, int32_t factor) {
  DurationModel& d = Dur(ctx);
  if (d.slotCount < kDurationSlots) d.slots[d.slotCount++] = factor;
}

// Folds the filled slots into the product, from the last slot to the first.
void ApplySlots(EngineContext& ctx) {
  // Each multiplication truncates, so the folding order can change the result by a point. Slots 40
  // then 34 on a percent of 100 give 34, then 34 * 40 / 100 = 13. Clearing the count lets the next
  // group of factors start afresh on the reduced percent.
  DurationModel& d = Dur(ctx);
  for (int i = d.slotCount - 1; i >= 0; --i) d.percent = d.percent * d.slots[i] / 100;
  d.slotCount = 0;
}

// An out-of-range voice falls back to voice 0 instead of the nearest one, unlike the rate below,
// which is clamped to the first or last level.
int32_t Voice(EngineContext& ctx) {
  const int32_t v = ctx.Cursor(vlmr::STAGE_3).voice;
  return v < 0 || v >= kVoices ? 0 : v;
}

int32_t Rate(EngineContext& ctx) {
  const int32_t r = ctx.Cursor(vlmr::STAGE_3).rateLevel;
  return r < 0 ? 0 : (r >= kRateLevels ? kRateLevels - 1 : r);
}

// Sets the length outright and marks the model fixed, which makes NoSpan and SegmentDuration skip
// the percentage calculation. The lower limit of one frame is applied here; an upper limit is left
// to the caller.
void SetFrames(EngineContext& ctx, uint32_t frames) {
  SegmentNode* n = St(ctx).seg.node;
  if (frames < 1) frames = 1;
  if (n != nullptr) n->value = frames;
  Dur(ctx).fixed = true;
}

// Must run before any AddSlot for a segment: it wipes the slots, the percent and the fixed, clitic
// and noClusterFactor marks left by the segment before. The 0x7F mask keeps the index inside the
// 128-entry tables.
void StartModel(EngineContext& ctx) {
  ProsodyState& st = St(ctx);
  DurationModel& d = st.dur;
  d = DurationModel{};
  d.inherentMs = kTables.inherent[st.seg.symbol & 0x7F] * 10;
  d.minimumMs = kTables.minimum[st.seg.symbol & 0x7F] * 10;
  d.percent = 100;
  const uint8_t before = Sym(At(ctx, -1));
  // Unstressed: no stress level (a joined word keeps its 0x20 flag but loses the level).
  d.clitic = (before == '%' || before == '=') && st.seg.node != nullptr && st.seg.node->Stress() == 0;
}

// The slot of a word-final or phrase-final vowel or sonorant by the consonant after it.
void ContextSlot(EngineContext& ctx) {
  // A class outside 1-4 is replaced by the default before it is used as an index.
  ProsodyState& st = St(ctx);
  int32_t cls = st.vowelContextClass;
  if (cls < 1 || cls > 4) cls = kVowelContextDefault;
  // The `R` deduction comes before the scaling below. Inside a phrase, without an unstressed nasal
  // next, the part above 100 shrinks to three tenths: 150 becomes (450 - 300) / 10 + 100 = 115.
  // Factors of 100 or less pass unchanged.
  int32_t f = VowelContextFactor[cls];
  if (st.seg.l1Symbol == 'R') f -= 20;
  if (Has(st.seg.r1, FEA_NASAL) && !Stressed(st.seg.r1))
    f = f * 70 / 100;
  else if (!st.phraseFinalVowel && f > 100)
    f = (3 * f - 300) / 10 + 100;
  AddSlot(ctx, f);
}

// The first position factor of a stressed vowel inside its word that holds (0: none).
int32_t StressedPositionFactor(EngineContext& ctx) {
  // The rules run from specific to general and the first match wins, so moving one changes which
  // words the later ones see. A return of 0 adds no slot, which can leave the vowel to
  // StressedClusterSlot.
  const SegmentContext& s = St(ctx).seg;
  const uint8_t r1 = s.r1Symbol;
  const bool r1Cons = ConsonantOrR(r1);
  const bool gem = Geminate(ctx);
  // 1. A closed syllable before a word boundary.
  if (r1Cons && Fwd(ctx, 6, B, -V)) return 30;
  // 2. A closed syllable before punctuation.
  if (r1Cons && Fwd(ctx, 6, P, -V)) return 40;
  // 3. An open penultimate syllable before punctuation.
  if (Has(At(ctx, 2), FEA_VOWEL_OR_GLIDE) && Fwd(ctx, 4, P, -B) && Has(r1, FEA_CONSONANT) && r1 != 'g') return 65;
  // 4. Before `t`, a doubled `J`, or `r` with a transition vowel, near punctuation.
  if ((r1 == 't' || (r1 == 'J' && gem) || (r1 == 'r' && Fwd(ctx, 5, TV, -P))) && Fwd(ctx, 6, P, -B)) return 65;
  // 5. Before `r` and `@` in a phrase-final word.
  if (r1 == 'r' && Has(At(ctx, 7), FEA_BREAK_PUNCTUATION) && Sym(At(ctx, 3)) == '@') return 50;
  const bool vowelThenPunct = Fwd(ctx, 6, V, -B) && Fwd(ctx, 7, P, -B);
  // 6. Before `r` and punctuation, or two `r`.
  if (vowelThenPunct && ((r1 == 'r' && Has(At(ctx, 4), FEA_BREAK_PUNCTUATION)) ||
                         (Sym(At(ctx, 3)) == 'r' && Sym(At(ctx, 5)) == 'r')))
    return 65;
  // 7. Before a doubled consonant of a phrase-final word.
  if (vowelThenPunct && gem && Has(At(ctx, 4), FEA_BREAK_PUNCTUATION) && !Within(ctx, 3, IsBoundary))
    return OneOf(r1, "PKTD") ? 25 : 65;
  // 8. A penultimate or antepenultimate syllable.
  const uint8_t at2 = Sym(At(ctx, 2));
  const bool shortRun = Fwd(ctx, 3, V, -B) && (Fwd(ctx, 4, B, -P) || Fwd(ctx, 4, P, -B));
  const bool longRun = Fwd(ctx, 6, V, -B) && !OneOf(r1, "rtqJ") && Sym(AtFrom(ctx, s.r1, 1)) != 't' &&
                       at2 != 'q' && at2 != 'J' && !(at2 == 'G' && Sym(At(ctx, 3)) == 'L') &&
                       (!MetBefore(ctx, 5, IsTransition, IsBoundaryOrPunct) || Within(ctx, 8, IsBoundaryOrPunct));
  // Matching a run is not enough for a factor. With `r` next and punctuation ahead but no word
  // boundary found by the scan, both tests below fail and the function still returns 0.
  if (shortRun || longRun) {
    if (r1 == 'Y') return 60;
    if (Fwd(ctx, 7, B, -P)) return 30;
    if (Fwd(ctx, 7, P, -B) && r1 != 'r') return 40;
  }
  return 0;
}

// At least two vowels or glides before the next boundary or punctuation, whichever comes first.
bool TwoVowelsAhead(EngineContext& ctx) {
  SegmentNode* node = ctx.Cursor(vlmr::STAGE_3).scan;
  int vowels = 0;
  // The bound of 270 steps ends the walk in a text without boundaries, and that case counts as no.
  // One vowel before the first boundary is also too few.
  for (int i = 0; i < 270; ++i) {
    node = tracks::NextPhoneticOf(ctx, node);
    if (node == nullptr) return false;
    if (BoundaryOrPunct(node)) return vowels >= 2;
    if (Has(node, FEA_VOWEL_OR_GLIDE)) ++vowels;
  }
  return false;
}

// Long word: the stressed syllable is shortened by the syllables that follow it.
void LongWordSlots(EngineContext& ctx) {
  // Both slots together leave 13 percent, and they multiply with the position factor already
  // added: 30, 40 and 34 fold to 34, 13 and then 3. For `A`, before the rate is applied, that is
  // 90 + 110 * 3 / 100 = 93 ms, hardly above the minimum.
  if (!TwoVowelsAhead(ctx) || Within(ctx, 11, IsAspirate)) return;
  AddSlot(ctx, 40);
  if (!Within(ctx, 13, IsPunct)) AddSlot(ctx, 34);
}

// A stressed vowel that the position rules left alone, before a consonant cluster.
void StressedClusterSlot(EngineContext& ctx) {
  const SegmentContext& s = St(ctx).seg;
  const uint8_t r1 = s.r1Symbol;
  if (r1 == 't' || Within(ctx, 13, IsPunct)) return;
  // A doubled `T` is kept out of this branch and goes on to the tests below, where two consonants
  // in a row give 10 instead of 70.
  if (Geminate(ctx) && r1 != 'T' && !Has(At(ctx, 4), FEA_BREAK_PUNCTUATION) &&
      !Has(At(ctx, 5), FEA_BREAK_PUNCTUATION)) {
    AddSlot(ctx, r1 == 'r' ? 20 : 70);
  } else if (r1 == 'r' && Sym(At(ctx, 3)) == '@' && Has(At(ctx, 4), FEA_CONSONANT) &&
             !Has(At(ctx, 6), FEA_BREAK_PUNCTUATION)) {
    AddSlot(ctx, 20);
  } else if (Has(r1, FEA_CONSONANT) && Has(AtFrom(ctx, s.r1, 1), FEA_CONSONANT) && !OneOf(r1, "tqJ")) {
    AddSlot(ctx, 10);
  }
}

// Works in two groups of factors: position and syllable count first, then sentence start, emphasis
// and the following consonant. It needs a non-null segment node, which SegmentDuration checks
// before calling, and the final-vowel flags that ClassifyVowelContext sets.
void StressedVowel(EngineContext& ctx) {
  ProsodyState& st = St(ctx);
  DurationModel& d = st.dur;
  const bool final = st.wordFinalVowel || st.phraseFinalVowel;
  const SegmentNode* before = At(ctx, -1);
  // 1. A stressed final `e` alone after a boundary (the verb "è"): a fixed short vowel.
  if (st.seg.symbol == 'e' && final && (BoundaryOrPunct(before) || Sym(before) == '=')) {
    // This early return leaves sentenceStart set, so the sentence-start factor is not spent on a
    // vowel of fixed length.
    SetFrames(ctx, 8);
    return;
  }
  if (!d.clitic) {
    // 2. A final stressed vowel: short inside a phrase, long at its end.
    if (st.wordFinalVowel) {
      AddSlot(ctx, 10);
    } else if (st.phraseFinalVowel) {
      AddSlot(ctx, 80);
    } else {
      // 3. Inside the word: the syllable's position.
      const int32_t f = StressedPositionFactor(ctx);
      if (f != 0) AddSlot(ctx, f);
      // 4. The syllables after it.
      LongWordSlots(ctx);
    }
  } else if (Back(ctx, 7, B, -V) && final) {
    // 5. A stressed monosyllabic clitic.
    AddSlot(ctx, st.phraseFinalVowel ? 69 : 13);
  }
  // 6. Nothing decided: a closed syllable.
  if (d.slotCount == 0) StressedClusterSlot(ctx);
  // Folding here empties the slots, so the second group has the full number of slots available.
  ApplySlots(ctx);
  // 7. Sentence start, emphasis and the consonant after a final vowel.
  if (st.sentenceStart) {
    AddSlot(ctx, VoiceFactorC[Voice(ctx)]);
    // Clearing the mark makes the factor apply once. The else branch keeps a level 3 vowel at
    // sentence start from getting the same voice factor twice; the 130 for emphasis is added in
    // either case.
    st.sentenceStart = 0;
  } else if (st.seg.node->Stress() == 3) {
    AddSlot(ctx, VoiceFactorC[Voice(ctx)]);
  }
  if (st.seg.node->Stress() == 3) AddSlot(ctx, 130);
  if (final) ContextSlot(ctx);
  ApplySlots(ctx);
}

// A boundary or punctuation within 4 nodes, before a vowel.
bool BoundaryBeforeVowel(EngineContext& ctx) { return MetBefore(ctx, 4, IsBoundaryOrPunct, IsVowelOrGlide); }

void UnstressedVowel(EngineContext& ctx) {
  ProsodyState& st = St(ctx);
  DurationModel& d = st.dur;
  // Halving the floor lets an unstressed vowel shrink further than a stressed one: `A` can go down
  // to 45 ms instead of 90.
  d.minimumMs /= 2;
  const bool wordInitial = Back(ctx, 7, B, -V);
  // Tested before the final-vowel cases, so the single vowel of a non-clitic word is treated as
  // initial and gets 28, not 44 or 34. It can still receive the context slot at the end.
  if (wordInitial && !d.clitic) {
    AddSlot(ctx, 28);
    const SegmentNode* a2 = At(ctx, 2);
    const SegmentNode* a3 = At(ctx, 3);
    // A stressed vowel two or three nodes ahead that closes its word shortens this one again: 54
    // and 28 fold to 15. The const_cast is there because AtFrom takes a mutable pointer; nothing
    // is written through it.
    if ((Stressed(a2) && Has(AtFrom(ctx, const_cast<SegmentNode*>(a2), 1), FEA_BOUNDARY)) ||
        (Stressed(a3) && Has(AtFrom(ctx, const_cast<SegmentNode*>(a3), 1), FEA_BOUNDARY)))
      AddSlot(ctx, 54);
  } else if (st.phraseFinalVowel) {
    AddSlot(ctx, 44);
  } else if (st.wordFinalVowel && !d.clitic) {
    AddSlot(ctx, 34);
  } else if (Back(ctx, 8, V, -B) && (Fwd(ctx, 8, V, -B) || Fwd(ctx, 8, V, -P))) {
    AddSlot(ctx, 20);
  } else if (Back(ctx, 8, V, -B) && ConsonantOrR(st.seg.r1Symbol) && Fwd(ctx, 3, TV, -V) &&
             BoundaryBeforeVowel(ctx)) {
    AddSlot(ctx, 20);
  } else if (d.clitic && Back(ctx, 8, B, -V)) {
    AddSlot(ctx, 20);
  }
  if ((st.wordFinalVowel && !d.clitic) || st.phraseFinalVowel) ContextSlot(ctx);
  ApplySlots(ctx);
}

// Inherent frames, at most 55, when the model has no span to work in.
bool NoSpan(EngineContext& ctx) {
  // Returns true when the caller has nothing left to scale. A stressed `p` outside a cluster has
  // 70 ms both as inherent and as minimum, so it gets 7 frames whatever its percent. Unstressed,
  // its minimum was halved to 35 and it stays in the model.
  DurationModel& d = Dur(ctx);
  if (d.fixed) return true;
  if (d.minimumMs < d.inherentMs) return false;
  uint32_t frames = static_cast<uint32_t>(d.inherentMs / 10);
  SetFrames(ctx, frames > kMaxSegmentFrames ? kMaxSegmentFrames : frames);
  return true;
}

// A pause segment: its own length or the explicit one, pieces of at most 255 frames.
void PauseDuration(EngineContext& ctx) {
  SegmentNode* n = St(ctx).seg.node;
  if (n == nullptr) return;
  int64_t frames = n->value;
  vlmr::ProsodyOverride& o = vlmr::SharedWordStage(ctx).override;
  // The explicit duration applies to this one node and its flag is cleared on use, so it cannot
  // take effect a second time.
  if (o.node == n && (o.flags & vlmr::OVERRIDE_DURATION) != 0) {
    frames = o.duration;
    o.flags &= static_cast<uint8_t>(~vlmr::OVERRIDE_DURATION);
  }
  if (frames < 1) frames = 1;
  // The pieces go in front of the node, which keeps the remainder. A pause of 600 frames becomes
  // pieces of 255 and 255 with 90 left on the node; exactly 255 is not split.
  while (frames > kMaxPauseFrames && vlmr::InsertionHasRoom(ctx, 4)) {
    SegmentNode* piece = vlmr::AllocNode(ctx, n, vlmr::NODE_BEFORE, NodeKind::Segment, kBlank);
    if (piece == nullptr) break;
    piece->value = kMaxPauseFrames;
    piece->second = kPauseF0Byte;
    frames -= kMaxPauseFrames;
  }
  // Reached with too many frames when there was no room for another piece or the allocation
  // failed. The excess is then lost and the pause is shorter than asked.
  if (frames > kMaxPauseFrames) frames = kMaxPauseFrames;
  n->value = static_cast<uint32_t>(frames);
  n->second = kPauseF0Byte;
  Dur(ctx).fixed = true;
}

// A consonant that begins a cluster (with the next word's onset too).
bool ClusterOnset(EngineContext& ctx) {
  if (Geminate(ctx)) return false;
  if (Has(At(ctx, 1), FEA_CONSONANT)) return true;
  const SegmentNode* a1 = At(ctx, 1);
  const SegmentNode* a2 = At(ctx, 2);
  // Without a consonant directly after, a cluster can still form across a word boundary one or two
  // nodes ahead, provided a consonant follows before a vowel and a vowel comes within four nodes.
  if (!IsAnyBoundary(a1) && !IsAnyBoundary(a2)) return false;
  return MetBefore(ctx, 3, IsConsonant, IsVowelOrGlide) && Within(ctx, 4, IsVowelOrGlide);
}

bool AfterBoundary(EngineContext& ctx) { return IsAnyBoundary(At(ctx, -1)); }

void OnsetFactors(EngineContext& ctx) {
  const SegmentContext& s = St(ctx).seg;
  DurationModel& d = Dur(ctx);
  if (!s.stressed) d.minimumMs /= 2;
  if (s.stopOrNasal || s.affricateOnset) AddSlot(ctx, VoiceFactorA[Voice(ctx)]);
  if (s.fricative) AddSlot(ctx, VoiceFactorB[Voice(ctx)]);
  const bool afterBoundary = AfterBoundary(ctx);
  // `K` is excluded here although it is no fricative, so inside a word it takes the 85 or 59 of
  // the branch below.
  if (!s.fricative && !afterBoundary && s.symbol != 'K') {
    AddSlot(ctx, s.symbol == 'N' ? 120 : (s.symbol == 'L' ? 80 : 63));
    // Multiplies with the slot just added, so the nasal ends up lengthened: 190 and 120 give 228
    // for `N`, 220 and 63 give 138 for another nasal.
    if (s.nasal && Has(s.r1Symbol, FEA_STOP)) AddSlot(ctx, s.symbol == 'N' ? 190 : 220);
  } else if (!afterBoundary) {
    const bool punct = Within(ctx, 4, IsPunct);
    if (s.symbol == 'S' && s.r1Symbol == 'K')
      AddSlot(ctx, punct ? 143 : 100);
    else
      AddSlot(ctx, punct ? 85 : 59);
  } else {
    AddSlot(ctx, !s.fricative ? 52 : (s.symbol == 'F' ? 70 : 80));
  }
  // Keeps SegmentDuration from calling ConsonantCluster, which would apply cluster factors a
  // second time.
  d.noClusterFactor = true;
}

void PlainConsonantFactors(EngineContext& ctx) {
  ProsodyState& st = St(ctx);
  const SegmentContext& s = st.seg;
  DurationModel& d = st.dur;
  if (s.symbol != 'K' && (Back(ctx, 7, V, -FEA_JOINED_BOUNDARY) || Back(ctx, 7, V, -B))) AddSlot(ctx, 85);
  // A stressed consonant keeps its full minimum and at most the 85 above. That slot is still
  // pending here and is folded by ConsonantDuration after the return.
  if (s.stressed) return;
  d.minimumMs /= 2;
  const bool stressedNeighbour = Stressed(s.l1) || Stressed(s.r1);
  if (!s.fricative && !(s.symbol == 'K' && Has(At(ctx, 1), FEA_BREAK_PUNCTUATION) && !stressedNeighbour)) {
    const bool betweenVowels = s.l1VowelOrGlide && s.r1VowelOrGlide;
    // The 50 is for a nasal between two vowels when the second is unstressed, as in a weak
    // syllable; other consonants reaching this line get 75.
    AddSlot(ctx, s.nasal && betweenVowels && !Stressed(s.r1) ? 50 : 75);
  }
  if (s.stopOrNasal || s.affricateOnset) AddSlot(ctx, VoiceFactorA[Voice(ctx)]);
  if (s.fricative) AddSlot(ctx, VoiceFactorB[Voice(ctx)]);
  ApplySlots(ctx);
  // A sonorant that closes the last syllable gets the same context factor as the vowel before it.
  // The flags and the class are those ClassifyVowelContext stores in the shared state, so it has
  // to run first.
  if (s.sonorant && s.l1VowelOrGlide && (st.wordFinalVowel || st.phraseFinalVowel)) ContextSlot(ctx);
}

}  // namespace

const std::array<uint8_t, 128> InherentDuration = kTables.inherent;
const std::array<uint8_t, 128> MinimumDuration = kTables.minimum;
const std::array<uint8_t, 128> PlaceTable = kTables.place;

void ClassifyVowelContext(EngineContext& ctx) {
  ProsodyState& st = St(ctx);
  // The phrase test comes first and excludes the word test, so at most one of the two flags is
  // set.
  st.phraseFinalVowel = Fwd(ctx, 8, P, -V) ? 1 : 0;
  st.wordFinalVowel = !st.phraseFinalVowel && Fwd(ctx, 8, B, -V) ? 1 : 0;
  SegmentNode* node = st.seg.r1;
  if (Has(node, FEA_SONORANT)) {
    SegmentNode* after = AtFrom(ctx, node, 1);
    if (!(Has(after, FEA_PHONEME) && !Has(after, FEA_SONORANT))) node = after;
  }
  const uint8_t s = Sym(node);
  // Voicing has to be tested first: the plain fricative test further down then sees voiceless
  // fricatives alone. A missing node has symbol 0, fails each test and ends in class 4.
  if (Has(s, FEA_VOICED) && (Has(s, FEA_FRICATIVE) || Has(s, FEA_AFFRICATE_ONSET)))
    st.vowelContextClass = 3;
  else if (Has(s, FEA_VOICED))
    st.vowelContextClass = 4;
  else if (Has(s, FEA_FRICATIVE))
    st.vowelContextClass = 1;
  else if (Has(s, FEA_STOP))
    st.vowelContextClass = 2;
  else
    st.vowelContextClass = 4;
}

void VowelDuration(EngineContext& ctx) {
  StartModel(ctx);
  if (St(ctx).seg.stressed)
    StressedVowel(ctx);
  else
    UnstressedVowel(ctx);
}

// The result tells SegmentDuration whether the percentage model goes on. False means the length is
// already written and fixed; true means percent and minimum are ready for ConsonantCluster or
// ComputeSegmentDuration.
bool ConsonantDuration(EngineContext& ctx) {
  StartModel(ctx);
  ProsodyState& st = St(ctx);
  const SegmentContext& s = st.seg;
  SegmentNode* n = s.node;
  if (n == nullptr || !Has(s.symbol, FEA_PHONEME)) {
    // A node that is no phoneme takes no time. This is the one path here that writes 0 frames;
    // spoken segments and pauses get at least one.
    if (n != nullptr) n->value = 0;
    st.dur.fixed = true;
    return false;
  }
  if (s.symbol == kBlank) {
    PauseDuration(ctx);
    return false;
  }
  const uint8_t l1 = s.l1Symbol;
  const uint8_t r1 = s.r1Symbol;
  switch (s.symbol) {
    case 'r':
    case 'R':
    case '@':
      SetFrames(ctx, 2);
      return false;
    case 's':
      // An `s` after `t` stays in the percentage model, while any other `s` has a fixed length of
      // 120 ms.
      if (l1 != 't') {
        SetFrames(ctx, 12);
        return false;
      }
      break;
    case 't':
      if (l1 == 't' && r1 == 's') {
        SetFrames(ctx, 5);
        return false;
      }
      if (r1 == 'S') {
        SetFrames(ctx, 6);
        return false;
      }
      break;
    case 'g':
      SetFrames(ctx, s.l1VowelOrGlide && s.r1VowelOrGlide ? 10 : 11);
      return false;
    case 'q':
      if (r1 == 'Z') {
        SetFrames(ctx, 6);
        return false;
      }
      break;
    case 'z':
      if (l1 == 'J') {
        // A percent of 1 drops to 0 with the first slot below 100, so `z` after `J` ends at or
        // close to its minimum: 40 ms stressed, 20 ms once the minimum is halved.
        st.dur.percent = 1;
        st.dur.noClusterFactor = true;
      }
      break;
    default:
      break;
  }
  if (s.symbol == 'j' && (Sym(At(ctx, -1)) == '%' || Sym(At(ctx, -1)) == '=')) AddSlot(ctx, 50);
  // Lengthens a consonant before punctuation. It is folded on its own ahead of the onset or plain
  // factors, so those then shorten the lengthened value: 150 followed by 75 gives 112.
  if (Fwd(ctx, 6, P, -V)) {
    if (Has(s.symbol, FEA_STOP))
      AddSlot(ctx, 150);
    else if (s.nasal || s.symbol == 'S')
      AddSlot(ctx, 256);
    else
      AddSlot(ctx, 160);
  }
  ApplySlots(ctx);
  if (ClusterOnset(ctx))
    OnsetFactors(ctx);
  else
    PlainConsonantFactors(ctx);
  ApplySlots(ctx);
  return true;
}

void VowelCluster(EngineContext& ctx) {
  // Needed although VowelDuration has just run, because a vowel given fixed frames there also
  // comes through here and must be left alone.
  if (NoSpan(ctx)) return;
  ProsodyState& st = St(ctx);
  const SegmentContext& s = st.seg;
  const uint8_t r1 = s.r1Symbol;
  if (s.stressed) {
    const bool noBoundary4 = !Within(ctx, 4, IsBoundary);
    if (Geminate(ctx) && r1 != 't' && noBoundary4 &&
        (Has(At(ctx, 5), FEA_BREAK_PUNCTUATION) || Has(At(ctx, 8), FEA_BREAK_PUNCTUATION) ||
         Has(At(ctx, 6), FEA_BREAK_PUNCTUATION)))
      AddSlot(ctx, 65);
    else if (s.l1Symbol == 's' && Has(At(ctx, 2), FEA_VOWEL_OR_GLIDE) && Has(At(ctx, 3), FEA_BREAK_PUNCTUATION) &&
             !Has(At(ctx, 1), FEA_BOUNDARY) && !Has(At(ctx, 2), FEA_BOUNDARY))
      AddSlot(ctx, 130);
    else if (Within(ctx, 8, IsPunct) && Sym(At(ctx, 3)) == '@' && Sym(At(ctx, 2)) == 'T')
      AddSlot(ctx, 60);
    else if (r1 == 'S' && Sym(AtFrom(ctx, s.r1, 1)) == 'T' && MetBefore(ctx, 5, IsTransition, IsVowelOrGlide))
      AddSlot(ctx, 150);
  } else {
    const SegmentNode* before = At(ctx, -1);
    // The boundary is excluded here so that a vowel starting a word reaches the next test, which
    // shortens it only if the previous word ended in an unstressed vowel.
    if (s.l1VowelOrGlide && !IsAnyBoundary(before)) {
      AddSlot(ctx, 70);
    } else if (IsAnyBoundary(before) && Has(AtFrom(ctx, const_cast<SegmentNode*>(before), -1), FEA_VOWEL_OR_GLIDE) &&
               !Stressed(AtFrom(ctx, const_cast<SegmentNode*>(before), -1))) {
      AddSlot(ctx, 70);
    } else if (s.r1VowelOrGlide) {
      // A vowel before another vowel is lengthened to 120, except `I` between `K` and a stressed
      // vowel, which is cut to 60.
      AddSlot(ctx, s.symbol == 'I' && s.l1Symbol == 'K' && Stressed(s.r1) ? 60 : 120);
    } else if (st.wordFinalVowel && Has(r1, FEA_CONSONANT) && Has(AtFrom(ctx, s.r1, 1), FEA_CONSONANT) &&
               (Has(AtFrom(ctx, s.r1, 2), FEA_VOWEL_OR_GLIDE) || Has(AtFrom(ctx, s.r1, 3), FEA_VOWEL_OR_GLIDE))) {
      AddSlot(ctx, 40);
    } else if (Has(r1, FEA_CONSONANT) && Has(AtFrom(ctx, s.r1, 1), FEA_CONSONANT) && Within(ctx, 3, IsTransition) &&
               Within(ctx, 4, IsConsonant)) {
      AddSlot(ctx, Geminate(ctx) ? 30 : 53);
    }
  }
  ApplySlots(ctx);
}

void ConsonantCluster(EngineContext& ctx) {
  if (NoSpan(ctx)) return;
  const SegmentContext& s = St(ctx).seg;
  const uint8_t c = s.symbol;
  if (c == kBlank || c == 'H' || c == 'Q' || c == 'd') return;
  const uint8_t l1 = s.l1Symbol;
  const uint8_t r1 = s.r1Symbol;
  // True for either half of a double, so both halves take the same row of the switch, apart from
  // cases that also look at r1: the first `T` of a pair gets 170 and the second 200 when no
  // punctuation is near.
  const bool gem = l1 == c || r1 == c;
  const bool punct2 = Within(ctx, 2, IsPunct);
  const bool punct3 = Within(ctx, 3, IsPunct);
  // A factor of 100 changes nothing, so doubles without a row, and `L` or `N` away from
  // punctuation, keep their percent.
  int32_t f = 100;
  if (gem) {
    switch (c) {
      case 'K': f = (r1 == 'Y' || r1 == 'I' || punct2) ? 120 : 100; break;
      case 'G': f = 220; break;
      case 'T': f = punct3 ? 220 : (r1 == 'T' ? 170 : 200); break;
      case 'S': f = punct3 ? 60 : 80; break;
      case 'B': f = 50; break;
      case 'V': f = 72; break;
      case 'P': f = punct3 ? 120 : 130; break;
      case 'L': if (punct3) f = 140; break;
      case 'N': if (punct3) f = 180; break;
      default: break;
    }
  } else if (!punct3 && !Has(l1, FEA_AFFRICATE_ONSET) && !Has(l1, FEA_BLANK_OR_WEAK) && c != 'K') {
    f = 90;
    if (l1 == 'S' && s.stopOrNasal) f = 50;
    else if (Has(c, FEA_LIQUID_OR_GLIDE) && c != 'L') f = 60;
    // Unstressed values become 70, 30 or 40 from 90, 50 or 60. A stop or nasal made at the same
    // place as the closure before it is set to 40, whichever value it had.
    if (!s.stressed && c != 'T') {
      f -= 20;
      if (s.stopOrNasal && Has(l1, FEA_CLOSURE) && PlaceTable[c & 0x7F] == PlaceTable[l1 & 0x7F]) f = 40;
    }
  }
  AddSlot(ctx, f);
  // These slots multiply with f. An unstressed fricative between consonants, with a closure after
  // it, can collect 70, 70 and 30, which fold to 30, 21 and then 14 percent.
  if (!s.sonorant && !s.affricateOnset && !s.r1VowelOrGlide && !Has(r1, FEA_BLANK_OR_WEAK) && l1 != 'S' &&
      !punct3) {
    if (!gem) AddSlot(ctx, 70);
    if (s.fricative && (Has(r1, FEA_CLOSURE) || (Has(r1, FEA_FRICATIVE) && !Has(l1, FEA_AFFRICATE_ONSET))))
      AddSlot(ctx, 30);
  }
  ApplySlots(ctx);
  if (punct3) {
    // Applied after the first fold, so it corrects the factor already given: the second `V` of a
    // double near punctuation goes from 100 to 72 and then to 115.
    if (c == 'V' && Has(l1, FEA_CONSONANT)) AddSlot(ctx, 160);
    if (c == 'G' && l1 == 'L') AddSlot(ctx, 217);
    if (c == 'T' && l1 == 'L') AddSlot(ctx, 244);
    ApplySlots(ctx);
  }
}

void ComputeSegmentDuration(EngineContext& ctx) {
  ProsodyState& st = St(ctx);
  DurationModel& d = st.dur;
  if (d.fixed) return;
  const SegmentContext& s = st.seg;
  const int32_t p = DurationRateTable[Rate(ctx)] * d.percent / 100;
  // Percent and rate scale only the span between minimum and inherent, not the whole length. `A`
  // at 50 percent and a rate of 100 gets 90 + 110 * 50 / 100 = 145 ms; above 100 percent it grows
  // past the inherent value.
  int32_t ms = d.minimumMs + (d.inherentMs - d.minimumMs) * p / 100;
  if (s.fricative && Has(s.l1Symbol, FEA_AFFRICATE_ONSET) && Has(At(ctx, 1), FEA_BREAK_PUNCTUATION)) ms += 40;
  if (s.sonorant && Has(s.symbol, FEA_CONSONANT) && s.l1Symbol == 'Z') ms += 15;
  // Halves the finished length, so in this cluster the stop can fall below its minimum.
  if (s.stressed && Has(s.symbol, FEA_STOP) && s.l1Symbol == 'S' && (s.r1Symbol == 'L' || s.r1Symbol == 'R'))
    ms = ms * 25 * 2 / 100;
  // Rounds up to whole 10 ms frames: 145 ms gives 15 and 140 ms gives 14.
  int32_t frames = (ms + 9) / 10;
  if (frames > static_cast<int32_t>(kMaxSegmentFrames)) frames = kMaxSegmentFrames;
  if (frames < 1) frames = 1;
  if (s.node != nullptr) s.node->value = static_cast<uint32_t>(frames);
}

// Scales the frame count already stored in the node, so it has to follow ComputeSegmentDuration.
void WordInitialLengthening(EngineContext& ctx) {
  ProsodyState& st = St(ctx);
  const SegmentContext& s = st.seg;
  SegmentNode* n = s.node;
  SegmentNode* boundary = At(ctx, -1);
  if (n == nullptr || (Sym(boundary) != '&' && Sym(boundary) != '$')) return;
  const uint8_t c = s.symbol;
  SegmentNode* last = At(ctx, -2);  // the previous word's last phoneme
  int32_t percent = 0;
  if (Has(last, FEA_VOWEL_OR_GLIDE) && Stressed(last) &&
      (Has(c, FEA_STOP) || Has(c, FEA_FRICATIVE) || OneOf(c, "LrJ") || Has(c, kPlane4High))) {
    // 1. After a stressed final vowel ("è tre", "città bella").
    switch (c) {
      case 'B':
        percent = 20;
        // Also changes the vowel before the boundary, whose length was set earlier: `B` takes
        // three frames from it, with 1 as the floor, so 5 becomes 2 and 4 becomes 1.
        last->value = last->value > 4 ? last->value - 3 : 1;
        break;
      case 'T': percent = 80; break;
      case 'V': percent = 85; break;
      case 'G': case 'K': case 'S': percent = 30; break;
      default: percent = 60; break;
    }
  } else if (Has(last, FEA_VOWEL_OR_GLIDE) && Has(c, FEA_CONSONANT)) {
    // 2. After a short word ("a casa", "da te").
    const uint8_t r1 = Sym(At(ctx, 1));
    if ((c == 'S' && r1 == 'T') || (c == 'T' && r1 == '@') || (c == 't' && r1 == 's')) return;
    const SegmentNode* a3 = At(ctx, -3);
    const uint8_t v = last->symbol;
    // A boundary right before the vowel means a word of one vowel. `I` is left out and gets no
    // lengthening; `a` before `casa` gives `K` 30 percent more.
    if (Has(a3, FEA_BOUNDARY) && v != 'I') {
      percent = c == 'T' ? 80 : (OneOf(c, "GKS") ? 30 : 70);
    } else if (Has(a3, FEA_CONSONANT) && (Has(At(ctx, -4), FEA_BOUNDARY) || Sym(At(ctx, -4)) == '$')) {
      const uint8_t k = a3->symbol;
      percent = 70;
      // Removes the lengthening after words such as `di`, `le` or `ne`, and the next line after
      // `la` and `lo`; `da` keeps its 70.
      if (OneOf(k, "MNLSDTV") && (v == 'E' || v == 'I')) percent = 0;
      if (k == 'L' && (v == 'A' || v == 'O')) percent = 0;
      // Must come after the two lines above, since it gives back to `se` the 70 they have just
      // cleared, except before `L` or `N` with a boundary two nodes on.
      if (k == 'S' && v == 'E') percent = ((c == 'L' || c == 'N') && Has(At(ctx, 2), FEA_BOUNDARY)) ? 0 : 70;
    }
  }
  if (percent != 0) {
    // The percent is an addition to the length, truncated to whole frames: 7 frames with 30
    // percent become 9, and 10 with 70 percent become 17.
    uint32_t frames = n->value + n->value * static_cast<uint32_t>(percent) / 100;
    n->value = frames > kMaxSegmentFrames ? kMaxSegmentFrames : frames;
  }
  SetSegmentContext(ctx);
}

// Runs one segment through the model: base values and main factors, then cluster factors, then
// conversion to frames and the word-initial adjustment. The steps pass their results through the
// shared duration model, so their order matters.
void SegmentDuration(EngineContext& ctx) {
  ProsodyState& st = St(ctx);
  if (st.seg.node == nullptr) return;
  if (st.seg.vowelOrGlide) {
    VowelDuration(ctx);
    VowelCluster(ctx);
  } else if (ConsonantDuration(ctx) && !st.dur.noClusterFactor) {
    ConsonantCluster(ctx);
  }
  // Fixed lengths, pauses among them, skip both the rate and the word-initial lengthening.
  if (st.dur.fixed) return;
  ComputeSegmentDuration(ctx);
  const uint8_t before = Sym(At(ctx, -1));
  if (before == '&' || before == '$') WordInitialLengthening(ctx);
}

}  // namespace it

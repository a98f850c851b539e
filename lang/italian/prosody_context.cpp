// The window of the Italian stage-3 current node.
#include "lang/italian/alphabet.h"
#include "lang/italian/prosody_state.h"
#include "lang/tracks/prosody_step.h"
#include "pipeline/engine_context.h"

namespace it {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

namespace {

// A missing neighbour has no feature, so callers need no null test at either end of the list.
bool Has(const SegmentNode* n, uint16_t code) { return n != nullptr && HasFeature(n->symbol, code); }

// Sets each pointer together with the symbol and flags read from it, so a change of neighbours
// leaves no value of the old ones behind.
void SetNeighbours(SegmentContext& s, SegmentNode* l1, SegmentNode* r1) {
  s.l1 = l1;
  s.r1 = r1;
  s.l1Symbol = l1 == nullptr ? 0 : l1->symbol;
  s.r1Symbol = r1 == nullptr ? 0 : r1->symbol;
  s.l1Vowel = Has(l1, FEA_VOWEL);
  s.r1Vowel = Has(r1, FEA_VOWEL);
  s.l1VowelOrGlide = Has(l1, FEA_VOWEL_OR_GLIDE);
  s.r1VowelOrGlide = Has(r1, FEA_VOWEL_OR_GLIDE);
}

}  // namespace

ProsodyState& GetProsodyState(EngineContext& ctx) { return ctx.prosodyStorage.As<ProsodyState>(); }

void SetSegmentContext(EngineContext& ctx) {
  SegmentContext& s = GetProsodyState(ctx).seg;
  SegmentNode* n = ctx.Cursor(vlmr::STAGE_3).scan;
  // Clearing comes before the null test, so with no current node the window is empty instead of
  // keeping the last node's values.
  s = SegmentContext{};
  s.node = n;
  if (n == nullptr) return;
  const uint8_t c = n->symbol;
  s.symbol = c;
  s.affricateOnset = HasFeature(c, FEA_AFFRICATE_ONSET);
  s.fricative = HasFeature(c, FEA_FRICATIVE);
  s.nasal = HasFeature(c, FEA_NASAL);
  s.phoneme = HasFeature(c, FEA_PHONEME);
  s.sonorant = HasFeature(c, FEA_SONORANT);
  s.stopOrNasal = HasFeature(c, FEA_CLOSURE);
  s.vowel = HasFeature(c, FEA_VOWEL);
  s.vowelLetter = HasFeature(c, FEA_VOWEL_LETTER);
  s.vowelOrGlide = HasFeature(c, FEA_VOWEL_OR_GLIDE);
  s.stressed = (n->flags & vlmr::NODE_MARK_20) != 0;
  SetNeighbours(s, tracks::PrevPhoneticOf(ctx, n), tracks::NextPhoneticOf(ctx, n));
}

// Needs SetSegmentContext first, as both walks start from the l1 and r1 it left. The fields of the
// current node itself stay.
void UseSegmentNeighbours(EngineContext& ctx) {
  SegmentContext& s = GetProsodyState(ctx).seg;
  // The left walk tests the node kind, the right one the symbol. A neighbour that already fits is
  // kept; running out of nodes gives null.
  SegmentNode* prev = s.l1;
  while (prev != nullptr && prev->Kind() != NodeKind::Segment) prev = tracks::PrevPhoneticOf(ctx, prev);
  SegmentNode* next = s.r1;
  while (next != nullptr && !Has(next, FEA_PHONEME)) next = tracks::NextPhoneticOf(ctx, next);
  SetNeighbours(s, prev, next);
}

}  // namespace it

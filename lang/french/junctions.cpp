// French word junctions: FinishWord and the per-phoneme liaison, schwa and number-word rules.
#include "lang/french/junctions.h"

#include <initializer_list>

#include "lang/french/alphabet.h"
#include "lang/french/word_stage.h"
#include "pipeline/engine_context.h"
#include "pipeline/word_stage.h"

namespace fr {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

namespace {

// Feature sets of the junction rules.
constexpr uint16_t kVowel = 0x0202;          // vowel (letters and phonemes, schwa included)
constexpr uint16_t kConsonant = 0x0201;
constexpr uint16_t kGlide = 0x0340;          // W Y h
constexpr uint16_t kLiquidOrGlide = 0x0301;  // L R W Y h
constexpr uint16_t kBoundary = 0x0008;       // % & [ _
constexpr uint16_t kPause = 0x0101;          // ! , . ? ] |
constexpr uint16_t kBreak = 0x0140;          // ! ) , . ? ]
constexpr uint16_t kPhoneme = 0x0080;
constexpr uint16_t kStop = 0x0020;
constexpr uint16_t kFricative = 0x0040;

bool Is(uint8_t symbol, uint16_t code) { return symbol != 0 && HasFeature(symbol, code); }
uint8_t Sym(const SegmentNode* n) { return n != nullptr ? n->symbol : 0; }

// The first node of the word whose boundary is `b` (its symbol, 0 when there is none).
uint8_t FirstPhoneme(EngineContext& ctx, SegmentNode* b) {
  if (b == nullptr || b->Kind() != NodeKind::Phonetic) return 0;
  SegmentNode* n = vlmr::NextNode(ctx, b);
  return n != nullptr && n->Kind() == NodeKind::Phonetic ? n->symbol : 0;
}

// The current word's boundary counts as a pause when it is pause punctuation, or when the word
// in view is not a Phonetic word at all (a `C` command at the end of the text, a run of
// commands): nothing follows to link to.
bool BoundaryIsPause(const SegmentNode* b) {
  return b == nullptr || b->Kind() != NodeKind::Phonetic || Is(b->symbol, kPause);
}

// Deletes a node of the previous word, keeping the word's last node live.
SegmentNode* DeleteNode(EngineContext& ctx, SegmentNode* node) {
  FrenchWordStage& st = WordStageState(ctx);
  SegmentNode* before = node->prev;
  if (node == st.shared.prevLast) {
    st.shared.prevLast = before;
    st.finishedLastDeleted = 1;
  }
  vlmr::FreeNode(ctx, node, vlmr::NODE_BEFORE);
  return before;
}

// Nearest phoneme symbol over the Phonetic nodes before (or after) `n`, stopping at break
// punctuation; 0 if none.
uint8_t NearestPhoneme(EngineContext& ctx, SegmentNode* n, bool forward) {
  for (SegmentNode* x = forward ? vlmr::NextNode(ctx, n) : vlmr::PrevNode(ctx, n); x != nullptr;
       x = forward ? vlmr::NextNode(ctx, x) : vlmr::PrevNode(ctx, x)) {
    if (x->Kind() != NodeKind::Phonetic) continue;
    if (Is(x->symbol, kBreak)) return 0;
    if (Is(x->symbol, kPhoneme)) return x->symbol;
  }
  return 0;
}

// huit carries an aspiration mark, so that no word links into it (les huit, cent huit) -- except
// the number words dix and vingt, whose final consonant is sounded before it as in a compound:
// dix huit (diz-huit), vingt huit (vingt-t-huit). `b` and `bFirst` are the next word's class and
// first phoneme.
// Whether the previous word (boundary P) ends in dix: dix, soixante-dix, quatre-vingt-dix, whose
// x sounds z before neuf and huit.
bool EndsInDix(EngineContext& ctx, SegmentNode* P) {
  SegmentNode* x = WordStageState(ctx).shared.prevLast;
  if (x != nullptr && x != P && x->symbol == '_') x = x->prev;
  if (x != nullptr && x != P && (x->symbol == 'S' || x->symbol == 'Z')) x = x->prev;
  if (x == nullptr || x == P || x->symbol != 'I') return false;
  x = x->prev;
  return x != nullptr && x != P && x->Kind() == NodeKind::Phonetic && x->symbol == 'D';
}

// In quatre vingt huit (80 + 8) vingt stays silent, as in quatre-vingt-huit.
bool LinksIntoHuit(EngineContext& ctx, SegmentNode* P, uint8_t b, uint8_t bFirst) {
  if (b != WC_NUMBER_VARIABLE || bFirst != 'H') return false;
  const uint8_t first = FirstPhoneme(ctx, P);
  SegmentNode* second = first != 0 ? vlmr::NextNode(ctx, vlmr::NextNode(ctx, P)) : nullptr;
  const uint8_t s = second != nullptr && second->Kind() == NodeKind::Phonetic ? second->symbol : 0;
  return EndsInDix(ctx, P) || (first == 'V' && s == 'i' && WordStageState(ctx).quatreBefore == 0);
}

// Whether the word whose boundary is `b` begins with the phonemes `phonemes`.
bool BeginsWith(EngineContext& ctx, SegmentNode* b, const char* phonemes) {
  SegmentNode* x = b;
  for (const char* ph = phonemes; *ph != 0; ++ph) {
    x = x != nullptr ? vlmr::NextNode(ctx, x) : nullptr;
    if (x == nullptr || x->Kind() != NodeKind::Phonetic || x->symbol != static_cast<uint8_t>(*ph)) return false;
  }
  return true;
}

// A number or determiner that ends in un (un, vingt et un, quatre-vingt-un, aucun) before a
// feminine noun becomes une: its nasal vowel becomes U N, and the latent n goes.
void MakeFeminineUn(EngineContext& ctx, SegmentNode* P, uint8_t p) {
  vlmr::WordStageShared& w = WordStageState(ctx).shared;
  if (p != WC_DETERMINER && p != WC_NUMBER && p != WC_NUMBER_VARIABLE) return;
  SegmentNode* last = w.prevLast;
  SegmentNode* un = last;
  if (last != nullptr && last->symbol == '_') {
    SegmentNode* n = last->prev;
    if (n == nullptr || n == P || n->symbol != 'N') return;
    un = n->prev;
  }
  if (un == nullptr || un == P || un->Kind() != NodeKind::Phonetic || un->symbol != 'd') return;
  un->symbol = 'U';
  if (last != un) {
    // U N _ : the n is said; the liaison mark goes.
    SegmentNode* mark = last;
    w.prevLast = mark->prev;
    vlmr::FreeNode(ctx, mark, vlmr::NODE_BEFORE);
  } else {
    SegmentNode* n = vlmr::AllocNode(ctx, un, vlmr::NODE_AFTER, NodeKind::Phonetic, 'N');
    if (n != nullptr) w.prevLast = n;
  }
}

bool InList(uint8_t v, std::initializer_list<uint8_t> list) {
  for (uint8_t x : list) {
    if (x == v) return true;
  }
  return false;
}

}  // namespace

SegmentNode* ApplyLiaisonRules(EngineContext& ctx, SegmentNode* n) {
  FrenchWordStage& st = WordStageState(ctx);
  vlmr::WordStageShared& w = st.shared;
  SegmentNode* P = w.prevBoundary;
  SegmentNode* B = w.curBoundary;
  const uint8_t c = n->symbol;
  SegmentNode* R1 = vlmr::FindNextPhonetic(ctx, n);
  SegmentNode* R2 = vlmr::FindNextPhonetic(ctx, R1);
  SegmentNode* L1 = vlmr::FindPrevPhonetic(ctx, n);
  SegmentNode* L2 = vlmr::FindPrevPhonetic(ctx, L1);
  const uint8_t r1 = Sym(R1), r2 = Sym(R2), l1 = Sym(L1), l2 = Sym(L2);
  const uint8_t lp = NearestPhoneme(ctx, n, false);
  const uint8_t rp = NearestPhoneme(ctx, n, true);
  if (lp != 0) w.lastSymbol = 0;
  const bool wasLast = n == w.prevLast;
  const bool bPause = BoundaryIsPause(B);
  const uint8_t b = bPause ? 0 : B->second;
  const uint8_t bFirst = bPause ? 0 : FirstPhoneme(ctx, B);

  SegmentNode* resume = nullptr;  // the node before the last deletion
  bool deleted = false;
  bool nDeleted = false;
  SegmentNode* afterLiaison = nullptr;  // the node before a carried-over consonant
  bool runD = true;

  auto del = [&](SegmentNode* node) {
    if (node == n) nDeleted = true;
    resume = DeleteNode(ctx, node);
    deleted = true;
  };

  if (P != nullptr && P->second == WC_NUMBER_VARIABLE && wasLast) {
    // A. The number words six, huit, neuf, dix.
    const bool linkable = Is(bFirst, kVowel) || Is(bFirst, kGlide) || LinksIntoHuit(ctx, P, b, bFirst);
    if (c == 'F') {
      if (!bPause && Is(bFirst, kVowel) && b != WC_NO_LIAISON) n->symbol = 'V';
    } else if (c == 'S') {
      if (!bPause && b != WC_NO_LIAISON) {
        if (linkable) {
          n->symbol = 'Z';
          vlmr::AllocNode(ctx, n, vlmr::NODE_AFTER, NodeKind::Phonetic, '_');
          w.liaison = 1;
        } else if (b == WC_NUMBER_VARIABLE && bFirst == 'N' && EndsInDix(ctx, P)) {
          n->symbol = 'Z';
        } else {
          del(n);
        }
      }
    } else if (c == 'T') {
      if (!bPause && b != WC_NO_LIAISON) {
        if (linkable) {
          vlmr::AllocNode(ctx, n, vlmr::NODE_AFTER, NodeKind::Phonetic, '_');
          w.liaison = 1;
        } else {
          del(n);
        }
      }
    }
    P->second = WC_NUMBER;
  } else if (c == '_') {
    // B. A liaison mark: the latent consonant before it sounds at the start of the next word,
    // or goes.
    if (!Is(l1, kConsonant) || L1 == nullptr) {
      del(n);
    } else {
      SegmentNode* k = L1;
      const uint8_t ks = l1;
      SegmentNode* beforeK = k->prev;
      del(n);
      del(k);
      if (Is(l2, kVowel)) w.schwaState = 1;
      const bool intoNext =
          Is(rp, kVowel) || Is(rp, kGlide) || (rp == 'H' && P != nullptr && LinksIntoHuit(ctx, P, b, bFirst));
      bool carried = false;
      if (w.liaison != 0 && Is(r1, kBoundary) && intoNext && B != nullptr) {
        SegmentNode* moved = vlmr::AllocNode(ctx, B, vlmr::NODE_AFTER, NodeKind::Phonetic, ks);
        if (moved != nullptr && R2 != nullptr) moved->flags |= R2->flags & 0x20;
        if (R1 != nullptr) R1->flags |= 0x40;
        carried = true;
      }
      afterLiaison = resume;
      // A schwa before the latent consonant (elles, quelques, chantent) now ends the word: it
      // goes before a vowel, at a pause, and where only two consonants would meet; it stays
      // where three would (quelques livres, autres livres).
      if (beforeK != nullptr && beforeK->Kind() == NodeKind::Phonetic && beforeK->symbol == '@' && beforeK != P) {
        SegmentNode* c1 = vlmr::FindPrevPhonetic(ctx, beforeK);
        SegmentNode* c2 = c1 != nullptr && c1 != P ? vlmr::FindPrevPhonetic(ctx, c1) : nullptr;
        const bool threeConsonants = Is(Sym(c1), kConsonant) && c2 != P && Is(Sym(c2), kConsonant) &&
                                     Is(rp, kConsonant) && !(B != nullptr && Is(B->symbol, kBreak));
        if (carried ? Is(rp, kVowel) : !threeConsonants) {
          del(beforeK);
          afterLiaison = resume;
        }
      }
    }
    // A latent consonant inside the word, before the word's own last one (the n of bons, allons
    // before their s), is silent and leaves the liaison to the last one.
    if (!Is(r1, kConsonant)) w.liaison = 0;
  } else if (c == '@' && (n->flags & 0x20) == 0 && l1 != r1) {
    // C. Schwa.
    const bool afterIsC = [&] {
      SegmentNode* next = vlmr::NextNode(ctx, n);
      return next != nullptr && next->Kind() == NodeKind::Command && next->symbol == 'C';
    }();
    if (Is(l1, kVowel)) {
      del(n);
    } else if (Is(l1, kConsonant) && Is(l2, kVowel) && Is(r1, kConsonant) &&
               (Is(r2, kVowel) || (Is(r2, kGlide) && r1 != 'L' && r1 != 'R'))) {
      // Inside a word, a schwa after one consonant that follows a vowel goes before a consonant
      // and a vowel (épicerie, samedi, heureusement, développement); before a liquid and a glide
      // it stays (atelier, chapelier).
      del(n);
    } else if (ctx.Cursor(vlmr::STAGE_2).rateLevel >= 19 &&
               (Is(r1, kBoundary) || Is(r1, kBreak)) &&
               ((Is(l2, kStop) && Is(l1, kLiquidOrGlide)) || (Is(l2, kFricative) && l1 == 'R')) &&
               L1 != nullptr && L1 != P) {
      del(n);
      del(L1);
      w.schwaState = 0;
    } else if (Is(r1, kPause) || Is(r1, kBoundary) || afterIsC) {
      if (Is(l1, kConsonant) && Is(l2, kConsonant) && Is(r2, kConsonant)) {
        // three consonants around it: the schwa stays
      } else if (Is(r2, kVowel) || afterIsC) {
        del(n);
        w.schwaState = 0;
      } else if (Is(l2, kPhoneme)) {
        del(n);
        w.schwaState = 0;
        if (R1 != nullptr) R1->flags |= 0x40;
      } else if (w.schwaState == 1 && b == WC_DETERMINER && bFirst == 'S') {
        del(n);
        w.schwaState = 0;
      }
    }
    runD = !deleted;
  }

  if (runD) {
    // D. The schwa state follows the syllable structure at the word's end.
    if (Is(c, kConsonant) && Is(r1, kBoundary)) w.schwaState = 0;
    if (wasLast && Is(r1, kBoundary)) {
      w.schwaState = Is(c, kVowel) ? 1 : 0;
    } else if (!Is(r1, kPause)) {
      if (Is(c, kVowel) && Is(r1, kBoundary)) {
        w.schwaState = 1;
      } else if (Is(c, kConsonant) && Is(r1, kConsonant)) {
        w.schwaState = 0;
      }
    } else {
      w.schwaState = 0;
    }
    if (c == 'H' && !nDeleted && Is(r1, kPhoneme)) {
      if (L1 != nullptr) L1->flags |= 0x40;
      del(n);
    }
  }

  // E. A glottal stop between two equal vowels across a word boundary.
  SegmentNode* v = !deleted ? n : afterLiaison;
  if (v != nullptr && v->Kind() == NodeKind::Phonetic && Is(v->symbol, kVowel)) {
    SegmentNode* pb = vlmr::FindPrevPhonetic(ctx, v);
    if (pb != nullptr && pb->Kind() == NodeKind::Phonetic && (pb->symbol == '%' || pb->symbol == '&')) {
      SegmentNode* before = pb->prev;
      if (before != nullptr && before->Kind() != NodeKind::Sentinel && before->Kind() != NodeKind::Free &&
          before->symbol == v->symbol) {
        vlmr::AllocNode(ctx, v, vlmr::NODE_BEFORE, NodeKind::Phonetic, '|');
      }
    }
  }

  return deleted ? resume : n;
}

SegmentNode* FinishWord(EngineContext& ctx) {
  FrenchWordStage& st = WordStageState(ctx);
  vlmr::WordStageShared& w = st.shared;
  vlmr::StageCursor& cur = ctx.Cursor(vlmr::STAGE_2);
  SegmentNode* P = w.prevBoundary;
  SegmentNode* B = w.curBoundary;
  if (P == nullptr) return B;
  if (P->Kind() != NodeKind::Phonetic || Is(P->symbol, kBreak)) {
    st.quatreBefore = 0;
    return vlmr::NextNode(ctx, P);
  }
  if (w.prevLast == nullptr) w.prevLast = P;

  // Skim mode: every s-th word of class 0 is spoken, no word of another class.
  const int32_t s = cur.skim;
  if (s > 0) {
    bool keep = false;
    if (P->second == 0) {
      w.skimCounter = (w.skimCounter + 1) % s;
      keep = w.skimCounter == 0;
    }
    if (!keep) {
      SegmentNode* after = vlmr::NextNode(ctx, w.prevLast);
      for (SegmentNode* x = P;;) {
        SegmentNode* next = x->next;
        const bool end = x == w.prevLast;
        vlmr::FreeNode(ctx, x, vlmr::NODE_AFTER);
        if (end) break;
        x = next;
      }
      w.prevBoundary = w.prevLast = nullptr;
      return after;
    }
  }

  // Classes adjusted by the neighbours.
  const bool bWord = !BoundaryIsPause(B);
  uint8_t p = P->second;
  uint8_t b = bWord ? B->second : 0;
  const uint8_t bFirst = bWord ? FirstPhoneme(ctx, B) : 0;
  if (!InList(p, {2, 7, 10, 11, 12}) && b == WC_OBJECT_PRONOUN && (bFirst == 'e' || bFirst == 'V' || bFirst == 'N')) {
    b = WC_SUBJECT;
  }
  if (p == WC_OBJECT_PRONOUN && b == WC_NEGATION) p = WC_SUBJECT;
  if (b == WC_NEGATION && bFirst == 'P' && InList(p, {5, 8, 9, 10, 14})) {
    b = 0;
    B->symbol = '&';
  }
  if (b == WC_NO_LIAISON && bFirst == 'K' && (p == WC_DEFINITE || p == WC_NUMBER)) {
    b = 0;
    B->symbol = '&';
  }
  if ((p == WC_OBJECT_PRONOUN || p == WC_SUBJECT) && b == 0 && bWord) b = WC_VERB;

  // The liaison decision.
  if (InList(p, {1, 3, 4, 5, 7, 8, 9, 12, 14, 15, 16}) || (P->flags & 0x80) != 0) {
    w.liaison = 1;
  } else if (p == WC_NO_LIAISON) {
    w.liaison = 0;
  } else if (p == WC_VERB) {
    if (Is(bFirst, kVowel)) {
      w.liaison = 1;
    } else {
      p = 0;
      w.liaison = 0;
    }
  } else {
    w.liaison = (p == WC_DE && P->value != 0 && P->symbol == '%') ? 1 : 0;
  }
  // A prenominal adjective links only into its noun (petit ami, bon anniversaire) and into the
  // a of fixed phrases (petit a petit, bon a rien); not into et, an auxiliary, a pronoun or a
  // preposition. (A word after a plural is classed a verb by the letter rules' right context, so
  // the class of a verb does not tell a noun from a verb here: petits enfants.)
  if (p == WC_ADJECTIVE) {
    w.liaison = InList(b, {WC_NONE, WC_LIAISON_WORD, WC_ADJECTIVE, WC_A, WC_VERB}) ? 1 : 0;
  }
  // Nothing but a number links into et, ou (vous et moi, petit et gros; deux ou trois).
  if (b == WC_NO_LIAISON && p != WC_NUMBER && p != WC_NUMBER_VARIABLE) w.liaison = 0;
  // The parts of a hyphenated word link (prenez-en, allons-y, vont-ils, grand-oncle).
  if (bWord && (B->flags & BOUNDARY_AFTER_HYPHEN) != 0) w.liaison = 1;
  // A number word does not link into un, une: inside a compound number vingt and cent stay
  // silent (quatre-vingt-un, cent un, deux cent une).
  if (p == WC_NUMBER && (b == WC_NUMBER || b == WC_DETERMINER) && (bFirst == 'd' || bFirst == 'U')) {
    w.liaison = 0;
  }
  if (bWord && (B->flags & BOUNDARY_FEMININE) != 0) MakeFeminineUn(ctx, P, p);
  P->second = p;
  if (bWord) B->second = b;

  // Every phoneme and liaison mark of the previous word.
  SegmentNode* e = vlmr::NextNode(ctx, w.prevLast);
  st.finishedLastDeleted = 0;
  for (SegmentNode* x = P; x != nullptr && x != e;) {
    if (x->Kind() == NodeKind::Phonetic && x != P && (Is(x->symbol, kPhoneme) || x->symbol == '_')) {
      x = ApplyLiaisonRules(ctx, x);
      if (st.finishedLastDeleted != 0 || x == nullptr) break;
    }
    x = vlmr::NextNode(ctx, x);
  }

  // Boundaries inside the word are no longer needed.
  for (SegmentNode* x = vlmr::NextNode(ctx, P); x != nullptr && x != e;) {
    SegmentNode* next = vlmr::NextNode(ctx, x);
    if (x->symbol == '[' && x->Kind() != NodeKind::Command) DeleteNode(ctx, x);
    x = next;
  }

  SegmentNode* beforeE = e != nullptr ? e->prev : cur.last;
  w.lastSymbol = beforeE != nullptr ? beforeE->symbol : 0;
  st.quatreBefore = (bWord && P->second == WC_NUMBER && BeginsWith(ctx, P, "KATR")) ? 1 : 0;
  return e;
}

}  // namespace fr

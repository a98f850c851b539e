// The French word stage: PhonetiseWord with the dictionary look-up, the affix analysis and the
// stress marks.
#include "lang/french/word_stage.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "lang/french/alphabet.h"
#include "lang/french/exceptions.h"
#include "lang/french/letter_to_sound.h"
#include "lang/french/lts_rules.h"
#include "pipeline/engine_context.h"
#include "pipeline/errors.h"

namespace fr {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;
using vlmr::StageCursor;

static_assert(offsetof(FrenchWordStage, shared) == 0, "the shared word window must come first");

namespace {

bool IsWordLetter(uint8_t s) { return (s >= '@' && s <= 'Z') || (s >= '1' && s <= '5'); }

StageCursor& Stage2(EngineContext& ctx) { return ctx.Cursor(vlmr::STAGE_2); }

bool TryUserLexicon(EngineContext& ctx) {
  if (!vlmr::CallUserLexicon(ctx)) return false;
  WordStageState(ctx).shared.fromUserLexicon = 1;
  return true;
}

// An empty pattern always holds; the others are tested by the letter-to-sound rules' matcher.
bool ContextHolds(EngineContext& ctx, const uint8_t* pattern, SegmentNode* start, int direction) {
  if (pattern == nullptr || pattern[0] == CTX_END) return true;
  return MatchRuleContext(ctx, pattern, start, direction);
}

// ---------------------------------------------------------------------------------------------
// Affix tables.

// Context pattern heads and feature-class items.
constexpr uint8_t ONE = CTX_NODE_ALL | 1;        // one node against every item
constexpr uint8_t ANY = CTX_NODE_ANY;            // one node against any item
constexpr uint8_t NONE = CTX_NODE_NONE;          // one node against no item
constexpr uint8_t SEQ2 = CTX_SEQUENCE;           // two nodes, one item each
constexpr uint8_t SEQ3 = CTX_SEQUENCE | 1;
constexpr uint8_t SEQ4 = CTX_SEQUENCE | 2;
constexpr uint8_t NOT_SEQ2 = CTX_SEQUENCE | CTX_NODE_NOT_ALL;
constexpr uint8_t DOUBLED = CTX_DOUBLED;
constexpr uint8_t FC4 = 0x80 | 4;    // nasal
constexpr uint8_t FC5 = 0x80 | 5;    // stop
constexpr uint8_t FC6 = 0x80 | 6;    // fricative
constexpr uint8_t FC16 = 0x80 | 16;  // consonant
constexpr uint8_t FC17 = 0x80 | 17;  // vowel
constexpr uint8_t FC18 = 0x80 | 18;  // D N S T Z
constexpr uint8_t FC20 = 0x80 | 20;  // B F M P V W h
constexpr uint8_t FC21 = 0x80 | 21;  // A E I Q U d e i q
constexpr uint8_t FC24 = 0x80 | 24;  // liquid or glide

constexpr uint8_t kEmpty[] = {CTX_END};

// Prefix contexts, tested forward over the letters after the prefix.
constexpr uint8_t kCtxA[] = {SEQ2, 'P', FC17, 0, SEQ2, 'S', 'Y', 0, SEQ2, 'S', FC17, 0, CTX_END};
constexpr uint8_t kCtxAnti[] = {NOT_SEQ2, 'E', 'N', 0, CTX_END};
constexpr uint8_t kCtxCo[] = {ANY, 'A', 'O', 0, SEQ2, 'E', FC16, 0, SEQ2, 'E', 'X', 0, SEQ2, 'E', '1', 0, CTX_END};
constexpr uint8_t kCtxDes[] = {ANY, FC17, 'H', 0, CTX_END};
constexpr uint8_t kCtxH[] = {
    SEQ2, 'A', FC6, 0,      SEQ2, 'A', '3', 0,      SEQ2, 'A', 'G', 0,       SEQ2, 'A', 'I', 0,
    SEQ2, 'A', FC4, 0,      SEQ2, 'A', FC17, 0,     SEQ3, 'A', 'L', FC17, 0, SEQ2, 'A', 'Y', 0,
    SEQ3, 'A', 'P', 'P', 0, SEQ3, 'A', 'C', 'H', 0, SEQ3, 'E', 'I', FC4, 0,  SEQ2, 'E', 'A', 0,
    SEQ3, 'E', 'N', 'N', 0, SEQ3, 'E', 'R', 'S', 0, SEQ4, 'E', 'U', 'R', FC16, 0,
    SEQ2, 'A', 'R', 0,      SEQ2, 'O', 'U', 0,      SEQ3, 'O', 'L', FC16, 0, SEQ3, 'I', 'D', 'E', 0,
    SEQ4, 'I', 'E', '1', 'R', 0,                    SEQ3, 'O', 'N', 'G', 0,  SEQ3, 'O', 'M', 'A', 0,
    SEQ3, 'O', 'N', 'T', 0, SEQ2, 'O', 'Q', 0,      SEQ3, 'O', 'T', 'T', 0,  SEQ2, 'U', 'C', 0,
    SEQ2, 'U', FC5, 0,      SEQ2, 'U', 'R', 0,      SEQ2, 'U', 'E', 0,       CTX_END};
constexpr uint8_t kCtxInIm[] = {NONE, FC4, FC17, 0, CTX_END};
constexpr uint8_t kCtxRe[] = {SEQ2, FC16, FC17, 0, SEQ2, FC16, FC24, 0, SEQ2, FC16, 'Y', 0,
                              SEQ2, 'Q', FC17, 0,  SEQ2, 'S', 'S', 0,    SEQ2, 'C', 'H', 0, CTX_END};

// Suffix contexts, tested backward over the letters before the suffix (nearest first).
constexpr uint8_t kCtxVerbA[] = {SEQ2, 'R', 'E', 0, SEQ2, 'R', 'I', 0, SEQ2, 'R', 'T', 0,
                                 SEQ2, 'R', 'D', 0, SEQ2, 'R', 'R', 0, SEQ2, 'R', 'V', 0, CTX_END};
constexpr uint8_t kCtxE[] = {SEQ2, '1', 'E', 0, SEQ2, 'T', FC21, 0, SEQ2, 'T', 'N', 0, SEQ2, 'D', 'N', 0,
                             SEQ3, 'R', 'U', 'E', 0, SEQ2, 'U', FC18, 0, SEQ2, 'U', FC20, 0,
                             SEQ2, 'U', FC24, 0, CTX_END};
constexpr uint8_t kCtxLe[] = {SEQ2, 'L', 'E', 0, CTX_END};
constexpr uint8_t kCtxLetterE[] = {ONE, 'E', 0, CTX_END};
constexpr uint8_t kCtxIere[] = {DOUBLED, 0, NONE, FC24, 0, CTX_END};
constexpr uint8_t kCtxConsonant[] = {ONE, FC16, 0, CTX_END};
constexpr uint8_t kCtxMan[] = {SEQ2, 'S', 'S', 0, ANY, 'Y', 'R', 0, CTX_END};
constexpr uint8_t kCtxS[] = {ONE, FC16, 0, ANY, 'A', 'E', 'O', 'U', 0, CTX_END};
constexpr uint8_t kCtxEnt[] = {SEQ2, 'I', 'A', 0,        SEQ3, 'S', 'S', FC17, 0, SEQ2, 'R', 'I', 0,
                               SEQ2, 'R', 'U', 0,        SEQ2, FC17, FC17, 0,     SEQ2, 'N', 'N', 0,
                               SEQ2, 'R', '2', 0,        SEQ4, 'L', 'L', FC17, FC17, 0, CTX_END};
constexpr uint8_t kCtxOnt[] = {ONE, 'R', 0, CTX_END};
constexpr uint8_t kCtxX[] = {SEQ3, 'U', 'A', 'E', 0, CTX_END};

constexpr const AffixRecord* kNoFollow[] = {nullptr};

constexpr AffixRecord kPrefixA = {"A", kCtxA, 0, 0, 0, 0, kNoFollow};
constexpr AffixRecord kPrefixAnti = {"ANTI", kCtxAnti, 0, 0, 0, 0, kNoFollow};
constexpr AffixRecord kPrefixCo = {"CO", kCtxCo, 1, 0, 0, 0, kNoFollow};
constexpr AffixRecord kPrefixContre = {"CONTRE", kEmpty, 1, 0, 0, 0, kNoFollow};
constexpr AffixRecord kPrefixDes = {"DE1S", kCtxDes, 1, 0, 0, 0, kNoFollow};
constexpr AffixRecord kPrefixD = {"D@", kEmpty, 1, 10, 1, 0, kNoFollow};
constexpr AffixRecord kPrefixEntre = {"ENTRE", kEmpty, 1, 0, 0, 0, kNoFollow};
constexpr AffixRecord kPrefixH = {"H", kCtxH, 0, 0, 0, 0, kNoFollow};
constexpr AffixRecord kPrefixIm = {"IM", kCtxInIm, 1, 0, 0, 0, kNoFollow};
constexpr AffixRecord kPrefixIn = {"IN", kCtxInIm, 1, 0, 0, 0, kNoFollow};
constexpr AffixRecord kPrefixJ = {"J@", kEmpty, 1, 16, 1, 0, kNoFollow};
constexpr AffixRecord kPrefixL = {"L@", kEmpty, 1, 5, 1, 0, kNoFollow};
constexpr AffixRecord kPrefixM = {"M@", kEmpty, 1, 3, 1, 0, kNoFollow};
constexpr AffixRecord kPrefixMono = {"MONO", kEmpty, 1, 0, 0, 0, kNoFollow};
constexpr AffixRecord kPrefixN = {"N@", kEmpty, 1, 15, 1, 0, kNoFollow};
constexpr AffixRecord kPrefixQu = {"QU@", kEmpty, 1, 9, 1, 0, kNoFollow};
constexpr AffixRecord kPrefixRe1 = {"RE1", kCtxRe, 0, 0, 0, 0, kNoFollow};
constexpr AffixRecord kPrefixRe = {"RE", kCtxRe, 0, 0, 0, 0, kNoFollow};
constexpr AffixRecord kPrefixS = {"S@", kEmpty, 1, 3, 1, 0, kNoFollow};
constexpr AffixRecord kPrefixT = {"T@", kEmpty, 1, 3, 1, 0, kNoFollow};
constexpr AffixRecord kPrefixUltra = {"ULTRA", kEmpty, 1, 0, 0, 0, kNoFollow};

constexpr const AffixRecord* kPrefixesA[] = {&kPrefixA, &kPrefixAnti, nullptr};
constexpr const AffixRecord* kPrefixesC[] = {&kPrefixCo, &kPrefixContre, nullptr};
constexpr const AffixRecord* kPrefixesD[] = {&kPrefixDes, &kPrefixD, nullptr};
constexpr const AffixRecord* kPrefixesE[] = {&kPrefixEntre, nullptr};
constexpr const AffixRecord* kPrefixesH[] = {&kPrefixH, nullptr};
constexpr const AffixRecord* kPrefixesI[] = {&kPrefixIm, &kPrefixIn, nullptr};
constexpr const AffixRecord* kPrefixesJ[] = {&kPrefixJ, nullptr};
constexpr const AffixRecord* kPrefixesL[] = {&kPrefixL, nullptr};
constexpr const AffixRecord* kPrefixesM[] = {&kPrefixM, &kPrefixMono, nullptr};
constexpr const AffixRecord* kPrefixesN[] = {&kPrefixN, nullptr};
constexpr const AffixRecord* kPrefixesQ[] = {&kPrefixQu, nullptr};
constexpr const AffixRecord* kPrefixesR[] = {&kPrefixRe1, &kPrefixRe, nullptr};
constexpr const AffixRecord* kPrefixesS[] = {&kPrefixS, nullptr};
constexpr const AffixRecord* kPrefixesT[] = {&kPrefixT, nullptr};
constexpr const AffixRecord* kPrefixesU[] = {&kPrefixUltra, nullptr};

// Suffixes, written backwards from the word's last letter.
constexpr AffixRecord kSuffixE = {"E", kCtxE, 1, 0, 0, 0, kNoFollow};
constexpr AffixRecord kSuffixLe = {"EL", kCtxLe, 1, 0, 0, 0, kNoFollow};
constexpr AffixRecord kSuffixRie = {"EIR", kCtxLetterE, 1, 0, 0, 0, kNoFollow};
constexpr AffixRecord kSuffixIeme = {"EM2EI", kEmpty, 0, 14, 0, 0, kNoFollow};
constexpr AffixRecord kSuffixIere = {"ER2EI", kCtxIere, 0, 0, 0, 0, kNoFollow};
constexpr AffixRecord kSuffixIer = {"REI", kCtxIere, 0, 0, 0, 0, kNoFollow};
constexpr AffixRecord kSuffixIng = {"GNI", kCtxConsonant, 1, 0, 0, 0, kNoFollow};

constexpr const AffixRecord* kAfterS[] = {&kSuffixRie, &kSuffixLe, &kSuffixIeme, &kSuffixE,
                                          &kSuffixIer, &kSuffixIere, &kSuffixIng, nullptr};
constexpr const AffixRecord* kAfterMent[] = {&kSuffixE, &kSuffixIeme, nullptr};

constexpr AffixRecord kSuffixA = {"A", kCtxVerbA, 0, 13, 0, 0, kNoFollow};
constexpr AffixRecord kSuffixMan = {"NAM", kCtxMan, 1, 0, 0, 0, kNoFollow};
constexpr AffixRecord kSuffixAs = {"SA", kCtxVerbA, 0, 13, 0, 0, kNoFollow};
constexpr AffixRecord kSuffixAis = {"SIA", kCtxConsonant, 0, 13, 0, 0, kNoFollow};
constexpr AffixRecord kSuffixAi = {"IA", kCtxConsonant, 0, 13, 0, 0, kNoFollow};
constexpr AffixRecord kSuffixS = {"S", kCtxS, 1, 0, 0, 0, kAfterS};
constexpr AffixRecord kSuffixEnt = {"TNE", kCtxEnt, 0, 13, 0, 0, kNoFollow};
constexpr AffixRecord kSuffixOnt = {"TNO", kCtxOnt, 0, 13, 0, 0, kNoFollow};
constexpr AffixRecord kSuffixMent = {"TNEM", kCtxLetterE, 1, 0, 0, 0, kAfterMent};
constexpr AffixRecord kSuffixX = {"X", kCtxX, 1, 0, 0, 0, kNoFollow};
constexpr AffixRecord kSuffixEz = {"ZE", kEmpty, 0, 13, 0, 0, kNoFollow};

constexpr const AffixRecord* kSuffixesA[] = {&kSuffixA, nullptr};
constexpr const AffixRecord* kSuffixesE[] = {&kSuffixE, &kSuffixLe, &kSuffixRie, &kSuffixIeme, &kSuffixIere, nullptr};
constexpr const AffixRecord* kSuffixesG[] = {&kSuffixIng, nullptr};
constexpr const AffixRecord* kSuffixesI[] = {&kSuffixAi, nullptr};
constexpr const AffixRecord* kSuffixesN[] = {&kSuffixMan, nullptr};
constexpr const AffixRecord* kSuffixesR[] = {&kSuffixIer, nullptr};
constexpr const AffixRecord* kSuffixesS[] = {&kSuffixAs, &kSuffixAis, &kSuffixS, nullptr};
constexpr const AffixRecord* kSuffixesT[] = {&kSuffixEnt, &kSuffixOnt, &kSuffixMent, nullptr};
constexpr const AffixRecord* kSuffixesX[] = {&kSuffixX, nullptr};
constexpr const AffixRecord* kSuffixesZ[] = {&kSuffixEz, nullptr};

struct ListTable {
  const AffixRecord* const* lists[128];
};

constexpr ListTable MakePrefixTable() {
  ListTable t{};
  t.lists['A'] = kPrefixesA;
  t.lists['C'] = kPrefixesC;
  t.lists['D'] = kPrefixesD;
  t.lists['E'] = kPrefixesE;
  t.lists['H'] = kPrefixesH;
  t.lists['I'] = kPrefixesI;
  t.lists['J'] = kPrefixesJ;
  t.lists['L'] = kPrefixesL;
  t.lists['M'] = kPrefixesM;
  t.lists['N'] = kPrefixesN;
  t.lists['Q'] = kPrefixesQ;
  t.lists['R'] = kPrefixesR;
  t.lists['S'] = kPrefixesS;
  t.lists['T'] = kPrefixesT;
  t.lists['U'] = kPrefixesU;
  return t;
}

constexpr ListTable MakeSuffixTable() {
  ListTable t{};
  t.lists['A'] = kSuffixesA;
  t.lists['E'] = kSuffixesE;
  t.lists['G'] = kSuffixesG;
  t.lists['I'] = kSuffixesI;
  t.lists['N'] = kSuffixesN;
  t.lists['R'] = kSuffixesR;
  t.lists['S'] = kSuffixesS;
  t.lists['T'] = kSuffixesT;
  t.lists['X'] = kSuffixesX;
  t.lists['Z'] = kSuffixesZ;
  return t;
}

constexpr ListTable kPrefixTable = MakePrefixTable();
constexpr ListTable kSuffixTable = MakeSuffixTable();


// ---------------------------------------------------------------------------------------------

bool ElisionClass(uint8_t c) { return c == 3 || c == 5 || c == 9 || c == 10 || c == 15 || c == 16; }

// Deletes the nodes from `first` to `last` inclusive (the current cursor repairs its ends).
void FreeRange(EngineContext& ctx, SegmentNode* first, SegmentNode* last) {
  for (SegmentNode* n = first;;) {
    SegmentNode* next = n->next;
    const bool end = n == last;
    vlmr::FreeNode(ctx, n, vlmr::NODE_AFTER);
    if (end || next == nullptr) break;
    n = next;
  }
}

// The limit up to which prefixes may reach: walking back from the last letter, the first letter
// at least two before it with a non-consonant at or after it, or a letter that follows an `@`.
// NULL when the walk reaches the word's first letter.
SegmentNode* PrefixLimit(EngineContext& ctx, SegmentNode* first, SegmentNode* last) {
  bool nonConsonant = false;
  int distance = 0;
  for (SegmentNode* x = last; x != nullptr; x = vlmr::PrevNode(ctx, x), ++distance) {
    if (x == first) return nullptr;
    if (!HasFeature(x->symbol, FEA_CONSONANT)) nonConsonant = true;
    SegmentNode* before = vlmr::PrevNode(ctx, x);
    if (before != nullptr && before->symbol == '@') return x;
    if (distance >= 2 && nonConsonant) return x;
  }
  return nullptr;
}

// The limit down to which suffixes may reach: from the third letter on, the first with a
// non-consonant at or before it. NULL when that would be the last letter (or none is found),
// unless the letter before the last one is `@`.
SegmentNode* SuffixLimit(EngineContext& ctx, SegmentNode* first, SegmentNode* last) {
  bool nonConsonant = false;
  int position = 0;
  for (SegmentNode* x = first; x != nullptr; x = vlmr::NextNode(ctx, x), ++position) {
    if (!HasFeature(x->symbol, FEA_CONSONANT)) nonConsonant = true;
    if (x == last) break;
    if (position >= 2 && nonConsonant) return x;
  }
  SegmentNode* before = vlmr::PrevNode(ctx, last);
  if (before != nullptr && before->symbol == '@') return last;
  return nullptr;
}

bool EndsInAuX(EngineContext& ctx, SegmentNode* last) {
  static constexpr uint8_t kTail[] = {'X', '[', 'U', 'A'};
  SegmentNode* n = last;
  for (uint8_t s : kTail) {
    if (n == nullptr || n->symbol != s) return false;
    n = vlmr::PrevNode(ctx, n);
  }
  return true;
}

// The classes of the pronouns that may follow a verb after a hyphen (moi, le, lui, y, en, il ...).
bool IsCliticPronounClass(uint8_t c) {
  return c == WC_OBJECT_PRONOUN || c == WC_DEFINITE || c == WC_PRECLITIC || c == WC_DETERMINER ||
         c == WC_EN || c == WC_SUBJECT;
}

// Whether the word whose boundary is `b` (of class `c`) has class `want` and exactly the
// phonemes `phonemes`.
bool IsWord(EngineContext& ctx, SegmentNode* b, uint8_t c, uint8_t want, const char* phonemes) {
  if (c != want) return false;
  SegmentNode* x = vlmr::NextNode(ctx, b);
  for (const char* ph = phonemes; *ph != 0; ++ph) {
    if (x == nullptr || x->Kind() != NodeKind::Phonetic || x->symbol != static_cast<uint8_t>(*ph)) return false;
    x = vlmr::NextNode(ctx, x);
  }
  return x == nullptr || x->Kind() != NodeKind::Phonetic || !HasFeature(x->symbol, FEA_PHONEME);
}

// Whether the word from `first` to `last` is the euphonic t that stage 1 leaves before a subject
// pronoun (t-il, t-elle, t-on from a-t-il, va-t-elle, a-t-on); not t-shirt.
bool IsEuphonicT(EngineContext& ctx, SegmentNode* first, SegmentNode* last) {
  if (first->symbol != 'T' || first == last || (first->next->flags & LETTER_AFTER_HYPHEN) == 0) return false;
  std::string rest;
  for (SegmentNode* x = first->next; x != nullptr && rest.size() < 6; x = vlmr::NextNode(ctx, x)) {
    rest += static_cast<char>(x->symbol);
    if (x == last) {
      return rest == "IL" || rest == "ILS" || rest == "ELLE" || rest == "ELLES" || rest == "ON";
    }
  }
  return false;
}

// Whether the letters from `first` to `last` end in -ent as a verb plural does: not the -ment of
// adverbs (lentement, vraiment is in the dictionary), -amment, -emment.
bool EndsInVerbPlural(EngineContext& ctx, SegmentNode* first, SegmentNode* last) {
  char tail[6] = {};
  int n = 0;
  for (SegmentNode* x = last; x != nullptr && n < 5; x = vlmr::PrevNode(ctx, x)) {
    tail[4 - n++] = static_cast<char>(x->symbol);
    if (x == first) break;
  }
  if (n < 4) return false;
  const std::string_view t(tail + 5 - n, static_cast<size_t>(n));
  if (!t.ends_with("ENT")) return false;
  return !(t.ends_with("EMENT") || t.ends_with("1MENT") || t.ends_with("MMENT"));
}

// The feminine nouns of the dictionary sources, by their keys (a plural is found by its
// singular): a number's last un becomes une before them.
bool IsFeminineNoun(EngineContext& ctx, SegmentNode* first, SegmentNode* last) {
  char key[DICTIONARY_MAX_KEY_LETTERS + 2] = {};
  size_t n = 0;
  for (SegmentNode* x = first; x != nullptr; x = vlmr::NextNode(ctx, x)) {
    if (n > DICTIONARY_MAX_KEY_LETTERS) return false;
    key[n++] = static_cast<char>(x->symbol);
    if (x == last) break;
  }
  auto known = [](const char* k) {
    const char* const* begin = FrenchFeminineNouns;
    const char* const* end = FrenchFeminineNouns + FrenchFeminineNounCount;
    const char* const* it =
        std::lower_bound(begin, end, k, [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    return it != end && std::strcmp(*it, k) == 0;
  };
  if (n == 0 || n > DICTIONARY_MAX_KEY_LETTERS + 1) return false;
  if (n <= DICTIONARY_MAX_KEY_LETTERS && known(key)) return true;
  if (n > 1 && (key[n - 1] == 'S' || key[n - 1] == 'X')) {
    key[n - 1] = 0;
    return known(key);
  }
  return false;
}

// A word that stage 1 already spelled in phonemes: boundary, extent and stress digits.
void PhoneticWord(EngineContext& ctx, SegmentNode* n) {
  vlmr::WordStageShared& w = WordStageState(ctx).shared;
  const uint8_t s = n->symbol;
  if (!HasFeature(s, FEA_BOUNDARY) && !HasFeature(s, FEA_PAUSE) &&
      (HasFeature(s, FEA_PHONEME) || HasFeature(s, FEA_MARK)) && s != ' ') {
    SegmentNode* copy = vlmr::AllocNode(ctx, n, vlmr::NODE_AFTER, NodeKind::Phonetic, s);
    if (copy != nullptr) {
      // The phoneme's own prosody goes with it; the new boundary starts clean (its second byte
      // is the word's class).
      copy->second = n->second;
      copy->value = n->value;
      copy->flags = (copy->flags & ~0xF8u) | (n->flags & 0xF8u);
      n->symbol = '&';
      n->second = 0;
      n->value = 0;
      n->flags &= ~0xF8u;
    }
  }
  SegmentNode* last = n;
  for (SegmentNode* x = vlmr::NextNode(ctx, last); x != nullptr && x->Kind() == NodeKind::Phonetic;
       x = vlmr::NextNode(ctx, x)) {
    if (!HasFeature(x->symbol, FEA_PHONEME) && !HasFeature(x->symbol, FEA_MARK) && x->symbol != '_') break;
    last = x;
  }
  w.curLast = last;
  w.curFirst = vlmr::NextNode(ctx, n);

  // Stress digits: `1` gives the node before it level 2, `2` level 1.
  for (SegmentNode* x = vlmr::NextNode(ctx, n); x != nullptr;) {
    SegmentNode* next = vlmr::NextNode(ctx, x);
    if (x->Kind() == NodeKind::Phonetic && (x->symbol == '1' || x->symbol == '2')) {
      SegmentNode* before = vlmr::PrevNode(ctx, x);
      if (before != nullptr) before->SetStress(x->symbol == '1' ? 2 : 1);
      if (x == w.curLast) w.curLast = before;
      vlmr::FreeNode(ctx, x, vlmr::NODE_AFTER);
    }
    x = next;
  }
  ApplyStressMarks(ctx);
}

}  // namespace

const AffixRecord* const* PrefixList(uint8_t letter) { return kPrefixTable.lists[letter & 127]; }
const AffixRecord* const* SuffixList(uint8_t letter) { return kSuffixTable.lists[letter & 127]; }

const AffixRecord* MatchAffix(EngineContext& ctx, SegmentNode* first, SegmentNode* last,
                              const AffixRecord* const* list, int forward) {
  FrenchWordStage& st = WordStageState(ctx);
  StageCursor& cur = Stage2(ctx);
  if (list == nullptr || first == nullptr || last == nullptr) return nullptr;
  for (; *list != nullptr; ++list) {
    const AffixRecord* rec = *list;
    SegmentNode* x = forward ? first : last;
    SegmentNode* compared = nullptr;
    bool ok = true;
    for (const char* a = rec->affix; *a != 0; ++a) {
      if (x == nullptr || x->symbol != static_cast<uint8_t>(*a)) {
        ok = false;
        break;
      }
      compared = x;
      if (x == (forward ? last : first)) {
        x = nullptr;
      } else {
        x = forward ? vlmr::NextNode(ctx, x) : vlmr::PrevNode(ctx, x);
      }
    }
    if (ok && compared != nullptr) {
      SegmentNode* beyond = forward ? vlmr::NextNode(ctx, compared) : vlmr::PrevNode(ctx, compared);
      if (beyond != nullptr && beyond->symbol >= '1' && beyond->symbol <= '5') ok = false;
    }
    if (ok && compared != nullptr &&
        ContextHolds(ctx, rec->context, compared, forward ? CONTEXT_FORWARD : CONTEXT_BACKWARD)) {
      if (forward) {
        cur.work1 = vlmr::NextNode(ctx, compared);
        vlmr::AllocNode(ctx, compared, vlmr::NODE_AFTER, NodeKind::Letter, '[');
        if (rec->boundaryValue != 0) {
          SegmentNode* boundary = st.shared.curBoundary;
          if (boundary != nullptr) boundary->value = static_cast<uint32_t>(static_cast<int32_t>(rec->boundaryValue));
          st.elision = 1;
        }
      } else {
        cur.work2 = vlmr::PrevNode(ctx, compared);
        vlmr::AllocNode(ctx, compared, vlmr::NODE_BEFORE, NodeKind::Letter, '[');
      }
      st.lastAffix = rec;
      return rec;
    }
    st.elision = 0;
  }
  return nullptr;
}

namespace {

// The dictionary entry whose key is the letters from `ks` to `ke` (NULL when there is none); `k`
// receives the number of letters after the first.
const uint8_t* FindDictionaryEntry(EngineContext& ctx, SegmentNode* ks, SegmentNode* ke, int& k) {
  k = 0;
  if (ks == nullptr || ke == nullptr) return nullptr;
  const uint8_t f = ks->symbol;
  if (f < 'A' || f > 'Z') return nullptr;  // the index holds the letters A to Z only

  uint8_t key[DictionaryKeyBytes(DICTIONARY_MAX_LOOKUP_LETTERS) + 3] = {};
  for (SegmentNode* x = ks; x != ke;) {
    x = vlmr::NextNode(ctx, x);
    if (x == nullptr) return nullptr;
    if (++k > DICTIONARY_MAX_LOOKUP_LETTERS) return nullptr;
    PackKeyLetter(key, k, DictionaryLetterCode(x->symbol));
  }

  const ExceptionDictionary& d = FrenchExceptionDictionary;
  const int letter = f - 'A';
  const uint32_t arrayStart = d.index[letter];
  const uint32_t arrayEnd = d.index[letter + 1];
  if (arrayEnd > d.groupCount || arrayStart + static_cast<uint32_t>(k) + 1 >= arrayEnd) return nullptr;
  const uint32_t groupStart = d.groups[arrayStart + k];
  const uint32_t groupEnd = d.groups[arrayStart + k + 1];
  if (groupStart > groupEnd || groupEnd > d.entriesSize) return nullptr;

  const int m = DictionaryKeyBytes(k);
  for (uint32_t off = groupStart; off < groupEnd;) {
    const uint8_t* e = d.entries + off;
    const int n = e[0] & 31;
    const int size = DictionaryEntrySize(k, n);
    if (off + static_cast<uint32_t>(size) > groupEnd) break;
    bool match = true;
    if (k > 0) {
      const uint8_t* ek = e + 1;
      if (m == 1) {
        match = (ek[0] & 0x7C) == (key[0] & 0x7C);
      } else {
        match = (ek[0] & 0xFC) == (key[0] & 0xFC);
        for (int i = 1; match && i < m - 1; ++i) match = ek[i] == key[i];
        const uint8_t mask = LastKeyByteMask(k);
        match = match && (ek[m - 1] & mask) == (key[m - 1] & mask);
      }
    }
    if (match) return e;
    off += static_cast<uint32_t>(size);
  }
  return nullptr;
}

}  // namespace

bool LookupExceptionDictionary(EngineContext& ctx) {
  FrenchWordStage& st = WordStageState(ctx);
  vlmr::WordStageShared& w = st.shared;
  StageCursor& cur = Stage2(ctx);
  SegmentNode* ks = cur.work1;
  SegmentNode* ke = cur.work2;
  int k = 0;
  const uint8_t* found = FindDictionaryEntry(ctx, ks, ke, k);
  const int m = DictionaryKeyBytes(k);
  if (found == nullptr) return false;

  const int n = found[0] & 31;
  const bool atFirst = ks == w.curFirst;
  if (n == 0) {
    st.dictionaryFlags = found[1 + m];
  } else {
    SegmentNode* before = vlmr::PrevNode(ctx, ks);
    if (before == nullptr) return false;
    const bool atLast = ke == w.curLast;
    FreeRange(ctx, ks, ke);
    SegmentNode* prev = before;
    SegmentNode* firstNew = nullptr;
    for (int i = 0; i < n; ++i) {
      SegmentNode* node = vlmr::AllocNode(ctx, prev, vlmr::NODE_AFTER, NodeKind::Phonetic, UnpackPhoneme(found + 1, k, i));
      if (node == nullptr) break;
      if (firstNew == nullptr) firstNew = node;
      prev = node;
    }
    if (firstNew == nullptr) firstNew = prev;
    cur.work1 = firstNew;
    cur.work2 = prev;
    if (atFirst) w.curFirst = firstNew;
    if (atLast) w.curLast = prev;
  }

  const uint8_t c = DictionaryEntryClass(found);
  if (c != 0 && w.emphasis == 0) {
    if ((atFirst || st.elision != 0) && c != WC_LIAISON_WORD && c != WC_VERB && c != WC_NUMBER &&
        c != WC_NUMBER_VARIABLE && c != WC_ADJECTIVE && w.curBoundary != nullptr) {
      w.curBoundary->symbol = '%';
    }
    if (st.wordClass == 0) st.wordClass = c;
  }
  return true;
}

namespace {

// A hyphenated word that neither the user lexicon nor the dictionary holds whole is read as its
// parts: the longest run of parts from the start that the dictionary holds (quatre-vingt-dix in
// quatre-vingt-dix-neuf), else the first part, stays the current word; a word boundary goes in
// front of the rest, which the driver then reads as the next word. The part before a hyphen
// takes no stress of its own (the compound's stress is on its last part). Returns true when the
// word was split.
bool SplitAtHyphen(EngineContext& ctx) {
  vlmr::WordStageShared& w = WordStageState(ctx).shared;
  SegmentNode* first = w.curFirst;
  SegmentNode* last = w.curLast;
  if (first == nullptr || last == nullptr || first == last) return false;
  SegmentNode* rest = nullptr;
  SegmentNode* firstMark = nullptr;
  for (SegmentNode* x = vlmr::NextNode(ctx, first); x != nullptr; x = vlmr::NextNode(ctx, x)) {
    if ((x->flags & LETTER_AFTER_HYPHEN) != 0) {
      if (firstMark == nullptr) firstMark = x;
      int k = 0;
      if (FindDictionaryEntry(ctx, first, vlmr::PrevNode(ctx, x), k) != nullptr) rest = x;
    }
    if (x == last) break;
  }
  if (rest == nullptr) rest = firstMark;
  if (rest == nullptr) return false;
  SegmentNode* partLast = vlmr::PrevNode(ctx, rest);
  if (vlmr::AllocNode(ctx, partLast, vlmr::NODE_AFTER, NodeKind::Letter, '&') == nullptr) return false;
  w.curLast = partLast;
  if (w.emphasis == 0) w.deemphasis = 1;
  return true;
}

bool HasHyphenMark(EngineContext& ctx, SegmentNode* first, SegmentNode* last) {
  for (SegmentNode* x = first; x != nullptr; x = vlmr::NextNode(ctx, x)) {
    if ((x->flags & LETTER_AFTER_HYPHEN) != 0) return true;
    if (x == last) break;
  }
  return false;
}

}  // namespace

bool AnalyseMorphology(EngineContext& ctx) {
  FrenchWordStage& st = WordStageState(ctx);
  vlmr::WordStageShared& w = st.shared;
  StageCursor& cur = Stage2(ctx);
  SegmentNode* first = w.curFirst;
  SegmentNode* last = w.curLast;
  if (first == nullptr || last == nullptr || !IsWordLetter(first->symbol)) return false;
  cur.work1 = first;
  cur.work2 = last;
  if (TryUserLexicon(ctx)) return true;
  if (LookupExceptionDictionary(ctx)) return true;
  if (HasHyphenMark(ctx, first, last) && SplitAtHyphen(ctx)) {
    last = w.curLast;
    cur.work1 = first;
    cur.work2 = last;
    if (TryUserLexicon(ctx)) return true;
    if (LookupExceptionDictionary(ctx)) return true;
  }

  SegmentNode* limit = PrefixLimit(ctx, first, last);
  if (limit == nullptr) return false;

  // Prefixes, each taken off the front; a stem found behind one ends the analysis.
  for (const AffixRecord* const* list = PrefixList(first->symbol); list != nullptr;) {
    const AffixRecord* rec = MatchAffix(ctx, cur.work1, limit, list, AFFIX_PREFIX);
    if (rec == nullptr) break;
    if (ElisionClass(rec->wordClass)) st.wordClass = rec->wordClass;
    if (rec->retry != 0) {
      cur.work2 = w.curLast;
      if (cur.work1 != nullptr && (TryUserLexicon(ctx) || LookupExceptionDictionary(ctx))) return false;
    }
    list = rec->followedBy;
    if (list != nullptr && *list == nullptr) list = nullptr;
  }

  // Suffixes, taken off the end; a stem found in the dictionary ends the analysis.
  SegmentNode* keyStart = cur.work1;
  SegmentNode* keyEnd = w.curLast;
  if (keyStart == nullptr || keyEnd == nullptr || keyEnd->Kind() != NodeKind::Letter) return false;
  cur.work2 = keyEnd;
  SegmentNode* limitS = SuffixLimit(ctx, keyStart, keyEnd);
  if (limitS == nullptr) return false;
  for (const AffixRecord* const* list = SuffixList(keyEnd->symbol); list != nullptr;) {
    const AffixRecord* rec = MatchAffix(ctx, limitS, cur.work2, list, AFFIX_SUFFIX);
    if (rec == nullptr) return false;
    if (rec->wordClass == WC_VERB) st.wordClass = WC_VERB;
    if ((rec == &kSuffixS || EndsInAuX(ctx, w.curLast)) && w.curBoundary != nullptr) {
      w.curBoundary->flags |= BOUNDARY_PLURAL;
    }
    if (rec->retry != 0 && cur.work1 != nullptr && cur.work2 != nullptr && LookupExceptionDictionary(ctx)) {
      SegmentNode* stemLast = cur.work2;
      if (stemLast != nullptr && stemLast->Kind() == NodeKind::Phonetic && stemLast->symbol == '_') {
        if (rec == &kSuffixS) {
          SegmentNode* consonant = vlmr::PrevNode(ctx, stemLast);
          vlmr::FreeNode(ctx, stemLast, vlmr::NODE_AFTER);
          if (consonant != nullptr && consonant->Kind() == NodeKind::Phonetic && consonant != w.curBoundary) {
            vlmr::FreeNode(ctx, consonant, vlmr::NODE_AFTER);
          }
        } else if (rec == &kSuffixE) {
          vlmr::FreeNode(ctx, stemLast, vlmr::NODE_AFTER);
        }
      }
      return false;
    }
    list = rec->followedBy;
    if (list != nullptr && *list == nullptr) list = nullptr;
  }
  return false;
}

void MarkSyllableOnsets(EngineContext& ctx, SegmentNode* node) {
  if (node == nullptr) return;
  node->flags |= 0x20;
  SegmentNode* p1 = vlmr::FindPrevPhonetic(ctx, node);
  if (p1 == nullptr || !HasFeature(p1->symbol, FEA_CONSONANT) || p1->symbol == '~') return;
  p1->flags |= 0x20;
  SegmentNode* p2 = vlmr::FindPrevPhonetic(ctx, p1);
  if (p2 == nullptr || !HasFeature(p2->symbol, FEA_CONSONANT) || HasFeature(p2->symbol, FEA_SONORANT)) return;
  p2->flags |= 0x20;
  SegmentNode* p3 = vlmr::FindPrevPhonetic(ctx, p2);
  if (p3 != nullptr && p3->symbol == 'S') p3->flags |= 0x20;
}

void ApplyStressMarks(EngineContext& ctx) {
  vlmr::WordStageShared& w = WordStageState(ctx).shared;
  SegmentNode* boundary = w.curBoundary;
  if (boundary == nullptr || w.curLast == nullptr) return;
  for (SegmentNode* x = boundary; x != nullptr;) {
    bool isLast = x == w.curLast;
    if (x != boundary && !HasFeature(x->symbol, FEA_PHONEME) && !HasFeature(x->symbol, FEA_BOUNDARY) &&
        !HasFeature(x->symbol, FEA_BREAK_PUNCTUATION)) {
      SegmentNode* before = vlmr::PrevNode(ctx, x);
      SegmentNode* next = vlmr::NextNode(ctx, x);
      if (isLast) w.curLast = before;
      vlmr::FreeNode(ctx, x, vlmr::NODE_AFTER);
      if (isLast) break;
      x = next;
      continue;
    }
    if (!isLast) {
      SegmentNode* mark = vlmr::NextNode(ctx, x);
      if (mark != nullptr && (mark->symbol == ':' || mark->symbol == '"')) {
        if (HasFeature(x->symbol, FEA_VOWEL)) x->SetStress(mark->symbol == ':' ? 2 : 3);
        if (mark == w.curLast) {
          w.curLast = x;
          isLast = true;
        }
        vlmr::FreeNode(ctx, mark, vlmr::NODE_AFTER);
      }
    }
    if (boundary->symbol != '%' && x->Stress() != 0) MarkSyllableOnsets(ctx, x);
    if (isLast) break;
    x = vlmr::NextNode(ctx, x);
  }
}

// Word endings whose stressed mid vowel the letter rules open although it is close: -ome after
// a consonant other than n (atome, tome, chrome, axiome, syndrome; -nome keeps the open o of
// économe, autonome) and -eute, -eutre (meute, émeute, feutre, neutre, thérapeute).
enum class CloseMidEnding : uint8_t { kNone, kO, kEu };

CloseMidEnding FindCloseMidEnding(EngineContext& ctx, SegmentNode* first, SegmentNode* last) {
  uint8_t back[6] = {};
  int count = 0;
  for (SegmentNode* x = last; x != nullptr && count < 6; x = vlmr::PrevNode(ctx, x)) {
    if (x->Kind() != NodeKind::Letter) return CloseMidEnding::kNone;
    back[count++] = x->symbol;
    if (x == first) break;
  }
  int i = count > 0 && back[0] == 'S' ? 1 : 0;  // a plural s
  if (i >= count || back[i] != 'E') return CloseMidEnding::kNone;
  ++i;
  auto at = [&](int k) -> uint8_t { return k < count ? back[k] : 0; };
  if (at(i) == 'M' && at(i + 1) == 'O' && at(i + 2) != 0 && at(i + 2) != 'N' && at(i + 2) != 'M' &&
      IsWordLetter(at(i + 2))) {
    return CloseMidEnding::kO;
  }
  if (at(i) == 'R') ++i;
  if (at(i) == 'T' && at(i + 1) == 'U' && at(i + 2) == 'E') return CloseMidEnding::kEu;
  return CloseMidEnding::kNone;
}

// Closes the word's last full vowel (o -> O, q -> Q) for an ending found by FindCloseMidEnding.
void CloseLastMidVowel(EngineContext& ctx, CloseMidEnding ending) {
  vlmr::WordStageShared& w = WordStageState(ctx).shared;
  const uint8_t open = ending == CloseMidEnding::kO ? 'o' : 'q';
  for (SegmentNode* x = w.curLast; x != nullptr && x != w.curBoundary; x = vlmr::PrevNode(ctx, x)) {
    if (x->Kind() != NodeKind::Phonetic) continue;
    const uint8_t s = x->symbol;
    if (s == '@' || std::strchr("AEIOQUabcdeioquw", s) == nullptr || s == 0) continue;
    if (s == open) x->symbol = ending == CloseMidEnding::kO ? 'O' : 'Q';
    return;
  }
}

bool PhonetiseWord(EngineContext& ctx) {
  StageCursor& cur = Stage2(ctx);
  FrenchWordStage& st = WordStageState(ctx);
  vlmr::WordStageShared& w = st.shared;
  SegmentNode* n = cur.firstMasked;
  if (n == nullptr) return false;
  w.curBoundary = n;
  w.curLast = n;
  w.curFirst = nullptr;
  w.fromUserLexicon = 0;
  st.lastNodeFreed = 0;

  if (n->Kind() == NodeKind::Phonetic) {
    PhoneticWord(ctx, n);
    return true;
  }
  if (n->Kind() != NodeKind::Letter || n == cur.last) return true;

  // Check the whole word before changing anything, so that a refused word keeps its marks.
  SegmentNode* p = vlmr::NextNode(ctx, n);
  SegmentNode* tilde = nullptr;
  SegmentNode* backquote = nullptr;
  if (p != nullptr && p->Kind() == NodeKind::Letter && p->symbol == '~') {
    tilde = p;
    p = vlmr::NextNode(ctx, p);
  }
  if (p != nullptr && p->Kind() == NodeKind::Letter && p->symbol == '`') {
    backquote = p;
    p = vlmr::NextNode(ctx, p);
  }
  if (n->symbol != '&' || p == nullptr || p->Kind() != NodeKind::Letter || !IsWordLetter(p->symbol)) {
    vlmr::ReportPipelineError(ERROR_WORD_NO_BOUNDARY);
    return false;
  }
  SegmentNode* last = p;
  for (SegmentNode* x = vlmr::NextNode(ctx, p); x != nullptr && x->Kind() == NodeKind::Letter && x->symbol != '&';
       x = vlmr::NextNode(ctx, x)) {
    if (!IsWordLetter(x->symbol)) {
      vlmr::ReportPipelineError(ERROR_WORD_BAD_LETTER);
      return false;
    }
    last = x;
  }
  w.emphasis = tilde != nullptr;
  w.deemphasis = backquote != nullptr;
  if (tilde != nullptr) vlmr::FreeNode(ctx, tilde, vlmr::NODE_AFTER);
  if (backquote != nullptr) vlmr::FreeNode(ctx, backquote, vlmr::NODE_AFTER);

  n->SetKind(NodeKind::Phonetic);
  w.curFirst = p;
  w.curLast = last;
  st.dictionaryFlags = 0;
  st.wordClass = 0;
  st.elision = 0;
  st.lastAffix = nullptr;

  // A part of a hyphenated word that follows the part before it (dites-moi, grand-mère). The
  // euphonic t of a-t-il stays with its pronoun: stage 1 leaves "t-il" as one word.
  const bool afterHyphen = (p->flags & LETTER_AFTER_HYPHEN) != 0;
  p->flags &= ~LETTER_AFTER_HYPHEN;
  n->flags &= ~(BOUNDARY_AFTER_HYPHEN | BOUNDARY_FEMININE);
  if (afterHyphen) n->flags |= BOUNDARY_AFTER_HYPHEN;
  if (IsEuphonicT(ctx, p, last)) p->next->flags &= ~LETTER_AFTER_HYPHEN;
  if (!afterHyphen && IsFeminineNoun(ctx, p, last)) n->flags |= BOUNDARY_FEMININE;
  const bool plainVerbEnding = EndsInVerbPlural(ctx, p, last);
  const CloseMidEnding closeMid = FindCloseMidEnding(ctx, p, last);

  const bool whole = AnalyseMorphology(ctx);
  if (!whole || st.dictionaryFlags != 0) {
    n->second = st.wordClass;
    SegmentNode* prev = w.prevBoundary;
    if (prev != nullptr && prev->Kind() == NodeKind::Phonetic) {
      const uint8_t pc = prev->second;
      const SegmentNode* prevFirst = prev->next;
      if (pc == WC_OBJECT_PRONOUN || pc == WC_PRECLITIC || pc == WC_SUBJECT ||
          (pc == WC_NEGATION && prevFirst != nullptr && prevFirst->symbol == 'N')) {
        n->second = WC_VERB;
      }
      // An -ent word after the relative qui or the object les is a verb: qui commencent,
      // les prennent (a noun after les would end in -s).
      if (plainVerbEnding && (IsWord(ctx, prev, pc, WC_RELATIVE, "KI") || IsWord(ctx, prev, pc, WC_DEFINITE, "LEZ"))) {
        n->second = WC_VERB;
      }
    }
    ApplyLetterToSound(ctx);
    if (closeMid != CloseMidEnding::kNone && w.fromUserLexicon == 0) CloseLastMidVowel(ctx, closeMid);
  }
  // A word with nothing left after its boundary has lost its last node.
  if (w.curLast == nullptr || w.curLast == w.curBoundary) st.lastNodeFreed = 1;
  if (st.lastNodeFreed == 0 && w.fromUserLexicon == 0) AssignLexicalStress(ctx, st.dictionaryFlags);
  if (n->second == 0) n->second = st.wordClass;
  // A pronoun after a hyphen follows its verb (dites-moi, prenez-le, vont-ils): it ends the group,
  // keeps its stress and its vowel, and nothing links from it unless another hyphen follows.
  if (afterHyphen && IsCliticPronounClass(n->second)) {
    n->second = WC_NONE;
    n->symbol = '&';
  }
  ApplyStressMarks(ctx);
  return true;
}

}  // namespace fr

// French letter-to-sound conversion and lexical stress.
#include "lang/french/letter_to_sound.h"

#include <cstring>

#include "lang/french/alphabet.h"
#include "lang/french/lts_rules.h"
#include "pipeline/engine_context.h"
#include "pipeline/word_stage.h"

namespace fr {

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

// Flag a word's boundary carries when the word is a plural subject ("ils", "elles"): the verb
// ending of the next word is read as such.
constexpr uint32_t kVerbFollowsFlag = 0x20;

// Right-context flag bits with a fixed meaning for the conversion itself.
constexpr uint32_t kNothingToTheRight = 0x1;  // F1
constexpr uint32_t kConditionNegated = 0x8000;

constexpr uint8_t kWordClassVerb = 13;
constexpr uint8_t kWordClassElidedPronoun = 3;

SegmentNode* Step(EngineContext& ctx, SegmentNode* node, int direction) {
  return direction == CONTEXT_FORWARD ? vlmr::NextNode(ctx, node) : vlmr::PrevNode(ctx, node);
}

bool ItemMatches(uint8_t item, const SegmentNode* node) {
  if ((item & CTX_FEATURE_ITEM) == 0) return node->symbol == item;
  const int k = item & 0x7F;
  const uint16_t code = static_cast<uint16_t>(((k >> 3) << 8) | (1u << (k & 7)));
  return HasFeature(node->symbol, code);
}

// No vowel between `start` and a boundary before it (walking backward whatever the direction).
bool IsInitial(EngineContext& ctx, SegmentNode* start) {
  for (SegmentNode* n = vlmr::PrevNode(ctx, start); n != nullptr; n = vlmr::PrevNode(ctx, n)) {
    if (HasFeature(n->symbol, FEA_BOUNDARY)) return true;
    if (HasFeature(n->symbol, FEA_VOWEL_OR_GLIDE)) return false;
    if (n->symbol == 'Y') {
      const SegmentNode* before = vlmr::PrevNode(ctx, n);
      if (before != nullptr && HasFeature(before->symbol, FEA_CONSONANT)) return false;
    }
  }
  return false;
}

// The next node is a consonant and the one beyond it has the same symbol.
bool IsDoubled(EngineContext& ctx, SegmentNode* start, int direction) {
  SegmentNode* first = Step(ctx, start, direction);
  if (first == nullptr || !HasFeature(first->symbol, FEA_CONSONANT)) return false;
  SegmentNode* second = Step(ctx, first, direction);
  return second != nullptr && second->symbol == first->symbol;
}

// A node test alternative: one node against every item, or a sequence of nodes against one item
// each.
bool NodeTest(EngineContext& ctx, uint8_t head, const uint8_t* items, SegmentNode* start, int direction) {
  const int mode = head & CTX_NODE_NOT_ALL;
  if ((head & CTX_SEQUENCE) != 0) {
    const int length = (head & 3) + 2;
    int matched = 0;
    SegmentNode* node = start;
    for (int i = 0; i < length; ++i) {
      if (items[i] == 0) return false;  // fewer items than nodes
      node = Step(ctx, node, direction);
      if (node == nullptr) return false;
      if (ItemMatches(items[i], node)) {
        ++matched;
      } else if (mode == CTX_NODE_NOT_ALL) {
        return true;
      }
    }
    switch (mode) {
      case CTX_NODE_ALL: return matched == length;
      case CTX_NODE_NONE: return matched == 0;
      case CTX_NODE_ANY: return matched > 0;
      default: return false;  // not all: every node matched
    }
  }
  SegmentNode* node = Step(ctx, start, direction);
  if (node == nullptr) return false;
  int count = 0;
  int matched = 0;
  for (const uint8_t* item = items; *item != 0; ++item, ++count) {
    if (ItemMatches(*item, node)) ++matched;
  }
  switch (mode) {
    case CTX_NODE_ALL: return matched == count;
    case CTX_NODE_NONE: return matched == 0;
    case CTX_NODE_ANY: return matched > 0;
    default: return matched < count;
  }
}

bool ConditionHolds(uint32_t c1, uint32_t c2, uint32_t f1, uint32_t f2) {
  if ((c1 & kConditionNegated) != 0) return (f1 & c1) == 0 && (f2 & c2) == 0;
  if ((c2 & kConditionNegated) != 0) return (f1 & c1) != 0 || (f2 & c2) != 0;
  return (f1 & c1) == c1 && (f2 & c2) == c2;
}

bool IsRuleLetter(uint8_t s) { return (s >= '@' && s <= '[') || (s >= '1' && s <= '5'); }

bool IsGlide(uint8_t s) { return s == 'Y' || s == 'W' || s == 'h'; }

// The first rule of the letter's list that applies at x; `leftmost` receives the leftmost letter
// it covers.
const LetterToSoundRule* ChooseRule(EngineContext& ctx, SegmentNode* x, uint32_t f1, uint32_t f2,
                                    int32_t consonantCount, SegmentNode*& leftmost) {
  const LetterToSoundRuleSet& set = LetterToSoundRules;
  const int first = set.firstRule[x->symbol];
  const int count = set.ruleCount[x->symbol];
  for (int i = first; i < first + count; ++i) {
    const LetterToSoundRule& rule = set.rules[i];
    if (!ConditionHolds(rule.c1, rule.c2, f1, f2)) continue;
    SegmentNode* covered = x;
    bool lettersMatch = true;
    for (const char* letter = set.Letters(rule); *letter != 0; ++letter) {
      SegmentNode* before = vlmr::PrevNode(ctx, covered);
      if (before == nullptr || before->Kind() != NodeKind::Letter ||
          before->symbol != static_cast<uint8_t>(*letter)) {
        lettersMatch = false;
        break;
      }
      covered = before;
    }
    if (!lettersMatch) continue;
    if (!MatchRuleContext(ctx, set.Context(rule), covered, CONTEXT_BACKWARD, consonantCount)) continue;
    leftmost = covered;
    return &rule;
  }
  return nullptr;
}

}  // namespace

bool MatchRuleContext(EngineContext& ctx, const uint8_t* pattern, SegmentNode* start, int direction,
                      int32_t consonantCount) {
  if (pattern == nullptr || start == nullptr) return false;
  if (*pattern == CTX_END) return true;  // the empty pattern always holds
  const uint8_t* p = pattern;
  while (*p != CTX_END) {
    const uint8_t head = *p++;
    const uint8_t* items = p;
    while (*p != 0) ++p;
    ++p;
    bool holds = false;
    switch (head & 0xE0) {
      case CTX_INITIAL:
        holds = IsInitial(ctx, start);
        break;
      case CTX_NOT_INITIAL:
        holds = !IsInitial(ctx, start);
        break;
      case CTX_COUNT_2:
        if (consonantCount < 2) return false;
        holds = true;
        break;
      case CTX_DOUBLED:
        holds = IsDoubled(ctx, start, direction);
        break;
      default:
        holds = NodeTest(ctx, head, items, start, direction);
        break;
    }
    if (holds) return true;
  }
  return false;
}

void ApplyLetterToSound(EngineContext& ctx) {
  vlmr::WordStageShared& word = vlmr::SharedWordStage(ctx);
  SegmentNode* const boundary = word.curBoundary;
  if (boundary == nullptr || word.curLast == nullptr) return;

  uint32_t f1 = kNothingToTheRight;
  uint32_t f2 = 0;
  if ((boundary->value == 1 && boundary->second == kWordClassElidedPronoun) || boundary->second == kWordClassVerb) {
    f2 = 1;
  }
  if (word.prevBoundary != nullptr && (word.prevBoundary->flags & kVerbFollowsFlag) != 0) {
    f2 = 1;
    word.prevBoundary->flags &= ~kVerbFollowsFlag;
  }
  int32_t consonantCount = 1;
  uint8_t rightSymbol = 0;   // the last phoneme a rule produced (to the right of x)
  uint8_t lastInserted = 0;  // the phoneme node just inserted to the right of x, if any

  SegmentNode* x = word.curLast;
  while (x != nullptr && x != boundary) {
    SegmentNode* before = vlmr::PrevNode(ctx, x);
    if (x->Kind() != NodeKind::Letter) {
      // A phoneme from the lexicon or the dictionary, or a boundary inside the word. A stem's
      // last consonant that the ending's letters say again is said once (bel + le, nouvel + le).
      if (lastInserted != 0 && x->symbol == lastInserted && HasFeature(x->symbol, FEA_CONSONANT) &&
          x->Kind() == NodeKind::Phonetic) {
        if (word.curFirst == x) word.curFirst = x->next;
        vlmr::FreeNode(ctx, x, vlmr::NODE_BEFORE);
        lastInserted = 0;
        x = before;
        continue;
      }
      f1 = 0;
      if (before != nullptr && before->symbol == '[') {
        if (!HasFeature(x->symbol, FEA_CONSONANT)) {
          f1 = 2;
        } else {
          ++consonantCount;
        }
      }
      lastInserted = 0;
      x = before;
      continue;
    }
    if (!IsRuleLetter(x->symbol)) {
      if (x == word.curLast) word.curLast = before;
      vlmr::FreeNode(ctx, x, vlmr::NODE_BEFORE);
      x = before;
      continue;
    }

    SegmentNode* leftmost = x;
    const LetterToSoundRule* rule = ChooseRule(ctx, x, f1, f2, consonantCount, leftmost);
    SegmentNode* left = vlmr::PrevNode(ctx, leftmost);
    if (left == nullptr) return;  // no boundary in front of the word: leave it as it is

    // The covered letters go; the rule's phonemes take their place.
    bool lastDeleted = false;
    for (SegmentNode* n = leftmost;;) {
      SegmentNode* next = n->next;
      const bool end = n == x;
      if (n == word.curLast) lastDeleted = true;
      vlmr::FreeNode(ctx, n, vlmr::NODE_AFTER);
      if (end) break;
      n = next;
    }
    const char* phonemes = rule != nullptr ? LetterToSoundRules.Phonemes(*rule) : "";
    SegmentNode* rightmostInserted = nullptr;
    for (int i = static_cast<int>(std::strlen(phonemes)) - 1; i >= 0; --i) {
      const uint8_t ph = static_cast<uint8_t>(phonemes[i]);
      // A consonant written twice is said once.
      const bool repeated = ph == lastInserted && (HasFeature(ph, FEA_CONSONANT) || ph == '_');
      if (!repeated) {
        SegmentNode* node = vlmr::AllocNode(ctx, left, vlmr::NODE_AFTER, NodeKind::Phonetic, ph);
        if (node != nullptr) {
          if (rightmostInserted == nullptr) rightmostInserted = node;
          lastInserted = ph;
        }
      }
      // Consonants produced since the last vowel, counted whether inserted or not.
      if (HasFeature(ph, FEA_VOWEL)) {
        consonantCount = 0;
      } else if (ph == '[') {
        if (rightSymbol != 0 && HasFeature(rightSymbol, FEA_PHONEME)) continue;
      } else if (!(consonantCount == 1 &&
                   (ph == '_' || (HasFeature(ph, FEA_CONSONANT) && IsGlide(rightSymbol))))) {
        ++consonantCount;
      }
      rightSymbol = ph;
    }
    if (lastDeleted) word.curLast = rightmostInserted != nullptr ? rightmostInserted : left;

    if ((f2 & 1) != 0) boundary->second = kWordClassVerb;
    if (rule != nullptr) {
      f2 = rule->s2 & ~kConditionNegated;
      const uint32_t t = rule->s1 & ~kConditionNegated;
      if (t == kNothingToTheRight) {
        f1 |= kNothingToTheRight;
      } else if (t != 0) {
        f1 = t;
      }
    }
    x = left;
  }
}

void AssignLexicalStress(EngineContext& ctx, uint8_t dictionaryStressByte) {
  vlmr::WordStageShared& word = vlmr::SharedWordStage(ctx);
  SegmentNode* const boundary = word.curBoundary;
  if (boundary == nullptr || word.curLast == nullptr) return;
  const int level = word.emphasis != 0 ? 3 : (word.deemphasis != 0 ? 1 : 2);

  SegmentNode* vowel = nullptr;
  SegmentNode* leftmostSchwa = nullptr;
  bool reachedBoundary = false;
  for (SegmentNode* n = word.curLast; n != nullptr; n = vlmr::PrevNode(ctx, n)) {
    if (n == boundary) {
      reachedBoundary = true;
      break;
    }
    if (n->Kind() != NodeKind::Phonetic || !HasFeature(n->symbol, FEA_VOWEL)) continue;
    if (n->symbol == '@') {
      leftmostSchwa = n;
    } else {
      vowel = n;
      break;
    }
  }
  if (vowel == nullptr) {
    if (reachedBoundary && leftmostSchwa != nullptr) leftmostSchwa->SetStress(level);
    return;
  }
  if (dictionaryStressByte != 0) {
    // A class-only dictionary entry: stressed only when one of its four fields asks for it.
    bool stressed = false;
    for (int field = 0; field < 4; ++field) stressed |= ((dictionaryStressByte >> (2 * field)) & 3) == 3;
    if (!stressed) return;
  }
  vowel->SetStress(level);
}

}  // namespace fr

#include "pipeline/norm_rules.h"

#include <array>
#include <cstring>

#include "pipeline/reading_actions.h"

namespace vlmr {

namespace {

// A run of opcodes: `first` is the operation with `minCount` operands, the following numbers
// take one operand more each, up to `maxCount`.
struct OpcodeRun {
  RuleOp op;
  uint8_t first;
  uint8_t minCount;
  uint8_t maxCount;
};

using DecodeTable = std::array<RuleOpcode, RULE_OPCODE_LIMIT>;

template <size_t N>
constexpr DecodeTable MakeTable(const OpcodeRun (&runs)[N]) {
  DecodeTable t{};
  for (auto& e : t) e = {RuleOp::Error, 0};
  for (const OpcodeRun& r : runs) {
    for (int n = r.minCount; n <= r.maxCount; ++n) t[r.first + n - r.minCount] = {r.op, static_cast<uint8_t>(n)};
  }
  return t;
}

constexpr OpcodeRun kFrenchRuns[] = {
    {RuleOp::Not, 3, 1, 1},          {RuleOp::And, 4, 2, 5},           {RuleOp::Or, 8, 2, 5},
    {RuleOp::True, 12, 0, 0},        {RuleOp::False, 13, 0, 0},        {RuleOp::RegSet, 14, 0, 0},
    {RuleOp::RegEq, 15, 0, 0},       {RuleOp::RegSame, 16, 1, 1},      {RuleOp::RegIn, 17, 0, 0},
    {RuleOp::RegLess, 18, 0, 0},     {RuleOp::RegGrew, 19, 1, 1},      {RuleOp::RegGreater, 20, 0, 0},
    {RuleOp::RegShrank, 21, 1, 1},   {RuleOp::Back, 22, 0, 0},         {RuleOp::BackSkip, 23, 0, 0},
    {RuleOp::Forward, 24, 0, 0},     {RuleOp::ForwardSkip, 25, 0, 0},  {RuleOp::Home, 26, 0, 0},
    {RuleOp::MoveByRegister, 27, 0, 0}, {RuleOp::EntryIs, 28, 0, 0},   {RuleOp::Delimiter, 32, 0, 0},
    {RuleOp::HasClass, 33, 1, 1},    {RuleOp::HasAny, 34, 2, 3},       {RuleOp::HasAll, 36, 2, 3},
    {RuleOp::BackAny, 38, 1, 4},     {RuleOp::BackAll, 42, 2, 3},      {RuleOp::ForwardAny, 44, 1, 3},
    {RuleOp::ForwardAll, 47, 2, 3},  {RuleOp::NearAny, 49, 1, 3},      {RuleOp::NearAll, 52, 2, 3},
    {RuleOp::NearList, 54, 1, 2},    {RuleOp::ExpandNonEmpty, 56, 0, 0}, {RuleOp::Expand, 57, 0, 0},
    {RuleOp::Vocabulary, 58, 0, 0},  {RuleOp::VocabularyAlt, 59, 0, 0}, {RuleOp::SpellOut, 60, 0, 0},
    {RuleOp::SetClass, 62, 0, 0},    {RuleOp::ClearClass, 63, 0, 0},   {RuleOp::SetDelimiter, 64, 0, 0},
    {RuleOp::InsertAfter, 65, 0, 0}, {RuleOp::InsertBefore, 66, 0, 0}, {RuleOp::Delete, 67, 0, 0},
    {RuleOp::Unlink, 68, 0, 0},      {RuleOp::ReinsertBefore, 69, 0, 0}, {RuleOp::ReinsertAfter, 70, 0, 0},
    {RuleOp::JoinPrevious, 71, 0, 0}, {RuleOp::Date, 72, 0, 0},        {RuleOp::Ordinal, 73, 0, 0},
    {RuleOp::Cardinal, 74, 0, 0},    {RuleOp::Number, 75, 0, 0},       {RuleOp::Grouped0, 76, 0, 0},
    {RuleOp::Grouped1, 77, 0, 0},    {RuleOp::DigitPairs, 78, 0, 0},   {RuleOp::Value, 79, 0, 0},
    {RuleOp::CapitalWord, 80, 0, 0}, {RuleOp::RegFirstChar, 81, 0, 0}, {RuleOp::RegLastChar, 82, 0, 0},
    {RuleOp::RegLength, 83, 0, 0},   {RuleOp::RegValue, 84, 0, 0},
};

constexpr OpcodeRun kItalianSpanishRuns[] = {
    {RuleOp::Not, 3, 1, 1},          {RuleOp::And, 4, 2, 6},           {RuleOp::Or, 9, 2, 5},
    {RuleOp::True, 13, 0, 0},        {RuleOp::False, 14, 0, 0},        {RuleOp::RegSet, 15, 0, 0},
    {RuleOp::RegEq, 16, 0, 0},       {RuleOp::RegSame, 17, 1, 1},      {RuleOp::RegIn, 18, 0, 0},
    {RuleOp::RegLess, 19, 0, 0},     {RuleOp::RegGrew, 20, 1, 1},      {RuleOp::RegGreater, 21, 0, 0},
    {RuleOp::RegShrank, 22, 1, 1},   {RuleOp::Back, 23, 0, 0},         {RuleOp::BackSkip, 24, 0, 0},
    {RuleOp::Forward, 25, 0, 0},     {RuleOp::ForwardSkip, 26, 0, 0},  {RuleOp::Home, 27, 0, 0},
    {RuleOp::MoveByRegister, 28, 0, 0}, {RuleOp::EntryIs, 29, 0, 0},   {RuleOp::Delimiter, 33, 0, 0},
    {RuleOp::HasClass, 34, 1, 1},    {RuleOp::HasAny, 35, 2, 3},       {RuleOp::HasAll, 37, 2, 3},
    {RuleOp::BackAny, 39, 1, 5},     {RuleOp::BackAll, 44, 2, 3},      {RuleOp::ForwardAny, 46, 1, 5},
    {RuleOp::ForwardAll, 51, 2, 3},  {RuleOp::NearAny, 53, 1, 5},      {RuleOp::NearAll, 58, 2, 3},
    {RuleOp::NearList, 60, 1, 2},    {RuleOp::ExpandNonEmpty, 62, 0, 0}, {RuleOp::Expand, 63, 0, 0},
    {RuleOp::Vocabulary, 64, 0, 0},  {RuleOp::VocabularyAlt, 65, 0, 0}, {RuleOp::SpellOut, 66, 0, 0},
    {RuleOp::SetClass, 68, 0, 0},    {RuleOp::ClearClass, 69, 0, 0},   {RuleOp::SetDelimiter, 70, 0, 0},
    {RuleOp::InsertAfter, 71, 0, 0}, {RuleOp::InsertBefore, 72, 0, 0}, {RuleOp::Delete, 73, 0, 0},
    {RuleOp::Unlink, 74, 0, 0},      {RuleOp::ReinsertBefore, 75, 0, 0}, {RuleOp::ReinsertAfter, 76, 0, 0},
    {RuleOp::JoinPrevious, 77, 0, 0}, {RuleOp::Date, 78, 0, 0},        {RuleOp::Ordinal, 79, 0, 0},
    {RuleOp::Cardinal, 80, 0, 0},    {RuleOp::Count, 81, 0, 0},        {RuleOp::Fraction, 82, 0, 0},
    {RuleOp::Grouped0, 83, 0, 0},    {RuleOp::Grouped1, 84, 0, 0},     {RuleOp::DigitPairs, 85, 0, 0},
    {RuleOp::Value, 86, 0, 0},       {RuleOp::CapitalWord, 87, 0, 0},  {RuleOp::RegFirstChar, 88, 0, 0},
    {RuleOp::RegLastChar, 89, 0, 0}, {RuleOp::RegLength, 90, 0, 0},    {RuleOp::RegValue, 91, 0, 0},
};

constexpr OpcodeRun kGermanRuns[] = {
    {RuleOp::Not, 2, 1, 1},          {RuleOp::And, 3, 2, 5},           {RuleOp::Or, 7, 2, 5},
    {RuleOp::True, 11, 0, 0},        {RuleOp::False, 12, 0, 0},        {RuleOp::RegSet, 13, 0, 0},
    {RuleOp::RegEq, 14, 0, 0},       {RuleOp::RegSame, 15, 1, 1},      {RuleOp::RegIn, 16, 0, 0},
    {RuleOp::RegLess, 17, 0, 0},     {RuleOp::RegGrew, 18, 1, 1},      {RuleOp::RegGreater, 19, 0, 0},
    {RuleOp::RegShrank, 20, 1, 1},   {RuleOp::Back, 21, 0, 0},         {RuleOp::BackSkip, 22, 0, 0},
    {RuleOp::Forward, 23, 0, 0},     {RuleOp::ForwardSkip, 24, 0, 0},  {RuleOp::Home, 25, 0, 0},
    {RuleOp::MoveByRegister, 26, 0, 0}, {RuleOp::EntryIs, 27, 0, 0},   {RuleOp::Delimiter, 31, 0, 0},
    {RuleOp::HasClass, 32, 1, 1},    {RuleOp::HasAny, 33, 2, 3},       {RuleOp::HasAll, 35, 2, 3},
    {RuleOp::BackAny, 37, 1, 4},     {RuleOp::BackAll, 41, 2, 3},      {RuleOp::ForwardAny, 43, 1, 3},
    {RuleOp::ForwardAll, 46, 2, 3},  {RuleOp::NearAny, 48, 1, 3},      {RuleOp::NearAll, 51, 2, 3},
    {RuleOp::NearList, 53, 1, 2},    {RuleOp::ExpandNonEmpty, 55, 0, 0}, {RuleOp::Expand, 56, 0, 0},
    {RuleOp::Vocabulary, 57, 0, 0},  {RuleOp::VocabularyAlt, 58, 0, 0}, {RuleOp::SpellOut, 59, 0, 0},
    {RuleOp::SetClass, 61, 0, 0},    {RuleOp::ClearClass, 62, 0, 0},   {RuleOp::SetDelimiter, 63, 0, 0},
    {RuleOp::InsertAfter, 64, 0, 0}, {RuleOp::InsertBefore, 65, 0, 0}, {RuleOp::Delete, 66, 0, 0},
    {RuleOp::Unlink, 67, 0, 0},      {RuleOp::ReinsertBefore, 68, 0, 0}, {RuleOp::ReinsertAfter, 69, 0, 0},
    {RuleOp::JoinPrevious, 70, 0, 0}, {RuleOp::Date, 71, 0, 0},        {RuleOp::Ordinal, 72, 0, 0},
    {RuleOp::Cardinal, 73, 0, 0},    {RuleOp::Fraction, 74, 0, 0},     {RuleOp::Grouped0, 75, 0, 0},
    {RuleOp::Grouped1, 76, 0, 0},    {RuleOp::DigitPairs, 77, 0, 0},   {RuleOp::Value, 78, 0, 0},
    {RuleOp::CapitalWord, 79, 0, 0}, {RuleOp::RegFirstChar, 80, 0, 0}, {RuleOp::RegLength, 81, 0, 0},
    {RuleOp::RegValue, 82, 0, 0},
};

constexpr DecodeTable kFrenchTable = MakeTable(kFrenchRuns);
constexpr DecodeTable kItalianSpanishTable = MakeTable(kItalianSpanishRuns);
constexpr DecodeTable kGermanTable = MakeTable(kGermanRuns);

bool IsHead(const TextFrontEnd& fe, const TextToken* t) { return t == &fe.head; }

bool TokenHas(const TextToken* t, int32_t cls) { return cls >= 0 && t != nullptr && HasClass(cls, &t->classes); }

// One rule run: reads words from fe.programPosition, never beyond `end`.
class Evaluator {
 public:
  Evaluator(TextFrontEnd& fe, const NormRuleOps& rules, const uint16_t* end, uint32_t listId)
      : fe_(fe), rules_(rules), ops_(fe.Ops()), end_(end), listId_(listId) {}

  int16_t Eval(TextToken** var, TextToken** ruleToken, int32_t depth) {
    if (depth > MAX_RULE_NESTING) return Malformed();
    uint16_t word;
    if (!Read(&word)) return 0;
    RuleOpcode code = DecodeRuleOpcode(rules_.build, word);
    int16_t& reg = fe_.ruleRegister;
    switch (code.op) {
      case RuleOp::Error:
        fe_.RecordError(RULE_ERR_UNKNOWN_OPCODE);
        return 1;
      case RuleOp::MarkerTrue:
      case RuleOp::True:
        return 1;
      case RuleOp::False:
        return 0;
      case RuleOp::Not: {
        int16_t r = Eval(var, ruleToken, depth + 1);
        if (bad_) return 0;
        return r ? 0 : 1;
      }
      case RuleOp::And:
      case RuleOp::Or: {
        // Every operand is evaluated: later ones may carry actions.
        bool all = true, any = false;
        for (int i = 0; i < code.count; ++i) {
          bool r = Eval(var, ruleToken, depth + 1) != 0;
          if (bad_) return 0;
          all = all && r;
          any = any || r;
        }
        return (code.op == RuleOp::And ? all : any) ? 1 : 0;
      }
      case RuleOp::RegSame:
      case RuleOp::RegGrew:
      case RuleOp::RegShrank: {
        int16_t before = reg;
        Eval(var, ruleToken, depth + 1);
        if (bad_) return 0;
        if (code.op == RuleOp::RegSame) return reg == before;
        if (code.op == RuleOp::RegGrew) return reg > before;
        return reg < before;
      }
      case RuleOp::RegSet: {
        int16_t k;
        if (!ReadSigned(&k)) return 0;
        reg = k;
        return 1;
      }
      case RuleOp::RegEq:
      case RuleOp::RegLess:
      case RuleOp::RegGreater: {
        int16_t k;
        if (!ReadSigned(&k)) return 0;
        if (code.op == RuleOp::RegEq) return reg == k;
        if (code.op == RuleOp::RegLess) return reg < k;
        return reg > k;
      }
      case RuleOp::RegIn: {
        int16_t lo, hi;
        if (!ReadSigned(&lo) || !ReadSigned(&hi)) return 0;
        return lo <= reg && reg <= hi;
      }
      case RuleOp::Back:
      case RuleOp::BackSkip:
      case RuleOp::Forward:
      case RuleOp::ForwardSkip: {
        uint16_t n;
        if (!Read(&n)) return 0;
        bool back = code.op == RuleOp::Back || code.op == RuleOp::BackSkip;
        bool skip = code.op == RuleOp::BackSkip || code.op == RuleOp::ForwardSkip;
        return Move(var, back ? -1 : 1, n, skip);
      }
      case RuleOp::Home:
        *var = *ruleToken;
        return 1;
      case RuleOp::MoveByRegister:
        return Move(var, reg < 0 ? -1 : 1, reg < 0 ? -static_cast<int32_t>(reg) : reg, false);
      case RuleOp::EntryIs: {
        uint16_t k;
        if (!Read(&k)) return 0;
        return !IsHead(fe_, *var) && (*var)->entryId == k;
      }
      case RuleOp::Delimiter: {
        uint16_t c;
        if (!Read(&c)) return 0;
        return TestDelimiter(fe_, *var, c);
      }
      case RuleOp::HasClass:
      case RuleOp::HasAny:
      case RuleOp::HasAll: {
        ClassSet set;
        if (!ReadClasses(code.count, &set)) return 0;
        if (IsHead(fe_, *var)) return 0;
        return TestClasses(set, *var, code.op == RuleOp::HasAll ? 2 : 1);
      }
      case RuleOp::BackAny:
      case RuleOp::BackAll:
      case RuleOp::ForwardAny:
      case RuleOp::ForwardAll:
      case RuleOp::NearAny:
      case RuleOp::NearAll: {
        ClassSet set;
        uint16_t d;
        if (!ReadClasses(code.count, &set) || !Read(&d)) return 0;
        int32_t mode = (code.op == RuleOp::BackAll || code.op == RuleOp::ForwardAll || code.op == RuleOp::NearAll) ? 2 : 1;
        bool back = code.op == RuleOp::BackAny || code.op == RuleOp::BackAll;
        bool forward = code.op == RuleOp::ForwardAny || code.op == RuleOp::ForwardAll;
        if (back) return FindNeighbourByClass(fe_, set, *var, -1, d, mode);
        if (forward) return FindNeighbourByClass(fe_, set, *var, 1, d, mode);
        return FindNeighbourByClass(fe_, set, *var, -1, d, mode) || FindNeighbourByClass(fe_, set, *var, 1, d, mode);
      }
      case RuleOp::NearList: {
        uint32_t lists[2];
        uint16_t w, d;
        for (int i = 0; i < code.count; ++i) {
          if (!Read(&w)) return 0;
          lists[i] = w;
        }
        if (!Read(&d)) return 0;
        return FindNeighbourByList(fe_, lists, code.count, *var, -1, d) ||
               FindNeighbourByList(fe_, lists, code.count, *var, 1, d);
      }
      case RuleOp::ExpandNonEmpty:
      case RuleOp::Expand:
        if (IsHead(fe_, *var)) return 0;
        if (ops_ == nullptr || ops_->ApplyExpansion == nullptr) return Missing();
        return ops_->ApplyExpansion(fe_, *var, listId_, code.op == RuleOp::ExpandNonEmpty ? 1 : 0) > 0;
      case RuleOp::Vocabulary:
      case RuleOp::VocabularyAlt: {
        uint16_t k;
        if (!Read(&k)) return 0;
        return ReplaceByVocabulary(fe_, rules_, *var, listId_, k);
      }
      case RuleOp::SpellOut:
        return SpellOutAction(fe_, rules_, *var, listId_, true);
      case RuleOp::SetClass:
      case RuleOp::ClearClass: {
        uint16_t c;
        if (!Read(&c)) return 0;
        if (c >= CLASS_COUNT) {
          fe_.RecordError(RULE_ERR_BAD_OPERAND);
          return 0;
        }
        if (IsHead(fe_, *var)) return 0;
        if (code.op == RuleOp::SetClass) vlmr::SetClass(c, &(*var)->classes);
        else vlmr::ClearClass(c, &(*var)->classes);
        return 1;
      }
      case RuleOp::SetDelimiter: {
        uint16_t c;
        if (!Read(&c)) return 0;
        if (IsHead(fe_, *var)) return 0;
        return vlmr::SetDelimiter(*var, static_cast<uint8_t>(c), listId_);
      }
      case RuleOp::InsertAfter:
      case RuleOp::InsertBefore: {
        uint16_t k;
        if (!Read(&k)) return 0;
        return InsertVocabulary(fe_, *var, listId_, code.op == RuleOp::InsertAfter ? 1 : -1, k);
      }
      case RuleOp::Delete:
      case RuleOp::Unlink: {
        TextToken* t = *var;
        if (IsHead(fe_, t)) return 0;
        TextToken* prev = t->prev;
        if (*ruleToken == t) *ruleToken = prev;
        if (code.op == RuleOp::Delete) DeleteToken(fe_, t, TOKEN_BEFORE);
        else UnlinkToken(fe_, t, TOKEN_BEFORE);
        *var = prev;
        return 1;
      }
      case RuleOp::ReinsertBefore:
      case RuleOp::ReinsertAfter: {
        if (fe_.cachedToken == nullptr) {
          // Nothing to put back: the rule fails instead of reading through an empty cache.
          fe_.RecordError(FE_ERR_NO_CACHED_TOKEN);
          return 0;
        }
        TextToken* t = ReinsertCachedToken(fe_, *var, code.op == RuleOp::ReinsertAfter ? TOKEN_AFTER : TOKEN_BEFORE);
        if (t == nullptr) return 0;
        *var = t;
        return 1;
      }
      case RuleOp::JoinPrevious:
        return !IsHead(fe_, *var) && JoinPreviousAction(fe_, *var, listId_);
      case RuleOp::Date: {
        if (IsHead(fe_, *var)) return 0;
        if (ops_ == nullptr || ops_->ReadDateAction == nullptr) return Missing();
        // The action's own result decides: a date it could not read fails the rule.
        return ops_->ReadDateAction(fe_, var, listId_) > 0;
      }
      case RuleOp::Number:
      case RuleOp::Count:
      case RuleOp::Fraction: {
        if (IsHead(fe_, *var)) return 0;
        int32_t (*action)(TextFrontEnd&, TextToken*, uint32_t) = nullptr;
        if (ops_ != nullptr) {
          action = code.op == RuleOp::Number  ? ops_->ReadNumberAction
                   : code.op == RuleOp::Count ? ops_->ReadCountAction
                                              : ops_->ReadFractionAction;
        }
        if (action == nullptr) return Missing();
        return action(fe_, *var, listId_) > 0;
      }
      case RuleOp::Ordinal:
        return ReadOrdinalAction(fe_, rules_, *var, listId_);
      case RuleOp::Cardinal:
        return ReadCardinalAction(fe_, rules_, *var, listId_);
      case RuleOp::Grouped0:
      case RuleOp::Grouped1: {
        TextToken* t = *var;
        if (!ReadGroupedNumberAction(fe_, rules_, &t, listId_, code.op == RuleOp::Grouped0 ? 0 : 1)) return 0;
        *var = t;
        *ruleToken = t;
        return 1;
      }
      case RuleOp::DigitPairs:
        return ReadDigitPairsAction(fe_, rules_, *var, listId_);
      case RuleOp::Value:
        return ReadValueAction(fe_, rules_, *var, listId_);
      case RuleOp::CapitalWord:
        return CapitalWordAction(fe_, rules_, *var, listId_);
      case RuleOp::RegFirstChar:
      case RuleOp::RegLastChar: {
        const TextToken* t = *var;
        reg = 0;
        if (!IsHead(fe_, t) && t->text != nullptr && t->length > 0) {
          reg = static_cast<uint8_t>(t->text[code.op == RuleOp::RegFirstChar ? 0 : t->length - 1]);
        }
        return 1;
      }
      case RuleOp::RegLength:
        reg = IsHead(fe_, *var) ? 0 : static_cast<int16_t>((*var)->length);
        return 1;
      case RuleOp::RegValue:
        reg = IsHead(fe_, *var) ? 0 : static_cast<int16_t>(static_cast<uint16_t>((*var)->value & 0xFFFF));
        return 1;
    }
    return 0;
  }

  bool bad() const { return bad_; }

 private:
  bool Read(uint16_t* w) {
    if (bad_ || fe_.programPosition >= end_) {
      Malformed();
      return false;
    }
    *w = *fe_.programPosition++;
    return true;
  }
  bool ReadSigned(int16_t* k) {
    uint16_t w;
    if (!Read(&w)) return false;
    *k = static_cast<int16_t>(w);
    return true;
  }
  bool ReadClasses(int count, ClassSet* set) {
    *set = ClassSet{};
    for (int i = 0; i < count; ++i) {
      uint16_t c;
      if (!Read(&c)) return false;
      if (c < CLASS_COUNT) vlmr::SetClass(c, set);
    }
    return true;
  }
  int16_t Malformed() {
    if (!bad_) fe_.RecordError(RULE_ERR_BAD_PROGRAM);
    bad_ = true;
    return 0;
  }
  int16_t Missing() {
    fe_.RecordError(RULE_ERR_NO_ACTION);
    return 0;
  }

  // Moves the token variable n tokens (skip: n tokens that are not transparent); false, with the
  // variable unchanged, when the list's head or end comes first.
  bool Move(TextToken** var, int32_t direction, int32_t n, bool skip) {
    TextToken* t = *var;
    const int32_t transparent = ops_ != nullptr ? ops_->roles.transparent : -1;
    for (int32_t i = 0; i < n; ++i) {
      do {
        t = direction < 0 ? t->prev : t->next;
        if (t == nullptr || IsHead(fe_, t)) return false;
      } while (skip && TokenHas(t, transparent));
    }
    *var = t;
    return true;
  }

  TextFrontEnd& fe_;
  const NormRuleOps& rules_;
  const FrontEndOps* ops_;
  const uint16_t* end_;
  uint32_t listId_;
  bool bad_ = false;
};

// The control sequence ESC [ digits X (text mode) or ESC [ digits I (input mode).
void ApplyControlToken(TextFrontEnd& fe, const TextToken* token) {
  const char* s = token->text;
  int32_t n = token->length;
  if (s == nullptr || n < 4 || s[0] != 0x1B || s[1] != '[') return;
  char final = s[n - 1];
  if (final != 'X' && final != 'I') return;
  int32_t value = 0;
  for (int32_t i = 2; i < n - 1; ++i) {
    if (s[i] < '0' || s[i] > '9') return;
    if (value < 100000) value = value * 10 + (s[i] - '0');
  }
  if (final == 'X') {
    fe.textMode = value;
    fe.StoreTextMode();
  } else {
    fe.inputMode = value;
  }
}

}  // namespace

const NormRuleOps kFrenchNormRuleOps = {
    NormRuleBuild::French,
    {/*symbolRun*/ 2, /*initials*/ 7, /*roman*/ 13, /*operatorLike*/ 19, /*romanOrDigits*/ 20,
     /*spellCandidate*/ 24, /*allCapitals*/ 25, /*followedBySymbol*/ 26, /*ordinal*/ 55,
     /*initialCapital*/ 69, /*lowerCase*/ 70, /*mixedCase*/ 72, /*feminine*/ 76},
    /*apostropheEntryId*/ 683,
    /*decimalWord*/ 1,
    /*capitalWordExceptions*/ 1,
};

const RuleOpcode* RuleOpcodeTable(NormRuleBuild build) {
  switch (build) {
    case NormRuleBuild::ItalianSpanish: return kItalianSpanishTable.data();
    case NormRuleBuild::German: return kGermanTable.data();
    case NormRuleBuild::French: break;
  }
  return kFrenchTable.data();
}

RuleOpcode DecodeRuleOpcode(NormRuleBuild build, uint16_t word) {
  if (word == RULE_OK) return {RuleOp::MarkerTrue, 0};
  if (word >= RULE_OPCODE_LIMIT) return {RuleOp::Error, 0};
  return RuleOpcodeTable(build)[word];
}

bool TestDelimiter(TextFrontEnd& fe, const TextToken* token, uint16_t c) {
  if (IsHead(fe, token)) {
    fe.ruleRegister = 0;
    return false;
  }
  fe.ruleRegister = static_cast<int8_t>(token->delimiter);
  return fe.ruleRegister == static_cast<int8_t>(c & 0xFF);
}

bool SetDelimiter(TextToken* token, uint8_t c, uint32_t listId) {
  token->delimiter = c;
  token->listId = listId;
  return true;
}

bool TestClasses(const ClassSet& set, const TextToken* token, int32_t mode) {
  if (token == nullptr) return false;
  return mode == 1 ? HasAnyClass(set, token->classes) : HasAllClasses(set, token->classes);
}

namespace {

// Walks from `token` up to `distance` steps, calling match on each step's token; transparent
// tokens are passed (counted in the offset only), a barrier or the list's ends stop the walk.
template <typename Match>
bool WalkNeighbours(TextFrontEnd& fe, const TextToken* token, int32_t direction, int32_t distance, Match match) {
  fe.ruleRegister = 0;
  if (token == nullptr) return false;
  const FrontEndOps* ops = fe.Ops();
  const int32_t transparent = ops != nullptr ? ops->roles.transparent : -1;
  const int32_t barrier = ops != nullptr ? ops->roles.barrier : -1;
  const TextToken* t = token;
  int32_t offset = 0;
  for (int32_t step = 0; step < distance; ++step) {
    for (;;) {
      t = direction < 0 ? t->prev : t->next;
      offset += direction;
      if (t == nullptr || IsHead(fe, t) || TokenHas(t, barrier)) return false;
      if (!TokenHas(t, transparent)) break;
    }
    if (match(t)) {
      fe.ruleRegister = static_cast<int16_t>(offset);
      return true;
    }
  }
  return false;
}

}  // namespace

bool FindNeighbourByClass(TextFrontEnd& fe, const ClassSet& set, const TextToken* token, int32_t direction,
                          int32_t distance, int32_t mode) {
  return WalkNeighbours(fe, token, direction, distance,
                        [&](const TextToken* t) { return TestClasses(set, t, mode == 2 ? 2 : 1); });
}

bool FindNeighbourByList(TextFrontEnd& fe, const uint32_t* lists, int32_t listCount, const TextToken* token,
                         int32_t direction, int32_t distance) {
  return WalkNeighbours(fe, token, direction, distance, [&](const TextToken* t) {
    for (int32_t i = 0; i < listCount; ++i) {
      if (t->listId == lists[i]) return true;
    }
    return false;
  });
}

bool ReplaceByVocabulary(TextFrontEnd& fe, const NormRuleOps& rules, TextToken* token, uint32_t listId,
                         uint16_t k) {
  const FrontEndOps* ops = fe.Ops();
  if (IsHead(fe, token) || ops == nullptr || ops->VocabularyTable == nullptr || k >= ops->vocabularyCount ||
      ops->VocabularyTable[k] == nullptr) {
    fe.RecordError(RULE_ERR_BAD_OPERAND);
    return false;
  }
  const char* word = ops->VocabularyTable[k];
  uint32_t n = static_cast<uint32_t>(std::strlen(word));
  if (AllocString(&token->reading, n) < 0) {
    fe.RecordError(FE_ERR_NO_MEMORY);
    return false;
  }
  std::memcpy(token->reading, word, n + 1);
  token->entryId = k;
  token->secondId = k;
  token->listId = listId;
  TextToken* prev = token->prev;
  if (prev != nullptr && !IsHead(fe, prev) && prev->delimiter == 0) prev->delimiter = ' ';
  if (token->delimiter == 0) {
    token->delimiter = ' ';
    if (ops->roles.delimiterSupplied >= 0) vlmr::SetClass(ops->roles.delimiterSupplied, &token->classes);
  } else if (token->delimiter == '.' && !TokenHas(token, ops->roles.keepPeriod)) {
    token->delimiter = ' ';
  }
  return true;
}

bool InsertVocabulary(TextFrontEnd& fe, TextToken* token, uint32_t listId, int32_t direction, uint16_t k) {
  const FrontEndOps* ops = fe.Ops();
  if (ops == nullptr || ops->VocabularyTable == nullptr || k >= ops->vocabularyCount ||
      ops->VocabularyTable[k] == nullptr) {
    fe.RecordError(RULE_ERR_BAD_OPERAND);
    return false;
  }
  if (token == nullptr || (IsHead(fe, token) && direction < 0)) return false;
  const int32_t where = direction < 0 ? TOKEN_BEFORE : TOKEN_AFTER;
  if (InsertTokenWithReading(fe, token, ops->VocabularyTable[k], where) != 1) return false;
  TextToken* t = where == TOKEN_AFTER ? token->next : token->prev;
  if (t == nullptr || IsHead(fe, t)) return false;
  t->entryId = k;
  t->secondId = k;
  t->listId = listId;
  t->delimiter = ' ';
  return true;
}

int16_t EvalRuleExpr(TextFrontEnd& fe, const NormRuleOps& rules, const uint16_t* end, TextToken** var,
                     TextToken** ruleToken, uint32_t listId) {
  Evaluator ev(fe, rules, end, listId);
  return ev.Eval(var, ruleToken, 0);
}

int32_t SelectPrograms(TextFrontEnd& fe, const TextToken* token, RuleProgramRef* out, int32_t max) {
  const FrontEndOps* ops = fe.Ops();
  if (ops == nullptr || ops->programs == nullptr || token == nullptr || max <= 0) return 0;
  if (TokenHas(token, ops->roles.control)) return 0;
  if (max > MAX_SELECTED_PROGRAMS) max = MAX_SELECTED_PROGRAMS;
  auto programOf = [&](uint32_t list) -> const NormRuleProgram* {
    return list < ops->programCount ? ops->programs[list] : nullptr;
  };
  int32_t count = 0;
  const uint32_t own = token->entry != nullptr ? token->entry->OwnListId() : 0;
  if (own != 0 && programOf(own) != nullptr) out[count++] = {own, programOf(own)};
  for (int32_t c = FindNextClass(0, &token->classes); c != 0 && count < max; c = FindNextClass(c, &token->classes)) {
    if (static_cast<uint32_t>(c) == own) continue;
    if (const NormRuleProgram* p = programOf(static_cast<uint32_t>(c))) out[count++] = {static_cast<uint32_t>(c), p};
  }
  return count;
}

int32_t RunPrograms(TextFrontEnd& fe, TextToken** token, const NormRuleOps& rules) {
  const FrontEndOps* ops = fe.Ops();
  if (token == nullptr || *token == nullptr || IsHead(fe, *token) || ops == nullptr) return 0;
  if (TokenHas(*token, ops->roles.control)) {
    ApplyControlToken(fe, *token);
    return 0;
  }
  RuleProgramRef refs[MAX_SELECTED_PROGRAMS];
  int32_t count = ops->SelectPrograms != nullptr ? ops->SelectPrograms(fe, *token, refs, MAX_SELECTED_PROGRAMS)
                                                 : SelectPrograms(fe, *token, refs, MAX_SELECTED_PROGRAMS);
  if (count > MAX_SELECTED_PROGRAMS) count = MAX_SELECTED_PROGRAMS;
  TextToken* settled = *token;
  for (int32_t i = 0; i < count; ++i) {
    const NormRuleProgram* program = refs[i].program;
    if (program == nullptr || program->words == nullptr) continue;
    const uint16_t* words = program->words;
    const uint16_t* programEnd = words + program->size;
    const uint16_t* rule = words;
    bool leave = false;
    while (!leave && rule < programEnd && *rule != 0) {
      const uint16_t* ruleEnd = rule + *rule;
      if (ruleEnd > programEnd) {
        fe.RecordError(RULE_ERR_BAD_PROGRAM);
        break;
      }
      TextToken* var = settled;
      TextToken* ruleToken = settled;
      fe.programPosition = rule + 1;
      Evaluator ev(fe, rules, ruleEnd, refs[i].listId);
      enum { Failed, Succeeded, Left } verdict = Failed;
      while (fe.programPosition < ruleEnd) {
        if (!ev.Eval(&var, &ruleToken, 0) || ev.bad()) break;
        if (fe.programPosition >= ruleEnd) break;  // no marker: the rule has no verdict
        const uint16_t marker = *fe.programPosition;
        if (marker == RULE_OK) {
          verdict = Succeeded;
          break;
        }
        if (marker == RULE_FAIL) break;
        if (marker == RULE_LEAVE) {
          verdict = Left;
          break;
        }
        if (marker == RULE_NEXT) ++fe.programPosition;
        // Any other word is the next expression.
      }
      // The rule may have moved its own token (deletion, grouping): later rules start there.
      settled = ruleToken;
      *token = settled;
      if (verdict == Succeeded) {
        if (var == settled && !IsHead(fe, settled)) settled->listId = refs[i].listId;
        return 1;
      }
      if (verdict == Left || IsHead(fe, settled)) leave = true;
      rule = ruleEnd;
    }
    if (IsHead(fe, settled)) break;
  }
  return 0;
}

bool StepRules(TextFrontEnd& fe) {
  TextToken* cursor = fe.ruleCursor != nullptr ? fe.ruleCursor : &fe.head;
  TextToken* token = cursor->next;
  if (token == nullptr) return false;
  const FrontEndOps* ops = fe.Ops();
  const bool control = ops != nullptr && TokenHas(token, ops->roles.control);
  if ((fe.inputMode != 1 || control) && token->listId == 0 && ops != nullptr && ops->RunPrograms != nullptr) {
    ops->RunPrograms(fe, &token);
  }
  fe.ruleCursor = token;
  return true;
}

}  // namespace vlmr

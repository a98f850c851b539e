/*
 * Runs word-coded normalisation rules over a linked list of text tokens. StepRules moves a cursor
 * one token at a time and hands tokens not yet filed under a list to the language's RunPrograms
 * hook. RunPrograms here picks the programs that suit a token, walks their rules in order and lets
 * an Evaluator execute each one, decoding words through a table chosen by the language build. The
 * evaluator and the helpers below it share two fields of the front end: programPosition, which
 * must point at the next word to read, and ruleRegister, which carries a number from one
 * expression to the next. Rules edit the list in place, so a rule can replace or remove the very
 * token it started on, and callers must go on from the pointer handed back.
 */
#include "pipeline/norm_rules.h"

#include <array>
#include <cstring>

#include "pipeline/norm_token_helpers.h"
#include "pipeline/reading_actions.h"

namespace vlmr {

namespace {

// A run of opcodes: `first` is the operation with `minCount` operands, the following numbers
// take one operand more each, up to `maxCount`.
struct OpcodeRun {
  NormRuleOp op;
  uint8_t first;
  // Counts operands only where the opcode number itself fixes them: sub-expressions for Not, And
  // and Or, class numbers for the class tests, list ids for NearList. Operations that read a fixed
  // set of words, such as RegSet with its one constant, have 0 here and fetch those words in Eval.
  uint8_t minCount;
  uint8_t maxCount;
};

using DecodeTable = std::array<RuleOpcode, RULE_OPCODE_LIMIT>;

// Expands the runs into a table indexed directly by opcode word. The tables are constexpr, so a
// run that reaches past RULE_OPCODE_LIMIT fails to compile, but two overlapping runs do not: the
// later one silently wins.
template <size_t N>
constexpr DecodeTable MakeTable(const OpcodeRun (&runs)[N]) {
  DecodeTable t{};
  // Fill with Error first, so that numbers between the runs, such as 29 to 31 in the French table,
  // decode as unknown and not as whichever operation has the value zero.
  for (auto& e : t) e = {NormRuleOp::Error, 0};
  for (const OpcodeRun& r : runs) {
    for (int n = r.minCount; n <= r.maxCount; ++n) t[r.first + n - r.minCount] = {r.op, static_cast<uint8_t>(n)};
  }
  return t;
}

// With And starting at 4 for two operands, word 4 is And of 2, word 5 And of 3 and word 7 And of
// 5; Or must then start at 8. Widening a run means moving each later one, and the rule programs
// have to be encoded with the same numbers.
constexpr OpcodeRun kFrenchRuns[] = {
    {NormRuleOp::Not, 3, 1, 1},          {NormRuleOp::And, 4, 2, 5},           {NormRuleOp::Or, 8, 2, 5},
    {NormRuleOp::True, 12, 0, 0},        {NormRuleOp::False, 13, 0, 0},        {NormRuleOp::RegSet, 14, 0, 0},
    {NormRuleOp::RegEq, 15, 0, 0},       {NormRuleOp::RegSame, 16, 1, 1},      {NormRuleOp::RegIn, 17, 0, 0},
    {NormRuleOp::RegLess, 18, 0, 0},     {NormRuleOp::RegGrew, 19, 1, 1},      {NormRuleOp::RegGreater, 20, 0, 0},
    {NormRuleOp::RegShrank, 21, 1, 1},   {NormRuleOp::Back, 22, 0, 0},         {NormRuleOp::BackSkip, 23, 0, 0},
    {NormRuleOp::Forward, 24, 0, 0},     {NormRuleOp::ForwardSkip, 25, 0, 0},  {NormRuleOp::Home, 26, 0, 0},
    {NormRuleOp::MoveByRegister, 27, 0, 0}, {NormRuleOp::EntryIs, 28, 0, 0},   {NormRuleOp::Delimiter, 32, 0, 0},
    {NormRuleOp::HasClass, 33, 1, 1},    {NormRuleOp::HasAny, 34, 2, 3},       {NormRuleOp::HasAll, 36, 2, 3},
    {NormRuleOp::BackAny, 38, 1, 4},     {NormRuleOp::BackAll, 42, 2, 3},      {NormRuleOp::ForwardAny, 44, 1, 3},
    {NormRuleOp::ForwardAll, 47, 2, 3},  {NormRuleOp::NearAny, 49, 1, 3},      {NormRuleOp::NearAll, 52, 2, 3},
    {NormRuleOp::NearList, 54, 1, 2},    {NormRuleOp::ExpandNonEmpty, 56, 0, 0}, {NormRuleOp::Expand, 57, 0, 0},
    {NormRuleOp::Vocabulary, 58, 0, 0},  {NormRuleOp::VocabularyAlt, 59, 0, 0}, {NormRuleOp::SpellOut, 60, 0, 0},
    {NormRuleOp::SetClass, 62, 0, 0},    {NormRuleOp::ClearClass, 63, 0, 0},   {NormRuleOp::SetDelimiter, 64, 0, 0},
    {NormRuleOp::InsertAfter, 65, 0, 0}, {NormRuleOp::InsertBefore, 66, 0, 0}, {NormRuleOp::Delete, 67, 0, 0},
    {NormRuleOp::Unlink, 68, 0, 0},      {NormRuleOp::ReinsertBefore, 69, 0, 0}, {NormRuleOp::ReinsertAfter, 70, 0, 0},
    {NormRuleOp::JoinPrevious, 71, 0, 0}, {NormRuleOp::Date, 72, 0, 0},        {NormRuleOp::Ordinal, 73, 0, 0},
    {NormRuleOp::Cardinal, 74, 0, 0},    {NormRuleOp::Number, 75, 0, 0},       {NormRuleOp::Grouped0, 76, 0, 0},
    {NormRuleOp::Grouped1, 77, 0, 0},    {NormRuleOp::DigitPairs, 78, 0, 0},   {NormRuleOp::Value, 79, 0, 0},
    {NormRuleOp::CapitalWord, 80, 0, 0}, {NormRuleOp::RegFirstChar, 81, 0, 0}, {NormRuleOp::RegLastChar, 82, 0, 0},
    {NormRuleOp::RegLength, 83, 0, 0},   {NormRuleOp::RegValue, 84, 0, 0},    {NormRuleOp::Fraction, 85, 0, 0},
};

// And goes up to six operands here and the Any searches up to five classes, so the numbers drift
// away from the French ones: word 8 is And of 6 in this table but Or of 2 in the French one. Count
// appears in this table alone, and Number is absent.
constexpr OpcodeRun kItalianSpanishRuns[] = {
    {NormRuleOp::Not, 3, 1, 1},          {NormRuleOp::And, 4, 2, 6},           {NormRuleOp::Or, 9, 2, 5},
    {NormRuleOp::True, 13, 0, 0},        {NormRuleOp::False, 14, 0, 0},        {NormRuleOp::RegSet, 15, 0, 0},
    {NormRuleOp::RegEq, 16, 0, 0},       {NormRuleOp::RegSame, 17, 1, 1},      {NormRuleOp::RegIn, 18, 0, 0},
    {NormRuleOp::RegLess, 19, 0, 0},     {NormRuleOp::RegGrew, 20, 1, 1},      {NormRuleOp::RegGreater, 21, 0, 0},
    {NormRuleOp::RegShrank, 22, 1, 1},   {NormRuleOp::Back, 23, 0, 0},         {NormRuleOp::BackSkip, 24, 0, 0},
    {NormRuleOp::Forward, 25, 0, 0},     {NormRuleOp::ForwardSkip, 26, 0, 0},  {NormRuleOp::Home, 27, 0, 0},
    {NormRuleOp::MoveByRegister, 28, 0, 0}, {NormRuleOp::EntryIs, 29, 0, 0},   {NormRuleOp::Delimiter, 33, 0, 0},
    {NormRuleOp::HasClass, 34, 1, 1},    {NormRuleOp::HasAny, 35, 2, 3},       {NormRuleOp::HasAll, 37, 2, 3},
    {NormRuleOp::BackAny, 39, 1, 5},     {NormRuleOp::BackAll, 44, 2, 3},      {NormRuleOp::ForwardAny, 46, 1, 5},
    {NormRuleOp::ForwardAll, 51, 2, 3},  {NormRuleOp::NearAny, 53, 1, 5},      {NormRuleOp::NearAll, 58, 2, 3},
    {NormRuleOp::NearList, 60, 1, 2},    {NormRuleOp::ExpandNonEmpty, 62, 0, 0}, {NormRuleOp::Expand, 63, 0, 0},
    {NormRuleOp::Vocabulary, 64, 0, 0},  {NormRuleOp::VocabularyAlt, 65, 0, 0}, {NormRuleOp::SpellOut, 66, 0, 0},
    {NormRuleOp::SetClass, 68, 0, 0},    {NormRuleOp::ClearClass, 69, 0, 0},   {NormRuleOp::SetDelimiter, 70, 0, 0},
    {NormRuleOp::InsertAfter, 71, 0, 0}, {NormRuleOp::InsertBefore, 72, 0, 0}, {NormRuleOp::Delete, 73, 0, 0},
    {NormRuleOp::Unlink, 74, 0, 0},      {NormRuleOp::ReinsertBefore, 75, 0, 0}, {NormRuleOp::ReinsertAfter, 76, 0, 0},
    {NormRuleOp::JoinPrevious, 77, 0, 0}, {NormRuleOp::Date, 78, 0, 0},        {NormRuleOp::Ordinal, 79, 0, 0},
    {NormRuleOp::Cardinal, 80, 0, 0},    {NormRuleOp::Count, 81, 0, 0},        {NormRuleOp::Fraction, 82, 0, 0},
    {NormRuleOp::Grouped0, 83, 0, 0},    {NormRuleOp::Grouped1, 84, 0, 0},     {NormRuleOp::DigitPairs, 85, 0, 0},
    {NormRuleOp::Value, 86, 0, 0},       {NormRuleOp::CapitalWord, 87, 0, 0},  {NormRuleOp::RegFirstChar, 88, 0, 0},
    {NormRuleOp::RegLastChar, 89, 0, 0}, {NormRuleOp::RegLength, 90, 0, 0},    {NormRuleOp::RegValue, 91, 0, 0},
};

// Not starts at 2 here, so word 3 is And of 2 where the other two tables have Not. Number, Count
// and RegLastChar have no opcode in this table.
constexpr OpcodeRun kGermanRuns[] = {
    {NormRuleOp::Not, 2, 1, 1},          {NormRuleOp::And, 3, 2, 5},           {NormRuleOp::Or, 7, 2, 5},
    {NormRuleOp::True, 11, 0, 0},        {NormRuleOp::False, 12, 0, 0},        {NormRuleOp::RegSet, 13, 0, 0},
    {NormRuleOp::RegEq, 14, 0, 0},       {NormRuleOp::RegSame, 15, 1, 1},      {NormRuleOp::RegIn, 16, 0, 0},
    {NormRuleOp::RegLess, 17, 0, 0},     {NormRuleOp::RegGrew, 18, 1, 1},      {NormRuleOp::RegGreater, 19, 0, 0},
    {NormRuleOp::RegShrank, 20, 1, 1},   {NormRuleOp::Back, 21, 0, 0},         {NormRuleOp::BackSkip, 22, 0, 0},
    {NormRuleOp::Forward, 23, 0, 0},     {NormRuleOp::ForwardSkip, 24, 0, 0},  {NormRuleOp::Home, 25, 0, 0},
    {NormRuleOp::MoveByRegister, 26, 0, 0}, {NormRuleOp::EntryIs, 27, 0, 0},   {NormRuleOp::Delimiter, 31, 0, 0},
    {NormRuleOp::HasClass, 32, 1, 1},    {NormRuleOp::HasAny, 33, 2, 3},       {NormRuleOp::HasAll, 35, 2, 3},
    {NormRuleOp::BackAny, 37, 1, 4},     {NormRuleOp::BackAll, 41, 2, 3},      {NormRuleOp::ForwardAny, 43, 1, 3},
    {NormRuleOp::ForwardAll, 46, 2, 3},  {NormRuleOp::NearAny, 48, 1, 3},      {NormRuleOp::NearAll, 51, 2, 3},
    {NormRuleOp::NearList, 53, 1, 2},    {NormRuleOp::ExpandNonEmpty, 55, 0, 0}, {NormRuleOp::Expand, 56, 0, 0},
    {NormRuleOp::Vocabulary, 57, 0, 0},  {NormRuleOp::VocabularyAlt, 58, 0, 0}, {NormRuleOp::SpellOut, 59, 0, 0},
    {NormRuleOp::SetClass, 61, 0, 0},    {NormRuleOp::ClearClass, 62, 0, 0},   {NormRuleOp::SetDelimiter, 63, 0, 0},
    {NormRuleOp::InsertAfter, 64, 0, 0}, {NormRuleOp::InsertBefore, 65, 0, 0}, {NormRuleOp::Delete, 66, 0, 0},
    {NormRuleOp::Unlink, 67, 0, 0},      {NormRuleOp::ReinsertBefore, 68, 0, 0}, {NormRuleOp::ReinsertAfter, 69, 0, 0},
    {NormRuleOp::JoinPrevious, 70, 0, 0}, {NormRuleOp::Date, 71, 0, 0},        {NormRuleOp::Ordinal, 72, 0, 0},
    {NormRuleOp::Cardinal, 73, 0, 0},    {NormRuleOp::Fraction, 74, 0, 0},     {NormRuleOp::Grouped0, 75, 0, 0},
    {NormRuleOp::Grouped1, 76, 0, 0},    {NormRuleOp::DigitPairs, 77, 0, 0},   {NormRuleOp::Value, 78, 0, 0},
    {NormRuleOp::CapitalWord, 79, 0, 0}, {NormRuleOp::RegFirstChar, 80, 0, 0}, {NormRuleOp::RegLength, 81, 0, 0},
    {NormRuleOp::RegValue, 82, 0, 0},
};

constexpr DecodeTable kFrenchTable = MakeTable(kFrenchRuns);
constexpr DecodeTable kItalianSpanishTable = MakeTable(kItalianSpanishRuns);
constexpr DecodeTable kGermanTable = MakeTable(kGermanRuns);

// The head is a sentinel embedded in the front end, not a token with text, so operations that read
// or change a token test for it first. A null pointer is not the head and passes this test.
bool IsHead(const TextFrontEnd& fe, const TextToken* t) { return t == &fe.head; }

// One rule run: reads words from fe.programPosition, never beyond `end`.
class Evaluator {
 public:
  // `end` is exclusive. The language's operations are fetched once and may be null, which is why
  // the cases below test ops_ before using a hook.
  Evaluator(TextFrontEnd& fe, const NormRuleOps& rules, const uint16_t* end, uint32_t listId)
      : fe_(fe), rules_(rules), ops_(fe.Ops()), end_(end), listId_(listId) {}

  // Evaluates one expression in prefix notation, recursing for operands; each call consumes the
  // opcode word and whatever belongs to it. In the French numbering the words 4 33 7 33 9 read as
  // And(HasClass 7, HasClass 9). *var is the moving token variable that tests and actions work on,
  // *ruleToken the token the rule belongs to; both may be changed. Returns nonzero for true, 0 for
  // false or for a broken program.
  int16_t Eval(TextToken** var, TextToken** ruleToken, int32_t depth) {
    // Bounds the recursion, so a corrupt program made of nested operators cannot exhaust the
    // stack.
    if (depth > MAX_RULE_NESTING) return Malformed();
    uint16_t word;
    if (!Read(&word)) return 0;
    RuleOpcode code = DecodeRuleOpcode(rules_.build, word);
    int16_t& reg = fe_.ruleRegister;
    switch (code.op) {
      case NormRuleOp::Error:
        fe_.RecordError(RULE_ERR_UNKNOWN_OPCODE);
        return 1;
      case NormRuleOp::MarkerTrue:
      case NormRuleOp::True:
        return 1;
      case NormRuleOp::False:
        return 0;
      case NormRuleOp::Not: {
        int16_t r = Eval(var, ruleToken, depth + 1);
        // Without this test a broken operand, which yields 0, would be turned into true by the
        // negation.
        if (bad_) return 0;
        return r ? 0 : 1;
      }
      case NormRuleOp::And:
      case NormRuleOp::Or: {
        // Every operand is evaluated: later ones may carry actions.
        bool all = true, any = false;
        // Stopping early would also leave programPosition in the middle of the expression, and the
        // remaining operands would be taken for the next one.
        for (int i = 0; i < code.count; ++i) {
          bool r = Eval(var, ruleToken, depth + 1) != 0;
          if (bad_) return 0;
          all = all && r;
          any = any || r;
        }
        return (code.op == NormRuleOp::And ? all : any) ? 1 : 0;
      }
      case NormRuleOp::RegSame:
      case NormRuleOp::RegGrew:
      case NormRuleOp::RegShrank: {
        // The operand is run for its effect on the register and its own truth value is dropped.
        // With 5 in the register, RegGrew around RegValue on a token of value 12 is true, since 12
        // > 5, and the register keeps 12 afterwards.
        int16_t before = reg;
        Eval(var, ruleToken, depth + 1);
        if (bad_) return 0;
        if (code.op == NormRuleOp::RegSame) return reg == before;
        if (code.op == NormRuleOp::RegGrew) return reg > before;
        return reg < before;
      }
      case NormRuleOp::RegSet: {
        int16_t k;
        if (!ReadSigned(&k)) return 0;
        reg = k;
        return 1;
      }
      case NormRuleOp::RegEq:
      case NormRuleOp::RegLess:
      case NormRuleOp::RegGreater: {
        int16_t k;
        if (!ReadSigned(&k)) return 0;
        if (code.op == NormRuleOp::RegEq) return reg == k;
        if (code.op == NormRuleOp::RegLess) return reg < k;
        return reg > k;
      }
      case NormRuleOp::RegIn: {
        int16_t lo, hi;
        // Both bounds are inclusive and are read as signed words, low bound first.
        if (!ReadSigned(&lo) || !ReadSigned(&hi)) return 0;
        return lo <= reg && reg <= hi;
      }
      case NormRuleOp::Back:
      case NormRuleOp::BackSkip:
      case NormRuleOp::Forward:
      case NormRuleOp::ForwardSkip: {
        uint16_t n;
        if (!Read(&n)) return 0;
        bool back = code.op == NormRuleOp::Back || code.op == NormRuleOp::BackSkip;
        bool skip = code.op == NormRuleOp::BackSkip || code.op == NormRuleOp::ForwardSkip;
        return Move(var, back ? -1 : 1, n, skip);
      }
      case NormRuleOp::Home:
        *var = *ruleToken;
        // Brings the variable back to the rule's own token after moves or searches; this cannot
        // fail.
        return 1;
      case NormRuleOp::MoveByRegister:
        // The sign of the register gives the direction and its size the number of tokens, which
        // fits the offset left by the neighbour searches. Transparent tokens are counted, as they
        // are in that offset. The value is widened before negation so that -32768 becomes 32768
        // without overflow, and a register of 0 stays put and succeeds.
        return Move(var, reg < 0 ? -1 : 1, reg < 0 ? -static_cast<int32_t>(reg) : reg, false);
      case NormRuleOp::EntryIs: {
        uint16_t k;
        if (!Read(&k)) return 0;
        return !IsHead(fe_, *var) && (*var)->entryId == k;
      }
      case NormRuleOp::Delimiter: {
        uint16_t c;
        if (!Read(&c)) return 0;
        return TestDelimiter(fe_, *var, c);
      }
      case NormRuleOp::HasClass:
      case NormRuleOp::HasAny:
      case NormRuleOp::HasAll: {
        ClassSet set;
        // Operands are consumed before the head test; returning earlier would leave class numbers
        // in the stream to be read as opcodes.
        if (!ReadClasses(code.count, &set)) return 0;
        if (IsHead(fe_, *var)) return 0;
        return TestClasses(set, *var, code.op == NormRuleOp::HasAll ? 2 : 1);
      }
      case NormRuleOp::BackAny:
      case NormRuleOp::BackAll:
      case NormRuleOp::ForwardAny:
      case NormRuleOp::ForwardAll:
      case NormRuleOp::NearAny:
      case NormRuleOp::NearAll: {
        ClassSet set;
        uint16_t d;
        if (!ReadClasses(code.count, &set) || !Read(&d)) return 0;
        // In mode 2 a single token must carry all the classes; they may not be spread over several
        // neighbours. The distance word follows the class numbers.
        int32_t mode = (code.op == NormRuleOp::BackAll || code.op == NormRuleOp::ForwardAll || code.op == NormRuleOp::NearAll) ? 2 : 1;
        bool back = code.op == NormRuleOp::BackAny || code.op == NormRuleOp::BackAll;
        bool forward = code.op == NormRuleOp::ForwardAny || code.op == NormRuleOp::ForwardAll;
        if (back) return FindNeighbourByClass(fe_, set, *var, -1, d, mode);
        if (forward) return FindNeighbourByClass(fe_, set, *var, 1, d, mode);
        // The backward search goes first and a hit there skips the forward one, so with matches on
        // both sides the register holds the negative offset. If neither side matches, the register
        // ends at 0.
        return FindNeighbourByClass(fe_, set, *var, -1, d, mode) || FindNeighbourByClass(fe_, set, *var, 1, d, mode);
      }
      case NormRuleOp::NearList: {
        // Two slots are enough because the tables give NearList one or two list ids; a wider run
        // in a table needs a larger array here.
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
      case NormRuleOp::ExpandNonEmpty:
      case NormRuleOp::Expand:
        if (IsHead(fe_, *var)) return 0;
        // Expansion exists only as a language hook. A missing hook records an error and fails the
        // expression, but does not mark the program as broken, so the following rules still run.
        if (ops_ == nullptr || ops_->ApplyExpansion == nullptr) return Missing();
        return ops_->ApplyExpansion(fe_, *var, listId_, code.op == NormRuleOp::ExpandNonEmpty ? 1 : 0) > 0;
      case NormRuleOp::Vocabulary:
      case NormRuleOp::VocabularyAlt: {
        uint16_t k;
        if (!Read(&k)) return 0;
        // The language's own replacement takes precedence over the general function below, and it
        // alone is told whether the opcode was Vocabulary or VocabularyAlt; the general one treats
        // both alike.
        if (ops_ != nullptr && ops_->ReplaceByVocabulary != nullptr) {
          if (IsHead(fe_, *var)) return 0;
          return ops_->ReplaceByVocabulary(fe_, *var, listId_, k, code.op == NormRuleOp::Vocabulary ? 1 : 0) > 0;
        }
        return ReplaceByVocabulary(fe_, rules_, *var, listId_, k);
      }
      case NormRuleOp::SpellOut:
        return SpellOutAction(fe_, rules_, *var, listId_, true);
      case NormRuleOp::SetClass:
      case NormRuleOp::ClearClass: {
        uint16_t c;
        if (!Read(&c)) return 0;
        // The number comes straight from the program and would index the class bits, so it is
        // checked before use.
        if (c >= CLASS_COUNT) {
          fe_.RecordError(RULE_ERR_BAD_OPERAND);
          return 0;
        }
        if (IsHead(fe_, *var)) return 0;
        if (code.op == NormRuleOp::SetClass) vlmr::SetClass(c, &(*var)->classes);
        else vlmr::ClearClass(c, &(*var)->classes);
        return 1;
      }
      case NormRuleOp::SetDelimiter: {
        uint16_t c;
        if (!Read(&c)) return 0;
        if (IsHead(fe_, *var)) return 0;
        return vlmr::SetDelimiter(*var, static_cast<uint8_t>(c), listId_);
      }
      case NormRuleOp::InsertAfter:
      case NormRuleOp::InsertBefore: {
        uint16_t k;
        if (!Read(&k)) return 0;
        return InsertVocabulary(fe_, *var, listId_, code.op == NormRuleOp::InsertAfter ? 1 : -1, k);
      }
      case NormRuleOp::Delete:
      case NormRuleOp::Unlink: {
        TextToken* t = *var;
        if (IsHead(fe_, t)) return 0;
        // Must come before the removal: it moves a closing punctuation mark to a carrier token
        // placed after this one, so that the pause survives.
        KeepPunctuationOf(fe_, t, listId_);
        // Read after the carrier is in place and before the token goes, since the token must not
        // be touched once deleted. The variable, and the rule's token if it was the one removed,
        // fall back to this neighbour, which may be the list's head.
        TextToken* prev = t->prev;
        if (*ruleToken == t) *ruleToken = prev;
        if (code.op == NormRuleOp::Delete) DeleteToken(fe_, t, TOKEN_BEFORE);
        else UnlinkToken(fe_, t, TOKEN_BEFORE);
        *var = prev;
        return 1;
      }
      case NormRuleOp::ReinsertBefore:
      case NormRuleOp::ReinsertAfter: {
        if (fe_.cachedToken == nullptr) {
          // Nothing to put back: the rule fails instead of reading through an empty cache.
          fe_.RecordError(FE_ERR_NO_CACHED_TOKEN);
          return 0;
        }
        // A token put back behind another (a sign after its amount: $5. is "five dollars.")
        // takes the punctuation that ended the sentence or the clause there.
        const bool after = code.op == NormRuleOp::ReinsertAfter;
        TextToken* behind = after ? *var : (*var != nullptr ? (*var)->prev : nullptr);
        // Decided before the insertion and carried out after it, and only when the token really
        // landed next to `behind`. The mark is moved, not copied, so the pause is heard once.
        const bool carry = behind != nullptr && !IsHead(fe_, behind) && EndsWithPausePunctuation(fe_, behind);
        TextToken* t = ReinsertCachedToken(fe_, *var, after ? TOKEN_AFTER : TOKEN_BEFORE);
        if (t == nullptr) return 0;
        if (carry && t->prev == behind) {
          t->delimiter = behind->delimiter;
          behind->delimiter = ' ';
        }
        *var = t;
        return 1;
      }
      case NormRuleOp::JoinPrevious:
        return !IsHead(fe_, *var) && JoinPreviousAction(fe_, *var, listId_);
      case NormRuleOp::Date: {
        if (IsHead(fe_, *var)) return 0;
        if (ops_ == nullptr || ops_->ReadDateAction == nullptr) return Missing();
        // The action's own result decides: a date it could not read fails the rule.
        return ops_->ReadDateAction(fe_, var, listId_) > 0;
      }
      case NormRuleOp::Number:
      case NormRuleOp::Count:
      case NormRuleOp::Fraction: {
        if (IsHead(fe_, *var)) return 0;
        int32_t (*action)(TextFrontEnd&, TextToken*, uint32_t) = nullptr;
        if (ops_ != nullptr) {
          action = code.op == NormRuleOp::Number  ? ops_->ReadNumberAction
                   : code.op == NormRuleOp::Count ? ops_->ReadCountAction
                                              : ops_->ReadFractionAction;
        }
        if (action == nullptr) return Missing();
        return action(fe_, *var, listId_) > 0;
      }
      case NormRuleOp::Ordinal:
        if (ops_ != nullptr && ops_->ReadOrdinalAction != nullptr) {
          if (IsHead(fe_, *var)) return 0;
          return ops_->ReadOrdinalAction(fe_, *var, listId_) > 0;
        }
        return ReadOrdinalAction(fe_, rules_, *var, listId_);
      case NormRuleOp::Cardinal:
        return ReadCardinalAction(fe_, rules_, *var, listId_);
      case NormRuleOp::Grouped0:
      case NormRuleOp::Grouped1: {
        TextToken* t = *var;
        // Where the rule set asks for it, a number followed by anything but a space, period, comma
        // or no delimiter is not grouped; a hyphen, for example, makes the rule fail here.
        if (rules_.groupedNeedsJoin && !IsHead(fe_, t) && t->delimiter != ' ' && t->delimiter != '.' &&
            t->delimiter != ',' && t->delimiter != 0) {
          return 0;
        }
        // Works on a copy of the pointer, so a failed grouping leaves the variable alone. On
        // success both the variable and the rule's token take the pointer handed back, because
        // later rules have to start from that token.
        if (!ReadGroupedNumberAction(fe_, rules_, &t, listId_, code.op == NormRuleOp::Grouped0 ? 0 : 1)) return 0;
        *var = t;
        *ruleToken = t;
        return 1;
      }
      case NormRuleOp::DigitPairs:
        return ReadDigitPairsAction(fe_, rules_, *var, listId_);
      case NormRuleOp::Value:
        return ReadValueAction(fe_, rules_, *var, listId_);
      case NormRuleOp::CapitalWord:
        if (ops_ != nullptr && ops_->CapitalWordAction != nullptr) {
          if (IsHead(fe_, *var)) return 0;
          return ops_->CapitalWordAction(fe_, *var, listId_) > 0;
        }
        return CapitalWordAction(fe_, rules_, *var, listId_);
      case NormRuleOp::RegFirstChar:
      case NormRuleOp::RegLastChar: {
        const TextToken* t = *var;
        // Preset to 0, so the head or a token with no text reads as character 0 and the expression
        // still succeeds. Characters are taken as unsigned here, so byte 0xE9 gives 233.
        reg = 0;
        if (!IsHead(fe_, t) && t->text != nullptr && t->length > 0) {
          reg = static_cast<uint8_t>(t->text[code.op == NormRuleOp::RegFirstChar ? 0 : t->length - 1]);
        }
        return 1;
      }
      case NormRuleOp::RegLength:
        reg = IsHead(fe_, *var) ? 0 : static_cast<int16_t>((*var)->length);
        return 1;
      case NormRuleOp::RegValue:
        // Keeps the low 16 bits, read as signed: 1999 stays 1999, while 40000 becomes -25536.
        reg = IsHead(fe_, *var) ? 0 : static_cast<int16_t>(static_cast<uint16_t>((*var)->value & 0xFFFF));
        return 1;
    }
    return 0;
  }

  // Once set it stays set for the life of the evaluator, which makes every later read fail and
  // unwinds nested expressions with 0.
  bool bad() const { return bad_; }

 private:
  bool Read(uint16_t* w) {
    // The limit is the end of the rule, not of the program, so an operator that lacks operands
    // cannot eat into the next rule.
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
      // A class number out of range is consumed but left out of the set, which keeps the reading
      // position right for the words that follow.
      if (c < CLASS_COUNT) vlmr::SetClass(c, set);
    }
    return true;
  }
  int16_t Malformed() {
    // Records the error once per evaluator, though several levels of nesting may fail on the same
    // fault.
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
    // -1 stands for no such class when the language supplies no operations.
    const int32_t transparent = ops_ != nullptr ? ops_->roles.transparent : -1;
    for (int32_t i = 0; i < n; ++i) {
      do {
        t = direction < 0 ? t->prev : t->next;
        // Where the rule set allows it, a plain backward move may end on the head, but only with
        // its last step. From the first token, Back 1 then lands on the head, while Back 2 meets
        // it on step one of two and fails.
        if (t != nullptr && IsHead(fe_, t) && direction < 0 && !skip && rules_.backReachesHead && i == n - 1) {
          *var = t;
          return true;
        }
        // The variable is written only after the walk, so a failed move leaves it where it was.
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

}  // namespace

void ApplyControlToken(TextFrontEnd& fe, const TextToken* token) {
  const char* s = token->text;
  int32_t n = token->length;
  if (s == nullptr || n < 4 || s[0] != 0x1B || s[1] != '[') return;
  char final = s[n - 1];
  if (final != 'X' && final != 'I') return;
  int32_t value = 0;
  for (int32_t i = 2; i < n - 1; ++i) {
    if (s[i] < '0' || s[i] > '9') return;
    // Stops adding digits once the value has six, so it cannot overflow: 1234567 gives 123456, and
    // the largest result is 999999.
    if (value < 100000) value = value * 10 + (s[i] - '0');
  }
  if (final == 'X') {
    fe.textMode = value;
    fe.StoreTextMode();
  } else {
    fe.inputMode = value;
  }
}

// Initialised by position: the names in the comments are not checked by the compiler, so
// reordering the fields of the structure would silently give these class numbers to other roles.
// The numbers must agree with the classes used in the language's dictionary and programs.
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
    // French leaves the switch for the common return, which also serves a build value outside the
    // enumeration, so the result is never null.
    case NormRuleBuild::French: break;
  }
  return kFrenchTable.data();
}

RuleOpcode DecodeRuleOpcode(NormRuleBuild build, uint16_t word) {
  // Tested ahead of the table, so the success marker means true as an expression in each build,
  // whatever the table holds at that number.
  if (word == RULE_OK) return {NormRuleOp::MarkerTrue, 0};
  if (word >= RULE_OPCODE_LIMIT) return {NormRuleOp::Error, 0};
  return RuleOpcodeTable(build)[word];
}

// Saves the pause of a token about to be removed by putting an empty token after it that takes
// over the delimiter. True also when there is nothing to save; false only when the new token could
// not be inserted.
bool KeepPunctuationOf(TextFrontEnd& fe, TextToken* token, uint32_t listId) {
  if (IsHead(fe, token) || !EndsWithPausePunctuation(fe, token)) return true;
  TextToken* carrier = InsertTokenAfter(fe, token);
  if (carrier == nullptr) return false;
  carrier->delimiter = token->delimiter;
  // A nonzero list id keeps StepRules from offering the carrier to the rules.
  carrier->listId = listId;
  const FrontEndOps* ops = fe.Ops();
  // Marked transparent so that neighbour searches and skipping moves pass over the carrier and
  // still find the real word behind it.
  if (ops != nullptr && ops->roles.transparent >= 0) SetClass(ops->roles.transparent, &carrier->classes);
  token->delimiter = ' ';
  return true;
}

// Besides comparing, leaves the delimiter in the register for the register tests that may follow;
// the head gives 0 and false.
bool TestDelimiter(TextFrontEnd& fe, const TextToken* token, uint16_t c) {
  if (IsHead(fe, token)) {
    fe.ruleRegister = 0;
    return false;
  }
  // Both sides are narrowed to signed bytes, so codes above 0x7F compare equal: 0x93 is -109 on
  // each side. A later RegEq on such a delimiter therefore needs the negative number, unlike after
  // RegFirstChar, which yields 147.
  fe.ruleRegister = static_cast<int8_t>(token->delimiter);
  return fe.ruleRegister == static_cast<int8_t>(c & 0xFF);
}

bool SetDelimiter(TextToken* token, uint8_t c, uint32_t listId) {
  token->delimiter = c;
  token->listId = listId;
  return true;
}

// Mode 1 asks for at least one of the classes, any other mode for all of them. A null token has
// none.
bool TestClasses(const ClassSet& set, const TextToken* token, int32_t mode) {
  if (token == nullptr) return false;
  return mode == 1 ? HasAnyClass(set, token->classes) : HasAllClasses(set, token->classes);
}

namespace {

// Walks from `token` up to `distance` steps, calling match on each step's token; transparent
// tokens are passed (counted in the offset only), a barrier or the list's ends stop the walk.
template <typename Match>
bool WalkNeighbours(TextFrontEnd& fe, const TextToken* token, int32_t direction, int32_t distance, Match match) {
  // Cleared before anything else, so a failed search leaves 0 and no offset from an earlier one.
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
      // Transparent tokens change the offset but use up no step. With one transparent token before
      // the match, distance 1 is enough and the offset is 2, or -2 going back, which
      // MoveByRegister can follow exactly.
      offset += direction;
      // The barrier is tested before the match, so a barrier token can never be the one found.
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

// Gives the token entry k of the language's word table as its reading and files it under listId.
// The ids and delimiters are changed only once the memory for the reading has been obtained.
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
  // Copies the terminating NUL as well, so AllocString, which is given the length without it, has
  // to provide n + 1 bytes.
  std::memcpy(token->reading, word, n + 1);
  token->entryId = k;
  token->secondId = k;
  token->listId = listId;
  TextToken* prev = token->prev;
  // A word glued to its left neighbour gets a space between them, since a full word now stands
  // where a symbol or abbreviation may have been.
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
  // Nothing can stand before the head, but inserting after it is allowed and puts the word at the
  // start of the list.
  if (token == nullptr || (IsHead(fe, token) && direction < 0)) return false;
  const int32_t where = direction < 0 ? TOKEN_BEFORE : TOKEN_AFTER;
  if (InsertTokenWithReading(fe, token, ops->VocabularyTable[k], where) != 1) return false;
  // The insertion reports only success, so the new token is picked up as the direct neighbour on
  // the chosen side.
  TextToken* t = where == TOKEN_AFTER ? token->next : token->prev;
  if (t == nullptr || IsHead(fe, t)) return false;
  t->entryId = k;
  t->secondId = k;
  t->listId = listId;
  t->delimiter = ' ';
  return true;
}

// Evaluates a single expression outside RunPrograms. fe.programPosition must already point at its
// first word, and `end` just past the last readable one. A broken program returns 0 like a false
// test; the difference shows only in the recorded error.
int16_t EvalRuleExpr(TextFrontEnd& fe, const NormRuleOps& rules, const uint16_t* end, TextToken** var,
                     TextToken** ruleToken, uint32_t listId) {
  Evaluator ev(fe, rules, end, listId);
  return ev.Eval(var, ruleToken, 0);
}

// Lists the programs for a token: first the one of its dictionary entry's own list, then those of
// its classes, whose numbers double as list ids. With own list 40 and classes 40 and 55, both
// having programs, the result is 40 then 55. Control tokens get none.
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
  // Class 0 is never looked up, because 0 is both the starting point and the end signal of
  // FindNextClass.
  for (int32_t c = FindNextClass(0, &token->classes); c != 0 && count < max; c = FindNextClass(c, &token->classes)) {
    if (static_cast<uint32_t>(c) == own) continue;
    if (const NormRuleProgram* p = programOf(static_cast<uint32_t>(c))) out[count++] = {static_cast<uint32_t>(c), p};
  }
  return count;
}

// Runs the selected programs until one rule succeeds and returns 1, or returns 0 when none does.
// *token is both input and output: after deletion or grouping it names the token to continue from,
// possibly the head. Failed rules are not rolled back, so what they changed before failing stays.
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
  // A language hook supplies this count, and the array holds no more than this many entries.
  if (count > MAX_SELECTED_PROGRAMS) count = MAX_SELECTED_PROGRAMS;
  TextToken* settled = *token;
  for (int32_t i = 0; i < count; ++i) {
    const NormRuleProgram* program = refs[i].program;
    if (program == nullptr || program->words == nullptr) continue;
    const uint16_t* words = program->words;
    const uint16_t* programEnd = words + program->size;
    const uint16_t* rule = words;
    bool leave = false;
    // A rule begins with its length in words, that word included, and a length of 0 ends the
    // program. A length of 5 means four words of body, with the next rule five words on.
    while (!leave && rule < programEnd && *rule != 0) {
      const uint16_t* ruleEnd = rule + *rule;
      if (ruleEnd > programEnd) {
        fe.RecordError(RULE_ERR_BAD_PROGRAM);
        break;
      }
      TextToken* var = settled;
      TextToken* ruleToken = settled;
      fe.programPosition = rule + 1;
      // A new evaluator for each rule, so a broken one fails alone and the rules after it still
      // run.
      Evaluator ev(fe, rules, ruleEnd, refs[i].listId);
      enum { Failed, Succeeded, Left } verdict = Failed;
      // Expressions are run in turn until one is false or a verdict marker is met. Reaching the
      // end of the rule with no marker counts as failure.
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
        // The rule's token is filed only if the variable ended on it. When the variable stands
        // elsewhere, the token keeps whatever list id the actions gave it.
        if (var == settled && !IsHead(fe, settled)) settled->listId = refs[i].listId;
        return 1;
      }
      // Leaving ends this program only; the next selected one still gets its turn, unless the
      // token has fallen back to the head and there is nothing left to test.
      if (verdict == Left || IsHead(fe, settled)) leave = true;
      rule = ruleEnd;
    }
    if (IsHead(fe, settled)) break;
  }
  return 0;
}

// Handles the token after the cursor and returns false when there is none. A null cursor means the
// start of the list.
bool StepRules(TextFrontEnd& fe) {
  TextToken* cursor = fe.ruleCursor != nullptr ? fe.ruleCursor : &fe.head;
  TextToken* token = cursor->next;
  if (token == nullptr) return false;
  const FrontEndOps* ops = fe.Ops();
  const bool control = ops != nullptr && TokenHas(token, ops->roles.control);
  // In input mode 1 ordinary tokens pass untouched, but control tokens still go to the rules, as
  // otherwise no control token could switch the mode back. A token with a list id has already been
  // filed and is not run again.
  if ((fe.inputMode != 1 || control) && token->listId == 0 && ops != nullptr && ops->RunPrograms != nullptr) {
    ops->RunPrograms(fe, &token);
  }
  // Taken after the rules have run, since they may have replaced the token. After a deletion this
  // is the token before the gap, so the next call meets whatever now follows it.
  fe.ruleCursor = token;
  return true;
}

}  // namespace vlmr

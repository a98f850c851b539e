// A front end for the rule-engine tests: French-like character classes, the French role classes,
// the assembled fixture programs, a small vocabulary and character names, and a NumberToWords
// stub that records its calls and writes "<digits>" (with "e" for ordinals and "f" for feminine).
#pragma once

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/email_mode.h"
#include "pipeline/engine_context.h"
#include "pipeline/norm_rules.h"
#include "pipeline/reading_actions.h"
#include "pipeline/text_front_end.h"
#include "pipeline/token_classify.h"
#include "pipeline/tokens.h"
#include "support/stub_language.h"

namespace vlmr::test {

// Gives the rule tests a front end wired to stub callbacks and small French-like tables. The
// RuleHarness constructor fills the ops table, points the language module at it, builds the engine
// context on that module and the front end on that context. A test then adds tokens or feeds text,
// runs the code it is about, and reads the token list back through Texts, Spoken and Consistent.
// The number-call log and the queue of date results are function statics shared by the whole
// process; the constructor empties both, so date results must be queued after the harness exists.
extern const NormRuleProgram* const kFixturePrograms[96];

struct NumberCall {
  std::string digits;
  int32_t mode;
  int32_t variant;
};

inline std::vector<NumberCall>& NumberCalls() {
  static std::vector<NumberCall> calls;
  return calls;
}

inline int32_t StubNumberToWords(const char* digits, char* out, uint32_t outSize, int32_t mode, int32_t variant,
                                 int32_t level, uint32_t flags) {
  // The digits are copied into a std::string, so the record outlives the caller's buffer.
  NumberCalls().push_back({digits, mode, variant});
  // "21" as a feminine ordinal becomes "<21ef>". snprintf cuts the text at outSize and still
  // terminates it.
  std::snprintf(out, outSize, "<%s%s%s>", digits, mode == NUMBER_ORDINAL ? "e" : "",
                variant == NUMBER_FEMININE ? "f" : "");
  return 0;
}

inline std::vector<int32_t>& DateResults() {
  static std::vector<int32_t> results;
  return results;
}

// Gives the next queued result (1 when none is queued).
inline int32_t StubReadDate(TextFrontEnd& fe, TextToken** token, uint32_t listId) {
  auto& r = DateResults();
  if (r.empty()) return 1;
  int32_t v = r.front();
  // Taking from the front keeps the order of pushing: 0 and 2 queued give 0, then 2, then 1 for
  // each further call.
  r.erase(r.begin());
  return v;
}

// Builds the table on the first call. The static array starts at zero and the loops add flags, so
// a character gathers them from several lists: 'I' ends as letter, capital, vowel and Roman
// numeral, and '.' as sentence punctuation and symbol.
inline const int32_t* FrenchLikeCharClasses() {
  static int32_t t[256];
  static bool made = false;
  if (!made) {
    for (int c = 'a'; c <= 'z'; ++c) t[c] |= CHAR_LETTER;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] |= CHAR_LETTER | CHAR_CAPITAL;
    for (int c = '0'; c <= '9'; ++c) t[c] |= CHAR_DIGIT;
    // The cast keeps the index within 0 to 255 even where char is signed.
    for (const char* p = "AEIOUYaeiouy"; *p; ++p) t[static_cast<uint8_t>(*p)] |= CHAR_VOWEL;
    for (const char* p = "CDILMVX"; *p; ++p) t[static_cast<uint8_t>(*p)] |= CHAR_ROMAN;
    for (const char* p = " \t\n\r"; *p; ++p) t[static_cast<uint8_t>(*p)] |= CHAR_SPACE;
    for (const char* p = "\t!,.:;?`"; *p; ++p) t[static_cast<uint8_t>(*p)] |= CHAR_SENTENCE_PUNCT;
    for (const char* p = "!\"#$%&'()*,-./:;<=>?@[\\]^_`{|}"; *p; ++p) t[static_cast<uint8_t>(*p)] |= CHAR_SYMBOL;
    for (const char* p = "*+-/<=>"; *p; ++p) t[static_cast<uint8_t>(*p)] |= CHAR_OPERATOR;
    made = true;
  }
  return t;
}

inline const int32_t* FrenchLikeTokenClasses() {
  static int32_t t[256];
  static bool made = false;
  if (!made) {
    // This loop assigns and so must come first. Letters and digits then replace the default, while
    // the later lists add to it: '-' ends as symbol and joiner, and a line feed as symbol, starter
    // and space.
    for (int c = 0; c < 256; ++c) t[c] = TOKEN_SYMBOL;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = TOKEN_LETTER;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = TOKEN_LETTER;
    for (int c = '0'; c <= '9'; ++c) t[c] = TOKEN_DIGIT;
    for (const char* p = "-./"; *p; ++p) t[static_cast<uint8_t>(*p)] |= TOKEN_JOINER;
    for (const char* p = "#&@`~\n\r\x1b"; *p; ++p) t[static_cast<uint8_t>(*p)] |= TOKEN_STARTER;
    for (const char* p = " \t\n\r"; *p; ++p) t[static_cast<uint8_t>(*p)] |= TOKEN_SPACE;
    made = true;
  }
  return t;
}

inline const char* const* CharNames() {
  static std::string names[256];
  static const char* table[256];
  static bool made = false;
  if (!made) {
    for (int c = 'A'; c <= 'Z'; ++c) names[c] = std::string(1, static_cast<char>(c));
    // Lower-case letters take the capital's name: 'a' is 97, and 97 - 32 is 'A'.
    for (int c = 'a'; c <= 'z'; ++c) names[c] = std::string(1, static_cast<char>(c - 32));
    for (int c = '0'; c <= '9'; ++c) names[c] = std::string("d") + static_cast<char>(c);
    names['.'] = "point";
    names['-'] = "tiret";
    // The pointers lead into the static strings, so they are taken only after the last name is
    // assigned; a later assignment could move a string's buffer. Characters without a name get
    // null.
    for (int c = 0; c < 256; ++c) table[c] = names[c].empty() ? nullptr : names[c].c_str();
    made = true;
  }
  return table;
}

inline constexpr const char* kVocabulary[] = {" ", "virgule", "milliarde", "point", "moins", "par"};

// The two lists of five run in parallel: "Subject:" and " Sujet: " are both second, so the one is
// spoken as the other.
inline const EmailWords kTestEmailWords = {
    "#Received:#Return-Path:#Message-Id:#",
    {"From:", "Subject:", "Date:", "Cc:", "Bcc:"},
    {" De: ", " Sujet: ", " Date: ", " C.C.: ", " B.C.C.: "},
    " at ",
    " dot ",
    ".\n",
    "[quote start]",
    "[quote end]",
    "!@#%*+|><:",
};

class RuleHarness {
 public:
  explicit RuleHarness(const NormRuleOps& rules = kFrenchNormRuleOps) : rules(rules), module(StubLanguage()) {
    ops.ClassifyToken = nullptr;
    ops.NumberToWords = &StubNumberToWords;
    ops.ReadDateAction = &StubReadDate;
    ops.RunPrograms = &RunProgramsFor<kFrenchNormRuleOps>;
    ops.StepRules = &StepRules;
    ops.DetectQuotedText = &DetectQuotedText;
    ops.LangCharClasses = FrenchLikeCharClasses();
    ops.TokenCharClasses = FrenchLikeTokenClasses();
    ops.VocabularyTable = kVocabulary;
    ops.vocabularyCount = sizeof kVocabulary / sizeof kVocabulary[0];
    ops.CharNameTable = CharNames();
    ops.programs = kFixturePrograms;
    ops.programCount = 96;
    ops.email = &kTestEmailWords;
    ops.roles = ClassRoles{83, 84, 85, 86, 82, 75, {25, 69, 70, 72}, 71, 73};
    // The module keeps a pointer to ops, so a test can still replace a hook through ops after
    // construction. For the same reason a harness must stay at the address where it was built.
    module.frontEnd = &ops;
    ctx = std::make_unique<EngineContext>(module);
    fe = std::make_unique<TextFrontEnd>(*ctx, 0);
    // The log and the queue outlive a harness, so what an earlier test left there would otherwise
    // show up in this one.
    NumberCalls().clear();
    DateResults().clear();
  }

  // Appends a token with the text, delimiter and classes.
  TextToken* Add(const char* text, uint8_t delimiter = ' ', std::initializer_list<int> classes = {}) {
    TextToken* t = InsertTokenAfter(*fe, fe->lastToken);
    size_t n = std::strlen(text);
    // Empty text allocates nothing, which is why Texts and Spoken check the text pointer for null.
    if (n > 0) {
      AllocString(&t->text, static_cast<uint32_t>(n));
      std::memcpy(t->text, text, n);
    }
    t->length = static_cast<uint16_t>(n);
    t->delimiter = delimiter;
    t->isWord = 0;
    for (int c : classes) SetClass(c, &t->classes);
    return t;
  }

  // The texts of the list's tokens, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (TextToken* t = fe->head.next; t != nullptr; t = t->next) out.push_back(t->text ? t->text : "");
    return out;
  }

  // What the list would speak: each token's reading (or text) and its delimiter.
  std::string Spoken() const {
    std::string out;
    for (TextToken* t = fe->head.next; t != nullptr; t = t->next) {
      out += t->reading ? t->reading : (t->text ? t->text : "");
      // A zero delimiter adds nothing, so the next token's text follows directly.
      if (t->delimiter) out += static_cast<char>(t->delimiter);
    }
    return out;
  }

  // Links both ways, the count and the last token agree.
  bool Consistent() const {
    int32_t n = 0;
    const TextToken* prev = &fe->head;
    for (const TextToken* t = fe->head.next; t != nullptr; t = t->next) {
      if (t->prev != prev) return false;
      prev = t;
      ++n;
    }
    // The walk starts at the head, so an empty list agrees when the count is 0 and lastToken
    // points at the head.
    return n == fe->tokenCount && fe->lastToken == prev;
  }

  bool ErrorRecorded(int32_t code) const {
    for (int32_t i = 0; i < fe->errorCount; ++i) {
      if (fe->errors[i] == code) return true;
    }
    return false;
  }

  const NormRuleOps& rules;
  // The members below build on one another in this order and are destroyed in reverse, so the
  // front end goes before the context it was made from, and ops goes after all of them.
  FrontEndOps ops{};
  LanguageModule module;
  std::unique_ptr<EngineContext> ctx;
  std::unique_ptr<TextFrontEnd> fe;
};

}  // namespace vlmr::test

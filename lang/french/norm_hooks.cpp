#include "lang/french/norm_hooks.h"

#include <cstring>

#include "lang/french/norm_classes.h"
#include "lang/french/norm_tables.h"
#include "lang/french/number_words.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/norm_token_helpers.h"
#include "pipeline/reading_actions.h"

namespace fr {

namespace {

using vlmr::IsDateYear;
using vlmr::IsDigitString;
using vlmr::IsListToken;
using vlmr::TextFrontEnd;
using vlmr::TextToken;
using vlmr::TokenAdd;
using vlmr::TokenHas;

constexpr vlmr::DateTimeClasses kDateTimeClasses = {CLASS_DAY,  CLASS_MONTH_NUMBER, CLASS_DATE_PART,
                                                    CLASS_HOUR, CLASS_MINUTES,      CLASS_TIME_PART};

// The token's digits read by the number speller into words; false when they cannot be read.
bool SpellDigits(TextFrontEnd& fe, const TextToken* t, char* words, uint32_t size, int32_t mode, int32_t variant) {
  return vlmr::SpellTokenDigits<MAX_SPELLED_DIGITS>(fe, t, words, size, mode, variant);
}

// Reading, list id and a blank delimiter; -1 (recorded) when memory runs out.
int32_t SetReading(TextFrontEnd& fe, TextToken* t, const char* reading, uint32_t listId) {
  return vlmr::StoreTokenReading(fe, t, reading, listId);
}

// ---------------------------------------------------------------------------------------------
// Counted expansions: a unit or a currency read after (or, for a currency sign, before) an
// amount agrees with it. The dictionary writes the plural letters of such an expansion in
// parentheses ("euro(s)", "degr\xE9(s) Celsius"): they are kept after an amount of two or more
// (or none that can be found) and dropped after 0 or 1 and after "par" (km/h). A whole number of
// millions or more takes "de" before what it counts: un million d'euros.

constexpr uint32_t kAmountDigits = 40;

bool IsVocabularyWord(const TextToken* t, const char* word) {
  return t != nullptr && t->reading != nullptr && std::strcmp(t->reading, word) == 0;
}

// The digits of the amount whose first group is the token `first` (groups of three digits that
// follow it after a blank or a period are taken in); false when it is no digit string.
bool AmountDigits(const TextFrontEnd& fe, const TextToken* first, char* digits) {
  if (!IsListToken(fe, first) || !IsDigitString(first) || first->length > kAmountDigits) return false;
  uint32_t n = first->length;
  std::memcpy(digits, first->text, n);
  for (const TextToken* t = first; (t->delimiter == ' ' || t->delimiter == '.') && IsListToken(fe, t->next);
       t = t->next) {
    const TextToken* group = t->next;
    if (!IsDigitString(group) || group->length != 3 || n + 3 > kAmountDigits) break;
    std::memcpy(digits + n, group->text, 3);
    n += 3;
  }
  digits[n] = 0;
  return true;
}

struct Amount {
  bool found = false;
  bool decimals = false;  // the amount went on after a decimal comma
  char digits[kAmountDigits + 1] = {};
};

// The amount a counted expansion of the token agrees with: the number before it (its whole part
// when it had decimals), else the number after it.
Amount FindAmount(const TextFrontEnd& fe, const TextToken* token) {
  Amount a;
  const TextToken* prev = token->prev;
  if (IsListToken(fe, prev) && IsDigitString(prev)) {
    const TextToken* first = prev;
    // Back over the groups of a number not yet taken together.
    while (first->length == 3 && IsListToken(fe, first->prev) && IsDigitString(first->prev) &&
           (first->prev->delimiter == ' ' || first->prev->delimiter == '.')) {
      first = first->prev;
    }
    // Decimals: the whole part stands before the comma (or the word read for it).
    const TextToken* before = first->prev;
    if (IsListToken(fe, before) && IsDigitString(before) && before->delimiter == ',') {
      first = before;
      a.decimals = true;
    } else if (IsListToken(fe, before) && IsVocabularyWord(before, VocabularyTable[1]) && IsListToken(fe, before->prev) &&
               IsDigitString(before->prev)) {
      first = before->prev;
      a.decimals = true;
    }
    a.found = AmountDigits(fe, first, a.digits);
    if (a.found && first->delimiter == ',') a.decimals = true;
    return a;
  }
  a.found = AmountDigits(fe, token->next, a.digits);
  return a;
}

// A written scale word (3 millions, 2 milliards): what it counts takes "de".
bool IsScaleWord(const TextFrontEnd& fe, const TextToken* t) {
  if (!IsListToken(fe, t) || t->text == nullptr || t->length < 7 || t->length > 9) return false;
  char word[10] = {};
  for (uint16_t k = 0; k < t->length; ++k) word[k] = static_cast<char>(vlmr::FoldKeyCase(static_cast<uint8_t>(t->text[k])));
  for (const char* scale : {"million", "millions", "milliard", "milliards", "billion", "billions"}) {
    if (std::strcmp(word, scale) == 0) return true;
  }
  return false;
}

bool IsSingularAmount(const char* digits) {
  const char* d = digits;
  while (*d == '0') ++d;
  return *d == 0 || (d[0] == '1' && d[1] == 0);
}

// A whole number of millions, milliards or billions (at least a one and six zeros at the end).
bool EndsOnScaleWord(const char* digits) {
  const char* d = digits;
  while (*d == '0') ++d;
  const size_t n = std::strlen(d);
  if (n < 7) return false;
  for (size_t k = n - 6; k < n; ++k) {
    if (d[k] != '0') return false;
  }
  return true;
}

// Whether "de" elides before the word: a vowel, or the mute h of the units (heures, hectares);
// hertz has an aspirated h.
bool ElidesDe(const char* word) {
  const uint8_t c = static_cast<uint8_t>(word[0]);
  if (c == 'h') return std::strncmp(word, "hertz", 5) != 0;
  return std::strchr("aeiouyAEIOUY", c) != nullptr || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != 0xC7 && c != 0xE7);
}

// The reading of an expansion for the token: plural letters in parentheses kept or dropped by
// the amount, "de" before it after a whole number of millions. False when it does not fit.
bool AgreeExpansion(const TextFrontEnd& fe, const TextToken* token, const char* expansion, char* out, size_t size) {
  bool plural = true;
  bool de = false;
  if (IsListToken(fe, token->prev) && IsVocabularyWord(token->prev, VocabularyTable[5])) {  // par heure
    plural = false;
  } else if (IsScaleWord(fe, token->prev)) {  // 3 millions d'euros
    de = true;
  } else {
    const Amount a = FindAmount(fe, token);
    if (a.found) {
      plural = !IsSingularAmount(a.digits);
      de = !a.decimals && EndsOnScaleWord(a.digits);
    }
  }
  size_t n = 0;
  auto put = [&](char c) {
    if (n + 1 >= size) return false;
    out[n++] = c;
    return true;
  };
  if (de) {
    for (const char* p = ElidesDe(expansion) ? "d'" : "de "; *p != 0; ++p) {
      if (!put(*p)) return false;
    }
  }
  bool inside = false;
  for (const char* p = expansion; *p != 0; ++p) {
    if (*p == '(' || *p == ')') {
      inside = *p == '(';
      continue;
    }
    if (inside && !plural) continue;
    if (!put(*p)) return false;
  }
  out[n] = 0;
  return true;
}

}  // namespace

int32_t ClassifyNumberToken(TextFrontEnd& fe, TextToken* token) {
  if (token == nullptr) return 1;
  const int32_t v = token->value;
  const int32_t n = token->length;
  // A typographic dash after a number (0x96, 0x97) joins it to the next as the hyphen does: a
  // range (1914\x961918) or a date.
  if (token->delimiter == 0x96 || token->delimiter == 0x97) token->delimiter = '-';
  const uint8_t d = token->delimiter;
  const TextToken* prev = IsListToken(fe, token->prev) ? token->prev : nullptr;
  const bool prevDay = TokenHas(prev, CLASS_DAY);
  const bool prevHour = TokenHas(prev, CLASS_HOUR);

  TokenAdd(token, CLASS_ANY_NUMBER);
  if (n == 5) TokenAdd(token, CLASS_FIVE_DIGITS);
  switch (d) {
    case '-':
    case '/':
      vlmr::ClassifyDayNumber(token, prevDay, kDateTimeClasses);
      break;
    case '.':
      TokenAdd(token, CLASS_BEFORE_PERIOD);
      vlmr::ClassifyHourNumber(token, prevHour, kDateTimeClasses);
      break;
    case ':':
      vlmr::ClassifyColonNumber(token, prevHour, kDateTimeClasses);
      break;
    case ',':
      TokenAdd(token, CLASS_BEFORE_COMMA);
      TokenAdd(token, CLASS_DECIMAL);
      break;
    case '\'':
      TokenAdd(token, CLASS_APOSTROPHE);
      break;
    case 0: {
      const TextToken* next = token->next;
      if (v >= 0 && v <= 24 && next != nullptr && next->text != nullptr && next->length > 0 && next->text[0] == 'h') {
        TokenAdd(token, CLASS_HOUR);
        TokenAdd(token, CLASS_TIME_PART);
      }
      break;
    }
    default:
      break;
  }
  if (prevDay) {
    vlmr::ClassifyMonthNumber(token, kDateTimeClasses);
  } else if (TokenHas(prev, CLASS_MONTH_NUMBER)) {
    if (IsDateYear(n, v)) {
      TokenAdd(token, CLASS_YEAR);
      TokenAdd(token, CLASS_DATE_PART);
    }
  }
  if (prevHour && n == 2 && v >= 0 && v <= 59) {
    TokenAdd(token, CLASS_MINUTES);
    TokenAdd(token, CLASS_TIME_PART);
  }
  token->isWord = 0;
  return 1;
}

int32_t ReadNumberAction(TextFrontEnd& fe, TextToken* token, uint32_t listId) {
  if (!IsListToken(fe, token)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  char words[vlmr::NUMBER_WORDS_SIZE];
  if (!SpellDigits(fe, token, words, sizeof words, 3, vlmr::NUMBER_MASCULINE)) return 0;
  const int32_t r = SetReading(fe, token, words, listId);
  if (r < 0) return r;
  TokenAdd(token, CLASS_READ_NUMBER);
  if (token->delimiter == 0) TokenAdd(token, CLASS_DELIMITER_SUPPLIED);
  token->delimiter = ' ';
  return 1;
}

namespace {

// A date written year first (2031-03-09), said day, month, year. 1 read, 0 no such date, -1 an
// error (recorded).
int32_t ReadYearFirstDate(TextFrontEnd& fe, TextToken* year, uint32_t listId, TextToken** last) {
  TextToken* month = nullptr;
  TextToken* day = nullptr;
  if (!vlmr::FindYearFirstDate(fe, year, &month, &day)) return 0;
  const int32_t variant = TokenHas(year, CLASS_FEMININE) ? vlmr::NUMBER_FEMININE : vlmr::NUMBER_MASCULINE;
  const int32_t mode = day->value == 1 ? vlmr::NUMBER_ORDINAL : vlmr::NUMBER_CARDINAL;
  char dayWords[vlmr::NUMBER_WORDS_SIZE];
  char yearWords[vlmr::NUMBER_WORDS_SIZE];
  if (!SpellDigits(fe, day, dayWords, sizeof dayWords, mode, variant) ||
      !SpellDigits(fe, year, yearWords, sizeof yearWords, vlmr::NUMBER_CARDINAL, variant)) {
    return 0;
  }
  const int32_t r = vlmr::StoreYearFirstDate(fe, year, month, day, dayWords, MonthNames[month->value], yearWords, listId);
  if (r < 0) return r;
  *last = day;
  return 1;
}

}  // namespace

int32_t ReadDateAction(TextFrontEnd& fe, TextToken** io, uint32_t listId) {
  TextToken* day = io != nullptr ? *io : nullptr;
  if (!IsListToken(fe, day)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  if (day->length == 4 && day->delimiter == '-') return ReadYearFirstDate(fe, day, listId, io);
  TextToken* month = day->next;
  if (month == nullptr) return fe.RecordError(NORM_ERR_NO_TOKEN);
  // The month is checked before anything is read, so that a failed date leaves its tokens as
  // they were for the rules that follow.
  if (month->value < 1 || month->value > 12) return 0;

  const int32_t variant = TokenHas(day, CLASS_FEMININE) ? vlmr::NUMBER_FEMININE : vlmr::NUMBER_MASCULINE;
  const int32_t mode = day->value == 1 ? vlmr::NUMBER_ORDINAL : vlmr::NUMBER_CARDINAL;
  char words[vlmr::NUMBER_WORDS_SIZE];
  if (!SpellDigits(fe, day, words, sizeof words, mode, variant)) return 0;
  int32_t r = SetReading(fe, day, words, listId);
  if (r < 0) return r;
  day->delimiter = ' ';

  r = SetReading(fe, month, MonthNames[month->value], listId);
  if (r < 0) return r;
  month->delimiter = ' ';
  *io = month;

  TextToken* year = month->next;
  if (year != nullptr && IsDigitString(year) && IsDateYear(year->length, year->value) &&
      SpellDigits(fe, year, words, sizeof words, vlmr::NUMBER_CARDINAL, variant)) {
    r = SetReading(fe, year, words, listId);
    if (r < 0) return r;
    *io = year;
  }
  return 1;
}

int32_t ReadFractionAction(TextFrontEnd& fe, TextToken* token, uint32_t listId) {
  if (!IsListToken(fe, token)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  TextToken* denominator = token->next;
  if (!IsListToken(fe, denominator) || !IsDigitString(token) || !IsDigitString(denominator)) return 0;
  if (denominator->value < 2) return 0;
  char numeratorWords[vlmr::NUMBER_WORDS_SIZE];
  char words[vlmr::NUMBER_WORDS_SIZE];
  if (!SpellDigits(fe, token, numeratorWords, sizeof numeratorWords, vlmr::NUMBER_CARDINAL, vlmr::NUMBER_MASCULINE)) {
    return 0;
  }
  const bool plural = token->value > 1;
  switch (denominator->value) {
    case 2: std::strcpy(words, plural ? "demis" : VocabularyTable[7]); break;
    case 3: std::strcpy(words, VocabularyTable[8]); break;  // tiers, one or many
    case 4: std::strcpy(words, plural ? "quarts" : VocabularyTable[9]); break;
    default: {
      if (!SpellDigits(fe, denominator, words, sizeof words - 1, vlmr::NUMBER_ORDINAL, vlmr::NUMBER_MASCULINE)) return 0;
      size_t n = std::strlen(words);
      while (n > 0 && words[n - 1] == ' ') words[--n] = 0;  // the plural s goes on the last word
      if (plural) std::strcat(words, "s");
      break;
    }
  }
  int32_t r = SetReading(fe, token, numeratorWords, listId);
  if (r < 0) return r;
  token->delimiter = ' ';
  r = SetReading(fe, denominator, words, listId);
  if (r < 0) return r;
  if (denominator->delimiter == 0) {
    denominator->delimiter = ' ';
    TokenAdd(denominator, CLASS_DELIMITER_SUPPLIED);
  }
  return 1;
}

int32_t ApplyExpansion(TextFrontEnd& fe, TextToken* token, uint32_t listId, int32_t nonEmpty) {
  if (!IsListToken(fe, token)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  const vlmr::NormLexiconEntry* entry = token->entry;
  if (entry == nullptr || entry->OwnListId() != listId) return 0;
  const char* expansion = entry->Expansion();
  char agreed[vlmr::NUMBER_WORDS_SIZE];
  const bool counted = std::strchr(expansion, '(') != nullptr;
  if (counted) {
    if (!AgreeExpansion(fe, token, expansion, agreed, sizeof agreed)) return 0;
    expansion = agreed;
  }
  const int32_t r = SetReading(fe, token, expansion, listId);
  if (r < 0) return r;
  TextToken* prev = token->prev;
  if (counted) {
    // A sign moved after its amount ($100.) takes the amount's punctuation with it.
    if (token->delimiter == 0 && IsListToken(fe, prev) && IsDigitString(prev) && prev->delimiter != 0 &&
        prev->delimiter != ' ') {
      token->delimiter = prev->delimiter;
      prev->delimiter = ' ';
    }
    // A currency said between the whole amount and its cents (3,50 \x80. trois euros cinquante.)
    // hands its punctuation on to the cents, which end the amount and were read with the whole.
    TextToken* cents = token->next;
    if (token->delimiter != 0 && std::strchr(".,;:!?", token->delimiter) != nullptr && IsListToken(fe, prev) &&
        IsDigitString(prev) && IsListToken(fe, cents) && IsDigitString(cents) && cents->length == 2 &&
        cents->reading != nullptr && (cents->delimiter == ' ' || cents->delimiter == 0)) {
      cents->delimiter = token->delimiter;
      token->delimiter = ' ';
    }
    // The period after a unit or a sign is the sentence's (12 h. Les ...) unless a word in small
    // letters goes on after it.
    const TextToken* next = token->next;
    const uint8_t after = IsListToken(fe, next) && next->text != nullptr && next->length > 0
                              ? static_cast<uint8_t>(next->text[0]) : 0;
    const bool goesOn = (after >= 'a' && after <= 'z') || after >= 0xDF;
    if (token->delimiter == '.' && !goesOn) TokenAdd(token, CLASS_KEEP_PERIOD);
  }
  // An abbreviation's period is its own, unless the text ends there (25 %.).
  if (token->delimiter == '.' && !TokenHas(token, CLASS_KEEP_PERIOD) && !vlmr::TextEndsAfter(fe, token)) {
    token->delimiter = ' ';
  }
  if (IsListToken(fe, prev) && prev->delimiter == 0) prev->delimiter = ' ';
  if (token->delimiter == 0) {
    token->delimiter = ' ';
    TokenAdd(token, CLASS_DELIMITER_SUPPLIED);
  }
  if (nonEmpty == 0) return 1;
  return expansion[0] != 0 ? 1 : 0;
}

}  // namespace fr

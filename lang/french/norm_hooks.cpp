#include "lang/french/norm_hooks.h"

#include <cstring>

#include "lang/french/norm_classes.h"
#include "lang/french/number_words.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/reading_actions.h"

namespace fr {

namespace {

using vlmr::HasClass;
using vlmr::SetClass;
using vlmr::TextFrontEnd;
using vlmr::TextToken;

bool Has(const TextToken* t, int32_t cls) { return t != nullptr && HasClass(cls, &t->classes); }
void Add(TextToken* t, int32_t cls) { SetClass(cls, &t->classes); }

bool IsToken(const TextFrontEnd& fe, const TextToken* t) { return t != nullptr && t != &fe.head; }

bool IsDigitString(const TextToken* t) {
  if (t->text == nullptr || t->length == 0) return false;
  for (uint16_t k = 0; k < t->length; ++k) {
    if (t->text[k] < '0' || t->text[k] > '9') return false;
  }
  return true;
}

// A year the date reads: four digits 1001-2099 or two digits 51-99. The classifier gives the
// year class to the same range.
bool IsDateYear(int32_t length, int32_t value) {
  return (length == 4 && value >= 1001 && value <= 2099) || (length == 2 && value >= 51 && value <= 99);
}

// The token's digits read by the number speller into words; false when they cannot be read.
bool SpellDigits(TextFrontEnd& fe, const TextToken* t, char* words, uint32_t size, int32_t mode, int32_t variant) {
  words[0] = 0;
  if (!IsDigitString(t) || t->length > MAX_SPELLED_DIGITS) return false;
  char digits[MAX_SPELLED_DIGITS + 1];
  std::memcpy(digits, t->text, t->length);
  digits[t->length] = 0;
  return vlmr::SpellNumber(fe, digits, words, size, mode, variant) >= 0;
}

// Reading, list id and a blank delimiter; -1 (recorded) when memory runs out.
int32_t SetReading(TextFrontEnd& fe, TextToken* t, const char* reading, uint32_t listId) {
  const uint32_t n = static_cast<uint32_t>(std::strlen(reading));
  if (vlmr::AllocString(&t->reading, n == 0 ? 1 : n) < 0) return fe.RecordError(vlmr::FE_ERR_NO_MEMORY);
  std::memcpy(t->reading, reading, n + 1);
  t->listId = listId;
  return 1;
}

}  // namespace

int32_t ClassifyNumberToken(TextFrontEnd& fe, TextToken* token) {
  if (token == nullptr) return 1;
  const int32_t v = token->value;
  const int32_t n = token->length;
  const uint8_t d = token->delimiter;
  const TextToken* prev = IsToken(fe, token->prev) ? token->prev : nullptr;
  const bool prevDay = Has(prev, CLASS_DAY);
  const bool prevHour = Has(prev, CLASS_HOUR);

  Add(token, CLASS_ANY_NUMBER);
  if (n == 5) Add(token, CLASS_FIVE_DIGITS);
  switch (d) {
    case '-':
    case '/':
      if (!prevDay && v >= 1 && v <= 31 && n < 3) {
        Add(token, CLASS_DAY);
        Add(token, CLASS_DATE_PART);
      }
      break;
    case '.':
      Add(token, CLASS_BEFORE_PERIOD);
      if (!prevHour && v >= 0 && v <= 24 && n < 3) {
        Add(token, CLASS_HOUR);
        Add(token, CLASS_TIME_PART);
      }
      break;
    case ':':
      if (prevHour) {
        if (n == 2 && v >= 0 && v <= 59) {
          Add(token, CLASS_MINUTES);
          Add(token, CLASS_TIME_PART);
        }
      } else if (n < 3 && v >= 0 && v <= 24) {
        Add(token, CLASS_HOUR);
        Add(token, CLASS_TIME_PART);
      }
      break;
    case ',':
      Add(token, CLASS_BEFORE_COMMA);
      Add(token, CLASS_DECIMAL);
      break;
    case '\'':
      Add(token, CLASS_APOSTROPHE);
      break;
    case 0: {
      const TextToken* next = token->next;
      if (v >= 0 && v <= 24 && next != nullptr && next->text != nullptr && next->length > 0 && next->text[0] == 'h') {
        Add(token, CLASS_HOUR);
        Add(token, CLASS_TIME_PART);
      }
      break;
    }
    default:
      break;
  }
  if (prevDay) {
    if (v >= 1 && v <= 12 && n < 3) {
      Add(token, CLASS_MONTH_NUMBER);
      Add(token, CLASS_DATE_PART);
    }
  } else if (Has(prev, CLASS_MONTH_NUMBER)) {
    if (IsDateYear(n, v)) {
      Add(token, CLASS_YEAR);
      Add(token, CLASS_DATE_PART);
    }
  }
  if (prevHour && n == 2 && v >= 0 && v <= 59) {
    Add(token, CLASS_MINUTES);
    Add(token, CLASS_TIME_PART);
  }
  token->isWord = 0;
  return 1;
}

int32_t ReadNumberAction(TextFrontEnd& fe, TextToken* token, uint32_t listId) {
  if (!IsToken(fe, token)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  char words[vlmr::NUMBER_WORDS_SIZE];
  if (!SpellDigits(fe, token, words, sizeof words, 3, vlmr::NUMBER_MASCULINE)) return 0;
  const int32_t r = SetReading(fe, token, words, listId);
  if (r < 0) return r;
  Add(token, CLASS_READ_NUMBER);
  if (token->delimiter == 0) Add(token, CLASS_DELIMITER_SUPPLIED);
  token->delimiter = ' ';
  return 1;
}

int32_t ReadDateAction(TextFrontEnd& fe, TextToken** io, uint32_t listId) {
  TextToken* day = io != nullptr ? *io : nullptr;
  if (!IsToken(fe, day)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  TextToken* month = day->next;
  if (month == nullptr) return fe.RecordError(NORM_ERR_NO_TOKEN);
  // The month is checked before anything is read, so that a failed date leaves its tokens as
  // they were for the rules that follow.
  if (month->value < 1 || month->value > 12) return 0;

  const int32_t variant = Has(day, CLASS_FEMININE) ? vlmr::NUMBER_FEMININE : vlmr::NUMBER_MASCULINE;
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

int32_t ApplyExpansion(TextFrontEnd& fe, TextToken* token, uint32_t listId, int32_t nonEmpty) {
  if (!IsToken(fe, token)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  const vlmr::NormLexiconEntry* entry = token->entry;
  if (entry == nullptr || entry->OwnListId() != listId) return 0;
  const char* expansion = entry->Expansion();
  const int32_t r = SetReading(fe, token, expansion, listId);
  if (r < 0) return r;
  if (token->delimiter == '.' && !Has(token, CLASS_KEEP_PERIOD)) token->delimiter = ' ';
  TextToken* prev = token->prev;
  if (IsToken(fe, prev) && prev->delimiter == 0) prev->delimiter = ' ';
  if (token->delimiter == 0) {
    token->delimiter = ' ';
    Add(token, CLASS_DELIMITER_SUPPLIED);
  }
  if (nonEmpty == 0) return 1;
  return expansion[0] != 0 ? 1 : 0;
}

}  // namespace fr

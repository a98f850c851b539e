// Small tests on the normaliser's tokens that the languages' classifier and reading hooks share.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "pipeline/reading_actions.h"
#include "pipeline/text_front_end.h"
#include "pipeline/tokens.h"

namespace vlmr {

// Whether the token holds the class (false for no token).
inline bool TokenHas(const TextToken* t, int32_t cls) { return cls >= 0 && t != nullptr && HasClass(cls, &t->classes); }
inline void TokenAdd(TextToken* t, int32_t cls) { SetClass(cls, &t->classes); }

// A token of the list, not its head (nor NULL).
inline bool IsListToken(const TextFrontEnd& fe, const TextToken* t) { return t != nullptr && t != &fe.head; }

// The token is one or more digits and nothing else.
inline bool IsDigitString(const TextToken* t) {
  if (t == nullptr || t->text == nullptr || t->length == 0) return false;
  for (uint16_t k = 0; k < t->length; ++k) {
    if (t->text[k] < '0' || t->text[k] > '9') return false;
  }
  return true;
}

// A year a date reads: four digits 1001-2099 or two digits 51-99.
inline bool IsDateYear(int32_t length, int32_t value) {
  return (length == 4 && value >= 1001 && value <= 2099) || (length == 2 && value >= 51 && value <= 99);
}

// Gives the token its reading and list id; -1 (recorded) when memory runs out.
inline int32_t StoreTokenReading(TextFrontEnd& fe, TextToken* t, const char* reading, uint32_t listId) {
  const uint32_t n = static_cast<uint32_t>(std::strlen(reading));
  if (AllocString(&t->reading, n == 0 ? 1 : n) < 0) return fe.RecordError(FE_ERR_NO_MEMORY);
  std::memcpy(t->reading, reading, n + 1);
  t->listId = listId;
  return 1;
}

// A date written year first (2031-03-09): the year token's month and day, when the year has four
// digits, a hyphen joins the three, and the month is 1-12 and the day 1-31.
inline bool FindYearFirstDate(const TextFrontEnd& fe, TextToken* year, TextToken** month, TextToken** day) {
  TextToken* m = IsListToken(fe, year) ? year->next : nullptr;
  TextToken* d = IsListToken(fe, m) ? m->next : nullptr;
  if (!IsListToken(fe, d) || !IsDigitString(year) || !IsDigitString(m) || !IsDigitString(d) || year->length != 4 ||
      year->delimiter != '-' || !IsDateYear(year->length, year->value) || m->length > 2 || m->delimiter != '-' ||
      m->value < 1 || m->value > 12 || d->length > 2 || d->value < 1 || d->value > 31) {
    return false;
  }
  *month = m;
  *day = d;
  return true;
}

// Says a year-first date in the spoken order, day, month, year: each of its three tokens takes
// the words of the part said in its place. 1, or -1 (recorded) when memory runs out.
inline int32_t StoreYearFirstDate(TextFrontEnd& fe, TextToken* year, TextToken* month, TextToken* day,
                                  const char* dayWords, const char* monthName, const char* yearWords,
                                  uint32_t listId) {
  int32_t r = StoreTokenReading(fe, year, dayWords, listId);
  if (r < 0) return r;
  year->delimiter = ' ';
  r = StoreTokenReading(fe, month, monthName, listId);
  if (r < 0) return r;
  month->delimiter = ' ';
  return StoreTokenReading(fe, day, yearWords, listId);
}

// The first character of the next token that holds text (0 at the end of the list); the tokens
// that only carry the blank after a punctuation mark are passed over.
inline uint8_t FirstCharAfter(const TextFrontEnd& fe, const TextToken* token) {
  const TextToken* next = token->next;
  while (IsListToken(fe, next) && (next->text == nullptr || next->length == 0)) next = next->next;
  return IsListToken(fe, next) && next->text != nullptr && next->length > 0 ? static_cast<uint8_t>(next->text[0]) : 0;
}

// Whether the text ends after the token (what follows is only blanks, line ends or end codes).
inline bool TextEndsAfter(const TextFrontEnd& fe, const TextToken* token) { return FirstCharAfter(fe, token) < ' '; }

// A mark after a word that the sentence says as a pause or a question or exclamation: ! ? , ;
inline bool IsClauseMark(uint8_t c) { return c == '!' || c == '?' || c == ',' || c == ';'; }

// Whether a period after the token ends the sentence: the text ends there (the end codes lie
// below a blank), or the next word starts with a capital or an opening question or exclamation
// mark.
inline bool SentenceEndsAfter(const TextFrontEnd& fe, const TextToken* token) {
  const uint8_t first = FirstCharAfter(fe, token);
  const bool capital = (first >= 'A' && first <= 'Z') || (first >= 0xC0 && first <= 0xDE && first != 0xD7);
  const bool opening = first == 0xBF || first == 0xA1;
  return first < ' ' || capital || opening;
}

// Whether the token's delimiter is punctuation that the sentence says as a pause or a fall: a
// mark followed by a blank or by the end of the text (a comma or a period between digits
// separates decimals or groups), and a period only where the sentence ends (an abbreviation's
// own period is not).
inline bool EndsWithPausePunctuation(const TextFrontEnd& fe, const TextToken* token) {
  const uint8_t c = token->delimiter;
  if (c != '.' && !IsClauseMark(c)) return false;
  const TextToken* next = token->next;
  if (IsListToken(fe, next) && next->text != nullptr && next->length > 0 && static_cast<uint8_t>(next->text[0]) >= ' ') {
    return false;
  }
  return c != '.' || SentenceEndsAfter(fe, token);
}

// The power written after a unit with a superscript two or three (m\xB2, km\xB3), 0 for none.
inline int32_t UnitPower(const TextToken* t) {
  return t->delimiter == 0xB2 ? 2 : t->delimiter == 0xB3 ? 3 : 0;
}

// The delimiters around a token given an expansion: its period becomes a blank unless it has the
// keep-period class, a previous token joined to it gets a blank, and a token with no delimiter gets
// a blank and the delimiter-supplied class.
inline void SpaceExpandedToken(const TextFrontEnd& fe, TextToken* t, int32_t keepPeriod, int32_t delimiterSupplied) {
  if (t->delimiter == '.' && !TokenHas(t, keepPeriod)) t->delimiter = ' ';
  TextToken* prev = t->prev;
  if (IsListToken(fe, prev) && prev->delimiter == 0) prev->delimiter = ' ';
  if (t->delimiter == 0) {
    t->delimiter = ' ';
    TokenAdd(t, delimiterSupplied);
  }
}

// The token's digits (at most MaxDigits) read by the number speller into words; false when they
// cannot be read.
template <uint32_t MaxDigits>
bool SpellTokenDigits(TextFrontEnd& fe, const TextToken* t, char* words, uint32_t size, int32_t mode,
                      int32_t variant) {
  words[0] = 0;
  if (!IsDigitString(t) || t->length > MaxDigits) return false;
  char digits[MaxDigits + 1];
  std::memcpy(digits, t->text, t->length);
  digits[t->length] = 0;
  return SpellNumber(fe, digits, words, size, mode, variant) >= 0;
}

// A date written year first (2031-03-09) put in the order of the spoken date: when `day` ends
// three digit tokens year-month-day joined by hyphens (a year 1001-2099, a month 1-12, a day
// 1-31, none read yet), the year's and the day's digits change places (09-03-2031); the
// delimiters stay where they are. True when it did: the caller classifies the first two again.
inline bool TurnYearFirstDate(const TextFrontEnd& fe, TextToken* day) {
  TextToken* month = IsListToken(fe, day->prev) ? day->prev : nullptr;
  TextToken* year = month != nullptr && IsListToken(fe, month->prev) ? month->prev : nullptr;
  TextToken* foundMonth = nullptr;
  TextToken* foundDay = nullptr;
  if (year == nullptr || day->delimiter == '-' || !FindYearFirstDate(fe, year, &foundMonth, &foundDay) ||
      foundDay != day) {
    return false;
  }
  if (year->reading != nullptr || month->reading != nullptr || year->listId != 0 || month->listId != 0) return false;
  const TextToken* before = year->prev;
  if (IsListToken(fe, before) && IsDigitString(before) && before->delimiter == '-') return false;
  std::swap(year->text, day->text);
  std::swap(year->length, day->length);
  std::swap(year->value, day->value);
  std::swap(year->splitMarks, day->splitMarks);
  return true;
}

// The classes a digit token of a date or a time of day takes, by language.
struct DateTimeClasses {
  int32_t day;
  int32_t monthNumber;
  int32_t datePart;
  int32_t hour;
  int32_t minutes;
  int32_t timePart;
};

// A day of a date: one or two digits 1-31, unless the token before was the day.
inline void ClassifyDayNumber(TextToken* t, bool prevDay, const DateTimeClasses& c) {
  if (!prevDay && t->value >= 1 && t->value <= 31 && t->length < 3) {
    TokenAdd(t, c.day);
    TokenAdd(t, c.datePart);
  }
}

// The month after a day: one or two digits 1-12.
inline void ClassifyMonthNumber(TextToken* t, const DateTimeClasses& c) {
  if (t->value >= 1 && t->value <= 12 && t->length < 3) {
    TokenAdd(t, c.monthNumber);
    TokenAdd(t, c.datePart);
  }
}

// An hour: one or two digits 0-24, unless the token before was the hour.
inline void ClassifyHourNumber(TextToken* t, bool prevHour, const DateTimeClasses& c) {
  if (!prevHour && t->value >= 0 && t->value <= 24 && t->length < 3) {
    TokenAdd(t, c.hour);
    TokenAdd(t, c.timePart);
  }
}

// A number before a colon: the minutes (two digits 0-59) after an hour, else an hour.
inline void ClassifyColonNumber(TextToken* t, bool prevHour, const DateTimeClasses& c) {
  if (!prevHour) {
    ClassifyHourNumber(t, false, c);
  } else if (t->length == 2 && t->value >= 0 && t->value <= 59) {
    TokenAdd(t, c.minutes);
    TokenAdd(t, c.timePart);
  }
}

}  // namespace vlmr

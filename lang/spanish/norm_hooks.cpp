#include "lang/spanish/norm_hooks.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "lang/common/read_count.h"
#include "lang/spanish/norm_classes.h"
#include "lang/spanish/norm_number_words.h"
#include "lang/spanish/norm_tables.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/norm_token_helpers.h"
#include "pipeline/reading_actions.h"

namespace es {

// The id of the dictionary record of a lone apostrophe (a test checks it against the dictionary).
inline constexpr uint16_t kApostropheEntryId = 3;

const vlmr::NormRuleOps kSpanishNormRuleOps = {
    vlmr::NormRuleBuild::ItalianSpanish,
    {/*symbolRun*/ CLASS_SYMBOL_RUN, /*initials*/ CLASS_INITIALS, /*roman*/ CLASS_ROMAN,
     /*operatorLike*/ CLASS_OPERATOR, /*romanOrDigits*/ CLASS_ANY_NUMBER,
     /*spellCandidate*/ CLASS_SPELL_CANDIDATE, /*allCapitals*/ CLASS_ALL_CAPITALS,
     /*followedBySymbol*/ CLASS_FOLLOWED_BY_SYMBOL, /*ordinal*/ CLASS_ORDINAL,
     /*initialCapital*/ CLASS_INITIAL_CAPITAL, /*lowerCase*/ CLASS_LOWER_CASE, /*mixedCase*/ CLASS_MIXED_CASE,
     /*feminine*/ CLASS_FEMININE},
    /*apostropheEntryId*/ kApostropheEntryId,
    /*decimalWord*/ 1,
    /*capitalWordExceptions*/ 0,
};

namespace {

using vlmr::IsDigitString;
using vlmr::IsListToken;
using vlmr::TextFrontEnd;
using vlmr::TextToken;
using vlmr::TokenAdd;
using vlmr::TokenHas;

constexpr vlmr::DateTimeClasses kDateTimeClasses = {CLASS_DAY,  CLASS_MONTH_NUMBER, CLASS_DATE_PART,
                                                    CLASS_HOUR, CLASS_MINUTES,      CLASS_TIME_PART};

// Room for the words of one number and an ending or a prefix.
constexpr uint32_t kReadingSize = vlmr::NUMBER_WORDS_SIZE;

bool SpellDigits(TextFrontEnd& fe, const TextToken* t, char* words, uint32_t size, int32_t mode) {
  return vlmr::SpellTokenDigits<MAX_SPELLED_DIGITS>(fe, t, words, size, mode, vlmr::NUMBER_MASCULINE);
}

int32_t SetReading(TextFrontEnd& fe, TextToken* t, const char* reading, uint32_t listId) {
  return vlmr::StoreTokenReading(fe, t, reading, listId);
}

// Appends `ending` to the last word of the reading (before its trailing blanks), as far as it fits.
void AddEnding(char* reading, uint32_t size, const char* ending) {
  size_t n = std::strlen(reading);
  size_t end = n;
  while (end > 0 && reading[end - 1] == ' ') --end;
  const size_t e = std::strlen(ending);
  if (n + e + 1 > size) return;
  std::memmove(reading + end + e, reading + end, n - end + 1);
  std::memcpy(reading + end, ending, e);
}

// Whether the token was read as a number with decimals ("un coma ochenta"), or is the word of
// the comma itself.
bool IsDecimalWord(const TextToken* t) {
  const char* word = VocabularyTable[kSpanishNormRuleOps.decimalWord];
  const size_t n = std::strlen(word);
  if (t->reading == nullptr) return t->text != nullptr && t->length == n && std::memcmp(t->text, word, n) == 0;
  for (const char* r = std::strstr(t->reading, word); r != nullptr; r = std::strstr(r + 1, word)) {
    if ((r == t->reading || r[-1] == ' ') && (r[n] == 0 || r[n] == ' ')) return true;
  }
  return false;
}

// The plural ending after a count other than one: the count is the previous token's value, and
// for a currency also the value of the token after it (US$ 5). A number with a decimal or a
// thousands part before it counts as more than one (1,80 m, 2.001 kg), zero takes the plural too.
// s after a vowel, else es.
void AddPluralAfterCount(const TextFrontEnd& fe, const TextToken* token, uint32_t listId, char* reading,
                         uint32_t size) {
  if (reading[0] == 0) return;
  const TextToken* prev = token->prev;
  const TextToken* next = token->next;
  const bool countBefore = IsListToken(fe, prev) && IsDigitString(prev);
  // A currency sign before its amount ($ 10) counts the number after it; one after an amount
  // (1 \x80 50) counts the number before it.
  const bool countAfter = !countBefore && listId == LIST_CURRENCY && IsListToken(fe, next) && IsDigitString(next);
  if (!countBefore && !countAfter) return;
  int64_t count = countBefore ? prev->value : 0;
  if (countAfter) count += next->value;
  const TextToken* whole = countBefore ? prev->prev : nullptr;
  if (countBefore && IsDecimalWord(prev)) count = 2;
  if (IsListToken(fe, whole) && (IsDecimalWord(whole) || (IsDigitString(whole) && (whole->delimiter == ',' ||
                                                                                     whole->delimiter == '.')))) {
    count = 2;
  }
  if (count == 1) return;
  size_t end = std::strlen(reading);
  while (end > 0 && reading[end - 1] == ' ') --end;
  const char last = end > 0 ? reading[end - 1] : 0;
  const bool vowel = last != 0 && std::strchr("aoieuAOIEU", last) != nullptr;
  AddEnding(reading, size, NumberSingleWords[vowel ? PLURAL_S : PLURAL_ES]);
}

// Words after a number that are not the noun it counts: "uno de cada tres", "el 1 es impar".
constexpr const char* kNotCountedWords[] = {
    "a",    "al",   "como", "con",   "de",    "del",   "desde", "e",     "en",    "entre",  "era",
    "es",   "est\xE1", "fue", "ha", "hasta", "hay",   "m\xE1s", "menos", "ni",    "no",     "o",
    "para", "por",  "que",  "se",    "seg\xFAn", "sin", "sobre", "son",  "u",     "x",      "y"};

uint8_t LowerLatin1(uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<uint8_t>(c + 0x20);
  return c;
}

bool IsLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

bool SameWord(const TextToken* t, const char* word) {
  const size_t n = std::strlen(word);
  if (t->length != n) return false;
  for (size_t k = 0; k < n; ++k) {
    if (LowerLatin1(static_cast<uint8_t>(t->text[k])) != static_cast<uint8_t>(word[k])) return false;
  }
  return true;
}

// Whether the number token is followed, after a blank, by the noun it counts: a unit or sign read
// with a plural, or a word that is none of the small words above.
bool CountedNounFollows(const TextFrontEnd& fe, const TextToken* token) {
  if (token->delimiter != ' ') return false;
  const TextToken* next = token->next;
  if (!IsListToken(fe, next) || next->text == nullptr || next->length == 0) return false;
  if (TokenHas(next, CLASS_PLURAL_AFTER_COUNT)) return true;
  if (next->reading != nullptr) return false;  // already read: a word the rules put there (coma)
  if (!IsLetter(static_cast<uint8_t>(next->text[0]))) return false;
  for (const char* word : kNotCountedWords) {
    if (SameWord(next, word)) return false;
  }
  return true;
}

// A count reading that ends in "uno" before its noun loses the o: "un kilogramo", "treinta y un
// metros"; joined to veinti it takes the written accent as well.
void ShortenFinalOne(char* reading) {
  size_t end = std::strlen(reading);
  while (end > 0 && reading[end - 1] == ' ') --end;
  const size_t uno = std::strlen(NumberSingleWords[UNO]);
  if (end < uno || std::memcmp(reading + end - uno, NumberSingleWords[UNO], uno) != 0) return;
  const size_t start = end - uno;
  if (start > 0 && reading[start - 1] != ' ') {
    // Joined to veinti: stressed on its last syllable.
    const size_t veinti = std::strlen(NumberTens[2]);
    if (start < veinti || std::memcmp(reading + start - veinti, NumberTens[2], veinti) != 0) return;
    std::memcpy(reading + start, TwentyUnits[1], std::strlen(TwentyUnits[1]));
  }
  std::memmove(reading + end - 1, reading + end, std::strlen(reading + end) + 1);
}

}  // namespace

int32_t ClassifyNumberToken(TextFrontEnd& fe, TextToken* token) {
  if (token == nullptr) return 1;
  // A date written year first is read in the spoken order, day, month and year.
  if (vlmr::TurnYearFirstDate(fe, token)) {
    for (TextToken* part : {token->prev->prev, token->prev}) {
      part->classes = vlmr::ClassSet{};
      ClassifyNumberToken(fe, part);
    }
  }
  const int32_t v = token->value;
  const int32_t n = token->length;
  const uint8_t d = token->delimiter;
  const TextToken* prev = IsListToken(fe, token->prev) ? token->prev : nullptr;
  const bool prevDay = TokenHas(prev, CLASS_DAY);
  const bool prevHour = TokenHas(prev, CLASS_HOUR);

  TokenAdd(token, CLASS_ANY_NUMBER);
  token->isWord = 0;
  if (n > 0 && token->text != nullptr && token->text[0] == '0') TokenAdd(token, CLASS_LEADING_ZERO);
  if (n == 5) TokenAdd(token, CLASS_FIVE_DIGITS);
  switch (d) {
    case 0xAA:  // the feminine ordinal sign
      TokenAdd(token, CLASS_FEMININE);
      TokenAdd(token, CLASS_ORDINAL);
      return 1;
    case 0xBA:  // the masculine one
      TokenAdd(token, CLASS_ORDINAL);
      return 1;
    case '\'':
      TokenAdd(token, CLASS_BEFORE_APOSTROPHE);
      break;
    case ',':
      TokenAdd(token, CLASS_BEFORE_COMMA);
      TokenAdd(token, CLASS_DECIMAL);
      break;
    case '-':
    case '.':
    case '/':
      vlmr::ClassifyDayNumber(token, prevDay, kDateTimeClasses);
      if (d == '.') {
        TokenAdd(token, CLASS_BEFORE_PERIOD);
        vlmr::ClassifyHourNumber(token, prevHour, kDateTimeClasses);
      }
      break;
    case ':':
      vlmr::ClassifyColonNumber(token, prevHour, kDateTimeClasses);
      break;
    default:
      break;
  }
  if (prevDay) {
    vlmr::ClassifyMonthNumber(token, kDateTimeClasses);
  } else if (TokenHas(prev, CLASS_MONTH_NUMBER)) {
    // The years a date reads: two digits from 21, four digits 1001-2099.
    if ((n == 2 && v > 20) || (n == 4 && v >= 1001 && v <= 2099)) {
      TokenAdd(token, CLASS_YEAR);
      TokenAdd(token, CLASS_DATE_PART);
    }
  }
  if (prevHour && n == 2 && v >= 0 && v <= 59) {
    TokenAdd(token, CLASS_MINUTES);
    TokenAdd(token, CLASS_TIME_PART);
  }
  return 1;
}

int32_t ReadDateAction(TextFrontEnd& fe, TextToken** io, uint32_t listId) {
  TextToken* day = io != nullptr ? *io : nullptr;
  if (!IsListToken(fe, day)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  TextToken* month = day->next;
  if (!IsListToken(fe, month)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  // The month is checked before anything is read, so that a failed date leaves its tokens as
  // they were for the rules that follow.
  if (month->value < 1 || month->value > 12) return 0;

  char words[kReadingSize];
  // The day and the year are no counts of a noun: a final one is uno (veintiuno de mayo).
  const int32_t mode = day->value == 1 ? NUMBER_MODE_ORDINAL : NUMBER_MODE_COUNT;
  if (!SpellDigits(fe, day, words, sizeof words, mode)) return 0;
  int32_t r = SetReading(fe, day, words, listId);
  if (r < 0) return r;
  day->delimiter = ' ';

  char reading[kReadingSize];
  std::strcpy(reading, NumberSingleWords[DE]);
  std::strcat(reading, MonthNames[month->value]);
  r = SetReading(fe, month, reading, listId);
  if (r < 0) return r;
  month->delimiter = ' ';
  *io = month;

  TextToken* year = month->next;
  if (!IsListToken(fe, year) || !IsDigitString(year)) return 1;
  const char* prefix = nullptr;
  if (year->length == 4 && year->value > 1000 && year->value < 2100) prefix = NumberSingleWords[DE];
  else if (year->length == 2 && year->value > 50 && year->value < 100) prefix = NumberSingleWords[DEL];
  if (prefix == nullptr || !SpellDigits(fe, year, words, sizeof words, NUMBER_MODE_COUNT)) return 1;
  std::strcpy(reading, prefix);
  std::strncat(reading, words, sizeof reading - std::strlen(reading) - 1);
  r = SetReading(fe, year, reading, listId);
  if (r < 0) return r;
  *io = year;
  return 1;
}

int32_t ReadFractionAction(TextFrontEnd& fe, TextToken* token, uint32_t listId) {
  if (!IsListToken(fe, token)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  char words[kReadingSize];
  if (!SpellDigits(fe, token, words, sizeof words, NUMBER_MODE_FRACTION)) return 0;
  const TextToken* numerator = token->prev;
  // An ordinal denominator ends in a blank: the s goes on the word (centésimos).
  if (IsListToken(fe, numerator) && numerator->value > 1) AddEnding(words, sizeof words, NumberSingleWords[PLURAL_S]);
  const int32_t r = SetReading(fe, token, words, listId);
  if (r < 0) return r;
  TokenAdd(token, CLASS_FRACTION);
  if (token->delimiter == 0) TokenAdd(token, CLASS_DELIMITER_SUPPLIED);
  token->delimiter = ' ';
  return 1;
}

int32_t ApplyExpansion(TextFrontEnd& fe, TextToken* token, uint32_t listId, int32_t plural) {
  if (!IsListToken(fe, token)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  const vlmr::NormLexiconEntry* entry = token->entry;
  if (entry == nullptr || entry->OwnListId() != listId) return 0;
  const char* expansion = entry->Expansion();
  const size_t length = std::strlen(expansion);
  if (plural != 0 && length == 0) return 0;
  char reading[kReadingSize];
  if (length + 3 > sizeof reading) return 0;
  std::memcpy(reading, expansion, length + 1);
  if (plural != 0 && TokenHas(token, CLASS_PLURAL_AFTER_COUNT)) {
    AddPluralAfterCount(fe, token, listId, reading, sizeof reading);
  }
  const bool plurals = std::strlen(reading) > length;
  // A square or cubic unit (m\xB2, km\xB3): the adjective agrees with the unit's word and takes
  // the superscript's place.
  if (const int32_t power = vlmr::UnitPower(token)) {
    const char* adjective = power == 2 ? (plurals ? " cuadrados" : " cuadrado") : (plurals ? " c\xFA" "bicos" : " c\xFA" "bico");
    if (std::strlen(reading) + std::strlen(adjective) < sizeof reading) std::strcat(reading, adjective);
    token->delimiter = ' ';
  }
  // Degrees with the scale's letter after the sign (25 \xB0" "C, 25\xB0" "F): the scale is named.
  TextToken* scale = token->next;
  if (token->length == 1 && static_cast<uint8_t>(token->text[0]) == 0xB0 && token->delimiter == 0 &&
      IsListToken(fe, scale) && scale->length == 1 && (scale->text[0] == 'C' || scale->text[0] == 'F')) {
    const char* name = scale->text[0] == 'C' ? " Celsius" : " Fahrenheit";
    if (std::strlen(reading) + std::strlen(name) < sizeof reading) {
      std::strcat(reading, name);
      const int32_t said = SetReading(fe, scale, "", listId);
      if (said < 0) return said;
    }
  }
  const int32_t r = SetReading(fe, token, reading, listId);
  if (r < 0) return r;
  // The period after an abbreviation also ends the sentence when the text ends there or a
  // capital or an opening question or exclamation mark follows (etc. Luego, 5 €. ¿Y?); a title
  // keeps none (Sr. Ruiz).
  if (token->delimiter == '.' && listId != LIST_TITLE && listId != LIST_SAINT && vlmr::SentenceEndsAfter(fe, token)) {
    TokenAdd(token, CLASS_KEEP_PERIOD);
  }
  vlmr::SpaceExpandedToken(fe, token, CLASS_KEEP_PERIOD, CLASS_DELIMITER_SUPPLIED);
  return 1;
}

int32_t ReplaceByVocabulary(TextFrontEnd& fe, TextToken* token, uint32_t listId, uint16_t k, int32_t plural) {
  if (!IsListToken(fe, token)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  if (!vlmr::ReplaceByVocabulary(fe, kSpanishNormRuleOps, token, listId, k)) return 0;
  if (plural == 0 || token->reading == nullptr || token->reading[0] == 0) return 1;
  char reading[kReadingSize];
  std::strncpy(reading, token->reading, sizeof reading - 3);
  reading[sizeof reading - 3] = 0;
  AddPluralAfterCount(fe, token, listId, reading, sizeof reading);
  return SetReading(fe, token, reading, listId);
}

namespace {

// Nouns in -a(s) that are masculine, and in -o(s) that are feminine; nouns in -sis that are
// feminine. Other nouns take their gender from their ending: -a(s), -ci\xF3n, -si\xF3n,
// -dad, -tad, -tud, -umbre (and their plurals) feminine, the rest masculine.
constexpr const char* kMasculineInA[] = {
    "aroma",  "clima",    "cometa",   "crucigrama", "d\xED" "a",  "diploma",  "dilema",  "drama",   "emblema",
    "enigma", "esquema",  "fantasma", "idioma",     "lema",    "mapa",     "mediod\xED" "a", "panorama", "pap\xE1",
    "pijama", "planeta",  "poema",    "poeta",      "problema", "programa", "sistema", "sof\xE1",  "tema",
    "telegrama", "teorema", "tranv\xED" "a"};
constexpr const char* kFeminineInO[] = {"foto", "mano", "moto", "radio"};
constexpr const char* kFeminineInSis[] = {"crisis", "dosis", "hip\xF3tesis", "s\xEDntesis", "tesis"};

bool EndsWithText(const char* w, const char* end) {
  const size_t n = std::strlen(w), e = std::strlen(end);
  return n >= e && std::strcmp(w + n - e, end) == 0;
}

bool InWordList(const char* w, const char* const* list, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    if (std::strcmp(w, list[k]) == 0) return true;
  }
  return false;
}

// Whether the noun (lower case) is feminine by its ending.
bool FeminineNoun(const char* noun) {
  char w[40];
  std::strncpy(w, noun, sizeof w - 1);
  w[sizeof w - 1] = 0;
  if (InWordList(w, kFeminineInSis, std::size(kFeminineInSis))) return true;
  for (const char* end : {"ci\xF3n", "si\xF3n", "ciones", "siones", "dad", "dades", "tad", "tades", "tud", "tudes",
                          "umbre", "umbres"}) {
    if (EndsWithText(w, end)) return true;
  }
  size_t n = std::strlen(w);
  if (n > 2 && w[n - 1] == 's' && (w[n - 2] == 'a' || w[n - 2] == 'o')) w[--n] = 0;  // casas, manos
  if (EndsWithText(w, "a")) return !InWordList(w, kMasculineInA, std::size(kMasculineInA));
  if (EndsWithText(w, "o")) return InWordList(w, kFeminineInO, std::size(kFeminineInO));
  return false;
}

// Appends s to the text in buf as far as it fits.
void Append(char* buf, size_t size, const char* s) {
  const size_t n = std::strlen(buf);
  size_t k = std::strlen(s);
  if (n + 1 >= size) return;
  if (n + k + 1 > size) k = size - n - 1;
  std::memcpy(buf + n, s, k);
  buf[n + k] = 0;
}

// Whether the token is the dollar sign read as a currency (a dollar amount follows it).
bool IsDollarSign(const TextFrontEnd& fe, const TextToken* t) {
  return IsListToken(fe, t) && t->listId == LIST_CURRENCY && t->text != nullptr && t->length == 1 && t->text[0] == '$';
}

// Whether the number is a label after n\xFAmero (or No., n\xBA ...): no count of the word after
// it (el n\xFAmero 21 gan\xF3 -> veintiuno).
bool IsNumberLabel(const TextFrontEnd& fe, const TextToken* token) {
  const TextToken* p = token->prev;
  while (IsListToken(fe, p) && (p->text == nullptr || p->length == 0)) p = p->prev;
  if (!IsListToken(fe, p)) return false;
  const char* word = VocabularyTable[NUMBER_WORD];
  if (p->reading != nullptr) return std::strcmp(p->reading, word) == 0;
  return p->text != nullptr && p->length == std::strlen(word) && std::memcmp(p->text, word, p->length) == 0;
}

// The digits of a count token: its text, or for a Roman numeral its value.
bool CountDigits(const TextToken* token, char* digits, size_t size) {
  if (IsDigitString(token)) {
    if (token->length + 1u > size) return false;
    std::memcpy(digits, token->text, token->length);
    digits[token->length] = 0;
    return true;
  }
  if (!TokenHas(token, CLASS_ROMAN) || token->value < 1) return false;
  const int written = std::snprintf(digits, size, "%d", static_cast<int>(token->value));
  return written > 0 && static_cast<size_t>(written) < size;
}

// A number written with commas between groups of exactly three digits (5,000; 3,000,000) is one
// number: the groups are taken into the token. A first group of 0 (0,125) is a decimal.
void JoinCommaGroups(TextFrontEnd& fe, TextToken* token) {
  if (!IsDigitString(token) || token->delimiter != ',' || token->length > 3 || token->text[0] == '0') return;
  char digits[MAX_SPELLED_DIGITS + 1];
  size_t n = token->length;
  std::memcpy(digits, token->text, n);
  uint8_t delimiter = token->delimiter;
  TextToken* next = token->next;
  int groups = 0;
  while (delimiter == ',' && IsListToken(fe, next) && IsDigitString(next) && next->length == 3 &&
         n + 3 <= MAX_SPELLED_DIGITS) {
    std::memcpy(digits + n, next->text, 3);
    n += 3;
    delimiter = next->delimiter;
    next = next->next;
    ++groups;
  }
  if (groups == 0) return;
  digits[n] = 0;
  char* text = nullptr;
  if (vlmr::AllocString(&text, static_cast<uint32_t>(n)) < 0) return;
  std::memcpy(text, digits, n + 1);
  for (int k = 0; k < groups; ++k) vlmr::DeleteToken(fe, token->next, vlmr::TOKEN_AFTER);
  vlmr::AllocString(&token->text, 0);
  token->text = text;
  token->length = static_cast<uint16_t>(n);
  delete[] token->splitMarks;
  token->splitMarks = nullptr;
  int64_t v = 0;
  for (size_t k = 0; k < n; ++k) v = v < 100000000000LL ? v * 10 + (digits[k] - '0') : v;
  token->value = v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
  token->delimiter = delimiter;
}

// A dollar amount written $2.50: "dos d\xF3lares con cincuenta centavos", read on the number
// (the dollar sign before it is then read as nothing, the cents token is taken in, and its
// delimiter kept). $5. is "cinco d\xF3lares" with the sentence period.
int32_t ReadDollarAmount(TextFrontEnd& fe, TextToken* token, TextToken* sign, uint32_t listId) {
  TextToken* cents = token->next;
  const bool hasCents = IsListToken(fe, cents) && IsDigitString(cents) && cents->length == 2;
  char words[kReadingSize];
  char reading[kReadingSize];
  if (!SpellDigits(fe, token, words, sizeof words, NUMBER_MODE_COUNT)) return 0;
  ShortenFinalOne(words);  // the noun follows
  reading[0] = 0;
  Append(reading, sizeof reading, words);
  Append(reading, sizeof reading, " ");
  Append(reading, sizeof reading, AmountWords[token->value == 1 ? DOLLAR : DOLLARS]);
  if (hasCents && cents->value > 0) {
    if (!SpellDigits(fe, cents, words, sizeof words, NUMBER_MODE_CARDINAL)) return 0;
    for (const char* part : {" ", AmountWords[WITH], " ", static_cast<const char*>(words), " ",
                             AmountWords[cents->value == 1 ? CENT : CENTS]}) {
      Append(reading, sizeof reading, part);
    }
  }
  const int32_t r = SetReading(fe, token, reading, listId);
  if (r < 0) return r;
  if (!vlmr::SetTokenReading(fe, sign, "", sign->listId)) return -1;
  if (hasCents) {
    token->delimiter = cents->delimiter;
    vlmr::DeleteToken(fe, cents, vlmr::TOKEN_AFTER);
  }
  if (token->delimiter == 0) token->delimiter = ' ';
  return 1;
}

}  // namespace

// A count: the number in words, uno/un/una as the noun after it asks (un kilogramo, veinti\xFAn
// a\xF1os, doscientas una personas, uno at the end), the gender from the dictionary's classes
// or the noun's ending. Also reads Roman numerals by their value, numbers grouped with commas
// and dollar amounts after the dollar sign.
int32_t ReadCountAction(TextFrontEnd& fe, TextToken* token, uint32_t listId) {
  if (!IsListToken(fe, token)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  if (IsDollarSign(fe, token->prev) && IsDigitString(token) && token->delimiter == '.') {
    return ReadDollarAmount(fe, token, token->prev, listId);
  }
  JoinCommaGroups(fe, token);
  const bool roman = !IsDigitString(token) && TokenHas(token, CLASS_ROMAN);
  int32_t r = 0;
  if (roman) {
    char digits[16];
    char words[kReadingSize];
    if (!CountDigits(token, digits, sizeof digits) ||
        vlmr::SpellNumber(fe, digits, words, sizeof words, NUMBER_MODE_COUNT, vlmr::NUMBER_MASCULINE) < 0) {
      return 0;
    }
    r = SetReading(fe, token, words, listId);
  } else {
    r = common::ReadCount(fe, kSpanishNormRuleOps, token, listId);
  }
  if (r != 1 || token->reading == nullptr || !CountedNounFollows(fe, token) || IsNumberLabel(fe, token)) return r;
  char reading[kReadingSize];
  const TextToken* next = token->next;
  char noun[40] = {};
  if (next->reading == nullptr && next->length < sizeof noun) {
    for (uint16_t k = 0; k < next->length; ++k) noun[k] = static_cast<char>(LowerLatin1(static_cast<uint8_t>(next->text[k])));
  }
  char digits[MAX_SPELLED_DIGITS + 1];
  if (noun[0] != 0 && FeminineNoun(noun) && token->length <= 7 && CountDigits(token, digits, sizeof digits) &&
      vlmr::SpellNumber(fe, digits, reading, sizeof reading, NUMBER_MODE_COUNT, vlmr::NUMBER_FEMININE) >= 0) {
    return SetReading(fe, token, reading, listId);  // doscientas una personas
  }
  std::strncpy(reading, token->reading, sizeof reading - 1);
  reading[sizeof reading - 1] = 0;
  ShortenFinalOne(reading);
  return SetReading(fe, token, reading, listId);
}

}  // namespace es

#include "lang/italian/norm_hooks.h"

#include <cstring>

#include "lang/common/read_token_signs_apart.h"
#include "lang/italian/norm_classes.h"
#include "lang/italian/norm_number_words.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/norm_token_helpers.h"
#include "pipeline/reading_actions.h"

namespace it {

const vlmr::NormRuleOps kItalianNormRuleOps = {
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

using vlmr::IsDateYear;
using vlmr::IsDigitString;
using vlmr::IsListToken;
using vlmr::SentenceEndsAfter;
using vlmr::SetClass;
using vlmr::TextFrontEnd;
using vlmr::TextToken;
using vlmr::TokenAdd;
using vlmr::TokenHas;

constexpr vlmr::DateTimeClasses kDateTimeClasses = {CLASS_DAY,  CLASS_MONTH_NUMBER, CLASS_DATE_PART,
                                                    CLASS_HOUR, CLASS_MINUTES,      CLASS_TIME_PART};

// Longest digit token the date and fraction actions read.
constexpr uint16_t kMaxDigits = 18;

// The token's digits in words; false when they cannot be read.
bool SpellDigits(TextFrontEnd& fe, const TextToken* t, char* words, uint32_t size, int32_t mode, int32_t variant) {
  return vlmr::SpellTokenDigits<kMaxDigits>(fe, t, words, size, mode, variant);
}

// Reading and list id; -1 (recorded) when memory runs out.
int32_t SetReading(TextFrontEnd& fe, TextToken* t, const char* reading, uint32_t listId) {
  return vlmr::StoreTokenReading(fe, t, reading, listId);
}

// Feminine when the token or one of the next two has the feminine class.
bool FeminineAround(TextFrontEnd& fe, const TextToken* t) {
  if (TokenHas(t, CLASS_FEMININE)) return true;
  vlmr::ClassSet set{};
  SetClass(CLASS_FEMININE, &set);
  return vlmr::FindNeighbourByClass(fe, set, t, 1, vlmr::FEMININE_LOOKAHEAD, 1);
}

// The grave-accented form of a plain vowel (Latin-1), 0 for any other character.
uint8_t GraveVowel(uint8_t c) {
  switch (c) {
    case 'A': return 0xC0;
    case 'E': return 0xC8;
    case 'I': return 0xCC;
    case 'O': return 0xD2;
    case 'U': return 0xD9;
    case 'a': return 0xE0;
    case 'e': return 0xE8;
    case 'i': return 0xEC;
    case 'o': return 0xF2;
    case 'u': return 0xF9;
    default: return 0;
  }
}

// The plural of a word's last letter after a count of two or more: a to e, e and o to i.
void MakePlural(char* reading) {
  const size_t n = std::strlen(reading);
  for (size_t k = 0; k < n; ++k) {
    const bool wordEnd = k + 1 == n || reading[k + 1] == ' ';
    if (!wordEnd) continue;
    if (reading[k] == 'a') reading[k] = 'e';
    else if (reading[k] == 'e' || reading[k] == 'o') reading[k] = 'i';
  }
}

// A count of two or more (or none): plural. A number's digits decide, so that a grouped number
// (1.000 km, read as one token) counts as a whole.
bool IsPluralCount(const TextToken* t) {
  if (!IsDigitString(t)) return t->value >= 2;
  uint16_t k = 0;
  while (k < t->length && t->text[k] == '0') ++k;
  return !(k + 1 == t->length && t->text[k] == '1');
}

// The ending the last character of a neighbour (forward: the next token) asks for; an empty
// token that only carries a blank after a period is passed over.
char EndingFrom(const TextFrontEnd& fe, const TextToken* t, bool forward) {
  if (IsListToken(fe, t) && (t->text == nullptr || t->length == 0)) t = forward ? t->next : t->prev;
  if (!IsListToken(fe, t) || t->text == nullptr || t->length == 0) return 'o';
  switch (t->text[t->length - 1]) {
    case 'A': case 'a': return 'a';
    case 'E': case 'e': return 'e';
    case 'I': case 'i': return 'i';
    default: return 'o';
  }
}


}  // namespace

int32_t ReadToken(TextFrontEnd& fe, TextToken** out) {
  // The shared tokeniser: a sign that starts a token of its own keeps the punctuation after it
  // apart (5 \x80., (+12%)), so that the sign is still found in the dictionary.
  const int32_t r = common::ReadTokenSignsApart(fe, out);
  TextToken* token = r == 1 && out != nullptr ? *out : nullptr;
  // The apostrophe ends a word as its delimiter: perche' is read as perch\xE8'.
  if (token == nullptr || token->delimiter != '\'' || token->text == nullptr || token->length == 0) return r;
  const uint8_t accented = GraveVowel(static_cast<uint8_t>(token->text[token->length - 1]));
  if (accented != 0) token->text[token->length - 1] = static_cast<char>(accented);
  return r;
}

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
  if (n == 5) TokenAdd(token, CLASS_FIVE_DIGITS);
  switch (d) {
    case 0xAA:  // 1\xAA: feminine ordinal
      TokenAdd(token, CLASS_FEMININE);
      TokenAdd(token, CLASS_ORDINAL);
      break;
    case 0xBA:
      TokenAdd(token, CLASS_ORDINAL);
      break;
    case 0: {
      const TextToken* next = token->next;
      if (v >= 0 && v <= 24 && next != nullptr && next->text != nullptr && next->length > 0 && next->text[0] == 'h') {
        TokenAdd(token, CLASS_HOUR);
        TokenAdd(token, CLASS_TIME_PART);
      }
      break;
    }
    case ',':
      TokenAdd(token, CLASS_BEFORE_COMMA);
      TokenAdd(token, CLASS_DECIMAL);
      break;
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
    default:
      break;
  }
  if (prevDay) {
    vlmr::ClassifyMonthNumber(token, kDateTimeClasses);
  } else if (TokenHas(prev, CLASS_MONTH_NUMBER)) {
    // The years a date reads: two digits from 21, four digits up to 2099.
    if ((n == 2 && v >= 21) || (n == 4 && v <= 2099)) {
      TokenAdd(token, CLASS_YEAR);
      TokenAdd(token, CLASS_DATE_PART);
    }
  }
  if (prevHour && n < 3 && v >= 0 && v <= 59) {
    TokenAdd(token, CLASS_MINUTES);
    TokenAdd(token, CLASS_TIME_PART);
  }
  token->isWord = 0;
  return 1;
}

int32_t ReadDateAction(TextFrontEnd& fe, TextToken** io, uint32_t listId) {
  TextToken* day = io != nullptr ? *io : nullptr;
  if (!IsListToken(fe, day)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  TextToken* month = day->next;
  if (month == nullptr) return 0;
  const bool slash = TokenHas(month, CLASS_OPERATOR) && !IsDigitString(month);
  if (slash) month = month->next;
  if (month == nullptr) return 0;
  // The month is checked before anything is read or deleted, so that a failed date leaves its
  // tokens as they were for the rules that follow.
  if (month->value < 1 || month->value > 12) return 0;
  if (slash) vlmr::DeleteToken(fe, day->next, vlmr::TOKEN_AFTER);

  const int32_t variant = TokenHas(day, CLASS_FEMININE) ? vlmr::NUMBER_FEMININE : vlmr::NUMBER_MASCULINE;
  // The first of the month is primo; the other days are read whole (il ventuno luglio), from
  // their value, so that a leading zero (01, 09) is not read.
  const int32_t mode = day->value == 1 ? vlmr::NUMBER_ORDINAL : NUMBER_MODE_COUNT;
  if (day->value < 1 || day->value > 31) return 0;
  char dayDigits[3] = {static_cast<char>(day->value < 10 ? '0' + day->value : '0' + day->value / 10),
                       static_cast<char>(day->value < 10 ? 0 : '0' + day->value % 10), 0};
  char words[vlmr::NUMBER_WORDS_SIZE];
  if (vlmr::SpellNumber(fe, dayDigits, words, sizeof words, mode, variant) < 0) return 0;
  int32_t r = SetReading(fe, day, words, listId);
  if (r < 0) return r;
  day->delimiter = ' ';

  r = SetReading(fe, month, MonthNames[month->value], listId);
  if (r < 0) return r;
  month->delimiter = ' ';
  *io = month;

  TextToken* year = month->next;
  if (year != nullptr && IsDigitString(year) && IsDateYear(year->length, year->value) &&
      SpellDigits(fe, year, words, sizeof words, NUMBER_MODE_COUNT, variant)) {
    r = SetReading(fe, year, words, listId);
    if (r < 0) return r;
    *io = year;
  }
  return 1;
}

int32_t ReadFractionAction(TextFrontEnd& fe, TextToken* token, uint32_t listId) {
  if (!IsListToken(fe, token)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  const int32_t variant = FeminineAround(fe, token) ? vlmr::NUMBER_FEMININE : vlmr::NUMBER_MASCULINE;
  if (token->text == nullptr || token->length == 0) return 0;
  TextToken* denominator = token->next;
  if (!IsListToken(fe, denominator) || denominator->text == nullptr || denominator->length == 0) return 0;
  char numerator[vlmr::NUMBER_WORDS_SIZE];
  char words[vlmr::NUMBER_WORDS_SIZE];
  if (!SpellDigits(fe, token, numerator, sizeof numerator, vlmr::NUMBER_CARDINAL, variant)) return 0;
  if (!SpellDigits(fe, denominator, words, sizeof words, vlmr::NUMBER_ORDINAL, variant)) return 0;
  const size_t n = std::strlen(words);
  if (token->value > 1 && n > 0) words[n - 1] = 'i';  // due terzi
  int32_t r = SetReading(fe, token, numerator, listId);
  if (r < 0) return r;
  TokenAdd(token, CLASS_FRACTION);
  token->delimiter = ' ';
  r = SetReading(fe, denominator, words, listId);
  if (r < 0) return r;
  TokenAdd(denominator, CLASS_FRACTION);
  if (denominator->delimiter == 0) TokenAdd(denominator, CLASS_DELIMITER_SUPPLIED);
  if (denominator->delimiter != '.') denominator->delimiter = ' ';  // a period after it ends the sentence
  return 1;
}

int32_t ApplyExpansion(TextFrontEnd& fe, TextToken* token, uint32_t listId, int32_t ending) {
  if (!IsListToken(fe, token)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  const vlmr::NormLexiconEntry* entry = token->entry;
  if (entry == nullptr || entry->OwnListId() != listId) return 0;
  const char* expansion = entry->Expansion();
  const size_t length = std::strlen(expansion);
  if (ending != 0 && length == 0) return 0;
  // Room for the expansion and one ending letter.
  char reading[vlmr::NUMBER_WORDS_SIZE];
  if (length + 2 > sizeof reading) return 0;
  std::memcpy(reading, expansion, length + 1);
  bool plural = false;
  if (ending != 0) {
    if (TokenHas(token, CLASS_PLURAL_AFTER_COUNT)) {
      // The count is the number before the word; a currency may stand first ($ 10, L. 5.000).
      const TextToken* count = token->prev;
      if ((!IsListToken(fe, count) || !IsDigitString(count)) && TokenHas(token, CLASS_CURRENCY)) {
        const TextToken* after = token->next;
        if (IsListToken(fe, after) && !IsDigitString(after) && (after->text == nullptr || after->length < 2)) after = after->next;
        if (IsListToken(fe, after) && IsDigitString(after)) count = after;
      }
      if (IsListToken(fe, count) && IsPluralCount(count)) {
        MakePlural(reading);
        plural = true;
      }
    } else if (TokenHas(token, CLASS_ENDING_FROM_NEXT)) {
      reading[length] = EndingFrom(fe, token->next, true);
      reading[length + 1] = 0;
    } else if (TokenHas(token, CLASS_ENDING_FROM_PREV)) {
      reading[length] = EndingFrom(fe, token->prev, false);
      reading[length + 1] = 0;
    }
  }
  // A square or cubic unit (m\xB2, km\xB3): the adjective agrees with the unit's word and takes
  // the superscript's place.
  if (const int32_t power = vlmr::UnitPower(token)) {
    const char* adjective = power == 2 ? (plural ? " quadrati" : " quadrato") : (plural ? " cubi" : " cubo");
    if (std::strlen(reading) + std::strlen(adjective) < sizeof reading) std::strcat(reading, adjective);
    token->delimiter = ' ';
  }
  const int32_t r = SetReading(fe, token, reading, listId);
  if (r < 0) return r;
  // The period after an abbreviation also ends the sentence when the text ends there or a
  // capital follows (Pesa 5 kg. Poi ...); a title keeps none (Sig. Rossi).
  if (token->delimiter == '.' && !TokenHas(token, CLASS_KEEP_PERIOD) && !(listId != LIST_TITLE && SentenceEndsAfter(fe, token))) {
    token->delimiter = ' ';
  }
  TextToken* prev = token->prev;
  if (IsListToken(fe, prev) && prev->delimiter == 0) prev->delimiter = ' ';
  if (token->delimiter == 0) {
    token->delimiter = ' ';
    TokenAdd(token, CLASS_DELIMITER_SUPPLIED);
  }
  return 1;
}

}  // namespace it

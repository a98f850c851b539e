#include "lang/german/norm_hooks.h"

#include <cstring>
#include <initializer_list>

#include "lang/german/norm_classes.h"
#include "lang/german/norm_number_words.h"
#include "lang/german/norm_tables.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/norm_token_helpers.h"
#include "pipeline/reading_actions.h"
#include "pipeline/token_classify.h"

namespace de {

const vlmr::NormRuleOps kGermanNormRuleOps = {
    vlmr::NormRuleBuild::German,
    {/*symbolRun*/ CLASS_SIGN_RUN, /*initials*/ CLASS_INITIALS, /*roman*/ -1, /*operatorLike*/ CLASS_OPERATOR,
     /*romanOrDigits*/ -1, /*spellCandidate*/ CLASS_SPELL_CANDIDATE, /*allCapitals*/ CLASS_ALL_CAPITALS,
     /*followedBySymbol*/ CLASS_FOLLOWED_BY_SIGN, /*ordinal*/ CLASS_ORDINAL,
     /*initialCapital*/ CLASS_INITIAL_CAPITAL, /*lowerCase*/ CLASS_LOWER_CASE, /*mixedCase*/ CLASS_MIXED_CASE,
     /*feminine*/ CLASS_FEMININE},
    /*apostropheEntryId*/ APOSTROPHE_ENTRY_ID,
    /*decimalWord*/ 11,
    /*capitalWordExceptions*/ 0,
    /*groupedNeedsJoin*/ 1,
    /*backReachesHead*/ 1,
};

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

bool SpellDigits(TextFrontEnd& fe, const TextToken* t, char* words, uint32_t size, int32_t mode) {
  return vlmr::SpellTokenDigits<MAX_SPELLED_DIGITS>(fe, t, words, size, mode, vlmr::NUMBER_MASCULINE);
}

// Reading and list id; -1 (recorded) when memory runs out.
int32_t SetReading(TextFrontEnd& fe, TextToken* t, const char* reading, uint32_t listId) {
  return vlmr::StoreTokenReading(fe, t, reading, listId);
}

// A blank delimiter; a token that had none gets the delimiter-supplied class.
void SupplyBlank(TextToken* t) {
  if (t->delimiter == 0) TokenAdd(t, CLASS_DELIMITER_SUPPLIED);
  if (!vlmr::IsClauseMark(t->delimiter)) t->delimiter = ' ';  // a question or a comma after it stays
}

bool EndsWith(const char* t, int32_t n, const char* suffix) {
  const int32_t k = static_cast<int32_t>(std::strlen(suffix));
  return n >= k && std::memcmp(t + n - k, suffix, static_cast<size_t>(k)) == 0;
}

// The token's text with `cut` characters dropped from its end and `tail` appended, as its reading.
int32_t ReadWithTail(TextFrontEnd& fe, TextToken* t, int32_t cut, const char* tail) {
  char buf[vlmr::MAX_TOKEN_CHARS + 16];
  const int32_t keep = t->length - cut;
  if (keep < 0 || keep > vlmr::MAX_TOKEN_CHARS) return 1;
  std::memcpy(buf, t->text, static_cast<size_t>(keep));
  std::strcpy(buf + keep, tail);
  const uint32_t list = t->listId;
  const int32_t r = SetReading(fe, t, buf, list);
  if (t->delimiter == '.') t->delimiter = ' ';
  return r;
}

// The nearest token before t that is not transparent (NULL at the list's start).
TextToken* PreviousSolid(const TextFrontEnd& fe, TextToken* t) {
  for (TextToken* p = t->prev; IsListToken(fe, p); p = p->prev) {
    if (!TokenHas(p, CLASS_TRANSPARENT)) return p;
  }
  return nullptr;
}

// The nearest token after t that has text (the tokens that only carry the blank after a period
// are passed over); NULL at the list's end.
const TextToken* NextWithText(const TextFrontEnd& fe, const TextToken* t) {
  for (const TextToken* q = t->next; IsListToken(fe, q); q = q->next) {
    if (q->text != nullptr && q->length > 0 && !TokenHas(q, CLASS_TRANSPARENT)) return q;
  }
  return nullptr;
}

// Words that start a sentence and are never a noun an ordinal qualifies: pronouns, articles,
// conjunctions and adverbs (am 3. Danach ..., der 2. Wir ...).
constexpr const char* kSentenceStarts[] = {
    "Aber",  "Als",   "Also",   "Auch",   "Bitte", "Da",    "Dabei", "Daher", "Damit", "Danach", "Dann",
    "Darum", "Das",   "Dem",    "Den",    "Denn",  "Der",   "Des",   "Deshalb", "Die",  "Dies",  "Diese",
    "Dieser", "Doch", "Dort",   "Du",     "Ein",   "Eine",  "Er",    "Es",    "Hier",  "Ich",   "Ihr",
    "Jetzt", "Man",   "Nun",    "Oder",   "Sie",   "So",    "Trotzdem", "Und", "Wann",  "Warum", "Was",
    "Wenn",  "Wer",   "Wie",    "Wir",    "Wo"};

bool SameText(const TextToken* t, const char* word) {
  const size_t n = std::strlen(word);
  return t->text != nullptr && t->length == n && std::memcmp(t->text, word, n) == 0;
}

bool StartsSentence(const TextToken* t) {
  for (const char* w : kSentenceStarts) {
    if (SameText(t, w)) return true;
  }
  return false;
}

bool IsCapitalLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }

// How a number written with a period reads: the period also marks an ordinal in German, so it
// is ambiguous. Within a sentence (a small letter, a digit or a month name follows, or a word
// after which an ordinal takes its ending stands before: der 2. Platz, am 3. Mai) the number is
// an ordinal; at the end of the text, or before a capital that starts the next sentence, it is
// a cardinal and the period ends the sentence (Es waren 5. Dann ...). The parts of a date written
// with periods (14.07.) are left to the date rules.
enum class PeriodNumber { ORDINAL, ORDINAL_AT_END, CARDINAL };

PeriodNumber ReadPeriodNumber(TextFrontEnd& fe, TextToken* token) {
  if (token->delimiter != '.') return PeriodNumber::ORDINAL;
  const TextToken* before = PreviousSolid(fe, token);
  if (before == nullptr || TokenHas(before, CLASS_LINE_START)) return PeriodNumber::ORDINAL;  // 1. Einleitung
  if (IsDigitString(before) && before->delimiter == '.') return PeriodNumber::ORDINAL;
  bool endingWord =
      TokenHas(before, CLASS_ORDINAL_N) || TokenHas(before, CLASS_ORDINAL_M) || TokenHas(before, CLASS_ORDINAL_E);
  // The second of two ordinals joined by und, oder, bis or a dash (der 3. und 4. Platz).
  if (SameText(before, "und") || SameText(before, "oder") || SameText(before, "bis") || SameText(before, "-")) {
    const TextToken* first = PreviousSolid(fe, const_cast<TextToken*>(before));
    if (first != nullptr && TokenHas(first, CLASS_ORDINAL)) endingWord = true;
  }
  const TextToken* after = NextWithText(fe, token);
  const uint8_t first = after != nullptr ? static_cast<uint8_t>(after->text[0]) : 0;
  if (first < ' ' || after == nullptr) return endingWord ? PeriodNumber::ORDINAL_AT_END : PeriodNumber::CARDINAL;
  if (!IsCapitalLetter(first)) return PeriodNumber::ORDINAL;
  if (TokenHas(after, CLASS_MONTH_WORD)) return PeriodNumber::ORDINAL;
  if (endingWord) return StartsSentence(after) ? PeriodNumber::ORDINAL_AT_END : PeriodNumber::ORDINAL;
  return PeriodNumber::CARDINAL;
}

void Append(char* buf, size_t size, const char* s) {
  const size_t n = std::strlen(buf);
  const size_t k = std::strlen(s);
  if (n + k + 1 <= size) std::memcpy(buf + n, s, k + 1);
}

}  // namespace

int32_t ClassifyToken(TextFrontEnd& fe, TextToken* token) {
  vlmr::ClassifyToken(fe, token, kGermanNormRuleOps);
  if (token == nullptr || token->isNumber || token->text == nullptr || token->length == 0) return 1;
  const char* t = token->text;
  const int32_t n = token->length;
  if (t[0] == '\n' || (n > 1 && t[1] == '\n')) return 1;
  if (EndsWith(t, n, "gasse") || EndsWith(t, n, "allee") || EndsWith(t, n, "reihe") || EndsWith(t, n, "strasse") ||
      EndsWith(t, n, "weg") || EndsWith(t, n, "postfach") || EndsWith(t, n, "graben") || EndsWith(t, n, "platz")) {
    TokenAdd(token, CLASS_ADDRESS);
  } else if (EndsWith(t, n, "str")) {
    TokenAdd(token, CLASS_ADDRESS);
    ReadWithTail(fe, token, 0, NumberSingleWords[ASSE]);
  } else if (n >= 3 && EndsWith(t, n, "nr")) {
    ReadWithTail(fe, token, 2, NumberSingleWords[NUMMER]);
  }
  return 1;
}

int32_t ClassifyNumberToken(TextFrontEnd& fe, TextToken* token) {
  if (token == nullptr) return 1;
  const int32_t v = token->value;
  const int32_t n = token->length;
  const uint8_t d = token->delimiter;
  const TextToken* prev = IsListToken(fe, token->prev) ? token->prev : nullptr;
  const bool prevDay = TokenHas(prev, CLASS_DAY);
  const bool prevHour = TokenHas(prev, CLASS_HOUR);

  TokenAdd(token, CLASS_ANY_NUMBER);
  if (n == 5) TokenAdd(token, CLASS_FIVE_DIGITS);
  if (d == '\'') {
    TokenAdd(token, CLASS_APOSTROPHE);
  } else if (d == ',') {
    TokenAdd(token, CLASS_BEFORE_COMMA);
    TokenAdd(token, CLASS_DECIMAL);
  } else if (d == '-' || d == '.' || d == '/') {
    vlmr::ClassifyDayNumber(token, prevDay, kDateTimeClasses);
    if (d == '.') {
      TokenAdd(token, CLASS_BEFORE_PERIOD);
      vlmr::ClassifyHourNumber(token, prevHour, kDateTimeClasses);
    }
  } else if (d == ':') {
    vlmr::ClassifyColonNumber(token, prevHour, kDateTimeClasses);
  }
  if (prevDay) {
    vlmr::ClassifyMonthNumber(token, kDateTimeClasses);
  } else if (TokenHas(prev, CLASS_MONTH_NUMBER)) {
    if ((n == 2 && v > 20) || (n == 4 && v < 2100)) {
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

int32_t ReadFractionAction(TextFrontEnd& fe, TextToken* token, uint32_t listId) {
  if (!IsListToken(fe, token)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  TextToken* denominator = token->next;
  if (!IsListToken(fe, denominator) || !IsDigitString(token) || !IsDigitString(denominator)) return 0;
  if (denominator->value < 2) return 0;
  const bool feminine = TokenHas(denominator, CLASS_FEMININE) && denominator->value == 2;
  char numerator[vlmr::NUMBER_WORDS_SIZE];
  char words[vlmr::NUMBER_WORDS_SIZE];
  if (!SpellDigits(fe, token, numerator, sizeof numerator, vlmr::NUMBER_CARDINAL)) return 0;
  if (denominator->value == 2) {
    std::strcpy(words, NumberSingleWords[feminine ? HALBE : HALB]);
  } else {
    if (!SpellDigits(fe, denominator, words, sizeof words - 2, vlmr::NUMBER_ORDINAL)) return 0;
    Append(words, sizeof words, NumberSingleWords[ORDINAL_L]);
  }
  int32_t r = SetReading(fe, token, numerator, listId);
  if (r < 0) return r;
  TokenAdd(token, CLASS_FRACTION);
  token->delimiter = ' ';
  r = SetReading(fe, denominator, words, listId);
  if (r < 0) return r;
  TokenAdd(denominator, CLASS_FRACTION);
  SupplyBlank(denominator);
  return 1;
}

namespace {

// The ending of an ordinal after the words before it, at most three of them: "n" after am/den,
// "m" after dem, none after der/die, else "r".
const char* OrdinalEnding(TextFrontEnd& fe, TextToken* token) {
  TextToken* p = token;
  for (int32_t k = 0; k < 3; ++k) {
    p = PreviousSolid(fe, p);
    if (p == nullptr) break;
    if (TokenHas(p, CLASS_ORDINAL_N)) return InflectionEndings[2];
    if (TokenHas(p, CLASS_ORDINAL_M)) return InflectionEndings[4];
    if (TokenHas(p, CLASS_ORDINAL_E)) return "";
  }
  return InflectionEndings[5];
}

// A date written year first (2031-03-09), said day (an ordinal with the ending the words before
// it ask for), month name, year. 1 read, 0 no such date, -1 an error (recorded).
int32_t ReadYearFirstDate(TextFrontEnd& fe, TextToken* year, uint32_t listId, TextToken** last) {
  TextToken* month = nullptr;
  TextToken* day = nullptr;
  if (!vlmr::FindYearFirstDate(fe, year, &month, &day)) return 0;
  char dayWords[vlmr::NUMBER_WORDS_SIZE];
  char yearWords[vlmr::NUMBER_WORDS_SIZE];
  if (!SpellDigits(fe, day, dayWords, sizeof dayWords - 2, vlmr::NUMBER_ORDINAL) ||
      !SpellDigits(fe, year, yearWords, sizeof yearWords, vlmr::NUMBER_CARDINAL)) {
    return 0;
  }
  Append(dayWords, sizeof dayWords, OrdinalEnding(fe, year));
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
  if (!IsListToken(fe, month)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  if (month->value < 1 || month->value > 12) return 0;
  char words[vlmr::NUMBER_WORDS_SIZE];
  if (!SpellDigits(fe, day, words, sizeof words, vlmr::NUMBER_ORDINAL)) return 0;
  int32_t r = SetReading(fe, day, words, listId);
  if (r < 0) return r;
  day->delimiter = ' ';
  r = SetReading(fe, month, MonthNames[month->value], listId);
  if (r < 0) return r;
  month->delimiter = ' ';
  *io = month;
  TextToken* year = month->next;
  if (IsListToken(fe, year) && IsDigitString(year) && IsDateYear(year->length, year->value) &&
      SpellDigits(fe, year, words, sizeof words, vlmr::NUMBER_CARDINAL)) {
    r = SetReading(fe, year, words, listId);
    if (r < 0) return r;
    *io = year;
  }
  return 1;
}

int32_t ReadOrdinalAction(TextFrontEnd& fe, TextToken* token, uint32_t listId) {
  if (!IsListToken(fe, token)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  if (token->length > 17) return 0;
  const PeriodNumber kind = ReadPeriodNumber(fe, token);
  if (kind == PeriodNumber::CARDINAL) return 0;  // the rules read it as a number, the period stays
  char words[vlmr::NUMBER_WORDS_SIZE];
  if (!SpellDigits(fe, token, words, sizeof words - 2, vlmr::NUMBER_ORDINAL) || words[0] == 0) return 0;
  Append(words, sizeof words, OrdinalEnding(fe, token));
  const int32_t r = SetReading(fe, token, words, listId);
  if (r < 0) return r;
  TokenAdd(token, CLASS_ORDINAL);
  if (kind == PeriodNumber::ORDINAL_AT_END) {
    TokenAdd(token, CLASS_KEEP_PERIOD);  // am 24. at the text's end: the period also ends it
    return 1;
  }
  SupplyBlank(token);
  return 1;
}

namespace {

bool EndsWith(const char* word, const char* end) {
  const size_t n = std::strlen(word), e = std::strlen(end);
  return n >= e && std::strcmp(word + n - e, end) == 0;
}

// A lone 1 before a unit abbreviation whose word is feminine (1 Std., eine Stunde; 1 S., eine
// Seite): the unit words of the dictionary in -e and the nouns in -ung are feminine.
bool FeminineUnitFollows(const TextFrontEnd& fe, const TextToken* token) {
  if (token->delimiter != ' ' && token->delimiter != 0) return false;
  const TextToken* next = NextWithText(fe, token);
  if (next == nullptr || next->reading != nullptr || next->entry == nullptr) return false;
  if (next->length == 1 && next->text[0] == 'S' && next->delimiter == '.') return true;  // the page
  const uint32_t own = next->entry->OwnListId();
  if (own != LIST_UNITS && own != LIST_CURRENCIES) return false;
  const char* word = next->entry->Expansion();
  if (std::strchr(word, ' ') != nullptr) return false;
  return EndsWith(word, "e") || EndsWith(word, "ung");
}

// The gender of a noun written after a number, as far as its form or a short list of common
// nouns tells it; UNKNOWN when neither does.
enum class Gender { UNKNOWN, FEMININE, MASCULINE, NEUTER };

bool InWordList(const char* word, size_t n, std::initializer_list<const char*> list) {
  for (const char* w : list) {
    if (std::strlen(w) == n && std::memcmp(w, word, n) == 0) return true;
  }
  return false;
}

bool HasEnding(const char* word, size_t n, const char* end) {
  const size_t e = std::strlen(end);
  return n > e && std::memcmp(word + n - e, end, e) == 0;
}

Gender NounGender(const char* word, size_t n) {
  // Common nouns whose form does not tell their gender, or tells it wrong.
  if (InWordList(word, n, {"Nacht", "Hand", "Stadt", "Frau", "Zeit", "Uhr", "T\xFCr", "Wand", "Welt", "Art", "Kuh",
                           "Maus", "Wurst", "Milch", "Zahl", "Bank", "Post", "Nuss", "Kraft", "Angst", "Frucht", "Gans",
                           "Haut", "Burg", "Luft", "Nummer", "Mutter", "Tochter", "Schwester", "Butter", "Feder",
                           "Mauer", "Gabel", "Schachtel", "Tafel", "Regel", "Kartoffel", "Insel", "Dose", "Form",
                           "Farbe", "Fahrt", "Schicht", "Sicht", "Tat", "Wahl", "Zwiebel", "Orange", "Birne", "Mark",
                           "Kur", "Figur", "Natur", "Spur", "Tour", "Pizza", "Firma", "Oma", "Stufe", "Frist"})) {
    return Gender::FEMININE;
  }
  if (InWordList(word, n, {"Tag", "Monat", "Moment", "Abend", "Morgen", "Meter", "Liter", "Euro", "Cent", "Dollar",
                           "Becher", "L\xF6" "ffel", "Teller", "Apfel", "Stuhl", "Tisch", "Mann", "Hund", "Wagen",
                           "Ball", "Brief", "Schritt", "Punkt", "Satz", "Name", "K\xE4" "se", "Junge", "Kunde", "Affe",
                           "Hase", "L\xF6" "we", "Gedanke", "Glaube", "Buchstabe", "Kollege", "Kaffee", "Tee",
                           "Schnee", "Brei", "Schrei", "Kuchen", "Keks", "Sack", "Korb", "Eimer", "Topf", "Krug",
                           "Schluck", "Bissen", "Kilometer", "Zentimeter", "Millimeter", "Fehler", "Wunsch"})) {
    return Gender::MASCULINE;
  }
  if (InWordList(word, n, {"Glas", "Ei", "Auge", "Ende", "Erbe", "Interesse", "St\xFC" "ck", "Jahr", "Kind", "Haus",
                           "Buch", "Bier", "Brot", "Kilo", "Gramm", "Pfund", "Paar", "Mal", "Zimmer", "Fenster",
                           "Blatt", "Bild", "Auto", "Problem", "Ticket", "Bett", "Spiel", "Tor", "Wort", "Lied",
                           "Fass", "Paket", "St\xFC" "ckchen", "Prozent", "Viertel", "Drittel", "Dutzend"})) {
    return Gender::NEUTER;
  }
  if (n >= 3 && word[0] == 'G' && word[1] == 'e' && word[n - 1] == 'e') return Gender::NEUTER;  // Geb\xE4ude
  for (const char* end : {"chen", "lein", "ment", "tum", "um"}) {
    if (HasEnding(word, n, end)) return Gender::NEUTER;
  }
  for (const char* end : {"ling", "ismus", "ist", "eur", "ich", "ig"}) {
    if (HasEnding(word, n, end)) return Gender::MASCULINE;
  }
  for (const char* end : {"ung", "heit", "keit", "schaft", "ion", "t\xE4t", "ie", "ik", "enz", "anz", "e"}) {
    if (HasEnding(word, n, end)) return Gender::FEMININE;
  }
  if (n > 4 && HasEnding(word, n, "ei")) return Gender::FEMININE;  // B\xE4" "ckerei, not Ei
  return Gender::UNKNOWN;
}

// The ending of ein before the noun that follows a lone 1 (1 Tasse: eine Tasse; mit 1 Tasse: mit
// einer Tasse; f\xFC" "r 1 Tag: f\xFC" "r einen Tag); NULL when the next word is no noun or nothing
// changes. The case shows after a preposition that governs it; elsewhere the nominative is taken.
const char* EndingBeforeNoun(const TextFrontEnd& fe, TextToken* token) {
  if (token->delimiter != ' ' && token->delimiter != 0) return nullptr;
  const TextToken* next = NextWithText(fe, token);
  // A dictionary word that is read as written (Stunde, Woche) is a noun too; ein Uhr is the time.
  if (next == nullptr || next->reading != nullptr || next->isNumber || SameText(next, "Uhr") ||
      (next->entry != nullptr && next->entry->Expansion()[0] != 0) ||
      next->text == nullptr || next->length < 2 || !IsCapitalLetter(static_cast<uint8_t>(next->text[0])) ||
      TokenHas(next, CLASS_ALL_CAPITALS)) {
    return nullptr;
  }
  const Gender gender = NounGender(next->text, next->length);
  const TextToken* before = PreviousSolid(fe, token);
  const auto after = [&](std::initializer_list<const char*> words) {
    if (before == nullptr || before->text == nullptr) return false;
    for (const char* w : words) {
      if (SameText(before, w)) return true;
    }
    return false;
  };
  if (after({"mit", "Mit", "nach", "Nach", "bei", "Bei", "seit", "Seit", "von", "Von", "zu", "Zu", "aus", "Aus"})) {
    if (gender == Gender::FEMININE) return "er";
    return gender == Gender::UNKNOWN ? nullptr : "em";  // einem
  }
  if (gender == Gender::FEMININE) return InflectionEndings[3];  // eine
  if (gender == Gender::MASCULINE &&
      after({"f\xFCr", "F\xFCr", "durch", "Durch", "gegen", "Gegen", "ohne", "Ohne", "um", "Um"})) {
    return InflectionEndings[1];  // einen
  }
  return nullptr;
}

}  // namespace

int32_t AdjustNumberEnding(TextFrontEnd& fe, const char* digits, char* words, int32_t variant, TextToken* token) {
  (void)variant;
  if (words == nullptr || !IsListToken(fe, token)) return 1;
  const size_t n = std::strlen(words);
  const char* one = NumberUnits[1];
  const size_t k = std::strlen(one);
  if (n < k || std::strcmp(words + n - k, one) != 0 || (n > k && words[n - k - 1] != ' ')) return 1;
  if (n + 2 > vlmr::NUMBER_WORDS_SIZE) return 1;
  const uint8_t d = token->delimiter;
  const TextToken* before = PreviousSolid(fe, token);
  const bool decimalPart = before != nullptr && before->reading != nullptr &&
                           std::strcmp(before->reading, VocabularyTable[DECIMAL_WORD]) == 0;
  const bool punctuation = d == '.' || d == ',' || d == '!' || d == '?' || d == ';' || d == ':' || d == ')';
  const TextToken* after = NextWithText(fe, token);
  const bool end = after == nullptr || static_cast<uint8_t>(after->text[0]) < ' ';
  if (decimalPart || punctuation || end) {
    Append(words, vlmr::NUMBER_WORDS_SIZE, InflectionEndings[0]);  // eins
  } else if (digits != nullptr && std::strcmp(digits, "1") == 0 && FeminineUnitFollows(fe, token)) {
    Append(words, vlmr::NUMBER_WORDS_SIZE, InflectionEndings[3]);  // eine
  } else if (digits != nullptr && std::strcmp(digits, "1") == 0) {
    const char* ending = EndingBeforeNoun(fe, token);
    if (ending != nullptr) Append(words, vlmr::NUMBER_WORDS_SIZE, ending);
  }
  return 1;
}

int32_t IsPronounceable(const char* text) {
  if (text == nullptr) return 1;
  int32_t vowels = 0, capitals = 0, n = 0;
  for (const char* p = text; *p != 0; ++p, ++n) {
    if (std::strchr("AEIOUYaeiouy", *p) != nullptr) ++vowels;
    if (*p >= 'A' && *p <= 'Z') ++capitals;
  }
  return ((capitals < 4 && n < 5) || vowels == 0) ? 1 : 0;
}

int32_t CapitalWordAction(TextFrontEnd& fe, TextToken* token, uint32_t listId) {
  if (!IsListToken(fe, token) || token->text == nullptr || token->length == 0) return 0;
  // A reading that an earlier program gave the token (Fr. before a name: Frau) stays.
  if (token->reading != nullptr && token->listId != 0) return 1;
  char text[vlmr::MAX_TOKEN_CHARS + 1];
  const uint16_t n = token->length < vlmr::MAX_TOKEN_CHARS ? token->length : uint16_t{vlmr::MAX_TOKEN_CHARS};
  std::memcpy(text, token->text, n);
  text[n] = 0;
  const int32_t spell = IsPronounceable(text);
  bool read = !TokenHas(token, CLASS_INITIALS) && spell == 0;
  if (!read && spell == 1 && TokenHas(token, CLASS_ALL_CAPITALS) && !TokenHas(token, CLASS_INITIALS)) {
    for (const TextToken* other : {static_cast<const TextToken*>(token->prev), static_cast<const TextToken*>(token->next)}) {
      if (IsListToken(fe, other) && TokenHas(other, CLASS_ALL_CAPITALS) && other->text != nullptr && other->length > 0 &&
          other->length <= vlmr::MAX_TOKEN_CHARS) {
        char o[vlmr::MAX_TOKEN_CHARS + 1];
        std::memcpy(o, other->text, other->length);
        o[other->length] = 0;
        if (IsPronounceable(o) == 0) read = true;
      }
    }
  }
  if (read) {
    token->listId = listId;
    return 1;
  }
  // A letter's period is its own, unless the text ends there (siehe S.).
  if (token->delimiter == '.' && !vlmr::TextEndsAfter(fe, token)) token->delimiter = ' ';
  return vlmr::SpellOutAction(fe, kGermanNormRuleOps, token, listId, false) ? 1 : 0;
}

int32_t ApplyExpansion(TextFrontEnd& fe, TextToken* token, uint32_t listId, int32_t inflect) {
  if (!IsListToken(fe, token)) return fe.RecordError(NORM_ERR_NO_TOKEN);
  const vlmr::NormLexiconEntry* entry = token->entry;
  if (entry == nullptr) return 0;
  if (entry->OwnListId() != listId && !TokenHas(token, static_cast<int32_t>(listId))) return 0;
  char reading[vlmr::NUMBER_WORDS_SIZE];
  std::strncpy(reading, entry->Expansion(), sizeof reading - 4);
  reading[sizeof reading - 4] = 0;
  if (inflect != 0 && reading[0] == 0) return 0;
  if (inflect != 0) {
    const char e = reading[std::strlen(reading) - 1];
    const TextToken* p = PreviousSolid(fe, token);
    const bool pluralBefore = p != nullptr && p->value >= 2;
    for (int32_t c = vlmr::FindNextClass(0, &token->classes); c != 0; c = vlmr::FindNextClass(c, &token->classes)) {
      if (c == CLASS_PLURAL_E && pluralBefore) {
        if (e != 'e') Append(reading, sizeof reading, InflectionEndings[3]);
      } else if (c == CLASS_PLURAL_N && pluralBefore) {
        Append(reading, sizeof reading, e == 'e' ? InflectionEndings[2] : InflectionEndings[1]);
      } else if (c == CLASS_GENITIVE_S) {
        if (TokenHas(p, CLASS_GENITIVE_BASE) && e != 's') Append(reading, sizeof reading, InflectionEndings[0]);
      } else if (c == CLASS_DATIVE_PLURAL) {
        // An amount above 1 up to three tokens back, then a dative word among the next two.
        TextToken* q = PreviousSolid(fe, token);
        if (q != nullptr && q->value > 1) {
          for (int32_t k = 0; k < 2; ++k) {
            q = PreviousSolid(fe, q);
            if (q == nullptr) break;
            if (TokenHas(q, CLASS_DATIVE_N)) {
              Append(reading, sizeof reading, InflectionEndings[2]);
              break;
            }
            if (!TokenHas(q, CLASS_MEASURE_WORD)) break;
          }
        }
      }
    }
  }
  const int32_t r = SetReading(fe, token, reading, listId);
  if (r < 0) return r;
  {
    // A currency said between the whole amount and its cents (3,50 \x80. drei Euro fuenfzig.)
    // hands its punctuation on to the cents, which end the amount and were read with the whole.
    const TextToken* before = token->prev;
    TextToken* cents = token->next;
    if (listId == LIST_CURRENCIES && token->delimiter != 0 && std::strchr(".,;:!?", token->delimiter) != nullptr &&
        IsListToken(fe, before) && before->isNumber && cents != nullptr && cents->length == 2 && cents->reading != nullptr &&
        cents->isNumber && (cents->delimiter == ' ' || cents->delimiter == 0)) {
      cents->delimiter = token->delimiter;
      token->delimiter = ' ';
    }
  }
  if (token->delimiter == '.' && !TokenHas(token, CLASS_KEEP_PERIOD)) {
    // The period after an abbreviation is its own, except at the end of the text, and after a
    // unit or a currency, which are written without one, before a capital (Es sind 5 kg. Dann).
    const TextToken* after = NextWithText(fe, token);
    const uint8_t first = after != nullptr ? static_cast<uint8_t>(after->text[0]) : 0;
    const bool sign = listId == LIST_UNITS || listId == LIST_CURRENCIES;
    if (!(first < ' ' || (sign && IsCapitalLetter(first)))) token->delimiter = ' ';
  }
  // The punctuation after the word stays with it (Es kostet 10 $! Das sind 5 \x80, nicht mehr).
  const bool punctuation = token->delimiter != 0 && std::strchr(".,;:!?", token->delimiter) != nullptr;
  TextToken* prev = token->prev;
  if (IsListToken(fe, prev) && prev->delimiter == 0) prev->delimiter = ' ';
  if (!punctuation) SupplyBlank(token);
  return 1;
}

}  // namespace de

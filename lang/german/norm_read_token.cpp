// The German tokeniser: the shared one that keeps signs apart (a sign stays apart from the punctuation after it);
// abbreviations that begin with a single letter, written with their usual blanks (z. B., d. h.,
// u. a., n. Chr.), read as one token, as they are without them; and the Roman numeral of a
// ruler's name (Friedrich II.), read as the ordinal with its article.
#include "lang/german/norm_hooks.h"

#include <cstring>
#include <initializer_list>

#include "lang/common/read_token_signs_apart.h"
#include "lang/german/norm_classes.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/reading_actions.h"
#include "pipeline/token_classify.h"

namespace de {

namespace {

using vlmr::FrontEndOps;
using vlmr::NormLexicon;
using vlmr::TextFrontEnd;
using vlmr::TextToken;

// The list a ruler's numeral is filed under once read: the Roman numerals' class, which has no
// program in this build.
constexpr uint32_t LIST_RULER_NUMERAL = 10;

// Longest abbreviation read together from its parts (i.d.R, u.v.a.m, i.Allg).
constexpr int32_t MAX_LETTER_ABBREVIATION = 12;

bool IsLetter(const FrontEndOps& ops, int32_t c) {
  return c >= 0 && c < 256 && (ops.TokenCharClasses[c] & vlmr::TOKEN_LETTER) != 0;
}

// Single letters each followed by a period but the last: "z", "i.d".
bool IsLetterChain(const FrontEndOps& ops, const char* text, int32_t n) {
  if (n % 2 == 0) return false;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t c = static_cast<uint8_t>(text[k]);
    if (k % 2 == 0 ? !IsLetter(ops, c) : c != '.') return false;
  }
  return true;
}

bool IsKey(const NormLexicon& lexicon, const char* key, int32_t n) {
  uint32_t first = 0;
  return vlmr::FindNormEntries(lexicon, key, static_cast<uint32_t>(n), &first) > 0;
}

// A key of the dictionary goes on after the text with a period (i.d before i.d.R).
bool BeginsAKey(const NormLexicon& lexicon, const char* key, int32_t n) {
  const auto* k = reinterpret_cast<const uint8_t*>(key);
  for (uint32_t i = 0; i < lexicon.recordCount; ++i) {
    const vlmr::NormLexiconEntry* e = vlmr::GetNormEntry(lexicon, i);
    if (e == nullptr || e->KeyLength() <= n || e->Key()[n] != '.') continue;
    if (vlmr::CompareNormKeys(k, static_cast<size_t>(n), reinterpret_cast<const uint8_t*>(e->Key()),
                              static_cast<size_t>(n)) == 0) {
      return true;
    }
  }
  return false;
}

bool IsOneOf(const TextToken* t, std::initializer_list<const char*> words) {
  if (t == nullptr || t->text == nullptr) return false;
  for (const char* w : words) {
    if (std::strlen(w) == t->length && std::memcmp(w, t->text, t->length) == 0) return true;
  }
  return false;
}

// The token before t that has text (blank tokens are skipped); NULL at the list's head.
const TextToken* SolidBefore(const TextFrontEnd& fe, const TextToken* t) {
  for (const TextToken* p = t->prev; p != nullptr && p != &fe.head; p = p->prev) {
    if (p->text != nullptr && p->length > 0) return p;
  }
  return nullptr;
}

// Capitalised nouns that a Roman numeral follows as a plain number (Teil II., Band III.).
bool CountsParts(const TextToken* t) {
  return IsOneOf(t, {"Teil", "Band", "Kapitel", "Abschnitt", "Akt", "Stufe", "Klasse", "Phase", "Buch", "Heft",
                     "Staffel", "Folge", "Liga", "Anlage", "Artikel", "Paragraph", "Absatz", "Nummer", "Typ",
                     "Modell", "Version", "Runde", "Etappe", "Tabelle", "Abbildung", "Gruppe", "Reihe", "Zimmer",
                     "Raum", "Saal", "Halle", "Gleis", "Tor", "Bezirk", "Vatikanum", "Platz", "Rang"});
}

// A ruler's numeral (Friedrich II., Ludwig XIV.): a Roman numeral with its period after a name
// reads as the ordinal with its article, whose case shows after a preposition (von Friedrich
// II.: von Friedrich dem Zweiten; f\xFCr Ludwig XIV.: f\xFCr Ludwig den Vierzehnten) and is
// the nominative elsewhere. The period stays when it also ends the sentence: at the text's end or
// before a capital.
void ReadRulerNumeral(TextFrontEnd& fe, TextToken* token) {
  if (token->delimiter != '.' || token->length == 0 || token->length > 7) return;
  const int32_t value = vlmr::ParseRomanNumeral(token->text, token->length);
  if (value < 1 || value > 39) return;
  const TextToken* name = SolidBefore(fe, token);
  if (name == nullptr || name->length < 3 || name->isNumber || !vlmr::HasClass(CLASS_INITIAL_CAPITAL, &name->classes) ||
      CountsParts(name)) {
    return;
  }
  const TextToken* before = SolidBefore(fe, name);
  if (IsOneOf(before, {"K\xF6nig", "K\xF6nigin", "Kaiser", "Kaiserin", "Papst", "Zar", "Zarin", "Herzog", "Graf",
                       "F\xFCrst", "Kurf\xFCrst", "Prinz", "Prinzessin", "Sultan", "Pharao"})) {
    before = SolidBefore(fe, before);
  }
  const char* article = "der ";
  const char* ending = "";
  if (IsOneOf(before, {"von", "vom", "mit", "bei", "beim", "nach", "seit", "zu", "zum", "aus", "unter", "vor",
                       "neben", "hinter", "zwischen", "gegen\xFC" "ber", "au\xDF" "er", "Von", "Mit", "Bei", "Nach",
                       "Seit", "Zu", "Aus", "Unter", "Vor"})) {
    article = "dem ";
    ending = "n";
  } else if (IsOneOf(before, {"f\xFCr", "gegen", "durch", "ohne", "um", "F\xFCr", "Gegen", "Durch", "Ohne"})) {
    article = "den ";
    ending = "n";
  }
  char digits[4];
  const int32_t nDigits = value >= 10 ? 2 : 1;
  if (nDigits == 2) digits[0] = static_cast<char>('0' + value / 10);
  digits[nDigits - 1] = static_cast<char>('0' + value % 10);
  digits[nDigits] = 0;
  char words[vlmr::NUMBER_WORDS_SIZE];
  const size_t articleLength = std::strlen(article);
  std::memcpy(words, article, articleLength + 1);
  if (vlmr::SpellNumber(fe, digits, words + articleLength, sizeof words - articleLength - 2, vlmr::NUMBER_ORDINAL,
                        vlmr::NUMBER_MASCULINE) == -1 ||
      words[articleLength] == 0) {
    return;
  }
  std::strcat(words, ending);
  // The character after the period (blanks skipped) tells whether the sentence goes on.
  int32_t read = 0;
  int32_t c = fe.GetChar();
  while (c == ' ') {
    ++read;
    c = fe.GetChar();
  }
  if (c != vlmr::NO_CHAR) ++read;
  const bool goesOn = c != vlmr::NO_CHAR && ((c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) ||
                                             (c >= '0' && c <= '9') || c == ',' || c == ';' || c == ':');
  for (int32_t k = 0; k < read; ++k) fe.UngetChar();
  if (vlmr::AllocString(&token->reading, static_cast<uint32_t>(std::strlen(words))) < 0) {
    fe.RecordError(vlmr::FE_ERR_NO_MEMORY);
    return;
  }
  std::strcpy(token->reading, words);
  if (goesOn) token->delimiter = ' ';
  token->listId = LIST_RULER_NUMERAL;  // read: no rule program reads it again
}

}  // namespace

int32_t ReadToken(TextFrontEnd& fe, TextToken** out) {
  const int32_t r = common::ReadTokenSignsApart(fe, out);
  TextToken* token = r == 1 && out != nullptr ? *out : nullptr;
  const FrontEndOps* ops = fe.Ops();
  if (token != nullptr && !token->isNumber && token->delimiter == '.' && token->text != nullptr) {
    ReadRulerNumeral(fe, token);
    if (token->reading != nullptr) return r;
  }
  if (token == nullptr || ops == nullptr || ops->TokenCharClasses == nullptr || ops->lexicon == nullptr ||
      token->isNumber || token->delimiter != '.' || token->text == nullptr ||
      !IsLetterChain(*ops, token->text, token->length)) {
    return r;
  }
  const NormLexicon& lexicon = *ops->lexicon;
  char key[MAX_LETTER_ABBREVIATION + 1];
  int32_t n = token->length;
  if (n > MAX_LETTER_ABBREVIATION - 2) return r;
  for (int32_t k = 0; k < n; ++k) key[k] = token->text[k];
  int32_t taken = n;   // the longest chain that is a key
  int32_t pending = 0; // characters read past it
  // One blank, a short run of letters and its period after each link (z. B., n. Chr.), while the
  // chain can still become a key.
  while (n + 2 <= MAX_LETTER_ABBREVIATION && BeginsAKey(lexicon, key, n)) {
    const int32_t blank = fe.GetChar();
    if (blank == vlmr::NO_CHAR) break;
    ++pending;
    if (blank != ' ') break;
    int32_t m = n;
    key[m++] = '.';
    int32_t c = fe.GetChar();
    while (c != vlmr::NO_CHAR && IsLetter(*ops, c) && m < MAX_LETTER_ABBREVIATION) {
      ++pending;
      key[m++] = static_cast<char>(c);
      c = fe.GetChar();
    }
    if (c == vlmr::NO_CHAR) break;
    ++pending;
    if (c != '.' || m == n + 1) break;
    n = m;
    if (IsKey(lexicon, key, n)) {
      taken = n;
      pending = 0;
    }
  }
  for (int32_t k = 0; k < pending; ++k) fe.UngetChar();
  if (taken == token->length) return r;
  if (vlmr::AllocString(&token->text, static_cast<uint32_t>(taken)) < 0) {
    fe.RecordError(vlmr::FE_ERR_NO_MEMORY);
    token->length = 0;
    return r;
  }
  for (int32_t k = 0; k < taken; ++k) token->text[k] = key[k];
  token->text[taken] = 0;
  token->length = static_cast<uint16_t>(taken);
  return r;
}

}  // namespace de

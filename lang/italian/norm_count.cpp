// The Italian count reading: a lone 1 takes the form of the article before the noun it counts.
#include <cstring>
#include <iterator>

#include "lang/italian/norm_classes.h"
#include "lang/italian/norm_number_words.h"

#include "lang/common/read_count.h"
#include "lang/italian/norm_hooks.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/reading_actions.h"

namespace it {

namespace {

// Words after a number that are not the noun it counts: "1 di loro", "1 su 3", "1 \xE8 dispari".
constexpr const char* kNotCountedWords[] = {
    "a",    "ad",   "al",   "come", "con",  "da",   "dal",  "del",  "della", "di",   "e",    "ed",
    "era",  "fra",  "fu",   "ha",   "in",   "ma",   "meno", "nel",  "non",   "o",    "od",   "per",
    "pi\xF9", "piu", "se", "sono",  "su",   "sul",  "tra",  "x",     "\xE8"};

// Nouns in -a that are masculine, and nouns in -o that are feminine; nouns in -i that are
// feminine. Other nouns take their gender from their ending: -a, -t\xE0, -t\xF9, -zione,
// -sione, -gione and -trice feminine, the rest masculine.
constexpr const char* kMasculineInA[] = {
    "aroma",   "cinema",   "clima",     "collega", "diploma", "dilemma", "dogma",    "dramma",   "duca",
    "emblema", "enigma",   "fantasma",  "gorilla", "idioma",  "koala",   "panorama", "papa",     "pianeta",
    "pigiama", "pilota",   "poema",     "poeta",   "problema", "profeta", "programma", "schema", "sistema",
    "sofa",    "stemma",   "telegramma", "tema",   "teorema", "trauma",  "vaglia"};
constexpr const char* kFeminineInO[] = {"auto", "biro", "dinamo", "eco", "foto", "mano", "moto", "radio"};
constexpr const char* kFeminineInI[] = {"analisi", "crisi",   "diagnosi", "enfasi", "ipotesi", "metropoli",
                                        "oasi",    "paralisi", "sintesi",  "tesi"};

uint8_t Lower(uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<uint8_t>(c + 0x20);
  return c;
}

bool IsLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

bool IsVowel(uint8_t c) { return std::strchr("aeiou\xE0\xE8\xE9\xEC\xF2\xF3\xF9", Lower(c)) != nullptr; }

// The word lower-cased (at most size - 1 characters).
void LowerWord(const char* text, size_t n, char* out, size_t size) {
  if (n > size - 1) n = size - 1;
  for (size_t k = 0; k < n; ++k) out[k] = static_cast<char>(Lower(static_cast<uint8_t>(text[k])));
  out[n] = 0;
}

bool InList(const char* word, const char* const* list, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    if (std::strcmp(word, list[k]) == 0) return true;
  }
  return false;
}

bool EndsWith(const char* word, const char* end) {
  const size_t n = std::strlen(word), e = std::strlen(end);
  return n >= e && std::strcmp(word + n - e, end) == 0;
}

bool FeminineNoun(const char* w) {
  if (EndsWith(w, "a")) return !InList(w, kMasculineInA, std::size(kMasculineInA));
  if (EndsWith(w, "o")) return InList(w, kFeminineInO, std::size(kFeminineInO));
  if (EndsWith(w, "i")) return InList(w, kFeminineInI, std::size(kFeminineInI));
  return EndsWith(w, "t\xE0") || EndsWith(w, "t\xF9") || EndsWith(w, "zione") || EndsWith(w, "sione") ||
         EndsWith(w, "gione") || EndsWith(w, "trice");
}

// The masculine article form before the word: uno before s and a consonant, z, gn, ps, pn, x,
// y and i before a vowel; un otherwise.
bool TakesUno(const char* w) {
  const uint8_t a = static_cast<uint8_t>(w[0]), b = static_cast<uint8_t>(w[1]);
  if (a == 'z' || a == 'x' || a == 'y') return true;
  if (a == 's') return b != 0 && IsLetter(b) && !IsVowel(b);
  if (a == 'g' && b == 'n') return true;
  if (a == 'p' && (b == 's' || b == 'n')) return true;
  if (a == 'i' && b != 0 && IsVowel(b)) return true;
  return false;
}

}  // namespace

// A lone 1 before the noun it counts takes the article's form: un gatto, uno zaino, una mela,
// un'idea (read un idea). Before punctuation, at the end and before a word that is not the
// counted noun it stays uno (Ne ho 1., 1 di loro).
int32_t ReadCountAction(vlmr::TextFrontEnd& fe, vlmr::TextToken* token, uint32_t listId) {
  const int32_t r = common::ReadCount(fe, kItalianNormRuleOps, token, listId);
  if (r != 1 || token->reading == nullptr || token->delimiter != ' ') return r;
  const bool uno = std::strcmp(token->reading, NumberSingleWords[2]) == 0;
  const bool una = std::strcmp(token->reading, NumberSingleWords[3]) == 0;
  if (!uno && !una) return r;
  const vlmr::TextToken* next = token->next;
  if (next == nullptr || next == &fe.head || next->text == nullptr || next->length == 0) return r;
  // A word the rules read already (a currency after its amount), or an abbreviation the rules
  // will expand (a unit, a currency: 1 h, un'ora; 1 km, un chilometro): its reading or its
  // expansion is the noun, and an abbreviation's gender is its record's.
  const char* source = next->text;
  size_t n = next->length;
  bool abbreviation = false;
  if (next->reading != nullptr) {
    source = next->reading;
    n = std::strlen(next->reading);
  } else if (next->entry != nullptr && next->entry->Expansion()[0] != 0 &&
             (vlmr::HasClass(CLASS_UNIT, &next->classes) || vlmr::HasClass(CLASS_CURRENCY, &next->classes))) {
    source = next->entry->Expansion();
    n = std::strlen(source);
    abbreviation = true;
  }
  if (!abbreviation && !IsLetter(static_cast<uint8_t>(source[0]))) return r;
  char word[32];
  LowerWord(source, n, word, sizeof word);
  if (char* blank = std::strchr(word, ' ')) *blank = 0;
  if (word[0] == 0 || InList(word, kNotCountedWords, std::size(kNotCountedWords))) return r;
  const bool feminine = abbreviation ? vlmr::HasClass(CLASS_FEMININE, &next->classes) : (una || FeminineNoun(word));
  const char* form = feminine ? (IsVowel(static_cast<uint8_t>(word[0])) ? NumberUnits[1] : NumberSingleWords[3])
                              : (TakesUno(word) ? NumberSingleWords[2] : NumberUnits[1]);
  return vlmr::SetTokenReading(fe, token, form, listId) ? 1 : -1;
}

}  // namespace it

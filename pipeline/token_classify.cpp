/*
 * Readies a freshly read token for the rules. PrepareToken classifies it, looks it up whole in the
 * dictionary and, when that finds nothing, cuts it at its split marks and takes each part through
 * the same steps. Classification counts characters by the language's table, sets token classes
 * from the counts and fills in a value for digits and accepted Roman numerals. It may also shorten
 * the token and link another after it, so code that walks the list must allow for new neighbours.
 */
#include "pipeline/token_classify.h"

#include <cstring>
#include <memory>

namespace vlmr {

namespace {

// A negative number means the language has no such class, and the request is dropped.
void Set(TextToken* t, int32_t cls) {
  if (cls >= 0) SetClass(cls, &t->classes);
}

int32_t RomanLetterValue(char c) {
  switch (c) {
    case 'C': return 100;
    case 'D': return 500;
    case 'I': return 1;
    case 'L': return 50;
    case 'M': return 1000;
    case 'V': return 5;
    case 'X': return 10;
    default: return -1;
  }
}

// Letters that may follow a letter read on its own.
const char* RomanSuccessors(char c) {
  switch (c) {
    case 'C': return "CILVX";
    case 'D': return "CILVX";
    case 'I': return "I";
    case 'L': return "IVX";
    case 'M': return "CDILMVX";
    case 'V': return "I";
    case 'X': return "IVX";
    default: return "";
  }
}

// The value of a subtractive pair, or -1.
int32_t RomanPair(char a, char b) {
  if (a == 'C' && b == 'D') return 400;
  if (a == 'C' && b == 'M') return 900;
  if (a == 'I' && b == 'V') return 4;
  if (a == 'I' && b == 'X') return 9;
  if (a == 'X' && b == 'L') return 40;
  if (a == 'X' && b == 'C') return 90;
  return -1;
}

bool IsVowel(char c) { return c != 0 && std::strchr("AEIOUYaeiouy", c) != nullptr; }

// Single letters each followed by a period: A.B.C. (the last period may be the delimiter).
bool IsInitials(const TextToken* t, const int32_t* classes) {
  const char* s = t->text;
  const int32_t n = t->length;
  if (n < 1) return false;
  int32_t i = 0;
  while (i < n) {
    if ((classes[static_cast<uint8_t>(s[i])] & CHAR_LETTER) == 0) return false;
    // The text A.B ended by a period passes, and so does a lone A; A.B ended by a blank does not.
    if (i + 1 == n) return t->delimiter == '.';
    if (s[i + 1] != '.') return false;
    i += 2;
  }
  return true;
}

// "etcetera." after a token cut short because of a long run of equal characters.
constexpr char kEtcetera[] = "etcetera.";

// Cuts a run of REPEAT_RUN equal characters (each equal to one of the two before it; symbols do
// not count) REPEAT_CUT_BACK characters back and puts "etcetera." after the token.
void CutRepeatedRun(TextFrontEnd& fe, TextToken* t, const int32_t* classes) {
  const char* s = t->text;
  int32_t run = 1;
  for (int32_t i = 1; i < t->length; ++i) {
    const bool symbol = (classes[static_cast<uint8_t>(s[i])] & CHAR_SYMBOL) != 0;
    // Looking two back also catches alternating text. Ten equal letters from index 0 reach the
    // limit at i = 9 and leave 4 characters; hahahahahah reaches it at i = 10, since its second
    // letter restarts the run, and leaves 5.
    if (!symbol && (s[i] == s[i - 1] || (i >= 2 && s[i] == s[i - 2]))) ++run;
    else run = 1;
    if (run < REPEAT_RUN) continue;
    const int32_t length = i + 1 - REPEAT_CUT_BACK;
    // The new token and its string are obtained before the original is changed, so a failure
    // leaves text and delimiter as they were.
    TextToken* etc = InsertTokenAfter(fe, t);
    if (etc == nullptr) return;  // recorded; the token stays whole
    if (AllocString(&etc->text, sizeof kEtcetera - 1) < 0) {
      fe.RecordError(FE_ERR_NO_MEMORY);
      DeleteToken(fe, etc, TOKEN_BEFORE);
      return;
    }
    std::memcpy(etc->text, kEtcetera, sizeof kEtcetera);
    etc->length = sizeof kEtcetera - 1;
    etc->delimiter = ' ';
    // Undoes the 1 set by InsertTokenAfter, so that IsWordToPrepare rejects the added token.
    etc->isWord = 0;
    t->text[length] = 0;
    t->length = static_cast<uint16_t>(length);
    t->delimiter = ' ';
    return;
  }
}

bool IsWordToPrepare(const TextToken* t) { return t->isWord != 0 && t->isNumber == 0; }

// The language's own classifier takes precedence. It is not handed the rules, so it has to bring
// its own, as ClassifyTokenFor does through its template parameter.
void ClassifyWith(TextFrontEnd& fe, TextToken* t, const NormRuleOps& rules) {
  const FrontEndOps* ops = fe.Ops();
  if (ops != nullptr && ops->ClassifyToken != nullptr) {
    ops->ClassifyToken(fe, t);
  } else {
    ClassifyToken(fe, t, rules);
  }
}

// Gives the token the part's text and delimiter; false (recorded) when memory runs out.
bool SetPartText(TextFrontEnd& fe, TextToken* t, const char* text, int32_t n, uint8_t delimiter) {
  // Set before the allocation, so a part whose text could not be stored still carries its
  // delimiter.
  t->delimiter = delimiter;
  if (AllocString(&t->text, static_cast<uint32_t>(n)) < 0) {
    fe.RecordError(FE_ERR_NO_MEMORY);
    t->length = 0;
    return false;
  }
  std::memcpy(t->text, text, static_cast<size_t>(n));
  t->length = static_cast<uint16_t>(n);
  return true;
}

// Cuts a word at its split marks. The token keeps the first part; the others follow it as new
// tokens. Every part is then classified and looked up.
void SplitAtMarks(TextFrontEnd& fe, TextToken* token, const NormRuleOps& rules) {
  // Both arrays are taken over and the fields cleared, because the token is refilled as the first
  // part while later parts are still copied from the old text.
  const std::unique_ptr<char[]> original(token->text);
  const std::unique_ptr<uint8_t[]> marks(token->splitMarks);
  const int32_t n = token->length;
  const uint8_t finalDelimiter = token->delimiter;
  token->text = nullptr;
  token->splitMarks = nullptr;
  token->length = 0;

  TextToken* last = nullptr;  // the last part made so far
  int32_t start = 0;
  // Ends the part [start, end) with the delimiter; false when no token could be made for it.
  auto finish = [&](int32_t end, uint8_t delimiter) {
    // The first part reuses the token itself, which keeps its place in the list. A failed text
    // copy does not stop the cutting; that part stays linked, but empty.
    TextToken* part = last == nullptr ? token : InsertTokenAfter(fe, last);
    if (part == nullptr) return false;
    SetPartText(fe, part, original.get() + start, end - start, delimiter);
    last = part;
    return true;
  };
  // With marks 1,1,2,3,1 the text mp3-x becomes mp with delimiter 0, 3 with delimiter '-' and x
  // with the token's own delimiter. Comparing k with start avoids empty parts at a leading or
  // doubled joiner.
  for (int32_t k = 0; k < n; ++k) {
    const uint8_t mark = marks[k];
    if (mark == SPLIT_JOINER) {
      if (k > start && !finish(k, static_cast<uint8_t>(original[k]))) break;
      start = k + 1;
    } else if (mark == SPLIT_LETTER_DIGIT && k > start) {
      if (!finish(k, 0)) break;
      start = k;
    }
  }
  if (start < n) {
    finish(n, finalDelimiter);
  } else if (last != nullptr) {
    // The text ended in a joiner, which the last part took as its delimiter; the token's own one
    // replaces it.
    last->delimiter = finalDelimiter;
  }
  if (last == nullptr) {  // nothing was cut off: the token keeps its whole text
    SetPartText(fe, token, original.get(), n, finalDelimiter);
    last = token;
  }

  // Classification may put a token after a part (a cut run of equal characters); the next part is
  // noted before, so that only the parts are prepared.
  for (TextToken* t = token;;) {
    TextToken* next = t->next;
    t->classes = ClassSet{};
    t->isWord = 1;
    ClassifyWith(fe, t, rules);
    // A part made of digits has become a number during classification and skips the look-up.
    if (IsWordToPrepare(t) && MatchNormLexicon(fe, t) == 0) UnknownWordHook(fe, t);
    if (t == last || next == nullptr) break;
    t = next;
  }
}

}  // namespace

int32_t PrepareToken(TextFrontEnd& fe, TextToken* token, const NormRuleOps& rules) {
  if (token == nullptr) return 1;
  ClassifyWith(fe, token, rules);
  if (!IsWordToPrepare(token)) return 1;
  // The whole word is tried before any cut, so a match for it wins over matches for its parts.
  if (MatchNormLexicon(fe, token) != 0) return 1;
  const int32_t initials = rules.classes.initials;
  if (token->splitMarks != nullptr && token->text != nullptr &&
      !(initials >= 0 && HasClass(initials, &token->classes))) {
    SplitAtMarks(fe, token, rules);
    return 1;
  }
  return UnknownWordHook(fe, token);
}

int32_t ParseRomanNumeral(const char* text, int32_t length) {
  if (text == nullptr || length <= 0) return -1;
  int32_t value = 0;
  int32_t i = 0;
  while (i < length) {
    const char c = text[i];
    if (RomanLetterValue(c) < 0) return -1;
    if (i + 1 < length) {
      // Pairs go first, as the successor lists would refuse them. MCMXCVI is read as M, CM, XC, V,
      // I: 1000 + 900 + 90 + 5 + 1 = 1996.
      const int32_t pair = RomanPair(c, text[i + 1]);
      if (pair > 0) {
        value += pair;
        i += 2;
        continue;
      }
      // strchr also finds the list's terminator, hence the separate test for a zero character.
      if (std::strchr(RomanSuccessors(c), text[i + 1]) == nullptr || text[i + 1] == 0) return -1;
    }
    value += RomanLetterValue(c);
    ++i;
  }
  return value;
}

// Note the sense of the result: 1 means spell. The tests in the middle decide lengths three and
// four: IBM has no consonant followed by a vowel and gives 1, while NATO gets through to 0. Apart
// from the vowels, letters are compared in upper case.
int32_t IsPronounceable(const char* text) {
  const size_t n = std::strlen(text);
  if (n < 3) return 1;
  if (n > 4) return 0;
  int32_t vowels = 0;
  bool consonantThenVowel = false;
  for (size_t i = 0; i < n; ++i) {
    if (IsVowel(text[i])) ++vowels;
    if (i + 1 < n) {
      if (text[i] == text[i + 1]) return 1;
      if (!IsVowel(text[i]) && IsVowel(text[i + 1])) consonantThenVowel = true;
    }
  }
  if (!consonantThenVowel) return 1;
  if (text[0] == 'H' || text[n - 1] == 'H') return 1;
  if (text[n - 1] == 'E' && vowels >= 2) return 1;
  if (n == 4) return 0;
  // Three characters are left here. TRY and SPA open with clusters that count as readable and give
  // 0; KGO gives 1.
  if (!IsVowel(text[0]) && !IsVowel(text[1])) {
    if (text[1] == 'R' || text[1] == 'L') return 0;
    if (text[0] == 'S' && std::strchr("PTC", text[1]) != nullptr) return 0;
    return 1;
  }
  return IsVowel(text[1]) && IsVowel(text[2]) ? 1 : 0;
}

int32_t UnknownWordHook(TextFrontEnd& fe, TextToken* token) { return 1; }

int32_t ClassifyToken(TextFrontEnd& fe, TextToken* token, const NormRuleOps& rules) {
  const FrontEndOps* ops = fe.Ops();
  if (token == nullptr || ops == nullptr || ops->LangCharClasses == nullptr) return 1;
  const int32_t* classes = ops->LangCharClasses;
  const NormClassNumbers& k = rules.classes;
  const ClassRoles& roles = ops->roles;
  token->classes = ClassSet{};
  // Also taken when a digit token is classified again: its value is kept, and setting classes is
  // left to the language.
  if (token->isNumber) {
    if (ops->ClassifyNumberToken != nullptr) ops->ClassifyNumberToken(fe, token);
    return 1;
  }
  if (token->text == nullptr || token->length == 0) {
    if ((classes[token->delimiter] & CHAR_OPERATOR) == 0) Set(token, roles.transparent);
    return 1;
  }
  const char* s = token->text;
  // The second character is tested as well, so a carriage return followed by a line feed counts
  // too.
  if (s[0] == '\n' || (token->length > 1 && s[1] == '\n')) {
    Set(token, roles.lineStart);
    Set(token, roles.barrier);
    return 1;
  }

  CutRepeatedRun(fe, token, classes);

  int32_t letters = 0, capitals = 0, digits = 0, vowels = 0, symbols = 0, operators = 0, romans = 0, crs = 0;
  // Read after CutRepeatedRun, which may have shortened the token; s stays valid because the cut
  // is made in place.
  const int32_t n = token->length;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t c = static_cast<uint8_t>(s[i]);
    const int32_t cls = classes[c];
    if (cls & CHAR_LETTER) ++letters;
    if (cls & CHAR_CAPITAL) ++capitals;
    if (cls & CHAR_DIGIT) ++digits;
    if (cls & CHAR_VOWEL) ++vowels;
    if (cls & CHAR_SYMBOL) ++symbols;
    if (cls & CHAR_OPERATOR) ++operators;
    if (cls & CHAR_ROMAN) ++romans;
    if (c == '\r') ++crs;
  }

  const bool firstCapital = (classes[static_cast<uint8_t>(s[0])] & CHAR_CAPITAL) != 0;
  if (firstCapital && capitals == 1) Set(token, k.initialCapital);
  const bool allCapitals = letters > 0 && capitals == letters;
  // mixedCase covers everything with letters that is not all capitals, so hello gets it along with
  // lowerCase.
  if (letters > 0) Set(token, allCapitals ? k.allCapitals : k.mixedCase);
  if (capitals > 1 || allCapitals || (letters > 0 && vowels == 0)) Set(token, k.spellCandidate);
  const bool initials = IsInitials(token, classes);
  if (initials) {
    Set(token, k.initials);
    Set(token, k.spellCandidate);
  }
  if (romans == n) {
    const int32_t v = ParseRomanNumeral(s, n);
    // Outside both ranges neither the classes nor the value are set: XIV passes with 14, XL with
    // 40 does not.
    if ((v >= 1 && v <= 38) || (v >= 1901 && v <= 1996)) {
      Set(token, k.roman);
      Set(token, k.romanOrDigits);
      token->value = v;
    }
  }
  // The periods keep letters below n in a.b., so initials are let in separately.
  if (capitals == 0 && (letters == n || initials)) Set(token, k.lowerCase);

  if (symbols == n) {
    const int32_t first = classes[static_cast<uint8_t>(s[0])];
    if (n == 1 && s[0] == '\'') token->entryId = rules.apostropheEntryId;
    // A lone sentence mark or operator stays visible to the rules. Four symbols add symbolRun and
    // seven add the barrier, which a carriage return brings to shorter runs too.
    if (!(n == 1 && (first & (CHAR_SENTENCE_PUNCT | CHAR_OPERATOR)) != 0)) Set(token, roles.transparent);
    if (n > 3) Set(token, k.symbolRun);
    if (n > 6 || crs > 0) Set(token, roles.barrier);
  }

  const int32_t delimiterClass = classes[token->delimiter];
  if ((operators == n && n <= 2) || (delimiterClass & CHAR_OPERATOR) != 0) Set(token, k.operatorLike);
  // Delimiter 0 means no character ended the token, so its table entry must not count.
  if (token->delimiter != 0 && (delimiterClass & CHAR_SYMBOL) != 0) Set(token, k.followedBySymbol);

  // XXe gives 20. The ranges for plain numerals do not apply here, so XLe is accepted with 40.
  if (digits != n && n >= 2 && s[n - 1] == 'e' && romans == n - 1) {
    const int32_t v = ParseRomanNumeral(s, n - 1);
    if (v > 0) {
      Set(token, k.ordinal);
      Set(token, k.roman);
      Set(token, k.romanOrDigits);
      token->value = v;
    }
  }

  if (digits == n) {
    int64_t v = 0;
    for (int32_t i = 0; i < n; ++i) {
      v = v * 10 + (s[i] - '0');
      if (v > INT32_MAX) v = INT32_MAX;  // the value saturates; the text keeps every digit
    }
    token->value = static_cast<int32_t>(v);
    // Set before the language's classifier runs; it also makes PrepareToken skip the dictionary.
    token->isNumber = 1;
    if (ops->ClassifyNumberToken != nullptr) ops->ClassifyNumberToken(fe, token);
  }
  return 1;
}

}  // namespace vlmr

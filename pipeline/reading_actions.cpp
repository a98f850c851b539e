/*
 * Turns tokens of the front end's linked list into the words to be spoken. An action copies digits
 * or characters from the token into a local buffer, has the language's number function or name
 * table put words to them, and stores the result through SetTokenReading. Joining replaces the
 * previous token's reading directly instead. The actions refuse a null token and the list head.
 * Cardinals and capital words fall back on spelling by characters when they cannot be read as a
 * whole.
 */
#include "pipeline/reading_actions.h"

#include <cstdint>
#include <cstring>

#include "pipeline/norm_lexicon.h"
#include "pipeline/token_classify.h"

namespace vlmr {

namespace {

bool IsHead(const TextFrontEnd& fe, const TextToken* t) { return t == &fe.head; }

bool TokenHas(const TextToken* t, int32_t cls) { return cls >= 0 && t != nullptr && HasClass(cls, &t->classes); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(const TextToken* t) {
  if (t == nullptr || t->text == nullptr || t->length == 0) return false;
  for (uint16_t i = 0; i < t->length; ++i) {
    if (!IsDigit(t->text[i])) return false;
  }
  return true;
}

// A bounded text buffer: appends that do not fit leave it unchanged and mark it full.
class Text {
 public:
  Text(char* buf, uint32_t size) : buf_(buf), size_(size) { buf_[0] = 0; }
  bool Append(const char* s) { return Append(s, static_cast<uint32_t>(std::strlen(s))); }
  bool Append(const char* s, uint32_t n) {
    if (len_ + n + 1 > size_) return false;
    std::memcpy(buf_ + len_, s, n);
    len_ += n;
    buf_[len_] = 0;
    return true;
  }
  const char* c_str() const { return buf_; }
  uint32_t size() const { return len_; }

 private:
  char* buf_;
  uint32_t size_;
  uint32_t len_ = 0;
};

// Feminine when the token or one of the next tokens has the feminine class.
int32_t Variant(const NormRuleOps& rules, const TextToken* token) {
  const TextToken* t = token;
  // The bound is inclusive: with a lookahead of 2 the token itself and two followers are looked
  // at, so a feminine noun behind one adjective still decides the form.
  for (int32_t i = 0; i <= FEMININE_LOOKAHEAD && t != nullptr; ++i, t = t->next) {
    if (TokenHas(t, rules.classes.feminine)) return NUMBER_FEMININE;
  }
  return NUMBER_MASCULINE;
}

// The words of a cardinal or ordinal into out; false when the language cannot read it.
bool Words(TextFrontEnd& fe, const char* digits, char* out, uint32_t size, int32_t mode, int32_t variant) {
  out[0] = 0;
  // A result of -1 counts as failure only while out is still empty; words that were written are
  // kept whatever the result says.
  return SpellNumber(fe, digits, out, size, mode, variant) != -1 || out[0] != 0;
}

void CopyDigits(const TextToken* t, char* out) {
  std::memcpy(out, t->text, t->length);
  out[t->length] = 0;
}

}  // namespace

// The reading passed in must not be the token's own string, because AllocString replaces that
// pointer before the copy is made; the actions here pass local buffers.
bool SetTokenReading(TextFrontEnd& fe, TextToken* token, const char* reading, uint32_t listId) {
  uint32_t n = static_cast<uint32_t>(std::strlen(reading));
  // An empty reading still gets its own (empty) string: the token is spoken as nothing.
  if (AllocString(&token->reading, n == 0 ? 1 : n) < 0) {
    fe.RecordError(FE_ERR_NO_MEMORY);
    return false;
  }
  std::memcpy(token->reading, reading, n + 1);
  token->listId = listId;
  if (token->delimiter == 0) {
    token->delimiter = ' ';
    const FrontEndOps* ops = fe.Ops();
    if (ops != nullptr && ops->roles.delimiterSupplied >= 0) SetClass(ops->roles.delimiterSupplied, &token->classes);
  }
  return true;
}

int32_t SpellNumber(TextFrontEnd& fe, const char* digits, char* out, uint32_t outSize, int32_t mode,
                    int32_t variant) {
  const FrontEndOps* ops = fe.Ops();
  if (outSize > 0) out[0] = 0;
  if (ops == nullptr || ops->NumberToWords == nullptr || outSize == 0) return -1;
  int32_t r = ops->NumberToWords(digits, out, outSize, mode, variant, 0, 0);
  out[outSize - 1] = 0;
  return r;
}

// Works from the token's value and ignores its text. Gender comes from the token's own class
// alone, without the look at later tokens that Variant makes.
bool ReadValueAction(TextFrontEnd& fe, const NormRuleOps& rules, TextToken* token, uint32_t listId) {
  if (token == nullptr || IsHead(fe, token) || token->value < 0) return false;
  char digits[16];
  int32_t v = token->value;
  int32_t n = 0;
  char rev[16];
  // Digits come out lowest first and are turned round below: 120 gives "021", then "120". Testing
  // at the end lets 0 yield one digit, and the ten digits of the largest int32_t fit.
  do {
    rev[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  for (int32_t i = 0; i < n; ++i) digits[i] = rev[n - 1 - i];
  digits[n] = 0;
  char words[NUMBER_WORDS_SIZE];
  int32_t mode = TokenHas(token, rules.classes.ordinal) ? NUMBER_ORDINAL : NUMBER_CARDINAL;
  int32_t variant = TokenHas(token, rules.classes.feminine) ? NUMBER_FEMININE : NUMBER_MASCULINE;
  if (!Words(fe, digits, words, sizeof words, mode, variant)) return false;
  return SetTokenReading(fe, token, words, listId);
}

bool ReadOrdinalAction(TextFrontEnd& fe, const NormRuleOps& rules, TextToken* token, uint32_t listId) {
  if (token == nullptr || IsHead(fe, token) || token->text == nullptr || token->length < 1 ||
      token->length > MAX_NUMBER_DIGITS) {
    return false;
  }
  char digits[MAX_NUMBER_DIGITS + 1];
  CopyDigits(token, digits);
  char words[NUMBER_WORDS_SIZE];
  if (!Words(fe, digits, words, sizeof words, NUMBER_ORDINAL, Variant(rules, token))) return false;
  if (!SetTokenReading(fe, token, words, listId)) return false;
  // The class is set after the reading has succeeded, so a failed action does not leave the token
  // newly marked as ordinal. The delimiter then becomes a blank whatever it was, for instance the
  // point in "3.".
  if (rules.classes.ordinal >= 0) SetClass(rules.classes.ordinal, &token->classes);
  token->delimiter = ' ';
  return true;
}

bool ReadCardinalAction(TextFrontEnd& fe, const NormRuleOps& rules, TextToken* token, uint32_t listId) {
  if (token == nullptr || IsHead(fe, token) || token->text == nullptr || token->length < 1) return false;
  // Nine characters or more are spoken one by one: "12345678" is still read as a number,
  // "123456789" digit by digit.
  if (token->length > MAX_CARDINAL_DIGITS) return SpellOutAction(fe, rules, token, listId, false);
  char digits[MAX_CARDINAL_DIGITS + 1];
  CopyDigits(token, digits);
  char words[NUMBER_WORDS_SIZE];
  int32_t variant = Variant(rules, token);
  if (!Words(fe, digits, words, sizeof words, NUMBER_CARDINAL, variant)) return false;
  const FrontEndOps* ops = fe.Ops();
  // The hook is given the words before they are copied into the token, so its changes reach the
  // reading. ops needs no null test here, since Words cannot succeed without the language's
  // operations.
  if (ops->AdjustNumberEnding != nullptr) ops->AdjustNumberEnding(fe, digits, words, variant, token);
  return SetTokenReading(fe, token, words, listId);
}

// Tokens "1", "234" and "567" joined by points become one token "1234567". The parameter variant,
// when 0, allows a decimal part; the form of the number words is held in gender.
bool ReadGroupedNumberAction(TextFrontEnd& fe, const NormRuleOps& rules, TextToken** io, uint32_t listId,
                             int32_t variant) {
  TextToken* token = io != nullptr ? *io : nullptr;
  if (token == nullptr || IsHead(fe, token) || !AllDigits(token) || token->length > MAX_NUMBER_DIGITS) return false;
  const int32_t roman = rules.classes.roman;
  char digits[MAX_NUMBER_DIGITS + 1];
  CopyDigits(token, digits);
  int32_t length = token->length;
  const uint8_t separator = token->delimiter;
  if (separator == ' ' || separator == '.') {
    // Each following group of exactly three digits joined by the same separator is taken in.
    for (int32_t groups = 1; groups < MAX_DIGIT_GROUPS && token->delimiter == separator; ++groups) {
      TextToken* next = token->next;
      // A follower with two or four digits, or one of the roman class, ends the number and stays a
      // token of its own.
      if (next == nullptr || next->length != 3 || !AllDigits(next) || TokenHas(next, roman)) break;
      if (length + 3 > MAX_NUMBER_DIGITS) break;
      std::memcpy(digits + length, next->text, 3);
      length += 3;
      digits[length] = 0;
      // Must be taken over before the token is deleted, as it drives the loop test: in "1.234 567"
      // it turns from a point into a blank and the merging stops. The decimal test below sees the
      // last one taken.
      token->delimiter = next->delimiter;
      DeleteToken(fe, next, TOKEN_AFTER);
    }
  }
  // The merged text is the token's own from now on, so that later rules see the whole number.
  if (length != token->length) {
    // The new text is built apart, so the token keeps its old one when memory runs out.
    char* text = nullptr;
    if (AllocString(&text, static_cast<uint32_t>(length)) < 0) {
      fe.RecordError(FE_ERR_NO_MEMORY);
      return false;
    }
    std::memcpy(text, digits, static_cast<size_t>(length) + 1);
    AllocString(&token->text, 0);
    token->text = text;
    token->length = static_cast<uint16_t>(length);
    delete[] token->splitMarks;
    token->splitMarks = nullptr;
    // And its value, for the rules that count with it (1.200 km is no single kilometre); a number
    // beyond the value's range keeps the largest one.
    int64_t value = 0;
    // The sum stops growing once it reaches INT32_MAX, which keeps it far inside 64 bits:
    // "9999999999" is 999999999 after nine digits, 9999999999 after ten, and is then stored as
    // 2147483647.
    for (int32_t i = 0; i < length; ++i) value = value >= INT32_MAX ? value : value * 10 + (digits[i] - '0');
    token->value = value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
  }
  // Asked after the merge, so the lookahead counts from the end of the whole number and not from
  // its second group.
  const int32_t gender = Variant(rules, token);
  char words[2 * NUMBER_WORDS_SIZE];
  Text reading(words, sizeof words);
  char part[NUMBER_WORDS_SIZE];
  if (!Words(fe, digits, part, sizeof part, NUMBER_CARDINAL, gender)) return false;
  reading.Append(part);
  const FrontEndOps* ops = fe.Ops();
  if (variant == 0 && token->delimiter == ',') {
    TextToken* decimals = token->next;
    if (decimals != nullptr && AllDigits(decimals) && decimals->length <= MAX_NUMBER_DIGITS &&
        !TokenHas(decimals, roman)) {
      const char* word = (ops->VocabularyTable != nullptr && rules.decimalWord < ops->vocabularyCount)
                             ? ops->VocabularyTable[rules.decimalWord]
                             : nullptr;
      char decimalDigits[MAX_NUMBER_DIGITS + 1];
      CopyDigits(decimals, decimalDigits);
      if (word == nullptr || !Words(fe, decimalDigits, part, sizeof part, NUMBER_CARDINAL, gender) ||
          !reading.Append(" ") || !reading.Append(word) || !reading.Append(" ") || !reading.Append(part)) {
        return false;
      }
      // Reached once the whole reading has fitted, so a failure above leaves the decimals in the
      // list.
      token->delimiter = decimals->delimiter;
      DeleteToken(fe, decimals, TOKEN_AFTER);
    }
  }
  if (!SetTokenReading(fe, token, reading.c_str(), listId)) return false;
  *io = token;
  return true;
}

// "06123" is read as the pairs 06, 12 and 3: zero six, twelve, three. Characters other than digits
// are skipped, and a text without a digit gets an empty reading, not a failure.
bool ReadDigitPairsAction(TextFrontEnd& fe, const NormRuleOps& rules, TextToken* token, uint32_t listId) {
  if (token == nullptr || IsHead(fe, token) || token->text == nullptr || token->length < 1 ||
      token->length > MAX_NUMBER_DIGITS) {
    return false;
  }
  char digits[MAX_NUMBER_DIGITS + 1];
  int32_t n = 0;
  for (uint16_t i = 0; i < token->length; ++i) {
    if (IsDigit(token->text[i])) digits[n++] = token->text[i];
  }
  char words[2 * NUMBER_WORDS_SIZE];
  Text reading(words, sizeof words);
  char part[NUMBER_WORDS_SIZE];
  for (int32_t i = 0; i < n; i += 2) {
    char pair[3] = {digits[i], i + 1 < n ? digits[i + 1] : '\0', '\0'};
    if (pair[0] == '0' && pair[1] != 0) {
      // "06": zero, then the second digit.
      char zero[2] = {'0', 0};
      char second[2] = {pair[1], 0};
      if (!Words(fe, zero, part, sizeof part, NUMBER_CARDINAL, NUMBER_MASCULINE) || !reading.Append(part) ||
          !reading.Append(" ")) {
        return false;
      }
      if (!Words(fe, second, part, sizeof part, NUMBER_CARDINAL, NUMBER_MASCULINE)) return false;
    } else if (!Words(fe, pair, part, sizeof part, NUMBER_CARDINAL, NUMBER_MASCULINE)) {
      return false;
    }
    if (!reading.Append(part) || !reading.Append(" ")) return false;
  }
  return SetTokenReading(fe, token, reading.c_str(), listId);
}

// Appends the token's reading, or its text when it has none, to that of the previous token. The
// token itself stays in the list unchanged.
bool JoinPreviousAction(TextFrontEnd& fe, TextToken* token, uint32_t listId) {
  if (token == nullptr || IsHead(fe, token)) return false;
  TextToken* prev = token->prev;
  if (prev == nullptr || IsHead(fe, prev)) return false;
  const char* a = prev->reading != nullptr ? prev->reading : (prev->text != nullptr ? prev->text : "");
  const char* b = token->reading != nullptr ? token->reading : (token->text != nullptr ? token->text : "");
  size_t na = std::strlen(a);
  size_t nb = std::strlen(b);
  // A character shared at the seam is kept once: "ab" and "bc" join to "abc". The comparison is by
  // byte, so case matters.
  if (na > 0 && nb > 0 && a[na - 1] == b[0]) {
    ++b;
    --nb;
  }
  if (na + nb > 0xFFFF) return false;
  char* joined = nullptr;
  if (AllocString(&joined, static_cast<uint32_t>(na + nb == 0 ? 1 : na + nb)) < 0) {
    fe.RecordError(FE_ERR_NO_MEMORY);
    return false;
  }
  std::memcpy(joined, a, na);
  std::memcpy(joined + na, b, nb);
  joined[na + nb] = 0;
  // The pointer a may lead into this very string, so it is given up after joined has been filled.
  AllocString(&prev->reading, 0);
  prev->reading = joined;
  if (prev->listId == 0) prev->listId = listId;
  return true;
}

bool SpellOutAction(TextFrontEnd& fe, const NormRuleOps& rules, TextToken* token, uint32_t listId, bool all) {
  if (token == nullptr || IsHead(fe, token)) return false;
  const FrontEndOps* ops = fe.Ops();
  char buf[MAX_SPELLING + 1];
  Text reading(buf, sizeof buf);
  for (uint16_t i = 0; token->text != nullptr && i < token->length; ++i) {
    const uint8_t c = static_cast<uint8_t>(token->text[i]);
    if (c < 32) continue;
    if (!all) {
      // Without a class table nothing counts as letter or digit, so the reading is empty unless
      // all is set.
      const int32_t cls = ops->LangCharClasses != nullptr ? ops->LangCharClasses[c] : 0;
      if ((cls & (CHAR_LETTER | CHAR_DIGIT)) == 0) continue;
    }
    const char* name = ops->CharNameTable != nullptr ? ops->CharNameTable[c] : nullptr;
    if (name == nullptr || name[0] == 0) continue;
    // A name that no longer fits ends the spelling at the last whole name.
    if (!reading.Append(name) || !reading.Append(" ")) break;
  }
  return SetTokenReading(fe, token, reading.c_str(), listId);
}

// Decides between three outcomes: the token left as it is, a reading in small letters, or a
// spelling. The early true results set no reading or list id, yet count as success.
bool CapitalWordAction(TextFrontEnd& fe, const NormRuleOps& rules, TextToken* token, uint32_t listId) {
  if (token == nullptr || IsHead(fe, token) || token->text == nullptr || token->length == 0) return false;
  const char* text = token->text;
  if (token->length == 1 && token->delimiter == '\'') return true;
  if (rules.capitalWordExceptions) {
    if (token->length == 1 && text[0] == 'Y') return true;
    if (text[0] == 'y' || text[0] == 't' || text[0] == 'T') return true;
  }
  if (TokenHas(token, rules.classes.initials)) return SpellOutAction(fe, rules, token, listId, false);
  bool read = IsPronounceable(text) == 0;
  if (!read && TokenHas(token, rules.classes.allCapitals)) {
    // A word in capitals that cannot be read alone is still read when a direct neighbour is also
    // in capitals and readable. The head can stand before the first token, hence its test on that
    // side.
    const TextToken* prev = token->prev;
    const TextToken* next = token->next;
    if (prev != nullptr && !IsHead(fe, prev) && TokenHas(prev, rules.classes.allCapitals) && prev->text != nullptr &&
        IsPronounceable(prev->text) == 0) {
      read = true;
    } else if (next != nullptr && TokenHas(next, rules.classes.allCapitals) && next->text != nullptr &&
               IsPronounceable(next->text) == 0) {
      read = true;
    }
  }
  if (!read) return SpellOutAction(fe, rules, token, listId, false);
  char lower[MAX_TOKEN_CHARS + 1];
  uint16_t n = token->length < MAX_TOKEN_CHARS ? token->length : static_cast<uint16_t>(MAX_TOKEN_CHARS);
  for (uint16_t i = 0; i < n; ++i) lower[i] = static_cast<char>(FoldKeyCase(static_cast<uint8_t>(text[i])));
  lower[n] = 0;
  return SetTokenReading(fe, token, lower, listId);
}

}  // namespace vlmr

/*
 * Turns the header block of a mail into speakable tokens and marks where quoted text starts and
 * ends. BeginEmailHeaders arms the state; ReadEmailHeaders then takes line after line from the
 * front end until a blank line, a lone `.` or the end of input closes the block. Both it and
 * ReadHeaderLine can stop for lack of input and be called again with the same state, which holds
 * the partly read line. Chosen headers go back through the tokeniser with the language's words
 * around them, and the others are dropped. DetectQuotedText works apart from this, on single
 * tokens, with its own state in the front end.
 */
#include "pipeline/email_mode.h"

#include <cstring>

#include "pipeline/rings.h"
#include "pipeline/text_front_end.h"
#include "pipeline/tokens.h"

namespace vlmr {

namespace {

// How the line in the state ended.
constexpr uint8_t LINE_OPEN = 0;
constexpr uint8_t LINE_AT_LF = 1;
// Kept apart from LINE_AT_LF because only a line that had a line feed gets one back when it is
// returned to the text.
constexpr uint8_t LINE_AT_END = 2;  // the input ended

// A spoken header line: the word, the value (each `@` and `.` perhaps spelled out), the line end.
constexpr uint32_t SPOKEN_LINE_SIZE = 4096;

// Builds a string in a buffer the caller owns and keeps alive. The length stays below the size and
// the text is terminated after every append, so the size must be at least 1.
class Text {
 public:
  Text(char* buf, uint32_t size) : buf_(buf), size_(size) { buf_[0] = 0; }
  void Append(const char* s) {
    if (s != nullptr) Append(s, static_cast<uint32_t>(std::strlen(s)));
  }
  void Append(const char* s, uint32_t n) {
    // The last byte is reserved for the terminator: with 4090 of 4096 bytes used, a piece of 10 is
    // cut to 5.
    if (len_ + n + 1 > size_) n = size_ - 1 - len_;  // cut: the line end is appended within room
    std::memcpy(buf_ + len_, s, n);
    len_ += n;
    buf_[len_] = 0;
  }
  uint32_t size() const { return len_; }
  const char* c_str() const { return buf_; }

 private:
  char* buf_;
  uint32_t size_;
  uint32_t len_ = 0;
};

// Bytes outside A-Z come back unchanged, so accented letters match only in the same case.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Whether "#name#" is in a list of names between `#` marks (without regard to ASCII case).
bool InNameList(const char* list, const char* name, int32_t n) {
  if (list == nullptr || n <= 0) return false;
  // Each `#` may both close one name and open the next. In `#from:#to:#` the name `to:` matches at
  // the second mark, while `fro` fails because `m` follows it instead of `#`. The comparison stops
  // at the list's terminator, so the closing mark is looked up only inside the string.
  for (const char* p = list; *p != 0; ++p) {
    if (*p != '#') continue;
    int32_t k = 0;
    while (k < n && p[1 + k] != 0 && FoldAscii(p[1 + k]) == FoldAscii(name[k])) ++k;
    if (k == n && p[1 + n] == '#') return true;
  }
  return false;
}

bool SameName(const char* a, const char* name, int32_t n) {
  // The lengths must agree, so a name that is merely the beginning of the other does not match,
  // and a length of -1 matches nothing.
  if (a == nullptr || static_cast<int32_t>(std::strlen(a)) != n) return false;
  for (int32_t k = 0; k < n; ++k) {
    if (FoldAscii(a[k]) != FoldAscii(name[k])) return false;
  }
  return true;
}

// Appends a token with the given text to the list (no preparation).
TextToken* AppendTextToken(TextFrontEnd& fe, const char* text, int32_t n) {
  TextToken* token = InsertTokenAfter(fe, fe.lastToken);
  if (token == nullptr) return nullptr;
  if (AllocString(&token->text, static_cast<uint32_t>(n)) < 0) {
    fe.RecordError(FE_ERR_NO_MEMORY);
    // A token without text must not stay in the list, so it is taken out again before the failure
    // is returned.
    DeleteToken(fe, token, TOKEN_BEFORE);
    return nullptr;
  }
  std::memcpy(token->text, text, static_cast<size_t>(n));
  token->length = static_cast<uint16_t>(n);
  token->isWord = 0;
  return token;
}

// The header block is over: a `.` and a line feed end it as a sentence and a line.
void EndHeaderBlock(TextFrontEnd& fe, EmailHeaderState& state) {
  // Clearing this ends the loop in ReadEmailHeaders and turns later calls into no-ops, even if a
  // token below cannot be made.
  state.active = 0;
  const FrontEndOps* ops = fe.Ops();
  if (TextToken* period = AppendTextToken(fe, ".", 1)) {
    period->delimiter = ' ';
    period->listId = HEADER_END_LIST;
  }
  if (TextToken* lf = AppendTextToken(fe, "\n", 1)) {
    lf->delimiter = ' ';
    lf->listId = HEADER_END_LIST;
    if (ops != nullptr) {
      // A role below 0 means the language has no such class, and it is then left unset.
      if (ops->roles.lineStart >= 0) SetClass(ops->roles.lineStart, &lf->classes);
      if (ops->roles.barrier >= 0) SetClass(ops->roles.barrier, &lf->classes);
    }
  }
}

const EmailWords* WordsOf(TextFrontEnd& fe) {
  const FrontEndOps* ops = fe.Ops();
  return ops != nullptr ? ops->email : nullptr;
}

// Inserts a spoken announcement before the token; rules leave it as it is.
void Announce(TextFrontEnd& fe, TextToken* token, const char* phrase) {
  if (phrase == nullptr) return;
  // Any result but 1 means there is no new token, and the marking below would hit whatever already
  // stood in front.
  if (InsertTokenWithReading(fe, token, phrase, TOKEN_BEFORE) != 1) return;
  if (token->prev != nullptr && token->prev != &fe.head) token->prev->listId = HEADER_END_LIST;
}

// The quote prefix of a line is not spoken.
void Silence(TextFrontEnd& fe, TextToken* token) {
  const FrontEndOps* ops = fe.Ops();
  if (ops != nullptr && ops->roles.transparent >= 0) SetClass(ops->roles.transparent, &token->classes);
  if (AllocString(&token->reading, 1) < 0) {
    fe.RecordError(FE_ERR_NO_MEMORY);
    return;
  }
  // A reading holding just the terminator gives the token nothing to say, while its text stays in
  // the list.
  token->reading[0] = 0;
  token->listId = HEADER_END_LIST;
}

}  // namespace

void BeginEmailHeaders(EmailHeaderState& state) {
  // The whole state is replaced, which drops a partly read line and sets the line count to 0, so
  // the next line is again tested as the first of a mail.
  state = EmailHeaderState{};
  state.active = 1;
}

// Collects one line without its line end and returns its length. An empty line gives 0;
// HEADER_LINE_NONE means the input ended with nothing collected. `nameLength` is set only when a
// line is complete.
int32_t ReadHeaderLine(TextFrontEnd& fe, EmailHeaderState& state, int32_t* nameLength) {
  // A line still open is one that an earlier call left waiting, and its characters are kept. Only
  // after a finished line does collecting start afresh.
  if (state.lineEnded != LINE_OPEN) {
    state.lineEnded = LINE_OPEN;
    state.length = 0;
  }
  for (;;) {
    const int32_t c = fe.GetChar();
    if (c == NO_CHAR) {
      if (!fe.SourceComplete()) return HEADER_LINE_WAIT;
      state.lineEnded = LINE_AT_END;
      if (state.length == 0) return HEADER_LINE_NONE;
      break;
    }
    if (c == '\n') {
      state.lineEnded = LINE_AT_LF;
      break;
    }
    // Dropped so that a blank line ending in CR LF still has length 0 and closes the header block.
    if (c == '\r') continue;
    if (c == ESC) {
      char sequence[MAX_ESCAPE_CHARS + 1];
      int32_t length = 0;
      const int32_t r = fe.ReadEscape(sequence, &length);
      if (r == ESCAPE_WAIT) return HEADER_LINE_WAIT;
      if (r != ESCAPE_READ) continue;
      // Kept as a control token, so that no control sequence (the text's end codes among them)
      // is lost inside a header line.
      const FrontEndOps* ops = fe.Ops();
      // The token is appended at once, while the line's own text is tokenised after its end, so a
      // sequence from inside a line comes ahead of that line's words.
      if (TextToken* t = AppendTextToken(fe, sequence, length); t != nullptr && ops != nullptr) {
        if (ops->roles.transparent >= 0) SetClass(ops->roles.transparent, &t->classes);
        if (ops->roles.control >= 0) SetClass(ops->roles.control, &t->classes);
      }
      continue;
    }
    // Characters beyond the limit are read and dropped, so the next call still starts at a new
    // line.
    if (state.length < MAX_HEADER_LINE) state.line[state.length++] = static_cast<char>(c);
  }
  state.line[state.length] = 0;
  *nameLength = -1;
  // The name runs up to the first blank and includes a colon attached to it: `From: x` gives 5. A
  // line that starts with a blank gives 0, and one without blanks leaves -1.
  for (int32_t k = 0; k < state.length; ++k) {
    if (state.line[k] == ' ' || state.line[k] == '\t') {
      *nameLength = k;
      break;
    }
  }
  return state.length;
}

// Returns false when more input is needed and the call has to be repeated, true once no header
// reading is left to do. A language without mail words switches the mode off at once.
bool ReadEmailHeaders(TextFrontEnd& fe, EmailHeaderState& state) {
  const EmailWords* words = WordsOf(fe);
  if (words == nullptr) state.active = 0;
  while (state.active) {
    int32_t nameLength = -1;
    const int32_t n = ReadHeaderLine(fe, state, &nameLength);
    if (n == HEADER_LINE_WAIT) return false;
    if (n == HEADER_LINE_NONE || n == 0 || (n == 1 && state.line[0] == '.')) {
      EndHeaderBlock(fe, state);
      break;
    }
    const bool first = state.linesDone == 0;
    // The count stops at 255 and so never returns to 0, which would make a late line count as the
    // first.
    if (state.linesDone < 255) ++state.linesDone;
    const char* line = state.line;
    const bool named = nameLength >= 1 && nameLength <= MAX_HEADER_NAME;
    // Only the first line decides whether this is a mail: its name has to be in the skip list.
    if (first && (!named || !InNameList(words->skipList, line, nameLength))) {
      // Not a mail: the first line is read as text, and so is everything after it.
      state.active = 0;
      fe.TokeniseString(line, n);
      // The line feed was removed while reading, so it is put back for the tokeniser.
      if (state.lineEnded == LINE_AT_LF) fe.TokeniseString("\n", 1);
      break;
    }
    // The first line is not spoken even if it carries one of the names below. Lines starting with
    // a blank have no name and are dropped too.
    if (named && !first) {
      const char* value = line + nameLength;
      while (*value == ' ' || *value == '\t') ++value;
      if (SameName(words->readNames[HEADER_FROM], line, nameLength)) ReadFromHeader(fe, value);
      else if (SameName(words->readNames[HEADER_SUBJECT], line, nameLength)) ReadPlainHeader(fe, value, PLAIN_SUBJECT);
      else if (SameName(words->readNames[HEADER_DATE], line, nameLength)) ReadDateHeader(fe, value);
      else if (SameName(words->readNames[HEADER_CC], line, nameLength)) ReadPlainHeader(fe, value, PLAIN_COPY);
      else if (SameName(words->readNames[HEADER_BCC], line, nameLength)) ReadPlainHeader(fe, value, PLAIN_BLIND_COPY);
    }
    // The input ended right after this line, so the block is closed here without waiting for a
    // blank line.
    if (state.lineEnded == LINE_AT_END) EndHeaderBlock(fe, state);
  }
  return true;
}

// Speaks the sender by the most readable part: the text in parentheses, else the name before `<`,
// else the whole value with its signs spelled out.
void ReadFromHeader(TextFrontEnd& fe, const char* value) {
  const EmailWords* words = WordsOf(fe);
  if (words == nullptr || value == nullptr) return;
  char buf[SPOKEN_LINE_SIZE];
  Text spoken(buf, sizeof buf);
  spoken.Append(words->headerWords[HEADER_FROM]);
  const char* open = std::strchr(value, '(');
  const char* close = open != nullptr ? std::strchr(open, ')') : nullptr;
  const char* angle = std::strchr(value, '<');
  if (open != nullptr && close != nullptr) {
    // `x (Sales)` is spoken as `Sales`.
    spoken.Append(open + 1, static_cast<uint32_t>(close - open - 1));
  } else if (angle != nullptr && angle - value >= 5 && std::strchr(angle, '>') != nullptr) {
    // At least 5 characters have to precede the `<`, the blank included: `Info <` qualifies, `Joe
    // <` does not and is spelled out.
    spoken.Append(value, static_cast<uint32_t>(angle - value));
  } else {
    for (const char* p = value; *p != 0; ++p) {
      if (*p == '@') spoken.Append(words->atWord);
      else if (*p == '.') spoken.Append(words->dotWord);
      else spoken.Append(p, 1);
    }
  }
  spoken.Append(words->lineEnd);
  fe.TokeniseString(spoken.c_str(), static_cast<int32_t>(spoken.size()));
}

void ReadPlainHeader(TextFrontEnd& fe, const char* value, int32_t kind) {
  const EmailWords* words = WordsOf(fe);
  if (words == nullptr || value == nullptr) return;
  // Any kind other than subject or copy is read as a blind copy.
  const int32_t header = kind == PLAIN_SUBJECT ? HEADER_SUBJECT : kind == PLAIN_COPY ? HEADER_CC : HEADER_BCC;
  char buf[SPOKEN_LINE_SIZE];
  Text spoken(buf, sizeof buf);
  spoken.Append(words->headerWords[header]);
  // The value goes in as it stands; `@` and `.` are not replaced by words as they are for the
  // sender.
  spoken.Append(value);
  spoken.Append(words->lineEnd);
  fe.TokeniseString(spoken.c_str(), static_cast<int32_t>(spoken.size()));
}

void ReadDateHeader(TextFrontEnd& fe, const char* value) {
  const EmailWords* words = WordsOf(fe);
  if (words == nullptr || value == nullptr) return;
  if (words->headerWords[HEADER_DATE] != nullptr) {
    // The heading has to be inserted before the value is tokenised, since it is placed after the
    // token that is last at this moment.
    InsertTokenWithReading(fe, fe.lastToken, words->headerWords[HEADER_DATE], TOKEN_AFTER);
  }
  fe.TokeniseString(value, static_cast<int32_t>(std::strlen(value)));
  if (words->lineEnd != nullptr) fe.TokeniseString(words->lineEnd, static_cast<int32_t>(std::strlen(words->lineEnd)));
}

// Returns 2 when the token begins a quote, changes its prefix or ends it, and 1 when nothing
// changes. The answer is 2 even if the language has no phrase to announce.
int32_t DetectQuotedText(TextFrontEnd& fe, TextToken* token) {
  const EmailWords* words = WordsOf(fe);
  if (words == nullptr || token == nullptr || token == &fe.head) return 1;
  const char* prefixChars = words->quotePrefixChars != nullptr ? words->quotePrefixChars : "";
  int32_t n = 0;
  // The test for 0 is needed because strchr also finds a string's terminator and would count a
  // zero byte as a prefix character.
  while (token->text != nullptr && n < token->length && n < MAX_QUOTE_PREFIX && token->text[n] != 0 &&
         std::strchr(prefixChars, token->text[n]) != nullptr) {
    ++n;
  }
  QuoteState& q = fe.quote;
  // Only the identical prefix continues a quote. After `>`, another `>` is just silenced, whereas
  // `>>` is announced as a new start, without an end in between.
  if (n > 0 && q.inQuote && n == q.prefixLength && std::memcmp(q.prefix, token->text, static_cast<size_t>(n)) == 0) {
    Silence(fe, token);
    return 1;
  }
  if (n > 0) {
    Announce(fe, token, words->quoteStart);
    q.inQuote = 1;
    q.prefixLength = static_cast<uint8_t>(n);
    std::memcpy(q.prefix, token->text, static_cast<size_t>(n));
    q.prefix[n] = 0;
    Silence(fe, token);
    return 2;
  }
  if (q.inQuote) {
    // The first token without a prefix gets the closing phrase in front of it and is itself left
    // to be spoken.
    Announce(fe, token, words->quoteEnd);
    q.inQuote = 0;
    q.prefixLength = 0;
    q.prefix[0] = 0;
    return 2;
  }
  return 1;
}

}  // namespace vlmr

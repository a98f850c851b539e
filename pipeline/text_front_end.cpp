#include "pipeline/text_front_end.h"

#include <cstring>
#include <new>

#include "pipeline/engine_context.h"

namespace vlmr {

namespace {

ParseCharTap g_parseCharTap = nullptr;

// Code-ring bytes one parse-ring character can produce at most: the final letter of a control
// sequence writes its whole record (ESC, letter, count and up to four arguments).
constexpr int EMIT_CODE_ROOM = 7;

bool IsAsciiLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(int c) { return c >= '0' && c <= '9'; }

// Settles nothing: moves the rule cursor onto the next token.
bool PassToken(TextFrontEnd& fe) {
  TextToken* next = fe.ruleCursor->next;
  if (next == nullptr) return false;
  fe.ruleCursor = next;
  return true;
}

bool StepRulesOf(TextFrontEnd& fe) {
  const FrontEndOps* ops = fe.Ops();
  return (ops != nullptr && ops->StepRules != nullptr) ? ops->StepRules(fe) : PassToken(fe);
}

void FreeList(TextFrontEnd& fe) {
  TextToken* t = fe.head.next;
  while (t != nullptr) {
    TextToken* next = t->next;
    FreeToken(t);
    t = next;
  }
  FreeToken(fe.cachedToken);
  fe.cachedToken = nullptr;
  fe.head = TextToken{};
  fe.lastToken = &fe.head;
  fe.ruleCursor = &fe.head;
  fe.tokenCount = 0;
  fe.emitToken = nullptr;
  fe.emitOffset = 0;
}

// Prepares a freshly read token (control tokens are left as they are) and, in e-mail mode, looks
// for quoted text at the start of a line.
void PrepareRead(TextFrontEnd& fe, TextToken* token) {
  const FrontEndOps* ops = fe.Ops();
  if (ops == nullptr) return;
  const TextToken* prev = token->prev;
  const bool afterLineStart = prev != nullptr && prev != &fe.head && HasClass(ops->roles.lineStart, &prev->classes);
  if (!HasClass(ops->roles.control, &token->classes) && ops->PrepareToken != nullptr) ops->PrepareToken(fe, token);
  if (fe.textMode == TEXT_MODE_EMAIL && afterLineStart && ops->DetectQuotedText != nullptr) {
    ops->DetectQuotedText(fe, token);
  }
}

// Whether the token is more than a control sequence or white space.
bool IsTextToken(const TextFrontEnd& fe, const TextToken* token) {
  const FrontEndOps* ops = fe.Ops();
  if (ops == nullptr) return true;
  if (token->text != nullptr && token->length > 0 && static_cast<uint8_t>(token->text[0]) == ESC) return false;
  if (HasClass(ops->roles.control, &token->classes)) return false;
  for (int32_t k = 0; k < token->length && token->text != nullptr; ++k) {
    const uint8_t c = static_cast<uint8_t>(token->text[k]);
    if (ops->TokenCharClasses == nullptr || !(ops->TokenCharClasses[c] & TOKEN_SPACE)) return true;
  }
  return false;
}

void Send(EngineContext& ctx, uint8_t c) {
  if (g_parseCharTap != nullptr) g_parseCharTap(c);
  PutParseChar(ctx, c);
}

// Appends a token with the given text to the list; NULL (error recorded) when memory runs out.
TextToken* AppendToken(TextFrontEnd& fe, const char* text, int32_t n) {
  TextToken* token = InsertTokenAfter(fe, fe.lastToken);
  if (token == nullptr) return nullptr;
  if (n > 0) {
    if (AllocString(&token->text, static_cast<uint32_t>(n)) < 0) {
      fe.RecordError(FE_ERR_NO_MEMORY);
      DeleteToken(fe, token, TOKEN_AFTER);
      return nullptr;
    }
    std::memcpy(token->text, text, static_cast<size_t>(n));
  }
  token->length = static_cast<uint16_t>(n);
  return token;
}

}  // namespace

void SetParseCharTap(ParseCharTap tap) { g_parseCharTap = tap; }

TextFrontEnd::TextFrontEnd(EngineContext& ctx, int32_t mode)
    : context(&ctx),
      inputMode(0),
      inputExhausted(0),
      textComplete(0),
      textMode(mode),
      cachedToken(nullptr),
      head{},
      list(&head),
      lastToken(&head),
      ruleCursor(&head),
      tokenCount(0),
      programPosition(nullptr),
      ruleRegister(0),
      quote{},
      emailHeaders{},
      blockStart(1),
      errors{},
      errorCount(0),
      sourceText(nullptr),
      sourceLength(0),
      sourcePosition(0),
      emitToken(nullptr),
      emitOffset(0) {
  const FrontEndOps* ops = Ops();
  if (ops != nullptr && ops->lexicon != nullptr) InitNormLexicon(*ops->lexicon);
}

TextFrontEnd::~TextFrontEnd() { FreeList(*this); }

const FrontEndOps* TextFrontEnd::Ops() const {
  return (context != nullptr && context->lang != nullptr) ? context->lang->frontEnd : nullptr;
}

void TextFrontEnd::Reset() {
  FreeList(*this);
  list = &head;
  programPosition = nullptr;
  ruleRegister = 0;
  quote = QuoteState{};
  for (int32_t& e : errors) e = 0;
  errorCount = 0;
  sourceText = nullptr;
  sourceLength = 0;
  sourcePosition = 0;
  emailHeaders = EmailHeaderState{};
  blockStart = 1;
  const FrontEndOps* ops = Ops();
  if (textMode == TEXT_MODE_EMAIL && ops != nullptr && ops->ReadEmailHeaders != nullptr) {
    blockStart = 0;
    BeginEmailHeaders(emailHeaders);
    ops->ReadEmailHeaders(*this, emailHeaders);
  }
}

bool TextFrontEnd::SwitchToEmailMode() {
  textMode = TEXT_MODE_EMAIL;
  // Only at the start of a block. A switch in the middle of a block (after any token that is not
  // a control sequence or a blank) does not make the rest a header block: the rest is read as a
  // mail's body (quoted text is announced). Text tokenised from a string is never the start of a
  // block either.
  const FrontEndOps* ops = Ops();
  if (!blockStart || sourceText != nullptr || ops == nullptr || ops->ReadEmailHeaders == nullptr) return false;
  blockStart = 0;
  BeginEmailHeaders(emailHeaders);
  return !ops->ReadEmailHeaders(*this, emailHeaders);
}

int32_t TextFrontEnd::Run(int32_t final) {
  if (final == 0) {
    FillTokens();
    if (inputExhausted && textComplete) {
      while (StepRulesOf(*this)) {
      }
      EmitTokens(true);
      return 1;
    }
    for (int k = 0; k < RULE_STEPS_PER_ROUND && StepRulesOf(*this); ++k) {
    }
    EmitTokens(false);
    return RULE_STEPS_PER_ROUND;
  }
  // Rounds go on while they make progress: a full list only makes room again once the rule
  // cursor has moved far enough for partial emission to send its first tokens.
  int32_t read;
  int32_t steps;
  do {
    read = FillTokens();
    for (steps = 0; steps < RULE_STEPS_PER_ROUND && StepRulesOf(*this); ++steps) {
    }
    EmitTokens(false);
  } while (read > 0 || steps > 0);
  while (StepRulesOf(*this)) {
  }
  EmitTokens(true);
  return 1;
}

int32_t TextFrontEnd::FillTokens() {
  const FrontEndOps* ops = Ops();
  if (textMode == TEXT_MODE_EMAIL && emailHeaders.active && ops != nullptr && ops->ReadEmailHeaders != nullptr &&
      !ops->ReadEmailHeaders(*this, emailHeaders)) {
    return 0;
  }
  int32_t read = 0;
  while (tokenCount < MAX_TOKENS) {
    TextToken* token = nullptr;
    if (ReadToken(&token) == 0 || token == nullptr) break;
    ++read;
    if (blockStart && IsTextToken(*this, token)) blockStart = 0;
    PrepareRead(*this, token);
  }
  return read;
}

int32_t TextFrontEnd::ReadToken(TextToken** out) {
  const FrontEndOps* ops = Ops();
  if (ops != nullptr && ops->ReadToken != nullptr) return ops->ReadToken(*this, out);
  return ReadTokenShared(*this, out);
}

int32_t TextFrontEnd::TokeniseString(const char* text, int32_t length) {
  if (text == nullptr || length <= 0) return 0;
  const char* savedText = sourceText;
  const int32_t savedLength = sourceLength;
  const int32_t savedPosition = sourcePosition;
  sourceText = text;
  sourceLength = length;
  sourcePosition = 0;
  int32_t made = 0;
  for (;;) {
    TextToken* token = nullptr;
    if (ReadToken(&token) == 0 || token == nullptr) break;
    ++made;
    PrepareRead(*this, token);
  }
  sourceText = savedText;
  sourceLength = savedLength;
  sourcePosition = savedPosition;
  return made;
}

int32_t TextFrontEnd::ReadEscape(char* out, int32_t* length) {
  int32_t n = 0;
  out[n++] = static_cast<char>(ESC);
  int32_t c = GetChar();
  if (c == '[') {
    out[n++] = '[';
    for (;;) {
      c = GetChar();
      if (c == NO_CHAR) break;
      if (IsAsciiDigit(c) || c == ';') {
        if (n >= MAX_ESCAPE_CHARS - 1) break;  // no room left for the final letter
        out[n++] = static_cast<char>(c);
        continue;
      }
      if (IsAsciiLetter(c)) {
        out[n++] = static_cast<char>(c);
        out[n] = '\0';
        *length = n;
        return ESCAPE_READ;
      }
      break;
    }
  }
  // Not a whole sequence. Give back what was read after the ESC.
  int32_t back = n - 1 + (c == NO_CHAR ? 0 : 1);
  if (c == NO_CHAR && !SourceComplete()) {
    // Cut off by the end of the ring: the rest is still coming, so the sequence waits whole.
    ++back;
    for (int32_t k = 0; k < back; ++k) UngetChar();
    *length = 0;
    out[0] = '\0';
    return ESCAPE_WAIT;
  }
  for (int32_t k = 0; k < back; ++k) UngetChar();
  *length = 0;
  out[0] = '\0';
  return ESCAPE_MALFORMED;
}

int32_t TextFrontEnd::GetChar() {
  if (sourceText != nullptr) {
    if (sourcePosition >= sourceLength) return NO_CHAR;
    return static_cast<uint8_t>(sourceText[sourcePosition++]);
  }
  const int c = GetInputChar(*context);
  if (c < 0) {
    context->inputExhausted = 1;
    inputExhausted = 1;
    return NO_CHAR;
  }
  return c;
}

void TextFrontEnd::UngetChar() {
  if (sourceText != nullptr) {
    if (sourcePosition > 0) --sourcePosition;
    return;
  }
  UngetInputChar(*context);
}

bool TextFrontEnd::SourceComplete() const { return sourceText != nullptr || textComplete != 0; }

void TextFrontEnd::SendText(const char* text) {
  if (text == nullptr) return;
  for (const char* s = text; *s != '\0'; ++s) Send(*context, static_cast<uint8_t>(*s));
}

void TextFrontEnd::StoreTextMode() {
  if (context->owner != nullptr) context->owner->SetCurrentTextMode(textMode);
}

int32_t TextFrontEnd::RecordError(int32_t code) {
  if (errorCount < MAX_KEPT_ERRORS) errors[errorCount++] = code;
  return -1;
}

int32_t TextFrontEnd::EmitTokens(bool all) {
  TextToken* stop = nullptr;  // tokens before it are sent
  if (!all) {
    if (ruleCursor == &head) return 0;
    stop = ruleCursor;
    for (int32_t k = 0; k < TOKENS_KEPT_BEHIND && stop->prev != &head && stop->prev != nullptr; ++k) {
      stop = stop->prev;
    }
  }
  EngineContext& ctx = *context;
  int32_t sent = 0;
  bool full = false;
  while (!full && head.next != nullptr && head.next != stop) {
    TextToken* token = head.next;
    const char* body = token->reading != nullptr ? token->reading : token->text;
    int32_t bodyLength = 0;
    if (token->reading != nullptr) {
      bodyLength = static_cast<int32_t>(std::strlen(token->reading));
    } else if (token->text != nullptr) {
      bodyLength = token->length;
    }
    const int32_t total = bodyLength + (token->delimiter != 0 ? 1 : 0);
    if (emitToken != token) {
      emitToken = token;
      emitOffset = 0;
    }
    while (emitOffset < total) {
      if (GetCodeRingSpace(ctx) < EMIT_CODE_ROOM || ctx.parseRing.Space() == 0) {
        full = true;
        break;
      }
      const uint8_t c = emitOffset < bodyLength ? static_cast<uint8_t>(body[emitOffset]) : token->delimiter;
      Send(ctx, c);
      ++emitOffset;
      ++sent;
    }
    if (full) break;
    DeleteToken(*this, token, TOKEN_AFTER);
  }
  if (sent > 0) ctx.noInput = 0;
  return sent;
}

int32_t ReadTokenShared(TextFrontEnd& fe, TextToken** out) {
  *out = nullptr;
  const FrontEndOps* ops = fe.Ops();
  if (ops == nullptr || ops->TokenCharClasses == nullptr) return 0;
  const int32_t* classes = ops->TokenCharClasses;

  enum class Kind { Word, Number, Symbols };
  char text[MAX_TOKEN_CHARS + 1];
  uint8_t marks[MAX_TOKEN_CHARS];
  int32_t n = 0;
  Kind kind = Kind::Symbols;
  int32_t prevClass = 0;
  int32_t endChar = -1;  // the character that ended the token, read and not given back

  for (;;) {
    if (n == MAX_TOKEN_CHARS) break;
    int32_t c = fe.GetChar();
    if (c == NO_CHAR) {
      if (n == 0) return 0;
      if (!fe.SourceComplete()) {
        // The token may go on in text not fed yet: wait for it rather than cut it in two.
        for (int32_t k = 0; k < n; ++k) fe.UngetChar();
        return 0;
      }
      break;
    }
    if (c == 0 || c == '\r') c = ' ';
    if (c == ESC) {
      if (n > 0) {
        fe.UngetChar();
        break;
      }
      char sequence[MAX_ESCAPE_CHARS + 1];
      int32_t length = 0;
      const int32_t r = fe.ReadEscape(sequence, &length);
      if (r == ESCAPE_WAIT) return 0;
      if (r == ESCAPE_MALFORMED) continue;  // what followed the ESC is read as text
      if (length == 4 && sequence[2] == '4' && sequence[3] == 'X') {
        // No token; at the start of a block the mail's headers are read before going on.
        if (fe.SwitchToEmailMode()) return 0;
        continue;
      }
      TextToken* token = AppendToken(fe, sequence, length);
      if (token == nullptr) return 0;
      token->isWord = 0;
      SetClass(ops->roles.transparent, &token->classes);
      SetClass(ops->roles.control, &token->classes);
      *out = token;
      return 1;
    }
    if (c == '\n') {
      if (n > 0) {
        fe.UngetChar();
        break;
      }
      text[n] = '\n';
      marks[n++] = SPLIT_NONE;
      break;
    }
    const int32_t cls = classes[c];
    if (n == 0) {
      if (cls & TOKEN_SPACE) {
        endChar = c;  // an empty token: only its delimiter
        break;
      }
      kind = (cls & TOKEN_LETTER) ? Kind::Word : (cls & TOKEN_DIGIT) ? Kind::Number : Kind::Symbols;
      text[n] = static_cast<char>(c);
      marks[n++] = SPLIT_NONE;
      prevClass = cls;
      continue;
    }
    if (cls & TOKEN_SPACE) {
      endChar = c;
      break;
    }
    if (cls & TOKEN_STARTER) {
      fe.UngetChar();
      break;
    }
    uint8_t mark = SPLIT_NONE;
    if (kind == Kind::Symbols) {
      if (cls & (TOKEN_LETTER | TOKEN_DIGIT)) {
        fe.UngetChar();
        break;
      }
    } else if (cls & TOKEN_LETTER) {
      if ((prevClass & TOKEN_DIGIT) && !(prevClass & TOKEN_LETTER)) mark = SPLIT_LETTER_DIGIT;
    } else if (cls & TOKEN_DIGIT) {
      if (prevClass & TOKEN_LETTER) mark = SPLIT_LETTER_DIGIT;
    } else if ((cls & TOKEN_JOINER) && kind == Kind::Word && (prevClass & TOKEN_LETTER)) {
      mark = SPLIT_JOINER;
    } else {
      endChar = c;  // a symbol ends a word or a number
      break;
    }
    text[n] = static_cast<char>(c);
    marks[n++] = mark;
    prevClass = cls;
  }

  int32_t delimiter = endChar < 0 ? 0 : endChar;
  if (kind != Kind::Symbols && n > 0) {
    // Trailing symbols go back to the ring; the first of them becomes the delimiter.
    int32_t trailing = 0;
    while (trailing < n - 1 && (classes[static_cast<uint8_t>(text[n - 1 - trailing])] & TOKEN_SYMBOL)) ++trailing;
    if (trailing > 0) {
      const int32_t back = trailing - 1 + (endChar >= 0 ? 1 : 0);
      for (int32_t k = 0; k < back; ++k) fe.UngetChar();
      n -= trailing;
      delimiter = static_cast<uint8_t>(text[n]);
    }
  }

  TextToken* token = AppendToken(fe, text, n);
  if (token == nullptr) return 0;
  token->delimiter = static_cast<uint8_t>(delimiter);
  bool split = false;
  bool digitsOnly = n > 0;
  for (int32_t k = 0; k < n; ++k) {
    if (marks[k] != SPLIT_NONE) split = true;
    if (!(classes[static_cast<uint8_t>(text[k])] & TOKEN_DIGIT)) digitsOnly = false;
  }
  if (kind == Kind::Number && digitsOnly) {
    uint32_t value = 0;  // wraps modulo 2^32 past nine digits
    for (int32_t k = 0; k < n; ++k) {
      const int32_t c = static_cast<uint8_t>(text[k]);
      if (IsAsciiDigit(c)) value = value * 10u + static_cast<uint32_t>(c - '0');
    }
    token->isNumber = 1;
    token->value = static_cast<int32_t>(value);
  } else if (split) {
    token->splitMarks = new (std::nothrow) uint8_t[static_cast<size_t>(n)];
    if (token->splitMarks == nullptr) {
      fe.RecordError(FE_ERR_NO_MEMORY);
    } else {
      std::memcpy(token->splitMarks, marks, static_cast<size_t>(n));
    }
  }
  *out = token;
  return 1;
}

bool CreateFrontEnd(EngineContext& ctx) {
  const FrontEndOps* ops = ctx.lang != nullptr ? ctx.lang->frontEnd : nullptr;
  if (ops == nullptr || (ops->ReadToken == nullptr && ops->TokenCharClasses == nullptr)) return false;
  const int32_t mode = ctx.owner != nullptr ? ctx.owner->CurrentTextMode() : TEXT_MODE_NORMAL;
  DestroyFrontEnd(ctx);
  ctx.frontEnd = new (std::nothrow) TextFrontEnd(ctx, mode);
  return ctx.frontEnd != nullptr;
}

void DestroyFrontEnd(EngineContext& ctx) {
  delete ctx.frontEnd;
  ctx.frontEnd = nullptr;
}

void RunFrontEnd(EngineContext& ctx, bool reset) {
  TextFrontEnd* fe = ctx.frontEnd;
  if (!ctx.normaliserOn || fe == nullptr) {
    RunRawCopy(ctx);
    return;
  }
  fe->inputExhausted = ctx.inputExhausted;
  fe->textComplete = ctx.textComplete;
  if (reset) fe->Reset();
  fe->Run(0);
  // Tokens still waiting to be sent: the text has not passed the front end yet, so the caller
  // must come back before it takes the next block.
  if (fe->First() != nullptr) ctx.inputExhausted = 0;
}

}  // namespace vlmr

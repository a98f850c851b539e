// FeedText: a text block into the input ring, whole or line by line.
#include "pipeline/engine_context.h"
#include "pipeline/text_front_end.h"

namespace vlmr {

namespace {

// Characters PutInputChar still takes.
int32_t InputRoom(const EngineContext& ctx) {
  const int32_t room = GetInputRingSpace(ctx) - END_OF_TEXT_ROOM;
  return room < 0 ? 0 : room;
}

// The most a line can ever put into the ring at once (an empty ring).
constexpr int32_t MAX_LINE_ROOM = INPUT_RING_SIZE - 1 - END_OF_TEXT_ROOM;

bool IsFinalPunctuation(char c) { return c == '.' || c == '!' || c == '?' || c == ',' || c == ';'; }

// The end of the line that starts at `start` (its terminator's first character, or length). A
// control sequence inside the line is taken whole up to its final letter.
int32_t LineEnd(const char* text, int32_t length, int32_t start) {
  int32_t i = start;
  while (i < length) {
    const char c = text[i];
    if (c == '\n' || c == '\r') break;
    if (c == static_cast<char>(ESC) && i + 1 < length && text[i + 1] == '[') {
      int32_t j = i + 2;
      while (j < length && j - i < MAX_ESCAPE_CHARS - 1 &&
             ((text[j] >= '0' && text[j] <= '9') || text[j] == ';')) {
        ++j;
      }
      if (j < length && ((text[j] >= 'A' && text[j] <= 'Z') || (text[j] >= 'a' && text[j] <= 'z'))) ++j;
      i = j;
      continue;
    }
    ++i;
  }
  return i;
}

// Past the terminator at `end`: LF, CR, CR LF or LF CR.
int32_t SkipTerminator(const char* text, int32_t length, int32_t end) {
  if (end >= length) return end;
  const char first = text[end];
  int32_t next = end + 1;
  if (next < length && (text[next] == '\n' || text[next] == '\r') && text[next] != first) ++next;
  return next;
}

bool PutAll(EngineContext& ctx, const char* s, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    if (!PutInputChar(ctx, static_cast<uint8_t>(s[k]))) return false;
  }
  return true;
}

// Line mode: at most LINES_PER_FEED lines, each read as a sentence of its own. A line goes in
// only when all of it fits; a line longer than the whole ring goes in piece by piece.
bool FeedLines(EngineContext& ctx, const char* text, int32_t length, int32_t* position) {
  if (*position == 0) ctx.lineState = LINE_AFTER_EMPTY;
  bool moved = false;
  for (int32_t lines = 0; lines < LINES_PER_FEED && *position < length; ++lines) {
    const int32_t start = *position;
    const int32_t end = LineEnd(text, length, start);
    int32_t trimmed = end;
    while (trimmed > start && (text[trimmed - 1] == ' ' || text[trimmed - 1] == '\t')) --trimmed;
    const int32_t content = trimmed - start;
    const bool inside = (ctx.lineState & LINE_INSIDE) != 0;

    const char* suffix = "\n";
    if (!inside) {
      if (content == 0) {
        if (!(ctx.lineState & LINE_AFTER_EMPTY)) suffix = ".\n";
      } else if (content < SHORT_LINE && !IsFinalPunctuation(text[trimmed - 1])) {
        suffix = " .\n";
      }
    }
    int32_t suffixLength = 0;
    while (suffix[suffixLength] != '\0') ++suffixLength;

    const int32_t room = InputRoom(ctx);
    if (content + suffixLength > room) {
      // A line that fits the ring waits for room; the rest of a line longer than the ring goes
      // on in pieces as room comes, never waiting for room the ring cannot make.
      if ((content + suffixLength <= MAX_LINE_ROOM && !inside) || room == 0) break;
      const int32_t part = content < room ? content : room;
      PutAll(ctx, text + start, part);
      *position = start + part;
      ctx.lineState = LINE_INSIDE;
      moved = moved || part > 0;
      break;
    }
    PutAll(ctx, text + start, content);
    PutAll(ctx, suffix, suffixLength);
    moved = true;
    *position = SkipTerminator(text, length, end);
    ctx.lineState = (content == 0 && !inside) ? LINE_AFTER_EMPTY : 0;
  }
  return moved;
}

}  // namespace

bool FrontEndHolds(const EngineContext& ctx) {
  const TextFrontEnd* fe = ctx.frontEnd;
  if (!ctx.normaliserOn || fe == nullptr) return false;
  return fe->First() != nullptr || fe->emitToken != nullptr;
}

bool BlockPassed(const EngineContext& ctx) {
  return ctx.textComplete && ctx.noInput && ctx.inputExhausted && !FrontEndHolds(ctx);
}

bool FeedPass(EngineContext& ctx, const char* text, int32_t length, int32_t* position, int32_t minRoom) {
  if (!ctx.textComplete) {
    bool moved = false;
    if (GetInputRingSpace(ctx) > minRoom) {
      const int32_t before = *position;
      FeedText(ctx, text, length, position);
      moved = *position != before || ctx.textComplete;
    }
    // Only the front end makes room in the input ring: it runs whenever nothing could be fed.
    if (!moved && ctx.noInput) RunFrontEnd(ctx, false);
    return false;
  }
  if (BlockPassed(ctx)) return true;
  if (ctx.noInput) RunFrontEnd(ctx, false);
  return false;
}

void FeedText(EngineContext& ctx, const char* text, int32_t length, int32_t* position) {
  if (text == nullptr || length < 0) length = 0;
  if (*position < 0) *position = 0;
  bool moved = false;
  if (ctx.lineMode) {
    moved = FeedLines(ctx, text, length, position);
  } else {
    while (*position < length && PutInputChar(ctx, static_cast<uint8_t>(text[*position]))) {
      ++*position;
      moved = true;
    }
  }
  // The end codes go in behind the last character; PutInputChar always leaves room for them,
  // so they only wait when the ring was already full before this call.
  if (*position >= length && !ctx.textComplete && PutEndOfText(ctx)) {
    ctx.textComplete = 1;
    moved = true;
  }
  if (moved) ctx.inputExhausted = 0;
}

}  // namespace vlmr

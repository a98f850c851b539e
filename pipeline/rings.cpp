/*
 * Carries characters from the input ring to the nodes that later stages work on. RunRawCopy moves
 * them into the parse ring, where ParseNextChar splits them into plain text and control sequences;
 * text goes into the code ring as codes, sequences mostly as records. ReadInputSymbols then turns
 * these into nodes. A setting changes in the context as soon as its sequence is parsed, while the
 * record keeps its place in the text. Rings, parser state and lookahead live in the context, and
 * the two reset functions cover different parts of them.
 */
#include "pipeline/rings.h"

#include "pipeline/engine_context.h"

namespace vlmr {

namespace {

// Does not look for room, so callers test Space() first. The mask wraps the index and needs Size
// to be a power of two: with 8 slots, (7 + 1) & 7 is 0.
template <int Size>
void RingPut(ByteRing<Size>& ring, uint8_t b) {
  ring.bytes[ring.write] = b;
  ring.write = (ring.write + 1) & (Size - 1);
}

template <int Size>
int RingGet(ByteRing<Size>& ring) {
  if (ring.Empty()) return -1;
  int b = ring.bytes[ring.read];
  ring.read = (ring.read + 1) & (Size - 1);
  return b;
}

template <int Size>
void RingClear(ByteRing<Size>& ring) {
  ring.read = 0;
  ring.write = 0;
}

const uint8_t* RateCapsOf(const EngineContext& ctx) {
  return (ctx.lang && ctx.lang->RateCaps) ? ctx.lang->RateCaps : DefaultRateCaps;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Writes one escape record when the code ring has room for all of it; else drops it.
void WriteRecord(EngineContext& ctx, uint8_t letter, uint8_t n, const uint8_t* args) {
  const int length = (n == ESCAPE_INVALID) ? 3 : 3 + n;
  // All or nothing: ReadInputSymbols takes as many bytes as the count announces, so half a record
  // would swallow the text behind it.
  if (GetCodeRingSpace(ctx) < length) return;
  PutCodeByte(ctx, ESC);
  PutCodeByte(ctx, letter);
  PutCodeByte(ctx, n);
  if (n != ESCAPE_INVALID) {
    for (int k = 0; k < n; ++k) PutCodeByte(ctx, args[k]);
  }
}

void WriteInvalid(EngineContext& ctx, uint8_t letter) { WriteRecord(ctx, letter, ESCAPE_INVALID, nullptr); }

void WriteRecord1(EngineContext& ctx, uint8_t letter, int32_t v) {
  uint8_t a[1] = {static_cast<uint8_t>(v)};
  WriteRecord(ctx, letter, 1, a);
}

// ReadInputSymbols puts the first byte into the node's value and the next into second; for the A
// and N masks it joins them again as second * 256 + value.
void WriteRecord2(EngineContext& ctx, uint8_t letter, int32_t lo, int32_t hi) {
  uint8_t a[2] = {static_cast<uint8_t>(lo), static_cast<uint8_t>(hi)};
  WriteRecord(ctx, letter, 2, a);
}

// Bits selected by the parameters of A/D (1-7) or N/F (1-16).
uint32_t SelectedBits(const EngineContext& ctx, int count, int highest) {
  // Parameters count from 1: "3;5" gives bits 2 and 4, that is 4 + 16 = 20. Values outside the
  // range, a missing one included, select nothing.
  uint32_t bits = 0;
  for (int k = 0; k < count; ++k) {
    int32_t p = ctx.params[k];
    if (p >= 1 && p <= highest) bits |= 1u << (p - 1);
  }
  return bits;
}

// Writes no record: the context and the stage cursors' own copies change together at once,
// whatever text is still on its way.
void ResetLiveSettings(EngineContext& ctx) {
  ctx.i = 0;
  ctx.p = DEFAULT_P;
  ctx.rateLevel = DEFAULT_RATE_LEVEL;
  ctx.wpm = DEFAULT_WPM;
  ctx.pitchHz = DEFAULT_PITCH_HZ;
  ctx.attenuation = 0;
  ctx.skim = 0;
  ctx.nBits = DEFAULT_N_BITS;
  ctx.aBits = DEFAULT_A_BITS;
  ctx.voice = 0;
  for (StageCursor& c : ctx.pool.cursors) {
    c.i = ctx.i;
    c.p = ctx.p;
    c.rateLevel = ctx.rateLevel;
    c.pitchHz = ctx.pitchHz;
    c.attenuation = ctx.attenuation;
    c.skim = ctx.skim;
    c.nBits = ctx.nBits;
    c.aBits = ctx.aBits;
    c.voice = ctx.voice;
  }
}

// The final character of a control sequence: the command's record and its effect at parse time.
void FinishSequence(EngineContext& ctx, uint8_t letter) {
  // "ESC[A" has index 0 and a first parameter of -1, so the count is 0; "ESC[5p" counts 1, and
  // "ESC[;5r" counts 2 with the first missing.
  const int count = (ctx.paramIndex == 0 && ctx.params[0] < 0) ? 0 : ctx.paramIndex + 1;
  if (ctx.paramOverflow || count > MAX_ESCAPE_PARAMS) {
    WriteInvalid(ctx, 0);
    return;
  }
  const int32_t v = ctx.params[0];
  const bool missing = v < 0;
  const uint8_t* caps = RateCapsOf(ctx);

  // A case that returns has dealt with the sequence; one that breaks goes on to the invalid record
  // at the end, which keeps the letter.
  switch (letter) {
    case 'A':
    case 'D': {
      uint32_t bits = SelectedBits(ctx, count, 7);
      if (letter == 'A') {
        ctx.aBits |= bits;
      } else {
        ctx.aBits &= ~bits;
      }
      // D also writes an A record, and both carry the full mask, so the reader can replace its
      // copy without knowing the earlier one.
      WriteRecord2(ctx, 'A', ctx.aBits & 0xFF, (ctx.aBits >> 8) & 0xFF);
      return;
    }
    case 'N':
    case 'F': {
      uint32_t bits = SelectedBits(ctx, count, 16);
      if (letter == 'N') {
        ctx.nBits |= bits;
      } else {
        ctx.nBits &= ~bits;
      }
      WriteRecord2(ctx, 'N', ctx.nBits & 0xFF, (ctx.nBits >> 8) & 0xFF);
      return;
    }
    case 'C':
      if (count != 0) break;
      ctx.hold = 0;
      WriteRecord(ctx, 'C', 0, nullptr);
      return;
    case 'H':
      if (count != 0) break;
      ctx.hold = 1;
      return;
    case 'I': {
      int32_t x = missing ? 0 : v;
      if (count > 1 || x > 1) {
        ctx.phonemeInput = 0;
        break;
      }
      ctx.i = x;
      ctx.phonemeInput = (x == 1) ? 1 : 0;
      WriteRecord1(ctx, 'I', x);
      return;
    }
    case 'P': {
      int32_t x = missing ? 1 : v;
      if (count > 1 || x > 1) break;
      ctx.p = x;
      WriteRecord1(ctx, 'P', x);
      return;
    }
    case 'S':
      if (count != 0) break;
      ctx.resetRequest = 1;
      return;
    case 'V': {
      if (count > 1) break;
      // Only voices the engine has: the German build offers nine.
      int32_t voices = (ctx.lang && ctx.lang->voiceCount > 0) ? ctx.lang->voiceCount : 10;
      int32_t x = Clamp(missing ? 0 : v, 0, voices - 1);
      ctx.voice = x;
      WriteRecord1(ctx, 'V', x);
      return;
    }
    case 'a': {
      if (count > 1) break;
      int32_t x = Clamp(missing ? 0 : v, 0, 16);
      ctx.attenuation = x;
      WriteRecord1(ctx, 'a', x);
      return;
    }
    case 'c': {
      if (count > 1) break;
      int32_t x = (missing || v > 2) ? 0 : v;
      WriteRecord1(ctx, 'c', x);
      return;
    }
    case 'f': {
      if (count > 1) break;
      int32_t x = Clamp(missing ? 0 : v, 0, 9);
      ctx.skim = x;
      if (ctx.rateLevel > caps[x]) ctx.rateLevel = caps[x];
      WriteRecord2(ctx, 'f', x, ctx.rateLevel);
      return;
    }
    case 'g': {
      if (count > 1) break;
      WriteRecord1(ctx, 'g', Clamp(missing ? 100 : v, 1, 255));
      return;
    }
    case 'i': {
      if (count > 4) break;
      if (count == 0) {
        WriteRecord1(ctx, 'i', 1);
        return;
      }
      uint8_t a[4];
      for (int k = 0; k < count; ++k) a[k] = static_cast<uint8_t>(ctx.params[k] < 0 ? 0 : ctx.params[k]);
      WriteRecord(ctx, 'i', static_cast<uint8_t>(count), a);
      return;
    }
    case 'l': {
      if (count < 1 || count > 2 || missing || v > TRACK_COUNT - 1) break;
      const SynthData* synth = ctx.lang ? ctx.lang->synth : nullptr;
      int32_t x;
      // A track without a value goes back to the language's neutral one, or keeps the present one
      // when there is none; a given value is cut to the track's limit.
      if (count < 2 || ctx.params[1] < 0) {
        x = (synth && synth->neutralFrame) ? synth->neutralFrame[v] : ctx.neutralFrame[v];
      } else {
        x = ctx.params[1];
        if (synth && synth->trackLimits && static_cast<uint32_t>(x) > synth->trackLimits[v]) {
          x = static_cast<int32_t>(synth->trackLimits[v]);
        }
      }
      ctx.neutralFrame[v] = static_cast<uint8_t>(x);
      WriteRecord2(ctx, 'l', v, x);
      return;
    }
    case 'p': {
      if (count > 1) break;
      int32_t x = Clamp(missing ? 42 : v, 25, 200);
      // The record carries x and the context the doubled value: the default 42 means 84, and the
      // range 25 to 200 means 50 to 400.
      ctx.pitchHz = 2 * x;
      WriteRecord1(ctx, 'p', x);
      return;
    }
    case 'r': {
      if (count > 1) break;
      int32_t wpm = (missing || v == 0) ? DEFAULT_WPM : (v < 50 ? 50 : v);
      int32_t level;
      if (missing) {
        level = DEFAULT_RATE_LEVEL;
      } else if (v == 0) {
        level = 0;
      } else {
        // 180 gives 134 / 8 = 16, the lower bound 50 gives 0, and 255 gives 26, which is cut to
        // 25.
        level = Clamp((wpm - 46) / 8, 0, 25);
      }
      if (ctx.skim != 0 && level > caps[ctx.skim]) level = caps[ctx.skim];
      ctx.wpm = wpm;
      ctx.rateLevel = level;
      WriteRecord1(ctx, 'r', level);
      return;
    }
    case 'v': {
      if (count > 1) break;
      int32_t level = Clamp(missing ? DEFAULT_RATE_LEVEL : v, 0, 25);
      if (ctx.skim != 0 && level > caps[ctx.skim]) level = caps[ctx.skim];
      ctx.rateLevel = level;
      // Agrees with the r command: level 16 gives 178, and (178 - 46) / 8 is 16 again.
      ctx.wpm = 8 * level + 50;
      WriteRecord1(ctx, 'v', level);
      return;
    }
    case 's': {
      if (count > 1) break;
      int32_t highest = (ctx.lang && ctx.lang->sCommandMax) ? ctx.lang->sCommandMax : 255;
      WriteRecord1(ctx, 's', Clamp(missing ? 100 : v, 1, highest));
      return;
    }
    case 't': {
      if (count > 3) break;
      int32_t row = missing ? 0 : v;
      if (row > 9) break;
      int32_t second = (count < 2 || ctx.params[1] < 0) ? 100 : Clamp(ctx.params[1], 1, 255);
      int32_t third = (count < 3 || ctx.params[2] < 0) ? 50 : Clamp(ctx.params[2], 30, 243);
      uint8_t a[3] = {static_cast<uint8_t>(row), static_cast<uint8_t>(second), static_cast<uint8_t>(third)};
      WriteRecord(ctx, 't', 3, a);
      return;
    }
    case 'w':
      if (count != 0) break;
      ResetLiveSettings(ctx);
      return;
    case 'x':
      if (count != 0) break;
      ctx.textEnded = 1;
      ctx.hold = 0;
      WriteRecord(ctx, 'x', 0, nullptr);
      return;
    default:
      break;
  }
  WriteInvalid(ctx, letter);
}

}  // namespace

// The lookahead must go with the code ring, or the next ReadInputSymbols would still deliver a
// byte of the old text. The stage-0 masks are that function's own copies and return to the
// defaults too.
void ResetInputRings(EngineContext& ctx) {
  RingClear(ctx.inputRing);
  RingClear(ctx.parseRing);
  RingClear(ctx.codeRing);
  ctx.lookahead = -1;
  ctx.stage0NBits = DEFAULT_N_BITS;
  ctx.stage0ABits = DEFAULT_A_BITS;
}

// draining must be 0 here: left at 1, it would make PutParseChar queue characters without parsing
// them.
void ResetEscapeParser(EngineContext& ctx) {
  ctx.parseState = PARSE_TEXT;
  ctx.digitRun = 0;
  ctx.draining = 0;
}

int GetInputRingSpace(const EngineContext& ctx) { return ctx.inputRing.Space(); }
int GetCodeRingSpace(const EngineContext& ctx) { return ctx.codeRing.Space(); }

int GetInputChar(EngineContext& ctx) { return RingGet(ctx.inputRing); }

bool UngetInputChar(EngineContext& ctx) {
  InputRing& ring = ctx.inputRing;
  if (ring.Space() == 0) return false;
  ring.read = (ring.read - 1) & (INPUT_RING_SIZE - 1);
  return true;
}

bool PutInputChar(EngineContext& ctx, uint8_t c) {
  // Leave room for the whole end-of-text sequence behind this character.
  if (ctx.inputRing.Space() < 1 + END_OF_TEXT_ROOM) return false;
  if (c == 146) c = '\'';  // typographic apostrophe
  RingPut(ctx.inputRing, c);
  return true;
}

bool PutEndOfText(EngineContext& ctx) {
  if (ctx.inputRing.Space() < END_OF_TEXT_ROOM) return false;
  for (int k = 0; k < END_OF_TEXT_LENGTH; ++k) RingPut(ctx.inputRing, static_cast<uint8_t>(END_OF_TEXT_CODES[k]));
  return true;
}

int GetCodeByte(EngineContext& ctx) { return RingGet(ctx.codeRing); }

bool PutCodeByte(EngineContext& ctx, uint8_t b) {
  if (ctx.codeRing.Space() == 0) return false;
  RingPut(ctx.codeRing, b);
  return true;
}

void PutParseChar(EngineContext& ctx, uint8_t c) {
  if (ctx.pool.freeCount >= IDLE_FREE_NODES && !ctx.stage3IdleLatch) ctx.stage3Idle = 1;
  // Line ends and tabs become blanks so that the words on either side stay apart; the other
  // control codes except ESC are dropped.
  if (c == 13 || c == 10 || c == 9) {
    c = ' ';
  } else if ((c < 32 && c != ESC) || c == 127) {
    return;
  }
  if (ctx.parseRing.Space() == 0) return;
  RingPut(ctx.parseRing, c);
  // A call made while the loop below runs just queues its character, and the outer loop parses it
  // in turn; this keeps the order and prevents recursion.
  if (ctx.draining) return;
  ctx.draining = 1;
  while (!ctx.parseRing.Empty()) ParseNextChar(ctx);
  ctx.draining = 0;
}

void ParseNextChar(EngineContext& ctx) {
  int got = RingGet(ctx.parseRing);
  if (got < 0) return;
  uint8_t c = static_cast<uint8_t>(got);
  if (c == ESC) {
    // ESC starts afresh in any state, so an unfinished sequence is dropped without a record.
    ctx.parseState = PARSE_AFTER_ESC;
    return;
  }
  switch (ctx.parseState) {
    case PARSE_AFTER_ESC:
      if (c == '[') {
        ctx.parseState = PARSE_PARAMS;
        ctx.paramIndex = 0;
        ctx.paramOverflow = 0;
        for (int32_t& p : ctx.params) p = -1;
      } else {
        ctx.parseState = PARSE_TEXT;
      }
      return;
    case PARSE_PARAMS:
      if (c >= '0' && c <= '9') {
        if (ctx.paramIndex < MAX_ESCAPE_PARAMS) {
          int32_t& p = ctx.params[ctx.paramIndex];
          // "42" goes from -1 to 4 to 42. For "300" the third digit passes 255, which marks the
          // whole sequence as invalid.
          int32_t x = (p < 0 ? 0 : p) * 10 + (c - '0');
          if (x > 255) {
            ctx.paramOverflow = 1;
            x = 256;  // keeps the value bounded however many digits follow
          }
          p = x;
        }
      } else if (c == ';') {
        // Counting stops beyond the sixteenth parameter: the sequence is invalid anyway.
        if (ctx.paramIndex <= MAX_ESCAPE_PARAMS) ctx.paramIndex++;
        // Parameters after a semicolon start at 0, so the first is the one that can still be -1,
        // meaning missing.
        if (ctx.paramIndex < MAX_ESCAPE_PARAMS) ctx.params[ctx.paramIndex] = 0;
      } else {
        FinishSequence(ctx, c);
        ctx.parseState = PARSE_TEXT;
      }
      return;
    default:
      break;
  }
  // Plain text. A run of more than MAX_DIGIT_RUN digits is cut by a blank: the later stages
  // hold the reading of a whole number in the node pool, and a longer one (read digit by digit)
  // fills the pool before its end arrives. Letter runs are cut by the language's own rules.
  if (ctx.phonemeInput || c < '0' || c > '9') {
    ctx.digitRun = 0;
  } else if (++ctx.digitRun > MAX_DIGIT_RUN) {
    PutCodeByte(ctx, ' ');
    // The digit that went over the limit opens the next run, so the count restarts at 1 and not 0.
    ctx.digitRun = 1;
  }
  if (ctx.phonemeInput) {
    PutCodeByte(ctx, c);
    return;
  }
  // FoldAccent returns the first code and leaves a second one, or 0, in second. Without it second
  // must be cleared, or the character would be written twice.
  uint8_t second = c;
  uint8_t first;
  if (ctx.lang->FoldAccent != nullptr) {
    first = ctx.lang->FoldAccent(&second);
  } else {
    first = c;
    second = 0;
  }
  if (first == 0) return;
  PutCodeByte(ctx, first);
  if (second != 0) PutCodeByte(ctx, second);
}

// Takes one word with the blanks behind it, or ten items if that comes first. For "ab cd" it
// appends a, b and the blank; c stays in lookahead and opens the next call.
bool ReadInputSymbols(EngineContext& ctx) {
  if (ctx.lookahead == -1) {
    ctx.lookahead = GetCodeByte(ctx);
    if (ctx.lookahead == -1) return false;
  }
  bool appended = false;
  bool blankSeen = false;
  int items = 0;
  while (ctx.lookahead != -1) {
    const int c = ctx.lookahead;
    if (c == ' ') {
      blankSeen = true;
    } else if (blankSeen) {
      break;
    }
    if (items == 10) break;
    ++items;

    SegmentNode* node = nullptr;
    if (c == ESC) {
      int letter = GetCodeByte(ctx);
      int n = GetCodeByte(ctx);
      uint8_t a[4] = {0, 0, 0, 0};
      if (n >= 1 && n <= 4) {
        for (int k = 0; k < n; ++k) {
          int b = GetCodeByte(ctx);
          a[k] = static_cast<uint8_t>(b < 0 ? 0 : b);
        }
      }
      node = AppendInputNode(ctx, NodeKind::Command, static_cast<uint8_t>(letter < 0 ? 0 : letter));
      if (node != nullptr) {
        node->cookie = 0;
        switch (n) {
          case 1:
            node->value = a[0];
            break;
          case 2:
            node->value = a[0];
            node->second = a[1];
            break;
          case 3:
            // A tone row only on a `t`: other letters never get the engine's own marks from text.
            if (letter == 't') {
              // The row's low two bits are the stress: row 6 (0110) gives stress 2 and
              // NODE_MARK_20, row 9 (1001) gives stress 1 and NODE_MARK_40.
              node->SetStress(a[0] & 3);
              if (a[0] & 4) node->flags |= NODE_MARK_20;
              if (a[0] & 8) node->flags |= NODE_MARK_40;
            }
            node->value = a[1];
            node->second = a[2];
            break;
          case 4:
            node->value = static_cast<uint32_t>(a[0]) | (static_cast<uint32_t>(a[1]) << 8) |
                          (static_cast<uint32_t>(a[2]) << 16) | (static_cast<uint32_t>(a[3]) << 24);
            break;
          default:  // 0 or invalid
            break;
        }
        if (letter == 'i' && (n == 1 || n == 4)) node->cookie = ctx.currentSink;
        // The masks change here, at the record's place in the text; ctx.aBits may already be
        // ahead, as it is set at parse time.
        if (letter == 'A') ctx.stage0ABits = node->second * 256u + node->value;
        if (letter == 'N') ctx.stage0NBits = node->second * 256u + node->value;
      }
    } else if ((c == '[' || c == ']') && (ctx.stage0ABits & 0x20) && (ctx.stage0NBits & 3) == 0) {
      // Brackets act as switches while A parameter 6 (0x20) is on and N parameters 1 and 2 are
      // off; otherwise they stay characters. An opening bracket gives 2 with A parameter 7 (0x40)
      // on, else 1, and a closing one gives 0.
      node = AppendInputNode(ctx, NodeKind::Command, 'I');
      if (node != nullptr) {
        node->cookie = 0;
        node->value = (c == '[') ? ((ctx.stage0ABits & 0x40) ? 2 : 1) : 0;
      }
    } else {
      node = AppendInputNode(ctx, NodeKind::RawChar, static_cast<uint8_t>(c));
      if (node != nullptr) node->cookie = 0;
    }
    if (node != nullptr) appended = true;
    ctx.lookahead = GetCodeByte(ctx);
  }
  return appended;
}

// Moves at most RAW_COPY_LIMIT characters, so the caller gets control back. inputExhausted is set
// when the ring is found empty, which after a move of exactly the limit is left to the next call.
int RunRawCopy(EngineContext& ctx) {
  int moved = 0;
  while (moved < RAW_COPY_LIMIT) {
    int c = GetInputChar(ctx);
    if (c < 0) {
      ctx.inputExhausted = 1;
      break;
    }
    PutParseChar(ctx, static_cast<uint8_t>(c));
    ++moved;
  }
  if (moved > 0) ctx.noInput = 0;
  return moved;
}

}  // namespace vlmr

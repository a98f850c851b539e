// The three character rings between the text feeder, the text front end, the escape-sequence
// parser and stage 0, the parser itself, and stage 0 (code ring to nodes).
//
// Control sequences in text: ESC [ p1 ; p2 ; ... final. Each one becomes a compact escape
// record in the code ring: ESC, letter, n (argument bytes, 0-4; 0xFF for an invalid sequence),
// then the n argument bytes.
#pragma once

#include <cstdint>

namespace vlmr {

struct EngineContext;

inline constexpr int INPUT_RING_SIZE = 4096;
inline constexpr int PARSE_RING_SIZE = 256;
inline constexpr int CODE_RING_SIZE = 4096;

inline constexpr uint8_t ESC = 27;
inline constexpr int MAX_ESCAPE_PARAMS = 16;
inline constexpr uint8_t ESCAPE_INVALID = 0xFF;  // n of an invalid record

// The end-of-text codes: ESC [0i, ESC [C and two blanks.
inline constexpr char END_OF_TEXT_CODES[] = "\x1b[0i\x1b[C  ";
inline constexpr int END_OF_TEXT_LENGTH = 9;
// PutInputChar keeps this much room free behind each character so that the end codes always fit
// (PutEndOfText needs 10 free bytes: the 9 codes plus the byte a ring always leaves empty).
inline constexpr int END_OF_TEXT_ROOM = END_OF_TEXT_LENGTH + 1;
// Digits in a row the parser passes on before it cuts the run with a blank.
inline constexpr int MAX_DIGIT_RUN = 32;

// Parser states.
inline constexpr int PARSE_TEXT = 1;
inline constexpr int PARSE_AFTER_ESC = 2;
inline constexpr int PARSE_PARAMS = 3;

// Stage 3 may use the parse-ring writer's start-of-text flag (ctx.stage3Idle) once this many
// nodes are free when text arrives.
inline constexpr int IDLE_FREE_NODES = 609;

template <int Size>
struct ByteRing {
  uint8_t bytes[Size];
  int32_t read;
  int32_t write;

  int Space() const {
    int s = read - write - 1;
    return s < 0 ? s + Size : s;
  }
  int Used() const { return Size - 1 - Space(); }
  bool Empty() const { return read == write; }
};

using InputRing = ByteRing<INPUT_RING_SIZE>;
using ParseRing = ByteRing<PARSE_RING_SIZE>;
using CodeRing = ByteRing<CODE_RING_SIZE>;

// Skim caps: the highest rate level at each skim level 0-9. Language modules point their
// RateCaps at this table.
inline constexpr uint8_t DefaultRateCaps[10] = {25, 20, 16, 13, 13, 13, 13, 13, 13, 13};

void ResetInputRings(EngineContext& ctx);
void ResetEscapeParser(EngineContext& ctx);

int GetInputRingSpace(const EngineContext& ctx);
int GetCodeRingSpace(const EngineContext& ctx);

int GetInputChar(EngineContext& ctx);  // 0-255, or -1 when empty
bool UngetInputChar(EngineContext& ctx);
bool PutInputChar(EngineContext& ctx, uint8_t c);
bool PutEndOfText(EngineContext& ctx);

int GetCodeByte(EngineContext& ctx);  // 0-255, or -1 when empty
bool PutCodeByte(EngineContext& ctx, uint8_t b);

void PutParseChar(EngineContext& ctx, uint8_t c);
void ParseNextChar(EngineContext& ctx);

// Stage 0: turns the code ring into RawChar and Command nodes at the end of the used list.
bool ReadInputSymbols(EngineContext& ctx);

// The raw copy between the input ring and the parse ring used when the text normaliser is off:
// up to RAW_COPY_LIMIT characters through PutParseChar; an empty ring sets inputExhausted; when
// something moved, noInput is cleared. Returns the number of characters copied.
inline constexpr int RAW_COPY_LIMIT = 400;
int RunRawCopy(EngineContext& ctx);

}  // namespace vlmr

// E-mail mode of the text normaliser: the mail's header block is read first, speaking only the
// sender, subject, date and copy lists in the language's words; in the body, the start and the
// end of quoted text (lines with a quote prefix such as `>`) are announced.
//
// Header lines are read as the text arrives: a header block longer than the input ring is read
// over several rounds, so that no header meant to be skipped is ever spoken as text.
#pragma once

#include <cstdint>

namespace vlmr {

class TextFrontEnd;
struct TextToken;

// The language's words of e-mail mode (Windows-1252 text).
struct EmailWords {
  const char* skipList;          // "#Received:#Return-Path:#...#": the names a mail begins with
  const char* readNames[5];      // "From:", "Subject:", "Date:", "Cc:", "Bcc:"
  const char* headerWords[5];    // spoken before each of them (French " De: ", " Sujet: ", ...)
  const char* atWord;            // spoken for `@` in an address
  const char* dotWord;           // spoken for `.` in an address
  const char* lineEnd;           // ends each spoken header line (".\n")
  const char* quoteStart;        // announces quoted text
  const char* quoteEnd;          // announces its end
  const char* quotePrefixChars;  // characters that make a quote prefix ("!@#%*+|><:")
};

// Index into EmailWords::readNames and headerWords.
enum EmailHeader : int32_t { HEADER_FROM, HEADER_SUBJECT, HEADER_DATE, HEADER_CC, HEADER_BCC };

// Kinds of ReadPlainHeader.
inline constexpr int32_t PLAIN_SUBJECT = 1;
inline constexpr int32_t PLAIN_COPY = 2;
inline constexpr int32_t PLAIN_BLIND_COPY = 3;

inline constexpr int32_t MAX_HEADER_LINE = 255;  // characters kept of one header line
inline constexpr int32_t MAX_HEADER_NAME = 20;   // longest header name
inline constexpr int32_t MAX_QUOTE_PREFIX = 4;
inline constexpr uint32_t HEADER_END_LIST = 3;   // list id of the tokens that end the header block

// ReadHeaderLine's answers besides a line length.
inline constexpr int32_t HEADER_LINE_WAIT = -1;  // the line is not complete yet; more text comes
inline constexpr int32_t HEADER_LINE_NONE = -2;  // the input ended with no character of a line

// The header reader's state, kept by the front end from Reset until the header block ends.
struct EmailHeaderState {
  uint8_t active;      // the header block is being read
  uint8_t linesDone;   // header lines finished so far (the first one decides whether it is a mail)
  uint8_t lineEnded;   // the line in `line` is complete (LF or end of input seen)
  int16_t length;      // characters of the line so far
  char line[MAX_HEADER_LINE + 1];
};

// Starts reading a header block (called by TextFrontEnd::Reset in e-mail mode).
void BeginEmailHeaders(EmailHeaderState& state);

// Reads header lines while input is there. Gives true when the header block is over (the body
// follows and is tokenised as usual), false while it waits for more text.
bool ReadEmailHeaders(TextFrontEnd& fe, EmailHeaderState& state);

// Reads (the rest of) one line into state.line: its length with *nameLength the position of its
// first blank (-1 none), or HEADER_LINE_WAIT / HEADER_LINE_NONE. CR is dropped; control sequences
// become control tokens in the list so that none is lost; characters beyond MAX_HEADER_LINE are
// dropped.
int32_t ReadHeaderLine(TextFrontEnd& fe, EmailHeaderState& state, int32_t* nameLength);

// Speak one header (each appends its tokens to the list).
void ReadFromHeader(TextFrontEnd& fe, const char* value);
void ReadPlainHeader(TextFrontEnd& fe, const char* value, int32_t kind);
void ReadDateHeader(TextFrontEnd& fe, const char* value);

// For the first token of a line in e-mail mode: announces the start and the end of quoted text.
// 2 when an announcement was inserted before the token, else 1.
int32_t DetectQuotedText(TextFrontEnd& fe, TextToken* token);

}  // namespace vlmr

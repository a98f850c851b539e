// The text normaliser between the input ring and the parse ring: it cuts the text into tokens,
// prepares them (classification, dictionary, splitting), runs the language's rule programs over
// them and sends their readings on into the parse ring. With the normaliser off, characters are
// copied from the input ring to the parse ring unchanged.
//
// Text enters the input ring through FeedText, whole or, in line mode, line by line with each
// line read as a sentence of its own.
#pragma once

#include <cstdint>

#include "pipeline/email_mode.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/tokens.h"

namespace vlmr {

struct EngineContext;
struct NormRuleProgram;  // a compiled rule list of one token class (the rule engine's header)

// Bits of a language's TokenCharClasses (one i32 per 8-bit character).
inline constexpr int32_t TOKEN_SYMBOL = 0x01;  // neither letter nor digit
inline constexpr int32_t TOKEN_JOINER = 0x02;  // joins two parts of a word after a letter
inline constexpr int32_t TOKEN_LETTER = 0x04;
inline constexpr int32_t TOKEN_DIGIT = 0x08;
inline constexpr int32_t TOKEN_STARTER = 0x10;  // never a delimiter: it starts the next token
inline constexpr int32_t TOKEN_SPACE = 0x20;    // white space that ends a token

// Text modes (the owner's and the front end's).
inline constexpr int32_t TEXT_MODE_NORMAL = 0;
inline constexpr int32_t TEXT_MODE_EMAIL = 4;

// Rounds of work.
inline constexpr int32_t RULE_STEPS_PER_ROUND = 10;
inline constexpr int32_t TOKENS_KEPT_BEHIND = 100;  // finished tokens rules may still look back on
inline constexpr int32_t MAX_KEPT_ERRORS = 10;

// A control sequence in text: ESC [ up to 16 parameters of at most 3 digits separated by `;`,
// then a final letter. The longest legal one has 2 + 16 x 3 + 15 + 1 characters.
inline constexpr int32_t MAX_ESCAPE_CHARS = 66;

// Results of TextFrontEnd::ReadEscape.
inline constexpr int32_t ESCAPE_READ = 1;       // a whole sequence, ESC included, is in the buffer
inline constexpr int32_t ESCAPE_WAIT = 0;       // cut off by the end of the ring while more text comes
inline constexpr int32_t ESCAPE_MALFORMED = -1;  // not a sequence: the ESC is dropped, the rest given back

// GetChar's answer when the source is empty.
inline constexpr int32_t NO_CHAR = -2;

// FeedText's line-mode state (EngineContext::lineState).
inline constexpr int32_t LINE_AFTER_EMPTY = 1;  // the previous line was empty (or none was fed)
inline constexpr int32_t LINE_INSIDE = 2;       // part of an overlong line is already in the ring
inline constexpr int32_t LINES_PER_FEED = 20;
inline constexpr int32_t SHORT_LINE = 40;        // shorter lines without final punctuation get " ."

// A rule program selected for a token, with the list it reads the token under.
struct RuleProgramRef {
  uint32_t listId;
  const NormRuleProgram* program;
};
inline constexpr int32_t MAX_SELECTED_PROGRAMS = 30;

// The language-dependent operations and data of the front end. A NULL operation means "none"
// (ReadToken: the shared tokeniser). PrepareToken, StepRules, ReadEmailHeaders and
// DetectQuotedText are the shared classification, rule and e-mail code that each engine binds;
// without them tokens pass through unchanged.
struct FrontEndOps {
  // Tokeniser: 1 a token was appended to the list (in *out), 0 no input.
  int32_t (*ReadToken)(TextFrontEnd& fe, TextToken** out);
  int32_t (*ClassifyToken)(TextFrontEnd& fe, TextToken* token);
  int32_t (*ClassifyNumberToken)(TextFrontEnd& fe, TextToken* token);
  FoldForLookupFn FoldForLookup;
  // Fills `out` with at most `max` programs for the token; gives their number.
  int32_t (*SelectPrograms)(TextFrontEnd& fe, const TextToken* token, RuleProgramRef* out, int32_t max);
  // Runs the token's programs; the token may be replaced (io).
  int32_t (*RunPrograms)(TextFrontEnd& fe, TextToken** token);
  // Words of a digit string into out (outSize bytes); the value of its last group, -1 on error.
  int32_t (*NumberToWords)(const char* digits, char* out, uint32_t outSize, int32_t mode, int32_t variant,
                           int32_t level, uint32_t flags);
  int32_t (*AdjustNumberEnding)(TextFrontEnd& fe, const char* digits, char* words, int32_t variant,
                                TextToken* token);

  // Rule actions of the language (1 success, 0 the rule fails).
  int32_t (*ApplyExpansion)(TextFrontEnd& fe, TextToken* token, uint32_t listId, int32_t nonEmpty);
  int32_t (*ReadDateAction)(TextFrontEnd& fe, TextToken** token, uint32_t listId);
  int32_t (*ReadNumberAction)(TextFrontEnd& fe, TextToken* token, uint32_t listId);
  int32_t (*ReadCountAction)(TextFrontEnd& fe, TextToken* token, uint32_t listId);
  int32_t (*ReadFractionAction)(TextFrontEnd& fe, TextToken* token, uint32_t listId);
  // The language's own ordinal and capital-word actions; NULL: the shared ones.
  int32_t (*ReadOrdinalAction)(TextFrontEnd& fe, TextToken* token, uint32_t listId);
  int32_t (*CapitalWordAction)(TextFrontEnd& fe, TextToken* token, uint32_t listId);
  // The language's own vocabulary replacement, told whether the rule asks for the plural ending
  // after a count (plural 1); NULL: the shared one.
  int32_t (*ReplaceByVocabulary)(TextFrontEnd& fe, TextToken* token, uint32_t listId, uint16_t k, int32_t plural);

  // Shared code bound per engine.
  int32_t (*PrepareToken)(TextFrontEnd& fe, TextToken* token);  // classify, look up, split
  bool (*StepRules)(TextFrontEnd& fe);  // settles the token after the rule cursor; false: none
  // Reads the mail's header lines that have arrived; true once the header block is over.
  bool (*ReadEmailHeaders)(TextFrontEnd& fe, EmailHeaderState& state);
  int32_t (*DetectQuotedText)(TextFrontEnd& fe, TextToken* token);

  // Data.
  const int32_t* LangCharClasses;   // 256 entries
  const int32_t* TokenCharClasses;  // 256 entries (TOKEN_*)
  const NormLexicon* lexicon;
  const char* const* VocabularyTable;
  uint32_t vocabularyCount;
  const char* const* CharNameTable;  // 256 entries
  const NormRuleProgram* const* programs;  // by class (list id); NULL entries: no program
  uint32_t programCount;
  const EmailWords* email;
  ClassRoles roles;
};

// E-mail quoted-text state.
struct QuoteState {
  uint8_t inQuote;
  uint8_t prefixLength;  // at most 4
  char prefix[5];
};

class TextFrontEnd {
 public:
  TextFrontEnd(EngineContext& ctx, int32_t textMode);
  ~TextFrontEnd();
  TextFrontEnd(const TextFrontEnd&) = delete;
  TextFrontEnd& operator=(const TextFrontEnd&) = delete;

  // Drops every token and the cached one, cursors to the head, states and errors 0; in e-mail
  // mode starts reading the mail headers (at once, as far as the text has arrived).
  void Reset();
  // One round of work (final 0) or everything (final 1); gives the rule steps promised.
  int32_t Run(int32_t final);
  // Reads and prepares tokens while the list has room; gives the number read. While the mail's
  // header block is still being read, the headers come first and nothing else is read.
  int32_t FillTokens();
  // The language's tokeniser (or the shared one): 1 a token was appended, 0 no input.
  int32_t ReadToken(TextToken** out);
  // For the tokeniser, on ESC [4X read from the input ring: switches the text mode to e-mail. A
  // block that begins with the switch (only control sequences and blanks before it) is a mail:
  // its header block is read from here on, as for a block begun in e-mail mode. Gives true while
  // the header block waits for more text (the tokeniser then gives no token).
  bool SwitchToEmailMode();
  // Tokenises a string, appending (and preparing) its tokens; gives the number made.
  int32_t TokeniseString(const char* text, int32_t length);
  // With the ESC just read: reads the rest of a control sequence, writing the whole sequence
  // (ESC included, NUL-terminated) into out (MAX_ESCAPE_CHARS + 1 bytes) and its length into
  // *length. ESCAPE_READ, ESCAPE_WAIT (everything given back, the ESC too) or ESCAPE_MALFORMED
  // (the ESC dropped, the characters after it given back to be read as text).
  int32_t ReadEscape(char* out, int32_t* length);
  // Next character of the current source, or NO_CHAR when it is empty (an empty input ring sets
  // the context's and the front end's inputExhausted).
  int32_t GetChar();
  void UngetChar();
  // Whether the current source will get no more characters (a string, or the whole text fed).
  bool SourceComplete() const;
  // Sends each character through PutParseChar.
  void SendText(const char* text);
  void StoreTextMode();
  int32_t RecordError(int32_t code);
  // Sends finished tokens and deletes them: all of them, or those more than TOKENS_KEPT_BEHIND
  // tokens before the rule cursor. Stops (keeping its place) when the code ring is too full to
  // take another character. Gives the number of characters sent.
  int32_t EmitTokens(bool all);

  const FrontEndOps* Ops() const;
  TextToken* First() const { return head.next; }

  EngineContext* context;
  int32_t inputMode;
  uint8_t inputExhausted;
  uint8_t textComplete;
  int32_t textMode;
  TextToken* cachedToken;
  TextToken head;   // sentinel: the list runs from head.next
  TextToken* list;  // &head
  TextToken* lastToken;
  TextToken* ruleCursor;  // tokens up to it have had their rules run
  int32_t tokenCount;
  const uint16_t* programPosition;  // rule engine state
  int16_t ruleRegister;
  QuoteState quote;
  EmailHeaderState emailHeaders;  // the mail's header block, read as the text arrives
  // Nothing but control tokens and blanks has been read in this block, and no header block was
  // begun: an ESC [4X here makes the block a mail.
  uint8_t blockStart;
  int32_t errors[MAX_KEPT_ERRORS];
  int32_t errorCount;

  // The tokeniser's source: the input ring, or a string while TokeniseString runs.
  const char* sourceText;
  int32_t sourceLength;
  int32_t sourcePosition;

  // The token being sent: characters of its reading or text already sent (a token that does not
  // fit into the code ring is finished by the next emission).
  TextToken* emitToken;
  int32_t emitOffset;
};

// The shared tokeniser.
int32_t ReadTokenShared(TextFrontEnd& fe, TextToken** out);

// Pushes the text from *position on into the input ring (whole, or in line mode line by line)
// and advances *position; once everything is in, the end-of-text codes follow and the context's
// textComplete is set. Nothing is dropped: what does not fit waits for the next call (the rest of
// a line longer than the ring goes in piece by piece).
void FeedText(EngineContext& ctx, const char* text, int32_t length, int32_t* position);

// Whether the front end still holds text of the current block (tokens waiting or being sent).
bool FrontEndHolds(const EngineContext& ctx);
// Whether the current block is completely fed and has wholly passed the front end and stage 0.
bool BlockPassed(const EngineContext& ctx);
// One pass of a speaking thread's feeding of the current block (`text`, `length`, *position):
// more of the block goes into the input ring while the ring has more than `minRoom` bytes free;
// the front end runs whenever stage 0 has run dry and nothing could be fed. True when the block
// has passed (BlockPassed): the next block may be taken, or the run may end once the pipeline
// has reported finished since the last text moved.
bool FeedPass(EngineContext& ctx, const char* text, int32_t length, int32_t* position, int32_t minRoom);

// Makes the context's front end with the owner's current text mode (0 without an owner). False
// (the context then runs without a normaliser) when memory runs out or the language has no
// tokeniser tables.
bool CreateFrontEnd(EngineContext& ctx);
// Frees the context's front end and its tokens.
void DestroyFrontEnd(EngineContext& ctx);
// One pass of the normaliser (reset at the start of a text block), or a raw copy of up to
// RAW_COPY_LIMIT characters when the normaliser is off or has no front end.
void RunFrontEnd(EngineContext& ctx, bool reset);

// Test hook: called (when set) with every character the front end sends to the parse ring.
using ParseCharTap = void (*)(uint8_t c);
void SetParseCharTap(ParseCharTap tap);

}  // namespace vlmr

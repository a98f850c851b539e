// The text front end: feeding, the tokeniser, escape sequences, emission into the parse ring,
// the token list and class sets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pipeline/engine_context.h"
#include "pipeline/text_front_end.h"
#include "support/pipeline_runner.h"

namespace vlmr::test {
// This declaration must stay outside the unnamed namespace below. Inside it the name would be
// local to this file and would no longer refer to the lexicon defined elsewhere.
extern const NormLexicon kFixtureLexicon;

namespace {

// The tokeniser's character table of a French-like language.
struct TokenTable {
  int32_t bits[256];
  // The order of the assignments matters, because later lines overwrite earlier ones. The ranges
  // give a first guess and the single characters after them correct it, so moving a range loop
  // down would wipe out those corrections. `bits{}` zeroes the table first.
  constexpr TokenTable() : bits{} {
    for (int c = 0; c < 32; ++c) bits[c] = TOKEN_SYMBOL;
    for (int c = 33; c < 127; ++c) bits[c] = TOKEN_SYMBOL;
    bits[127] = TOKEN_SYMBOL;
    for (int c = 128; c < 192; ++c) bits[c] = TOKEN_SYMBOL;
    for (int c = 'A'; c <= 'Z'; ++c) bits[c] = TOKEN_LETTER;
    for (int c = 'a'; c <= 'z'; ++c) bits[c] = TOKEN_LETTER;
    for (int c = '0'; c <= '9'; ++c) bits[c] = TOKEN_DIGIT;
    for (int c = 192; c < 256; ++c) bits[c] = TOKEN_LETTER;
    // 0xD7 and 0xF7, the multiplication and division signs in Latin-1, lie inside the range that
    // the loop above marked as letters, so they are put back to symbols.
    bits[0xD7] = bits[0xF7] = TOKEN_SYMBOL;
    bits[0x8C] = bits[0x9C] = bits[0xAA] = bits[0xBA] = TOKEN_LETTER;
    bits['-'] = bits['.'] = bits['/'] = TOKEN_SYMBOL | TOKEN_JOINER;
    for (int c : {int{'#'}, int{'&'}, int{'@'}, int{'`'}, int{'~'}, 0xB0, 27}) bits[c] = TOKEN_SYMBOL | TOKEN_STARTER;
    // A line feed carries all three flags, yet the LineFeedIsItsOwnToken case expects it as a
    // token. The blank and the tab have TOKEN_SPACE alone and serve as delimiters.
    bits['\n'] = bits['\r'] = TOKEN_SYMBOL | TOKEN_STARTER | TOKEN_SPACE;
    bits['\t'] = bits[' '] = TOKEN_SPACE;
  }
};
constexpr TokenTable kTokenTable;

// The values are matched to the fields of ClassRoles by position, so a change in the order of
// those fields silently shifts the roles.
constexpr ClassRoles kRoles = {83, 84, 85, 86, 82, 75, {25, 69, 70, 72}, 71, 73};

// Shows the tokens in the emitted text: each prepared token with text is read as <text>, a
// number token as <text=value>, a word with split marks as <text/marks>.
int32_t TagToken(TextFrontEnd& fe, TextToken* token) {
  if (token->text == nullptr) return 1;
  std::string r = "<";
  if (token->text != nullptr) r.append(token->text, token->length);
  if (token->isNumber) r += "=" + std::to_string(token->value);
  if (token->splitMarks != nullptr) {
    r += "/";
    // There is one mark per character, shown as a digit, so a mark has to lie between 0 and 9 to
    // be readable. In "abc123" the marks 111211 put the 2 on the first digit, and in "km/h" the
    // marks 1131 put the 3 on the slash.
    for (int k = 0; k < token->length; ++k) r += static_cast<char>('0' + token->splitMarks[k]);
  }
  r += ">";
  // AllocString takes the length without the terminator and sets the final zero itself, which is
  // why the memcpy below can copy just the characters.
  AllocString(&token->reading, static_cast<uint32_t>(r.size()));
  std::memcpy(token->reading, r.data(), r.size());
  return 1;
}

// Reads a token as its dictionary expansion when it has one.
int32_t ExpandToken(TextFrontEnd& fe, TextToken* token) {
  // The entry is read after a match has been found, so the order of the two conditions matters. A
  // match with an empty expansion leaves the reading alone.
  if (MatchNormLexicon(fe, token) && token->entry->Expansion()[0] != '\0') {
    const char* x = token->entry->Expansion();
    AllocString(&token->reading, static_cast<uint32_t>(std::strlen(x)));
    std::strcpy(token->reading, x);
  }
  return 1;
}

// `prepare` may be null, as in kPlainOps; the tokens then reach the parse ring as they were
// written. The lexicon is held by address, so it does not matter whether it has been constructed
// when these constants are built.
FrontEndOps MakeOps(int32_t (*prepare)(TextFrontEnd&, TextToken*)) {
  FrontEndOps ops{};
  ops.TokenCharClasses = kTokenTable.bits;
  ops.lexicon = &kFixtureLexicon;
  ops.roles = kRoles;
  ops.PrepareToken = prepare;
  return ops;
}

const FrontEndOps kPlainOps = MakeOps(nullptr);
const FrontEndOps kTagOps = MakeOps(TagToken);
const FrontEndOps kExpandOps = MakeOps(ExpandToken);

// The module keeps a pointer to `ops`, so the operations must outlive it. The constants used here
// have static lifetime and are defined above the modules that point to them.
LanguageModule WithFrontEnd(const FrontEndOps* ops) {
  LanguageModule m = StubLanguage();
  m.frontEnd = ops;
  return m;
}
const LanguageModule kPlainLanguage = WithFrontEnd(&kPlainOps);
const LanguageModule kTagLanguage = WithFrontEnd(&kTagOps);
const LanguageModule kExpandLanguage = WithFrontEnd(&kExpandOps);

// The tap is a plain function with no context argument, so this pointer is how it finds the string
// of the running test. Null means that characters are dropped.
std::string* g_tapped = nullptr;
void Tap(uint8_t c) {
  if (g_tapped != nullptr) g_tapped->push_back(static_cast<char>(c));
}

// The length is passed explicitly so that a zero byte among the codes would not end the string
// early.
const std::string kEndCodes(END_OF_TEXT_CODES, END_OF_TEXT_LENGTH);

// An engine context with a front end; collects what reaches the parse ring and plays stage 0 by
// draining the code ring into `codes`.
class FrontEndTest : public ::testing::Test {
 protected:
  // Call this before ctx() or fe(), which dereference what it creates. A failed ASSERT here leaves
  // this function but not the calling test. Call it once per test, since TearDown destroys the
  // front end of the latest engine alone.
  void Use(const LanguageModule& lang, bool lineMode = false) {
    engine_ = std::make_unique<TestEngine>(lang);
    ctx().normaliserOn = 1;
    ctx().lineMode = lineMode ? 1 : 0;
    ASSERT_TRUE(CreateFrontEnd(ctx()));
    tapped.clear();
    codes.clear();
    g_tapped = &tapped;
    SetParseCharTap(Tap);
  }
  // The tap is removed before anything is destroyed, so no late character can be written through
  // g_tapped. The check on engine_ covers a test that ends without calling Use.
  void TearDown() override {
    SetParseCharTap(nullptr);
    g_tapped = nullptr;
    if (engine_) DestroyFrontEnd(ctx());
  }
  EngineContext& ctx() { return engine_->ctx(); }
  TextFrontEnd& fe() { return *ctx().frontEnd; }

  void DrainCodes() {
    // A negative result means that the code ring is empty. Afterwards noInput is raised as by a
    // reader that ran dry; EmissionClearsNoInput checks that new output lowers it again.
    for (int b; (b = GetCodeByte(ctx())) >= 0;) codes.push_back(static_cast<char>(b));
    ctx().noInput = 1;
  }

  // Whether everything fed has passed the front end.
  bool Done() {
    // All four conditions are needed: the feeder may still hold text, the ring may hold characters
    // not yet tokenised, and the list may hold tokens that are waiting for room in the code ring.
    return ctx().textComplete && ctx().inputExhausted && ctx().inputRing.Empty() && fe().First() == nullptr;
  }

  // Feeds a whole block the way the speech thread does and runs the front end until it has
  // passed; gives what reached the parse ring, without the end-of-text codes (checked).
  std::string Normalise(const std::string& text) {
    // Clearing textComplete makes Done() false, so the loop runs even when an earlier block has
    // finished. `tapped` is not cleared here; a test that normalises twice has to do it between
    // the calls.
    ctx().textComplete = 0;
    int32_t position = 0;
    bool first = true;
    // The limit on rounds turns a front end that stops making progress into a failed test instead
    // of an endless loop.
    for (int round = 0; round < 10000 && !Done(); ++round) {
      // Text longer than the ring goes in over several rounds, and `position` remembers how far
      // feeding got. Draining in each round makes room for the emission of the next.
      if (!ctx().textComplete && GetInputRingSpace(ctx()) > 2048) {
        FeedText(ctx(), text.data(), static_cast<int32_t>(text.size()), &position);
      }
      RunFrontEnd(ctx(), first);
      first = false;
      DrainCodes();
    }
    EXPECT_TRUE(Done()) << "the front end did not finish";
    return StripEndCodes(tapped);
  }

  // Puts the text into the input ring one byte at a time, running the front end after each.
  std::string NormaliseByteByByte(const std::string& text) {
    ctx().textComplete = 0;
    RunFrontEnd(ctx(), true);
    for (char c : text) {
      EXPECT_TRUE(PutInputChar(ctx(), static_cast<uint8_t>(c)));
      // FeedText clears this flag itself, but here the characters go straight into the ring, so it
      // has to be cleared by hand before each run.
      ctx().inputExhausted = 0;
      RunFrontEnd(ctx(), false);
      DrainCodes();
    }
    // The end codes go in before textComplete is raised, so the front end does not see a complete
    // text that still lacks its ending.
    EXPECT_TRUE(PutEndOfText(ctx()));
    ctx().textComplete = 1;
    ctx().inputExhausted = 0;
    for (int round = 0; round < 100 && !Done(); ++round) {
      RunFrontEnd(ctx(), false);
      DrainCodes();
    }
    EXPECT_TRUE(Done());
    return StripEndCodes(tapped);
  }

  static std::string StripEndCodes(const std::string& s) {
    // The size is tested first because the subtraction would wrap around for a string shorter than
    // the end codes. On failure the whole string is returned, so the caller's comparison still
    // shows what came out.
    if (s.size() < kEndCodes.size() || s.compare(s.size() - kEndCodes.size(), kEndCodes.size(), kEndCodes) != 0) {
      ADD_FAILURE() << "the end-of-text codes did not pass: " << s;
      return s;
    }
    return s.substr(0, s.size() - kEndCodes.size());
  }

  std::unique_ptr<TestEngine> engine_;
  std::string tapped;
  std::string codes;
};

// ---------------------------------------------------------------------------------------------
// Tokeniser.

struct TokenCase {
  // The name becomes the suffix of the test's name, so it must be unique in the table and made of
  // letters, digits or underscores.
  const char* name;
  std::string text;
  std::string expected;  // tokens shown by TagToken, with their delimiters
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct. It must stay in the namespace of TokenCase.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class TokeniserTable : public FrontEndTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(TokeniserTable, ReadsTokensAndDelimiters) {
  Use(kTagLanguage);
  EXPECT_EQ(Normalise(GetParam().text), GetParam().expected);
}

// The same expectations hold when the ring runs empty after every character, so token boundaries
// may not depend on how the text was split while feeding.
TEST_P(TokeniserTable, ByteByByteGivesTheSameText) {
  Use(kTagLanguage);
  EXPECT_EQ(NormaliseByteByByte(GetParam().text), GetParam().expected);
}

// It must be defined above kTokenCases, which reads it during initialisation. The expected cut
// falls after 100 characters: 60 "a" and 40 "b", then the remaining 20 "b" with no delimiter
// between the two tokens.
const std::string kLetters120 = std::string(60, 'a') + std::string(60, 'b');

// The number case wraps like this: 12345678901 - 2 * 4294967296 = 3755744309, which as a signed
// 32-bit value is 3755744309 - 4294967296 = -539222987. In "a--b" the first hyphen becomes the
// delimiter of "a" and the second a token of its own. A period joins letters, as in "b.fr", but
// ends a number, as in "3.5".
const TokenCase kTokenCases[] = {
    {"Words", "le chat dort", "<le> <chat> <dort>"},
    {"CommaEndsWord", "oui, non", "<oui>, <non>"},
    {"ExtraBlanksAreEmptyTokens", "a  b", "<a>  <b>"},
    {"Number", "il a 42 ans", "<il> <a> <42=42> <ans>"},
    {"NumberValueWrapsModulo2To32", "12345678901", "<12345678901=-539222987>"},
    {"DecimalPointEndsNumber", "3.5", "<3=3>.<5=5>"},
    {"LettersThenDigitsSplit", "abc123", "<abc123/111211>"},
    {"DigitsThenLettersSplit", "1er", "<1er/121>"},
    {"HyphenBetweenLetters", "porte-monnaie", "<porte-monnaie/1111131111111>"},
    {"SlashBetweenLetters", "km/h", "<km/h/1131>"},
    {"DoubleHyphen", "a--b", "<a>-<-><b>"},
    {"PeriodAfterAbbreviation", "M. Dupont", "<M>. <Dupont>"},
    {"SentenceEnd", "Fin.", "<Fin>."},
    {"InitialsKeepInnerPeriods", "U.S.A.", "<U.S.A/13131>."},
    {"SymbolRun", "a ... b", "<a> <...> <b>"},
    {"SymbolsBeforeWord", "((mot))", "<((><mot>)<)>"},
    {"StarterIsNeverDelimiter", "a@b.fr", "<a><@><b.fr/1311>"},
    {"StartersStartTokens", "##", "<#><#>"},
    {"LineFeedIsItsOwnToken", "un\ndeux", "<un><\n><deux>"},
    {"CarriageReturnIsBlank", "un\rdeux", "<un> <deux>"},
    {"TabDelimits", "un\tdeux", "<un>\t<deux>"},
    {"WordOf120LettersIsCut", kLetters120,
     "<" + std::string(60, 'a') + std::string(40, 'b') + "><" + std::string(20, 'b') + ">"},
    {"LatinLetters", "\xE9t\xE9 \x9C" "uvre", "<\xE9t\xE9> <\x9C" "uvre>"},
};

INSTANTIATE_TEST_SUITE_P(Tokens, TokeniserTable, ::testing::ValuesIn(kTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontEndTest, TokenBeforeEndOfRingWaitsForTheRest) {
  Use(kTagLanguage);
  // While the text is incomplete, the end of the ring is not the end of a word: "bonj" may still
  // become "bonjour".
  ctx().textComplete = 0;
  RunFrontEnd(ctx(), true);
  for (char c : std::string("bonj")) ASSERT_TRUE(PutInputChar(ctx(), static_cast<uint8_t>(c)));
  ctx().inputExhausted = 0;
  RunFrontEnd(ctx(), false);
  EXPECT_EQ(fe().First(), nullptr) << "a token was cut at the end of the ring";
  EXPECT_EQ(ctx().inputRing.Used(), 4) << "the characters went back to the ring";
}

TEST_F(FrontEndTest, ListHoldsAtMost210Tokens) {
  Use(kPlainLanguage);
  std::string text;
  for (int k = 0; k < 300; ++k) text += "w ";
  ctx().textComplete = 0;
  int32_t position = 0;
  FeedText(ctx(), text.data(), static_cast<int32_t>(text.size()), &position);
  // The list is reset and filled directly, without RunFrontEnd, so that nothing is emitted and the
  // limit of the list itself shows.
  fe().Reset();
  EXPECT_EQ(fe().FillTokens(), MAX_TOKENS);
  EXPECT_EQ(fe().tokenCount, MAX_TOKENS);
  EXPECT_EQ(fe().FillTokens(), 0) << "the 211th token waits for room";
  for (int round = 0; round < 100 && !Done(); ++round) {
    RunFrontEnd(ctx(), false);
    DrainCodes();
  }
  // Reaching the limit must not cost a token: the remaining 90 are read once emission has made
  // room.
  EXPECT_EQ(StripEndCodes(tapped), text);
}

TEST_F(FrontEndTest, PartialEmissionKeepsTheLast100TokensBehindTheRuleCursor) {
  Use(kPlainLanguage);
  std::string text;
  for (int k = 0; k < 150; ++k) text += "w ";
  for (char c : text) ASSERT_TRUE(PutInputChar(ctx(), static_cast<uint8_t>(c)));
  fe().Reset();
  EXPECT_EQ(fe().FillTokens(), 150);
  EXPECT_EQ(fe().EmitTokens(false), 0) << "nothing is sent before any rule ran";
  // The cursor starts at the list head, so 120 steps put it on the 120th token. That token and the
  // 100 before it, numbers 20 to 119, stay as context for the rules. Numbers 1 to 19 are sent,
  // which leaves 150 - 19 = 131 in the list.
  for (int k = 0; k < 120; ++k) fe().ruleCursor = fe().ruleCursor->next;  // 120 tokens settled
  fe().EmitTokens(false);
  std::string expected;
  for (int k = 0; k < 19; ++k) expected += "w ";
  EXPECT_EQ(tapped, expected);
  EXPECT_EQ(fe().tokenCount, 150 - 19);
}

// ---------------------------------------------------------------------------------------------
// Escape sequences.

std::string LongestEscape() {
  // The length is 2 for the opening, 16 * 3 = 48 digits, 15 semicolons and the final letter: 66
  // characters, which the test below compares with MAX_ESCAPE_CHARS.
  std::string s = "\x1b[";
  for (int k = 0; k < 16; ++k) s += (k ? ";255" : "255");
  return s + "t";
}

TEST_F(FrontEndTest, EscapeSequencesPassUntouched) {
  Use(kTagLanguage);
  const std::string longest = LongestEscape();
  ASSERT_EQ(longest.size(), static_cast<size_t>(MAX_ESCAPE_CHARS));
  // The sequences stand directly against words on purpose: they end the word before them and do
  // not join the one after. The last one shows that the numbers may be missing.
  const std::string text = "un \x1b[5;120;3tdeux" + longest + " trois\x1b[x";
  EXPECT_EQ(Normalise(text), "<un> \x1b[5;120;3t<deux>" + longest + " <trois>\x1b[x");
}

TEST_F(FrontEndTest, EscapeSequenceSplitAcrossFeedsIsKeptWhole) {
  Use(kTagLanguage);
  EXPECT_EQ(NormaliseByteByByte("a \x1b[12;3V b"), "<a> \x1b[12;3V <b>");
}

TEST_F(FrontEndTest, OverlongOrBrokenSequenceIsReadAsText) {
  Use(kPlainLanguage);
  // With 2 + 70 + 1 = 73 characters this is over the limit of 66. The escape character itself
  // disappears and the rest is read as ordinary text.
  const std::string overlong = "\x1b[" + std::string(70, '1') + "t";
  EXPECT_EQ(Normalise("a " + overlong + " b"), "a [" + std::string(70, '1') + "t b");
  tapped.clear();
  // Two ways to break a sequence: a blank where the final letter should be, and no bracket after
  // the escape character.
  EXPECT_EQ(Normalise("a \x1b[1;2 b \x1bZc"), "a [1;2 b Zc");
}

TEST_F(FrontEndTest, EscapeCutOffByTheEndOfAStringIsReadAsText) {
  Use(kPlainLanguage);
  fe().Reset();
  // The string has 6 characters. Its end counts as final, so the unfinished sequence does not wait
  // for more input but falls apart into "[" and "12".
  EXPECT_EQ(fe().TokeniseString("a \x1b[12", 6), 3);
  std::vector<std::string> texts;
  for (const TextToken* t = fe().First(); t != nullptr; t = t->next) texts.emplace_back(t->text, t->length);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "[", "12"}));
}

TEST_F(FrontEndTest, EmailSwitchMakesNoToken) {
  Use(kPlainLanguage);
  // The sequence changes the state of the front end and leaves no trace in the output, not even an
  // empty token.
  EXPECT_EQ(Normalise("\x1b[4Xtexte"), "texte");
  EXPECT_EQ(fe().textMode, TEXT_MODE_EMAIL);
}

TEST_F(FrontEndTest, ControlTokenIsTransparentAndControl) {
  Use(kPlainLanguage);
  ctx().textComplete = 1;
  for (char c : std::string("\x1b[3V")) ASSERT_TRUE(PutInputChar(ctx(), static_cast<uint8_t>(c)));
  // ReadToken is called directly here, so the front end's own flag is set by hand as well as the
  // one in the context.
  fe().textComplete = 1;
  TextToken* token = nullptr;
  ASSERT_EQ(fe().ReadToken(&token), 1);
  ASSERT_NE(token, nullptr);
  EXPECT_EQ(std::string(token->text, token->length), "\x1b[3V");
  EXPECT_TRUE(HasClass(kRoles.transparent, &token->classes));
  EXPECT_TRUE(HasClass(kRoles.control, &token->classes));
  EXPECT_EQ(token->isWord, 0);
}

// ---------------------------------------------------------------------------------------------
// Dictionary through the front end, emission limits, raw copy.

TEST_F(FrontEndTest, DictionaryExpansionReachesTheParseRing) {
  Use(kExpandLanguage);
  // The expansion replaces the reading of the token and leaves its delimiter alone, which is why
  // the period after "M" is still there after "Monsieur".
  EXPECT_EQ(Normalise("M. Dupont, 3 kg"), "Monsieur. Dupont, 3 kilogrammes");
}

TEST_F(FrontEndTest, EmissionNeverOverfillsTheCodeRing) {
  Use(kPlainLanguage);
  // Stage 0 is slow: the code ring has only 50 bytes free.
  for (int k = 0; k < CODE_RING_SIZE - 1 - 50; ++k) ASSERT_TRUE(PutCodeByte(ctx(), 'x'));
  std::string text;
  // Each word with its blank takes 5 characters, 500 in all, ten times what the code ring can
  // still take.
  for (int k = 0; k < 100; ++k) text += "mot" + std::to_string(k % 10) + " ";
  ctx().textComplete = 0;
  int32_t position = 0;
  FeedText(ctx(), text.data(), static_cast<int32_t>(text.size()), &position);
  RunFrontEnd(ctx(), true);
  EXPECT_GT(GetCodeRingSpace(ctx()), 0);
  EXPECT_LE(tapped.size(), 50u);
  EXPECT_GT(tapped.size(), 0u);
  EXPECT_EQ(ctx().inputExhausted, 0) << "tokens wait: the block has not passed yet";
  for (int round = 0; round < 100 && !Done(); ++round) {
    // Draining comes first here: the ring is nearly full, and the front end can send more once it
    // has room.
    DrainCodes();
    RunFrontEnd(ctx(), false);
  }
  DrainCodes();
  ASSERT_TRUE(Done());
  EXPECT_EQ(StripEndCodes(tapped), text);
  // The codes start with the filler, followed by the text. Cutting at that length leaves out the
  // end-of-text codes behind them.
  const std::string plain = codes.substr(0, CODE_RING_SIZE - 1 - 50 + text.size());
  EXPECT_EQ(plain, std::string(CODE_RING_SIZE - 1 - 50, 'x') + text) << "characters were lost in the code ring";
}

TEST_F(FrontEndTest, FinalRunSendsEverythingAtOnce) {
  Use(kTagLanguage);
  std::string text;
  for (int k = 0; k < 300; ++k) text += "w ";
  ctx().textComplete = 0;
  int32_t position = 0;
  FeedText(ctx(), text.data(), static_cast<int32_t>(text.size()), &position);
  fe().Reset();
  fe().textComplete = 1;
  // The 300 tokens exceed the list's limit of 210, so this single call has to fill and empty the
  // list more than once.
  EXPECT_EQ(fe().Run(1), 1);
  EXPECT_EQ(fe().First(), nullptr);
  std::string expected;
  for (int k = 0; k < 300; ++k) expected += "<w> ";
  EXPECT_EQ(StripEndCodes(tapped), expected);
}

TEST_F(FrontEndTest, EmissionClearsNoInput) {
  Use(kPlainLanguage);
  ctx().noInput = 1;
  ctx().textComplete = 0;
  int32_t position = 0;
  FeedText(ctx(), "abc", 3, &position);
  RunFrontEnd(ctx(), true);
  // The code ring is not drained before this check, because DrainCodes would set the flag again.
  EXPECT_EQ(ctx().noInput, 0);
}

TEST_F(FrontEndTest, NormaliserOffCopiesAtMost400Characters) {
  Use(kPlainLanguage);
  ctx().normaliserOn = 0;
  const std::string text(500, 'a');
  for (char c : text) ASSERT_TRUE(PutInputChar(ctx(), static_cast<uint8_t>(c)));
  RunFrontEnd(ctx(), true);
  // One run moves 400 of the 500 characters and leaves the rest for the next. No tokens are made
  // on this path.
  EXPECT_EQ(ctx().inputRing.Used(), 100);
  EXPECT_EQ(ctx().frontEnd->First(), nullptr);
}

TEST(CreateFrontEnd, TakesTheOwnersTextModeAndNeedsTokeniserTables) {
  // The fixture's Use creates the front end at once, so this test builds its own engine to set the
  // owner's text mode beforehand.
  TestEngine engine(kPlainLanguage);
  engine.owner().textMode = TEXT_MODE_EMAIL;
  ASSERT_TRUE(CreateFrontEnd(engine.ctx()));
  EXPECT_EQ(engine.ctx().frontEnd->textMode, TEXT_MODE_EMAIL);
  DestroyFrontEnd(engine.ctx());
  EXPECT_EQ(engine.ctx().frontEnd, nullptr);

  TestEngine bare(StubLanguage());
  EXPECT_FALSE(CreateFrontEnd(bare.ctx())) << "a language without tokeniser tables runs raw";
}

// ---------------------------------------------------------------------------------------------
// FeedText.

TEST_F(FrontEndTest, FeedTextPutsEndCodesOnceAndClearsExhausted) {
  Use(kPlainLanguage);
  ctx().textComplete = 0;
  ctx().inputExhausted = 1;
  int32_t position = 0;
  FeedText(ctx(), "abc", 3, &position);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(ctx().textComplete, 1);
  EXPECT_EQ(ctx().inputExhausted, 0);
  EXPECT_EQ(ctx().inputRing.Used(), 3 + END_OF_TEXT_LENGTH);
  // `position` is already at the end of the text and textComplete is set, so repeating the call
  // must change nothing.
  FeedText(ctx(), "abc", 3, &position);
  EXPECT_EQ(ctx().inputRing.Used(), 3 + END_OF_TEXT_LENGTH) << "end codes went in twice";
}

TEST_F(FrontEndTest, FeedTextStopsWhereTheRingIsFullAndGoesOnLater) {
  Use(kPlainLanguage);
  const std::string text(5000, 'z');
  ctx().textComplete = 0;
  int32_t position = 0;
  FeedText(ctx(), text.data(), 5000, &position);
  // One slot of the ring stays unused, and END_OF_TEXT_ROOM is held back so that the end codes
  // will fit after the last character.
  EXPECT_EQ(position, INPUT_RING_SIZE - 1 - END_OF_TEXT_ROOM);
  EXPECT_EQ(ctx().textComplete, 0);
  for (int k = 0; k < 2000; ++k) GetInputChar(ctx());
  FeedText(ctx(), text.data(), 5000, &position);
  EXPECT_EQ(position, 5000);
  EXPECT_EQ(ctx().textComplete, 1);
}

struct LineCase {
  const char* name;
  std::string text;
  std::string expected;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineModeTable : public FrontEndTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineModeTable, ReadsEachLineAsASentence) {
  Use(kPlainLanguage, true);
  EXPECT_EQ(Normalise(GetParam().text), GetParam().expected);
}

const std::string kLongLine = "Une ligne assez longue pour ne pas etre un titre";  // 48 characters

// A line under 40 characters without closing punctuation is treated as a title and gets " .": 39
// letters do, 40 do not. The first empty line after text gets a period, the next ones nothing. CR,
// LF, CR LF and LF CR each count as one line end, and the output ends with a line feed even if the
// input has none.
const LineCase kLineCases[] = {
    {"ShortLineGetsPeriod", "Titre", "Titre .\n"},
    {"ShortLineWithPunctuationKept", "Bonjour!\nVraiment?\nOui,\nNon;\nFin.", "Bonjour!\nVraiment?\nOui,\nNon;\nFin.\n"},
    {"LongLineUnchanged", kLongLine, kLongLine + "\n"},
    {"Line39Gets40Not", std::string(39, 'a') + "\n" + std::string(40, 'b'),
     std::string(39, 'a') + " .\n" + std::string(40, 'b') + "\n"},
    {"TrailingBlanksCut", "Titre \t \nSuite.", "Titre .\nSuite.\n"},
    {"EmptyLineAfterTextGetsPeriod", kLongLine + "\n\n\nFin.", kLongLine + "\n.\n\nFin.\n"},
    {"LeadingEmptyLineGetsNothing", "\nFin.", "\nFin.\n"},
    {"AllLineEnds", "a.\rb.\r\nc.\n\rd.", "a.\nb.\nc.\nd.\n"},
    {"EscapeKeptWholeAtLineEnd", "Titre \x1b[5V", "Titre \x1b[5V .\n"},
    {"TextEndingInLineFeed", "Fin.\n", "Fin.\n"},
};

INSTANTIATE_TEST_SUITE_P(Lines, LineModeTable, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontEndTest, LineModeFeedsAtMost20LinesAndOnlyWhatFits) {
  Use(kPlainLanguage, true);
  std::string text;
  for (int k = 0; k < 30; ++k) text += "ligne.\n";
  ctx().textComplete = 0;
  int32_t position = 0;
  FeedText(ctx(), text.data(), static_cast<int32_t>(text.size()), &position);
  // Each line is 7 characters long with its line feed, so 20 lines move the position to 140 and
  // the other 10 wait for the next call.
  EXPECT_EQ(position, 20 * 7);
  EXPECT_EQ(ctx().textComplete, 0);

  // A ring with room for 5 characters takes no part of a 7-character line.
  while (GetInputRingSpace(ctx()) > END_OF_TEXT_ROOM + 5) ASSERT_TRUE(PutInputChar(ctx(), 'q'));
  const int used = ctx().inputRing.Used();
  FeedText(ctx(), text.data(), static_cast<int32_t>(text.size()), &position);
  EXPECT_EQ(position, 20 * 7);
  EXPECT_EQ(ctx().inputRing.Used(), used);
}

TEST_F(FrontEndTest, LineLongerThanTheRingGoesInPieceByPiece) {
  Use(kPlainLanguage, true);
  // This line can never fit the ring as a whole, so waiting for enough room would stall for good.
  // It goes in as pieces, and no period or line feed may appear where they meet.
  const std::string line(6000, 'x');
  EXPECT_EQ(Normalise(line + "\nok."), line + "\nok.\n");
}

// ---------------------------------------------------------------------------------------------
// Token list.

class TokenListTest : public ::testing::Test {
 protected:
  // EXPECT is used because an ASSERT cannot return from a constructor. `fe` is a borrowed pointer:
  // the context holds the front end, and the destructor below releases it before the engine goes.
  TokenListTest() : engine(kPlainLanguage) {
    EXPECT_TRUE(CreateFrontEnd(engine.ctx()));
    fe = engine.ctx().frontEnd;
  }
  ~TokenListTest() override { DestroyFrontEnd(engine.ctx()); }

  TextToken* Append(const char* text) {
    // In an empty list lastToken is the head, so the first insertion needs no special case.
    TextToken* t = InsertTokenAfter(*fe, fe->lastToken);
    AllocString(&t->text, static_cast<uint32_t>(std::strlen(text)));
    std::strcpy(t->text, text);
    t->length = static_cast<uint16_t>(std::strlen(text));
    return t;
  }

  // Besides collecting the texts it checks that every back link and lastToken agree with the
  // forward links. A token without text is shown as "_".
  std::string Texts() {
    std::string s;
    const TextToken* prev = &fe->head;
    for (const TextToken* t = fe->First(); t != nullptr; prev = t, t = t->next) {
      EXPECT_EQ(t->prev, prev) << "broken back link";
      s += t->text ? t->text : "_";
      s += ' ';
    }
    EXPECT_EQ(fe->lastToken, prev);
    return s;
  }

  TestEngine engine;
  TextFrontEnd* fe;
};

TEST_F(TokenListTest, InsertsKeepLinksCountAndLastToken) {
  TextToken* a = Append("a");
  TextToken* c = Append("c");
  EXPECT_EQ(a->isWord, 1);
  TextToken* b = InsertTokenAfter(*fe, a);
  AllocString(&b->text, 1);
  b->text[0] = 'b';
  InsertTokenBefore(*fe, a);
  EXPECT_EQ(Texts(), "_ a b c ");
  EXPECT_EQ(fe->tokenCount, 4);
  EXPECT_EQ(fe->lastToken, c);
  EXPECT_EQ(InsertTokenWithReading(*fe, c, "fin", TOKEN_AFTER), 1);
  EXPECT_STREQ(fe->lastToken->reading, "fin");
  EXPECT_EQ(fe->lastToken->delimiter, ' ');
}

TEST_F(TokenListTest, InsertWithoutReferenceIsAnError) {
  // Without a reference token the insertion gives null, records an error and leaves the list as it
  // was.
  EXPECT_EQ(InsertTokenAfter(*fe, nullptr), nullptr);
  EXPECT_EQ(fe->errorCount, 1);
  EXPECT_EQ(fe->errors[0], FE_ERR_NULL_REFERENCE);
  EXPECT_EQ(fe->tokenCount, 0);
}

TEST_F(TokenListTest, DeleteGivesNeighbourAndRepairsCursorAndLastToken) {
  TextToken* a = Append("a");
  TextToken* b = Append("b");
  TextToken* c = Append("c");
  fe->ruleCursor = b;
  // The last argument picks the neighbour that is returned. The rule cursor moves back, not
  // forward: from b to a here, and from the first token to the head at the end of the test.
  EXPECT_EQ(DeleteToken(*fe, b, TOKEN_AFTER), c);
  EXPECT_EQ(fe->ruleCursor, a);
  EXPECT_EQ(DeleteToken(*fe, c, TOKEN_BEFORE), a);
  EXPECT_EQ(fe->lastToken, a);
  Append("d");
  EXPECT_EQ(Texts(), "a d ");
  EXPECT_EQ(fe->tokenCount, 2);
  fe->ruleCursor = a;
  DeleteToken(*fe, a, TOKEN_AFTER);
  EXPECT_EQ(fe->ruleCursor, &fe->head);
}

TEST_F(TokenListTest, UnlinkedTokenCanBeReinsertedWhole) {
  Append("a");
  TextToken* b = Append("b");
  TextToken* c = Append("c");
  fe->ruleCursor = c;
  // The result is null because c has no successor. The record is kept in the cache with its text,
  // so it can go back in at another place.
  EXPECT_EQ(UnlinkToken(*fe, c), nullptr);
  EXPECT_EQ(fe->lastToken, b);
  EXPECT_EQ(fe->ruleCursor, b);
  EXPECT_EQ(fe->cachedToken, c);
  EXPECT_EQ(ReinsertCachedToken(*fe, fe->First(), TOKEN_BEFORE), c);
  EXPECT_EQ(Texts(), "c a b ");
  EXPECT_EQ(fe->cachedToken, nullptr);
  EXPECT_EQ(ReinsertCachedToken(*fe, c, TOKEN_AFTER), nullptr) << "the cache is empty";
}

TEST_F(TokenListTest, NextInsertionReusesTheCachedRecordZeroed) {
  Append("a");
  TextToken* b = Append("b");
  b->isNumber = 1;
  AllocString(&b->reading, 3);
  UnlinkToken(*fe, b);
  TextToken* n = InsertTokenAfter(*fe, fe->lastToken);
  // Insertion takes over the cached record and wipes it, strings included. A token that is to be
  // moved must therefore be reinserted before any other token is inserted.
  EXPECT_EQ(n, b) << "the freed record is reused";
  EXPECT_EQ(n->text, nullptr);
  EXPECT_EQ(n->reading, nullptr);
  EXPECT_EQ(n->isNumber, 0);
  EXPECT_EQ(n->isWord, 1);
  EXPECT_EQ(fe->cachedToken, nullptr);
}

TEST_F(TokenListTest, ResetDropsTokensAndCache) {
  Append("a");
  TextToken* b = Append("b");
  UnlinkToken(*fe, b);
  Append("c");
  fe->Reset();
  EXPECT_EQ(fe->First(), nullptr);
  EXPECT_EQ(fe->tokenCount, 0);
  // In an empty list both lastToken and the rule cursor point to the head rather than being null.
  EXPECT_EQ(fe->lastToken, &fe->head);
  EXPECT_EQ(fe->ruleCursor, &fe->head);
  EXPECT_EQ(fe->cachedToken, nullptr);
}

TEST(TokenString, AllocStringFreesAndAllocates) {
  char* s = nullptr;
  EXPECT_EQ(AllocString(&s, 4), 1);
  ASSERT_NE(s, nullptr);
  // For length 4 there are at least 5 bytes, the last one zero. Length 0 gives a null pointer, not
  // an empty string.
  EXPECT_EQ(s[4], '\0');
  EXPECT_EQ(AllocString(&s, 0), 1);
  EXPECT_EQ(s, nullptr);
}

// ---------------------------------------------------------------------------------------------
// ClassSet.

TEST(ClassSetTest, BitLayout) {
  ClassSet s{};
  SetClass(0, &s);
  // The words are stored in reverse: class c sits in word 2 - c / 32 at bit c % 32. Class 95 is
  // thus bit 31 of word 0, and class 32 is bit 0 of word 1.
  EXPECT_EQ(s.words[2], 1u);
  EXPECT_EQ(s.words[0], 0u);
  SetClass(95, &s);
  EXPECT_EQ(s.words[0], 0x80000000u);
  SetClass(32, &s);
  EXPECT_EQ(s.words[1], 1u);
  ClearClass(0, &s);
  EXPECT_EQ(s.words[2], 0u);
  EXPECT_FALSE(HasClass(0, &s));
  EXPECT_TRUE(HasClass(95, &s));
  // A null set is allowed and contains no class.
  EXPECT_FALSE(HasClass(5, nullptr));
}

TEST(ClassSetTest, FindNextClassWalksUpwards) {
  ClassSet s{};
  for (int c : {0, 5, 64, 95}) SetClass(c, &s);
  EXPECT_EQ(FindNextClass(0, &s), 5) << "from 0 gives the smallest class above 0";
  EXPECT_EQ(FindNextClass(5, &s), 64);
  EXPECT_EQ(FindNextClass(64, &s), 95);
  // 0 means that no higher class is set. Class 0 itself can therefore not be found this way and
  // has to be tested with HasClass.
  EXPECT_EQ(FindNextClass(95, &s), 0);
}

TEST(ClassSetTest, AllAndAny) {
  ClassSet a{}, b{};
  SetClass(3, &a);
  SetClass(70, &a);
  SetClass(3, &b);
  // The first argument is what is required and the second is the set searched: {3, 70} is not
  // contained in {3}, but {3} is contained in {3, 70}.
  EXPECT_FALSE(HasAllClasses(a, b));
  EXPECT_TRUE(HasAllClasses(b, a));
  EXPECT_TRUE(HasAnyClass(a, b));
  ClearClass(3, &b);
  SetClass(40, &b);
  EXPECT_FALSE(HasAnyClass(a, b));
}

}  // namespace
}  // namespace vlmr::test

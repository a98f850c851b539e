// E-mail mode: the header block read into spoken lines (also when it arrives in pieces), and the
// quoted-text announcements, with fixture phrases.
#include "pipeline/email_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "pipeline/data/rules/rule_harness.h"
#include "pipeline/rings.h"

namespace vlmr::test {
namespace {

// Puts mail text through the header reader and the tokeniser and checks the result mostly by what
// the token list would speak. Some tests call ReadEmailHeaders themselves with the fixture's own
// state; others install it as a hook and let Reset and FillTokens drive it with the state inside
// the front end. In both cases the text is fed first, and textComplete tells the reader that no
// more will follow. EmailSwitchTest starts in the normal mode instead, so that the escape sequence
// in the text has to turn header reading on. The last tests look at the announcements around
// quoted lines.
class EmailTest : public ::testing::Test {
 protected:
  EmailTest() {
    // The harness leaves this hook null, which suits tests that hand classes to Add. Here the
    // tokens come from raw text and need their classes worked out.
    h.ops.PrepareToken = &ClassifyTokenFor<kFrenchNormRuleOps>;
    h.fe->textMode = TEXT_MODE_EMAIL;
  }

  void Feed(const std::string& text) {
    // A character that is not accepted fails the test and ends Feed, but the calling test runs on,
    // since ASSERT returns only from the function it stands in.
    for (char c : text) ASSERT_TRUE(PutInputChar(*h.ctx, static_cast<uint8_t>(c)));
  }

  // Positions of the words in what the list speaks, in order; npos when one is missing.
  bool InOrder(std::initializer_list<const char*> words) const {
    const std::string s = h.Spoken();
    size_t at = 0;
    for (const char* w : words) {
      at = s.find(w, at);
      if (at == std::string::npos) return false;
      // The search goes on behind the match, so a word listed twice must be spoken twice.
      at += std::strlen(w);
    }
    return true;
  }

  // A case-sensitive search for part of the text: "De" would also be found inside "Demain".
  bool Speaks(const char* w) const { return h.Spoken().find(w) != std::string::npos; }

  int CountReadings(const char* phrase) const {
    int n = 0;
    for (TextToken* t = h.fe->head.next; t != nullptr; t = t->next) {
      // The whole reading must equal the phrase, and tokens without a reading do not count.
      if (t->reading != nullptr && std::strcmp(t->reading, phrase) == 0) ++n;
    }
    return n;
  }

  RuleHarness h;
  // For the tests that call the reader directly; the front end has its own state in emailHeaders.
  EmailHeaderState state{};
};

// The name in front of the bracketed address is spoken and the address dropped, and a header
// outside the five known ones, such as X-Mailer, is dropped whole.
TEST_F(EmailTest, HeadersAreReadThenTheBody) {
  Feed("Received: from mx by host\nFrom: Jean Dupont <jean@example.fr>\nSubject: Bonjour\n"
       "X-Mailer: Foo 1.0\n\nSalut.\n");
  h.fe->textComplete = 1;
  BeginEmailHeaders(state);
  EXPECT_TRUE(ReadEmailHeaders(*h.fe, state));
  EXPECT_FALSE(state.active);
  EXPECT_TRUE(InOrder({"De", "Jean", "Dupont", "Sujet", "Bonjour"})) << h.Spoken();
  // "Salut" belongs to this list because the reader stops at the blank line and leaves the body in
  // the input.
  for (const char* hidden : {"Received", "mx", "jean@", "example", "Mailer", "Foo", "Salut"}) {
    EXPECT_FALSE(Speaks(hidden)) << hidden << " in " << h.Spoken();
  }
  // The block ends with a period and a line feed of list 3.
  TextToken* lf = h.fe->lastToken;
  ASSERT_NE(lf->prev, nullptr);
  EXPECT_STREQ(lf->text, "\n");
  EXPECT_STREQ(lf->prev->text, ".");
  EXPECT_EQ(lf->listId, HEADER_END_LIST);
  EXPECT_EQ(lf->prev->listId, HEADER_END_LIST);

  // The body is now added behind the header lines, which stay in the list.
  h.fe->FillTokens();
  EXPECT_TRUE(InOrder({"Sujet", "Bonjour", "Salut"})) << h.Spoken();
}

// With no name to speak, the address itself is read, '@' as " at " and '.' as " dot ". A block
// that opens with Return-Path counts as a mail just as one that opens with Received does.
TEST_F(EmailTest, FromWithoutNameSpellsTheAddress) {
  Feed("Return-Path: <x@y>\nFrom: jean@example.fr\nCc: Paul\nBcc: Anne\n\n");
  h.fe->textComplete = 1;
  BeginEmailHeaders(state);
  EXPECT_TRUE(ReadEmailHeaders(*h.fe, state));
  EXPECT_TRUE(InOrder({"De", "jean", "at", "example", "dot", "fr", "C.C", "Paul", "B.C.C", "Anne"})) << h.Spoken();
}

// The first line decides: it carries none of the opening headers, so the later "From:" is plain
// text. The reader still reports that it is done, with the first line already in the list.
TEST_F(EmailTest, TextThatIsNotAMailIsReadAsText) {
  Feed("Bonjour Marie\nFrom: nobody\n");
  h.fe->textComplete = 1;
  BeginEmailHeaders(state);
  EXPECT_TRUE(ReadEmailHeaders(*h.fe, state));
  EXPECT_TRUE(InOrder({"Bonjour", "Marie"}));
  h.fe->FillTokens();
  EXPECT_TRUE(InOrder({"Bonjour", "Marie", "From", "nobody"})) << h.Spoken();
  EXPECT_FALSE(Speaks("De"));
}

TEST_F(EmailTest, HeaderBlockArrivingInPiecesSkipsWhatItMustSkip) {
  // The break falls inside "secret", so a reader that forgot between calls that it was skipping a
  // line would speak "ret".
  Feed("Received: from a host with a rather long name\nX-Spam-Status: sec");
  BeginEmailHeaders(state);
  EXPECT_FALSE(ReadEmailHeaders(*h.fe, state));  // the line is not complete: wait
  EXPECT_TRUE(state.active);
  EXPECT_EQ(h.fe->tokenCount, 0);
  Feed("ret\nSubject: Hi\n\nBody\n");
  h.fe->textComplete = 1;
  EXPECT_TRUE(ReadEmailHeaders(*h.fe, state));
  EXPECT_FALSE(Speaks("secret"));
  EXPECT_FALSE(Speaks("ret"));
  EXPECT_TRUE(InOrder({"Sujet", "Hi"})) << h.Spoken();
  h.fe->FillTokens();
  EXPECT_TRUE(InOrder({"Sujet", "Hi", "Body"})) << h.Spoken();
}

TEST_F(EmailTest, TheFrontEndReadsTheHeadersAsTheTextArrives) {
  // With the hook installed the front end calls the reader itself, so this test covers the same
  // split through Reset and FillTokens.
  h.ops.ReadEmailHeaders = &ReadEmailHeaders;
  Feed("Received: from a host with a rather long name\nX-Spam-Status: sec");
  h.fe->Reset();  // starts the header block
  EXPECT_TRUE(h.fe->emailHeaders.active);
  EXPECT_EQ(h.fe->FillTokens(), 0);  // the open header line holds everything back
  EXPECT_EQ(h.fe->tokenCount, 0);
  Feed("ret\nSubject: Hi\n\nBody\n");
  h.fe->textComplete = 1;
  h.fe->FillTokens();
  EXPECT_FALSE(h.fe->emailHeaders.active);
  EXPECT_FALSE(Speaks("ret"));
  EXPECT_TRUE(InOrder({"Sujet", "Hi", "Body"})) << h.Spoken();
}

// The hook is installed here too, so it is the text mode that keeps the headers from being read.
TEST_F(EmailTest, OutsideEmailModeTheFrontEndReadsNoHeaders) {
  h.ops.ReadEmailHeaders = &ReadEmailHeaders;
  h.fe->textMode = TEXT_MODE_NORMAL;
  Feed("Received: x\nSubject: y\n");
  h.fe->textComplete = 1;
  h.fe->Reset();
  h.fe->FillTokens();
  EXPECT_TRUE(InOrder({"Received", "x", "Subject", "y"})) << h.Spoken();
  EXPECT_FALSE(Speaks("Sujet"));
}

// A client marks a text as a mail by starting it with ESC [4X while the front end is in the
// normal mode: the header block of that same text is read.
class EmailSwitchTest : public EmailTest {
 protected:
  EmailSwitchTest() {
    h.ops.ReadEmailHeaders = &ReadEmailHeaders;
    // The base constructor has already chosen the e-mail mode, and this takes it back.
    h.fe->textMode = TEXT_MODE_NORMAL;
  }

  // Feeds the whole block and reads it as the front end does at the start of a text block.
  void ReadBlock(const std::string& text) {
    Feed(text);
    h.fe->textComplete = 1;
    // Reset comes after Feed and before FillTokens: it keeps the characters already fed and starts
    // the block that FillTokens then reads.
    h.fe->Reset();
    h.fe->FillTokens();
  }
};

const char kMail[] = "Received: from mx by host\nFrom: Jean Dupont <jean@example.fr>\nSubject: Bonjour\n\nSalut.\n";

TEST_F(EmailSwitchTest, SwitchAtTheStartOfTheBlockReadsItsHeaders) {
  ReadBlock(std::string("\x1b[4X") + kMail);
  EXPECT_EQ(h.fe->textMode, TEXT_MODE_EMAIL);
  EXPECT_FALSE(h.fe->emailHeaders.active);
  // The closing period and line feed are separate tokens, so ".\n" is found only if the period
  // carries no delimiter.
  EXPECT_TRUE(InOrder({" De: ", "Jean", "Dupont", " Sujet: ", "Bonjour", ".\n", "Salut"})) << h.Spoken();
  for (const char* hidden : {"Received", "mx", "From", "Subject", "jean@", "example"}) {
    EXPECT_FALSE(Speaks(hidden)) << hidden << " in " << h.Spoken();
  }
  EXPECT_TRUE(h.Consistent());
}

// The counterpart of the test above: without the sequence the header names and the address are
// spoken as they stand.
TEST_F(EmailSwitchTest, TheSameMailWithoutTheSwitchIsReadAsText) {
  ReadBlock(kMail);
  EXPECT_EQ(h.fe->textMode, TEXT_MODE_NORMAL);
  EXPECT_TRUE(InOrder({"Received", "From", "Jean", "Dupont", "jean", "Subject", "Bonjour", "Salut"})) << h.Spoken();
  EXPECT_FALSE(Speaks("De:"));
  EXPECT_FALSE(Speaks("Sujet"));
}

// Other sequences, spaces and line feeds do not end the start of the block, and the earlier
// sequence keeps its place in the list.
TEST_F(EmailSwitchTest, ControlSequencesAndBlanksMayStandBeforeTheSwitch) {
  ReadBlock(std::string("\x1b[3V \n\x1b[4X") + kMail);
  EXPECT_TRUE(InOrder({"\x1b[3V", " De: ", "Jean", "Dupont", " Sujet: ", "Bonjour", "Salut"})) << h.Spoken();
  EXPECT_FALSE(Speaks("Received"));
}

TEST_F(EmailSwitchTest, HeadersAfterTheSwitchMayArriveInPieces) {
  Feed("\x1b[4XReceived: from a host with a rather long name\nX-Spam-Status: sec");
  h.fe->Reset();
  EXPECT_EQ(h.fe->FillTokens(), 0);  // the open header line holds everything back
  EXPECT_TRUE(h.fe->emailHeaders.active);
  // Not even the switch has left a token yet, though it has already started the header block.
  EXPECT_EQ(h.fe->tokenCount, 0);
  Feed("ret\nSubject: Hi\n\nBody\n");
  h.fe->textComplete = 1;
  h.fe->FillTokens();
  EXPECT_FALSE(h.fe->emailHeaders.active);
  EXPECT_FALSE(Speaks("ret"));
  EXPECT_FALSE(Speaks("Received"));
  EXPECT_TRUE(InOrder({" Sujet: ", "Hi", "Body"})) << h.Spoken();
}

// One word before the switch is enough: the mode changes, but the header lines behind it are read
// as text.
TEST_F(EmailSwitchTest, SwitchInsideTheTextReadsNoHeaders) {
  ReadBlock(std::string("Bonjour\n\x1b[4X") + kMail);
  EXPECT_EQ(h.fe->textMode, TEXT_MODE_EMAIL);
  EXPECT_TRUE(InOrder({"Bonjour", "Received", "From", "Jean", "Subject", "Bonjour", "Salut"})) << h.Spoken();
  EXPECT_FALSE(Speaks("De:"));
  EXPECT_FALSE(Speaks("Sujet"));
}

TEST_F(EmailTest, ControlSequencesInHeadersAreKept) {
  // The subject line has no line feed and must still be spoken.
  Feed("Received: x\nSubject: y");
  ASSERT_TRUE(PutEndOfText(*h.ctx));
  h.fe->textComplete = 1;
  BeginEmailHeaders(state);
  EXPECT_TRUE(ReadEmailHeaders(*h.fe, state));
  int controls = 0;
  // Class 84 marks the control sequences in the list, and two are expected.
  for (TextToken* t = h.fe->head.next; t != nullptr; t = t->next) controls += HasClass(84, &t->classes) ? 1 : 0;
  EXPECT_EQ(controls, 2);
  EXPECT_TRUE(InOrder({"Sujet", "y"})) << h.Spoken();
}

TEST_F(EmailTest, ThreeQuotedLinesAreAnnouncedOnceAtStartAndOnceAfter) {
  const char body[] = "Bonjour\n> un\n> deux\n> trois\nFin\n";
  // The text goes straight to the tokeniser and not through the input ring. The - 1 leaves out the
  // terminating zero.
  h.fe->TokeniseString(body, static_cast<int32_t>(sizeof body - 1));
  EXPECT_EQ(CountReadings("[quote start]"), 1);
  EXPECT_EQ(CountReadings("[quote end]"), 1);
  EXPECT_TRUE(InOrder({"Bonjour", "[quote start]", "un", "deux", "trois", "[quote end]", "Fin"})) << h.Spoken();
  EXPECT_FALSE(Speaks(">"));
  // The unquoted line "Fin" has closed the quote, so nothing carries over into later text.
  EXPECT_FALSE(h.fe->quote.inQuote);
  EXPECT_TRUE(h.Consistent());
}

// The result is 2 where a quote opens or closes and 1 where nothing changes. The line feeds get
// class 85 by hand because Add does not classify.
TEST_F(EmailTest, DetectQuotedTextResults) {
  TextToken* lf = h.Add("\n", ' ', {85});
  TextToken* q = h.Add(">>", ' ');
  EXPECT_EQ(DetectQuotedText(*h.fe, q), 2);
  EXPECT_EQ(h.fe->quote.prefixLength, 2);
  h.Add("\n", ' ', {85});
  TextToken* q2 = h.Add(">>", ' ');
  EXPECT_EQ(DetectQuotedText(*h.fe, q2), 1);
  // A repeated prefix inside the quote is marked with class 83.
  EXPECT_TRUE(HasClass(83, &q2->classes));
  h.Add("\n", ' ', {85});
  TextToken* plain = h.Add("mot", ' ');
  EXPECT_EQ(DetectQuotedText(*h.fe, plain), 2);
  h.Add("\n", ' ', {85});
  TextToken* plain2 = h.Add("mot", ' ');
  EXPECT_EQ(DetectQuotedText(*h.fe, plain2), 1);
  EXPECT_EQ(lf->next->reading != nullptr, true);  // the start announcement stands before the prefix
}

}  // namespace
}  // namespace vlmr::test

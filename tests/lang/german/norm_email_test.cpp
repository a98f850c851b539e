// E-mail mode of the German normaliser: the header block read with the German phrases, the
// hidden headers left out, and quoted text announced.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "lang/german/norm_tables.h"
#include "norm_harness.h"

namespace de::test {
namespace {

// The mail as spoken by the German normaliser in e-mail mode (blanks collapsed).
std::string ReadMail(const std::string& text) { return vlmr::test::ReadMail(FrontEndTable(), text); }

using vlmr::test::InOrder;

TEST(GermanMail, HeadersAreReadWithTheGermanWordsThenTheBody) {
  const std::string spoken = ReadMail(
      "Received: from mx.example.de by relay\nFrom: Hans Meier <hans@example.de>\n"
      "Subject: Termin\nDate: Mon, 3 Apr 2000\nX-Mailer: Post\n\nHallo Anna.\n> Kommst du?\n> Ja.\nGruss.\n");
  EXPECT_TRUE(InOrder(spoken, {"Von: Hans Meier", "Betrifft: Termin", "Datum:", "Hallo Anna.",
                               "Achtung: Anfang des eingesetzten textes.", "Kommst du", "Ja.",
                               "Achtung: Ende des eingesetzten textes.", "Gruss."}))
      << spoken;
  for (const char* hidden : {"Received", "relay", "hans@", "Mailer", ">"}) {
    EXPECT_EQ(spoken.find(hidden), std::string::npos) << hidden << " in: " << spoken;
  }
}

TEST(GermanMail, AnAddressIsReadWithEttAndPunkt) {
  const std::string spoken = ReadMail("Return-Path: <x@y.de>\nFrom: hans@example.de\n\nHallo.\n");
  EXPECT_TRUE(InOrder(spoken, {"Von: hans Ett: example Punkt", "Hallo."})) << "[" << spoken << "]";
}

TEST(GermanMail, TheQuotationPhrasesAreThoseOfTheTable) {
  EXPECT_STREQ(EmailPhrases.quoteStart, QuoteStartPhrase);
  EXPECT_STREQ(EmailPhrases.quoteEnd, QuoteEndPhrase);
}

}  // namespace
}  // namespace de::test

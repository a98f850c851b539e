// E-mail mode of the French normaliser: the header block read with the French phrases, also when
// it is longer than the input ring and arrives over several feeds, and quoted text announced.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "norm_harness.h"

namespace fr::test {
namespace {

// The mail as spoken by the French normaliser in e-mail mode (blanks collapsed).
std::string ReadMail(const std::string& text) { return vlmr::test::ReadMail(FrontEndTable(), text); }

using vlmr::test::InOrder;

TEST(FrenchMail, HeadersAreReadWithTheFrenchWordsThenTheBody) {
  const std::string spoken = ReadMail(
      "Received: from mx.example.fr by relay\nFrom: Jean Dupont <jean@example.fr>\n"
      "Subject: Rendez-vous\nX-Mailer: Courrier\n\nBonjour Marie.\n> Tu viens ?\n> Oui.\nA bient\xF4t.\n");
  EXPECT_TRUE(InOrder(spoken, {"De: Jean Dupont", "Sujet: Rendez", "vous", "Bonjour Marie.",
                               "Attention: D\xE9" "but du texte ins\xE9r\xE9.", "Tu viens", "Oui.",
                               "Attention: Fin du texte ins\xE9r\xE9.", "bient\xF4t."}))
      << spoken;
  for (const char* hidden : {"Received", "relay", "jean@", "example", "Mailer", "Courrier", ">"}) {
    EXPECT_EQ(spoken.find(hidden), std::string::npos) << hidden << " in: " << spoken;
  }
}

TEST(FrenchMail, AnAddressWithoutANameIsSpelledWithTheFrenchWords) {
  const std::string spoken = ReadMail("Return-Path: <x@y.fr>\nFrom: jean@example.fr\n\nSalut.\n");
  // "fr" has no vowel: the rules spell it, as a French reader says the end of an address.
  EXPECT_TRUE(InOrder(spoken, {"De: jean \xE0: example Point: F R", "Salut."})) << spoken;
}

TEST(FrenchMail, AHeaderBlockLongerThanTheInputRingIsNeverSpoken) {
  std::string mail;
  for (int k = 0; k < 80; ++k) mail += "Received: from relay by gateway with a rather long trace line\n";
  ASSERT_GT(mail.size(), static_cast<size_t>(vlmr::INPUT_RING_SIZE));
  mail += "Subject: Bonjour\n\nCorps du message.\n";
  const std::string spoken = ReadMail(mail);
  EXPECT_TRUE(InOrder(spoken, {"Sujet: Bonjour", "Corps du message."})) << spoken;
  for (const char* hidden : {"Received", "relay", "gateway", "trace"}) {
    EXPECT_EQ(spoken.find(hidden), std::string::npos) << hidden;
  }
}

// A client marks a text as a mail by starting it with ESC [4X (the e-mail context): the French
// engine, in the normal text mode until then, reads that text's headers.
constexpr char kSmallMail[] =
    "Received: from mx.example.fr by relay\nFrom: Jean Dupont <jean@example.fr>\nSubject: Rendez-vous\n\n"
    "Bonjour Marie.\n";

TEST(FrenchMail, ATextThatStartsWithTheMailSwitchHasItsHeadersRead) {
  const EngineReading r = ReadInEngine(std::string("\x1b[4X") + kSmallMail, Module());
  ASSERT_TRUE(r.run.finished);
  EXPECT_EQ(r.textDone, 1u);
  const std::string spoken = Collapse(r.text);
  EXPECT_TRUE(InOrder(spoken, {"De: Jean Dupont", "Sujet: Rendez", "vous", "Bonjour Marie."})) << spoken;
  for (const char* hidden : {"Received", "relay", "From", "Subject", "jean@", "example"}) {
    EXPECT_EQ(spoken.find(hidden), std::string::npos) << hidden << " in: " << spoken;
  }
}

TEST(FrenchMail, TheSameTextWithoutTheSwitchIsReadAsText) {
  const EngineReading r = ReadInEngine(kSmallMail, Module());
  ASSERT_TRUE(r.run.finished);
  const std::string spoken = Collapse(r.text);
  EXPECT_TRUE(InOrder(spoken, {"Received", "From", "Jean Dupont", "Subject", "Rendez", "Bonjour Marie."})) << spoken;
  EXPECT_EQ(spoken.find("De:"), std::string::npos) << spoken;
  EXPECT_EQ(spoken.find("Sujet:"), std::string::npos) << spoken;
}

TEST(FrenchMail, TheMailSwitchInsideATextReadsNoHeaders) {
  const EngineReading r = ReadInEngine(std::string("Voici.\n\x1b[4X") + kSmallMail, Module());
  ASSERT_TRUE(r.run.finished);
  const std::string spoken = Collapse(r.text);
  EXPECT_TRUE(InOrder(spoken, {"Voici.", "Received", "From", "Jean Dupont", "Subject", "Bonjour Marie."})) << spoken;
  EXPECT_EQ(spoken.find("De:"), std::string::npos) << spoken;
  EXPECT_EQ(spoken.find("Sujet:"), std::string::npos) << spoken;
}

TEST(FrenchMail, TextThatIsNotAMailIsReadAsText) {
  EXPECT_EQ(ReadMail("Bonjour Marie.\nFrom: personne\n"), "Bonjour Marie. From: personne");
}

}  // namespace
}  // namespace fr::test

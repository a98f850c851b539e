// E-mail mode of the Italian normaliser: the header block read with the Italian header words,
// and quoted text announced in Italian.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "norm_harness.h"

namespace it::test {
namespace {

// The mail as spoken by the Italian normaliser in e-mail mode (blanks collapsed).
std::string ReadMail(const std::string& text) { return vlmr::test::ReadMail(FrontEndTable(), text); }

using vlmr::test::InOrder;

TEST(ItalianMail, HeadersAreReadWithTheItalianWordsThenTheBody) {
  const std::string spoken = ReadMail(
      "Received: from mx.esempio.it by relay\nFrom: Mario Rossi <mario@esempio.it>\n"
      "Subject: Riunione\nDate: Mon, 3 May 2021\n\n"
      "Ciao Anna.\n> Vieni domani?\n> Certo.\nA presto.\n");
  EXPECT_TRUE(InOrder(spoken, {"Da: Mario Rossi", "Oggetto: Riunione", "Data: luned\xEC, tre maggio", "Ciao Anna.",
                               "Inizio del testo inserito.", "Vieni domani", "Certo.",
                               "Fine del testo inserito.", "A presto."}))
      << spoken;
  for (const char* hidden : {"Received", "relay", "mario@", ">", "Subject", "From"}) {
    EXPECT_EQ(spoken.find(hidden), std::string::npos) << hidden << " in: " << spoken;
  }
}

TEST(ItalianMail, AnAddressWithoutANameIsReadWithTheItalianWords) {
  const std::string spoken = ReadMail("Return-Path: <x@y.it>\nFrom: mario@esempio.com\n\nSalve.\n");
  EXPECT_TRUE(InOrder(spoken, {"Da: mario A", "esempio Punto: com", "Salve."})) << spoken;
}

}  // namespace
}  // namespace it::test

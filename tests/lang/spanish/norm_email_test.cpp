// E-mail mode of the Spanish normaliser: the header block read with the Spanish header words,
// and quoted text announced in Spanish.
#include <gtest/gtest.h>

#include <string>

#include "norm_harness.h"

namespace es::test {
namespace {

// The mail as spoken by the Spanish normaliser in e-mail mode (blanks collapsed).
std::string ReadMail(const std::string& text) { return vlmr::test::ReadMail(FrontEndTable(), text); }

using vlmr::test::InOrder;

TEST(SpanishMail, HeadersAreReadWithTheSpanishWordsThenTheBody) {
  const std::string spoken = ReadMail(
      "Received: from mx.ejemplo.es by relay\nFrom: Ana Ruiz <ana@ejemplo.es>\n"
      "Subject: Reuni\xF3n\nDate: Mon, 3 May 2021\nCc: Luis\n\n"
      "Hola Pedro.\n> Vienes ma\xF1" "ana?\n> Claro.\nHasta luego.\n");
  EXPECT_TRUE(InOrder(spoken, {"De: Ana Ruiz", "Asunto: Reuni\xF3n", "Fecha: lunes, tres mayo", "C C : Luis",
                               "Hola Pedro.", "Atenci\xF3n: comienzo del texto citado.", "Vienes",
                               "Claro.", "Atenci\xF3n: fin del texto citado.", "Hasta luego."}))
      << spoken;
  for (const char* hidden : {"Received", "relay", "ana@", ">", "Subject", "From", "Achtung", "Ett"}) {
    EXPECT_EQ(spoken.find(hidden), std::string::npos) << hidden << " in: " << spoken;
  }
}

TEST(SpanishMail, AnAddressWithoutANameIsReadWithTheSpanishWords) {
  const std::string spoken = ReadMail("Return-Path: <x@y.es>\nFrom: ana@ejemplo.com\n\nSaludos.\n");
  EXPECT_TRUE(InOrder(spoken, {"De: ana arroba ejemplo Punto: com", "Saludos."})) << spoken;
}

}  // namespace
}  // namespace es::test

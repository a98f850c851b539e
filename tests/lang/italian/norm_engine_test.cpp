// Numbers, signs and abbreviations in running Italian text through the whole engine with the
// normaliser bound: the phonemes it collects (as the Phoneme call returns them, the sentence
// period included) are those of the same sentence with the words written out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lang/italian/alphabet.h"
#include "lang/italian/italian_module.h"
#include "lang/italian/prosody.h"
#include "pipeline/engine_context.h"
#include "pipeline/owner.h"
#include "support/collected_phonemes.h"

namespace it {
namespace {

// Checks that figures, signs and abbreviations inside Italian sentences come out as the same
// phonemes as the sentence spelled in words. A test fills a table of pairs, the short form first
// and the written form second, and hands it as a range to a shared checker. The checker receives
// the phoneme function by pointer, and that function runs one text through the engine with or
// without the normaliser, gathering the phoneme bytes in this sink's string.
struct Sink final : PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text += static_cast<char>(b); }
};

// The engine phonemes of a text (Windows-1252), through the normaliser when asked.
std::string Phonemes(const std::string& text, bool normalise) {
  return vlmr::test::CollectedPhonemes<Sink>(Module(), &SetPhonemeSink, text, normalise);
}

using Case = vlmr::test::WrittenCase;

void ExpectSpokenAsWritten(const Case* begin, const Case* end) {
  vlmr::test::ExpectSpokenAsWritten(&Phonemes, begin, end);
}

// "2000 L'Italia" puts an L straight after a number, so only the apostrophe keeps it from being
// read as 2000 lire. With a real lira sign the currency word follows the amount even if the sign
// came first: "L. 5.000" gives "cinque mila lire".
TEST(ItalianNormEngine, TheElidedArticleLIsNoLira) {
  const Case cases[] = {
      {"L'anno 2000 fu bello.", "L'anno due mila fu bello."},
      {"Nel 2000 L'Italia vinse.", "Nel due mila L'Italia vinse."},
      {"Costa L. 5.000 al chilo.", "Costa cinque mila lire al chilo."},
      {"Costa 5.000 L al chilo.", "Costa cinque mila lire al chilo."},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// The capital in "Poi" marks a new sentence, so the period must survive the expansion of the token
// before it, even where it could belong to an abbreviation such as "kg.".
TEST(ItalianNormEngine, TheSentencePeriodStaysAfterTimesUnitsCurrenciesAndFractions) {
  const Case cases[] = {
      {"Alle 15:30. Poi a casa.", "Alle quindici e trenta. Poi a casa."},
      {"Pesa 5 kg. Poi basta.", "Pesa cinque chilogrammi. Poi basta."},
      {"Costa 5 \x80. Poi basta.", "Costa cinque euro. Poi basta."},
      {"Sono le 2 e 1/2. Poi basta.", "Sono le due e mezzo. Poi basta."},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// The following word decides the form: "una" before feminine "mela", "un" before "gatto", "uno"
// before the z of "zaino". With only punctuation after it, the 1 is the pronoun "uno".
TEST(ItalianNormEngine, OneBeforeANounTakesTheArticlesForm) {
  const Case cases[] = {
      {"Ho comprato 1 mela.", "Ho comprato una mela."},
      {"Ho 1 gatto.", "Ho un gatto."},
      {"Ho 1 zaino.", "Ho uno zaino."},
      {"Ne ho 1.", "Ne ho uno."},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// XXIII is 23, hence "ventitreesimo". XV follows no name and is an ordinal because of "sec."; that
// period belongs to the abbreviation, so the written form ends without one.
TEST(ItalianNormEngine, ARomanNumeralAfterANameIsAnOrdinal) {
  const Case cases[] = {
      {"Giovanni XXIII fu papa.", "Giovanni ventitreesimo fu papa."},
      {"Luigi IX era re.", "Luigi nono era re."},
      {"nel XV sec.", "nel quindicesimo secolo"},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// Agreement is with the expanded word, not the abbreviation: "h" becomes feminine "ora" and elides
// to "un'ora", while "dozz" becomes "dozzina" and takes "una".
TEST(ItalianNormEngine, OneBeforeAUnitAgreesWithTheUnitsWord) {
  const Case cases[] = {
      {"Ci vuole 1 h di viaggio.", "Ci vuole un'ora di viaggio."},
      {"Dista 1 km da qui.", "Dista un chilometro da qui."},
      {"Ho bevuto 2 l di latte.", "Ho bevuto due litri di latte."},
      {"Servono 1 dozz di uova.", "Servono una dozzina di uova."},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// Spelling runs over both groups of "06 1234" but ends at the comma, so the later 35 is
// "trentacinque" again. In "Il fax nuovo costa 40" other words stand between, and 40 stays a
// cardinal.
TEST(ItalianNormEngine, OnlyTheNumberRightAfterATelephoneOrAddressWordIsSpelled) {
  const Case cases[] = {
      {"La casa ha 35 stanze.", "La casa ha trentacinque stanze."},
      {"La casa costa 90 euro.", "La casa costa novanta euro."},
      {"In ufficio lavorano 12 persone.", "In ufficio lavorano dodici persone."},
      {"Il fax nuovo costa 40 euro.", "Il fax nuovo costa quaranta euro."},
      {"Chiama tra 10 minuti.", "Chiama tra dieci minuti."},
      {"Telefono 06 1234, la casa ha 35 stanze.", "Telefono zero sei uno due tre quattro, la casa ha trentacinque stanze."},
      {"Tel. 06 1234.", "Telefono zero sei uno due tre quattro."},
      {"Prefisso 02, poi il numero.", "Prefisso zero due, poi il numero."},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// In Windows-1252 \xB2 and \xB3 are the superscript 2 and 3. The adjective follows the count along
// with the unit: "metri quadrati" for 60, "centimetro quadrato" for 1.
TEST(ItalianNormEngine, SquareAndCubicUnits) {
  const Case cases[] = {
      {"La casa ha 60 m\xB2.", "La casa ha sessanta metri quadrati."},
      {"Sono 3 km\xB2 di bosco.", "Sono tre chilometri quadrati di bosco."},
      {"Misura 1 cm\xB2.", "Misura un centimetro quadrato."},
      {"Ci stanno 2 m\xB3 d'acqua.", "Ci stanno due metri cubi d'acqua."},
      {"Basta 1 m\xB3, non di pi\xF9.", "Basta un metro cubo, non di pi\xF9."},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// The middle field is the month: 2031-03-09 is 9 March, not 3 September. The spoken order is day,
// month, year, and day 01 becomes the ordinal "primo".
TEST(ItalianNormEngine, YearFirstDatesReadAsDates) {
  const Case cases[] = {
      {"\xC8 nato il 2031-03-09.", "\xC8 nato il nove marzo due mila trentuno."},
      {"La riunione \xE8 il 1999-07-21, alle dieci.", "La riunione \xE8 il ventuno luglio mille nove cento novantanove, alle dieci."},
      {"Dal 2024-12-01 si cambia.", "Dal primo dicembre due mila ventiquattro si cambia."},
      {"Scade il 2030-02-14!", "Scade il quattordici febbraio due mila trenta!"},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

TEST(ItalianNormEngine, CurrenciesAreSaidBeforePunctuation) {
  // Literals such as "\x80" "5" are split because a hex escape takes in all hex digits that
  // follow; joined, the 5 would become part of the escape. In "7,80" the currency word replaces
  // the comma: "sette euro ottanta".
  const Case cases[] = {
      {"Costa $5.", "Costa cinque dollari."},
      {"Costa \xA3" "5!", "Costa cinque sterline!"},
      {"Costa \x80" "5, non di pi\xF9.", "Costa cinque euro, non di pi\xF9."},
      {"Costa \xA5" "20?", "Costa venti yen?"},
      {"Costa 3 \x80; poi basta.", "Costa tre euro; poi basta."},
      {"Costa 7,80 \x80.", "Costa sette euro ottanta."},
      {"Costa 5 \xA3", "Costa cinque sterline"},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace it

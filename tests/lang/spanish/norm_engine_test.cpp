// Numbers, signs and abbreviations in running Spanish text through the whole engine with the
// normaliser bound: the phonemes it collects (as the Phoneme call returns them, the sentence
// period included) are those of the same sentence with the words written out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lang/spanish/alphabet.h"
#include "lang/spanish/spanish_module.h"
#include "lang/spanish/prosody.h"
#include "pipeline/engine_context.h"
#include "pipeline/owner.h"
#include "support/collected_phonemes.h"

namespace es {
namespace {

// Sink gathers the phoneme bytes of one run into a string, Phonemes runs a text through the engine
// with such a sink, and ExpectSpokenAsWritten passes Phonemes and a table of cases to the shared
// helper. Each case pairs a text with its wording in full, so no phoneme string is spelled out
// here and a failure points at the words chosen for a number, sign or abbreviation.
struct Sink final : PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text += static_cast<char>(b); }
};

// The engine phonemes of a text (Windows-1252), through the normaliser when asked.
std::string Phonemes(const std::string& text, bool normalise) {
  // The helper is given the language module, the function that installs a sink and the sink type.
  // The flag is passed on unchanged, so one function serves for runs with and without the
  // normaliser.
  return vlmr::test::CollectedPhonemes<Sink>(Module(), &SetPhonemeSink, text, normalise);
}

using Case = vlmr::test::WrittenCase;

void ExpectSpokenAsWritten(const Case* begin, const Case* end) {
  vlmr::test::ExpectSpokenAsWritten(&Phonemes, begin, end);
}

// The number takes the gender of its noun: 900 is novecientas before personas. 1492 begins with a
// bare mil, not un mil.
TEST(SpanishNormEngine, HundredsReadAsWritten) {
  const Case cases[] = {
      {"Hay 400 libros.", "Hay cuatrocientos libros."},
      {"Hay 700 coches.", "Hay setecientos coches."},
      {"Son 800 euros.", "Son ochocientos euros."},
      {"Vinieron 900 personas.", "Vinieron novecientas personas."},
      {"En 1492 lleg\xF3 Col\xF3n.", "En mil cuatrocientos noventa y dos lleg\xF3 Col\xF3n."},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// One value, three endings: 21 is veintiuno at the end of a sentence and veintiún before años,
// while in 201 personas both the hundreds and the one turn feminine, doscientas una.
TEST(SpanishNormEngine, UnoAtTheEndUnaBeforeAFeminineNoun) {
  const Case cases[] = {
      {"Es el cap\xEDtulo XXI.", "Es el cap\xEDtulo veintiuno."},
      {"Hay 201 personas.", "Hay doscientas una personas."},
      {"Ten\xED" "a 301 ovejas.", "Ten\xED" "a trescientas una ovejas."},
      {"Tengo 21 a\xF1os.", "Tengo veinti\xFAn a\xF1os."},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// A comma before three digits groups thousands, so 5,000 is cinco mil. After a dollar sign the
// period splits the amount instead: $2.50 gives 2 dollars and 50 centavos, with the currency said
// after its number.
TEST(SpanishNormEngine, AmountsAndGroupedDigits) {
  const Case cases[] = {
      {"Cost\xF3 $2.50 en total.", "Cost\xF3 dos d\xF3lares con cincuenta centavos en total."},
      {"Cost\xF3 $3.75.", "Cost\xF3 tres d\xF3lares con setenta y cinco centavos."},
      {"Son 5,000 personas.", "Son cinco mil personas."},
      {"Hab\xED" "a 3,000,000 de habitantes.", "Hab\xED" "a tres millones de habitantes."},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// The period of "No." must not end the sentence. Small numerals after a name are ordinals, larger
// ones cardinals: V is quinto but XIII is trece.
TEST(SpanishNormEngine, NumbersAfterNumeroAndRomanNumeralsAfterNames) {
  const Case cases[] = {
      {"Vive en el n\xFAmero 34.", "Vive en el n\xFAmero treinta y cuatro."},
      {"Vea la No. 5 del peri\xF3" "dico.", "Vea la n\xFAmero cinco del peri\xF3" "dico."},
      {"Carlos V fue rey.", "Carlos quinto fue rey."},
      {"Alfonso XIII rein\xF3.", "Alfonso trece rein\xF3."},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// The name alone decides the gender: the same V is quinta after Leonor and quinto after Carlos,
// the case that guards against making every numeral feminine.
TEST(SpanishNormEngine, RomanNumeralsAfterWomensNamesAreFeminine) {
  const Case cases[] = {
      {"Isabel I fue reina.", "Isabel primera fue reina."},
      {"Juana II de Navarra.", "Juana segunda de Navarra."},
      {"Leonor V lleg\xF3.", "Leonor quinta lleg\xF3."},
      {"Carlos V fue rey.", "Carlos quinto fue rey."},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// Blanks between digit groups are ambiguous. 91 234 56 78 is spelled digit by digit, but 12 345
// must stay one number, 12345. An unbroken run of nine digits is spelled too when teléfono comes
// before it.
TEST(SpanishNormEngine, TelephoneNumbersInGroupsAreSpelled) {
  const Case cases[] = {
      {"Llama al 91 234 56 78 hoy.", "Llama al nueve uno dos tres cuatro cinco seis siete ocho hoy."},
      {"Tel. 600 12 34 56 hoy.", "Tel\xE9" "fono seis cero cero uno dos tres cuatro cinco seis hoy."},
      {"Son 12 345 personas.", "Son doce mil trescientas cuarenta y cinco personas."},
      {"Llama al 91 234 56 78, por favor.", "Llama al nueve uno dos tres cuatro cinco seis siete ocho, por favor."},
      {"Mi tel\xE9" "fono es 612345678.", "Mi tel\xE9" "fono es seis uno dos tres cuatro cinco seis siete ocho."},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// The degree sign \xB0 and the ordinal sign \xBA must read alike, with or without a blank before
// them. The count still governs the noun, so 1 gives un grado.
TEST(SpanishNormEngine, DegreesNameTheirScale) {
  const Case cases[] = {
      {"Hace 25 \xB0" "C.", "Hace veinticinco grados Celsius."},
      {"Hace 25\xB0" "C hoy.", "Hace veinticinco grados Celsius hoy."},
      {"Hace 25 \xBA" "C hoy.", "Hace veinticinco grados Celsius hoy."},
      {"El agua hierve a 100\xBA" "C.", "El agua hierve a cien grados Celsius."},
      {"Marca 80 \xB0" "F.", "Marca ochenta grados Fahrenheit."},
      {"Marca 1\xB0" "C bajo cero.", "Marca un grado Celsius bajo cero."},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// The adjective follows the unit in number: 60 m\xB2 is metros cuadrados, 1 cm\xB2 is centímetro
// cuadrado.
TEST(SpanishNormEngine, SquareAndCubicUnits) {
  const Case cases[] = {
      {"El piso tiene 60 m\xB2.", "El piso tiene sesenta metros cuadrados."},
      {"Son 3 km\xB2 de bosque.", "Son tres kil\xF3metros cuadrados de bosque."},
      {"Mide 1 cm\xB2.", "Mide un cent\xEDmetro cuadrado."},
      {"Caben 2 m\xB3 de agua.", "Caben dos metros c\xFA" "bicos de agua."},
      {"Sobra 1 m\xB3, nada m\xE1s.", "Sobra un metro c\xFA" "bico, nada m\xE1s."},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// The plural depends on the whole value, not on the digits next to the unit: 1.001 ends in a group
// worth one, yet kilogramos is plural.
TEST(SpanishNormEngine, AUnitAfterAnyNumberButOneIsPlural) {
  const Case cases[] = {
      {"Son 1.200 km.", "Son mil doscientos kil\xF3metros."},
      {"Pesa 1.001 kg.", "Pesa mil un kilogramos."},
      {"Recorri\xF3 2.500 km en total.", "Recorri\xF3 dos mil quinientos kil\xF3metros en total."},
      {"Son 1 km.", "Son un kil\xF3metro."},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// The parts are spoken in reverse order, and leading zeros vanish: 2031-03-09 becomes day 9, month
// 3, year 2031. The mark after the day has to stay at the end of the date, after the year.
TEST(SpanishNormEngine, YearFirstDatesReadAsDates) {
  const Case cases[] = {
      {"Naci\xF3 el 2031-03-09.", "Naci\xF3 el nueve de marzo de dos mil treinta y uno."},
      {"La cita es el 1999-07-21, a las diez.",
       "La cita es el veintiuno de julio de mil novecientos noventa y nueve, a las diez."},
      {"Desde el 2024-12-25 hay nieve.", "Desde el veinticinco de diciembre de dos mil veinticuatro hay nieve."},
      {"El plazo acaba el 2030-02-14!", "El plazo acaba el catorce de febrero de dos mil treinta!"},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

// A sign before its number is spoken after it, and the punctuation must then follow the currency.
// With decimals the euro goes between the two parts: 1,50 gives un euro cincuenta. The last case
// has no closing mark at all.
TEST(SpanishNormEngine, CurrenciesAreSaidBeforePunctuation) {
  const Case cases[] = {
      {"Cuesta \xA3" "5.", "Cuesta cinco libras."},
      {"Cuesta $5, m\xE1s o menos.", "Cuesta cinco d\xF3lares, m\xE1s o menos."},
      {"Cuesta \xA5" "500!", "Cuesta quinientos yenes!"},
      {"\xBF" "Cuesta \x80" "5?", "\xBF" "Cuesta cinco euros?"},
      {"Cuesta \x80 2; es barato.", "Cuesta dos euros; es barato."},
      {"Cuesta 1,50 \x80.", "Cuesta un euro cincuenta."},
      {"Cuesta 7,80 \x80, m\xE1s o menos.", "Cuesta siete euros ochenta, m\xE1s o menos."},
      {"Cuesta 5 \xA3", "Cuesta cinco libras"},
  };
  ExpectSpokenAsWritten(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace es

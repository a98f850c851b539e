// Spanish text through the whole normaliser (tokeniser, classifier, dictionary, rule programs and
// reading actions): what reaches the parse ring, blanks collapsed. Text is Windows-1252.
#include <gtest/gtest.h>

#include <string>

#include "norm_harness.h"

namespace es {
namespace {

using test::Collapse;
using test::SpanishNormaliser;

struct Reading {
  const char* text;
  const char* normalised;
};

void ExpectReadings(const Reading* begin, const Reading* end) {
  SpanishNormaliser n;
  for (const Reading* r = begin; r != end; ++r) {
    EXPECT_EQ(Collapse(n.Normalise(r->text)), r->normalised) << r->text;
  }
}

TEST(SpanishNormText, ReadsDates) {
  const Reading cases[] = {
      {"El 14/07/1998 llegaron.", "El catorce de julio de mil novecientos noventa y ocho llegaron."},
      {"El 14-07-1998 llegaron.", "El catorce de julio de mil novecientos noventa y ocho llegaron."},
      {"El 14.07.1998 llegaron.", "El catorce de julio de mil novecientos noventa y ocho llegaron."},
      {"El 1/5/98 llegaron.", "El primero de mayo del noventa y ocho llegaron."},
      // From 2020 on too.
      {"El 14/07/2025 llegaron.", "El catorce de julio de dos mil veinticinco llegaron."},
      {"El 3/12/2099 llegaron.", "El tres de diciembre de dos mil noventa y nueve llegaron."},
      // A day and month with a year after a blank.
      {"Vino 14/7 2025 aqu\xED.", "Vino catorce de julio de dos mil veinticinco aqu\xED."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

TEST(SpanishNormText, PeriodsMakeADateOnlyWithAYearAboveSixty) {
  SpanishNormaliser n;
  const std::string read = Collapse(n.Normalise("Vea 1.5.45 ahora."));
  EXPECT_EQ(read.find("mayo"), std::string::npos) << read;
  EXPECT_EQ(read.find_first_of("0123456789"), std::string::npos) << read;
}

TEST(SpanishNormText, AMonthOutOfRangeIsNoDate) {
  SpanishNormaliser n;
  const std::string read = Collapse(n.Normalise("El 14/13/1998 llegaron."));
  EXPECT_EQ(read.find(" de "), std::string::npos) << read;
  EXPECT_EQ(read.find_first_of("0123456789"), std::string::npos) << read;
}

TEST(SpanishNormText, ReadsTimes) {
  const Reading cases[] = {
      {"10:30", "las diez y treinta"},
      {"Vino a las 10:30 hoy.", "Vino a las diez y treinta hoy."},
      {"Vino a las 10:00 hoy.", "Vino a las diez hoy."},
      {"1:15", "la una y quince"},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

TEST(SpanishNormText, ReadsOrdinalsAndFractions) {
  const Reading cases[] = {
      {"la 1\xAA vez", "la primera vez"},
      {"el 2\xBA piso", "el segundo piso"},
      {"el 21\xBA piso", "el vig\xE9simo primero piso"},
      // Before "de", a unit or an arithmetic word the second number is a denominator; alone the two
      // are read as numbers.
      {"Son 3/4 de litro", "Son tres quartos de litro"},
      {"Son 1/2 de litro", "Son un medio de litro"},
      {"Son 2/3 kg", "Son dos tercios kilogramos"},
      {"Son 7/12 de kilo", "Son siete doceavos de kilo"},
      {"Son 3/30 de kilo", "Son tres treintaavos de kilo"},
      {"3/4", "tres cuatro"},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

TEST(SpanishNormText, ReadsNumbers) {
  const Reading cases[] = {
      {"Llegaron 3.500 personas.", "Llegaron tres mil quinientas personas."},
      {"Llegaron 3.500 hombres.", "Llegaron tres mil quinientos hombres."},
      {"Lo dijo 21 veces.", "Lo dijo veintiuna veces."},
      {"Hay 31 coches.", "Hay treinta y un coches."},
      {"Hay 31 personas.", "Hay treinta y una personas."},
      {"Hay 100 casas.", "Hay cien casas."},
      {"Hay 2.000.000 casas.", "Hay dos millones casas."},
      {"Pesa 10,5 kilos.", "Pesa diez coma cinco kilos."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

// A count before its noun says "un" (veinti\xFAn, treinta y un), "una" before a feminine one, and
// "uno" where no noun follows.
TEST(SpanishNormText, ACountBeforeItsNounLosesTheFinalO) {
  const Reading cases[] = {
      {"Pesa 1 kg. Luego", "Pesa un kilogramo. Luego"},
      {"Tiene 1 a\xF1o.", "Tiene un a\xF1o."},
      {"Tiene 21 a\xF1os.", "Tiene veinti\xFAn a\xF1os."},
      {"Pesa 31 kg hoy.", "Pesa treinta y un kilogramos hoy."},
      {"Pesa 2001 kg hoy.", "Pesa dos mil un kilogramos hoy."},
      {"Tarda 1 hora.", "Tarda una hora."},
      {"Tarda 21 horas.", "Tarda veintiuna horas."},
      {"Cuesta $ 1 hoy.", "Cuesta un d\xF3lar hoy."},
      {"Gana 1 de cada 3.", "Gana uno de cada tres."},
      {"Es el n\xFAmero 1, luego", "Es el n\xFAmero uno, luego"},
      {"Es el n\xFAmero 21", "Es el n\xFAmero veintiuno"},
      {"Vino el 1, no el 2.", "Vino el uno, no el dos."},
      {"Suma 1 y 2 hoy.", "Suma uno y dos hoy."},
      {"El 1 es impar.", "El uno es impar."},
      {"Sube el 1 % hoy.", "Sube el uno por ciento hoy."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

// Zero and a number with decimals count as more than one.
TEST(SpanishNormText, ZeroAndDecimalsTakeThePlural) {
  const Reading cases[] = {
      {"Pesa 0 kg hoy.", "Pesa cero kilogramos hoy."},
      {"Pesa 0,5 kg hoy.", "Pesa cero coma cinco kilogramos hoy."},
      {"Pesa 2.001 kg hoy.", "Pesa dos mil un kilogramos hoy."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

// A sign with punctuation right after it is still found.
TEST(SpanishNormText, ReadsASignBeforePunctuation) {
  const Reading cases[] = {
      {"Cuesta 30 $. Luego", "Cuesta treinta d\xF3lares. Luego"},
      {"Cuesta 5 \x80, no m\xE1s.", "Cuesta cinco euros, no m\xE1s."},
      {"Sube (5%) hoy.", "Sube (cinco por ciento) hoy."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

// An abbreviation that ends the sentence keeps its period; a title or a word going on does not.
TEST(SpanishNormText, AnAbbreviationEndingTheSentenceKeepsItsPeriod) {
  const Reading cases[] = {
      {"Trajo peras, manzanas, etc.", "Trajo peras, manzanas, etc\xE9tera."},
      {"Trajo peras, etc. Luego se fue.", "Trajo peras, etc\xE9tera. Luego se fue."},
      {"Vive en EE.UU. Luego", "Vive en Estados Unidos. Luego"},
      {"Trajo peras, etc. \xBFVienes?", "Trajo peras, etc\xE9tera. \xBFVienes?"},
      {"Cuesta 5 \x80. \xA1Qu\xE9 caro!", "Cuesta cinco euros. \xA1Qu\xE9 caro!"},
      {"peras, manzanas, etc. y m\xE1s", "peras, manzanas, etc\xE9tera y m\xE1s"},
      {"Sr. Garc\xED" "a", "se\xF1or Garc\xED" "a"},
      {"Vino la Sra. L\xF3pez.", "Vino la se\xF1ora L\xF3pez."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

TEST(SpanishNormText, UnitsTakeThePluralAfterACount) {
  const Reading cases[] = {
      {"Pesa 1 kg hoy.", "Pesa un kilogramo hoy."},
      {"Pesa 3 kg hoy.", "Pesa tres kilogramos hoy."},
      {"Tarda 3 h hoy.", "Tarda tres horas hoy."},
      {"Tarda 1 h hoy.", "Tarda una hora hoy."},
      {"Mide 5 km2 hoy.", "Mide cinco kil\xF3metros cuadrados hoy."},
      {"Son 25 % hoy.", "Son veinticinco por ciento hoy."},
      {"Mide 5 m y tarda 3 s hoy.", "Mide cinco metros y tarda tres segundos hoy."},
      {"Cuesta 15 \x80 hoy.", "Cuesta quince euros hoy."},
      {"Hace 25 \xB0 hoy.", "Hace veinticinco grados hoy."},
      {"Cuesta 50 \xA2 hoy.", "Cuesta cincuenta centavos hoy."},
      {"Va a 100 km/h hoy.", "Va a cien kil\xF3metros por hora hoy."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

TEST(SpanishNormText, CurrenciesCountTheNumberAfterTheSign) {
  const Reading cases[] = {
      {"Cuesta US$ 5 hoy.", "Cuesta cinco d\xF3lares hoy."},
      {"Cuesta $ 1 hoy.", "Cuesta un d\xF3lar hoy."},
      {"Cuesta 7 ptas hoy.", "Cuesta siete pesetas hoy."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

TEST(SpanishNormText, ExpandsTitlesAndAbbreviations) {
  const Reading cases[] = {
      {"Sr. Garc\xED" "a", "se\xF1or Garc\xED" "a"},
      {"la Sra. Garc\xED" "a", "la se\xF1ora Garc\xED" "a"},
      {"Dr. Ruiz", "doctor Ruiz"},
      {"D. Pedro", "don Pedro"},
      {"viven en EE.UU. ahora", "viven en Estados Unidos ahora"},
      {"viven en EE UU ahora", "viven en Estados Unidos ahora"},
      {"frutas, p. ej. peras", "frutas, por ejemplo peras"},
      {"peras, manzanas, etc. y m\xE1s", "peras, manzanas, etc\xE9tera y m\xE1s"},
      {"Avda. de Am\xE9rica", "avenida de Am\xE9rica"},
      {"vino el lun 5 de mayo", "vino el lunes cinco de mayo"},
      {"el pr\xF3ximo mi\xE9 a las 5", "el pr\xF3ximo mi\xE9rcoles a las cinco"},
      // "mar" is March by a day or a year, Tuesday by a weekday word, else the sea.
      {"Llega el 5 de mar y se va.", "Llega el cinco de marzo y se va."},
      {"Llega el 5 mar 2020.", "Llega el cinco marzo dos mil veinte."},
      {"El mar est\xE1 en calma.", "El mar est\xE1 en calma."},
      {"C/ Mayor 5", "calle Mayor cinco"},
      // The conjunction that starts a sentence is a word, not a letter to spell.
      {"Y luego vino.", "y luego vino."},
      {"Le dije por fa que viniera.", "Le dije por favor que viniera."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

TEST(SpanishNormText, ReadsEmoticonsAndSigns) {
  const Reading cases[] = {
      {"Hola :-)", "Hola Sonrisa."},
      {"Hola ;-)", "Hola Gui\xF1o."},
      {"Hola :-(", "Hola Ce\xF1o fruncido."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

// The hundreds as written, masculine and feminine.
TEST(SpanishNormText, HundredsAreWrittenAsSpelled) {
  const Reading cases[] = {
      {"Hay 400 libros.", "Hay cuatrocientos libros."},
      {"Hay 400 casas.", "Hay cuatrocientas casas."},
      {"Hay 700 coches.", "Hay setecientos coches."},
      {"Son 800 euros.", "Son ochocientos euros."},
      {"Vinieron 900 personas.", "Vinieron novecientas personas."},
      {"En 1492 lleg\xF3 Col\xF3n.", "En mil cuatrocientos noventa y dos lleg\xF3 Col\xF3n."},
      {"En 1789 empez\xF3.", "En mil setecientos ochenta y nueve empez\xF3."},
      {"Tengo 500 pesos.", "Tengo quinientos pesos."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

// A final one: uno at the end and before punctuation or small words, un before a masculine
// noun, una before a feminine one (by the dictionary or the noun's ending).
TEST(SpanishNormText, FinalOneFollowsWhatComesAfterIt) {
  const Reading cases[] = {
      {"Es el cap\xEDtulo XXI.", "Es el cap\xEDtulo veintiuno."},
      {"El siglo XXI fue distinto.", "El siglo veintiuno fue distinto."},
      {"Hay 201 personas.", "Hay doscientas una personas."},
      {"Ten\xED" "a 301 ovejas.", "Ten\xED" "a trescientas una ovejas."},
      {"Ten\xED" "a 21 vacas.", "Ten\xED" "a veintiuna vacas."},
      {"Vinieron 31 ciudades.", "Vinieron treinta y una ciudades."},
      {"Le\xED 101 libros.", "Le\xED ciento un libros."},
      {"Es el 101.", "Es el ciento uno."},
      {"Tengo 21 a\xF1os.", "Tengo veinti\xFAn a\xF1os."},
      {"Tengo 31.", "Tengo treinta y uno."},
      {"Compr\xE9 41 libros.", "Compr\xE9 cuarenta y un libros."},
      {"Hay 1 perro.", "Hay un perro."},
      {"Tiene 21 problemas.", "Tiene veinti\xFAn problemas."},
      {"El 21/05/2021 fue.", "El veintiuno de mayo de dos mil veintiuno fue."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

// Dollar amounts with a decimal point, and thousands grouped with commas.
TEST(SpanishNormText, DollarAmountsAndCommaGroups) {
  const Reading cases[] = {
      {"Cost\xF3 $2.50 en total.", "Cost\xF3 dos d\xF3lares con cincuenta centavos en total."},
      {"Cost\xF3 $3.75.", "Cost\xF3 tres d\xF3lares con setenta y cinco centavos."},
      {"Cost\xF3 $1.50.", "Cost\xF3 un d\xF3lar con cincuenta centavos."},
      {"Cost\xF3 $2.01 nada m\xE1s.", "Cost\xF3 dos d\xF3lares con un centavo nada m\xE1s."},
      {"Cost\xF3 $2.00.", "Cost\xF3 dos d\xF3lares."},
      {"Pag\xF3 $5.", "Pag\xF3 cinco d\xF3lares."},
      {"Pag\xF3 $21. Luego se fue.", "Pag\xF3 veinti\xFAn d\xF3lares. Luego se fue."},
      {"Son 5,000 personas.", "Son cinco mil personas."},
      {"Hab\xED" "a 3,000,000 de habitantes.", "Hab\xED" "a tres millones de habitantes."},
      {"Hay 1,234 casas.", "Hay mil doscientas treinta y cuatro casas."},
      // A comma before other than three digits, or after a 0, is a decimal one.
      {"Pesa 2,5 kg.", "Pesa dos coma cinco kilogramos."},
      {"Mide 0,125 m.", "Mide cero coma ciento veinticinco metros."},
      {"A las 10:30 vino.", "A las diez y treinta vino."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

// After n\xFAmero or No. a short number is read as a number; a long one is spelled.
TEST(SpanishNormText, NumbersAfterNumero) {
  const Reading cases[] = {
      {"Llam\xE9 al n\xFAmero 34.", "Llam\xE9 al n\xFAmero treinta y cuatro."},
      {"Vive en el n\xFAmero 12 de la calle.", "Vive en el n\xFAmero doce de la calle."},
      {"El n\xFAmero 21 gan\xF3.", "El n\xFAmero veintiuno gan\xF3."},
      {"Vea la No. 5 del peri\xF3" "dico.", "Vea la n\xFAmero cinco del peri\xF3" "dico."},
      {"Es el No. 12.", "Es el n\xFAmero doce."},
      {"Mi n\xFAmero es 612345678", "Mi n\xFAmero es seis uno dos tres cuatro cinco seis siete ocho"},
      // The sentence period after a spelled number stays.
      {"Mi n\xFAmero es 612345678.", "Mi n\xFAmero es seis uno dos tres cuatro cinco seis siete ocho ."},
      {"No. Es as\xED.", "No. Es as\xED."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

// A telephone number after its word keeps being spelled, the sentence period with it.
TEST(SpanishNormText, ATelephoneNumberAtTheEndKeepsThePeriod) {
  SpanishNormaliser n;
  const std::string read = Collapse(n.Normalise("Tel. 91 1234567."));
  const std::string tail = "uno dos tres cuatro cinco seis siete .";
  ASSERT_GE(read.size(), tail.size()) << read;
  EXPECT_EQ(read.substr(read.size() - tail.size()), tail) << read;
}

// A Roman numeral after a name: primero to decimo as ordinals, cardinals above ten.
TEST(SpanishNormText, RomanNumeralsAfterNames) {
  const Reading cases[] = {
      {"Carlos V fue rey.", "Carlos quinto fue rey."},
      {"Felipe II construy\xF3 El Escorial.", "Felipe segundo construy\xF3 El Escorial."},
      {"Fernando VII volvi\xF3.", "Fernando s\xE9ptimo volvi\xF3."},
      {"Alfonso X fue sabio.", "Alfonso d\xE9" "cimo fue sabio."},
      {"Alfonso XIII rein\xF3.", "Alfonso trece rein\xF3."},
      {"Luis XIV era franc\xE9s.", "Luis catorce era franc\xE9s."},
      {"Benedicto XVI renunci\xF3.", "Benedicto diecis\xE9is renunci\xF3."},
      {"El siglo XX fue largo.", "El siglo veinte fue largo."},
      {"Tome vitamina C cada d\xED" "a.", "Tome vitamina C cada d\xED" "a."},
      {"La Serie D es dura.", "La Serie D es dura."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

// After a woman's name the ordinal is feminine: a feminine name of the dictionary, or a name in
// -a that is no masculine one (Borja).
TEST(SpanishNormText, RomanNumeralsAfterWomensNames) {
  const Reading cases[] = {
      {"Isabel I fue reina de Castilla.", "Isabel primera fue reina de Castilla."},
      {"Isabel II rein\xF3 en Espa\xF1" "a.", "Isabel segunda rein\xF3 en Espa\xF1" "a."},
      {"Juana I de Castilla.", "Juana primera de Castilla."},
      {"Urraca I de Le\xF3n.", "Urraca primera de Le\xF3n."},
      {"Mar\xED" "a I de Portugal.", "Mar\xED" "a primera de Portugal."},
      {"Leonor II gobern\xF3.", "Leonor segunda gobern\xF3."},
      {"Beatriz III lleg\xF3.", "Beatriz tercera lleg\xF3."},
      {"Catalina IV rein\xF3.", "Catalina cuarta rein\xF3."},
      {"Cristina X gan\xF3.", "Cristina d\xE9" "cima gan\xF3."},
      // Masculine: a man's name, a man's name in -a, a numeral above ten.
      {"Borja II lleg\xF3.", "Borja segundo lleg\xF3."},
      {"Felipe III rein\xF3.", "Felipe tercero rein\xF3."},
      {"Juan Pablo II viaj\xF3.", "Juan Pablo segundo viaj\xF3."},
      {"Isabel XII lleg\xF3.", "Isabel doce lleg\xF3."},
      {"Tome vitamina C cada d\xED" "a.", "Tome vitamina C cada d\xED" "a."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

// A telephone number written in groups (near a telephone word, or led by 0) is spelled group by
// group, never joined into thousands; grouped thousands and short numbers near such a word stay
// numbers.
TEST(SpanishNormText, TelephoneNumbersInGroups) {
  const Reading cases[] = {
      {"Llama al 91 234 56 78 hoy.", "Llama al nueve uno dos tres cuatro cinco seis siete ocho hoy."},
      {"Mi tel\xE9" "fono es 91 234 56 78.", "Mi tel\xE9" "fono es nueve uno dos tres cuatro cinco seis siete ocho ."},
      {"Tel. 600 12 34 56 hoy.", "tel\xE9" "fono seis Cero Cero uno dos tres cuatro cinco seis hoy."},
      {"Tel. 93 456 78 90 hoy.", "tel\xE9" "fono nueve tres cuatro cinco seis siete ocho nueve Cero hoy."},
      {"Marque el 091 234 ahora.", "Marque el Cero nueve uno dos tres cuatro ahora."},
      {"Llama a 20 personas.", "Llama a veinte personas."},
      {"Se llama Ana y tiene 25 a\xF1os.", "Se llama Ana y tiene veinticinco a\xF1os."},
      {"Son 12 345 personas.", "Son doce mil trescientas cuarenta y cinco personas."},
      {"Hay 1.000 personas.", "Hay mil personas."},
      {"Pesa 0 kg hoy.", "Pesa cero kilogramos hoy."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace es

// Numbers, signs and abbreviations in running text through each whole engine with the normaliser
// bound: the phonemes it collects (as the Phoneme call returns them) are those of the same
// sentence with the words written out. One body over every language's cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../french/norm_harness.h"
#include "lang/french/alphabet.h"
#include "lang/french/french_module.h"
#include "lang/french/prosody.h"
#include "lang/german/alphabet.h"
#include "lang/german/german_module.h"
#include "lang/german/prosody.h"
#include "lang/italian/alphabet.h"
#include "lang/italian/italian_module.h"
#include "lang/italian/prosody.h"
#include "lang/spanish/alphabet.h"
#include "lang/spanish/spanish_module.h"
#include "lang/spanish/prosody.h"
#include "pipeline/engine_context.h"
#include "support/collected_phonemes.h"

namespace vlmr::test {
namespace {

// Each language's phonetic sink, collecting the bytes of the phonemes.
template <class Base>
struct Sink : Base {
  std::string text;
  void AppendByte(uint8_t b) override { text += static_cast<char>(b); }
};
struct GermanSink final : Sink<de::PhoneticSink> {
  void AppendBigEndianWide(const uint8_t*) override {}
};

// The engine phonemes of a text (Windows-1252), through the normaliser when asked.
std::string FrenchPhonemes(const std::string& text, bool normalise) {
  return CollectedPhonemes<Sink<fr::PhoneticSink>>(fr::Module(), &fr::SetPhonemeSink, text, normalise);
}
std::string GermanPhonemes(const std::string& text, bool normalise) {
  return CollectedPhonemes<GermanSink>(de::Module(), &de::SetPhonemeSink, text, normalise);
}
std::string ItalianPhonemes(const std::string& text, bool normalise) {
  return CollectedPhonemes<Sink<it::PhoneticSink>>(it::Module(), &it::SetPhonemeSink, text, normalise);
}
std::string SpanishPhonemes(const std::string& text, bool normalise) {
  return CollectedPhonemes<Sink<es::PhoneticSink>>(es::Module(), &es::SetPhonemeSink, text, normalise);
}

using PhonemesOf = std::string (*)(const std::string&, bool);

PhonemesOf PhonemesFor(const std::string& code) {
  if (code == "fr") return &FrenchPhonemes;
  if (code == "de") return &GermanPhonemes;
  if (code == "it") return &ItalianPhonemes;
  return &SpanishPhonemes;
}

// A behaviour of one language's normaliser, shown by its cases.
struct NormGroup {
  const char* code;
  const char* name;
  std::vector<WrittenCase> cases;
};

const std::vector<NormGroup>& Groups() {
  static const std::vector<NormGroup> groups = {
      // Square and cubic units written with the superscript keep their square and cube.
      {"fr", "SquareAndCubicUnitsReadInFull", {
        {"La chambre fait 20 m\xB2.", "La chambre fait vingt m\xE8tres carr\xE9s."},
        {"La for\xEAt couvre 300 km\xB2 au nord.", "La for\xEAt couvre trois cents kilom\xE8tres carr\xE9s au nord."},
        {"La cuve contient 4 m\xB3 d'eau.", "La cuve contient quatre m\xE8tres cubes d'eau."},
        {"Une puce de 6 mm\xB2 suffit.", "Une puce de six millim\xE8tres carr\xE9s suffit."},
        {"Le moteur fait 50 cm\xB3.", "Le moteur fait cinquante centim\xE8tres cubes."},
        {"Il reste 1 m\xB2 libre.", "Il reste un m\xE8tre carr\xE9 libre."},
      }},
      // M. before et and a second title is Monsieur; av. and bd before a street name are the street
      // words.
      {"fr", "TitlesAndStreetAbbreviationsReadAsWords", {
        {"Voici M. et Mme Bernard.", "Voici Monsieur et Madame Bernard."},
        {"M. et Mme Petit arrivent.", "Monsieur et Madame Petit arrivent."},
        {"MM. Bernard et Petit arrivent.", "Messieurs Bernard et Petit arrivent."},
        {"Elle vit près de l'av. Mozart.", "Elle vit près de l'avenue Mozart."},
        {"Il vit 14 bd Carnot.", "Il vit quatorze boulevard Carnot."},
        {"On passe par le bd Raspail.", "On passe par le boulevard Raspail."},
      }},
      // Currency signs before punctuation and at the end of the text are said; a currency that ends an
      // amount stays with it.
      {"fr", "CurrencySignsBeforePunctuationAreSaid", {
        {"Le caf\xE9 co\xFBte 3 \x80.", "Le caf\xE9 co\xFBte trois euros."},
        {"On reste \xE0 7 \x80, pas plus.", "On reste \xE0 sept euros, pas plus."},
        {"Il doit 5 \xA3.", "Il doit cinq livres."},
        {"Il veut 10 $!", "Il veut dix dollars!"},
        {"Le prix est de 12 \x80", "Le prix est de douze euros"},
        {"Il paie 5 \x80, 10 amis aussi.", "Il paie cinq euros, dix amis aussi."},
        {"Elle paie 3,50 \x80.", "Elle paie trois euros cinquante."},
      }},
      // Dates written year first, or with periods between day, month and year, are said as dates.
      {"fr", "IsoAndPointedDatesReadAsSpoken", {
        {"Rendez-vous le 2031-03-09 au port.", "Rendez-vous le neuf mars deux mille trente et un au port."},
        {"Le 2030-05-01 est f\xE9ri\xE9.", "Le premier mai deux mille trente est f\xE9ri\xE9."},
        {"Elle est n\xE9" "e le 09.03.1980 \xE0 Lyon.", "Elle est n\xE9" "e le neuf mars mille neuf cent quatre vingts \xE0 Lyon."},
        {"Depuis le 15.08.2003 il pleut.", "Depuis le quinze ao\xFBt deux mille trois il pleut."},
      }},
      // Numbers from digits link into the word after them as the written words do: the s of vingts
      // and cents, the z of dix-neuvi\xE8me, and the last consonant of a number before a vowel.
      {"fr", "NumbersFromDigitsKeepTheirLiaison", {
        {"Il a 80 ans.", "Il a quatre vingts ans."},
        {"Il y a 200 ans.", "Il y a deux cents ans."},
        {"Ils ont 2 300 euros.", "Ils ont deux mille trois cents euros."},
        {"Voici 300 enfants.", "Voici trois cents enfants."},
        {"Le 19e jour.", "Le dix-neuvi\xE8me jour."},
        {"Au XIXe si\xE8" "cle.", "Au dix-neuvi\xE8me si\xE8" "cle."},
        {"Elle vit 8 av. Mozart.", "Elle vit huit avenue Mozart."},
        {"Elle vit 3 av. de la Gare.", "Elle vit trois avenue de la Gare."},
      }},
      // A number before the sentence period is a cardinal, inside the sentence an ordinal; a zero
      // before a decimal comma and a one-letter unit are read.
      {"de", "PeriodNumbersZerosAndUnitsReadAsWrittenOut", {
        {"Das Jahr 2024.", "Das Jahr zwei tausend vierundzwanzig."},
        {"Es waren 5.", "Es waren fuenf."},
        {"Seite 3.", "Seite drei."},
        {"Wir sind 12. Das ist viel.", "Wir sind zwoelf. Das ist viel."},
        {"Er kam am 3. Mai.", "Er kam am dritten Mai."},
        {"Der 2. Platz ging an Bayern.", "Der zweite Platz ging an Bayern."},
        {"Das kostet 0,75 Euro.", "Das kostet null komma fuenfundsiebzig Euro."},
        {"Nimm 0,5 l Milch.", "Nimm null komma fuenf Liter Milch."},
        {"Er lief 1,5 km weit.", "Er lief eins komma fuenf Kilometer weit."},
      }},
      // S. beside a number is the page; after a country code the telephone groups are spelled; a 1
      // before a feminine unit is eine.
      {"de", "PagesAndTelephoneNumbersReadAsWrittenOut", {
        {"Siehe S. 5 unten.", "Siehe Seite fuenf unten."},
        {"Das steht in Z. 7 oben.", "Das steht in Zeile sieben oben."},
        {"Es kostet 100 S in Wien.", "Es kostet hundert Schilling in Wien."},
        {"Ruf +49 30 1234 an.", "Ruf plus neunundvierzig drei null eins zwei drei vier an."},
        {"Es dauert 1 Std. und mehr.", "Es dauert eine Stunde und mehr."},
      }},
      // A currency sign before punctuation or at the end of the text is said, and the punctuation after
      // it stays; cents are said after the currency and keep the sentence's end.
      {"de", "CurrencySignsBeforePunctuationAreSaid", {
        {"Der Kaffee kostet 3 \x80.", "Der Kaffee kostet drei Euro."},
        {"Es bleibt bei 7 \x80, nicht mehr.", "Es bleibt bei sieben Euro, nicht mehr."},
        {"Das macht 5 \xA3.", "Das macht fuenf Pfund."},
        {"Er will 10 $!", "Er will zehn Dollar!"},
        {"Reichen 4 \xA5?", "Reichen vier Yen?"},
        {"Es sind 9 \x80; dann ist Schluss.", "Es sind neun Euro; dann ist Schluss."},
        {"Der Preis ist 12 \x80", "Der Preis ist zwoelf Euro"},
        {"Sie zahlt 3,50 \x80.", "Sie zahlt drei Euro fuenfzig."},
        {"Er zahlt 5 \x80, 10 Stifte kosten mehr.", "Er zahlt fuenf Euro, zehn Stifte kosten mehr."},
      }},
      // Square and cubic units keep their square and cube; degrees say their scale, with or without a
      // blank before the degree sign.
      {"de", "SquareCubicUnitsAndDegreesReadInFull", {
        {"Das Zimmer hat 20 m\xB2.", "Das Zimmer hat zwanzig Quadratmeter."},
        {"Der Wald hat 300 km\xB2 Fl\xE4" "che.", "Der Wald hat drei hundert Quadratkilometer Fl\xE4" "che."},
        {"Das Becken fasst 4 m\xB3 Wasser.", "Das Becken fasst vier Kubikmeter Wasser."},
        {"Die Karte hat 6 cm\xB2 Platz.", "Die Karte hat sechs Quadratzentimeter Platz."},
        {"Der Motor hat 50 cm\xB3.", "Der Motor hat fuenfzig Kubikzentimeter."},
        {"Es hat 25 \xB0" "C heute.", "Es hat fuenfundzwanzig Grad Celsius heute."},
        {"Es hat 25\xB0" "C heute.", "Es hat fuenfundzwanzig Grad Celsius heute."},
        {"In Texas sind es 90 \xB0" "F im Schatten.", "In Texas sind es neunzig Grad Fahrenheit im Schatten."},
        {"Drau\xDF" "en sind 12 \xB0" "C.", "Drau\xDF" "en sind zwoelf Grad Celsius."},
      }},
      // Abbreviations written with their usual blanks read as they do without them.
      {"de", "AbbreviationsWithBlanksReadAsWords", {
        {"Nimm z. B. den Bus.", "Nimm zum Beispiel den Bus."},
        {"Er ist krank, d. h. er bleibt daheim.", "Er ist krank, das heisst er bleibt daheim."},
        {"Dort sind u. a. zwei Katzen.", "Dort sind unter anderem zwei Katzen."},
        {"Das stimmt z. T. nicht.", "Das stimmt zum Teil nicht."},
        {"Wir reden v. a. \xFC" "ber Geld.", "Wir reden vor allem \xFC" "ber Geld."},
        {"Das gilt i. d. R. immer.", "Das gilt in der Regel immer."},
        {"Rom wurde 753 v. Chr. gegr\xFC" "ndet.", "Rom wurde sieben hundert dreiundfuenfzig vor Christus gegr\xFC" "ndet."},
      }},
      // A date written year first is said day, month, year; a time with a point before Uhr is a time.
      {"de", "IsoDatesAndTimesWithAPointReadAsSpoken", {
        {"Am 2031-03-09 ist Schluss.", "Am neunten Maerz zwei tausend einunddreissig ist Schluss."},
        {"Seit dem 2020-05-04 gilt das.", "Seit dem vierten Mai zwei tausend zwanzig gilt das."},
        {"Es war der 2019-07-14 und warm.", "Es war der vierzehnte Juli zwei tausend neunzehn und warm."},
        {"Wir treffen uns um 9.45 Uhr im Hof.", "Wir treffen uns um neun Uhr fuenfundvierzig im Hof."},
        {"Um 16.30 Uhr geht es los.", "Um sechzehn Uhr dreissig geht es los."},
        {"Ab 7.05 Uhr ist offen.", "Ab sieben Uhr fuenf ist offen."},
      }},
      // A lone 1 before a noun agrees with it: its gender, and its case where a preposition shows it.
      {"de", "OneBeforeANounAgreesWithIt", {
        {"Ich trinke 1 Tasse.", "Ich trinke eine Tasse."},
        {"Ich trinke 1 Glas Saft.", "Ich trinke ein Glas Saft."},
        {"Es dauert 1 Woche.", "Es dauert eine Woche."},
        {"Sie kam mit 1 Flasche Wein.", "Sie kam mit einer Flasche Wein."},
        {"Sie kam mit 1 Buch.", "Sie kam mit einem Buch."},
        {"Wir bleiben f\xFCr 1 Tag.", "Wir bleiben f\xFCr einen Tag."},
        {"Er braucht 1 Zeitung.", "Er braucht eine Zeitung."},
        {"Um 1 Uhr schlafen alle.", "Um ein Uhr schlafen alle."},
      }},
      // The Roman numeral of a ruler is the ordinal with its article, the period its own unless the
      // sentence ends there.
      {"de", "RulersNumeralsReadWithTheirArticle", {
        {"Friedrich II. war K\xF6nig.", "Friedrich der Zweite war K\xF6nig."},
        {"Das Schloss von Ludwig II. ist alt.", "Das Schloss von Ludwig dem Zweiten ist alt."},
        {"Unter Karl V. wuchs das Reich.", "Unter Karl dem F\xFCnften wuchs das Reich."},
        {"Der Brief ging an Kaiser Wilhelm I.", "Der Brief ging an Kaiser Wilhelm der Erste."},
        {"Wir danken f\xFCr Papst Pius XII. nicht.", "Wir danken f\xFCr Papst Pius den Zw\xF6lften nicht."},
        {"Es regierte Heinrich IV. Er war streng.", "Es regierte Heinrich der Vierte. Er war streng."},
      }},
      {"it", "TheElidedArticleLIsNoLira", {
        {"L'anno 2000 fu bello.", "L'anno due mila fu bello."},
        {"Nel 2000 L'Italia vinse.", "Nel due mila L'Italia vinse."},
        {"Costa L. 5.000 al chilo.", "Costa cinque mila lire al chilo."},
        {"Costa 5.000 L al chilo.", "Costa cinque mila lire al chilo."},
      }},
      {"it", "TheSentencePeriodStaysAfterTimesUnitsCurrenciesAndFractions", {
        {"Alle 15:30. Poi a casa.", "Alle quindici e trenta. Poi a casa."},
        {"Pesa 5 kg. Poi basta.", "Pesa cinque chilogrammi. Poi basta."},
        {"Costa 5 \x80. Poi basta.", "Costa cinque euro. Poi basta."},
        {"Sono le 2 e 1/2. Poi basta.", "Sono le due e mezzo. Poi basta."},
      }},
      {"it", "OneBeforeANounTakesTheArticlesForm", {
        {"Ho comprato 1 mela.", "Ho comprato una mela."},
        {"Ho 1 gatto.", "Ho un gatto."},
        {"Ho 1 zaino.", "Ho uno zaino."},
        {"Ne ho 1.", "Ne ho uno."},
      }},
      {"it", "ARomanNumeralAfterANameIsAnOrdinal", {
        {"Giovanni XXIII fu papa.", "Giovanni ventitreesimo fu papa."},
        {"Luigi IX era re.", "Luigi nono era re."},
        {"nel XV sec.", "nel quindicesimo secolo"},
      }},
      {"it", "OneBeforeAUnitAgreesWithTheUnitsWord", {
        {"Ci vuole 1 h di viaggio.", "Ci vuole un'ora di viaggio."},
        {"Dista 1 km da qui.", "Dista un chilometro da qui."},
        {"Ho bevuto 2 l di latte.", "Ho bevuto due litri di latte."},
        {"Servono 1 dozz di uova.", "Servono una dozzina di uova."},
      }},
      {"it", "OnlyTheNumberRightAfterATelephoneOrAddressWordIsSpelled", {
        {"La casa ha 35 stanze.", "La casa ha trentacinque stanze."},
        {"La casa costa 90 euro.", "La casa costa novanta euro."},
        {"In ufficio lavorano 12 persone.", "In ufficio lavorano dodici persone."},
        {"Il fax nuovo costa 40 euro.", "Il fax nuovo costa quaranta euro."},
        {"Chiama tra 10 minuti.", "Chiama tra dieci minuti."},
        {"Telefono 06 1234, la casa ha 35 stanze.", "Telefono zero sei uno due tre quattro, la casa ha trentacinque stanze."},
        {"Tel. 06 1234.", "Telefono zero sei uno due tre quattro."},
        {"Prefisso 02, poi il numero.", "Prefisso zero due, poi il numero."},
      }},
      {"it", "SquareAndCubicUnits", {
        {"La casa ha 60 m\xB2.", "La casa ha sessanta metri quadrati."},
        {"Sono 3 km\xB2 di bosco.", "Sono tre chilometri quadrati di bosco."},
        {"Misura 1 cm\xB2.", "Misura un centimetro quadrato."},
        {"Ci stanno 2 m\xB3 d'acqua.", "Ci stanno due metri cubi d'acqua."},
        {"Basta 1 m\xB3, non di pi\xF9.", "Basta un metro cubo, non di pi\xF9."},
      }},
      {"it", "YearFirstDatesReadAsDates", {
        {"\xC8 nato il 2031-03-09.", "\xC8 nato il nove marzo due mila trentuno."},
        {"La riunione \xE8 il 1999-07-21, alle dieci.", "La riunione \xE8 il ventuno luglio mille nove cento novantanove, alle dieci."},
        {"Dal 2024-12-01 si cambia.", "Dal primo dicembre due mila ventiquattro si cambia."},
        {"Scade il 2030-02-14!", "Scade il quattordici febbraio due mila trenta!"},
      }},
      {"it", "CurrenciesAreSaidBeforePunctuation", {
        {"Costa $5.", "Costa cinque dollari."},
        {"Costa \xA3" "5!", "Costa cinque sterline!"},
        {"Costa \x80" "5, non di pi\xF9.", "Costa cinque euro, non di pi\xF9."},
        {"Costa \xA5" "20?", "Costa venti yen?"},
        {"Costa 3 \x80; poi basta.", "Costa tre euro; poi basta."},
        {"Costa 7,80 \x80.", "Costa sette euro ottanta."},
        {"Costa 5 \xA3", "Costa cinque sterline"},
      }},
      {"es", "HundredsReadAsWritten", {
        {"Hay 400 libros.", "Hay cuatrocientos libros."},
        {"Hay 700 coches.", "Hay setecientos coches."},
        {"Son 800 euros.", "Son ochocientos euros."},
        {"Vinieron 900 personas.", "Vinieron novecientas personas."},
        {"En 1492 lleg\xF3 Col\xF3n.", "En mil cuatrocientos noventa y dos lleg\xF3 Col\xF3n."},
      }},
      {"es", "UnoAtTheEndUnaBeforeAFeminineNoun", {
        {"Es el cap\xEDtulo XXI.", "Es el cap\xEDtulo veintiuno."},
        {"Hay 201 personas.", "Hay doscientas una personas."},
        {"Ten\xED" "a 301 ovejas.", "Ten\xED" "a trescientas una ovejas."},
        {"Tengo 21 a\xF1os.", "Tengo veinti\xFAn a\xF1os."},
      }},
      {"es", "AmountsAndGroupedDigits", {
        {"Cost\xF3 $2.50 en total.", "Cost\xF3 dos d\xF3lares con cincuenta centavos en total."},
        {"Cost\xF3 $3.75.", "Cost\xF3 tres d\xF3lares con setenta y cinco centavos."},
        {"Son 5,000 personas.", "Son cinco mil personas."},
        {"Hab\xED" "a 3,000,000 de habitantes.", "Hab\xED" "a tres millones de habitantes."},
      }},
      {"es", "NumbersAfterNumeroAndRomanNumeralsAfterNames", {
        {"Vive en el n\xFAmero 34.", "Vive en el n\xFAmero treinta y cuatro."},
        {"Vea la No. 5 del peri\xF3" "dico.", "Vea la n\xFAmero cinco del peri\xF3" "dico."},
        {"Carlos V fue rey.", "Carlos quinto fue rey."},
        {"Alfonso XIII rein\xF3.", "Alfonso trece rein\xF3."},
      }},
      {"es", "RomanNumeralsAfterWomensNamesAreFeminine", {
        {"Isabel I fue reina.", "Isabel primera fue reina."},
        {"Juana II de Navarra.", "Juana segunda de Navarra."},
        {"Leonor V lleg\xF3.", "Leonor quinta lleg\xF3."},
        {"Carlos V fue rey.", "Carlos quinto fue rey."},
      }},
      {"es", "TelephoneNumbersInGroupsAreSpelled", {
        {"Llama al 91 234 56 78 hoy.", "Llama al nueve uno dos tres cuatro cinco seis siete ocho hoy."},
        {"Tel. 600 12 34 56 hoy.", "Tel\xE9" "fono seis cero cero uno dos tres cuatro cinco seis hoy."},
        {"Son 12 345 personas.", "Son doce mil trescientas cuarenta y cinco personas."},
        {"Llama al 91 234 56 78, por favor.", "Llama al nueve uno dos tres cuatro cinco seis siete ocho, por favor."},
        {"Mi tel\xE9" "fono es 612345678.", "Mi tel\xE9" "fono es seis uno dos tres cuatro cinco seis siete ocho."},
      }},
      {"es", "DegreesNameTheirScale", {
        {"Hace 25 \xB0" "C.", "Hace veinticinco grados Celsius."},
        {"Hace 25\xB0" "C hoy.", "Hace veinticinco grados Celsius hoy."},
        {"Hace 25 \xBA" "C hoy.", "Hace veinticinco grados Celsius hoy."},
        {"El agua hierve a 100\xBA" "C.", "El agua hierve a cien grados Celsius."},
        {"Marca 80 \xB0" "F.", "Marca ochenta grados Fahrenheit."},
        {"Marca 1\xB0" "C bajo cero.", "Marca un grado Celsius bajo cero."},
      }},
      {"es", "SquareAndCubicUnits", {
        {"El piso tiene 60 m\xB2.", "El piso tiene sesenta metros cuadrados."},
        {"Son 3 km\xB2 de bosque.", "Son tres kil\xF3metros cuadrados de bosque."},
        {"Mide 1 cm\xB2.", "Mide un cent\xEDmetro cuadrado."},
        {"Caben 2 m\xB3 de agua.", "Caben dos metros c\xFA" "bicos de agua."},
        {"Sobra 1 m\xB3, nada m\xE1s.", "Sobra un metro c\xFA" "bico, nada m\xE1s."},
      }},
      {"es", "AUnitAfterAnyNumberButOneIsPlural", {
        {"Son 1.200 km.", "Son mil doscientos kil\xF3metros."},
        {"Pesa 1.001 kg.", "Pesa mil un kilogramos."},
        {"Recorri\xF3 2.500 km en total.", "Recorri\xF3 dos mil quinientos kil\xF3metros en total."},
        {"Son 1 km.", "Son un kil\xF3metro."},
      }},
      {"es", "YearFirstDatesReadAsDates", {
        {"Naci\xF3 el 2031-03-09.", "Naci\xF3 el nueve de marzo de dos mil treinta y uno."},
        {"La cita es el 1999-07-21, a las diez.",
         "La cita es el veintiuno de julio de mil novecientos noventa y nueve, a las diez."},
        {"Desde el 2024-12-25 hay nieve.", "Desde el veinticinco de diciembre de dos mil veinticuatro hay nieve."},
        {"El plazo acaba el 2030-02-14!", "El plazo acaba el catorce de febrero de dos mil treinta!"},
      }},
      {"es", "CurrenciesAreSaidBeforePunctuation", {
        {"Cuesta \xA3" "5.", "Cuesta cinco libras."},
        {"Cuesta $5, m\xE1s o menos.", "Cuesta cinco d\xF3lares, m\xE1s o menos."},
        {"Cuesta \xA5" "500!", "Cuesta quinientos yenes!"},
        {"\xBF" "Cuesta \x80" "5?", "\xBF" "Cuesta cinco euros?"},
        {"Cuesta \x80 2; es barato.", "Cuesta dos euros; es barato."},
        {"Cuesta 1,50 \x80.", "Cuesta un euro cincuenta."},
        {"Cuesta 7,80 \x80, m\xE1s o menos.", "Cuesta siete euros ochenta, m\xE1s o menos."},
        {"Cuesta 5 \xA3", "Cuesta cinco libras"},
      }},
  };
  return groups;
}

class NormEngine : public ::testing::TestWithParam<NormGroup> {};

TEST_P(NormEngine, ReadsAsWrittenOut) {
  const NormGroup& g = GetParam();
  ExpectSpokenAsWritten(PhonemesFor(g.code), g.cases.data(), g.cases.data() + g.cases.size());
  if (std::string(g.code) != "fr") return;
  // The French phonemes carry no punctuation: besides them, the text that reaches the parse ring
  // keeps the sentence's final punctuation after the rewritten words.
  for (const WrittenCase& c : g.cases) {
    const std::string source = c.text;
    const char last = source.back();
    if (last != '.' && last != '!' && last != '?') continue;
    const std::string read = Collapse(fr::test::ReadInEngine(source).text);
    ASSERT_FALSE(read.empty()) << source;
    EXPECT_EQ(read.back(), last) << source << " read as: " << read;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, NormEngine, ::testing::ValuesIn(Groups()),
                         [](const ::testing::TestParamInfo<NormGroup>& info) {
                           return std::string(info.param.code) + "_" + info.param.name;
                         });

// Fahrenheit is said [faRenajt], its ei as one diphthong-like vowel and glide, not a-i.
TEST(FrenchNormEngine, FahrenheitIsSaidWithAj) {
  const std::string alone = FrenchPhonemes("Fahrenheit", false);
  EXPECT_NE(alone.find("FA"), std::string::npos) << alone;
  EXPECT_NE(alone.find("NAYT"), std::string::npos) << alone;
  EXPECT_EQ(alone.find("AI"), std::string::npos) << alone;
  const std::string degrees = FrenchPhonemes("Il fait 98 \xB0" "F.", true);
  EXPECT_EQ(degrees, FrenchPhonemes("Il fait quatre vingt dix huit degr\xE9s Fahrenheit.", false));
  EXPECT_NE(degrees.find("NAYT"), std::string::npos) << degrees;
}

}  // namespace
}  // namespace vlmr::test

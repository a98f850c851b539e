// Italian text through the whole normaliser (tokeniser, classifier, dictionary, rule programs and
// reading actions): what reaches the parse ring, blanks collapsed.
#include <gtest/gtest.h>

#include <string>

#include "lang/italian/norm_classes.h"
#include "lang/italian/norm_hooks.h"
#include "norm_harness.h"
#include "pipeline/norm_lexicon.h"

namespace it {
namespace {

using test::Collapse;
using test::ItalianNormaliser;

struct Reading {
  const char* text;
  const char* normalised;
};

void ExpectReadings(const Reading* begin, const Reading* end) {
  ItalianNormaliser n;
  for (const Reading* r = begin; r != end; ++r) {
    EXPECT_EQ(Collapse(n.Normalise(r->text)), r->normalised) << r->text;
  }
}

TEST(ItalianNormText, ApostropheAfterAPlainVowelGivesItsGraveAccent) {
  const Reading cases[] = {
      {"perche' no", "perch\xE8' no"},
      {"Perche' no", "Perch\xE8' no"},
      {"c'era", "c'era"},            // after a consonant: unchanged
      {"po' di pane", "p\xF2' di pane"},
      {"'", "'"},                    // a lone apostrophe
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

TEST(ItalianNormText, ReadsDatesAndTimes) {
  const Reading cases[] = {
      {"Il 14/07/1998.", "Il quattordici luglio Mille nove cento novantotto."},
      {"Il 14/7/2025.", "Il quattordici luglio due Mila venticinque."},
      {"il 1-5-2001", "il primo maggio due Mila uno"},
      {"14:30", "le quattordici e trenta"},
      {"alle 15:30", "alle quindici e trenta"},
      {"dalle 15:30 alle 16:00", "dalle quindici e trenta alle sedici"},
      {"alle 14:30:15 in punto", "alle quattordici e trenta e quindici secondi in punto"},
      {"il 5 mar 2020", "il cinque marzo due Mila venti"},
      {"lun 5 maggio", "luned\xEC cinque maggio"},
      {"il 3 May", "il tre maggio"},
      {"Friday", "venerd\xEC"},
      {"Dal 1990 al 2000", "Dal Mille nove cento novanta al due Mila"},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

TEST(ItalianNormText, ReadsNumbersFractionsAndOrdinals) {
  const Reading cases[] = {
      {"2/3", "due terzi"},
      {"1/4", "un quarto"},
      {"i 3/4", "i tre quarti"},
      {"1 1/2", "un e mezzo"},
      {"la 1\xAA volta", "la prima volta"},
      {"il 2\xBA posto", "il secondo posto"},
      {"3.500", "tre Mila cinque cento"},
      {"12.345.678", "dodici Milioni tre cento quarantacinque Mila sei cento settantotto"},
      {"10-20", "dieci \xE0 venti"},
      {"10,5", "dieci virgola cinque"},
      {"-5", "meno cinque"},
      {"21 anni", "ventuno anni"},
      // Ten characters and more: the digits one by one; a leading zero too.
      {"1234567890", "uno due tre quattro cinque sei sette otto nove Zero"},
      {"007", "Zero Zero sette"},
      // Telephone numbers: digit by digit, with or without a hyphen.
      {"tel. 06 1234567", "telefono Zero sei uno due tre quattro cinque sei sette"},
      {"tel. 06-1234567", "telefono Zero sei uno due tre quattro cinque sei sette"},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

TEST(ItalianNormText, UnitsTakeTheEndingOfTheirCount) {
  const Reading cases[] = {
      {"5 km", "cinque chilometri"},
      {"1 km", "un chilometro"},
      {"1.000 km", "Mille chilometri"},
      {"0 km", "Zero chilometri"},  // a leading zero is spelled
      {"2,5 km", "due virgola cinque chilometri"},
      {"2 h", "due ore"},
      {"1 h", "un ora"},  // un'ora: the elided article is read un
      {"3 kg", "tre chilogrammi"},
      {"10 mq", "dieci metri quadrati"},
      // A unit's period at the end of the text is the sentence's: it stays.
      {"5 min.", "cinque minuti."},
      {"5 sec.", "cinque secondi."},
      {"nel XV sec.", "nel quindicesimo secolo"},  // the century is an ordinal
      {"pag. 3", "pagina tre"},
      {"15 \xB0" "C", "quindici gradi Celsius"},
      {"1\xB0 maggio", "primo maggio"},
      {"10 $", "dieci dollari"},
      {"$ 10", "dieci dollari"},
      {"1 $", "un dollaro"},
      {"1 \xA3", "una sterlina"},
      {"L. 5.000", "cinque Mila lire"},
      {"50%", "cinquanta percento"},
      // A sign keeps the punctuation after it apart.
      {"5 \x80, non di pi\xF9", "cinque euro, non di pi\xF9"},
      {"(5%)", "(cinque percento)"},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

TEST(ItalianNormText, ReadsSaintsTitlesAndAbbreviations) {
  const Reading cases[] = {
      {"S. Carlo", "San Carlo"},
      {"S. Antonio", "Sant Antonio"},
      {"S. Stefano", "Santo Stefano"},
      {"S. Maria", "Santa Maria"},
      // Another name near a province or a postcode: its last letter decides.
      {"S. Giorgio, Milano", "San Giorgio, Milano"},
      {"S. Giustina, Belluno", "Santa Giustina, Belluno"},
      {"S. Giustina BL", "Santa Giustina Belluno"},
      {"S. Giorgio MI", "San Giorgio M I"},  // MI is also a word in capitals: no city here
      {"via Verdi 3, 20100 Milano MI", "via Verdi tre, due Zero uno Zero Zero Milano Milano"},
      {"Egr. Sig. Rossi", "egregio signor Rossi"},
      {"Egr. Sig.ra Rossi", "egregia signora Rossi"},
      {"dott. Bianchi", "dottor Bianchi"},
      {"Sig.ra Rossi", "signora Rossi"},
      {"p.za Duomo", "piazza Duomo"},
      {"c.a Sig. Rossi", "cortese attenzione signor Rossi"},
      {"nel 50 a.C.", "nel cinquanta avanti Cristo."},
      {":-) ok", "Smajl. ok"},
      {"#3", "numero tre"},
      {"il file", "il fajl"},
      // ca and no are read as circa and numero only before a number.
      {"ca 10 km", "circa dieci chilometri"},
      {"e ca", "e ca"},
      {"no 5", "numero cinque"},
      {"no grazie", "no grazie"},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

// An L followed by an apostrophe is the elided article; a bare L or L. by an amount is the lira.
TEST(ItalianNormText, TheElidedArticleLIsNoCurrency) {
  const Reading cases[] = {
      {"L'anno 2000 fu bello.", "L'anno due Mila fu bello."},
      {"Nel 2000 L'Italia vinse.", "Nel due Mila L'Italia vinse."},
      {"L'uomo ha 3 figli.", "L'uomo ha tre figli."},
      {"L'ultima volta pagai 20 euro.", "L'ultima volta pagai venti euro."},
      {"Costa L. 5.000 al chilo.", "Costa cinque Mila lire al chilo."},
      {"Costa 5.000 L al chilo.", "Costa cinque Mila lire al chilo."},
      {"Pagai L 10.000 ieri.", "Pagai dieci Mila lire ieri."},
      {"Sono 500 L.", "Sono cinque cento lire."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

// The sentence period (and other punctuation) after a time, a unit, a currency or a fraction.
TEST(ItalianNormText, TheSentencePeriodStaysAfterTimesUnitsAndSigns) {
  const Reading cases[] = {
      {"Alle 15:30. Poi a casa.", "Alle quindici e trenta. Poi a casa."},
      {"alle 15:30! Poi a casa.", "alle quindici e trenta! Poi a casa."},
      {"Arrivo alle 15:00. Poi a casa.", "Arrivo alle quindici . Poi a casa."},
      {"Dalle 9:00 alle 18:30.", "Dalle nove alle diciotto e trenta."},
      {"Pesa 5 kg.", "Pesa cinque chilogrammi."},
      {"Pesa 5 kg. Poi basta.", "Pesa cinque chilogrammi. Poi basta."},
      {"Costa 5 \x80.", "Costa cinque euro."},
      {"Sono le 2 e 1/2.", "Sono le due e mezzo."},
      {"Prendi 3/4.", "Prendi tre quarti."},
      {"Bevo 1/2 litro.", "Bevo mezzo litro."},
      // Inside the sentence an abbreviation's period is its own; a title keeps none.
      {"Pesa 5 kg. poi basta.", "Pesa cinque chilogrammi poi basta."},
      {"Il Sig. Rossi arriva.", "Il signor Rossi arriva."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

// A lone 1 before its noun: un, uno or una as the article; uno before punctuation and other words.
TEST(ItalianNormText, OneBeforeANounTakesTheArticlesForm) {
  const Reading cases[] = {
      {"Ho comprato 1 mela.", "Ho comprato una mela."},
      {"Ho 1 gatto.", "Ho un gatto."},
      {"Ho letto 1 libro.", "Ho letto un libro."},
      {"Ho 1 amico.", "Ho un amico."},
      {"Ho 1 zaino.", "Ho uno zaino."},
      {"Ho 1 studente.", "Ho uno studente."},
      {"Ho 1 psicologo.", "Ho uno psicologo."},
      {"Ho 1 gnomo.", "Ho uno gnomo."},
      {"Ho 1 yogurt.", "Ho uno yogurt."},
      {"Ho 1 sorella.", "Ho una sorella."},
      {"C'\xE8 1 casa.", "C'\xE8 una casa."},
      {"Ho 1 bella casa.", "Ho una bella casa."},
      {"Ho 1 citt\xE0.", "Ho una citt\xE0."},
      {"Ho 1 stazione.", "Ho una stazione."},
      {"Ho 1 crisi.", "Ho una crisi."},
      {"Abbiamo 1 mano.", "Abbiamo una mano."},
      {"Ho 1 problema.", "Ho un problema."},
      {"Ho 1 idea.", "Ho un idea."},  // un'idea
      {"Costa 1 euro.", "Costa un euro."},
      {"Dista 1 km.", "Dista un chilometro."},
      {"Ne ho 1.", "Ne ho uno."},
      {"1 di loro", "uno di loro"},
      {"Ho 21 anni.", "Ho ventuno anni."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

// A Roman numeral after a name, or before sec., is an ordinal; elsewhere a cardinal.
TEST(ItalianNormText, ARomanNumeralAfterANameIsAnOrdinal) {
  const Reading cases[] = {
      {"Giovanni XXIII fu papa.", "Giovanni ventitreesimo fu papa."},
      {"Luigi IX era re.", "Luigi nono era re."},
      {"Il re Vittorio Emanuele II mor\xEC.", "Il re Vittorio Emanuele secondo mor\xEC."},
      {"Papa Pio X fu santo.", "Papa Pio decimo fu santo."},
      {"Enrico VIII ebbe sei mogli.", "Enrico ottavo ebbe sei mogli."},
      {"Luigi XIV regn\xF2.", "Luigi quattordicesimo regn\xF2."},
      {"nel XV sec.", "nel quindicesimo secolo"},
      {"Il capitolo IV \xE8 lungo.", "Il capitolo quattro \xE8 lungo."},
      {"La vitamina C fa bene.", "La vitamina C fa bene."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

TEST(ItalianNormText, ReadsASentenceWithoutDigits) {
  ItalianNormaliser n;
  const std::string out = Collapse(n.Normalise("Il 14 luglio 1789 alle 15:30 c'erano in piazza 3.500 persone."));
  EXPECT_EQ(out,
            "Il quattordici luglio Mille sette cento ottantanove alle quindici e trenta c'erano in piazza tre Mila "
            "cinque cento persone.");
  EXPECT_EQ(out.find_first_of("0123456789"), std::string::npos);
}

TEST(ItalianNormText, SurvivesHostileText) {
  ItalianNormaliser n;
  const std::string cases[] = {
      std::string(300, '9'),
      std::string(200, '/'),
      "1/0 0/0 99/99/99999 31:99 24.61 ::: --- 1\xAA\xAA\xBA",
      "S. S. S. @@@ (+ ( ) \xB0\xB0 $$$ 0000000000000000000000001",
      std::string("a\0b'\xFF'", 6),
  };
  for (const std::string& text : cases) {
    const std::string out = n.Normalise(text);
    EXPECT_FALSE(out.empty()) << text;
  }
}

// A 1 before an abbreviated unit or a currency takes the article's form before the unit's word
// (un'ora read un ora, un chilometro), and a one-letter unit after a number is read.
TEST(ItalianNormText, OneBeforeAUnitAgreesWithTheUnitsWord) {
  const Reading cases[] = {
      {"Ci vuole 1 h di viaggio.", "Ci vuole un ora di viaggio."},
      {"Dista 1 km da qui.", "Dista un chilometro da qui."},
      {"Pesa 1 kg esatto.", "Pesa un chilogrammo esatto."},
      {"Ho bevuto 1 l di latte.", "Ho bevuto un litro di latte."},
      {"Ho bevuto 2 l di latte.", "Ho bevuto due litri di latte."},
      {"Dura 1 s appena.", "Dura un secondo appena."},
      {"Ne ho 1 g.", "Ne ho un grammo."},
      {"Compra 1 m di stoffa.", "Compra un metro di stoffa."},
      {"Servono 1 dozz di uova.", "Servono una dozzina di uova."},
      {"Costa 1 \x80 al chilo.", "Costa un euro al chilo."},
      {"Aspetta 1 min per favore.", "Aspetta un minuto per favore."},
      {"Sono 21 h di volo.", "Sono ventun ore di volo."},
      {"Manca 1 ora.", "Manca un ora."},
      {"Ho 1 gatto.", "Ho un gatto."},
  };
  ExpectReadings(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace it

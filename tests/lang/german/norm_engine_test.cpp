// Numbers in running German text through the whole engine with the normaliser bound: the
// phonemes it collects (as the Phoneme call returns them, the sentence period included) are
// those of the same sentence with the words written out.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "lang/german/alphabet.h"
#include "lang/german/german_module.h"
#include "lang/german/prosody.h"
#include "pipeline/engine_context.h"
#include "support/collected_phonemes.h"

namespace de {
namespace {

struct Sink final : PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text += static_cast<char>(b); }
  void AppendBigEndianWide(const uint8_t*) override {}
};

// The engine phonemes of a text (Windows-1252), through the normaliser when asked.
std::string Phonemes(const std::string& text, bool normalise) {
  return vlmr::test::CollectedPhonemes<Sink>(Module(), &SetPhonemeSink, text, normalise);
}

// A number before the sentence period is a cardinal, inside the sentence an ordinal; a zero
// before a decimal comma and a one-letter unit are read.
TEST(GermanNormEngine, PeriodNumbersZerosAndUnitsReadAsWrittenOut) {
  struct Case {
    const char* text;
    const char* written;
  } const cases[] = {
      {"Das Jahr 2024.", "Das Jahr zwei tausend vierundzwanzig."},
      {"Es waren 5.", "Es waren fuenf."},
      {"Seite 3.", "Seite drei."},
      {"Wir sind 12. Das ist viel.", "Wir sind zwoelf. Das ist viel."},
      {"Er kam am 3. Mai.", "Er kam am dritten Mai."},
      {"Der 2. Platz ging an Bayern.", "Der zweite Platz ging an Bayern."},
      {"Das kostet 0,75 Euro.", "Das kostet null komma fuenfundsiebzig Euro."},
      {"Nimm 0,5 l Milch.", "Nimm null komma fuenf Liter Milch."},
      {"Er lief 1,5 km weit.", "Er lief eins komma fuenf Kilometer weit."},
  };
  for (const Case& c : cases) {
    const std::string spoken = Phonemes(c.text, true);
    EXPECT_FALSE(spoken.empty()) << c.text;
    EXPECT_EQ(spoken, Phonemes(c.written, false)) << c.text;
  }
}

// S. beside a number is the page; after a country code the telephone groups are spelled; a 1
// before a feminine unit is eine.
TEST(GermanNormEngine, PagesAndTelephoneNumbersReadAsWrittenOut) {
  struct Case {
    const char* text;
    const char* written;
  } const cases[] = {
      {"Siehe S. 5 unten.", "Siehe Seite fuenf unten."},
      {"Das steht in Z. 7 oben.", "Das steht in Zeile sieben oben."},
      {"Es kostet 100 S in Wien.", "Es kostet hundert Schilling in Wien."},
      {"Ruf +49 30 1234 an.", "Ruf plus neunundvierzig drei null eins zwei drei vier an."},
      {"Es dauert 1 Std. und mehr.", "Es dauert eine Stunde und mehr."},
  };
  for (const Case& c : cases) {
    const std::string spoken = Phonemes(c.text, true);
    EXPECT_FALSE(spoken.empty()) << c.text;
    EXPECT_EQ(spoken, Phonemes(c.written, false)) << c.text;
  }
}

using vlmr::test::ExpectSpokenAsWritten;
using vlmr::test::WrittenCase;

// A currency sign before punctuation or at the end of the text is said, and the punctuation after
// it stays; cents are said after the currency and keep the sentence's end.
TEST(GermanNormEngine, CurrencySignsBeforePunctuationAreSaid) {
  const WrittenCase cases[] = {
      {"Der Kaffee kostet 3 \x80.", "Der Kaffee kostet drei Euro."},
      {"Es bleibt bei 7 \x80, nicht mehr.", "Es bleibt bei sieben Euro, nicht mehr."},
      {"Das macht 5 \xA3.", "Das macht fuenf Pfund."},
      {"Er will 10 $!", "Er will zehn Dollar!"},
      {"Reichen 4 \xA5?", "Reichen vier Yen?"},
      {"Es sind 9 \x80; dann ist Schluss.", "Es sind neun Euro; dann ist Schluss."},
      {"Der Preis ist 12 \x80", "Der Preis ist zwoelf Euro"},
      {"Sie zahlt 3,50 \x80.", "Sie zahlt drei Euro fuenfzig."},
      {"Er zahlt 5 \x80, 10 Stifte kosten mehr.", "Er zahlt fuenf Euro, zehn Stifte kosten mehr."},
  };
  ExpectSpokenAsWritten(&Phonemes, std::begin(cases), std::end(cases));
}

// Square and cubic units keep their square and cube; degrees say their scale, with or without a
// blank before the degree sign.
TEST(GermanNormEngine, SquareCubicUnitsAndDegreesReadInFull) {
  const WrittenCase cases[] = {
      {"Das Zimmer hat 20 m\xB2.", "Das Zimmer hat zwanzig Quadratmeter."},
      {"Der Wald hat 300 km\xB2 Fl\xE4" "che.", "Der Wald hat drei hundert Quadratkilometer Fl\xE4" "che."},
      {"Das Becken fasst 4 m\xB3 Wasser.", "Das Becken fasst vier Kubikmeter Wasser."},
      {"Die Karte hat 6 cm\xB2 Platz.", "Die Karte hat sechs Quadratzentimeter Platz."},
      {"Der Motor hat 50 cm\xB3.", "Der Motor hat fuenfzig Kubikzentimeter."},
      {"Es hat 25 \xB0" "C heute.", "Es hat fuenfundzwanzig Grad Celsius heute."},
      {"Es hat 25\xB0" "C heute.", "Es hat fuenfundzwanzig Grad Celsius heute."},
      {"In Texas sind es 90 \xB0" "F im Schatten.", "In Texas sind es neunzig Grad Fahrenheit im Schatten."},
      {"Drau\xDF" "en sind 12 \xB0" "C.", "Drau\xDF" "en sind zwoelf Grad Celsius."},
  };
  ExpectSpokenAsWritten(&Phonemes, std::begin(cases), std::end(cases));
}

// Abbreviations written with their usual blanks read as they do without them.
TEST(GermanNormEngine, AbbreviationsWithBlanksReadAsWords) {
  const WrittenCase cases[] = {
      {"Nimm z. B. den Bus.", "Nimm zum Beispiel den Bus."},
      {"Er ist krank, d. h. er bleibt daheim.", "Er ist krank, das heisst er bleibt daheim."},
      {"Dort sind u. a. zwei Katzen.", "Dort sind unter anderem zwei Katzen."},
      {"Das stimmt z. T. nicht.", "Das stimmt zum Teil nicht."},
      {"Wir reden v. a. \xFC" "ber Geld.", "Wir reden vor allem \xFC" "ber Geld."},
      {"Das gilt i. d. R. immer.", "Das gilt in der Regel immer."},
      {"Rom wurde 753 v. Chr. gegr\xFC" "ndet.", "Rom wurde sieben hundert dreiundfuenfzig vor Christus gegr\xFC" "ndet."},
  };
  ExpectSpokenAsWritten(&Phonemes, std::begin(cases), std::end(cases));
}

// A date written year first is said day, month, year; a time with a point before Uhr is a time.
TEST(GermanNormEngine, IsoDatesAndTimesWithAPointReadAsSpoken) {
  const WrittenCase cases[] = {
      {"Am 2031-03-09 ist Schluss.", "Am neunten Maerz zwei tausend einunddreissig ist Schluss."},
      {"Seit dem 2020-05-04 gilt das.", "Seit dem vierten Mai zwei tausend zwanzig gilt das."},
      {"Es war der 2019-07-14 und warm.", "Es war der vierzehnte Juli zwei tausend neunzehn und warm."},
      {"Wir treffen uns um 9.45 Uhr im Hof.", "Wir treffen uns um neun Uhr fuenfundvierzig im Hof."},
      {"Um 16.30 Uhr geht es los.", "Um sechzehn Uhr dreissig geht es los."},
      {"Ab 7.05 Uhr ist offen.", "Ab sieben Uhr fuenf ist offen."},
  };
  ExpectSpokenAsWritten(&Phonemes, std::begin(cases), std::end(cases));
}

// A lone 1 before a noun agrees with it: its gender, and its case where a preposition shows it.
TEST(GermanNormEngine, OneBeforeANounAgreesWithIt) {
  const WrittenCase cases[] = {
      {"Ich trinke 1 Tasse.", "Ich trinke eine Tasse."},
      {"Ich trinke 1 Glas Saft.", "Ich trinke ein Glas Saft."},
      {"Es dauert 1 Woche.", "Es dauert eine Woche."},
      {"Sie kam mit 1 Flasche Wein.", "Sie kam mit einer Flasche Wein."},
      {"Sie kam mit 1 Buch.", "Sie kam mit einem Buch."},
      {"Wir bleiben f\xFCr 1 Tag.", "Wir bleiben f\xFCr einen Tag."},
      {"Er braucht 1 Zeitung.", "Er braucht eine Zeitung."},
      {"Um 1 Uhr schlafen alle.", "Um ein Uhr schlafen alle."},
  };
  ExpectSpokenAsWritten(&Phonemes, std::begin(cases), std::end(cases));
}

// The Roman numeral of a ruler is the ordinal with its article, the period its own unless the
// sentence ends there.
TEST(GermanNormEngine, RulersNumeralsReadWithTheirArticle) {
  const WrittenCase cases[] = {
      {"Friedrich II. war K\xF6nig.", "Friedrich der Zweite war K\xF6nig."},
      {"Das Schloss von Ludwig II. ist alt.", "Das Schloss von Ludwig dem Zweiten ist alt."},
      {"Unter Karl V. wuchs das Reich.", "Unter Karl dem F\xFCnften wuchs das Reich."},
      {"Der Brief ging an Kaiser Wilhelm I.", "Der Brief ging an Kaiser Wilhelm der Erste."},
      {"Wir danken f\xFCr Papst Pius XII. nicht.", "Wir danken f\xFCr Papst Pius den Zw\xF6lften nicht."},
      {"Es regierte Heinrich IV. Er war streng.", "Es regierte Heinrich der Vierte. Er war streng."},
  };
  ExpectSpokenAsWritten(&Phonemes, std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace de

// Text read by the German normaliser: numbers, fractions, dates, times, ranges, units,
// currencies, abbreviations, street words and capital words, compared as the normalised text.
#include <gtest/gtest.h>

#include <string>

#include "lang/german/norm_hooks.h"
#include "lang/german/norm_module.h"
#include "norm_harness.h"
#include "pipeline/reading_actions.h"

namespace de::test {
namespace {

struct Reading {
  const char* text;
  const char* expected;
};

TEST(GermanNormText, NumbersFractionsAndRanges) {
  const Reading cases[] = {
      {"4711", "vier tausend sieben hundert elf"},
      {"1.000.000", "eine Million"},
      {"3.500 Leute", "drei tausend fuenf hundert Leute"},
      {"3,5", "drei komma fuenf"},
      {"1/3", "ein drittel"},
      {"1/2", "ein halb"},
      {"3/4", "drei viertel"},
      // A denominator above ten with nothing to make it a fraction is read as a pair.
      {"5/12", "fuenf strich zwoelf"},
      // A hyphen between a number and a bigger one is a range.
      {"10-20", "zehn bis zwanzig"},
  };
  for (const Reading& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

TEST(GermanNormText, DatesAndOrdinals) {
  const Reading cases[] = {
      {"3.4.1998", "dritter vierter neunzehn hundert achtundneunzig"},
      {"am 3.4.1998", "am dritten vierten neunzehn hundert achtundneunzig"},
      {"3.4.2025", "dritter vierter zwei tausend fuenfundzwanzig"},
      {"14/07/1998", "vierzehnter siebenter neunzehn hundert achtundneunzig"},
      {"am 5/12", "am fuenften zwoelften"},
      {"am 3. Mai", "am dritten Mai"},
      {"der 3. Mai", "der dritte Mai"},
  };
  for (const Reading& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

// A number written with a period: within a sentence an ordinal, at the sentence's end (end of
// text, or a capital that starts the next sentence) a cardinal followed by the sentence period.
TEST(GermanNormText, ANumberBeforeTheSentencePeriodIsACardinal) {
  const Reading cases[] = {
      {"Das Jahr 2024.", "Das Jahr zwei tausend vierundzwanzig."},
      {"Es waren 5.", "Es waren fuenf."},
      {"Seite 3.", "Seite drei."},
      {"Wir sind 12. Das ist viel.", "Wir sind zwoelf. Das ist viel."},
      {"Er wurde 40. Danach feierte er.", "Er wurde vierzig. Danach feierte er."},
      {"Zimmer 12. Bitte klopfen.", "Zimmer zwoelf. Bitte klopfen."},
      {"Ich z\xE4hle bis 10. Fertig.", "Ich z\xE4hle bis zehn. Fertig."},
      {"Er lebte bis 1945. Dann zog er weg.", "Er lebte bis neunzehn hundert fuenfundvierzig. Dann zog er weg."},
      {"Wir treffen uns am 1. Januar 2025.", "Wir treffen uns am ersten Januar zwei tausend fuenfundzwanzig."},
      // Ordinals inside the sentence stay.
      {"Er kam am 3. Mai.", "Er kam am dritten Mai."},
      {"Der 2. Platz ging an Bayern.", "Der zweite Platz ging an Bayern."},
      {"Am 24. Dezember ist Heiligabend.", "Am vierundzwanzigsten Dezember ist Heiligabend."},
      {"Er belegte den 3. Rang.", "Er belegte den dritten Rang."},
      {"Heute ist der 5. Tag.", "Heute ist der fuenfte Tag."},
      {"Friedrich der 2. war K\xF6nig.", "Friedrich der zweite war K\xF6nig."},
      {"Zum 1. Mal war er da.", "Zum ersten Mal war er da."},
      {"Der 1. und 2. Platz gehen an uns.", "Der erste und zweite Platz gehen an uns."},
      {"am 14.07.1998 um 10 Uhr", "am vierzehnten siebenten neunzehn hundert achtundneunzig um zehn Uhr"},
      // An ordinal after its article at the sentence's end keeps the period as well.
      {"Heiligabend ist am 24.", "Heiligabend ist am vierundzwanzigsten."},
      {"Wir treffen uns am 3. Danach essen wir.", "Wir treffen uns am dritten. Danach essen wir."},
  };
  for (const Reading& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

// A zero before the decimal comma is read, and so is a one-letter unit after the number.
TEST(GermanNormText, ZeroBeforeADecimalCommaAndOneLetterUnits) {
  const Reading cases[] = {
      {"Das kostet 0,75 Euro.", "Das kostet null komma fuenfundsiebzig Euro."},
      {"Nimm 0,5 l Milch.", "Nimm null komma fuenf Liter Milch."},
      {"Es regnete 0,8 mm heute.", "Es regnete null komma acht Millimeter heute."},
      {"Der Wert ist 3,14.", "Der Wert ist drei komma vierzehn."},
      {"Es sind 2,5 l.", "Es sind zwei komma fuenf Liter."},
      {"Gib 5 g Zucker dazu.", "Gib fuenf Gramm Zucker dazu."},
      {"Er lief 100 m weit.", "Er lief hundert Meter weit."},
      {"Es war 0 Grad kalt.", "Es war Null Grad kalt."},  // spelled as the digit
      // A lone one reads eins where no noun follows: around a decimal comma, before punctuation.
      {"Der Fehler lag bei 0,1 Prozent.", "Der Fehler lag bei null komma eins Prozent."},
      {"Er lief 1,5 km weit.", "Er lief eins komma fuenf Kilometer weit."},
      {"Seite 1.", "Seite eins."},
      {"Nummer 101.", "Nummer hundert eins."},
      {"Version 1.0 ist da.", "Version eins Punkt null ist da."},
      {"Ich kaufe 1, du kaufst 2.", "Ich kaufe eins, du kaufst zwei."},
      {"Ich habe 1 Buch.", "Ich habe ein Buch."},
      {"Es ist 1 Uhr.", "Es ist ein Uhr."},
      // A unit or currency before the sentence period keeps it.
      {"Wir kaufen 2 kg. Dann gehen wir.", "Wir kaufen zwei Kilogramm. Dann gehen wir."},
      {"Es kostet 5 DM. Das ist billig.", "Es kostet fuenf Mark. Das ist billig."},
      {"Sie wog 0,9 kg.", "Sie wog null komma neun Kilogramm."},
      // An abbreviation inside the sentence loses its period.
      {"Er kam ca. 5 Min. zu sp\xE4t.", "Er kam circa fuenf Minuten zu sp\xE4t."},
  };
  for (const Reading& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

TEST(GermanNormText, Times) {
  const Reading cases[] = {
      // The written Uhr after a time the time program read is dropped: one Uhr.
      {"14:30 Uhr", "vierzehn Uhr dreissig"},
      {"14:00", "vierzehn Uhr"},
      {"um 14:30:15 Uhr", "um vierzehn Uhr dreissig Minute fuenfzehn Sekunde"},
      {"14:30:15", "vierzehn Uhr dreissig Minute fuenfzehn Sekunde"},
  };
  for (const Reading& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
  // Minutes 00 are read (not dropped) when seconds follow; no digit stays.
  const std::string withSeconds = Read("14:00:05");
  EXPECT_EQ(withSeconds.find_first_of("0123456789"), std::string::npos) << withSeconds;
  EXPECT_NE(withSeconds.find("vierzehn Uhr"), std::string::npos) << withSeconds;
  EXPECT_NE(withSeconds.find("fuenf Sekunde"), std::string::npos) << withSeconds;
}

TEST(GermanNormText, UnitsCurrenciesAndAbbreviations) {
  const Reading cases[] = {
      // An abbreviation's period at the end of the text also ends the sentence: it stays.
      {"3 Std.", "drei Stunden."},
      {"3 min", "drei Minuten"},
      {"100 km/h", "hundert Kilometer pro Stunde"},
      {"ca. 5 km weit", "circa fuenf Kilometer weit"},
      {"2,50 DM", "zwei Mark fuenfzig"},
      {"12 DM", "zwoelf Mark"},
      {"12 \x80", "zwoelf Euro"},
      {"10 Fr", "zehn Schweizer Franken"},
      {"Fr. Meier", "Frau Meier"},
      {"Dr. Meier", "Doktor Meier"},
      {"z.B. das", "zum Beispiel das"},
      {"usw.", "und so weiter."},
      {"bzw. Nr. 5", "beziehungsweise Nummer fuenf"},
      {"da\xDF", "dass"},
      {"Stra\xDF" "e", "Strasse"},
      {"Tsd. Euro", "tausend Euro"},
  };
  for (const Reading& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

// S. with its point beside a number is the page, S alone after an amount the Schilling; the
// abbreviations of book parts before a number are read out.
TEST(GermanNormText, AbbreviationsBeforeANumber) {
  const Reading cases[] = {
      {"Siehe S. 5 unten.", "Siehe Seite fuenf unten."},
      {"Das steht auf S. 12.", "Das steht auf Seite zwoelf."},
      {"Lies S. 120 bis S. 130 nach.", "Lies Seite hundert zwanzig bis Seite hundert dreissig nach."},
      {"vgl. S. 3 oben", "vergleiche Seite drei oben"},
      {"Das Heft hat 48 S. und kostet 5 Euro.", "Das Heft hat achtundvierzig Seiten und kostet fuenf Euro."},
      {"nur 1 S. lang", "nur eine Seite lang"},
      {"Es kostet 100 S in Wien.", "Es kostet hundert Schilling in Wien."},
      {"In Z. 7 fehlt ein Wort.", "In Zeile sieben fehlt ein Wort."},
      {"Nach Art. 3 gilt das.", "Nach Artikel drei gilt das."},
      {"Siehe Nr. 5 im Katalog.", "Siehe Nummer fuenf im Katalog."},
      {"In Bd. 3 steht es.", "In Band drei steht es."},
      {"Lies Kap. 4 genau.", "Lies Kapitel vier genau."},
      {"Nach Abs. 2 gilt das.", "Nach Absatz zwei gilt das."},
      {"Siehe Abb. 3 und Tab. 2.", "Siehe Abbildung drei und Tabelle zwei."},
      // Neither a lone Z nor the word Art is an abbreviation.
      {"Von A bis Z lesen", "Von A bis Z lesen"},
      {"Diese Art von Buch", "Diese Art von Buch"},
  };
  for (const Reading& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

// A lone 1 before a unit abbreviation takes the unit word's gender: eine Stunde, ein Kilometer.
TEST(GermanNormText, OneBeforeAUnitAgreesWithItsWord) {
  const Reading cases[] = {
      {"Es dauert 1 Std. und mehr", "Es dauert eine Stunde und mehr"},
      {"Nur 1 min warten", "Nur eine Minute warten"},
      {"Nur 1 s warten", "Nur eine Sekunde warten"},
      {"Das wiegt 1 t mehr", "Das wiegt eine Tonne mehr"},
      {"Es kostet 1 Euro mehr", "Es kostet ein Euro mehr"},
      {"Er lief 1 km weit", "Er lief ein Kilometer weit"},
      {"Es sind 11 min", "Es sind elf Minuten"},
      {"Es ist 1 Uhr", "Es ist ein Uhr"},
  };
  for (const Reading& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

TEST(GermanNormText, TelephoneNumbersAreSpelled) {
  EXPECT_EQ(Read("Fax 4711"), "Fax Vier Sieben Eins Eins");
  EXPECT_EQ(Read("Tel. 4711"), "Telefon Vier Sieben Eins Eins");
}

// After the country code (+49) the groups of a telephone number are spelled; a plus between
// numbers is the sum.
TEST(GermanNormText, InternationalTelephoneNumbers) {
  const Reading cases[] = {
      {"Die Nummer lautet +49 30 12345678.",
       "Die Nummer lautet plus neunundvierzig Drei Null Eins Zwei Drei Vier Fuenf Sechs Sieben Acht ."},
      {"Ruf an unter +49 171 2345678 heute.",
       "Ruf an unter plus neunundvierzig Eins Sieben Eins Zwei Drei Vier Fuenf Sechs Sieben Acht heute."},
      {"Tel. 030 123 456 78", "Telefon Null Drei Null Eins Zwei Drei Vier Fuenf Sechs Sieben Acht"},
      {"Es sind 3 + 4 Birnen.", "Es sind drei plus vier Birnen."},
      {"Es sind 12 345 Leute.", "Es sind zwoelf tausend drei hundert fuenfundvierzig Leute."},
  };
  for (const Reading& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

TEST(GermanNormText, StreetWordsCapitalWordsAndRepetitions) {
  const Reading cases[] = {
      {"Hauptstr. 5", "Hauptstrasse fuenf"},
      {"Hausnr", "Hausnummer"},
      {"BMW", "B M W"},
      {"NATO", "NATO"},
      // Ten letters in a row are cut six back and "etcetera." follows.
      {"aaaaaaaaaaaa", "aaaa etcetera."},
  };
  for (const Reading& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

TEST(GermanNormText, ASentenceKeepsNoDigit) {
  const std::string spoken = Read("Am 3.4.1998 um 15:30 Uhr kamen 3.500 Leute.");
  EXPECT_EQ(spoken,
            "Am dritten vierten neunzehn hundert achtundneunzig um fuenfzehn Uhr dreissig kamen drei tausend fuenf "
            "hundert Leute.");
}

TEST(GermanNormText, BadInputIsReadSafely) {
  const std::string longDigits(300, '9');
  for (const std::string& text : {longDigits, std::string("\x1B[99999999X 12"), std::string("::::////----"),
                                  std::string("1/0"), std::string("0/0"), std::string("99.99.9999")}) {
    const std::string spoken = Read(text);
    (void)spoken;  // read without a crash or a hang
  }
  EXPECT_EQ(Read("1/0").find('/'), std::string::npos);
}

// The street-word class of the classifier.
TEST(GermanNormText, ClassifierMarksStreetWordsAndCutsRepetitions) {
  GermanNormaliser n;
  ASSERT_EQ(n.fe().TokeniseString("Lindenallee Feldweg Marktplatz", 30), 3);
  int count = 0;
  for (const vlmr::TextToken* t = n.fe().First(); t != nullptr; t = t->next, ++count) {
    EXPECT_TRUE(vlmr::HasClass(4, &t->classes)) << t->text;
  }
  EXPECT_EQ(count, 3);
}

// The date action called on its own: the day is an ordinal, the month its name.
TEST(GermanNormText, DateActionReadsDayMonthAndYear) {
  GermanNormaliser n;
  ASSERT_EQ(n.fe().TokeniseString("3.4.1998", 8), 3);
  vlmr::TextToken* day = n.fe().First();
  vlmr::TextToken* t = day;
  ASSERT_EQ(ReadDateAction(n.fe(), &t, 11), 1);
  ASSERT_NE(day->reading, nullptr);
  EXPECT_STREQ(day->reading, "dritte");
  EXPECT_STREQ(day->next->reading, "April");
  EXPECT_STREQ(day->next->next->reading, "neunzehn hundert achtundneunzig");
  EXPECT_EQ(t, day->next->next);
}

TEST(GermanNormText, IsPronounceable) {
  EXPECT_EQ(IsPronounceable("BMW"), 1);
  EXPECT_EQ(IsPronounceable("NATO"), 0);
  EXPECT_EQ(IsPronounceable("XYZW"), 0);   // four capitals and a vowel (Y)
  EXPECT_EQ(IsPronounceable("PKWS"), 1);   // no vowel
  EXPECT_EQ(IsPronounceable("Hallo"), 0);
}

}  // namespace
}  // namespace de::test

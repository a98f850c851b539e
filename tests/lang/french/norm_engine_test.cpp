// Signs in running French text through the whole engine with the normaliser bound: the phonemes
// it collects (as the Phoneme call returns them).
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "lang/french/alphabet.h"
#include "lang/french/french_module.h"
#include "lang/french/prosody.h"
#include "pipeline/engine_context.h"
#include "support/collected_phonemes.h"
#include "norm_harness.h"

namespace fr {
namespace {

struct Sink final : PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text += static_cast<char>(b); }
};

// The engine phonemes of a text (Windows-1252), through the normaliser when asked.
std::string Phonemes(const std::string& text, bool normalise) {
  return vlmr::test::CollectedPhonemes<Sink>(Module(), &SetPhonemeSink, text, normalise);
}

// Fahrenheit is said [faRenajt], its ei as one diphthong-like vowel and glide, not a-i.
TEST(FrenchNormEngine, FahrenheitIsSaidWithAj) {
  const std::string alone = Phonemes("Fahrenheit", false);
  EXPECT_NE(alone.find("FA"), std::string::npos) << alone;
  EXPECT_NE(alone.find("NAYT"), std::string::npos) << alone;
  EXPECT_EQ(alone.find("AI"), std::string::npos) << alone;
  const std::string degrees = Phonemes("Il fait 98 \xB0" "F.", true);
  EXPECT_EQ(degrees, Phonemes("Il fait quatre vingt dix huit degr\xE9s Fahrenheit.", false));
  EXPECT_NE(degrees.find("NAYT"), std::string::npos) << degrees;
}

using vlmr::test::WrittenCase;

// The French phonemes carry no punctuation: besides them, the text that reaches the parse ring
// keeps the sentence's final punctuation after the rewritten words.
void ExpectSpokenAsWritten(std::string (*phonemes)(const std::string&, bool), const WrittenCase* begin,
                           const WrittenCase* end) {
  vlmr::test::ExpectSpokenAsWritten(phonemes, begin, end);
  for (const WrittenCase* c = begin; c != end; ++c) {
    const std::string source = c->text;
    const char last = source.back();
    if (last != '.' && last != '!' && last != '?') continue;
    const std::string read = vlmr::test::Collapse(test::ReadInEngine(source).text);
    ASSERT_FALSE(read.empty()) << source;
    EXPECT_EQ(read.back(), last) << source << " read as: " << read;
  }
}

// Square and cubic units written with the superscript keep their square and cube.
TEST(FrenchNormEngine, SquareAndCubicUnitsReadInFull) {
  const WrittenCase cases[] = {
      {"La chambre fait 20 m\xB2.", "La chambre fait vingt m\xE8tres carr\xE9s."},
      {"La for\xEAt couvre 300 km\xB2 au nord.", "La for\xEAt couvre trois cents kilom\xE8tres carr\xE9s au nord."},
      {"La cuve contient 4 m\xB3 d'eau.", "La cuve contient quatre m\xE8tres cubes d'eau."},
      {"Une puce de 6 mm\xB2 suffit.", "Une puce de six millim\xE8tres carr\xE9s suffit."},
      {"Le moteur fait 50 cm\xB3.", "Le moteur fait cinquante centim\xE8tres cubes."},
      {"Il reste 1 m\xB2 libre.", "Il reste un m\xE8tre carr\xE9 libre."},
  };
  ExpectSpokenAsWritten(&Phonemes, std::begin(cases), std::end(cases));
}

// M. before et and a second title is Monsieur; av. and bd before a street name are the street
// words.
TEST(FrenchNormEngine, TitlesAndStreetAbbreviationsReadAsWords) {
  const WrittenCase cases[] = {
      {"Voici M. et Mme Bernard.", "Voici Monsieur et Madame Bernard."},
      {"M. et Mme Petit arrivent.", "Monsieur et Madame Petit arrivent."},
      {"MM. Bernard et Petit arrivent.", "Messieurs Bernard et Petit arrivent."},
      {"Elle vit près de l'av. Mozart.", "Elle vit près de l'avenue Mozart."},
      {"Il vit 14 bd Carnot.", "Il vit quatorze boulevard Carnot."},
      {"On passe par le bd Raspail.", "On passe par le boulevard Raspail."},
  };
  ExpectSpokenAsWritten(&Phonemes, std::begin(cases), std::end(cases));
}

// Currency signs before punctuation and at the end of the text are said; a currency that ends an
// amount stays with it.
TEST(FrenchNormEngine, CurrencySignsBeforePunctuationAreSaid) {
  const WrittenCase cases[] = {
      {"Le caf\xE9 co\xFBte 3 \x80.", "Le caf\xE9 co\xFBte trois euros."},
      {"On reste \xE0 7 \x80, pas plus.", "On reste \xE0 sept euros, pas plus."},
      {"Il doit 5 \xA3.", "Il doit cinq livres."},
      {"Il veut 10 $!", "Il veut dix dollars!"},
      {"Le prix est de 12 \x80", "Le prix est de douze euros"},
      {"Il paie 5 \x80, 10 amis aussi.", "Il paie cinq euros, dix amis aussi."},
      {"Elle paie 3,50 \x80.", "Elle paie trois euros cinquante."},
  };
  ExpectSpokenAsWritten(&Phonemes, std::begin(cases), std::end(cases));
}

// Dates written year first, or with periods between day, month and year, are said as dates.
TEST(FrenchNormEngine, IsoAndPointedDatesReadAsSpoken) {
  const WrittenCase cases[] = {
      {"Rendez-vous le 2031-03-09 au port.", "Rendez-vous le neuf mars deux mille trente et un au port."},
      {"Le 2030-05-01 est f\xE9ri\xE9.", "Le premier mai deux mille trente est f\xE9ri\xE9."},
      {"Elle est n\xE9" "e le 09.03.1980 \xE0 Lyon.", "Elle est n\xE9" "e le neuf mars mille neuf cent quatre vingts \xE0 Lyon."},
      {"Depuis le 15.08.2003 il pleut.", "Depuis le quinze ao\xFBt deux mille trois il pleut."},
  };
  ExpectSpokenAsWritten(&Phonemes, std::begin(cases), std::end(cases));
}

// Numbers from digits link into the word after them as the written words do: the s of vingts
// and cents, the z of dix-neuvi\xE8me, and the last consonant of a number before a vowel.
TEST(FrenchNormEngine, NumbersFromDigitsKeepTheirLiaison) {
  const WrittenCase cases[] = {
      {"Il a 80 ans.", "Il a quatre vingts ans."},
      {"Il y a 200 ans.", "Il y a deux cents ans."},
      {"Ils ont 2 300 euros.", "Ils ont deux mille trois cents euros."},
      {"Voici 300 enfants.", "Voici trois cents enfants."},
      {"Le 19e jour.", "Le dix-neuvi\xE8me jour."},
      {"Au XIXe si\xE8" "cle.", "Au dix-neuvi\xE8me si\xE8" "cle."},
      {"Elle vit 8 av. Mozart.", "Elle vit huit avenue Mozart."},
      {"Elle vit 3 av. de la Gare.", "Elle vit trois avenue de la Gare."},
  };
  ExpectSpokenAsWritten(&Phonemes, std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace fr

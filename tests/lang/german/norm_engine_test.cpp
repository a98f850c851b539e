// Numbers in running German text through the whole engine with the normaliser bound: the
// phonemes it collects (as the Phoneme call returns them, the sentence period included) are
// those of the same sentence with the words written out.
#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
}  // namespace de
